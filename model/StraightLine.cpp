/*
 * Geometry on a segment with integer ends. Crossing tests and line intersection work in wide
 * integers, so no rounding can change a sign, while circle crossings, mirroring and distances use
 * doubles and the plane geometry helpers. The circle functions share one scheme: drop the
 * perpendicular foot from the centre, then step half a chord from it along the line.
 */
#include "model/StraightLine.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using Wide = WideInt;

int Sign(Wide v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// z component of (q - p) x (r - p).
Wide Cross(CPoint p, CPoint q, CPoint r)
{
    // Each coordinate is widened before the subtraction, as the difference of two far apart ints
    // can overflow an int. The sign tells the side: p (0,0), q (10,0), r (3,4) gives 10 * 4 - 0 *
    // 3 = 40, and r (3,-4) gives -40.
    const Wide qx = Wide(q.x) - p.x, qy = Wide(q.y) - p.y;
    const Wide rx = Wide(r.x) - p.x, ry = Wide(r.y) - p.y;
    return qx * ry - qy * rx;
}

int WideToInt(Wide v)
{
    // Values beyond the int range are clamped to its ends, so the cast below cannot change them.
    if (v > Wide(2147483647))
        return 2147483647;
    if (v < Wide(-2147483647) - 1)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

} // namespace

void CStraightLine::Set(int ax1, int ay1, int ax2, int ay2)
{
    x1 = ax1;
    y1 = ay1;
    x2 = ax2;
    y2 = ay2;
}

bool CStraightLine::IsCrossing(CStraightLine other) const
{
    const int maxX = std::max(x1, x2), minX = std::min(x1, x2);
    const int maxY = std::max(y1, y2), minY = std::min(y1, y2);
    // Segments whose bounding boxes are apart cannot meet. This also settles collinear segments,
    // for which all four signs below are 0: (0,0)-(10,0) and (20,0)-(30,0) are told apart only
    // here. The comparisons are strict, so boxes that just touch go on.
    if ((other.x1 > maxX && other.x2 > maxX) || (other.x1 < minX && other.x2 < minX))
        return false;
    if ((other.y1 > maxY && other.y2 > maxY) || (other.y1 < minY && other.y2 < minY))
        return false;

    const CPoint a1(x1, y1), a2(x2, y2), b1(other.x1, other.y1), b2(other.x2, other.y2);
    // Both ends of one segment strictly on the same side of the other's line rule out a crossing.
    // A sign of 0 means an end on the line and rejects nothing, which lets touching segments
    // count.
    const int s1 = Sign(Cross(a1, a2, b1)), s2 = Sign(Cross(a1, a2, b2));
    if (s1 != 0 && s1 == s2)
        return false;
    const int s3 = Sign(Cross(b1, b2, a1)), s4 = Sign(Cross(b1, b2, a2));
    if (s3 != 0 && s3 == s4)
        return false;
    return true;
}

int CStraightLine::GetCrossPoint(CStraightLine other, CPoint* out) const
{
    // Each line is written as a * x + b * y + c = 0 and the pair solved by determinants.
    // (0,0)-(10,10) and (0,10)-(10,0) give det -200 and -1000 / -200 = 5 for both x and y. A
    // segment of zero length has a = b = 0, so it is reported as parallel.
    const Wide a1 = Wide(y2) - y1, b1 = Wide(x1) - x2, c1 = Wide(x2) * y1 - Wide(x1) * y2;
    const Wide a2 = Wide(other.y2) - other.y1, b2 = Wide(other.x1) - other.x2,
               c2 = Wide(other.x2) * other.y1 - Wide(other.x1) * other.y2;
    const Wide det = a1 * b2 - a2 * b1;
    if (det == 0)
        return kCrossParallel;
    const Wide x = (b1 * c2 - b2 * c1) / det;
    const Wide y = (a2 * c1 - a1 * c2) / det;
    out->x = WideToInt(x);
    out->y = WideToInt(y);
    // Tested on the wide values, before any clamping.
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
        return kCrossOutOfRange;
    return kCrossFound;
}

int CStraightLine::GetCrossPointsWithCircle(int cx, int cy, UINT r, CPoint* q1, CPoint* q2) const
{
    const CPoint a(x1, y1), b(x2, y2), c(cx, cy);
    const double dA = CalcDistance(x1, y1, cx, cy);
    const double dB = CalcDistance(x2, y2, cx, cy);
    const double radius = r;
    // With one end within the circle and the other beyond it there is one crossing, and q2 is left
    // alone. The inner end is passed first, since the helper steps towards the outer one.
    if (dA <= radius && dB >= radius) {
        GetOneCircleCrossPoint(cx, cy, r, a, b, q1);
        return 1;
    }
    if (dB <= radius && dA >= radius) {
        GetOneCircleCrossPoint(cx, cy, r, b, a, q1);
        return 1;
    }
    if (dA < radius && dB < radius)
        return 0;
    // Both ends are outside here, yet the middle may still pass through. The distance to the
    // segment, not to its line, decides: (10,0)-(20,0) misses a circle of radius 5 round the
    // origin although its line runs through the centre.
    if (CalcDistanceToSegment(a, b, c) > radius)
        return 0;
    GetTwoCircleCrossPoints(cx, cy, r, a, b, q1, q2);
    return 2;
}

namespace {

// Half the chord that the line through the foot cuts from the circle. The
// radius is squared in double: a 32-bit square wraps for the large radii of
// nearly straight arcs.
double HalfChord(UINT r, double distance)
{
    const double rr = static_cast<double>(r) * static_cast<double>(r);
    // Rounding can make the distance slightly larger than the radius; the 0 keeps the root from
    // becoming NaN. Radius 5 at distance 3 gives 4.
    return std::sqrt(std::max(0.0, rr - distance * distance));
}

} // namespace

void CStraightLine::GetOneCircleCrossPoint(int cx, int cy, UINT r, CPoint inner, CPoint outer,
                                           CPoint* q) const
{
    CPoint foot;
    CalcPerpendicularFoot(inner.x, inner.y, outer.x, outer.y, cx, cy, &foot);
    // Measured to the foot itself: where the foot lies beyond the inner end, the
    // distance to the segment would be the inner end's and miss the rim.
    const double d = CalcDistance(foot.x, foot.y, cx, cy);
    GetPointAlongSegment(foot, outer, HalfChord(r, d), q);
}

void CStraightLine::GetTwoCircleCrossPoints(int cx, int cy, UINT r, CPoint a, CPoint b, CPoint* qa,
                                            CPoint* qb) const
{
    CPoint foot;
    CalcPerpendicularFoot(a.x, a.y, b.x, b.y, cx, cy, &foot);
    // Both ends lie outside and the segment reaches the circle, so its nearest point is the foot
    // and the segment distance serves here. qa lies on a's side of the foot, qb on b's.
    const double h = HalfChord(r, CalcDistanceToSegment(a, b, CPoint(cx, cy)));
    GetPointAlongSegment(foot, a, h, qa);
    GetPointAlongSegment(foot, b, h, qb);
}

double CStraightLine::GetDistanceToPoint(int px, int py) const
{
    return CalcDistanceToSegment(CPoint(x1, y1), CPoint(x2, y2), CPoint(px, py));
}

bool CStraightLine::MirrorPoint(CPoint* p) const
{
    const double theta = CalcVectorAngle(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double dx = static_cast<double>(p->x) - x1;
    const double dy = static_cast<double>(p->y) - y1;
    double rx = 0.0, ry = 0.0;
    // A cosine below 0.001 in size counts as vertical, and only x is reflected: across x = 10, the
    // point (13,4) goes to (7,4). The next branch treats a small sine as horizontal in the same
    // way.
    if (std::trunc(c * 1000.0) == 0.0) {
        rx = x1 - dx;
        ry = y1 + dy;
    } else if (std::trunc(s * 1000.0) == 0.0) {
        rx = x1 + dx;
        ry = y1 - dy;
    } else {
        // u is the offset along the line and w the offset across it; turning w round reflects the
        // point. Across the diagonal through the origin, (3,1) becomes (1,3).
        const double u = c * dx + s * dy;
        const double w = c * dy - s * dx;
        rx = x1 + u * c + w * s;
        ry = y1 + u * s - w * c;
    }
    rx = RoundHalfAway(rx);
    ry = RoundHalfAway(ry);
    p->x = TruncToInt(rx);
    p->y = TruncToInt(ry);
    // p has been overwritten even when this is false.
    return IsModelDoubleInRange(rx) && IsModelDoubleInRange(ry);
}

CPoint* CStraightLine::GetMidPoint(CPoint* out) const
{
    CalcMidPoint(out, x1, y1, x2, y2);
    return out;
}

double CStraightLine::GetLength() const
{
    return CalcDistance(x1, y1, x2, y2);
}

bool CStraightLine::GetPointAtDistance(double d, CPoint* out) const
{
    return GetPointAlongSegment(CPoint(x1, y1), CPoint(x2, y2), d, out);
}

// The foot belongs to the infinite line and may lie beyond either end, whereas GetDistanceToPoint
// measures to the segment.
bool CStraightLine::GetPerpendicularFoot(int px, int py, CPoint* out) const
{
    return CalcPerpendicularFoot(x1, y1, x2, y2, px, py, out);
}
