/*
 * Works on whole sequences of needle points: bounds, moves, reversal, a new start, merging of
 * coinciding points, cutting into colour runs, and questions about single moves. A point's kind
 * belongs to the move that leads into it, so operations that change the order must hand kinds on
 * to other points. CNeedlePointRuns holds the one rule for colour runs; finding, splitting and
 * counting all feed it colours, which keeps their results in agreement. FinishNeedlePointGroup
 * then adjusts each run once it is copied.
 */
#include "model/NeedlePointList.h"

#include "model/CheckedIndex.h"
#include "model/PackedNeedlePoints.h"
#include "model/PlaneGeometry.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

bool IsIntValue(std::int64_t v)
{
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// The int test comes first because the casts would otherwise fold a far-off 64-bit value back into
// the range.
bool IsModelCorner(std::int64_t x, std::int64_t y)
{
    return IsIntValue(x) && IsIntValue(y) && IsModelPointInRange(static_cast<int>(x), static_cast<int>(y));
}

// Kind of point i, or -1 past either end so a missing neighbour is neither stitch nor feed.
int KindAt(const CNeedlePointArray& points, int i)
{
    if (i < 0 || Index(i) >= points.size())
        return -1;
    return points[Index(i)].m_StitchOrFeed;
}

bool IsKnownKind(int kind)
{
    return kind == kNeedleStitch || kind == kNeedleFeed;
}

// The move test shared by both questions: at the ends the neighbouring move decides; inside
// (and for unknown kinds at the ends) the move is of the kind unless both points are of the
// other kind.
bool IsSegmentOfKindAt(const CNeedlePointArray& points, int index, int kind)
{
    // Called only for its exception on an index outside the array; the element is not used.
    CheckedAt(points, index);
    const int other = kind == kNeedleFeed ? kNeedleStitch : kNeedleFeed;
    const int last = static_cast<int>(points.size()) - 1;
    if (last < 1)
        return false;
    // The first point's own kind describes a move from outside the array, so the move into point 1
    // answers instead.
    if (index == 0 && IsKnownKind(KindAt(points, 1)))
        return KindAt(points, 1) == kind;
    if (index == last && IsKnownKind(KindAt(points, last)))
        return KindAt(points, last) == kind;
    // Inside the array, a stitch point followed by a feed point answers yes to both questions,
    // since one move on either side is enough.
    return !(KindAt(points, index) == other && KindAt(points, index + 1) == other);
}

} // namespace

