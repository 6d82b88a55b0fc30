// Selecting with the mouse: the press of the select modes (tracker, band, click),
// the Shift ranges of outlines and points, the picture and the sewing area.
#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPoint.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "view/CommandIds.h"
#include "view/DataSelecter.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"

#include <QImage>
#include <QPointer>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace select_mouse {

// Pixels within which a click catches a point or a tangent handle.
constexpr short kPointPixels = 10;
// The machine type whose hoop is placed by its own anchor point.
constexpr int kAnchoredHoopTypeCode = 130;
// The tangent handle of the one selected punch point is shown in red, exclusive-or.
constexpr COLORREF kTangentHandleColor = RGB(255, 0, 0);

// The view as the trackers' window: their loops grab the view's viewport, which gets
// the mouse events, and their rubber rectangles are feedback on the view.
class CViewTrackerWindow : public CTrackerWindow
{
public:
    // drag: the button is still down, the loop may run; firstMove: the move that began it.
    CViewTrackerWindow(CQV518KView& view, bool drag, std::optional<QPoint>& firstMove)
        : m_View(view), m_Port(view.viewport()), m_Drag(drag), m_FirstMove(firstMove)
    {}
    // Null tells the tracker loop that there is nothing to grab: either the button was already up
    // when the tracking began, or the viewport has been deleted and the QPointer has cleared
    // itself.
    QWidget* GetTrackerWidget() override { return m_Drag ? m_Port.data() : nullptr; }
    // The exchange empties the view's own record too, because m_FirstMove refers to it. A second
    // call therefore gets nothing, and the move that began the drag is not played twice.
    std::optional<QPoint> TakeFirstMove() override { return std::exchange(m_FirstMove, std::nullopt); }
    void DrawTrackerFeedback(const std::function<void(CDC&)>& draw) override
    {
        if (!m_Port.isNull())
            m_View.DrawOnClient(draw);
    }

private:
    CQV518KView& m_View;
    QPointer<QWidget> m_Port;
    bool m_Drag;
    std::optional<QPoint>& m_FirstMove;
};

