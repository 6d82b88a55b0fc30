#include "stitch/GenerateNeedlePoints.h"

#include "stitch/RunningStitch.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

using namespace stitchtest;

// A walk that leaves the model range ends there: the generation is refused with
// kGenerateOutOfRange at once, not after walking a far-away path to its end.

namespace {

// With 0.01 mm per model unit a pitch or width field of 10 (1.0 mm) is 100 units.
constexpr double kMm = 0.01;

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

CSewingProperty Border(std::int16_t pitchField)
{
    CSewingProperty p;
    p.m_StitchType = CSewingProperty::kStitchTypeBorder;
    p.m_BalancedWidth = 1;
    p.m_Width = 20; // 200 units, 100 each side
    p.m_ZigzagPitch = pitchField;
    p.m_ZigzagPoint = 2;
    return p;
}

CNeedlePoint Sentinel()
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
        {"border, pitch 300", Border(30), false, 0},
        {"border, pitch 100", Border(10), false, 0},
    };
    const CPunchPointArray punches = FarArcOutline();
    for (const Case& c : cases) {
        CNeedlePointArray out{Sentinel()};
        double used = 123.0;
        const auto begin = std::chrono::steady_clock::now();
        const short result = GenerateNeedlePoints(punches, 0, 0, static_cast<WORD>(punches.size() - 1), 5,
                                                  c.property, c.byCount, c.count, 0.0, 0.0, kMm, out, &used);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::printf("%s: %.3f s\n", c.what, seconds);
        EXPECT_LT(seconds, kMostSeconds) << c.what;
        EXPECT_EQ(result, kGenerateOutOfRange) << c.what;
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0], Sentinel()) << c.what;
        EXPECT_EQ(used, 123.0) << c.what;
    }
}
