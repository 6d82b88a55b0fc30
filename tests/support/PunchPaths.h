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

// A random path near the edge of the layout rules: a well-formed path, often
// changed in one of the ways that files and edits get wrong (a curve corner whose
// copy is missing, moved or not followed by a tangent and a curve point, tangent
// components at the ends of the range, a first point of another type, a record
// retyped, dropped or inserted). Some results are well-formed, most are not.
inline CPunchPointArray RandomNearlyWellFormedPath(std::mt19937& rng)
{
    CPunchPointArray path = RandomWellFormedPath(rng);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto index = [&] { return static_cast<std::size_t>(pick(0, static_cast<int>(path.size()) - 1)); };
    auto findType = [&](int type) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (path[i].attribute == type)
                found.push_back(i);
        }
        return found.empty() ? path.size()
                             : found[static_cast<std::size_t>(pick(0, static_cast<int>(found.size()) - 1))];
    };
    const int extremes[] = {-32768, -32767, 32767, 0, 20000};
    switch (pick(0, 11)) {
    case 0: { // the path ends at a corner, with or without its copy
        const std::size_t c = findType(PP_CURVE_CORNER);
        if (c < path.size())
            path.resize(std::min(path.size(), c + static_cast<std::size_t>(pick(1, 4))));
        break;
    }
    case 1: { // the corner's copy is followed by its tangent and a line or an arc
        const std::size_t c = findType(PP_CURVE_CORNER);
        if (c + 4 < path.size()) {
            path.resize(c + 4);
            if (pick(0, 1) == 0) {
                path.emplace_back(pick(-900, 900), pick(-900, 900), PP_LINE);
            } else {
                path.emplace_back(pick(-900, 900), pick(-900, 900), PP_ARC_MIDDLE);
                path.emplace_back(pick(-900, 900), pick(-900, 900), PP_ARC_END);
            }
        }
        break;
    }
    case 2: { // the corner's copy lies elsewhere
        const std::size_t c = findType(PP_CURVE_CORNER);
        if (c + 2 < path.size())
            path[c + 2].x += pick(0, 1) == 0 ? 1 : -7;
        break;
    }
    case 3: { // a tangent component at or past the end of the range
        const std::size_t t = findType(PP_TANGENT);
        if (t < path.size()) {
            (pick(0, 1) == 0 ? path[t].x : path[t].y) = extremes[pick(0, 4)];
        }
        break;
    }
    case 4: // the path does not begin with a start point
        path[0].attribute = std::vector<int>{PP_LINE,  PP_ARC_END,      PP_ARC_MIDDLE,
                                             PP_CURVE, PP_CURVE_CORNER, PP_TANGENT}[static_cast<std::size_t>(
            pick(0, 5))];
        break;
    case 5: // a record retyped
        path[index()].attribute = pick(0, 13);
        break;
    case 6: // a record dropped
        if (path.size() > 2)
            path.erase(path.begin() + static_cast<std::ptrdiff_t>(index()));
        break;
    case 7: // a record inserted
        path.insert(path.begin() + static_cast<std::ptrdiff_t>(index()) + 1,
                    CPunchPoint(pick(-900, 900), pick(-900, 900), pick(1, 10)));
        break;
    case 8: // a position at the edge of the model range or past it
        path[index()].y = pick(0, 1) == 0 ? 32767 : 32768;
        break;
    default: // left well-formed
        break;
    }
    return path;
}
