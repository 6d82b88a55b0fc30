/*
 * Draws single outline shapes on a device context. DrawShapeSegment selects pen, brush and drawing
 * mode, reduces a circle through three points to a simpler shape, and passes the points to the
 * drawer for the type, whose answer it returns. The drawers use whatever pen and brush are
 * selected, so they can also be called alone. Some of them return false after drawing, when the
 * shape leaves the range they check.
 */
#include "model/CurveDrawing.h"

#include "model/Curves.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/DC.h"

#include <vector>

bool DrawShapeSegment(CDC* dc, BYTE type, CPoint p1, CPoint p2, CPoint p3, CPoint p4, COLORREF colour,
                      int drawMode)
{
    const CPen pen(PS_SOLID, 0, colour);
    const CPen oldPen = dc->SelectObject(pen);
    const CBrush oldBrush = dc->SelectObject(CBrush::Stock(NULL_BRUSH));
    const int oldMode = dc->SetROP2(drawMode);

    // Type 40 is redrawn as type 30 from its centre and a rim point, or, without a circle, as a
    // line from p1 to p3.
    if (type == 40) {
        CPoint centre;
        UINT r = 0;
        if (CalcCircleFrom3Points(p1, p2, p3, &centre, &r) == kCircleFound) {
            type = 30;
            // The sum is made in double because int plus UINT is unsigned: centre -50 with radius
            // 30 must give -20.
            p2 = CPoint(TruncToInt(static_cast<double>(centre.x) + r), centre.y);
            p1 = centre;
        } else {
            type = 10;
            p2 = p3;
        }
    }
    bool result = false;
    switch (type) {
    case 10:
        result = DrawLineSegment(dc, p1, p2);
        break;
    case 20:
        result = DrawArcThrough3Points(dc, p1, p2, p3);
        break;
    case 30:
        result = DrawCircleByRadiusPoint(dc, p1, p2);
        break;
    case 50:
        result = DrawEllipseAsPolyline(dc, p1, p2, p3);
        break;
    case 60:
        result = DrawCurveSegment(dc, p1, p2, p3, p4);
        break;
    default:
        break;
    }

    // SetROP2 returns 0 when it fails, and then there is no earlier mode to restore.
    if (oldMode != 0)
        dc->SetROP2(oldMode);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    return result;
}

bool DrawLineSegment(CDC* dc, CPoint a, CPoint b)
{
    dc->MoveTo(a);
    dc->LineTo(b);
    return true;
}

bool DrawArcThrough3Points(CDC* dc, CPoint start, CPoint middle, CPoint end)
{
    CPoint c;
    UINT r = 0;
    if (CalcCircleFrom3Points(start, middle, end, &c, &r) == kCircleCollinear) {
        // The path keeps the middle point, which may lie beyond the end: 0, 20, 10 on a line draws
        // to 20 and back.
        const CPoint path[] = {start, middle, end};
        dc->Polyline(path, 3);
        return true;
    }
    NormalizeArcDirection(c, &start, &middle, &end);
    const int radius = TruncToInt(r);
    // The primitive runs counter-clockwise on the screen, so from the end back to
    // the start covers start -> middle -> end.
    dc->Arc(TruncToInt(static_cast<double>(c.x) - radius), TruncToInt(static_cast<double>(c.y) - radius),
            TruncToInt(static_cast<double>(c.x) + radius), TruncToInt(static_cast<double>(c.y) + radius),
            end.x, end.y, start.x, start.y);
    // The box itself is not used; only the success of computing it becomes the result.
    RECT box;
    return CalcArcBoundingRect(start, middle, end, &box);
}

bool DrawCircleByRadiusPoint(CDC* dc, CPoint centre, CPoint rim)
{
    const double r = RoundHalfAway(CalcDistance(centre.x, centre.y, rim.x, rim.y));
    const int left = TruncToInt(centre.x - r), top = TruncToInt(centre.y - r);
    const int right = TruncToInt(centre.x + r), bottom = TruncToInt(centre.y + r);
    dc->Ellipse(left, top, right, bottom);
    return IsViewPointInRange(left, top) && IsViewPointInRange(right, bottom);
}

bool DrawEllipseAsPolyline(CDC* dc, CPoint centre, CPoint axis1, CPoint axis2)
{
    CPoint device[3] = {centre, axis1, axis2};
    dc->LPtoDP(device, 3);
    // The ellipse functions insist on five points but read only the first three, so the centre
    // fills the rest.
    const std::vector<CPoint> ellipse{device[0], device[1], device[2], device[0], device[0]};
    // A twentieth of the first semi-axis gives a circle about 125 samples at any size, before
    // close ones are dropped.
    const double pitch = CalcDistance(device[1].x, device[1].y, device[0].x, device[0].y) / 20.0;
    std::vector<CPoint> points;
    if (SplitEllipseIntoPoints(ellipse, pitch, device[2].x, device[2].y, &points) < 0)
        return false;
    // The points are already device pixels, so the mapping is made one to one while they are
    // drawn.
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    if (points.size() >= 2)
        dc->Polyline(points);
    dc->RestoreDC(saved);
    return true;
}

bool DrawCurveSegment(CDC* dc, CPoint p0, CPoint t0, CPoint p1, CPoint t1)
{
    // The call leaves the four points in the order PolyBezier expects: start, two controls, end.
    HermiteToBezier(&p0, &t0, &p1, &t1);
    const CPoint bezier[] = {p0, t0, p1, t1};
    dc->PolyBezier(bezier, 4);
    return true;
}
