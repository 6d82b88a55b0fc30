/*
 * Keeps an outline's punch points and needle points together with what is derived from them:
 * bounding rectangles and the hit lines that trace the drawn shape. UpdateGeometry refreshes both
 * and has to follow a change to the points, because IsInModelRange reads the stored rectangles.
 * RebuildHitLines picks a builder by m_Kind; paths, circles and ellipses each read the punch
 * points in their own layout. An outline can also be reduced to its stitches, and then it has
 * neither punch bounds nor hit lines.
 */
#include "model/Outline.h"

#include "model/CheckedIndex.h"
#include "model/Curves.h"
#include "model/NeedlePointList.h"
#include "model/OutlineElements.h"
#include "model/OutlineShapes.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "model/Shape.h"
#include "model/StraightLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

int PointCount(const CPunchPointArray& points)
{
    return static_cast<int>(points.size());
}

// An index outside the array counts as no tangent, so callers may ask about the record before the
// first one.
bool IsTangentAt(const CPunchPointArray& points, int i)
{
    return i >= 0 && i < PointCount(points) && points[static_cast<std::size_t>(i)].attribute == PP_TANGENT;
}

// The positional point before record k: k - 1, or k - 2 behind a tangent record.
int PositionalBefore(const CPunchPointArray& points, int k)
{
    // With a point at 0, a tangent at 1 and a line end at 2, the line starts at 0. For k = 0 the
    // result is -1, which callers must test.
    return IsTangentAt(points, k - 1) ? k - 2 : k - 1;
}

CPoint Pos(const CPunchPointArray& points, int i)
{
    return CheckedAt(points, i);
}

} // namespace

COutline::COutline()
{
    Init();
}

void COutline::Init()
{
    m_DataType = kDataOutline;
    m_Kind = kKindOpen;
    m_Color = 8;
    m_Connection = kConnectFeed;
    m_StartIndex = 0;
    m_EndIndex = 0;
    m_Property.SetDefaults();
    m_Reverse = 0;
    m_PunchPoints.clear();
    m_NeedlePoints.clear();
    m_PunchRectPrecise.SetRectEmpty();
    m_PunchRectControl.SetRectEmpty();
    m_NeedleRect.SetRectEmpty();
    m_StitchesEdited = false;
    m_Hitlines.clear();
}

// Drops the punch data and keeps the needle points, the colour and the connection. An outline that
// is already stitch-only is left as it is.
void COutline::ClearOutline()
{
    if (m_DataType != kDataOutline)
        return;
    // The type changes before RecalcBounds runs, so that call takes the stitch-only branch and
    // measures just the needle points that stay.
    m_DataType = kDataStitchOnly;
    m_Kind = kKindOpen;
    m_StartIndex = 0;
    m_EndIndex = 0;
    m_Property.SetDefaults();
    m_PunchPoints.clear();
    m_PunchRectPrecise.SetRectEmpty();
    m_PunchRectControl.SetRectEmpty();
    m_NeedleRect.SetRectEmpty();
    m_StitchesEdited = false;
    m_Hitlines.clear();
    m_Reverse = 0;
    RecalcBounds();
}

void COutline::UpdateGeometry()
{
    RecalcBounds();
    if (m_DataType == kDataOutline)
        RebuildHitLines();
}

void COutline::RecalcBounds()
{
    if (m_DataType == kDataOutline) {
        GetOutlineBoundingRects(m_PunchPoints, &m_PunchRectPrecise, &m_PunchRectControl);
    } else {
        m_PunchRectPrecise.SetRectEmpty();
        m_PunchRectControl.SetRectEmpty();
    }
    m_NeedleRect = GetNeedlePointsRect(m_NeedlePoints);
}

// The rectangles must be current: call RecalcBounds or UpdateGeometry after changing points, or
// the first test judges old bounds.
bool COutline::IsInModelRange() const
{
    // The model values themselves are tested: a round trip through view units
    // would fold -32769 onto -32768 and let it pass.
    RECT u;
    UnionRectNonEmpty(&u, m_PunchRectControl, m_NeedleRect);
    if (!(IsModelValueInRange(u.left) && IsModelValueInRange(u.top) && IsModelValueInRange(u.right) &&
          IsModelValueInRange(u.bottom)))
        return false;
    // The bounds of an ill-formed path, or of a lone needle point, are all zero and
    // prove nothing: every stored coordinate must fit as well.
    const auto fits = [](const CPoint& p) { return IsModelPointInRange(p.x, p.y); };
    return std::all_of(m_PunchPoints.begin(), m_PunchPoints.end(), fits) &&
           std::all_of(m_NeedlePoints.begin(), m_NeedlePoints.end(), fits);
}

