#include "document/formats/OpenPathJoins.h"

#include "document/formats/DrawingOutlines.h"
#include "document/formats/JoinStop.h"
#include "document/formats/NearestEndOrder.h"
#include "document/formats/PathEndIndex.h"

#include "model/NeedlePointList.h"
#include "model/PunchPointTransforms.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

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
// reversal. Most paths a pass reads join nothing: a path is looked at and its records
// moved only at its first join, so those cost nothing beyond their ends.
//
// A plain path (CJoinPaths) that joins only plain ones stays plain: its records are
// written after the others' once it is finished. Joined with a whole one, it becomes
// the outline made of its records and is finished whole, as that outline would be.
class CGrowingPath
{
public:
    CGrowingPath(CJoinPathItems& items, const CPath& path)
        : m_Items(items), m_Path(path), m_Whole(!IsPlain(path))
    {
        if (m_Whole)
            m_Outline = std::move(items.paths.m_Wholes[path.whole]);
    }

    WORD Colour() const { return m_Path.colour; }
    std::size_t Count() const
    {
        if (m_Records)
            return m_Records->size();
        return m_Whole ? m_Outline.m_PunchPoints.size() : m_Path.count;
    }
    CPoint First() const
    {
        if (m_Records)
            return m_Flipped ? m_Records->back() : m_Records->front();
        return m_Whole ? PathEnds(m_Outline).first : m_Items.Ends(m_Path).first;
    }
    CPoint Last() const
    {
        if (m_Records)
            return m_Flipped ? m_Records->front() : m_Records->back();
        return m_Whole ? PathEnds(m_Outline).second : m_Items.Ends(m_Path).second;
    }

    void Reverse()
    {
        Start();
        if (!m_Records) {
            m_Items.reverse(m_Outline);
            return;
        }
        m_Flipped = !m_Flipped;
        ++m_Turns;
    }

    // b's first point is this path's last.
    void Append(const CPath& b)
    {
        Start();
        const CPunchPoint* points = m_Items.Records(b);
        const std::size_t count = m_Items.Count(b);
        if (!IsPlain(b)) {
            // Whole from here on (see the class).
            m_Whole = true;
            if (m_Records && !IsPlainPath(m_Items.Whole(b).m_PunchPoints))
                BeInPlace();
        }
        if (!m_Records) {
            if (count > 1)
                m_Outline.m_PunchPoints.insert(m_Outline.m_PunchPoints.end(), points + 1, points + count);
            SetEndsOfJoinedPath();
            return;
        }
        if (!m_Flipped) {
            m_Records->insert(m_Records->end(), points + 1, points + count);
            return;
        }
        // In memory the path runs backwards: b reversed goes first, in place of the
        // point where b begins.
        CPunchPointArray reversed(points, points + count);
        ReverseOutlinePoints(reversed);
        m_Records->pop_front();
        m_Records->insert(m_Records->begin(), reversed.begin(), reversed.end());
    }

    // The path: unchanged when nothing was joined, else the joined path from its first
    // point to its last end.
    CPath Finish()
    {
        CJoinPaths& paths = m_Items.paths;
        if (!m_Joined && !IsPlain(m_Path)) {
            paths.m_Wholes[m_Path.whole] = std::move(m_Outline);
            return m_Path;
        }
        if (!m_Joined)
            return m_Path;
        if (!m_Whole) {
            // Plain still: its records, in their order, after the others'.
            CPath joined = m_Path;
            joined.at = paths.m_Records.size();
            joined.count = static_cast<std::uint32_t>(m_Records->size());
            if (m_Flipped) {
                CPunchPointArray points(m_Records->begin(), m_Records->end());
                ReverseOutlinePoints(points);
                paths.m_Records.insert(paths.m_Records.end(), points.begin(), points.end());
            } else {
                paths.m_Records.insert(paths.m_Records.end(), m_Records->begin(), m_Records->end());
            }
            return joined;
        }
        if (m_Records)
            BeInPlace();
        if (!IsPlain(m_Path)) {
            paths.m_Wholes[m_Path.whole] = std::move(m_Outline);
            return m_Path;
        }
        CPath joined = m_Path;
        joined.whole = static_cast<std::uint32_t>(paths.m_Wholes.size());
        paths.m_Wholes.push_back(std::move(m_Outline));
        return joined;
    }

private:
    // At the first join: a plain path's records go where they can grow at either end.
    void Start()
    {
        if (m_Joined)
            return;
        m_Joined = true;
        if (!IsPlain(m_Path)) {
            if (IsPlainPath(m_Outline.m_PunchPoints)) {
                m_Records.emplace(m_Outline.m_PunchPoints.begin(), m_Outline.m_PunchPoints.end());
                m_Outline.m_PunchPoints.clear();
            }
            return;
        }
        const CPunchPoint* records = m_Items.Records(m_Path);
        m_Records.emplace(records, records + m_Path.count);
        // Whole, it would be the outline of its records, now held apart.
        m_Outline = MakeDxfOutlineToJoin({}, m_Path.colour);
    }

