/*
 * Reads punch-point arrays as a small record grammar in which a vertex's attribute tells how the
 * path reaches it and a tangent record holds a vector, not a place. A validity check guards the
 * start of the walks and the conversions. The walkers then copy one element or run from a start
 * index into an output array and return the index where the next call starts, or -1 at the end.
 * Other functions turn an array into a list of shapes and back, drop tiny shapes on that route,
 * and measure end directions and bounds. No state is kept between calls, so a caller carries the
 * index itself and begins at 0.
 */
#include "model/OutlineElements.h"

#include "model/CheckedIndex.h"
#include "model/PlaneGeometry.h"
#include "model/StraightLine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The design-file writer's largest block.
constexpr std::size_t kMaxNoCornerPoints = 538;

bool IsClosingType(int t)
{
    return t == PP_CLOSING_LINE || t == PP_CLOSING_ARC || t == PP_CLOSING_CURVE;
}

bool IsCurveType(int t)
{
    return t == PP_CURVE || t == PP_CURVE_CORNER || t == PP_CLOSING_CURVE;
}

bool IsCircleType(int t)
{
    return t == PP_CIRCLE_CENTRE || t == PP_CIRCLE_3POINT || t == PP_ELLIPSE;
}

// Any type that is not one of the two circles gives 5, so callers test IsCircleType first.
int CircleGroupSize(int t)
{
    return t == PP_CIRCLE_CENTRE ? 2 : t == PP_CIRCLE_3POINT ? 3 : 5;
}

int Size(const CPunchPointArray& points)
{
    return static_cast<int>(points.size());
}

const CPunchPoint& At(const CPunchPointArray& points, int i)
{
    return CheckedAt(points, i);
}

// The limits are those of a signed 16-bit number. The path check applies them to tangent records
// as well as to points.
bool InModelRange(const CPoint& p)
{
    return p.x >= -32768 && p.x <= 32767 && p.y >= -32768 && p.y <= 32767;
}

// A returned start at or beyond the last index leaves no element to cut.
int NextOrEnd(int next, int count)
{
    // With 5 records, 3 is still a start because record 4 follows it, while 4 gives -1. A next
    // left at the record count also ends here as -1.
    return next < 0 || next >= count - 1 ? -1 : next;
}

// Judges record i by its neighbours only. It needs i of at least 1, since it reads the record
// before; past the end, next is -1, which stands for no record.
bool IsValidPathRecord(const CPunchPointArray& points, int i)
{
    const int n = Size(points);
    const int t = points[static_cast<std::size_t>(i)].attribute;
    const int prev = points[static_cast<std::size_t>(i - 1)].attribute;
    const int next = i + 1 < n ? points[static_cast<std::size_t>(i + 1)].attribute : -1;
    switch (t) {
    case PP_LINE:
        return true;
    case PP_CLOSING_LINE:
        return i == n - 1;
    case PP_ARC_END:
        return prev == PP_ARC_MIDDLE;
    case PP_CLOSING_ARC:
        return prev == PP_ARC_MIDDLE && i == n - 1;
    case PP_ARC_MIDDLE:
        return next == PP_ARC_END || next == PP_CLOSING_ARC;
    // A curve point sits between two tangents, the one that starts its segment and the one at its
    // own end.
    case PP_CURVE:
        return prev == PP_TANGENT && next == PP_TANGENT;
    case PP_CURVE_CORNER:
        // A sub-path cut from a path may end at a corner with its incoming tangent.
        return prev == PP_TANGENT && next == PP_TANGENT &&
               (i + 2 == n || (i + 2 < n && points[static_cast<std::size_t>(i + 2)].attribute == PP_CURVE));
    // Only its own tangent may follow a closing curve, so it is the last record but one.
    case PP_CLOSING_CURVE:
        return prev == PP_TANGENT && next == PP_TANGENT && i + 1 == n - 1;
    // Two tangents in a row are refused. PreviousVertex relies on this when it steps back over
    // just one.
    case PP_TANGENT:
        // It belongs to the curve point before it or starts the curve after it.
        return prev != PP_TANGENT && (IsCurveType(prev) || IsCurveType(next));
    default:
        return false;
    }
}

