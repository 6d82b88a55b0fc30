// The editor view's Shape and Stitch commands, the commits that turn rubber-band input
// into outlines, placing pending outlines, the start-point helpers and the tool-window
// close notices.
#include "document/QV518KDoc.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "stitch/GenerateNeedlePoints.h"
#include "view/CommandIds.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// The shortest side a new shape may have, view units.
constexpr int kMinShapeSize = 50;

// Turns the tool state's shape kind into the rubber band's own tool number. A kind without a case
// here gives kNone, so a new shape kind needs its case before its tool can rubber-band.
int RubberToolOf(BYTE shapeKind)
{
    switch (shapeKind) {
    case CToolState::kShapeStraightLine:
        return CRubberband::kStraightLine;
    case CToolState::kShapeSpline:
        return CRubberband::kSpline;
    case CToolState::kShapeArc:
        return CRubberband::kArc;
    case CToolState::kShapeRectangle:
        return CRubberband::kRectangle;
    case CToolState::kShapePolygon:
        return CRubberband::kPolygon;
    case CToolState::kShapeCircle:
        return CRubberband::kCircle;
    case CToolState::kShapeCenterCircle:
        return CRubberband::kCenterCircle;
    case CToolState::kShapeEllipse:
        return CRubberband::kEllipse;
    default:
        return CRubberband::kNone;
    }
}

constexpr COLORREF kNewConnectionColour = 0xFF0000; // blue

// Builds a fresh colour array from the document's palette, so the drawing calls work on the
// returned array and not on the document's own member.
CColorArray DocumentPalette(const CQV518KDoc& doc)
{
    return CColorArray(doc.m_Palette.begin(), doc.m_Palette.end());
}

} // namespace

// --- common steps ---

void CQV518KView::DisarmZoom()
{
    // Whatever is not an armed zoom-in is treated as zoom-out. With no zoom armed this just writes
    // the zoom-out button as unchecked and enabled, so callers need not test first.
    const UINT id = m_ToolState.m_ZoomArm == CToolState::kZoomInArmed ? ID_VIEW_ZOOM_IN : ID_VIEW_ZOOM_OUT;
    m_CommandStates[id] = SButtonFlag{0, TRUE};
    m_ToolState.m_ZoomArm = CToolState::kZoomNone;
}

void CQV518KView::LeaveSelections()
{
    m_Selecter.ClearSelection(false);
    m_DataEditor.ClearSearchResults();
}

// Tests the mode still in force, so a command has to call this before it stores its new tool mode;
// afterwards the test would no longer see Pivot and the marks would stay.
void CQV518KView::ClearMarksInPivot()
{
    if (m_ToolState.m_ToolMode == CToolState::kModePivot)
        ClearPointMarks();
}

void CQV518KView::RepaintAfterFeedback(CRubberband& band)
{
    // Trim marks are opaque icons: once their feedback went, only a repaint removes them.
    if (band.TakeRepaintNeed())
        Invalidate();
}

// Arms one zoom direction. Measuring, zoom-in and zoom-out exclude one another, so the measure
// button is released, a running measurement is ended on the client area and the opposite zoom is
// unchecked before the new one is stored.
void CQV518KView::OnZoomArm(BYTE arm)
{
    m_CommandStates[ID_TOOL_MEASURE] = SButtonFlag{0, TRUE};
    if (m_MeasureActive) {
        DrawOnClient([&](CDC& dc) { m_Measure.End(this, &dc); });
        m_MeasureActive = false;
    }
    // The opposite direction's button is touched only if that direction was armed. The test has to
    // come before m_ZoomArm is overwritten.
    const BYTE other = arm == CToolState::kZoomInArmed ? CToolState::kZoomOutArmed : CToolState::kZoomInArmed;
    if (m_ToolState.m_ZoomArm == other)
        m_CommandStates[arm == CToolState::kZoomInArmed ? ID_VIEW_ZOOM_OUT : ID_VIEW_ZOOM_IN] =
            SButtonFlag{0, TRUE};
    m_ToolState.m_ZoomArm = arm;
    m_CommandStates[arm == CToolState::kZoomInArmed ? ID_VIEW_ZOOM_IN : ID_VIEW_ZOOM_OUT] =
        SButtonFlag{1, TRUE};
    m_SetState.UpdateCursor();
    OnSetCursor();
    emit CommandStatesChanged();
}

// --- the drawing tools ---

