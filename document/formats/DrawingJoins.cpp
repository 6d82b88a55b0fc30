#include "document/formats/DrawingJoins.h"

#include "document/formats/JoinPaths.h"
#include "document/formats/JoinStop.h"
#include "document/formats/OpenPathJoins.h"

#include "model/NeedlePointList.h"
#include "model/PunchPoint.h"
#include "stitch/GenerateNeedlePoints.h"
#include "stitch/StitchSink.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// The outlines are moved, never copied, as their arrays grow and are ordered.
static_assert(std::is_nothrow_move_constructible_v<COutline> && std::is_nothrow_move_assignable_v<COutline>);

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
        // Measuring an outline costs as its records do.
        CJoinStopAsks asks(stop, "outlines measured");
        for (COutline& o : outlines) {
            if (asks.Step(std::max<std::size_t>(o.m_PunchPoints.size(), 1))) {
                result.stopped = true;
                return result;
            }
            if (o.m_DataType == COutline::kDataOutline)
                o.m_NeedlePoints.clear();
            o.UpdateGeometry();
        }
    }
    if (!SameSewingEnds(outlines, orderedEnds, stop, &result.stopped) && !result.stopped &&
        !SortOutlinesByDistance(true, outlines, reverse, stop))
        result.stopped = true;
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
        CJoinStopAsks asks(stop, "joined outlines' ends");
        for (const COutline& o : outlines) {
            if (asks.Step()) {
                result.stopped = true;
                return result;
            }
            least.Add(o);
        }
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
