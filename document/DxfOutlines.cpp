/*
 * Turns the shapes of a converted drawing into stitched outlines, then orders and joins them.
 * DxfShapesToPunchGroups cuts the shape list into groups of punch points, and MakeDxfOutline gives
 * one set of points its kind, sewing ends, stitches and geometry. ConnectOutlines works on
 * finished outlines: it orders them with SortOutlinesByDistance, turns a pair with OrientForJoin
 * and then merges it with AppendOutlinePoints, which relies on that turning. Nothing is kept
 * between calls; outlines are moved through the vectors, and a reversal goes through the caller's
 * function.
 */
#include "document/DxfOutlines.h"

#include "model/PlaneGeometry.h"

#include <cstddef>

namespace {

// The last end of a path: its last punch point, or the one before a trailing tangent
// record.
std::size_t LastEndIndex(const CPunchPointArray& points)
{
    if (points.empty())
        return 0;
    std::size_t last = points.size() - 1;
    // With five records of which the fifth is a tangent, the end is index 3. A lone tangent record
    // stays the end, as there is none before it.
    if (points[last].attribute == PP_TANGENT && last > 0)
        --last;
    return last;
}

bool IsOpenPath(const COutline& o)
{
    return o.m_DataType == COutline::kDataOutline && o.m_Kind == COutline::kKindOpen;
}

} // namespace

bool DxfShapesToPunchGroups(const CShapeList& shapes, double scale, std::vector<CDxfPunchGroup>& groups)
{
    if (shapes.empty())
        return true;
    bool dropped = false;
    auto it = shapes.begin();
    while (it != shapes.end()) {
        CShapeList group;
        if (it->attribute == CShape::kAttrCircleOrEllipse) {
            group.push_back(*it++);
        } else if (it->attribute == CShape::kAttrOpenPath || it->attribute == CShape::kAttrClosedPath) {
            // Inside a run only the type is tested, so shapes of other attributes are taken along
            // until the terminator. A run that the list's end cuts off is kept.
            while (it != shapes.end() && it->type != CShape::kNone)
                group.push_back(*it++);
            if (it != shapes.end())
                ++it; // the run's terminator
        } else if (it->type == CShape::kNone) {
            ++it;
            continue;
        } else {
            // The group stays empty, so the test below counts it as dropped; the terminator branch
            // above skips that test and does not.
            ++it; // an unknown attribute gives nothing
        }
        CDxfPunchGroup out;
        // The order matters: the shapes fill out.points, simplifying then works on them, and the
        // last test catches points simplified away.
        if (group.empty() || !ShapesToOutline(group, out.points) ||
            !SimplifyOutlineShapes(out.points, scale, false) || out.points.empty()) {
            dropped = true;
            continue;
        }
        out.colour = group.front().colour;
        groups.push_back(std::move(out));
    }
    return dropped;
}

COutline MakeDxfOutline(const CPunchPointArray& points, WORD colour, double maxPitch, double minPitch,
                        double scale, short* status)
{
    COutline outline;
    outline.m_DataType = COutline::kDataOutline;
    outline.m_Color = colour;
    outline.m_PunchPoints = points;
    const int first = points.empty() ? PP_START : points.front().attribute;
    const std::size_t last = LastEndIndex(points);
    switch (first) {
    case PP_CIRCLE_CENTRE:
        outline.m_Kind = COutline::kKindCircle;
        // Index 1 passes over the first record, which carries the centre attribute; a circle by
        // three points starts at 0 instead.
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
        // Without points the path counts as open, with both indices 0.
        const int closing = points.empty() ? PP_START : points[last].attribute;
        const bool closed =
            closing == PP_CLOSING_LINE || closing == PP_CLOSING_ARC || closing == PP_CLOSING_CURVE;
        outline.m_Kind = closed ? COutline::kKindClosed : COutline::kKindOpen;
        outline.m_StartIndex = 0;
        outline.m_EndIndex = closed ? 0 : static_cast<short>(last);
        break;
    }
    }
    // On a negative result the outline is still updated and returned, so a caller that passes no
    // status cannot tell.
    const short generated = outline.GenerateStitches(maxPitch, minPitch, scale);
    if (status != nullptr)
        *status = generated;
    outline.UpdateGeometry();
    return outline;
}