// Selects where WalkElement stops. Single takes one arc, one curve segment or a straight run up to
// a corner; Run also goes on through smooth curve points; StraightCorners stops only at a corner
// met in a straight run; NoCorner ignores angles and keeps the closing records.
enum class WalkKind
{
    Single,
    Run,
    StraightCorners,
    NoCorner
};

// Compares the directions from v1 to p and from v1 back to v0, so going straight on gives pi and a
// full reversal gives 0. A right-angled turn gives pi/2 and is a corner when cornerAngle is at
// least that.
bool IsCorner(CPoint v0, CPoint v1, CPoint p, double cornerAngle)
{
    const double a1 = CalcLineAngle(v1.x, v1.y, p.x, p.y);
    const double a0 = CalcLineAngle(v1.x, v1.y, v0.x, v0.y);
    // The difference is folded to the smaller angle: directions 6.0 and 0.5 differ by 5.5, which
    // becomes about 0.78.
    double d = std::fabs(a1 - a0);
    if (d >= kPi)
        d = kTwoPi - d;
    return d <= cornerAngle;
}

// The one element walk behind the four walkers; states: 0 none, 1 straight run,
// 2 arc after its middle point, 3 curve after a tangent record, 4 after a corner.
int WalkElement(WalkKind kind, const CPunchPointArray& in, int start, double cornerAngle,
                CPunchPointArray& out)
{
    // Clearing comes first, so a call that returns -1 early leaves out empty. in and out must
    // therefore be different arrays.
    out.clear();
    if (in.empty())
        return -1;
    // Called for its index check alone; the loop below then reads records without one.
    At(in, start);
    // The whole path is checked only when the walk begins at 0. Calls with a later start rely on
    // that first check.
    if (start == 0 && !IsValidPunchPointPath(in))
        return -1;

    const int n = Size(in);
    const bool noCorner = kind == WalkKind::NoCorner;
    const bool cornerAsCurve = kind == WalkKind::Single || kind == WalkKind::Run;
    int state = 0;
    CPoint v0, v1;
    // Stays at n when the loop runs out of records, which NextOrEnd turns into -1.
    int next = n;
    for (int i = start; i < n; ++i) {
        CPunchPoint p = in[static_cast<std::size_t>(i)];
        if (noCorner) {
            // A closing record leads back to point 0 whatever coordinates it holds, so the copy
            // takes those of point 0 and keeps its attribute.
            if (IsClosingType(p.attribute)) {
                p.x = in[0].x;
                p.y = in[0].y;
            }
        } else if (p.attribute == PP_CLOSING_LINE) {
            // For the other walkers the copy takes the plain attribute, so the state tests below
            // need no closing cases.
            p.attribute = PP_LINE;
        } else if (p.attribute == PP_CLOSING_ARC) {
            p.attribute = PP_ARC_END;
        } else if (p.attribute == PP_CLOSING_CURVE) {
            p.attribute = PP_CURVE;
        }

        // The number of records collected before this one.
        const std::size_t count = out.size();
        bool end = false;
        bool collect = false;
        switch (state) {
        case 1:
            if (noCorner) {
                end = p.attribute != PP_LINE && p.attribute != PP_CLOSING_LINE;
            } else if (cornerAsCurve && p.attribute != PP_LINE) {
                end = true;
            } else {
                // Two vertices must be collected before v0 and v1 both hold points of this
                // element.
                end = count >= 2 && IsCorner(v0, v1, p, cornerAngle);
            }
            // The run's last vertex is also the start of the next element, hence the step back by
            // one.
            if (end)
                next = i - 1;
            break;
        case 2:
            if (kind != WalkKind::StraightCorners &&
                (p.attribute == PP_ARC_END || (noCorner && p.attribute == PP_CLOSING_ARC))) {
                end = collect = true;
                next = i;
            }
            break;
        case 3:
            // out holds the start vertex and the tangent after it. If no curve follows, the
            // tangent is the end tangent of the curve before the start. After the pop, state 0
            // lets the code below treat this record as the element's second one.
            if (count == 2) {
                if (!IsCurveType(p.attribute)) {
                    out.pop_back(); // a tangent that belonged to the element before
                    state = 0;
                }
            } else if (kind == WalkKind::Single) {
                // This tangent closes the segment whose curve point is at i - 1, where the next
                // one starts. The last record needs -1 here: for start, tangent, curve, tangent, i
                // - 1 is 2, and NextOrEnd would let 2 of 4 records through.
                if (p.attribute == PP_TANGENT) {
                    end = collect = true;
                    next = i == n - 1 ? -1 : i - 1;
                }
            } else if (kind != WalkKind::StraightCorners) {
                // The record that ends the run is left out. Before it stand the last curve point
                // and its tangent, so the next start is two records back, on the curve point.
                if (!IsCurveType(p.attribute) && p.attribute != PP_TANGENT) {
                    end = true;
                    next = i - 2;
                }
            }
            break;
        case 4:
            // The tangent after a corner is the incoming one and completes this element. The next
            // start is the corner's repeated point: with the corner at 2 and its tangent at 3,
            // that is 4.
            if (kind != WalkKind::StraightCorners && p.attribute == PP_TANGENT &&
                (kind != WalkKind::Single || count > 2)) {
                end = collect = true;
                next = i + 1;
            }
            break;
        default:
            break;
        }
        if (end) {
            // The copy is stored, so a closing arc collected by Single or Run arrives as a plain
            // arc end.
            if (collect)
                out.push_back(p);
            break;
        }

        // The start record sets no state: its attribute tells how the path reached it, not what
        // follows. A tangent after a corner must not set state 3, or the corner would be lost.
        if (!out.empty()) {
            if (p.attribute == PP_LINE)
                state = 1;
            else if (p.attribute == PP_ARC_MIDDLE)
                state = 2;
            else if (p.attribute == PP_TANGENT && state != 4)
                state = 3;
            else if (p.attribute == PP_CURVE_CORNER)
                state = 4;
        }
        // Must come after the state is set, because state 4 is recognised by the corner attribute
        // that is replaced here.
        if (cornerAsCurve && p.attribute == PP_CURVE_CORNER)
            p.attribute = PP_CURVE;
        out.push_back(p);
        // Tangent records are vectors and would spoil the angle test if they were taken as
        // vertices.
        if (p.attribute != PP_TANGENT) {
            v0 = v1;
            v1 = p;
        }
        // A full block ends early, and the next block repeats the last vertex as its start. When
        // the last record is a tangent, that vertex is the record before it.
        if (noCorner && out.size() == kMaxNoCornerPoints) {
            next = p.attribute == PP_TANGENT ? i - 1 : i;
            break;
        }
    }
    // The start may be the end point of an earlier element, such as a line or curve record.
    // NoCorner leaves its attribute as it is.
    if (!noCorner && !out.empty())
        out[0].attribute = PP_START;
    return NextOrEnd(next, n);
}

