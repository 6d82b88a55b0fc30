#include "model/OutlineElements.h"

#include "model/CheckedIndex.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPathRecords.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

using namespace punchpath;

namespace {

// The design-file writer's largest block.
constexpr std::size_t kMaxNoCornerPoints = 538;

bool InModelRange(const CPoint& p)
{
    return p.x >= -32768 && p.x <= 32767 && p.y >= -32768 && p.y <= 32767;
}

// A tangent is negated when the path runs backwards; -32768 has no negation in range.
bool InTangentRange(const CPoint& p)
{
    return p.x >= -32767 && p.x <= 32767 && p.y >= -32767 && p.y <= 32767;
}

// A returned start at or beyond the last index leaves no element to cut.
int NextOrEnd(int next, int count)
{
    return next < 0 || next >= count - 1 ? -1 : next;
}

int TypeAt(const CPunchPointArray& points, int i)
{
    return i >= 0 && i < Size(points) ? points[static_cast<std::size_t>(i)].attribute : -1;
}

// A curve corner at i: its incoming tangent, the copy at the same position as a
// curve point, the copy's tangent, and the curve point that ends the next segment.
// A run may end right after the corner's tangent.
bool IsValidCurveCorner(const CPunchPointArray& points, int i, bool run)
{
    const int n = Size(points);
    if (TypeAt(points, i + 1) != PP_TANGENT)
        return false;
    if (run && i + 2 == n)
        return true;
    return TypeAt(points, i + 2) == PP_CURVE &&
           CPoint(points[static_cast<std::size_t>(i + 2)]) == points[static_cast<std::size_t>(i)] &&
           TypeAt(points, i + 3) == PP_TANGENT && IsCurveType(TypeAt(points, i + 4));
}

bool IsValidPathRecord(const CPunchPointArray& points, int i, bool run)
{
    const int n = Size(points);
    const int t = points[static_cast<std::size_t>(i)].attribute;
    const int prev = TypeAt(points, i - 1);
    const int next = TypeAt(points, i + 1);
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
    case PP_CURVE:
        return prev == PP_TANGENT && next == PP_TANGENT;
    case PP_CURVE_CORNER:
        return prev == PP_TANGENT && IsValidCurveCorner(points, i, run);
    case PP_CLOSING_CURVE:
        return prev == PP_TANGENT && next == PP_TANGENT && i + 1 == n - 1;
    case PP_TANGENT:
        // It belongs to the curve point before it or starts the curve after it.
        return prev != PP_TANGENT && (IsCurveType(prev) || IsCurveType(next));
    default:
        return false;
    }
}

bool IsWellFormed(const CPunchPointArray& points, bool run)
{
    const int n = Size(points);
    if (n < 2)
        return false;
    for (const CPunchPoint& p : points) {
        if (p.attribute == PP_TANGENT ? !InTangentRange(p) : !InModelRange(p))
            return false;
    }
    const int first = points[0].attribute;
    if (IsCircleType(first)) {
        if (n != CircleGroupSize(first))
            return false;
        for (const CPunchPoint& p : points) {
            if (p.attribute != first)
                return false;
        }
        return true;
    }
    const bool firstAllowed =
        first == PP_START || (run && (first == PP_LINE || first == PP_ARC_END || first == PP_CURVE));
    if (!firstAllowed)
        return false;
    for (int i = 1; i < n; ++i) {
        if (!IsValidPathRecord(points, i, run))
            return false;
    }
    return LastVertexIndex(points) > 0;
}

enum class WalkKind
{
    Single,
    Run,
    StraightCorners,
    NoCorner
};

