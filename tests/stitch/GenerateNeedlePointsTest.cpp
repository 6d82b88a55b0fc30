/*
 * Checks GenerateNeedlePoints and CalcOutlineLength against values that can be worked out by hand:
 * positions, counts, result codes and the pitch reported back. Most tests build an outline with
 * the support helpers, pair it with a running or border property and send both through one
 * wrapper. They assert the result code before looking at the needle points, because the later
 * checks index into the array. The final test repeats a fixed set of jobs on two threads and
 * compares them with the same jobs run alone beforehand.
 */
#include "stitch/GenerateNeedlePoints.h"

#include "model/PlaneGeometry.h"
#include "stitch/RunningStitch.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace stitchtest;

namespace {

// With 0.01 mm per model unit a running pitch field of 10 (1.0 mm) is 100 units.
constexpr double kNeedleMm = 0.01;

// The pitch field counts tenths of a millimetre, so its length in model units depends on the
// scale: 10 is 100 units at 0.01 mm per unit but 80 at 0.0125. Division 0 spreads a line into
// equal stitches, while 1 keeps the full pitch and leaves the remainder to the last stitch.
CSewingProperty Running(std::int16_t pitchField, std::int16_t division = 0)
{
    CSewingProperty p;
    p.m_StitchType = CSewingProperty::kStitchTypeRunning;
    p.m_RunningPitch = pitchField;
    p.m_Division = division;
    return p;
}

// The start value of used is neither a pitch nor the 0.0 a border reports, so a call that never
// writes it shows up in the checks.
struct Generated
{
    short result = 0;
    CNeedlePointArray needles;
    double used = -1.0;
};

// The indices are taken as int and narrowed to WORD here, which keeps the casts out of the tests.
// Note that reverse comes last here but second in the call below.
Generated Generate(const CPunchPointArray& punches, const CSewingProperty& property, int start, int end,
                   bool byCount = false, int count = 0, double mm = kNeedleMm, int reverse = 0)
{
    Generated g;
    // The colour is fixed at 5, which is the value the tests look for in m_Color.
    g.result = GenerateNeedlePoints(punches, reverse, static_cast<WORD>(start), static_cast<WORD>(end), 5,
                                    property, byCount, count, 0.0, 0.0, mm, g.needles, &g.used);
    return g;
}

} // namespace

TEST(GenerateNeedlePoints, LineAtPitchWithEqualDivision)
{
    // Pins the unit conversion first: 10 tenths are 1.0 mm, and 1.0 / 0.01 is 100 units. If this
    // fails, the positions below mean nothing.
    ASSERT_DOUBLE_EQ(Running(10).GetRunningPitch(kNeedleMm), 100.0);
    const Generated g = Generate(Polyline({{0, 0}, {1000, 0}}), Running(10), 0, 1);
    ASSERT_EQ(g.result, kGenerateOk);
    // 1000 units at 100 make ten stitches, and ten stitches have eleven ends. A wrong count must
    // stop the test here, since the loop reads indices 0 to 10.
    ASSERT_EQ(g.needles.size(), 11u);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(g.needles[i].x, 100 * i);
        EXPECT_EQ(g.needles[i].y, 0);
        EXPECT_EQ(g.needles[i].m_Color, 5);
        EXPECT_EQ(g.needles[i].m_StitchOrFeed, kNeedleStitch);
        EXPECT_EQ(g.needles[i].m_CodeFlags, 0u);
    }
    // The used pitch comes back in model units, not in millimetres or in tenths.
    EXPECT_DOUBLE_EQ(g.used, 100.0);
}

TEST(GenerateNeedlePoints, LineAtPitchWithPitchDivision)
{
    // 250 units at pitch 100: 0, 100, 200 and the end point.
    const Generated g = Generate(Polyline({{0, 0}, {250, 0}}), Running(10, 1), 0, 1);
    ASSERT_EQ(g.result, kGenerateOk);
    // The last stitch is the remaining 50 units, so the end point is reached without moving the
    // needle points before it.
    EXPECT_EQ(Positions(g.needles), (std::vector<CPoint>{{0, 0}, {100, 0}, {200, 0}, {250, 0}}));
}

