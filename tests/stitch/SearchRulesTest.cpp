#include "stitch/BorderCurve.h"
#include "stitch/CircleStitch.h"
#include "stitch/GenerateNeedlePoints.h"
#include "stitch/RunningStitch.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace stitchtest;

// The generator's searches, each on a case small enough to work by hand from its
// rule; the working is written beside each case.

namespace {

std::vector<CPoint> Along(std::initializer_list<int> xs)
{
    std::vector<CPoint> points;
    for (int x : xs)
        points.emplace_back(x, 0);
    return points;
}

} // namespace

// Count mode on a line from (0, 0) to (24, 0), 8 needle points wanted. Each trial
// divides the line equally at pitch t into trunc(24 / t + 0.9) parts, one more while
// a rounded stitch is longer than t, and the end is appended unless the last
// division point lies within t / 2 of it.
//   1. t = 24 / 8 = 3: trunc(8.9) = 8 parts of 3, points 0, 3, ..., 21; the end lies
//      3 beyond 21 (not within 1.5): 9 needle points, one too many.
//      Next t = 3 + (9 - 8) * 3 / 8 = 3.375.
//   2. t = 3.375: trunc(7.11 + 0.9) = 8 parts again: 9 needle points. t = 3.796875.
//   3. t = 3.797: trunc(6.32 + 0.9) = 7 parts of 3.43, rounded to 0, 3, 7, 10, 14, 17,
//      21: stitches of 4 > 3.797, so 8 parts: 9 needle points. t = 4.2715.
//   4. t = 4.2715: trunc(5.62 + 0.9) = 6 parts of 4: 0, 4, ..., 20 and the end:
//      7 needle points, one too few. t = 4.2715 * 7 / 8 = 3.7375.
// And so on: 7 parts need t <= 3.93 but give rounded stitches of 4, so no trial has 8
// needle points. Trials 1 and 4 (and others) miss by one; the earliest, t = 3, is
// taken: 9 needle points 3 apart.
TEST(SearchRules, CountSearchTakesTheNearestTrialAndTheEarlierOnATie)
{
    CSewingProperty p;
    p.m_StitchType = CSewingProperty::kStitchTypeRunning;
    p.m_Division = 0;
    CNeedlePointArray out;
    double used = 0.0;
    ASSERT_EQ(
        GenerateNeedlePoints(Polyline({{0, 0}, {24, 0}}), 0, 0, 1, 0, p, true, 8, 0.0, 0.0, 0.01, out, &used),
        kGenerateOk);
    EXPECT_EQ(Positions(out), Along({0, 3, 6, 9, 12, 15, 18, 21, 24}));
    EXPECT_EQ(used, 3.0);
}

// A centre circle about (0, 0) of radius 8 from (8, 0), pitch division at 14.
//   p = 14: d = 2 asin(7 / 8) = 2.13087, N = trunc(2 pi / d + 1) = trunc(3.949) = 3.
//   The rim points at d and 2 d: 8 (cos, sin)(2.13087) = (-4.25, 6.78) -> (-4, 7),
//   8 (cos, sin)(4.26175) = (-3.48, -7.20) -> (-3, -7). The stitch between them is
//   sqrt(1 + 196) = 14.04, longer than 14.00 (the pitch to hundredths): retry.
//   p = 13.995 (one step of 0.005): 2 d is 0.0026 smaller, x = 8 cos(4.25918) = -3.503
//   -> -4, y -> -7; the stitches are 14.00 and sqrt(144 + 49) = 13.89: kept.
TEST(SearchRules, CirclePitchRetryLowersThePitchUntilTheRoundedChordsFit)
{
    CNeedlePointArray first, lowered, retried;
    // The single-pass walk places the first try without the retry.
    ASSERT_EQ(
        GenerateCircleByPitch(CGeneratorState{}, kWalkSinglePass, {0, 0}, {8, 0}, {}, 8, 0, 0, 14.0, first),
        0);
    EXPECT_EQ(Positions(first), (std::vector<CPoint>{{-4, 7}, {-3, -7}, {8, 0}}));
    ASSERT_EQ(GenerateCircleByPitch(CGeneratorState{}, kWalkSinglePass, {0, 0}, {8, 0}, {}, 8, 0, 0, 13.995,
                                    lowered),
              0);
    EXPECT_EQ(Positions(lowered), (std::vector<CPoint>{{-4, 7}, {-4, -7}, {8, 0}}));
    ASSERT_EQ(
        GenerateCircleByPitch(CGeneratorState{}, kWalkNormal, {0, 0}, {8, 0}, {}, 8, 0, 0, 14.0, retried), 0);
    EXPECT_EQ(Positions(retried), Positions(lowered));
}

