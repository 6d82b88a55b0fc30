#include "document/formats/DrawingOutlines.h"

#include "document/formats/JoinStop.h"

#include "model/PunchPointTransforms.h"
#include "platform/Processors.h"
#include "platform/WorkerThread.h"
#include "stitch/GenerateNeedlePoints.h"
#include "stitch/StitchSink.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace {

// The punch points of an outline made beside others: a larger one is made alone.
constexpr std::size_t kSmallDxfOutline = 1024;

// Hands on a group, or the pieces an outline can hold of it; false when told to stop.
bool TakeCut(CDxfPunchGroup&& group, const CDxfPunchGroupTaker& take, bool* cut)
{
    std::vector<CPunchPointArray> pieces;
    if (cut == nullptr ||
        LastPathEndIndex(group.points) <= static_cast<std::size_t>(COutline::kMaxPunchIndex) ||
        !CutOpenPath(group.points, COutline::kMaxPunchIndex, pieces) || pieces.size() < 2)
        return take(std::move(group));
    *cut = true;
    for (CPunchPointArray& piece : pieces) {
        if (!take({std::move(piece), group.colour}))
            return false;
    }
    return true;
}

// Makes items 0..n-1, each by make(i, budget), which makes item i within the budget and
// returns its needle points, or nothing when it would pass the budget; the needle points
// of them all are held to `budget`. The items are made on the usable processors at once,
// each taking a share of the budget that it reserves before it starts, so no more than
// the budget is ever made; an item that needs more than its share, or finds no share
// left, is made afterwards, in order, with what is then left; so is an item that is not
// small (small(i) false), whose walks take memory in proportion to it, so that no more
// than one such is made at a time. Each item's points do not
// depend on its budget, so what is made, and whether the budget is passed, are what
// making the items one by one gives. The needle points of them all, or nothing once the
// budget is passed (the items are then to be dropped). What an item's making throws is
// thrown here, once all have ended.
template <class Make, class Small>
std::optional<std::size_t> MakeWithinBudget(std::size_t n, std::size_t budget, const Make& make,
                                            const Small& small)
{
    std::vector<char> done(n, 0);
    std::size_t made = 0;
    const std::size_t threads = std::min<std::size_t>(platform::UsableProcessorCount(), n / 64);
    if (threads > 1) {
        const std::size_t share = std::max<std::size_t>(budget / (4 * threads), 1);
        std::atomic<std::size_t> next{0}, reserved{0}, kept{0};
        std::atomic<bool> full{false};
        const auto work = [&] {
            while (!full.load(std::memory_order_relaxed)) {
                const std::size_t i = next.fetch_add(1);
                if (i >= n)
                    return;
                if (!small(i))
                    continue;
                std::size_t r = reserved.load();
                do {
                    if (share > budget - r) {
                        full = true;
                        return;
                    }
                } while (!reserved.compare_exchange_weak(r, r + share));
                const std::optional<std::size_t> points = make(i, share);
                if (points) {
                    done[i] = 1;
                    kept += *points;
                    reserved -= share - *points;
                } else {
                    reserved -= share;
                }
            }
        };
        std::vector<std::unique_ptr<platform::CWorkerThread>> workers;
        std::exception_ptr failure;
        try {
            for (std::size_t t = 1; t < threads; ++t)
                workers.push_back(std::make_unique<platform::CWorkerThread>(work));
        } catch (const std::system_error&) {
            // Fewer threads: this one and those there are do the work.
        }
        failure = platform::RunCatching(work);
        for (auto& worker : workers) {
            try {
                worker->Join();
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
        made = kept.load();
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (done[i])
            continue;
        const std::optional<std::size_t> points = make(i, budget - made);
        if (!points)
            return std::nullopt;
        made += *points;
    }
    return made;
}

} // namespace

std::size_t LastPathEndIndex(const CPunchPointArray& points)
{
    if (points.empty())
        return 0;
    std::size_t last = points.size() - 1;
    if (points[last].attribute == PP_TANGENT && last > 0)
        --last;
    return last;
}

bool ForEachDxfPunchGroup(const CShapeList& shapes, double scale, const CDxfPunchGroupTaker& take, bool* cut,
                          CJoinStopAsks* asks)
{
    if (shapes.empty())
        return true;
    bool dropped = false;
    auto it = shapes.begin();
    CShapeList group;
    while (it != shapes.end()) {
        group.clear();
        // The shapes this step walks: a group's making costs as its shapes do, and shapes
        // that make nothing are steps too.
        std::size_t walked = 1;
        bool terminator = false;
        if (it->attribute == CShape::kAttrCircleOrEllipse) {
            group.push_back(*it++);
        } else if (it->attribute == CShape::kAttrOpenPath || it->attribute == CShape::kAttrClosedPath) {
            while (it != shapes.end() && it->type != CShape::kNone)
                group.push_back(*it++);
            walked = group.size();
            if (it != shapes.end()) {
                ++it; // the run's terminator
                ++walked;
            }
        } else if (it->type == CShape::kNone) {
            ++it;
            terminator = true;
        } else {
            ++it; // an unknown attribute gives nothing
        }
        if (asks != nullptr && asks->Step(walked))
            break;
        if (terminator)
            continue;
        CDxfPunchGroup out;
        if (group.empty() || !ShapesToOutline(group, out.points) ||
            !SimplifyOutlineShapes(out.points, scale, false) || out.points.empty()) {
            dropped = true;
            continue;
        }
        out.colour = group.front().colour;
        if (!TakeCut(std::move(out), take, cut))
            break;
    }
    return dropped;
}

bool DxfShapesToPunchGroups(const CShapeList& shapes, double scale, std::vector<CDxfPunchGroup>& groups)
{
    return ForEachDxfPunchGroup(shapes, scale, [&](CDxfPunchGroup&& group) {
        groups.push_back(std::move(group));
        return true;
    });
}

bool CutLongPunchGroups(std::vector<CDxfPunchGroup>& groups)
{
    bool cut = false;
    std::vector<CDxfPunchGroup> out;
    out.reserve(groups.size());
    for (CDxfPunchGroup& group : groups) {
        TakeCut(
            std::move(group),
            [&](CDxfPunchGroup&& piece) {
                out.push_back(std::move(piece));
                return true;
            },
            &cut);
    }
    groups = std::move(out);
    return cut;
}

namespace {

// The outline of the punch points before its stitches: its kind and start and end
// indices, as MakeDxfOutline tells them; the points are taken over.
COutline DxfOutlineOf(CPunchPointArray&& taken, WORD colour)
{
    COutline outline;
    outline.m_DataType = COutline::kDataOutline;
    outline.m_Color = colour;
    outline.m_PunchPoints = std::move(taken);
    const CPunchPointArray& points = outline.m_PunchPoints;
    const int first = points.empty() ? PP_START : points.front().attribute;
    const std::size_t last = LastPathEndIndex(points);
    switch (first) {
    case PP_CIRCLE_CENTRE:
        outline.m_Kind = COutline::kKindCircle;
        outline.m_StartIndex = outline.m_EndIndex = 1;
        break;
    case PP_CIRCLE_3POINT:
        outline.m_Kind = COutline::kKindCircle3Points;
        outline.m_StartIndex = outline.m_EndIndex = 0;
        break;
    case PP_ELLIPSE:
        outline.m_Kind = COutline::kKindEllipse;
        outline.m_StartIndex = outline.m_EndIndex = 1;
        break;
    default: {
        const int closing = points.empty() ? PP_START : points[last].attribute;
        const bool closed =
            closing == PP_CLOSING_LINE || closing == PP_CLOSING_ARC || closing == PP_CLOSING_CURVE;
        outline.m_Kind = closed ? COutline::kKindClosed : COutline::kKindOpen;
        outline.m_StartIndex = 0;
        outline.m_EndIndex = closed ? 0 : static_cast<short>(last);
        break;
    }
    }
    return outline;
}

COutline DxfOutlineOf(const CPunchPointArray& points, WORD colour)
{
    return DxfOutlineOf(CPunchPointArray(points), colour);
}

} // namespace

bool IsDxfOpenPath(const CPunchPointArray& points)
{
    if (points.empty())
        return true;
    const int first = points.front().attribute;
    if (first == PP_CIRCLE_CENTRE || first == PP_CIRCLE_3POINT || first == PP_ELLIPSE)
        return false;
    const int closing = points[LastPathEndIndex(points)].attribute;
    return closing != PP_CLOSING_LINE && closing != PP_CLOSING_ARC && closing != PP_CLOSING_CURVE;
}

COutline MakeDxfOutline(const CPunchPointArray& points, WORD colour, double maxPitch, double minPitch,
                        double scale, short* status, bool stitches, std::size_t budget)
{
    COutline outline = DxfOutlineOf(points, colour);
    const short generated = stitches ? outline.GenerateStitches(maxPitch, minPitch, scale, budget) : short{0};
    if (status != nullptr)
        *status = generated;
    // Stitches made have measured the outline already (its bounds and hit lines).
    if (outline.m_NeedlePoints.empty())
        outline.UpdateGeometry();
    return outline;
}

COutline MakeDxfOutlineToJoin(CPunchPointArray&& points, WORD colour)
{
    return DxfOutlineOf(std::move(points), colour);
}

namespace {

// Each of the drawing's punch groups handed to `take` as the joins take them, the stop
// asked a group; what MakeDxfOutlinesToJoin and MakeDxfPathsToJoin return and tell.
template <class Take>
bool ForEachGroupToJoin(const CShapeList& shapes, double scale, bool* cut, const std::atomic<bool>* stop,
                        Take take)
{
    bool cutHere = false;
    CJoinStopAsks asks(stop, "outlines made");
    const bool dropped = ForEachDxfPunchGroup(
        shapes, scale,
        [&](CDxfPunchGroup&& group) {
            take(std::move(group));
            return true;
        },
        &cutHere, &asks);
    if (cut != nullptr)
        *cut = cutHere;
    return dropped;
}

} // namespace

bool MakeDxfPathsToJoin(const CShapeList& shapes, double scale, const std::function<WORD(COLORREF)>& colour,
                        CJoinPaths& paths, bool* cut, const std::atomic<bool>* stop, std::size_t expected)
{
    // Mostly lines: two records a path.
    paths.Reserve(expected, 2 * expected);
    return ForEachGroupToJoin(shapes, scale, cut, stop, [&](CDxfPunchGroup&& group) {
        const WORD c = colour(group.colour);
        if (CJoinPaths::IsPlain(group.points))
            paths.AddPlain(group.points, c);
        else
            paths.AddWhole(DxfOutlineOf(std::move(group.points), c));
    });
}

bool MakeDxfOutlinesToJoin(const CShapeList& shapes, double scale,
                           const std::function<WORD(COLORREF)>& colour, std::vector<COutline>& outlines,
                           bool* cut, const std::atomic<bool>* stop, std::size_t expected)
{
    outlines.reserve(outlines.size() + expected);
    // Not measured (no bounds, no hit lines): the joins read only the paths' records, and
    // every outline they leave is measured once (ConnectOutlines), so a drawing of millions
    // of lines holds no more than their records until then.
    return ForEachGroupToJoin(shapes, scale, cut, stop, [&](CDxfPunchGroup&& group) {
        outlines.push_back(DxfOutlineOf(std::move(group.points), colour(group.colour)));
    });
}

std::optional<std::size_t> MakeDxfOutlines(const std::vector<CDxfPunchGroup>& groups,
                                           const std::vector<WORD>& colours, double maxPitch, double minPitch,
                                           double scale, std::size_t budget,
                                           std::vector<std::unique_ptr<COutline>>& outlines,
                                           std::vector<short>& statuses)
{
    // Held through pointers, so no outline is moved, or copied, again.
    std::vector<std::unique_ptr<COutline>> made(groups.size());
    std::vector<short> status(groups.size(), 0);
    const std::optional<std::size_t> points = MakeWithinBudget(
        groups.size(), budget,
        [&](std::size_t i, std::size_t left) -> std::optional<std::size_t> {
            auto outline = std::make_unique<COutline>(MakeDxfOutline(
                groups[i].points, colours[i], maxPitch, minPitch, scale, &status[i], true, left));
            if (status[i] == kGenerateTooMany)
                return std::nullopt;
            made[i] = std::move(outline);
            return made[i]->m_NeedlePoints.size();
        },
        [&](std::size_t i) { return groups[i].points.size() <= kSmallDxfOutline; });
    if (!points)
        return std::nullopt;
    std::move(made.begin(), made.end(), std::back_inserter(outlines));
    statuses.insert(statuses.end(), status.begin(), status.end());
    return points;
}

CDesignCount CountDrawingDesign(const CShapeList& shapes, double scale, double maxPitch, double minPitch,
                                CDesignCount stopPast, const std::atomic<bool>* cancel)
{
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(std::memory_order_relaxed); };
    CDesignCount count;
    const auto past = [&] {
        return count.outlines > stopPast.outlines || count.needlePoints > stopPast.needlePoints;
    };
    bool cut = false;
    if (shapes.size() > stopPast.outlines) {
        CJoinStopAsks asks(cancel, "design's outlines counted");
        ForEachDxfPunchGroup(
            shapes, scale, [&](CDxfPunchGroup&&) { return ++count.outlines <= stopPast.outlines; }, &cut,
            &asks);
        if (asks.Stopped() || cancelled())
            return {0, 0, true};
        if (past())
            return count;
        count.outlines = 0;
    }
    // The outlines are made in batches, each on the usable processors, and only counted.
    std::vector<CPunchPointArray> batch;
    std::size_t batchPoints = 0;
    const auto flush = [&] {
        const std::optional<std::size_t> made = MakeWithinBudget(
            batch.size(), stopPast.needlePoints - count.needlePoints,
            [&](std::size_t i, std::size_t budget) -> std::optional<std::size_t> {
                if (cancelled())
                    return std::nullopt;
                // On whichever thread makes it, the generation ends once cancelled.
                const CGenerationStop stop(cancel);
                CNeedlePointArray needles;
                const short status = GenerateOutlineNeedlePoints(DxfOutlineOf(batch[i], 0), false, 0,
                                                                 maxPitch, minPitch, scale, budget, needles);
                if (status == kGenerateTooMany)
                    return std::nullopt;
                return status >= 0 && needles.size() >= 2 ? needles.size() : 0;
            },
            [&](std::size_t i) { return batch[i].size() <= kSmallDxfOutline; });
        count.needlePoints = made ? count.needlePoints + *made : stopPast.needlePoints + 1;
        batch.clear();
        batchPoints = 0;
    };
    CJoinStopAsks asks(cancel, "design's outlines sewn");
    ForEachDxfPunchGroup(
        shapes, scale,
        [&](CDxfPunchGroup&& group) {
            ++count.outlines;
            if (past())
                return false;
            batchPoints += group.points.size();
            batch.push_back(std::move(group.points));
            if (batch.size() == kDxfOutlineBatch || batchPoints >= kDxfBatchPunchPoints)
                flush();
            return !past();
        },
        &cut, &asks);
    if (asks.Stopped())
        return {0, 0, true};
    if (!past() && !cancelled() && !batch.empty())
        flush();
    if (cancelled())
        return {0, 0, true};
    return count;
}