void CQV518KView::OnShapeTool(UINT id, BYTE shapeKind)
{
    // The mode is kept as it was on entry: the later tests ask what was active when the command
    // came, while the calls between them and the assignment further down may change the member.
    const BYTE mode = m_ToolState.m_ToolMode;
    // Relies on the numeric order of the shape kinds: those up to kShapeArc count as paths, the
    // ones above it do not. Only a path can go on in Symmetry; a rectangle picked there finishes
    // the tool and drops to plain Drawing.
    const bool path = shapeKind <= CToolState::kShapeArc;
    const bool symmetry = path && mode == CToolState::kModeSymmetry;
    ClearMarksInPivot();
    if (mode != CToolState::kModeDrawing)
        Invalidate();
    LeaveSelections();
    DisarmZoom();
    // A path tool picked in Symmetry only changes the kind of line being drawn, so the tool is not
    // finished and the mode goes on.
    if (!(path && (mode == CToolState::kModeSymmetry || mode == CToolState::kModeTrace)))
        FinishTool(CToolState::kInputShape, shapeKind);
    // A path tool skips the finishing in Trace, but a running trace still ends here.
    if (mode == CToolState::kModeTrace)
        EndTrace();
    // The axis band may still show feedback in the two connect modes, so it is erased before the
    // arc tool takes over the main band.
    if (shapeKind == CToolState::kShapeArc &&
        (mode == CToolState::kModeConnectPunchPoint || mode == CToolState::kModeConnectPoint))
        DrawOnClient([&](CDC& dc) { m_AxisRubberband.EraseFeedback(&dc, kRubberbandColor); });
    // In Symmetry the mirror band gets the same tool as the main one, so both halves are drawn
    // with the same kind of line.
    DrawOnClient([&](CDC& dc) {
        m_Rubberband.SetTool(&dc, kRubberbandColor, RubberToolOf(shapeKind));
        if (symmetry)
            m_MirrorRubberband.SetTool(&dc, kRubberbandColor, RubberToolOf(shapeKind));
    });
    // The plain arc command starts with smoothing off; OnShapeSmoothArc is where it can be
    // switched on.
    if (shapeKind == CToolState::kShapeArc) {
        m_Rubberband.SetSmoothArc(false);
        if (symmetry)
            m_MirrorRubberband.SetSmoothArc(false);
    }
    // The closed shapes are committed closed.
    if (shapeKind == CToolState::kShapeRectangle || shapeKind == CToolState::kShapePolygon ||
        shapeKind == CToolState::kShapeEllipse)
        m_OpenOutline = false;
    // Mode, input kind and shape kind are stored before the updates below, which are not handed
    // these values and so can only find them in the view's state.
    m_ToolState.m_ToolMode = symmetry ? CToolState::kModeSymmetry : CToolState::kModeDrawing;
    m_ToolState.m_InputKind = CToolState::kInputShape;
    m_ToolState.m_ShapeKind = shapeKind;
    m_SetState.UpdateShapeCommands();
    m_SetState.UpdateShapeToolChecks();
    const bool checksTool = shapeKind != CToolState::kShapeRectangle &&
                            shapeKind != CToolState::kShapePolygon && shapeKind != CToolState::kShapeEllipse;
    if (checksTool)
        m_SetState.UpdateToolChecks(id);
    m_SetState.UpdateCursor();
    OnSetCursor();
    m_SetState.UpdateModifyCommands();
}

// Stitch and Feed share these steps and differ in input kind, band tool and checked button.
// FinishTool is told the coming input kind while the old one is still stored in the tool state.
void CQV518KView::OnShapeStitchOrFeed(bool feed)
{
    if (m_MeasureActive) {
        DrawOnClient([&](CDC& dc) { m_Measure.End(this, &dc); });
        m_MeasureActive = false;
    }
    ClearMarksInPivot();
    DisarmZoom();
    FinishTool(feed ? CToolState::kInputFeeds : CToolState::kInputStitches, CToolState::kShapeStraightLine);
    DrawOnClient([&](CDC& dc) {
        m_Rubberband.SetTool(&dc, kRubberbandColor, feed ? CRubberband::kFeed : CRubberband::kStitch);
    });
    if (!feed)
        m_Rubberband.SetBasteMode(false);
    // Compared before the assignment below; a switch between tools within Drawing needs no full
    // repaint.
    if (m_ToolState.m_ToolMode != CToolState::kModeDrawing)
        Invalidate();
    m_ToolState.m_ToolMode = CToolState::kModeDrawing;
    m_ToolState.m_InputKind = feed ? CToolState::kInputFeeds : CToolState::kInputStitches;
    LeaveSelections();
    m_SetState.UpdateShapeCommands();
    m_SetState.UpdateToolChecks(feed ? ID_TOOL_FEED : ID_TOOL_STITCH);
    m_SetState.UpdateCursor();
    OnSetCursor();
    m_SetState.UpdateModifyCommands();
}

