// Moving, flipping, rotating and resizing whole outlines. Each works on a copy
// and commits it only when every coordinate and the recomputed bounds stay in
// the model range: 0 done, -11 refused on the punch points or the outline,
// -12 refused on the needle points.

#include "model/NeedlePointList.h"
#include "model/Outline.h"
#include "model/OutlineShapes.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"
#include "model/SafeConvert.h"
#include "model/StraightLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Adds d to v; false when the sum leaves the model range.
bool OffsetValue(int* v, std::int64_t d)
{
    // The sum is made in 64 bits, so even an offset saturated to the limit of int cannot wrap
    // around and look valid. With *v at 32000 and d at 1000 the sum 33000 is refused and *v keeps
    // 32000.
    const std::int64_t sum = *v + d;
    if (sum < -32768 || sum > 32767)
        return false;
    *v = static_cast<int>(sum);
    return true;
}

// Truncates at four decimals, so the test is not symmetric about one: 1.00005 gives 10000.5 and
// counts as one, while 0.99995 gives 9999.5 and does not.
bool CountsAsOne(double factor)
{
    return std::trunc(factor * 10000.0) == 10000.0;
}

// Whatever is derived from the points must be refreshed after they change. Hit lines are rebuilt
// only for outline data.
void RecalcOf(COutline& outline)
{
    outline.RecalcBounds();
    if (outline.m_DataType == COutline::kDataOutline)
        outline.RebuildHitLines();
}

} // namespace

// Last step of flip, resize and rotate. The copy's bounds are recomputed before the range test,
// since stale ones would test the shape as it was before the transform. A refusal leaves this
// outline untouched and carries the punch code, whichever points caused it.
int COutline::CommitTransformed(COutline& copy)
{
    RecalcOf(copy);
    if (!copy.IsInModelRange())
        return kTransformPunchRefused;
    *this = copy;
    RecalcOf(*this);
    return kTransformOk;
}

// ---- Move ----------------------------------------------------------------------

bool COutline::OffsetPunchPointsOf(int dx, int dy, COutline* target) const
{
    // Stops at the first coordinate that does not fit, leaving the target partly moved, or even
    // one point with x moved and y not. Callers must therefore pass a scratch outline and drop it
    // on false.
    for (CPunchPoint& p : target->m_PunchPoints) {
        if (!IsMovingPunchPoint(p.attribute))
            continue;
        if (!OffsetValue(&p.x, dx) || !OffsetValue(&p.y, dy))
            return false;
    }
    return true;
}

// Like the punch version, this can leave the target half moved on false.
bool COutline::OffsetNeedlePointsOf(int dx, int dy, COutline* target) const
{
    for (CNeedlePoint& p : target->m_NeedlePoints)
        if (!OffsetValue(&p.x, dx) || !OffsetValue(&p.y, dy))
            return false;
    return true;
}

