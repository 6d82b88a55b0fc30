/*
 * Measures how near a point lies to a segment, arc or circle, finds the nearest point on that
 * shape, and tells whether it crosses a rectangle's edges. The shape is kept in model units while
 * these calls take view units, so they convert first: the hit test brings shape and point to
 * device pixels, the others bring the point or rectangle into the model. The type field selects
 * the calculation. For crossings and nearest points, an arc whose three points lie in a line is
 * handled as two segments.
 */
#include "model/Hitline.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "model/StraightLine.h"
#include "platform/DC.h"

#include <cstdlib>

namespace {

// Nearest point of the segment a-b to q: the foot when it lies on the segment,
// else the nearer end, b on a tie.
CPoint NearestOnSegment(CPoint a, CPoint b, CPoint q)
{
    CPoint foot;
    if (CalcPerpendicularFoot(a.x, a.y, b.x, b.y, q.x, q.y, &foot))
        return foot;
    return CalcDistance(q, a) < CalcDistance(q, b) ? a : b;
}

// The difference is taken in 64 bits because x2 - x1 can exceed an int: -2147483648 and 2147483647
// give 4294967295, which still fits a UINT. The absolute value lets the rim point lie on either
// side of the centre.
UINT CircleRadius(int x1, int x2)
{
    return static_cast<UINT>(std::llabs(static_cast<long long>(x2) - x1));
}

} // namespace

// Any type is stored unchecked; one outside the three makes HitTest and IsCrossingRect return
// false and GetNearestPoint return (0, 0).
void CHitline::Set(int aType, int ax1, int ay1, int ax2, int ay2, int ax3, int ay3)
{
    type = aType;
    x1 = ax1;
    y1 = ay1;
    x2 = ax2;
    y2 = ay2;
    x3 = ax3;
    y3 = ay3;
}

bool CHitline::HitTest(CDC* dc, CPoint q, int tolerance, double* distance) const
{
    dc->LPtoDP(&q);
    CPoint p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    for (CPoint& point : p)
        ModelToView(&point);
    // All three points are converted whatever the type; segment and circle then ignore the third.
    dc->LPtoDP(p, 3);
    double d = 0.0;
    switch (type) {
    case kSegment:
        d = CalcDistanceToSegment(p[0], p[1], q);
        break;
    case kArc:
        d = CalcDistanceToArc(p[0], p[1], p[2], q);
        break;
    case kCircle:
        d = CalcDistanceToCircle(p[0], p[1], q);
        break;
    default:
        return false;
    }
    // The comparison is strict, so with a tolerance of 10 a distance of exactly 10.0 is a miss. On
    // a miss *distance keeps the caller's value.
    if (tolerance > d) {
        *distance = d;
        return true;
    }
    return false;
}

