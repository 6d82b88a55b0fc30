// The editor view's tool state machine: the left button, mouse moves, the wheel, the
// cursor, finishing a tool and selecting outlines by index.
#include "document/QV518KDoc.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/IconIds.h"
#include "platform/MessageBox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Pixels within which a press grabs the start point, and a Pivot click a needle point.
constexpr short kGrabPixels = 10;

} // namespace

// Mouse points go through a device context prepared by the same OnPrepareDC as drawing, so a
// converted point agrees with what is on screen at the current zoom and scroll. The one-pixel
// image merely gives the context something to stand on; nothing is drawn into it.
CPoint CQV518KView::ToViewUnits(CPoint device) const
{
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC dc(probe);
    OnPrepareDC(&dc);
    dc.DPtoLP(&device);
    return device;
}

// Reduces the modifier flags to one meaning. Shift and Ctrl together are reported as both alone,
// with the two single flags cleared, so a caller testing keys.shift need not rule out Ctrl as
// well.
CQV518KView::SKeys CQV518KView::KeysOf(UINT flags)
{
    SKeys keys;
    keys.shift = (flags & MK_SHIFT) != 0;
    keys.ctrl = (flags & MK_CONTROL) != 0;
    // Both together switch constraints and snapping off.
    if (keys.shift && keys.ctrl) {
        keys.shift = false;
        keys.ctrl = false;
        keys.both = true;
    }
    return keys;
}

CPoint CQV518KView::Snapped(CPoint p, const SKeys& keys, bool measuring)
{
    if (keys.both)
        return p;
    // The measuring tool snaps to points and outlines, never to the grid.
    const bool on = measuring ? (m_SnapPoint || m_SnapOutline) : (m_SnapGrid || m_SnapPoint || m_SnapOutline);
    // The last argument tells the editor whether the grid may be used. With grid snapping alone
    // switched on, a drawing click is snapped while a measuring click comes back unchanged.
    if (on)
        p = m_DataEditor.SnapPoint(p.x, p.y, !measuring);
    return p;
}

