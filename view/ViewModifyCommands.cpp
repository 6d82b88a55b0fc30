// The Modify menu of the editor view: each handler calls the editing engine's operation
// for the selection and commits when it reports a change; the interactive ones switch
// the tool mode and hand over to the mouse handlers; Offset builds its outlines here.

#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "model/PunchPoint.h"
#include "stitch/GenerateNeedlePoints.h"
#include "stitch/OffsetOutline.h"
#include "stitch/StitchSink.h"
#include "view/CommandIds.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"

#include <cstdint>

std::optional<double> CQV518KView::FixedRotationAngle(UINT id)
{
    // The engine turns the other way round from the menu's sign: "+30" is 330.
    switch (id) {
    case ID_MODIFY_ROTATE_P30:
        return 330.0;
    case ID_MODIFY_ROTATE_M30:
        return 30.0;
    case ID_MODIFY_ROTATE_P45:
        return 315.0;
    case ID_MODIFY_ROTATE_M45:
        return 45.0;
    case ID_MODIFY_ROTATE_P60:
        return 300.0;
    case ID_MODIFY_ROTATE_M60:
        return 60.0;
    case ID_MODIFY_ROTATE_P90:
        return 270.0;
    case ID_MODIFY_ROTATE_M90:
        return 90.0;
    case ID_MODIFY_ROTATE_P180:
    case ID_MODIFY_ROTATE_M180:
        return 180.0;
    default:
        return std::nullopt;
    }
}

bool CQV518KView::OnModifyCommand(UINT id)
{
    if (const std::optional<double> degrees = FixedRotationAngle(id)) {
        OnModifyRotate(*degrees);
        return true;
    }
    switch (id) {
    case ID_MODIFY_CHANGE_DATA_TYPE:
        OnModifyChangeDataType();
        return true;
    case ID_MODIFY_ADD_PUNCH_POINT:
        OnModifyAddPunchPoint();
        return true;
    case ID_MODIFY_DIVIDE:
        OnModifyDivide();
        return true;
    case ID_MODIFY_SMOOTH:
    case ID_MODIFY_CUSP:
        OnModifySmoothOrCusp(id == ID_MODIFY_CUSP);
        return true;
    case ID_MODIFY_FLIP_VERTICALLY:
        OnModifyFlip(1);
        return true;
    case ID_MODIFY_FLIP_HORIZONTALLY:
        OnModifyFlip(0);
        return true;
    case ID_MODIFY_FLIP_BY_REFERENCE_LINE:
        OnModifyReferenceLineTool(id, CToolState::kModeFlipByReferenceLine);
        return true;
    case ID_MODIFY_MIRROR_COPY:
        OnModifyReferenceLineTool(id, CToolState::kModeMirrorCopy);
        return true;
    case ID_MODIFY_ROTATE_OTHER:
        OnModifyRotateOther();
        return true;
    case ID_MODIFY_ROTATE_BY_DRAG:
        OnModifyRotateByDrag();
        return true;
    case ID_MODIFY_ROTATE_BY_POINT:
        OnModifyRotateByPoint();
        return true;
    case ID_MODIFY_RESIZE:
        OnModifyResize();
        return true;
    case ID_MODIFY_OFFSET:
        OnModifyOffset();
        return true;
    case ID_MODIFY_COPY_TO:
        OnModifyCopyTo();
        return true;
    case ID_MODIFY_MOVE_TO:
        OnModifyMoveTo();
        return true;
    case ID_MODIFY_PIVOT:
        OnModifyPivot();
        return true;
    case ID_MODIFY_SWAP_START_END:
        OnModifySwapStartEnd();
        return true;
    case ID_MODIFY_CONCATENATE:
        OnModifyConcatenate();
        return true;
    case ID_MODIFY_ALIGN_LEFT:
        OnModifyAlign(0);
        return true;
    case ID_MODIFY_ALIGN_RIGHT:
        OnModifyAlign(1);
        return true;
    case ID_MODIFY_ALIGN_TOP:
        OnModifyAlign(2);
        return true;
    case ID_MODIFY_ALIGN_BOTTOM:
        OnModifyAlign(3);
        return true;
    case ID_MODIFY_ALIGN_CENTER:
        OnModifyAlign(4);
        return true;
    case ID_MODIFY_ALIGN_SEWING_AREA_CENTER:
        OnModifyAlign(5);
        return true;
    case ID_MODIFY_ALIGN_ORIGIN:
        OnModifyAlign(6);
        return true;
    case ID_MODIFY_ADD_POINT:
        OnModifyAddPoint();
        return true;
    case ID_MODIFY_GENERATE_BY_STITCH_NUMBER:
        OnModifyGenerateByStitchNumber();
        return true;
    case ID_MODIFY_CONNECT:
        OnModifyConnect();
        return true;
    case ID_MODIFY_SET_START_END:
        OnModifySetStartEnd();
        return true;
    default:
        return false;
    }
}

