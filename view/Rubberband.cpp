/*
 * Turns mouse clicks in view units into punch points or needle points, and shows what has been
 * entered, what is about to be entered and what is being dragged. A click goes from AddPoint to
 * the routine for the current tool, which checks it against the model range before storing it;
 * TakePunchPoints and TakeNeedlePoints finish the input and hand it over in model units. Feedback
 * lines are drawn with inverting raster operations, so drawing the same thing a second time
 * removes it. For that reason the last drawn figure is stored beside a "drawn" flag, and it has to
 * be drawn off before that stored state is changed or reset. Shape input and stitch input keep
 * separate state, while the tool, the continue mode and the smooth-arc setting outlast both.
 */
#include "view/Rubberband.h"

#include "document/QV518KDoc.h"
#include "model/Curves.h"
#include "model/Outline.h"
#include "model/OutlineElements.h"
#include "model/OutlineShapes.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"
#include "model/StitchDrawing.h"
#include "model/StraightLine.h"
#include "platform/DC.h"
#include "platform/GdiObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The range is defined in model units, so the point is converted before the test instead of
// comparing view coordinates.
bool IsViewPointInModel(CPoint p)
{
    const CPoint m = ViewToModelPoint(p);
    return IsModelPointInRange(m.x, m.y);
}

// Tests two opposite corners, so callers pass the bounding box of a whole figure: a curve or arc
// can bulge out of range although its defining points lie inside.
bool IsRectInModelRange(const CRect& r)
{
    return IsModelPointInRange(r.left, r.top) && IsModelPointInRange(r.right, r.bottom);
}

// Relies on the order of the tool constants. These are the tools whose path grows click by click
// and is finished by ClosePath or FlushPendingPoint; the others store complete records with their
// last click.
bool IsPathTool(int tool)
{
    return tool >= CRubberband::kStraightLine && tool <= CRubberband::kPolygon;
}

bool IsStitchTool(int tool)
{
    return tool == CRubberband::kStitch || tool == CRubberband::kFeed;
}

// The meaning of the points depends on the type: a line has two ends; an arc has start, middle and
// end; a curve has start, start tangent, end and end tangent; a circle has its centre and a rim
// point; an ellipse has its centre and one end of either axis. Unused points stay at their
// default.
CShape MakeShape(BYTE type, COLORREF colour, CPoint p1, CPoint p2, CPoint p3 = CPoint(), CPoint p4 = CPoint())
{
    CShape s;
    s.type = type;
    s.colour = colour;
    s.p1 = p1;
    s.p2 = p2;
    s.p3 = p3;
    s.p4 = p4;
    return s;
}

// SyncPath uses this to find how many leading elements of two paths agree and can stay on screen
// untouched.
bool SameShape(const CShape& a, const CShape& b)
{
    return a.type == b.type && a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3 && a.p4 == b.p4 &&
           a.colour == b.colour;
}

// A path as it is drawn: a run that ends on a curve-run start (the next run not begun
// yet) is the same figure as one ending on a curve point.
CPunchPointArray DisplayPath(const CPunchPointArray& path)
{
    // Works on a copy, because the stored path must keep PP_CURVE_CORNER: AddSplinePoint looks for
    // it to know that the corner point has to be repeated with its outgoing tangent.
    CPunchPointArray shown = path;
    const std::size_t n = shown.size();
    if (n >= 2 && shown[n - 1].attribute == PP_TANGENT && shown[n - 2].attribute == PP_CURVE_CORNER)
        shown[n - 2].attribute = PP_CURVE;
    return shown;
}

// Tangent records hold the values from CalcSplineTangents and closing records hold (0, 0) in place
// of a position. Neither is a view position, so converting them to model units would corrupt them.
bool IsUnconverted(int attribute)
{
    return attribute == PP_TANGENT || attribute == PP_CLOSING_LINE || attribute == PP_CLOSING_ARC ||
           attribute == PP_CLOSING_CURVE;
}

// The shapes DrawOutlinePunchPoints draws for a view-unit path with R2_XORPEN.
CShapeList PathShapes(const CPunchPointArray& path, COLORREF colour)
{
    CShapeList shapes;
    // A single record makes no element, so a path that has just been started gives an empty list.
    if (path.size() < 2)
        return shapes;
    CPunchPointArray model = DisplayPath(path);
    for (CPunchPoint& p : model)
        if (!IsUnconverted(p.attribute))
            ViewToModel(&p);
    // The colour is inverted because XOR onto white gives it back: 0x0000FF becomes 0xFFFF00, and
    // white XOR 0xFFFF00 is 0x0000FF again. If the conversion fails, a partly filled list is
    // thrown away, so a path is shown whole or not at all.
    if (!OutlineToShapes(VisibleColor(colour) ^ 0xFFFFFF, model, shapes))
        shapes.clear();
    return shapes;
}

// Whole degrees of the direction from fixed to p, 0..359.
int WholeDegrees(CPoint fixed, CPoint p)
{
    // Rounding can reach the full circle: 359.6 degrees becomes 360 and is wrapped to 0.
    int a = static_cast<int>(RoundHalfAway(CalcLineAngle(fixed, p) * 180.0 / kPi));
    if (a >= 360)
        a -= 360;
    return a;
}

// The sign tells which way b turns from a, and zero means that the two are parallel or that one
// has no length.
double Cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

// The cast alone would cut towards zero; rounding first turns 2.5 into 3 and -2.5 into -3, the
// same on both sides of the origin.
int RoundToInt(double v)
{
    return static_cast<int>(RoundHalfAway(v));
}

} // namespace

CRubberband::CRubberband()
{
    Reset();
}

CRubberband::~CRubberband() = default;

// ---- geometry -----------------------------------------------------------------

void CRubberband::ConstrainPoint(CPoint fixed, bool orthogonal, bool angleSnap, CPoint* p)
{
    // A point equal to the fixed one has no direction, so it is left as it is.
    if (p == nullptr || *p == fixed)
        return;
    if (orthogonal) {
        // Orthogonal mode takes precedence over angle snapping and keeps the larger component:
        // from (0, 0), the point (10, 30) becomes (0, 30). The exact diagonals are shared out,
        // with 45 and 225 degrees going vertical and 135 and 315 horizontal.
        const int a = WholeDegrees(fixed, *p);
        if ((a >= 45 && a <= 134) || (a >= 225 && a <= 314))
            p->x = fixed.x;
        else
            p->y = fixed.y;
        return;
    }
    if (!angleSnap)
        return;
    // Snaps to multiples of 15 degrees. A remainder of 0 to 6 goes down and 7 to 14 goes up, so 51
    // becomes 45 and 52 becomes 60; 359 becomes 360, which the sine and cosine take as 0.
    const int a = WholeDegrees(fixed, *p);
    const int rest = a % 15;
    const int snapped = rest < 7 ? a - rest : a + (15 - rest);
    const double angle = snapped * kPi / 180.0;
    // The distance is kept and only the direction changes: (100, 10) from the origin lies about 6
    // degrees off the axis at distance 100.5, and ends up at (100, 0).
    const double d = CalcDistance(fixed, *p);
    p->x = RoundToInt(fixed.x + d * std::cos(angle));
    p->y = RoundToInt(fixed.y + d * std::sin(angle));
}

// The longer side wins and the signs keep the quadrant of the mouse: anchor (0, 0) with (30, -50)
// gives (50, -50). A difference of zero counts as positive, so (0, -50) gives the same corner.
CPoint CRubberband::MakeSquare(CPoint anchor, CPoint p)
{
    const int dx = p.x - anchor.x;
    const int dy = p.y - anchor.y;
    const int side = std::max(std::abs(dx), std::abs(dy));
    return CPoint(anchor.x + (dx < 0 ? -side : side), anchor.y + (dy < 0 ? -side : side));
}

// Finds the middle point of an arc that leaves prevEnd in the direction in which the previous arc
// arrived and ends at newEnd. It returns false, leaving *middle untouched, when no such arc
// exists. Example: after the arc (0,0), (10,10), (20,0) the path runs straight down in y, and an
// arc on to (40,0) gets the middle (30,-10).
bool CRubberband::CalcSmoothArcMiddle(CPoint prevStart, CPoint prevMiddle, CPoint prevEnd, CPoint newEnd,
                                      CPoint* middle)
{
    // Without a chord between the two ends there is no circle to determine.
    if (newEnd == prevEnd || middle == nullptr)
        return false;
    // The direction the previous element runs at its end: the tangent of the circle
    // through its three points in the sense they are passed, or the line's direction
    // when they are collinear. Worked in doubles and rounded once at the end, so the
    // join turns by no more than that rounding.
    const double sx = prevStart.x, sy = prevStart.y;
    const double mx = prevMiddle.x, my = prevMiddle.y;
    const double ex = prevEnd.x, ey = prevEnd.y;
    // The coordinates are whole numbers, so at ordinary sizes three collinear points give exactly
    // zero and the comparison below needs no tolerance.
    const double turn = Cross(mx - sx, my - sy, ex - mx, ey - my);
    double tx = 0.0, ty = 0.0;
    if (turn == 0.0) {
        tx = ex - sx;
        ty = ey - sy;
    } else {
        // Circumcentre of the previous arc.
        const double d = 2.0 * (sx * (my - ey) + mx * (ey - sy) + ex * (sy - my));
        // Apart from rounding, d is twice turn, so it cannot be zero in this branch and the
        // divisions below are defined. In the example, turn is -200, d is -400 and the centre
        // comes out at (10, 0).
        const double s2 = sx * sx + sy * sy, m2 = mx * mx + my * my, e2 = ex * ex + ey * ey;
        const double cx = (s2 * (my - ey) + m2 * (ey - sy) + e2 * (sy - my)) / d;
        const double cy = (s2 * (ex - mx) + m2 * (sx - ex) + e2 * (mx - sx)) / d;
        // Travelling with the turn's sign, the velocity at a point is that sign times
        // the radius vector turned by +90 degrees.
        const double sign = turn > 0.0 ? 1.0 : -1.0;
        // The turn's sign is needed because the same circle can be travelled in two directions. In
        // the example the sign is -1 and the radius vector is (10, 0), which gives the direction
        // (0, -10).
        tx = -sign * (ey - cy);
        ty = sign * (ex - cx);
    }
    const double tl = std::hypot(tx, ty);
    // Happens when the previous element starts and ends at the same point: the three points then
    // count as collinear and start to end has no direction.
    if (tl == 0.0)
        return false;
    // Scaled to unit length, so that the normal built from it makes along and rho true distances.
    tx /= tl;
    ty /= tl;
    // The new circle touches the tangent at prevEnd: its centre lies on the normal
    // n = t turned by +90 degrees at the signed distance rho where it meets the chord's
    // perpendicular bisector.
    const double nx = -ty, ny = tx;
    const double qx = newEnd.x - ex, qy = newEnd.y - ey;
    // The signed distance of the new end from the tangent line. Its sign says on which side the
    // new arc bends.
    const double along = qx * nx + qy * ny;
    double px = 0.0, py = 0.0;
    if (along == 0.0) {
        // On the tangent line: straight on ahead, nothing behind.
        if (qx * tx + qy * ty <= 0.0)
            return false;
        // The centre of the chord serves as the middle, so the arc degenerates into a straight
        // continuation.
        px = ex + qx / 2.0;
        py = ey + qy / 2.0;
    } else {
        // From the condition that the new end is as far from the centre as prevEnd: |q - rho*n| =
        // |rho| gives rho = |q|² / (2 * q·n). In the example that is 400 / 40 = 10, with the
        // centre at (30, 0).
        const double rho = (qx * qx + qy * qy) / (2.0 * along);
        const double cx = ex + rho * nx, cy = ey + rho * ny;
        const double a0 = std::atan2(ey - cy, ex - cx);
        const double a1 = std::atan2(newEnd.y - cy, newEnd.x - cx);
        // Moving along t around the centre turns toward growing atan2 angle when rho > 0.
        double sweep = 0.0;
        // The sweep has to follow the direction of travel, even when that is the long way round.
        // fmod leaves the sign of its first argument, so a negative result is lifted by a full
        // turn. In the example a1 - a0 is -pi and becomes +pi.
        if (rho > 0.0) {
            sweep = std::fmod(a1 - a0, kTwoPi);
            if (sweep < 0.0)
                sweep += kTwoPi;
        } else {
            sweep = std::fmod(a0 - a1, kTwoPi);
            if (sweep < 0.0)
                sweep += kTwoPi;
            sweep = -sweep;
        }
        // Half the sweep from the start angle lies on the travelled side of the circle, while the
        // mean of both end angles could land on the opposite side.
        const double am = a0 + sweep / 2.0;
        const double r = std::fabs(rho);
        px = cx + r * std::cos(am);
        py = cy + r * std::sin(am);
    }
    CPoint m(RoundToInt(px), RoundToInt(py));
    // When both ends lie on one vertical or horizontal and the middle is at most 3 units off it,
    // the middle is put on that line, so a nearly flat arc becomes exactly straight: ends (0,0)
    // and (100,0) with middle (50,2) give (50,0).
    if (prevEnd.x == newEnd.x && std::abs(m.x - prevEnd.x) <= 3)
        m.x = prevEnd.x;
    else if (prevEnd.y == newEnd.y && std::abs(m.y - prevEnd.y) <= 3)
        m.y = prevEnd.y;
    *middle = m;
    return true;
}

