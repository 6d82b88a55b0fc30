// The editing engine's keys: Delete, Insert, Enter and the arrows on the selection and
// the search results, and the digit keys that open the numeric dialog of the mode.
#include "document/QV518KDoc.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "view/CommandIds.h"
#include "view/DataEditor.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"
#include "view/ViewKeyCodes.h"

#include <algorithm>
#include <cstdint>

namespace {

using SInputPoint = CFrameServices::SInputPoint;

// Input Point's modes (the kind its ask takes).
constexpr int kInputXYLength = 0;
constexpr int kInputXYLengthAngle = 1;
// Asked for where no earlier point exists to measure from: the first point of an axis, a shape or
// a reference line, a rotation centre, or the spot where pending outlines go.
constexpr int kInputAbsolute = 2;
constexpr int kInputRelative = 3;

// A relative answer is an offset from `base`, an absolute one ignores it. With base (100, 50), a
// typed (10, -5) gives (110, 45) when relative and (10, -5) when absolute.
CPoint TypedPoint(const SInputPoint& answer, CPoint base)
{
    return answer.relative ? CPoint(base.x + answer.x, base.y + answer.y) : CPoint(answer.x, answer.y);
}

// A coordinate as the dialog shows it: two decimals, a plus sign before a positive one.
QString CoordinateText(double mm)
{
    // The sign is chosen on the value before rounding, so 0.001 shows as +0.00 while an exact zero
    // shows as 0.00.
    return QString::asprintf(mm > 0 ? "%+.2f" : "%.2f", mm);
}

// Each selected outline moved as `steps` arrow presses answered one by one would move
// it: an outline moves alone, all or nothing at each step, so the whole sum is taken at
// once when it fits (the design at the limit is moved once, not a step at a time), and
// otherwise the outline goes a step at a time up to the step it refuses (the model
// range's edge). Offsets in view units, as MoveSelection's.
bool MoveOutlinesBySteps(CDataEditor& editor, int dx, int dy, int steps)
{
    CQV518KView& view = *editor.m_pView;
    CQV518KDoc& doc = view.Document();
    // Asked before anything moves, since afterwards the answer would be about the moved outlines.
    const bool glue = view.IsStartPointAtSewingStart();
    // Multiplied in 64 bits and then clamped, because a large step count could overflow an int: dx
    // 20 with 3 steps gives 60.
    const int sumX = SaturateToInt(static_cast<std::int64_t>(dx) * steps);
    const int sumY = SaturateToInt(static_cast<std::int64_t>(dy) * steps);
    bool changed = false;
    for (const CSelectObject& entry : view.m_Selecter.m_aSelection) {
        // Picture and sewing area entries do not stand for an outline, and an index past the end
        // has none to move, so neither reaches Edit.
        if (entry.m_nKind == CSelectObject::kImage || entry.m_nKind == CSelectObject::kSewingArea ||
            entry.m_nOutline >= doc.m_Outlines.size())
            continue;
        COutline& outline = doc.m_Outlines.Edit(entry.m_nOutline);
        if (outline.MoveBy(sumX, sumY) == COutline::kTransformOk) {
            changed = true;
            continue;
        }
        // The fallback relies on a refused MoveBy leaving the outline where it was. With 10 steps
        // of 20 and room for 130, the sum of 200 is refused, six steps are taken (120) and the
        // seventh ends the loop.
        for (int k = 0; k < steps && outline.MoveBy(dx, dy) == COutline::kTransformOk; ++k)
            changed = true;
    }
    if (glue)
        view.ReapplyStartPoint();
    // True as soon as one outline has moved by at least one step, even if others stayed;
    // StepSelection commits on it.
    return changed;
}

} // namespace

