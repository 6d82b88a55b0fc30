/*
 * Translates between the flat record array that stores an outline and a list of drawable segments,
 * and measures an outline's extent. Both directions share one record layout: a curve's end is
 * followed by its tangent, a closing record stands for the start point, and circles and ellipses
 * fill an array alone. Simplifying goes through both conversions: the array becomes shapes, these
 * are edited in place, and the result is written back. The bounds functions walk the records
 * themselves and build temporary shapes only to ask for their rectangles. Ill-formed arrays are
 * turned away by the validity check before a segment is read, so the index arithmetic relies on
 * it.
 */
#include "model/OutlineShapes.h"

#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPathRecords.h"
#include "model/StraightLine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

using namespace punchpath;

namespace {

// The vertex before point i: a tangent record is never one.
const CPunchPoint& PreviousVertex(const CPunchPointArray& points, int i)
{
    // After a curve, as in CURVE, TANGENT, LINE, the line at i starts at i - 2; after a line or an
    // arc it starts at i - 1.
    return At(points, At(points, i - 1).attribute == PP_TANGENT ? i - 2 : i - 1);
}

// Attribute and colour are not set here: OutlineToShapes fills them in, while shapes built only to
// be measured do without.
CShape MakeShape(BYTE type, CPoint p1, CPoint p2, CPoint p3 = {}, CPoint p4 = {})
{
    CShape s;
    s.type = type;
    s.p1 = p1;
    s.p2 = p2;
    s.p3 = p3;
    s.p4 = p4;
    return s;
}

// The axis points are taken by value, so normalizing them leaves the caller's records untouched.
CShape EllipseShape(CPoint centre, CPoint axis1, CPoint axis2)
{
    NormalizeEllipseAxes(centre, &axis1, &axis2);
    return MakeShape(CShape::kEllipse, centre, axis1, axis2);
}

CRect NormalizedRect(CRect r)
{
    r.NormalizeRect();
    return r;
}

CRect LineRect(CPoint a, CPoint b)
{
    return NormalizedRect(MakeShape(CShape::kLine, a, b).GetBoundingRect(true));
}

// Degenerate arcs count as the lines they are. Three collinear points have no
// circle at all, so they too give the lines through them, not a circle's box.
CRect ArcRect(CPoint start, CPoint middle, CPoint end)
{
    if (start == middle && middle == end)
        return CRect();
    // With two of the three points equal, one line between the two distinct points covers the
    // whole arc, so the circle calculation is not needed.
    if (start == middle)
        return LineRect(start, end);
    if (middle == end || end == start)
        return LineRect(start, middle);
    CPoint centre;
    UINT radius = 0;
    // Both halves count because the middle may lie beyond the end: for x = 0, 10, 4 on one level
    // the box must reach 10, not stop at 4.
    if (CalcCircleFrom3Points(start, middle, end, &centre, &radius) == 1) {
        CRect r;
        UnionRectNonEmpty(&r, LineRect(start, middle), LineRect(middle, end));
        return r;
    }
    return NormalizedRect(MakeShape(CShape::kArc, start, middle, end).GetBoundingRect(true));
}

} // namespace