// The first two clicks are the ends of one axis; the third gives only the half length of the
// other, by its distance from the first axis. The end q lies on a fixed side of the centre,
// whichever side was clicked: (0,0), (100,0) and a click at (50,30) give the centre (50,0) and q
// (50,-30).
void CRubberband::CalcEllipseSecondAxis(CPoint first, CPoint second, CPoint click, CPoint* centre, CPoint* q)
{
    CalcMidPoint(centre, first.x, first.y, second.x, second.y);
    const double b = RoundHalfAway(CalcDistanceToSegment(first, second, click));
    const double angle = CalcLineAngle(*centre, first) + kHalfPi;
    q->x = RoundToInt(centre->x + b * std::cos(angle));
    q->y = RoundToInt(centre->y + b * std::sin(angle));
}

// ---- state --------------------------------------------------------------------

void CRubberband::Reset()
{
    // Clears the drawn flags without drawing anything, so whatever is on screen must be drawn off
    // first or it can no longer be removed. The tool, the continue mode, the smooth-arc setting
    // and the document pointer are left alone.
    m_PunchPoints.clear();
    m_CurveArray.clear();
    m_CurrentPoint = CPunchPoint(0, 0, PP_START);
    m_PreviousPoint = CPunchPoint(0, 0, PP_START);
    m_MousePoint = CPoint(0, 0);
    m_AnchorPoint = CPoint(0, 0);
    m_ClickCount = 0;
    m_Started = false;
    m_RubberDrawn = false;
    m_Pending = false;
    m_SecondCurveSegment = false;
    m_ShapeComplete = false;
    m_RubberShape = CShape();
    m_RubberShape2 = CShape();
    m_RubberIsRect = false;
    m_RubberRect = CRect(0, 0, 0, 0);
    m_PathShown.clear();
    m_PathDrawn = false;
    m_NeedlePoints.clear();
    m_TrimByFeed.clear();
    m_LastNeedlePoint = CNeedlePoint();
    m_LastNeedlePoint.m_StitchOrFeed = kNeedleFeed;
    m_StitchStarted = false;
    m_StitchRubberDrawn = false;
    m_StitchesDrawn = false;
    m_StitchRubberFrom = CPoint(0, 0);
    m_StitchRubberEnd = CPoint(0, 0);
    m_StitchRubberStyle = PS_SOLID;
    m_BasteMode = false;
    // These hold pointers to arrays kept elsewhere, so clearing them ends the drag without
    // touching the arrays themselves.
    m_MovingPunchArrays.clear();
    m_MovingNeedleArrays.clear();
    m_MoveOffset = CSize(0, 0);
    m_MoveFeedbackDrawn = false;
    m_MoveShapes.clear();
    m_MoveStitches.clear();
    ResetPlaceFeedback();
}

// The result is both stored in out and returned. Stitch tools answer with the last needle point,
// because m_CurrentPoint belongs to shape input.
CPoint CRubberband::GetCurrentPoint(CPoint& out) const
{
    if (m_Tool >= kNone && m_Tool <= kEllipse)
        out = m_CurrentPoint;
    else if (IsStitchTool(m_Tool))
        out = m_LastNeedlePoint;
    else
        out = CPoint(0, 0);
    return out;
}

// Before the first click there is no last point, and out is left unchanged.
bool CRubberband::GetLastPoint(CPoint& out) const
{
    if (m_ClickCount == 0)
        return false;
    GetCurrentPoint(out);
    return true;
}

// Counts the start as well as the corners, so at least two sides must have been entered.
bool CRubberband::IsPolygonClosable() const
{
    return m_Tool == kPolygon && m_PunchPoints.size() >= 3;
}

// Returns false for no document, no outlines or an empty last entry, leaving *end as it was;
// callers then simply start no continued input.
bool CRubberband::LastOutlineEnd(CPoint* end) const
{
    if (m_pDocument == nullptr || m_pDocument->m_Outlines.empty() || !m_pDocument->m_Outlines.back())
        return false;
    m_pDocument->m_Outlines.back()->GetEndPoint(*end);
    return true;
}

// ---- clicks ---------------------------------------------------------------------

bool CRubberband::AddPoint(CDC* dc, COLORREF colour, int x, int y, bool orthogonal, bool angleSnap)
{
    if (m_Tool == kNone)
        return false;
    // Refused before any state changes, so an out-of-range click leaves the input exactly as it
    // was.
    if (!IsViewPointInModel(CPoint(x, y)))
        return false;
    if (IsStitchTool(m_Tool)) {
        // The first stitch click only sets the starting point. It has nothing to be constrained
        // against and there is no segment to draw yet.
        if (!m_StitchStarted) {
            StartStitchInput(x, y);
            return true;
        }
        return AddStitchPoint(dc, colour, x, y, orthogonal, angleSnap);
    }
    // A completed shape takes no more points; the view finishes it.
    if (m_ShapeComplete)
        return false;
    // A repeated click would make an element without length. The third click of a three-point
    // circle is the exception: on the second point, it makes the first and second points the ends
    // of a diameter.
    if (m_ClickCount > 0 && CPoint(x, y) == static_cast<CPoint>(m_CurrentPoint) &&
        !(m_Tool == kCircle && m_ClickCount == 2))
        return false;
    return AddShapePoint(dc, colour, x, y, orthogonal, angleSnap);
}

bool CRubberband::AddShapePoint(CDC* dc, COLORREF colour, int x, int y, bool orthogonal, bool angleSnap)
{
    // The first click is the same for every shape tool and does its own counting.
    if (m_ClickCount == 0) {
        StartShape(x, y);
        return true;
    }
    const CPoint click(x, y);
    bool accepted = false;
    switch (m_Tool) {
    case kStraightLine:
    case kPolygon:
        accepted = AddLinePoint(dc, colour, click, orthogonal, angleSnap);
        break;
    case kArc:
        accepted = AddArcPoint(dc, colour, click);
        break;
    case kSpline:
        accepted = AddSplinePoint(dc, colour, click);
        break;
    case kRectangle:
        accepted = AddRectanglePoint(click, orthogonal);
        break;
    case kCenterCircle:
        accepted = AddCenterCirclePoint(click);
        break;
    case kCircle:
        accepted = AddCirclePoint(click);
        break;
    case kEllipse:
        accepted = AddEllipsePoint(click, orthogonal, angleSnap);
        break;
    default:
        break;
    }
    // A refused click must not count, because m_ClickCount decides whether the next click starts a
    // shape or continues one.
    if (accepted)
        ++m_ClickCount;
    return accepted;
}

// Remembers the start in m_CurrentPoint but writes nothing to m_PunchPoints. The start enters the
// path with the first accepted element, so an empty path can still have a started shape.
void CRubberband::StartShape(int x, int y)
{
    int attribute = PP_START;
    if (m_Tool == kCenterCircle)
        attribute = PP_CIRCLE_CENTRE;
    else if (m_Tool == kCircle)
        attribute = PP_CIRCLE_3POINT;
    else if (m_Tool == kEllipse)
        attribute = PP_ELLIPSE;
    // The spline's start is also the current point, so that a click on it is refused
    // like any repeated click.
    m_CurrentPoint = CPunchPoint(x, y, attribute);
    // The curve array holds pairs, a position followed by its tangent. The second copy merely
    // fills the tangent's place until CalcSplineTangents is run over the array.
    if (m_Tool == kSpline) {
        m_CurveArray.push_back(CPoint(x, y));
        m_CurveArray.push_back(CPoint(x, y));
    }
    // The anchor stays at the first click while m_CurrentPoint can move on. The polygon's closing
    // line, the rectangle and the centre circle's preview are measured from it.
    m_AnchorPoint = CPoint(x, y);
    ++m_ClickCount;
    m_Started = true;
}

bool CRubberband::AddLinePoint(CDC* dc, COLORREF colour, CPoint click, bool orthogonal, bool angleSnap)
{
    // The constraint moves the click, so the repeat and range tests made on the raw position in
    // AddPoint have to be made again on the result.
    ConstrainPoint(m_CurrentPoint, orthogonal, angleSnap, &click);
    if (click == static_cast<CPoint>(m_CurrentPoint) || !IsViewPointInModel(click) ||
        !IsViewPointInModel(m_CurrentPoint))
        return false;
    // The first segment brings the start point with it; later segments find their start as the
    // last record.
    if (m_PunchPoints.empty())
        m_PunchPoints.push_back(m_CurrentPoint);
    m_PunchPoints.emplace_back(click.x, click.y, PP_LINE);
    RemoveRubber(dc);
    SyncPath(dc, colour);
    if (m_Tool == kPolygon)
        m_Pending = true;
    m_PreviousPoint = m_CurrentPoint;
    m_CurrentPoint = CPunchPoint(click.x, click.y, PP_LINE);
    return true;
}

// A curve point is followed by its tangent record, so for a path ending in one the last position
// is a step further back. An empty path gives -1.
int CRubberband::LastPositionalIndex() const
{
    int i = static_cast<int>(m_PunchPoints.size()) - 1;
    if (i >= 0 && m_PunchPoints[static_cast<std::size_t>(i)].attribute == PP_TANGENT)
        --i;
    return i;
}

// The last n positional records (tangent records skipped), oldest first; false when
// the path has fewer.
static bool LastPositions(const CPunchPointArray& path, int n, CPoint* out)
{
    // Fills out from its end: with n = 3 the newest position goes to out[2] and the oldest to
    // out[0]. When the path is too short, the front entries stay unset, so the result may be used
    // only after true.
    int found = 0;
    for (auto it = path.rbegin(); it != path.rend() && found < n; ++it) {
        if (it->attribute == PP_TANGENT)
            continue;
        out[n - 1 - found] = *it;
        ++found;
    }
    return found == n;
}

