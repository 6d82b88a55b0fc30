/*
 * Converts between model and view units and computes the angles, distances, circles, arcs and
 * rectangles that outlines are built from, keeping no state between calls. Integer sums are
 * widened to 64 bits and saturated on the way back, while computed points mostly pass through one
 * rounding helper that also reports the range. Arc work follows a fixed order: the circle is found
 * from three points, start and end are put in the direction of growing angle, and only then is the
 * sweep measured. Collinear points leave that path early and are treated as a polyline.
 */
#include "model/PlaneGeometry.h"

#include "model/SafeConvert.h"
#include "model/StraightLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Writes the rounded point and tells whether it lies in the model range.
bool WriteRounded(double x, double y, CPoint* out)
{
    // The range test is made on the rounded doubles, so 32767.4 passes as 32767 and 32767.5 fails
    // as 32768. The point is written in both cases, and a caller that needs it in range must look
    // at the result.
    x = RoundHalfAway(x);
    y = RoundHalfAway(y);
    out->x = TruncToInt(x);
    out->y = TruncToInt(y);
    return IsModelDoubleInRange(x) && IsModelDoubleInRange(y);
}

int Midpoint(int a, int b)
{
    // Summed as doubles so that two large ints cannot overflow; 3 and 4 give 3.5 + 0.5 = 4.
    return TruncToInt((static_cast<double>(a) + b) * 0.5 + 0.5);
}

// Arc angles about the centre after the direction is normalised: the start's
// angle and the sweep to the end, in [0, 2*pi).
void ArcStartAndSweep(CPoint centre, CPoint start, CPoint end, double* as, double* sweep)
{
    *as = CalcLineAngle(centre, start);
    *sweep = CalcLineAngle(centre, end) - *as;
    // Both angles lie in [0, 2*pi), so one added turn is enough: a start at 350 degrees and an end
    // at 10 differ by -340, which becomes a sweep of 20.
    if (*sweep < 0.0)
        *sweep += kTwoPi;
}

// Widened so a value outside both ranges saturates instead of overflowing.
int ModelToViewValue(int m)
{
    return SaturateToInt((static_cast<std::int64_t>(m) + 32768) / 2);
}

// Does not fully undo the conversion above, which halves and drops the low bit: model 1 becomes
// view 16384, and that comes back as model 0.
int ViewToModelValue(int v)
{
    return SaturateToInt(static_cast<std::int64_t>(v) * 2 - 32768);
}

// a + b - c without overflow; shapes read from a drawing are measured before they
// are fitted into the model range.
int SumSaturated(int a, int b, int c = 0)
{
    return SaturateToInt(static_cast<std::int64_t>(a) + b - c);
}

// p turned by 90 degrees about m: (m.x - (p.y - m.y), m.y + (p.x - m.x)).
CPoint TurnedAbout(CPoint m, CPoint p)
{
    return {SumSaturated(m.x, m.y, p.y), SumSaturated(m.y, p.x, m.x)};
}

} // namespace

// ---- Conversions and range tests -------------------------------------------

void ModelToView(CPoint* p)
{
    p->x = ModelToViewValue(p->x);
    p->y = ModelToViewValue(p->y);
}

CPoint ModelToViewPoint(CPoint p)
{
    ModelToView(&p);
    return p;
}

CPoint ViewToModelPoint(CPoint p)
{
    ViewToModel(&p);
    return p;
}

void ModelToViewRect(RECT* r)
{
    r->left = ModelToViewValue(r->left);
    r->top = ModelToViewValue(r->top);
    r->right = ModelToViewValue(r->right);
    r->bottom = ModelToViewValue(r->bottom);
}

void ViewToModel(CPoint* p)
{
    p->x = ViewToModelValue(p->x);
    p->y = ViewToModelValue(p->y);
}

void ViewToModelRect(RECT* r)
{
    r->left = ViewToModelValue(r->left);
    r->top = ViewToModelValue(r->top);
    r->right = ViewToModelValue(r->right);
    r->bottom = ViewToModelValue(r->bottom);
}

bool IsViewPointInRange(int x, int y)
{
    // The cast turns a negative value into one far above 32768, so a single comparison checks both
    // bounds.
    return static_cast<unsigned>(x) < 32768u && static_cast<unsigned>(y) < 32768u;
}

bool IsViewValueInRange(int v)
{
    return v >= 0 && v <= 32767;
}

bool IsModelPointInRange(int x, int y)
{
    return IsModelValueInRange(x) && IsModelValueInRange(y);
}

