// The rubber band's feedback for the view's modal operations: Rotate By Drag with its
// handle and angle label, the tangent drag, the placing rectangle and the start
// marker. Every figure is
// drawn in an exclusive-or mode and kept with a flag, so drawing it again removes it
// and the paint handler can show it once more after the design.

#include "view/Rubberband.h"

#include "model/NeedlePointList.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"
#include "model/StitchDrawing.h"
#include "platform/DC.h"
#include "platform/GdiObjects.h"
#include "view/FeedbackWindow.h"
#include "view/ViewStrings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRotateHitPixels = 15;
constexpr int kDotRadius = 5;
// On a white ground, exclusive-or with 0xFFFF00 leaves 0x0000FF, the red that kRedDot paints in
// copy mode.
constexpr COLORREF kXorDotBrush = 0xFFFF00;
constexpr COLORREF kRedDot = 0x0000FF;

double Degrees(CPoint from, CPoint to)
{
    return CalcLineAngle(from, to) * 180.0 / kPi;
}

// The turn shown for a handle direction: 0 straight up, growing clockwise on screen.
double ShownTurn(CPoint centre, CPoint p)
{
    // With y growing downward and 0 along the positive x axis, straight up is 270 degrees. A
    // handle to the right of the centre gives 0 - 270 + 360 = 90, a quarter turn clockwise.
    double a = Degrees(centre, p) - 270.0;
    if (a < 0.0)
        a += 360.0;
    return a;
}

// Draws in device pixels: the context saved, MM_TEXT with zero origins, restored after.
template <typename F> void InDevicePixels(CDC* dc, F draw)
{
    // Callers convert their points with LPtoDP before coming here: once the mapping is reset,
    // logical coordinates would land elsewhere.
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    draw();
    dc->RestoreDC(saved);
}

} // namespace

// ---- Rotate By Drag ------------------------------------------------------------