    // The records back in the outline, in their order, the needle points turned as the
    // path was.
    void BeInPlace()
    {
        m_Outline.m_PunchPoints.assign(m_Records->begin(), m_Records->end());
        m_Records.reset();
        if (m_Flipped)
            ReverseOutlinePoints(m_Outline.m_PunchPoints);
        if (m_Turns % 2 == 1 && m_Outline.m_NeedlePoints.size() >= 2)
            ReverseNeedlePoints(m_Outline.m_NeedlePoints);
        m_Flipped = false;
        m_Turns = 0;
        SetEndsOfJoinedPath();
    }

    // A joined path is sewn from its first point to its last end (the joins stay within
    // COutline::kMaxPunchIndex).
    void SetEndsOfJoinedPath()
    {
        m_Outline.m_StartIndex = 0;
        m_Outline.m_EndIndex = static_cast<short>(LastPathEndIndex(m_Outline.m_PunchPoints));
    }

    CJoinPathItems& m_Items;
    CPath m_Path;
    // Held as an outline (m_Outline): a whole path, or a plain one joined with a whole.
    bool m_Whole;
    COutline m_Outline;
    // A plain path's records, in memory order, once it has joined; none for a path joined
    // in place.
    std::optional<std::deque<CPunchPoint>> m_Records;
    bool m_Flipped = false; // the path runs from the back of m_Records
    std::size_t m_Turns = 0;
    bool m_Joined = false;
};

// Joins b after the growing path when both have one colour and their ends meet, as
// OrientForJoin and AppendOutlinePoints would: the path's last end meeting b's first,
// or b's last (b reversed), or the path's first meeting b's first (the path reversed)
// or b's last (both reversed). Ends that meet but would make a path beyond
// COutline::kMaxPunchIndex are left apart and *stopped is set.
bool TryJoin(CGrowingPath& a, const CPath& b, CJoinPathItems& items, bool* stopped)
{
    const std::size_t bCount = items.Count(b);
    if (a.Colour() != b.colour || a.Count() == 0 || bCount == 0)
        return false;
    const CPoint aFirst = a.First(), aLast = a.Last();
    const auto [bFirst, bLast] = items.Ends(b);
    if (aLast != bFirst && aLast != bLast && aFirst != bFirst && aFirst != bLast)
        return false;
    // The joined path's records less one: its last vertex, or one past it.
    if (a.Count() + bCount - 2 > static_cast<std::size_t>(COutline::kMaxPunchIndex)) {
        *stopped = true;
        return false;
    }
    if (aLast == bFirst) {
    } else if (aLast == bLast) {
        items.ReversePath(b);
    } else if (aFirst == bFirst) {
        a.Reverse();
    } else {
        a.Reverse();
        items.ReversePath(b);
    }
    a.Append(b);
    return true;
}

// The plain paths' records written again in the paths' order, once more than half of
// them are records that joins have copied elsewhere. False once *stop is set, the paths
// then meaning nothing.
bool KeepLiveRecords(CJoinPaths& all, const std::atomic<bool>* stop)
{
    CJoinStopAsks asks(stop, "records kept");
    std::size_t live = 0;
    for (const CPath& path : all.m_Paths) {
        if (asks.Step())
            return false;
        if (IsPlain(path))
            live += path.count;
    }
    if (all.m_Records.size() <= 2 * live)
        return true;
    std::vector<CPunchPoint> kept;
    kept.reserve(live);
    for (CPath& path : all.m_Paths) {
        if (asks.Step(std::max<std::size_t>(path.count, 1)))
            return false;
        if (!IsPlain(path))
            continue;
        const std::size_t at = kept.size();
        kept.insert(kept.end(), all.m_Records.begin() + static_cast<std::ptrdiff_t>(path.at),
                    all.m_Records.begin() + static_cast<std::ptrdiff_t>(path.at + path.count));
        path.at = at;
    }
    all.m_Records = std::move(kept);
    return true;
}

} // namespace