bool IsModelValueInRange(int v)
{
    return v >= -32768 && v <= 32767;
}

bool IsScaledRectInRange(double a, double b, RECT r)
{
    for (const int v : {r.left, r.top, r.right, r.bottom}) {
        // The edge is taken to model units first, so the scaling is about the model origin. With a
        // / b = 2, view 20000 is model 7232 and scales to 14464, which fits; view 30000 is 27232
        // and scales to 54464, which does not.
        const double scaled = RoundHalfAway((2.0 * v - 32768.0) * (a * 0.5) / (b * 0.5));
        if (!IsModelDoubleInRange(scaled))
            return false;
    }
    return true;
}

// ---- Angles and distances ----------------------------------------------------

double CalcVectorAngleInt(int dx, int dy)
{
    return CalcVectorAngle(dx, dy);
}

double CalcCornerAngle(CPoint p1, CPoint vertex, CPoint p3)
{
    double a = CalcLineAngle(vertex, p3) - CalcLineAngle(vertex, p1);
    if (a < 0.0)
        a += kTwoPi;
    // The smaller of the two angles between the rays is wanted, so the order of p1 and p3 does not
    // matter: rays at 10 and 350 degrees differ by 340, which is returned as 20.
    if (a > kPi)
        a = kTwoPi - a;
    return a;
}

bool CalcPerpendicularFoot(int x1, int y1, int x2, int y2, int px, int py, CPoint* foot)
{
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    // A difference of two ints can need 33 bits and its square more than 64, so the products are
    // summed in the wider type and converted to double only for the division.
    const WideInt length2 = WideInt(dx) * dx + WideInt(dy) * dy;
    // Coincident ends give no direction to divide by; their one point is the foot and counts as on
    // the segment, so the distance to the segment becomes the distance to that point.
    if (length2 == 0) {
        foot->x = x1;
        foot->y = y1;
        return true;
    }
    const WideInt numerator =
        WideInt(static_cast<std::int64_t>(y1) - py) * dy + WideInt(static_cast<std::int64_t>(x1) - px) * dx;
    // t is the foot's place along the line, 0 at the first point and 1 at the second. For the line
    // (0, 0)-(10, 0) and the point (3, 4) the numerator is -30 and the squared length 100, so t =
    // 0.3 and the foot is (3, 0).
    const double t = -static_cast<double>(numerator) / static_cast<double>(length2);
    foot->x = TruncToInt(x1 + static_cast<double>(dx) * t);
    foot->y = TruncToInt(y1 + static_cast<double>(dy) * t);
    return t >= 0.0 && t <= 1.0;
}

double CalcDistanceToSegment(CPoint p1, CPoint p2, CPoint q)
{
    CPoint foot;
    if (CalcPerpendicularFoot(p1.x, p1.y, p2.x, p2.y, q.x, q.y, &foot))
        return CalcDistance(q, foot);
    // The foot lies beyond one of the ends here, so the nearest point of the segment is an end.
    return std::min(CalcDistance(q, p1), CalcDistance(q, p2));
}

double CalcDistanceToCircle(CPoint c, CPoint p, CPoint q)
{
    return std::fabs(CalcDistance(p, c) - CalcDistance(q, c));
}

double CalcDistanceToArc(CPoint start, CPoint middle, CPoint end, CPoint q)
{
    CPoint c;
    UINT r = 0;
    // Measured to what is drawn: three points in a line are the polyline through
    // them. A centre beyond the model range is still a centre: hit tests measure in
    // device pixels, where a zoomed arc's centre easily lies beyond 32767.
    if (CalcCircleFrom3Points(start, middle, end, &c, &r) == kCircleCollinear)
        return std::min(CalcDistanceToSegment(start, middle, q), CalcDistanceToSegment(middle, end, q));
    // Must come before the sweep is measured: the sweep runs only toward growing angle, and with
    // start and end the wrong way round it would describe the rest of the circle instead of the
    // arc.
    NormalizeArcDirection(c, &start, &middle, &end);
    double a0 = 0.0, sweep = 0.0;
    ArcStartAndSweep(c, start, end, &a0, &sweep);
    // Measured from the arc's start like the sweep, so the two compare directly even when the arc
    // passes angle 0.
    double aq = CalcLineAngle(c, q) - a0;
    if (aq < 0.0)
        aq += kTwoPi;
    // Within the sweep the nearest point lies on the ray from the centre through q, hence the
    // difference from the radius. Outside it, or exactly at the end's angle, the nearer end
    // decides.
    if (sweep > aq)
        return std::fabs(CalcDistance(q, c) - static_cast<double>(r));
    return std::min(CalcDistance(q, start), CalcDistance(q, end));
}