// Flips the baste flag and writes the button from it outright, instead of toggling the button, so
// the check follows the flag even if the two differed before.
void CQV518KView::OnShapeBaste()
{
    m_Baste = !m_Baste;
    m_CommandStates[ID_SHAPE_BASTE] = SButtonFlag{static_cast<BYTE>(m_Baste ? 1 : 0), TRUE};
    m_Rubberband.SetBasteMode(m_Baste);
    emit CommandStatesChanged();
}

// The check means closed, and it is read before it is toggled. A checked button (1) is about to be
// unchecked, so the outline becomes open; an unchecked one (0) makes it closed. Toggling first
// would reverse the result.
void CQV518KView::OnShapeCloseOutline()
{
    // Looked up with find, as indexing would add an entry for a missing command. If the command is
    // missing or disabled, m_OpenOutline keeps its value.
    const auto it = m_CommandStates.find(ID_SHAPE_CLOSE);
    if (it != m_CommandStates.end() && it->second.enable)
        m_OpenOutline = it->second.check != 0;
    m_SetState.ToggleCheck(ID_SHAPE_CLOSE);
}

void CQV518KView::OnShapeSmoothArc()
{
    if (m_ToolState.m_ToolMode != CToolState::kModeDrawing)
        Invalidate();
    m_ToolState.m_InputKind = CToolState::kInputShape;
    m_ToolState.m_ShapeKind = CToolState::kShapeArc;
    m_SetState.UpdateShapeToolChecks();
    // Stays false when the command is missing or disabled, so the bands are then told to draw
    // without smoothing instead of keeping an earlier setting.
    bool on = false;
    const auto it = m_CommandStates.find(ID_SHAPE_SMOOTH_ARC);
    if (it != m_CommandStates.end() && it->second.enable) {
        it->second.check = it->second.check ? 0 : 1;
        on = it->second.check != 0;
    }
    m_Rubberband.SetSmoothArc(on);
    if (m_ToolState.m_ToolMode == CToolState::kModeSymmetry)
        m_MirrorRubberband.SetSmoothArc(on);
    emit CommandStatesChanged();
}

// Switching continue off also leaves drawing: Select mode is stored first and the tool finished
// after it. Switching it on only sets the flag and leaves the current tool alone.
void CQV518KView::OnShapeContinue()
{
    if (m_ContinueDrawing) {
        m_ContinueDrawing = false;
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
        FinishTool(0, 0);
    } else {
        m_ContinueDrawing = true;
    }
    DrawOnClient([&](CDC& dc) { m_Rubberband.SetContinue(&dc, kRubberbandColor, m_ContinueDrawing); });
    // Written inverted, then flipped: the check shows the new value.
    SButtonFlag& entry = m_CommandStates[ID_TOOL_CONTINUE];
    // With continue just switched on, 0 is written here and the toggle makes it 1.
    entry.check = m_ContinueDrawing ? 0 : 1;
    m_SetState.ToggleCheck(ID_TOOL_CONTINUE);
}

// Starts symmetry drawing. The old tool is finished and its marks and selections dropped while its
// mode is still stored; only then are the new mode, input and shape set and the three bands
// prepared.
void CQV518KView::OnShapeSymmetry()
{
    DisarmZoom();
    ClearMarksInPivot();
    FinishTool(0, 0);
    LeaveSelections();
    Invalidate();
    m_ToolState.m_ToolMode = CToolState::kModeSymmetry;
    m_ToolState.m_InputKind = CToolState::kInputShape;
    m_ToolState.m_ShapeKind = CToolState::kShapeStraightLine;
    // Clicks left from an earlier tool must not count towards this one.
    m_DataEditor.m_ClickCount = 0;
    m_SetState.UpdateShapeCommands();
    m_SetState.UpdateToolChecks(ID_TOOL_SYMMETRY);
    m_SetState.UpdateShapeToolChecks();
    m_SetState.UpdateModifyCommands();
    // All three bands, the axis, the drawn line and its mirror image, begin as straight lines. A
    // later path tool changes the drawn line and the mirror together and leaves the axis as it is.
    DrawOnClient([&](CDC& dc) {
        m_AxisRubberband.SetTool(&dc, kRubberbandColor, CRubberband::kStraightLine);
        m_Rubberband.SetTool(&dc, kRubberbandColor, CRubberband::kStraightLine);
        m_MirrorRubberband.SetTool(&dc, kRubberbandColor, CRubberband::kStraightLine);
    });
}

