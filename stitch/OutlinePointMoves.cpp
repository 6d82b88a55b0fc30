// Moving single points of an outline: a needle point, a punch point by shape kind
// (with the tests that keep arcs, circles and ellipses drawable), turning one
// tangent record, and reading an ellipse's parameters for numeric input. Each
// move works on a copy and commits it only when the outline stays well formed and
// in the model range; offsets of the By members are view units (2 model units each).

#include "model/CheckedIndex.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"
#include "model/SafeConvert.h"
#include "model/StraightLine.h"
#include "stitch/OutlinePathEdit.h"

#include <cmath>
#include <cstdint>

using namespace outlineedit;

namespace {

// p moved by (dx, dy) model units; false when it leaves the model range.
bool Offset(CPoint p, std::int64_t dx, std::int64_t dy, CPoint* out)
{
    const std::int64_t x = p.x + dx, y = p.y + dy;
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
        return false;
    *out = CPoint(static_cast<int>(x), static_cast<int>(y));
    return true;
}

int Doubled(int d)
{
    return SaturateToInt(2 * static_cast<std::int64_t>(d));
}

int Difference(int a, int b)
{
    return SaturateToInt(static_cast<std::int64_t>(a) - b);
}

// The rectangle's view size: at least 50 units along either axis, or along both.
bool IsVisibleSize(CRect modelRect, bool bothAxes)
{
    ModelToViewRect(&modelRect);
    const bool wide = modelRect.Width() >= 50, high = modelRect.Height() >= 50;
    return bothAxes ? wide && high : wide || high;
}

void SetPosition(CPunchPoint& record, CPoint p)
{
    record.x = p.x;
    record.y = p.y;
}

} // namespace

bool COutline::MoveNeedlePointBy(int dx, int dy, int i)
{
    CPoint moved;
    if (!Offset(CheckedAt(m_NeedlePoints, i), Doubled(dx), Doubled(dy), &moved))
        return false;
    COutline copy = *this;
    CNeedlePoint& p = copy.m_NeedlePoints[static_cast<std::size_t>(i)];
    p.x = moved.x;
    p.y = moved.y;
    return CommitEdited(copy, false);
}

bool COutline::MoveNeedlePointTo(int x, int y, int i)
{
    CPoint v = CheckedAt(m_NeedlePoints, i);
    ModelToView(&v);
    return MoveNeedlePointBy(Difference(x, v.x), Difference(y, v.y), i);
}

bool COutline::MovePunchPointBy(int dx, int dy, int i)
{
    if (m_DataType == kDataStitchOnly)
        return true;
    switch (m_Kind) {
    case kKindClosed:
    case kKindOpen:
        return MovePolylinePoint(Doubled(dx), Doubled(dy), i);
    case kKindCircle:
    case kKindCircle3Points:
        return MoveCirclePoint(Doubled(dx), Doubled(dy), i);
    case kKindEllipse:
        return MoveEllipsePoint(Doubled(dx), Doubled(dy), i);
    default:
        return false;
    }
}

bool COutline::MovePunchPointTo(int x, int y, int i)
{
    const CPunchPoint& p = CheckedAt(m_PunchPoints, i);
    // Closing records stand for record 0 and tangent records hold directions.
    if (IsClosingCode(p.attribute) || p.attribute == PP_TANGENT)
        return true;
    CPoint v = p;
    ModelToView(&v);
    return MovePunchPointBy(Difference(x, v.x), Difference(y, v.y), i);
}

bool COutline::MovePolylinePoint(int dx, int dy, int i)
{
    CPathRecords path(*this);
    const int code = path.Code(i);
    if (IsClosingCode(code) || code == PP_TANGENT)
        return true;
    CPoint moved;
    if (!Offset(path.At(i), dx, dy, &moved))
        return false;
    // An arc whose end would meet its start cannot be drawn: the arc ending here,
    // the arc starting here, and the closing arc ending at record 0.
    if (code == PP_ARC_END && moved == path.Position(path.PositionalBefore(i - 1)))
        return false;
    const int next = path.PositionalAfter(i);
    if (next + 1 < path.Count() && path.Code(next) == PP_ARC_MIDDLE && moved == path.Position(next + 1))
        return false;
    if (i == 0 && m_Kind == kKindClosed) {
        const int last = path.LastPositional();
        if (path.Code(last) == PP_CLOSING_ARC && moved == path.Position(path.PositionalBefore(last - 1)))
            return false;
    }

    COutline copy = *this;
    CPathRecords edit(copy);
    SetPosition(edit.At(i), moved);
    // A corner and its repeat stay at one position.
    if (code == PP_CURVE && i >= 2 && edit.Code(i - 2) == PP_CURVE_CORNER)
        SetPosition(edit.At(i - 2), moved);
    if (code == PP_CURVE_CORNER)
        SetPosition(edit.At(i + 2), moved);
    copy.UpdateGeometry();
    if (!IsVisibleSize(copy.m_PunchRectControl, false))
        return false;
    return CommitEdited(copy, true);
}

