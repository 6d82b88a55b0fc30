#pragma once

#include "model/PunchPoint.h"
#include "model/SewingProperty.h"
#include "platform/WinTypes.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Representative outlines for stitch generation at a scale of their length, for the
// generation's benchmarks and its counted check.
namespace stitchbench {

// Millimetres per model unit at the default document scale.
inline constexpr double kMm = 0.0125;

// A meandering polyline of 50 vertices per unit of length (about 30000 model units),
// rows of 25 vertices 600 apart with a small wave and 1500 between rows, so that it
// has gentle vertices that join into runs and sharp ones that end them. Every unit
// of length holds two whole rows: longer polylines repeat the same meander instead
// of stretching one row, so the work per unit of length stays alike.
inline CPunchPointArray Polyline(int scale)
{
    CPunchPointArray a;
    const int n = 50 * scale;
    for (int i = 0; i < n; ++i) {
        const int row = i / 25;
        const int col = row % 2 == 0 ? i % 25 : 24 - i % 25;
        const int x = -7200 + 600 * col;
        const int y = -30000 + 1500 * row + (i % 3 == 0 ? 200 : 0);
        a.emplace_back(x, y, i == 0 ? PP_START : PP_LINE);
    }
    return a;
}

// A smooth curve of 12 points per unit of length (about 28000 model units), in rows
// of 6 points 2000 apart with a wave of 600 either side and 1800 between rows, each
// point followed by its tangent record. Every unit of length holds two whole rows.
inline CPunchPointArray Curve(int scale)
{
    const int n = 12 * scale;
    std::vector<CPoint> pts;
    for (int i = 0; i < n; ++i) {
        const int row = i / 6;
        const int col = row % 2 == 0 ? i % 6 : 5 - i % 6;
        pts.emplace_back(-5000 + 2000 * col, -30000 + 1800 * row + (i % 2 == 0 ? 600 : -600));
    }
    CPunchPointArray a;
    for (int i = 0; i < n; ++i) {
        const CPoint prev = pts[static_cast<std::size_t>(i == 0 ? 0 : i - 1)];
        const CPoint next = pts[static_cast<std::size_t>(i + 1 < n ? i + 1 : n - 1)];
        const double dx = next.x - prev.x;
        const double dy = next.y - prev.y;
        const double len = std::hypot(dx, dy);
        a.emplace_back(pts[static_cast<std::size_t>(i)].x, pts[static_cast<std::size_t>(i)].y,
                       i == 0 ? PP_START : PP_CURVE);
        a.emplace_back(static_cast<int>(dx / len * kTangentLength),
                       static_cast<int>(dy / len * kTangentLength), PP_TANGENT);
    }
    return a;
}

// A centre circle of radius 1500 per unit of length.
inline CPunchPointArray Circle(int scale)
{
    return {CPunchPoint(0, 0, PP_CIRCLE_CENTRE), CPunchPoint(1500 * scale, 0, PP_CIRCLE_CENTRE)};
}

// An ellipse of half axes 1500 and 800 per unit of length.
inline CPunchPointArray Ellipse(int scale)
{
    const int a = 1500 * scale, b = 800 * scale;
    return {CPunchPoint(0, 0, PP_ELLIPSE), CPunchPoint(a, 0, PP_ELLIPSE), CPunchPoint(0, b, PP_ELLIPSE),
            CPunchPoint(-a, 0, PP_ELLIPSE), CPunchPoint(0, -b, PP_ELLIPSE)};
}

inline CSewingProperty Property(std::int16_t stitchType)
{
    CSewingProperty p;
    p.m_StitchType = stitchType;
    return p;
}

struct Outline
{
    CPunchPointArray punches;
    WORD start;
    WORD end;
};

inline Outline Make(const char* kind, int scale)
{
    const std::string k = kind;
    if (k == "polyline") {
        CPunchPointArray p = Polyline(scale);
        return {p, 0, static_cast<WORD>(p.size() - 1)};
    }
    if (k == "curve") {
        CPunchPointArray p = Curve(scale);
        return {p, 0, static_cast<WORD>(p.size() - 2)};
    }
    if (k == "circle")
        return {Circle(scale), 1, 1};
    return {Ellipse(scale), 1, 1};
}

} // namespace stitchbench