// Toggles tracing. Both directions first finish the current tool and clear the selection, and both
// end in a full repaint.
void CQV518KView::OnShapeTrace()
{
    DisarmZoom();
    ClearMarksInPivot();
    FinishTool(0, 0);
    m_Selecter.ClearSelection(false);
    SButtonFlag& entry = m_CommandStates[ID_TOOL_TRACE];
    // The button's check is itself the on/off state here; the branch below follows its new value.
    entry.check = entry.check ? 0 : 1;
    if (entry.check) {
        m_ToolState.m_ToolMode = CToolState::kModeTrace;
        m_SetState.UpdateShapeCommands();
        m_SetState.UpdateToolChecks(ID_TOOL_TRACE);
        m_SetState.UpdateModifyCommands();
    } else {
        // The trace is ended before the mode changes to Select, so it is closed while Trace is
        // still the current mode.
        EndTrace();
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.UpdateStitchCommands();
        m_SetState.UpdateShapeCommands();
        m_SetState.UpdateToolChecks(ID_TOOL_SELECT);
        m_SetState.UpdateCursor();
        OnSetCursor();
        m_SetState.UpdateModifyCommands();
    }
    Invalidate();
}

// Enters one of the selecting modes. The tool is finished even when the mode is already the wanted
// one, and the comparison comes after that, so it sees the mode that finishing left. If they
// match, neither selection nor picture is touched.
void CQV518KView::OnShapeSelect(UINT id, BYTE mode)
{
    FinishTool(0, 0);
    if (m_ToolState.m_ToolMode == mode)
        return;
    ClearMarksInPivot();
    LeaveSelections();
    m_ToolState.m_ToolMode = mode;
    m_SetState.UpdateStitchCommands();
    m_SetState.UpdateShapeCommands();
    m_SetState.UpdateToolChecks(id);
    m_SetState.UpdateCursor();
    OnSetCursor();
    m_SetState.UpdateModifyCommands();
    Invalidate();
}

// Runs the stitch commands. The tool is finished before the edit opens, because finishing may
// commit a shape as an edit of its own. A refused command still leaves the switch by break, so the
// tool windows are updated and Commit is reached in that case too.
void CQV518KView::OnStitchCommand(UINT id)
{
    FinishTool(0, 0);
    // The switch, the command states and the stitches are one edit: refused, it puts the
    // switch back off (and unchecked) before the box.
    CEditTransaction edit(*this, CEditTransaction::kCommand);
    switch (id) {
    case ID_STITCH_GENERATE_ALL:
        m_AutoGenerate = !m_AutoGenerate;
        // Switching automatic generation on makes stitches for the whole design at once. Switching
        // it off removes none; it only stops CommitShapePoints from making them for new shapes.
        if (m_AutoGenerate) {
            if (!m_DataEditor.GenerateStitches(true, true)) {
                edit.Refuse();
                break;
            }
            Invalidate();
        }
        m_CommandStates[ID_STITCH_GENERATE_ALL] =
            SButtonFlag{static_cast<BYTE>(m_AutoGenerate ? 1 : 0), TRUE};
        m_SetState.Update(0);
        break;
    case ID_STITCH_GENERATE_SELECT:
        // A refusal changes nothing, the mode neither.
        if (!m_DataEditor.GenerateStitches(false, true)) {
            edit.Refuse();
            break;
        }
        Invalidate();
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
        break;
    case ID_STITCH_CLEAR_ALL:
        // Automatic generation goes off together with the stitches, otherwise the next committed
        // shape would get stitches again.
        m_AutoGenerate = false;
        m_CommandStates[ID_STITCH_GENERATE_ALL] = SButtonFlag{0, TRUE};
        m_DataEditor.ClearStitches(true);
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
        Invalidate();
        break;
    case ID_STITCH_CLEAR_STITCH:
    case ID_STITCH_CLEAR_OUTLINE:
        // Both selection-based clears work on the sorted and merged selection, so this has to run
        // before either of them.
        m_Selecter.SortAndMerge();
        if (id == ID_STITCH_CLEAR_STITCH)
            m_DataEditor.ClearStitches(false);
        else
            m_DataEditor.ClearOutline();
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
        Invalidate();
        break;
    default:
        // An id without a case closes its edit and returns without refreshing the tool windows.
        edit.Commit();
        return;
    }
    // The tool bar shows what the command left: the selection or a template that
    // finishing the tool may have reset.
    GetMainFrame().UpdateToolWindows(this);
    UpdateStitchControls();
    edit.Commit();
}

// --- committing ---