void CQV518KView::OnModifyChangeDataType()
{
    const bool changed = m_DataEditor.ChangeDataType();
    m_DataEditor.ResetTrackerAndRedraw();
    if (changed)
        m_DataEditor.Commit();
}

void CQV518KView::OnModifyAddPunchPoint()
{
    if (m_ToolState.m_ToolMode == CToolState::kModeRotateByDrag ||
        m_ToolState.m_ToolMode == CToolState::kModeRotateByPoint)
        return;
    bool refused = false;
    m_DataEditor.AddPunchPoint(&refused);
    m_SetState.Update(ID_MODIFY_ADD_PUNCH_POINT);
    Invalidate();
    // A snapshot also when nothing was added, but none for a refusal.
    if (!refused)
        m_DataEditor.Commit();
}

void CQV518KView::OnModifyDivide()
{
    // The commit is the last step: a failure before it puts everything back.
    CEditTransaction edit(*this);
    const bool divided = m_DataEditor.DividePoint(edit);
    m_DataEditor.ResetTrackerAndRedraw();
    if (divided)
        edit.Commit();
}

void CQV518KView::OnModifySmoothOrCusp(bool cusp)
{
    const bool changed = cusp ? m_DataEditor.MakeCusp() : m_DataEditor.SmoothPoints();
    if (changed)
        m_DataEditor.Commit();
    m_DataEditor.ResetTrackerAndRedraw();
    m_SetState.UpdateModifyCommands();
}

void CQV518KView::OnModifyFlip(int how)
{
    // Some outlines refused (1) still flipped the others: that is a change.
    if (m_DataEditor.Flip(how, 0, 0, 0, 0) >= 0)
        m_DataEditor.Commit();
    m_DataEditor.ResetTrackerAndRedraw();
}

void CQV518KView::OnModifyRotate(double degrees)
{
    if (m_DataEditor.RotateSelection(degrees))
        m_DataEditor.Commit();
    m_DataEditor.ResetTrackerAndRedraw();
}

void CQV518KView::OnModifyRotateOther()
{
    DisarmZoom();
    const std::optional<CFrameServices::SRotate> answer = GetMainFrame().AskRotate(this);
    if (answer && !answer->applied && m_DataEditor.RotateSelection(answer->degrees))
        m_DataEditor.Commit();
    Invalidate();
}

void CQV518KView::OnModifyRotateByDrag()
{
    DisarmZoom();
    m_ToolState.m_ToolMode = CToolState::kModeRotateByDrag;
    m_SetState.UpdateModifyCommands();
    m_SetState.ToggleCheck(ID_MODIFY_ROTATE_BY_DRAG);
    CRect r;
    m_DataEditor.GetSelectionRect(r, true, false);
    m_DataEditor.m_ClickPoint1 = r.CenterPoint();
    StartRotate(m_DataEditor.m_ClickPoint1);
    m_DataEditor.ResetTrackerAndRedraw();
}

void CQV518KView::OnModifyRotateByPoint()
{
    m_ToolState.m_ToolMode = CToolState::kModeRotateByPoint;
    m_SetState.UpdateModifyCommands();
    m_SetState.ToggleCheck(ID_MODIFY_ROTATE_BY_POINT);
}

void CQV518KView::OnModifyReferenceLineTool(UINT id, BYTE mode)
{
    DisarmZoom();
    m_ToolState.m_ToolMode = mode;
    m_DataEditor.m_ClickCount = 0;
    m_SetState.UpdateModifyCommands();
    m_SetState.UpdateShapeCommands();
    m_SetState.ToggleCheck(id);
    DrawOnClient(
        [this](CDC& dc) { m_Rubberband.SetTool(&dc, kRubberbandColor, CRubberband::kStraightLine); });
}

void CQV518KView::OnModifyPivot()
{
    DisarmZoom();
    m_ToolState.m_ToolMode = CToolState::kModePivot;
    m_DataEditor.m_ClickCount = 0;
    m_SetState.UpdateModifyCommands();
    m_SetState.ToggleCheck(ID_MODIFY_PIVOT);
    // Every needle point shows its mark so that the two points can be picked.
    DrawOnClient([this](CDC& dc) {
        for (const auto& outline : m_Document.m_Outlines)
            for (std::size_t i = 0; i < outline->m_NeedlePoints.size(); ++i)
                outline->DrawNeedlePointIcon(&dc, static_cast<WORD>(i), m_ShowStitches, m_ShowFeeds, false);
    });
}