// Device pixels to view units and back, by the view's own mapping.
CRect DeviceToView(const CQV518KView& view, CRect r)
{
    // The one-pixel image merely gives the device context something to stand on; nothing is
    // painted. The two corners are converted as they come and not put in order, so a reversed
    // rectangle stays reversed unless the caller normalizes it first.
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC dc(probe);
    view.OnPrepareDC(&dc);
    CPoint corners[2] = {CPoint(r.left, r.top), CPoint(r.right, r.bottom)};
    dc.DPtoLP(corners, 2);
    return CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

// The way back from DeviceToView. Tracker frames are kept in device pixels while the document's
// rectangles are in view units, so a document rectangle passes through here before it becomes
// tracker.m_rect.
CRect ViewToDevice(const CQV518KView& view, CRect r)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC dc(probe);
    view.OnPrepareDC(&dc);
    CPoint corners[2] = {CPoint(r.left, r.top), CPoint(r.right, r.bottom)};
    dc.LPtoDP(corners, 2);
    return CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

// Integer division drops the half towards zero: edges 1 and 4 give 2, edges -3 and 0 give -1.
CPoint CentreOf(const CRect& r)
{
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Tells a resize from a move. Dragging a handle leaves at least one corner in place: (0,0,100,50)
// pulled to (0,0,140,50) keeps its left top. Moved by 10 to (10,0,110,50) it keeps none. Two equal
// frames also count as sharing a corner.
bool SameCorner(const CRect& a, const CRect& b)
{
    return (a.left == b.left && a.top == b.top) || (a.right == b.right && a.top == b.top) ||
           (a.left == b.left && a.bottom == b.bottom) || (a.right == b.right && a.bottom == b.bottom);
}

// Closing, curve-corner and tangent records stand for other points: a range passes
// them over.
bool IsRangePunchAttribute(int attribute)
{
    return attribute != PP_CLOSING_LINE && attribute != PP_CLOSING_ARC && attribute != PP_CURVE_CORNER &&
           attribute != PP_CLOSING_CURVE && attribute != PP_TANGENT;
}

// Exactly one punch point selected: its outline and index.
bool SinglePunchPoint(const CSelectArray& selection, WORD* outline, UINT* index)
{
    // The two results are written only when the answer is true; otherwise the caller's values stay
    // as they were.
    if (selection.size() != 1 || selection[0].m_nKind != CSelectObject::kPunchPoints ||
        !selection[0].m_pIndices || selection[0].m_pIndices->size() != 1)
        return false;
    *outline = selection[0].m_nOutline;
    *index = selection[0].m_pIndices->front();
    return true;
}

} // namespace select_mouse

using namespace select_mouse;

// Notes the press without selecting yet, since whether it becomes a band or a click depends on
// what follows. ResumePendingSelect picks it up on the next move or release. An earlier press
// still waiting is dropped first, even when the mode is not one of the select modes.
void CQV518KView::TrackSelectWithMouse(BYTE mode, CPoint device)
{
    m_PendingSelect.reset();
    if (mode != CToolState::kModeSelect && mode != CToolState::kModeSelectPunchPoint &&
        mode != CToolState::kModeSelectPoint)
        return;
    // The tangent handle's drag is the view's own (mode 32): it begins at the press.
    if (mode == CToolState::kModeSelectPunchPoint && m_Selecter.BeginTangentDrag(*this, device))
        return;
    m_PendingSelect = SPendingSelect{mode, device, std::nullopt};
}

// Carries out the press noted before. The result says whether a press was waiting, not whether
// anything was selected: a void press also returns true.
bool CQV518KView::ResumePendingSelect(CPoint device, bool released)
{
    if (!m_PendingSelect)
        return false;
    // The press is copied and cleared before any tracking starts, so a call that arrives while a
    // loop below is running finds nothing pending and cannot start the same selection again.
    const SPendingSelect press = *m_PendingSelect;
    m_PendingSelect.reset();
    // A tool or mode changed since the press: the press is void.
    if (press.mode != m_ToolState.m_ToolMode || m_ToolState.m_ZoomArm != CToolState::kZoomNone)
        return true;
    // This press landed on a point that is already selected, so a move drags the selected points
    // instead of opening a band.
    if (press.onSelectedPoint) {
        // Released without a move: nothing happens.
        if (!released) {
            m_Selecter.m_bDragging = true;
            TrackDragMove(press.onSelectedPoint->x, press.onSelectedPoint->y,
                          press.mode == CToolState::kModeSelectPunchPoint, QPoint(device.x, device.y));
            UpdateFrameAndToolWindows();
        }
        return true;
    }
    // Read by the TrackSelect methods when they build their CViewTrackerWindow. With the button
    // already released, drag is false, the window offers no widget to grab and the gesture ends as
    // a click. It is set back after the switch so that no later tracking sees this start.
    m_TrackerStart = STrackerStart{!released, QPoint(device.x, device.y)};
    switch (press.mode) {
    case CToolState::kModeSelect:
        m_Selecter.TrackSelect(*this, press.device);
        m_SetState.Update(ID_TOOL_SELECT);
        Invalidate();
        break;
    case CToolState::kModeSelectPunchPoint:
        m_Selecter.TrackSelectPunchPoints(*this, press.device);
        m_SetState.Update(ID_TOOL_SELECT_PUNCH_POINT);
        break;
    default:
        m_Selecter.TrackSelectNeedlePoints(*this, press.device);
        m_SetState.Update(ID_TOOL_SELECT_POINT);
        break;
    }
    m_TrackerStart = STrackerStart{};
    UpdateFrameAndToolWindows();
    // The band's loop took the release: the selected point's numbers show now, not at
    // the next move.
    UpdateStatusBar();
    return true;
}

// Tries three readings of the press in turn. On the tracker's frame it drags the selection,
// elsewhere it draws a band, and if neither loop reports a drag the code falls through to the
// click at the end. The click looks for the nearest outline first, then the edge of the sewing
// area, then the image.
void CDataSelecter::TrackSelect(CQV518KView& view, CPoint point)
{
    CQV518KDoc& doc = view.Document();
    CDataEditor& ed = view.m_DataEditor;
    CMyTracker& tracker = view.m_Tracker;
    CViewTrackerWindow window(view, view.m_TrackerStart.drag, view.m_TrackerStart.firstMove);
    const bool armed = view.m_ToolState.m_ZoomArm != CToolState::kZoomNone;
    const CShowFlags show = view.GetShowFlags();
    bool shift = false;
    bool ctrl = false;

    if (tracker.HitTest(point) >= 0) {
        // Kept so that a refused move or resize can put the frame back where the selection still
        // is.
        const CRect frameBefore = tracker.m_rect;
        if (tracker.Track(window, point, false)) {
            GetModifierKeys(&shift, &ctrl);
            // Both frames are brought to view units, because the document is changed in those
            // units. m_PrevTrackerRect is the frame as it stood after the last accepted change,
            // and so the base for the offsets below.
            const CRect n = DeviceToView(view, tracker.m_rect);
            const CRect o = DeviceToView(view, view.m_PrevTrackerRect);
            const bool resize = SameCorner(n, o);
            const BYTE kind = m_aSelection.empty() ? 0 : m_aSelection.front().m_nKind;
            const CPoint nc = CentreOf(n);
            const CPoint oc = CentreOf(o);
            // The offset is the way the centre has travelled: a frame from 0 to 100 dragged to 30
            // to 130 gives 80 - 50 = 30.
            const int dx = nc.x - oc.x;
            const int dy = nc.y - oc.y;
            if (kind == CSelectObject::kOutline && !resize) {
                if (!ctrl) {
                    if (ed.MoveSelection(false, true, nc.x, nc.y, dx, dy))
                        ed.Commit();
                } else {
                    // A moved copy: the pasted outlines become the selection.
                    ed.CopySelection();
                    if (ed.PasteClipboardAt(dx, dy, true))
                        ed.Commit();
                    return;
                }
            } else if (kind == CSelectObject::kOutline) {
                // The engine scales from the previous frame onto the dragged one; the
                // frame it scaled from is the one taken next.
                bool refused = false;
                const bool resized = ed.ResizeSelection(false, !shift, 1.0, 1.0, &refused);
                // A refused resize leaves the selection, and its frame, as they were.
                if (refused)
                    tracker.m_rect = frameBefore;
                view.m_PrevTrackerRect = tracker.m_rect;
                if (resized)
                    ed.Commit();
                return;
            } else if (kind == CSelectObject::kImage) {
                if (doc.m_Picture.IsLoaded()) {
                    CRect r = n;
                    if (resize && shift)
                        FitRectKeepAspect(o, &r);
                    // Checked before the document is touched. Both corners must be in range;
                    // otherwise the old frame returns and nothing is committed. The beep is kept
                    // for moves.
                    if (!IsViewPointInRange(r.left, r.top) || !IsViewPointInRange(r.right, r.bottom)) {
                        if (!resize)
                            MessageBeep(MB_ICONEXCLAMATION);
                        tracker.m_rect = frameBefore;
                        return;
                    }
                    // The image rectangle is stored as origin and size, not as two corners.
                    doc.m_ImageRect = CImageRect{r.left, r.top, r.Width(), r.Height()};
                } else {
                    // Image outlines move but cannot be resized.
                    if (resize) {
                        tracker.m_rect = frameBefore;
                        return;
                    }
                    if (!doc.MoveImageOutlines(dx, dy)) {
                        MessageBeep(MB_ICONEXCLAMATION);
                        tracker.m_rect = frameBefore;
                        return;
                    }
                    CRect united;
                    // The rectangle is taken anew from the outlines after they have moved, so it
                    // matches where they really are and not just where the frame was dropped.
                    doc.GetImageOutlinesRect(united, true);
                    doc.m_ImageRect = CImageRect{united.left, united.top, united.Width(), united.Height()};
                }
                ed.Commit();
                return;
            }
            // A plain outline move ends here, as does a drag with an empty selection or the sewing
            // area. The dropped frame becomes the base for the next drag; without this the next
            // offset would contain this one again.
            view.m_PrevTrackerRect = tracker.m_rect;
            return;
        }
    } else {
        // A band or click of its own starts from outlines: the image or the sewing
        // area selected before goes.
        if (!m_aSelection.empty() && m_aSelection.front().m_nKind != CSelectObject::kOutline && !armed)
            ClearSelection(false);
        CRectTracker band;
        if (band.TrackRubberBand(window, point, true)) {
            // The modifiers are read after the loop, so what counts is the keys held when the band
            // is finished, not those at the press.
            GetModifierKeys(&shift, &ctrl);
            if (!shift && !ctrl && !armed)
                ClearSelection(false);
            // Dragged leftwards or upwards: every outline the band touches.
            const bool crossing = band.m_rect.Width() < 0 || band.m_rect.Height() < 0;
            CRect device = band.m_rect;
            // Must follow the test for crossing, because normalizing loses the direction. A band
            // from (200,50) to (120,90) has width -80 and so is crossing; normalized it becomes
            // (120,50,200,90).
            device.NormalizeRect();
            const CRect r = DeviceToView(view, device);
            // Taken after the selection may have been cleared, so outlines that were just dropped
            // can be caught again.
            std::vector<bool> listed = ListedOutlines();
            for (size_t i = 0; i < doc.m_Outlines.size(); ++i) {
                const COutline* outline = doc.m_Outlines[i];
                if (!IsOutlineShown(outline))
                    continue;
                bool hit = false;
                if (crossing) {
                    CRect box;
                    outline->GetViewRect(&box, true);
                    // A flat outline still has an area to meet the band.
                    if (box.Height() == 0)
                        box.top -= 1;
                    else if (box.Width() == 0)
                        box.left -= 1;
                    CRect common;
                    // The bounding box decides here, so an outline can be caught although its
                    // lines miss the band. IntersectRect needs a common area; a box that merely
                    // shares an edge with the band is not caught.
                    hit = common.IntersectRect(box, r);
                } else {
                    hit = outline->IsInRect(r, true, true);
                }
                // The list is updated by AddOutlineWithRange as well, so an outline filled in by a
                // Shift range is not added again. With Shift, a band that catches outlines 2 and 5
                // also takes 3 and 4.
                if (hit && !(i < listed.size() && listed[i]))
                    AddOutlineWithRange(static_cast<WORD>(i), shift, listed);
            }
            return;
        }
    }

    // A click.
    if (armed)
        return;
    GetModifierKeys(&shift, &ctrl);
    if (!shift && !ctrl)
        ClearSelection(false);
    const CPoint p = view.ToViewUnits(point);
    int nearest = -1;
    view.DrawOnClient([&](CDC& dc) {
        // The strict comparison lets the earlier outline win a tie. With distances 12, 12 and 5 at
        // outlines 3, 7 and 9, nearest becomes 3, stays 3 and ends as 9.
        double best = 2000000.0;
        for (size_t i = 0; i < doc.m_Outlines.size(); ++i) {
            double distance = 0.0;
            if (doc.m_Outlines[i]->HitTestOutline(&dc, p, &distance, show.outlines != 0, show.stitches != 0,
                                                  show.feeds != 0) &&
                distance < best) {
                best = distance;
                nearest = static_cast<int>(i);
            }
        }
    });
    // An outline that is already selected is left alone, so a click on it with Shift or Ctrl held
    // neither adds it twice nor removes it.
    if (nearest >= 0 && FindOutline(nearest) < 0) {
        // Outlines do not share the selection with an image or the sewing area, so such an entry
        // goes even when a modifier would otherwise keep the selection.
        if (!m_aSelection.empty() && m_aSelection.front().m_nKind != CSelectObject::kOutline)
            ClearSelection(false);
        if (!shift && !ctrl)
            ClearSelection(false);
        std::vector<bool> listed = ListedOutlines();
        AddOutlineWithRange(static_cast<WORD>(nearest), shift, listed);
    }

    // Reached with an empty selection when the click met no outline. The edge of the sewing area
    // is asked before the image, so it wins where both lie under the click.
    if (m_aSelection.empty()) {
        const CMachineSelecter& machine = doc.m_MachineSelecter;
        bool onEdge = false;
        if (!machine.m_NoHoop && show.sewingArea != 0)
            view.DrawOnClient([&](CDC& dc) { onEdge = machine.HitTestHoop(&dc, p); });
        const CImageRect& image = doc.m_ImageRect;
        const CRect imageRect(image.x, image.y, image.x + image.width, image.y + image.height);
        if (onEdge) {
            ClearSelection(false);
            tracker.m_rect = ViewToDevice(view, machine.GetSewingRect());
            m_aSelection.emplace_back(CSelectObject::kSewingArea, WORD(0));
            BeginSewingAreaMove(view);
            return;
        }
        // PtInRect leaves out the right and bottom edges: an image 100 wide at x = 0 is hit at 99
        // but not at 100. Without a loaded picture or image outlines there is nothing to take hold
        // of, whatever the rectangle says.
        if ((image.width != 0 || image.height != 0) && show.image != 0 &&
            (doc.m_Picture.IsLoaded() || !doc.m_ImageOutlines.empty()) && imageRect.PtInRect(p)) {
            ClearSelection(false);
            tracker.m_rect = ViewToDevice(view, imageRect);
            m_aSelection.emplace_back(CSelectObject::kImage, WORD(0));
        }
    }
    // The next drag measures its offset from this frame.
    view.m_PrevTrackerRect = tracker.m_rect;
}

// One flag for every 16-bit outline number, 65536 in all, so that any entry can be marked without
// a range check and a lookup needs no walk through the selection. Entries are marked whatever
// their kind: an image or sewing area entry still present would mark outline 0.
std::vector<bool> CDataSelecter::ListedOutlines() const
{
    std::vector<bool> listed(std::size_t{1} << 16, false);
    for (const CSelectObject& entry : m_aSelection)
        listed[entry.m_nOutline] = true;
    return listed;
}

// Appends the outline and, with Shift, those between it and the entry before it. The new one goes
// in first: 3 selected and 7 clicked gives 3, 7, 4, 5, 6. A following Shift click on 9 therefore
// starts from 6, passes over 7 and adds 8. The caller must have made sure that the outline is not
// listed yet.
void CDataSelecter::AddOutlineWithRange(WORD outline, bool shift, std::vector<bool>& listed)
{
    m_aSelection.emplace_back(CSelectObject::kOutline, outline);
    listed[outline] = true;
    if (!shift || m_aSelection.size() < 2)
        return;
    // From the entry just before the new one to the new one, each outline between
    // that is not selected yet (hidden ones too).
    const int from = m_aSelection[m_aSelection.size() - 2].m_nOutline;
    const int to = outline;
    // Both ends are already in the selection. For neighbours such as 3 and 4 this gives first 4
    // and last 3, and the loop does not run.
    const int first = std::min(from, to) + 1;
    const int last = std::max(from, to) - 1;
    for (int i = first; i <= last; ++i) {
        if (listed[static_cast<std::size_t>(i)])
            continue;
        m_aSelection.emplace_back(CSelectObject::kOutline, static_cast<WORD>(i));
        listed[static_cast<std::size_t>(i)] = true;
    }
}

// Selects needle points by band, or by a click within kPointPixels when no band was drawn. Each
// outline with a catch gets one entry, and each caught point is recorded twice, as an index in the
// entry and as m_Selected on the point, which have to agree.
void CDataSelecter::TrackSelectNeedlePoints(CQV518KView& view, CPoint point)
{
    CQV518KDoc& doc = view.Document();
    const CShowFlags show = view.GetShowFlags();
    // The tool mode's number serves as the kind of the entry, so the numbering of the modes and of
    // the kinds has to stay in step.
    const BYTE kind = static_cast<BYTE>(view.m_ToolState.m_ToolMode);
    CViewTrackerWindow window(view, view.m_TrackerStart.drag, view.m_TrackerStart.firstMove);
    CRectTracker band;
    const bool banded = band.TrackRubberBand(window, point, true);
    bool shift = false;
    bool ctrl = false;
    GetModifierKeys(&shift, &ctrl);
    if (!shift && !ctrl)
        ClearSelection(false);
    CRect device = band.m_rect;
    device.NormalizeRect();
    const CRect r = DeviceToView(view, device);
    const CPoint p = view.ToViewUnits(point);
    size_t caught = 0;
    for (size_t i = 0; i < doc.m_Outlines.size(); ++i) {
        COutline& outline = doc.m_Outlines.SelectionFlags(i);
        std::vector<UINT> found;
        if (banded) {
            outline.GetNeedlePointsInRect(r, show.stitches != 0, show.feeds != 0, found);
        } else {
            view.DrawOnClient([&](CDC& dc) {
                outline.HitTestNeedlePoints(&dc, p, kPointPixels, show.stitches != 0, show.feeds != 0, found);
            });
        }
        if (found.empty())
            continue;
        CSelectObject entry(kind, static_cast<WORD>(i));
        entry.m_pIndices.emplace();
        view.DrawOnClient([&](CDC& dc) {
            for (UINT index : found) {
                entry.m_pIndices->push_back(index);
                outline.m_NeedlePoints[index].m_Selected = 1;
                outline.DrawNeedlePointIcon(&dc, static_cast<WORD>(index), show.stitches != 0,
                                            show.feeds != 0, true);
            }
        });
        caught += found.size();
        // A Shift range is for clicks; points caught by a band are added as they are.
        if (!banded && shift)
            ExtendPointRange(std::move(entry));
        else
            m_aSelection.push_back(std::move(entry));
    }
    // Counts what lay under the click across all outlines. Points that a Shift range filled in are
    // not in caught.
    if (!banded && caught > 1)
        m_bSeveralPoints = true;
    // Comes after the loop, because ExtendPointRange takes the last entry as the point chosen
    // last, and sorting earlier would change which one that is.
    SortAndMerge();
}

// The punch point counterpart of the needle point selection, with the tangent handle to look after
// as well. The single point selected before is noted first, since the selection has changed by the
// time its handle must go.
void CDataSelecter::TrackSelectPunchPoints(CQV518KView& view, CPoint point)
{
    CQV518KDoc& doc = view.Document();
    const CShowFlags show = view.GetShowFlags();
    const BYTE kind = static_cast<BYTE>(view.m_ToolState.m_ToolMode);
    WORD oldOutline = 0;
    UINT oldIndex = 0;
    const bool single = SinglePunchPoint(m_aSelection, &oldOutline, &oldIndex);
    const CPoint p = view.ToViewUnits(point);
    // Tested before the selection is cleared: a drag of the handle needs its point to stay
    // selected.
    if (BeginTangentDrag(view, point))
        return;
    CViewTrackerWindow window(view, view.m_TrackerStart.drag, view.m_TrackerStart.firstMove);
    CRectTracker band;
    const bool banded = band.TrackRubberBand(window, point, true);
    bool shift = false;
    bool ctrl = false;
    GetModifierKeys(&shift, &ctrl);
    if (!shift && !ctrl)
        ClearSelection(false);
    CRect device = band.m_rect;
    device.NormalizeRect();
    const CRect r = DeviceToView(view, device);
    // With outlines hidden the loop does not run and nothing is caught, though without a modifier
    // the old selection has gone all the same.
    for (size_t i = 0; i < doc.m_Outlines.size() && show.outlines != 0; ++i) {
        COutline& outline = doc.m_Outlines.SelectionFlags(i);
        std::vector<UINT> found;
        if (banded) {
            outline.GetPunchPointsInRect(r, found);
        } else {
            view.DrawOnClient([&](CDC& dc) { outline.HitTestPunchPoints(&dc, p, kPointPixels, found); });
        }
        if (found.empty())
            continue;
        CSelectObject entry(kind, static_cast<WORD>(i));
        entry.m_pIndices.emplace();
        view.DrawOnClient([&](CDC& dc) {
            for (UINT index : found) {
                entry.m_pIndices->push_back(index);
                outline.m_PunchPoints[index].selected = 1;
                outline.DrawPunchPointIcon(&dc, static_cast<WORD>(index), true);
            }
        });
        if (!banded && shift)
            ExtendPointRange(std::move(entry));
        else
            m_aSelection.push_back(std::move(entry));
    }
    // The tangent handle belongs to the one selected point: the old one's goes when
    // that point is no longer alone, the new single point's is shown.
    WORD newOutline = 0;
    UINT newIndex = 0;
    const bool singleNow = SinglePunchPoint(m_aSelection, &newOutline, &newIndex);
    const bool same = single && singleNow && oldOutline == newOutline && oldIndex == newIndex;
    // Drawing in exclusive-or toggles the handle, so the same call shows it and removes it. From
    // single point A to single point B, A's is drawn away and B's appears. If A stays the single
    // point nothing may be drawn, or its handle would vanish.
    if (!same && (single || singleNow)) {
        view.DrawOnClient([&](CDC& dc) {
            if (single && oldOutline < doc.m_Outlines.size())
                doc.m_Outlines[oldOutline]->DrawTangentHandle(&dc, kTangentHandleColor,
                                                              static_cast<int>(oldIndex));
            if (singleNow && newOutline < doc.m_Outlines.size())
                doc.m_Outlines[newOutline]->DrawTangentHandle(&dc, kTangentHandleColor,
                                                              static_cast<int>(newIndex));
        });
    }
    SortAndMerge();
}

// Starts the tangent drag if the press is on a handle, and returns true when it has taken the
// press. With anything but one punch point selected it declines at once, leaving mode and
// selection unchanged.
bool CDataSelecter::BeginTangentDrag(CQV518KView& view, CPoint point)
{
    WORD outlineIndex = 0;
    UINT pointIndex = 0;
    if (!SinglePunchPoint(m_aSelection, &outlineIndex, &pointIndex))
        return false;
    const CPoint p = view.ToViewUnits(point);
    bool onHandle = false;
    view.DrawOnClient([&](CDC& dc) {
        CDesignOutlines& outlines = view.Document().m_Outlines;
        for (std::size_t i = 0; i < outlines.size(); ++i) {
            COutline* outline = &outlines.SelectionFlags(i);
            if (outline->HitTestTangentHandle(&dc, p, kPointPixels)) {
                // The rubberband is given the address of the outline's own point array, so that
                // array has to stay in place during the drag. The return below leaves just the
                // callback; onHandle carries the result out.
                view.m_Rubberband.SetMovingPunchArrays({&outline->m_PunchPoints});
                onHandle = true;
                return;
            }
        }
    });
    if (!onHandle)
        return false;
    // From here the drag runs through the view's own mouse handling and not a tracker loop. The
    // capture keeps moves and the release coming when the cursor leaves the view.
    view.m_ToolState.m_ToolMode = CToolState::kModeDragTangent;
    view.SetCapture();
    return true;
}

// Extends the selection from the point chosen last to the first point of the entry, across
// outlines if need be. Where there is no usable start, such as an empty selection or an entry
// without indices, the new entry is simply added.
void CDataSelecter::ExtendPointRange(CSelectObject entry)
{
    if (m_aSelection.empty() || m_pView == nullptr) {
        m_aSelection.push_back(std::move(entry));
        return;
    }
    CQV518KDoc* doc = m_pView->GetDocument();
    const CSelectObject& last = m_aSelection.back();
    if (doc == nullptr || !last.m_pIndices || last.m_pIndices->empty() || !entry.m_pIndices ||
        entry.m_pIndices->empty() || last.m_nOutline >= doc->m_Outlines.size() ||
        entry.m_nOutline >= doc->m_Outlines.size()) {
        m_aSelection.push_back(std::move(entry));
        return;
    }
    const bool punch = entry.m_nKind == CSelectObject::kPunchPoints;
    const CShowFlags show = m_pView->GetShowFlags();
    // The ends are copied out as values, because the push_back calls further down may move the
    // selection's storage and leave last pointing nowhere.
    const UINT a = last.m_pIndices->back();
    const UINT b = entry.m_pIndices->front();
    const WORD p = last.m_nOutline;
    const WORD q = entry.m_nOutline;
    const auto pointCount = [&](WORD outline) {
        const COutline& o = *doc->m_Outlines[outline];
        return static_cast<UINT>(punch ? o.m_PunchPoints.size() : o.m_NeedlePoints.size());
    };
    // Takes the points first..last (ascending, an empty range when last < first) of the
    // outline into target: listed once, flagged and drawn selected. The points target
    // listed before are looked up in a sorted copy, not walked through for each point.
    const auto take = [&](WORD outline, long long first, long long lastIndex, CSelectObject& target) {
        COutline& o = doc->m_Outlines.SelectionFlags(outline);
        CUIntArray before = target.m_pIndices ? *target.m_pIndices : CUIntArray();
        std::sort(before.begin(), before.end());
        const auto list = [&](UINT index) {
            if (!target.m_pIndices)
                target.m_pIndices.emplace();
            // The sorted copy does not learn of points added in this run, and need not: the
            // indices rise by one, so none comes up twice.
            if (!std::binary_search(before.begin(), before.end(), index))
                target.m_pIndices->push_back(index);
        };
        m_pView->DrawOnClient([&](CDC& dc) {
            // Signed 64-bit bounds let a range be empty. Going back from point 0, or to the end of
            // an outline without points, gives a last index of -1, where UINT would wrap round to
            // a huge number.
            for (long long i = first; i <= lastIndex; ++i) {
                const auto index = static_cast<UINT>(i);
                if (punch) {
                    if (index >= o.m_PunchPoints.size() ||
                        !IsRangePunchAttribute(o.m_PunchPoints[index].attribute))
                        continue;
                    list(index);
                    o.m_PunchPoints[index].selected = 1;
                    o.DrawPunchPointIcon(&dc, static_cast<WORD>(index), true);
                } else {
                    if (index >= o.m_NeedlePoints.size())
                        continue;
                    list(index);
                    o.m_NeedlePoints[index].m_Selected = 1;
                    o.DrawNeedlePointIcon(&dc, static_cast<WORD>(index), show.stitches != 0, show.feeds != 0,
                                          true);
                }
            }
        });
    };
    const auto wholeOutlinesBetween = [&](WORD low, WORD high) {
        // Both ends are left out, as their outlines are handled by the caller. An outline with no
        // points to take still gets an entry, with an empty list.
        for (int i = low + 1; i < high; ++i) {
            CSelectObject between(entry.m_nKind, static_cast<WORD>(i));
            between.m_pIndices.emplace();
            take(static_cast<WORD>(i), 0, static_cast<long long>(pointCount(static_cast<WORD>(i))) - 1,
                 between);
            m_aSelection.push_back(std::move(between));
        }
    };
    // Within one outline the range joins the existing entry, and the point chosen last is not
    // taken again. From 3 to 7 it takes 4 to 7, from 7 to 3 it takes 3 to 6, and for the same
    // point nothing.
    if (p == q) {
        CSelectObject& target = m_aSelection.back();
        if (a < b)
            take(p, a + 1LL, b, target);
        else if (a > b)
            take(p, b, a - 1LL, target);
        return;
    }
    if (q < p) {
        // Backwards: from point 4 of outline 5 to point 6 of outline 2, which has 10 points, this
        // takes 0 to 3 of outline 5, 7 to 9 of outline 2 and all of 3 and 4. It has to come before
        // the push_back, after which back() is the new entry.
        take(p, 0, a - 1LL, m_aSelection.back());
        take(q, b + 1LL, static_cast<long long>(pointCount(q)) - 1, entry);
        m_aSelection.push_back(std::move(entry));
        wholeOutlinesBetween(q, p);
    } else {
        // Forwards the ends swap: the rest of the starting outline after a, and the points of the
        // clicked one before b.
        take(p, a + 1LL, static_cast<long long>(pointCount(p)) - 1, m_aSelection.back());
        take(q, 0, b - 1LL, entry);
        m_aSelection.push_back(std::move(entry));
        wholeOutlinesBetween(p, q);
    }
}

// Turns a click on the edge of the sewing area into a placing drag. It notes the present scale,
// machine and colours, zooms so that the area has room around it, and then hands the rubberband
// the rectangle to carry.
void CDataSelecter::BeginSewingAreaMove(CQV518KView& view)
{
    CQV518KDoc& doc = view.Document();
    const CMachineSelecter& machine = doc.m_MachineSelecter;
    view.m_ToolState.m_ToolMode = CToolState::kModePlaceHoop;
    view.m_PlacingStart = CQV518KView::SPlacingStart{doc.m_Scale, machine};
    // The placing click takes the machine and the colours as they are now.
    view.m_HoopMachineIndex = machine.GetMachineIndex();
    const CViewSettings& colours = view.m_Settings;
    view.m_ChosenColours[0] = colours.background;
    view.m_ChosenColours[1] = colours.hoop;
    view.m_ChosenColours[2] = colours.centerLine;
    view.m_ChosenColours[3] = colours.machineStart;
    const int anchorKind = machine.GetMachine().GetTypeCode() == kAnchoredHoopTypeCode ? 6 : 1;
    const CRect area = machine.GetSewingRect();
    const CPoint c = CentreOf(area);
    // Stretches an edge to one and a half times its distance from the centre: 0 and 100 about 50
    // become -25 and 125. The cast drops any fraction of the stretched distance.
    const auto grow = [](int v, int centre) { return centre + static_cast<int>((v - centre) * 1.5); };
    const CRect grown(grow(area.left, c.x), grow(area.top, c.y), grow(area.right, c.x),
                      grow(area.bottom, c.y));
    view.ZoomToRect(grown);
    const CPoint centre = CentreOf(grown);
    // Converted after ZoomToRect, since the zoom changes the mapping and an earlier device
    // position would put the ruler mark in the wrong place. The empty rectangle carries a single
    // point through the conversion.
    const CRect centreDevice = ViewToDevice(view, CRect(centre.x, centre.y, centre.x, centre.y));
    view.UpdateRulers(true, CPoint(centreDevice.left, centreDevice.top));
    view.DrawOnClient([&](CDC& dc) {
        // The rubberband gets the true area, not the grown one, which served just for the zoom.
        view.m_Rubberband.SetPlacingRect(&dc, CQV518KView::kRubberbandColor, centre.x, centre.y, area,
                                         anchorKind, machine.m_Hoop.m_HomeX, machine.m_Hoop.m_HomeY);
    });
}
