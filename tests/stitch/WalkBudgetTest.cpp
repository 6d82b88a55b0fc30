#include "stitch/GenerateNeedlePoints.h"

#include "model/Outline.h"
#include "stitch/StitchSink.h"
#include "stitch/TackStitches.h"

#include "StitchTestSupport.h"
#include "support/ThreadTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

using namespace stitchtest;

// A generation given a budget of needle points makes what it makes without one when
// its result fits, to the last point, and refuses one point less with kGenerateTooMany,
// the caller's points untouched; a walk that would make millions of points stops once
// past the budget. The expected counts are the generation's own without a budget.

namespace walkbudget {

// With 0.01 mm per model unit a pitch or width field of 10 (1.0 mm) is 100 units.
constexpr double kMm = 0.01;
// Processor seconds, generous under the sanitizers: the walks stopped here would
// make hundreds of millions of points.
constexpr double kMostSeconds = 10.0;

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
    p.m_Width = 20;
    p.m_ZigzagPitch = pitchField;
    p.m_ZigzagPoint = 2;
    return p;
}

CNeedlePointArray Sentinel()
{
    CNeedlePoint n;
    n.x = 4321;
    n.y = -1234;
    return {n};
}

struct Case
{
    std::string name;
    CPunchPointArray punches;
    CSewingProperty property;
    WORD start = 0, end = 0;
    bool byCount = false;
    int wanted = 0;
};

short Generate(const Case& c, CNeedlePointArray& out, std::size_t budget)
{
    double used = 0.0;
    return GenerateNeedlePoints(c.punches, 0, c.start, c.end, 1, c.property, c.byCount, c.wanted, 0.0, 0.0,
                                kMm, out, &used, budget);
}

// A zigzag of `vertices` points across the whole model range: billions of needle points
// at a pitch of one unit.
CPunchPointArray AcrossTheRange(int vertices)
{
    CPunchPointArray a;
    for (int i = 0; i < vertices; ++i)
        a.push_back(Punch(i % 2 == 0 ? -32000 : 32000, -32000 + i, i == 0 ? PP_START : PP_LINE));
    return a;
}

} // namespace walkbudget

using namespace walkbudget;

TEST(NeedleBudget, AResultThatFitsIsMadeWholeAndOnePointLessIsRefused)
{
    std::vector<Case> cases = {
        {"open polyline", Polyline({{-3000, -3000}, {2500, -1000}, {-200, 3100}}), Running(10), 0, 2},
        {"closed polygon away from the origin", Polygon({{5000, 5000}, {9000, 5200}, {7000, 9000}}),
         Running(10), 0, 0},
        {"arc", Arc({-4000, 0}, {0, 4000}, {4000, 0}), Running(10), 0, 2},
        {"circle", CentreCircle({-6000, 6000}, {-3000, 6000}), Running(10), 1, 1},
        {"ellipse", Ellipse({6000, -6000}, 3000, 1500), Running(10), 1, 1},
        {"by pitch", Polyline({{0, 0}, {4000, 300}, {4000, 4000}}), Running(10, 1), 0, 2},
        {"border path", Polyline({{-3000, 0}, {0, 2500}, {3000, 0}}), Border(10), 0, 2},
        {"border circle", CentreCircle({0, 0}, {2500, 0}), Border(10), 1, 1},
    };
    Case count{"count mode", Polyline({{-3000, -3000}, {3000, 3000}}), Running(10), 0, 1, true, 57};
    cases.push_back(count);
    for (const Case& c : cases) {
        CNeedlePointArray whole;
        const short status = Generate(c, whole, kNoNeedleBudget);
        ASSERT_GE(status, 0) << c.name;
        ASSERT_GE(whole.size(), 2u) << c.name;
        CNeedlePointArray fits;
        EXPECT_EQ(Generate(c, fits, whole.size()), status) << c.name;
        EXPECT_EQ(fits, whole) << c.name;
        CNeedlePointArray refused = Sentinel();
        EXPECT_EQ(Generate(c, refused, whole.size() - 1), kGenerateTooMany) << c.name;
        EXPECT_EQ(refused, Sentinel()) << c.name;
        std::printf("%-36s %zu needle points\n", c.name.c_str(), whole.size());
    }
}

