// Dividing an outline at a punch point (an open path into two, a closed path or a
// circle opened into an open path that starts and ends at the point) and a
// needle-point sequence at a needle point. Both work on a copy and commit it only
// when the result is well formed and in the model range.

#include "model/CheckedIndex.h"
#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"
#include "model/SafeConvert.h"
#include "stitch/OutlinePathEdit.h"

#include <vector>

using namespace outlineedit;

namespace {

int OpenCode(int closingCode)
{
    switch (closingCode) {
    case PP_CLOSING_LINE:
        return PP_LINE;
    case PP_CLOSING_ARC:
        return PP_ARC_END;
    case PP_CLOSING_CURVE:
        return PP_CURVE;
    default:
        return closingCode;
    }
}

// The angle halfway along the arc from one angle to the other, growing.
double MidAngle(double from, double to)
{
    if (to <= from)
        to += kTwoPi;
    double mid = (from + to) / 2.0;
    if (mid > kTwoPi)
        mid -= kTwoPi;
    return mid;
}

CPunchPoint OnCircle(CPoint centre, UINT radius, double angle, int code)
{
    CPoint p;
    PolarToPoint(&p, centre, radius, angle);
    return CPunchPoint(p.x, p.y, code);
}

// Arcs through the circle's points in order, back to the first: start, then a
// middle and an end per arc.
CPunchPointArray CircleAsArcs(CPoint centre, UINT radius, const std::vector<CPoint>& points)
{
    CPunchPointArray out{CPunchPoint(points[0].x, points[0].y, PP_START)};
    for (std::size_t k = 0; k < points.size(); ++k) {
        const CPoint from = points[k];
        const CPoint to = points[(k + 1) % points.size()];
        const double a = CalcLineAngle(centre.x, centre.y, from.x, from.y);
        const double b = CalcLineAngle(centre.x, centre.y, to.x, to.y);
        out.push_back(OnCircle(centre, radius, MidAngle(a, b), PP_ARC_MIDDLE));
        out.push_back(CPunchPoint(to.x, to.y, PP_ARC_END));
    }
    return out;
}

} // namespace

int COutline::SplitPunchPointsAt(int i, CPunchPointArray& tail)
{
    if (!CanDivideAtPunchPoint(i))
        return -1;
    COutline copy = *this;
    if (CheckedAt(copy.m_PunchPoints, i).attribute == PP_ARC_MIDDLE) {
        // The middle point becomes the end of the arc's first half; an arc that
        // cannot be halved is not divided there.
        i = copy.InsertPunchPoint(i, true);
        if (i < 0)
            return -1;
    }
    for (CPunchPoint& p : copy.m_PunchPoints)
        p.selected = 0;

    CPunchPointArray newTail;
    int result = 0;
    CPathRecords path(copy);
    switch (copy.m_Kind) {
    case kKindOpen: {
        newTail.assign(copy.m_PunchPoints.begin() + i, copy.m_PunchPoints.end());
        // The tail's first point keeps its tangent only while a curve leaves it.
        if (newTail[0].attribute == PP_CURVE && newTail.size() > 2 && newTail[2].attribute != PP_CURVE &&
            newTail[2].attribute != PP_CURVE_CORNER)
            newTail.erase(newTail.begin() + 1);
        newTail[0].attribute = PP_START;
        int keep = i + 1;
        if (path.Code(i) == PP_CURVE && i >= 2 && path.Code(i - 2) == PP_CURVE_CORNER) {
            path.SetCode(i - 2, PP_CURVE);
            keep = i;
        } else if (path.Code(i) == PP_CURVE) {
            keep = i + 2;
        }
        copy.m_PunchPoints.resize(static_cast<std::size_t>(keep));
        result = 1;
        break;
    }
    case kKindClosed:
        copy.OpenClosedOutlineAt(i);
        break;
    case kKindCircle:
        copy.OpenCentreCircle();
        break;
    case kKindCircle3Points:
        copy.OpenThreePointCircle(i);
        break;
    default:
        return -1;
    }
    // An opening that could not be made left the circle as it was.
    if (copy.m_PunchPoints.empty() || copy.m_PunchPoints[0].attribute != PP_START)
        return -1;
    copy.m_Kind = kKindOpen;
    copy.m_PunchPoints.shrink_to_fit();
    copy.m_NeedlePoints.shrink_to_fit();
    copy.m_StartIndex = 0;
    copy.m_EndIndex = static_cast<short>(path.LastPositional());
    if (result == 1 && !IsValidPunchPointPath(newTail))
        return -1;
    if (!CommitEdited(copy, true))
        return -1;
    tail = std::move(newTail);
    return result;
}