// A click can be one of three things: the end of an arc that joins smoothly and has its middle
// computed, the middle of a new arc, which is only remembered, or the end of an arc whose middle
// is pending.
bool CRubberband::AddArcPoint(CDC* dc, COLORREF colour, CPoint click)
{
    // A smooth join needs a finished arc directly before it. With a middle already pending, or
    // after a line or curve, the arc is entered with two clicks. BuildRubber and ClosePath test
    // the same condition and must stay in step with this one.
    const bool smooth =
        m_SmoothArc && !m_Pending && !m_PunchPoints.empty() && m_PunchPoints.back().attribute == PP_ARC_END;
    if (smooth) {
        CPoint prev[3];
        CPoint middle;
        if (!LastPositions(m_PunchPoints, 3, prev) ||
            !CalcSmoothArcMiddle(prev[0], prev[1], prev[2], click, &middle) || !IsViewPointInModel(middle))
            return false;
        // Built only to measure it, hence the colour 0. The box of the whole arc is checked
        // because its bulge can leave the model range while its three points are inside.
        const CShape arc = MakeShape(CShape::kArc, 0, ViewToModelPoint(prev[2]), ViewToModelPoint(middle),
                                     ViewToModelPoint(click));
        if (!IsRectInModelRange(arc.GetBoundingRect(true)))
            return false;
        m_PunchPoints.emplace_back(middle.x, middle.y, PP_ARC_MIDDLE);
        m_PunchPoints.emplace_back(click.x, click.y, PP_ARC_END);
        RemoveRubber(dc);
        SyncPath(dc, colour);
        // The computed middle counts as a click, so taking the arc back takes two.
        ++m_ClickCount;
        m_PreviousPoint = CPunchPoint(middle.x, middle.y, PP_ARC_MIDDLE);
        m_CurrentPoint = CPunchPoint(click.x, click.y, PP_ARC_END);
        return true;
    }
    // The path does not change yet: the middle waits in m_CurrentPoint and the arc's start in
    // m_PreviousPoint until the end is clicked.
    if (!m_Pending) {
        RemoveRubber(dc);
        m_Pending = true;
        m_PreviousPoint = m_CurrentPoint;
        m_CurrentPoint = CPunchPoint(click.x, click.y, PP_ARC_MIDDLE);
        return true;
    }
    // An end on the arc's own start would leave two distinct points, which do not determine a
    // circle. A click on the middle has been refused in AddPoint.
    if (click == static_cast<CPoint>(m_PreviousPoint))
        return false;
    const CShape arc = MakeShape(CShape::kArc, 0, ViewToModelPoint(m_PreviousPoint),
                                 ViewToModelPoint(m_CurrentPoint), ViewToModelPoint(click));
    if (!IsRectInModelRange(arc.GetBoundingRect(true)))
        return false;
    // Records are added only after the checks above, so a refused end leaves the start and the
    // middle pending for another try.
    if (m_PunchPoints.empty())
        m_PunchPoints.push_back(m_PreviousPoint);
    m_PunchPoints.emplace_back(m_CurrentPoint.x, m_CurrentPoint.y, PP_ARC_MIDDLE);
    m_PunchPoints.emplace_back(click.x, click.y, PP_ARC_END);
    RemoveRubber(dc);
    SyncPath(dc, colour);
    m_Pending = false;
    // Takes the middle from m_CurrentPoint, so it has to come before the next assignment.
    m_PreviousPoint = CPunchPoint(m_CurrentPoint.x, m_CurrentPoint.y, PP_ARC_MIDDLE);
    m_CurrentPoint = CPunchPoint(click.x, click.y, PP_ARC_END);
    return true;
}

// Gives the last two segments of an array of position and tangent pairs. With 8 entries there are
// 4 points: the last segment uses entries 4 to 7 and the one before it entries 2 to 5. Two points
// make one segment, and *before is then an empty shape.
bool CRubberband::BuildCurveShapes(const std::vector<CPoint>& curve, CShape* last, CShape* before) const
{
    const std::size_t n = curve.size() / 2;
    if (n < 2)
        return false;
    const auto segment = [&](std::size_t i) {
        // Positions are converted to model units, while the tangents are passed on unchanged, as
        // they are in the path records.
        return MakeShape(CShape::kCurve, 0, ViewToModelPoint(curve[2 * i]), curve[2 * i + 1],
                         ViewToModelPoint(curve[2 * i + 2]), curve[2 * i + 3]);
    };
    *last = segment(n - 2);
    *before = n >= 3 ? segment(n - 3) : CShape();
    return true;
}

// The path lags one click behind: a point's tangent depends on the point after it, so clicking P2
// commits P1 and leaves P2 pending. After P0, P1 and P2 the path holds P0, its tangent, P1 and its
// tangent.
bool CRubberband::AddSplinePoint(CDC* dc, COLORREF colour, CPoint click)
{
    // Added before the checks because the tangents have to be computed with the new point in
    // place; refuse takes the pair out again.
    m_CurveArray.push_back(click);
    m_CurveArray.push_back(click);
    // The run now has its first segment, but the tangent at its end is still open, so there is
    // nothing to commit.
    if (!m_Pending) {
        RemoveRubber(dc);
        m_PreviousPoint = m_CurrentPoint;
        m_CurrentPoint = CPunchPoint(click.x, click.y, PP_CURVE);
        m_Pending = true;
        m_SecondCurveSegment = true;
        return true;
    }
    const auto refuse = [&] {
        m_CurveArray.resize(m_CurveArray.size() - 2);
        return false;
    };
    if (CalcSplineTangents(m_CurveArray) < 0)
        return refuse();
    CShape last, before;
    if (!BuildCurveShapes(m_CurveArray, &last, &before))
        return refuse();
    // Both uncommitted segments are measured, because the new click also bends the segment before
    // the last one.
    CRect box = last.GetBoundingRect(true);
    if (before.type != CShape::kNone) {
        const CRect b = before.GetBoundingRect(true);
        box = CRect(std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
                    std::max(box.bottom, b.bottom));
    }
    if (!IsRectInModelRange(box))
        return refuse();

    const std::size_t n = m_CurveArray.size();
    const CPoint firstPoint = m_CurveArray[0], firstTangent = m_CurveArray[1];
    // The records that open a run depend on what stands before it: an empty path needs the start,
    // and a start or line end still needs an outgoing tangent. An existing curve end has an
    // incoming tangent already.
    if (m_PunchPoints.empty())
        m_PunchPoints.emplace_back(firstPoint.x, firstPoint.y, PP_START);
    if (m_PunchPoints.back().attribute != PP_TANGENT)
        m_PunchPoints.emplace_back(firstTangent.x, firstTangent.y, PP_TANGENT);
    // The run starts on an earlier curve's end. The corner keeps its incoming tangent, and the
    // same point is stored again with the outgoing one, giving the corner, its tangent, the repeat
    // and its tangent.
    if (m_PunchPoints.size() >= 2 && m_PunchPoints[m_PunchPoints.size() - 2].attribute == PP_CURVE_CORNER) {
        m_PunchPoints.emplace_back(firstPoint.x, firstPoint.y, PP_CURVE);
        m_PunchPoints.emplace_back(firstTangent.x, firstTangent.y, PP_TANGENT);
    }
    // Entries n - 4 and n - 3 are the last but one point and its tangent. With three points, n is
    // 6 and these are entries 2 and 3, the point P1.
    m_PunchPoints.emplace_back(m_CurveArray[n - 4].x, m_CurveArray[n - 4].y, PP_CURVE);
    m_PunchPoints.emplace_back(m_CurveArray[n - 3].x, m_CurveArray[n - 3].y, PP_TANGENT);
    RemoveRubber(dc);
    SyncPath(dc, colour);
    m_SecondCurveSegment = false;
    m_PreviousPoint = m_CurrentPoint;
    m_CurrentPoint = CPunchPoint(click.x, click.y, PP_CURVE);
    return true;
}

// One more click completes the shape: anchor (0,0) and click (30,20) store (0,0), (30,0), (30,20),
// (0,20) and a closing line that leads back to the anchor.
bool CRubberband::AddRectanglePoint(CPoint click, bool orthogonal)
{
    if (orthogonal)
        click = MakeSquare(m_AnchorPoint, click);
    // Squaring can push the corner further out than the mouse, so its range is tested here once
    // more.
    if (click == static_cast<CPoint>(m_CurrentPoint) || !IsViewPointInModel(m_AnchorPoint) ||
        !IsViewPointInModel(click))
        return false;
    const CPoint a = m_AnchorPoint;
    m_ShapeComplete = true;
    m_PunchPoints.emplace_back(a.x, a.y, PP_START);
    m_PunchPoints.emplace_back(click.x, a.y, PP_LINE);
    m_PunchPoints.emplace_back(click.x, click.y, PP_LINE);
    m_PunchPoints.emplace_back(a.x, click.y, PP_LINE);
    m_PunchPoints.emplace_back(0, 0, PP_CLOSING_LINE);
    return true;
}

bool CRubberband::AddCenterCirclePoint(CPoint click)
{
    // The radius is rounded in model units, and the circle's bounding square is tested, not just
    // the clicked rim point. BuildRubber computes the radius in the same way, so the preview has
    // the size that is tested here.
    const CPoint c = ViewToModelPoint(m_CurrentPoint);
    const int r = RoundToInt(CalcDistance(c, ViewToModelPoint(click)));
    if (!IsModelPointInRange(c.x - r, c.y - r) || !IsModelPointInRange(c.x + r, c.y + r))
        return false;
    m_ShapeComplete = true;
    // Centre and rim point carry the same attribute and are told apart by their order alone: the
    // centre comes first.
    m_PunchPoints.emplace_back(m_CurrentPoint.x, m_CurrentPoint.y, PP_CIRCLE_CENTRE);
    m_PunchPoints.emplace_back(click.x, click.y, PP_CIRCLE_CENTRE);
    return true;
}

bool CRubberband::AddCirclePoint(CPoint click)
{
    // The second click is only remembered, since two points do not fix a circle.
    if (!m_Pending) {
        m_Pending = true;
        m_PreviousPoint = m_CurrentPoint;
        m_CurrentPoint = CPunchPoint(click.x, click.y, PP_CIRCLE_3POINT);
        return true;
    }
    const CPoint a = ViewToModelPoint(m_PreviousPoint);
    CPoint b = ViewToModelPoint(m_CurrentPoint);
    const CPoint c = ViewToModelPoint(click);
    // Compared in model units. Equal points leave just two to work with, so these become the ends
    // of a diameter and b is replaced by another point for the three-point calculation.
    if (b == c)
        CalcCircleByDiameter(a, c, &b);
    CPoint centre;
    UINT radius = 0;
    // There is no circle through three points on one line. The click is refused with the first two
    // points still pending.
    if (CalcCircleFrom3Points(a, b, c, &centre, &radius) != kCircleFound)
        return false;
    const int r = static_cast<int>(radius);
    if (!IsModelPointInRange(centre.x - r, centre.y - r) || !IsModelPointInRange(centre.x + r, centre.y + r))
        return false;
    m_ShapeComplete = true;
    // The path is kept in view units, and b may have been replaced above, so it is converted back
    // instead of storing m_CurrentPoint.
    const CPoint bv = ModelToViewPoint(b);
    m_PunchPoints.emplace_back(m_PreviousPoint.x, m_PreviousPoint.y, PP_CIRCLE_3POINT);
    m_PunchPoints.emplace_back(bv.x, bv.y, PP_CIRCLE_3POINT);
    m_PunchPoints.emplace_back(click.x, click.y, PP_CIRCLE_3POINT);
    return true;
}