// ---- Circles and arcs ----------------------------------------------------------

void CalcMidPoint(CPoint* out, int x1, int y1, int x2, int y2)
{
    out->x = Midpoint(x1, x2);
    out->y = Midpoint(y1, y2);
}

// The centre is where the perpendicular bisectors of the chords p1-p2 and p2-p3 cross. For the
// chord (0, 0)-(10, 0) the midpoint is (5, 0) and the ends turn into (5, -5) and (5, 5), which
// gives the line x = 5. Midpoints are whole units, so the centre can be slightly off the exact
// one.
int CalcCircleFrom3Points(CPoint p1, CPoint p2, CPoint p3, CPoint* centre, UINT* radius)
{
    CPoint m1, m2;
    CalcMidPoint(&m1, p1.x, p1.y, p2.x, p2.y);
    CalcMidPoint(&m2, p2.x, p2.y, p3.x, p3.y);
    // Each bisector runs through the chord's ends turned by 90 degrees about its midpoint.
    const CPoint a1 = TurnedAbout(m1, p1), b1 = TurnedAbout(m1, p2);
    const CPoint a2 = TurnedAbout(m2, p2), b2 = TurnedAbout(m2, p3);
    const CStraightLine bisector1(a1.x, a1.y, b1.x, b1.y);
    const CStraightLine bisector2(a2.x, a2.y, b2.x, b2.y);
    CPoint c(0, 0);
    int status = bisector1.GetCrossPoint(bisector2, &c);
    // The crossing's result is compared with the circle codes directly; any value other than these
    // two counts as a circle found.
    if (status != kCircleCollinear && status != kCircleOutOfRange)
        status = kCircleFound;
    *centre = c;
    *radius = TruncToUInt(CalcDistance(c, p1));
    return status;
}

bool CalcCircleByDiameter(CPoint p1, CPoint p2, CPoint* rim)
{
    CPoint c;
    CalcMidPoint(&c, p1.x, p1.y, p2.x, p2.y);
    const double r = CalcDistance(p1, p2) / 2.0;
    // Turning an end of the diameter about the centre gives a direction square to it, so the rim
    // point lies well away from both ends and the three together can describe the circle.
    const CPoint turned = TurnedAbout(c, p1);
    const CStraightLine direction(c.x, c.y, turned.x, turned.y);
    direction.GetPointAtDistance(r, rim);
    const double big = RoundHalfAway(r);
    // Tests the box around the whole circle, not just the rim point, since other parts of the
    // circle may leave the range first.
    return IsModelDoubleInRange(c.x - big) && IsModelDoubleInRange(c.y - big) &&
           IsModelDoubleInRange(c.x + big) && IsModelDoubleInRange(c.y + big);
}

bool NormalizeArcDirection(CPoint centre, CPoint* start, CPoint* middle, CPoint* end)
{
    const double as = CalcLineAngle(centre, *start);
    const double am = CalcLineAngle(centre, *middle);
    const double ae = CalcLineAngle(centre, *end);
    // The order is right when the angles rise from start through middle to end, or when the arc
    // passes angle 0 and middle lies on either side of it. Start 350, middle 10, end 30 degrees is
    // kept; start 30, middle 10, end 350 is swapped.
    if ((am >= as && ae >= am) || (as >= ae && (ae >= am || am >= as)))
        return false;
    std::swap(*start, *end);
    return true;
}

int CalcArcLength(CPoint start, CPoint middle, CPoint end)
{
    CPoint c;
    UINT r = 0;
    // Three points in a line are drawn and sewn as the polyline through them.
    if (CalcCircleFrom3Points(start, middle, end, &c, &r) == kCircleCollinear)
        return TruncToInt(CalcDistance(start, middle) + CalcDistance(middle, end));
    // The circumference is cut to whole units before the share of the sweep is taken: radius 100
    // gives 628, and a quarter turn of it 157.
    const double circumference = std::trunc(kTwoPi * r);
    NormalizeArcDirection(c, &start, &middle, &end);
    double as = 0.0, sweep = 0.0;
    ArcStartAndSweep(c, start, end, &as, &sweep);
    return TruncToInt(sweep / kTwoPi * circumference);
}

