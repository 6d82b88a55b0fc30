#include "stitch/BorderCurve.h"

#include "model/PlaneGeometry.h"
#include "model/SewingProperty.h"
#include "stitch/BorderStitch.h"
#include "stitch/OffsetOutline.h"
#include "stitch/RunningStitch.h"
#include "stitch/StitchSink.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kZigzagShapeV = 4;
constexpr int kStartSideA = 1;
constexpr int kStartSideB = 2;

// Whether the piece holds the points its kind needs.
bool HasPointsForItsKind(const CPunchPointArray& p)
{
    if (p.size() < 2)
        return false;
    switch (p[1].attribute) {
    case PP_ELLIPSE:
        return p.size() >= 5;
    case PP_CIRCLE_3POINT:
    case PP_ARC_MIDDLE:
        return p.size() >= 3;
    case PP_TANGENT:
        return p.size() >= 4;
    default:
        return true;
    }
}

const CPunchPoint& PointAtOrLast(const CPunchPointArray& p, std::size_t index)
{
    return p[std::min(index, p.size() - 1)];
}

// Running stitch along p at the pitch in the single-pass walk; false when it fails.
bool RunAlong(const CGeneratorState& state, CPunchPointArray& p, WORD start, WORD end, WORD colour,
              const CSewingProperty& running, double pitch, double mmPerUnit, CNeedlePointArray& out)
{
    const CPunchPoint& s = PointAtOrLast(p, start);
    const CPunchPoint& e = PointAtOrLast(p, end);
    double used = 0.0;
    return GenerateRunningStitches(state, kWalkSinglePass, p, s.x, s.y, e.x, e.y, colour, running, pitch,
                                   mmPerUnit, out, &used) >= 0;
}

// One side of the border: the offset outline of the piece and its running line at
// the pitch whose point count comes nearest the centre line's. False when the
// offset or a running line fails.
bool MakeSide(const CGeneratorState& state, bool firstPiece, bool lastPiece, CPunchPointArray& piece,
              WORD start, WORD end, WORD colour, const CSewingProperty& property,
              const CSewingProperty& running, double mmPerUnit, bool side, double width,
              const CPunchPoint& anchor, int centreCount, CPunchPointArray& outline,
              CNeedlePointArray& points, int* count)
{
    if (CalcOffsetPunchPoints(piece, mmPerUnit, side, width, property, outline) != 1 || outline.size() < 2)
        return false;
    if (state.m_BorderClosed) {
        if (firstPiece)
            outline.front() = anchor;
        if (lastPiece)
            outline.back() = anchor;
    }

    const double pitch = property.GetZigzagPitch(mmPerUnit);
    // Each trial's run goes into a scratch array. The run of the nearest trial so far
    // (the first of equal ones) is kept as generated: it is the side's running line,
    // which a last run at that trial's pitch would only make again.
    CNeedlePointArray run;
    run.reserve(static_cast<std::size_t>(centreCount) * 2 + 16);
    points.clear();
    points.reserve(run.capacity());
    // Each trial is counted against the budget on its own (the runs it replaces are
    // given back).
    const std::size_t mark = CNeedleBudget::Mark();
    return SearchSidePitch(
        pitch, centreCount,
        [&](double p) {
            run.clear();
            CNeedleBudget::GiveBack(mark);
            if (!RunAlong(state, outline, start, end, colour, running, p, mmPerUnit, run))
                return -1;
            return static_cast<int>(CountAfterDroppingRepeats(run));
        },
        [&] { std::swap(run, points); }, count);
}

void PlaceSidePoints(CNeedlePointArray& centre, double left, double right, CNeedlePointArray& a,
                     CNeedlePointArray& b, int turnA, int turnB)
{
    for (std::size_t i = 1; i < centre.size(); ++i) {
        const CPoint cur = centre[i];
        CPoint prev = centre[i - 1];
        if (prev == cur && i > 1)
            prev = centre[i - 2];
        CPoint q;
        if (i < a.size()) {
            GetPointAlongSegment(cur, RotatePointRightAngle(cur, prev, turnA), left, &q);
            a[i] = centre[0];
            a[i].x = q.x;
            a[i].y = q.y;
        }
        if (i < b.size()) {
            GetPointAlongSegment(cur, RotatePointRightAngle(cur, prev, turnB), right, &q);
            b[i] = centre[0];
            b[i].x = q.x;
            b[i].y = q.y;
        }
    }
}

