#include "stitch/DesignEstimate.h"

#include "model/Outline.h"
#include "stitch/GenerateNeedlePoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();

std::size_t AddSaturating(std::size_t a, std::size_t b)
{
    return b > kMost - a ? kMost : a + b;
}

// Points a stitch of `pitch` model units makes along `length`; one for a pitch that is
// no usable length (the generation refuses it).
std::size_t StepsAlong(double length, double pitch)
{
    if (!(pitch >= 1.0))
        return 1;
    const double steps = std::ceil(length / pitch);
    if (!(steps < 1e18))
        return kMost;
    return static_cast<std::size_t>(steps);
}

} // namespace

std::size_t EstimateNeedlePoints(const CPunchPointArray& punches, const CSewingProperty& property,
                                 double mmPerUnit)
{
    DWORD length = 0;
    if (!CalcOutlineLength(punches, &length))
        return AddSaturating(punches.size(), 2);
    // Tacks: up to nine stitches at each end, each there and back.
    const std::size_t tacks = 2 * 2 * 9 + 2;
    std::size_t along = 0;
    if (property.m_StitchType == CSewingProperty::kStitchTypeBorder) {
        // Every zigzag pitch places its points on both sides.
        const std::size_t perPitch = static_cast<std::size_t>(std::max<int>(2, property.m_ZigzagPoint)) * 2;
        const std::size_t pitches = StepsAlong(length, property.GetZigzagPitch(mmPerUnit));
        along = pitches > kMost / perPitch ? kMost : pitches * perPitch;
    } else {
        along = StepsAlong(length, property.GetRunningPitch(mmPerUnit));
    }
    return AddSaturating(AddSaturating(along, punches.size()), tacks);
}

CDesignCount EstimateShapesDesign(CShapeList& shapes, double scale, CDesignCount stopPast)
{
    const CSewingProperty property;
    CDesignCount count;
    // Each group is lent out of the list and put back in its place, so counting makes
    // no copy of a shape.
    CShapeList group;
    CPunchPointArray points;
    auto it = shapes.begin();
    while (it != shapes.end() && count.outlines <= stopPast.outlines &&
           count.needlePoints <= stopPast.needlePoints) {
        auto end = it;
        if (it->attribute == CShape::kAttrCircleOrEllipse) {
            ++end;
        } else if (it->attribute == CShape::kAttrOpenPath || it->attribute == CShape::kAttrClosedPath) {
            while (end != shapes.end() && end->type != CShape::kNone)
                ++end;
        } else {
            ++it;
            continue;
        }
        group.splice(group.end(), shapes, it, end);
        points.clear();
        const bool made = ShapesToOutline(group, points) && SimplifyOutlineShapes(points, scale, false);
        shapes.splice(end, group);
        it = end;
        if (it != shapes.end() && it->type == CShape::kNone)
            ++it; // the run's terminator
        if (!made || points.empty())
            continue;
        const std::size_t outlines = (points.size() + COutline::kMaxPunchIndex - 1) /
                                     static_cast<std::size_t>(COutline::kMaxPunchIndex);
        count.outlines = AddSaturating(count.outlines, std::max<std::size_t>(1, outlines));
        count.needlePoints =
            AddSaturating(count.needlePoints, EstimateNeedlePoints(points, property, scale * 0.5));
    }
    return count;
}