void CRubberband::StartRotate(CDC* dc, COLORREF colour, int cx, int cy, int left, int top, int right,
                              int bottom, const std::vector<const CPunchPointArray*>& punchArrays,
                              const std::vector<const CNeedlePointArray*>& needleArrays)
{
    const CPoint corners[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    // The radius reaches the farthest corner, so the circle encloses the whole box. Centre (100,
    // 100) with a box from (60, 70) to (140, 130) gives distance 50 and puts the handle at (100,
    // 50).
    double far = 0.0;
    for (const CPoint& c : corners)
        far = std::max(far, CalcDistance(CPoint(cx, cy), c));
    const int r = static_cast<int>(RoundHalfAway(far));
    // Centre and handle are kept in model units and converted back at each use, so the handle
    // follows a change of zoom or scroll during the operation.
    const CPoint centre = ViewToModelPoint(CPoint(cx, cy));
    const CPoint handle = ViewToModelPoint(CPoint(cx, cy - r));
    m_Rotation.Set(CHitline::kSegment, centre.x, centre.y, handle.x, handle.y, 0, 0);
    SetMovingPunchArrays(punchArrays);
    SetMovingNeedleArrays(needleArrays);
    m_RotateColour = colour;
    // The first DrawRotateFeedback must find no earlier figure, or it would draw one at a stale
    // mouse point while meaning to remove it.
    m_RotateDrawn = false;
    // Opaque, or not drawn at all without a context: either way only a repaint brings
    // the screen in step, and the repaint shows it in exclusive-or.
    DrawRotationHandle(dc, colour, R2_COPYPEN);
    m_HandleOpaque = true;
    m_HandleShown = true;
}

bool CRubberband::HitRotationHandle(CDC* dc, int x, int y) const
{
    if (dc == nullptr || !m_HandleShown)
        return false;
    double distance = 0.0;
    return m_Rotation.HitTest(dc, CPoint(x, y), kRotateHitPixels, &distance);
}

void CRubberband::DrawRotationHandle(CDC* dc, COLORREF colour, int rop) const
{
    if (dc == nullptr)
        return;
    CPoint c = ModelToViewPoint(CPoint(m_Rotation.x1, m_Rotation.y1));
    CPoint h = ModelToViewPoint(CPoint(m_Rotation.x2, m_Rotation.y2));
    // The vertical difference alone is the radius because StartRotate sets the handle straight
    // above the centre. The circle's square is built in view units and converted with the points,
    // so it scales with them.
    const int r = c.y - h.y;
    CPoint square[2] = {{c.x - r, c.y - r}, {c.x + r, c.y + r}};
    dc->LPtoDP(&c);
    dc->LPtoDP(&h);
    dc->LPtoDP(square, 2);
    const bool xorMode = rop == R2_XORPEN;
    InDevicePixels(dc, [&] {
        // Inverting the colour makes it come out as itself on white: 0x0000FF becomes pen
        // 0xFFFF00, and white exclusive-or that pen is 0x0000FF again.
        const CPen oldPen = dc->SelectObject(CPen(PS_SOLID, 0, xorMode ? colour ^ 0xFFFFFF : colour));
        const int oldRop = dc->SetROP2(rop);
        const CGdiObject oldBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->Ellipse(square[0].x, square[0].y, square[1].x, square[1].y);
        dc->MoveTo(c);
        dc->LineTo(h);
        // The returned brush is dropped here, since oldBrush already holds the caller's one from
        // before the first selection.
        dc->SelectObject(CBrush(xorMode ? kXorDotBrush : kRedDot));
        for (const CPoint& p : {c, h})
            dc->Ellipse(p.x - kDotRadius, p.y - kDotRadius, p.x + kDotRadius, p.y + kDotRadius);
        dc->SelectObject(oldBrush);
        dc->SetROP2(oldRop);
        dc->SelectObject(oldPen);
    });
}

// Moves p to the nearest allowed direction round the centre and keeps its distance. A quarter turn
// wins when both switches are set, and a point on the centre has no direction and stays.
void CRubberband::ConstrainRotation(CPoint centre, bool quarter, bool angleSnap, CPoint* p)
{
    if (p == nullptr || *p == centre || (!quarter && !angleSnap))
        return;
    // The remainder folds a rounded 360 back to 0: 359.7 degrees would otherwise fall outside the
    // range the cases below expect.
    const int a = static_cast<int>(RoundHalfAway(Degrees(centre, *p))) % 360;
    int snapped = a;
    if (quarter) {
        // Each quarter covers 45 degrees either side of its axis, lower bound included: 44 gives
        // 0, 45 gives 90, 314 gives 270 and 315 gives 0.
        snapped = a < 45 || a >= 315 ? 0 : a < 135 ? 90 : a < 225 ? 180 : 270;
    } else {
        const int rest = a % 15;
        // A remainder of 0 to 6 goes down and 7 to 14 goes up: 21 becomes 15 and 22 becomes 30.
        // 352 becomes 360, which is the same direction as 0.
        snapped = rest < 7 ? a - rest : a + (15 - rest);
    }
    const double angle = snapped * kPi / 180.0;
    const double d = CalcDistance(centre, *p);
    // Rounding to whole units can shift the direction slightly: 30 degrees at distance 100 gives
    // the offset (87, 50), which reads back as 29.9.
    p->x = static_cast<int>(RoundHalfAway(centre.x + d * std::cos(angle)));
    p->y = static_cast<int>(RoundHalfAway(centre.y + d * std::sin(angle)));
}

QString CRubberband::FormatAngleLabel(double degrees)
{
    // Rounding to tenths first leaves the formatter no tie to settle its own way. 44.96 becomes
    // 45.0 and is then padded to seven characters, so the label's text keeps its length.
    const double shown = RoundHalfAway(degrees * 10.0) / 10.0;
    return LoadViewString(kIdsAngleLabel) +
           QString::asprintf("%4.1f", shown).rightJustified(7, QLatin1Char(' '));
}

void CRubberband::DrawRotateRadius(CDC* dc, COLORREF colour, CPoint centre, CPoint mouse) const
{
    // Both points are by-value copies, so the conversion leaves the caller's view coordinates
    // intact for the calls that follow.
    dc->LPtoDP(&centre);
    dc->LPtoDP(&mouse);
    InDevicePixels(dc, [&] {
        const CPen oldPen = dc->SelectObject(CPen(PS_SOLID, 0, colour ^ 0xFFFFFF));
        const CBrush oldBrush = dc->SelectObject(CBrush(kXorDotBrush));
        const int oldRop = dc->SetROP2(R2_XORPEN);
        dc->MoveTo(centre);
        dc->LineTo(mouse);
        dc->Ellipse(mouse.x - kDotRadius, mouse.y - kDotRadius, mouse.x + kDotRadius, mouse.y + kDotRadius);
        dc->SetROP2(oldRop);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    });
}

void CRubberband::DrawRotatedCopies(CDC* dc, COLORREF colour, CPoint mouse) const
{
    const CPoint centre(m_Rotation.x1, m_Rotation.y1);
    // The mouse is in view units while the stored centre is in model units, so the angle is taken
    // between view points and the rotation itself round the model centre.
    const double a = ShownTurn(ModelToViewPoint(centre), mouse);
    for (const CPunchPointArray* array : m_MovingPunchArrays) {
        if (array == nullptr)
            continue;
        // The rotation works in place, so each drawing starts from a fresh copy of the unrotated
        // array. No rounding builds up during the drag, and the same mouse point yields the same
        // figure, which is what lets a second drawing remove the first.
        CPunchPointArray copy = *array;
        if (RotatePunchPoints(centre.x, centre.y, a, copy))
            DrawOutlinePunchPoints(dc, colour, R2_XORPEN, false, copy);
    }
    for (const CNeedlePointArray* array : m_MovingNeedleArrays) {
        if (array == nullptr)
            continue;
        CNeedlePointArray copy = *array;
        RotateNeedlePoints(centre.x, centre.y, a, copy);
        DrawNeedlePoints(dc, colour, R2_XORPEN, copy, true);
    }
}

void CRubberband::DrawRotateFeedback(CDC* dc, COLORREF colour, int x, int y, bool quarter, bool angleSnap)
{
    if (dc == nullptr || !m_HandleShown)
        return;
    const CPoint c = ModelToViewPoint(CPoint(m_Rotation.x1, m_Rotation.y1));
    const CPoint h = ModelToViewPoint(CPoint(m_Rotation.x2, m_Rotation.y2));
    const double r = c.y - h.y;
    // The point at the handle's distance toward the mouse; on the centre it stays.
    CPoint p(x, y);
    const double d = CalcDistance(c, p);
    if (d > 0.0) {
        // Scales the offset from the centre to length r. With centre (100, 100), r 50 and the
        // mouse at (160, 180), the distance is 100 and the point becomes (130, 140).
        p.x = static_cast<int>(RoundHalfAway(c.x + (x - c.x) * r / d));
        p.y = static_cast<int>(RoundHalfAway(c.y + (y - c.y) * r / d));
    }
    ConstrainRotation(c, quarter, angleSnap, &p);
    // The old figure goes with the colour and point it was drawn with, so this has to come before
    // both fields are overwritten below.
    if (m_RotateDrawn) {
        DrawRotateRadius(dc, m_RotateColour, c, m_MousePoint);
        DrawRotatedCopies(dc, m_RotateColour, m_MousePoint);
    }
    DrawRotateRadius(dc, colour, c, p);
    DrawRotatedCopies(dc, colour, p);
    // The new state is stored before the window is updated, so a repaint that runs
    // RedrawPlaceFeedback there shows the new figure and not the removed one.
    m_MousePoint = p;
    m_RotateColour = colour;
    m_RotateDrawn = true;

    if (m_pOwnerView != nullptr)
        m_pOwnerView->UpdateWindow();
    // The label takes its angle from the constrained point, the one the copies were turned by, so
    // number and picture agree.
    m_AngleLabel.SetTip(c.x, c.y, FormatAngleLabel(ShownTurn(c, p)), 0, 0);
    m_AngleLabel.Draw(m_pOwnerView, dc);
}

// Ends the drag's figure and returns its turn measured the other way round from the label. A mouse
// right of the centre gives d = 90 and returns 270; straight up returns 360, not 0. The centre
// comes back in view units.
double CRubberband::GetRotateAngle(CDC* dc, COLORREF colour, int x, int y, bool quarter, bool angleSnap,
                                   CPoint* centre)
{
    (void)colour;
    const CPoint c = ModelToViewPoint(CPoint(m_Rotation.x1, m_Rotation.y1));
    CPoint p(x, y);
    ConstrainRotation(c, quarter, angleSnap, &p);
    // Adding 90 and wrapping equals ShownTurn's subtraction of 270. The mouse point is used at its
    // own distance here, without being drawn in to the circle first.
    double d = Degrees(c, p) + 90.0;
    if (d >= 360.0)
        d -= 360.0;
    if (centre != nullptr)
        *centre = c;
    // Clearing the flag keeps a later erase or redraw from drawing the removed figure again. The
    // handle and its flag are left alone.
    if (m_RotateDrawn) {
        if (dc != nullptr) {
            DrawRotateRadius(dc, m_RotateColour, c, m_MousePoint);
            DrawRotatedCopies(dc, m_RotateColour, m_MousePoint);
        }
        m_RotateDrawn = false;
        m_AngleLabel.Erase(m_pOwnerView);
    }
    return 360.0 - d;
}

// ---- placing -------------------------------------------------------------------

CRect CRubberband::PlacingRectAt(int x, int y) const
{
    const int w = m_PlacingData.right - m_PlacingData.left;
    const int h = m_PlacingData.bottom - m_PlacingData.top;
    // Kinds 2 to 5 put a corner on (x, y): top left, bottom left, top right and bottom right in
    // that order. Kind 6 puts the given anchor there and the rest centre the rectangle.
    switch (m_AnchorKind) {
    case 2:
        return CRect(x, y, x + w, y + h);
    case 3:
        return CRect(x, y - h, x + w, y);
    case 4:
        return CRect(x - w, y, x, y + h);
    case 5:
        return CRect(x - w, y - h, x, y);
    case 6: {
        // The anchor's offset from the centre the centred rectangle puts on (x, y).
        const int dx = m_PlacingData.left + w / 2 - m_PlacingAnchor.x;
        const int dy = m_PlacingData.top + h / 2 - m_PlacingAnchor.y;
        return CRect(x - w / 2 + dx, y - h / 2 + dy, x + w / 2 + dx, y + h / 2 + dy);
    }
    default:
        // Halves are whole numbers, so an odd size loses a unit: a width of 101 is shown as 100.
        return CRect(x - w / 2, y - h / 2, x + w / 2, y + h / 2);
    }
}

// Uses the same calculation as the drawn rectangle, so the origin matches the figure on screen.
// The return value is the caller's own pointer, null included.
CPoint* CRubberband::GetPlacingOrigin(CPoint* out, int x, int y) const
{
    if (out != nullptr)
        *out = PlacingRectAt(x, y).TopLeft();
    return out;
}

// Draws in the context's logical units, unlike the other figures here, so the rectangle needs no
// conversion.
void CRubberband::DrawPlacingFigure(CDC* dc, COLORREF colour, const CRect& r) const
{
    const CPen oldPen = dc->SelectObject(CPen(PS_SOLID, 0, colour ^ 0xFFFFFF));
    const CGdiObject oldBrush = dc->SelectStockObject(NULL_BRUSH);
    const int oldRop = dc->SetROP2(R2_XORPEN);
    // Data without width or height has no outline to enclose, so a horizontal or vertical line
    // stands for it.
    if (r.right == r.left || r.bottom == r.top) {
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.bottom);
    } else {
        dc->Rectangle(r);
    }
    dc->SetROP2(oldRop);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CRubberband::SetPlacingRect(CDC* dc, COLORREF colour, int x, int y, CRect data, int anchorKind,
                                 int anchorX, int anchorY)
{
    // The data may change while a figure is on screen: DrawPlacingRect removes the old one by
    // m_PlacingShown, not by these fields. They must be set before that call, which computes the
    // new rectangle from them.
    m_PlacingData = data;
    // An unknown kind falls back to 1, the centred placing.
    m_AnchorKind = anchorKind >= 1 && anchorKind <= 6 ? anchorKind : 1;
    m_PlacingAnchor = m_AnchorKind == 6 ? CPoint(anchorX, anchorY) : CPoint(0, 0);
    DrawPlacingRect(dc, colour, x, y);
}

void CRubberband::DrawPlacingRect(CDC* dc, COLORREF colour, int x, int y)
{
    if (dc == nullptr)
        return;
    if (m_PlacingDrawn)
        DrawPlacingFigure(dc, m_PlacingColour, m_PlacingShown);
    m_PlacingShown = PlacingRectAt(x, y);
    DrawPlacingFigure(dc, colour, m_PlacingShown);
    m_PlacingColour = colour;
    m_MousePoint = CPoint(x, y);
    m_PlacingDrawn = true;
}

// ---- tangent drag --------------------------------------------------------------

int CRubberband::GetTangentIndex(const CPunchPointArray& path, CPunchPointArray& work)
{
    // Cuts the records round the first selected tangent out of the path into work, as a small path
    // of its own. The result is the tangent's index in work, negated when its curve point is a
    // corner or closes the curve, and 0 when no tangent is selected.
    work.clear();
    const int n = static_cast<int>(path.size());
    // The search starts at 1 because a tangent record follows its curve point, so record 0 cannot
    // be one that has a point before it.
    int i = 1;
    while (i < n && !(path[static_cast<std::size_t>(i)].attribute == PP_TANGENT &&
                      path[static_cast<std::size_t>(i)].selected != 0))
        ++i;
    if (i >= n)
        return 0;
    const auto at = [&path](int k) { return path[static_cast<std::size_t>(k)].attribute; };
    int from = i - 1;
    int to = i;
    // For the first or last tangent only one neighbouring segment exists: up to four records, two
    // points with their tangents.
    if (i == 1) {
        from = 0;
        to = std::min(3, n - 1);
    } else if (i == n - 1) {
        from = std::max(0, n - 4);
        to = n - 1;
    } else {
        // An inner tangent takes in the segment before it and the one after it where those are
        // curves. In start, tangent, curve, selected tangent, curve, tangent, i is 3, the cut runs
        // from 0 to 5 and the index is 3.
        if (i >= 3 && at(i - 2) == PP_TANGENT && at(i - 3) != PP_CURVE_CORNER)
            from = i - 3;
        const int next = at(i + 1);
        if (i + 2 < n && (next == PP_CURVE || next == PP_CURVE_CORNER || next == PP_CLOSING_CURVE) &&
            at(i - 1) != PP_CURVE_CORNER)
            to = i + 2;
    }
    work.assign(path.begin() + from, path.begin() + to + 1);
    // A path begins with a start record, whatever the first record of the cut was.
    work.front().attribute = PP_START;
    for (std::size_t k = 1; k < work.size(); ++k) {
        if (work[k].attribute == PP_CURVE_CORNER) {
            work[k].attribute = PP_CURVE;
        } else if (work[k].attribute == PP_CLOSING_CURVE) {
            work[k].attribute = PP_CURVE;
            // The closing point lies on the path's start. It is taken from the full path, since
            // work may begin further along.
            work[k].x = path.front().x;
            work[k].y = path.front().y;
        }
    }
    // The cut starts at least one record before the tangent, so the index is 1 or more and 0 stays
    // free to mean none.
    const int index = i - from;
    // The attribute is read from the path because the loop above has rewritten the ones in work.
    const int own = at(i - 1);
    return own == PP_CURVE_CORNER || own == PP_CLOSING_CURVE ? -index : index;
}

namespace {

// The turn (radians, [0, 2 pi)) that points the tangent from its curve point toward
// the mouse (model units).
double TangentTurn(const CPunchPoint& point, const CPunchPoint& tangent, CPoint mouse)
{
    // A tangent record's x and y are a vector, not a position, so its angle needs no second point.
    const double old = CalcVectorAngleInt(tangent.x, tangent.y);
    double now = CalcLineAngle(CPoint(point.x, point.y), mouse);
    // Keeps the difference from going negative: from 350 to 10 degrees it is 370 - 350 = 20.
    if (now < old)
        now += kTwoPi;
    return std::fmod(now - old, kTwoPi);
}

} // namespace

// Works the figure out anew from the unchanged path and the mouse point, so a second call with
// equal arguments removes it. Only the first moving array is used.
void CRubberband::DrawTangentFeedback(CDC* dc, COLORREF handleColour, COLORREF colour, int x, int y) const
{
    if (dc == nullptr || m_MovingPunchArrays.empty() || m_MovingPunchArrays.front() == nullptr)
        return;
    CPunchPointArray work;
    const int signedIndex = GetTangentIndex(*m_MovingPunchArrays.front(), work);
    if (signedIndex == 0)
        return;
    const std::size_t index = static_cast<std::size_t>(std::abs(signedIndex));
    const CPunchPoint point = work[index - 1];
    const double turn = TangentTurn(point, work[index], ViewToModelPoint(CPoint(x, y)));
    RotateTangent(turn * 180.0 / kPi, &work[index]);
    DrawOutlinePunchPoints(dc, colour, R2_XORPEN, false, work);

    // A tangent whose point starts a run or closes the curve shows its handle inverted,
    // unless the path's start is selected without a tangent of its own.
    COLORREF handle = handleColour;
    if (signedIndex < 0 && !(work[0].selected != 0 && work[1].attribute != PP_TANGENT))
        handle = colour ^ 0xFFFFFF;
    // The handle is computed on a copy, which TangentToHandlePoint turns from a vector into the
    // position of the handle's end.
    CPunchPoint tip = work[index];
    TangentToHandlePoint(dc, 60, point.x, point.y, &tip);
    CPoint from = ModelToViewPoint(CPoint(point.x, point.y));
    CPoint to = ModelToViewPoint(CPoint(tip.x, tip.y));
    dc->LPtoDP(&from);
    dc->LPtoDP(&to);
    InDevicePixels(dc, [&] {
        const CPen oldPen = dc->SelectObject(CPen(PS_SOLID, 0, handle));
        // In this mode a white fill leaves the pixels beneath unchanged, so the box looks hollow.
        // The pen colour likewise shows as itself on white, without the inversion exclusive-or
        // needs.
        const CGdiObject oldBrush = dc->SelectStockObject(WHITE_BRUSH);
        const int oldRop = dc->SetROP2(R2_NOTXORPEN);
        dc->MoveTo(from);
        dc->LineTo(to);
        dc->Rectangle(to.x - 4, to.y - 4, to.x + 4, to.y + 4);
        dc->SetROP2(oldRop);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    });
}

void CRubberband::MoveTangentFeedback(CDC* dc, COLORREF handleColour, COLORREF colour, int x, int y)
{
    if (dc == nullptr)
        return;
    if (m_TangentDrawn)
        DrawTangentFeedback(dc, m_TangentHandleColour, m_TangentColour, m_MousePoint.x, m_MousePoint.y);
    DrawTangentFeedback(dc, handleColour, colour, x, y);
    // The rotation figure is removed by this same field, so a tangent drag must not run while a
    // turn is still drawn.
    m_MousePoint = CPoint(x, y);
    m_TangentHandleColour = handleColour;
    m_TangentColour = colour;
    // Set even when no tangent was found; the next removal then finds none either and draws
    // nothing.
    m_TangentDrawn = true;
}

double CRubberband::GetTangentAngle(int x, int y) const
{
    if (m_MovingPunchArrays.empty() || m_MovingPunchArrays.front() == nullptr)
        return 0.0;
    CPunchPointArray work;
    const int signedIndex = GetTangentIndex(*m_MovingPunchArrays.front(), work);
    if (signedIndex == 0)
        return 0.0;
    const std::size_t index = static_cast<std::size_t>(std::abs(signedIndex));
    // The same turn DrawTangentFeedback applies, in degrees from 0 up to 360, so the result
    // matches the last figure for the same mouse point. The figure itself stays on screen.
    return TangentTurn(work[index - 1], work[index], ViewToModelPoint(CPoint(x, y))) * 180.0 / kPi;
}

// ---- start marker -------------------------------------------------------------

void CRubberband::DrawStartMarker(CDC* dc, COLORREF colour, int x, int y) const
{
    if (dc == nullptr)
        return;
    CPoint p(x, y);
    dc->LPtoDP(&p);
    InDevicePixels(dc, [&] {
        const CPen oldPen = dc->SelectObject(CPen(PS_SOLID, 0, colour));
        const CGdiObject oldBrush = dc->SelectStockObject(NULL_BRUSH);
        const int oldRop = dc->SetROP2(R2_NOTXORPEN);
        // Two ten-pixel boxes stand above the point and a line runs from each down to it. The
        // sizes are device pixels, so the marker does not grow with the zoom.
        dc->Rectangle(p.x - 15, p.y - 15, p.x - 5, p.y - 5);
        dc->Rectangle(p.x + 5, p.y - 15, p.x + 15, p.y - 5);
        dc->MoveTo(p.x - 5, p.y - 5);
        // LineTo leaves out its end pixel, so the two lines do not meet on the point and cancel
        // each other there.
        dc->LineTo(p);
        dc->MoveTo(p.x + 5, p.y - 5);
        dc->LineTo(p);
        dc->SetROP2(oldRop);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    });
}

void CRubberband::MoveStartMarker(CDC* dc, COLORREF colour, int x, int y)
{
    if (dc == nullptr)
        return;
    if (m_MarkerShown)
        DrawStartMarker(dc, m_MarkerColour, m_MarkerPoint.x, m_MarkerPoint.y);
    DrawStartMarker(dc, colour, x, y);
    // The marker has a point of its own, so it can stay on screen while another figure moves
    // m_MousePoint.
    m_MarkerPoint = CPoint(x, y);
    m_MarkerColour = colour;
    m_MarkerShown = true;
}

// ---- with the rest of the feedback ---------------------------------------------

void CRubberband::RedrawPlaceFeedback(CDC* dc, COLORREF colour, int rop)
{
    (void)colour;
    (void)rop;
    // Each figure is an exclusive-or one whatever the caller's mode: drawn again it
    // shows after a repaint and goes from a figure still on screen. The handle drawn
    // opaque at the start was painted over by the repaint that follows it.
    if (m_HandleShown) {
        DrawRotationHandle(dc, m_RotateColour, R2_XORPEN);
        // From here on the handle on screen is an exclusive-or one, which ErasePlaceFeedback can
        // remove by drawing it again.
        m_HandleOpaque = false;
    }
    if (m_RotateDrawn) {
        const CPoint c = ModelToViewPoint(CPoint(m_Rotation.x1, m_Rotation.y1));
        DrawRotateRadius(dc, m_RotateColour, c, m_MousePoint);
        DrawRotatedCopies(dc, m_RotateColour, m_MousePoint);
        if (!m_AngleLabel.m_strText.isEmpty())
            m_AngleLabel.Draw(m_pOwnerView, dc);
    }
    if (m_PlacingDrawn)
        DrawPlacingFigure(dc, m_PlacingColour, m_PlacingShown);
    if (m_MarkerShown)
        DrawStartMarker(dc, m_MarkerColour, m_MarkerPoint.x, m_MarkerPoint.y);
    if (m_TangentDrawn)
        DrawTangentFeedback(dc, m_TangentHandleColour, m_TangentColour, m_MousePoint.x, m_MousePoint.y);
}

// Removes the figures but leaves their flags set, so ResetPlaceFeedback has to follow before
// anything redraws; otherwise the next redraw would bring them back.
void CRubberband::ErasePlaceFeedback(CDC* dc, COLORREF colour)
{
    (void)colour;
    if (dc != nullptr) {
        if (m_RotateDrawn) {
            const CPoint c = ModelToViewPoint(CPoint(m_Rotation.x1, m_Rotation.y1));
            DrawRotateRadius(dc, m_RotateColour, c, m_MousePoint);
            DrawRotatedCopies(dc, m_RotateColour, m_MousePoint);
        }
        if (m_HandleShown) {
            // An opaque handle goes only with a repaint.
            if (m_HandleOpaque)
                m_OpaqueMarksDrawn = true;
            else
                DrawRotationHandle(dc, m_RotateColour, R2_XORPEN);
        }
        if (m_PlacingDrawn)
            DrawPlacingFigure(dc, m_PlacingColour, m_PlacingShown);
        if (m_MarkerShown)
            DrawStartMarker(dc, m_MarkerColour, m_MarkerPoint.x, m_MarkerPoint.y);
        if (m_TangentDrawn)
            DrawTangentFeedback(dc, m_TangentHandleColour, m_TangentColour, m_MousePoint.x, m_MousePoint.y);
    }
    // The label is erased through its window, so this also happens without a context.
    m_AngleLabel.Erase(m_pOwnerView);
}

// Forgets the figures without touching the screen. Run before ErasePlaceFeedback, it would lose
// the points and flags needed to remove them.
void CRubberband::ResetPlaceFeedback()
{
    m_Rotation = CHitline();
    m_HandleShown = false;
    m_HandleOpaque = false;
    m_RotateDrawn = false;
    m_AngleLabel.SetTip(0, 0, QString(), 0, 0);
    m_PlacingData = CRect(0, 0, 0, 0);
    m_AnchorKind = 1;
    m_PlacingAnchor = CPoint(0, 0);
    m_PlacingShown = CRect(0, 0, 0, 0);
    m_PlacingDrawn = false;
    m_MarkerPoint = CPoint(-100, -100);
    m_MarkerShown = false;
    m_TangentDrawn = false;
}
