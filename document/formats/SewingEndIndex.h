#pragma once

#include "document/formats/JoinStop.h"
#include "model/PlaneGeometry.h"
#include "platform/Geometry.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// The nearest-end search of the joins' ordering (SortOutlinesByDistance,
// document/formats/DrawingJoins.h).

// The sewing ends of the outlines not yet placed, for the nearest-end search of
// SortOutlinesByDistance: a k-d tree over the distinct points, each point holding the
// ends that lie on it in rank order (rank 2i the start of outline i, 2i + 1 its end),
// and each subtree how many of its points still hold an end not yet taken. Ends on
// one point are equally near, so the point's first rank stands for them all. Each point
// lies at its tree place with its node, and every index is 32 bits: a drawing of
// millions of paths takes some 50 bytes a point.
class CSewingEndIndex
{
public:
    using Index = std::uint32_t;
    static constexpr std::size_t kNoRank = std::numeric_limits<std::size_t>::max();
    struct End
    {
        CPoint at;
        Index rank;
    };
    struct Nearest
    {
        std::int64_t squared = 0;
        double distance = 0.0;
        std::size_t rank = 0;
        bool found = false;
        CPoint at; // the end's point
    };

    // The ends are taken, and freed once their points are made.
    // Once *stop is set the index is left unbuilt (Stopped).
    CSewingEndIndex(std::vector<End>&& ends, std::size_t ranks, const std::atomic<bool>* stop) : m_Stop(stop)
    {
        m_Stopped = !Make(std::move(ends), ranks);
    }

    // Whether its stop ended the building.
    bool Stopped() const { return m_Stopped; }

    // The end nearest `from` whose squared distance is at most limit (under 2^40): by
    // squared distance, then by the distance as CalcDistance measures it, then by rank.
    // `likely`, a rank not taken that is likely the answer (the next outline in order,
    // say), is weighed first: the search then passes over whatever lies farther.
    Nearest Find(CPoint from, std::int64_t limit, std::size_t likely = kNoRank) const
    {
        Nearest best;
        best.squared = limit;
        best.distance = std::numeric_limits<double>::infinity();
        if (likely < m_Taken.size() && !m_Taken[likely])
            Consider(m_Nodes[m_NodeOf[likely]], from, best);
        Search(0, m_Nodes.size(), from, best);
        if (best.found)
            best.distance = CalcDistance(from, best.at);
        return best;
    }

    void Take(std::size_t rank)
    {
        if (rank >= m_Taken.size() || m_Taken[rank])
            return;
        m_Taken[rank] = true;
        const std::size_t at = m_NodeOf[rank];
        Node& spot = m_Nodes[at];
        while (spot.first < spot.last && m_Taken[m_Ranks[spot.first]])
            ++spot.first;
        if (spot.first < spot.last)
            return;
        // The point holds nothing more: one less on the way down to it.
        std::size_t lo = 0, hi = m_Nodes.size();
        for (;;) {
            const std::size_t mid = lo + (hi - lo) / 2;
            --m_Nodes[mid].left;
            if (mid == at)
                break;
            if (at < mid)
                hi = mid;
            else
                lo = mid + 1;
        }
    }

private:
    struct Node
    {
        CRect box;       // of the subtree's points
        CPoint at;       // the point at this place
        Index first = 0; // its ranks in m_Ranks, from the first not taken
        Index last = 0;  // to one past its last
        Index left = 0;  // points of the subtree still holding an end
        bool splitOnY = false;
    };

