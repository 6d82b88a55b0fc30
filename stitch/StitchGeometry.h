#pragma once

#include "model/PlaneGeometry.h"
#include "model/PunchPoint.h"
#include "model/SafeConvert.h"
#include "platform/Geometry.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// Small geometry the stitch walks repeat for every needle point, kept inline.

// CalcDistance(a, b) compared with r, exactly as that comparison would come out,
// mostly without taking the distance: when the squared distance (exact below 2^53)
// lies clearly off r squared, the side is known; only near the boundary is the
// distance itself compared. The walks measure every length they compare with
// CalcDistance, so a step and the distance it is compared with agree to the bit.
namespace stitch_detail {
// -1: clearly below r, 1: clearly above r, 0: take the root.
inline int SideOfRadius(CPoint a, CPoint b, double r)
{
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    constexpr double kExact = 67108864.0; // 2^26
    if (!(r > 0.0) || !(std::fabs(dx) < kExact) || !(std::fabs(dy) < kExact))
        return 0;
    const double d2 = dx * dx + dy * dy;
    const double r2 = r * r;
    if (d2 < r2 * (1.0 - 1e-9))
        return -1;
    if (d2 > r2 * (1.0 + 1e-9))
        return 1;
    return 0;
}
} // namespace stitch_detail

// The three comparisons above against one radius, which a walk makes for every point it
// passes: r squared and its bounds are taken once, and each answer is the same bit for bit.
class CRadiusComparison
{
public:
    explicit CRadiusComparison(double r)
        : m_R(r), m_Usable(r > 0.0), m_Below(r * r * (1.0 - 1e-9)), m_Above(r * r * (1.0 + 1e-9))
    {}

    double Radius() const { return m_R; }
    bool Less(CPoint a, CPoint b) const
    {
        const int side = Side(a, b);
        return side != 0 ? side < 0 : CalcDistance(a, b) < m_R;
    }
    bool Greater(CPoint a, CPoint b) const
    {
        const int side = Side(a, b);
        return side != 0 ? side > 0 : CalcDistance(a, b) > m_R;
    }
    bool AtLeast(CPoint a, CPoint b) const
    {
        const int side = Side(a, b);
        return side != 0 ? side > 0 : CalcDistance(a, b) >= m_R;
    }

private:
    // stitch_detail::SideOfRadius with the bounds taken.
    int Side(CPoint a, CPoint b) const
    {
        const double dx = static_cast<double>(b.x) - a.x;
        const double dy = static_cast<double>(b.y) - a.y;
        constexpr double kExact = 67108864.0; // 2^26
        if (!m_Usable || !(std::fabs(dx) < kExact) || !(std::fabs(dy) < kExact))
            return 0;
        const double d2 = dx * dx + dy * dy;
        if (d2 < m_Below)
            return -1;
        if (d2 > m_Above)
            return 1;
        return 0;
    }

    double m_R;
    bool m_Usable;
    double m_Below;
    double m_Above;
};

inline bool DistanceLess(CPoint a, CPoint b, double r)
{
    const int side = stitch_detail::SideOfRadius(a, b, r);
    return side != 0 ? side < 0 : CalcDistance(a, b) < r;
}

inline bool DistanceGreater(CPoint a, CPoint b, double r)
{
    const int side = stitch_detail::SideOfRadius(a, b, r);
    return side != 0 ? side > 0 : CalcDistance(a, b) > r;
}

inline bool DistanceAtLeast(CPoint a, CPoint b, double r)
{
    const int side = stitch_detail::SideOfRadius(a, b, r);
    return side != 0 ? side > 0 : CalcDistance(a, b) >= r;
}