// Delete, Insert, Enter and the arrows are answered in the first switch; what is left must be a
// digit, which picks a handler by mode. The digit itself is not passed on, it only opens the
// dialog. False comes back when Delete or an arrow finds nothing to act on, or when
// DigitMovePoints has no point to move.
bool CDataEditor::EditSelection(UINT key)
{
    CQV518KView& view = *m_pView;
    // Read once up front, so that the Delete branch picks its tool by the mode the key was pressed
    // in.
    const BYTE mode = view.m_ToolState.m_ToolMode;
    const bool selected = !view.m_Selecter.m_aSelection.empty();
    const bool selectFamily = view.m_ToolState.IsSelectFamily();
    switch (key) {
    case kVkDelete: {
        if (!selected || !selectFamily)
            return false;
        // The commit is the last step: a failure before it puts everything back.
        CEditTransaction edit(view);
        bool refused = false;
        // The result can be ignored: an empty selection and a wrong mode are ruled out above, so
        // the one failure left is a refusal, which arrives through `refused`.
        DeleteSelection(edit, &refused);
        // The two point modes keep their own tool, so deleting points does not leave the mode;
        // other modes of the select family fall back to plain Select.
        const UINT tool = mode == CToolState::kModeSelectPunchPoint ? ID_TOOL_SELECT_PUNCH_POINT
                          : mode == CToolState::kModeSelectPoint    ? ID_TOOL_SELECT_POINT
                                                                    : ID_TOOL_SELECT;
        if (tool == ID_TOOL_SELECT)
            view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view.m_SetState.Update(tool);
        view.m_SetState.ToggleCheck(tool);
        view.Invalidate();
        // After a refusal the edit goes out of scope uncommitted, but the key still counts as
        // handled.
        if (!refused)
            edit.Commit();
        return true;
    }
    case kVkInsert:
        if (mode == CToolState::kModeSelectPunchPoint || mode == CToolState::kModeSelectPoint) {
            // Committed only when a point was really added, unlike the branch for whole outlines
            // below.
            if (AddPunchPoint()) {
                view.m_SetState.Update(0);
                view.Invalidate();
                Commit();
            }
        } else if (mode == CToolState::kModeSelect) {
            // The snapshot is taken though nothing has changed yet: the placing click
            // changes the document after it.
            BeginInsert();
            view.m_SetState.Update(0);
            view.Invalidate();
            Commit();
        }
        return true;
    case kVkReturn:
        if (mode == CToolState::kModeSearchResult)
            TakeSearchHit();
        return true;
    case kVkLeft:
    case kVkRight:
    case kVkUp:
    case kVkDown:
        // While search results are shown the arrows belong to them: Right passes 1, Left passes 2,
        // and Up and Down are taken without effect, so the selection does not move.
        if (mode == CToolState::kModeSearchResult) {
            if (key == kVkLeft || key == kVkRight)
                ShowSearchResults(key == kVkRight ? 1 : 2);
            return true;
        }
        if (!selected)
            return false;
        // One press is one step; StepSelection takes a larger count when several presses are
        // answered together.
        StepSelection(key, 1);
        return true;
    default:
        break;
    }
    // Keys that neither switch knows are reported as handled here, without any action.
    if (!IsDigitKeyCode(key))
        return true;
    switch (mode) {
    case CToolState::kModeSelect:
        DigitInSelect();
        return true;
    case CToolState::kModeSelectPunchPoint:
    case CToolState::kModeSelectPoint:
        // The only digit handler whose result is passed on, since it can find that the selection
        // holds no point to move.
        return DigitMovePoints();
    case CToolState::kModeDrawing:
        DigitInDrawing();
        return true;
    case CToolState::kModeSymmetry:
        DigitInSymmetry();
        return true;
    case CToolState::kModeDragStartMarker:
        DigitInStartPointDrag();
        return true;
    case CToolState::kModeFlipByReferenceLine:
    case CToolState::kModeMirrorCopy:
        DigitInReferenceLine();
        return true;
    case CToolState::kModePivot:
        DigitInPivot();
        return true;
    case CToolState::kModePlacePending:
        DigitInPlacing();
        return true;
    case CToolState::kModeRotateByPoint:
        DigitInRotateByPoint();
        return true;
    case CToolState::kModePlaceHoop:
        DigitInHoopPlacing();
        return true;
    default:
        return true;
    }
}

