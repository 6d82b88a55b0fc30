#include "view/EditTransaction.h"

#include "document/AppServices.h"
#include "document/QV518KDoc.h"
#include "view/QV518KView.h"

#include "platform/FreeMemory.h"

#include <exception>
#include <new>
#include <utility>

namespace {

bool g_StepKept = false;

// The selected flag of an entry's point, or nothing where the index names none.
int* FlagOf(COutline& outline, bool punch, UINT index)
{
    if (punch)
        return index < outline.m_PunchPoints.size() ? &outline.m_PunchPoints[index].selected : nullptr;
    return index < outline.m_NeedlePoints.size() ? &outline.m_NeedlePoints[index].m_Selected : nullptr;
}

bool IsPointEntry(const CSelectObject& entry)
{
    return (entry.m_nKind == CSelectObject::kPunchPoints || entry.m_nKind == CSelectObject::kNeedlePoints) &&
           entry.m_pIndices.has_value();
}

} // namespace

bool TakeStepKeptNote()
{
    return std::exchange(g_StepKept, false);
}

CEditTransaction::SStart::SStart(CQV518KView& view)
    : selection(view.m_Selecter.m_aSelection), toolMode(view.m_ToolState.m_ToolMode),
      autoGenerate(view.m_AutoGenerate), trackerRect(view.m_Tracker.m_rect),
      prevTrackerRect(view.m_PrevTrackerRect), commandStates(view.m_CommandStates), setState(view.m_SetState),
      drawTemplate(view.m_DrawTemplate), rubberband(view.m_Rubberband),
      mirrorRubberband(view.m_MirrorRubberband), axisRubberband(view.m_AxisRubberband),
      clickCount(view.m_DataEditor.m_ClickCount), clickPoint1(view.m_DataEditor.m_ClickPoint1),
      clickPoint2(view.m_DataEditor.m_ClickPoint2), insertStartFlag(view.m_DataEditor.m_InsertStartFlag),
      clipboard(GetAppServices().m_Clipboard), pending(view.m_PendingOutlines),
      values(view.Document().Values()), endCode(view.Document().m_EndCode),
      resultName(view.Document().m_ResultName), picture(view.Document().m_Picture),
      modified(view.Document().IsModified())
{
    // A point is drawn selected, and seen by the hover and the tangent handle, by its own
    // flag: the flags go back with the entries that list them.
    CDesignOutlines& outlines = view.Document().m_Outlines;
    flags.resize(selection.size());
    for (std::size_t i = 0; i < selection.size(); ++i) {
        const CSelectObject& entry = selection[i];
        if (!IsPointEntry(entry) || entry.m_nOutline >= outlines.size())
            continue;
        COutline& outline = outlines.SelectionFlags(entry.m_nOutline);
        const bool punch = entry.m_nKind == CSelectObject::kPunchPoints;
        flags[i].reserve(entry.m_pIndices->size());
        for (const UINT index : *entry.m_pIndices) {
            const int* flag = FlagOf(outline, punch, index);
            flags[i].push_back(flag != nullptr ? static_cast<std::uint8_t>(*flag) : 0);
        }
    }
}

CEditTransaction::CEditTransaction(CQV518KView& view, EKind kind)
    : m_View(view), m_Kind(kind), m_Root(view.m_DataEditor.m_pEdit)
{
    if (m_Root != nullptr)
        return;
    m_Reserve.emplace();
    // An edit begins on the version the design stands on: what changed outside one (a
    // read) is sealed first, so putting the edit back returns to it.
    CQV518KDoc& doc = view.Document();
    if (doc.m_Outlines.Changed())
        doc.m_Outlines.SealNow();
    if (doc.m_ImageOutlines.Changed())
        doc.m_ImageOutlines.SealNow();
    m_Start.emplace(view);
    // Registered once nothing more can fail here: transactions begun within the edit
    // join it.
    view.m_DataEditor.m_pEdit = this;
}