    // The building, every loop of it asking the stop; false once it is set.
    bool Make(std::vector<End>&& ends, std::size_t ranks)
    {
        if (!SortUnlessStopped(
                ends,
                [](const End& a, const End& b) {
                    return a.at.x != b.at.x   ? a.at.x < b.at.x
                           : a.at.y != b.at.y ? a.at.y < b.at.y
                                              : a.rank < b.rank;
                },
                m_Stop, "sewing ends sorted"))
            return false;
        if (!ResizeUnlessStopped(m_Taken, ranks, true, m_Stop, "sewing ends taken") ||
            !ResizeUnlessStopped(m_NodeOf, ranks, Index{0}, m_Stop, "sewing ends' points"))
            return false;
        // The distinct points, counted first so that their array is made at its size.
        std::size_t points = 0;
        {
            CJoinStopAsks asks(m_Stop, "sewing points counted");
            for (std::size_t k = 0; k < ends.size(); ++k) {
                if (asks.Step())
                    return false;
                if (k == 0 || ends[k].at != ends[k - 1].at)
                    ++points;
            }
        }
        // The points in sorted order first; m_NodeOf holds each rank's point until the
        // tree places them.
        std::vector<Node> sorted;
        sorted.reserve(points);
        m_Ranks.reserve(ends.size());
        {
            CJoinStopAsks asks(m_Stop, "sewing points");
            for (const End& e : ends) {
                if (asks.Step())
                    return false;
                if (sorted.empty() || sorted.back().at != e.at) {
                    Node node;
                    node.at = e.at;
                    node.first = node.last = static_cast<Index>(m_Ranks.size());
                    sorted.push_back(node);
                }
                m_Taken[e.rank] = false;
                m_NodeOf[e.rank] = static_cast<Index>(sorted.size() - 1);
                m_Ranks.push_back(e.rank);
                ++sorted.back().last;
            }
        }
        std::vector<End>().swap(ends);
        // Each point with its place in `sorted`, arranged by the building: its points
        // compared where they lie rather than through their places.
        std::vector<Place> tree;
        tree.reserve(sorted.size());
        {
            CJoinStopAsks asks(m_Stop, "sewing tree places");
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                if (asks.Step())
                    return false;
                tree.push_back({sorted[i].at, static_cast<Index>(i)});
            }
        }
        if (!ResizeUnlessStopped(m_Nodes, sorted.size(), Node{}, m_Stop, "sewing tree nodes"))
            return false;
        try {
            CJoinStopAsks asks(m_Stop, "sewing tree built");
            Build(tree, 0, tree.size(), asks);
        } catch (const CStoppedWork&) {
            return false;
        }
        // Each point at its tree place, and each rank told its point's place.
        std::vector<Index> placeOf;
        if (!ResizeUnlessStopped(placeOf, sorted.size(), Index{0}, m_Stop, "sewing places"))
            return false;
        {
            CJoinStopAsks asks(m_Stop, "sewing nodes placed");
            for (std::size_t i = 0; i < tree.size(); ++i) {
                if (asks.Step())
                    return false;
                const Node& spot = sorted[tree[i].point];
                m_Nodes[i].at = spot.at;
                m_Nodes[i].first = spot.first;
                m_Nodes[i].last = spot.last;
                placeOf[tree[i].point] = static_cast<Index>(i);
            }
        }
        CJoinStopAsks asks(m_Stop, "sewing ends placed");
        for (Index& at : m_NodeOf) {
            if (asks.Step())
                return false;
            at = placeOf[at];
        }
        return true;
    }

    // A point and its place among the sorted points.
    struct Place
    {
        CPoint at;
        Index point;
    };

    // A balanced tree laid out in `tree`: the range [lo, hi) has its node at the middle.
    // Throws CStoppedWork once the stop is set.
    void Build(std::vector<Place>& tree, std::size_t lo, std::size_t hi, CJoinStopAsks& asks)
    {
        if (lo >= hi)
            return;
        const CPoint p0 = tree[lo].at;
        CRect box(p0.x, p0.y, p0.x, p0.y);
        for (std::size_t i = lo; i < hi; ++i) {
            if (asks.Step())
                throw CStoppedWork();
            const CPoint p = tree[i].at;
            box.left = std::min(box.left, p.x), box.right = std::max(box.right, p.x);
            box.top = std::min(box.top, p.y), box.bottom = std::max(box.bottom, p.y);
        }
        const bool onY = std::int64_t{box.bottom} - box.top > std::int64_t{box.right} - box.left;
        const std::size_t mid = lo + (hi - lo) / 2;
        const auto first = tree.begin() + static_cast<std::ptrdiff_t>(lo);
        const auto middle = tree.begin() + static_cast<std::ptrdiff_t>(mid);
        const auto last = tree.begin() + static_cast<std::ptrdiff_t>(hi);
        const auto less = [onY](const Place& a, const Place& b) {
            return onY ? a.at.y < b.at.y : a.at.x < b.at.x;
        };
        if (hi - lo <= asks.Stride()) {
            // A range within a stride is split at one step of its size.
            if (asks.Step(hi - lo))
                throw CStoppedWork();
            std::nth_element(first, middle, last, less);
        } else {
            std::nth_element(first, middle, last, [&](const Place& a, const Place& b) {
                if (asks.Step())
                    throw CStoppedWork();
                return less(a, b);
            });
        }
        Node& node = m_Nodes[mid];
        node.box = box;
        node.left = static_cast<Index>(hi - lo);
        node.splitOnY = onY;
        Build(tree, lo, mid, asks);
        Build(tree, mid + 1, hi, asks);
    }

    // Offsets beyond 2^20 only need to compare as beyond any limit asked for, so they
    // are cut there and the sum never overflows.
    static std::int64_t Squared(std::int64_t dx, std::int64_t dy)
    {
        constexpr std::int64_t kCut = std::int64_t{1} << 20;
        dx = std::min(dx < 0 ? -dx : dx, kCut);
        dy = std::min(dy < 0 ? -dy : dy, kCut);
        return dx * dx + dy * dy;
    }

    void Search(std::size_t lo, std::size_t hi, CPoint from, Nearest& best) const
    {
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            const Node& node = m_Nodes[mid];
            if (node.left == 0)
                return;
            const std::int64_t bx = std::max<std::int64_t>(
                {std::int64_t{node.box.left} - from.x, 0, std::int64_t{from.x} - node.box.right});
            const std::int64_t by = std::max<std::int64_t>(
                {std::int64_t{node.box.top} - from.y, 0, std::int64_t{from.y} - node.box.bottom});
            if (Squared(bx, by) > best.squared)
                return;
            if (node.first < node.last)
                Consider(node, from, best);
            const bool lower = node.splitOnY ? from.y < node.at.y : from.x < node.at.x;
            // The near side first, so the far side is mostly cut off.
            if (lower) {
                Search(lo, mid, from, best);
                lo = mid + 1;
            } else {
                Search(mid + 1, hi, from, best);
                hi = mid;
            }
        }
    }

    void Consider(const Node& spot, CPoint from, Nearest& best) const
    {
        const std::int64_t squared =
            Squared(std::int64_t{spot.at.x} - from.x, std::int64_t{spot.at.y} - from.y);
        if (squared > best.squared)
            return;
        const std::size_t rank = m_Ranks[spot.first];
        // Only ends of equal squared distance are told apart by their distances, measured
        // then (Find measures the one it finds).
        if (squared == best.squared && best.found) {
            const double distance = CalcDistance(from, spot.at), bestDistance = CalcDistance(from, best.at);
            if (distance > bestDistance || (distance == bestDistance && rank > best.rank))
                return;
        }
        best = {squared, 0.0, rank, true, spot.at};
    }

    std::vector<Node> m_Nodes;   // by tree place
    std::vector<Index> m_Ranks;  // the ranks of each point, together
    std::vector<bool> m_Taken;   // by rank
    std::vector<Index> m_NodeOf; // by rank: the tree place of its point
    const std::atomic<bool>* m_Stop;
    bool m_Stopped = false;
};
