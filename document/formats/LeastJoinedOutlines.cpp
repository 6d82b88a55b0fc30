/*
 * Counts the groups that open paths of one colour form by sharing end points, plus the outlines
 * that cannot join, without joining anything. Add and AddDrawing note the ends of each open path
 * and tally the rest in m_Apart. Count sorts the ends so that equal ones are neighbours, and
 * merges their paths in a union-find forest. It uses up the ends, so it comes once, after the last
 * path is added.
 */
#include "document/formats/DrawingJoins.h"

#include "document/formats/DrawingOutlines.h"
#include "document/formats/JoinPaths.h"
#include "document/formats/JoinStop.h"
#include "document/formats/PathEndIndex.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <tuple>
#include <vector>

void CLeastJoinedOutlines::AddPath(WORD colour, CPoint first, CPoint last)
{
    if (m_Paths >= std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    const auto path = static_cast<std::uint32_t>(m_Paths++);
    m_Ends.push_back({first.x, first.y, path, colour});
    // A path that ends where it begins gets one entry, as a second would only link it with itself.
    if (last != first)
        m_Ends.push_back({last.x, last.y, path, colour});
}

void CLeastJoinedOutlines::Add(const COutline& outline)
{
    if (!IsOpenPath(outline) || outline.m_PunchPoints.empty()) {
        ++m_Apart;
        return;
    }
    const auto [first, last] = PathEnds(outline);
    AddPath(outline.m_Color, first, last);
}

std::optional<CLeastJoinedOutlines::SDrawingGroups>
CLeastJoinedOutlines::AddDrawing(const CShapeList& shapes, double scale,
                                 const std::function<WORD(COLORREF)>& colour, const std::atomic<bool>* stop)
{
    SDrawingGroups groups;
    // Each path takes a shape at least, mostly: room for two ends a shape, which the
    // ends of a drawing of paths cut in pieces of thousands of points may pass.
    m_Ends.reserve(m_Ends.size() + 2 * shapes.size());
    CJoinStopAsks asks(stop, "drawing's ends");
    groups.dropped = ForEachDxfPunchGroup(
        shapes, scale,
        [&](CDxfPunchGroup&& group) {
            if (group.points.empty() || !IsDxfOpenPath(group.points)) {
                ++m_Apart;
            } else {
                AddPath(colour(group.colour), group.points.front(),
                        group.points[LastPathEndIndex(group.points)]);
            }
            return true;
        },
        &groups.cut, &asks);
    // Stopped() tells of a stop met while reading the groups; Ask() catches one set since the last
    // ask, which matters for drawings shorter than a stride. Ends added before a stop stay in
    // m_Ends.
    if (asks.Stopped() || asks.Ask())
        return std::nullopt;
    return groups;
}

std::optional<std::size_t> CLeastJoinedOutlines::Count(const std::atomic<bool>* stop)
{
    const auto before = [](const End& a, const End& b) {
        // Colour leads, so ends on one point but of different colours fall into separate runs.
        return std::tie(a.colour, a.x, a.y) < std::tie(b.colour, b.x, b.y);
    };
    if (!SortUnlessStopped(m_Ends, before, stop, "ends grouped sorted"))
        return std::nullopt;
    // Paths on one end are one group: each link of two groups leaves one fewer.
    std::vector<std::uint32_t> group;
    group.reserve(m_Paths);
    {
        CJoinStopAsks asks(stop, "groups");
        for (std::size_t i = 0; i < m_Paths; ++i) {
            if (asks.Step())
                return std::nullopt;
            group.push_back(static_cast<std::uint32_t>(i));
        }
    }
    const auto root = [&group](std::uint32_t i) {
        while (group[i] != i) {
            // Shortens the chain while walking it: with 5 under 3 and 3 under 1, entry 5 is put
            // straight under 1.
            group[i] = group[group[i]];
            i = group[i];
        }
        return i;
    };
    std::size_t groups = m_Paths;
    CJoinStopAsks asks(stop, "ends grouped");
    for (std::size_t k = 1; k < m_Ends.size(); ++k) {
        if (asks.Step())
            return std::nullopt;
        // Comparing neighbours is enough: three paths with an end on one point make two equal
        // pairs, and the two links take groups from 3 to 1.
        const End& a = m_Ends[k - 1];
        const End& b = m_Ends[k];
        if (a.colour != b.colour || a.x != b.x || a.y != b.y)
            continue;
        const std::uint32_t ra = root(a.path), rb = root(b.path);
        // Two paths that meet at both ends give two equal pairs, but the second finds one root
        // already and must not lower the count again.
        if (ra != rb) {
            group[std::max(ra, rb)] = std::min(ra, rb);
            --groups;
        }
    }
    // Counted once: the ends are let go, for the joins that may follow.
    std::vector<End>().swap(m_Ends);
    return m_Apart + groups;
}