bool OutlineToShapes(COLORREF colour, const CPunchPointArray& points, CShapeList& shapes)
{
    if (points.size() < 2)
        return true;
    if (!IsValidPunchPointPath(points))
        return false;

    BYTE attribute = CShape::kAttrOpenPath;
    if (points[0].attribute != PP_START)
        attribute = CShape::kAttrCircleOrEllipse;
    else if (IsClosingType(points[static_cast<std::size_t>(LastVertexIndex(points))].attribute))
        attribute = CShape::kAttrClosedPath;

    // Cleared only after both checks, which keeps the caller's list intact on the early returns.
    shapes.clear();
    auto add = [&](CShape s) {
        s.attribute = attribute;
        s.colour = colour;
        shapes.push_back(s);
    };
    const int n = Size(points);
    const CPoint p0 = points[0];
    for (int i = 0; i < n; ++i) {
        const CPunchPoint& p = points[static_cast<std::size_t>(i)];
        switch (p.attribute) {
        case PP_LINE:
            add(MakeShape(CShape::kLine, PreviousVertex(points, i), p));
            break;
        case PP_CLOSING_LINE:
            add(MakeShape(CShape::kLine, PreviousVertex(points, i), p0));
            break;
        // The record before the end is the arc's middle, so the start is the vertex before that:
        // in START, ARC_MIDDLE, ARC_END the end is at 2 and PreviousVertex(points, 1) gives 0.
        case PP_ARC_END:
        case PP_CLOSING_ARC:
            add(MakeShape(CShape::kArc, PreviousVertex(points, i - 1), At(points, i - 1),
                          p.attribute == PP_ARC_END ? CPoint(p) : p0));
            break;
        // A curve spans four records: in START, TANGENT, CURVE, TANGENT, i = 2 takes points 0 to 3
        // as start, tangent, end and end tangent. After a corner at 2 the repeated point sits at 4
        // and is skipped, and the curve ending at 6 starts from it.
        case PP_CURVE:
            // The repeated corner point starts no segment of its own.
            if (At(points, i - 2).attribute != PP_CURVE_CORNER)
                add(MakeShape(CShape::kCurve, points[static_cast<std::size_t>(i - 2)], At(points, i - 1), p,
                              At(points, i + 1)));
            break;
        case PP_CURVE_CORNER:
        case PP_CLOSING_CURVE:
            add(MakeShape(CShape::kCurve, At(points, i - 2), At(points, i - 1),
                          p.attribute == PP_CURVE_CORNER ? CPoint(p) : p0, At(points, i + 1)));
            break;
        // The first record describes the whole figure. Returning at once keeps the other records,
        // which carry the same attribute, from adding it again.
        case PP_CIRCLE_CENTRE:
            add(MakeShape(CShape::kCircle, p, At(points, 1)));
            return true;
        case PP_CIRCLE_3POINT:
            add(MakeShape(CShape::kCircle3Points, p0, At(points, 1), At(points, 2)));
            return true;
        case PP_ELLIPSE:
            add(EllipseShape(p0, At(points, 1), At(points, 2)));
            return true;
        default:
            break;
        }
    }
    return true;
}