// The index of the array's last vertex (the point before a final tangent record).
int LastVertexIndex(const CPunchPointArray& points)
{
    const int n = Size(points);
    return n >= 2 && points.back().attribute == PP_TANGENT ? n - 2 : n - 1;
}

// One segment, one arc or one curve run at s, closing records resolved to point 0.
int CutSingleElement(const CPunchPointArray& in, int s, CPunchPointArray& e)
{
    // k is the first record that tells the kind of element. A tangent at s + 1 either starts a
    // curve or belongs to the curve that ended at s. The caller keeps s below the last vertex, so
    // k exists.
    e.clear();
    const int n = Size(in);
    int k = s + 1;
    if (At(in, k).attribute == PP_TANGENT)
        k = s + 2;
    const int t = At(in, k).attribute;
    const CPunchPoint& first = in[0];

    if (t == PP_ARC_MIDDLE) {
        // Changed as a copy, so the input keeps its closing record. A tangent between s and the
        // arc's middle is not copied.
        CPunchPoint endPoint = At(in, k + 1);
        if (endPoint.attribute == PP_CLOSING_ARC)
            endPoint.Set(first.x, first.y, PP_ARC_END);
        e.push_back(in[static_cast<std::size_t>(s)]);
        e.push_back(in[static_cast<std::size_t>(k)]);
        e.push_back(endPoint);
        return k + 1 >= LastVertexIndex(in) ? -1 : k + 1;
    }
    if (IsCurveType(t)) {
        e.push_back(in[static_cast<std::size_t>(s)]);
        e.push_back(At(in, s + 1));
        // Curve points and tangents alternate, so the loop moves by two and lastCurve holds the
        // latest smooth point. For start, tangent, curve, tangent, curve, tangent, line it stops
        // at index 6 and returns 4.
        int lastCurve = s;
        for (int i = s + 2; i < n; i += 2) {
            CPunchPoint q = in[static_cast<std::size_t>(i)];
            if (q.attribute == PP_CURVE) {
                e.push_back(q);
                e.push_back(At(in, i + 1));
                if (i + 1 == n - 1)
                    return -1;
                lastCurve = i;
            } else if (q.attribute == PP_CURVE_CORNER) {
                e.push_back(q);
                e.push_back(At(in, i + 1));
                // Skips the corner and its tangent to reach the repeated point, where the curve
                // leaves with its new tangent.
                return NextOrEnd(i + 2, n);
            } else if (q.attribute == PP_CLOSING_CURVE) {
                q.Set(first.x, first.y, PP_CURVE);
                e.push_back(q);
                e.push_back(At(in, i + 1));
                return -1;
            } else {
                break;
            }
        }
        return NextOrEnd(lastCurve, n);
    }
    CPunchPoint endPoint = in[static_cast<std::size_t>(k)];
    if (endPoint.attribute == PP_CLOSING_LINE)
        endPoint.Set(first.x, first.y, PP_LINE);
    e.push_back(in[static_cast<std::size_t>(s)]);
    e.push_back(endPoint);
    return k >= LastVertexIndex(in) ? -1 : k;
}

