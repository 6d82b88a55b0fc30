/*
 * Computes tangents, lengths and point lists for the splines and ellipses of outlines. A spline is
 * a flat array in which each point is followed by its tangent, a direction scaled to
 * kTangentScale; CalcSplineTangents fills these in, and the segment functions then read them, so
 * it has to run first. Segment length comes from integrating the speed of a cubic, and length
 * divided by pitch sets how many samples are taken. Ellipses come as five points, of which the
 * centre and two axis ends are read. Negative results mean failure, while 1 marks a usable but
 * special outcome.
 */
#include "model/Curves.h"

#include "model/CheckedIndex.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// The speed of an ellipse of semi-axes a and b at parameter t, with k = (a^2 - b^2) / b^2.
double EllipseSpeed(double a, double b, double k, double t)
{
    // The root equals sqrt(a^2 sin^2 t + b^2 cos^2 t). With a = 5, b = 3 and t = pi/2, k is 16/9
    // and the result 3 * 5/3 = 5.
    const double s = std::sin(t);
    if (b == 0.0) // k would be infinite; the same speed without it
        return std::fabs(a * s);
    return b * std::sqrt(k * s * s + 1.0);
}

double Sign(double v)
{
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

// The stored tangent: the direction scaled to 20000, truncated. A vanishing
// direction stays (0, 0) rather than dividing by zero.
CPoint ScaledTangent(double mx, double my)
{
    const double length = std::hypot(mx, my);
    // Written as a negation so that a NaN length also ends here. A direction (3, 4) has length 5
    // and is stored as (12000, 16000).
    if (!(length > 0.0))
        return {0, 0};
    return {TruncToShort(mx * kTangentScale / length), TruncToShort(my * kTangentScale / length)};
}

bool MovedAtLeast3(CPoint a, CPoint b)
{
    // Each axis is tested on its own: a step of (2, 2) does not count, (3, 0) does. The wider type
    // keeps the difference of distant coordinates from overflowing.
    return std::abs(static_cast<long long>(a.x) - b.x) >= 3 ||
           std::abs(static_cast<long long>(a.y) - b.y) >= 3;
}

// Enough samples for any ellipse of the model range; more only cost time, since
// points closer than 3 units are dropped anyway.
constexpr double kMaxEllipseSamples = 1 << 20;

} // namespace

