#include "stitch/OffsetGeneralOutline.h"

#include "model/Curves.h"
#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "model/SewingProperty.h"
#include "stitch/RunningStitch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Consecutive offset lines closer in direction than this (2 degrees) are joined at
// the middle of the gap between them rather than at a far-away crossing.
constexpr double kNearlyParallel = 0.03490658503988659;
// Corners blunter than this are joined at the middle of the gap too.
constexpr double kFlatCorner = 3.0;

bool IsClosingAttribute(int a)
{
    return a == PP_CLOSING_LINE || a == PP_CLOSING_ARC;
}

CPoint LineStart(const CStraightLine& l)
{
    return {l.x1, l.y1};
}

CPoint LineEnd(const CStraightLine& l)
{
    return {l.x2, l.y2};
}

double LineAngle(const CStraightLine& l)
{
    return CalcLineAngle(l.x1, l.y1, l.x2, l.y2);
}

// Integer midpoint truncated toward zero, as the joins use it.
CPoint GapMidPoint(CPoint a, CPoint b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

void JoinAt(CStraightLine& first, CStraightLine& second, CPoint x)
{
    first.x2 = x.x;
    first.y2 = x.y;
    second.x1 = x.x;
    second.y1 = x.y;
}

// Difference of two directions, brought into [0, pi] so that lines on both sides of
// the +x direction compare as close.
double DirectionDifference(double a, double b)
{
    double d = std::fabs(a - b);
    if (d > kPi)
        d = kTwoPi - d;
    return d;
}

bool IsCurvePoint(int a)
{
    return a == PP_CURVE || a == PP_CURVE_CORNER;
}

// The positional point before index k (a tangent record is passed over), or none.
std::optional<std::size_t> PreviousVertex(const CPunchPointArray& b, std::size_t k)
{
    if (k >= 1 && b[k - 1].attribute != PP_TANGENT)
        return k - 1;
    if (k >= 2)
        return k - 2;
    return std::nullopt;
}

} // namespace

short OffsetGeneralOutline(const CPunchPointArray& points, CSewingProperty property, double scale, bool side,
                           double distance, CPunchPointArray& result)
{
    CPunchPointArray b;
    SplitLongCurveSegments(points, b);
    const double step = 2.0 * property.GetZigzagPitch(scale);
    // The polyline walks need a step of at least a unit to end in bounded time.
    if (!(step >= kMinRunningPitch) || !std::isfinite(step))
        return -1;
    CPointAtrbArray polyline;
    if (!BuildOffsetPolyline(b, side, distance, step, polyline))
        return -1;
    if (b.size() < 2)
        return -1;
    const std::size_t n = b.size();
    const bool closed = IsClosingAttribute(b[n - 1].attribute) || b[n - 2].attribute == PP_CLOSING_CURVE ||
                        b[n - 2].attribute == 9;
    return BuildOffsetPunchPoints(b, polyline, closed, side, distance, result);
}

void SplitLongCurveSegments(const CPunchPointArray& in, CPunchPointArray& out)
{
    const std::size_t n = in.size();
    // The split points to put after index i, found first so that the copy is one pass.
    std::vector<std::optional<std::pair<CPunchPoint, CPunchPoint>>> splits(n);
    std::size_t i = 0;
    while (n > 0 && i < n - 1) {
        if (in[i].attribute == PP_CURVE_CORNER) {
            // The corner, its incoming tangent and the repeated curve point: no segment.
            i += 3;
            continue;
        }
        if (in[i].attribute == PP_TANGENT && IsCurvePoint(in[i + 1].attribute) && i >= 1 && i + 2 < n) {
            const CPunchPoint segment[4] = {in[i - 1], in[i], in[i + 1], in[i + 2]};
            if (CalcDistance(segment[0].x, segment[0].y, segment[2].x, segment[2].y) >= kLongCurveSegment) {
                CPunchPoint middle;
                CPunchPoint tangent;
                if (SplitCurveSegmentInHalf(segment, &middle, &tangent))
                    splits[i] = std::make_pair(middle, tangent);
            }
        }
        ++i;
    }
    out.clear();
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        out.push_back(in[k]);
        if (splits[k]) {
            out.push_back(splits[k]->first);
            out.push_back(splits[k]->second);
        }
    }
}

