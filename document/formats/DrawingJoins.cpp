#include "document/formats/DrawingJoins.h"

#include "document/formats/JoinPaths.h"
#include "document/formats/JoinStop.h"
#include "document/formats/PathEndIndex.h"
#include "document/formats/SewingEndIndex.h"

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
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// The outlines are moved, never copied, as their arrays grow and are ordered.
static_assert(std::is_nothrow_move_constructible_v<COutline> && std::is_nothrow_move_assignable_v<COutline>);

bool JoinStopped(const std::atomic<bool>* stop)
{
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

bool IsOpenPath(const COutline& o)
{
    return o.m_DataType == COutline::kDataOutline && o.m_Kind == COutline::kKindOpen;
}

// Puts the items in the order given, order[k] the place whose item goes to place k:
// each moved along its cycle of the permutation, none copied and no second array.
// False once the stop is set, every item then still held once, in no order.
template <class T>
bool PutInOrder(std::vector<T>& items, std::vector<std::size_t>& order, const std::atomic<bool>* stop)
{
    CJoinStopAsks asks(stop, "outlines put in order");
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (asks.Step())
            return false;
        if (order[k] == k)
            continue;
        T held = std::move(items[k]);
        std::size_t at = k;
        while (order[at] != k) {
            if (asks.Step()) {
                items[at] = std::move(held);
                return false;
            }
            const std::size_t from = order[at];
            items[at] = std::move(items[from]);
            order[at] = at;
            at = from;
        }
        items[at] = std::move(held);
        order[at] = at;
    }
    return true;
}

// The outlines of an array as SortByDistance reads, reverses and orders them.
struct COutlineItems
{
    std::vector<COutline>& outlines;
    const COutlineReverser& reverse;

    std::size_t Size() const { return outlines.size(); }
    CPoint SewingStart(std::size_t i) const
    {
        CPoint p;
        outlines[i].GetSewingStartPoint(&p);
        return p;
    }
    CPoint SewingEnd(std::size_t i) const
    {
        CPoint p;
        outlines[i].GetSewingEndPoint(&p);
        return p;
    }
    void Reverse(std::size_t i) { reverse(outlines[i]); }
    bool Order(std::vector<std::size_t>& order, const std::atomic<bool>* stop)
    {
        return PutInOrder(outlines, order, stop);
    }
};

// SortOutlinesByDistance over any array of sewing items (COutlineItems, CJoinPathItems).
template <class Items> bool SortByDistance(bool allowReverse, Items& items, const std::atomic<bool>* stop)
{
    const std::size_t count = items.Size();
    if (count < 2)
        return !JoinStopped(stop);
    // Ranks are 32 bits: twice the outlines must fit.
    if (count > std::numeric_limits<CSewingEndIndex::Index>::max() / 2)
        throw std::bad_alloc();
    // Only a distance under this counts; when nothing is that near, the first outline
    // left comes next as it is.
    constexpr double kFarthest = 65535.0;
    constexpr std::int64_t kFarthestSquared = 65535LL * 65535LL;
    std::vector<CSewingEndIndex::End> ends;
    ends.reserve(allowReverse ? 2 * count : count);
    CJoinStopAsks endsAsks(stop, "sewing ends");
    for (std::size_t i = 1; i < count; ++i) {
        if (endsAsks.Step())
            return false;
        ends.push_back({items.SewingStart(i), static_cast<CSewingEndIndex::Index>(2 * i)});
        if (allowReverse)
            ends.push_back({items.SewingEnd(i), static_cast<CSewingEndIndex::Index>(2 * i + 1)});
    }
    CSewingEndIndex index(std::move(ends), 2 * count, stop);
    if (index.Stopped())
        return false;
    std::vector<bool> placed;
    if (!ResizeUnlessStopped(placed, count, false, stop, "outlines placed"))
        return false;
    std::vector<std::size_t> order;
    order.reserve(count);
    order.push_back(0);
    placed[0] = true;
    std::size_t firstLeft = 1;
    CPoint end = items.SewingEnd(0);
    CJoinStopAsks asks(stop, "outlines ordered");
    for (std::size_t step = 1; step < count; ++step) {
        if (asks.Step())
            return false;
        // Squared distances of whole units order as the distances themselves do (two
        // different ones lie far more than a rounding apart), and ends of equal squared
        // distance are told apart by the distance as measured, then by rank: the
        // first end in array order, a start before its own outline's end.
        while (placed[firstLeft]) {
            if (asks.Step())
                return false;
            ++firstLeft;
        }
        // The next outline in the array is most often the nearest (an array ordered
        // before is given back).
        const CSewingEndIndex::Nearest nearest = index.Find(end, kFarthestSquared, 2 * firstLeft);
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
            items.Reverse(chosen);
        end = items.SewingEnd(chosen);
        order.push_back(chosen);
    }
    return items.Order(order, stop);
}

} // namespace

