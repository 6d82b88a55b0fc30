/*
 * Checks border stitches and offset outlines on curves and mixed paths by their distance from the
 * outline instead of by exact coordinates. Trace turns the outline into a dense polyline, and
 * DistanceToTrace measures from a point to the nearest place on it. The limits are therefore the
 * widths or the offset plus a small allowance. The trace is taken from the untouched outline,
 * while border generation gets a copy.
 */
#include "StitchTestSupport.h"

#include "model/SewingProperty.h"
#include "stitch/BorderStitch.h"
#include "stitch/OffsetOutline.h"
#include "stitch/RunningStitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace stitchtest;

namespace {

constexpr double kMm = 0.1; // property lengths read as model units
constexpr WORD kColour = 1;

CSewingProperty Border(int left, int right, int pitch, int shape)
{
    CSewingProperty p;
    p.m_StitchType = CSewingProperty::kStitchTypeBorder;
    // With 2 the left and right widths apply separately; a single common width is not used.
    p.m_BalancedWidth = 2;
    p.m_LeftWidth = static_cast<std::int16_t>(left);
    p.m_RightWidth = static_cast<std::int16_t>(right);
    p.m_ZigzagPitch = static_cast<std::int16_t>(pitch);
    p.m_ZigzagShape = static_cast<std::int16_t>(shape);
    return p;
}

// The outline as a dense polyline: a running stitch at a short pitch.
std::vector<CPoint> Trace(const CPunchPointArray& outline)
{
    CSewingProperty running;
    running.m_VertexAngle = 0;
    CNeedlePointArray dense = {CNeedlePoint()};
    // The array already holds one needle point, which is moved to the outline's start so that the
    // trace begins there.
    dense[0].x = outline[0].x;
    dense[0].y = outline[0].y;
    double used = 0.0;
    GenerateRunningStitches(CGeneratorState{}, kWalkSinglePass, outline, outline[0].x, outline[0].y, 0, 0, 0,
                            running, 2.0, kMm, dense, &used);
    return Positions(dense);
}

// Projects q onto each segment and keeps the smallest distance. For a segment from (0, 0) to (10,
// 0) and q at (13, 4), t is 1.3, clamped to 1, so the distance is 5, to the segment's end. A trace
// of fewer than two points gives 1e18, which fails every upper limit here.
double DistanceToTrace(const std::vector<CPoint>& trace, CPoint q)
{
    double best = 1e18;
    for (std::size_t i = 1; i < trace.size(); ++i) {
        const CPoint a = trace[i - 1], b = trace[i];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        // Two equal neighbouring points give a zero length; t is then 0, which avoids a division
        // by zero and measures to the point itself.
        const double t = len2 == 0 ? 0 : std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len2, 0.0, 1.0);
        best = std::min(best, std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy)));
    }
    return best;
}

std::vector<int> Attributes(const CPunchPointArray& a)
{
    std::vector<int> out;
    for (const CPunchPoint& p : a)
        out.push_back(p.attribute);
    return out;
}

} // namespace

TEST(BorderStitchesOnCurves, CurveBorderStaysWithinItsWidths)
{
    CGeneratorState state;
    const CPunchPointArray curve = Curve({{0, 0}, {600, 250}, {1200, 0}, {1800, 250}, {2400, 100}});
    const std::vector<CPoint> trace = Trace(curve);
    for (int shape : {3, 4}) {
        CPunchPointArray w = curve;
        CNeedlePointArray out;
        // A curve stores each point followed by its tangent record, so five points make ten
        // records and the last point is at index 8, size - 2.
        ASSERT_EQ(GenerateBorderStitches(state, w, 0, int(w.size()) - 2, kColour, Border(12, 20, 10, shape),
                                         kMm, out),
                  0);
        ASSERT_GT(out.size(), 400u);
        // The limit is the wider side, 20, plus an allowance of 4.
        for (const CNeedlePoint& n : out)
            ASSERT_LE(DistanceToTrace(trace, n), 20 + 4) << n.x << ", " << n.y;
        // The zigzag reaches both sides: most needle points lie near a width away.
        const auto away = std::count_if(out.begin(), out.end(),
                                        [&](const CNeedlePoint& n) { return DistanceToTrace(trace, n) > 8; });
        // Integer arithmetic: of 401 needle points more than 360 have to pass.
        EXPECT_GT(away, static_cast<long>(out.size() * 9 / 10));
    }
}

TEST(BorderStitchesOnCurves, MixedPathWithASharpCornerKeepsEveryPieceInItsBand)
{
    CGeneratorState state;
    // A line, an arc and a line that turns sharply back: three pieces.
    const CPunchPointArray path = {Punch(0, 0, PP_START), Punch(1000, 0, PP_LINE),
                                   Punch(1500, -500, PP_ARC_MIDDLE), Punch(2000, 0, PP_ARC_END),
                                   Punch(1200, 300, PP_LINE)};
    const std::vector<CPoint> trace = Trace(path);
    CPunchPointArray w = path;
    CNeedlePointArray out, again;
    const CSewingProperty p = Border(15, 15, 12, 3);
    ASSERT_EQ(GenerateBorderStitches(state, w, 0, 4, kColour, p, kMm, out), 0);
    // The second run uses a fresh copy of the path but the same state, so equal positions show
    // that the first run left nothing behind that changes the result.
    CPunchPointArray w2 = path;
    ASSERT_EQ(GenerateBorderStitches(state, w2, 0, 4, kColour, p, kMm, again), 0);
    EXPECT_EQ(Positions(out), Positions(again));
    ASSERT_GT(out.size(), 300u);
    // A mitred corner reaches the width divided by the sine of half its angle. For width 15 and a
    // corner of 0.35 radian that is about 86, so the limit is about 88. This path's corners, 90
    // and about 111 degrees, are blunter and stay well below it.
    for (const CNeedlePoint& n : out)
        ASSERT_LE(DistanceToTrace(trace, n), 15 / std::sin(0.5 * 0.35) + 2) << n.x << ", " << n.y;
}

TEST(CalcOffsetPunchPoints, CurveKeepsItsStructureAndMovesItsPoints)
{
    const CPunchPointArray curve = Curve({{0, 0}, {600, 250}, {1200, 0}, {1800, 250}});
    const std::vector<CPoint> trace = Trace(curve);
    for (bool side : {true, false}) {
        CPunchPointArray result;
        // Success is 1 here, whereas GenerateBorderStitches returns 0.
        ASSERT_EQ(CalcOffsetPunchPoints(curve, 0.0125, side, 60, CSewingProperty(), result), 1);
        // Must hold before the loop, which relies on the result having points and tangents in the
        // same places as the curve.
        ASSERT_EQ(Attributes(result), Attributes(curve));
        // Even records are points and odd ones their tangents, so only the even ones are measured
        // against the offset of 60.
        for (std::size_t i = 0; i < result.size(); i += 2) {
            EXPECT_NEAR(DistanceToTrace(trace, result[i]), 60, 3) << "point " << i;
            // Tangent records move with their point and stay about a unit vector long.
            const CPoint t = result[i + 1];
            EXPECT_NEAR(std::hypot(double(t.x), double(t.y)), kTangentLength, 200) << "tangent " << i + 1;
        }
    }
}