TEST(GenerateNeedlePoints, SquareGetsANeedlePointOnEveryCorner)
{
    // On a closed outline, equal start and end indices mean one full round, not an empty stretch.
    const Generated g = Generate(Polygon({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}), Running(10), 0, 0);
    ASSERT_EQ(g.result, kGenerateOk);
    const std::vector<CPoint> pts = Positions(g.needles);
    for (CPoint corner : {CPoint(0, 0), CPoint(1000, 0), CPoint(1000, 1000), CPoint(0, 1000)})
        EXPECT_NE(std::find(pts.begin(), pts.end(), corner), pts.end());
    EXPECT_EQ(pts.front(), CPoint(0, 0));
    EXPECT_EQ(pts.back(), CPoint(0, 0));
    // Four sides of ten stitches make 40, and the return to the start adds one. A corner stitched
    // twice, once for each side that meets there, would raise the count.
    EXPECT_EQ(pts.size(), 41u);
    EXPECT_LE(LongestStitch(g.needles), 100.0);
}

TEST(GenerateNeedlePoints, FailuresAndWhatTheyLeave)
{
    const CPunchPointArray line = Polyline({{0, 0}, {1000, 0}});
    struct Case
    {
        const char* what;
        CPunchPointArray punches;
        CSewingProperty property;
        int start, end;
        bool byCount;
        int count;
        double mm;
        short result;
        // Needle points in the array after the failure. It is 1 for the flat ellipses, which fail
        // only after a first needle point has been stored, and 0 for the cases refused earlier.
        std::size_t left;
    };
    CSewingProperty badType = Running(10);
    badType.m_StitchType = 0;
    const Case cases[] = {
        {"stitch type 0", line, badType, 0, 1, false, 0, kNeedleMm, kGenerateBadProperty, 0},
        {"pitch 0", line, Running(0), 0, 1, false, 0, kNeedleMm, kGenerateBadProperty, 0},
        {"negative pitch", line, Running(-10), 0, 1, false, 0, kNeedleMm, kGenerateBadProperty, 0},
        {"scale 0", line, Running(10), 0, 1, false, 0, 0.0, kGenerateBadProperty, 0},
        {"negative scale", line, Running(10), 0, 1, false, 0, -0.01, kGenerateBadProperty, 0},
        {"start index outside", line, Running(10), 2, 1, false, 0, kNeedleMm, kGenerateNothingLeft, 0},
        {"end index negative", line, Running(10), 0, 0xFFFF, false, 0, kNeedleMm, kGenerateNothingLeft, 0},
        {"no punch points", {}, Running(10), 0, 0, false, 0, kNeedleMm, kGenerateNothingLeft, 0},
        {"one punch point", Polyline({{0, 0}}), Running(10), 0, 0, false, 0, kNeedleMm, kGenerateNothingLeft,
         0},
        {"zero-length line", Polyline({{5, 5}, {5, 5}}), Running(10), 0, 1, false, 0, kNeedleMm,
         kGenerateNothingLeft, 0},
        {"count above the length", line, Running(10), 0, 1, true, 1001, kNeedleMm, kGenerateBadCount, 0},
        {"count 0", line, Running(10), 0, 1, true, 0, kNeedleMm, kGenerateBadCount, 0},
        {"negative count", line, Running(10), 0, 1, true, -3, kNeedleMm, kGenerateBadCount, 0},
        {"flat ellipse", Ellipse({0, 0}, 500, 1), Running(10), 1, 1, false, 0, kNeedleMm,
         kGenerateShapeFailed, 1},
        {"flat ellipse by count", Ellipse({0, 0}, 500, 1), Running(10), 1, 1, true, 10, kNeedleMm,
         kGenerateShapeFailed, 1},
    };
    for (const Case& c : cases) {
        Generated g;
        // Seven matches none of the expected leftovers, which are 0 or 1, so old contents cannot
        // pass for a right answer.
        g.needles.resize(7); // whatever was there goes
        g.result = GenerateNeedlePoints(c.punches, 0, static_cast<WORD>(c.start), static_cast<WORD>(c.end), 5,
                                        c.property, c.byCount, c.count, 0.0, 0.0, c.mm, g.needles, &g.used);
        EXPECT_EQ(g.result, c.result) << c.what;
        EXPECT_EQ(g.needles.size(), c.left) << c.what;
    }
}

