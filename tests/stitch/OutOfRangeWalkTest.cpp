#include "stitch/GenerateNeedlePoints.h"

#include "stitch/RunningStitch.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace stitchtest;

// A walk that leaves the model range ends there: the generation is refused with
// kGenerateOutOfRange at once, not after walking a far-away path to its end.

namespace {

// With 0.01 mm per model unit a pitch or width field of 10 (1.0 mm) is 100 units.
constexpr double kWalkMm = 0.01;

// Generous for a loaded machine under the sanitizers; the walks that left the range
// took minutes before they stopped at the first point outside it.
constexpr double kMostSeconds = 5.0;

CSewingProperty Running(std::int16_t pitchField, std::int16_t division = 0)
{
    CSewingProperty p;
    p.m_StitchType = CSewingProperty::kStitchTypeRunning;
    p.m_RunningPitch = pitchField;
    p.m_Division = division;
    return p;
}

CSewingProperty OutOfRangeBorder(std::int16_t pitchField)
{
    CSewingProperty p;
    p.m_StitchType = CSewingProperty::kStitchTypeBorder;
    p.m_BalancedWidth = 1;
    p.m_Width = 20; // 200 units, 100 each side
    p.m_ZigzagPitch = pitchField;
    p.m_ZigzagPoint = 2;
    return p;
}

CNeedlePoint OutOfRangeSentinel()
{
    CNeedlePoint n;
    n.x = 4321;
    n.y = -1234;
    return n;
}

// Three nearly collinear clicks with the middle one outside the other two: the
// circle through them has a radius of millions of units, and the arc from the first
// to the third runs the long way round it, far outside -32768..32767. A line follows.
CPunchPointArray FarArcOutline()
{
    return {Punch(100, 100, PP_START), Punch(19762, 160, PP_ARC_MIDDLE), Punch(-32668, 0, PP_ARC_END),
            Punch(0, 500, PP_LINE)};
}

// The far arc inside a closed polygon whose first side is straight: a closed border
// makes the offsets of the whole outline before any piece, so the offset's walk
// along the arc meets the range first.
CPunchPointArray ClosedFarArcOutline()
{
    return {Punch(100, 100, PP_START), Punch(100, 2000, PP_LINE), Punch(19762, 2060, PP_ARC_MIDDLE),
            Punch(-32668, 1900, PP_ARC_END), Punch(0, 0, PP_CLOSING_LINE)};
}

// Half a circle of radius 800 about (cx, 0), bulging to x = cx + 800 (its punch
// points stay left of cx + 566), then a line back.
CPunchPointArray HalfCircle(int cx)
{
    return {Punch(cx, -800, PP_START), Punch(cx + 566, -566, PP_ARC_MIDDLE), Punch(cx, 800, PP_ARC_END),
            Punch(cx - 500, 800, PP_LINE)};
}

short GenerateInto(const CPunchPointArray& punches, const CSewingProperty& property, bool byCount, int count,
                   CNeedlePointArray& out, double* used)
{
    return GenerateNeedlePoints(punches, 0, 0, static_cast<WORD>(punches.size() - 1), 5, property, byCount,
                                count, 0.0, 0.0, kWalkMm, out, used);
}

CNeedlePointArray Shifted(CNeedlePointArray needles, int dx)
{
    for (CNeedlePoint& n : needles)
        n.x += dx;
    return needles;
}

} // namespace

TEST(OutOfRangeWalk, ArcOutsideTheRangeIsRefusedAtOnce)
{
    struct Case
    {
        const char* what;
        CSewingProperty property;
        bool byCount;
        int count;
    } cases[] = {
        {"running, pitch 100, equal division", Running(10), false, 0},
        {"running, pitch 20, equal division", Running(2), false, 0},
        {"running, pitch 100, pitch division", Running(10, 1), false, 0},
        {"running by count", Running(10), true, 500},
        {"border, pitch 300", OutOfRangeBorder(30), false, 0},
        {"border, pitch 100", OutOfRangeBorder(10), false, 0},
    };
    for (const CPunchPointArray& punches : {FarArcOutline(), ClosedFarArcOutline()}) {
        for (const Case& c : cases) {
            CNeedlePointArray out{OutOfRangeSentinel()};
            double used = 123.0;
            const auto begin = std::chrono::steady_clock::now();
            const short result = GenerateInto(punches, c.property, c.byCount, c.count, out, &used);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            std::printf("%zu punch points, %s: %.3f s\n", punches.size(), c.what, seconds);
            EXPECT_LT(seconds, kMostSeconds) << punches.size() << " " << c.what;
            EXPECT_EQ(result, kGenerateOutOfRange) << punches.size() << " " << c.what;
            ASSERT_EQ(out.size(), 1u) << punches.size() << " " << c.what;
            EXPECT_EQ(out[0], OutOfRangeSentinel()) << punches.size() << " " << c.what;
            EXPECT_EQ(used, 123.0) << punches.size() << " " << c.what;
        }
    }
}

// At the edge of the range: the half circle about x = 31900 reaches x = 32700 and is
// sewn exactly as the same half circle 20000 units further in; about x = 32000 it
// reaches x = 32800, 33 units past the edge, and is refused with the output untouched.
// The border's outer side lies 100 units further out: its half circle is sewn about
// x = 31750 (reaching 32650) and refused about x = 32000.
TEST(OutOfRangeWalk, ArcAtTheEdgeOfTheRange)
{
    struct Case
    {
        const char* what;
        CSewingProperty property;
        bool byCount;
        int count;
        int insideCx;
        int lowestRightmost;
    } cases[] = {
        {"running, pitch 100, equal division", Running(10), false, 0, 31900, 32600},
        {"running, pitch 20, pitch division", Running(2, 1), false, 0, 31900, 32600},
        {"running by count", Running(10), true, 40, 31900, 32600},
        {"border, pitch 100", OutOfRangeBorder(10), false, 0, 31750, 32550},
    };
    for (const Case& c : cases) {
        CNeedlePointArray inside;
        double insideUsed = 0.0;
        ASSERT_EQ(GenerateInto(HalfCircle(c.insideCx), c.property, c.byCount, c.count, inside, &insideUsed),
                  kGenerateOk)
            << c.what;
        CNeedlePointArray further;
        double furtherUsed = 0.0;
        ASSERT_EQ(GenerateInto(HalfCircle(c.insideCx - 20000), c.property, c.byCount, c.count, further,
                               &furtherUsed),
                  kGenerateOk)
            << c.what;
        EXPECT_EQ(Positions(inside), Positions(Shifted(further, 20000))) << c.what;
        EXPECT_EQ(insideUsed, furtherUsed) << c.what;
        int rightmost = 0;
        for (const CNeedlePoint& n : inside)
            rightmost = std::max(rightmost, n.x);
        EXPECT_GT(rightmost, c.lowestRightmost) << c.what;
        EXPECT_LE(rightmost, 32767) << c.what;

        CNeedlePointArray out{OutOfRangeSentinel()};
        double used = 123.0;
        EXPECT_EQ(GenerateInto(HalfCircle(32000), c.property, c.byCount, c.count, out, &used),
                  kGenerateOutOfRange)
            << c.what;
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0], OutOfRangeSentinel()) << c.what;
        EXPECT_EQ(used, 123.0) << c.what;
    }
}