int CalcSplineTangents(std::vector<CPoint>& points)
{
    const int count = static_cast<int>(points.size());
    if (count < 1 || count % 2 != 0)
        return -1;
    const int n = count / 2;
    // One or two points define no bend. Zero tangents make the segment a straight line, and 1
    // tells the caller that this happened.
    if (n < 3) {
        for (int i = 1; i < count; i += 2)
            points[i] = CPoint(0, 0);
        return 1;
    }

    const CPoint pa = points[count - 6], pb = points[count - 4], pc = points[count - 2];
    const double d0x = static_cast<double>(pb.x) - pa.x, d0y = static_cast<double>(pb.y) - pa.y;
    const double d1x = static_cast<double>(pc.x) - pb.x, d1y = static_cast<double>(pc.y) - pb.y;
    const double l0 = std::hypot(d0x, d0y), l1 = std::hypot(d1x, d1y);
    // Both chord lengths are divisors below, so neighbouring points that coincide are refused
    // before any tangent is changed.
    if (l0 < 0.01 || l1 < 0.01)
        return -2;

    if (n == 3) {
        double mx[3] = {}, my[3] = {};
        // On a horizontal line the tangents are plain directions. Where the line turns back, the
        // middle point takes the second chord's: 10 then -4 gives 1, -1, -1. The next branch does
        // the same for a vertical line.
        if (d0y == 0.0 && d1y == 0.0) {
            mx[0] = Sign(d0x), mx[1] = Sign(d1x), mx[2] = Sign(d1x);
        } else if (d0x == 0.0 && d1x == 0.0) {
            my[0] = Sign(d0y), my[1] = Sign(d1y), my[2] = Sign(d1y);
        } else {
            // The outer rows make the second derivative zero at both ends, the middle row makes it
            // continuous at the middle point. For chords (10, 0) and (0, 10) the x values come out
            // as 1.25, 0.5, -0.25 and the y values as -0.25, 0.5, 1.25, so the middle tangent is
            // stored as (14142, 14142).
            const double rows[3][3] = {{0.0, 2.0 * l0, l0}, {l1, 2.0 * (l0 + l1), l0}, {l1, 2.0 * l1, 0.0}};
            const double rhsX[3] = {3.0 * d0x, 3.0 * (l1 * d0x / l0 + l0 * d1x / l1), 3.0 * d1x};
            const double rhsY[3] = {3.0 * d0y, 3.0 * (l1 * d0y / l0 + l0 * d1y / l1), 3.0 * d1y};
            const int solvedX = SolveTridiagonal(3, rows, rhsX, mx);
            const int solvedY = solvedX == 0 ? SolveTridiagonal(3, rows, rhsY, my) : solvedX;
            // No memory for the solution is no answer about the curve: the command that
            // asked fails as on any failed allocation, instead of taking it for a curve
            // that cannot be made and doing nothing, silently.
            if (solvedY == -2)
                throw std::bad_alloc();
            if (solvedY != 0)
                return -1;
        }
        for (int i = 0; i < 3; ++i)
            points[2 * i + 1] = ScaledTangent(mx[i], my[i]);
        return 0;
    }

    const double det = 4.0 * l1 * (l0 + l1) - l1 * l1;
    if (std::fabs(det) < 1e-5)
        return -1;
    // With four or more points, the tangent of the third last point is an input and stays as
    // stored, so it must already hold the result of an earlier call. Append points one at a time
    // and call after each.
    const CPoint prev = points[count - 5];
    const auto solve = [&](double d0, double d1, double mPrev, double* m1, double* m2) {
        const double r1 = 3.0 * (l1 * d0 / l0 + l0 * d1 / l1) - l1 * mPrev;
        const double r2 = 3.0 * d1;
        *m1 = (r1 * 2.0 * l1 - l1 * r2) / det;
        *m2 = (2.0 * (l0 + l1) * r2 - l1 * r1) / det;
    };
    double m1x = 0, m2x = 0, m1y = 0, m2y = 0;
    solve(d0x, d1x, prev.x / static_cast<double>(kTangentScale), &m1x, &m2x);
    solve(d0y, d1y, prev.y / static_cast<double>(kTangentScale), &m1y, &m2y);
    // Only the last two tangents are rewritten, so segments that end at the third last point or
    // earlier keep their shape.
    points[count - 3] = ScaledTangent(m1x, m1y);
    points[count - 1] = ScaledTangent(m2x, m2y);
    return 0;
}