// Turns the current search hit into a selection of one needle point. A result number out of range
// ends the search instead: the results are cleared and the mode returns to plain Select.
void CDataEditor::TakeSearchHit()
{
    CQV518KView& view = *m_pView;
    // Cleared first on both paths, so the hit, if it is valid, ends up as the only entry.
    view.m_Selecter.ClearSelection(true);
    if (m_CurResult < 0 || m_CurResult >= static_cast<int>(m_SearchResults.size())) {
        ClearSearchResults();
        view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view.m_SetState.Update(0);
        view.UpdateFrameAndToolWindows();
        return;
    }
    // The current hit becomes the selection of Select Point; the results stay.
    const CSearchResult& hit = m_SearchResults[static_cast<size_t>(m_CurResult)];
    CQV518KDoc& doc = view.Document();
    view.m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    // Hits are stored as indices, so the outline, the position in the hit's list and, further
    // down, the needle point are each checked before use. If one fails, the mode is still Select
    // Point, with nothing selected.
    if (hit.outline < doc.m_Outlines.size() && m_CurIndex >= 0 &&
        m_CurIndex < static_cast<int>(hit.indices.size())) {
        // SelectionFlags is used where only the m_Selected marks change; changes to the shape go
        // through Edit.
        COutline& outline = doc.m_Outlines.SelectionFlags(hit.outline);
        const UINT index = hit.indices[static_cast<size_t>(m_CurIndex)];
        if (index < outline.m_NeedlePoints.size()) {
            // The mark on the point and the entry in the selection list describe the same choice
            // and must be set together.
            outline.m_NeedlePoints[index].m_Selected = 1;
            CSelectObject entry(CSelectObject::kNeedlePoints, hit.outline);
            entry.m_pIndices = CUIntArray{index};
            view.m_Selecter.m_aSelection.push_back(std::move(entry));
        }
    }
    view.Invalidate();
    view.UpdateFrameAndToolWindows();
}

// Tells whether an arrow key would move something, without changing anything. Its tests mirror
// those of EditSelection and the kinds StepSelection handles, so a new movable kind has to be
// added in both places.
bool CDataEditor::ArrowMovesSelection(UINT key) const
{
    const CQV518KView& view = *m_pView;
    if ((key != kVkLeft && key != kVkRight && key != kVkUp && key != kVkDown) ||
        view.m_ToolState.m_ToolMode == CToolState::kModeSearchResult || view.m_Selecter.m_aSelection.empty())
        return false;
    // Only the first entry is looked at, as in StepSelection; front() needs the test for an empty
    // selection above.
    const BYTE kind = view.m_Selecter.m_aSelection.front().m_nKind;
    return kind == CSelectObject::kOutline || kind == CSelectObject::kPunchPoints ||
           kind == CSelectObject::kNeedlePoints;
}

// Moves the selection by `steps` arrow steps in one go. The selection must not be empty, because
// the kind of its first entry decides the path: whole outlines move independently, points move
// step by step inside one edit.
void CDataEditor::StepSelection(UINT key, int steps)
{
    CQV518KView& view = *m_pView;
    // One step is 0.1 mm in view units, with the fraction cut off: at a scale of 0.03 mm per unit,
    // 3.33 becomes 3 units.
    const int s = static_cast<int>(0.1 / view.Document().m_Scale);
    const int dx = key == kVkLeft ? -s : key == kVkRight ? s : 0;
    // View y grows downwards, so Up is the negative direction.
    const int dy = key == kVkUp ? -s : key == kVkDown ? s : 0;
    bool moved = false;
    switch (view.m_Selecter.m_aSelection.front().m_nKind) {
    case CSelectObject::kOutline:
        moved = steps == 1 ? MoveSelection(false, true, dx, dy, dx, dy)
                           : MoveOutlinesBySteps(*this, dx, dy, steps);
        // One commit covers the whole run of steps, and none is made when no outline could move.
        if (moved)
            Commit();
        break;
    case CSelectObject::kPunchPoints:
    case CSelectObject::kNeedlePoints: {
        // The commit is the last step: a failure before it puts everything back.
        CEditTransaction edit(view, CEditTransaction::kCommand);
        // A step at a time, as the presses would have been answered: points of one
        // outline stand in each other's way. A step that moves nothing leaves the points as
        // they were, and so would every step after it; the ones before it stand. Each
        // step's commit is asked of the edit, made as its last step: a step whose new
        // stitches the design cannot hold puts back the whole edit, and it is told once.
        int done = 0;
        // The loop ends at the first step that moves nothing: with 5 steps asked for and the third
        // one blocked, `done` is 2 and those two moves are kept.
        while (done < steps && MovePointsBy(edit, dx, dy)) {
            ++done;
            Commit();
        }
        // No step succeeded, so the edit is put back and the shared update at the end of the
        // method refreshes the view.
        if (done == 0) {
            edit.Restore();
            break;
        }
        view.m_SetState.Update(0);
        view.Invalidate();
        edit.Commit();
        return;
    }
    default:
        break;
    }
    view.m_SetState.Update(0);
    view.Invalidate();
}

