#include "stitch/DrawingJoins.h"

#include "model/NeedlePointList.h"
#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"
#include "stitch/GenerateNeedlePoints.h"
#include "stitch/StitchSink.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace {

bool IsOpenPath(const COutline& o)
{
    return o.m_DataType == COutline::kDataOutline && o.m_Kind == COutline::kKindOpen;
}

// A path's two ends, its first point and its last end; the path has points.
std::pair<CPoint, CPoint> PathEnds(const COutline& path)
{
    return {path.m_PunchPoints.front(), path.m_PunchPoints[LastPathEndIndex(path.m_PunchPoints)]};
}

// The sewing ends of the outlines not yet placed, for the nearest-end search of
// SortOutlinesByDistance: a k-d tree over the distinct points, each point holding the
// ends that lie on it in rank order (rank 2i the start of outline i, 2i + 1 its end),
// and each subtree how many of its points still hold an end not yet taken. Ends on
// one point are equally near, so the point's first rank stands for them all.
class CSewingEndIndex
{
public:
    struct End
    {
        CPoint at;
        std::size_t rank;
    };
    struct Nearest
    {
        std::int64_t squared = 0;
        double distance = 0.0;
        std::size_t rank = 0;
        bool found = false;
    };

    CSewingEndIndex(std::vector<End> ends, std::size_t ranks) : m_Taken(ranks, true), m_SpotOf(ranks, 0)
    {
        std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) {
            return a.at.x != b.at.x ? a.at.x < b.at.x : a.at.y != b.at.y ? a.at.y < b.at.y : a.rank < b.rank;
        });
        for (const End& e : ends) {
            if (m_Spots.empty() || m_Spots.back().at != e.at)
                m_Spots.push_back({e.at, m_Ranks.size(), m_Ranks.size()});
            m_Taken[e.rank] = false;
            m_SpotOf[e.rank] = m_Spots.size() - 1;
            m_Ranks.push_back(e.rank);
            ++m_Spots.back().last;
        }
        m_Tree.resize(m_Spots.size());
        for (std::size_t i = 0; i < m_Tree.size(); ++i)
            m_Tree[i] = i;
        m_Nodes.resize(m_Spots.size());
        Build(0, m_Spots.size());
        m_TreeOf.resize(m_Spots.size());
        for (std::size_t i = 0; i < m_Tree.size(); ++i)
            m_TreeOf[m_Tree[i]] = i;
    }

    // The end nearest `from` whose squared distance is at most limit (under 2^40): by
    // squared distance, then by the distance as CalcDistance measures it, then by rank.
    Nearest Find(CPoint from, std::int64_t limit) const
    {
        Nearest best;
        best.squared = limit;
        best.distance = std::numeric_limits<double>::infinity();
        Search(0, m_Tree.size(), from, best);
        return best;
    }

    void Take(std::size_t rank)
    {
        if (rank >= m_Taken.size() || m_Taken[rank])
            return;
        m_Taken[rank] = true;
        Spot& spot = m_Spots[m_SpotOf[rank]];
        while (spot.first < spot.last && m_Taken[m_Ranks[spot.first]])
            ++spot.first;
        if (spot.first < spot.last)
            return;
        // The point holds nothing more: one less on the way down to it.
        const std::size_t at = m_TreeOf[m_SpotOf[rank]];
        std::size_t lo = 0, hi = m_Tree.size();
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
    struct Spot
    {
        CPoint at;
        std::size_t first, last; // its ranks in m_Ranks from the first not taken
    };
    struct Node
    {
        CRect box;            // of the subtree's points
        std::size_t left = 0; // points of the subtree still holding an end
        bool splitOnY = false;
    };

    // A balanced tree laid out in m_Tree: the range [lo, hi) has its node at the middle.
    void Build(std::size_t lo, std::size_t hi)
    {
        if (lo >= hi)
            return;
        CRect box(m_Spots[m_Tree[lo]].at.x, m_Spots[m_Tree[lo]].at.y, m_Spots[m_Tree[lo]].at.x,
                  m_Spots[m_Tree[lo]].at.y);
        for (std::size_t i = lo; i < hi; ++i) {
            const CPoint p = m_Spots[m_Tree[i]].at;
            box.left = std::min(box.left, p.x), box.right = std::max(box.right, p.x);
            box.top = std::min(box.top, p.y), box.bottom = std::max(box.bottom, p.y);
        }
        const bool onY = std::int64_t{box.bottom} - box.top > std::int64_t{box.right} - box.left;
        const std::size_t mid = lo + (hi - lo) / 2;
        std::nth_element(m_Tree.begin() + static_cast<std::ptrdiff_t>(lo),
                         m_Tree.begin() + static_cast<std::ptrdiff_t>(mid),
                         m_Tree.begin() + static_cast<std::ptrdiff_t>(hi), [&](std::size_t a, std::size_t b) {
                             const CPoint pa = m_Spots[a].at, pb = m_Spots[b].at;
                             return onY ? pa.y < pb.y : pa.x < pb.x;
                         });
        m_Nodes[mid] = {box, hi - lo, onY};
        Build(lo, mid);
        Build(mid + 1, hi);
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
            const Spot& spot = m_Spots[m_Tree[mid]];
            if (spot.first < spot.last)
                Consider(spot, from, best);
            const bool lower = node.splitOnY ? from.y < spot.at.y : from.x < spot.at.x;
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

    void Consider(const Spot& spot, CPoint from, Nearest& best) const
    {
        const std::int64_t squared =
            Squared(std::int64_t{spot.at.x} - from.x, std::int64_t{spot.at.y} - from.y);
        if (squared > best.squared)
            return;
        const double distance = CalcDistance(from, spot.at);
        const std::size_t rank = m_Ranks[spot.first];
        if (squared == best.squared && best.found &&
            (distance > best.distance || (distance == best.distance && rank > best.rank)))
            return;
        best = {squared, distance, rank, true};
    }

    std::vector<Spot> m_Spots;
    std::vector<std::size_t> m_Ranks;  // the ranks of each spot, together
    std::vector<bool> m_Taken;         // by rank
    std::vector<std::size_t> m_SpotOf; // by rank
    std::vector<std::size_t> m_Tree;   // spot at each tree place
    std::vector<std::size_t> m_TreeOf; // tree place of each spot
    std::vector<Node> m_Nodes;         // by tree place
};

} // namespace