void CQV518KView::TakeAndCommitShape(bool leaveOpen)
{
    CPunchPointArray points;
    DrawOnClient([&](CDC& dc) { m_Rubberband.TakePunchPoints(&dc, kRubberbandColor, leaveOpen, points); });
    CommitShapePoints(points);
}

// Takes freehand stitches from the band and commits them. The repaint request is collected after
// the points are taken, because taking them is what removes the feedback.
void CQV518KView::TakeAndCommitStitches()
{
    CNeedlePointArray points;
    DrawOnClient([&](CDC& dc) { m_Rubberband.TakeNeedlePoints(&dc, kRubberbandColor, points); });
    RepaintAfterFeedback(m_Rubberband);
    CommitStitchPoints(points);
}

// Empties the template's shape but keeps its colour, connection and property for the next one. The
// template's Init, used for a shape of unusable size, resets those as well.
void CQV518KView::ResetTemplatePoints()
{
    COutline& t = m_DrawTemplate.Edit();
    t.m_DataType = COutline::kDataOutline;
    t.m_Kind = COutline::kKindOpen;
    t.m_PunchPoints.clear();
    t.m_NeedlePoints.clear();
}

// Builds the outline in the drawing template, measures it, makes its stitches if wanted and adds a
// copy to the document. False means only that the design has no room left; a shape dropped for its
// size or position, and a preview, return true.
bool CQV518KView::CommitShapePoints(CPunchPointArray& points)
{
    COutline& t = m_DrawTemplate.Edit();
    t.m_PunchPoints.clear();
    t.m_NeedlePoints.clear();
    t.m_DataType = COutline::kDataOutline;
    // The open flag goes before the shape kind: with it set, the outline is of the open kind
    // whichever tool drew it.
    if (m_OpenOutline) {
        t.m_Kind = COutline::kKindOpen;
    } else {
        switch (m_ToolState.m_ShapeKind) {
        case CToolState::kShapeCircle:
            t.m_Kind = COutline::kKindCircle3Points;
            break;
        case CToolState::kShapeCenterCircle:
            t.m_Kind = COutline::kKindCircle;
            break;
        case CToolState::kShapeEllipse:
            t.m_Kind = COutline::kKindEllipse;
            break;
        default:
            t.m_Kind = COutline::kKindClosed;
            break;
        }
    }
    t.m_PunchPoints = points;
    const int n = static_cast<int>(points.size());
    switch (t.m_Kind) {
    case COutline::kKindOpen:
        t.m_StartIndex = 0;
        // A trailing tangent point is not an end of the line, so the index steps back over it:
        // five points end at index 4, or at 3 if the last is a tangent. With no points it becomes
        // -1, and the count test keeps back() from running on an empty array.
        t.m_EndIndex = static_cast<short>(n - (n > 0 && points.back().attribute == PP_TANGENT ? 2 : 1));
        break;
    // Circles by centre and ellipses start and end at point 1. The other closed kinds, the
    // three-point circle included, start and end at point 0.
    case COutline::kKindCircle:
    case COutline::kKindEllipse:
        t.m_StartIndex = 1;
        t.m_EndIndex = 1;
        break;
    default:
        t.m_StartIndex = 0;
        t.m_EndIndex = 0;
        break;
    }
    // Has to follow the points, kind and indexes, as the rectangle measured next depends on the
    // geometry.
    t.UpdateGeometry();
    RECT r;
    t.GetViewRect(&r, true);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // An ellipse needs both sides long enough, other shapes just one. A rectangle of 200 by 0, a
    // level line, passes; an ellipse measuring 200 by 40 is dropped.
    const bool bigEnough = t.m_Kind == COutline::kKindEllipse ? (w >= kMinShapeSize && h >= kMinShapeSize)
                                                              : (w >= kMinShapeSize || h >= kMinShapeSize);
    const bool inRange = IsViewValueInRange(r.left) && IsViewValueInRange(r.top) &&
                         IsViewValueInRange(r.right) && IsViewValueInRange(r.bottom);
    if (!bigEnough || !inRange) {
        // The template's colour, connection and property go back to their defaults too.
        MessageBeep(MB_ICONEXCLAMATION);
        t.Init();
        m_SetState.Update(0);
        return true;
    }
    // A design that holds all the outlines it may takes no more: refused before any stitch
    // is made. The stitches are made within the needle points the design has left, so a
    // shape whose stitches would pass them is refused as they are made, a preview too.
    const CDesignCount held = CQV518KDoc::CountOutlines(m_Document.m_Outlines);
    // Refused, the template's shape goes and the status bars no longer measure it before
    // the box is shown over the design.
    const auto refuse = [this] {
        ResetTemplatePoints();
        m_SetState.Update(0);
        UpdateStatusBar();
        CQV518KDoc::TellCommandDesignTooLarge();
        return false;
    };
    // A preview adds no outline, so the outline count cannot refuse it. The needle points are not
    // counted here, hence the 0; their limit is passed to the generator as room.
    if (!m_PreviewOnly && !FitsOneDesign(held, CDesignCount{1, 0}))
        return refuse();
    if (m_AutoGenerate) {
        const std::size_t room = NeedlePointRoom(held.needlePoints);
        const short status =
            t.GenerateStitches(m_Document.m_MaxPitch, m_Document.m_MinPitch, m_Document.m_Scale, room);
        if (status == kGenerateTooMany)
            return refuse();
        // Other failures do not drop the shape: after the message it goes on and is committed like
        // any other.
        if (status < 0)
            AfxMessageBox(LoadViewString(kIdsGenerateFailed), MB_OK);
        t.UpdateGeometry();
    }
    // Read before the outline is added, since afterwards the document has at least one. The first
    // outline of a design brings a full repaint, later ones are drawn over the existing picture.
    const bool hadOutlines = m_Document.HasOutlines();
    // Returns before the template is reset, so the previewed shape and its stitches remain there.
    if (m_PreviewOnly)
        return true;
    // The shape is an edit of its own, committed at once: within a command that finished
    // the tool, the command goes on from it.
    CEditTransaction edit(*this, CEditTransaction::kStep);
    // The document gets a copy because the template is emptied right after and used again for the
    // next shape. The drawing below takes the list's last element as the new outline, so it
    // depends on AddOutline appending.
    m_Document.AddOutline(COutline(t), true);
    if (!hadOutlines)
        Invalidate();
    else
        DrawNewOutline(*m_Document.m_Outlines.back(), true);
    ResetTemplatePoints();
    // The commit tells the views and the tool windows.
    edit.Commit();
    return true;
}