bool IsCorner(CPoint v0, CPoint v1, CPoint p, double cornerAngle)
{
    const double a1 = CalcLineAngle(v1.x, v1.y, p.x, p.y);
    const double a0 = CalcLineAngle(v1.x, v1.y, v0.x, v0.y);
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
    out.clear();
    if (in.empty())
        return -1;
    At(in, start);
    if (start == 0 && !IsValidPunchPointRun(in))
        return -1;

    const int n = Size(in);
    const bool noCorner = kind == WalkKind::NoCorner;
    const bool cornerAsCurve = kind == WalkKind::Single || kind == WalkKind::Run;
    int state = 0;
    CPoint v0, v1;
    int next = n;
    for (int i = start; i < n; ++i) {
        CPunchPoint p = in[static_cast<std::size_t>(i)];
        if (noCorner) {
            if (IsClosingType(p.attribute)) {
                p.x = in[0].x;
                p.y = in[0].y;
            }
        } else if (p.attribute == PP_CLOSING_LINE) {
            p.attribute = PP_LINE;
        } else if (p.attribute == PP_CLOSING_ARC) {
            p.attribute = PP_ARC_END;
        } else if (p.attribute == PP_CLOSING_CURVE) {
            p.attribute = PP_CURVE;
        }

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
                end = count >= 2 && IsCorner(v0, v1, p, cornerAngle);
            }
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
            if (count == 2) {
                if (!IsCurveType(p.attribute)) {
                    out.pop_back(); // a tangent that belonged to the element before
                    state = 0;
                }
            } else if (kind == WalkKind::Single) {
                if (p.attribute == PP_TANGENT) {
                    end = collect = true;
                    next = i == n - 1 ? -1 : i - 1;
                }
            } else if (kind != WalkKind::StraightCorners) {
                if (!IsCurveType(p.attribute) && p.attribute != PP_TANGENT) {
                    end = true;
                    next = i - 2;
                }
            }
            break;
        case 4:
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
            if (collect)
                out.push_back(p);
            break;
        }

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
        if (cornerAsCurve && p.attribute == PP_CURVE_CORNER)
            p.attribute = PP_CURVE;
        out.push_back(p);
        if (p.attribute != PP_TANGENT) {
            v0 = v1;
            v1 = p;
        }
        if (noCorner && out.size() == kMaxNoCornerPoints) {
            next = p.attribute == PP_TANGENT ? i - 1 : i;
            break;
        }
    }
    if (!noCorner && !out.empty())
        out[0].attribute = PP_START;
    return NextOrEnd(next, n);
}

// One segment, one arc or one curve run at s, closing records resolved to point 0.
int CutSingleElement(const CPunchPointArray& in, int s, CPunchPointArray& e)
{
    e.clear();
    const int n = Size(in);
    int k = s + 1;
    if (At(in, k).attribute == PP_TANGENT)
        k = s + 2;
    const int t = At(in, k).attribute;
    const CPunchPoint& first = in[0];

    if (t == PP_ARC_MIDDLE) {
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
    const double a = CalcLineAngle(at.x, at.y, c.x, c.y);
    const bool swapped = NormalizeArcDirection(c, &start, &middle, &end);
    return swapped ? a + kHalfPi : a - kHalfPi;
}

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
    return IsWellFormed(points, false);
}

bool IsValidPunchPointRun(const CPunchPointArray& points)
{
    return IsWellFormed(points, true);
}

int GetNextElement(const CPunchPointArray& in, int start, double cornerAngle, CPunchPointArray& out)
{
    return WalkElement(WalkKind::Single, in, start, cornerAngle, out);
}

int GetNextElementA(const CPunchPointArray& in, int start, double cornerAngle, CPunchPointArray& out)
{
    return WalkElement(WalkKind::Run, in, start, cornerAngle, out);
}

int GetNextElementB(const CPunchPointArray& in, int start, double cornerAngle, CPunchPointArray& out)
{
    return WalkElement(WalkKind::StraightCorners, in, start, cornerAngle, out);
}

int GetNextElementNoCorner(const CPunchPointArray& in, int start, CPunchPointArray& out)
{
    return WalkElement(WalkKind::NoCorner, in, start, 0.0, out);
}

int GetNextSmoothRun(const CPunchPointArray& in, int start, double vertexAngle, CPunchPointArray& out)
{
    out.clear();
    if (in.empty())
        return -1;
    At(in, start);
    if (start == 0 && !IsValidPunchPointRun(in))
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
        double d = CalcOutlineStartAngle(element) - CalcOutlineEndAngle(out);
        if (d < 0.0)
            d += kTwoPi;
        else if (d > kTwoPi)
            d -= kTwoPi;
        if (d > kPi)
            d = kTwoPi - d;
        if (vertexAngle > d)
            return current;
        const bool endsAtCorner = out.size() >= 2 && out[out.size() - 2].attribute == PP_CURVE_CORNER;
        out.insert(out.end(), element.begin() + (endsAtCorner ? 0 : 1), element.end());
    }
    return -1;
}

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

double CalcOutlineEndAngle(const CPunchPointArray& points)
{
    const int n = Size(points);
    const CPunchPoint& last = At(points, n - 1);
    double a = 0.0;
    switch (last.attribute) {
    case PP_LINE: {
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
        if (start != 0)
            out.emplace_back(x, y, PP_START);
        while (next < n && !IsCircleType(points[static_cast<std::size_t>(next)].attribute))
            out.push_back(points[static_cast<std::size_t>(next++)]);
    }
    return next >= n ? -1 : next;
}