CEditTransaction::~CEditTransaction()
{
    if (m_Root != nullptr)
        return;
    m_View.m_DataEditor.m_pEdit = nullptr;
    if (m_Ended)
        return;
    g_StepKept = m_StepMade;
    PutBack();
    try {
        TellPutBack();
    } catch (...) {
        // Only the telling after the design was put back failed (the cursor, the repaint,
        // the windows, while an exception unwinds): the design stands put back, the
        // exception that ended the edit is the one told, and none leaves a destructor.
    }
}

void CEditTransaction::Commit()
{
    if (m_Root != nullptr) {
        m_Ended = true;
        if (m_Kind == kCommand)
            return;
        if (m_Root->m_Ended) {
            // The command's edit was put back already (a refusal it told itself): what
            // came after it is committed at once, as it stands.
            CQV518KDoc& doc = m_View.Document();
            doc.PushUndoStock();
            doc.SetModifiedFlag(true);
            m_View.UpdateFrameAndToolWindows();
            return;
        }
        if (m_Kind == kStep)
            m_Root->MakeStep(true);
        else
            m_Root->m_StepAsked = true;
        return;
    }
    if (m_Ended)
        return;
    if (m_Kind != kCommand)
        m_StepAsked = true;
    if (platform::MemoryRanShort()) {
        // Memory ran short within the edit and its reserve was taken: the edit is refused
        // whole, the reserve's room there to put it back, and told as a failed allocation.
        m_Ended = true;
        g_StepKept = m_StepMade;
        PutBack();
        TellPutBack();
        throw std::bad_alloc();
    }
    if (m_StepAsked)
        MakeStep(false);
    m_Ended = true;
}

void CEditTransaction::MakeStep(bool goesOn)
{
    CQV518KDoc& doc = m_View.Document();
    CDesignChange change = doc.PrepareCommit();
    // What the rest of the command starts from, after a step within it.
    std::optional<SStart> next;
    if (goesOn)
        next.emplace(m_View);
    const bool modified = doc.IsModified();
    doc.Install(change);
    doc.SetModifiedFlag(true);
    std::exception_ptr failure;
    try {
        doc.UpdateAllViews(nullptr, CQV518KDoc::kHintDescriptionChanged);
        m_View.UpdateFrameAndToolWindows();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure || platform::MemoryRanShort()) {
        // The step is taken back; the one who catches puts the edit back whole and tells it.
        doc.TakeBack(change);
        doc.SetModifiedFlag(modified);
        if (failure)
            std::rethrow_exception(failure);
        throw std::bad_alloc();
    }
    // The versions the step dropped go now, and the heap's pages they held with them.
    if (change.DropsVersions()) {
        change = CDesignChange();
        platform::ReleaseFreeMemory();
    }
    // Made: a put-back now returns here, and the rest of the command goes on from it.
    m_StepMade = m_StepMade || goesOn;
    m_StepAsked = false;
    m_Changes.clear();
    if (next) {
        next->modified = true;
        m_Start = std::move(next);
    }
}

void CEditTransaction::Install(CDesignChange change)
{
    CEditTransaction& root = Root();
    CQV518KDoc& doc = m_View.Document();
    if (root.m_Ended) {
        doc.Install(change);
        return;
    }
    root.m_Changes.reserve(root.m_Changes.size() + 1);
    doc.Install(change);
    root.m_Changes.push_back(std::move(change));
}

void CEditTransaction::Refuse()
{
    Restore();
    // What the refused edit made is freed by now, but the heap keeps the pages of many small
    // blocks (the stitches of thousands of outlines) in use behind whatever was allocated
    // after them (the refusal's message): handed back, a refusal leaves no more in use.
    platform::ReleaseFreeMemory();
    CQV518KDoc::TellCommandDesignTooLarge();
}

void CEditTransaction::Restore()
{
    m_Ended = true;
    CEditTransaction& root = Root();
    if (root.m_Ended && &root != this)
        return;
    if (!root.m_Start)
        return;
    root.m_Ended = true;
    root.PutBack();
    root.TellPutBack();
}

