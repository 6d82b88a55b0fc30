/*
 * Works out which of the view's commands are checked and enabled, from the tool mode, the
 * selection, the clipboard and the document, and answers what a command's menu item or button
 * should show. The flags live in the view's m_CommandStates map, where a missing entry is a state
 * of its own, distinct from a disabled one. Update runs the steps in a fixed order, and a later
 * step may overwrite what an earlier one stored. The shape steps also change drawing settings of
 * the view itself, such as m_OpenOutline, m_ContinueDrawing and m_Baste. GetCommandUI reads the
 * flags back through HandlerOf, which decides how much of an entry counts for a given command.
 */
#include "view/SetState.h"

#include "document/AppServices.h"
#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <initializer_list>

namespace {

// The order matters: UpdateShapeToolChecks pairs entry i with the shape kind kShapeStraightLine +
// i and counts eight entries. Entry 2, the arc tool, is thus checked when m_ShapeKind is
// kShapeStraightLine + 2. A tool added or moved here needs the same change in the CToolState
// constants and in that loop.
constexpr UINT kShapeTools[] = {ID_SHAPE_STRAIGHT_LINE, ID_SHAPE_SPLINE,  ID_SHAPE_ARC,
                                ID_SHAPE_RECTANGLE,     ID_SHAPE_POLYGON, ID_SHAPE_CIRCLE,
                                ID_SHAPE_CENTER_CIRCLE, ID_SHAPE_ELLIPSE};

// The whole-selection transforms: enabled for an outline selection while no modal
// transform holds the mouse.
constexpr UINT kTransforms[] = {ID_MODIFY_RESIZE,
                                ID_MODIFY_FLIP_VERTICALLY,
                                ID_MODIFY_FLIP_HORIZONTALLY,
                                ID_MODIFY_FLIP_BY_REFERENCE_LINE,
                                ID_MODIFY_ROTATE_P30,
                                ID_MODIFY_ROTATE_M30,
                                ID_MODIFY_ROTATE_P45,
                                ID_MODIFY_ROTATE_M45,
                                ID_MODIFY_ROTATE_P60,
                                ID_MODIFY_ROTATE_M60,
                                ID_MODIFY_ROTATE_P90,
                                ID_MODIFY_ROTATE_M90,
                                ID_MODIFY_ROTATE_P180,
                                ID_MODIFY_ROTATE_M180,
                                ID_MODIFY_ROTATE_OTHER,
                                ID_MODIFY_ROTATE_BY_DRAG,
                                ID_MODIFY_ROTATE_BY_POINT,
                                ID_MODIFY_OFFSET,
                                ID_MODIFY_COPY_TO,
                                ID_MODIFY_MIRROR_COPY,
                                ID_MODIFY_MOVE_TO,
                                ID_MODIFY_PIVOT,
                                ID_MODIFY_ALIGN_LEFT,
                                ID_MODIFY_ALIGN_RIGHT,
                                ID_MODIFY_ALIGN_TOP,
                                ID_MODIFY_ALIGN_BOTTOM,
                                ID_MODIFY_ALIGN_CENTER,
                                ID_MODIFY_ALIGN_ORIGIN};

bool IsOneOf(UINT id, std::initializer_list<UINT> ids)
{
    for (UINT i : ids) {
        if (i == id)
            return true;
    }
    return false;
}

// How the view's update handler of a command uses its stored state.
enum class HandlerKind
{
    None,            // no handler: the frame's state stays
    Enable,          // Enable(entry.enable) when an entry exists
    CheckAndEnable,  // SetCheck(entry.check), Enable(entry.enable) when an entry exists
    Check,           // SetCheck(entry.check) when an entry exists
    SelectFamilyOnly // disabled outside the select family, else as Enable
};

// Sorts a command by the part of its stored entry that GetCommandUI may report. An id not listed
// gets None, so a flag stored for it does not reach the result. Undo, Redo, the two zooms, Measure
// and Pseudo 3D are answered in GetCommandUI before this table is asked.
HandlerKind HandlerOf(UINT id)
{
    switch (id) {
    case ID_EDIT_DUPLICATE:
    case ID_EDIT_INSERT:
    case ID_EDIT_SEARCH:
    case ID_EDIT_SELECT_ALL:
    case ID_FILE_WRITE_MACHINE_MEDIA:
    case ID_FILE_WRITE_ROM:
    case ID_FILE_IMPORT:
    case ID_MODIFY_ADD_PUNCH_POINT:
    case ID_MODIFY_ALIGN_LEFT:
    case ID_MODIFY_ALIGN_RIGHT:
    case ID_MODIFY_ALIGN_TOP:
    case ID_MODIFY_ALIGN_BOTTOM:
    case ID_MODIFY_ALIGN_CENTER:
    case ID_MODIFY_ALIGN_SEWING_AREA_CENTER:
    case ID_MODIFY_ALIGN_ORIGIN:
    case ID_MODIFY_CHANGE_DATA_TYPE:
    case ID_MODIFY_CONCATENATE:
    case ID_MODIFY_COPY_TO:
    case ID_MODIFY_FLIP_HORIZONTALLY:
    case ID_MODIFY_FLIP_VERTICALLY:
    case ID_MODIFY_MOVE_TO:
    case ID_MODIFY_OFFSET:
    case ID_MODIFY_RESIZE:
    case ID_MODIFY_ROTATE_P30:
    case ID_MODIFY_ROTATE_M30:
    case ID_MODIFY_ROTATE_P45:
    case ID_MODIFY_ROTATE_M45:
    case ID_MODIFY_ROTATE_P60:
    case ID_MODIFY_ROTATE_M60:
    case ID_MODIFY_ROTATE_P90:
    case ID_MODIFY_ROTATE_M90:
    case ID_MODIFY_ROTATE_P180:
    case ID_MODIFY_ROTATE_M180:
    case ID_MODIFY_ROTATE_OTHER:
    case ID_MODIFY_SET_START_END:
    case ID_MODIFY_SMOOTH:
    case ID_MODIFY_DIVIDE:
    case ID_MODIFY_SWAP_START_END:
        return HandlerKind::Enable;
    case ID_MODIFY_ADD_POINT:
    case ID_MODIFY_CONNECT:
    case ID_MODIFY_CUSP:
    case ID_MODIFY_GENERATE_BY_STITCH_NUMBER:
    case ID_MODIFY_FLIP_BY_REFERENCE_LINE:
    case ID_MODIFY_MIRROR_COPY:
    case ID_MODIFY_PIVOT:
    case ID_MODIFY_ROTATE_BY_DRAG:
    case ID_MODIFY_ROTATE_BY_POINT:
    case ID_SHAPE_STRAIGHT_LINE:
    case ID_SHAPE_SPLINE:
    case ID_SHAPE_ARC:
    case ID_SHAPE_RECTANGLE:
    case ID_SHAPE_POLYGON:
    case ID_SHAPE_CIRCLE:
    case ID_SHAPE_CENTER_CIRCLE:
    case ID_SHAPE_ELLIPSE:
    case ID_SHAPE_BASTE:
    case ID_SHAPE_CLOSE:
    case ID_TOOL_CONTINUE:
    case ID_TOOL_FEED:
    case ID_TOOL_STITCH:
    case ID_SHAPE_SMOOTH_ARC:
    case ID_TOOL_SYMMETRY:
    case ID_TOOL_TRACE:
    case ID_STITCH_CLEAR_ALL:
    case ID_STITCH_CLEAR_OUTLINE:
    case ID_STITCH_CLEAR_STITCH:
    case ID_STITCH_GENERATE_ALL:
    case ID_STITCH_GENERATE_SELECT:
        return HandlerKind::CheckAndEnable;
    // Just the check is reported for these, so the enable value that UpdateToolChecks or
    // UpdateSelectMode stores with a select tool has no effect on what GetCommandUI returns.
    case ID_TOOL_SELECT:
    case ID_TOOL_SELECT_PUNCH_POINT:
    case ID_TOOL_SELECT_POINT:
    case ID_VIEW_GRIDLINES:
        return HandlerKind::Check;
    // The stored enable flag is computed from the selection and the clipboard without regard to
    // the tool mode; this kind adds the mode condition when the state is read.
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_DELETE:
    case ID_EDIT_PASTE:
        return HandlerKind::SelectFamilyOnly;
    default:
        return HandlerKind::None;
    }
}

} // namespace

