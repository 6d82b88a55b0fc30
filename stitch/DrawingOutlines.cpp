/*
 * Splits a drawing's shape list into groups of punch points, makes outlines of them, and counts
 * the outlines and needle points a drawing would give. The walk over the shapes hands each group
 * to a callback, which ends the walk by returning false. Groups too long for an outline's indices
 * can be cut on the way or afterwards, by the same helper. Making and counting set up the outline
 * through one shared function, so both see the same kind and indices.
 */
#include "stitch/DrawingOutlines.h"

#include "model/PunchPointTransforms.h"
#include "stitch/GenerateNeedlePoints.h"

#include <utility>

namespace {

// Hands on a group, or the pieces an outline can hold of it; false when told to stop.
bool TakeCut(CDxfPunchGroup&& group, const CDxfPunchGroupTaker& take, bool* cut)
{
    std::vector<CPunchPointArray> pieces;
    // A null cut asks for no cutting. The group also goes on whole when its last end is exactly
    // kMaxPunchIndex, or when cutting fails or leaves a single piece.
    if (cut == nullptr ||
        LastPathEndIndex(group.points) <= static_cast<std::size_t>(COutline::kMaxPunchIndex) ||
        !CutOpenPath(group.points, COutline::kMaxPunchIndex, pieces) || pieces.size() < 2)
        return take(std::move(group));
    *cut = true;
    for (CPunchPointArray& piece : pieces) {
        // Stopping here drops the remaining pieces, though *cut is already set.
        if (!take({std::move(piece), group.colour}))
            return false;
    }
    return true;
}

} // namespace

// A trailing PP_TANGENT is not a path end: five records ending in one give 3, not 4. Empty points
// give 0 just as a single point does, so test for empty before indexing with the result.
std::size_t LastPathEndIndex(const CPunchPointArray& points)
{
    if (points.empty())
        return 0;
    std::size_t last = points.size() - 1;
    if (points[last].attribute == PP_TANGENT && last > 0)
        --last;
    return last;
}

// The result is not success: true means that some group gave nothing, or that the list was empty.
// A stop by the taker does not set it.
bool ForEachDxfPunchGroup(const CShapeList& shapes, double scale, const CDxfPunchGroupTaker& take, bool* cut)
{
    if (shapes.empty())
        return true;
    bool dropped = false;
    auto it = shapes.begin();
    CShapeList group;
    while (it != shapes.end()) {
        group.clear();
        if (it->attribute == CShape::kAttrCircleOrEllipse) {
            group.push_back(*it++);
        } else if (it->attribute == CShape::kAttrOpenPath || it->attribute == CShape::kAttrClosedPath) {
            // The first shape's attribute decides for the whole run, which ends at a kNone shape
            // or at the list's end.
            while (it != shapes.end() && it->type != CShape::kNone)
                group.push_back(*it++);
            if (it != shapes.end())
                ++it; // the run's terminator
        } else if (it->type == CShape::kNone) {
            ++it;
            continue;
        } else {
            ++it; // an unknown attribute gives nothing
        }
        CDxfPunchGroup out;
        // A group that fails any step is skipped and the walk goes on with the next.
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
    // Groups are added after those already in the vector.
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
        // The taker never stops, so the result needs no check; pieces take their group's place in
        // the order.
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
// indices, as MakeDxfOutline tells them.
COutline DxfOutlineOf(const CPunchPointArray& points, WORD colour)
{
    COutline outline;
    outline.m_DataType = COutline::kDataOutline;
    outline.m_Color = colour;
    outline.m_PunchPoints = points;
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
        // Judged at the last path end, so a tangent after a closing record does not make the path
        // look open. Empty points count as open, with both indices 0.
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

} // namespace

COutline MakeDxfOutline(const CPunchPointArray& points, WORD colour, double maxPitch, double minPitch,
                        double scale, short* status, bool stitches, std::size_t budget)
{
    COutline outline = DxfOutlineOf(points, colour);
    const short generated = stitches ? outline.GenerateStitches(maxPitch, minPitch, scale, budget) : short{0};
    if (status != nullptr)
        *status = generated;
    // Measured after the stitches are made, and also when making them failed; only *status tells
    // of that.
    outline.UpdateGeometry();
    return outline;
}

CDesignCount CountDrawingDesign(const CShapeList& shapes, double scale, CDesignCount stopPast)
{
    CDesignCount count;
    const auto past = [&] {
        return count.outlines > stopPast.outlines || count.needlePoints > stopPast.needlePoints;
    };
    // Passing this turns cutting on; its value is not read.
    bool cut = false;
    // Before cutting, a group uses at least one shape, so only a longer list is worth a first pass
    // without stitches. Cutting can still exceed the limit, which the second pass checks.
    if (shapes.size() > stopPast.outlines) {
        ForEachDxfPunchGroup(
            shapes, scale, [&](CDxfPunchGroup&&) { return ++count.outlines <= stopPast.outlines; }, &cut);
        if (past())
            return count;
        count.outlines = 0;
    }
    CNeedlePointArray needles;
    ForEachDxfPunchGroup(
        shapes, scale,
        [&](CDxfPunchGroup&& group) {
            ++count.outlines;
            // Tested before generating, and again on return, so the budget subtraction below
            // cannot go under zero.
            if (past())
                return false;
            // The outline the open makes, with what is left of the budget; its needle
            // points are counted and dropped with it.
            const short status =
                GenerateOutlineNeedlePoints(DxfOutlineOf(group.points, 0), false, 0, 0.0, 0.0, scale,
                                            stopPast.needlePoints - count.needlePoints, needles);
            // One past the limit marks the excess, not a true total: with a limit of 1000 and 900
            // counted, an outline needing over 100 gives 1001.
            if (status == kGenerateTooMany)
                count.needlePoints = stopPast.needlePoints + 1;
            else if (status >= 0 && needles.size() >= 2)
                count.needlePoints += needles.size();
            return !past();
        },
        &cut);
    return count;
}
