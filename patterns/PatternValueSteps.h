#pragma once

// The value steps of the pattern pages: rounding a value to its field's step, the range
// test at the field's decimals and the grid tests. Precision codes: 0 whole numbers,
// 1 step 0.1, 2 step 0.05, 3 step 0.025, 4 step 0.01.

// Rounds the value in place to the step of precision 1 to 4, halves away from zero
// (after a nudge of 0.00001 away from zero), and returns the number of steps: 0.37 gives
// 0.4, 0.35, 0.375, 0.37. Precision 2 first rounds to the hundredth, then to 0.05. Any
// other precision leaves the value alone and returns the precision.
int RoundPatternValueToStep(double& value, int precision);

// Whether min <= value <= max once each is cut to the given decimals (times ten that
// many times, truncated); with 0 decimals each is first moved 0.1 away from zero.
// (0.5, 3.0, 3.04, 1) holds, (2, 6, 6.95, 0) does not.
bool PatternValueInRange(double min, double max, double value, int decimals);

// Whether the value lies on the 0.05 (0.025) grid. The value is first rounded to the
// nearest hundredth (thousandth): a typed 1.15 is 114.999... hundredths as a double and
// must count as 115; 0.33 stays off the grid.
bool PatternValueIsMultipleOf005(double value);
bool PatternValueIsMultipleOf0025(double value);