TEST(GenerateNeedlePoints, ByCountSearchesThePitch)
{
    // t = 1000 / 11 gives 13 needle points; t * 13 / 11 gives 11, 100 apart.
    const Generated g = Generate(Polyline({{0, 0}, {1000, 0}}), Running(10), 0, 1, true, 11);
    ASSERT_EQ(g.result, kGenerateOk);
    ASSERT_EQ(g.needles.size(), 11u);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(g.needles[i].x, 100 * i);
    // The reported pitch is the trial value that gave the right count, about 107.44, not the
    // spacing of 100. Equal division turns 1000 / 107.44 = 9.3 into ten stitches of 100.
    EXPECT_NEAR(g.used, 13000.0 / 121.0, 1e-9);
}

TEST(GenerateNeedlePoints, ByCountFallsBackToTheNearestTrial)
{
    // Over ten trials no pitch gives exactly this count; the result is one of the
    // counts the search saw, from the start to the end point.
    const Generated g = Generate(Polyline({{0, 0}, {37, 0}}), Running(10), 0, 1, true, 30);
    // Missing the wanted count is not a failure: the call still succeeds and hands over the
    // nearest trial.
    ASSERT_EQ(g.result, kGenerateOk);
    ASSERT_GE(g.needles.size(), 2u);
    EXPECT_EQ(g.needles.front().x, 0);
    // The size is cast before subtracting because it is unsigned, and fewer than 30 needle points
    // would otherwise wrap to a huge number. Counts from 22 to 38 pass.
    EXPECT_LE(std::abs(static_cast<int>(g.needles.size()) - 30), 8);
}

TEST(GenerateNeedlePoints, ByCountOnCirclesAndEllipsesHitsTheCount)
{
    // Index 1 is the point on the rim, index 0 being the centre. The search may settle beside the
    // wanted count, so a circle may miss by one and an ellipse by two.
    for (int wanted : {12, 20, 33}) {
        const Generated circle = Generate(CentreCircle({0, 0}, {1000, 0}), Running(10), 1, 1, true, wanted);
        ASSERT_EQ(circle.result, kGenerateOk);
        EXPECT_NEAR(static_cast<double>(circle.needles.size()), wanted, 1.0) << wanted;
        const Generated ellipse = Generate(Ellipse({0, 0}, 1500, 700), Running(10), 1, 1, true, wanted);
        ASSERT_EQ(ellipse.result, kGenerateOk);
        EXPECT_NEAR(static_cast<double>(ellipse.needles.size()), wanted, 2.0) << wanted;
    }
}

TEST(CalcOutlineLength, ByKindOfOutline)
{
    struct Case
    {
        const char* what;
        CPunchPointArray punches;
        DWORD length;
    };
    // Lengths are whole model units: the polyline is 500 + 500 by the 3-4-5 triangle, and a circle
    // of radius 100 measures 628.3, given as 628.
    const Case cases[] = {
        {"polyline", Polyline({{0, 0}, {300, 400}, {300, 900}}), 1000},
        {"lines truncated each", Polyline({{0, 0}, {1, 1}, {2, 2}}), 2},
        {"centre circle", CentreCircle({0, 0}, {100, 0}), 628},
        {"three collinear points",
         {Punch(0, 0, PP_CIRCLE_3POINT), Punch(50, 0, PP_CIRCLE_3POINT), Punch(100, 0, PP_CIRCLE_3POINT)},
         100},
        {"ellipse as a circle", Ellipse({0, 0}, 100, 100), 628},
    };
    for (const Case& c : cases) {
        DWORD length = 0;
        EXPECT_TRUE(CalcOutlineLength(c.punches, &length)) << c.what;
        EXPECT_EQ(length, c.length) << c.what;
    }
    // A single point spans no length and two ellipse points do not describe an ellipse, so both
    // are reported by the return value.
    DWORD length = 0;
    EXPECT_FALSE(CalcOutlineLength(Polyline({{0, 0}}), &length));
    EXPECT_FALSE(CalcOutlineLength({Punch(0, 0, PP_ELLIPSE), Punch(10, 0, PP_ELLIPSE)}, &length));
}

TEST(GenerateNeedlePoints, StartIndexZeroGivesOneFirstNeedlePoint)
{
    const Generated g = Generate(Polyline({{0, 0}, {500, 0}, {500, 500}}), Running(10), 0, 2);
    ASSERT_EQ(g.result, kGenerateOk);
    ASSERT_GE(g.needles.size(), 2u);
    EXPECT_EQ(g.needles[0].x, 0);
    // A start point stored twice would put the second needle point at the origin again.
    EXPECT_FALSE(g.needles[1].x == 0 && g.needles[1].y == 0);
}