// Direction of travel along an arc at one of its ends: a quarter turn from the
// radius, by the arc's sense. Collinear points have no circle; the chord's
// direction stands for the tangent then.
double ArcEndDirection(CPoint start, CPoint middle, CPoint end, CPoint at, CPoint chordFrom, CPoint chordTo)
{
    CPoint c;
    UINT r = 0;
    if (CalcCircleFrom3Points(start, middle, end, &c, &r) == 1)
        return CalcLineAngle(chordFrom.x, chordFrom.y, chordTo.x, chordTo.y);
    // The angle runs from the arc's end to the centre. If it is pi, the result is pi/2, or 3 pi/2
    // when the points had to be swapped. The swap touches only this function's copies.
    const double a = CalcLineAngle(at.x, at.y, c.x, c.y);
    const bool swapped = NormalizeArcDirection(c, &start, &middle, &end);
    return swapped ? a + kHalfPi : a - kHalfPi;
}

// Corrects by one turn at most, so input should lie between -2 pi and 4 pi: -pi/2 becomes 3 pi/2.
// Exactly 2 pi is kept.
double WrapOnce(double a)
{
    if (a < 0.0)
        return a + kTwoPi;
    if (a > kTwoPi)
        return a - kTwoPi;
    return a;
}

} // namespace

bool IsValidPunchPointPath(const CPunchPointArray& points)
{
    const int n = Size(points);
    if (n < 2)
        return false;
    for (const CPunchPoint& p : points) {
        if (!InModelRange(p))
            return false;
    }
    const int first = points[0].attribute;
    // A circle or ellipse array must be exactly one group with a single attribute; a longer array
    // holding several groups is not valid here.
    if (IsCircleType(first)) {
        if (n != CircleGroupSize(first))
            return false;
        for (const CPunchPoint& p : points) {
            if (p.attribute != first)
                return false;
        }
        return true;
    }
    // Besides a start record, the end point of a line, arc or curve may come first, so a sub-path
    // cut out of a longer path also passes.
    if (first != PP_START && first != PP_LINE && first != PP_ARC_END && first != PP_CURVE)
        return false;
    for (int i = 1; i < n; ++i) {
        if (!IsValidPathRecord(points, i))
            return false;
    }
    // Refuses a curve point followed only by its tangent: both records pass the neighbour checks,
    // but the last vertex is index 0 and there is no segment.
    return LastVertexIndex(points) > 0;
}

// Consecutive lines that meet at an angle above cornerAngle come back together as one element,
// while a curve is returned one segment at a time.
int GetNextElement(const CPunchPointArray& in, int start, double cornerAngle, CPunchPointArray& out)
{
    return WalkElement(WalkKind::Single, in, start, cornerAngle, out);
}