// Works on exactly one selected outline. One whose data is not of the outline type goes straight
// to the sewing data list; for the others the user chooses between that list and the outline's own
// input dialog.
void CDataEditor::DigitInSelect()
{
    CQV518KView& view = *m_pView;
    CFrameServices& frame = view.GetMainFrame();
    CQV518KDoc& doc = view.Document();
    if (view.m_SetState.UpdateSelectMode() == CSetState::kSelectImage ||
        view.m_Selecter.m_aSelection.size() != 1)
        return;
    const WORD index = view.m_Selecter.m_aSelection.front().m_nOutline;
    if (index >= doc.m_Outlines.size())
        return;
    // Shared by both ways into the list. The numeric mode lasts only while the list runs, and
    // Select comes back whatever the user did there.
    const auto showSewingData = [&] {
        view.m_ToolState.m_ToolMode = CToolState::kModeNumericEdit2;
        view.Invalidate();
        frame.RunSewingDataList(&view, doc.m_Scale);
        view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view.Invalidate();
    };
    if (doc.m_Outlines[index]->m_DataType != COutline::kDataOutline) {
        showSewingData();
        return;
    }
    // Asked before any mode is changed, so cancelling needs nothing undone.
    const std::optional<int> choice = frame.AskSelectDataType(&view);
    if (!choice)
        return;
    if (*choice == 1) {
        showSewingData();
        return;
    }
    view.m_ToolState.m_ToolMode = CToolState::kModeNumericEdit;
    view.Invalidate();
    // Tested again because a dialog has run since the selection was first checked.
    if (!view.m_Selecter.m_aSelection.empty())
        frame.RunInputOutline(&view, doc.m_Scale, 1, !view.m_OpenOutline);
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    view.m_SetState.Update(ID_TOOL_SELECT);
    view.m_SetState.ToggleCheck(ID_TOOL_SELECT);
    view.Invalidate();
    view.m_PreviewOnly = false;
}

// Moves the selected points by typed numbers. False means that there was nothing to move; a
// cancelled dialog still returns true, because the key was used.
bool CDataEditor::DigitMovePoints()
{
    CQV518KView& view = *m_pView;
    const auto& selection = view.m_Selecter.m_aSelection;
    if (selection.empty())
        return false;
    const CSelectObject& first = selection.front();
    // An entry without an index list counts as having no points, as a whole outline does.
    const size_t indices = first.m_pIndices ? first.m_pIndices->size() : 0;
    if (selection.size() == 1 && indices == 0)
        return false;
    CQV518KDoc& doc = view.Document();
    const double scale = doc.m_Scale;
    std::optional<SInputPoint> answer;
    CPoint p;
    if (selection.size() == 1 && indices == 1) {
        // One point: its position is shown and may be typed over.
        if (first.m_nOutline >= doc.m_Outlines.size())
            return false;
        const COutline& outline = *doc.m_Outlines[first.m_nOutline];
        const UINT i = first.m_pIndices->front();
        // The entry's kind decides which list the index belongs to, and the index is checked
        // against that list only.
        if (first.m_nKind == CSelectObject::kNeedlePoints && i < outline.m_NeedlePoints.size())
            p = outline.m_NeedlePoints[i];
        else if (first.m_nKind == CSelectObject::kPunchPoints && i < outline.m_PunchPoints.size())
            p = outline.m_PunchPoints[i];
        else
            return false;
        // Converted first, because the typed answer is in view units and is compared with `p`
        // below.
        ModelToView(&p);
        // Both coordinates count from 16384, with y turned round so that up is positive. At a
        // scale of 0.1 the view point (16484, 16284) is shown as +10.00 and +10.00.
        answer = view.GetMainFrame().AskInputPointWithTexts(
            &view, scale, CoordinateText((p.x - 16384) * scale), CoordinateText((16384 - p.y) * scale));
    } else {
        // Several points have no single position to show, so an offset is asked for.
        answer = view.GetMainFrame().AskInputPoint(&view, scale, kInputRelative);
    }
    if (answer) {
        // The commit is the last step: a failure before it puts everything back.
        CEditTransaction edit(view);
        // MovePointsBy takes an offset, so an absolute position is turned into one first: a point
        // at x 16484 typed over with 16500 moves by 16.
        const bool moved = answer->relative ? MovePointsBy(edit, answer->x, answer->y)
                                            : MovePointsBy(edit, answer->x - p.x, answer->y - p.y);
        if (!moved)
            edit.Restore();
        view.Invalidate();
        if (moved)
            edit.Commit();
        return true;
    }
    view.Invalidate();
    return true;
}