void SortOutlinesByDistance(bool allowReverse, std::vector<COutline>& outlines,
                            const COutlineReverser& reverse)
{
    const std::size_t count = outlines.size();
    if (count < 2)
        return;
    // Only a distance under this counts; when nothing is that near, the first outline
    // left comes next as it is.
    constexpr double kFarthest = 65535.0;
    constexpr std::int64_t kFarthestSquared = 65535LL * 65535LL;
    std::vector<CSewingEndIndex::End> ends;
    ends.reserve(allowReverse ? 2 * count : count);
    for (std::size_t i = 1; i < count; ++i) {
        CPoint start, end;
        outlines[i].GetSewingStartPoint(&start);
        ends.push_back({start, 2 * i});
        if (allowReverse) {
            outlines[i].GetSewingEndPoint(&end);
            ends.push_back({end, 2 * i + 1});
        }
    }
    CSewingEndIndex index(std::move(ends), 2 * count);
    std::vector<bool> placed(count, false);
    std::vector<std::size_t> order;
    order.reserve(count);
    order.push_back(0);
    placed[0] = true;
    std::size_t firstLeft = 1;
    CPoint end;
    outlines[0].GetSewingEndPoint(&end);
    for (std::size_t step = 1; step < count; ++step) {
        // Squared distances of whole units order as the distances themselves do (two
        // different ones lie far more than a rounding apart), and ends of equal squared
        // distance are told apart by the distance as measured, then by rank: the
        // first end in array order, a start before its own outline's end.
        const CSewingEndIndex::Nearest nearest = index.Find(end, kFarthestSquared);
        while (placed[firstLeft])
            ++firstLeft;
        std::size_t chosen = firstLeft;
        bool reversed = false;
        if (nearest.found && nearest.distance < kFarthest) {
            chosen = nearest.rank / 2;
            reversed = nearest.rank % 2 == 1;
        }
        index.Take(2 * chosen);
        index.Take(2 * chosen + 1);
        placed[chosen] = true;
        if (reversed)
            reverse(outlines[chosen]);
        outlines[chosen].GetSewingEndPoint(&end);
        order.push_back(chosen);
    }
    std::vector<COutline> sorted;
    sorted.reserve(count);
    for (const std::size_t i : order)
        sorted.push_back(std::move(outlines[i]));
    outlines = std::move(sorted);
}

