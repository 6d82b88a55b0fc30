#include "view/EditTransaction.h"

#include "document/AppServices.h"
#include "document/QV518KDoc.h"
#include "view/QV518KView.h"

#include "platform/FreeMemory.h"

#include <algorithm>
#include <utility>

namespace {

// Room for one more record made before the design changes, so that storing it cannot
// fail after; grown by half again, so that keeping every outline of a large design (a
// Generate All) costs no more than keeping them at once would.
template <typename T> void RoomForOneMore(std::vector<T>& records)
{
    if (records.size() == records.capacity())
        records.reserve(std::max<std::size_t>(8, records.capacity() + records.capacity() / 2));
}

} // namespace

CEditTransaction::SStart::SStart(const CQV518KView& view)
    : selection(view.m_Selecter.m_aSelection), toolMode(view.m_ToolState.m_ToolMode),
      autoGenerate(view.m_AutoGenerate), trackerRect(view.m_Tracker.m_rect),
      prevTrackerRect(view.m_PrevTrackerRect), commandStates(view.m_CommandStates), setState(view.m_SetState),
      startPoint(view.Document().m_StartPoint), endPoint(view.Document().m_EndPoint),
      imageRect(view.Document().m_ImageRect), machine(view.Document().m_MachineSelecter),
      scale(view.Document().m_Scale), maxPitch(view.Document().m_MaxPitch),
      minPitch(view.Document().m_MinPitch), maxLength(view.Document().m_MaxLength),
      modified(view.Document().IsModified()), undoIndex(view.Document().m_UndoIndex)
{
    // A point is drawn selected, and seen by the hover and the tangent handle, by its own
    // flag: the flags go back with the entries that list them.
    const COutlineArray& outlines = view.Document().m_Outlines;
    flags.resize(selection.size());
    for (std::size_t i = 0; i < selection.size(); ++i) {
        const CSelectObject& entry = selection[i];
        const bool punch = entry.m_nKind == CSelectObject::kPunchPoints;
        if ((!punch && entry.m_nKind != CSelectObject::kNeedlePoints) || !entry.m_pIndices ||
            entry.m_nOutline >= outlines.size())
            continue;
        SFlags& kept = flags[i];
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

CEditTransaction::CEditTransaction(CQV518KView& view) : m_View(view), m_Root(view.m_DataEditor.m_pEdit)
{
    if (m_Root != nullptr)
        return;
    m_Start.emplace(view);
    // Registered once nothing more can fail here: the engine's regeneration keeps in it the
    // stitches it replaces, and transactions begun within the edit join it.
    view.m_DataEditor.m_pEdit = this;
}

CEditTransaction::~CEditTransaction()
{
    if (m_Root != nullptr) {
        // Joined: left unended, by an exception or a way out that neither commits nor
        // accepts, the whole command is put back, as an edit of its own would be.
        if (!m_Ended && !m_Root->m_Ended) {
            try {
                m_Root->Restore();
            } catch (...) {
                // As below: only the telling failed.
            }
        }
        return;
    }
    m_View.m_DataEditor.m_pEdit = nullptr;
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
    CEditTransaction& root = Root();
    if (root.m_Ended)
        return;
    const COutlineArray& outlines = m_View.Document().m_Outlines;
    if (index >= outlines.size() || root.m_KeptAt.contains(outlines[index].get()))
        return;
    RoomForOneMore(root.m_Kept);
    SKept kept{outlines[index].get(), *outlines[index], false};
    root.m_KeptAt.emplace(kept.outline, root.m_Kept.size());
    root.m_Kept.push_back(std::move(kept));
}

void CEditTransaction::KeepPath(std::size_t index)
{
    CEditTransaction& root = Root();
    if (root.m_Ended)
        return;
    const COutlineArray& outlines = m_View.Document().m_Outlines;
    if (index >= outlines.size() || root.m_KeptAt.contains(outlines[index].get()))
        return;
    RoomForOneMore(root.m_Kept);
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
    root.m_KeptAt.emplace(&source, root.m_Kept.size());
    root.m_Kept.push_back(std::move(kept));
}

void CEditTransaction::KeepStitches(std::size_t index, bool replaced)
{
    CEditTransaction& root = Root();
    if (root.m_Ended)
        return;
    const COutlineArray& outlines = m_View.Document().m_Outlines;
    if (index >= outlines.size())
        return;
    COutline& outline = *outlines[index];
    KeepPath(index);
    // Found by its record's place, not by a walk over all kept: an edit that sews every
    // outline again keeps each one's stitches.
    SKept& kept = root.m_Kept[root.m_KeptAt.at(&outline)];
    if (!kept.pathOnly)
        return;
    if (replaced)
        kept.before.m_NeedlePoints = std::move(outline.m_NeedlePoints);
    else
        kept.before.m_NeedlePoints = outline.m_NeedlePoints;
    kept.pathOnly = false;
}

void CEditTransaction::RemovePicture()
{
    CEditTransaction& root = Root();
    CQV518KDoc& doc = m_View.Document();
    if (root.m_Ended || root.m_PictureRemoved)
        return;
    // The picture's image is shared, not copied; the rest is moved.
    root.m_Picture = doc.m_Picture;
    root.m_ImagePath = doc.m_ImagePath;
    root.m_ImageRect = doc.m_ImageRect;
    root.m_ImageOutlines = std::move(doc.m_ImageOutlines);
    root.m_PictureRemoved = true;
    doc.m_Picture.Release();
    doc.m_ImageRect = CImageRect{};
    doc.m_ImagePath.clear();
    doc.DeleteImageOutlines();
}

void CEditTransaction::Remove(std::size_t index)
{
    CEditTransaction& root = Root();
    COutlineArray& outlines = m_View.Document().m_Outlines;
    if (index >= outlines.size())
        return;
    if (root.m_Ended) {
        outlines.erase(outlines.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    RoomForOneMore(root.m_List);
    root.m_List.push_back(SListChange{index, std::move(outlines[index])});
    outlines.erase(outlines.begin() + static_cast<std::ptrdiff_t>(index));
}

void CEditTransaction::Insert(std::size_t index, std::unique_ptr<COutline> outline)
{
    CEditTransaction& root = Root();
    COutlineArray& outlines = m_View.Document().m_Outlines;
    index = std::min(index, outlines.size());
    if (!root.m_Ended)
        RoomForOneMore(root.m_List);
    outlines.insert(outlines.begin() + static_cast<std::ptrdiff_t>(index), std::move(outline));
    if (!root.m_Ended)
        root.m_List.push_back(SListChange{index, nullptr});
}

void CEditTransaction::PlacePending(std::size_t k, std::size_t index)
{
    CEditTransaction& root = Root();
    const bool logged = !root.m_Ended && root.m_Pending;
    std::vector<std::unique_ptr<COutline>>& source = logged ? *root.m_Pending : m_View.m_PendingOutlines;
    COutlineArray& outlines = m_View.Document().m_Outlines;
    if (k >= source.size() || !source[k])
        return;
    index = std::min(index, outlines.size());
    if (logged)
        RoomForOneMore(root.m_List);
    outlines.insert(outlines.begin() + static_cast<std::ptrdiff_t>(index), std::move(source[k]));
    if (logged)
        root.m_List.push_back(SListChange{index, nullptr, k});
}

void CEditTransaction::KeepTemplate()
{
    CEditTransaction& root = Root();
    if (!root.m_Ended && !root.m_Template)
        root.m_Template = m_View.m_DrawTemplate;
}

void CEditTransaction::KeepClipboard()
{
    CEditTransaction& root = Root();
    COutlineArray& clipboard = GetAppServices().m_Clipboard;
    if (root.m_Ended || root.m_Clipboard)
        return;
    root.m_Clipboard.emplace(std::move(clipboard));
    clipboard.clear();
}

void CEditTransaction::KeepPending()
{
    CEditTransaction& root = Root();
    std::vector<std::unique_ptr<COutline>>& pending = m_View.m_PendingOutlines;
    if (root.m_Ended || root.m_Pending)
        return;
    root.m_Pending.emplace(std::move(pending));
    pending.clear();
}

void CEditTransaction::KeepReplacedDesign(CDesignState replaced)
{
    CEditTransaction& root = Root();
    if (root.m_Ended || root.m_Design)
        return;
    root.m_Design.emplace(std::move(replaced));
}

void CEditTransaction::KeepImageOutlines()
{
    CEditTransaction& root = Root();
    if (root.m_Ended || root.m_KeptImageOutlines)
        return;
    const COutlineArray& outlines = m_View.Document().m_ImageOutlines;
    COutlineArray copies;
    copies.reserve(outlines.size());
    for (const auto& outline : outlines)
        copies.push_back(std::make_unique<COutline>(*outline));
    root.m_KeptImageOutlines.emplace(std::move(copies));
}

void CEditTransaction::CommitSteps()
{
    CQV518KDoc& doc = m_View.Document();
    doc.PushUndoStock(m_Dropped);
    m_Pushed = true;
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews(nullptr, CQV518KDoc::kHintDescriptionChanged);
    m_View.UpdateFrameAndToolWindows();
}

void CEditTransaction::Commit()
{
    if (m_Root != nullptr) {
        m_Ended = true;
        m_Root->AskCommit();
        return;
    }
    if (m_Ended) {
        // Put back already: the commit asked after it is made at once, as it stands.
        CQV518KDoc& doc = m_View.Document();
        doc.SetModifiedFlag(true);
        doc.PushUndoStock();
        m_View.UpdateFrameAndToolWindows();
        return;
    }
    CommitSteps();
    m_CommitAsked = false;
    m_Ended = true;
}

void CEditTransaction::AskCommit()
{
    CEditTransaction& root = Root();
    if (root.m_Ended)
        root.Commit();
    else
        root.m_CommitAsked = true;
}

void CEditTransaction::CommitStep()
{
    if (m_Root == nullptr) {
        Commit();
        return;
    }
    m_Ended = true;
    m_Root->Checkpoint();
}

void CEditTransaction::Checkpoint()
{
    if (m_Ended) {
        Commit();
        return;
    }
    // What the rest of the command starts from is taken before the commit, so that a
    // failure to take it puts the step back with the rest; once the step is committed,
    // nothing can fail.
    SStart next(m_View);
    next.modified = true;
    next.undoIndex = m_View.Document().m_UndoIndex;
    CommitSteps();
    next.undoIndex = m_View.Document().m_UndoIndex;
    m_Start = std::move(next);
    DropKept();
}

void CEditTransaction::DropKept() noexcept
{
    m_Template.reset();
    m_Kept.clear();
    m_KeptAt.clear();
    m_List.clear();
    m_Pushed = false;
    m_Dropped.clear();
    m_PictureRemoved = false;
    m_Picture = CPicture();
    m_ImageOutlines.clear();
    m_Clipboard.reset();
    m_Pending.reset();
    m_Design.reset();
    m_KeptImageOutlines.reset();
    m_CommitAsked = false;
}

void CEditTransaction::Accept()
{
    // A commit asked within the edit (the engine's) is still its last step.
    if (m_Root == nullptr && !m_Ended && m_CommitAsked) {
        Commit();
        return;
    }
    m_Ended = true;
}

void CEditTransaction::Finish()
{
    Accept();
}

void CEditTransaction::Refuse()
{
    // The box runs an event loop: the view and the tool windows paint behind it, and
    // must paint the design as it is, not the refused edit.
    Restore();
    // What the refused edit made is freed by now, but the heap keeps the pages of many small
    // blocks (the stitches of thousands of outlines) in use behind whatever was allocated
    // after them (the refusal's message): handed back, a refusal leaves no more in use.
    platform::ReleaseFreeMemory();
    CQV518KDoc::TellCommandDesignTooLarge();
}

void CEditTransaction::Restore()
{
    if (m_Root != nullptr) {
        m_Ended = true;
        m_Root->Restore();
        return;
    }
    if (m_Ended)
        return;
    m_Ended = true;
    TakeBack();
    m_View.OnSetCursor();
    m_View.Invalidate();
    CQV518KDoc& doc = m_View.Document();
    // The views described the snapshot the commit took, or the design an Undo restored,
    // and the status bars a shape's measurement: they describe the design again.
    doc.UpdateAllViews(nullptr, CQV518KDoc::kHintDescriptionChanged);
    m_View.RefreshStatusBar();
    // The edit may have told the windows of its half-done state (a cleared selection
    // enables the Property window for the drawing template): they are told again, as an
    // edit tells them.
    m_View.UpdateFrameAndToolWindows();
}

// Every outline named here is alive until the list is put back: the ones taken out are
// held in it. Nothing here allocates.
void CEditTransaction::TakeBack()
{
    SStart& start = *m_Start;
    CQV518KDoc& doc = m_View.Document();
    COutlineArray& outlines = doc.m_Outlines;
    // The points the edit selected lose their flags; those selected before get theirs
    // back below.
    for (const CSelectObject& entry : m_View.m_Selecter.m_aSelection) {
        const bool punch = entry.m_nKind == CSelectObject::kPunchPoints;
        if ((!punch && entry.m_nKind != CSelectObject::kNeedlePoints) || !entry.m_pIndices ||
            entry.m_nOutline >= outlines.size())
            continue;
        COutline& outline = *outlines[entry.m_nOutline];
        for (const UINT index : *entry.m_pIndices) {
            if (punch && index < outline.m_PunchPoints.size())
                outline.m_PunchPoints[index].selected = 0;
            else if (!punch && index < outline.m_NeedlePoints.size())
                outline.m_NeedlePoints[index].m_Selected = 0;
        }
    }
    if (m_Design) {
        doc.SwapDesignState(*m_Design);
        m_Design.reset();
    }
    for (auto it = m_Kept.rbegin(); it != m_Kept.rend(); ++it) {
        if (it->pathOnly)
            it->before.m_NeedlePoints = std::move(it->outline->m_NeedlePoints);
        *it->outline = std::move(it->before);
    }
    m_Kept.clear();
    m_KeptAt.clear();
    for (auto it = m_List.rbegin(); it != m_List.rend(); ++it) {
        const auto at = outlines.begin() + static_cast<std::ptrdiff_t>(std::min(it->index, outlines.size()));
        if (it->removed) {
            outlines.insert(at, std::move(it->removed));
        } else if (at != outlines.end()) {
            // An outline placed from the ones waiting waits again in its slot.
            if (it->pending < (m_Pending ? m_Pending->size() : 0))
                (*m_Pending)[it->pending] = std::move(*at);
            outlines.erase(at);
        }
    }
    m_List.clear();
    for (std::size_t i = 0; i < start.flags.size() && i < start.selection.size(); ++i) {
        const SFlags& kept = start.flags[i];
        if (kept.outline == nullptr)
            continue;
        const CUIntArray& indices = *start.selection[i].m_pIndices;
        for (std::size_t k = 0; k < kept.flags.size() && k < indices.size(); ++k) {
            const UINT index = indices[k];
            if (kept.punch && index < kept.outline->m_PunchPoints.size())
                kept.outline->m_PunchPoints[index].selected = kept.flags[k];
            else if (!kept.punch && index < kept.outline->m_NeedlePoints.size())
                kept.outline->m_NeedlePoints[index].m_Selected = kept.flags[k];
        }
    }
    start.flags.clear();
    m_View.m_Selecter.m_aSelection = std::move(start.selection);
    start.selection.clear();
    m_View.m_ToolState.m_ToolMode = start.toolMode;
    m_View.m_AutoGenerate = start.autoGenerate;
    if (m_Template) {
        m_View.m_DrawTemplate = std::move(*m_Template);
        m_Template.reset();
    }
    if (m_Clipboard) {
        GetAppServices().m_Clipboard = std::move(*m_Clipboard);
        m_Clipboard.reset();
    }
    if (m_Pending) {
        m_View.m_PendingOutlines = std::move(*m_Pending);
        m_Pending.reset();
    }
    m_View.m_Tracker.m_rect = start.trackerRect;
    m_View.m_PrevTrackerRect = start.prevTrackerRect;
    m_View.m_CommandStates = std::move(start.commandStates);
    m_View.m_SetState = start.setState;
    doc.m_StartPoint = start.startPoint;
    doc.m_EndPoint = start.endPoint;
    if (m_Pushed)
        doc.PopUndoStock(m_Dropped, start.undoIndex);
    m_Pushed = false;
    doc.m_UndoIndex = start.undoIndex;
    doc.SetModifiedFlag(start.modified);
    if (m_PictureRemoved) {
        doc.m_Picture = m_Picture;
        doc.m_ImagePath = m_ImagePath;
        doc.m_ImageOutlines = std::move(m_ImageOutlines);
        m_PictureRemoved = false;
    }
    if (m_KeptImageOutlines) {
        doc.m_ImageOutlines = std::move(*m_KeptImageOutlines);
        m_KeptImageOutlines.reset();
    }
    doc.m_ImageRect = start.imageRect;
    doc.m_MachineSelecter = start.machine;
    doc.m_Scale = start.scale;
    doc.m_MaxPitch = start.maxPitch;
    doc.m_MinPitch = start.minPitch;
    doc.m_MaxLength = start.maxLength;
    m_CommitAsked = false;
}