// The second click ends the first axis and may be constrained. The third sets the length of the
// second axis, which is perpendicular by construction, so no constraint is applied to it.
bool CRubberband::AddEllipsePoint(CPoint click, bool orthogonal, bool angleSnap)
{
    if (!m_Pending) {
        ConstrainPoint(m_CurrentPoint, orthogonal, angleSnap, &click);
        if (click == static_cast<CPoint>(m_CurrentPoint) || !IsViewPointInModel(click))
            return false;
        m_Pending = true;
        m_PreviousPoint = m_CurrentPoint;
        m_CurrentPoint = CPunchPoint(click.x, click.y, PP_ELLIPSE);
        return true;
    }
    const CPoint first = m_PreviousPoint;
    CPoint centre, q;
    CalcEllipseSecondAxis(first, m_CurrentPoint, click, &centre, &q);
    // Both full axes must reach the minimum, measured in view units; the factor 2 turns the half
    // axes into full ones.
    if (2.0 * CalcDistance(centre, first) < kMinEllipseAxis ||
        2.0 * CalcDistance(centre, q) < kMinEllipseAxis)
        return false;
    // The normalized ends serve the checks only. The records below keep the view positions as
    // computed.
    CPoint a1 = ViewToModelPoint(first), a2 = ViewToModelPoint(q);
    const CPoint mc = ViewToModelPoint(centre);
    if (!NormalizeEllipseAxes(mc, &a1, &a2))
        return false;
    const CShape ellipse = MakeShape(CShape::kEllipse, 0, mc, a1, a2);
    if (!IsRectInModelRange(ellipse.GetBoundingRect(true)))
        return false;
    // Mirrored through the centre: centre (50,0) and first (0,0) give (100,0). The order centre,
    // first, q, mirrored first, mirrored q is what CollectDraggedEllipse expects.
    const CPoint mirrorFirst(2 * centre.x - first.x, 2 * centre.y - first.y);
    const CPoint mirrorQ(2 * centre.x - q.x, 2 * centre.y - q.y);
    m_PunchPoints.emplace_back(centre.x, centre.y, PP_ELLIPSE);
    m_PunchPoints.emplace_back(first.x, first.y, PP_ELLIPSE);
    m_PunchPoints.emplace_back(q.x, q.y, PP_ELLIPSE);
    m_PunchPoints.emplace_back(mirrorFirst.x, mirrorFirst.y, PP_ELLIPSE);
    m_PunchPoints.emplace_back(mirrorQ.x, mirrorQ.y, PP_ELLIPSE);
    m_ShapeComplete = true;
    return true;
}

// ---- shape feedback ---------------------------------------------------------------

void CRubberband::DrawRubberLine(CDC* dc, COLORREF colour, int x, int y, bool orthogonal, bool angleSnap)
{
    // The stitch line takes the plain colour and the shape line the inverted one because they use
    // different raster operations. R2_NOTXORPEN with a colour gives the same pixels as R2_XORPEN
    // with its inverse.
    if (IsStitchTool(m_Tool))
        DrawStitchRubber(dc, colour, x, y, orthogonal, angleSnap);
    else
        DrawShapeRubber(dc, colour ^ 0xFFFFFF, x, y, orthogonal, angleSnap);
}

// Works out what the next click at p would add, without changing the input. The shapes are in
// model units, but the rectangle stays in view units because it is drawn directly.
void CRubberband::BuildRubber(CPoint p, bool orthogonal, bool angleSnap, COLORREF colour, CShape* first,
                              CShape* second, CRect* rect)
{
    *first = CShape();
    *second = CShape();
    *rect = CRect(0, 0, 0, 0);
    const CPoint current = m_CurrentPoint;
    const auto line = [&](CPoint from, CPoint to) {
        return MakeShape(CShape::kLine, colour, ViewToModelPoint(from), ViewToModelPoint(to));
    };
    switch (m_Tool) {
    case kStraightLine:
    case kPolygon: {
        ConstrainPoint(current, orthogonal, angleSnap, &p);
        *first = line(current, p);
        // Shows the side that would close the polygon. Before the first side exists, the anchor is
        // the current point, so both lines would coincide and XOR would wipe them out.
        if (m_Tool == kPolygon && !m_PunchPoints.empty())
            *second = line(m_AnchorPoint, p);
        break;
    }
    case kArc: {
        // The same test as in AddArcPoint, so the preview shows the arc that a click would store.
        // If no smooth arc exists, a straight line is shown.
        const bool smooth = m_SmoothArc && !m_Pending && !m_PunchPoints.empty() &&
                            m_PunchPoints.back().attribute == PP_ARC_END;
        CPoint prev[3];
        CPoint middle;
        if (smooth && LastPositions(m_PunchPoints, 3, prev) &&
            CalcSmoothArcMiddle(prev[0], prev[1], prev[2], p, &middle))
            *first = MakeShape(CShape::kArc, colour, ViewToModelPoint(current), ViewToModelPoint(middle),
                               ViewToModelPoint(p));
        else if (m_Pending)
            *first = MakeShape(CShape::kArc, colour, ViewToModelPoint(m_PreviousPoint),
                               ViewToModelPoint(current), ViewToModelPoint(p));
        else
            *first = line(current, p);
        break;
    }
    case kSpline: {
        // With one point in the run there is no curve to compute, so a line stands in for it.
        if (!m_Pending) {
            if (!m_CurveArray.empty())
                *first = line(m_CurveArray[0], p);
            break;
        }
        // A copy, because this runs for mouse positions that may never be clicked, and the entered
        // run must not take them in.
        std::vector<CPoint> curve = m_CurveArray;
        curve.push_back(p);
        curve.push_back(p);
        CShape last, before;
        // The path on screen ends at the last committed point, so both segments after it belong to
        // the rubber figure: the one to the pending point and the one on to the mouse. When no
        // tangents can be computed, nothing is shown.
        if (CalcSplineTangents(curve) >= 0 && BuildCurveShapes(curve, &last, &before)) {
            last.colour = colour;
            before.colour = colour;
            *first = last;
            *second = before;
        }
        break;
    }
    case kRectangle: {
        const CPoint corner = orthogonal ? MakeSquare(m_AnchorPoint, p) : p;
        *rect = CRect(std::min(m_AnchorPoint.x, corner.x), std::min(m_AnchorPoint.y, corner.y),
                      std::max(m_AnchorPoint.x, corner.x), std::max(m_AnchorPoint.y, corner.y));
        break;
    }
    case kCenterCircle: {
        const CPoint c = ViewToModelPoint(m_AnchorPoint);
        // The rim point is placed straight to the right of the centre; for this shape type it only
        // carries the radius.
        const int r = RoundToInt(CalcDistance(c, ViewToModelPoint(p)));
        *first = MakeShape(CShape::kCircle, colour, c, CPoint(c.x + r, c.y));
        break;
    }
    case kCircle: {
        if (!m_Pending) {
            *first = line(current, p);
            break;
        }
        const CPoint a = ViewToModelPoint(m_PreviousPoint);
        CPoint b = ViewToModelPoint(current);
        const CPoint c = ViewToModelPoint(p);
        // Mirrors AddCirclePoint, so hovering over the second point previews the circle on that
        // diameter.
        if (b == c)
            CalcCircleByDiameter(a, c, &b);
        *first = MakeShape(CShape::kCircle3Points, colour, a, b, c);
        break;
    }
    case kEllipse: {
        if (!m_Pending) {
            ConstrainPoint(current, orthogonal, angleSnap, &p);
            *first = line(current, p);
            break;
        }
        CPoint centre, q;
        CalcEllipseSecondAxis(m_PreviousPoint, current, p, &centre, &q);
        CPoint a1 = ViewToModelPoint(m_PreviousPoint), a2 = ViewToModelPoint(q);
        const CPoint mc = ViewToModelPoint(centre);
        NormalizeEllipseAxes(mc, &a1, &a2);
        *first = MakeShape(CShape::kEllipse, colour, mc, a1, a2);
        break;
    }
    default:
        break;
    }
}

// Toggles the stored figure: one call shows it and an identical second call removes it. It does
// not touch m_RubberDrawn, which is the caller's task.
void CRubberband::DrawStoredRubber(CDC* dc) const
{
    if (dc == nullptr)
        return;
    if (m_RubberIsRect) {
        const CPen oldPen = dc->SelectObject(CPen(PS_SOLID, 0, m_RubberShape.colour));
        // The empty brush keeps the rectangle's inside unpainted; a filled one would invert the
        // drawing behind it.
        const CGdiObject oldBrush = dc->SelectStockObject(NULL_BRUSH);
        const int oldRop = dc->SetROP2(R2_XORPEN);
        dc->Rectangle(m_RubberRect);
        dc->SetROP2(oldRop);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
        return;
    }
    m_RubberShape.Draw(dc, R2_XORPEN);
    m_RubberShape2.Draw(dc, R2_XORPEN);
}

// May be called at any time, since it does nothing when no figure is shown. Drawing twice without
// the flag would bring the figure back instead of removing it.
void CRubberband::RemoveRubber(CDC* dc)
{
    if (!m_RubberDrawn)
        return;
    DrawStoredRubber(dc);
    m_RubberDrawn = false;
}

void CRubberband::DrawShapeRubber(CDC* dc, COLORREF xorColour, int x, int y, bool orthogonal, bool angleSnap)
{
    // Before the first click there is no starting point to draw from, and a completed shape has no
    // next point to preview.
    if (!m_Started || m_ShapeComplete || IsStitchTool(m_Tool) || m_Tool == kNone)
        return;
    // The old figure goes first, because removing it needs the stored shapes that are overwritten
    // below.
    RemoveRubber(dc);
    CShape first, second;
    CRect rect;
    BuildRubber(CPoint(x, y), orthogonal, angleSnap, xorColour, &first, &second, &rect);
    m_RubberShape = first;
    m_RubberShape2 = second;
    // Set separately because BuildRubber leaves the shapes empty for a rectangle, while
    // DrawStoredRubber takes the rectangle's pen colour from here.
    m_RubberShape.colour = xorColour;
    m_RubberIsRect = m_Tool == kRectangle;
    m_RubberRect = rect;
    DrawStoredRubber(dc);
    // The mouse position is kept as given, before any constraint.
    m_MousePoint = CPoint(x, y);
    m_RubberDrawn = true;
}

