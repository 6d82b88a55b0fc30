#include "patterns/PatternBartack.h"
#include "patterns/PatternEyelet.h"
#include "patterns/PatternHalfMoon.h"
#include "patterns/PatternStitchWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

// 0.0025 mm as a single-precision constant.
const double kUnit = static_cast<double>(0.0025f);
// A limit no stitch of these patterns reaches.
constexpr double kLongLimit = 12.7;

// Records in the chain: each starts where the one before ended, the first at (0, 0);
// kind 8, reserved bytes zero, stitch or feed with the matching flag.
void ExpectWellFormed(const std::vector<EMBDATA>& records)
{
    std::int16_t x = 0;
    std::int16_t y = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const EMBDATA& r = records[i];
        EXPECT_EQ(r.x1, x);
        EXPECT_EQ(r.y1, y);
        EXPECT_EQ(r.kind, 8);
        EXPECT_TRUE((r.code == 0x20 && r.flagA == 0) || (r.code == 0x10 && r.flagA == 1));
        EXPECT_EQ(r.flagB, 0);
        EXPECT_EQ(r.value, 0);
        for (std::uint8_t b : r.reserved)
            EXPECT_EQ(b, 0);
        x = r.x2;
        y = r.y2;
    }
}

std::int16_t Units(double mm)
{
    const double v = mm / kUnit;
    return static_cast<std::int16_t>(v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
}

} // namespace

TEST(BartackTest, DefaultsGiveFortyRecordsAndKeepTheCount)
{
    CPPatternBARTACK bartack;
    bartack.SetDefaults();
    bartack.SetLimit(kLongLimit);
    ASSERT_TRUE(bartack.Generate());
    const std::vector<EMBDATA>& r = bartack.Records();
    ASSERT_EQ(r.size(), 40u);
    EXPECT_EQ(bartack.Header().format, 4);
    EXPECT_EQ(bartack.Header().length, 1200);
    EXPECT_EQ(bartack.Header().unit, kUnit);
    EXPECT_EQ(bartack.Parameters().n, 41);
    ExpectWellFormed(r);
    // Running part, worked by hand: m = 4, d' = 3.5; first 3.5, three steps of 3.5 to 14,
    // four back to 0, four forward to 14.
    const double along[12] = {3.5, 7, 10.5, 14, 10.5, 7, 3.5, 0, 3.5, 7, 10.5, 14};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(r[i].x2, Units(along[i])) << i;
        EXPECT_EQ(r[i].y2, 0) << i;
    }
    // Zigzag: k = 23, odd, so h starts at -1.0; X = 15, then 22 half-steps of 2/3.
    EXPECT_EQ(r[12].x2, Units(15.0));
    EXPECT_EQ(r[12].y2, Units(-1.0));
    EXPECT_EQ(r[13].y2, Units(1.0));
    EXPECT_EQ(r[14].x2, Units(15.0 - 2.0 / 3.0));
    EXPECT_EQ(r[14].y2, Units(-1.0));
    // The end of the tack at -(a - c)/2 = -1, then the securing stitch at (-0.5, -h/2).
    EXPECT_EQ(r[37].x2, Units(-1.0));
    EXPECT_EQ(r[38].x2, Units(-1.0));
    EXPECT_EQ(r[39].x2, Units(-0.5));
    EXPECT_EQ(r[39].y2, Units(-0.5));
    // The preview holds the same records in 0.1 mm.
    ASSERT_EQ(bartack.PreviewRecords().size(), 40u);
    // 5600 units x 0.0024999999441 x 10 = 139.99999687, truncated.
    EXPECT_EQ(bartack.PreviewRecords()[3].x2, 139);
}

TEST(BartackTest, RotationTurnsEveryRecord)
{
    CPPatternBARTACK plain;
    plain.SetDefaults();
    plain.SetLimit(kLongLimit);
    plain.Generate();
    for (std::uint16_t rotation : {1, 2, 3}) {
        CPPatternBARTACK turned;
        turned.SetDefaults();
        turned.SetLimit(kLongLimit);
        turned.Parameters().rotation = rotation;
        turned.Generate();
        ASSERT_EQ(turned.Records().size(), plain.Records().size());
        for (std::size_t i = 0; i < plain.Records().size(); ++i) {
            const EMBDATA& p = plain.Records()[i];
            const EMBDATA& t = turned.Records()[i];
            // 90 degrees: x = across, y = -along; 180: both negated; 270: x = -across, y = along.
            const int ex = rotation == 1 ? p.y2 : rotation == 2 ? -p.x2 : -p.y2;
            const int ey = rotation == 1 ? -p.x2 : rotation == 2 ? -p.y2 : p.x2;
            EXPECT_EQ(t.x2, ex) << rotation << " " << i;
            EXPECT_EQ(t.y2, ey) << rotation << " " << i;
        }
    }
}