// Commits hand-placed stitches or feeds as an outline without punch points. The steps follow
// CommitShapePoints, but nothing is generated and there is no size or range test.
void CQV518KView::CommitStitchPoints(CNeedlePointArray& points)
{
    COutline& t = m_DrawTemplate.Edit();
    t.m_PunchPoints.clear();
    t.m_DataType = COutline::kDataStitchOnly;
    t.m_NeedlePoints = points;
    // The points come from the band, so each is given the template's colour before it is stored.
    for (CNeedlePoint& point : t.m_NeedlePoints)
        point.m_Color = t.m_Color;
    // The first needle point is where the connection arrives, so its type follows the connection:
    // stitch for a stitched or running one, feed for a feed or baste one. Other connection kinds
    // leave it as drawn.
    if (!t.m_NeedlePoints.empty()) {
        switch (t.m_Connection) {
        case COutline::kConnectStitch:
        case COutline::kConnectRunning:
            t.m_NeedlePoints.front().m_StitchOrFeed = kNeedleStitch;
            break;
        case COutline::kConnectFeed:
        case COutline::kConnectBaste:
            t.m_NeedlePoints.front().m_StitchOrFeed = kNeedleFeed;
            break;
        default:
            break;
        }
    }
    t.UpdateGeometry();
    const bool hadOutlines = m_Document.HasOutlines();
    if (m_PreviewOnly)
        return;
    // The number of needle points is known before adding, so outline and points are checked
    // together. Previews have already returned and are not counted against the design.
    if (!m_Document.CanTake(CDesignCount{1, t.m_NeedlePoints.size()})) {
        // As a refused shape: the stitches and their measurement go before the box.
        ResetTemplatePoints();
        m_SetState.Update(0);
        UpdateStatusBar();
        CQV518KDoc::TellCommandDesignTooLarge();
        return;
    }
    CEditTransaction edit(*this, CEditTransaction::kStep);
    m_Document.AddOutline(COutline(t), true);
    if (!hadOutlines || !m_ShowCodes)
        Invalidate();
    else
        DrawNewOutline(*m_Document.m_Outlines.back(), false);
    ResetTemplatePoints();
    edit.Commit();
}