void CRubberband::DrawLastPathSegment(CDC* dc, COLORREF colour, int rop) const
{
    const int n = static_cast<int>(m_PunchPoints.size());
    if (dc == nullptr || n < 2)
        return;
    const auto at = [&](int i) { return m_PunchPoints[static_cast<std::size_t>(i)]; };
    CShape shape;
    switch (at(n - 1).attribute) {
    case PP_LINE: {
        // A tangent before the line's end belongs to the curve point ahead of it, so the line
        // starts one record further back: for curve, tangent, line it runs from n - 3 to n - 1.
        const int from = at(n - 2).attribute == PP_TANGENT ? n - 3 : n - 2;
        if (from < 0)
            return;
        shape = MakeShape(CShape::kLine, colour, ViewToModelPoint(at(from)), ViewToModelPoint(at(n - 1)));
        break;
    }
    case PP_ARC_END: {
        if (n < 3)
            return;
        // The usual order is start, middle, end. After a curve, its tangent sits between start and
        // middle, which puts the start at n - 4.
        const int start = n >= 4 && at(n - 3).attribute == PP_TANGENT ? n - 4 : n - 3;
        shape = MakeShape(CShape::kArc, colour, ViewToModelPoint(at(start)), ViewToModelPoint(at(n - 2)),
                          ViewToModelPoint(at(n - 1)));
        break;
    }
    case PP_TANGENT:
        if (n < 4)
            return;
        // A curve segment takes the last four records: start, start tangent, end and end tangent.
        // The tangents go in unconverted.
        shape = MakeShape(CShape::kCurve, colour, ViewToModelPoint(at(n - 4)), at(n - 3),
                          ViewToModelPoint(at(n - 2)), at(n - 1));
        break;
    default:
        return;
    }
    shape.Draw(dc, rop);
}

void CRubberband::DrawPath(CDC* dc, COLORREF colour, int rop, const CPunchPointArray& path) const
{
    if (dc != nullptr)
        DrawOutlinePunchPoints(dc, colour, rop, true, DisplayPath(path));
}

// Call this after changing m_PunchPoints. The old figure is rebuilt from m_PathShown, so the
// colour has to be the one it was drawn in, or the XOR leaves traces.
void CRubberband::SyncPath(CDC* dc, COLORREF colour)
{
    // Only the elements that differ are drawn off and on: a click costs its own
    // segment, whatever the length of the path.
    const CShapeList before = m_PathDrawn ? PathShapes(m_PathShown, colour) : CShapeList();
    const CShapeList after = PathShapes(m_PunchPoints, colour);
    auto b = before.begin();
    auto a = after.begin();
    // Skips the common beginning. From the first difference on, the remaining old elements are
    // drawn off and the remaining new ones on.
    while (b != before.end() && a != after.end() && SameShape(*b, *a)) {
        ++b;
        ++a;
    }
    if (dc != nullptr) {
        for (; b != before.end(); ++b)
            b->Draw(dc, R2_XORPEN);
        for (; a != after.end(); ++a)
            a->Draw(dc, R2_XORPEN);
    }
    // A path without drawable elements counts as not drawn, so nobody later tries to remove it.
    m_PathShown = m_PunchPoints;
    m_PathDrawn = !after.empty();
}

// Restores the feedback on a surface that has lost it. The flags stay as they are, because they
// describe what should be visible; on an intact surface the inverting parts would vanish instead.
void CRubberband::RedrawFeedback(CDC* dc, COLORREF colour, int rop)
{
    if (dc == nullptr)
        return;
    if (m_PathDrawn)
        DrawPath(dc, colour, rop, m_PathShown);
    if (m_RubberDrawn)
        DrawStoredRubber(dc);
    if (m_StitchesDrawn)
        DrawStitchPoints(dc, colour, rop);
    if (m_StitchRubberDrawn)
        DrawStoredStitchRubber(dc, colour);
    if (m_MoveFeedbackDrawn)
        DrawStoredMoveFeedback(dc);
    RedrawPlaceFeedback(dc, colour, rop);
}

// Everything drawn is removed while its stored data still exists; Reset then discards both the
// data and the input.
void CRubberband::EraseFeedback(CDC* dc, COLORREF colour)
{
    if (dc != nullptr) {
        if (m_PathDrawn)
            DrawPath(dc, colour, R2_XORPEN, m_PathShown);
        RemoveRubber(dc);
        if (m_StitchesDrawn)
            DrawStitchPoints(dc, colour, R2_XORPEN);
        RemoveStitchRubber(dc, colour);
        RemoveMoveFeedback(dc);
    }
    ErasePlaceFeedback(dc, colour);
    Reset();
}

// ---- finishing and tool changes ----------------------------------------------------

bool CRubberband::IsShapeInputComplete(bool leaveOpen) const
{
    const std::size_t n = m_PunchPoints.size();
    if (n < 2) {
        // A closed figure needs more than one stored record. An open one can do with a pending
        // click, because FlushPendingPoint turns a lone arc middle or spline point into a line.
        if (!leaveOpen)
            return false;
        return (m_PreviousPoint.attribute == PP_START &&
                (m_CurrentPoint.attribute == PP_ARC_MIDDLE || m_CurrentPoint.attribute == PP_CURVE) &&
                m_Pending) ||
               (m_PreviousPoint.attribute == PP_CURVE && m_Pending);
    }
    if (m_Tool == kPolygon)
        return n >= 3;
    if (leaveOpen)
        return true;
    switch (m_Tool) {
    // Closing needs a third point, since with two the closing line would run back over the first.
    // For arcs and splines a pending click can be that third point.
    case kStraightLine:
        return n >= 3;
    case kArc:
    case kSpline:
        return n >= 3 || (n == 2 && m_Pending);
    default:
        return false;
    }
}

// Commits a click that waits for a successor which will not come. The tool passed in is the one
// the click was made with, and during a tool change that is the old one.
void CRubberband::FlushPendingPoint(int tool)
{
    if (!m_Pending)
        return;
    // An arc middle without an end becomes the end of a straight line from the arc's start.
    if (tool == kArc && m_CurrentPoint.attribute == PP_ARC_MIDDLE) {
        if (m_PunchPoints.empty())
            m_PunchPoints.push_back(m_PreviousPoint);
        m_CurrentPoint.attribute = PP_LINE;
        m_PunchPoints.push_back(m_CurrentPoint);
        m_Pending = false;
        return;
    }
    if (tool != kSpline || m_CurveArray.size() < 4)
        return;
    const std::size_t n = m_CurveArray.size();
    const CPoint last = m_CurveArray[n - 2];
    if (n == 4) {
        // One segment only: it goes in as a line. A run begun on an earlier curve's
        // end gives that point back its plain curve attribute.
        if (m_PunchPoints.empty())
            m_PunchPoints.emplace_back(m_CurveArray[0].x, m_CurveArray[0].y, PP_START);
        const std::size_t k = m_PunchPoints.size();
        // The corner was set for a run with a tangent of its own. The line that replaces the run
        // has none, so the point is an ordinary curve end again.
        if (k >= 2 && m_PunchPoints[k - 2].attribute == PP_CURVE_CORNER)
            m_PunchPoints[k - 2].attribute = PP_CURVE;
        m_PunchPoints.emplace_back(last.x, last.y, PP_LINE);
        m_CurrentPoint = CPunchPoint(last.x, last.y, PP_LINE);
        m_Pending = false;
        return;
    }
    // On failure the path is left unchanged and the point stays pending.
    if (CalcSplineTangents(m_CurveArray) < 0)
        return;
    if (m_PunchPoints.empty()) {
        m_PunchPoints.emplace_back(m_CurveArray[0].x, m_CurveArray[0].y, PP_START);
        m_PunchPoints.emplace_back(m_CurveArray[1].x, m_CurveArray[1].y, PP_TANGENT);
        m_PunchPoints.emplace_back(m_CurveArray[2].x, m_CurveArray[2].y, PP_CURVE);
        m_PunchPoints.emplace_back(m_CurveArray[3].x, m_CurveArray[3].y, PP_TANGENT);
    }
    // The last committed point's tangent is replaced by the current one, then the pending point
    // follows with its own. For P0 to P3, n is 8: entry 5 replaces the tangent of P2, and entries
    // 6 and 7 add P3.
    if (!m_PunchPoints.empty() && m_PunchPoints.back().attribute == PP_TANGENT)
        m_PunchPoints.pop_back();
    m_PunchPoints.emplace_back(m_CurveArray[n - 3].x, m_CurveArray[n - 3].y, PP_TANGENT);
    m_PunchPoints.emplace_back(last.x, last.y, PP_CURVE);
    m_PunchPoints.emplace_back(m_CurveArray[n - 1].x, m_CurveArray[n - 1].y, PP_TANGENT);
    m_Pending = false;
}

// Ends the path with a closing record, which stands for the first point and therefore holds (0,
// 0). A pending click is worked in first, as far as the tool allows.
void CRubberband::ClosePath()
{
    switch (m_Tool) {
    case kStraightLine:
    case kPolygon:
        m_PunchPoints.emplace_back(0, 0, PP_CLOSING_LINE);
        break;
    case kArc: {
        CPoint prev[3];
        CPoint middle;
        if (m_SmoothArc && !m_Pending && !m_PunchPoints.empty() &&
            m_PunchPoints.back().attribute == PP_ARC_END) {
            // Closes with an arc that continues smoothly from the last one to the path's start. If
            // there is no such arc, a straight line closes the path.
            if (LastPositions(m_PunchPoints, 3, prev) &&
                CalcSmoothArcMiddle(prev[0], prev[1], prev[2], m_PunchPoints.front(), &middle)) {
                m_PunchPoints.emplace_back(middle.x, middle.y, PP_ARC_MIDDLE);
                m_PunchPoints.emplace_back(0, 0, PP_CLOSING_ARC);
            } else {
                m_PunchPoints.emplace_back(0, 0, PP_CLOSING_LINE);
            }
        } else if (m_Pending && m_CurrentPoint.attribute == PP_ARC_MIDDLE) {
            if (m_PunchPoints.empty())
                m_PunchPoints.push_back(m_PreviousPoint);
            // The pending click becomes the middle of the closing arc, which runs from the last
            // point through it and back to the start.
            m_PunchPoints.emplace_back(m_CurrentPoint.x, m_CurrentPoint.y, PP_ARC_MIDDLE);
            m_PunchPoints.emplace_back(0, 0, PP_CLOSING_ARC);
        } else {
            m_PunchPoints.emplace_back(0, 0, PP_CLOSING_LINE);
        }
        m_Pending = false;
        break;
    }
    case kSpline: {
        const std::size_t k = m_PunchPoints.size();
        // Without a pending point this run has no segment to bend towards the start. A corner
        // prepared for it becomes a plain curve point again and a line closes the path.
        if (!m_Pending || m_CurveArray.size() < 4) {
            if (k >= 2 && m_PunchPoints[k - 2].attribute == PP_CURVE_CORNER)
                m_PunchPoints[k - 2].attribute = PP_CURVE;
            m_PunchPoints.emplace_back(0, 0, PP_CLOSING_LINE);
            break;
        }
        // The path may have begun with another tool, so its own first record is the target, and
        // not the first point of this run.
        const CPoint first = m_PunchPoints.empty() ? m_CurveArray[0] : static_cast<CPoint>(m_PunchPoints[0]);
        m_CurveArray.push_back(first);
        m_CurveArray.push_back(first);
        if (CalcSplineTangents(m_CurveArray) < 0) {
            // The closing point repeats the last one: close with a line instead.
            m_CurveArray.resize(m_CurveArray.size() - 2);
            // The closing pair has been taken out again, so the pending point is flushed with the
            // tangents of the open curve.
            FlushPendingPoint(kSpline);
            m_PunchPoints.emplace_back(0, 0, PP_CLOSING_LINE);
            break;
        }
        const std::size_t n = m_CurveArray.size() / 2; // points, the closing one last
        const auto point = [&](std::size_t i) { return m_CurveArray[2 * i]; };
        const auto tangent = [&](std::size_t i) { return m_CurveArray[2 * i + 1]; };
        if (k >= 2 && m_PunchPoints[k - 2].attribute == PP_CURVE) {
            // This run's records are in the path up to the last committed point.
            m_PunchPoints.pop_back();
            // Point n - 3 is the last committed one. With P0, P1, P2 and the closing point, n is 4
            // and the tangent of P1 is replaced by the one computed for the closed run.
            m_PunchPoints.emplace_back(tangent(n - 3).x, tangent(n - 3).y, PP_TANGENT);
        } else {
            if (m_PunchPoints.empty())
                m_PunchPoints.emplace_back(point(0).x, point(0).y, PP_START);
            else if (k >= 2 && m_PunchPoints[k - 2].attribute == PP_CURVE_CORNER)
                m_PunchPoints.emplace_back(point(0).x, point(0).y, PP_CURVE);
            // The run has no records yet: its first point is in the path or has just been added,
            // and here it receives its outgoing tangent.
            m_PunchPoints.emplace_back(tangent(0).x, tangent(0).y, PP_TANGENT);
            // Covers the points between the first and the last clicked one. For a run of one
            // segment, n is 3 with the closing point and the loop does not run.
            for (std::size_t i = 1; i + 2 < n; ++i) {
                m_PunchPoints.emplace_back(point(i).x, point(i).y, PP_CURVE);
                m_PunchPoints.emplace_back(tangent(i).x, tangent(i).y, PP_TANGENT);
            }
        }
        m_PunchPoints.emplace_back(point(n - 2).x, point(n - 2).y, PP_CURVE);
        m_PunchPoints.emplace_back(tangent(n - 2).x, tangent(n - 2).y, PP_TANGENT);
        // The closing record is followed by a tangent of its own, the direction in which the curve
        // arrives at the first point.
        m_PunchPoints.emplace_back(0, 0, PP_CLOSING_CURVE);
        m_PunchPoints.emplace_back(tangent(n - 1).x, tangent(n - 1).y, PP_TANGENT);
        m_Pending = false;
        break;
    }
    default:
        break;
    }
}