// Shapes must join end to end: apart from the first shape and curve corners, a shape's p1 is not
// written, so a gap between two shapes would be lost.
bool ShapesToOutline(const CShapeList& shapes, CPunchPointArray& points)
{
    if (shapes.empty())
        return false;
    const bool closed = shapes.front().attribute == CShape::kAttrClosedPath;
    CPunchPointArray collected;
    auto put = [&](CPoint p, int type) { collected.emplace_back(p.x, p.y, type); };
    auto lastIsTangent = [&] { return !collected.empty() && collected.back().attribute == PP_TANGENT; };
    // A closing record's own position carries no meaning; readers use the first point in its
    // place.
    const CPoint closingPoint(0, 0);

    const CShape* previous = nullptr;
    std::size_t k = 0;
    bool ended = false;
    for (auto it = shapes.begin(); it != shapes.end() && !ended; ++it, ++k) {
        const CShape& s = *it;
        const bool first = k == 0;
        // A closed path of one shape starts and closes in it.
        const bool closing = closed && k + 1 == shapes.size();
        switch (s.type) {
        case CShape::kLine:
            if (first)
                put(s.p1, PP_START);
            if (closing)
                put(closingPoint, PP_CLOSING_LINE);
            else
                put(s.p2, PP_LINE);
            break;
        case CShape::kArc:
            if (first)
                put(s.p1, PP_START);
            put(s.p2, PP_ARC_MIDDLE);
            if (closing)
                put(closingPoint, PP_CLOSING_ARC);
            else
                put(s.p3, PP_ARC_END);
            break;
        case CShape::kCircle:
            put(s.p1, PP_CIRCLE_CENTRE);
            put(s.p2, PP_CIRCLE_CENTRE);
            ended = true;
            break;
        case CShape::kCircle3Points:
            put(s.p1, PP_CIRCLE_3POINT);
            put(s.p2, PP_CIRCLE_3POINT);
            put(s.p3, PP_CIRCLE_3POINT);
            ended = true;
            break;
        case CShape::kEllipse: {
            // Five records are stored: the centre, one end of each axis, and each end mirrored
            // across the other axis. With centre (0,0) and ends (10,0) and (0,5), the mirrored
            // ones are (-10,0) and (0,-5).
            CPoint a = s.p2;
            CPoint b = s.p3;
            NormalizeEllipseAxes(s.p1, &a, &b);
            CPoint aMirrored = a;
            CPoint bMirrored = b;
            CStraightLine(s.p1.x, s.p1.y, b.x, b.y).MirrorPoint(&aMirrored);
            CStraightLine(s.p1.x, s.p1.y, a.x, a.y).MirrorPoint(&bMirrored);
            for (CPoint q : {s.p1, a, b, aMirrored, bMirrored})
                put(q, PP_ELLIPSE);
            ended = true;
            break;
        }
        case CShape::kCurve:
            // The previous curve left its end and tangent as the last two records. When its
            // tangent equals this curve's p2, that record serves both curves; otherwise the pair
            // is rewritten as a corner. Four records then become two, then five, and this curve's
            // own three make eight.
            if (previous && previous->type == CShape::kCurve && previous->p4 != s.p2 &&
                collected.size() >= 2) {
                // The tangent changes here: a corner, stored twice.
                collected.resize(collected.size() - 2);
                put(previous->p3, PP_CURVE_CORNER);
                put(previous->p4, PP_TANGENT);
                put(s.p1, PP_CURVE);
            }
            if (first)
                put(s.p1, PP_START);
            // False after a smooth join, where the shared tangent is already in place; true after
            // a start, a line, an arc or a corner's repeated point.
            if (!lastIsTangent())
                put(s.p2, PP_TANGENT);
            if (closing)
                put(closingPoint, PP_CLOSING_CURVE);
            else
                put(s.p3, PP_CURVE);
            put(s.p4, PP_TANGENT);
            break;
        default:
            break;
        }
        previous = &s;
    }

    points.resize(collected.size());
    for (std::size_t i = 0; i < collected.size(); ++i)
        points[i].Set(collected[i].x, collected[i].y, collected[i].attribute);
    return !collected.empty();
}

bool SimplifyOutlineShapes(CPunchPointArray& points, double scale, bool splitCollinearArcs)
{
    if (points.empty() || !IsValidPunchPointPath(points))
        return false;
    // Circles and ellipses have no segments to simplify.
    if (points[0].attribute != PP_START)
        return true;

    CShapeList shapes;
    if (!OutlineToShapes(0, points, shapes))
        return false;

    // The second half copies the arc's attribute and colour. If the arc closed the path, the
    // second line is now last and closes it instead.
    if (splitCollinearArcs) {
        for (auto it = shapes.begin(); it != shapes.end(); ++it) {
            CPoint centre;
            UINT radius = 0;
            if (it->type != CShape::kArc ||
                CalcCircleFrom3Points(it->p1, it->p2, it->p3, &centre, &radius) != 1)
                continue;
            CShape second = *it;
            second.type = CShape::kLine;
            second.p1 = it->p2;
            second.p2 = it->p3;
            second.p3 = CPoint();
            it->type = CShape::kLine;
            it->p3 = CPoint();
            it = shapes.insert(std::next(it), second);
        }
    }

    // Smaller than this in both directions, an arc or curve is sewn as a line.
    const double minimumSize = std::trunc(0.025 / scale * 50.0);
    // The last shape is not examined and keeps its type, so a path of one shape passes through
    // unchanged here.
    for (auto it = shapes.begin(); it != shapes.end() && std::next(it) != shapes.end(); ++it) {
        if (it->type != CShape::kArc && it->type != CShape::kCurve)
            continue;
        const CRect r = it->GetBoundingRect(true);
        const double size =
            std::max(std::abs(static_cast<double>(r.Width64())), std::abs(static_cast<double>(r.Height64())));
        // At 0.1 millimetres per unit the limit is 0.25 * 50 = 12.5, cut to 12: a size of 11
        // becomes a line, 12 stays. At scales above 1.25 the limit is 0 and nothing is replaced.
        if (size < minimumSize) {
            it->type = CShape::kLine;
            // In arcs and curves p3 is the end and p2 only a middle or tangent point, so the end
            // must move to where a line keeps it.
            it->p2 = it->p3;
        }
    }

    // Must follow the replacement above, which turns a small arc or curve that ends where it began
    // into a line of no length. Neighbours still join, and since each shape carries the outline's
    // attribute, losing the first one does not lose whether the path is closed.
    shapes.remove_if([](const CShape& s) { return s.type == CShape::kLine && s.p1 == s.p2; });

    points.clear();
    if (shapes.empty())
        return false;
    return ShapesToOutline(shapes, points);
}

