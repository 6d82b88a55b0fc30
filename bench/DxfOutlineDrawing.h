#pragma once

#include "document/formats/DrawingJoins.h"

#include <random>
#include <utility>
#include <vector>

// The outlines of a drawing as opening it makes them, for the benchmark and the
// linear-cost check of connecting outlines automatically.
namespace dxfbench {

inline constexpr double kMaxPitch = 3.0, kMinPitch = 0.05, kScale = 0.025;

// Lines of a drawing: a third continue the line before them (end to end, some drawn
// backwards), the rest lie anywhere on a grid, in four colours.
inline std::vector<COutline> DrawingOutlines(std::size_t count)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> grid(-150, 150), step(-3, 3), colour(1, 4), choice(0, 2);
    std::vector<COutline> outlines;
    CPoint last(0, 0);
    while (outlines.size() < count) {
        CPoint a(100 * grid(rng), 100 * grid(rng));
        if (choice(rng) == 0)
            a = last;
        const CPoint b(a.x + 100 * step(rng), a.y + 100 * step(rng));
        if (a == b)
            continue;
        const bool backwards = choice(rng) == 1;
        const CPoint from = backwards ? b : a, to = backwards ? a : b;
        const CPunchPointArray points = {CPunchPoint(from.x, from.y, PP_START),
                                         CPunchPoint(to.x, to.y, PP_LINE)};
        outlines.push_back(
            MakeDxfOutline(points, static_cast<WORD>(colour(rng)), kMaxPitch, kMinPitch, kScale));
        last = b;
    }
    return outlines;
}

// One chain of `count` lines, as a drawing of one long outline gives it: vertices
// snaking through rows of 200, 100 units apart, the lines in drawing order, a third of
// them drawn backwards, in one colour.
inline std::vector<COutline> ChainOutlines(std::size_t count)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> choice(0, 2);
    const auto vertex = [](std::size_t k) {
        const int row = static_cast<int>(k / 200), column = static_cast<int>(k % 200);
        return CPoint(-10'000 + 100 * (row % 2 == 0 ? column : 199 - column), -10'000 + 100 * row);
    };
    std::vector<COutline> outlines;
    outlines.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        CPoint from = vertex(k), to = vertex(k + 1);
        if (choice(rng) == 1)
            std::swap(from, to);
        const CPunchPointArray points = {CPunchPoint(from.x, from.y, PP_START),
                                         CPunchPoint(to.x, to.y, PP_LINE)};
        outlines.push_back(MakeDxfOutline(points, 1, kMaxPitch, kMinPitch, kScale));
    }
    return outlines;
}

// Connects them as opening with "connect automatically" does.
inline void Connect(std::vector<COutline>& outlines)
{
    ConnectOutlines(outlines, kMaxPitch, kMinPitch, kScale, [](COutline& o) { o.ReverseDirection(); });
}

} // namespace dxfbench
