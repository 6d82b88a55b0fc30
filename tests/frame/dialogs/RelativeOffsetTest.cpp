// The relative offsets of a typed distance and direction. The table's expected values
// are worked again from the offset rules by relative_offset_expected.py (ctest
// frame.dialogs.RelativeOffsetTableMatchesRules), independently of this code.

#include "frame/dialogs/RelativeOffset.h"

#include <gtest/gtest.h>

namespace {

// Feeds a distance, a direction and a scale to three functions and compares the whole-unit dx and
// dy and the valid flag exactly. The form of a case picks the function, which takes the distance
// as the horizontal part, the vertical part or the full length of the offset. The sign of the
// vertical form is turned round: a Y distance of 10 at 270 degrees gives dy -100, while a length
// of 10 at 90 degrees gives dy 100. One test walks the table of ordinary values, the other the
// limits of int.
enum OffsetForm
{
    kByX,
    kByY,
    kByLength
};

struct OffsetCase
{
    OffsetForm form;
    double distance; // millimetres
    // Whole turns drop out and negative angles count backwards: 765 is two turns and 45, and -45
    // gives the same offset as 315.
    double degrees;
    // Millimetres for one unit of the offset, so 1 mm at 0.025 is 40 units; at 60 degrees the
    // other part is 40 x 1.732, rounded to 69.
    double scale;
    int dx;
    int dy;
    // False when the direction can't lead to the typed part, such as X 10 at 180 degrees. The
    // typed part is still expected in the offset, with 0 for the other.
    bool valid;
};

// clang-format off
// offsets begin
constexpr OffsetCase kOffsetCases[] = {
    {kByX, 10.0, 45.0, 0.1, 100, 100, true},
    {kByX, 10.0, -45.0, 0.1, 100, -100, true},
    {kByX, 10.0, 315.0, 0.1, 100, -100, true},
    {kByX, 10.0, 0.0, 0.1, 100, 0, true},
    {kByX, 10.0, 360.0, 0.1, 100, 0, true},
    {kByX, 10.0, 180.0, 0.1, 100, 0, false},
    {kByX, 10.0, 90.0, 0.1, 100, 0, false},
    {kByX, 10.0, 270.0, 0.1, 100, 0, false},
    {kByX, 10.0, 135.0, 0.1, 100, 0, false},
    {kByX, -10.0, 225.0, 0.1, -100, -100, true},
    {kByX, -10.0, -135.0, 0.1, -100, -100, true},
    {kByX, -10.0, -225.0, 0.1, -100, 100, true},
    {kByX, -10.0, 135.0, 0.1, -100, 100, true},
    {kByX, -10.0, 180.0, 0.1, -100, 0, true},
    {kByX, -10.0, 0.0, 0.1, -100, 0, false},
    {kByX, -10.0, 45.0, 0.1, -100, 0, false},
    {kByX, 0.0, 90.0, 0.1, 0, 0, true},
    {kByX, 0.0, 270.0, 0.1, 0, 0, true},
    {kByX, 0.0, 45.0, 0.1, 0, 0, false},
    {kByX, 0.04, 45.0, 0.1, 0, 0, false},
    {kByX, 5.0, 30.0, 0.1, 50, 29, true},
    {kByX, 1.0, 60.0, 0.025, 40, 69, true},
    {kByX, 10.0, 765.0, 0.1, 100, 100, true},
    {kByY, 10.0, 270.0, 0.1, 0, -100, true},
    {kByY, 10.0, -90.0, 0.1, 0, -100, true},
    {kByY, 10.0, 90.0, 0.1, 0, -100, false},
    {kByY, 10.0, 300.0, 0.1, 58, -100, true},
    {kByY, 10.0, 240.0, 0.1, -58, -100, true},
    {kByY, 10.0, 30.0, 0.1, 0, -100, false},
    {kByY, -5.0, 30.0, 0.1, 87, 50, true},
    {kByY, -5.0, 150.0, 0.1, -87, 50, true},
    {kByY, -5.0, 90.0, 0.1, 0, 50, true},
    {kByY, -5.0, 270.0, 0.1, 0, 50, false},
    {kByY, -5.0, 210.0, 0.1, 0, 50, false},
    {kByY, 0.0, 0.0, 0.1, 0, 0, true},
    {kByY, 0.0, 180.0, 0.1, 0, 0, true},
    {kByY, 0.0, 90.0, 0.1, 0, 0, false},
    {kByLength, 10.0, 90.0, 0.1, 0, 100, true},
    {kByLength, 10.0, 89.9, 0.1, 0, 100, true},
    {kByLength, 10.0, 270.0, 0.1, 0, -100, true},
    {kByLength, 10.0, 0.5, 0.1, 100, 1, true},
    {kByLength, 10.04, 0.0, 0.1, 100, 0, true},
    {kByLength, 10.05, 0.0, 0.1, 101, 0, true},
    {kByLength, 10.05, 180.0, 0.1, -101, 0, true},
    {kByLength, 5.0, 30.0, 0.1, 43, 25, true},
    {kByLength, 5.0, 150.0, 0.1, -43, 25, true},
    {kByLength, 5.0, 210.0, 0.1, -43, -25, true},
    {kByLength, 5.0, -30.0, 0.1, 43, -25, true},
    {kByLength, -5.0, 30.0, 0.1, -43, -25, true},
    {kByLength, 0.0, 30.0, 0.1, 0, 0, true},
};
// offsets end
// clang-format on

TEST(RelativeOffsetTest, TableOfDistancesAndDirections)
{
    for (const OffsetCase& c : kOffsetCases) {
        RelativeOffset r;
        switch (c.form) {
        case kByX:
            r = OffsetFromXAndAngle(c.distance, c.degrees, c.scale);
            break;
        case kByY:
            r = OffsetFromYAndAngle(c.distance, c.degrees, c.scale);
            break;
        case kByLength:
            r = OffsetFromLengthAndAngle(c.distance, c.degrees, c.scale);
            break;
        }
        const std::string what = "form " + std::to_string(c.form) + " distance " +
                                 std::to_string(c.distance) + " angle " + std::to_string(c.degrees);
        // The offset is compared for invalid rows too, so the values returned beside a false flag
        // are part of the contract.
        EXPECT_EQ(r.dx, c.dx) << what;
        EXPECT_EQ(r.dy, c.dy) << what;
        EXPECT_EQ(r.valid, c.valid) << what;
    }
}

TEST(RelativeOffsetTest, HugeDistancesSaturateInsteadOfOverflowing)
{
    constexpr int kMax = 2147483647;
    // Written as a difference because 2147483648 doesn't fit an int, and the minus sign would
    // apply only after the literal had its type.
    constexpr int kMin = -2147483647 - 1;
    struct Case
    {
        OffsetForm form;
        double distance;
        double degrees;
        int dx;
        int dy;
    } cases[] = {
        {kByLength, 1e300, 45.0, kMax, kMax}, {kByLength, -1e300, 150.0, kMax, kMin},
        {kByLength, 1e300, 180.0, kMin, 0},   {kByLength, -1e300, 270.0, 0, kMax},
        {kByX, -1e300, 225.0, kMin, kMin},    {kByX, 1e300, 315.0, kMax, -kMax},
        {kByY, -1e300, 90.0, 0, kMax},        {kByY, 1e300, 240.0, -1239850262, -kMax},
    };
    // With X or Y typed, the other part is worked out from the value already limited. Y 1e300 at
    // 240 degrees gives dy -kMax and dx -kMax / 1.7320508 = -1239850262, and X 1e300 at 315 gives
    // dy -kMax, not kMin. With a length each part is limited for itself, so kMin can appear.
    for (const Case& c : cases) {
        const RelativeOffset r = c.form == kByX   ? OffsetFromXAndAngle(c.distance, c.degrees, 0.1)
                                 : c.form == kByY ? OffsetFromYAndAngle(c.distance, c.degrees, 0.1)
                                                  : OffsetFromLengthAndAngle(c.distance, c.degrees, 0.1);
        EXPECT_EQ(r.dx, c.dx) << c.form << " " << c.degrees;
        EXPECT_EQ(r.dy, c.dy) << c.form << " " << c.degrees;
        // Reaching the limit doesn't make an offset invalid; the flag speaks of the direction
        // alone.
        EXPECT_TRUE(r.valid);
    }
}

} // namespace
