#include "stitch/CircleStitch.h"

#include "model/PlaneGeometry.h"
#include "stitch/GeneratorState.h"
#include "stitch/RunningStitch.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

using namespace stitchtest;

namespace {

CSewingProperty Division(std::int16_t division)
{
    CSewingProperty p;
    p.m_Division = division;
    return p;
}

// What GenerateNeedlePoints hands over: the start needle point, then the circle.
struct CircleRun
{
    short result = 0;
    CNeedlePointArray needles;
    double used = 0.0;
};

CircleRun RunCircle(CPoint c, CPoint rim, CPoint start, double pitch, std::int16_t division, int reverse = 0)
{
    CGeneratorState state;
    state.m_ReverseFlag = reverse;
    CircleRun run;
    CNeedlePoint first;
    first.x = start.x;
    first.y = start.y;
    run.needles.push_back(first);
    run.result = GenerateRunningStitches(state, kWalkNormal, CentreCircle(c, rim), start.x, start.y, 0, 0, 0,
                                         Division(division), pitch, 0.0125, run.needles, &run.used);
    DropRepeatedNeedlePoints(run.needles);
    return run;
}

} // namespace

TEST(CircleStitches, EqualDivisionLowersThePitchUntilNoRoundedChordIsTooLong)
{
    // The 31-gon's side (20.23) is too long; the 32-gon's rounded chords still reach
    // past 20.0, so the 33-gon (side 19.01) is taken.
    const CircleRun run = RunCircle({0, 0}, {100, 0}, {100, 0}, 20.0, 0);
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.needles.size(), 34u);
    EXPECT_EQ(run.needles.front(), run.needles.back());
    EXPECT_EQ(run.needles.front().x, 100);
    EXPECT_DOUBLE_EQ(run.used, CalcPolygonSideLength(100, 33));
    EXPECT_LE(LongestStitch(run.needles), 20.0);
    for (int i = 1; i <= 32; ++i) {
        const double a = kTwoPi * i / 33;
        EXPECT_EQ(run.needles[i].x, static_cast<int>(RoundHalfAway(100 * std::cos(a)))) << i;
        EXPECT_EQ(run.needles[i].y, static_cast<int>(RoundHalfAway(100 * std::sin(a)))) << i;
    }
}

TEST(CircleStitches, PitchDivisionLeavesTheRestToTheLastStitch)
{
    const CircleRun run = RunCircle({0, 0}, {100, 0}, {100, 0}, 20.0, 1);
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.needles.size(), 34u); // start, 32 rim points, start again
    EXPECT_DOUBLE_EQ(run.used, 20.0);
    EXPECT_NEAR(Stitch(run.needles[32], run.needles[33]), 8.0, 1.0);
    for (int i = 1; i < 32; ++i)
        EXPECT_NEAR(Stitch(run.needles[i], run.needles[i + 1]), 19.36, 1.0) << i;
}

TEST(CircleStitches, CircleSmallerThanAStitchBecomesItsCentre)
{
    for (std::int16_t division : {0, 1}) {
        const CircleRun run = RunCircle({0, 0}, {5, 0}, {5, 0}, 20.0, division);
        ASSERT_EQ(run.result, 0);
        EXPECT_EQ(Positions(run.needles), (std::vector<CPoint>{{5, 0}, {0, 0}}));
        if (division == 0) {
            EXPECT_DOUBLE_EQ(run.used, 10.0);
        }
    }
    // A circle of no size at all.
    const CircleRun dot = RunCircle({7, 7}, {7, 7}, {7, 7}, 20.0, 0);
    ASSERT_EQ(dot.result, 0);
    EXPECT_EQ(Positions(dot.needles), (std::vector<CPoint>{{7, 7}}));
}

TEST(CircleStitches, ReverseFlagMirrorsTheRimAboutTheStartRadius)
{
    for (std::int16_t division : {0, 1}) {
        const CircleRun normal = RunCircle({0, 0}, {100, 0}, {100, 0}, 20.0, division);
        const CircleRun reversed = RunCircle({0, 0}, {100, 0}, {100, 0}, 20.0, division, 1);
        ASSERT_EQ(normal.needles.size(), reversed.needles.size());
        for (std::size_t i = 0; i < normal.needles.size(); ++i) {
            EXPECT_EQ(reversed.needles[i].x, normal.needles[i].x) << i;
            EXPECT_EQ(reversed.needles[i].y, -normal.needles[i].y) << i;
        }
    }
}

TEST(CircleStitches, UnreachablePitchEndsWithAFailure)
{
    // The start point lies off the circle, so the closing stitch is always longer
    // than the pitch: the search gives up instead of lowering the pitch forever.
    for (std::int16_t division : {0, 1}) {
        const CircleRun run = RunCircle({0, 0}, {1000, 0}, {0, 0}, 20.0, division);
        EXPECT_EQ(run.result, kRunningShapeFailed);
    }
    // Pitches that cannot be walked at all.
    for (double pitch : {0.0, -5.0}) {
        CNeedlePointArray out;
        double used = 0.0;
        EXPECT_EQ(GenerateCircleEqual(CGeneratorState{}, kWalkNormal, {0, 0}, {100, 0}, {}, 100, 0, 0, pitch,
                                      out, &used),
                  kRunningBadPitch);
        EXPECT_EQ(GenerateCircleByPitch(CGeneratorState{}, kWalkNormal, {0, 0}, {100, 0}, {}, 100, 0, 0,
                                        pitch, out),
                  kRunningBadPitch);
        EXPECT_TRUE(out.empty());
    }
    // More rim points than a circle may have.
    const CircleRun huge = RunCircle({0, 0}, {30000, 0}, {30000, 0}, 2.0, 0);
    EXPECT_EQ(huge.result, kRunningShapeFailed);
}

TEST(EllipseStitches, SplitAndReverse)
{
    std::vector<CPoint> pts;
    ASSERT_TRUE(SplitEllipseOutline(Ellipse({0, 0}, 1000, 500), 1000, 0, 40.0, pts));
    ASSERT_GE(pts.size(), 8u);
    EXPECT_EQ(pts.front(), CPoint(1000, 0));
    std::vector<CPoint> reversed = pts;
    ReversePointArray(reversed);
    EXPECT_EQ(reversed.front(), pts.back());
    EXPECT_EQ(reversed.back(), pts.front());

    pts.clear();
    EXPECT_FALSE(SplitEllipseOutline(Ellipse({0, 0}, 1000, 1), 1000, 0, 40.0, pts));
}

TEST(CircleStitches, CirclesOfNoOrOneUnitRadiusEnd)
{
    // The rim collapses onto the centre or onto a few whole units: the searches must
    // still end, and what they sew stays within the pitch.
    for (std::int16_t division : {0, 1}) {
        for (CPoint rim : {CPoint(0, 0), CPoint(1, 0), CPoint(1, 1)}) {
            const CircleRun run = RunCircle({0, 0}, rim, rim, 20.0, division);
            EXPECT_GE(run.result, kRunningShapeFailed);
            if (run.result == kRunningOk) {
                EXPECT_LE(LongestStitch(run.needles), 20.0);
            }
        }
    }
}