bool CalcArcBoundingRect(CPoint start, CPoint middle, CPoint end, RECT* out)
{
    CPoint c;
    UINT radius = 0;
    // Starting values that the first point or crossing replaces. Here top gathers the largest y
    // and bottom the smallest; the exchange near the end puts them into the order of a RECT.
    std::int64_t left = 65535, top = -65535, right = -65535, bottom = 65535;
    if (CalcCircleFrom3Points(start, middle, end, &c, &radius) == kCircleCollinear) {
        // Drawn as the polyline through the three points, so that is its box.
        for (const CPoint p : {start, middle, end}) {
            left = std::min<std::int64_t>(left, p.x);
            right = std::max<std::int64_t>(right, p.x);
            top = std::max<std::int64_t>(top, p.y);
            bottom = std::min<std::int64_t>(bottom, p.y);
        }
    } else {
        // NormalizeArcDirection, keeping the angles it takes: the crossings are found
        // from the same two, each taken once.
        double as = CalcLineAngle(c, start);
        const double am = CalcLineAngle(c, middle);
        double ae = CalcLineAngle(c, end);
        if (!((am >= as && ae >= am) || (as >= ae && (ae >= am || am >= as)))) {
            std::swap(start, end);
            std::swap(as, ae);
        }
        // An arc reaches beyond its two ends only where it crosses an axis direction from the
        // centre, so those crossings and the ends together give the box. A quarter from (10, 0) to
        // (0, 10) about the origin crosses none, and its ends alone span 0 to 10 both ways.
        bool at90 = false, at180 = false, at270 = false, at0 = false;
        GetArcQuadrantCrossings(as, ae, &at90, &at180, &at270, &at0);
        const std::int64_t r = radius;
        if (at90)
            top = c.y + r;
        if (at180)
            left = c.x - r;
        if (at270)
            bottom = c.y - r;
        if (at0)
            right = c.x + r;
        left = std::min<std::int64_t>({left, start.x, end.x});
        right = std::max<std::int64_t>({right, start.x, end.x});
        top = std::max<std::int64_t>({top, start.y, end.y});
        bottom = std::min<std::int64_t>({bottom, start.y, end.y});
    }
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    out->left = SaturateToInt(left);
    out->top = SaturateToInt(top);
    out->right = SaturateToInt(right);
    out->bottom = SaturateToInt(bottom);
    const auto inRange = [](std::int64_t v) { return v >= -32768 && v <= 32767; };
    return inRange(left) && inRange(top) && inRange(right) && inRange(bottom);
}

void GetArcQuadrantCrossings(double a0, double a1, bool* at90, bool* at180, bool* at270, bool* at0)
{
    *at90 = *at180 = *at270 = *at0 = false;
    // An angle exactly on an axis belongs to the quadrant before it, so an arc that ends at 90
    // degrees does not cross there. One that starts at 90 does report it, which leaves the box
    // unchanged because its start is already that extreme.
    const auto quadrant = [](double a) {
        if (a <= kHalfPi)
            return 0;
        if (a <= kPi)
            return 1;
        if (a <= kThreeHalfPi)
            return 2;
        return 3;
    };
    bool* const leaving[4] = {at90, at180, at270, at0};
    const int q0 = quadrant(a0), q1 = quadrant(a1);
    if (q0 == q1) {
        // With both angles in one quadrant the arc either stays inside it or goes nearly all the
        // way round: from 80 to 10 degrees it passes all four axes.
        if (a0 > a1)
            *at90 = *at180 = *at270 = *at0 = true;
        return;
    }
    // Leaving quadrant q crosses the axis at its upper end, and the remainder wraps the fourth to
    // the first. From 100 to 10 degrees the walk visits quadrants 1, 2 and 3 and marks 180, 270
    // and 0.
    for (int q = q0; q != q1; q = (q + 1) % 4)
        *leaving[q] = true;
}

bool NormalizeEllipseAxes(CPoint centre, CPoint* axis1, CPoint* axis2)
{
    // Works on copies so that a failed mirroring leaves the caller's points as they were. On
    // success the first axis is at least as long as the second, give or take rounding in the
    // mirroring.
    CPoint a1 = *axis1, a2 = *axis2;
    if (CalcDistance(a2, centre) > CalcDistance(a1, centre))
        std::swap(a1, a2);
    double d = CalcLineAngle(centre, a2) - CalcLineAngle(centre, a1);
    if (d < 0.0)
        d += kTwoPi;
    // A negative sine means the second axis lies more than half a turn on from the first.
    // Mirroring it across the first moves it to the other side, for example from 270 to 90
    // degrees, and the ellipse stays the same.
    if (std::sin(d) < 0.0) {
        const CStraightLine axis(centre.x, centre.y, a1.x, a1.y);
        if (!axis.MirrorPoint(&a2))
            return false;
    }
    *axis1 = a1;
    *axis2 = a2;
    return true;
}

