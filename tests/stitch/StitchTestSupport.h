#pragma once

#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "platform/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// Builders of punch-point outlines and small helpers shared by the stitch tests.
namespace stitchtest {

inline CPunchPoint Punch(int x, int y, int attribute)
{
    return CPunchPoint(x, y, attribute);
}

// An open polyline through the points.
inline CPunchPointArray Polyline(const std::vector<CPoint>& pts)
{
    CPunchPointArray a;
    for (std::size_t i = 0; i < pts.size(); ++i)
        a.push_back(Punch(pts[i].x, pts[i].y, i == 0 ? PP_START : PP_LINE));
    return a;
}

// A closed polygon: the last record is the closing line, stored at (0, 0).
inline CPunchPointArray Polygon(const std::vector<CPoint>& pts)
{
    CPunchPointArray a = Polyline(pts);
    a.push_back(Punch(0, 0, PP_CLOSING_LINE));
    return a;
}

inline CPunchPointArray Arc(CPoint s, CPoint m, CPoint e)
{
    return {Punch(s.x, s.y, PP_START), Punch(m.x, m.y, PP_ARC_MIDDLE), Punch(e.x, e.y, PP_ARC_END)};
}

inline CPunchPointArray CentreCircle(CPoint c, CPoint rim)
{
    return {Punch(c.x, c.y, PP_CIRCLE_CENTRE), Punch(rim.x, rim.y, PP_CIRCLE_CENTRE)};
}

// An ellipse with axes along x (half length a) and y (half length b).
inline CPunchPointArray Ellipse(CPoint c, int a, int b)
{
    return {Punch(c.x, c.y, PP_ELLIPSE), Punch(c.x + a, c.y, PP_ELLIPSE), Punch(c.x, c.y + b, PP_ELLIPSE),
            Punch(c.x - a, c.y, PP_ELLIPSE), Punch(c.x, c.y - b, PP_ELLIPSE)};
}

// A smooth open curve through the points; each tangent follows the chord through
// the point's neighbours, as a unit vector times 20000.
inline CPunchPointArray Curve(const std::vector<CPoint>& pts)
{
    CPunchPointArray a;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint prev = pts[i == 0 ? 0 : i - 1];
        const CPoint next = pts[i + 1 < n ? i + 1 : n - 1];
        double dx = next.x - prev.x;
        double dy = next.y - prev.y;
        if (dx == 0.0 && dy == 0.0)
            dx = 1.0;
        const double len = std::hypot(dx, dy);
        a.push_back(Punch(pts[i].x, pts[i].y, i == 0 ? PP_START : PP_CURVE));
        a.push_back(Punch(static_cast<int>(dx / len * kTangentLength),
                          static_cast<int>(dy / len * kTangentLength), PP_TANGENT));
    }
    return a;
}

inline std::vector<CPoint> Positions(const CNeedlePointArray& needles)
{
    return {needles.begin(), needles.end()};
}

inline double Stitch(const CPoint& a, const CPoint& b)
{
    return std::hypot(double(b.x - a.x), double(b.y - a.y));
}

inline double LongestStitch(const CNeedlePointArray& needles)
{
    double longest = 0.0;
    for (std::size_t i = 1; i < needles.size(); ++i)
        longest = std::max(longest, Stitch(needles[i - 1], needles[i]));
    return longest;
}

// Seeded values that do not depend on the standard library's distributions.
class Random
{
public:
    explicit Random(std::uint32_t seed) : m_Engine(seed) {}
    int Between(int lo, int hi) { return lo + static_cast<int>(m_Engine() % std::uint32_t(hi - lo + 1)); }

private:
    std::mt19937 m_Engine;
};

} // namespace stitchtest