bool SplitCurveSegmentInHalf(const CPunchPoint segment[4], CPunchPoint* middle, CPunchPoint* tangent)
{
    const CPoint p0 = segment[0];
    const CPoint p1 = segment[2];
    if (p0 == p1)
        return false;
    const std::vector<CPoint> curve = {segment[0], segment[1], segment[2], segment[3]};
    double ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0, dx = 0, dy = 0, chord = 0;
    if (GetCurveSegmentCoefficients(curve, 1, &ax, &ay, &bx, &by, &cx, &cy, &dx, &dy, &chord) < 0)
        return false;
    const double t = 0.5;
    const CPoint m(TruncToInt(((ax * t + bx) * t + cx) * t + dx),
                   TruncToInt(((ay * t + by) * t + cy) * t + dy));
    if (m == p0 || m == p1)
        return false;
    const double derivX = 0.75 * ax + bx + cx;
    const double derivY = 0.75 * ay + by + cy;
    const double length = std::hypot(derivX, derivY);
    // A segment that stands still at its middle has no direction there.
    if (!(length > 0.0))
        return false;
    middle->Set(m.x, m.y, PP_CURVE);
    tangent->Set(TruncToInt(derivX * kTangentLength / length), TruncToInt(derivY * kTangentLength / length),
                 PP_TANGENT);
    return true;
}

bool BuildOffsetPolyline(CPunchPointArray& points, bool side, double distance, double step,
                         CPointAtrbArray& polyline)
{
    if (points.size() < 2)
        return false;
    CPunchPointArray e;
    int index = 0;
    do {
        index = GetNextElement(points, index, 0.0, e);
        if (e.size() < 2)
            return false;
        switch (e[1].attribute) {
        case PP_LINE:
            for (const CPunchPoint& p : e)
                polyline.push_back({p.x, p.y, CPointAtrb::kLine});
            break;
        case PP_ARC_MIDDLE: {
            if (e.size() < 3)
                return false;
            CPoint c;
            UINT r = 0;
            CalcCircleFrom3Points(e[0], e[1], e[2], &c, &r);
            CPoint s = e[0], m = e[1], en = e[2];
            const bool swapped = NormalizeArcDirection(c, &s, &m, &en);
            const bool shrinks = side != swapped;
            if (shrinks && static_cast<double>(r) < std::trunc(distance))
                return false;
            std::vector<CPoint> arc;
            double usedChord = 0.0;
            SplitArcEqualChords(e[0], e[1], e[2], step, arc, &usedChord);
            for (std::size_t k = 0; k < arc.size(); ++k)
                polyline.push_back(
                    {arc[k].x, arc[k].y, k + 1 == arc.size() ? CPointAtrb::kArcLast : CPointAtrb::kArcInner});
            break;
        }
        case PP_TANGENT: {
            std::vector<CPoint> curve(e.begin(), e.end());
            std::vector<CPoint> sampled;
            if (SplitCurveIntoPoints(curve, step, &sampled) != 0)
                sampled.clear();
            // Segments repeat their shared point; drop a point equal to the one after
            // it, going on past the survivor after each removal.
            std::vector<CPoint> kept;
            kept.reserve(sampled.size());
            bool skipNext = false;
            for (std::size_t k = 0; k < sampled.size(); ++k) {
                if (k + 1 < sampled.size() && !skipNext && sampled[k] == sampled[k + 1]) {
                    skipNext = true;
                    continue;
                }
                skipNext = false;
                kept.push_back(sampled[k]);
            }
            for (const CPoint& p : kept) {
                bool joint = false;
                for (std::size_t k = 2; k < e.size() && !joint; k += 2)
                    joint = e[k].x == p.x && e[k].y == p.y;
                polyline.push_back({p.x, p.y, joint ? CPointAtrb::kCurveJoint : CPointAtrb::kCurveInner});
            }
            break;
        }
        default:
            break;
        }
    } while (index != -1);
    return true;
}