void SortOutlinesByDistance(bool allowReverse, std::vector<COutline>& outlines,
                            const COutlineReverser& reverse)
{
    if (outlines.size() < 2)
        return;
    std::vector<COutline> placed;
    placed.reserve(outlines.size());
    placed.push_back(std::move(outlines.front()));
    std::vector<COutline> rest(std::make_move_iterator(outlines.begin() + 1),
                               std::make_move_iterator(outlines.end()));
    while (!rest.empty()) {
        CPoint end;
        placed.back().GetSewingEndPoint(&end);
        // When no distance is below this bound, chosen stays 0 and the first outline left is taken
        // unreversed, so each round places one.
        double best = 65535.0;
        std::size_t chosen = 0;
        bool reversed = false;
        for (std::size_t j = 0; j < rest.size(); ++j) {
            CPoint start;
            rest[j].GetSewingStartPoint(&start);
            const double toStart = CalcDistance(end, start);
            if (toStart < best) {
                best = toStart, chosen = j, reversed = false;
            }
            if (allowReverse) {
                CPoint otherEnd;
                rest[j].GetSewingEndPoint(&otherEnd);
                const double toEnd = CalcDistance(end, otherEnd);
                if (toEnd < best) {
                    best = toEnd, chosen = j, reversed = true;
                }
            }
        }
        // Reversed before it is placed, since the next round measures from its sewing end.
        if (reversed)
            reverse(rest[chosen]);
        placed.push_back(std::move(rest[chosen]));
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    outlines = std::move(placed);
}

bool OrientForJoin(COutline& a, COutline& b, const COutlineReverser& reverse)
{
    if (a.m_PunchPoints.empty() || b.m_PunchPoints.empty())
        return false;
    const CPoint aFirst = a.m_PunchPoints.front(), aLast = a.m_PunchPoints[LastEndIndex(a.m_PunchPoints)];
    const CPoint bFirst = b.m_PunchPoints.front(), bLast = b.m_PunchPoints[LastEndIndex(b.m_PunchPoints)];
    // Ends must coincide exactly; points one unit apart do not join.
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
    // For a from (0,0) to (5,0) and b from (9,0) to (0,0), both turn: a then ends at (0,0), where
    // b starts.
    if (aFirst == bLast) {
        reverse(a);
        reverse(b);
        return true;
    }
    return false;
}

void AppendOutlinePoints(COutline& a, const COutline& b)
{
    // b's first point repeats a's last, so 4 and 3 points give 6. Stitches are not generated here.
    if (b.m_PunchPoints.size() > 1)
        a.m_PunchPoints.insert(a.m_PunchPoints.end(), b.m_PunchPoints.begin() + 1, b.m_PunchPoints.end());
    a.m_StartIndex = 0;
    a.m_EndIndex = static_cast<short>(LastEndIndex(a.m_PunchPoints));
    a.UpdateGeometry();
}

bool ConnectOutlines(std::vector<COutline>& outlines, double maxPitch, double minPitch, double scale,
                     const COutlineReverser& reverse)
{
    std::vector<COutline> paths, others;
    for (COutline& o : outlines)
        (IsOpenPath(o) ? paths : others).push_back(std::move(o));
    SortOutlinesByDistance(true, paths, reverse);
    for (int pass = 0; pass < 3; ++pass) {
        std::size_t i = 0;
        while (i + 1 < paths.size()) {
            COutline& a = paths[i];
            COutline& b = paths[i + 1];
            // Colour is tested first because OrientForJoin may reverse outlines. After a join i
            // stays, so the grown path is tried against its next neighbour.
            if (a.m_Color == b.m_Color && OrientForJoin(a, b, reverse)) {
                AppendOutlinePoints(a, b);
                paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            } else {
                ++i;
            }
        }
        SortOutlinesByDistance(true, paths, reverse);
    }
    std::vector<COutline> joined;
    while (!paths.empty()) {
        COutline& first = paths.front();
        std::size_t j = 1;
        while (j < paths.size()) {
            if (paths[j].m_Color == first.m_Color && OrientForJoin(first, paths[j], reverse)) {
                AppendOutlinePoints(first, paths[j]);
                paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
        joined.push_back(std::move(first));
        paths.erase(paths.begin());
    }
    // The outlines set aside come first, so the first of them, if there is one, stays at the head
    // in the final ordering.
    outlines = std::move(others);
    for (COutline& o : joined)
        outlines.push_back(std::move(o));
    for (COutline& o : outlines) {
        o.GenerateStitches(maxPitch, minPitch, scale);
        o.UpdateGeometry();
    }
    SortOutlinesByDistance(true, outlines, reverse);
    return true;
}