// Takes view units and doubles them to model units: a dx of 100 moves the points by 200. The punch
// points are moved in a separate array, the needle points in place. Bounds, punch points and hit
// lines are stored only after the last test, so a refusal has just the needle points to put back.
int COutline::MoveBy(int dx, int dy)
{
    // A view distance of more than the whole view range cannot fit; saturating
    // keeps the doubled offset defined and still refused.
    const int mdx = SaturateToInt(2 * static_cast<std::int64_t>(dx));
    const int mdy = SaturateToInt(2 * static_cast<std::int64_t>(dy));
    // Moving touches the points only, so it is made in place rather than on a copy of
    // the whole outline (a design of many stitches is moved by every arrow key and
    // tracker drag); a refusal puts back exactly what was there.
    CPunchPointArray punches;
    if (m_DataType == kDataOutline) {
        // A bare outline that only carries the punch points, because OffsetPunchPointsOf writes
        // into an outline. A refusal here needs no undoing, as nothing of this outline has changed
        // yet.
        COutline moved;
        moved.m_PunchPoints = m_PunchPoints;
        if (!OffsetPunchPointsOf(mdx, mdy, &moved))
            return kTransformPunchRefused;
        punches = std::move(moved.m_PunchPoints);
    }
    // One pass offsets, checks and measures the needle points (the bounds that
    // RecalcBounds would find: nothing for fewer than two points).
    size_t done = 0;
    CRect needleRect(0, 0, 0, 0);
    // The rectangle starts at the first point's new position. Starting from 0,0 would pull the
    // origin into the bounds of a design that lies away from it. This point has not been range
    // checked yet, hence the saturation; if it does not fit, the loop below stops at once.
    if (!m_NeedlePoints.empty()) {
        const int fx = SaturateToInt(static_cast<std::int64_t>(m_NeedlePoints.front().x) + mdx);
        const int fy = SaturateToInt(static_cast<std::int64_t>(m_NeedlePoints.front().y) + mdy);
        needleRect = CRect(fx, fy, fx, fy);
    }
    // done counts the points already moved and is what restoreNeedles relies on: exactly the
    // points before it carry the offset.
    for (; done < m_NeedlePoints.size(); ++done) {
        CNeedlePoint& p = m_NeedlePoints[done];
        const std::int64_t x = static_cast<std::int64_t>(p.x) + mdx;
        const std::int64_t y = static_cast<std::int64_t>(p.y) + mdy;
        // Both coordinates are tested before either is written, so the point that stops the loop
        // is still unmoved and must not be restored.
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
            break;
        p.x = static_cast<int>(x);
        p.y = static_cast<int>(y);
        needleRect.left = std::min(needleRect.left, p.x);
        needleRect.top = std::min(needleRect.top, p.y);
        needleRect.right = std::max(needleRect.right, p.x);
        needleRect.bottom = std::max(needleRect.bottom, p.y);
    }
    const auto restoreNeedles = [&] {
        for (size_t i = 0; i < done; ++i) {
            m_NeedlePoints[i].x -= mdx;
            m_NeedlePoints[i].y -= mdy;
        }
    };
    if (done < m_NeedlePoints.size()) {
        restoreNeedles();
        return kTransformNeedleRefused;
    }
    // A single needle point has been moved like any other, but gives no bounds.
    if (m_NeedlePoints.size() < 2)
        needleRect = CRect(0, 0, 0, 0);

    // The bounds and the range test of CommitTransformed, the needle points' own part
    // done above: every one was checked as it moved.
    CRect precise, control;
    if (m_DataType == kDataOutline) {
        precise = GetOutlineBoundingRect(punches, true);
        control = GetOutlineBoundingRect(punches, false);
    }
    RECT u;
    UnionRectNonEmpty(&u, control, needleRect);
    const auto fits = [](const CPoint& p) { return IsModelPointInRange(p.x, p.y); };
    // Without outline data the punch points are not moved, yet the stored ones must still pass the
    // range test.
    const CPunchPointArray& stored = m_DataType == kDataOutline ? punches : m_PunchPoints;
    if (!(IsModelValueInRange(u.left) && IsModelValueInRange(u.top) && IsModelValueInRange(u.right) &&
          IsModelValueInRange(u.bottom)) ||
        !std::all_of(stored.begin(), stored.end(), fits)) {
        restoreNeedles();
        return kTransformPunchRefused;
    }
    // The swap comes first so that the hit lines are rebuilt from the moved points.
    if (m_DataType == kDataOutline) {
        m_PunchPoints.swap(punches);
        RebuildHitLines();
    }
    m_PunchRectPrecise = precise;
    m_PunchRectControl = control;
    m_NeedleRect = needleRect;
    return kTransformOk;
}

// Moves by the vector from the first point to the second, in view units: from 10,10 to 25,5 is a
// move by 15,-5. The differences are taken in 64 bits because two int values can lie further apart
// than an int can hold.
int COutline::MoveByVector(int x1, int y1, int x2, int y2)
{
    return MoveBy(SaturateToInt(static_cast<std::int64_t>(x2) - x1),
                  SaturateToInt(static_cast<std::int64_t>(y2) - y1));
}