bool OrientForJoin(COutline& a, COutline& b, const COutlineReverser& reverse)
{
    if (a.m_PunchPoints.empty() || b.m_PunchPoints.empty())
        return false;
    const CPoint aFirst = a.m_PunchPoints.front(), aLast = a.m_PunchPoints[LastPathEndIndex(a.m_PunchPoints)];
    const CPoint bFirst = b.m_PunchPoints.front(), bLast = b.m_PunchPoints[LastPathEndIndex(b.m_PunchPoints)];
    if (aLast == bFirst)
        return true;
    if (aLast == bLast) {
        reverse(b);
        return true;
    }
    if (aFirst == bFirst) {
        reverse(a);
        return true;
    }
    if (aFirst == bLast) {
        reverse(a);
        reverse(b);
        return true;
    }
    return false;
}

void AppendOutlinePoints(COutline& a, const COutline& b)
{
    if (b.m_PunchPoints.size() > 1)
        a.m_PunchPoints.insert(a.m_PunchPoints.end(), b.m_PunchPoints.begin() + 1, b.m_PunchPoints.end());
    a.m_StartIndex = 0;
    a.m_EndIndex = static_cast<short>(LastPathEndIndex(a.m_PunchPoints));
    a.UpdateGeometry();
}

namespace {

// Records of a path of straight lines and arcs only, which reverse one element at a
// time (see CGrowingPath).
bool IsPlainPath(const CPunchPointArray& points)
{
    if (!IsValidPunchPointPath(points) || points.front().attribute != PP_START)
        return false;
    return std::all_of(points.begin() + 1, points.end(), [](const CPunchPoint& p) {
        return p.attribute == PP_LINE || p.attribute == PP_ARC_MIDDLE || p.attribute == PP_ARC_END;
    });
}

// The open path a join pass is growing, joined and reversed as the outline's own
// reversal and AppendOutlinePoints would, at a cost that does not grow with the path.
//
// Its records stay where they lie in memory: while the path is reversed they are read
// from the back. A path of lines and arcs reversed runs its elements backwards one by
// one, so reversing twice gives the path back, and reversing X joined with Y is Y
// reversed joined with X reversed; a join at the end of a reversed path therefore puts
// the new piece, reversed, at the front of the memory. The outline keeps the needle
// points it began with, turned round when the path was reversed an odd number of times:
// only their ends are read, as the sewing ends the ordering between passes uses, and
// the stitches are generated again at the end, when the outline is measured (bounds,
// hit lines). A path with other records (curves) is joined in place, reversal by
// reversal.
class CGrowingPath
{
public:
    CGrowingPath(COutline&& outline, const COutlineReverser& reverse)
        : m_Outline(std::move(outline)), m_Reverse(reverse)
    {
        m_Plain = IsPlainPath(m_Outline.m_PunchPoints);
        if (m_Plain) {
            m_Records.assign(m_Outline.m_PunchPoints.begin(), m_Outline.m_PunchPoints.end());
            m_Outline.m_PunchPoints.clear();
        }
    }

    WORD Colour() const { return m_Outline.m_Color; }
    std::size_t Count() const { return m_Plain ? m_Records.size() : m_Outline.m_PunchPoints.size(); }
    CPoint First() const
    {
        if (!m_Plain)
            return PathEnds(m_Outline).first;
        return m_Flipped ? m_Records.back() : m_Records.front();
    }
    CPoint Last() const
    {
        if (!m_Plain)
            return PathEnds(m_Outline).second;
        return m_Flipped ? m_Records.front() : m_Records.back();
    }