// Draws one newly added outline straight onto the client area, sparing a full repaint. It must be
// given the document's own element, not a copy, because the connection step finds its place in the
// sewing order by address.
void CQV518KView::DrawNewOutline(const COutline& outline, bool shapeSteps)
{
    const CColorArray palette = DocumentPalette(m_Document);
    // Half the scale is the length of one model unit, the factor MeasureSegment also uses, so
    // dividing turns a pitch into model units. With a scale of 0.1, half is 0.05 and a pitch of 3
    // becomes 60.
    const double half = m_Document.m_Scale / 2;
    DrawOnClient([&](CDC& dc) {
        // With outlines hidden, a new shape is still drawn once, in grey, so the user sees what
        // was added.
        if (shapeSteps && !m_ShowOutlines)
            outline.DrawOutlineEx(&dc, RGB(0xAA, 0xAA, 0xAA), R2_COPYPEN);
        if (!m_ShowStitches || !m_ShowFeeds)
            outline.DrawStitchesAndFeeds(&dc, m_ShowStitches, m_ShowFeeds);
        if (shapeSteps && m_ShowOutlines)
            outline.DrawOutline(&dc, palette);
        outline.DrawSewingData(&dc, palette, m_Document.m_MaxPitch / half, m_Document.m_MinPitch / half,
                               m_ShowStitches, m_ShowFeeds, m_ShowCodes);
        if (m_ShowConnections && outline.m_NeedlePoints.size() >= 2) {
            // From where the sewing was before: the last needle point of the nearest
            // earlier outline with stitches, else the design's start point (the first
            // connection, dotted), as the next repaint draws it.
            const CDesignOutlines& all = m_Document.m_Outlines;
            // The start point is already in view coordinates, while needle points have to be
            // converted before they can be used with it.
            CPoint from = m_Document.m_StartPoint;
            bool first = true;
            // Starts at the list's size, so if the address were not found, the search below would
            // run over the whole list.
            std::size_t at = all.size();
            for (std::size_t i = 0; i < all.size(); ++i) {
                if (all[i] == &outline)
                    at = i;
            }
            // Tests and then decrements, so it walks from the outline just before this one down to
            // 0: at 3 it visits 2, 1 and 0, and at 0 it visits none. The unsigned index is not
            // used after it wraps.
            for (std::size_t i = at; i-- > 0;) {
                // Outlines with fewer than two needle points draw no connection, so they are
                // passed over as its origin too.
                if (all[i]->m_NeedlePoints.size() > 1) {
                    from = ModelToViewPoint(all[i]->m_NeedlePoints.back());
                    first = false;
                    break;
                }
            }
            const CPoint to = ModelToViewPoint(outline.m_NeedlePoints.front());
            DrawConnectionLine(&dc, kNewConnectionColour, outline.m_Connection, from.x, from.y, to.x, to.y,
                               m_Document.m_Scale, first);
        }
        // Drawn last so that the marks lie over the lines and stitches.
        if (m_ShowStartEnd) {
            if (m_ShowOutlines)
                outline.DrawStartEndPunchMarks(&dc);
            if (m_ShowStitches || m_ShowFeeds)
                outline.DrawStartEndNeedleMarks(&dc);
        }
    });
}

// --- pending outlines ---

bool CQV518KView::MovePendingOutlines(int x1, int y1, int x2, int y2)
{
    // All outlines are asked before any is moved, so a move that one of them cannot make leaves
    // the whole group in place. With nothing waiting, the method returns true.
    for (const auto& outline : m_PendingOutlines) {
        if (!outline->CanMoveByVector(x1, y1, x2, y2))
            return false;
    }
    // The outlines waiting are replaced whole, moved: an edit may hold them as they were.
    COutlineArray moved = m_PendingOutlines.Take();
    for (const auto& outline : moved)
        outline->MoveByVector(x1, y1, x2, y2);
    m_PendingOutlines.Set(std::move(moved));
    return true;
}

// Joins the view rectangles of the waiting outlines; with none waiting the result is the zero
// rectangle.
CRect CQV518KView::GetPendingOutlinesRect() const
{
    CRect all(0, 0, 0, 0);
    bool first = true;
    for (const auto& outline : m_PendingOutlines) {
        RECT r;
        outline->GetViewRect(&r, true);
        // The first rectangle is taken over whole. Joining it with the zero rectangle would
        // stretch the result to the origin: an outline from 100 to 200 would come out as 0 to 200.
        if (first) {
            all = r;
            first = false;
            continue;
        }
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
    }
    return all;
}

// The top left corner of the joined rectangle, or (0, 0) with nothing waiting.
CPoint CQV518KView::GetPendingOutlinesOrigin() const
{
    const CRect all = GetPendingOutlinesRect();
    return CPoint(all.left, all.top);
}