TEST(BartackTest, MovementsLongerThanTheLimitBecomeFeeds)
{
    CPPatternBARTACK bartack;
    bartack.SetDefaults();
    // The running steps are 3.5 mm, the zigzag's about 2.1 mm.
    bartack.SetLimit(3.0);
    bartack.Generate();
    const std::vector<EMBDATA>& r = bartack.Records();
    ASSERT_EQ(r.size(), 40u);
    for (std::size_t i = 0; i < r.size(); ++i) {
        const double length = std::hypot(r[i].x2 - r[i].x1, r[i].y2 - r[i].y1) * kUnit;
        EXPECT_EQ(r[i].flagA, length > 3.0 ? 1 : 0) << i;
        EXPECT_EQ(r[i].code, length > 3.0 ? 0x10 : 0x20) << i;
    }
    EXPECT_EQ(r[0].flagA, 1);
    EXPECT_EQ(r[12].flagA, 0);
}

TEST(BartackTest, ValidationAdjustsTheDependentParameters)
{
    CPPatternBARTACK bartack;
    bartack.SetDefaults();
    bartack.SetLimit(kLongLimit);
    // a to 10: c follows to 8; d stays 3.6 then becomes the pitch used, 8/3.
    bartack.Parameters().a = 10.0;
    ASSERT_TRUE(bartack.Validate(0));
    EXPECT_EQ(bartack.Parameters().c, 8.0);
    EXPECT_DOUBLE_EQ(bartack.Parameters().d, 8.0 / 3.0);
    bartack.Parameters().a = 40.5;
    EXPECT_FALSE(bartack.Validate(0));
    // By number with n below the running count + 7: n becomes the running count and the
    // zigzag's pitch shows 1.0. Running: first 8/3, two more steps, 3 back, 3 forward, +1.
    bartack.Parameters().n = 10;
    ASSERT_TRUE(bartack.Validate(6));
    EXPECT_EQ(bartack.Parameters().n, 11);
    EXPECT_EQ(bartack.Parameters().e, 1.0);
    double maximum = 0;
    double minimum = 0;
    EXPECT_TRUE(bartack.GetRange(3, maximum, minimum));
    EXPECT_EQ(minimum, 0.1);
    EXPECT_EQ(maximum, 8.0);
    EXPECT_FALSE(bartack.GetRange(4, maximum, minimum));
}

TEST(EyeletTest, DefaultsGiveFortyRecords)
{
    CPPatternEYELET eyelet;
    eyelet.SetDefaults();
    eyelet.SetLimit(kLongLimit);
    eyelet.Generate();
    const std::vector<EMBDATA>& r = eyelet.Records();
    ASSERT_EQ(r.size(), 40u);
    EXPECT_EQ(eyelet.Header().length, 1170);
    EXPECT_EQ(eyelet.Header().format, 4);
    ExpectWellFormed(r);
    // A feed to p = 1.5 + 1.75, then stitches at 4.125 and 5.0 on +B (record -y).
    EXPECT_EQ(r[0].code, 0x10);
    EXPECT_EQ(r[0].y2, Units(-3.25));
    EXPECT_EQ(r[1].y2, Units(-4.125));
    EXPECT_EQ(r[2].y2, Units(-5.0));
    // First ring stitch: inside circle at pi/17.
    EXPECT_EQ(r[3].x2, Units(std::sin(std::numbers::pi / 17)));
    EXPECT_EQ(r[3].y2, Units(-std::cos(std::numbers::pi / 17)));
}