// Finishes the input and replaces the contents of out with it in model units. Afterwards the input
// is empty or, in continue mode, already started at the end of this outline.
void CRubberband::TakePunchPoints(CDC* dc, COLORREF colour, bool leaveOpen, CPunchPointArray& out)
{
    // Everything on screen goes; the hand-over then changes the records freely.
    if (dc != nullptr) {
        if (m_PathDrawn)
            DrawPath(dc, colour, R2_XORPEN, m_PathShown);
        RemoveRubber(dc);
        RemoveStitchRubber(dc, colour);
        RemoveMoveFeedback(dc);
    }
    m_PathDrawn = false;
    if (IsPathTool(m_Tool)) {
        // A polygon is closed whatever leaveOpen says. Rectangles, circles and ellipses have
        // stored their full records and skip this step.
        if (m_Tool == kPolygon || !leaveOpen)
            ClosePath();
        else
            FlushPendingPoint(m_Tool);
    }
    const std::size_t n = m_PunchPoints.size();
    // A spline run that was begun but got no points would leave a corner without its repeat, so
    // the corner falls back to a plain curve point.
    if (n >= 2 && m_PunchPoints[n - 2].attribute == PP_CURVE_CORNER)
        m_PunchPoints[n - 2].attribute = PP_CURVE;

    out.clear();
    out.reserve(n);
    for (const CPunchPoint& p : m_PunchPoints) {
        CPunchPoint q = p;
        // Conversion is done on a copy, since the view positions in m_PunchPoints are needed again
        // below.
        if (!IsUnconverted(q.attribute))
            ViewToModel(&q);
        out.push_back(q);
    }

    CPoint end;
    bool keep = false;
    if (m_Continue && !m_PunchPoints.empty()) {
        // Picks the record where the next shape starts. Closed paths and three-point circles
        // continue from record 0, a centre circle from its rim point and an ellipse from its first
        // axis end, both record 1; an open path continues from its last position.
        int i = LastPositionalIndex();
        const int a = m_PunchPoints[static_cast<std::size_t>(i)].attribute;
        if (a == PP_CLOSING_LINE || a == PP_CLOSING_ARC || a == PP_CLOSING_CURVE || a == PP_CIRCLE_3POINT)
            i = 0;
        else if (a == PP_CIRCLE_CENTRE || a == PP_ELLIPSE)
            i = 1;
        end = m_PunchPoints[static_cast<std::size_t>(i)];
        keep = true;
    }
    // The end point has been copied out by now, because Reset empties the path it came from.
    Reset();
    if (keep)
        StartShape(end.x, end.y);
}

// Discards the unfinished input, then starts afresh at the end of the document's last outline if
// continue mode is on and there is one.
void CRubberband::ResetAndContinue(CDC* dc, COLORREF colour)
{
    EraseFeedback(dc, colour);
    CPoint end;
    if (!m_Continue || !LastOutlineEnd(&end))
        return;
    if (IsStitchTool(m_Tool))
        StartStitchInput(end.x, end.y);
    else if (m_Tool != kNone)
        StartShape(end.x, end.y);
}

void CRubberband::SetTool(CDC* dc, COLORREF colour, int tool)
{
    // Kept because the pending click below has to be flushed by the rules of the tool that entered
    // it.
    const int old = m_Tool;
    RemoveRubber(dc);
    RemoveStitchRubber(dc, colour);
    // Changing from a shape to stitches in continue mode drops the unfinished shape here. That
    // also empties the needle list, so the stitch branch below goes on to start a new run.
    if (m_Continue && old >= kStraightLine && old <= kEllipse && old != kCenterCircle && IsStitchTool(tool))
        EraseFeedback(dc, colour);
    m_Tool = tool;

    // Lines, arcs and splines can be mixed in one path, so changing between them goes on with the
    // points already entered. A polygon is excluded and begins anew.
    if (IsPathTool(tool) && tool != kPolygon) {
        FlushPendingPoint(old);
        if (!m_PunchPoints.empty() && old >= kNone && old <= kSpline) {
            // The path goes on from its last point.
            m_Pending = false;
            m_SecondCurveSegment = false;
            m_CurveArray.clear();
            const std::size_t n = m_PunchPoints.size();
            // A spline that follows a curve needs an outgoing tangent of its own, which the corner
            // attribute announces to AddSplinePoint. With another tool, a corner left by an unused
            // spline start is set back to a plain curve point.
            if (n >= 2 && m_PunchPoints[n - 1].attribute == PP_TANGENT)
                m_PunchPoints[n - 2].attribute = tool == kSpline ? PP_CURVE_CORNER : PP_CURVE;
            const CPunchPoint& last = m_PunchPoints[static_cast<std::size_t>(LastPositionalIndex())];
            m_CurrentPoint = CPunchPoint(last.x, last.y, last.attribute);
            // The new run starts at the path's last point, with the same filled pair that
            // StartShape would push for a first click.
            if (tool == kSpline) {
                m_CurveArray.push_back(last);
                m_CurveArray.push_back(last);
            }
            // Flushing may have added an element that is not on screen yet.
            SyncPath(dc, colour);
            return;
        }
        ResetAndContinue(dc, colour);
        return;
    }
    if (tool >= kPolygon && tool <= kEllipse) {
        ResetAndContinue(dc, colour);
        return;
    }
    if (IsStitchTool(tool)) {
        // Changing between stitch and feed in the middle of a run keeps the points; the new tool
        // decides the kind of those that follow.
        if (!m_NeedlePoints.empty())
            return;
        ResetAndContinue(dc, colour);
    }
}

// Switching on starts an unclicked tool at the last outline's end. Switching off withdraws input
// that has not got beyond its first clicks, and leaves longer input alone.
void CRubberband::SetContinue(CDC* dc, COLORREF colour, bool on)
{
    m_Continue = on;
    if (m_Tool < kStraightLine || m_Tool > kFeed)
        return;
    CPoint end;
    if (on && m_ClickCount == 0 && LastOutlineEnd(&end)) {
        if (IsStitchTool(m_Tool))
            StartStitchInput(end.x, end.y);
        else
            StartShape(end.x, end.y);
    } else if (!on && (m_ClickCount == 1 || (m_ClickCount == 2 && m_Tool == kCircle))) {
        EraseFeedback(dc, colour);
    }
}

// ---- manual stitches and feeds --------------------------------------------------------

void CRubberband::StartStitchInput(int x, int y)
{
    // The run's first point is stored as a feed. m_TrimByFeed gets one entry for each needle
    // point, and both lists must grow and shrink together.
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kNeedleFeed;
    m_LastNeedlePoint = p;
    m_NeedlePoints.push_back(p);
    m_TrimByFeed.push_back(false);
    ++m_ClickCount;
    m_StitchStarted = true;
}

void CRubberband::DrawTrimMarks(CDC* dc, const CNeedlePoint& point)
{
    if (dc == nullptr || (point.m_CodeFlags & kCodeTrim) == 0)
        return;
    // The point is converted in a copy, because the list itself stays in view units until the
    // hand-over.
    CNeedlePoint model = point;
    ViewToModel(&model);
    model.DrawCodeMarks(dc);
    // Unlike the inverted lines, a mark does not disappear when drawn again, so it is noted that
    // some are on screen.
    m_OpaqueMarksDrawn = true;
}

bool CRubberband::AddStitchPoint(CDC* dc, COLORREF colour, int x, int y, bool orthogonal, bool angleSnap)
{
    CPoint click(x, y);
    // There is no test for a repeated position: a stitch on the previous point is accepted, unlike
    // a repeated click in shape input.
    ConstrainPoint(m_LastNeedlePoint, orthogonal, angleSnap, &click);
    if (!IsViewPointInModel(click))
        return false;
    CNeedlePoint p;
    p.x = click.x;
    p.y = click.y;
    p.m_StitchOrFeed = m_Tool == kFeed ? kNeedleFeed : kNeedleStitch;
    // Outside baste mode, a feed puts a Trim on the point it starts from. m_TrimByFeed records
    // this only when the Trim was not there before, so undoing the feed later leaves an earlier
    // Trim in place.
    if (!m_BasteMode && p.m_StitchOrFeed == kNeedleFeed) {
        CNeedlePoint& tail = m_NeedlePoints.back();
        if ((tail.m_CodeFlags & kCodeTrim) == 0) {
            tail.m_CodeFlags |= kCodeTrim;
            m_TrimByFeed.back() = true;
        }
        DrawTrimMarks(dc, tail);
    }
    m_NeedlePoints.push_back(p);
    m_TrimByFeed.push_back(false);
    RemoveStitchRubber(dc, colour);
    // The colour is inverted for R2_XORPEN, and DrawLastStitchSegment inverts it back for its own
    // raster operation, so the segment appears in the pen that DrawStitchPoints uses.
    DrawLastStitchSegment(dc, colour ^ 0xFFFFFF, R2_XORPEN);
    m_StitchesDrawn = true;
    ++m_ClickCount;
    m_LastNeedlePoint = p;
    return true;
}

// Draws between stored ends in the stored style, but in the colour of the caller, who must pass
// the same colour to show and to remove the line.
void CRubberband::DrawStoredStitchRubber(CDC* dc, COLORREF colour) const
{
    if (dc == nullptr)
        return;
    const CPen oldPen = dc->SelectObject(CPen(m_StitchRubberStyle, 0, colour));
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    dc->MoveTo(m_StitchRubberFrom);
    dc->LineTo(m_StitchRubberEnd);
    dc->SetROP2(oldRop);
    dc->SelectObject(oldPen);
}

void CRubberband::RemoveStitchRubber(CDC* dc, COLORREF colour)
{
    if (!m_StitchRubberDrawn)
        return;
    DrawStoredStitchRubber(dc, colour);
    m_StitchRubberDrawn = false;
}