// Gives the point a placing or marker drag should use in place of the cursor when modifier keys
// are held. The press and the move handlers both ask here, so the feedback and the final position
// follow the same rule.
CPoint CQV518KView::PlacingReference(CPoint p, const SKeys& keys)
{
    const auto centreOf = [](const CRect& r) {
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // The combined state is split again, because the hoop case needs to know that a key is down at
    // all. With both held and no outlines the answer is the fixed point (16384, 16384); with
    // outlines neither single-key test passes and the cursor point stays.
    const bool shift = keys.shift || keys.both;
    const bool ctrl = keys.ctrl || keys.both;
    const bool outlines = m_Document.HasOutlines();
    CRect all;
    if (outlines)
        m_Document.GetOutlinesRect(all);
    switch (m_ToolState.m_ToolMode) {
    case CToolState::kModePlaceHoop:
        // Without outlines there is no rectangle to centre on and no start point worth using, so
        // either key leads to the fixed point.
        if (!outlines)
            return (shift || ctrl) ? CPoint(16384, 16384) : p;
        if (shift && !ctrl)
            return centreOf(all);
        if (ctrl && !shift)
            return m_Document.m_StartPoint;
        return p;
    case CToolState::kModePlacePending:
    case CToolState::kModeInsertPending: {
        // With both keys but no outlines, control falls through to the machine tests. There
        // keys.shift and keys.ctrl are clear, so a selected machine with a hoop leaves the cursor
        // point as it is.
        if (outlines && keys.both)
            return centreOf(all);
        const CMachineSelecter& machine = m_Document.m_MachineSelecter;
        if (!machine.IsMachineSelected() || machine.m_NoHoop)
            return (shift || ctrl) ? CPoint(16384, 16384) : p;
        if (keys.shift)
            return centreOf(machine.GetSewingRect());
        if (keys.ctrl)
            return CPoint(machine.m_Hoop.m_HomeX, machine.m_Hoop.m_HomeY);
        return p;
    }
    case CToolState::kModeDragStartMarker:
        // LeftButtonDown starts this drag only after finding outlines, which is why the rectangle
        // read above can be relied on here.
        if (keys.shift)
            return centreOf(all);
        if (keys.ctrl) {
            CPoint start;
            m_Document.GetSewingStartPoint(start);
            return start;
        }
        return p;
    default:
        return p;
    }
}

void CQV518KView::OnLButtonDown(UINT flags, CPoint point)
{
    RunEdit([&] { LeftButtonDown(flags, point); });
}

// A press is offered in a fixed order: an armed zoom first, then measuring, then the current tool.
// Each of the first two returns, so a press is never handled twice.
void CQV518KView::LeftButtonDown(UINT flags, CPoint point)
{
    const SKeys keys = KeysOf(flags);
    m_SetState.UpdateCursor();
    OnSetCursor();
    // A press outside the client area (the mouse was captured) does nothing.
    if (!GetClientRect().PtInRect(point))
        return;
    CPoint p = ToViewUnits(point);
    // The zoom tracker takes the device point, not the converted one. LeftButtonUp also returns
    // early while a zoom is armed, so the matching release does not reach the tool underneath.
    if (m_ToolState.m_ZoomArm == CToolState::kZoomInArmed) {
        TrackZoomRect(point.x, point.y);
        UpdateRulers(false, point);
        return;
    }
    if (m_ToolState.m_ZoomArm == CToolState::kZoomOutArmed) {
        // About the centre of what the view shows, wherever the click lands.
        ZoomOut(nullptr, 1.25);
        UpdateRulers(false, point);
        return;
    }
    // Measuring takes over the press only in the selecting modes; in other modes the tool keeps
    // its clicks even if measuring is still marked active.
    if (m_MeasureActive && m_ToolState.IsSelectFamily()) {
        p = Snapped(p, keys, true);
        DrawOnClient([&](CDC& dc) { m_Measure.Click(this, &dc, p.x, p.y, keys.shift, keys.ctrl); });
        return;
    }
    CDataEditor& ed = m_DataEditor;
    switch (m_ToolState.m_ToolMode) {
    case CToolState::kModeSelect: {
        bool onStart = false;
        // The test needs a device context because the tolerance is in pixels: the start point is
        // equally easy to grab at every zoom.
        if (m_Document.HasOutlines())
            DrawOnClient([&](CDC& dc) { onStart = m_Document.IsWithinPixels(&dc, p, kGrabPixels); });
        if (onStart) {
            // Switching the mode hands the rest of the drag to the move and release handlers. The
            // release puts the mode back to Select.
            m_ToolState.m_ToolMode = CToolState::kModeDragStartMarker;
            m_Selecter.m_bDragging = true;
            m_DragStartPoint = m_Document.m_StartPoint;
            m_DragIcon.Load(IDI_START_POINT, m_DragStartPoint.x, m_DragStartPoint.y);
            m_DragIcon.BeginDrag(this);
            return;
        }
        // Kept before tracking starts, since tracking can change the tracker's rectangle.
        m_PrevTrackerRect = m_Tracker.m_rect;
        TrackSelectWithMouse(CToolState::kModeSelect, point);
        m_SetState.Update(ID_TOOL_SELECT);
        Invalidate();
        UpdateFrameAndToolWindows();
        return;
    }
    case CToolState::kModeSelectPunchPoint:
    case CToolState::kModeSelectPoint: {
        const BYTE mode = m_ToolState.m_ToolMode;
        ed.m_ClickPoint1 = p;
        // On a selected point a drag moves the selected points; the press arms it.
        CPoint hit = p;
        // The test works on a copy, so p still holds the pressed position for the pending record
        // whatever the call does to its argument.
        if (m_Selecter.HitSelectedPoint(hit)) {
            // Nothing is selected or moved yet. The mode and both forms of the point are stored,
            // and the next move or the release picks them up through ResumePendingSelect.
            m_PendingSelect = SPendingSelect{mode, point, p};
            return;
        }
        TrackSelectWithMouse(mode, point);
        m_SetState.Update(mode == CToolState::kModeSelectPunchPoint ? ID_TOOL_SELECT_PUNCH_POINT
                                                                    : ID_TOOL_SELECT_POINT);
        UpdateFrameAndToolWindows();
        return;
    }
    case CToolState::kModePivot: {
        // Two points are already taken; the release that follows the second one carries out the
        // move.
        if (ed.m_ClickCount >= 2)
            return;
        // The first click looks through the selected outlines, the second through all.
        std::vector<WORD> order;
        // A selection can also hold images and the sewing area, whose entries do not name an
        // outline, so these are left out of the search.
        if (ed.m_ClickCount == 0) {
            for (const CSelectObject& entry : m_Selecter.m_aSelection)
                if (entry.m_nKind != CSelectObject::kImage && entry.m_nKind != CSelectObject::kSewingArea)
                    order.push_back(entry.m_nOutline);
        } else {
            for (size_t i = 0; i < m_Document.m_Outlines.size(); ++i)
                order.push_back(static_cast<WORD>(i));
        }
        DrawOnClient([&](CDC& dc) {
            for (WORD index : order) {
                // Selection entries are plain indices, so each is checked against the present
                // outline count before it is used.
                if (index >= m_Document.m_Outlines.size())
                    continue;
                COutline& outline = m_Document.m_Outlines.SelectionFlags(index);
                std::vector<UINT> hits;
                if (!outline.HitTestNeedlePoints(&dc, p, kGrabPixels, true, true, hits) || hits.empty())
                    continue;
                // Several needle points may lie within reach; the first one reported is taken.
                const UINT hit = hits.front();
                outline.DrawNeedlePointIcon(&dc, static_cast<WORD>(hit), true, true, true);
                // The mark is temporary: ClearPointMarks removes it when the pivot ends. The
                // second point gets its icon but no mark.
                if (ed.m_ClickCount == 0)
                    outline.m_NeedlePoints[hit].m_Selected = 1;
                // The click point becomes the needle point's own position, not the cursor's, so
                // the later move joins the two needle points exactly. The outline stores model
                // coordinates, hence the conversion to view units.
                CPoint at(outline.m_NeedlePoints[hit].x, outline.m_NeedlePoints[hit].y);
                ModelToView(&at);
                (ed.m_ClickCount == 0 ? ed.m_ClickPoint1 : ed.m_ClickPoint2) = at;
                // The return leaves the lambda after one hit, so a press adds at most one point
                // and the earliest outline in the order wins.
                ++ed.m_ClickCount;
                return;
            }
        });
        return;
    }
    case CToolState::kModeFlipByReferenceLine:
    case CToolState::kModeMirrorCopy: {
        if (ed.m_ClickCount >= 2)
            return;
        p = Snapped(p, keys, false);
        // A second click on the first point would give a reference line with no direction. The
        // comparison comes after snapping, so two nearby clicks that snap to one place are also
        // ignored.
        if (ed.m_ClickCount == 1 && p == ed.m_ClickPoint1)
            return;
        bool taken = false;
        DrawOnClient([&](CDC& dc) {
            taken = m_Rubberband.AddPoint(&dc, kRubberbandColor, p.x, p.y, keys.shift, keys.ctrl);
        });
        // A point the rubber band refuses is not counted, which keeps m_ClickCount in step with
        // the line on screen.
        if (!taken)
            return;
        (ed.m_ClickCount == 0 ? ed.m_ClickPoint1 : ed.m_ClickPoint2) = p;
        ++ed.m_ClickCount;
        return;
    }
    case CToolState::kModeRotateByDrag:
    case CToolState::kModeRotateByPoint:
        // Rotate By Point spends its first press on the centre. Later presses, and every press of
        // Rotate By Drag, must hit the rotation handle to start turning.
        if (m_ToolState.m_ToolMode == CToolState::kModeRotateByPoint && ed.m_ClickCount == 0) {
            ed.m_ClickPoint1 = p;
            ed.m_ClickCount = 1;
            StartRotate(p);
            Invalidate();
            return;
        }
        if (HitRotationHandle(p)) {
            m_RotateDragging = true;
            // Capture keeps moves and the release coming to the view when the cursor leaves it
            // during the turn; LeftButtonUp gives it back.
            SetCapture();
        }
        return;
    case CToolState::kModePlaceHoop:
        // The keys choose the reference first and snapping is applied to the result. OnMouseMove
        // uses the same chain, so the hoop lands where its rectangle was drawn.
        PlaceHoop(Snapped(PlacingReference(p, keys), keys, false));
        return;
    case CToolState::kModePlacePending:
    case CToolState::kModeInsertPending: {
        // The pending outlines are shifted by the difference between their present origin and the
        // one derived from the click. The reference is not snapped here, just as in the move
        // feedback.
        const CPoint origin = GetPlacingOrigin(PlacingReference(p, keys));
        const CPoint from = GetPendingOutlinesOrigin();
        // Outlines that would leave the model range stay pending; the user clicks again.
        if (!MovePendingOutlines(from.x, from.y, origin.x, origin.y))
            return;
        bool inserted = false;
        if (m_ToolState.m_ToolMode == CToolState::kModePlacePending) {
            inserted = InsertPendingOutlines(-1);
        } else {
            // New outlines go in front of the first selected one. With nothing selected the index
            // is the outline count: for 5 outlines that is 5, one past the last.
            const int before = m_Selecter.m_aSelection.empty()
                                   ? static_cast<int>(m_Document.m_Outlines.size())
                                   : m_Selecter.m_aSelection.front().m_nOutline;
            inserted = InsertPendingOutlines(before);
            if (inserted && ed.m_InsertStartFlag)
                ReapplyStartPoint();
            // The request to reapply the start point counts for a single insertion attempt, so it
            // is cleared even when nothing was inserted.
            ed.m_InsertStartFlag = false;
        }
        DrawOnClient([&](CDC& dc) { m_Rubberband.EraseFeedback(&dc, kRubberbandColor); });
        Invalidate();
        m_SetState.Update(0);
        if (inserted)
            ed.Commit();
        return;
    }
    case CToolState::kModeTrace:
        TraceClick(p, keys.shift);
        return;
    default:
        return;
    }
}

void CQV518KView::OnLButtonUp(UINT flags, CPoint point)
{
    RunEdit([&] { LeftButtonUp(flags, point); });
}

// Drawing and Symmetry take their points here on the release, while Pivot, the flip and mirror
// tools and the drags use it to carry out what the press prepared.
void CQV518KView::LeftButtonUp(UINT flags, CPoint point)
{
    if (m_ToolState.m_ZoomArm != CToolState::kZoomNone)
        return;
    const SKeys keys = KeysOf(flags);
    CPoint p = ToViewUnits(point);
    CDataEditor& ed = m_DataEditor;
    switch (m_ToolState.m_ToolMode) {
    case CToolState::kModeDrawing: {
        p = Snapped(p, keys, false);
        bool taken = false;
        DrawOnClient([&](CDC& dc) {
            taken = m_Rubberband.AddPoint(&dc, kRubberbandColor, p.x, p.y, keys.shift, keys.ctrl);
        });
        if (!taken)
            MessageBeep(MB_ICONEXCLAMATION);
        // The point just added may have closed the shape, which ends it without a separate
        // command. With m_ContinueDrawing set the tool stays on for the next shape; otherwise the
        // mode is changed before FinishTool, which acts on the mode it finds.
        if (m_Rubberband.IsShapeClosed()) {
            TakeAndCommitShape(m_OpenOutline);
            if (!m_ContinueDrawing) {
                m_ToolState.m_ToolMode = CToolState::kModeSelect;
                m_SetState.Update(ID_TOOL_SELECT);
                FinishTool(0, 0);
            }
        }
        return;
    }
    case CToolState::kModeSymmetry: {
        p = Snapped(p, keys, false);
        // The first two clicks set the axis. From the third on, each click adds a point to the
        // drawn side and its mirror image to the other.
        if (ed.m_ClickCount >= 2) {
            CPoint mirrored = p;
            m_SymmetryAxis.MirrorPoint(&mirrored);
            bool first = false;
            bool second = false;
            DrawOnClient([&](CDC& dc) {
                first = m_Rubberband.AddPoint(&dc, kRubberbandColor, p.x, p.y, keys.shift, keys.ctrl);
                second = m_MirrorRubberband.AddPoint(&dc, kRubberbandColor, mirrored.x, mirrored.y,
                                                     keys.shift, keys.ctrl);
            });
            // One side may accept its point while the other refuses. Undoing the accepted one
            // keeps the pairs matched, which FinishSymmetry needs to join them; if both refuse
            // there is nothing to undo.
            if (!first || !second) {
                MessageBeep(MB_ICONEXCLAMATION);
                // Both sides keep the same number of points.
                if (first)
                    UndoLastShapePoint(m_Rubberband);
                else if (second)
                    UndoLastShapePoint(m_MirrorRubberband);
            }
            return;
        }
        // A repeated click is ignored, as an axis with two equal ends has no direction to mirror
        // about.
        if (ed.m_ClickCount == 1 && p == ed.m_ClickPoint1)
            return;
        DrawOnClient([&](CDC& dc) {
            m_AxisRubberband.AddPoint(&dc, kRubberbandColor, p.x, p.y, keys.shift, keys.ctrl);
        });
        if (ed.m_ClickCount == 0) {
            ed.m_ClickPoint1 = p;
            ed.m_ClickCount = 1;
        } else {
            // The end is read back from the rubber band instead of taken from p, because Shift or
            // Ctrl may have constrained the point it accepted. The axis then matches the line on
            // screen.
            m_AxisRubberband.GetCurrentPoint(ed.m_ClickPoint2);
            ed.m_ClickCount = 2;
            m_SymmetryAxis.Set(ed.m_ClickPoint1.x, ed.m_ClickPoint1.y, ed.m_ClickPoint2.x,
                               ed.m_ClickPoint2.y);
        }
        return;
    }
    case CToolState::kModePivot: {
        // The release of the first click arrives here with a count of 1 and must leave the tool
        // waiting for the second point.
        if (ed.m_ClickCount < 2)
            return;
        // The selection travels from the first needle point to the second: points at (100, 50) and
        // (160, 40) mean a shift of 60 and -10.
        const bool moved = ed.MoveSelection(true, false, ed.m_ClickPoint1.x, ed.m_ClickPoint1.y,
                                            ed.m_ClickPoint2.x, ed.m_ClickPoint2.y);
        // The marks and the count are cleared whether or not the move succeeded, so the next pivot
        // starts from nothing.
        ClearPointMarks();
        ed.m_ClickCount = 0;
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
        if (moved)
            ed.Commit();
        ed.ResetTrackerAndRedraw();
        return;
    }
    case CToolState::kModeFlipByReferenceLine:
    case CToolState::kModeMirrorCopy: {
        if (ed.m_ClickCount < 2)
            return;
        // The engine ends the input itself (feedback, count, mode, command check).
        const bool changed = m_ToolState.m_ToolMode == CToolState::kModeFlipByReferenceLine
                                 ? ed.FlipByReferenceLine()
                                 : ed.MirrorCopy();
        // A commit is made only for a real change; a refused operation still returns to Select.
        if (changed)
            ed.Commit();
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
        return;
    }
    case CToolState::kModeRotateByDrag:
    case CToolState::kModeRotateByPoint: {
        const bool byPoint = m_ToolState.m_ToolMode == CToolState::kModeRotateByPoint;
        // Turning by point also needs its centre, so the release of the press that set it does
        // nothing here unless the handle was grabbed.
        if (m_RotateDragging && (!byPoint || ed.m_ClickCount == 1)) {
            if (!byPoint) {
                // Rotate By Drag turns about the selection's centre.
                CRect r;
                ed.GetSelectionRect(r, true, false);
                ed.m_ClickPoint1 = CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            }
            // The angle comes from the release position about m_ClickPoint1, which holds the
            // clicked centre or the selection centre worked out just above.
            const double angle = GetRotateAngle(p, keys.shift, keys.ctrl, ed.m_ClickPoint1);
            if (ed.RotateSelection(angle))
                ed.Commit();
            m_RotateDragging = false;
            ed.ResetTrackerAndRedraw();
        }
        ReleaseCapture();
        return;
    }
    case CToolState::kModeDragStartMarker: {
        m_Selecter.m_bDragging = false;
        CPoint at;
        // The marker's own position is used, not the cursor's, because during the move the
        // modifier keys may have sent the icon to another reference point.
        m_DragIcon.EndDrag(&at);
        const bool set = m_Document.SetStartPoint(at.x, at.y);
        Invalidate();
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        if (set)
            ed.Commit();
        return;
    }
    case CToolState::kModeDragTangent: {
        ReleaseCapture();
        // The angle is worked out before FinishTool clears the tool's feedback, and the outline is
        // changed after it.
        const double angle = GetTangentAngle(p);
        FinishTool(0, 0);
        bool refused = false;
        ed.RotateTangent(angle, &refused);
        m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
        m_SetState.Update(ID_TOOL_SELECT_PUNCH_POINT);
        Invalidate();
        // RotateTangent reports a refusal through its second argument; a refused turn is not
        // committed.
        if (!refused)
            ed.Commit();
        return;
    }
    default:
        return;
    }
}

// Keeps the cursor, rulers and status bar current and draws the tool's feedback. It mirrors the
// snapping and key rules of the press and release handlers, so a change to one must be made in the
// other too.
void CQV518KView::OnMouseMove(UINT flags, CPoint point)
{
    m_CursorClientPoint = point;
    const bool armed = m_ToolState.m_ZoomArm != CToolState::kZoomNone;
    if (m_ToolState.m_ToolMode != CToolState::kModeSelect || armed) {
        m_SetState.UpdateCursor();
        OnSetCursor();
    }
    UpdateRulers((flags & MK_LBUTTON) == 0, point);
    // An armed zoom shows no tool feedback, but the status bar still has to follow the cursor.
    if (armed) {
        UpdateStatusBar();
        return;
    }
    CPoint p = ToViewUnits(point);
    if (m_ToolState.m_ToolMode != CToolState::kModeSelect || m_MeasureActive) {
        m_SetState.UpdateCursor();
        OnSetCursor();
    }
    const SKeys keys = KeysOf(flags);
    CDataEditor& ed = m_DataEditor;
    switch (m_ToolState.m_ToolMode) {
    case CToolState::kModeDrawing:
    case CToolState::kModeFlipByReferenceLine:
    case CToolState::kModeMirrorCopy:
        if (!m_PreviewOnly) {
            p = Snapped(p, keys, false);
            DrawOnClient([&](CDC& dc) {
                m_Rubberband.DrawRubberLine(&dc, kRubberbandColor, p.x, p.y, keys.shift, keys.ctrl);
            });
        }
        break;
    case CToolState::kModeSymmetry:
        p = Snapped(p, keys, false);
        DrawOnClient([&](CDC& dc) {
            // Before the axis is complete the line belongs to the axis; afterwards both sides get
            // a line, the second one to the mirrored point.
            if (ed.m_ClickCount >= 2) {
                CPoint mirrored = p;
                m_SymmetryAxis.MirrorPoint(&mirrored);
                m_Rubberband.DrawRubberLine(&dc, kRubberbandColor, p.x, p.y, keys.shift, keys.ctrl);
                m_MirrorRubberband.DrawRubberLine(&dc, kRubberbandColor, mirrored.x, mirrored.y, keys.shift,
                                                  keys.ctrl);
            } else {
                m_AxisRubberband.DrawRubberLine(&dc, kRubberbandColor, p.x, p.y, keys.shift, keys.ctrl);
            }
        });
        break;
    case CToolState::kModeSelect:
    case CToolState::kModeSelectPunchPoint:
    case CToolState::kModeSelectPoint:
        if (m_MeasureActive) {
            p = Snapped(p, keys, true);
            DrawOnClient([&](CDC& dc) { m_Measure.Draw(this, &dc, &p, keys.shift, keys.ctrl); });
        } else if (m_ToolState.m_ToolMode != CToolState::kModeSelect) {
            // Shift is read from the raw flags, so it still counts here when Ctrl is held as well;
            // keys.shift would be false then.
            HoverSelectedPoint(p, (flags & MK_SHIFT) != 0);
        }
        break;
    case CToolState::kModeRotateByDrag:
    case CToolState::kModeRotateByPoint:
        // The button state is tested along with m_RotateDragging, so a drag flag left set does not
        // draw feedback for a move with the button up.
        if (m_RotateDragging && (flags & MK_LBUTTON) != 0 &&
            (m_ToolState.m_ToolMode == CToolState::kModeRotateByDrag || ed.m_ClickCount >= 1))
            DrawRotateFeedback(p, keys.shift, keys.ctrl);
        break;
    case CToolState::kModePlaceHoop:
        DrawPlacingRect(Snapped(PlacingReference(p, keys), keys, false));
        break;
    case CToolState::kModePlacePending:
    case CToolState::kModeInsertPending:
        DrawPlacingRect(PlacingReference(p, keys));
        break;
    case CToolState::kModeDragStartMarker: {
        const CPoint at = PlacingReference(p, keys);
        DrawOnClient([&](CDC& dc) { m_DragIcon.MoveTo(this, &dc, at.x, at.y); });
        break;
    }
    case CToolState::kModeTrace:
        // During a trace, moves outside the client area are skipped, so the track does not run
        // beyond what the view shows.
        if (GetClientRect().PtInRect(point))
            TraceTrack(p, keys.shift);
        break;
    case CToolState::kModeDragTangent:
        MoveTangentFeedback(p);
        break;
    default:
        break;
    }
    UpdateStatusBar();
}

// Completes the placing of the sewing area: tries the position on a copy, then takes over the
// machine, its stitch limits and the chosen colours together, and commits.
void CQV518KView::PlaceHoop(CPoint reference)
{
    CMachineSelecter scratch;
    // The copy is selected at the document's scale and moved first, so the document keeps its
    // machine untouched if MoveHoopTo refuses.
    scratch.SelectMachine(m_HoopMachineIndex, m_Document.m_Scale);
    const CPoint origin = GetPlacingOrigin(reference);
    // A position the machine selection refuses changes nothing; the user clicks again.
    if (!scratch.MoveHoopTo(origin.x, origin.y, kHoopRefUpperLeft))
        return;
    // Must be dropped before FinishTool runs below. FinishTool calls GiveUpHoopPlacing, which
    // would otherwise restore the old machine over the new one.
    m_PlacingStart.reset();
    m_Document.m_MachineSelecter = scratch;
    m_Document.m_MaxPitch = scratch.GetMaxStitchLength();
    m_Document.m_MinPitch = scratch.GetMinStitchLength();
    m_Document.m_MaxLength = m_Document.m_MaxPitch;
    // Compared in hundredths, as the settings keep them.
    if (static_cast<long long>(m_TracePitch * 100) > static_cast<long long>(m_Document.m_MaxPitch * 100))
        m_TracePitch = m_Document.m_MaxPitch;
    GetMainFrame().SaveMachineLimits(m_Document.m_MinPitch, m_Document.m_MaxPitch, m_Document.m_MaxLength);
    m_Settings.background = m_ChosenColours[0];
    m_Settings.hoop = m_ChosenColours[1];
    m_Settings.centerLine = m_ChosenColours[2];
    m_Settings.machineStart = m_ChosenColours[3];
    GetMainFrame().SaveDisplayColours(m_ChosenColours[0], m_ChosenColours[1], m_ChosenColours[2],
                                      m_ChosenColours[3]);
    // Set before FinishTool for the same reason: a mode still at kModePlaceHoop would be treated
    // as a placing given up.
    m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_SetState.UpdateToolChecks(ID_TOOL_SELECT);
    FinishTool(0, 0);
    Invalidate();
    GetMainFrame().UpdateCodeLists(this);
    UpdateFrameAndToolWindows();
    m_DataEditor.Commit();
    // A selected sewing area refers to the one just replaced, so that selection is dropped.
    if (!m_Selecter.m_aSelection.empty() &&
        m_Selecter.m_aSelection.front().m_nKind == CSelectObject::kSewingArea)
        m_Selecter.ClearSelection(false);
}

// Ends a placing without its click and puts the machine and scale back. FinishTool calls this for
// every tool, so it has to do nothing when no placing is under way.
void CQV518KView::GiveUpHoopPlacing()
{
    const bool placing = m_ToolState.m_ToolMode == CToolState::kModePlaceHoop;
    if (!placing && !m_PlacingStart)
        return;
    if (placing || m_Rubberband.IsPlacingDrawn())
        DrawOnClient([&](CDC& dc) { m_Rubberband.EraseFeedback(&dc, kRubberbandColor); });
    if (m_PlacingStart) {
        // The saved state is moved out and the member reset first, so the restoring below runs
        // once, even if something it calls comes back here.
        const SPlacingStart start = std::move(*m_PlacingStart);
        m_PlacingStart.reset();
        // Choosing a machine may have changed the document's scale. CheckFitsMachine is asked to
        // bring it back, and the outcome is judged by comparing the scales again.
        if (m_Document.m_Scale != start.scale) {
            m_Document.CheckFitsMachine(start.scale, true);
            UpdateRulers(false, CPoint());
        }
        if (m_Document.m_Scale == start.scale) {
            // The saved machine can be copied back whole only when the scale is the old one, since
            // its sewing area was set up for that scale.
            m_Document.m_MachineSelecter = start.machine;
        } else if (start.machine.IsMachineSelected()) {
            // The data could not go back to its scale: the model stays the design's, its
            // sewing area where the selection puts it at this scale.
            m_Document.m_MachineSelecter.SelectMachine(start.machine.GetMachineIndex(), m_Document.m_Scale);
        }
    }
    if (placing) {
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
    }
    if (!m_Selecter.m_aSelection.empty() &&
        m_Selecter.m_aSelection.front().m_nKind == CSelectObject::kSewingArea)
        m_Selecter.ClearSelection(false);
    Invalidate();
    UpdateStatusBar();
}

bool CQV518KView::OnMouseWheel(UINT /*flags*/, short delta, CPoint point)
{
    const CPoint p = ToViewUnits(point);
    ZoomAtCursor(p.x, p.y, delta >= 0);
    return true;
}

// With a device point in plain Select mode the shape depends on the part of the selection frame
// under the cursor. Called without a point, it falls to the tool's cursor.
void CQV518KView::OnSetCursor(const CPoint* device)
{
    if (device != nullptr && m_ToolState.m_ZoomArm == CToolState::kZoomNone &&
        m_ToolState.m_ToolMode == CToolState::kModeSelect) {
        CRect frame = m_Tracker.m_rect;
        // The tracker's rectangle may be inverted, and PtInRect needs ordered edges to find points
        // inside it.
        frame.NormalizeRect();
        int hit = -1;
        const UINT mask = m_Tracker.GetHandleMask();
        for (int handle = 0; handle < 8 && hit < 0; ++handle) {
            CRect box;
            m_Tracker.GetHandleRect(handle, &box);
            // The mask has one bit per handle, so handle 3 counts only if bit value 8 is set.
            // Handles not offered are passed over, and the first match ends the loop.
            if ((mask & (1u << handle)) != 0 && box.PtInRect(*device))
                hit = m_Tracker.NormalizeHit(handle);
        }
        // The interior is tried last, so a handle overlapping the frame wins over moving the whole
        // selection.
        if (hit < 0 && !frame.IsRectEmpty() && frame.PtInRect(*device))
            hit = 8;
        if (hit >= 0) {
            // Indexed by the hit: 0 to 7 are handles and 8 is the interior. A hit of 4, for
            // example, gives the vertical sizing arrow and 8 the four-way one. The order must
            // match what NormalizeHit returns.
            static constexpr Qt::CursorShape kShapes[] = {
                Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,
                Qt::SizeVerCursor,   Qt::SizeHorCursor,   Qt::SizeAllCursor};
            viewport()->setCursor(kShapes[hit]);
            return;
        }
    }
    // Resting on a selected point keeps the point-move cursor.
    if (m_Selecter.m_bOverSelection && (m_ToolState.m_ToolMode == CToolState::kModeSelectPunchPoint ||
                                        m_ToolState.m_ToolMode == CToolState::kModeSelectPoint))
        return;
    const UINT id = m_SetState.GetCursor();
    // An id of 0 means the tool has no cursor of its own, and the present shape stays.
    if (id != 0)
        viewport()->setCursor(LoadCursorResource(id));
}

// Zooms by 1.25 about the given point, in view units, by scaling the visible rectangle around it
// and showing the result.
void CQV518KView::ZoomAtCursor(int x, int y, bool zoomIn)
{
    const CPoint a = ToViewUnits(CPoint(0, 0));
    const CPoint b = ToViewUnits(CPoint(viewport()->width(), viewport()->height()));
    const auto scale = [&](int v, int about) {
        const double shifted = v - about;
        // Distances from the fixed point are scaled, not the coordinates themselves. Zooming in
        // about 100 on a view from 0 to 500 gives 20 to 420: the width drops to 400, and 100 still
        // lies a fifth of the way across.
        return RoundHalfAway(zoomIn ? shifted / 1.25 : shifted * 1.25) + about;
    };
    const CRect r(scale(a.x, x), scale(a.y, y), scale(b.x, x), scale(b.y, y));
    // Zooming in very far can round the edges together, and an empty rectangle cannot be shown.
    if (r.IsRectEmpty())
        return;
    if (ZoomToRect(r)) {
        // The mark goes where the cursor is, in device pixels: the point the zoom kept.
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        // The context is prepared after ZoomToRect because the mapping has changed; one made
        // earlier would place the ruler mark by the old zoom.
        OnPrepareDC(&dc);
        CPoint device(x, y);
        dc.LPtoDP(&device);
        UpdateRulers(true, device);
    }
}

// Translates Qt's state into the flag bits the handlers expect. On a release, buttons() no longer
// includes the button let go, so MK_LBUTTON is clear then.
UINT CQV518KView::FlagsOf(const QMouseEvent* event)
{
    UINT flags = 0;
    if (event->buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

void CQV518KView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    RunToolEdit([&] {
        if (event->button() == Qt::LeftButton) {
            OnLButtonDown(FlagsOf(event), CPoint(int(event->position().x()), int(event->position().y())));
        } else if (event->button() == Qt::RightButton) {
            OnRButtonDown(FlagsOf(event), CPoint(int(event->position().x()), int(event->position().y())));
            m_SetState.UpdateCursor();
            OnSetCursor();
        }
        // The frame's update pass runs once idle after every mouse action.
        emit CommandStatesChanged();
    });
}

void CQV518KView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    RunToolEdit([&] {
        // An armed press is settled before the release is handled, so a plain click on a selected
        // point gets its selection step first. The true argument tells ResumePendingSelect that
        // the button is up.
        if (event->button() == Qt::LeftButton)
            ResumePendingSelect(CPoint(int(event->position().x()), int(event->position().y())), true);
        if (event->button() == Qt::LeftButton)
            OnLButtonUp(FlagsOf(event), CPoint(int(event->position().x()), int(event->position().y())));
        emit CommandStatesChanged();
    });
}

void CQV518KView::mouseMoveEvent(QMouseEvent* event)
{
    const CPoint point(int(event->position().x()), int(event->position().y()));
    // A move may begin the drag a press on the selection armed: an edit of its own.
    bool resumed = false;
    if (m_PendingSelect) {
        RunToolEdit([&] {
            // The second argument is true when the left button is no longer down, so a move
            // arriving after a missed release does not begin a drag.
            resumed = ResumePendingSelect(point, (event->buttons() & Qt::LeftButton) == 0);
            if (resumed)
                emit CommandStatesChanged();
        });
    }
    // The resumed step has used this move up; passing it on to OnMouseMove would handle it twice.
    if (resumed) {
        event->accept();
        return;
    }
    OnMouseMove(FlagsOf(event), point);
    // The cursor follows every move, as over the selection frame it changes with the place.
    OnSetCursor(&point);
    event->accept();
}

void CQV518KView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    const CPoint at(int(event->position().x()), int(event->position().y()));
    // Clamped before narrowing to short: a delta of 40000 would otherwise wrap to -25536 and
    // reverse the zoom.
    OnMouseWheel(0, static_cast<short>(std::clamp(delta, -32768, 32767)), at);
    event->accept();
}

