// Inserting single points: a punch point into a straight, arc or curve segment,
// and a needle point into a stitch. Each works on a copy and commits it only
// when the path stays well formed and in the model range.

#include "model/CheckedIndex.h"
#include "model/Hitline.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "model/StraightLine.h"
#include "stitch/OutlinePathEdit.h"

#include <algorithm>
#include <vector>

using namespace outlineedit;

namespace {

// Marks the record whose new index the insertion returns. It is a bit of its own
// beside the selected flag, so the view's selection of other records stays as it
// is and record i is found again whatever else is selected.
constexpr int kTrackMark = 0x100;

CPoint MidPoint(CPoint a, CPoint b)
{
    CPoint mid;
    CStraightLine(a.x, a.y, b.x, b.y).GetMidPoint(&mid);
    return mid;
}

} // namespace

int COutline::InsertPunchPoint(int i, bool after)
{
    // The requested record stays selected, whatever happens next.
    CheckedAt(m_PunchPoints, i).selected = 1;
    if (!IsPathOutline(*this))
        return -1;
    COutline copy = *this;
    CPathRecords path(copy);
    if (path.IsTangent(i))
        return -1;
    int seg = i;
    if (after) {
        if (i >= path.LastPositional())
            return -1;
    } else {
        if (i == 0)
            return -1;
        seg = i - 1;
        if (path.IsTangent(seg)) {
            seg = i - 2;
            // Before a corner's repeated position lies the curve that ends at the corner.
            if (seg >= 2 && path.Code(seg) == PP_CURVE_CORNER)
                seg = i - 4;
        }
    }
    const int end = path.PositionalAfter(seg);
    if (end >= path.Count() || !copy.CanInsertPunchPoint(seg))
        return -1;

    const std::size_t countBefore = copy.m_PunchPoints.size();
    path.At(i).selected |= kTrackMark;
    switch (path.Code(end)) {
    case PP_LINE:
    case PP_CLOSING_LINE:
        copy.SplitLineSegment(seg);
        break;
    case PP_ARC_END:
    case PP_CLOSING_ARC:
    case PP_ARC_MIDDLE:
        copy.SplitArcSegment(seg);
        break;
    case PP_CURVE:
    case PP_CURVE_CORNER:
    case PP_CLOSING_CURVE:
        copy.SplitCurveSegment(seg);
        break;
    default:
        break;
    }
    // A split that could not be made inserted nothing: no success to report.
    if (copy.m_PunchPoints.size() == countBefore)
        return -1;
    int result = -1;
    for (std::size_t k = 0; k < copy.m_PunchPoints.size(); ++k) {
        CPunchPoint& p = copy.m_PunchPoints[k];
        if ((p.selected & kTrackMark) != 0) {
            p.selected &= ~kTrackMark;
            result = static_cast<int>(k);
        }
    }
    copy.m_PunchPoints.shrink_to_fit();
    if (result < 0 || !CommitEdited(copy, true))
        return -1;
    return result;
}

void COutline::SplitLineSegment(int seg)
{
    CPathRecords path(*this);
    const int end = path.PositionalAfter(seg);
    const CPoint mid = MidPoint(path.Position(seg), path.Position(end));
    path.RaiseIndicesAbove(seg, 1);
    path.Insert(path.IsTangent(seg + 1) ? seg + 2 : seg + 1, CPunchPoint(mid.x, mid.y, PP_LINE));
}