// Tests the four edges one at a time, so a shape wholly inside the rectangle crosses none of them
// and gives false.
bool CHitline::IsCrossingRect(RECT r) const
{
    CRect rect(r);
    rect.NormalizeRect();
    ViewToModelRect(&rect);
    const CPoint topLeft(rect.left, rect.top), topRight(rect.right, rect.top);
    const CPoint bottomRight(rect.right, rect.bottom), bottomLeft(rect.left, rect.bottom);
    const CPoint edges[4][2] = {
        {topLeft, topRight}, {topRight, bottomRight}, {bottomRight, bottomLeft}, {bottomLeft, topLeft}};
    for (const auto& edge : edges) {
        const CPoint a = edge[0], b = edge[1];
        switch (type) {
        case kSegment:
            if (IsLineCrossingLine(x1, y1, x2, y2, a.x, a.y, b.x, b.y))
                return true;
            break;
        case kArc:
            if (IsArcCrossingLine(a.x, a.y, b.x, b.y))
                return true;
            break;
        case kCircle: {
            CPoint q1, q2;
            if (CStraightLine(a.x, a.y, b.x, b.y)
                    .GetCrossPointsWithCircle(x1, y1, CircleRadius(x1, x2), &q1, &q2) > 0)
                return true;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

bool CHitline::IsLineCrossingLine(int ax1, int ay1, int ax2, int ay2, int bx1, int by1, int bx2, int by2)
{
    return CStraightLine(ax1, ay1, ax2, ay2).IsCrossing(CStraightLine(bx1, by1, bx2, by2));
}

bool CHitline::IsArcCrossingLine(int ax1, int ay1, int ax2, int ay2) const
{
    CPoint start(x1, y1), middle(x2, y2), end(x3, y3);
    CPoint c;
    UINT r = 0;
    // Three points in a line stand for the polyline through them, as drawn.
    if (CalcCircleFrom3Points(start, middle, end, &c, &r) == kCircleCollinear)
        return IsLineCrossingLine(start.x, start.y, middle.x, middle.y, ax1, ay1, ax2, ay2) ||
               IsLineCrossingLine(middle.x, middle.y, end.x, end.y, ax1, ay1, ax2, ay2);
    // The angles below are counted upwards from start to end, so the ends must be in that order
    // first.
    NormalizeArcDirection(c, &start, &middle, &end);
    CPoint q1, q2;
    const int crossings = CStraightLine(ax1, ay1, ax2, ay2).GetCrossPointsWithCircle(c.x, c.y, r, &q1, &q2);
    if (crossings == 0)
        return false;
    const double as = CalcLineAngle(c.x, c.y, start.x, start.y);
    double sweep = CalcLineAngle(c.x, c.y, end.x, end.y) - as;
    if (sweep < 0.0)
        sweep += kTwoPi;
    // Angles are taken relative to the start so that an arc passing through angle 0 needs no
    // special case. With the start at 3 and the end at 1, the sweep is -2 + 2 pi, about 4.28; a
    // point at 0 gets about 3.28 and is on the arc, a point at 2 gets about 5.28 and is not.
    const auto onArc = [&](CPoint q) {
        double rel = CalcLineAngle(c.x, c.y, q.x, q.y) - as;
        if (rel < 0.0)
            rel += kTwoPi;
        return rel <= sweep;
    };
    return onArc(q1) || (crossings == 2 && onArc(q2));
}

CPoint CHitline::GetNearestPoint(CPoint q) const
{
    switch (type) {
    case kSegment:
        return GetNearestPointOnLine(q);
    case kArc:
        return GetNearestPointOnArc(q);
    case kCircle:
        return GetNearestPointOnCircle(q);
    default:
        return {0, 0};
    }
}

CPoint CHitline::GetNearestPointOnLine(CPoint q) const
{
    ViewToModel(&q);
    CPoint nearest = NearestOnSegment(CPoint(x1, y1), CPoint(x2, y2), q);
    ModelToView(&nearest);
    return nearest;
}

CPoint CHitline::GetNearestPointOnArc(CPoint q) const
{
    ViewToModel(&q);
    CPoint start(x1, y1), middle(x2, y2), end(x3, y3);
    CPoint c;
    UINT r = 0;
    CPoint nearest;
    if (CalcCircleFrom3Points(start, middle, end, &c, &r) == kCircleCollinear) {
        // Three points in a line stand for the polyline through them.
        const CPoint n1 = NearestOnSegment(start, middle, q);
        const CPoint n2 = NearestOnSegment(middle, end, q);
        nearest = CalcDistance(q, n1) <= CalcDistance(q, n2) ? n1 : n2;
    } else {
        NormalizeArcDirection(c, &start, &middle, &end);
        const double as = CalcLineAngle(c.x, c.y, start.x, start.y);
        const double aq = CalcLineAngle(c.x, c.y, q.x, q.y);
        double sweep = CalcLineAngle(c.x, c.y, end.x, end.y) - as;
        double rel = aq - as;
        // Here 0 also becomes a full turn, so ends at the same angle cover the whole circle. A
        // point exactly at the start angle of a shorter arc falls outside the sweep and is settled
        // by its distance to the two ends.
        if (sweep <= 0.0)
            sweep += kTwoPi;
        if (rel <= 0.0)
            rel += kTwoPi;
        if (rel <= sweep)
            OffsetPointPolar(c, r, aq, &nearest);
        else
            nearest = CalcDistance(q, start) < CalcDistance(q, end) ? start : end;
    }
    ModelToView(&nearest);
    return nearest;
}

// The nearest point lies on the ray from the centre through q, one radius out, whether q is inside
// or outside the circle.
CPoint CHitline::GetNearestPointOnCircle(CPoint q) const
{
    ViewToModel(&q);
    CPoint nearest;
    CStraightLine(x1, y1, q.x, q.y).GetPointAtDistance(CircleRadius(x1, x2), &nearest);
    ModelToView(&nearest);
    return nearest;
}