// Differs from GetNextElement in curves: smooth segments stay together until a corner or a record
// of another kind.
int GetNextElementA(const CPunchPointArray& in, int start, double cornerAngle, CPunchPointArray& out)
{
    return WalkElement(WalkKind::Run, in, start, cornerAngle, out);
}

// Arcs and curves do not end this walk, so one result may mix them with lines.
int GetNextElementB(const CPunchPointArray& in, int start, double cornerAngle, CPunchPointArray& out)
{
    return WalkElement(WalkKind::StraightCorners, in, start, cornerAngle, out);
}

// The angle passed is unused, since this kind ends a straight run by attribute alone. Long paths
// come in blocks, so callers repeat until -1.
int GetNextElementNoCorner(const CPunchPointArray& in, int start, CPunchPointArray& out)
{
    return WalkElement(WalkKind::NoCorner, in, start, 0.0, out);
}

// Cuts one element at a time and appends it while the path bends gently enough at the joint. out
// must not be the input array.
int GetNextSmoothRun(const CPunchPointArray& in, int start, double vertexAngle, CPunchPointArray& out)
{
    out.clear();
    if (in.empty())
        return -1;
    At(in, start);
    if (start == 0 && !IsValidPunchPointPath(in))
        return -1;
    if (start >= LastVertexIndex(in)) {
        // Nothing follows the last vertex.
        out.push_back(in[static_cast<std::size_t>(start)]);
        return -1;
    }

    int next = CutSingleElement(in, start, out);
    CPunchPointArray element;
    while (next != -1) {
        const int current = next;
        next = CutSingleElement(in, current, element);
        // The end angle points backwards along the path, so a smooth joint gives pi and a
        // right-angled one pi/2. With vertexAngle 2.0 the right angle ends the run; with 1.5 it is
        // joined.
        double d = CalcOutlineStartAngle(element) - CalcOutlineEndAngle(out);
        if (d < 0.0)
            d += kTwoPi;
        else if (d > kTwoPi)
            d -= kTwoPi;
        if (d > kPi)
            d = kTwoPi - d;
        if (vertexAngle > d)
            return current;
        // An element starts with the vertex that ends out, so that record is normally dropped.
        // After a corner it is kept, because the path rules require the repeated curve point
        // behind the corner's tangent.
        const bool endsAtCorner = out.size() >= 2 && out[out.size() - 2].attribute == PP_CURVE_CORNER;
        out.insert(out.end(), element.begin() + (endsAtCorner ? 0 : 1), element.end());
    }
    return -1;
}

// Direction of travel at the first point, found from the second record. Closing records fall to
// the default and give 0, so they must be resolved first, as CutSingleElement does.
double CalcOutlineStartAngle(const CPunchPointArray& points)
{
    const CPunchPoint& p1 = At(points, 1);
    const CPunchPoint& p0 = points[0];
    double a = 0.0;
    switch (p1.attribute) {
    case PP_LINE:
        a = CalcLineAngle(p0.x, p0.y, p1.x, p1.y);
        break;
    case PP_ARC_MIDDLE: {
        const CPunchPoint& p2 = At(points, 2);
        // If the first two points coincide they have no direction, so the chord to the arc's end
        // is used.
        a = ArcEndDirection(p0, p1, p2, p0, p0, p0 == p1 ? p2 : p1);
        break;
    }
    case PP_TANGENT:
        a = CalcVectorAngleInt(p1.x, p1.y);
        break;
    default:
        return 0.0;
    }
    return WrapOnce(a);
}

// Gives the direction of arrival turned by pi, pointing back into the path: a line whose direction
// is 0 yields pi. GetNextSmoothRun depends on this turn.
double CalcOutlineEndAngle(const CPunchPointArray& points)
{
    const int n = Size(points);
    const CPunchPoint& last = At(points, n - 1);
    double a = 0.0;
    switch (last.attribute) {
    case PP_LINE: {
        // A tangent before the last point belongs to an earlier curve and is stepped over to find
        // the vertex. The arc case does the same ahead of its middle point.
        const int v = At(points, n - 2).attribute == PP_TANGENT ? n - 3 : n - 2;
        const CPunchPoint& from = At(points, v);
        a = CalcLineAngle(from.x, from.y, last.x, last.y);
        break;
    }
    case PP_ARC_END: {
        const CPunchPoint& middle = At(points, n - 2);
        const int s = At(points, n - 3).attribute == PP_TANGENT ? n - 4 : n - 3;
        const CPunchPoint& arcStart = At(points, s);
        a = ArcEndDirection(arcStart, middle, last, last, middle == last ? arcStart : middle, last);
        break;
    }
    case PP_TANGENT:
        a = CalcVectorAngleInt(last.x, last.y);
        break;
    default:
        break;
    }
    return WrapOnce(a + kPi);
}