// Tries the move on a full copy, with the same doubled and saturated offsets as MoveBy, and throws
// the copy away.
bool COutline::CanMoveBy(int dx, int dy) const
{
    COutline copy = *this;
    const int mdx = SaturateToInt(2 * static_cast<std::int64_t>(dx));
    const int mdy = SaturateToInt(2 * static_cast<std::int64_t>(dy));
    if (m_DataType == kDataOutline && !OffsetPunchPointsOf(mdx, mdy, &copy))
        return false;
    return OffsetNeedlePointsOf(mdx, mdy, &copy);
}

bool COutline::CanMoveByVector(int x1, int y1, int x2, int y2) const
{
    return CanMoveBy(SaturateToInt(static_cast<std::int64_t>(x2) - x1),
                     SaturateToInt(static_cast<std::int64_t>(y2) - y1));
}

// ---- Flip ----------------------------------------------------------------------

bool COutline::FlipPolylinePointsOf(int x1, int y1, int x2, int y2, COutline* target) const
{
    const CStraightLine line(x1, y1, x2, y2);
    // The line's angle in degrees, needed for the tangents: they hold directions, not positions,
    // and so cannot be mirrored as points.
    const double alpha = CalcLineAngle(x1, y1, x2, y2) * 180.0 / kPi;
    for (CPunchPoint& p : target->m_PunchPoints) {
        switch (p.attribute) {
        case PP_START:
        case PP_LINE:
        case PP_ARC_END:
        case PP_ARC_MIDDLE:
        case PP_CURVE:
        case PP_CURVE_CORNER:
            if (!line.MirrorPoint(&p))
                return false;
            break;
        case PP_TANGENT: {
            // Mirroring a direction beta about a line at alpha gives 2 * alpha - beta, which is a
            // turn by 2 * (alpha - beta). With alpha 90 and beta 30 the turn is 120 and the
            // tangent ends at 150.
            const double beta = CalcVectorAngleInt(p.x, p.y) * 180.0 / kPi;
            if (!RotateTangent(2.0 * (alpha - beta), &p))
                return false;
            break;
        }
        // Other records, the closing ones among them, keep their values; a closing record stands
        // for record 0, which is mirrored as PP_START.
        default:
            break;
        }
    }
    return true;
}

bool COutline::FlipCirclePointsOf(int x1, int y1, int x2, int y2, COutline* target) const
{
    const CStraightLine line(x1, y1, x2, y2);
    CPunchPointArray& points = target->m_PunchPoints;
    // For kKindCircle only the first two records are mirrored and later ones stay as they are; the
    // minimum guards a shorter array. The three-point kind mirrors all its records.
    const std::size_t count = m_Kind == kKindCircle ? std::min<std::size_t>(2, points.size()) : points.size();
    for (std::size_t i = 0; i < count; ++i)
        if (!line.MirrorPoint(&points[i]))
            return false;
    return true;
}

bool COutline::FlipEllipsePointsOf(int x1, int y1, int x2, int y2, COutline* target) const
{
    const CStraightLine line(x1, y1, x2, y2);
    for (CPunchPoint& p : target->m_PunchPoints)
        if (!line.MirrorPoint(&p))
            return false;
    return true;
}

// The outline's kind decides which records hold positions. A kind not listed succeeds with its
// punch points unchanged, so FlipAboutLine then mirrors only its needle points.
bool COutline::FlipPunchPointsOf(int x1, int y1, int x2, int y2, COutline* target) const
{
    switch (m_Kind) {
    case kKindClosed:
    case kKindOpen:
        return FlipPolylinePointsOf(x1, y1, x2, y2, target);
    case kKindCircle:
    case kKindCircle3Points:
        return FlipCirclePointsOf(x1, y1, x2, y2, target);
    case kKindEllipse:
        return FlipEllipsePointsOf(x1, y1, x2, y2, target);
    default:
        return true;
    }
}

bool COutline::FlipNeedlePointsOf(int x1, int y1, int x2, int y2, COutline* target) const
{
    const CStraightLine line(x1, y1, x2, y2);
    for (CNeedlePoint& p : target->m_NeedlePoints)
        if (!line.MirrorPoint(&p))
            return false;
    return true;
}