void CQV518KView::OnModifyResize()
{
    // Only outlines or the image are resized; points end the command at once.
    bool image = false;
    for (const CSelectObject& entry : m_Selecter.m_aSelection) {
        if (entry.m_nKind == CSelectObject::kImage)
            image = true;
        else if (entry.m_nKind != CSelectObject::kOutline)
            return;
    }
    if (m_Selecter.m_aSelection.empty())
        return;
    CRect r;
    m_DataEditor.GetSelectionRect(r, true, false);
    const double scale = m_Document.m_Scale;
    const std::optional<CFrameServices::SResize> answer =
        GetMainFrame().AskResize(this, r.Width() * scale, r.Height() * scale);
    if (answer && answer->pending) {
        if (image) {
            if (m_DataEditor.ResizeImage(answer->sx, answer->sy))
                m_DataEditor.Commit();
        } else {
            const bool done =
                answer->specifyPitch
                    ? m_DataEditor.ResizeSelectionWithPitch(answer->pitch, answer->sx, answer->sy)
                    : m_DataEditor.ResizeSelection(true, answer->maintainPitch, answer->sx, answer->sy);
            if (done)
                m_DataEditor.Commit();
        }
    }
    m_SetState.Update(ID_TOOL_SELECT);
    m_DataEditor.ResetTrackerAndRedraw();
}

namespace {

// The punch indices an offset copy sews from and to, by its kind.
void SetOffsetStartEnd(COutline& copy)
{
    const int count = static_cast<int>(copy.m_PunchPoints.size());
    switch (copy.m_Kind) {
    case COutline::kKindOpen:
        copy.m_StartIndex = 0;
        copy.m_EndIndex = static_cast<short>(
            count >= 2 && copy.m_PunchPoints.back().attribute == PP_TANGENT ? count - 2 : count - 1);
        break;
    case COutline::kKindCircle:
    case COutline::kKindEllipse:
        copy.m_StartIndex = 1;
        copy.m_EndIndex = 1;
        break;
    default: // closed, circle through three points
        copy.m_StartIndex = 0;
        copy.m_EndIndex = 0;
        break;
    }
}

} // namespace

void CQV518KView::OnModifyOffset()
{
    const std::optional<CFrameServices::SOffset> answer = GetMainFrame().AskOffset(this);
    if (!answer)
        return;
    CQV518KDoc& doc = m_Document;
    const double unitScale = doc.m_Scale * 0.5;
    const double distance = answer->distanceMm / unitScale;
    const CSelectArray selection = m_Selecter.m_aSelection;
    bool added = false;
    bool stopped = false;
    // The copies are made apart, their stitches within the needle points the design has
    // left beside the copies before them: copies that would make the design hold more
    // than one design may are refused together as they are made, none added.
    const CDesignCount held = CQV518KDoc::CountOutlines(doc.m_Outlines);
    CDesignCount copied;
    std::vector<COutline> copies;
    const auto fits = [&](CDesignCount more) {
        if (FitsOneDesign(
                held, CDesignCount{copied.outlines + more.outlines, copied.needlePoints + more.needlePoints}))
            return true;
        CQV518KDoc::TellCommandDesignTooLarge();
        return false;
    };
    for (const CSelectObject& entry : selection) {
        if (entry.m_nKind != CSelectObject::kOutline || entry.m_nOutline >= doc.m_Outlines.size())
            continue;
        const COutline& source = *doc.m_Outlines[entry.m_nOutline];
        if (source.m_DataType != COutline::kDataOutline)
            continue;
        // One more outline, refused before its stitches are made.
        if (!fits(CDesignCount{1, 0}))
            return;
        COutline copy = source;
        copy.m_NeedlePoints.clear();
        int made = 0;
        try {
            made = CalcOffsetPunchPoints(source.m_PunchPoints, unitScale, answer->outward, distance,
                                         copy.m_Property, copy.m_PunchPoints);
        } catch (const CWalkOutOfModelRange&) {
            made = 0;
        }
        if (made <= 0) {
            stopped = true;
            break;
        }
        copy.UpdateGeometry();
        if (!copy.IsInModelRange()) {
            stopped = true;
            break;
        }
        SetOffsetStartEnd(copy);
        const int sourceCount = static_cast<int>(source.m_NeedlePoints.size());
        // Maintain Stitch Number adjusts the pitch by the ratio of the counts; a source
        // without stitches gives no ratio, so its copy keeps the pitch.
        const bool adjust = answer->maintainStitchNumber &&
                            source.m_Property.m_StitchType != CSewingProperty::kStitchTypeBorder &&
                            sourceCount > 0;
        // A trial of Maintain Stitch Number may make more than the room left and still end,
        // at its adjusted pitch, within it: its trials are held to what one design may hold,
        // the copy it ends with to the room (below).
        const std::size_t used = held.needlePoints + copied.needlePoints;
        const std::size_t room = NeedlePointRoom(used);
        const std::size_t budget = adjust ? kMaxDesignNeedlePoints : room;
        for (int adjustments = 0;;) {
            if (copy.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale, budget) ==
                kGenerateTooMany) {
                CQV518KDoc::TellCommandDesignTooLarge();
                return;
            }
            const int copyCount = static_cast<int>(copy.m_NeedlePoints.size());
            if (!adjust || copyCount == sourceCount)
                break;
            const double pitch = copy.m_Property.m_RunningPitch;
            copy.m_Property.m_RunningPitch =
                static_cast<std::int16_t>(pitch + pitch * (copyCount - sourceCount) / sourceCount);
            if (++adjustments == 5)
                break;
        }
        if (!fits(CDesignCount{1, copy.m_NeedlePoints.size()}))
            return;
        ++copied.outlines;
        copied.needlePoints += copy.m_NeedlePoints.size();
        copies.push_back(std::move(copy));
    }
    for (COutline& copy : copies) {
        m_Document.AddOutline(std::move(copy), true);
        added = true;
    }
    // A copy that cannot be made ends the command at once: the copies made before it
    // are added to the design, shown, but take no undo snapshot.
    if (stopped) {
        if (added) {
            UpdateFrameAndToolWindows();
            Invalidate();
        }
        return;
    }
    Invalidate();
    m_DataEditor.Commit();
}