    void Reverse()
    {
        m_Joined = true;
        if (!m_Plain) {
            m_Reverse(m_Outline);
            return;
        }
        m_Flipped = !m_Flipped;
        ++m_Turns;
    }

    // b's first point is this path's last.
    void Append(const COutline& b)
    {
        m_Joined = true;
        const CPunchPointArray& points = b.m_PunchPoints;
        if (m_Plain && !IsPlainPath(points))
            BeInPlace();
        if (!m_Plain) {
            if (points.size() > 1)
                m_Outline.m_PunchPoints.insert(m_Outline.m_PunchPoints.end(), points.begin() + 1,
                                               points.end());
            SetEndsOfJoinedPath();
            return;
        }
        if (!m_Flipped) {
            m_Records.insert(m_Records.end(), points.begin() + 1, points.end());
            return;
        }
        // In memory the path runs backwards: b reversed goes first, in place of the
        // point where b begins.
        CPunchPointArray reversed = points;
        ReverseOutlinePoints(reversed);
        m_Records.pop_front();
        m_Records.insert(m_Records.begin(), reversed.begin(), reversed.end());
    }

    // The outline: unchanged when nothing was joined, else the joined path from its
    // first point to its last end.
    COutline Finish()
    {
        if (m_Plain)
            BeInPlace();
        return std::move(m_Outline);
    }

private:
    // The records back in the outline, in their order, the needle points turned as the
    // path was.
    void BeInPlace()
    {
        m_Outline.m_PunchPoints.assign(m_Records.begin(), m_Records.end());
        m_Records.clear();
        if (m_Flipped)
            ReverseOutlinePoints(m_Outline.m_PunchPoints);
        if (m_Turns % 2 == 1 && m_Outline.m_NeedlePoints.size() >= 2)
            ReverseNeedlePoints(m_Outline.m_NeedlePoints);
        m_Plain = m_Flipped = false;
        m_Turns = 0;
        if (m_Joined)
            SetEndsOfJoinedPath();
    }

    // A joined path is sewn from its first point to its last end (the joins stay within
    // COutline::kMaxPunchIndex).
    void SetEndsOfJoinedPath()
    {
        m_Outline.m_StartIndex = 0;
        m_Outline.m_EndIndex = static_cast<short>(LastPathEndIndex(m_Outline.m_PunchPoints));
    }

    COutline m_Outline;
    const COutlineReverser& m_Reverse;
    std::deque<CPunchPoint> m_Records; // a plain path's records, in memory order
    bool m_Plain = false;
    bool m_Flipped = false; // the path runs from the back of m_Records
    std::size_t m_Turns = 0;
    bool m_Joined = false;
};

// Joins b after the growing path when both have one colour and their ends meet, as
// OrientForJoin and AppendOutlinePoints would: the path's last end meeting b's first,
// or b's last (b reversed), or the path's first meeting b's first (the path reversed)
// or b's last (both reversed). Ends that meet but would make a path beyond
// COutline::kMaxPunchIndex are left apart and *stopped is set.
bool TryJoin(CGrowingPath& a, COutline& b, const COutlineReverser& reverse, bool* stopped)
{
    if (a.Colour() != b.m_Color || a.Count() == 0 || b.m_PunchPoints.empty())
        return false;
    const CPoint aFirst = a.First(), aLast = a.Last();
    const auto [bFirst, bLast] = PathEnds(b);
    if (aLast != bFirst && aLast != bLast && aFirst != bFirst && aFirst != bLast)
        return false;
    // The joined path's records less one: its last vertex, or one past it.
    if (a.Count() + b.m_PunchPoints.size() - 2 > static_cast<std::size_t>(COutline::kMaxPunchIndex)) {
        *stopped = true;
        return false;
    }
    if (aLast == bFirst) {
    } else if (aLast == bLast) {
        reverse(b);
    } else if (aFirst == bFirst) {
        a.Reverse();
    } else {
        a.Reverse();
        reverse(b);
    }
    a.Append(b);
    return true;
}

// Where the open paths of the last joining pass can be met: each path under its colour
// and each of its two ends, by its place in the array, taken out once it is joined.
class CPathEndIndex
{
public:
    explicit CPathEndIndex(const std::vector<COutline>& paths)
    {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const CPunchPointArray& points = paths[i].m_PunchPoints;
            if (points.empty())
                continue; // never joined
            const auto [p, q] = PathEnds(paths[i]);
            m_Paths[Key(paths[i].m_Color, p)].insert(i);
            m_Paths[Key(paths[i].m_Color, q)].insert(i);
        }
    }