// The list is emptied before the kind is looked at, so an unknown kind, or a shape with too few
// points, ends with no hit lines instead of old ones.
void COutline::RebuildHitLines()
{
    if (m_DataType != kDataOutline)
        return;
    m_Hitlines.clear();
    switch (m_Kind) {
    case kKindClosed:
    case kKindOpen:
        RebuildPathHitLines();
        break;
    case kKindCircle:
    case kKindCircle3Points:
        RebuildCircleHitLine();
        break;
    case kKindEllipse:
        RebuildEllipseHitLines();
        break;
    default:
        break;
    }
}

// Walks the records and lets the attribute of record k tell which element ends there. Closing
// elements run to the first point, and their own coordinates are not used. Records without the
// neighbours their element needs are skipped.
void COutline::RebuildPathHitLines()
{
    const CPunchPointArray& pp = m_PunchPoints;
    const int n = PointCount(pp);
    if (n < 1)
        return;
    const CPoint p0 = pp[0];
    for (int k = 1; k < n; ++k) {
        const int attribute = pp[static_cast<std::size_t>(k)].attribute;
        const int before = PositionalBefore(pp, k);
        switch (attribute) {
        case PP_LINE:
        case PP_CLOSING_LINE: {
            if (before < 0)
                break;
            const CPoint a = Pos(pp, before);
            const CPoint b = attribute == PP_LINE ? Pos(pp, k) : p0;
            CHitline h;
            h.Set(CHitline::kSegment, a.x, a.y, b.x, b.y, 0, 0);
            m_Hitlines.push_back(h);
            break;
        }
        case PP_ARC_END:
        case PP_CLOSING_ARC: {
            // The record before the arc's end is a point on the arc, and the start lies before
            // that: with records 0, 1 and 2 the arc runs from 0 through 1 to 2.
            const int start = PositionalBefore(pp, k - 1);
            if (start < 0 || k - 1 < 1)
                break;
            const CPoint s = Pos(pp, start), m = Pos(pp, k - 1);
            const CPoint e = attribute == PP_ARC_END ? Pos(pp, k) : p0;
            CHitline h;
            h.Set(CHitline::kArc, s.x, s.y, m.x, m.y, e.x, e.y);
            m_Hitlines.push_back(h);
            break;
        }
        case PP_CURVE:
        case PP_CURVE_CORNER:
        case PP_CLOSING_CURVE: {
            // A curve takes four records in a row: start, tangent at the start, end at k, and
            // tangent at the end. Both neighbours must exist before they are read.
            if (k < 2 || k + 1 >= n)
                break;
            if (attribute == PP_CURVE && pp[static_cast<std::size_t>(k - 2)].attribute == PP_CURVE_CORNER)
                break;
            const CPoint end = attribute == PP_CLOSING_CURVE ? p0 : Pos(pp, k);
            AddCurveHitLines(Pos(pp, k - 2), Pos(pp, k - 1), end, Pos(pp, k + 1));
            break;
        }
        default:
            break;
        }
    }
}

// Approximates one curve by short segments, using the cubic Hermite form with the two end points
// and their tangents. The step follows the size of the curve's box, so small curves get fewer
// segments.
void COutline::AddCurveHitLines(CPoint p0, CPoint t0, CPoint p1, CPoint t1)
{
    CShape shape;
    shape.type = CShape::kCurve;
    shape.p1 = p0;
    shape.p2 = t0;
    shape.p3 = p1;
    shape.p4 = t1;
    const CRect box = shape.GetBoundingRect(true);
    // Taken in 64 bits because the difference of two far-apart int edges can exceed the int range.
    const long long w = static_cast<long long>(box.right) - box.left;
    const long long h = static_cast<long long>(box.bottom) - box.top;
    double step = 0.01;
    // The limits fall and the loop does not stop at a match, so the tightest fitting limit
    // decides: a box of 90 by 60 passes 1000 down to 100 and ends with step 0.15.
    for (const auto& [limit, s] :
         {std::pair{1000, 0.02}, {500, 0.03}, {300, 0.05}, {200, 0.1}, {100, 0.15}, {80, 0.2}, {50, 0.25}})
        if (w < limit && h < limit)
            step = s;

    // The chord with the coordinates taken as stored 16-bit values.
    const double x0 = static_cast<std::int16_t>(p0.x), y0 = static_cast<std::int16_t>(p0.y);
    const double x1 = static_cast<std::int16_t>(p1.x), y1 = static_cast<std::int16_t>(p1.y);
    const double len = std::hypot(x1 - x0, y1 - y0);
    // Tangents are stored relative to kTangentLength and are scaled to the chord here: a stored
    // (kTangentLength, 0) on a chord of 200 becomes (200, 0).
    const double t0x = t0.x / static_cast<double>(kTangentLength) * len;
    const double t0y = t0.y / static_cast<double>(kTangentLength) * len;
    const double t1x = t1.x / static_cast<double>(kTangentLength) * len;
    const double t1y = t1.y / static_cast<double>(kTangentLength) * len;

    // Each line goes before every line held so far, the curve's last first.
    std::vector<CHitline> lines;
    CPoint previous = p0;
    for (int i = 0;; ++i) {
        double t = i * step;
        // Running one step past 1 and clamping t makes the curve's end a sample even when the step
        // does not divide 1: with 0.15 the values are 0, 0.15 and so on to 0.9, then 1.05 taken as
        // 1.
        if (!(t < 1.0 + step))
            break;
        t = std::min(t, 1.0);
        const double t2 = t * t, t3 = t2 * t;
        const double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = 3 * t2 - 2 * t3, h11 = t3 - t2;
        const CPoint p(TruncToShort(h00 * x0 + h10 * t0x + h01 * x1 + h11 * t1x),
                       TruncToShort(h00 * y0 + h10 * t0y + h01 * y1 + h11 * t1y));
        CHitline line;
        line.Set(CHitline::kSegment, previous.x, previous.y, p.x, p.y, 0, 0);
        lines.push_back(line);
        previous = p;
    }
    // Curve lines go to the front while path lines and arcs are appended, so m_Hitlines does not
    // follow the order of the path.
    m_Hitlines.insert(m_Hitlines.begin(), lines.rbegin(), lines.rend());
}