CRect GetNeedlePointsRect(const CNeedlePointArray& points)
{
    if (points.size() < 2)
        return CRect(0, 0, 0, 0);
    // Starting from the first point rather than a fixed far-away box keeps the true
    // extremes of points that lie beyond it.
    CRect r(points.front().x, points.front().y, points.front().x, points.front().y);
    for (const CNeedlePoint& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

// Two opposite corners of the bounds hold the extremes of both axes, so testing them covers the
// points between. The sums are made in 64 bits and cannot overflow before the test.
void OffsetNeedlePoints(int dx, int dy, CNeedlePointArray& points)
{
    if (points.empty())
        return;
    // The guard takes every point, a lone one too, so no move can leave the model range.
    std::int64_t left = points.front().x, right = left;
    std::int64_t top = points.front().y, bottom = top;
    for (const CNeedlePoint& p : points) {
        left = std::min<std::int64_t>(left, p.x);
        right = std::max<std::int64_t>(right, p.x);
        top = std::min<std::int64_t>(top, p.y);
        bottom = std::max<std::int64_t>(bottom, p.y);
    }
    if (!IsModelCorner(left + dx, top + dy) || !IsModelCorner(right + dx, bottom + dy))
        return;
    for (CNeedlePoint& p : points)
        p.Offset(dx, dy);
}

// The halved sum is truncated towards zero, so an odd one leaves the centre half a unit off: edges
// -3 and 10 give dx = -3 and become -6 and 7. A lone point has zero bounds and therefore stays
// where it is.
void CenterNeedlePoints(CNeedlePointArray& points)
{
    const CRect r = GetNeedlePointsRect(points);
    // In 64 bits: the sums of far-apart coordinates a file may hold leave the int range.
    const std::int64_t dx = -((std::int64_t(r.left) + r.right) / 2);
    const std::int64_t dy = -((std::int64_t(r.top) + r.bottom) / 2);
    // Two edges at the lowest int value give a shift one above the highest int, which the cast
    // could not hold.
    if (!IsIntValue(dx) || !IsIntValue(dy))
        return;
    OffsetNeedlePoints(static_cast<int>(dx), static_cast<int>(dy), points);
}

void RotateNeedlePoints(int cx, int cy, double degrees, CNeedlePointArray& points)
{
    if (points.size() < 2)
        return;
    const CPoint centre(cx, cy);
    for (CNeedlePoint& p : points)
        RotatePointDegrees(centre, degrees, &p);
}

// Reads from a copy because each step needs the kind of the old following point. For A, B
// (stitch), C (feed) the result is C with A's old kind, B as feed and A as stitch, so the moves
// between the same two points keep their kinds.
void ReverseNeedlePoints(CNeedlePointArray& points)
{
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return;
    CNeedlePointArray source = points;
    CNeedlePointArray reversed;
    reversed.reserve(source.size());
    for (int i = n - 1; i >= 0; --i) {
        CNeedlePoint p = source[Index(i)];
        // The move into old point i + 1 now runs from it into old point i.
        const int kind = source[Index(i == n - 1 ? 0 : i + 1)].m_StitchOrFeed;
        if (IsKnownKind(kind))
            p.m_StitchOrFeed = kind;
        // A trim before a feed belongs to where the reversed feed now starts.
        if (i > 0 && source[Index(i)].m_StitchOrFeed == kNeedleFeed &&
            (source[Index(i - 1)].m_CodeFlags & kCodeTrim)) {
            p.m_CodeFlags |= kCodeTrim;
            // Point i - 1 is copied in the next round, so clearing the flag in the source now
            // keeps the trim from appearing twice.
            source[Index(i - 1)].m_CodeFlags &= ~kCodeTrim;
        }
        reversed.push_back(p);
    }
    points = std::move(reversed);
}

// The start point ends up at both ends, which keeps the sequence closed. With four points and
// index 2 the order becomes 2, 3, 0, 1, 2.
void ChangeNeedleStartPoint(int index, CNeedlePointArray& points)
{
    CheckedAt(points, index);
    const int firstKind = points.front().m_StitchOrFeed;
    CNeedlePointArray sequence;
    sequence.reserve(points.size() + 1);
    sequence.insert(sequence.end(), points.begin() + index, points.end());
    const std::size_t oldFirst = sequence.size();
    sequence.insert(sequence.end(), points.begin(), points.begin() + index + 1);
    // The old first point now has a point before it, and the move that joins the old end to it is
    // a stitch.
    sequence[oldFirst].m_StitchOrFeed = kNeedleStitch;
    // The last point is a second copy of the new start; its codes would otherwise fire twice.
    sequence.back().ClearCodes();
    // Where the old sequence ended on its starting position, the old last and first points now lie
    // side by side and become one.
    RemoveDuplicateNeedlePoints(sequence);
    sequence.front().m_StitchOrFeed = firstKind;
    points = std::move(sequence);
}

// Compacts in place, with kept as the last point retained. Positions A, A, B merge the second A
// into index 0, move B to index 1 and shrink the array to two. Kind and colour come from the
// retained point; those of the merged one are dropped.
void RemoveDuplicateNeedlePoints(CNeedlePointArray& points)
{
    if (points.size() < 2)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // The casts restrict the comparison to the position; the operator of CNeedlePoint would
        // compare the codes as well.
        if (static_cast<const CPoint&>(points[i]) == static_cast<const CPoint&>(points[kept]))
            MergeFunctionCodes(points[i], &points[kept]);
        else if (++kept != i)
            points[kept] = points[i];
    }
    points.resize(kept + 1);
}

void RemoveDuplicateNeedlePointList(std::list<CNeedlePoint>& points)
{
    CNeedlePointArray array(points.begin(), points.end());
    RemoveDuplicateNeedlePoints(array);
    points.clear();
    points.insert(points.end(), array.begin(), array.end());
}

// Colours 1, 2, 2, 3 from start 0 give *end = 3 and return 2: the first point's colour cannot end
// a run, as a run needs two points before it may close.
int FindNeedlePointGroup(const CNeedlePointArray& points, int start, std::size_t* end)
{
    if (start < 0)
        ThrowInvalidArgument("negative start of a needle-point run");
    CNeedlePointRuns runs(Index(start));
    for (std::size_t i = Index(start); i < points.size(); ++i) {
        if (runs.Add(points[i].m_Color)) {
            *end = i;
            return static_cast<int>(i) - 1;
        }
    }
    *end = std::max(points.size(), Index(start));
    return -2;
}

// The first point is usually shared with the run before and still has that run's colour, hence the
// colour is taken from the second.
void FinishNeedlePointGroup(CNeedlePointArray& run)
{
    if (run.size() > 1) {
        run.front().m_Color = run[1].m_Color;
        run.back().m_CodeFlags &= ~kCodeTrim;
    }
}

std::vector<CNeedlePointArray> SplitNeedlePointGroups(CNeedlePointArray points)
{
    struct Run
    {
        std::size_t first;
        std::size_t end;
    };
    std::vector<Run> runs;
    CNeedlePointRuns cutter;
    for (const CNeedlePoint& point : points) {
        // Read before Add, which moves the start on when a run ends.
        const std::size_t first = cutter.Start();
        if (cutter.Add(point.m_Color))
            runs.push_back(Run{first, cutter.Next() - 1});
    }
    // No later point closes the last run, so it is added here, provided it has two points.
    if (cutter.Next() >= cutter.Start() + 2)
        runs.push_back(Run{cutter.Start(), cutter.Next()});
    std::vector<CNeedlePointArray> groups;
    groups.reserve(runs.size());
    if (runs.size() == 1 && runs.front().first == 0 && runs.front().end == points.size()) {
        groups.push_back(std::move(points));
        FinishNeedlePointGroup(groups.back());
        return groups;
    }
    // Neighbouring runs share their boundary point, so they cannot be cut in place.
    const CPackedNeedlePoints packed(points);
    // Swapping with an empty array releases the storage at once, before the groups are allocated.
    CNeedlePointArray().swap(points);
    for (const Run& run : runs) {
        groups.emplace_back();
        packed.AppendTo(run.first, run.end, groups.back());
        FinishNeedlePointGroup(groups.back());
    }
    return groups;
}

CNeedlePointRuns CountNeedlePointGroups(const CNeedlePointArray& points)
{
    CNeedlePointRuns runs;
    for (const CNeedlePoint& point : points)
        runs.Add(point.m_Color);
    return runs;
}

// Passing the result back as the next start walks through the runs until -2. The run is emptied
// first, so it holds no old points even when a negative start throws.
int ExtractNeedlePointGroup(const CNeedlePointArray& points, int start, CNeedlePointArray& run)
{
    run.clear();
    std::size_t end = 0;
    const int result = FindNeedlePointGroup(points, start, &end);
    if (Index(start) < end)
        run.assign(points.begin() + start, points.begin() + static_cast<std::ptrdiff_t>(end));
    FinishNeedlePointGroup(run);
    return result;
}

int FindNearestNeedlePoint(const CNeedlePointArray& points, int x, int y)
{
    double best = 40000.0;
    int bestIndex = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = CalcDistance(points[i].x, points[i].y, x, y);
        if (d < best) {
            best = d;
            bestIndex = static_cast<int>(i);
        }
    }
    return bestIndex;
}

bool IsFeedSegmentAt(const CNeedlePointArray& points, int index)
{
    return IsSegmentOfKindAt(points, index, kNeedleFeed);
}

bool IsStitchSegmentAt(const CNeedlePointArray& points, int index)
{
    return IsSegmentOfKindAt(points, index, kNeedleStitch);
}