bool JoinOpenPaths(CJoinPaths& all, const COutlineReverser& reverse, SConnectResult& result,
                   const std::atomic<bool>* stop, bool* ordered, bool apart)
{
    *ordered = false;
    CJoinPathItems items{all, reverse};
    // The others aside, the paths gathered at the front of the array.
    std::vector<CPath>& paths = all.m_Paths;
    std::vector<CPath> others;
    std::size_t kept = 0;
    CJoinStopAsks gathered(stop, "paths gathered");
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (gathered.Step())
            return false;
        if (!items.IsOpen(paths[i]))
            others.push_back(paths[i]);
        else if (kept++ != i)
            paths[kept - 1] = paths[i];
    }
    paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(kept), paths.end());
    if (!SortByDistance(true, items, stop))
        return false;
    if (apart) {
        paths.insert(paths.begin(), others.begin(), others.end());
        *ordered = others.empty();
        return true;
    }
    // Each pass joins every path to the ones after it in the array while they meet
    // end to end; a path left is written back at the first place free, never after
    // the one being read. A pass that joins nothing leaves the array as the ordering
    // left it, and the ordering of an ordered array is the array itself (each step
    // finds the next path's start nearest, and first by rank among equals), so the
    // passes after it would do the same nothing: they end there.
    for (int pass = 0; pass < 3; ++pass) {
        std::size_t written = 0;
        bool joined = false;
        std::optional<CGrowingPath> growing;
        CJoinStopAsks asks(stop, "passes");
        for (std::size_t k = 0; k < paths.size(); ++k) {
            if (asks.Step())
                return false;
            if (growing && TryJoin(*growing, paths[k], items, &result.joinsStopped)) {
                joined = true;
                continue;
            }
            if (growing)
                paths[written++] = growing->Finish();
            growing.emplace(items, paths[k]);
        }
        if (growing)
            paths[written++] = growing->Finish();
        paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(written), paths.end());
        if (!joined)
            break;
        if (!KeepLiveRecords(all, stop) || !SortByDistance(true, items, stop))
            return false;
    }
    // Then each path in turn takes every later one of its colour that meets its ends,
    // in array order, each join moving the end the next one must meet. A join can move
    // an end onto a path already passed over, so the later paths are read again from
    // the first until a reading joins none: no path that could still join is left
    // meeting a finished path's end, and a chain becomes one path.
    CPathEndIndex index(
        paths.size(),
        [&](std::size_t i) -> std::optional<std::tuple<WORD, CPoint, CPoint>> {
            if (items.Count(paths[i]) == 0)
                return std::nullopt;
            const auto [p, q] = items.Ends(paths[i]);
            return std::tuple{paths[i].colour, p, q};
        },
        stop);
    if (index.Stopped())
        return false;
    std::vector<bool> taken;
    if (!ResizeUnlessStopped(taken, paths.size(), false, stop, "paths taken"))
        return false;
    std::size_t written = 0;
    bool joinedLast = false;
    // The paths in turn, and within each the paths that meet it, each loop asking on its own.
    CJoinStopAsks asks(stop, "last joins");
    CJoinStopAsks met(stop, "paths met");
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (asks.Step())
            return false;
        if (taken[i])
            continue;
        if (items.Count(paths[i]) == 0) {
            paths[written++] = paths[i];
            continue;
        }
        const auto [p, q] = items.Ends(paths[i]);
        index.Remove(i, paths[i].colour, p, q);
        CGrowingPath first(items, paths[i]);
        std::size_t from = i + 1;
        bool joined = false;
        for (;;) {
            if (met.Step())
                return false;
            const std::optional<std::size_t> next =
                index.Next(first.Colour(), first.First(), first.Last(), from);
            if (!next && joined) {
                joined = false;
                from = i + 1;
                continue;
            }
            if (!next)
                break;
            from = *next + 1;
            const CPath& b = paths[*next];
            const auto [bFirst, bLast] = items.Ends(b);
            if (TryJoin(first, b, items, &result.joinsStopped)) {
                index.Remove(*next, b.colour, bFirst, bLast);
                taken[*next] = true;
                joined = true;
                joinedLast = true;
                // Its points are in the path now.
                if (!IsPlain(b))
                    all.m_Wholes[b.whole] = COutline();
            }
        }
        paths[written++] = first.Finish();
    }
    paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(written), paths.end());
    // The others first, in their order.
    paths.insert(paths.begin(), others.begin(), others.end());
    *ordered = !joinedLast && others.empty();
    return true;
}