void COutline::SplitArcSegment(int seg)
{
    CPathRecords path(*this);
    const int next = path.PositionalAfter(seg);
    int nextCode = path.Code(next);
    if (nextCode == PP_CLOSING_ARC)
        nextCode = PP_ARC_END;
    bool atMiddle = false;
    int a = 0, m = 0, e = 0;
    if (nextCode == PP_ARC_END && path.Code(seg) == PP_ARC_MIDDLE) {
        atMiddle = true;
        a = path.PositionalBefore(seg);
        m = seg;
        e = seg + 1;
    } else if (nextCode == PP_ARC_MIDDLE) {
        a = seg;
        m = next;
        e = next + 1;
    } else {
        return;
    }
    const CPoint start = path.Position(a), middle = path.Position(m), end = path.Position(e);
    // Three points in a line (or two alike) have no circle to halve.
    CPoint centre;
    UINT radius = 0;
    if (CalcCircleFrom3Points(start, middle, end, &centre, &radius) != kCircleFound)
        return;
    CPunchPoint s1, s2;
    if (!CalcSubArcMiddlePoints(start, middle, end, &s1, &s2))
        return;
    if (s1 == start || s1 == middle || s2 == middle || s2 == end)
        return;
    // The old middle gets a new middle before it and one after it: an index on it
    // moves by one, indices beyond it by two.
    for (short* index : {&m_StartIndex, &m_EndIndex}) {
        if (*index > m)
            *index = static_cast<short>(*index + 2);
        else if (*index == m)
            *index = static_cast<short>(*index + 1);
    }
    if (atMiddle) {
        path.SetCode(seg, PP_ARC_END);
        path.Insert(seg + 1, s2);
        path.Insert(seg, s1);
    } else {
        path.SetCode(m, PP_ARC_END);
        path.Insert(m + 1, s2);
        path.Insert(m, s1);
    }
}

void COutline::SplitCurveSegment(int seg)
{
    CPathRecords path(*this);
    if (!path.IsTangent(seg + 1) || !path.IsTangent(seg + 3))
        return;
    const std::vector<CPoint> element{path.Position(seg), path.At(seg + 1), path.Position(seg + 2),
                                      path.At(seg + 3)};
    CPunchPoint point, tangent;
    if (!CalcCurveSplitPoint(element, &point, &tangent))
        return;
    path.RaiseIndicesAbove(seg, 2);
    path.Insert(seg + 2, tangent);
    path.Insert(seg + 2, point);
}

bool COutline::InsertNeedlePointAtMid(int needleIndex, bool after)
{
    CheckedAt(m_NeedlePoints, needleIndex);
    const int seg = after ? needleIndex : needleIndex - 1;
    if (!CanInsertNeedlePointAfter(seg))
        return false;
    COutline copy = *this;
    CNeedlePointArray& needles = copy.m_NeedlePoints;
    const CNeedlePoint& a = needles[static_cast<std::size_t>(seg)];
    const CNeedlePoint& b = needles[static_cast<std::size_t>(seg) + 1];
    CNeedlePoint p;
    static_cast<CPoint&>(p) = MidPoint(a, b);
    p.m_StitchOrFeed = b.m_StitchOrFeed;
    p.m_Color = b.m_Color;
    // A trim on the stitch's end belongs to the new point as well.
    if ((b.m_CodeFlags & kCodeTrim) != 0)
        p.m_CodeFlags |= kCodeTrim;
    needles.insert(needles.begin() + seg + 1, p);
    needles.shrink_to_fit();
    return CommitEdited(copy, false);
}

bool COutline::InsertNeedlePointOnStitch(CDC* dc, CPoint viewPoint, bool stitches, bool feeds,
                                         int needleIndex)
{
    std::vector<UINT> hits;
    if (!FindNearestStitch(dc, viewPoint, stitches, feeds, hits))
        return false;
    if (needleIndex < 0 || std::find(hits.begin(), hits.end(), static_cast<UINT>(needleIndex)) == hits.end())
        return false;
    const CNeedlePoint& a = CheckedAt(m_NeedlePoints, needleIndex);
    const CNeedlePoint& b = CheckedAt(m_NeedlePoints, needleIndex + 1);
    CHitline stitch;
    stitch.Set(CHitline::kSegment, a.x, a.y, b.x, b.y, 0, 0);
    CPoint foot = stitch.GetNearestPoint(viewPoint);
    ViewToModel(&foot);
    if (foot == static_cast<const CPoint&>(a) || foot == static_cast<const CPoint&>(b))
        return false;
    CNeedlePoint p;
    static_cast<CPoint&>(p) = foot;
    p.m_StitchOrFeed = b.m_StitchOrFeed;
    p.m_Color = b.m_Color;
    if (p.m_StitchOrFeed == kNeedleFeed && (a.m_CodeFlags & kCodeTrim) != 0)
        p.m_CodeFlags |= kCodeTrim;
    COutline copy = *this;
    copy.m_NeedlePoints.insert(copy.m_NeedlePoints.begin() + needleIndex + 1, p);
    copy.m_NeedlePoints.shrink_to_fit();
    copy.m_StitchesEdited = true;
    return CommitEdited(copy, false);
}