double CalcPolygonSideLength(UINT r, short n)
{
    const double diameter = 2.0 * r;
    // A polygon without sides has no side.
    if (n < 1)
        return 0.0;
    if (n == 1 || n == 2)
        return diameter;
    if (n == 3)
        return diameter * std::cos(kPi / 6.0);
    if (n == 4)
        return diameter * std::cos(kPi / 4.0);
    // The side is the chord of one n-th of the circle, 2r * sin(pi / n); the cosines above are the
    // same value for 3 and 4. With r = 100 a triangle has sides of about 173.2 and a hexagon of
    // 100.
    return diameter * std::sin(kTwoPi / (2.0 * n));
}

void CalcPointOnCircleAtChord(CPoint* out, CPoint centre, UINT r, CPoint from, double chord)
{
    if (r == 0) {
        *out = centre;
        return;
    }
    // A chord longer than the diameter reaches the opposite point, not NaN.
    const double half = std::clamp(chord * 0.5 / r, -1.0, 1.0);
    // A chord c spans the angle 2 * asin(c / 2r) at the centre: a chord as long as the radius
    // turns the point by 60 degrees. The turn is at most pi, so one subtraction below brings the
    // angle back.
    double a = CalcLineAngle(centre, from) + 2.0 * std::asin(half);
    if (a > kTwoPi)
        a -= kTwoPi;
    PolarToPoint(out, centre, r, a);
}

// ---- Polar points, offsets, rotation and rectangles -----------------------------

void PolarToPoint(CPoint* out, CPoint centre, UINT r, double angle)
{
    *out = PolarPoint(centre, r, angle);
}

void PolarToPointYDown(CPoint* out, CPoint centre, UINT r, double angle)
{
    double cosTerm = 0.0, sinTerm = 0.0;
    PolarTerms(r, angle, &cosTerm, &sinTerm);
    // The range result is not passed on, so the caller gets the point without learning whether it
    // fits the model range.
    WriteRounded(centre.x + cosTerm, centre.y - sinTerm, out);
}

bool OffsetPointPolar(CPoint p, double d, double angle, CPoint* out)
{
    double cosTerm = 0.0, sinTerm = 0.0;
    PolarTerms(d, angle, &cosTerm, &sinTerm);
    return WriteRounded(p.x + cosTerm, p.y + sinTerm, out);
}

bool GetPointAlongSegment(CPoint p1, CPoint p2, double d, CPoint* out)
{
    // Equal points have no direction and would divide by a zero length.
    if (p1 == p2) {
        *out = p1;
        return true;
    }
    // The distance as a share of the length: 10 along (0, 0)-(30, 40) is 10 / 50 = 0.2, which
    // gives (6, 8). A share above 1 or below 0 continues the line past its ends.
    const double f = d / CalcDistance(p1, p2);
    return WriteRounded(p1.x + (static_cast<double>(p2.x) - p1.x) * f,
                        p1.y + (static_cast<double>(p2.y) - p1.y) * f, out);
}

bool OffsetSegmentRight(CPoint p1, CPoint p2, double d, CPoint* q1, CPoint* q2)
{
    // For (0, 0)-(10, 0) and d = 5 the angle becomes 270 degrees and the offset segment (0,
    // -5)-(10, -5). If the first point leaves the range, q1 is already written and q2 is
    // untouched.
    double a = CalcLineAngle(p1, p2) - kHalfPi;
    if (a < 0.0)
        a += kTwoPi;
    if (!OffsetPointPolar(p1, d, a, q1))
        return false;
    return OffsetPointPolar(p2, d, a, q2);
}

bool OffsetSegmentLeft(CPoint p1, CPoint p2, double d, CPoint* q1, CPoint* q2)
{
    double a = CalcLineAngle(p1, p2) + kHalfPi;
    if (a > kTwoPi)
        a -= kTwoPi;
    if (!OffsetPointPolar(p1, d, a, q1))
        return false;
    return OffsetPointPolar(p2, d, a, q2);
}