bool SortOutlinesByDistance(bool allowReverse, std::vector<COutline>& outlines,
                            const COutlineReverser& reverse, const std::atomic<bool>* stop)
{
    COutlineItems items{outlines, reverse};
    return SortByDistance(allowReverse, items, stop);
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

// The plain path's records, reversed in place as ReverseForJoin reverses the outline
// made of them: its elements run backwards, no point selected.
void ReversePlainRecords(CPunchPoint* records, std::size_t count)
{
    CPunchPointArray points(records, records + count);
    if (!ReverseOutlinePoints(points) || points.size() != count)
        throw std::logic_error("a plain path reverses into as many records");
    for (CPunchPoint& p : points)
        p.selected = 0;
    std::copy(points.begin(), points.end(), records);
}

using CPath = CJoinPaths::Path;

bool IsPlain(const CPath& path)
{
    return path.whole == CJoinPaths::kPlain;
}

// The paths of a join as SortByDistance and the joins read and reverse them: a plain
// path from its records, a whole one as its outline.
struct CJoinPathItems
{
    CJoinPaths& paths;
    const COutlineReverser& reverse;

    const COutline& Whole(const CPath& path) const { return paths.m_Wholes[path.whole]; }
    const CPunchPoint* Records(const CPath& path) const
    {
        return IsPlain(path) ? paths.m_Records.data() + path.at : Whole(path).m_PunchPoints.data();
    }
    std::size_t Count(const CPath& path) const
    {
        return IsPlain(path) ? path.count : Whole(path).m_PunchPoints.size();
    }
    bool IsOpen(const CPath& path) const { return IsPlain(path) || IsOpenPath(Whole(path)); }
    // The path's first point and last end; the path has points.
    std::pair<CPoint, CPoint> Ends(const CPath& path) const
    {
        if (!IsPlain(path))
            return PathEnds(Whole(path));
        const CPunchPoint* records = paths.m_Records.data() + path.at;
        return {records[0], records[path.count - 1]};
    }
    void ReversePath(const CPath& path)
    {
        if (IsPlain(path))
            ReversePlainRecords(paths.m_Records.data() + path.at, path.count);
        else
            reverse(paths.m_Wholes[path.whole]);
    }

    std::size_t Size() const { return paths.m_Paths.size(); }
    // A plain path is sewn from its first record to its last, as its outline would be.
    CPoint SewingStart(std::size_t i) const
    {
        const CPath& path = paths.m_Paths[i];
        if (IsPlain(path))
            return ModelToViewPoint(paths.m_Records[path.at]);
        CPoint p;
        Whole(path).GetSewingStartPoint(&p);
        return p;
    }
    CPoint SewingEnd(std::size_t i) const
    {
        const CPath& path = paths.m_Paths[i];
        if (IsPlain(path))
            return ModelToViewPoint(paths.m_Records[path.at + path.count - 1]);
        CPoint p;
        Whole(path).GetSewingEndPoint(&p);
        return p;
    }
    void Reverse(std::size_t i) { ReversePath(paths.m_Paths[i]); }
    bool Order(std::vector<std::size_t>& order, const std::atomic<bool>* stop)
    {
        return PutInOrder(paths.m_Paths, order, stop);
    }
};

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

} // namespace