    // The first path at place `from` or later of the colour with an end on either point.
    std::optional<std::size_t> Next(WORD colour, CPoint p, CPoint q, std::size_t from) const
    {
        std::optional<std::size_t> next;
        for (const CPoint at : {p, q}) {
            const auto found = m_Paths.find(Key(colour, at));
            if (found == m_Paths.end())
                continue;
            const auto it = found->second.lower_bound(from);
            if (it != found->second.end() && (!next || *it < *next))
                next = *it;
        }
        return next;
    }

    // Takes the path at place i out, by the colour and ends it was indexed under.
    void Remove(std::size_t i, WORD colour, CPoint p, CPoint q)
    {
        for (const CPoint at : {p, q}) {
            const auto found = m_Paths.find(Key(colour, at));
            if (found != m_Paths.end())
                found->second.erase(i);
        }
    }

private:
    static std::tuple<WORD, int, int> Key(WORD colour, CPoint p) { return {colour, p.x, p.y}; }
    std::map<std::tuple<WORD, int, int>, std::set<std::size_t>> m_Paths;
};

} // namespace

namespace {

bool Stopped(const std::atomic<bool>* stop)
{
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// The joins of ConnectOutlines: the outlines that are not open paths first, in order,
// then the paths as the joins leave them. False, the outlines then meaning nothing, once
// *stop is set (heeded between two joins).
bool JoinOpenPaths(std::vector<COutline>& outlines, const COutlineReverser& reverse, SConnectResult& result,
                   const std::atomic<bool>* stop)
{
    std::vector<COutline> paths, others;
    for (COutline& o : outlines)
        (IsOpenPath(o) ? paths : others).push_back(std::move(o));
    SortOutlinesByDistance(true, paths, reverse);
    // Each pass joins every path to the ones after it in the array while they meet
    // end to end.
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<COutline> merged;
        merged.reserve(paths.size());
        std::optional<CGrowingPath> growing;
        for (COutline& b : paths) {
            if (Stopped(stop))
                return false;
            if (growing && TryJoin(*growing, b, reverse, &result.joinsStopped))
                continue;
            if (growing)
                merged.push_back(growing->Finish());
            growing.emplace(std::move(b), reverse);
        }
        if (growing)
            merged.push_back(growing->Finish());
        paths = std::move(merged);
        SortOutlinesByDistance(true, paths, reverse);
    }
    // Then each path in turn takes every later one of its colour that meets its ends,
    // in array order, each join moving the end the next one must meet.
    std::vector<COutline> joined;
    CPathEndIndex index(paths);
    std::vector<bool> taken(paths.size(), false);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (Stopped(stop))
            return false;
        if (taken[i])
            continue;
        if (paths[i].m_PunchPoints.empty()) {
            joined.push_back(std::move(paths[i]));
            continue;
        }
        const auto [p, q] = PathEnds(paths[i]);
        index.Remove(i, paths[i].m_Color, p, q);
        CGrowingPath first(std::move(paths[i]), reverse);
        std::size_t from = i + 1;
        for (;;) {
            const std::optional<std::size_t> next =
                index.Next(first.Colour(), first.First(), first.Last(), from);
            if (!next)
                break;
            from = *next + 1;
            COutline& b = paths[*next];
            const auto [bFirst, bLast] = PathEnds(b);
            if (TryJoin(first, b, reverse, &result.joinsStopped)) {
                index.Remove(*next, b.m_Color, bFirst, bLast);
                taken[*next] = true;
            }
        }
        joined.push_back(first.Finish());
    }
    outlines = std::move(others);
    for (COutline& o : joined)
        outlines.push_back(std::move(o));
    return true;
}