CPoint RotatePointRightAngle(CPoint centre, CPoint p, int degrees)
{
    // Whole-number differences keep quarter turns exact, with no sine or cosine to round: (10, 0)
    // about the origin turned by 90 is (0, 10).
    const std::int64_t dx = static_cast<std::int64_t>(p.x) - centre.x;
    const std::int64_t dy = static_cast<std::int64_t>(p.y) - centre.y;
    switch (degrees) {
    case 90:
        return {SaturateToInt(centre.x - dy), SaturateToInt(centre.y + dx)};
    case 180:
        return {SaturateToInt(centre.x - dx), SaturateToInt(centre.y - dy)};
    case 270:
        return {SaturateToInt(centre.x + dy), SaturateToInt(centre.y - dx)};
    default:
        return centre;
    }
}

bool RotatePointDegrees(CPoint centre, double degrees, CPoint* p)
{
    double a = degrees / 180.0 * kPi;
    if (a < 0.0)
        a += kTwoPi;
    a = std::fmod(a, kTwoPi);
    // Both differences are taken before the result is written, because p is input and output at
    // once.
    const double dx = static_cast<double>(p->x) - centre.x;
    const double dy = static_cast<double>(p->y) - centre.y;
    const double c = std::cos(a), s = std::sin(a);
    return WriteRounded(centre.x + dx * c - dy * s, centre.y + dx * s + dy * c, p);
}

void GetSquareAroundPoint(RECT* out, int x, int y, int r)
{
    *out = RECT{SumSaturated(x, 0, r), SumSaturated(y, 0, r), SumSaturated(x, r), SumSaturated(y, r)};
}

void UnionRectNonEmpty(RECT* out, RECT a, RECT b)
{
    // Only four zeros mean empty; a rectangle without area elsewhere, such as one with all edges
    // at 5, still stretches the union.
    const auto allZero = [](const RECT& r) {
        return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
    };
    if (allZero(a)) {
        *out = b;
        return;
    }
    if (allZero(b)) {
        *out = a;
        return;
    }
    *out = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

void FitRectKeepAspect(RECT reference, RECT* target)
{
    // The corner both rectangles share stays fixed. If several match, the first test that succeeds
    // decides, so with only the right edge moved the top left corner holds and the height grows
    // downward. With no shared corner the target is left alone.
    CPoint anchor;
    if (reference.left == target->left && reference.top == target->top)
        anchor = CPoint(reference.left, reference.top);
    else if (reference.right == target->right && reference.top == target->top)
        anchor = CPoint(reference.right, reference.top);
    else if (reference.left == target->left && reference.bottom == target->bottom)
        anchor = CPoint(reference.left, reference.bottom);
    else if (reference.right == target->right && reference.bottom == target->bottom)
        anchor = CPoint(reference.right, reference.bottom);
    else
        return;
    const double refWidth = static_cast<double>(reference.right) - reference.left;
    const double refHeight = static_cast<double>(reference.bottom) - reference.top;
    // A reference without area has no aspect to keep.
    if (refWidth == 0.0 || refHeight == 0.0)
        return;
    const double sx = (static_cast<double>(target->right) - target->left) / refWidth;
    const double sy = (static_cast<double>(target->bottom) - target->top) / refHeight;
    // The larger factor wins, so an enlarged target is covered in both directions: a 100 by 50
    // reference and a 150 by 60 target give 1.5 and 1.2, and the result is 150 by 75.
    const double s = std::max(sx, sy);
    const auto scaled = [s](int edge, int origin) {
        return TruncToInt(origin + RoundHalfAway((static_cast<double>(edge) - origin) * s));
    };
    target->left = scaled(reference.left, anchor.x);
    target->top = scaled(reference.top, anchor.y);
    target->right = scaled(reference.right, anchor.x);
    target->bottom = scaled(reference.bottom, anchor.y);
}

double ChooseDesignScale(double widthMm, double heightMm)
{
    // Sizes are compared in whole hundredths of a millimetre, so below 6001 means up to 60.00 mm.
    // The longer side decides: 120 by 80 mm gives 12000 and the scale 0.01. A design without size
    // gets the same 0.025 as one above 150 and up to 400 mm.
    const double w = std::trunc(widthMm * 100.0);
    const double h = std::trunc(heightMm * 100.0);
    const double m = std::max(w, h);
    if (w == 0.0 && h == 0.0)
        return 0.025;
    if (m < 6001.0)
        return 0.005;
    if (m < 15001.0)
        return 0.01;
    if (m > 40000.0)
        return 0.05;
    return 0.025;
}