bool COutline::MoveCirclePoint(int dx, int dy, int i)
{
    const CPoint old = CheckedAt(m_PunchPoints, i);
    COutline copy = *this;
    CPoint moved;
    if (m_Kind == kKindCircle) {
        // The centre is not moved on its own.
        if (i == 0)
            return true;
        if (!Offset(old, dx, dy, &moved))
            return false;
        const CPoint centre = m_PunchPoints.front();
        const int radius = TruncToInt(RoundHalfAway(CalcDistance(centre.x, centre.y, moved.x, moved.y)));
        if (radius < 80)
            return false;
        SetPosition(CheckedAt(copy.m_PunchPoints, 1), moved);
    } else {
        if (!Offset(old, dx, dy, &moved) || copy.m_PunchPoints.size() != 3)
            return false;
        SetPosition(copy.m_PunchPoints[static_cast<std::size_t>(i)], moved);
        CPoint centre;
        UINT radius = 0;
        if (CalcCircleFrom3Points(copy.m_PunchPoints[0], copy.m_PunchPoints[1], copy.m_PunchPoints[2],
                                  &centre, &radius) != kCircleFound ||
            radius < 80)
            return false;
    }
    copy.UpdateGeometry();
    if (!IsVisibleSize(copy.m_PunchRectPrecise, false))
        return false;
    return CommitEdited(copy, true);
}

bool COutline::MoveEllipsePoint(int dx, int dy, int i)
{
    const CPoint old = CheckedAt(m_PunchPoints, i);
    if (i == 0)
        return true;
    if (m_PunchPoints.size() != 5)
        return false;
    const auto selected = [&](int k) { return m_PunchPoints[static_cast<std::size_t>(k)].selected != 0; };
    int selectedCount = 0;
    for (int k = 0; k < 5; ++k)
        selectedCount += selected(k) ? 1 : 0;
    // Both ends of one axis, or nearly all points, are dragged together: no single-end move.
    if ((selected(1) && selected(3)) || (selected(2) && selected(4)) || selectedCount == 4)
        return false;
    CPoint moved;
    if (!Offset(old, dx, dy, &moved))
        return false;
    const CPoint centre = m_PunchPoints.front();
    // The end stays on its axis: only the axis's length changes.
    CPoint foot;
    CStraightLine(centre.x, centre.y, old.x, old.y).GetPerpendicularFoot(moved.x, moved.y, &foot);
    if (TruncToInt(CalcDistance(centre.x, centre.y, foot.x, foot.y)) < 80)
        return false;
    const int opposite = (i + 1) % 4 + 1;
    const CPoint otherAxis = m_PunchPoints[static_cast<std::size_t>(i % 4 + 1)];
    CPoint mirrored = foot;
    if (!CStraightLine(centre.x, centre.y, otherAxis.x, otherAxis.y).MirrorPoint(&mirrored))
        return false;
    COutline copy = *this;
    SetPosition(copy.m_PunchPoints[static_cast<std::size_t>(i)], foot);
    SetPosition(copy.m_PunchPoints[static_cast<std::size_t>(opposite)], mirrored);
    copy.UpdateGeometry();
    if (!IsVisibleSize(copy.m_PunchRectPrecise, true))
        return false;
    return CommitEdited(copy, true);
}

int COutline::RotatePunchPoint(double degrees, int i)
{
    // The handle drag ends here: the tangent record is no longer selected.
    CPunchPoint& record = CheckedAt(m_PunchPoints, i);
    record.selected = 0;
    if (record.attribute != PP_TANGENT)
        return kTransformPunchRefused;
    if (degrees >= 360.0 || degrees <= -360.0)
        degrees = std::fmod(degrees, 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    CPunchPoint turned = record;
    if (!RotateTangent(degrees, &turned))
        return kTransformPunchRefused;
    COutline copy = *this;
    copy.m_PunchPoints[static_cast<std::size_t>(i)] = turned;
    return CommitEdited(copy, true) ? kTransformOk : kTransformPunchRefused;
}

void COutline::GetEllipseParameters(CPoint& centre, int& longRadius, int& shortRadius, double& angle) const
{
    CPoint c = CheckedAt(m_PunchPoints, 0);
    CPoint a = CheckedAt(m_PunchPoints, 1);
    CPoint b = CheckedAt(m_PunchPoints, 2);
    CPoint s = CheckedAt(m_PunchPoints, m_StartIndex);
    NormalizeEllipseAxes(c, &a, &b);
    ModelToView(&c);
    ModelToView(&a);
    ModelToView(&b);
    ModelToView(&s);
    centre = c;
    longRadius = TruncToInt(RoundHalfAway(2.0 * CalcDistance(c.x, c.y, a.x, a.y)));
    shortRadius = TruncToInt(RoundHalfAway(2.0 * CalcDistance(c.x, c.y, b.x, b.y)));
    angle = CalcLineAngle(c.x, c.y, s.x, s.y) * 180.0 / kPi;
    if (std::trunc(angle) == 360.0)
        angle = 0.0;
}