int SolveTridiagonal(int n, const double (*rows)[3], const double* rhs, double* out)
{
    // Each row holds the factors below, on and above the diagonal. The first entry of the first
    // row and the last entry of the last row are never read. The output is written only on
    // success.
    if (n < 3)
        return -1;
    std::vector<double> g;
    std::vector<double> w;
    try {
        g.resize(static_cast<std::size_t>(n));
        w.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    w[0] = rows[0][1];
    g[0] = rhs[0];
    if (w[0] == 0.0)
        return -1;
    // Elimination runs without exchanging rows, so a zero pivot ends it with -1. For rows (0, 20,
    // 10), (10, 40, 10), (10, 20, 0) and right side 30, 30, 0, the second pivot is 40 - 0.5 * 10 =
    // 35 and its right side 15.
    for (int k = 1; k < n; ++k) {
        const double m = rows[k][0] / w[k - 1];
        w[k] = rows[k][1] - m * rows[k - 1][2];
        g[k] = rhs[k] - m * g[k - 1];
        if (w[k] == 0.0)
            return -1;
    }
    // Each unknown needs the one after it, so the solution is filled from the last element
    // backwards.
    out[n - 1] = g[n - 1] / w[n - 1];
    for (int k = n - 2; k >= 0; --k)
        out[k] = (g[k] - rows[k][2] * out[k + 1]) / w[k];
    return 0;
}

bool HermiteToBezier(CPoint* p0, CPoint* t0, CPoint* p1, CPoint* t1)
{
    // The results overwrite the arguments, so both end points are copied before anything is
    // stored.
    const CPoint start = *p0, end = *p1;
    const double length = CalcDistance(start.x, start.y, end.x, end.y);
    const auto control = [length](int base, int tangent, double sign) {
        // A control point lies a third of the chord along the tangent, forwards from the start and
        // backwards from the end. From (0, 0) to (300, 0) with tangent (20000, 0), the first one
        // is (100, 0).
        return TruncToInt(RoundHalfAway(base + sign * (tangent * length / 3.0 / kTangentScale)));
    };
    const CPoint c1(control(start.x, t0->x, 1.0), control(start.y, t0->y, 1.0));
    const CPoint c2(control(end.x, t1->x, -1.0), control(end.y, t1->y, -1.0));
    *t0 = c1;
    *p1 = c2;
    *t1 = end;
    return true;
}

int GetCurveSegmentCoefficients(const std::vector<CPoint>& points, int n, double* ax, double* ay, double* bx,
                                double* by, double* cx, double* cy, double* dx, double* dy, double* length)
{
    if (n < 1)
        return -1;
    // Segments count from 1, and segment n uses entries 2n-2 to 2n+1, so segment 2 reads 2 to 5.
    // An n beyond the last segment raises CInvalidArgumentException instead of returning a status.
    const CPoint p0 = CheckedAt(points, 2 * n - 2);
    const CPoint t0 = CheckedAt(points, 2 * n - 1);
    const CPoint p1 = CheckedAt(points, 2 * n);
    const CPoint t1 = CheckedAt(points, 2 * n + 1);
    const double l = CalcDistance(p0.x, p0.y, p1.x, p1.y);
    // The stored direction becomes a derivative over t from 0 to 1 by multiplying it with the
    // chord: 20000 on a chord of 300 gives 300.
    const double t0x = t0.x / static_cast<double>(kTangentScale) * l;
    const double t0y = t0.y / static_cast<double>(kTangentScale) * l;
    const double t1x = t1.x / static_cast<double>(kTangentScale) * l;
    const double t1y = t1.y / static_cast<double>(kTangentScale) * l;
    *ax = 2.0 * p0.x - 2.0 * p1.x + t0x + t1x;
    *ay = 2.0 * p0.y - 2.0 * p1.y + t0y + t1y;
    *bx = 3.0 * p1.x - 3.0 * p0.x - 2.0 * t0x - t1x;
    *by = 3.0 * p1.y - 3.0 * p0.y - 2.0 * t0y - t1y;
    *cx = t0x;
    *cy = t0y;
    *dx = p0.x;
    *dy = p0.y;
    *length = l;
    return 0;
}

// These are the factors of the squared derivative, (3at^2 + 2bt + c)^2 summed over x and y,
// multiplied out once so that each evaluation is one polynomial.
CCurveSpeed::CCurveSpeed(double ax, double bx, double cx, double ay, double by, double cy)
    : c4(9.0 * (ax * ax + ay * ay)), c3(12.0 * (ax * bx + ay * by)),
      c2(4.0 * (bx * bx + by * by) + 6.0 * (ax * cx + ay * cy)), c1(4.0 * (bx * cx + by * cy)),
      c0(cx * cx + cy * cy)
{}

double CCurveSpeed::operator()(double t) const
{
    const double squared = c4 * t * t * t * t + c3 * t * t * t + c2 * t * t + c1 * t + c0;
    // Rounding can push a vanishing speed just below zero.
    return std::sqrt(std::max(0.0, squared));
}

double CalcBezierLength(double ax, double bx, double cx, double ay, double by, double cy, double t0,
                        double t1)
{
    // The x factors come first and then the y factors, unlike GetCurveSegmentCoefficients, which
    // alternates them.
    return SimpsonIntegrate(CCurveSpeed(ax, bx, cx, ay, by, cy), t0, t1);
}

int CalcCurveSegmentLength(const std::vector<CPoint>& points, int n, double* length)
{
    const int count = static_cast<int>(points.size());
    // Six entries are three points and therefore segments 1 and 2. Testing n here keeps the
    // element access below from throwing.
    if (count == 0 || count % 2 != 0 || n < 1 || n > count / 2 - 1)
        return -1;
    double ax, ay, bx, by, cx, cy, dx, dy, chord;
    const int status = GetCurveSegmentCoefficients(points, n, &ax, &ay, &bx, &by, &cx, &cy, &dx, &dy, &chord);
    if (status != 0)
        return status;
    *length = CalcBezierLength(ax, bx, cx, ay, by, cy, 0.0, 1.0);
    return 0;
}

int SampleCurveSegment(const std::vector<CPoint>& points, int n, int k, int* added, std::vector<CPoint>* out)
{
    // k counts both ends, so 3 is the least that leaves a sample between them. The points are
    // appended to out, which is not cleared.
    if (k < 3)
        return -1;
    double ax, ay, bx, by, cx, cy, dx, dy, chord;
    const int status = GetCurveSegmentCoefficients(points, n, &ax, &ay, &bx, &by, &cx, &cy, &dx, &dy, &chord);
    if (status != 0)
        return status;
    CPoint last = CheckedAt(points, 2 * n - 2);
    out->push_back(last);
    *added = 1;
    bool clamped = false;
    for (int i = 1; i <= k - 2; ++i) {
        const double t = std::min(1.0, static_cast<double>(i) / (k - 1));
        CPoint p;
        if (ClampToShortPoint(((ax * t + bx) * t + cx) * t + dx, ((ay * t + by) * t + cy) * t + dy, &p) != 0)
            clamped = true;
        // The distance is taken from the last point kept, not the last one computed, so small
        // steps add up until they count.
        if (MovedAtLeast3(p, last)) {
            out->push_back(p);
            last = p;
            ++*added;
        }
    }
    // The end point is stored exactly and without the distance test, so it may lie close to the
    // point before it.
    out->push_back(CheckedAt(points, 2 * n));
    ++*added;
    return clamped ? 1 : 0;
}

int SplitCurveIntoPoints(const std::vector<CPoint>& points, double pitch, std::vector<CPoint>* out)
{
    out->clear();
    const int count = static_cast<int>(points.size());
    if (count % 2 != 0 || count < 4)
        return -1;
    // Without a positive pitch there is no division to make.
    if (!(pitch > 0.0))
        return -1;
    // Each segment writes both its ends, so a joint between two segments appears twice in a row in
    // the output.
    for (int n = 1; n <= count / 2 - 1; ++n) {
        double length = 0.0;
        CalcCurveSegmentLength(points, n, &length);
        // Saturated, so a long segment at a fine pitch keeps the most samples.
        const int k = std::max<int>(4, TruncToShort(length / pitch));
        int added = 0;
        SampleCurveSegment(points, n, k, &added, out);
    }
    return 0;
}

int GetEllipseAxes(const std::vector<CPoint>& points, double* theta1, double* theta2, double* a, double* b)
{
    const CPoint c = CheckedAt(points, 0);
    const CPoint e1 = CheckedAt(points, 1);
    const CPoint e2 = CheckedAt(points, 2);
    const double v1x = static_cast<double>(e1.x) - c.x, v1y = static_cast<double>(e1.y) - c.y;
    const double v2x = static_cast<double>(e2.x) - c.x, v2y = static_cast<double>(e2.y) - c.y;
    // An axis of length zero has no direction, so no angle could be given for it.
    if ((v1x == 0.0 && v1y == 0.0) || (v2x == 0.0 && v2y == 0.0))
        return -1;
    const auto angle = [](double y, double x) {
        double t = std::atan2(y, x);
        if (t < 0.0)
            t += kTwoPi;
        // Adding a full turn to a tiny negative angle can round to the full turn itself; this
        // keeps the result below it.
        return t >= kTwoPi ? 0.0 : t;
    };
    *theta1 = angle(v1y, v1x);
    *theta2 = angle(v2y, v2x);
    *a = std::hypot(v1x, v1y);
    *b = std::hypot(v2x, v2y);
    return 0;
}

int ClampToShortPoint(double x, double y, CPoint* out)
{
    // Values that truncate into the range are not clamped.
    const auto inShort = [](double v) { return v > -32769.0 && v < 32768.0; };
    // Both coordinates are stored even when the result is -1, so a caller can go on with the
    // limited point.
    out->x = TruncToShort(x);
    out->y = TruncToShort(y);
    return inShort(x) && inShort(y) ? 0 : -1;
}

double CalcEllipseArcLengthSimpson(double a, double b, double t0, double t1)
{
    // The value 0 is only a filler, since EllipseSpeed does not use k when b is zero.
    const double k = b == 0.0 ? 0.0 : (a * a - b * b) / (b * b);
    return SimpsonIntegrate([a, b, k](double t) { return EllipseSpeed(a, b, k, t); }, t0, t1);
}

int CalcEllipseLength(const std::vector<CPoint>& points, double* length)
{
    if (points.size() != 5)
        return -1;
    double theta1, theta2, a, b;
    if (GetEllipseAxes(points, &theta1, &theta2, &a, &b) != 0)
        return -1;
    if (a <= 1.0)
        *length = 2.0 * b;
    else if (b <= 1.0)
        *length = 2.0 * a;
    else
        *length = 2.0 * CalcEllipseArcLengthSimpson(a, b, 0.0, kPi);
    return 0;
}

int SplitEllipseArcIntoPoints(const std::vector<CPoint>& points, int k, double startAngle, int* added,
                              std::vector<CPoint>* out)
{
    if (k < 3 || !(startAngle >= 0.0 && startAngle <= kTwoPi) || points.size() != 5)
        return -1;
    double theta1, theta2, a, b;
    if (GetEllipseAxes(points, &theta1, &theta2, &a, &b) != 0 || a <= 1.0 || b <= 1.0)
        return -1;
    const CPoint c = points[0];
    // Dividing by k - 1 makes the last sample fall on the first again: k = 9 gives steps of 45
    // degrees.
    const double step = kTwoPi / (k - 1);
    // The parameter is measured from the first axis. A start of 30 degrees with that axis at 90
    // gives -60, which becomes 300.
    double t0 = startAngle - theta1;
    if (t0 < 0.0)
        t0 += kTwoPi;
    // Only the first axis turns the ellipse. The second supplies its length and is taken to stand
    // at a right angle.
    const double cos1 = std::cos(theta1), sin1 = std::sin(theta1);
    out->clear();
    *added = 0;
    bool clamped = false;
    CPoint last;
    for (int i = 0; i < k; ++i) {
        double t = t0 + i * step;
        if (t >= kTwoPi)
            t -= kTwoPi;
        const double ct = std::cos(t), st = std::sin(t);
        CPoint p;
        if (ClampToShortPoint(c.x + a * cos1 * ct - b * sin1 * st, c.y + a * sin1 * ct + b * cos1 * st, &p) !=
            0)
            clamped = true;
        // The first point is kept without a test, as there is none to compare it with. The closing
        // sample is dropped when it is too near the last one kept.
        if (i == 0 || MovedAtLeast3(p, last)) {
            out->push_back(p);
            last = p;
            ++*added;
        }
    }
    return clamped ? 1 : 0;
}

int SplitEllipseIntoPoints(const std::vector<CPoint>& points, double pitch, int sx, int sy,
                           std::vector<CPoint>* out)
{
    double length = 0.0;
    if (CalcEllipseLength(points, &length) != 0)
        return -1;
    // Without a positive pitch there is no division to make.
    if (!(pitch > 0.0))
        return -1;
    // The limits are applied in double, before the cast, so a tiny pitch cannot overflow the int.
    const int k = static_cast<int>(std::max(8.0, std::min(std::trunc(length / pitch), kMaxEllipseSamples)));
    const CPoint c = points[0];
    const double start = CalcVectorAngle(static_cast<double>(sx) - c.x, static_cast<double>(sy) - c.y);
    int added = 0;
    // An axis of length 1 or less passes the length calculation but is refused here with -1.
    return SplitEllipseArcIntoPoints(points, k, start, &added, out);
}