void CEditTransaction::TellPutBack()
{
    m_View.OnSetCursor();
    m_View.Invalidate();
    CQV518KDoc& doc = m_View.Document();
    // The views described a step the edit made, or the design an Undo restored, and the
    // status bars a shape's measurement: they describe the design again.
    doc.UpdateAllViews(nullptr, CQV518KDoc::kHintDescriptionChanged);
    m_View.RefreshStatusBar();
    // The edit may have told the windows of its half-done state (a cleared selection
    // enables the Property window for the drawing template): they are told again, as an
    // edit tells them.
    m_View.UpdateFrameAndToolWindows();
}

// Nothing here allocates but the writing back of an outline whose arrays lost the room
// it needs (model/DesignOutlines.h), which the memory the edit freed is there for.
void CEditTransaction::PutBack() noexcept
{
    if (!m_Start)
        return;
    SStart& start = *m_Start;
    CQV518KDoc& doc = m_View.Document();
    CDesignOutlines& outlines = doc.m_Outlines;
    // The points the edit selected lose their flags; those selected before get theirs
    // back below.
    for (const CSelectObject& entry : m_View.m_Selecter.m_aSelection) {
        if (!IsPointEntry(entry) || entry.m_nOutline >= outlines.size())
            continue;
        COutline& outline = outlines.SelectionFlags(entry.m_nOutline);
        for (const UINT index : *entry.m_pIndices)
            if (int* flag = FlagOf(outline, entry.m_nKind == CSelectObject::kPunchPoints, index))
                *flag = 0;
    }
    // Back to the version each installed change left, then the change taken back, latest
    // first, down to the version the edit began from.
    outlines.PutBack();
    doc.m_ImageOutlines.PutBack();
    for (auto change = m_Changes.rbegin(); change != m_Changes.rend(); ++change) {
        doc.TakeBack(*change);
        outlines.PutBack();
        doc.m_ImageOutlines.PutBack();
    }
    m_Changes.clear();
    doc.SwapValues(start.values);
    doc.m_EndCode = start.endCode;
    doc.m_ResultName.swap(start.resultName);
    doc.m_Picture = start.picture;
    for (std::size_t i = 0; i < start.flags.size() && i < start.selection.size(); ++i) {
        const CSelectObject& entry = start.selection[i];
        if (!IsPointEntry(entry) || entry.m_nOutline >= outlines.size())
            continue;
        COutline& outline = outlines.SelectionFlags(entry.m_nOutline);
        const CUIntArray& indices = *entry.m_pIndices;
        for (std::size_t k = 0; k < start.flags[i].size() && k < indices.size(); ++k)
            if (int* flag = FlagOf(outline, entry.m_nKind == CSelectObject::kPunchPoints, indices[k]))
                *flag = start.flags[i][k];
    }
    m_View.m_Selecter.m_aSelection = std::move(start.selection);
    m_View.m_ToolState.m_ToolMode = start.toolMode;
    m_View.m_AutoGenerate = start.autoGenerate;
    m_View.m_Tracker.m_rect = start.trackerRect;
    m_View.m_PrevTrackerRect = start.prevTrackerRect;
    m_View.m_CommandStates = std::move(start.commandStates);
    m_View.m_SetState = start.setState;
    swap(m_View.m_DrawTemplate, start.drawTemplate);
    m_View.m_Rubberband = std::move(start.rubberband);
    m_View.m_MirrorRubberband = std::move(start.mirrorRubberband);
    m_View.m_AxisRubberband = std::move(start.axisRubberband);
    m_View.m_DataEditor.m_ClickCount = start.clickCount;
    m_View.m_DataEditor.m_ClickPoint1 = start.clickPoint1;
    m_View.m_DataEditor.m_ClickPoint2 = start.clickPoint2;
    m_View.m_DataEditor.m_InsertStartFlag = start.insertStartFlag;
    swap(GetAppServices().m_Clipboard, start.clipboard);
    swap(m_View.m_PendingOutlines, start.pending);
    doc.SetModifiedFlag(start.modified);
    m_Start.reset();
    m_StepAsked = false;
}