// CalcPerpendicularFoot's foot (truncated toward zero). For differences below 2^26
// every product and sum is an integer below 2^53, so 64-bit integers and doubles give
// exactly what its 128-bit arithmetic gives; larger ones go to it.
inline CPoint PerpendicularFoot(CPoint p1, CPoint p2, CPoint p)
{
    const std::int64_t dx = static_cast<std::int64_t>(p2.x) - p1.x;
    const std::int64_t dy = static_cast<std::int64_t>(p2.y) - p1.y;
    const std::int64_t ex = static_cast<std::int64_t>(p1.x) - p.x;
    const std::int64_t ey = static_cast<std::int64_t>(p1.y) - p.y;
    constexpr std::int64_t kExact = std::int64_t{1} << 26;
    if (std::llabs(dx) >= kExact || std::llabs(dy) >= kExact || std::llabs(ex) >= kExact ||
        std::llabs(ey) >= kExact) {
        CPoint foot;
        CalcPerpendicularFoot(p1.x, p1.y, p2.x, p2.y, p.x, p.y, &foot);
        return foot;
    }
    const std::int64_t length2 = dx * dx + dy * dy;
    if (length2 == 0)
        return p1;
    const std::int64_t numerator = ey * dy + ex * dx;
    const double t = -static_cast<double>(numerator) / static_cast<double>(length2);
    return {TruncToInt(p1.x + static_cast<double>(dx) * t), TruncToInt(p1.y + static_cast<double>(dy) * t)};
}

// The value of x after 'while (x - 0.005 > limit) x -= 0.005;' bit for bit, without
// taking every step. Above 1, within one binade each rounded subtraction of 0.005
// removes the same amount (0.005 is never half an ulp away from a multiple of the
// ulp there, so no step is a tie), so runs of steps are taken at once; the last
// steps of each run, and every step near a binade's lower edge, are taken one by one.
inline double StepDownWhileAbove(double x, double limit)
{
    constexpr double kStep = 0.005;
    for (int single = 0;; ++single) {
        const double next = x - kStep;
        if (!(next > limit))
            return x;
        // Short runs are stepped; the shortcut pays off only for longer ones.
        if (single < 4 || !(x >= 1.0) || !std::isfinite(x)) {
            x = next;
            continue;
        }
        // The binade's lower edge: x with its mantissa bits cleared.
        const double low = std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & 0xFFF0000000000000ull);
        const double d = x - next;
        if (!(next - kStep >= low + kStep) || !(d > 0.0)) {
            x = next;
            continue;
        }
        // This step stayed in x's binade, so d is what every step there removes, and
        // d * k is exact. k more steps keep above limit and well inside the binade.
        const double byLimit = std::floor((next - limit) / d);
        const double byBinade = std::floor((next - low) / d) - 2.0;
        const double k = std::min(byLimit, byBinade) - 1.0;
        x = k >= 1.0 ? next - k * d : next;
        single = 0;
    }
}

// GetPointAlongSegment for many distances along one segment: the segment's length is
// measured once.
class CSegmentFrame
{
public:
    CSegmentFrame(CPoint a, CPoint b)
        : m_A(a), m_Dx(static_cast<double>(b.x) - a.x), m_Dy(static_cast<double>(b.y) - a.y),
          m_Length(CalcDistance(a.x, a.y, b.x, b.y))
    {}

    double Length() const { return m_Length; }

    // The point at distance d from a toward b, rounded half away from zero.
    CPoint At(double d) const
    {
        if (m_Length == 0.0)
            return m_A;
        const double f = d / m_Length;
        return {RoundedToInt(m_A.x + m_Dx * f), RoundedToInt(m_A.y + m_Dy * f)};
    }

private:
    CPoint m_A;
    double m_Dx;
    double m_Dy;
    double m_Length;
};

// Length of the path through an outline's positions (tangent records are no
// positions; arcs and curves count by their chords): a cheap measure for sizing
// output arrays.
inline double PositionPathLength(const CPunchPointArray& w)
{
    double length = 0.0;
    const CPunchPoint* previous = nullptr;
    for (const CPunchPoint& p : w) {
        if (p.attribute == PP_TANGENT)
            continue;
        if (previous)
            length += CalcDistance(previous->x, previous->y, p.x, p.y);
        previous = &p;
    }
    return length;
}
