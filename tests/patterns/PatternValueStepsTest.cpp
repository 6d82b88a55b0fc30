/*
 * Checks the arithmetic that fits typed pattern values to their grids: rounding to a step,
 * comparing with a range, and testing for multiples of 0.05 and 0.025. Each test is a table of
 * decimal values chosen near halves, bounds or inexact doubles. The functions keep no state
 * between calls, but the rounding one changes its argument in place.
 */
#include "patterns/PatternValueSteps.h"

#include <gtest/gtest.h>

namespace {

struct StepCase
{
    double value;
    int precision;
    double rounded;
    // The return value expected from the rounding: the count of steps in the rounded value,
    // negative for negative input.
    int steps;
};

TEST(PatternValueSteps, RoundsToEachPrecisionsStepHalvesAwayFromZero)
{
    // Worked by hand: n = trunc((v + s 0.00001) k + s 0.5), v = n / k (the nudge lifts
    // 2.449999 to the half); precision 2 goes
    // through the hundredth first.
    const StepCase cases[] = {
        {0.37, 1, 0.4, 4},    {0.37, 2, 0.35, 7},       {0.37, 3, 0.375, 15}, {0.37, 4, 0.37, 37},
        {-0.25, 1, -0.3, -3}, {0.075, 2, 0.1, 2},       {0.0, 1, 0.0, 0},     {2.449999, 1, 2.5, 25},
        {1.15, 2, 1.15, 23},  {-0.0125, 3, -0.025, -1},
    };
    for (const StepCase& c : cases) {
        // A copy is needed because the call overwrites its argument. For 0.37 at precision 2, k is
        // 20: 7.4 + 0.5 cuts to 7 steps, and 7 / 20 leaves 0.35 in v.
        double v = c.value;
        EXPECT_EQ(RoundPatternValueToStep(v, c.precision), c.steps) << c.value << " at " << c.precision;
        EXPECT_DOUBLE_EQ(v, c.rounded) << c.value << " at " << c.precision;
    }
    // An unknown precision is handed back as the result and the value stays untouched, so the
    // result alone does not tell a caller that nothing was rounded.
    for (int precision : {0, 5, -1}) {
        double v = 0.37;
        EXPECT_EQ(RoundPatternValueToStep(v, precision), precision);
        EXPECT_EQ(v, 0.37);
    }
}

TEST(PatternValueSteps, RangeTestCutsToTheFieldsDecimals)
{
    EXPECT_TRUE(PatternValueInRange(0.5, 3.0, 3.04, 1)); // 30 <= 30
    EXPECT_FALSE(PatternValueInRange(2, 6, 6.95, 0));    // 7 > 6
    EXPECT_FALSE(PatternValueInRange(0.5, 3.0, 3.1, 1));
    EXPECT_TRUE(PatternValueInRange(0.5, 3.0, 0.5, 1));
    // 0.49 is not rounded up to the lower bound of 0.5.
    EXPECT_FALSE(PatternValueInRange(0.5, 3.0, 0.49, 1));
    EXPECT_TRUE(PatternValueInRange(-3, 3, -3.05, 0));
    // NaN must count as out of range.
    EXPECT_FALSE(PatternValueInRange(0.0, 3.0, std::numeric_limits<double>::quiet_NaN(), 1));
}

TEST(PatternValueSteps, GridTestsTakeTypedValuesAtTheirNearestHundredthOrThousandth)
{
    // As doubles these are just below their hundredths (1.15 x 100 = 114.999...), so a
    // cut without rounding refused them.
    for (double v : {1.15, 2.05, 2.30, 2.55, 0.35, 0.0, 3.0}) {
        EXPECT_TRUE(PatternValueIsMultipleOf005(v)) << v;
    }
    for (double v : {0.33, 1.16, 0.01, 2.04}) {
        // 1.16 is 116 hundredths, which 5 does not divide.
        EXPECT_FALSE(PatternValueIsMultipleOf005(v)) << v;
    }
    // 8.075 x 1000 = 8074.999...
    for (double v : {0.375, 8.075, 1.025, 0.0, 2.3}) {
        // 8.075 is taken as 8075 thousandths, which is 323 x 25.
        EXPECT_TRUE(PatternValueIsMultipleOf0025(v)) << v;
    }
    for (double v : {0.33, 0.376, 0.01}) {
        EXPECT_FALSE(PatternValueIsMultipleOf0025(v)) << v;
    }
}

} // namespace