// Equal division of the point list (0, 0), (100, 0), (230, 0) at pitch 50. A walk at t
// places 0, t, 2t on the first segment (100 - 2t < t for t > 33.3), crosses the
// second at 3t, walks it from there (3t again, 4t) and stops when 230 - 4t < t: six
// needle points for 46 < t <= 50, seven or more below, so the first walk's count
// c0 = 6 holds for t = 50, 49, 48, 47 (the trials go down by 1.0). The rest r =
// 230 - 4t is 30, 34, 38, 42, each above t / 2, so the gaps t - r are 20, 15, 10, 5:
// t = 47 is taken, and its rest 42 > 23.5 appends the list's end.
TEST(SearchRules, EqualDivisionTriesPitchesOneUnitApart)
{
    CNeedlePointArray out;
    double used = 0.0;
    RunPointsEqual(kWalkNormal, Along({0, 100, 230}), 0, 50.0, out, &used);
    EXPECT_EQ(used, 47.0);
    EXPECT_EQ(Positions(out), Along({0, 47, 94, 141, 141, 188, 230}));
}

// The same list ending at 205: six needle points for 41 < t <= 50 (205 - 4t < t). The
// first walk's rest 5 is the first entry; then t = 50 gives the gap 5 (r = 5 <= 25),
// 49 to 46 the gaps 9, 13, 17, 21 (r <= t / 2), 45 to 42 the gaps t - r = 20, 15, 10,
// 5. t = 50 and t = 42 tie at 5: the earlier, 50, is taken; its rest 5 appends no end.
TEST(SearchRules, EqualDivisionTakesTheEarlierOfEqualGaps)
{
    CNeedlePointArray out;
    double used = 0.0;
    RunPointsEqual(kWalkNormal, Along({0, 100, 205}), 0, 50.0, out, &used);
    EXPECT_EQ(used, 50.0);
    EXPECT_EQ(Positions(out), Along({0, 50, 100, 150, 150, 200}));
}

// The border side's pitch search with the counts its runs give scripted. Centre count
// 20, first pitch 10:
//   counts 21, 19, 20: p1 = 10 + ((21 - 20) * 10 / 21) / 10 = 10.047619...,
//   p2 = p1 + ((19 - 20) * p1 / 19) / 10 = p1 * (1 - 1 / 190) = 9.994737...; the third
//   trial has the count and is kept although the first two missed by only one.
//   counts 24, 22, 18, 21: the miss of 2 at 22 is kept, the equal miss at 18 is not,
//   the miss of 1 at 21 is; the fourth trial's pitch comes from the third's.
TEST(SearchRules, BorderSidePitchSearch)
{
    struct Case
    {
        std::vector<int> counts;
        std::vector<double> pitches;
        std::vector<int> kept; // trials after which keep() was called
        int count;
    };
    const double p1 = 10.0 + (1.0 * 10.0 / 21.0) / 10.0;
    const double q1 = 10.0 + (4.0 * 10.0 / 24.0) / 10.0;
    const double q2 = q1 + (2.0 * q1 / 22.0) / 10.0;
    const Case cases[] = {
        {{21, 19, 20}, {10.0, p1, p1 + ((19.0 - 20.0) * p1 / 19.0) / 10.0}, {0, 2}, 20},
        {{24, 22, 18, 21}, {10.0, q1, q2, q2 + ((18.0 - 20.0) * q2 / 18.0) / 10.0}, {0, 1, 3}, 21},
    };
    EXPECT_NEAR(cases[0].pitches[2], 9.994737, 1e-6);
    for (const Case& c : cases) {
        std::vector<double> pitches;
        std::vector<int> kept;
        int count = -1;
        const std::size_t trials = c.pitches.size();
        ASSERT_TRUE(SearchSidePitch(
            10.0, 20,
            [&](double p) {
                pitches.push_back(p);
                // Past the script a run gives no needle point, which ends the search.
                return pitches.size() <= trials ? c.counts[pitches.size() - 1] : 0;
            },
            [&] { kept.push_back(static_cast<int>(pitches.size()) - 1); }, &count));
        ASSERT_GE(pitches.size(), trials);
        for (std::size_t i = 0; i < trials; ++i)
            EXPECT_DOUBLE_EQ(pitches[i], c.pitches[i]) << i;
        EXPECT_EQ(std::vector<int>(kept.begin(), kept.begin() + static_cast<long>(c.kept.size())), c.kept);
        EXPECT_EQ(count, c.count);
    }
    // A failed run ends the search with false.
    int count = 0;
    EXPECT_FALSE(SearchSidePitch(
        10.0, 20, [](double) { return -1; }, [] {}, &count));
}