int COutline::FlipAboutLine(int x1, int y1, int x2, int y2)
{
    // Takes model coordinates. Two equal points give no direction to mirror about, so they are
    // refused before a line is built from them.
    if (x1 == x2 && y1 == y2)
        return kTransformPunchRefused;
    COutline copy = *this;
    if (m_DataType == kDataOutline && !FlipPunchPointsOf(x1, y1, x2, y2, &copy))
        return kTransformPunchRefused;
    if (!FlipNeedlePointsOf(x1, y1, x2, y2, &copy))
        return kTransformNeedleRefused;
    return CommitTransformed(copy);
}

int COutline::FlipAboutViewLine(int x1, int y1, int x2, int y2)
{
    CPoint a(x1, y1), b(x2, y2);
    ViewToModel(&a);
    ViewToModel(&b);
    return FlipAboutLine(a.x, a.y, b.x, b.y);
}

// ---- Resize --------------------------------------------------------------------

bool COutline::ScalePointAbout(int fx, int fy, double sx, double sy, char axis, CPoint* point) const
{
    // A negative axis scales x only, a positive one y only, and zero both. With x 100, fixed x 40
    // and factor 1.5 the result is 60 * 1.5 + 40 = 130. The range is tested on the double, before
    // the cast, because converting a value too large for int is undefined. x may already be
    // written when y is refused, so the point must belong to a copy.
    if (axis <= 0) {
        const double x = RoundHalfAway((point->x - static_cast<double>(fx)) * sx + fx);
        if (!IsModelDoubleInRange(x))
            return false;
        point->x = static_cast<int>(x);
    }
    if (axis >= 0) {
        const double y = RoundHalfAway((point->y - static_cast<double>(fy)) * sy + fy);
        if (!IsModelDoubleInRange(y))
            return false;
        point->y = static_cast<int>(y);
    }
    return true;
}

bool COutline::ScalePunchPointsOf(int fx, int fy, double sx, double sy, char axis, COutline* target) const
{
    for (CPunchPoint& p : target->m_PunchPoints)
        if (IsMovingPunchPoint(p.attribute) && !ScalePointAbout(fx, fy, sx, sy, axis, &p))
            return false;
    return true;
}

bool COutline::ScaleNeedlePointsOf(int fx, int fy, double sx, double sy, char axis, COutline* target) const
{
    for (CNeedlePoint& p : target->m_NeedlePoints)
        if (!ScalePointAbout(fx, fy, sx, sy, axis, &p))
            return false;
    return true;
}

// The fixed point arrives in view units and is converted before use. The scaled copy must fit the
// model range and keep its minimum size before it replaces this outline.
int COutline::Scale(CPoint fixed, double sx, double sy, char axis)
{
    // Circles, ellipses and arcs cannot stretch along one axis: one factor for both.
    bool uniform = m_Kind == kKindCircle || m_Kind == kKindCircle3Points || m_Kind == kKindEllipse;
    if (m_Kind == kKindClosed || m_Kind == kKindOpen)
        for (const CPunchPoint& p : m_PunchPoints)
            uniform = uniform || p.attribute == PP_ARC_MIDDLE;
    if (uniform) {
        // Picks the common factor: a factor that counts as one gives way to the other, otherwise
        // the larger wins. So 1.0 and 0.5 give 0.5, 1.2 and 1.0 give 1.2, and 0.5 and 0.8 give
        // 0.8.
        if (CountsAsOne(sx) || (!CountsAsOne(sy) && sy > sx))
            sx = sy;
        sy = sx;
    }
    ViewToModel(&fixed);

    COutline copy = *this;
    if (m_DataType == kDataOutline && !ScalePunchPointsOf(fixed.x, fixed.y, sx, sy, axis, &copy))
        return kTransformPunchRefused;
    if (!ScaleNeedlePointsOf(fixed.x, fixed.y, sx, sy, axis, &copy))
        return kTransformNeedleRefused;
    // GetUnionRect below needs the bounds of the scaled points, not those copied from before.
    RecalcOf(copy);

    // The outline must keep a visible size: 50 view units along each axis it had
    // extent in, or along the only axis it had.
    CRect before = GetUnionRect(true), after = copy.GetUnionRect(true);
    ModelToViewRect(&before);
    ModelToViewRect(&after);
    bool bigEnough = true;
    // A horizontal line has no height, so only its new width is tested; a vertical one is tested
    // on its height. An outline with no extent on either axis must pass both tests.
    if (before.Height() == 0)
        bigEnough = after.Width() >= 50;
    if (before.Width() == 0)
        bigEnough = bigEnough && after.Height() >= 50;
    if (before.Height() != 0 && before.Width() != 0)
        bigEnough = after.Width() >= 50 && after.Height() >= 50;
    if (!bigEnough)
        return kTransformPunchRefused;
    return CommitTransformed(copy);
}