// Before the first point, a digit opens the dialog for a whole outline. Once drawing has begun it
// adds one typed point, as a click would, and finishes the shape if that point closes it.
void CDataEditor::DigitInDrawing()
{
    CQV518KView& view = *m_pView;
    CQV518KDoc& doc = view.Document();
    CRubberband& band = view.m_Rubberband;
    if (band.GetClickCount() == 0) {
        // A cancelled dialog leaves the drawing mode as it is, ready for a click or another digit.
        if (!view.GetMainFrame().RunInputOutline(&view, doc.m_Scale, 0, !view.m_OpenOutline))
            return;
        view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view.m_SetState.Update(ID_TOOL_SELECT);
        view.m_PreviewOnly = false;
        view.Invalidate();
        return;
    }
    const std::optional<SInputPoint> answer =
        view.GetMainFrame().AskInputPoint(&view, doc.m_Scale, kInputXYLengthAngle);
    if (!answer)
        return;
    // A relative answer continues from the rubber band's current point.
    CPoint current;
    band.GetCurrentPoint(current);
    const CPoint at = TypedPoint(*answer, current);
    view.DrawOnClient(
        [&](CDC& dc) { band.AddPoint(&dc, CQV518KView::kRubberbandColor, at.x, at.y, false, false); });
    // The order matters: the points are taken from the band before they are committed, and the
    // tool is finished only after that.
    if (band.IsShapeClosed()) {
        CPunchPointArray points;
        view.DrawOnClient([&](CDC& dc) {
            band.TakePunchPoints(&dc, CQV518KView::kRubberbandColor, view.m_OpenOutline, points);
        });
        view.CommitShapePoints(points);
        view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view.m_SetState.Update(ID_TOOL_SELECT);
        view.FinishTool(0, 0);
    }
}

// Runs in two phases on m_ClickCount. The first two typed points set the symmetry axis; from then
// on each one is added to the drawing together with its mirror image.
void CDataEditor::DigitInSymmetry()
{
    CQV518KView& view = *m_pView;
    const double scale = view.Document().m_Scale;
    CFrameServices& frame = view.GetMainFrame();
    const COLORREF colour = CQV518KView::kRubberbandColor;
    if (m_ClickCount < 2) {
        CRubberband& axis = view.m_AxisRubberband;
        const std::optional<SInputPoint> answer =
            frame.AskInputPoint(&view, scale, m_ClickCount == 0 ? kInputAbsolute : kInputXYLengthAngle);
        if (!answer)
            return;
        CPoint current;
        axis.GetCurrentPoint(current);
        const CPoint at = TypedPoint(*answer, current);
        // Two equal points give an axis no direction. The count stays at 1, so the second point
        // can be typed again.
        if (m_ClickCount == 1 && at == m_ClickPoint1)
            return;
        view.DrawOnClient([&](CDC& dc) { axis.AddPoint(&dc, colour, at.x, at.y, false, false); });
        (m_ClickCount == 0 ? m_ClickPoint1 : m_ClickPoint2) = at;
        // The first point takes the count to 1 and waits; the second takes it to 2, and only then
        // are both ends known.
        if (++m_ClickCount == 2)
            view.m_SymmetryAxis.Set(m_ClickPoint1.x, m_ClickPoint1.y, m_ClickPoint2.x, m_ClickPoint2.y);
        return;
    }
    CRubberband& band = view.m_Rubberband;
    // m_ClickCount stays at 2 during this phase, so the band's own count tells whether this is the
    // shape's first point.
    const std::optional<SInputPoint> answer =
        frame.AskInputPoint(&view, scale, band.GetClickCount() == 0 ? kInputAbsolute : kInputXYLengthAngle);
    if (!answer)
        return;
    CPoint current;
    band.GetCurrentPoint(current);
    const CPoint at = TypedPoint(*answer, current);
    // MirrorPoint changes its argument in place, so it is given a copy and `at` stays as typed.
    CPoint mirrored = at;
    view.m_SymmetryAxis.MirrorPoint(&mirrored);
    view.DrawOnClient([&](CDC& dc) {
        // Both bands get their point in the same pass, which keeps the shape and its mirror image
        // in step.
        band.AddPoint(&dc, colour, at.x, at.y, false, false);
        view.m_MirrorRubberband.AddPoint(&dc, colour, mirrored.x, mirrored.y, false, false);
    });
}