// Stores a circle as its centre and the point straight to the right of it. A centre (100, 50) with
// rim point (103, 54) has radius 5 and gives (105, 50). The sum is made in 64 bits and saturated,
// so a large radius cannot wrap round.
void COutline::RebuildCircleHitLine()
{
    const CPunchPointArray& pp = m_PunchPoints;
    CHitline h;
    if (m_Kind == kKindCircle) {
        if (PointCount(pp) < 2)
            return;
        const CPoint c = pp[0], rim = pp[1];
        const double r = std::trunc(RoundHalfAway(CalcDistance(c.x, c.y, rim.x, rim.y)));
        h.Set(CHitline::kCircle, c.x, c.y, SaturateToInt(c.x + static_cast<std::int64_t>(r)), c.y, 0, 0);
    } else {
        if (PointCount(pp) < 3)
            return;
        CPoint c;
        UINT r = 0;
        CalcCircleFrom3Points(pp[0], pp[1], pp[2], &c, &r);
        h.Set(CHitline::kCircle, c.x, c.y, SaturateToInt(c.x + static_cast<std::int64_t>(r)), c.y, 0, 0);
    }
    m_Hitlines.push_back(h);
}

void COutline::RebuildEllipseHitLines()
{
    const CPunchPointArray& pp = m_PunchPoints;
    if (PointCount(pp) < 3)
        return;
    const CPoint c = pp[0];
    CPoint a1 = pp[1], a2 = pp[2];
    // Works on copies of the axis ends, so the stored punch points do not change; axes that cannot
    // be normalised give no hit lines.
    if (!NormalizeEllipseAxes(c, &a1, &a2))
        return;
    // The divisor by the ellipse's rectangle. Its wider side is at least twice the larger
    // of the ellipse's reaches from the centre along x and y, whose squares add up to
    // a^2 + b^2 (the semi-axes as the rectangle takes them), less two units for the
    // truncation of the extreme samples (each within a hundredth of a unit of its
    // extreme): an ellipse that wide takes the finest divisor without measuring it.
    const double a = std::trunc(CalcDistance(c, a1)), b = std::trunc(CalcDistance(c, a2));
    int divisor = 20;
    // Semi-axes of 600 and 600 give 360000 against 255025 and take divisor 20 at once. With 400
    // and 300 the value is 125000, so the box is measured; it is between 500 and 1000 wide or high
    // and gives divisor 10.
    if (!(std::max(a, b) <= 1.0e6 && (a * a + b * b) * 0.5 >= 505.0 * 505.0)) {
        CShape shape;
        shape.type = CShape::kEllipse;
        shape.p1 = c;
        shape.p2 = a1;
        shape.p3 = a2;
        const CRect box = shape.GetBoundingRect(true);
        const long long w = static_cast<long long>(box.right) - box.left;
        const long long h = static_cast<long long>(box.bottom) - box.top;
        if (w < 500 && h < 500)
            divisor = 6;
        else if (w < 1000 && h < 1000)
            divisor = 10;
    }
    // The opposite axis ends, mirrored through the centre: centre (10, 10) and end (40, 10) give
    // (-20, 10). Doubling in 64 bits keeps the intermediate value from overflowing.
    const CPoint m1(SaturateToInt(2LL * c.x - a1.x), SaturateToInt(2LL * c.y - a1.y));
    const CPoint m2(SaturateToInt(2LL * c.x - a2.x), SaturateToInt(2LL * c.y - a2.y));
    const std::vector<CPoint> ellipse{c, a1, a2, m1, m2};
    // The pitch is a share of the first semi-axis, so a semi-axis of 400 with divisor 10 is split
    // about every 40 units.
    const double pitch = CalcDistance(c.x, c.y, a1.x, a1.y) / divisor;
    std::vector<CPoint> points;
    if (SplitEllipseIntoPoints(ellipse, pitch, a2.x, a2.y, &points) < 0)
        return;
    m_Hitlines.reserve(m_Hitlines.size() + points.size());
    for (std::size_t i = 1; i < points.size(); ++i) {
        CHitline line;
        line.Set(CHitline::kSegment, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, 0, 0);
        m_Hitlines.push_back(line);
    }
}