void COutline::OpenClosedOutlineAt(int i)
{
    CPathRecords path(*this);
    const CPunchPointArray& pp = m_PunchPoints;
    const CPunchPoint first = CheckedAt(pp, 0);
    const int last = path.LastPositional();
    CheckedAt(pp, i);
    CPunchPointArray out;
    // From the division point round to the closing record, which becomes record 0's
    // position with its open code; tangents come along.
    for (int k = i; k < path.Count(); ++k) {
        CPunchPoint p = pp[static_cast<std::size_t>(k)];
        if (k == i) {
            p.attribute = PP_START;
        } else if (k == last) {
            p.x = first.x;
            p.y = first.y;
            p.attribute = OpenCode(p.attribute);
        }
        out.push_back(p);
    }
    if (out.size() > 2 && out[1].attribute == PP_TANGENT && !IsCurveCode(out[2].attribute))
        out.erase(out.begin() + 1);
    // A curve arrives at and leaves the old record 0: it becomes a corner.
    if (i != 0 && out.back().attribute == PP_TANGENT && path.IsTangent(1)) {
        out[out.size() - 2].attribute = PP_CURVE_CORNER;
        out.push_back(CPunchPoint(first.x, first.y, PP_CURVE));
    }
    // On from record 1 back to the division point, the new end.
    if (i >= 2 && path.Code(i - 2) == PP_CURVE_CORNER) {
        // The point repeats a corner: the corner itself, with its incoming tangent, ends the path.
        for (int k = 1; k < i; ++k) {
            CPunchPoint p = pp[static_cast<std::size_t>(k)];
            if (k == i - 2)
                p.attribute = PP_CURVE;
            out.push_back(p);
        }
    } else {
        for (int k = 1; k <= i; ++k)
            out.push_back(pp[static_cast<std::size_t>(k)]);
        if (i > 0 && path.Code(i) == PP_CURVE)
            out.push_back(pp[static_cast<std::size_t>(i) + 1]);
    }
    m_PunchPoints = std::move(out);
}

void COutline::OpenCentreCircle()
{
    const CPoint centre = CheckedAt(m_PunchPoints, 0), rim = CheckedAt(m_PunchPoints, 1);
    const double distance = RoundHalfAway(CalcDistance(centre.x, centre.y, rim.x, rim.y));
    const UINT radius = TruncToUInt(distance);
    if (radius == 0)
        return;
    const double theta = CalcLineAngle(centre.x, centre.y, rim.x, rim.y);
    double opposite = theta + kPi;
    if (opposite >= kTwoPi)
        opposite -= kTwoPi;
    CPoint q;
    PolarToPoint(&q, centre, radius, opposite);
    CPunchPointArray out = CircleAsArcs(centre, radius, {rim, q});
    if (m_Reverse != 0) {
        ReverseOutlinePoints(out);
        m_Reverse = 0;
    }
    m_PunchPoints = std::move(out);
}

void COutline::OpenThreePointCircle(int i)
{
    const int n = static_cast<int>(m_PunchPoints.size());
    if (n != 3)
        ThrowInvalidArgument("a three-point circle has three records");
    CheckedAt(m_PunchPoints, i);
    const CPoint p0 = m_PunchPoints[static_cast<std::size_t>(i)];
    const CPoint p1 = m_PunchPoints[static_cast<std::size_t>((i + 1) % 3)];
    const CPoint p2 = m_PunchPoints[static_cast<std::size_t>((i + 2) % 3)];
    CPoint centre;
    UINT radius = 0;
    if (CalcCircleFrom3Points(p0, p1, p2, &centre, &radius) != kCircleFound)
        return;
    CPoint s = p0, m = p1, e = p2;
    // Growing angle from record i: when that runs the other way, p2 comes before p1.
    const bool swapped = NormalizeArcDirection(centre, &s, &m, &e);
    CPunchPointArray out = CircleAsArcs(
        centre, radius, swapped ? std::vector<CPoint>{p0, p2, p1} : std::vector<CPoint>{p0, p1, p2});
    if (m_Reverse != 0) {
        ReverseOutlinePoints(out);
        m_Reverse = 0;
    }
    m_PunchPoints = std::move(out);
}

bool COutline::SplitNeedlePointsAt(int i, CNeedlePointArray& tail)
{
    const int n = static_cast<int>(m_NeedlePoints.size());
    if (i < 1 || i > n - 2)
        return false;
    COutline copy = *this;
    CNeedlePointArray& needles = copy.m_NeedlePoints;
    needles[static_cast<std::size_t>(i)].m_Selected = 0;
    CNeedlePointArray newTail(needles.begin() + i, needles.end());
    needles.erase(needles.begin() + i + 1, needles.end());
    needles.shrink_to_fit();
    newTail.shrink_to_fit();
    if (!CommitEdited(copy, false))
        return false;
    tail = std::move(newTail);
    return true;
}
