/*
 * Turns doubles into whole counts of a step, so that rounding, range and grid questions are
 * settled on integers and not on binary fractions. The functions keep no state between calls. A
 * non-finite number is left as it is by the rounding and refused by the tests.
 */
#include "patterns/PatternValueSteps.h"

#include <cmath>

namespace {

// One rounding to the grid 1/k, halves away from zero; sign is that of the value the
// caller was given (0 counts as positive).
double RoundToGrid(double value, double k, double sign, long long& steps)
{
    constexpr double kNudge = 0.00001;
    // The nudge carries a value stored just under a half over it: 0.285 with k = 100 becomes
    // 28.501 + 0.5, cut to 29.
    steps = static_cast<long long>(std::trunc((value + sign * kNudge) * k + sign * 0.5));
    return static_cast<double>(steps) / k;
}

long long CutToDecimals(double value, int decimals)
{
    if (decimals <= 0) {
        return static_cast<long long>(std::trunc(value < 0.0 ? value - 0.1 : value + 0.1));
    }
    for (int i = 0; i < decimals; ++i) {
        value *= 10.0;
    }
    return static_cast<long long>(std::trunc(value));
}

} // namespace

int RoundPatternValueToStep(double& value, int precision)
{
    if (!std::isfinite(value)) {
        return precision;
    }
    const double sign = value < 0.0 ? -1.0 : 1.0;
    long long steps = 0;
    switch (precision) {
    case 1:
        value = RoundToGrid(value, 10.0, sign, steps);
        break;
    case 2:
        value = RoundToGrid(value, 100.0, sign, steps);
        // The second pass overwrites steps, so 0.37 returns 7 twentieths and not 37 hundredths.
        value = RoundToGrid(value, 20.0, sign, steps);
        break;
    case 3:
        value = RoundToGrid(value, 40.0, sign, steps);
        break;
    case 4:
        value = RoundToGrid(value, 100.0, sign, steps);
        break;
    default:
        return precision;
    }
    return static_cast<int>(steps);
}

bool PatternValueInRange(double min, double max, double value, int decimals)
{
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(value)) {
        return false;
    }
    const long long v = CutToDecimals(value, decimals);
    return CutToDecimals(min, decimals) <= v && v <= CutToDecimals(max, decimals);
}

bool PatternValueIsMultipleOf005(double value)
{
    // The bound keeps the scaled value well inside the range of long long, outside which llround
    // has no defined result.
    if (!std::isfinite(value) || std::fabs(value) > 1e12) {
        return false;
    }
    const long long n = std::llround(value * 100.0);
    const long long r = n % 10;
    // The remainder takes the sign of n: -0.15 gives -15 and a remainder of -5.
    return r == 0 || r == 5 || r == -5;
}

bool PatternValueIsMultipleOf0025(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e12) {
        return false;
    }
    return std::llround(value * 1000.0) % 25 == 0;
}
