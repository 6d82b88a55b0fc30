#pragma once

#include "model/NeedlePoint.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPoint.h"
#include "stitch/GenerateNeedlePoints.h"

#include <cstddef>
#include <cstdio>

// The effect of a generation's counted work: needle points that follow their whole
// outline. Their path is at least nine tenths of the outline's length (running stitches
// cut its curves by a little; a zigzag's path is longer), so a generation that makes a
// point or two, or stops part of the way, fails, however few instructions it took.
namespace countstitches {

inline double PathLength(const CNeedlePointArray& points)
{
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += CalcDistance(points[i - 1], points[i]);
    return length;
}

// Whether `points` follow the outline of `punches`; tells why not under `label`.
inline bool FollowOutline(const char* label, const CNeedlePointArray& points, const CPunchPointArray& punches)
{
    DWORD outline = 0;
    if (!CalcOutlineLength(punches, &outline) || outline == 0) {
        std::printf("%s: the outline's length could not be measured\n", label);
        return false;
    }
    const double path = PathLength(points);
    if (points.size() < 2 || path < 0.9 * outline) {
        std::printf("%s: %zu needle points whose path is %.0f units along an outline of %lu: the stitches "
                    "were not made\n",
                    label, points.size(), path, static_cast<unsigned long>(outline));
        return false;
    }
    return true;
}

} // namespace countstitches