TEST(EyeletTest, StartFeedOffStartsOnTheCircle)
{
    CPPatternEYELET eyelet;
    eyelet.SetDefaults();
    eyelet.SetLimit(kLongLimit);
    eyelet.Parameters().startFeed = 1;
    eyelet.Generate();
    ASSERT_EQ(eyelet.Records().size(), 39u);
    EXPECT_EQ(eyelet.Records()[0].x1, 0);
    EXPECT_EQ(eyelet.Records()[0].y1, Units(-3.25));
    EXPECT_EQ(eyelet.Records()[0].code, 0x20);
}

TEST(EyeletTest, RingStitchesLieOnTheirCircles)
{
    std::mt19937 random(518);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int run = 0; run < 300; ++run) {
        CPPatternEYELET eyelet;
        EyeletParameters& p = eyelet.Parameters();
        p.a = std::round((1.0 + 29.0 * unit(random)) * 10) / 10;
        p.b = std::round(p.a * unit(random) * 10) / 10;
        p.h = p.b + std::round((p.a - p.b) * unit(random) * 10) / 10;
        p.h = std::min(p.h, p.a);
        p.n = static_cast<std::uint16_t>(15 + random() % 286);
        p.s = static_cast<std::uint16_t>(random() % 4);
        p.t = static_cast<std::uint16_t>(random() % 4);
        p.laps = static_cast<std::uint16_t>(1 + random() % 3);
        p.startFeed = static_cast<std::uint16_t>(random() % 2);
        ASSERT_TRUE(CPPatternEYELET::IsUsable(p));
        eyelet.SetLimit(kLongLimit);
        eyelet.Generate();
        const std::size_t first = p.s + (p.startFeed == 0 ? 1 : 0);
        const std::size_t ring = p.n - p.s - p.t - 1;
        ASSERT_EQ(eyelet.Records().size(), first + ring + p.t);
        EXPECT_EQ(eyelet.Header().length, 30 * (p.n - 1));
        for (std::size_t i = first; i < first + ring; ++i) {
            const EMBDATA& r = eyelet.Records()[i];
            const double radius = std::hypot(r.x2, r.y2);
            const double expected = ((i - first) % 2 == 0 ? p.b : p.a) / 2.0 / kUnit;
            EXPECT_NEAR(radius, expected, 1.0) << "run " << run << " stitch " << i;
        }
    }
}

TEST(EyeletTest, ValidationKeepsTheDiametersInOrder)
{
    CPPatternEYELET eyelet;
    eyelet.SetDefaults();
    eyelet.Parameters().a = 1.5;
    ASSERT_TRUE(eyelet.Validate(0));
    EXPECT_EQ(eyelet.Parameters().b, 1.5);
    EXPECT_EQ(eyelet.Parameters().h, 1.5);
    eyelet.Parameters().n = 14;
    EXPECT_FALSE(eyelet.Validate(3));
}

TEST(HalfMoonTest, DefaultsGiveSixtyFourRecords)
{
    CPPatternHALFMOON halfMoon;
    halfMoon.SetDefaults();
    halfMoon.SetLimit(kLongLimit);
    halfMoon.Generate();
    const std::vector<EMBDATA>& r = halfMoon.Records();
    ASSERT_EQ(r.size(), 64u);
    EXPECT_EQ(halfMoon.Header().length, 1920);
    ExpectWellFormed(r);
    // n is shown as stored until the first accepted edit, which shows the count.
    EXPECT_EQ(halfMoon.Parameters().n, 67);
    // Running part: -2/3, -4/3, forward 4 steps of 2 to 20/3, back to -4/3.
    EXPECT_EQ(r[0].x2, Units(-2.0 / 3.0));
    EXPECT_EQ(r[5].x2, Units(20.0 / 3.0));
    EXPECT_EQ(r[9].x2, Units(-4.0 / 3.0));
    // Arc: from (-7/3, +-1), centre (8/3, -5/3), radius 17/3; the mirrored top lies at
    // across -(cy + R) = -4 (the arc's middle step, 5 of 9).
    EXPECT_EQ(r[10].x2, Units(-7.0 / 3.0));
    EXPECT_EQ(r[11].y2, Units(-1.0));
    const double theta1 = std::atan2(8.0 / 3.0, -5.0);
    const double theta3 = std::atan2(8.0 / 3.0, 5.0);
    const double t = 4 * (theta1 - theta3) / 9;
    EXPECT_EQ(r[15].x2, Units(8.0 / 3.0 + 17.0 / 3.0 * std::cos(theta1 - t)));
    EXPECT_EQ(r[15].y2, Units(-(-5.0 / 3.0 + 17.0 / 3.0 * std::sin(theta1 - t))));
    EXPECT_EQ(r[20].x2, Units(23.0 / 3.0));
    // Tack: k = 39, 43 records, ending at (x1 + 0.1, -0.3 h) with h = +1 after the swap.
    EXPECT_EQ(r[63].x2, Units(-7.0 / 3.0 + 0.1));
    EXPECT_EQ(r[63].y2, Units(-0.3));
    // The first accepted edit shows the computed count.
    ASSERT_TRUE(halfMoon.Validate(0));
    EXPECT_EQ(halfMoon.Parameters().n, 65);
}