// The stitches of the joined outlines made again, in order, held together to the budget:
// kept in each outline, or (keep false) only counted and each outline left without any.
// Their needle points, or nothing once the budget would be passed, or once *stop is set
// (heeded between outlines and by every needle point a generation counts).
std::optional<std::size_t> SewJoinedOutlines(std::vector<COutline>& outlines, double maxPitch,
                                             double minPitch, double scale, std::size_t budget, bool keep,
                                             SConnectResult& result, const std::atomic<bool>* stop)
{
    const CGenerationStop stopping(stop);
    std::size_t made = 0;
    CNeedlePointArray counted;
    for (COutline& o : outlines) {
        if (Stopped(stop))
            return std::nullopt;
        if (o.m_DataType != COutline::kDataOutline) {
            if (keep)
                o.UpdateGeometry();
            continue;
        }
        // Needle points a join left belong to a piece of the path: an outline whose
        // stitches cannot be made goes on without any.
        o.m_NeedlePoints.clear();
        // Only counted, the stitches are made as GenerateStitches makes them, without
        // measuring the outline again for them.
        const short status = keep ? o.GenerateStitches(maxPitch, minPitch, scale, budget - made)
                                  : GenerateOutlineNeedlePoints(o, false, 0, maxPitch, minPitch, scale,
                                                                budget - made, counted);
        if (status == kGenerateTooMany)
            return std::nullopt;
        const std::size_t points = keep                                 ? o.m_NeedlePoints.size()
                                   : status >= 0 && counted.size() >= 2 ? counted.size()
                                                                        : 0;
        made += points;
        if (status < 0 || points < 2)
            ++result.stitchesFailed;
        if (keep)
            o.UpdateGeometry();
    }
    return made;
}

} // namespace

void ReverseForJoin(COutline& outline)
{
    outline.ReverseDirection();
}

SConnectResult ConnectOutlines(std::vector<COutline>& outlines, double maxPitch, double minPitch,
                               double scale, const COutlineReverser& reverse, bool stitches,
                               std::size_t budget, std::size_t mostOutlines)
{
    SConnectResult result;
    JoinOpenPaths(outlines, reverse, result, nullptr);
    // What the joins leave is what the design gets: counted here, before any stitch.
    if (outlines.size() > mostOutlines) {
        result.pastBudget = true;
        return result;
    }
    if (stitches) {
        if (!SewJoinedOutlines(outlines, maxPitch, minPitch, scale, budget, true, result, nullptr)) {
            result.pastBudget = true;
            return result;
        }
    } else {
        for (COutline& o : outlines) {
            if (o.m_DataType == COutline::kDataOutline)
                o.m_NeedlePoints.clear();
            o.UpdateGeometry();
        }
    }
    SortOutlinesByDistance(true, outlines, reverse);
    return result;
}

CDesignCount CountJoinedDesign(std::vector<COutline> outlines, double maxPitch, double minPitch, double scale,
                               CDesignCount stopPast, const std::atomic<bool>* stop)
{
    SConnectResult result;
    CDesignCount count;
    if (!JoinOpenPaths(outlines, ReverseForJoin, result, stop))
        return count;
    count.outlines = outlines.size();
    if (count.outlines > stopPast.outlines)
        return count;
    const std::optional<std::size_t> made =
        SewJoinedOutlines(outlines, maxPitch, minPitch, scale, stopPast.needlePoints, false, result, stop);
    count.needlePoints = made ? *made : stopPast.needlePoints + 1;
    return count;
}

CDesignCount CountJoinedDrawingDesign(const CShapeList& shapes, double scale, double maxPitch,
                                      double minPitch, const std::function<WORD(COLORREF)>& colour,
                                      CDesignCount stopPast, const std::atomic<bool>* stop)
{
    std::vector<COutline> outlines;
    bool cut = false;
    MakeDxfOutlinesToJoin(shapes, scale, colour, outlines, &cut, stop);
    if (Stopped(stop))
        return {};
    return CountJoinedDesign(std::move(outlines), maxPitch, minPitch, scale, stopPast, stop);
}