// Collects the indices of the points where matching stitches end; feeds are passed over. With
// fewer than two needle points it returns before out is cleared, so the caller should go by the
// result and not by the contents of out.
bool COutline::FindStitchesByLength(double from, double to, std::vector<UINT>& out) const
{
    if (m_NeedlePoints.size() < 2)
        return false;
    out.clear();
    // The limits are doubled to reach model units and compared in hundredths, both ends included.
    // From 2.5 to 3.0 becomes 500 to 600, so a stitch 5 units long, scaled to 500, is found.
    const double lo = std::trunc(2.0 * from * 100.0);
    const double hi = std::trunc(2.0 * to * 100.0);
    for (std::size_t i = 1; i < m_NeedlePoints.size(); ++i) {
        const CNeedlePoint& p = m_NeedlePoints[i];
        if (p.m_StitchOrFeed != kNeedleStitch)
            continue;
        const CNeedlePoint& q = m_NeedlePoints[i - 1];
        const double len = RoundHalfAway(CalcDistance(q.x, q.y, p.x, p.y));
        const double scaled = std::trunc(len * 100.0);
        if (lo <= scaled && scaled <= hi)
            out.push_back(static_cast<UINT>(i));
    }
    return !out.empty();
}

// Width and height serve as distances from the centre, that is as semi-axes, and each must lie
// from 80 to 32767. The centre arrives in view units and is converted. Rejected input changes
// nothing and is not reported to the caller.
void COutline::CreateEllipse(int cx, int cy, UINT width, UINT height, double angle)
{
    if (!(width > 79 && height > 79) || width > 32767 || height > 32767)
        return;
    CPoint centre(cx, cy);
    ViewToModel(&centre);
    const double a = 360.0 - angle;
    CPoint first, second;
    bool inRange = OffsetPointPolar(centre, width, a * kPi / 180.0, &first);
    // The call stands before && so that the second point is computed even when the first was out
    // of range.
    inRange = OffsetPointPolar(centre, height, (a + 90.0) * kPi / 180.0, &second) && inRange;
    CPoint fourth = first, fifth = second;
    // The two axes are perpendicular, so mirroring one end in the line of the other axis gives the
    // opposite end.
    inRange = CStraightLine(centre.x, centre.y, second.x, second.y).MirrorPoint(&fourth) && inRange;
    inRange = CStraightLine(centre.x, centre.y, first.x, first.y).MirrorPoint(&fifth) && inRange;
    if (!inRange)
        return;

    // Built on a copy: an ellipse that would leave the model range leaves the
    // outline as it was.
    COutline copy;
    copy.m_DataType = kDataOutline;
    copy.m_Kind = kKindEllipse;
    copy.m_StartIndex = 1;
    copy.m_EndIndex = 1;
    // The centre comes first and the two axis ends next, the order RebuildEllipseHitLines reads.
    for (const CPoint p : {centre, first, second, fourth, fifth})
        copy.m_PunchPoints.emplace_back(p.x, p.y, PP_ELLIPSE);
    // Has to run before the range test, which relies on the rectangles computed here.
    copy.UpdateGeometry();
    if (copy.IsInModelRange())
        *this = copy;
}

// Running counts as a stitch and basting as a feed. Any other connection value leaves the first
// point's kind as it was.
void ApplyConnectionToFirstNeedlePoint(WORD connection, CNeedlePointArray& needles)
{
    if (needles.empty())
        return;
    if (connection == COutline::kConnectStitch || connection == COutline::kConnectRunning)
        needles.front().m_StitchOrFeed = kNeedleStitch;
    else if (connection == COutline::kConnectFeed || connection == COutline::kConnectBaste)
        needles.front().m_StitchOrFeed = kNeedleFeed;
}
