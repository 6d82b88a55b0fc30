#pragma once

#include "model/PunchPoint.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <random>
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

// A random well-formed path: lines, arcs and curve runs (with corners), closed
// by a line, an arc or a curve half of the time.
inline CPunchPointArray RandomWellFormedPath(std::mt19937& rng)
{
    std::uniform_int_distribution<int> coord(-10000, 10000);
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<int> count(1, 3);
    std::uniform_real_distribution<double> angle(0.0, 6.28);
    auto point = [&](int type) { return CPunchPoint(coord(rng), coord(rng), type); };
    auto tangent = [&]() {
        const double a = angle(rng);
        return CPunchPoint(static_cast<int>(std::cos(a) * 20000), static_cast<int>(std::sin(a) * 20000), 10);
    };
    auto startTangentIfNeeded = [&](CPunchPointArray& path) {
        if (path.back().attribute != 10)
            path.push_back(tangent());
    };

    CPunchPointArray path = {point(0)};
    const int elements = count(rng) + 1;
    for (int e = 0; e < elements; ++e) {
        switch (kind(rng)) {
        case 0:
            path.push_back(point(1));
            break;
        case 1:
            path.push_back(point(5));
            path.push_back(point(3));
            break;
        default: {
            startTangentIfNeeded(path);
            const int points = count(rng);
            for (int i = 0; i < points; ++i) {
                CPunchPoint p = point(6);
                if (i + 1 < points && std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
                    p.attribute = 7;
                    path.push_back(p);
                    path.push_back(tangent());
                    p.attribute = 6;
                }
                path.push_back(p);
                path.push_back(tangent());
            }
            break;
        }
        }
    }
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0:
        path.emplace_back(0, 0, 2);
        break;
    case 1:
        path.push_back(point(5));
        path.emplace_back(0, 0, 4);
        break;
    case 2:
        startTangentIfNeeded(path);
        path.emplace_back(0, 0, 8);
        path.push_back(tangent());
        break;
    default:
        break;
    }
    return path;
}