// The signal goes out through the view, which must not be null here. The steps emit it themselves,
// so one Update emits it several times, and a directly connected slot can run while later steps
// have not yet refreshed their flags.
void CSetState::Changed()
{
    emit m_pView->CommandStatesChanged();
}

// Looks up without inserting, unlike operator[] in Set and SetEnable. Callers rely on null to tell
// a command that has no stored state yet from one that was switched off.
const SButtonFlag* CSetState::Find(UINT id) const
{
    const CButtonFlagMap& map = m_pView->m_CommandStates;
    const auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

// Creates the entry when the id has none and overwrites both flags otherwise. Use SetEnable where
// the check must survive.
void CSetState::Set(UINT id, bool check, bool enable)
{
    SButtonFlag& flag = m_pView->m_CommandStates[id];
    flag.check = check ? 1 : 0;
    flag.enable = enable ? TRUE : FALSE;
}

// Changes the enable flag alone and keeps the check of an existing entry; an id without an entry
// gets one.
void CSetState::SetEnable(UINT id, bool enable)
{
    m_pView->m_CommandStates[id].enable = enable ? TRUE : FALSE;
}

// Null means that the entry offers no outline to ask about, so callers must test the result. Image
// and sewing area entries are turned away before m_nOutline is read, since it is not taken as an
// outline index for them.
const COutline* CSetState::OutlineOf(const CSelectObject& entry) const
{
    if (entry.m_nKind == CSelectObject::kImage || entry.m_nKind == CSelectObject::kSewingArea)
        return nullptr;
    const CQV518KDoc& doc = m_pView->Document();
    // A selection never names a missing outline; a stale one counts as nothing selected.
    if (entry.m_nOutline >= doc.m_Outlines.size())
        return nullptr;
    return doc.m_Outlines[entry.m_nOutline];
}

// Null unless the selection is exactly one entry of the whole-outline kind. Selected punch or
// needle points also belong to an outline, but do not count here.
const COutline* CSetState::SingleOutlineEntry() const
{
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (selection.size() != 1 || selection.front().m_nKind != CSelectObject::kOutline)
        return nullptr;
    return OutlineOf(selection.front());
}

// The first entry speaks for the whole selection; the kinds of the others are not compared. Code
// that depends on every entry, such as CanConcatenate, has to walk the selection itself.
int CSetState::SelectionKind() const
{
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (selection.empty())
        return kSelectNone;
    switch (selection.front().m_nKind) {
    case CSelectObject::kOutline:
        return kSelectOutline;
    case CSelectObject::kPunchPoints:
        return kSelectPunchPoint;
    case CSelectObject::kNeedlePoints:
        return kSelectNeedlePoint;
    case CSelectObject::kImage:
        return kSelectImage;
    case CSelectObject::kSewingArea:
        return kSelectSewingArea;
    default:
        return kSelectNone;
    }
}

// --- predicates ---

bool CSetState::HasOutlines() const
{
    return m_pView != nullptr && m_pView->Document().HasOutlines();
}

// The clipboard belongs to the application services rather than to the view, so this works without
// a view and needs no null test.
bool CSetState::HasClipboardOutlines() const
{
    return !GetAppServices().m_Clipboard.empty();
}

// One entry whose outline carries outline data is enough, whatever else is selected; a selection
// of stitch-only data gives false. Outside Select mode the answer is false even if the selection
// still holds outlines.
bool CSetState::IsOutlineSelected() const
{
    if (m_pView == nullptr || m_pView->m_ToolState.m_ToolMode != CToolState::kModeSelect)
        return false;
    for (const CSelectObject& entry : m_pView->m_Selecter.m_aSelection) {
        const COutline* outline = OutlineOf(entry);
        if (outline != nullptr && outline->m_DataType == COutline::kDataOutline)
            return true;
    }
    return false;
}

// Counts needle points of any data type, with a different threshold for each scope. For the whole
// document some outline must hold at least two points; for the selection one point is enough, but
// the tool must be in Select mode. A document whose single outline has one needle point gives
// false for true, and true for false once that outline is selected.
bool CSetState::HasStitches(bool wholeDocument) const
{
    if (m_pView == nullptr)
        return false;
    if (wholeDocument) {
        for (const auto& outline : m_pView->Document().m_Outlines) {
            if (outline->m_NeedlePoints.size() >= 2)
                return true;
        }
        return false;
    }
    if (m_pView->m_ToolState.m_ToolMode != CToolState::kModeSelect)
        return false;
    for (const CSelectObject& entry : m_pView->m_Selecter.m_aSelection) {
        const COutline* outline = OutlineOf(entry);
        if (outline != nullptr && !outline->m_NeedlePoints.empty())
            return true;
    }
    return false;
}

bool CSetState::HasOutlineStitches(bool wholeDocument) const
{
    if (m_pView == nullptr)
        return false;
    // Stricter than HasStitches about the data, as stitch-only outlines do not count, but one
    // needle point is enough in both scopes. The null test is needed because OutlineOf may return
    // null for a selection entry.
    const auto stitched = [](const COutline* outline) {
        return outline != nullptr && outline->m_DataType == COutline::kDataOutline &&
               !outline->m_NeedlePoints.empty();
    };
    if (wholeDocument) {
        for (const auto& outline : m_pView->Document().m_Outlines) {
            if (stitched(outline))
                return true;
        }
        return false;
    }
    if (m_pView->m_ToolState.m_ToolMode != CToolState::kModeSelect)
        return false;
    for (const CSelectObject& entry : m_pView->m_Selecter.m_aSelection) {
        if (stitched(OutlineOf(entry)))
            return true;
    }
    return false;
}

// Looks through the whole document, not the selection: in point selection mode a single outline
// with two or more needle points, and so a gap to put a point in, is enough.
bool CSetState::CanAddPoint() const
{
    if (m_pView == nullptr || m_pView->m_ToolState.m_ToolMode != CToolState::kModeSelectPoint)
        return false;
    for (const auto& outline : m_pView->Document().m_Outlines) {
        if (outline->m_NeedlePoints.size() > 1)
            return true;
    }
    return false;
}

// Enabled for whole outlines only, with extra demands on a selection of one. An open outline next
// to a stitch-only one passes; adding a closed shape with outline data to them makes it fail.
bool CSetState::CanConcatenate() const
{
    if (m_pView == nullptr)
        return false;
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (selection.empty() || selection.front().m_nKind != CSelectObject::kOutline)
        return false;
    // A lone outline must have outline data and at least three punch points: an open path of two
    // punch points is refused, one of three goes on to the check below.
    if (selection.size() == 1) {
        const COutline* outline = OutlineOf(selection.front());
        if (outline == nullptr || outline->m_DataType != COutline::kDataOutline ||
            outline->m_PunchPoints.size() < 3)
            return false;
    }
    for (const CSelectObject& entry : selection) {
        const COutline* outline = OutlineOf(entry);
        if (outline == nullptr)
            return false;
        // The kind is consulted only for data that is not stitch-only, so a stitch-only outline
        // passes whatever its m_Kind says.
        if (outline->m_DataType != COutline::kDataStitchOnly && outline->m_Kind != COutline::kKindOpen)
            return false;
    }
    return true;
}

// Judges the outline alone: exactly one, with outline data, of a circle or ellipse kind. The tool
// mode is not looked at; UpdateModifyCommands adds the condition that no modal tool is at work.
bool CSetState::CanSetStartEndPoint() const
{
    if (m_pView == nullptr)
        return false;
    const COutline* outline = SingleOutlineEntry();
    return outline != nullptr && outline->m_DataType == COutline::kDataOutline &&
           (outline->m_Kind == COutline::kKindCircle || outline->m_Kind == COutline::kKindEllipse ||
            outline->m_Kind == COutline::kKindCircle3Points);
}

// Needs exactly one open or closed outline with outline data and the running stitch type. Circles
// and ellipses have kinds of their own and are therefore refused.
bool CSetState::CanGenerateByStitchNumber() const
{
    if (m_pView == nullptr)
        return false;
    const COutline* outline = SingleOutlineEntry();
    return outline != nullptr && outline->m_DataType == COutline::kDataOutline &&
           (outline->m_Kind == COutline::kKindClosed || outline->m_Kind == COutline::kKindOpen) &&
           outline->m_Property.m_StitchType == CSewingProperty::kStitchTypeRunning;
}

// With exactly one selected point the outline itself is asked whether the command fits at that
// point. With more points, or points in several entries, Delete alone is allowed: two selected
// punch points give false for Connect and true for Delete.
bool CSetState::CanApplyPointCommand(UINT id) const
{
    if (m_pView == nullptr)
        return false;
    const int kind = SelectionKind();
    if (kind != kSelectPunchPoint && kind != kSelectNeedlePoint)
        return false;
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (selection.size() == 1) {
        const CSelectObject& entry = selection.front();
        // The index list is optional in a selection entry, so it has to be tested before its size
        // is read.
        if (!entry.m_pIndices)
            return false;
        if (entry.m_pIndices->size() == 1) {
            const COutline* outline = OutlineOf(entry);
            const UINT p = entry.m_pIndices->front();
            const bool punch = kind == kSelectPunchPoint;
            // A point the outline does not hold (never listed by the selection) allows
            // nothing rather than asking the outline about it.
            if (outline == nullptr ||
                p >= (punch ? outline->m_PunchPoints.size() : outline->m_NeedlePoints.size()))
                return false;
            const int index = static_cast<int>(p);
            // The connect queries demand this output argument; its value is not used here, since
            // only their yes or no matters for the button.
            bool reverse = false;
            switch (id) {
            case ID_MODIFY_ADD_PUNCH_POINT:
                return punch && outline->CanInsertPunchPoint(index);
            case ID_MODIFY_DIVIDE:
                return punch ? outline->CanDivideAtPunchPoint(index) : outline->CanDivideAtNeedlePoint(index);
            case ID_MODIFY_CONNECT:
                return punch ? outline->IsConnectFromPunchPoint(index, &reverse)
                             : outline->IsConnectFromNeedlePoint(index, &reverse);
            case ID_MODIFY_SMOOTH:
                return punch && outline->CanSmooth(index);
            case ID_MODIFY_CUSP:
                return punch && outline->CanMakeCusp(index);
            // A needle point may be deleted without asking, while a punch point needs the
            // outline's consent.
            case ID_EDIT_DELETE:
                return !punch || outline->CanDeletePunchPoint(index);
            default:
                return false;
            }
        }
    }
    return id == ID_EDIT_DELETE;
}

// --- the steps ---

void CSetState::Update(UINT lastCmd)
{
    if (m_pView == nullptr)
        return;
    // The order of the steps carries meaning. UpdateToolChecks clears the select tools before
    // UpdateSelectMode checks the one that fits the selection; swapped, that check would be lost.
    // ToggleCheck comes after the steps that rewrite the same entries: for ID_MODIFY_PIVOT,
    // UpdateModifyCommands first stores an unchecked entry, and the toggle then leaves it checked.
    UpdateToolChecks(lastCmd);
    m_bHasOutlines = HasOutlines() ? 1 : 0;
    m_nSelectKind = UpdateSelectMode();
    UpdateStitchCommands();
    UpdateEditCommands();
    UpdateShapeCommands();
    UpdateModifyCommands();
    UpdateFileCommands();
    UpdateCursor();
    ToggleCheck(lastCmd);
    Changed();
}

// Checks the select tool that matches the selection, but does not uncheck the other two; it
// depends on UpdateToolChecks having cleared them. An image, a sewing area or an empty selection
// leaves the checks alone. The kind found is returned, and Update keeps it in m_nSelectKind.
int CSetState::UpdateSelectMode()
{
    if (m_pView == nullptr)
        return kSelectNone;
    const int kind = SelectionKind();
    switch (kind) {
    case kSelectOutline:
        Set(ID_TOOL_SELECT, true, true);
        break;
    case kSelectPunchPoint:
        Set(ID_TOOL_SELECT_PUNCH_POINT, true, true);
        break;
    case kSelectNeedlePoint:
        Set(ID_TOOL_SELECT_POINT, true, true);
        break;
    default:
        break;
    }
    Changed();
    return kind;
}

void CSetState::UpdateToolChecks(UINT lastCmd)
{
    if (m_pView == nullptr)
        return;
    const CToolState& tool = m_pView->m_ToolState;
    // Works like a radio group: the tool whose id was the last command gets the check and the rest
    // lose it. A last command outside the group clears them all, which is why the mode is
    // consulted below.
    for (UINT id : {ID_TOOL_SELECT, ID_TOOL_SELECT_PUNCH_POINT, ID_TOOL_SELECT_POINT, ID_TOOL_SYMMETRY,
                    ID_TOOL_STITCH, ID_TOOL_FEED, ID_TOOL_TRACE, ID_TOOL_PATTERN})
        Set(id, lastCmd == id, true);
    // Symmetry mode may outlast the command that started it, so its check is restored from the
    // mode whatever lastCmd was. Stitch and Feed are switched off after the loop above enabled
    // them.
    if (tool.m_ToolMode == CToolState::kModeSymmetry) {
        Set(ID_TOOL_STITCH, false, false);
        Set(ID_TOOL_FEED, false, false);
        Set(ID_TOOL_SYMMETRY, true, true);
    }
    if (tool.m_ToolMode == CToolState::kModeTrace) {
        for (UINT id : kShapeTools)
            Set(id, false, true);
    }
    Set(ID_TOOL_MEASURE, false, tool.IsSelectFamily());
    Changed();
}

// Combines the kind of the first entry with two searches through the selection. A stitched outline
// enables Clear Stitch and Clear Outline, an unstitched one Generate Select. In a mixed selection
// one stitched outline is enough to count as stitched, so the clear commands are enabled and
// Generate Select is not.
void CSetState::UpdateStitchCommands()
{
    if (m_pView == nullptr)
        return;
    m_nSelectKind = SelectionKind();
    const bool outlines = m_nSelectKind == kSelectOutline;
    const bool stitched = HasOutlineStitches(false);
    const bool selected = IsOutlineSelected();
    m_bStitches = stitched ? 1 : 0;
    m_bOutlineSelected = selected ? 1 : 0;
    Set(ID_STITCH_CLEAR_STITCH, false, outlines && stitched && selected);
    Set(ID_STITCH_GENERATE_SELECT, false, outlines && !stitched && selected);
    Set(ID_STITCH_CLEAR_OUTLINE, false, outlines && stitched && selected);
    Changed();
}

// From here on m_bStitches tells whether the whole document has stitches, replacing the
// selection's answer that UpdateStitchCommands stored in it. The tool mode is left out of Cut,
// Copy, Paste and Delete because GetCommandUI applies it when the state is read.
void CSetState::UpdateEditCommands()
{
    if (m_pView == nullptr)
        return;
    m_nSelectKind = SelectionKind();
    m_bClipboard = HasClipboardOutlines() ? 1 : 0;
    m_bStitches = HasStitches(true) ? 1 : 0;
    const bool outlines = m_nSelectKind == kSelectOutline;
    Set(ID_EDIT_PASTE, false, m_bClipboard != 0);
    Set(ID_EDIT_SELECT_ALL, false, HasOutlines());
    Set(ID_EDIT_SEARCH, false, m_bStitches != 0);
    Set(ID_EDIT_CUT, false, outlines);
    // Copy also accepts selected needle points, whereas Cut and Duplicate require whole outlines.
    Set(ID_EDIT_COPY, false, outlines || m_nSelectKind == kSelectNeedlePoint);
    Set(ID_EDIT_DUPLICATE, false, outlines);
    Set(ID_EDIT_DELETE, false, m_nSelectKind != kSelectNone);
    Set(ID_EDIT_INSERT, false, m_bClipboard != 0 && outlines);
    Set(ID_TOOL_MEASURE, false, m_pView->m_ToolState.IsSelectFamily());
    Changed();
}

// Baste is available only while feeds are being drawn. In any other state the view's m_Baste is
// cleared along with the enable flag, so the setting does not come back on by itself when feeds
// are drawn again. The view must not be null; both callers test it first.
void CSetState::ApplyBasteRule()
{
    const CToolState& tool = m_pView->m_ToolState;
    if (tool.m_InputKind == CToolState::kInputFeeds && tool.m_ToolMode == CToolState::kModeDrawing) {
        SetEnable(ID_SHAPE_BASTE, true);
    } else {
        SetEnable(ID_SHAPE_BASTE, false);
        m_pView->m_Baste = false;
    }
}

// Starts from a common base, all shape tools enabled and unchecked and an open outline, and then
// narrows it by tool mode. When shapes are being drawn, UpdateShapeToolChecks finishes the work by
// marking the current shape.
void CSetState::UpdateShapeCommands()
{
    if (m_pView == nullptr)
        return;
    const CToolState& tool = m_pView->m_ToolState;
    for (UINT id : kShapeTools)
        Set(id, false, true);
    if (tool.m_ToolMode == CToolState::kModeSymmetry) {
        // Straight Line, Spline and Arc stay usable for drawing the mirrored path.
        for (UINT id : {ID_SHAPE_RECTANGLE, ID_SHAPE_POLYGON, ID_SHAPE_CIRCLE, ID_SHAPE_CENTER_CIRCLE,
                        ID_SHAPE_ELLIPSE, ID_TOOL_STITCH, ID_TOOL_FEED})
            SetEnable(id, false);
    }
    // With both entries disabled here, the call to UpdateShapeToolChecks below finds nothing to
    // preserve and sets them afresh for the current shape. An enabled Close or Smooth Arc can keep
    // its state only when that method is called on its own.
    Set(ID_SHAPE_SMOOTH_ARC, false, false);
    Set(ID_SHAPE_CLOSE, false, false);
    m_pView->m_OpenOutline = true;
    ApplyBasteRule();
    switch (tool.m_ToolMode) {
    case CToolState::kModeSymmetry:
    case CToolState::kModeTrace:
    case CToolState::kModeFlipByReferenceLine:
    case CToolState::kModeMirrorCopy:
        // These tools draw their own lines: the next shape never continues the last
        // outline.
        m_pView->m_ContinueDrawing = false;
        m_pView->DrawOnClient([this](CDC& dc) {
            m_pView->m_Rubberband.SetContinue(&dc, CQV518KView::kRubberbandColor, false);
        });
        Set(ID_TOOL_CONTINUE, false, false);
        break;
    default:
        // The check mirrors the view's m_ContinueDrawing, so the flag and the button agree after
        // this step.
        Set(ID_TOOL_CONTINUE, m_pView->m_ContinueDrawing, true);
        break;
    }
    if (tool.m_ToolMode == CToolState::kModeDrawing && tool.m_InputKind == CToolState::kInputShape)
        UpdateShapeToolChecks();
    Changed();
}

// Marks the tool of the current shape kind and derives from that kind whether Close, Smooth Arc,
// Stitch and Feed are offered. It must follow the base set up by UpdateShapeCommands when both
// run, as that base clears the checks made here.
void CSetState::UpdateShapeToolChecks()
{
    if (m_pView == nullptr)
        return;
    const CToolState& tool = m_pView->m_ToolState;
    CButtonFlagMap& map = m_pView->m_CommandStates;
    // Writes the check and leaves the enable flag of an existing entry alone, so a tool disabled
    // elsewhere stays disabled. Existence has to be tested before map[id], which would itself
    // create the entry; a new one starts enabled.
    const auto keepEnable = [&](UINT id, bool check) {
        const bool existed = map.count(id) != 0;
        SButtonFlag& flag = map[id];
        if (!existed)
            flag.enable = TRUE;
        flag.check = check ? 1 : 0;
    };
    // At most one tool ends up checked. If m_ShapeKind is kShapeStraightLine + 3, entry 3, the
    // rectangle, gets the check and the other seven lose theirs.
    for (int i = 0; i < 8; ++i)
        keepEnable(kShapeTools[i], tool.m_ShapeKind == CToolState::kShapeStraightLine + i);
    keepEnable(ID_TOOL_TRACE, false);

    // Smooth Arc belongs to the arc shape alone. If it is already enabled, nothing is written, so
    // its check survives a repeated call.
    if (tool.m_ShapeKind == CToolState::kShapeArc) {
        const SButtonFlag* smoothArc = Find(ID_SHAPE_SMOOTH_ARC);
        if (smoothArc == nullptr || !smoothArc->enable)
            Set(ID_SHAPE_SMOOTH_ARC, false, true);
    } else {
        Set(ID_SHAPE_SMOOTH_ARC, false, false);
    }

    // The range test, like the comparison with kShapeArc below, depends on the shape constants
    // running without gaps from straight line to ellipse, with the three path shapes first.
    const bool shape =
        tool.m_ShapeKind >= CToolState::kShapeStraightLine && tool.m_ShapeKind <= CToolState::kShapeEllipse;
    if (shape) {
        if (tool.m_ShapeKind <= CToolState::kShapeArc) {
            // A path may be left open or closed; an enabled Close keeps the user's choice.
            const SButtonFlag* close = Find(ID_SHAPE_CLOSE);
            if (close == nullptr || !close->enable) {
                Set(ID_SHAPE_CLOSE, false,
                    tool.m_ToolMode != CToolState::kModeSymmetry &&
                        tool.m_ToolMode != CToolState::kModeTrace);
                m_pView->m_OpenOutline = true;
            }
        } else {
            // Rectangles, polygons, circles and ellipses are always closed.
            Set(ID_SHAPE_CLOSE, false, false);
            m_pView->m_OpenOutline = false;
        }
        // Symmetry mode is left out because UpdateToolChecks and UpdateShapeCommands disable
        // Stitch and Feed there, and enabling them here would undo that.
        if (tool.m_InputKind == CToolState::kInputShape && tool.m_ToolMode != CToolState::kModeSymmetry) {
            Set(ID_TOOL_STITCH, false, true);
            Set(ID_TOOL_FEED, false, true);
        }
        SetEnable(ID_SHAPE_BASTE, false);
    }
    // Has the last word on Baste: it enables the command again when feeds are being drawn, and
    // otherwise also clears the view's m_Baste.
    ApplyBasteRule();
    Changed();
}

// Goes from general rules to exceptions, each Set replacing what an earlier one stored for the
// same id. A new exception must therefore stand after the loop over kTransforms, and a rule for a
// modal command before the final switch.
void CSetState::UpdateModifyCommands()
{
    if (m_pView == nullptr)
        return;
    const CToolState& tool = m_pView->m_ToolState;
    const CQV518KDoc& doc = m_pView->Document();
    m_nSelectKind = SelectionKind();
    const bool free = tool.IsFree();
    const bool outlines = m_nSelectKind == kSelectOutline;

    Set(ID_MODIFY_ADD_POINT, false, CanAddPoint() && free);
    Set(ID_MODIFY_CHANGE_DATA_TYPE, false,
        m_nSelectKind == kSelectNeedlePoint && tool.m_ToolMode != CToolState::kModeConnectPunchPoint &&
            tool.m_ToolMode != CToolState::kModeConnectPoint);
    for (UINT id :
         {ID_MODIFY_DIVIDE, ID_MODIFY_CONNECT, ID_MODIFY_ADD_PUNCH_POINT, ID_MODIFY_SMOOTH, ID_MODIFY_CUSP})
        Set(id, false, CanApplyPointCommand(id));
    Set(ID_MODIFY_CONCATENATE, false, CanConcatenate());
    // The common rule for the transforms. Pivot, Offset and Resize are corrected further down, and
    // the command of the active modal mode is enabled at the end.
    for (UINT id : kTransforms)
        Set(id, false, outlines && free);
    // All three conditions are needed: a machine index other than 0, selected outlines and a
    // sewing area that is shown.
    Set(ID_MODIFY_ALIGN_SEWING_AREA_CENTER, false,
        doc.m_MachineSelecter.GetMachineIndex() != 0 && outlines && m_pView->m_ShowSewingArea);
    // No selection is required. Only selected punch or needle points rule the command out, so it
    // is available with nothing selected as long as the document has outlines.
    Set(ID_MODIFY_SWAP_START_END, false,
        HasOutlines() && free && m_nSelectKind != kSelectPunchPoint && m_nSelectKind != kSelectNeedlePoint);
    Set(ID_FILE_IMPORT, false, free);
    Set(ID_VIEW_SNAP_SETTING, false, free);
    Set(ID_TOOL_MEASURE, false, tool.IsSelectFamily());
    // Can only narrow the transform rule: a selection without needle points loses Pivot, while one
    // with them keeps whatever the loop stored.
    if (!HasStitches(false))
        Set(ID_MODIFY_PIVOT, false, false);
    // Offset needs outline data, so a selection made up of stitch-only data keeps the other
    // transforms but not this one.
    if (!IsOutlineSelected())
        Set(ID_MODIFY_OFFSET, false, false);
    // The loop above disabled Resize because an image is not an outline selection. A loaded
    // picture gets it back, the one transform offered for an image.
    if (m_nSelectKind == kSelectImage && doc.m_Picture.IsLoaded())
        Set(ID_MODIFY_RESIZE, false, true);
    Set(ID_MODIFY_SET_START_END, false, CanSetStartEndPoint() && free);
    Set(ID_MODIFY_GENERATE_BY_STITCH_NUMBER, false, CanGenerateByStitchNumber());
    // The command that owns the modal mode stays usable, so it can be switched off
    // again; this holds over the selection rules above (Pivot asks for Select mode).
    switch (tool.m_ToolMode) {
    case CToolState::kModeRotateByDrag:
        Set(ID_MODIFY_ROTATE_BY_DRAG, false, true);
        break;
    case CToolState::kModeRotateByPoint:
        Set(ID_MODIFY_ROTATE_BY_POINT, false, true);
        break;
    case CToolState::kModeFlipByReferenceLine:
        Set(ID_MODIFY_FLIP_BY_REFERENCE_LINE, false, true);
        break;
    case CToolState::kModeMirrorCopy:
        Set(ID_MODIFY_MIRROR_COPY, false, true);
        break;
    case CToolState::kModePivot:
        Set(ID_MODIFY_PIVOT, false, true);
        break;
    default:
        break;
    }
    Changed();
}

// Writing to machine media requires an outline with at least two needle points somewhere in the
// document; writing a ROM is offered without conditions.
void CSetState::UpdateFileCommands()
{
    if (m_pView == nullptr)
        return;
    Set(ID_FILE_WRITE_MACHINE_MEDIA, false, HasStitches(true));
    Set(ID_FILE_WRITE_ROM, false, true);
    Changed();
}

// Returns the cursor for the current state, or 0 when the state has none of its own. An armed zoom
// takes precedence over the tool mode.
UINT CSetState::UpdateCursor()
{
    if (m_pView == nullptr)
        return 0;
    const CToolState& tool = m_pView->m_ToolState;
    // With allShapes false only straight line, spline and arc have a cursor. Symmetry mode asks
    // this way, matching the shape tools that UpdateShapeCommands leaves enabled there.
    const auto byShape = [&](bool allShapes) -> UINT {
        switch (tool.m_ShapeKind) {
        case CToolState::kShapeStraightLine:
            return IDC_STRAIGHT_LINE;
        case CToolState::kShapeSpline:
            return IDC_SPLINE;
        case CToolState::kShapeArc:
            return IDC_ARC;
        case CToolState::kShapeRectangle:
            return allShapes ? IDC_RECTANGLE : 0;
        case CToolState::kShapePolygon:
            return allShapes ? IDC_POLYGON : 0;
        case CToolState::kShapeCircle:
            return allShapes ? IDC_CIRCLE : 0;
        case CToolState::kShapeCenterCircle:
            return allShapes ? IDC_CENTER_CIRCLE : 0;
        case CToolState::kShapeEllipse:
            return allShapes ? IDC_ELLIPSE : 0;
        default:
            return 0;
        }
    };
    UINT cursor = 0;
    if (tool.m_ZoomArm == CToolState::kZoomInArmed) {
        cursor = IDC_ZOOM_IN;
    } else if (tool.m_ZoomArm == CToolState::kZoomOutArmed) {
        cursor = IDC_ZOOM_OUT;
    } else {
        switch (tool.m_ToolMode) {
        case CToolState::kModeDrawing:
            if (tool.m_InputKind == CToolState::kInputShape)
                cursor = byShape(true);
            else if (tool.m_InputKind == CToolState::kInputStitches)
                cursor = IDC_STITCH;
            else if (tool.m_InputKind == CToolState::kInputFeeds)
                cursor = IDC_FEED;
            break;
        case CToolState::kModeSelect:
        case CToolState::kModeSelectPunchPoint:
        case CToolState::kModeSelectPoint:
            cursor = m_pView->m_MeasureActive ? IDC_MEASURE : IDC_SELECT;
            break;
        case CToolState::kModeFlipByReferenceLine:
        case CToolState::kModeMirrorCopy:
            cursor = IDC_REFERENCE_LINE;
            break;
        case CToolState::kModePivot:
            cursor = IDC_PIVOT;
            break;
        case CToolState::kModeRotateByDrag:
            cursor = IDC_ROTATE;
            break;
        case CToolState::kModeRotateByPoint:
            // The first click gives the centre, the drag after it rotates.
            if (m_pView->m_DataEditor.m_ClickCount == 0)
                cursor = IDC_ROTATE_CENTER;
            else if (m_pView->m_DataEditor.m_ClickCount == 1)
                cursor = IDC_ROTATE;
            break;
        case CToolState::kModeSymmetry:
            cursor = byShape(false);
            break;
        case CToolState::kModeTrace:
            cursor = IDC_TRACE;
            break;
        case CToolState::kModeConnectPunchPoint:
        case CToolState::kModeConnectPoint:
            cursor = IDC_CONNECT;
            break;
        default:
            break;
        }
    }
    // A result of 0 leaves the remembered cursor in place. In Rotate By Point, a click count of 2
    // returns 0, and m_nCursor stays IDC_ROTATE if that was set at count 1.
    if (cursor != 0)
        m_nCursor = cursor;
    return cursor;
}

// Flips the check of the commands that act as switches and ignores any other id, so Update can
// pass it whatever command came last. The enable flag of an existing entry is not touched.
void CSetState::ToggleCheck(UINT id)
{
    if (m_pView == nullptr)
        return;
    if (!IsOneOf(id, {ID_VIEW_GRIDLINES, ID_VIEW_REFERENCE_WINDOW, ID_VIEW_PROPERTY, ID_TOOL_CONTINUE,
                      ID_MODIFY_ROTATE_BY_POINT, ID_MODIFY_ROTATE_BY_DRAG, ID_MODIFY_FLIP_BY_REFERENCE_LINE,
                      ID_TOOL_TRIM, ID_MODIFY_PIVOT, ID_MODIFY_MIRROR_COPY, ID_VIEW_SEQUENCE_WINDOW,
                      ID_STITCH_GENERATE_ALL, ID_SHAPE_CLOSE}))
        return;
    CButtonFlagMap& map = m_pView->m_CommandStates;
    const auto it = map.find(id);
    // A switch without an entry counts as off, so its first toggle creates it checked and enabled.
    if (it == map.end())
        map[id] = SButtonFlag{1, TRUE};
    else
        it->second.check = it->second.check ? 0 : 1;
    Changed();
}

// --- the view's update handlers ---

SCommandUI CSetState::GetCommandUI(UINT id) const
{
    // The defaults of SCommandUI stand wherever nothing below writes a field, for instance without
    // a view or for a command with no stored entry.
    SCommandUI ui;
    if (m_pView == nullptr)
        return ui;
    const CToolState& tool = m_pView->m_ToolState;
    const SButtonFlag* entry = Find(id);
    switch (id) {
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO: {
        // The first snapshot is the opened state: nothing before it to go back to.
        const CQV518KDoc& doc = m_pView->Document();
        const int count = doc.HistorySize();
        // Computed from the history at the time of asking, not from stored flags. With three
        // snapshots, index 3 allows Undo but not Redo, and index 1 allows Redo but not Undo. Both
        // are off outside the select family.
        ui.enable =
            tool.IsSelectFamily() && (id == ID_EDIT_UNDO ? doc.m_UndoIndex > 1 : doc.m_UndoIndex != count);
        return ui;
    }
    case ID_VIEW_ZOOM_IN:
    case ID_VIEW_ZOOM_OUT: {
        // An armed zoom (checked) keeps the other one disabled until it is disarmed.
        ui.check = entry != nullptr && entry->check != 0;
        // The enable state comes from the other zoom's check, not from this command's own enable
        // flag. If the other has no entry, the default stays.
        const SButtonFlag* other = Find(id == ID_VIEW_ZOOM_IN ? ID_VIEW_ZOOM_OUT : ID_VIEW_ZOOM_IN);
        if (other != nullptr)
            ui.enable = other->check == 0;
        return ui;
    }
    case ID_TOOL_MEASURE:
        // The live tool mode overrides the stored entry, which may date from before the mode
        // changed.
        if (!tool.IsSelectFamily()) {
            ui.check = false;
            ui.enable = false;
        } else if (entry != nullptr) {
            ui.check = entry->check != 0;
            ui.enable = entry->enable != 0;
        }
        return ui;
    case ID_VIEW_PSEUDO_3D:
        ui.enable = false;
        return ui;
    default:
        break;
    }
    const HandlerKind kind = HandlerOf(id);
    // Tested before the missing entry is considered, so Cut, Copy, Paste and Delete are disabled
    // outside the select family even if nothing was stored for them yet.
    if (kind == HandlerKind::SelectFamilyOnly && !tool.IsSelectFamily()) {
        ui.enable = false;
        return ui;
    }
    if (entry == nullptr)
        return ui;
    switch (kind) {
    case HandlerKind::Enable:
    case HandlerKind::SelectFamilyOnly:
        ui.enable = entry->enable != 0;
        break;
    case HandlerKind::CheckAndEnable:
        ui.check = entry->check != 0;
        ui.enable = entry->enable != 0;
        break;
    case HandlerKind::Check:
        ui.check = entry->check != 0;
        break;
    case HandlerKind::None:
        break;
    }
    return ui;
}

// Tells whether a running measurement must stop: the tool has left the select family, or the
// stored Measure entry is not both checked and enabled. Without an entry it may go on. The update
// steps store Measure unchecked, so after an Update the answer is true unless the check has been
// set again since.
bool CSetState::MustEndMeasure() const
{
    if (m_pView == nullptr || !m_pView->m_MeasureActive)
        return false;
    if (!m_pView->m_ToolState.IsSelectFamily())
        return true;
    const SButtonFlag* entry = Find(ID_TOOL_MEASURE);
    return entry != nullptr && !(entry->check != 0 && entry->enable != 0);
}