void CRubberband::DrawStitchRubber(CDC* dc, COLORREF colour, int x, int y, bool orthogonal, bool angleSnap)
{
    if (!m_StitchStarted || dc == nullptr)
        return;
    CPoint p(x, y);
    ConstrainPoint(m_LastNeedlePoint, orthogonal, angleSnap, &p);
    // Removal uses the stored ends, so it comes before they are replaced.
    RemoveStitchRubber(dc, colour);
    m_StitchRubberFrom = m_LastNeedlePoint;
    m_StitchRubberEnd = p;
    m_StitchRubberStyle = m_Tool == kFeed ? PS_DOT : PS_SOLID;
    DrawStoredStitchRubber(dc, colour);
    m_MousePoint = CPoint(x, y);
    m_StitchRubberDrawn = true;
}

// One stitch segment in the pen of its end point's kind. Every segment starts its own
// dash pattern, so a segment drawn alone and the whole list drawn at once cover the same
// pixels and remove each other.
static void DrawStitchSegment(CDC* dc, COLORREF colour, const CNeedlePoint& from, const CNeedlePoint& to)
{
    const CPen oldPen =
        dc->SelectObject(CPen(to.m_StitchOrFeed == kNeedleFeed ? PS_DOT : PS_SOLID, 0, colour));
    dc->MoveTo(from);
    dc->LineTo(to);
    dc->SelectObject(oldPen);
}

void CRubberband::DrawLastStitchSegment(CDC* dc, COLORREF colour, int rop)
{
    if (dc == nullptr || m_NeedlePoints.size() < 2)
        return;
    // XOR with one colour equals NOTXOR with its inverse. Using that form here lets a segment
    // drawn alone be removed by DrawStitchPoints or by UndoLastStitchPoint, which draw the plain
    // colour with R2_NOTXORPEN.
    if (rop == R2_XORPEN) {
        colour ^= 0xFFFFFF;
        rop = R2_NOTXORPEN;
    }
    const int oldRop = dc->SetROP2(rop);
    const auto tail = std::prev(m_NeedlePoints.end());
    DrawStitchSegment(dc, colour, *std::prev(tail), *tail);
    dc->SetROP2(oldRop);
    DrawTrimMarks(dc, *tail);
}

void CRubberband::DrawStitchPoints(CDC* dc, COLORREF colour, int rop)
{
    if (dc == nullptr || m_NeedlePoints.empty())
        return;
    // The colour stays as passed, because R2_NOTXORPEN takes it uninverted; a different raster
    // operation is used as given.
    const int oldRop = dc->SetROP2(rop == R2_XORPEN ? R2_NOTXORPEN : rop);
    for (auto it = std::next(m_NeedlePoints.begin()); it != m_NeedlePoints.end(); ++it)
        DrawStitchSegment(dc, colour, *std::prev(it), *it);
    dc->SetROP2(oldRop);
    for (const CNeedlePoint& p : m_NeedlePoints)
        DrawTrimMarks(dc, p);
}

void CRubberband::UndoLastStitchPoint(CDC* dc, COLORREF colour)
{
    if (m_NeedlePoints.empty())
        return;
    // Only the starting point is left. In continue mode it is kept, so the run stays ready for the
    // next stitch; otherwise the whole input is dropped.
    if (m_NeedlePoints.size() == 1) {
        if (!m_Continue) {
            RemoveStitchRubber(dc, colour);
            EraseFeedback(dc, colour);
        }
        return;
    }
    const bool rubberWasDrawn = m_StitchRubberDrawn;
    RemoveStitchRubber(dc, colour);
    if (dc != nullptr) {
        // Drawing the last segment once more removes it, which needs both of its ends and so
        // happens before the list is shortened.
        const int oldRop = dc->SetROP2(R2_NOTXORPEN);
        const auto tail = std::prev(m_NeedlePoints.end());
        DrawStitchSegment(dc, colour, *std::prev(tail), *tail);
        dc->SetROP2(oldRop);
    }
    // Read before the point is popped, since the Trim below may be taken back only if the removed
    // point was a feed.
    const bool removedFeed = m_NeedlePoints.back().m_StitchOrFeed == kNeedleFeed;
    m_NeedlePoints.pop_back();
    m_TrimByFeed.pop_back();
    // The Trim this feed put on the point before it goes with it; its icon goes with
    // the next repaint.
    if (removedFeed && m_TrimByFeed.back()) {
        m_NeedlePoints.back().m_CodeFlags &= ~kCodeTrim;
        m_TrimByFeed.back() = false;
    }
    m_LastNeedlePoint = m_NeedlePoints.back();
    // The tool follows the point that is now last. Undoing back to the first point therefore
    // selects the feed tool, because that point is stored as a feed.
    m_Tool = m_LastNeedlePoint.m_StitchOrFeed == kNeedleFeed ? kFeed : kStitch;
    --m_ClickCount;
    m_StitchesDrawn = m_NeedlePoints.size() >= 2;
    // The line to the mouse started at the removed point, so it is shown again from the new last
    // one. It runs to the plain mouse position, without a constraint.
    if (rubberWasDrawn)
        DrawStitchRubber(dc, colour, m_MousePoint.x, m_MousePoint.y, false, false);
}

// Replaces the contents of out with the points in model units and clears the input. In continue
// mode a new run begins at the last point, which is then stored again as that run's first feed.
void CRubberband::TakeNeedlePoints(CDC* dc, COLORREF colour, CNeedlePointArray& out)
{
    if (dc != nullptr) {
        if (m_StitchesDrawn)
            DrawStitchPoints(dc, colour, R2_XORPEN);
        RemoveStitchRubber(dc, colour);
        if (m_PathDrawn)
            DrawPath(dc, colour, R2_XORPEN, m_PathShown);
        RemoveRubber(dc);
        RemoveMoveFeedback(dc);
    }
    out.clear();
    out.reserve(m_NeedlePoints.size());
    for (const CNeedlePoint& p : m_NeedlePoints) {
        CNeedlePoint q = p;
        ViewToModel(&q);
        out.push_back(q);
    }
    const bool keep = m_Continue && !m_NeedlePoints.empty();
    // Copied in view units before Reset empties the list.
    const CPoint end = keep ? static_cast<CPoint>(m_NeedlePoints.back()) : CPoint();
    Reset();
    if (keep)
        StartStitchInput(end.x, end.y);
}

// ---- point-drag feedback ----------------------------------------------------------

namespace {

// Whether record i moves with the drag. A curve corner is stored as (P, 7), its
// incoming tangent, then (P, 6) with its outgoing one; the selection marks only the
// repeat, and moving either moves both, so the two count as one point.
bool IsDragSelected(const CPunchPointArray& path, std::size_t i)
{
    if (path[i].selected != 0)
        return true;
    // The repeat stands two records after the corner, behind the corner's tangent: with the corner
    // at 4 and its tangent at 5, selecting record 6 moves record 4 too. Without this the two
    // copies would separate during the drag.
    if (path[i].attribute == PP_CURVE_CORNER && i + 2 < path.size())
        return path[i + 2].selected != 0;
    if (path[i].attribute == PP_CURVE && i >= 2 && path[i - 2].attribute == PP_CURVE_CORNER)
        return path[i - 2].selected != 0;
    return false;
}

// Record i's position with the drag applied; tangent and closing records hold none.
CPoint DraggedPosition(const CPunchPointArray& path, std::size_t i, CSize offset)
{
    CPoint p = path[i];
    if (IsMovingPunchPoint(path[i].attribute) && IsDragSelected(path, i)) {
        p.x += offset.cx;
        p.y += offset.cy;
    }
    return p;
}

// Takes the points as they are: the dragged arrays are in model units already, so there is no
// conversion as in the shapes built from view points.
CShape DragShape(BYTE type, COLORREF colour, CPoint p1, CPoint p2, CPoint p3 = CPoint(), CPoint p4 = CPoint())
{
    CShape s;
    s.type = type;
    s.colour = colour;
    s.p1 = p1;
    s.p2 = p2;
    s.p3 = p3;
    s.p4 = p4;
    return s;
}

// The elements of a path that touch a selected record (a position, or a tangent record
// of the element), with the selected positions displaced. Closing records stand for
// record 0. An ill-formed path gives nothing.
void CollectDraggedPath(const CPunchPointArray& path, CSize offset, COLORREF colour, std::vector<CShape>& out)
{
    const std::size_t n = path.size();
    // The check for a selection comes first, so an array that takes no part in the drag is
    // dismissed before its structure is validated.
    if (n < 2 ||
        std::none_of(path.begin(), path.end(), [](const CPunchPoint& p) { return p.selected != 0; }) ||
        !IsValidPunchPointPath(path))
        return;
    const auto touched = [&](std::size_t i) { return IsDragSelected(path, i); };
    const auto at = [&](std::size_t i) { return DraggedPosition(path, i, offset); };
    const auto isClosing = [&](std::size_t i) {
        const int a = path[i].attribute;
        return a == PP_CLOSING_LINE || a == PP_CLOSING_ARC || a == PP_CLOSING_CURVE;
    };
    std::size_t vertex = 0; // where the next element starts
    std::size_t i = 1;
    while (i < n) {
        switch (path[i].attribute) {
        case PP_LINE:
        case PP_CLOSING_LINE: {
            // A closing line ends at record 0, so it must be shown when the first point is
            // dragged, although its own record is not selected.
            const std::size_t end = isClosing(i) ? 0 : i;
            if (touched(vertex) || touched(i) || touched(end))
                out.push_back(DragShape(CShape::kLine, colour, at(vertex), at(end)));
            vertex = i;
            ++i;
            break;
        }
        case PP_ARC_MIDDLE: {
            if (i + 1 >= n)
                return;
            const std::size_t endRecord = i + 1;
            // The arc may be the closing one, in which case its end is also record 0.
            const std::size_t end = isClosing(endRecord) ? 0 : endRecord;
            if (touched(vertex) || touched(i) || touched(endRecord) || touched(end))
                out.push_back(DragShape(CShape::kArc, colour, at(vertex), at(i), at(end)));
            vertex = endRecord;
            i = endRecord + 1;
            break;
        }
        case PP_CURVE:
        case PP_CURVE_CORNER:
        case PP_CLOSING_CURVE: {
            // A point's outgoing tangent directly follows it, and the end tangent directly follows
            // the end. Both are checked, because reading a position as a tangent would draw a
            // false curve.
            const std::size_t startTangent = vertex + 1;
            const std::size_t endTangent = i + 1;
            if (endTangent >= n || path[startTangent].attribute != PP_TANGENT ||
                path[endTangent].attribute != PP_TANGENT)
                return;
            const std::size_t end = isClosing(i) ? 0 : i;
            if (touched(vertex) || touched(startTangent) || touched(i) || touched(endTangent) || touched(end))
                out.push_back(DragShape(CShape::kCurve, colour, at(vertex), path[startTangent], at(end),
                                        path[endTangent]));
            if (path[i].attribute == PP_CURVE_CORNER) {
                // The repeat two records on starts the next segment; it ends none.
                vertex = i + 2;
                // With a corner at 4, the repeat is 6 and its tangent is 7. The loop goes on at 7,
                // skips that tangent and reaches the next element at 8, which starts from 6.
                i += 3;
            } else {
                vertex = i;
                // Steps over the end tangent, which the next segment reaches through vertex + 1.
                i += 2;
            }
            break;
        }
        default:
            ++i; // a tangent record, read with its vertex
            break;
        }
    }
}

// A centre circle follows its rim point only: the centre stays, the radius reaches the
// displaced rim, rounded half away from zero.
void CollectDraggedCentreCircle(const CPunchPointArray& circle, CSize offset, COLORREF colour,
                                std::vector<CShape>& out)
{
    // Record 1 is read without a size test; BuildMoveFeedback passes on only arrays of two or more
    // records.
    if (circle[1].selected == 0)
        return;
    const CPoint centre = circle[0];
    const CPoint rim(circle[1].x + offset.cx, circle[1].y + offset.cy);
    const int r = static_cast<int>(RoundHalfAway(CalcDistance(centre, rim)));
    out.push_back(DragShape(CShape::kCircle, colour, centre, CPoint(centre.x + r, centre.y)));
}

void CollectDraggedCircle3(const CPunchPointArray& circle, CSize offset, COLORREF colour,
                           std::vector<CShape>& out)
{
    if (circle.size() < 3 || std::none_of(circle.begin(), circle.begin() + 3,
                                          [](const CPunchPoint& p) { return p.selected != 0; }))
        return;
    // Selected points move and the others stay, so the preview is the circle through the resulting
    // three.
    CPoint p[3];
    for (std::size_t i = 0; i < 3; ++i) {
        p[i] = circle[i];
        if (circle[i].selected != 0) {
            p[i].x += offset.cx;
            p[i].y += offset.cy;
        }
    }
    out.push_back(DragShape(CShape::kCircle3Points, colour, p[0], p[1], p[2]));
}

// Centre, axis end A, axis end B, A's mirror, B's mirror. A dragged end (or mirror end)
// slides along its axis to the foot of the perpendicular from where the mouse took it:
// the axis keeps its direction and changes its length. Both ends of one axis selected,
// or none at all, show nothing.
void CollectDraggedEllipse(const CPunchPointArray& ellipse, CSize offset, COLORREF colour,
                           std::vector<CShape>& out)
{
    if (ellipse.size() < 5)
        return;
    const auto sel = [&](std::size_t i) { return ellipse[i].selected != 0; };
    if (!(sel(1) || sel(2) || sel(3) || sel(4)) || (sel(1) && sel(3)) || (sel(2) && sel(4)))
        return;
    const CPoint centre = ellipse[0];
    const auto axisEnd = [&](std::size_t end, std::size_t mirror) {
        // Record 0 is the centre and cannot be an axis end, so 0 can stand for "neither end is
        // dragged"; the axis then keeps its stored end.
        const std::size_t moved = sel(end) ? end : sel(mirror) ? mirror : 0;
        if (moved == 0)
            return static_cast<CPoint>(ellipse[end]);
        // Example: with the centre at (0,0) and the end at (100,0), an offset of (20,30) takes the
        // end to (120,30), and the foot on the axis is (120,0).
        const CStraightLine axis(centre.x, centre.y, ellipse[moved].x, ellipse[moved].y);
        CPoint foot;
        // The foot on the whole line, whichever side of the old end it falls.
        axis.GetPerpendicularFoot(ellipse[moved].x + offset.cx, ellipse[moved].y + offset.cy, &foot);
        return foot;
    };
    CPoint a1 = axisEnd(1, 3);
    CPoint a2 = axisEnd(2, 4);
    NormalizeEllipseAxes(centre, &a1, &a2);
    out.push_back(DragShape(CShape::kEllipse, colour, centre, a1, a2));
}

// The points of a needle array with the drag applied, in view units.
CPoint DraggedNeedleView(const CNeedlePoint& p, CSize offset)
{
    // The offset is in model units, so it is added before the conversion to view units.
    CPoint v = p;
    if (p.m_Selected != 0) {
        v.x += offset.cx;
        v.y += offset.cy;
    }
    ModelToView(&v);
    return v;
}

// Stops as soon as limit is reached. ConstrainMoveOffset passes 2, which is enough to tell exactly
// one from none or several without walking long arrays.
int CountSelectedPunchPoints(const std::vector<const CPunchPointArray*>& arrays, int limit)
{
    int count = 0;
    for (const CPunchPointArray* array : arrays) {
        if (array == nullptr)
            continue;
        for (const CPunchPoint& p : *array)
            if (p.selected != 0 && ++count >= limit)
                return count;
    }
    return count;
}

int CountSelectedNeedlePoints(const std::vector<const CNeedlePointArray*>& arrays, int limit)
{
    int count = 0;
    for (const CNeedlePointArray* array : arrays) {
        if (array == nullptr)
            continue;
        for (const CNeedlePoint& p : *array)
            if (p.m_Selected != 0 && ++count >= limit)
                return count;
    }
    return count;
}

// Takes 64 bits so that the difference of two ints arrives without overflow, and limits it before
// callers double it.
int ClampDragDelta(std::int64_t d)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(d, -CRubberband::kMaxDragDelta, CRubberband::kMaxDragDelta));
}

} // namespace

