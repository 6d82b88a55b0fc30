#include "model/Shape.h"

#include "model/Curves.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The rectangle that min/max collection starts from.
constexpr CRect kEmptyBounds(60000, 60000, -60000, -60000);

constexpr double kMaxEllipseAxisSamples = 131072.0;

void Include(CRect* r, CPoint p)
{
    r->left = std::min(r->left, p.x);
    r->top = std::min(r->top, p.y);
    r->right = std::max(r->right, p.x);
    r->bottom = std::max(r->bottom, p.y);
}

} // namespace

CRect CShape::GetBoundingRect(bool precise) const
{
    CRect r = kEmptyBounds;
    switch (type) {
    case kLine:
        Include(&r, p1);
        Include(&r, p2);
        break;
    case kArc: {
        RECT box;
        CalcArcBoundingRect(p1, p2, p3, &box);
        r = box;
        break;
    }
    case kCircle: {
        const double radius = RoundHalfAway(CalcDistance(p1.x, p1.y, p2.x, p2.y));
        r.SetRect(TruncToInt(p1.x - radius), TruncToInt(p1.y - radius), TruncToInt(p1.x + radius),
                  TruncToInt(p1.y + radius));
        break;
    }
    case kCircle3Points: {
        CPoint centre(0, 0);
        UINT radius = 0;
        if (CalcCircleFrom3Points(p1, p2, p3, &centre, &radius) == kCircleCollinear) {
            // Drawn as the line from the first point to the third.
            Include(&r, p1);
            Include(&r, p3);
            break;
        }
        const double rr = radius;
        r.SetRect(TruncToInt(centre.x - rr), TruncToInt(centre.y - rr), TruncToInt(centre.x + rr),
                  TruncToInt(centre.y + rr));
        break;
    }
    case kEllipse:
        r = GetEllipseRect();
        break;
    case kCurve:
        r = precise ? GetCurveRect() : GetCurveControlRect();
        break;
    default:
        break;
    }
    return r;
}

CRect CShape::GetEllipseRect() const
{
    const double x0 = p1.x, y0 = p1.y;
    // The tilt of the first axis with y taken upward.
    const double rise = y0 - p2.y;
    const double run = static_cast<double>(p2.x) - x0;
    double phi = 0.0;
    if (run != 0.0)
        phi = std::atan(rise / run);
    else if (rise != 0.0)
        phi = rise > 0.0 ? kHalfPi : -kHalfPi;
    const double a = std::trunc(CalcDistance(p1.x, p1.y, p2.x, p2.y));
    const double b = std::trunc(CalcDistance(p1.x, p1.y, p3.x, p3.y));
    // About one sample per unit of the longer axis; no ellipse of the model range
    // has an axis beyond the cap, which only bounds the loop for stray values.
    const double larger = std::min(std::max(a, b), kMaxEllipseAxisSamples);
    // An ellipse without extent is its centre.
    const double step = larger > 0.0 ? kTwoPi / larger : kTwoPi;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    CRect r = kEmptyBounds;
    const auto sample = [&](long long i) {
        const double t = static_cast<double>(i) * step;
        const double x = a * std::cos(t), y = b * std::sin(t);
        Include(&r, CPoint(TruncToInt(x0 + std::trunc(x * cosPhi - y * sinPhi)),
                           TruncToInt(y0 - std::trunc(x * sinPhi + y * cosPhi))));
    };
    // The loop's count of samples: the first i with i * step not below 2 pi (every
    // smaller i, from a little below the quotient, is below it).
    long long samples = std::max(0LL, static_cast<long long>(kTwoPi / step) - 2);
    while (static_cast<double>(samples) * step < kTwoPi)
        ++samples;
    // Each coordinate is a sinusoid of the parameter, x - x0 = A cos(t + psi) and
    // y0 - y = B cos(t - chi), and each extreme of the rectangle is the truncation of the
    // extreme sample. The sample nearest an extreme's parameter (within step / 2) comes
    // within A (1 - cos(step / 2)) of it; every sample further than `half` from it lies
    // below that by more than a millionth of A + 1, far beyond the rounding of either, so
    // the samples within `half` of the four extremes give the rectangle of them all.
    const double A = std::hypot(a * cosPhi, b * sinPhi), B = std::hypot(a * sinPhi, b * cosPhi);
    if (larger < 16.0 || samples < 64 || larger < std::max(a, b)) {
        for (long long i = 0; i < samples; ++i)
            sample(i);
        return r;
    }
    const auto near = [&](double extreme, double amplitude) {
        const double fall = (1.0 - std::cos(step * 0.5)) + 1e-6 * (1.0 + 1.0 / std::max(amplitude, 1e-3));
        const double half = fall >= 1.0 ? kPi : std::acos(1.0 - fall);
        const long long reach = static_cast<long long>(std::ceil(half / step)) + 2;
        if (2 * reach + 1 >= samples) {
            for (long long i = 0; i < samples; ++i)
                sample(i);
            return;
        }
        double centre = std::fmod(extreme, kTwoPi);
        if (centre < 0.0)
            centre += kTwoPi;
        const auto middle = static_cast<long long>(std::llround(centre / step));
        for (long long k = middle - reach; k <= middle + reach; ++k)
            sample(((k % samples) + samples) % samples);
    };
    const double psi = std::atan2(b * sinPhi, a * cosPhi);
    const double chi = std::atan2(b * cosPhi, a * sinPhi);
    near(-psi, A);
    near(kPi - psi, A);
    near(chi, B);
    near(chi + kPi, B);
    return r;
}