TEST(GenerateNeedlePoints, ThreeCollinearCirclePointsRunAsALine)
{
    const CPunchPointArray punches{Punch(0, 0, PP_CIRCLE_3POINT), Punch(500, 0, PP_CIRCLE_3POINT),
                                   Punch(1000, 0, PP_CIRCLE_3POINT)};
    const Generated g = Generate(punches, Running(10), 0, 0);
    ASSERT_EQ(g.result, kGenerateOk);
    // The line runs from the first point to the second, 500 units in five stitches; the third
    // point adds none.
    EXPECT_EQ(Positions(g.needles),
              (std::vector<CPoint>{{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}}));
}

TEST(GenerateNeedlePoints, TheReverseFlagHoldsForItsOwnCallOnly)
{
    const CPunchPointArray circle = CentreCircle({0, 0}, {1000, 0});
    // The reversed call goes first on purpose: a flag that outlived its call would turn the normal
    // one that follows.
    const Generated reversed = Generate(circle, Running(10), 1, 1, false, 0, kNeedleMm, 1);
    const Generated normal = Generate(circle, Running(10), 1, 1, false, 0, kNeedleMm, 0);
    ASSERT_EQ(reversed.result, kGenerateOk);
    ASSERT_EQ(normal.result, kGenerateOk);
    ASSERT_EQ(normal.needles.size(), reversed.needles.size());
    // Growing angle first (y grows) in the normal direction.
    EXPECT_GT(normal.needles[1].y, 0);
    // The start is at (1000, 0), where a growing angle raises y, so the sign of the second needle
    // point's y tells the direction.
    EXPECT_LT(reversed.needles[1].y, 0);
}

TEST(GenerateNeedlePoints, BorderStitchesComeFromTheBorderGenerator)
{
    CSewingProperty border;
    border.m_StitchType = CSewingProperty::kStitchTypeBorder;
    Generated g;
    g.result = GenerateNeedlePoints(Polyline({{0, 0}, {1000, 0}}), 0, 0, 1, 5, border, false, 0, 0.0, 0.0,
                                    0.0125, g.needles, &g.used);
    ASSERT_EQ(g.result, 0);
    // A border has no running pitch to report. Since used began at -1.0, this also shows that the
    // call wrote it.
    EXPECT_EQ(g.used, 0.0);
    ASSERT_GT(g.needles.size(), 10u);
    // Two equal neighbours would be a stitch of no length, so each needle point is compared with
    // the one before it.
    for (std::size_t i = 1; i < g.needles.size(); ++i)
        EXPECT_FALSE(g.needles[i - 1].x == g.needles[i].x && g.needles[i - 1].y == g.needles[i].y) << i;
    for (const CNeedlePoint& n : g.needles)
        EXPECT_EQ(n.m_Color, 5);
}

TEST(GenerateNeedlePoints, EndIndexMayPointPastWhatTheCleanUpKeeps)
{
    // The repeated end point is dropped by the clean-up; the end index still names it
    // in the outline as stored, which is all it is read from.
    const CPunchPointArray line = Polyline({{0, 0}, {1000, 0}, {1000, 0}});
    // End index 2 names the repeated point, yet the result has the same eleven needle points as
    // the plain line of 1000 units.
    const Generated running = Generate(line, Running(10), 0, 2);
    EXPECT_EQ(running.result, kGenerateOk);
    EXPECT_EQ(running.needles.size(), 11u);
    const Generated byCount = Generate(line, Running(10), 0, 2, true, 11);
    EXPECT_EQ(byCount.result, kGenerateOk);
    EXPECT_EQ(byCount.needles.size(), 11u);

    CSewingProperty border;
    border.m_StitchType = CSewingProperty::kStitchTypeBorder;
    // The border takes its own route through the generator, so the same end index is tried there
    // too.
    const Generated zigzag = Generate(line, border, 0, 2, false, 0, 0.0125);
    EXPECT_EQ(zigzag.result, kGenerateOk);
    EXPECT_GT(zigzag.needles.size(), 10u);

    // A start index past the cleaned outline has no point to begin on.
    EXPECT_EQ(Generate(line, Running(10), 2, 2).result, kGenerateNothingLeft);
}

