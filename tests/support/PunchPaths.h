#pragma once

#include "model/PunchPoint.h"

#include <functional>
#include <ostream>
#include <vector>

// Test helpers for punch-point paths.

// Every element of a walk from index 0, with a guard so a walker that fails to end
// makes the test fail instead of hanging.
inline std::vector<CPunchPointArray>
WalkAll(const std::function<int(const CPunchPointArray&, int, CPunchPointArray&)>& walker,
        const CPunchPointArray& path, int maxElements = 10000)
{
    std::vector<CPunchPointArray> elements;
    int start = 0;
    do {
        CPunchPointArray element;
        start = walker(path, start, element);
        elements.push_back(element);
    } while (start != -1 && static_cast<int>(elements.size()) < maxElements);
    return elements;
}

// Positions and types only, for comparing paths.
struct PathRecord
{
    int x;
    int y;
    int attribute;
    friend bool operator==(const PathRecord&, const PathRecord&) = default;
};

inline std::vector<PathRecord> Records(const CPunchPointArray& points)
{
    std::vector<PathRecord> r;
    for (const CPunchPoint& p : points)
        r.push_back({p.x, p.y, p.attribute});
    return r;
}

inline void PrintTo(const PathRecord& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << "; " << r.attribute << ")";
}