// Ends the current tool before another starts, committing a shape or stitches that are complete.
// An inputKind of 0 is the plain ending that also erases the feedback; the other kinds say which
// input follows, so matching work can go on.
void CQV518KView::FinishTool(BYTE inputKind, BYTE shapeKind)
{
    // Read before GiveUpHoopPlacing, which switches a placing to Select; the test after that call
    // needs the mode as it was.
    const BYTE mode = m_ToolState.m_ToolMode;
    // A placing of the sewing area left without its click keeps the design's machine.
    GiveUpHoopPlacing();
    if (mode == CToolState::kModePlaceHoop)
        return;
    // Leaving Trace drops a running trace, which would otherwise keep the mouse.
    if (mode == CToolState::kModeTrace)
        EndTrace();
    if (mode == CToolState::kModeSymmetry) {
        FinishSymmetry();
        return;
    }
    if (mode == CToolState::kModeRotateByDrag || mode == CToolState::kModeRotateByPoint) {
        m_RotateDragging = false;
        DrawOnClient([&](CDC& dc) { m_Rubberband.EraseFeedback(&dc, kRubberbandColor); });
        m_DataEditor.m_ClickCount = 0;
    }
    // Measuring belongs to the selecting modes, so it is ended here when the tool has already
    // changed to another family.
    if (m_MeasureActive && !m_ToolState.IsSelectFamily()) {
        DrawOnClient([&](CDC& dc) { m_Measure.End(this, &dc); });
        m_MeasureActive = false;
    }
    // Commits the finished shape, returns to Select and runs a plain finish for what remains. The
    // mode is changed before the nested call, which then sees Select.
    const auto commitComplete = [this](bool complete) {
        if (!complete)
            return;
        TakeAndCommitShape(m_OpenOutline);
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
        FinishTool(0, 0);
    };
    if (inputKind == 0) {
        // Complete input is taken before the feedback is erased below; in the other order the
        // points would be lost.
        commitComplete(m_Rubberband.IsShapeInputComplete(m_OpenOutline));
        if (m_Rubberband.IsStitchInputComplete())
            TakeAndCommitStitches();
        DrawOnClient([&](CDC& dc) { m_Rubberband.EraseFeedback(&dc, kRubberbandColor); });
        RepaintAfterFeedback(m_Rubberband);
    } else if (inputKind == CToolState::kInputShape && shapeKind >= CToolState::kShapeStraightLine &&
               shapeKind <= CToolState::kShapeEllipse) {
        // Switching among straight line, spline and arc goes on with the same path.
        const bool path = shapeKind <= CToolState::kShapeArc;
        // A line, spline or arc is committed here only if its polygon can be closed, so an
        // unfinished path survives the switch. Other shapes need their own input to be complete.
        commitComplete(path ? m_Rubberband.IsPolygonClosable()
                            : m_Rubberband.IsShapeInputComplete(m_OpenOutline));
        if (m_Rubberband.IsStitchInputComplete())
            TakeAndCommitStitches();
    } else if (inputKind == CToolState::kInputStitches || inputKind == CToolState::kInputFeeds) {
        // Going over to stitches or feeds commits a complete outline, while an incomplete one is
        // left in the rubber band.
        commitComplete(m_Rubberband.IsShapeInputComplete(m_OpenOutline));
    }
}