// Puts the start point at a typed position and ends the drag. A relative answer counts from where
// the drag began; a cancelled dialog leaves the drag running.
void CDataEditor::DigitInStartPointDrag()
{
    CQV518KView& view = *m_pView;
    CQV518KDoc& doc = view.Document();
    const std::optional<SInputPoint> answer =
        view.GetMainFrame().AskInputPointWithTexts(&view, doc.m_Scale, QString(), QString());
    if (!answer)
        return;
    const CPoint at = TypedPoint(*answer, view.m_DragStartPoint);
    // Only an accepted position is committed, but the drag ends either way.
    if (doc.SetStartPoint(at.x, at.y))
        Commit();
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    view.m_Selecter.m_bDragging = false;
    view.m_DragIcon.EndDrag(nullptr);
    view.Invalidate();
}

// Takes the two points of a reference line, then flips the selection or makes a mirrored copy,
// depending on the mode.
void CDataEditor::DigitInReferenceLine()
{
    CQV518KView& view = *m_pView;
    CQV518KDoc& doc = view.Document();
    CRubberband& band = view.m_Rubberband;
    if (m_ClickCount >= 2)
        return;
    const std::optional<SInputPoint> answer = view.GetMainFrame().AskInputPoint(
        &view, doc.m_Scale, m_ClickCount == 0 ? kInputAbsolute : kInputXYLengthAngle);
    if (!answer)
        return;
    CPoint current;
    band.GetCurrentPoint(current);
    const CPoint at = TypedPoint(*answer, current);
    // Equal points define no line, so the second one is ignored and can be typed again.
    if (m_ClickCount == 1 && at == m_ClickPoint1)
        return;
    bool taken = false;
    view.DrawOnClient([&](CDC& dc) {
        taken = band.AddPoint(&dc, CQV518KView::kRubberbandColor, at.x, at.y, false, false);
    });
    // A point the band did not take is not counted either, so the stored points and the band
    // agree.
    if (!taken)
        return;
    (m_ClickCount == 0 ? m_ClickPoint1 : m_ClickPoint2) = at;
    if (++m_ClickCount < 2)
        return;
    const bool mirror = view.m_ToolState.m_ToolMode == CToolState::kModeMirrorCopy;
    // Both end the two-click input themselves.
    if (mirror ? MirrorCopy() : FlipByReferenceLine())
        Commit();
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    view.m_SetState.Update(ID_TOOL_SELECT);
}

// Types the second point of a pivot move, so the first must already be set. The selection moves by
// the way from the first point to the second.
void CDataEditor::DigitInPivot()
{
    CQV518KView& view = *m_pView;
    if (m_ClickCount != 1)
        return;
    const std::optional<SInputPoint> answer =
        view.GetMainFrame().AskInputPoint(&view, view.Document().m_Scale, kInputXYLength);
    if (!answer)
        return;
    m_ClickPoint2 = TypedPoint(*answer, m_ClickPoint1);
    const bool moved =
        MoveSelection(true, false, m_ClickPoint1.x, m_ClickPoint1.y, m_ClickPoint2.x, m_ClickPoint2.y);
    // The needle point marks of outlines selected as a whole are cleared whether or not the move
    // succeeded.
    for (const CSelectObject& entry : view.m_Selecter.m_aSelection) {
        if (entry.m_nKind != CSelectObject::kOutline || entry.m_nOutline >= view.Document().m_Outlines.size())
            continue;
        for (CNeedlePoint& point : view.Document().m_Outlines.SelectionFlags(entry.m_nOutline).m_NeedlePoints)
            point.m_Selected = 0;
    }
    if (moved)
        Commit();
    // Back to zero, so that the next pivot starts with its first point.
    m_ClickCount = 0;
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    view.m_SetState.Update(ID_TOOL_SELECT);
    ResetTrackerAndRedraw();
}