// A circle or ellipse is skipped by its group size, and an unbroken stretch of other records
// counts once. Four path records, two circle-centre records and five ellipse records give 3.
int CountOutlineElements(const CPunchPointArray& points)
{
    const int n = Size(points);
    int count = 0;
    int i = 0;
    while (i < n) {
        const int t = points[static_cast<std::size_t>(i)].attribute;
        ++count;
        if (IsCircleType(t)) {
            i += CircleGroupSize(t);
        } else {
            while (i < n && !IsCircleType(points[static_cast<std::size_t>(i)].attribute))
                ++i;
        }
    }
    return count;
}

// Copies the element at start and returns the index of the one after it, or -1 when it was the
// last. A group cut short by the array's end also gives -1, with out empty.
int ExtractOutlineElement(const CPunchPointArray& points, int start, int x, int y, CPunchPointArray& out)
{
    out.clear();
    if (points.empty())
        return -1;
    const int n = Size(points);
    const int t = At(points, start).attribute;
    int next = start;
    if (IsCircleType(t)) {
        next = start + CircleGroupSize(t);
        if (next > n)
            return -1;
        out.assign(points.begin() + start, points.begin() + next);
    } else {
        // A path that does not begin the array gets x, y as its start record in front of its own
        // records.
        if (start != 0)
            out.emplace_back(x, y, PP_START);
        while (next < n && !IsCircleType(points[static_cast<std::size_t>(next)].attribute))
            out.push_back(points[static_cast<std::size_t>(next++)]);
    }
    return next >= n ? -1 : next;
}

namespace {

// Paths that begin with their start point, and circle and ellipse arrays: what the
// shape conversions and the bounds take.
bool IsOutlineArray(const CPunchPointArray& points)
{
    return IsValidPunchPointPath(points) &&
           (points[0].attribute == PP_START || IsCircleType(points[0].attribute));
}

// The vertex before point i: a tangent record is never one.
const CPunchPoint& PreviousVertex(const CPunchPointArray& points, int i)
{
    return At(points, At(points, i - 1).attribute == PP_TANGENT ? i - 2 : i - 1);
}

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

// The axis points are adjusted as copies, so the outline's records stay unchanged.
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
    if (start == middle)
        return LineRect(start, end);
    // When start and end coincide, the line to the middle point covers the way out and back.
    if (middle == end || end == start)
        return LineRect(start, middle);
    CPoint centre;
    UINT radius = 0;
    if (CalcCircleFrom3Points(start, middle, end, &centre, &radius) == 1) {
        // Both halves are needed because the middle may lie beyond the end: for x values 0, 10 and
        // 5, the line from start to end would miss 5 to 10.
        CRect r;
        UnionRectNonEmpty(&r, LineRect(start, middle), LineRect(middle, end));
        return r;
    }
    return NormalizedRect(MakeShape(CShape::kArc, start, middle, end).GetBoundingRect(true));
}

} // namespace