void CQV518KView::FinishSymmetry()
{
    // Both sides must be complete, each judged as an open outline because the closed shape arises
    // only from joining them. Otherwise everything drawn is discarded.
    if (m_Rubberband.IsShapeInputComplete(true) && m_MirrorRubberband.IsShapeInputComplete(true)) {
        CPunchPointArray drawn;
        CPunchPointArray mirrored;
        DrawOnClient([&](CDC& dc) {
            m_Rubberband.TakePunchPoints(&dc, kRubberbandColor, true, drawn);
            m_MirrorRubberband.TakePunchPoints(&dc, kRubberbandColor, true, mirrored);
        });
        // One path: out along the drawn side, back along the mirrored one.
        CopyReversedOutline(mirrored, drawn);
        CommitShapePoints(drawn);
        // The mode must leave Symmetry before this call, as FinishTool would otherwise come
        // straight back into FinishSymmetry without end.
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
        FinishTool(0, 0);
        // FinishTool erases the feedback of m_Rubberband alone, so the axis line has to be removed
        // separately.
        DrawOnClient([&](CDC& dc) { m_AxisRubberband.EraseFeedback(&dc, kRubberbandColor); });
    } else {
        DrawOnClient([&](CDC& dc) {
            m_Rubberband.EraseFeedback(&dc, kRubberbandColor);
            m_MirrorRubberband.EraseFeedback(&dc, kRubberbandColor);
            m_AxisRubberband.EraseFeedback(&dc, kRubberbandColor);
        });
    }
    m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_SetState.UpdateShapeCommands();
    m_SetState.UpdateToolChecks(ID_TOOL_SELECT);
}

