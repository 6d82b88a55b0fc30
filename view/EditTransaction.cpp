#include "view/EditTransaction.h"

#include "document/QV518KDoc.h"
#include "view/QV518KView.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <utility>

CEditTransaction::CEditTransaction(CQV518KView& view)
    : m_View(view), m_Selection(view.m_Selecter.m_aSelection), m_ToolMode(view.m_ToolState.m_ToolMode),
      m_AutoGenerate(view.m_AutoGenerate), m_TrackerRect(view.m_Tracker.m_rect),
      m_PrevTrackerRect(view.m_PrevTrackerRect), m_CommandStates(view.m_CommandStates),
      m_SetState(view.m_SetState)
{
    // A point is drawn selected, and seen by the hover and the tangent handle, by its own
    // flag: the flags go back with the entries that list them.
    const COutlineArray& outlines = view.Document().m_Outlines;
    m_Flags.resize(m_Selection.size());
    for (std::size_t i = 0; i < m_Selection.size(); ++i) {
        const CSelectObject& entry = m_Selection[i];
        const bool punch = entry.m_nKind == CSelectObject::kPunchPoints;
        if ((!punch && entry.m_nKind != CSelectObject::kNeedlePoints) || !entry.m_pIndices ||
            entry.m_nOutline >= outlines.size())
            continue;
        SFlags& kept = m_Flags[i];
        kept.outline = outlines[entry.m_nOutline].get();
        kept.punch = punch;
        kept.flags.reserve(entry.m_pIndices->size());
        for (const UINT index : *entry.m_pIndices) {
            std::uint8_t flag = 0;
            if (punch && index < kept.outline->m_PunchPoints.size())
                flag = static_cast<std::uint8_t>(kept.outline->m_PunchPoints[index].selected);
            else if (!punch && index < kept.outline->m_NeedlePoints.size())
                flag = static_cast<std::uint8_t>(kept.outline->m_NeedlePoints[index].m_Selected);
            kept.flags.push_back(flag);
        }
    }
}

void CEditTransaction::Keep(std::size_t index)
{
    const COutlineArray& outlines = m_View.Document().m_Outlines;
    if (index >= outlines.size() || !m_KeptSet.insert(outlines[index].get()).second)
        return;
    m_Kept.push_back(SKept{outlines[index].get(), *outlines[index], false});
}

void CEditTransaction::KeepPath(std::size_t index)
{
    const COutlineArray& outlines = m_View.Document().m_Outlines;
    if (index >= outlines.size() || !m_KeptSet.insert(outlines[index].get()).second)
        return;
    COutline& source = *outlines[index];
    CNeedlePointArray stitches = std::move(source.m_NeedlePoints);
    m_Kept.push_back(SKept{&source, source, true});
    source.m_NeedlePoints = std::move(stitches);
}

void CEditTransaction::Remove(std::size_t index)
{
    COutlineArray& outlines = m_View.Document().m_Outlines;
    if (index >= outlines.size())
        return;
    m_List.push_back(SListChange{index, std::move(outlines[index])});
    outlines.erase(outlines.begin() + static_cast<std::ptrdiff_t>(index));
}

void CEditTransaction::Insert(std::size_t index, std::unique_ptr<COutline> outline)
{
    COutlineArray& outlines = m_View.Document().m_Outlines;
    index = std::min(index, outlines.size());
    outlines.insert(outlines.begin() + static_cast<std::ptrdiff_t>(index), std::move(outline));
    m_List.push_back(SListChange{index, nullptr});
}

void CEditTransaction::KeepTemplate()
{
    if (!m_Template)
        m_Template = m_View.m_DrawTemplate;
}

void CEditTransaction::Refuse()
{
    // The box runs an event loop: the view and the tool windows paint behind it, and
    // must paint the design as it is, not the refused edit.
    Restore();
    CQV518KDoc::TellCommandDesignTooLarge();
}

void CEditTransaction::Restore()
{
    // Every outline named here is alive until the list is put back: the ones taken out
    // are held in it.
    for (auto it = m_Kept.rbegin(); it != m_Kept.rend(); ++it) {
        if (it->pathOnly)
            it->before.m_NeedlePoints = std::move(it->outline->m_NeedlePoints);
        *it->outline = std::move(it->before);
    }
    m_Kept.clear();
    m_KeptSet.clear();
    COutlineArray& outlines = m_View.Document().m_Outlines;
    for (auto it = m_List.rbegin(); it != m_List.rend(); ++it) {
        const auto at = outlines.begin() + static_cast<std::ptrdiff_t>(it->index);
        if (it->removed)
            outlines.insert(at, std::move(it->removed));
        else
            outlines.erase(at);
    }
    m_List.clear();
    for (std::size_t i = 0; i < m_Flags.size() && i < m_Selection.size(); ++i) {
        const SFlags& kept = m_Flags[i];
        if (kept.outline == nullptr)
            continue;
        const CUIntArray& indices = *m_Selection[i].m_pIndices;
        for (std::size_t k = 0; k < kept.flags.size() && k < indices.size(); ++k) {
            const UINT index = indices[k];
            if (kept.punch && index < kept.outline->m_PunchPoints.size())
                kept.outline->m_PunchPoints[index].selected = kept.flags[k];
            else if (!kept.punch && index < kept.outline->m_NeedlePoints.size())
                kept.outline->m_NeedlePoints[index].m_Selected = kept.flags[k];
        }
    }
    m_Flags.clear();
    m_View.m_Selecter.m_aSelection = std::move(m_Selection);
    m_Selection.clear();
    m_View.m_ToolState.m_ToolMode = m_ToolMode;
    m_View.m_AutoGenerate = m_AutoGenerate;
    if (m_Template) {
        m_View.m_DrawTemplate = std::move(*m_Template);
        m_Template.reset();
    }
    m_View.m_Tracker.m_rect = m_TrackerRect;
    m_View.m_PrevTrackerRect = m_PrevTrackerRect;
    m_View.m_CommandStates = std::move(m_CommandStates);
    m_View.m_SetState = m_SetState;
    m_View.OnSetCursor();
    m_View.Invalidate();
    // The edit may have told the windows of its half-done state (a cleared selection
    // enables the Property window for the drawing template): they are told again, as an
    // edit tells them.
    m_View.UpdateFrameAndToolWindows();
    // What the refused edit made is freed by now, but the heap keeps the pages of many small
    // blocks (the stitches of thousands of outlines) in use behind whatever was allocated
    // after them (the refusal's message): handed back, a refusal leaves no more in use.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