// Places the pending outlines so that the centre of their common rectangle lands on the typed
// point.
void CDataEditor::DigitInPlacing()
{
    CQV518KView& view = *m_pView;
    CQV518KDoc& doc = view.Document();
    if (view.m_PendingOutlines.empty())
        return;
    const std::optional<SInputPoint> answer =
        view.GetMainFrame().AskInputPoint(&view, doc.m_Scale, kInputAbsolute);
    if (!answer)
        return;
    CRect all;
    // The first rectangle is taken as it is, so that the initial value of `all` does not enter the
    // union. Rectangles (10, 10, 30, 20) and (20, 0, 50, 40) join to (10, 0, 50, 40), with centre
    // (30, 20).
    bool first = true;
    for (const auto& outline : view.m_PendingOutlines) {
        RECT r;
        outline->GetViewRect(&r, true);
        all = first ? CRect(r)
                    : CRect(std::min(all.left, r.left), std::min(all.top, r.top),
                            std::max(all.right, r.right), std::max(all.bottom, r.bottom));
        first = false;
    }
    const CPoint centre((all.left + all.right) / 2, (all.top + all.bottom) / 2);
    // If the move fails, nothing is inserted and the mode does not change, so another position can
    // be typed.
    if (!view.MovePendingOutlines(centre.x, centre.y, answer->x, answer->y))
        return;
    const bool inserted = view.InsertPendingOutlines(-1);
    view.DrawOnClient([&](CDC& dc) { view.m_Rubberband.EraseFeedback(&dc, CQV518KView::kRubberbandColor); });
    view.Invalidate();
    if (inserted)
        Commit();
}

// Only the rotation centre can be typed; once it is set, further digits do nothing.
void CDataEditor::DigitInRotateByPoint()
{
    CQV518KView& view = *m_pView;
    if (m_ClickCount != 0)
        return;
    const std::optional<SInputPoint> answer =
        view.GetMainFrame().AskInputPoint(&view, view.Document().m_Scale, kInputAbsolute);
    if (!answer)
        return;
    // The typed centre takes the path of the centre's click.
    m_ClickPoint1 = CPoint(answer->x, answer->y);
    m_ClickCount = 1;
    view.StartRotate(m_ClickPoint1);
    view.Invalidate();
}

// Without a machine or hoop the typed point places one, as a click would; otherwise the existing
// sewing area is moved.
void CDataEditor::DigitInHoopPlacing()
{
    CQV518KView& view = *m_pView;
    CQV518KDoc& doc = view.Document();
    CMachineSelecter& machine = doc.m_MachineSelecter;
    if (!machine.IsMachineSelected() || machine.m_NoHoop) {
        // No sewing area yet: the typed point is the reference of a placing click.
        const std::optional<SInputPoint> answer =
            view.GetMainFrame().AskInputPoint(&view, doc.m_Scale, kInputAbsolute);
        if (answer)
            view.PlaceHoop(CPoint(answer->x, answer->y));
        return;
    }
    const std::optional<SInputPoint> answer =
        view.GetMainFrame().AskInputPoint(&view, doc.m_Scale, kInputXYLength);
    if (!answer)
        return;
    const CRect area = machine.GetSewingRect();
    // An absolute answer is meant for the centre of the area: with edges at 100 and 300 the centre
    // is 200, so typing 250 moves the hoop by 50.
    const CPoint centre((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    const bool moved = answer->relative ? machine.MoveHoop(answer->x, answer->y)
                                        : machine.MoveHoop(answer->x - centre.x, answer->y - centre.y);
    // A refused move returns before anything is reset, so placing goes on as before.
    if (!moved)
        return;
    // The typed move is the placing: nothing to give back.
    view.m_PlacingStart.reset();
    view.DrawOnClient([&](CDC& dc) { view.m_Rubberband.EraseFeedback(&dc, CQV518KView::kRubberbandColor); });
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    view.m_SetState.UpdateToolChecks(ID_TOOL_SELECT);
    view.Invalidate();
    Commit();
}
