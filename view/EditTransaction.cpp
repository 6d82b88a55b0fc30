#include "view/EditTransaction.h"

#include "document/QV518KDoc.h"
#include "view/QV518KView.h"

#include "platform/FreeMemory.h"

#include <algorithm>
#include <utility>

CEditTransaction::CEditTransaction(CQV518KView& view)
    : m_View(view), m_Selection(view.m_Selecter.m_aSelection), m_ToolMode(view.m_ToolState.m_ToolMode),
      m_AutoGenerate(view.m_AutoGenerate), m_TrackerRect(view.m_Tracker.m_rect),
      m_PrevTrackerRect(view.m_PrevTrackerRect), m_CommandStates(view.m_CommandStates),
      m_SetState(view.m_SetState), m_StartPoint(view.Document().m_StartPoint),
      m_EndPoint(view.Document().m_EndPoint), m_Modified(view.Document().IsModified()),
      m_UndoIndex(view.Document().m_UndoIndex)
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
    // The open edit of the engine's regeneration, which keeps in it the stitches it
    // replaces; registered once nothing more can fail here.
    m_Outer = view.m_DataEditor.m_pEdit;
    view.m_DataEditor.m_pEdit = this;
}

CEditTransaction::~CEditTransaction()
{
    m_View.m_DataEditor.m_pEdit = m_Outer;
    if (m_Ended)
        return;
    try {
        Restore();
    } catch (...) {
        // Only the telling after the design was put back (the cursor, the repaint, the
        // frame and tool windows, whose signals may fail or come back here while an
        // exception unwinds) failed: the design stands put back, the exception that
        // ended the edit is the one told, and none leaves a destructor.
    }
}

// Each record is made whole before the design changes, so a failure while keeping
// leaves the design as it was and the transaction knowing all that has changed.
void CEditTransaction::Keep(std::size_t index)
{
    const COutlineArray& outlines = m_View.Document().m_Outlines;
    if (index >= outlines.size() || m_KeptSet.contains(outlines[index].get()))
        return;
    m_Kept.reserve(m_Kept.size() + 1);
    SKept kept{outlines[index].get(), *outlines[index], false};
    m_KeptSet.insert(kept.outline);
    m_Kept.push_back(std::move(kept));
}

void CEditTransaction::KeepPath(std::size_t index)
{
    const COutlineArray& outlines = m_View.Document().m_Outlines;
    if (index >= outlines.size() || m_KeptSet.contains(outlines[index].get()))
        return;
    m_Kept.reserve(m_Kept.size() + 1);
    COutline& source = *outlines[index];
    SKept kept{&source, COutline(), true};
    CNeedlePointArray stitches = std::move(source.m_NeedlePoints);
    try {
        kept.before = source;
    } catch (...) {
        source.m_NeedlePoints = std::move(stitches);
        throw;
    }
    source.m_NeedlePoints = std::move(stitches);
    m_KeptSet.insert(&source);
    m_Kept.push_back(std::move(kept));
}

void CEditTransaction::KeepStitches(std::size_t index, bool replaced)
{
    const COutlineArray& outlines = m_View.Document().m_Outlines;
    if (index >= outlines.size())
        return;
    COutline& outline = *outlines[index];
    for (SKept& kept : m_Kept) {
        if (kept.outline != &outline || !kept.pathOnly)
            continue;
        if (replaced)
            kept.before.m_NeedlePoints = std::move(outline.m_NeedlePoints);
        else
            kept.before.m_NeedlePoints = outline.m_NeedlePoints;
        kept.pathOnly = false;
    }
}

void CEditTransaction::RemovePicture()
{
    CQV518KDoc& doc = m_View.Document();
    if (m_PictureRemoved)
        return;
    // The picture's image is shared, not copied; the rest is moved.
    m_Picture = doc.m_Picture;
    m_ImagePath = doc.m_ImagePath;
    m_ImageRect = doc.m_ImageRect;
    m_ImageOutlines = std::move(doc.m_ImageOutlines);
    m_PictureRemoved = true;
    doc.m_Picture.Release();
    doc.m_ImageRect = CImageRect{};
    doc.m_ImagePath.clear();
    doc.DeleteImageOutlines();
}

void CEditTransaction::Remove(std::size_t index)
{
    COutlineArray& outlines = m_View.Document().m_Outlines;
    if (index >= outlines.size())
        return;
    m_List.reserve(m_List.size() + 1);
    m_List.push_back(SListChange{index, std::move(outlines[index])});
    outlines.erase(outlines.begin() + static_cast<std::ptrdiff_t>(index));
}

void CEditTransaction::Insert(std::size_t index, std::unique_ptr<COutline> outline)
{
    COutlineArray& outlines = m_View.Document().m_Outlines;
    index = std::min(index, outlines.size());
    m_List.reserve(m_List.size() + 1);
    outlines.insert(outlines.begin() + static_cast<std::ptrdiff_t>(index), std::move(outline));
    m_List.push_back(SListChange{index, nullptr});
}

void CEditTransaction::KeepTemplate()
{
    if (!m_Template)
        m_Template = m_View.m_DrawTemplate;
}

void CEditTransaction::Commit()
{
    CQV518KDoc& doc = m_View.Document();
    doc.PushUndoStock(m_Dropped);
    m_Pushed = true;
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews(nullptr, CQV518KDoc::kHintDescriptionChanged);
    m_View.UpdateFrameAndToolWindows();
    Accept();
}

void CEditTransaction::Accept()
{
    m_Ended = true;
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
    if (m_Ended)
        return;
    m_Ended = true;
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
    CQV518KDoc& doc = m_View.Document();
    doc.m_StartPoint = m_StartPoint;
    doc.m_EndPoint = m_EndPoint;
    const bool pushed = m_Pushed;
    if (pushed)
        doc.PopUndoStock(m_Dropped, m_UndoIndex);
    m_Pushed = false;
    doc.SetModifiedFlag(m_Modified);
    if (m_PictureRemoved) {
        doc.m_Picture = m_Picture;
        doc.m_ImagePath = m_ImagePath;
        doc.m_ImageRect = m_ImageRect;
        doc.m_ImageOutlines = std::move(m_ImageOutlines);
        m_PictureRemoved = false;
    }
    m_View.OnSetCursor();
    m_View.Invalidate();
    // The views described the snapshot the commit took; they describe the design again.
    if (pushed)
        doc.UpdateAllViews(nullptr, CQV518KDoc::kHintDescriptionChanged);
    // The edit may have told the windows of its half-done state (a cleared selection
    // enables the Property window for the drawing template): they are told again, as an
    // edit tells them.
    m_View.UpdateFrameAndToolWindows();
    // What the refused edit made is freed by now, but the heap keeps the pages of many small
    // blocks (the stitches of thousands of outlines) in use behind whatever was allocated
    // after them (the refusal's message): handed back, a refusal leaves no more in use.
#if defined(__GLIBC__)
    platform::ReleaseFreeMemory();
#endif
}