TEST(GenerateNeedlePoints, DegenerateCirclesAndEllipsesEnd)
{
    CSewingProperty border;
    border.m_StitchType = CSewingProperty::kStitchTypeBorder;
    const CPunchPointArray shapes[] = {
        CentreCircle({0, 0}, {0, 0}), CentreCircle({0, 0}, {1, 0}),      Ellipse({0, 0}, 0, 0),
        Ellipse({0, 0}, 1, 1),        Ellipse({0, 0}, 400, 0),           Arc({0, 0}, {0, 0}, {0, 0}),
        Arc({0, 0}, {1, 1}, {2, 0}),  Polygon({{0, 0}, {0, 0}, {1, 0}}),
    };
    for (const CPunchPointArray& shape : shapes) {
        // Each shape goes through both running divisions and the border, 24 combinations in all.
        // The main point is that every call returns, since sizes of zero or one unit are where a
        // walk along the outline could fail to advance.
        for (const CSewingProperty& property : {Running(10), Running(10, 1), border}) {
            const Generated g =
                Generate(shape, property, 0, static_cast<int>(shape.size()) - 1, false, 0, 0.0125);
            // Any result will do, so long as it comes and a success has stitches.
            EXPECT_LE(g.result, kGenerateOk);
            if (g.result == kGenerateOk) {
                EXPECT_FALSE(g.needles.empty());
            }
        }
    }
}

// Each generation keeps what its calls share to itself: two threads generating
// outlines that use the reverse flag and the closed border's anchors, at the same
// time and in opposite orders, get exactly what each outline gives alone.
TEST(GenerateNeedlePoints, GenerationsOnTwoThreadsGiveWhatEachGivesAlone)
{
    CSewingProperty border;
    border.m_StitchType = CSewingProperty::kStitchTypeBorder;
    border.m_BalancedWidth = 1;
    border.m_Width = 20;
    border.m_ZigzagPitch = 10;
    border.m_ZigzagPoint = 2;
    // The end index is not stored, because run takes the last point of the outline.
    struct Job
    {
        CPunchPointArray punches;
        CSewingProperty property;
        int start;
        int reverse;
    };
    // The first two jobs differ only in the reverse flag, so a flag shared between threads would
    // flip one of them. The borders mix closed and open outlines for the same reason.
    const std::vector<Job> jobs = {
        {CentreCircle({0, 0}, {1000, 0}), Running(10), 1, 1},
        {CentreCircle({0, 0}, {1000, 0}), Running(10), 1, 0},
        {Polygon({{0, 0}, {2000, 0}, {2000, 1500}, {0, 1500}}), border, 0, 0},
        {Polyline({{0, 0}, {2000, 300}, {500, 1800}}), border, 0, 1},
        {Ellipse({0, 0}, 1500, 700), border, 1, 1},
        {CentreCircle({300, 300}, {900, 300}), border, 1, 0},
    };
    auto run = [](const Job& job) {
        return Generate(job.punches, job.property, job.start, static_cast<int>(job.punches.size()) - 1, false,
                        0, kNeedleMm, job.reverse);
    };
    // The reference results are made before any thread starts, so nothing can disturb them.
    std::vector<Generated> alone;
    for (const Job& job : jobs)
        alone.push_back(run(job));
    for (const Generated& g : alone)
        ASSERT_EQ(g.result, kGenerateOk);

    constexpr int kRounds = 6;
    // Both inner vectors exist before the threads start and each thread appends only to its own,
    // so no lock is needed.
    std::vector<std::vector<Generated>> seen(2);
    auto worker = [&](int which) {
        // One thread takes the jobs forwards and the other backwards, so different jobs tend to
        // overlap; the rounds give more chances for it.
        for (int round = 0; round < kRounds; ++round)
            for (std::size_t k = 0; k < jobs.size(); ++k)
                seen[which].push_back(run(jobs[which == 0 ? k : jobs.size() - 1 - k]));
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    // Both threads are joined before the results are read, and before the locals that the lambdas
    // hold by reference go away.
    first.join();
    second.join();
    for (int which = 0; which < 2; ++which) {
        ASSERT_EQ(seen[which].size(), kRounds * jobs.size());
        for (std::size_t i = 0; i < seen[which].size(); ++i) {
            // Turns a position in the results back into its job. On the second thread, i = 7 gives
            // k = 1, which is job 6 - 1 - 1 = 4.
            const std::size_t k = i % jobs.size();
            const Generated& expected = alone[which == 0 ? k : jobs.size() - 1 - k];
            EXPECT_EQ(seen[which][i].result, expected.result) << which << " " << i;
            EXPECT_EQ(Positions(seen[which][i].needles), Positions(expected.needles)) << which << " " << i;
        }
    }
}
