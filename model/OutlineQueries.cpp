// The questions the view asks of an outline: command enablers, sewing start and
// end, view rectangles, mouse hit tests, rubber-band selection and snaps. Mouse
// positions and rectangles are view units; distances are device pixels of the
// view's device context (model -> view -> LPtoDP).

#include "model/CheckedIndex.h"
#include "model/Curves.h"
#include "model/DesignLimits.h"
#include "model/DesignOutlines.h"
#include "model/NeedlePointList.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"
#include "model/SafeConvert.h"
#include "platform/DC.h"

#include <algorithm>
#include <cmath>

namespace {

// The signed count lets callers write n - 1 or n - 2 on an empty array and get a negative number
// that fails their range checks, where the unsigned size would wrap to a huge one.
int Count(const CPunchPointArray& points)
{
    return static_cast<int>(points.size());
}

int Count(const CNeedlePointArray& points)
{
    return static_cast<int>(points.size());
}

int AttributeAt(const CPunchPointArray& points, int i)
{
    return CheckedAt(points, i).attribute;
}

bool IsClosingAttribute(int attribute)
{
    return attribute == PP_CLOSING_LINE || attribute == PP_CLOSING_ARC || attribute == PP_CLOSING_CURVE;
}

// The last positional record: the last, or the second-last behind a final tangent record.
int LastPositional(const CPunchPointArray& points)
{
    // An empty array gives -1, which matches no valid index.
    const int last = Count(points) - 1;
    // The test for last >= 1 keeps the result from falling to -1 when the array holds a single
    // record.
    if (last >= 1 && points[static_cast<std::size_t>(last)].attribute == PP_TANGENT)
        return last - 1;
    return last;
}

CPoint ModelToDevice(const CDC* dc, CPoint p)
{
    // The order matters: LPtoDP takes view units, so the model point has to be converted to the
    // view first. The point is a copy, so the caller's stays in model units.
    ModelToView(&p);
    dc->LPtoDP(&p);
    return p;
}

CPoint ViewToDevice(const CDC* dc, CPoint q)
{
    dc->LPtoDP(&q);
    return q;
}

double DeviceDistance(CPoint a, CPoint b)
{
    return CalcDistance(a.x, a.y, b.x, b.y);
}

// Whether needle point i touches a move of the wanted kinds: point 0 by the move
// out of it, the last by the move into it, others by both.
bool TouchesWantedKind(const CNeedlePointArray& needles, int i, bool stitches, bool feeds)
{
    // The kind stored on a needle point describes the move that arrives at it, so the move leaving
    // point i is read from point i + 1. With points 0, 1, 2 where 1 is a stitch and 2 a feed,
    // point 1 touches both kinds, point 0 only the stitch and point 2 only the feed. The kind
    // stored on point 0 is not read.
    const int n = Count(needles);
    const auto wanted = [&](int kind) {
        return (stitches && kind == kNeedleStitch) || (feeds && kind == kNeedleFeed);
    };
    // A single point has no move into or out of it, and reading needles[1] below needs a second
    // one.
    if (n < 2)
        return false;
    if (i == 0)
        return wanted(needles[1].m_StitchOrFeed);
    if (i == n - 1)
        return wanted(needles[static_cast<std::size_t>(i)].m_StitchOrFeed);
    return wanted(needles[static_cast<std::size_t>(i)].m_StitchOrFeed) ||
           wanted(needles[static_cast<std::size_t>(i) + 1].m_StitchOrFeed);
}

bool IsWantedMove(const CNeedlePoint& to, bool stitches, bool feeds)
{
    return (stitches && to.m_StitchOrFeed == kNeedleStitch) || (feeds && to.m_StitchOrFeed == kNeedleFeed);
}

// Inside a rubber band: edges included.
bool IsInsideRect(const CRect& r, CPoint p)
{
    // CRect::PtInRect leaves out the right and bottom edges, so it can't stand in for this test.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The ends are in model units, as needle points are stored, while the callers pass HitTest the
// mouse position and IsCrossingRect the band in view units.
CHitline SegmentHitline(CPoint a, CPoint b)
{
    CHitline h;
    h.Set(CHitline::kSegment, a.x, a.y, b.x, b.y, 0, 0);
    return h;
}

} // namespace

// ---- Command enablers ---------------------------------------------------------

bool COutline::CanInsertNeedlePointAfter(int index) const
{
    const int n = Count(m_NeedlePoints);
    // The point needs a successor, since the new one goes between the two; the last point is
    // therefore refused.
    if (n < 2 || index < 0 || index >= n - 1)
        return false;
    const CPoint a = m_NeedlePoints[static_cast<std::size_t>(index)];
    const CPoint b = m_NeedlePoints[static_cast<std::size_t>(index) + 1];
    // The length is cut to whole model units before the comparison, so 5.9 becomes 5 and is
    // refused, and 6.0 is the shortest that passes.
    return std::trunc(CalcDistance(a.x, a.y, b.x, b.y)) > 5.0;
}

bool COutline::CanInsertPunchPoint(int index) const
{
    if (m_DataType != kDataOutline || (m_Kind != kKindClosed && m_Kind != kKindOpen))
        return false;
    const int n = Count(m_PunchPoints);
    if (index < 0 || index >= n - 1)
        return false;
    // A curve point in the second-last place is followed by nothing but its own tangent, so no
    // segment starts there.
    if (index == n - 2 && AttributeAt(m_PunchPoints, index) == PP_CURVE)
        return false;
    // The next vertex is one record on, or two when the tangent of this vertex lies between. In 0,
    // 10, 6, 10 the vertex after index 0 is index 2.
    int next = index + 1;
    if (AttributeAt(m_PunchPoints, next) == PP_TANGENT)
        ++next;
    if (next >= n)
        return false;
    // A closing record stands for point 0, so the length of the closing segment is measured to
    // point 0 and not to the coordinates stored in the record.
    CPoint target = m_PunchPoints[static_cast<std::size_t>(next)];
    if (IsClosingAttribute(AttributeAt(m_PunchPoints, next)))
        target = m_PunchPoints[0];
    const CPoint p = m_PunchPoints[static_cast<std::size_t>(index)];
    return std::trunc(CalcDistance(p.x, p.y, target.x, target.y)) > 5.0;
}

bool COutline::IsConnectFromNeedlePoint(int index, bool* reverse) const
{
    if (m_NeedlePoints.empty())
        return false;
    // A join is possible at the two ends alone. *reverse is written only when the answer is true.
    // For an outline of one needle point this branch comes first, so the result is true.
    if (index == 0) {
        *reverse = true;
        return true;
    }
    if (index == Count(m_NeedlePoints) - 1) {
        *reverse = false;
        return true;
    }
    return false;
}

bool COutline::IsConnectToNeedlePoint(int index, bool* reverse) const
{
    // The same ends as a join from the point, taken the other way round.
    if (!IsConnectFromNeedlePoint(index, reverse))
        return false;
    *reverse = !*reverse;
    return true;
}

bool COutline::IsConnectFromPunchPoint(int index, bool* reverse) const
{
    // A closed path, a circle or an ellipse has no free end to join at.
    if (m_DataType != kDataOutline || m_Kind != kKindOpen || m_PunchPoints.empty())
        return false;
    if (index == 0) {
        *reverse = true;
        return true;
    }
    // The end is the last vertex, not the last record: in 0, 10, 6, 10 it is index 2, and index 3,
    // its tangent, is refused.
    if (index == LastPositional(m_PunchPoints)) {
        *reverse = false;
        return true;
    }
    return false;
}

bool COutline::IsConnectToPunchPoint(int index, bool* reverse) const
{
    // The same ends as a join from the point, taken the other way round.
    if (!IsConnectFromPunchPoint(index, reverse))
        return false;
    *reverse = !*reverse;
    return true;
}

bool COutline::CanDivideAtNeedlePoint(int index) const
{
    // Both ends are excluded, as nothing would lie on one side of the cut. With three points only
    // index 1 qualifies, and with fewer than three none does.
    return index > 0 && index <= Count(m_NeedlePoints) - 2;
}

bool COutline::CanDivideAtPunchPoint(int index) const
{
    if (m_DataType != kDataOutline || (m_Kind != kKindClosed && m_Kind != kKindOpen &&
                                       m_Kind != kKindCircle && m_Kind != kKindCircle3Points))
        return false;
    const int n = Count(m_PunchPoints);
    if (index < 0 || index >= n)
        return false;
    // Cutting an open path at either end would leave one part without a segment. A closed path or
    // circle has no such end, so its point 0 stays allowed.
    if (m_Kind == kKindOpen && (index == 0 || index == LastPositional(m_PunchPoints)))
        return false;
    // Tangents, curve corners and closing records fall to the default and are refused. A corner
    // can still be cut through its type-6 copy, which has the same position.
    switch (AttributeAt(m_PunchPoints, index)) {
    case PP_START:
    case PP_LINE:
    case PP_ARC_END:
    case PP_ARC_MIDDLE:
    case PP_CURVE:
    case PP_CIRCLE_CENTRE:
    case PP_CIRCLE_3POINT:
        break;
    default:
        return false;
    }
    if (m_Kind != kKindOpen)
        return true;
    if (n < 3)
        return false;
    // Four records ending in a tangent are a single curve segment, 0, 10, 6, 10, which has no
    // inner vertex. Four records of another make-up, such as 0, 5, 3, 1, can be divided.
    if (n != 4)
        return true;
    return AttributeAt(m_PunchPoints, 3) != PP_TANGENT;
}

bool COutline::CanDeletePunchPoint(int index) const
{
    if (m_DataType != kDataOutline)
        return false;
    // For these shapes the answer does not depend on the index, which is not looked at.
    if (m_Kind == kKindCircle || m_Kind == kKindCircle3Points || m_Kind == kKindEllipse)
        return true;
    const int own = AttributeAt(m_PunchPoints, index);
    // These records are tied to others: a tangent to its vertex, a corner to the copy that follows
    // it, a closing record to point 0. None can go alone without breaking the path rules.
    if (own == PP_TANGENT || own == PP_CURVE_CORNER || IsClosingAttribute(own))
        return false;
    // The minimum sizes below depend on what the whole path contains, so it is scanned once. A
    // corner need not set the curve flag itself, because a valid path has its type-6 copy close
    // behind.
    bool curve = false, closingCurve = false, corner = false, arc = false;
    for (const CPunchPoint& p : m_PunchPoints) {
        curve = curve || p.attribute == PP_CURVE || p.attribute == PP_CLOSING_CURVE;
        closingCurve = closingCurve || p.attribute == PP_CLOSING_CURVE;
        corner = corner || p.attribute == PP_CURVE_CORNER;
        arc = arc || p.attribute == PP_ARC_MIDDLE;
    }
    const int n = Count(m_PunchPoints);
    // What remains must still be a segment. Two line points or the four records of one curve
    // segment (0, 10, 6, 10) are the least an open path can have, so deletion needs more than
    // that.
    if (m_Kind == kKindOpen)
        return curve ? n > 4 : n > 2;
    if (m_Kind != kKindClosed)
        return false;
    // Without curves a closed path must keep three vertices and its closing record. 0, 1, 1, 1, 2
    // has five records and may lose one; the triangle 0, 1, 1, 2 may not.
    if (!curve)
        return n >= 5;
    // In a path with both arcs and curves, the one restricted case is six records without a
    // closing curve, such as 0, 10, 6, 10, 5, 4: there just the arc's middle point may be deleted.
    if (arc)
        return closingCurve || n != 6 || own == PP_ARC_MIDDLE;
    if (closingCurve) {
        if (n < 6)
            return false;
        // Six records with a closing curve are either two curve segments, 0, 10, 6, 10, 8, 10, or
        // two lines and the closing curve, 0, 1, 1, 10, 8, 10. A tangent at index 1 marks the
        // first, which has no vertex to spare.
        if (n == 6)
            return AttributeAt(m_PunchPoints, 1) != PP_TANGENT;
        // A corner takes four records for one position, so 0, 10, 7, 10, 6, 10, 8, 10 has eight
        // records but just two distinct vertices and is refused.
        return !(corner && n < 9);
    }
    if (n < 6)
        return false;
    // With a line or arc closing the path, six records such as 0, 1, 10, 6, 10, 2 may lose the
    // line point, which leaves 0, 10, 6, 10, 2. Removing the curve point would leave two vertices
    // joined by straight lines, with no area.
    if (n == 6)
        return own == PP_LINE;
    return true;
}

// ---- Queries -------------------------------------------------------------------

void COutline::GetSewingStartPoint(CPoint* out) const
{
    *out = CPoint(0, 0);
    if (m_DataType == kDataStitchOnly) {
        if (!m_NeedlePoints.empty())
            *out = ModelToViewPoint(m_NeedlePoints.front());
    } else if (m_DataType == kDataOutline) {
        // A single needle point makes no stitch, so below two the start falls back to the punch
        // point at m_StartIndex. The result is in view units, and stays (0, 0) when neither source
        // has a point.
        if (m_NeedlePoints.size() >= 2)
            *out = ModelToViewPoint(m_NeedlePoints.front());
        else if (!m_PunchPoints.empty())
            *out = ModelToViewPoint(CheckedAt(m_PunchPoints, m_StartIndex));
    }
}

void COutline::GetSewingEndPoint(CPoint* out) const
{
    *out = CPoint(0, 0);
    if (m_DataType == kDataStitchOnly) {
        if (!m_NeedlePoints.empty())
            *out = ModelToViewPoint(m_NeedlePoints.back());
    } else if (m_DataType == kDataOutline) {
        // The same choice as for the start point, so that start and end come from the same source,
        // needle points or punch points.
        if (m_NeedlePoints.size() >= 2)
            *out = ModelToViewPoint(m_NeedlePoints.back());
        else if (!m_PunchPoints.empty())
            *out = ModelToViewPoint(CheckedAt(m_PunchPoints, m_EndIndex));
    }
}

double COutline::GetSewingStartAngle() const
{
    if (m_NeedlePoints.size() < 2)
        return 0.0;
    // The angle runs from the second needle point to the start, against the direction of sewing,
    // so it points out of the outline. Both points are in view units.
    const CPoint from = ModelToViewPoint(m_NeedlePoints[1]);
    CPoint start;
    GetSewingStartPoint(&start);
    return CalcLineAngle(from.x, from.y, start.x, start.y);
}

double COutline::GetSewingEndAngle() const
{
    if (m_NeedlePoints.size() < 2)
        return 0.0;
    // Here the line runs from the second-last needle point to the end, along the direction of
    // sewing, so this angle points out of the outline as well.
    const CPoint from = ModelToViewPoint(m_NeedlePoints[m_NeedlePoints.size() - 2]);
    CPoint end;
    GetSewingEndPoint(&end);
    return CalcLineAngle(from.x, from.y, end.x, end.y);
}

CNeedlePoint COutline::GetFirstNeedlePoint() const
{
    if (m_NeedlePoints.empty())
        return {};
    // The conversion works on a copy; the stored point has to stay in model units.
    CNeedlePoint p = m_NeedlePoints.front();
    ModelToView(&p);
    return p;
}

CNeedlePoint COutline::GetLastNeedlePoint() const
{
    if (m_NeedlePoints.empty())
        return {};
    CNeedlePoint p = m_NeedlePoints.back();
    ModelToView(&p);
    return p;
}

void COutline::GetViewRect(RECT* out, bool precise) const
{
    // The union is formed in model units, as both rectangles are stored, and converted once at the
    // end.
    UnionRectNonEmpty(out, precise ? m_PunchRectPrecise : m_PunchRectControl, m_NeedleRect);
    ModelToViewRect(out);
}

void COutline::GetPunchPointViewRect(RECT* out, bool precise) const
{
    *out = precise ? m_PunchRectPrecise : m_PunchRectControl;
    ModelToViewRect(out);
}

void COutline::GetNeedlePointViewRect(RECT* out) const
{
    *out = m_NeedleRect;
    ModelToViewRect(out);
}

void COutline::GetVertexIndices(std::vector<UINT>& out) const
{
    const int n = Count(m_PunchPoints);
    for (int i = 0; i < n; ++i) {
        const int a = m_PunchPoints[static_cast<std::size_t>(i)].attribute;
        // For a path this leaves out corners, closing records and tangents. Their positions are
        // not lost: a corner is listed through its type-6 copy and a closing record through point
        // 0. In the other kinds every index is listed. Indices are added to what out already
        // holds.
        if ((m_Kind != kKindClosed && m_Kind != kKindOpen) || a == PP_START || a == PP_LINE ||
            a == PP_ARC_END || a == PP_ARC_MIDDLE || a == PP_CURVE)
            out.push_back(static_cast<UINT>(i));
    }
}

void COutline::AppendNeedlePointPos(WORD index, std::vector<CPoint>& out) const
{
    // The position is added in model units; the caller converts it if it needs the view.
    out.push_back(CheckedAt(m_NeedlePoints, index));
}

void COutline::AppendStitchEndPoints(WORD index, std::vector<CPoint>& out) const
{
    // A stitch is named by the point it arrives at, so index 3 adds points 2 and 3. Nothing
    // arrives at point 0, and out is left as it was.
    if (index == 0)
        return;
    out.push_back(CheckedAt(m_NeedlePoints, index - 1));
    out.push_back(CheckedAt(m_NeedlePoints, index));
}

void COutline::CountStitchesFeedsCodes(int* stitches, int* feeds, int* codePoints) const
{
    *stitches = 0;
    *feeds = 0;
    *codePoints = 0;
    for (std::size_t i = 0; i < m_NeedlePoints.size(); ++i) {
        const CNeedlePoint& p = m_NeedlePoints[i];
        // Point 0 has no move into it, so its kind is not counted, while its function codes are.
        // Five needle points therefore give at most four stitches and feeds together, but up to
        // five code points.
        if (i >= 1 && p.m_StitchOrFeed == kNeedleStitch)
            ++*stitches;
        if (i >= 1 && p.m_StitchOrFeed == kNeedleFeed)
            ++*feeds;
        if (HasAnyFunctionCode(p))
            ++*codePoints;
    }
}

CRect COutline::GetUnionRect(bool precise) const
{
    RECT r;
    // The result stays in model units, unlike that of GetViewRect.
    UnionRectNonEmpty(&r, precise ? m_PunchRectPrecise : m_PunchRectControl, m_NeedleRect);
    return r;
}

// ---- Hit tests -----------------------------------------------------------------

bool COutline::HitTestOutline(CDC* dc, CPoint q, double* distance, bool outline, bool stitches,
                              bool feeds) const
{
    // The bounds are tried first so that a mouse position far from the outline costs no walk over
    // its lines and stitches. *distance is not written when this test fails.
    CRect box;
    UnionRectNonEmpty(&box, m_PunchRectPrecise, m_NeedleRect);
    ModelToViewRect(&box);
    dc->LPtoDP(&box);
    // The conversion may turn an axis over, and InflateRect would shrink such a rectangle: top 100
    // and bottom 20 grown by 5 become 95 and 25. Normalizing has to come before it, and growing
    // after LPtoDP, so that the tolerance counts in pixels.
    box.NormalizeRect();
    box.InflateRect(kHitTolerance, kHitTolerance);
    const CPoint dq = ViewToDevice(dc, q);
    if (!IsInsideRect(box, dq))
        return false;

    // Starting at the tolerance means that *distance holds the tolerance when the position is
    // within the bounds but nothing is hit.
    double best = kHitTolerance;
    bool hit = false;
    if (m_DataType == kDataOutline && outline) {
        for (const CHitline& h : m_Hitlines) {
            double d = 0.0;
            if (h.HitTest(dc, q, kHitTolerance, &d)) {
                hit = true;
                best = std::min(best, d);
            }
        }
    }
    if (stitches || feeds) {
        // Each move is read from the point it arrives at, so the walk starts at 1 and looks back
        // one point. Both ends are converted to pixels before the distance is taken, to compare it
        // with the tolerance.
        for (int i = 1; i < Count(m_NeedlePoints); ++i) {
            const CNeedlePoint& to = m_NeedlePoints[static_cast<std::size_t>(i)];
            if (!IsWantedMove(to, stitches, feeds))
                continue;
            const double d =
                CalcDistanceToSegment(ModelToDevice(dc, m_NeedlePoints[static_cast<std::size_t>(i) - 1]),
                                      ModelToDevice(dc, to), dq);
            if (d < kHitTolerance) {
                hit = true;
                best = std::min(best, d);
            }
        }
    }
    *distance = best;
    return hit;
}

bool COutline::FindNearestStitch(CDC* dc, CPoint q, bool stitches, bool feeds, std::vector<UINT>& out) const
{
    out.clear();
    double best = 40000.0;
    // The foot of the perpendicular below is computed from stored needle points, so the mouse
    // position is needed in model units too; HitTest takes it in view units.
    CPoint mq = q;
    ViewToModel(&mq);
    for (int i = 0; i + 1 < Count(m_NeedlePoints); ++i) {
        const CNeedlePoint& a = m_NeedlePoints[static_cast<std::size_t>(i)];
        const CNeedlePoint& b = m_NeedlePoints[static_cast<std::size_t>(i) + 1];
        if (!IsWantedMove(b, stitches, feeds))
            continue;
        double d = 0.0;
        if (!SegmentHitline(a, b).HitTest(dc, q, kHitTolerance, &d))
            continue;
        CPoint foot;
        // Only the success of the call matters: a stitch without a foot is skipped, and the foot
        // itself is not used.
        if (!CalcPerpendicularFoot(a.x, a.y, b.x, b.y, mq.x, mq.y, &foot))
            continue;
        // Distances are compared in hundredths, so stitches lying on top of each other count as
        // equally near despite rounding. 2.341 and 2.349 both give 234 and are both reported;
        // 2.362 gives 236 and is not.
        const double scaled = std::trunc(d * 100.0), bestScaled = std::trunc(best * 100.0);
        if (scaled == bestScaled) {
            out.push_back(static_cast<UINT>(i));
        } else if (scaled < bestScaled) {
            // A nearer stitch discards the ties gathered so far. The index reported is that of the
            // point where the stitch starts.
            out.clear();
            out.push_back(static_cast<UINT>(i));
            best = d;
        }
    }
    return !out.empty();
}

bool COutline::IsInRect(RECT r, bool enclose, bool withStitches) const
{
    CRect band(r);
    // A band dragged up or to the left arrives with its sides exchanged, and the comparisons below
    // need them in order.
    band.NormalizeRect();
    // A stitch-only outline has no punch bounds: its stitches are its extent.
    CRect box;
    if (withStitches || m_DataType != kDataOutline)
        UnionRectNonEmpty(&box, m_PunchRectPrecise, m_NeedleRect);
    else
        box = m_PunchRectPrecise;
    ModelToViewRect(&box);
    // Enclosing is decided by the bounds alone, in view units, and a box that touches the band's
    // edge from inside counts as enclosed.
    if (enclose)
        return band.left <= box.left && box.right <= band.right && band.top <= box.top &&
               box.bottom <= band.bottom;
    // A stitch-only outline is tested by its stitches even when withStitches is false, as it has
    // nothing else to cross.
    if (withStitches || m_DataType == kDataStitchOnly) {
        for (std::size_t i = 1; i < m_NeedlePoints.size(); ++i)
            if (SegmentHitline(m_NeedlePoints[i - 1], m_NeedlePoints[i]).IsCrossingRect(band))
                return true;
    }
    if (m_DataType == kDataOutline) {
        for (const CHitline& h : m_Hitlines)
            if (h.IsCrossingRect(band))
                return true;
    }
    return false;
}

bool COutline::IsNeedlePointHit(CDC* dc, CPoint q, short tolerance, int index) const
{
    const CPoint p = ModelToDevice(dc, CheckedAt(m_NeedlePoints, index));
    // The comparison is strict: a point exactly at the tolerance is missed, and a tolerance of 0
    // hits nothing.
    return tolerance > DeviceDistance(p, ViewToDevice(dc, q));
}

bool COutline::HitTestNeedlePoints(CDC* dc, CPoint q, short tolerance, bool stitches, bool feeds,
                                   std::vector<UINT>& out) const
{
    // The bounds grow by the tolerance in pixels, as the distances are measured: a
    // point on the outer row is hit from outside as from inside, at every zoom.
    CRect box = m_NeedleRect;
    ModelToViewRect(&box);
    dc->LPtoDP(&box);
    box.NormalizeRect();
    box.InflateRect(tolerance, tolerance);
    const CPoint dq = ViewToDevice(dc, q);
    if (!IsInsideRect(box, dq))
        return false;
    // The list is cleared once the position has passed the bounds test, so callers should go by
    // the return value before reading it.
    out.clear();
    for (int i = 0; i < Count(m_NeedlePoints); ++i) {
        if (!TouchesWantedKind(m_NeedlePoints, i, stitches, feeds))
            continue;
        if (tolerance > DeviceDistance(ModelToDevice(dc, m_NeedlePoints[static_cast<std::size_t>(i)]), dq))
            out.push_back(static_cast<UINT>(i));
    }
    return !out.empty();
}

void COutline::GetNeedlePointsInRect(RECT r, bool stitches, bool feeds, std::vector<UINT>& out) const
{
    CRect band(r);
    band.NormalizeRect();
    CRect box = m_NeedleRect;
    ModelToViewRect(&box);
    // A single point, or stitches in one straight vertical or horizontal line, give bounds without
    // width or height. The box serves just to reject early; the points are tested against the band
    // itself below, so widening it selects nothing extra.
    if (box.Width() == 0)
        --box.left;
    if (box.Height() == 0)
        --box.top;
    // Edges count on both sides, so a band of no width still meets what lies on it.
    if (box.right < band.left || band.right < box.left || box.bottom < band.top || band.bottom < box.top)
        return;
    out.clear();
    for (int i = 0; i < Count(m_NeedlePoints); ++i) {
        if (TouchesWantedKind(m_NeedlePoints, i, stitches, feeds) &&
            IsInsideRect(band, ModelToViewPoint(m_NeedlePoints[static_cast<std::size_t>(i)])))
            out.push_back(static_cast<UINT>(i));
    }
}

bool COutline::IsPositionalPunchPoint(int index) const
{
    const int a = CheckedAt(m_PunchPoints, index).attribute;
    switch (m_Kind) {
    case kKindClosed:
    case kKindOpen:
        // A corner is left out because its copy of type 6 has the same position; a hit there gives
        // the index of the copy, not of the corner.
        return a != PP_CLOSING_LINE && a != PP_CLOSING_ARC && a != PP_CURVE_CORNER && a != PP_CLOSING_CURVE &&
               a != PP_TANGENT;
    case kKindCircle:
    case kKindCircle3Points:
        // The records of a circle array share one type, so the type alone can't tell the centre
        // from the point on the circle; the index does. In a circle through three points, point 0
        // counts like the others.
        return !(index == 0 && a == PP_CIRCLE_CENTRE);
    case kKindEllipse:
        // Point 0 of the ellipse array is excluded, and the other four count.
        return index != 0;
    default:
        return false;
    }
}

namespace {

// The distance tests of one kind: every positional point, or only the given one.
template <class Positional>
bool HitTestPositionalPoints(const CPunchPointArray& points, CDC* dc, CPoint q, short tolerance, int index,
                             std::vector<UINT>* out, Positional positional)
{
    const CPoint dq = ViewToDevice(dc, q);
    // A negative index asks for every point; any other makes the loop run once, for that point.
    const int first = index < 0 ? 0 : index;
    const int last = index < 0 ? Count(points) - 1 : index;
    bool hit = false;
    for (int i = first; i <= last; ++i) {
        // The filter applies to a single index too, so asking for a tangent or a closing record
        // gives no hit even when the mouse is on its coordinates.
        if (!positional(i))
            continue;
        if (tolerance > DeviceDistance(ModelToDevice(dc, CheckedAt(points, i)), dq)) {
            hit = true;
            // Indices are added in array order to what the list already holds. Callers that need
            // just yes or no pass nullptr.
            if (out)
                out->push_back(static_cast<UINT>(i));
        }
    }
    return hit;
}

} // namespace

bool COutline::HitTestPathPoints(CDC* dc, CPoint q, short tolerance, int index, std::vector<UINT>* out) const
{
    // IsPositionalPunchPoint looks at m_Kind itself, which is why the circle and ellipse versions
    // can call this one unchanged.
    return HitTestPositionalPoints(m_PunchPoints, dc, q, tolerance, index, out,
                                   [this](int i) { return IsPositionalPunchPoint(i); });
}

bool COutline::HitTestCirclePoints(CDC* dc, CPoint q, short tolerance, int index,
                                   std::vector<UINT>* out) const
{
    return HitTestPathPoints(dc, q, tolerance, index, out);
}

bool COutline::HitTestEllipsePoints(CDC* dc, CPoint q, short tolerance, int index,
                                    std::vector<UINT>* out) const
{
    return HitTestPathPoints(dc, q, tolerance, index, out);
}

bool COutline::HitTestPunchPoints(CDC* dc, CPoint q, short tolerance, std::vector<UINT>& out) const
{
    if (m_DataType != kDataOutline)
        return false;
    switch (m_Kind) {
    case kKindClosed:
    case kKindOpen:
        return HitTestPathPoints(dc, q, tolerance, -1, &out);
    case kKindCircle:
    case kKindCircle3Points:
        return HitTestCirclePoints(dc, q, tolerance, -1, &out);
    case kKindEllipse:
        return HitTestEllipsePoints(dc, q, tolerance, -1, &out);
    default:
        return false;
    }
}

bool COutline::IsPunchPointHit(CDC* dc, CPoint q, short tolerance, int index) const
{
    if (m_DataType != kDataOutline)
        return false;
    // The record is not used; the call is there for its index check. Without it a negative index
    // would reach the distance tests, where it means every point.
    CheckedAt(m_PunchPoints, index);
    switch (m_Kind) {
    case kKindClosed:
    case kKindOpen:
        return HitTestPathPoints(dc, q, tolerance, index, nullptr);
    case kKindCircle:
    case kKindCircle3Points:
        return HitTestCirclePoints(dc, q, tolerance, index, nullptr);
    case kKindEllipse:
        return HitTestEllipsePoints(dc, q, tolerance, index, nullptr);
    default:
        return false;
    }
}

bool COutline::GetPathPointsInRect(const CRect& r, std::vector<UINT>& out) const
{
    // The result tells whether this call found a point, which the size of out can't show since it
    // may hold earlier ones.
    bool any = false;
    for (int i = 0; i < Count(m_PunchPoints); ++i) {
        if (IsPositionalPunchPoint(i) &&
            IsInsideRect(r, ModelToViewPoint(m_PunchPoints[static_cast<std::size_t>(i)]))) {
            out.push_back(static_cast<UINT>(i));
            any = true;
        }
    }
    return any;
}

bool COutline::GetCirclePointsInRect(const CRect& r, std::vector<UINT>& out) const
{
    return GetPathPointsInRect(r, out);
}

bool COutline::GetEllipsePointsInRect(const CRect& r, std::vector<UINT>& out) const
{
    return GetPathPointsInRect(r, out);
}

bool COutline::GetPunchPointsInRect(RECT r, std::vector<UINT>& out) const
{
    if (m_DataType != kDataOutline)
        return false;
    CRect band(r);
    band.NormalizeRect();
    switch (m_Kind) {
    case kKindClosed:
    case kKindOpen:
        return GetPathPointsInRect(band, out);
    case kKindCircle:
    case kKindCircle3Points:
        return GetCirclePointsInRect(band, out);
    case kKindEllipse:
        return GetEllipsePointsInRect(band, out);
    default:
        return false;
    }
}

bool COutline::HitTestTangentHandle(CDC* dc, CPoint q, short tolerance)
{
    if (m_DataType != kDataOutline || (m_Kind != kKindClosed && m_Kind != kKindOpen))
        return false;
    const int n = Count(m_PunchPoints);
    int i = 0;
    // The first selected record is taken. The search stops before the last record because the code
    // below reads record i + 1; for an empty array n - 1 is -1 and the function returns false.
    while (i < n - 1 && !m_PunchPoints[static_cast<std::size_t>(i)].selected)
        ++i;
    if (i >= n - 1)
        return false;
    const CPoint dq = ViewToDevice(dc, q);
    const auto tryHandle = [&](int base, int tangent) {
        // The handle is a copy, as TangentToHandlePoint turns the direction into a position and
        // the stored tangent must stay a direction. A hit changes just the tangent's selected
        // flag, which is why this hit test is not const.
        CPunchPoint handle = CheckedAt(m_PunchPoints, tangent);
        const CPoint b = CheckedAt(m_PunchPoints, base);
        TangentToHandlePoint(dc, 60, b.x, b.y, &handle);
        if (DeviceDistance(ModelToDevice(dc, handle), dq) < tolerance) {
            m_PunchPoints[static_cast<std::size_t>(tangent)].selected = 1;
            return true;
        }
        return false;
    };
    const int own = m_PunchPoints[static_cast<std::size_t>(i)].attribute;
    // The selected point is the copy behind a curve corner, so the corner is two records back and
    // its incoming tangent one. In 0, 10, 7, 10, 6, 10 with index 4 selected, the handle tried
    // belongs to index 2 and uses the tangent at index 3.
    if (own == PP_CURVE && i >= 2 && AttributeAt(m_PunchPoints, i - 2) == PP_CURVE_CORNER)
        return tryHandle(i - 2, i - 1);
    if (AttributeAt(m_PunchPoints, i + 1) == PP_TANGENT && tryHandle(i, i + 1))
        return true;
    // When a closed path ends in a tangent, that is the tangent of the closing curve, which
    // arrives at point 0. Its handle is therefore placed from point 0 and not from the closing
    // record.
    if (own == PP_START && m_Kind == kKindClosed && n >= 2 && AttributeAt(m_PunchPoints, n - 1) == PP_TANGENT)
        return tryHandle(0, n - 1);
    return false;
}

// ---- Snaps ---------------------------------------------------------------------

bool COutline::SnapToNeedlePoint(CDC* dc, short tolerance, bool stitches, bool feeds, CPoint& point) const
{
    if (m_DataType == kDataOutline && m_NeedlePoints.empty())
        return false;
    const CPoint dq = ViewToDevice(dc, point);
    double best = 10000.0;
    int candidate = -1;
    for (int i = 0; i < Count(m_NeedlePoints); ++i) {
        if (!TouchesWantedKind(m_NeedlePoints, i, stitches, feeds))
            continue;
        const double d = DeviceDistance(ModelToDevice(dc, m_NeedlePoints[static_cast<std::size_t>(i)]), dq);
        // The distance is rounded before it meets the tolerance, which is included: at a tolerance
        // of 5, 5.4 pixels still snap and 5.5 do not. Of equally near points the first wins.
        if (tolerance >= RoundHalfAway(d) && d < best) {
            best = d;
            candidate = i;
        }
    }
    if (candidate < 0)
        return false;
    // The point is replaced by the needle point's view position; it keeps its value when nothing
    // is near enough.
    point = ModelToViewPoint(m_NeedlePoints[static_cast<std::size_t>(candidate)]);
    return true;
}

bool COutline::SnapToOutline(CDC* dc, short tolerance, CPoint& point) const
{
    // The candidate below points into this vector, so it must not be changed once the search has
    // begun.
    std::vector<CHitline> lines;
    if (m_DataType == kDataStitchOnly) {
        for (std::size_t i = 1; i < m_NeedlePoints.size(); ++i)
            lines.push_back(SegmentHitline(m_NeedlePoints[i - 1], m_NeedlePoints[i]));
    } else if (m_DataType == kDataOutline) {
        lines.assign(m_Hitlines.begin(), m_Hitlines.end());
    } else {
        return false;
    }
    // Starting from the tolerance and accepting equal distances means that the last of several
    // equally near lines wins.
    double best = tolerance;
    const CHitline* candidate = nullptr;
    for (const CHitline& h : lines) {
        double d = 0.0;
        if (h.HitTest(dc, point, tolerance, &d) && d <= best) {
            best = d;
            candidate = &h;
        }
    }
    if (!candidate)
        return false;
    // The old position is still needed here, to find the nearest place on the line, before it is
    // overwritten.
    point = candidate->GetNearestPoint(point);
    return true;
}

bool COutline::SnapToPunchPoint(CDC* dc, short tolerance, CPoint& point) const
{
    if (m_DataType != kDataOutline)
        return false;
    const CPoint dq = ViewToDevice(dc, point);
    double best = 10000.0;
    int candidate = -1;
    for (int i = 0; i < Count(m_PunchPoints); ++i) {
        // This test limits the snap to positional points within the tolerance. It returns just yes
        // or no, so the distance is measured again below to find the nearest.
        if (!IsPunchPointHit(dc, point, tolerance, i))
            continue;
        const double d = DeviceDistance(ModelToDevice(dc, m_PunchPoints[static_cast<std::size_t>(i)]), dq);
        if (d < best) {
            best = d;
            candidate = i;
        }
    }
    if (candidate < 0)
        return false;
    point = ModelToViewPoint(m_PunchPoints[static_cast<std::size_t>(candidate)]);
    return true;
}

// ---- Edit helpers --------------------------------------------------------------

bool COutline::CalcSubArcMiddlePoints(CPoint start, CPoint split, CPoint end, CPunchPoint* middle1,
                                      CPunchPoint* middle2) const
{
    // A split at either end would leave one of the two arcs without length, and the three points
    // would not define a circle.
    if (split == start || split == end)
        return false;
    CPoint centre;
    UINT r = 0;
    CalcCircleFrom3Points(start, split, end, &centre, &r);
    CPoint s = start, m = split, e = end;
    // The averages below need angles that grow from start over split to end. An arc running the
    // other way has its ends exchanged, which is remembered to put the results back in the
    // caller's order.
    const bool swapped = NormalizeArcDirection(centre, &s, &m, &e);
    double as = CalcLineAngle(centre.x, centre.y, s.x, s.y);
    double am = CalcLineAngle(centre.x, centre.y, m.x, m.y);
    const double ae = CalcLineAngle(centre.x, centre.y, e.x, e.y);
    // An arc that passes angle 0 would otherwise get its middle on the far side of the circle.
    // With 350 degrees at the start and 20 at the split, the start becomes -10 and the middle 5,
    // where the plain average would be 185.
    if (as > am)
        as -= kTwoPi;
    const double m1 = (as + am) / 2.0;
    // The split angle may be lowered only after m1 has been computed from it. With 350 degrees at
    // the split and 30 at the end, it becomes -10 and the middle is 10.
    if (am > ae)
        am -= kTwoPi;
    const double m2 = (am + ae) / 2.0;
    CPoint p1, p2;
    PolarToPoint(&p1, centre, r, m1);
    PolarToPoint(&p2, centre, r, m2);
    // With the ends exchanged, p1 lies between split and the caller's end, so the two are swapped
    // to make middle1 belong to the part from start to split.
    if (swapped)
        std::swap(p1, p2);
    middle1->Set(p1.x, p1.y, PP_ARC_MIDDLE);
    middle2->Set(p2.x, p2.y, PP_ARC_MIDDLE);
    return true;
}

bool COutline::CalcCurveSplitPoint(const std::vector<CPoint>& element, CPunchPoint* point,
                                   CPunchPoint* tangent) const
{
    // The segment's two positions are at 0 and 2 in the element, with the start's tangent between
    // them.
    const CPoint p0 = CheckedAt(element, 0), p1 = CheckedAt(element, 2);
    if (p0 == p1)
        return false;
    double ax, ay, bx, by, cx, cy, dx, dy, chord;
    GetCurveSegmentCoefficients(element, 1, &ax, &ay, &bx, &by, &cx, &cy, &dx, &dy, &chord);
    const double t = 0.5;
    // The cubic is evaluated halfway along its parameter, which need not be half its length. With
    // a = -20, b = 30 and c = d = 0, a coordinate that runs from 0 to 10 gives 5.
    const CPoint mid(TruncToInt(((ax * t + bx) * t + cx) * t + dx),
                     TruncToInt(((ay * t + by) * t + cy) * t + dy));
    // On a very short segment the truncated middle falls on one of the ends, and a split there
    // would make a segment without length.
    if (mid == p0 || mid == p1)
        return false;
    // This is the derivative 3at² + 2bt + c at t = 0.5. For the numbers above it gives -15 + 30 =
    // 15. Only its direction is kept; the length is brought to kTangentLength.
    const double vx = 0.75 * ax + bx + cx, vy = 0.75 * ay + by + cy;
    const double len = std::hypot(vx, vy);
    point->Set(mid.x, mid.y, PP_CURVE);
    // A derivative of zero has no direction, and dividing by its length would fail, so the tangent
    // becomes (0, 0).
    if (len > 0.0)
        tangent->Set(TruncToInt(vx / len * kTangentLength), TruncToInt(vy / len * kTangentLength),
                     PP_TANGENT);
    else
        tangent->Set(0, 0, PP_TANGENT);
    return true;
}

namespace {
template <typename Outlines>
std::size_t NeedlePointRoomBesideOf(const Outlines& outlines, const std::vector<std::size_t>& replaced)
{
    // The sum covers the whole design, and the outlines about to be replaced are then taken off,
    // since their needle points make room for the new ones. Outlines of 100, 50 and 20 points with
    // index 1 replaced leave 120 held.
    std::size_t held = 0;
    for (const auto& outline : outlines)
        held += outline->m_NeedlePoints.size();
    for (const std::size_t index : replaced)
        if (index < outlines.size())
            held -= std::min(held, outlines[index]->m_NeedlePoints.size());
    return NeedlePointRoom(held);
}
} // namespace

std::size_t NeedlePointRoomBeside(const std::vector<std::unique_ptr<COutline>>& outlines,
                                  const std::vector<std::size_t>& replaced)
{
    return NeedlePointRoomBesideOf(outlines, replaced);
}

std::size_t NeedlePointRoomBeside(const CDesignOutlines& outlines, const std::vector<std::size_t>& replaced)
{
    return NeedlePointRoomBesideOf(outlines, replaced);
}