// Places the waiting outlines in the design: from index 0 up they go in front of that outline,
// with a negative index at the end. If the design has no room, they are discarded, Select mode is
// set and the result is false.
bool CQV518KView::InsertPendingOutlines(int index)
{
    if (!m_Document.CheckCommandGrowth(CQV518KDoc::CountOutlines(*m_PendingOutlines))) {
        m_PendingOutlines.clear();
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
        return false;
    }
    // An edit holds the outlines waiting as they were, so putting it back makes them wait
    // again; the design takes them (or copies, where the edit holds them).
    CEditTransaction edit(*this, CEditTransaction::kCommand);
    // Cleared first, since the indexes pushed below are to be the entire selection.
    m_Selecter.ClearSelection(false);
    COutlineArray placed = m_PendingOutlines.Take();
    m_PendingOutlines.clear();
    // A reference to the live list, not a copy, so its size further down already includes the
    // appended outlines.
    const CDesignOutlines& outlines = m_Document.m_Outlines;
    if (index >= 0) {
        // In their order, in front of the outline at index, all of them in one move.
        const std::size_t count = placed.size();
        // An index past the end is cut to the end: 9 in a design of 4 outlines inserts at 4. The
        // count is taken beforehand because the array is moved away by the insert. Three outlines
        // placed at 2 are then selected as 2, 3 and 4.
        const std::size_t at = std::min(static_cast<size_t>(index), outlines.size());
        m_Selecter.m_aSelection.reserve(count);
        m_Document.m_Outlines.Insert(at, std::move(placed));
        for (std::size_t k = 0; k < count; ++k)
            m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, static_cast<WORD>(at + k));
    } else {
        // Appended; the last one selected.
        for (auto& outline : placed)
            m_Document.AddOutline(std::move(*outline), true);
        // The loop moves out the outlines' contents, not the array's elements, so the array still
        // tells whether anything was appended. Without this test an empty one would select an
        // outline that was there before.
        if (!placed.empty())
            m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline,
                                                 static_cast<WORD>(outlines.size() - 1));
    }
    m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_SetState.Update(ID_TOOL_SELECT);
    edit.Commit();
    return true;
}

void CQV518KView::DeletePendingOutlines()
{
    m_PendingOutlines.clear();
}

// --- start point, measuring, tool windows ---

bool CQV518KView::IsStartPointAtSewingStart() const
{
    // Compares the stored start point with the one worked out from the sewing data, exactly and
    // without tolerance.
    CPoint start;
    m_Document.GetSewingStartPoint(start);
    return m_Document.m_StartPoint == start;
}

// Sets the start point to where the sewing begins and passes on what SetStartPoint reports.
bool CQV518KView::ReapplyStartPoint()
{
    CPoint start;
    m_Document.GetSewingStartPoint(start);
    return m_Document.SetStartPoint(start.x, start.y);
}

// Measures between two view points: length, horizontal and vertical distance, and angle in
// degrees. The four results are written without a null test, so each pointer must be valid.
void CQV518KView::MeasureSegment(int x1, int y1, int x2, int y2, double* length, double* dx, double* dy,
                                 double* angle) const
{
    // Turns model units into lengths: with a scale of 0.1 the factor is 0.05, and points 200 model
    // units apart measure 10.
    const double f = m_Document.m_Scale * 0.5;
    CPoint a(x1, y1);
    CPoint b(x2, y2);
    // Converts local copies in place, before any result is computed. The vertical distance is then
    // negated, so it is positive when the second point has the smaller y.
    ViewToModel(&a);
    ViewToModel(&b);
    *length = CalcDistance(a, b) * f;
    *dx = (b.x - a.x) * f;
    *dy = -(b.y - a.y) * f;
    *angle = CalcLineAngle(a, b) * 180.0 / std::numbers::pi;
}

// The main frame is asked to toggle the window, so this and the four methods after it first test
// that theirs is shown; without the test, hiding a closed window would open it.
void CQV518KView::HidePropertyWindow()
{
    if (GetMainFrame().IsPropertyWindowShown())
        GetMainFrame().TogglePropertyWindow(this);
}

void CQV518KView::HideCodeSettingWindow()
{
    if (GetMainFrame().IsCodeSettingWindowShown())
        GetMainFrame().ToggleCodeSettingWindow(this);
}

void CQV518KView::HideReferenceWindow()
{
    if (GetMainFrame().IsReferenceWindowShown())
        GetMainFrame().ToggleReferenceWindow(this);
}

void CQV518KView::HideSequenceWindow()
{
    if (GetMainFrame().IsSequenceWindowShown())
        GetMainFrame().ToggleSequenceWindow(this);
}

// A repeated call does nothing, as the window is then no longer shown.
void CQV518KView::HideSnapSettingWindow()
{
    if (GetMainFrame().IsSnapSettingWindowShown())
        GetMainFrame().ToggleSnapSettingWindow(this);
}