short BuildOffsetPunchPoints(CPunchPointArray& points, CPointAtrbArray& polyline, bool closed, bool side,
                             double distance, CPunchPointArray& result)
{
    if (polyline.empty())
        return -1;

    // Moved segments, one per polyline segment of non-zero length.
    CPointAtrbArray q = {polyline[0]};
    std::vector<CStraightLine> moved;
    moved.reserve(polyline.size());
    for (std::size_t i = 1; i < polyline.size(); ++i) {
        const CPointAtrb& p = polyline[i];
        const CPointAtrb& last = q.back();
        if (p.x == last.x && p.y == last.y)
            continue;
        CPoint a, b;
        const bool inRange = side ? OffsetSegmentLeft({last.x, last.y}, {p.x, p.y}, distance, &a, &b)
                                  : OffsetSegmentRight({last.x, last.y}, {p.x, p.y}, distance, &a, &b);
        if (!inRange)
            return -1;
        moved.emplace_back(a.x, a.y, b.x, b.y);
        q.push_back(p);
    }
    if (moved.empty())
        return -1;

    std::vector<CStraightLine> joined;
    if (JoinOffsetLines(moved, kOffsetCornerAngle, closed, joined) == 0)
        return -1;

    std::vector<CPoint> corners = {LineStart(joined[0])};
    for (std::size_t j = 0; j < joined.size(); ++j) {
        switch (q[j + 1].attribute) {
        case CPointAtrb::kLine:
        case CPointAtrb::kCurveJoint:
            corners.push_back(LineEnd(joined[j]));
            break;
        case CPointAtrb::kArcLast:
            // End of one arc and start of what follows.
            corners.push_back(LineEnd(joined[j]));
            corners.push_back(LineEnd(joined[j]));
            break;
        default:
            break;
        }
    }

    // Every punch point takes its corner; a corner list that does not match the
    // punch points means the path was malformed.
    const CPunchPointArray& b = points;
    result.clear();
    result.reserve(b.size());
    std::size_t m = 0;
    for (std::size_t k = 0; k < b.size(); ++k) {
        const int a = b[k].attribute;
        if (a >= PP_CIRCLE_CENTRE) {
            ++m;
            continue;
        }
        if (a == PP_TANGENT) {
            // The tangent moves with its curve point. A corner does not advance the
            // corner index, so its incoming tangent takes the corner's own shift.
            const bool afterCorner = k >= 1 && b[k - 1].attribute == PP_CURVE_CORNER;
            const std::size_t moved = afterCorner ? m : m - 1;
            if (k == 0 || (!afterCorner && m == 0) || moved >= corners.size())
                return -1;
            const CPoint shift = corners[moved] - CPoint(b[k - 1]);
            CPunchPoint t(b[k].x + shift.x, b[k].y + shift.y, PP_TANGENT);
            result.push_back(t);
            continue;
        }
        if (m >= corners.size())
            return -1;
        CPunchPoint p(corners[m].x, corners[m].y, a);
        if (a == PP_ARC_MIDDLE) {
            const std::optional<std::size_t> s = PreviousVertex(b, k);
            if (!s || k + 1 >= b.size())
                return -1;
            CPoint start = b[*s], middle = b[k], end = b[k + 1];
            OffsetArcPoints(&start, &middle, &end, side, distance);
            p.x = middle.x;
            p.y = middle.y;
        }
        result.push_back(p);
        if (a != PP_CURVE_CORNER)
            ++m;
    }

    // Two arcs that meet: the first offset arc ends on its own circle and a short
    // line leads to the start of the second. Every pair is found in one pass: a fix
    // changes only the pair itself. The arcs are taken from the source points as
    // they were, so a chain of arcs is offset arc by arc.
    const CPunchPointArray source = points;
    CPunchPointArray newResult;
    CPunchPointArray newPoints;
    newResult.reserve(result.size());
    newPoints.reserve(source.size());
    for (std::size_t i = 0; i < result.size(); ++i) {
        newResult.push_back(result[i]);
        if (i < source.size())
            newPoints.push_back(source[i]);
        if (!(result[i].attribute == PP_ARC_END && i + 1 < result.size() &&
              result[i + 1].attribute == PP_ARC_MIDDLE))
            continue;
        if (i < 1 || i + 2 >= source.size())
            return -1;
        const std::optional<std::size_t> s = PreviousVertex(source, i - 1);
        if (!s)
            return -1;
        CPoint s1 = source[*s], m1 = source[i - 1], e1 = source[i];
        OffsetArcPoints(&s1, &m1, &e1, side, distance);
        CPoint s2 = source[i], m2 = source[i + 1], e2 = source[i + 2];
        OffsetArcPoints(&s2, &m2, &e2, side, distance);
        newResult.back().x = e1.x;
        newResult.back().y = e1.y;
        newResult.push_back(CPunchPoint(s2.x, s2.y, PP_LINE));
        newPoints.push_back(CPunchPoint(s2.x, s2.y, PP_LINE));
    }
    for (std::size_t i = result.size(); i < source.size(); ++i)
        newPoints.push_back(source[i]);
    result = std::move(newResult);
    points = std::move(newPoints);
    return 0;
}

