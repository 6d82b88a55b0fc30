/*
 * Moves outlines into and out of the compact store the joins work on, and reverses paths of lines
 * and arcs in place. AddPlain copies records to the end of one shared array, while AddWhole and
 * HoldWhole keep the outline itself; either way a Path entry says where to find it. TakeOutlines
 * walks those entries in order, turns each back into an outline and then empties the store.
 * AddPlain checks nothing, so IsPlain has to hold for its records beforehand.
 */
#include "document/formats/JoinPaths.h"

#include "document/formats/DrawingJoins.h"
#include "document/formats/DrawingOutlines.h"
#include "document/formats/JoinStop.h"

#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

bool IsPlainPath(const CPunchPointArray& points)
{
    if (!IsValidPunchPointPath(points) || points.front().attribute != PP_START)
        return false;
    // Any other attribute after the first record, a second PP_START included, makes the path not
    // plain.
    return std::all_of(points.begin() + 1, points.end(), [](const CPunchPoint& p) {
        return p.attribute == PP_LINE || p.attribute == PP_ARC_MIDDLE || p.attribute == PP_ARC_END;
    });
}

void ReversePlainRecords(CPunchPoint* records, std::size_t count)
{
    CPunchPointArray points(records, records + count);
    // A result of another length could not go back into the run without leaving old records behind
    // or running over the next path's, so this throws before anything is written.
    if (!ReverseOutlinePoints(points) || points.size() != count)
        throw std::logic_error("a plain path reverses into as many records");
    // IsPlain demands selected == 0, and the reversed run must still meet it.
    for (CPunchPoint& p : points)
        p.selected = 0;
    std::copy(points.begin(), points.end(), records);
}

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
    // The size is tested before size() - 1 is used. A negative end index becomes a huge size_t and
    // never matches; a path of five points needs start 0 and end 4.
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
        // The cast loses nothing: the end index already equalled size() - 1 before the reversal,
        // which keeps the number of records.
        outline.m_EndIndex = static_cast<short>(outline.m_PunchPoints.size() - 1);
        return;
    }
    outline.ReverseDirection();
}

bool CJoinPaths::IsPlain(const CPunchPointArray& points)
{
    // On an empty array size() - 1 would wrap round, hence the test for two records first. The
    // last index must also fit an outline's index, as the path may become one.
    return points.size() >= 2 && points.size() - 1 <= static_cast<std::size_t>(COutline::kMaxPunchIndex) &&
           points.size() <= kPlain && IsPlainPath(points) &&
           std::all_of(points.begin(), points.end(),
                       [](const CPunchPoint& p) { return p.selected == 0 && IsModelPointInRange(p.x, p.y); });
}

void CJoinPaths::AddWhole(COutline&& outline)
{
    // kPlain marks a path held as records, so it cannot also be a place in m_Wholes: 4294967294 is
    // the last usable one.
    if (m_Wholes.size() >= kPlain)
        throw std::bad_alloc();
    Path path;
    path.whole = static_cast<std::uint32_t>(m_Wholes.size());
    // Read before the outline is moved from on the next line.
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
        // Places count from 0, which holds only for an empty store: the move after the loop
        // replaces m_Wholes and does not add to it.
        path.whole = static_cast<std::uint32_t>(i);
        path.colour = outlines[i].m_Color;
        m_Paths.push_back(path);
    }
    // Moved only after the loop has run through. A stop leaves the outlines with the caller, but
    // m_Paths then has entries with no outline behind them.
    m_Wholes = std::move(outlines);
    outlines.clear();
    return true;
}

void CJoinPaths::AddPlain(const CPunchPointArray& points, WORD colour)
{
    Path path;
    // The size before the insert is where the run begins: with 10 records held, a path of 3 gets
    // at 10 and count 3, and the next one starts at 13.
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
    // The entry in m_Wholes stays behind, moved from, so a whole path can be taken only once.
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
        // A path weighs its records, and at least one step where count is 0, as AddWhole leaves
        // it. After a stop the whole outlines already taken are gone from the store, so it cannot
        // be used again.
        if (asks.Step(std::max<std::size_t>(path.count, 1)))
            return false;
        outlines.push_back(TakeOutline(path));
    }
    *this = CJoinPaths();
    return true;
}