// Goes through all outlines, not just the selected ones, and clears both punch points and needle
// points, so marks set by any tool are removed.
void CQV518KView::ClearPointMarks()
{
    for (std::size_t i = 0; i < m_Document.m_Outlines.size(); ++i) {
        COutline& outline = m_Document.m_Outlines.SelectionFlags(i);
        for (CPunchPoint& point : outline.m_PunchPoints)
            point.selected = 0;
        for (CNeedlePoint& point : outline.m_NeedlePoints)
            point.m_Selected = 0;
    }
}

bool CQV518KView::SelectOutlineByIndex(int index)
{
    return SelectOutlinesByIndex(&index, 1);
}

// Replaces the selection with the listed outlines that exist and are shown. The result speaks for
// the last index only: with 5 visible outlines, {2, 99} selects outline 2 yet returns false. An
// empty list clears the selection and returns false.
bool CQV518KView::SelectOutlinesByIndex(const int* indices, int count)
{
    // Tested before anything is cleared, so a call during another tool leaves the selection as it
    // was.
    if (m_ToolState.m_ToolMode != CToolState::kModeSelect)
        return false;
    m_Selecter.ClearSelection(false);
    bool last = false;
    for (int i = 0; i < count; ++i) {
        const int index = indices[i];
        // The range checks come first and stop the evaluation, so the array is not read with a
        // negative or too large index.
        last = index >= 0 && index < static_cast<int>(m_Document.m_Outlines.size()) &&
               m_Selecter.IsOutlineShown(m_Document.m_Outlines[static_cast<size_t>(index)]);
        if (last)
            m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, static_cast<WORD>(index));
    }
    m_SetState.Update(ID_TOOL_SELECT);
    Invalidate();
    return last;
}