bool OutlineToShapes(COLORREF colour, const CPunchPointArray& points, CShapeList& shapes)
{
    // Too few points count as success, yet shapes is not cleared; a refused array leaves it
    // untouched as well.
    if (points.size() < 2)
        return true;
    if (!IsOutlineArray(points))
        return false;

    // One attribute describes the whole outline and is stamped on its shapes. ShapesToOutline
    // reads it back to decide whether to close the path.
    BYTE attribute = CShape::kAttrOpenPath;
    if (points[0].attribute != PP_START)
        attribute = CShape::kAttrCircleOrEllipse;
    else if (IsClosingType(points[static_cast<std::size_t>(LastVertexIndex(points))].attribute))
        attribute = CShape::kAttrClosedPath;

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
        case PP_ARC_END:
        case PP_CLOSING_ARC:
            // Record i - 1 is the arc's middle, so the search for the start vertex begins there.
            add(MakeShape(CShape::kArc, PreviousVertex(points, i - 1), At(points, i - 1),
                          p.attribute == PP_ARC_END ? CPoint(p) : p0));
            break;
        // Records i - 2 to i + 1 are start, start tangent, end and end tangent. With a corner at
        // 2, its repeat at 4 and a curve point at 6, segments come from 2 and 6.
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
        case PP_CIRCLE_CENTRE:
            add(MakeShape(CShape::kCircle, p, At(points, 1)));
            // A valid circle or ellipse array holds nothing else, so the walk ends here.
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

// Adjoining shapes share a vertex, so only the first writes its start point. An empty list returns
// false and leaves points as it was.
bool ShapesToOutline(const CShapeList& shapes, CPunchPointArray& points)
{
    if (shapes.empty())
        return false;
    const bool closed = shapes.front().attribute == CShape::kAttrClosedPath;
    CPunchPointArray collected;
    auto put = [&](CPoint p, int type) { collected.emplace_back(p.x, p.y, type); };
    auto lastIsTangent = [&] { return !collected.empty() && collected.back().attribute == PP_TANGENT; };
    // Closing records carry zeros, since readers in this code take point 0 as their end.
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
            CPoint a = s.p2;
            CPoint b = s.p3;
            NormalizeEllipseAxes(s.p1, &a, &b);
            // The five records are the centre, both axis ends, and each axis end mirrored in the
            // line of the other axis.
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
            // At a smooth joint the previous curve's end tangent already serves as this curve's
            // start tangent.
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
    // Circles, ellipses and sub-paths without a start record count as success and stay unchanged.
    if (points[0].attribute != PP_START)
        return true;

    CShapeList shapes;
    if (!OutlineToShapes(0, points, shapes))
        return false;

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
            // The iterator moves to the inserted line, so the loop continues with the shape after
            // both halves.
            it = shapes.insert(std::next(it), second);
        }
    }

    // Smaller than this in both directions, an arc or curve is sewn as a line.
    const double minimumSize = std::trunc(0.025 / scale * 50.0);
    // The loop stops before the last shape, which keeps its type whatever its size.
    for (auto it = shapes.begin(); it != shapes.end() && std::next(it) != shapes.end(); ++it) {
        if (it->type != CShape::kArc && it->type != CShape::kCurve)
            continue;
        const CRect r = it->GetBoundingRect(true);
        const double size =
            std::max(std::abs(static_cast<double>(r.Width64())), std::abs(static_cast<double>(r.Height64())));
        // The larger side decides. At scale 0.1 the limit is 12, so a size of 11 becomes a line
        // and 12 does not. In arcs and curves alike p3 is the end point, which a line keeps in p2.
        if (size < minimumSize) {
            it->type = CShape::kLine;
            it->p2 = it->p3;
        }
    }

    // Removing a line of no length leaves its neighbours joined, as it starts and ends at one
    // point.
    shapes.remove_if([](const CShape& s) { return s.type == CShape::kLine && s.p1 == s.p2; });

    // From here on a false result leaves points empty; the earlier failures leave it as it was.
    points.clear();
    if (shapes.empty())
        return false;
    return ShapesToOutline(shapes, points);
}

// precise affects only curve segments; the other shapes use the precise box in either case. Fewer
// than two points or an invalid array give an empty rectangle.
CRect GetOutlineBoundingRect(const CPunchPointArray& points, bool precise)
{
    if (points.size() < 2 || !IsOutlineArray(points))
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

    // Starts inverted and outside the coordinate range that valid points can have. A valid path
    // has at least one segment to replace it.
    CRect bounds(60000, 60000, -60000, -60000);
    auto take = [&](const CRect& r) { UnionRectNonEmpty(&bounds, bounds, r); };
    const int n = Size(points);
    for (int i = 1; i < n; ++i) {
        const CPunchPoint& p = points[static_cast<std::size_t>(i)];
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
            // The repeat of a corner has no extent of its own; the segment that ends at the corner
            // was measured at the corner record.
            if (At(points, i - 2).attribute == PP_CURVE_CORNER)
                break;
            [[fallthrough]];
        case PP_CURVE_CORNER:
        case PP_CLOSING_CURVE:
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