void GetOutlineBoundingRects(const CPunchPointArray& points, CRect* precise, CRect* control)
{
    *precise = GetOutlineBoundingRect(points, true);
    // An empty array is treated like a path, and both rectangles then come out zero.
    const int first = points.empty() ? PP_START : points[0].attribute;
    if (first == PP_CIRCLE_CENTRE || first == PP_CIRCLE_3POINT || first == PP_ELLIPSE)
        *control = *precise;
    else
        *control = GetOutlineBoundingRect(points, false);
}

CRect GetOutlineBoundingRect(const CPunchPointArray& points, bool precise)
{
    if (points.size() < 2 || !IsValidPunchPointPath(points))
        return CRect();
    const CPoint p0 = points[0];
    switch (points[0].attribute) {
    case PP_CIRCLE_CENTRE:
        return MakeShape(CShape::kCircle, p0, points[1]).GetBoundingRect(true);
    case PP_CIRCLE_3POINT:
        return MakeShape(CShape::kCircle3Points, p0, points[1], points[2]).GetBoundingRect(true);
    case PP_ELLIPSE:
        return EllipseShape(p0, points[1], points[2]).GetBoundingRect(true);
    default:
        break;
    }

    // Starts inside out, left greater than right and top greater than bottom, so it covers no area
    // before the first segment is taken in.
    CRect bounds(60000, 60000, -60000, -60000);
    auto take = [&](const CRect& r) { UnionRectNonEmpty(&bounds, bounds, r); };
    const int n = Size(points);
    for (int i = 1; i < n; ++i) {
        const CPunchPoint& p = points[static_cast<std::size_t>(i)];
        // Closing records end at the start point, whatever position they hold themselves.
        const CPoint end = IsClosingType(p.attribute) ? p0 : CPoint(p);
        switch (p.attribute) {
        case PP_LINE:
        case PP_CLOSING_LINE:
            take(LineRect(PreviousVertex(points, i), end));
            break;
        case PP_ARC_END:
        case PP_CLOSING_ARC:
            take(ArcRect(PreviousVertex(points, i - 1), At(points, i - 1), end));
            break;
        case PP_CURVE:
            // Leaves the switch for a corner's repeated point, as in OutlineToShapes; other curve
            // ends go on to be measured below.
            if (At(points, i - 2).attribute == PP_CURVE_CORNER)
                break;
            [[fallthrough]];
        case PP_CURVE_CORNER:
        case PP_CLOSING_CURVE:
            // Only curves pass the caller's precision on; lines and arcs are measured the same way
            // in both modes.
            take(NormalizedRect(
                MakeShape(CShape::kCurve, At(points, i - 2), At(points, i - 1), end, At(points, i + 1))
                    .GetBoundingRect(precise)));
            break;
        default:
            break;
        }
    }
    return bounds;
}