void CLeastJoinedOutlines::AddPath(WORD colour, CPoint first, CPoint last)
{
    if (m_Paths >= std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    const auto path = static_cast<std::uint32_t>(m_Paths++);
    m_Ends.push_back({first.x, first.y, path, colour});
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
    bool stopped = false;
    groups.dropped = ForEachDxfPunchGroup(
        shapes, scale,
        [&](CDxfPunchGroup&& group) {
            if (group.points.empty() || !IsDxfOpenPath(group.points)) {
                ++m_Apart;
            } else {
                AddPath(colour(group.colour), group.points.front(),
                        group.points[LastPathEndIndex(group.points)]);
            }
            stopped = asks.Step();
            return !stopped;
        },
        &groups.cut);
    if (stopped || asks.Ask())
        return std::nullopt;
    return groups;
}

std::optional<std::size_t> CLeastJoinedOutlines::Count(const std::atomic<bool>* stop)
{
    const auto before = [](const End& a, const End& b) {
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
        const End& a = m_Ends[k - 1];
        const End& b = m_Ends[k];
        if (a.colour != b.colour || a.x != b.x || a.y != b.y)
            continue;
        const std::uint32_t ra = root(a.path), rb = root(b.path);
        if (ra != rb) {
            group[std::max(ra, rb)] = std::min(ra, rb);
            --groups;
        }
    }
    // Counted once: the ends are let go, for the joins that may follow.
    std::vector<End>().swap(m_Ends);
    return m_Apart + groups;
}

namespace {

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

// The joins of ConnectOutlines: the outlines that are not open paths first, in order,
// then the paths as the joins leave them. The paths are joined in place in the array,
// each moved and none copied. False, the outlines then meaning nothing, once *stop is
// set (heeded between two joins and within each ordering). *ordered tells whether the
// array is the one its last ordering (SortByDistance) gave: nothing joined or put
// before the paths since. With `apart` no two paths of one colour share an end: the
// joins would join nothing, and only the ordering runs.
bool JoinOpenPaths(CJoinPaths& all, const COutlineReverser& reverse, SConnectResult& result,
                   const std::atomic<bool>* stop, bool* ordered, bool apart = false)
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
    CJoinStopAsks asks(stop, "last joins");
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
            if (asks.Step())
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
    CJoinStopAsks asks(stop, "outlines sewn");
    for (COutline& o : outlines) {
        // An outline's stitches cost as its records do: a walk need not ask the stop
        // between two needle points.
        if (asks.Step(std::max<std::size_t>(o.m_PunchPoints.size(), 1)))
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

namespace {

bool IsZeroRect(const CRect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// A path of lines and arcs as the joins make and join it: not measured (no stitches,
// bounds or hit lines), sewn from its first point to its last, every point in the model
// range.
bool IsUnmeasuredPlainPath(const COutline& o)
{
    const CPunchPointArray& points = o.m_PunchPoints;
    return o.m_DataType == COutline::kDataOutline && o.m_Kind == COutline::kKindOpen &&
           o.m_NeedlePoints.empty() && o.m_Hitlines.empty() && IsZeroRect(o.m_PunchRectPrecise) &&
           IsZeroRect(o.m_PunchRectControl) && IsZeroRect(o.m_NeedleRect) && points.size() >= 2 &&
           o.m_StartIndex == 0 && static_cast<std::size_t>(o.m_EndIndex) == points.size() - 1 &&
           IsPlainPath(points) && std::all_of(points.begin(), points.end(), [](const CPunchPoint& p) {
               return IsModelPointInRange(p.x, p.y);
           });
}

} // namespace

void ReverseForJoin(COutline& outline)
{
    // Such a path the outline's own reversal would copy, reverse, measure and assign back,
    // every time: here its records run backwards in place, sewn from the new first point
    // to the new last, as that reversal leaves them. It stays unmeasured, as every outline
    // the joins leave is measured once they end.
    if (IsUnmeasuredPlainPath(outline) && ReverseOutlinePoints(outline.m_PunchPoints)) {
        for (CPunchPoint& p : outline.m_PunchPoints)
            p.selected = 0;
        outline.m_StartIndex = 0;
        outline.m_EndIndex = static_cast<short>(outline.m_PunchPoints.size() - 1);
        return;
    }
    outline.ReverseDirection();
}

bool CJoinPaths::IsPlain(const CPunchPointArray& points)
{
    return points.size() >= 2 && points.size() - 1 <= static_cast<std::size_t>(COutline::kMaxPunchIndex) &&
           points.size() <= kPlain && IsPlainPath(points) &&
           std::all_of(points.begin(), points.end(),
                       [](const CPunchPoint& p) { return p.selected == 0 && IsModelPointInRange(p.x, p.y); });
}

void CJoinPaths::AddWhole(COutline&& outline)
{
    if (m_Wholes.size() >= kPlain)
        throw std::bad_alloc();
    Path path;
    path.whole = static_cast<std::uint32_t>(m_Wholes.size());
    path.colour = outline.m_Color;
    m_Wholes.push_back(std::move(outline));
    m_Paths.push_back(path);
}

bool CJoinPaths::HoldWhole(std::vector<COutline>&& outlines, const std::atomic<bool>* stop)
{
    if (outlines.size() >= kPlain)
        throw std::bad_alloc();
    m_Paths.reserve(outlines.size());
    CJoinStopAsks asks(stop, "outlines held");
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        if (asks.Step())
            return false;
        Path path;
        path.whole = static_cast<std::uint32_t>(i);
        path.colour = outlines[i].m_Color;
        m_Paths.push_back(path);
    }
    m_Wholes = std::move(outlines);
    outlines.clear();
    return true;
}

void CJoinPaths::AddPlain(const CPunchPointArray& points, WORD colour)
{
    Path path;
    path.at = m_Records.size();
    path.count = static_cast<std::uint32_t>(points.size());
    path.colour = colour;
    m_Records.insert(m_Records.end(), points.begin(), points.end());
    m_Paths.push_back(path);
}

void CJoinPaths::Reserve(std::size_t paths, std::size_t records)
{
    m_Paths.reserve(m_Paths.size() + paths);
    m_Records.reserve(m_Records.size() + records);
}

COutline CJoinPaths::TakeOutline(const Path& path)
{
    if (path.whole != kPlain)
        return std::move(m_Wholes[path.whole]);
    const auto first = m_Records.begin() + static_cast<std::ptrdiff_t>(path.at);
    return MakeDxfOutlineToJoin(CPunchPointArray(first, first + path.count), path.colour);
}

bool CJoinPaths::TakeOutlines(std::vector<COutline>& outlines, const std::atomic<bool>* stop)
{
    outlines.clear();
    outlines.reserve(m_Paths.size());
    CJoinStopAsks asks(stop, "outlines taken");
    for (const Path& path : m_Paths) {
        if (asks.Step(std::max<std::size_t>(path.count, 1)))
            return false;
        outlines.push_back(TakeOutline(path));
    }
    *this = CJoinPaths();
    return true;
}

namespace {

// Whether each outline's sewing start and end are the ends given for its place (none
// given: false). Once *stop is set, false and *stopped set.
bool SameSewingEnds(const std::vector<COutline>& outlines, const std::vector<std::pair<CPoint, CPoint>>& ends,
                    const std::atomic<bool>* stop, bool* stopped)
{
    if (ends.empty() || ends.size() != outlines.size())
        return false;
    CJoinStopAsks asks(stop, "ordered ends compared");
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        if (asks.Step()) {
            *stopped = true;
            return false;
        }
        CPoint start, end;
        outlines[i].GetSewingStartPoint(&start);
        outlines[i].GetSewingEndPoint(&end);
        if (start != ends[i].first || end != ends[i].second)
            return false;
    }
    return true;
}

// The joined paths' outlines, sewn or measured, ordered, as ConnectOutlines leaves them.
SConnectResult ConnectPaths(CJoinPaths& paths, std::vector<COutline>& outlines, double maxPitch,
                            double minPitch, double scale, const COutlineReverser& reverse, bool stitches,
                            std::size_t budget, std::size_t mostOutlines, const std::atomic<bool>* stop,
                            bool apart = false)
{
    SConnectResult result;
    bool ordered = false;
    if (!JoinOpenPaths(paths, reverse, result, stop, &ordered, apart)) {
        result.stopped = true;
        return result;
    }
    // What the joins leave is what the design gets: counted here, before any stitch.
    if (paths.Size() > mostOutlines) {
        result.pastBudget = true;
        return result;
    }
    // The sewing ends the paths' last ordering read, while the paths are as it left
    // them: the outlines' ordering gives the array back as it stands when their
    // outlines have the same ends (see the passes of JoinOpenPaths).
    std::vector<std::pair<CPoint, CPoint>> orderedEnds;
    if (ordered) {
        CJoinPathItems items{paths, reverse};
        orderedEnds.reserve(items.Size());
        CJoinStopAsks asks(stop, "ordered ends");
        for (std::size_t i = 0; i < items.Size(); ++i) {
            if (asks.Step()) {
                result.stopped = true;
                return result;
            }
            orderedEnds.emplace_back(items.SewingStart(i), items.SewingEnd(i));
        }
    }
    // The paths give back their room as they become the outlines, before the stitches
    // take theirs.
    if (!paths.TakeOutlines(outlines, stop)) {
        result.stopped = true;
        return result;
    }
    if (stitches) {
        const bool sewn =
            SewJoinedOutlines(outlines, maxPitch, minPitch, scale, budget, true, result, stop).has_value();
        if (JoinStopped(stop)) {
            result.stopped = true;
            return result;
        }
        if (!sewn) {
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
    if (!SameSewingEnds(outlines, orderedEnds, stop, &result.stopped) && !result.stopped)
        SortOutlinesByDistance(true, outlines, reverse);
    return result;
}

} // namespace

SConnectResult ConnectOutlines(std::vector<COutline>& outlines, double maxPitch, double minPitch,
                               double scale, const COutlineReverser& reverse, bool stitches,
                               std::size_t budget, std::size_t mostOutlines, const std::atomic<bool>* stop,
                               bool fewestCounted)
{
    SConnectResult result;
    // Paths that can never meet enough others to leave few enough outlines are not
    // joined at all: what is refused is refused at the cost of its ends.
    if (mostOutlines != COutline::kNoBudget && !fewestCounted) {
        CLeastJoinedOutlines least;
        for (const COutline& o : outlines)
            least.Add(o);
        const std::optional<std::size_t> fewest = least.Count(stop);
        if (JoinStopped(stop)) {
            result.stopped = true;
            return result;
        }
        if (fewest > mostOutlines) {
            result.pastBudget = true;
            return result;
        }
    }
    CJoinPaths paths;
    if (!paths.HoldWhole(std::move(outlines), stop)) {
        result.stopped = true;
        return result;
    }
    return ConnectPaths(paths, outlines, maxPitch, minPitch, scale, reverse, stitches, budget, mostOutlines,
                        stop);
}

SConnectResult ConnectOutlines(CJoinPaths& paths, std::vector<COutline>& outlines, double maxPitch,
                               double minPitch, double scale, bool stitches, std::size_t budget,
                               std::size_t mostOutlines, const std::atomic<bool>* stop, bool apart)
{
    outlines.clear();
    return ConnectPaths(paths, outlines, maxPitch, minPitch, scale, ReverseForJoin, stitches, budget,
                        mostOutlines, stop, apart);
}

namespace {

// CountJoinedDesign once the fewest outlines the joins can leave are known to fit.
CDesignCount CountJoinedPaths(CJoinPaths& paths, double maxPitch, double minPitch, double scale,
                              CDesignCount stopPast, const std::atomic<bool>* stop)
{
    const CDesignCount stopped{0, 0, true};
    SConnectResult result;
    bool ordered = false;
    if (!JoinOpenPaths(paths, ReverseForJoin, result, stop, &ordered))
        return stopped;
    CDesignCount count;
    count.outlines = paths.Size();
    if (count.outlines > stopPast.outlines)
        return count;
    std::vector<COutline> outlines;
    if (!paths.TakeOutlines(outlines, stop))
        return stopped;
    const std::optional<std::size_t> made =
        SewJoinedOutlines(outlines, maxPitch, minPitch, scale, stopPast.needlePoints, false, result, stop);
    if (JoinStopped(stop))
        return stopped;
    count.needlePoints = made ? *made : stopPast.needlePoints + 1;
    return count;
}

} // namespace

CDesignCount CountJoinedDesign(std::vector<COutline> outlines, double maxPitch, double minPitch, double scale,
                               CDesignCount stopPast, const std::atomic<bool>* stop)
{
    CLeastJoinedOutlines least;
    CJoinStopAsks asks(stop, "outlines' ends");
    for (const COutline& o : outlines) {
        if (asks.Step())
            return {0, 0, true};
        least.Add(o);
    }
    const std::optional<std::size_t> fewest = least.Count(stop);
    if (!fewest)
        return {0, 0, true};
    if (*fewest > stopPast.outlines)
        return {*fewest, 0};
    CJoinPaths paths;
    if (!paths.HoldWhole(std::move(outlines), stop))
        return {0, 0, true};
    return CountJoinedPaths(paths, maxPitch, minPitch, scale, stopPast, stop);
}

CDesignCount CountJoinedDrawingDesign(const CShapeList& shapes, double scale, double maxPitch,
                                      double minPitch, const std::function<WORD(COLORREF)>& colour,
                                      CDesignCount stopPast, const std::atomic<bool>* stop)
{
    const CDesignCount stopped{0, 0, true};
    // A drawing whose paths cannot join into few enough outlines is past the limit by
    // their ends alone, before any outline is made of them.
    std::size_t made = 0;
    {
        CLeastJoinedOutlines least;
        if (!least.AddDrawing(shapes, scale, colour, stop))
            return stopped;
        const std::optional<std::size_t> fewest = least.Count(stop);
        if (!fewest)
            return stopped;
        if (*fewest > stopPast.outlines)
            return {*fewest, 0};
        made = least.Outlines();
    }
    CJoinPaths paths;
    bool cut = false;
    MakeDxfPathsToJoin(shapes, scale, colour, paths, &cut, stop, made);
    if (JoinStopped(stop))
        return stopped;
    return CountJoinedPaths(paths, maxPitch, minPitch, scale, stopPast, stop);
}