// Stores the pointers and not the points, so the arrays have to stay in place while feedback is
// built from them.
void CRubberband::SetMovingPunchArrays(const std::vector<const CPunchPointArray*>& arrays)
{
    m_MovingPunchArrays.assign(arrays.begin(), arrays.end());
}

void CRubberband::SetMovingNeedleArrays(const std::vector<const CNeedlePointArray*>& arrays)
{
    m_MovingNeedleArrays.assign(arrays.begin(), arrays.end());
}

void CRubberband::ConstrainMoveOffset(bool constrain, CSize& offset) const
{
    if (!constrain)
        return;
    // The reference is the one selected punch point, else the one selected needle point.
    if (CountSelectedPunchPoints(m_MovingPunchArrays, 2) != 1 &&
        CountSelectedNeedlePoints(m_MovingNeedleArrays, 2) != 1)
        return;
    // The same rule as the orthogonal mode in ConstrainPoint, applied to the offset as a direction
    // from the origin: (10, 40) becomes (0, 40).
    const int a = WholeDegrees(CPoint(0, 0), CPoint(offset.cx, offset.cy));
    if ((a >= 45 && a <= 134) || (a >= 225 && a <= 314))
        offset.cx = 0;
    else
        offset.cy = 0;
}

CPoint& CRubberband::ConstrainDragDelta(CPoint& out, int fromX, int fromY, int toX, int toY,
                                        bool constrain) const
{
    // Widened to 64 bits before subtracting, because the distance between two ints may not fit in
    // an int.
    const int dx = ClampDragDelta(std::int64_t(toX) - fromX);
    const int dy = ClampDragDelta(std::int64_t(toY) - fromY);
    // Doubled as in DrawMoveFeedback and halved again at the end, so the constraint sees the same
    // offset as the preview. From (10,10) to (15,30) the offset is (10,40), constrained to (0,40),
    // and the result is (0,20).
    CSize offset(2 * dx, 2 * dy);
    ConstrainMoveOffset(constrain, offset);
    out = CPoint(offset.cx / 2, offset.cy / 2);
    return out;
}

// Rebuilds the stored feedback from the moving arrays without drawing. The previous feedback must
// be off the screen already, because its shapes are discarded here.
void CRubberband::BuildMoveFeedback(COLORREF colour, CSize offset)
{
    m_MoveShapes.clear();
    m_MoveStitches.clear();
    // The shapes carry the inverted colour for R2_XORPEN; the stitches keep the plain one for
    // R2_NOTXORPEN.
    const COLORREF xorColour = colour ^ 0xFFFFFF;
    for (const CPunchPointArray* array : m_MovingPunchArrays) {
        if (array == nullptr || array->size() < 2)
            continue;
        // The first record's attribute tells what kind of figure the array holds, and so how its
        // remaining records are to be read.
        switch (array->front().attribute) {
        case PP_START:
            CollectDraggedPath(*array, offset, xorColour, m_MoveShapes);
            break;
        case PP_CIRCLE_CENTRE:
            CollectDraggedCentreCircle(*array, offset, xorColour, m_MoveShapes);
            break;
        case PP_CIRCLE_3POINT:
            CollectDraggedCircle3(*array, offset, xorColour, m_MoveShapes);
            break;
        case PP_ELLIPSE:
            CollectDraggedEllipse(*array, offset, xorColour, m_MoveShapes);
            break;
        default:
            break;
        }
    }
    // Each run of selected needle points with the unselected point on either side: the
    // segments into, through and out of the run, each in the pen of its end point.
    m_MoveStitchColour = colour;
    for (const CNeedlePointArray* array : m_MovingNeedleArrays) {
        if (array == nullptr)
            continue;
        const CNeedlePointArray& points = *array;
        const std::size_t n = points.size();
        std::size_t i = 0;
        while (i < n) {
            if (points[i].m_Selected == 0) {
                ++i;
                continue;
            }
            const std::size_t first = i;
            while (i < n && points[i].m_Selected != 0)
                ++i;
            // With points 2 and 3 of six selected, this gives 1 and 4, hence the segments 1-2, 2-3
            // and 3-4. A run at either end of the array has no outer neighbour and stops at its
            // own point. Two runs that share a neighbour meet there without repeating a segment,
            // which XOR would erase.
            const std::size_t from = first > 0 ? first - 1 : first;
            const std::size_t to = i < n ? i : n - 1;
            CPoint previous = DraggedNeedleView(points[from], offset);
            for (std::size_t k = from + 1; k <= to; ++k) {
                const CPoint next = DraggedNeedleView(points[k], offset);
                m_MoveStitches.push_back(
                    {previous, next, points[k].m_StitchOrFeed == kNeedleFeed ? PS_DOT : PS_SOLID});
                previous = next;
            }
        }
    }
}

void CRubberband::DrawStoredMoveFeedback(CDC* dc) const
{
    if (dc == nullptr)
        return;
    for (const CShape& shape : m_MoveShapes)
        shape.Draw(dc, R2_XORPEN);
    if (m_MoveStitches.empty())
        return;
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    // The original pen is saved once here. The loop changes pens only when the style changes, and
    // the original is put back at the end.
    const CPen oldPen = dc->SelectObject(CPen(PS_SOLID, 0, m_MoveStitchColour));
    int style = PS_SOLID;
    for (const SMoveStitch& s : m_MoveStitches) {
        if (s.style != style) {
            style = s.style;
            dc->SelectObject(CPen(style, 0, m_MoveStitchColour));
        }
        // Each segment starts its own dash pattern, as a stitch drawn alone does.
        dc->MoveTo(s.from);
        dc->LineTo(s.to);
    }
    dc->SelectObject(oldPen);
    dc->SetROP2(oldRop);
}

// The stored lists must still be those that were drawn; drawing them again takes them off.
void CRubberband::RemoveMoveFeedback(CDC* dc)
{
    if (!m_MoveFeedbackDrawn)
        return;
    DrawStoredMoveFeedback(dc);
    m_MoveFeedbackDrawn = false;
}

void CRubberband::DrawMoveFeedback(CDC* dc, COLORREF colour, int dx, int dy, bool constrain)
{
    // Limited before doubling, which turns the mouse distance into the offset applied to the
    // stored points.
    CSize offset(2 * ClampDragDelta(dx), 2 * ClampDragDelta(dy));
    ConstrainMoveOffset(constrain, offset);
    // Removal has to come before BuildMoveFeedback, which overwrites the shapes needed to take the
    // old feedback off.
    RemoveMoveFeedback(dc);
    BuildMoveFeedback(colour, offset);
    DrawStoredMoveFeedback(dc);
    m_MoveOffset = offset;
    m_MoveFeedbackDrawn = true;
}