CRect CShape::GetCurveControlRect() const
{
    CPoint c0 = p1, c1 = p2, c2 = p3, c3 = p4;
    HermiteToBezier(&c0, &c1, &c2, &c3);
    CRect r = kEmptyBounds;
    for (const CPoint p : {c0, c1, c2, c3})
        Include(&r, p);
    return r;
}

CRect CShape::GetCurveRect() const
{
    CRect r = kEmptyBounds;
    Include(&r, p1);
    Include(&r, p3);
    if (p2 == CPoint(0, 0) || p4 == CPoint(0, 0))
        return r;
    const std::vector<CPoint> segment{p1, p2, p3, p4};
    double ax, ay, bx, by, cx, cy, dx, dy, chord;
    GetCurveSegmentCoefficients(segment, 1, &ax, &ay, &bx, &by, &cx, &cy, &dx, &dy, &chord);
    if (chord > 1.0) {
        short left = TruncToShort(r.left), right = TruncToShort(r.right);
        short top = TruncToShort(r.top), bottom = TruncToShort(r.bottom);
        ExtendRangeByCubicExtrema(ax, bx, cx, dx, &left, &right);
        ExtendRangeByCubicExtrema(ay, by, cy, dy, &top, &bottom);
        r.SetRect(left, top, right, bottom);
    }
    return r;
}

int CalcCubicExtremaOnSegment(const double* a, const double* b, const double* c, const double* d, double t[2],
                              double v[2])
{
    const auto value = [&](double s) {
        return std::clamp(((*a * s + *b) * s + *c) * s + *d, -32768.0, 32767.0);
    };
    // Roots of the derivative 3a s^2 + 2b s + c by the cancellation-free form: a
    // cubic term that is nearly zero would otherwise lose the parabola's vertex.
    const double qa = 3.0 * *a, qb = 2.0 * *b, qc = *c;
    const double disc = qb * qb - 4.0 * qa * qc;
    if (disc < 0.0)
        return 0;
    double roots[2];
    int count = 0;
    if (qa == 0.0) {
        if (qb != 0.0)
            roots[count++] = -qc / qb;
    } else {
        const double q = -0.5 * (qb + std::copysign(std::sqrt(disc), qb));
        if (q != 0.0) {
            roots[count++] = q / qa;
            roots[count++] = qc / q;
        } else {
            roots[count++] = 0.0;
        }
    }
    int found = 0;
    for (int i = 0; i < count; ++i) {
        const double s = roots[i];
        if (s >= 0.0 && s <= 1.0) {
            t[found] = s;
            v[found] = value(s);
            ++found;
        }
    }
    return found;
}

int ExtendRangeByCubicExtrema(double a, double b, double c, double d, short* lo, short* hi)
{
    double t[2], v[2];
    const int n = CalcCubicExtremaOnSegment(&a, &b, &c, &d, t, v);
    for (int i = 0; i < n; ++i) {
        const short value = TruncToShort(v[i]);
        *lo = std::min(*lo, value);
        *hi = std::max(*hi, value);
    }
    return 0;
}