void OffsetArcPoints(CPoint* start, CPoint* middle, CPoint* end, bool side, double distance)
{
    CPoint c;
    UINT r = 0;
    const int status = CalcCircleFrom3Points(*start, *middle, *end, &c, &r);
    if (status == kCircleCollinear || static_cast<double>(r) < std::trunc(distance)) {
        CPoint s2 = *start, e2 = *end;
        if (side)
            OffsetSegmentLeft(*start, *end, distance, &s2, &e2);
        else
            OffsetSegmentRight(*start, *end, distance, &s2, &e2);
        *start = s2;
        *end = e2;
        *middle = GapMidPoint(s2, e2);
        return;
    }
    CPoint s = *start, m = *middle, e = *end;
    const bool swapped = NormalizeArcDirection(c, &s, &m, &e);
    const double d = std::trunc(distance);
    const double r2 = side != swapped ? r - d : r + d;
    for (CPoint* p : {start, middle, end})
        OffsetPointPolar(c, r2, CalcLineAngle(c.x, c.y, p->x, p->y), p);
}

int JoinOffsetLines(const std::vector<CStraightLine>& in, double angle, bool closed,
                    std::vector<CStraightLine>& out)
{
    out = in;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        CStraightLine& l1 = out[i];
        CStraightLine& l2 = out[i + 1];
        CPoint x;
        int status = l1.GetCrossPoint(l2, &x);
        if (DirectionDifference(LineAngle(l1), LineAngle(l2)) < kNearlyParallel)
            status = CStraightLine::kCrossParallel;
        if (status == CStraightLine::kCrossParallel)
            x = GapMidPoint(LineStart(l2), LineEnd(l1));
        const double a = CalcCornerAngle(LineStart(l1), x, LineEnd(l2));
        if (a > kFlatCorner || status == CStraightLine::kCrossParallel)
            JoinAt(l1, l2, GapMidPoint(LineStart(l2), LineEnd(l1)));
        else if (status == CStraightLine::kCrossOutOfRange)
            return 0;
        else if (a > angle)
            JoinAt(l1, l2, x);
    }
    if (closed && out.size() >= 2) {
        CStraightLine& last = out.back();
        CStraightLine& first = out.front();
        CPoint x;
        const int status = last.GetCrossPoint(first, &x);
        if (status == CStraightLine::kCrossParallel)
            JoinAt(last, first, GapMidPoint(LineStart(first), LineEnd(last)));
        else if (status == CStraightLine::kCrossOutOfRange)
            return 0;
        else if (CalcCornerAngle(LineStart(last), x, LineEnd(first)) > angle)
            JoinAt(last, first, x);
    }
    return 1;
}