// Turns a change of rectangle into a scale about the corner that both rectangles share. From
// 0,0,100,100 to 0,0,150,100 the top left corner is fixed, sx is 1.5 and sy is 1.0. With no shared
// corner the fixed point stays 0,0. The result of Scale is not passed on, so a caller cannot tell
// a refusal, which leaves the outline as it was.
void COutline::ScaleRectToRect(int left, int top, int right, int bottom, int newLeft, int newTop,
                               int newRight, int newBottom)
{
    CPoint fixed(0, 0);
    if (left == newLeft && top == newTop)
        fixed = CPoint(left, top);
    else if (right == newRight && bottom == newBottom)
        fixed = CPoint(right, bottom);
    else if (right == newRight && top == newTop)
        fixed = CPoint(right, top);
    else if (left == newLeft && bottom == newBottom)
        fixed = CPoint(left, bottom);
    // Subtracts as doubles, since the difference of two int values can overflow.
    const auto span = [](int a, int b) { return static_cast<double>(b) - static_cast<double>(a); };
    // A rectangle without width or height would divide by zero; its factor on that axis is one.
    const double sx = right == left ? 1.0 : span(newLeft, newRight) / span(left, right);
    const double sy = bottom == top ? 1.0 : span(newTop, newBottom) / span(top, bottom);
    Scale(fixed, sx, sy, 0);
}

// ---- Rotate --------------------------------------------------------------------

bool COutline::RotateNeedlePointsOf(int cx, int cy, double degrees, COutline* target) const
{
    if (target->m_NeedlePoints.empty())
        return true;
    // Rotate already passes an angle from 0 to 360, so the correction matters only for a negative
    // angle from another caller.
    RotateNeedlePoints(cx, cy, degrees < 0.0 ? degrees + 360.0 : degrees, target->m_NeedlePoints);
    RecalcOf(*target);
    return target->IsInModelRange();
}

int COutline::Rotate(int cx, int cy, double degrees)
{
    CPoint centre(cx, cy);
    ViewToModel(&centre);
    // fmod keeps the sign, so a negative remainder is raised by a full turn afterwards: -450
    // becomes -90 and then 270.
    if (degrees >= 360.0 || degrees <= -360.0)
        degrees = std::fmod(degrees, 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    // The rotation helpers get the angle in the opposite sense: 90 is applied as 270, and 0 as a
    // full turn of 360.
    const double applied = 360.0 - degrees;

    COutline copy = *this;
    if (m_DataType == kDataOutline) {
        // An ill-formed path is refused unrotated, like one that leaves the range.
        if (!RotatePunchPoints(centre.x, centre.y, applied, copy.m_PunchPoints))
            return kTransformPunchRefused;
        // The punch points are range checked on their own before the needle points turn, so that
        // the code returned tells which of the two was refused.
        RecalcOf(copy);
        if (!copy.IsInModelRange())
            return kTransformPunchRefused;
    }
    if (!RotateNeedlePointsOf(centre.x, centre.y, applied, &copy))
        return kTransformNeedleRefused;
    return CommitTransformed(copy);
}