TEST(HalfMoonTest, RotationHalfTurnNegatesEveryRecord)
{
    CPPatternHALFMOON plain;
    plain.SetDefaults();
    plain.SetLimit(kLongLimit);
    plain.Generate();
    CPPatternHALFMOON turned;
    turned.SetDefaults();
    turned.SetLimit(kLongLimit);
    turned.Parameters().rotation = 2;
    turned.Generate();
    ASSERT_EQ(turned.Records().size(), plain.Records().size());
    for (std::size_t i = 0; i < plain.Records().size(); ++i) {
        EXPECT_EQ(turned.Records()[i].x2, -plain.Records()[i].x2) << i;
        EXPECT_EQ(turned.Records()[i].y2, -plain.Records()[i].y2) << i;
    }
}

TEST(HalfMoonTest, RecalculationKeepsTheHeightBetweenItsBounds)
{
    struct Case
    {
        double a;
        double b;
        double f;
        int index;
        double expectedF;
    };
    // Height equal to the width rises to width + 1; above a/2 + b it comes down to it.
    const Case cases[] = {
        {10, 2, 5, 1, 5}, {10, 4.5, 5, 1, 5}, {10, 5, 5, 1, 6}, {10, 6, 5, 1, 7}, {10, 2, 7, 6, 7}};
    for (const Case& c : cases) {
        CPPatternHALFMOON halfMoon;
        halfMoon.SetDefaults();
        halfMoon.SetLimit(kLongLimit);
        halfMoon.Parameters().a = c.a;
        halfMoon.Parameters().b = c.b;
        halfMoon.Parameters().f = c.f;
        halfMoon.Validate(7);
        ASSERT_TRUE(halfMoon.Validate(c.index));
        EXPECT_DOUBLE_EQ(halfMoon.Parameters().f, c.expectedF) << c.b << " " << c.f;
    }
    // a to 6: c to 4, d (2) and g (0.5) already fit.
    CPPatternHALFMOON halfMoon;
    halfMoon.SetDefaults();
    halfMoon.SetLimit(kLongLimit);
    halfMoon.Parameters().a = 6.0;
    ASSERT_TRUE(halfMoon.Validate(0));
    EXPECT_EQ(halfMoon.Parameters().c, 4.0);
    EXPECT_EQ(halfMoon.Parameters().d, 2.0);
    // The height at its top bound makes a half circle and generates in bounds.
    halfMoon.Parameters().f = 5.0;
    ASSERT_TRUE(halfMoon.Validate(6));
    halfMoon.Generate();
    EXPECT_GT(halfMoon.Records().size(), 20u);
}

TEST(EyeletTest, ShortLimitMakesTheRingStitchesFeeds)
{
    CPPatternEYELET eyelet;
    eyelet.SetDefaults();
    // Ring stitches cross about 4 mm between the circles; the start stitches are 0.875 mm.
    eyelet.SetLimit(3.0);
    eyelet.Generate();
    const std::vector<EMBDATA>& r = eyelet.Records();
    ASSERT_EQ(r.size(), 40u);
    EXPECT_EQ(r[0].flagA, 1); // the start feed, asked for
    EXPECT_EQ(r[1].flagA, 0);
    EXPECT_EQ(r[2].flagA, 0);
    for (std::size_t i = 3; i < 38; ++i) {
        EXPECT_EQ(r[i].flagA, 1) << i;
        EXPECT_EQ(r[i].code, 0x10) << i;
    }
}