// The tacks count with the stitches they repeat: an outline's stitches with tacks at
// both ends fit a budget of their own number and are refused one less, the outline
// keeping the stitches it had.
TEST(NeedleBudget, TheTacksCountWithTheStitches)
{
    COutline outline;
    outline.m_DataType = COutline::kDataOutline;
    outline.m_Kind = COutline::kKindOpen;
    outline.m_PunchPoints = Polyline({{-3000, 0}, {3000, 1000}});
    outline.m_StartIndex = 0;
    outline.m_EndIndex = 1;
    outline.m_Property = Running(20);
    outline.m_Property.m_StartTackMethod = kTackNBack;
    outline.m_Property.m_StartTackStitches = 3;
    outline.m_Property.m_EndTackMethod = kTackVBack;
    outline.m_Property.m_EndTackStitches = 4;
    COutline whole = outline;
    ASSERT_GE(whole.GenerateStitches(0.0, 0.0, 2 * kMm), 0);
    CNeedlePointArray plain;
    double used = 0.0;
    ASSERT_GE(GenerateNeedlePoints(outline.m_PunchPoints, 0, 0, 1, 0, outline.m_Property, false, 0, 0.0, 0.0,
                                   kMm, plain, &used),
              0);
    ASSERT_GT(whole.m_NeedlePoints.size(), plain.size()); // the tacks are there

    COutline fits = outline;
    EXPECT_GE(fits.GenerateStitches(0.0, 0.0, 2 * kMm, whole.m_NeedlePoints.size()), 0);
    EXPECT_EQ(fits.m_NeedlePoints, whole.m_NeedlePoints);
    COutline refused = outline;
    refused.m_NeedlePoints = Sentinel();
    EXPECT_EQ(refused.GenerateStitches(0.0, 0.0, 2 * kMm, whole.m_NeedlePoints.size() - 1), kGenerateTooMany);
    EXPECT_EQ(refused.m_NeedlePoints, Sentinel());
}

// Paths that would make hundreds of millions of needle points (a zigzag across the
// whole range, 30,000 vertices, at a pitch of a unit) are refused within a budget of
// 100,000 at once, running or border.
TEST(NeedleBudget, AWalkOfMillionsOfPointsStopsPastItsBudget)
{
    const Case cases[] = {
        {"running", AcrossTheRange(30000), Running(1), 0, 29999},
        {"border", AcrossTheRange(30000), Border(1), 0, 29999},
    };
    for (const Case& c : cases) {
        // The generation's own processor time: other programs on a loaded machine do
        // not count (the wall clock took 15 s here in the sanitizer build).
        const double start = ThreadMilliseconds();
        CNeedlePointArray out = Sentinel();
        EXPECT_EQ(Generate(c, out, 100'000), kGenerateTooMany) << c.name;
        EXPECT_EQ(out, Sentinel()) << c.name;
        const double seconds = (ThreadMilliseconds() - start) / 1000.0;
        EXPECT_LT(seconds, kMostSeconds) << c.name;
        std::printf("%s: refused in %.2f s\n", c.name.c_str(), seconds);
    }
}

// A generation under a stop that is set ends as one past its budget, with or without a
// budget, the caller's points untouched; under one not set, or none, it makes what it
// always makes. A stop set while a walk of hundreds of millions of points runs (no
// budget at all) ends it at the next point it makes (the only way it ends here): the
// stop is set once the walk has made a million points, by the walk's own count.
TEST(NeedleBudget, AGenerationEndsOnceItsStopIsSet)
{
    const Case c{"open polyline", Polyline({{-3000, -3000}, {2500, -1000}, {-200, 3100}}), Running(10), 0, 2};
    CNeedlePointArray whole;
    ASSERT_GE(Generate(c, whole, kNoNeedleBudget), 0);
    std::atomic<bool> stop{false};
    for (const std::size_t budget : {kNoNeedleBudget, whole.size()}) {
        CNeedlePointArray out;
        {
            const CGenerationStop scope(&stop);
            EXPECT_GE(Generate(c, out, budget), 0);
        }
        EXPECT_EQ(out, whole);
        stop = true;
        {
            const CGenerationStop scope(&stop);
            out = Sentinel();
            EXPECT_EQ(Generate(c, out, budget), kGenerateTooMany);
            EXPECT_EQ(out, Sentinel());
        }
        // The scope ended: the stop binds no later generation.
        EXPECT_GE(Generate(c, out, budget), 0);
        EXPECT_EQ(out, whole);
        stop = false;
    }

    const Case endless{"running", AcrossTheRange(30000), Running(1), 0, 29999};
    constexpr std::size_t kAt = 1'000'000;
    const CGenerationStop scope(&stop);
    CGenerationStopAt at(&stop, kAt);
    CNeedlePointArray out = Sentinel();
    EXPECT_EQ(Generate(endless, out, kNoNeedleBudget), kGenerateTooMany);
    EXPECT_EQ(out, Sentinel());
    EXPECT_TRUE(stop);
    // The point after the one that set the stop was refused: the walk went no further.
    EXPECT_EQ(at.Counted(), kAt);
}