// Shifts a side's points half a step back along the side: each becomes the midpoint
// with the one before it (the first with the side's start), the last is repeated.
void ShiftHalfStep(CNeedlePointArray& points, CPoint start, WORD colour)
{
    if (points.empty())
        return;
    CNeedlePointArray shifted;
    shifted.reserve(points.size() + 1);
    CPoint before = start;
    for (const CNeedlePoint& p : points) {
        shifted.push_back(MakeNeedlePoint({(before.x + p.x) / 2, (before.y + p.y) / 2}, colour));
        before = p;
    }
    shifted.push_back(MakeNeedlePoint(points.back(), colour));
    points = std::move(shifted);
}

} // namespace

int GenerateBorderAlongCurve(const CGeneratorState& state, bool firstPiece, bool lastPiece,
                             CPunchPointArray& p, WORD start, WORD end, WORD colour, CSewingProperty property,
                             double mmPerUnit, CNeedlePointArray& out, int* sideWord)
{
    constexpr int kFailed = -2;
    // The end index only names the end point handed on to the running walks, which
    // do not read it; the start index places circles and ellipses.
    if (!HasPointsForItsKind(p) || start >= p.size())
        return kFailed;
    double left = 0.0, right = 0.0;
    GetBorderHalfWidths(property, mmPerUnit, &left, &right);
    const double pitch = property.GetZigzagPitch(mmPerUnit);
    // The running lines and the pitch search need a forward step, and a border a width.
    if (!(pitch >= kMinRunningPitch) || !std::isfinite(pitch) || !IsBorderWidthUsable(left, right))
        return kFailed;

    CSewingProperty running = property;
    running.m_StitchType = CSewingProperty::kStitchTypeRunning;
    running.m_Division = 0;
    running.m_VertexAngle = property.m_Compensation;
    running.m_RunningPitch = property.m_ZigzagPitch;

    CNeedlePointArray centre;
    if (!RunAlong(state, p, start, end, colour, running, pitch, mmPerUnit, centre))
        return kFailed;
    const int centreCount = static_cast<int>(centre.size());

    CPunchPointArray outlineA, outlineB;
    CNeedlePointArray sideA, sideB;
    int countA = 0, countB = 0;
    if (!MakeSide(state, firstPiece, lastPiece, p, start, end, colour, property, running, mmPerUnit, false,
                  left, state.m_BorderAnchor1, centreCount, outlineA, sideA, &countA) ||
        !MakeSide(state, firstPiece, lastPiece, p, start, end, colour, property, running, mmPerUnit, true,
                  right, state.m_BorderAnchor2, centreCount, outlineB, sideB, &countB))
        return kFailed;

    switch (p[1].attribute) {
    case PP_ARC_MIDDLE:
    case PP_TANGENT:
        PlaceCurveBorderPoints(centre, left, right, sideA, sideB);
        break;
    case PP_ELLIPSE:
    case PP_CIRCLE_CENTRE:
        PlaceCircleBorderPoints(centre, left, right, sideA, sideB);
        break;
    default:
        break;
    }

    const int side = firstPiece ? property.m_StartSide : (*sideWord != 0 ? 1 : 2);
    const bool startOnB = side == kStartSideB;
    if (property.m_ZigzagShape == kZigzagShapeV) {
        // One side lies half a step behind: the B side when the zigzag starts on side
        // 1, the A side for every other start side value.
        if (side == kStartSideA)
            ShiftHalfStep(sideB, PointAtOrLast(outlineB, start), colour);
        else
            ShiftHalfStep(sideA, PointAtOrLast(outlineA, start), colour);
    }

    const std::size_t n =
        std::min({static_cast<std::size_t>(std::min(countA, countB)), sideA.size(), sideB.size()});
    // Room for this piece, grown geometrically: an exact reserve per piece would copy
    // the whole border again for every piece of a long outline.
    const std::size_t needed = out.size() + 2 * n + 1;
    if (out.capacity() < needed)
        out.reserve(std::max(needed, 2 * out.capacity()));
    out.push_back(MakeNeedlePoint(PointAtOrLast(startOnB ? outlineB : outlineA, start), colour));
    for (std::size_t i = 0; i < n; ++i) {
        if (startOnB) {
            out.push_back(sideA[i]);
            out.push_back(sideB[i]);
        } else {
            out.push_back(sideB[i]);
            out.push_back(sideA[i]);
        }
    }
    *sideWord = startOnB ? 1 : 0;
    return 0;
}

void PlaceCircleBorderPoints(CNeedlePointArray& centre, double left, double right, CNeedlePointArray& a,
                             CNeedlePointArray& b)
{
    PlaceSidePoints(centre, left, right, a, b, 270, 90);
}

void PlaceCurveBorderPoints(CNeedlePointArray& centre, double left, double right, CNeedlePointArray& a,
                            CNeedlePointArray& b)
{
    PlaceSidePoints(centre, left, right, a, b, 90, 270);
}