void CQV518KView::OnModifyCopyTo()
{
    const std::optional<CFrameServices::SInputPoint> point =
        GetMainFrame().AskInputPoint(this, m_Document.m_Scale, 0);
    if (point) {
        m_DataEditor.CopySelection();
        if (m_DataEditor.PasteClipboardAt(point->x, point->y, point->relative))
            m_DataEditor.Commit();
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.UpdateModifyCommands();
    }
    m_DataEditor.ResetTrackerAndRedraw();
    UpdateFrameAndToolWindows();
}

void CQV518KView::OnModifyMoveTo()
{
    const std::optional<CFrameServices::SInputPoint> point =
        GetMainFrame().AskInputPoint(this, m_Document.m_Scale, 0);
    if (point && m_DataEditor.MoveSelection(false, point->relative, point->x, point->y, point->x, point->y))
        m_DataEditor.Commit();
    m_DataEditor.ResetTrackerAndRedraw();
}

void CQV518KView::OnModifySwapStartEnd()
{
    // A reversal refused as too large for the design takes no snapshot.
    const bool reversed = m_DataEditor.SwapStartEnd();
    m_DataEditor.ResetTrackerAndRedraw();
    if (reversed)
        m_DataEditor.Commit();
}

void CQV518KView::OnModifyConcatenate()
{
    if (m_ToolState.m_ToolMode != CToolState::kModeSelect)
        return;
    // The commit is the last step: a failure before it puts everything back.
    CEditTransaction edit(*this);
    const bool joined = m_DataEditor.Concatenate(edit);
    if (!joined)
        edit.Restore();
    m_SetState.Update(ID_MODIFY_CONCATENATE);
    Invalidate();
    if (joined)
        edit.Commit();
}

void CQV518KView::OnModifyAlign(int how)
{
    if (m_DataEditor.Align(how))
        m_DataEditor.Commit();
    m_DataEditor.ResetTrackerAndRedraw();
}

void CQV518KView::OnModifyAddPoint()
{
    FinishTool(0, 0);
    DisarmZoom();
    m_Selecter.ClearSelection(false);
    m_ToolState.m_ToolMode = CToolState::kModePickAddPoint;
    if (TrackAddPoint()) {
        m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
        m_SetState.Update(ID_TOOL_SELECT_POINT);
        Invalidate();
    }
}

void CQV518KView::OnModifyGenerateByStitchNumber()
{
    // Refused, the command puts back the selection, the mode, the command states and the
    // template the picking showed as they were, then tells the refusal.
    CEditTransaction edit(*this, CEditTransaction::kCommand);
    FinishTool(0, 0);
    DisarmZoom();
    m_ToolState.m_ToolMode = CToolState::kModePickStitchNumber;
    if (!TrackGenerateByStitchNumber(edit))
        return;
    m_Selecter.ClearSelection(false);
    m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_SetState.Update(ID_TOOL_SELECT);
    Invalidate();
    // A step asked by the generation itself.
    edit.Commit();
}

void CQV518KView::OnModifyConnect()
{
    DisarmZoom();
    m_SetState.UpdateModifyCommands();
    m_SetState.UpdateCursor();
    TrackConnect();
}

void CQV518KView::OnModifySetStartEnd()
{
    DisarmZoom();
    m_ToolState.m_ToolMode = CToolState::kModePickStartEnd;
    m_SetState.UpdateModifyCommands();
    m_SetState.UpdateShapeCommands();
    TrackStartEndPoint();
    m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_SetState.UpdateModifyCommands();
    m_SetState.UpdateShapeCommands();
    Invalidate();
}
