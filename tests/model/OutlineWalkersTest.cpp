/*
 * Checks the walkers that cut a punch point path into elements. A walker copies one element,
 * starting at a given index, into an output array and returns the index where the next begins, or
 * -1 when the walk ends. A caller loops on that index, so a result that didn't move forward would
 * hang it. The walkers differ in where they cut: at each curve segment or only after a whole curve
 * run, and at corners chosen by an angle or at none. Further tests cover smooth runs, directions
 * at the ends of an outline, and arrays that hold several elements.
 */
#include "model/CheckedIndex.h"
#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"

#include "support/PunchPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

const double kDeg = kPi / 180.0;

// Binds the angle so that a walker fits the three-argument form used by WalkAll and the case
// table. The lambda captures by value because it outlives this call.
auto WithAngle(int (*fn)(const CPunchPointArray&, int, double, CPunchPointArray&), double angle)
{
    return [fn, angle](const CPunchPointArray& in, int s, CPunchPointArray& out) {
        return fn(in, s, angle, out);
    };
}

std::vector<int> Sizes(const std::vector<CPunchPointArray>& elements)
{
    std::vector<int> sizes;
    for (const auto& e : elements)
        sizes.push_back(static_cast<int>(e.size()));
    return sizes;
}

// A closed path of every element kind: two lines in line, an arc, a curve run with
// a corner, a line leaving the last curve point, and the closing line.
CPunchPointArray MixedClosedPath()
{
    // Indices worth knowing for the tests below: the arc ends at 4, the curve corner is 8 with its
    // arriving tangent at 9, the repeated corner point is 10, and the last curve point is 12.
    return {
        {0, 0, 0},       {1000, 0, 1},   {2000, 0, 1},    {2500, 500, 5}, {3000, 0, 3},    {20000, 0, 10},
        {4000, 0, 6},    {20000, 0, 10}, {5000, 1000, 7}, {0, 20000, 10}, {5000, 1000, 6}, {20000, 0, 10},
        {6000, 1000, 6}, {20000, 0, 10}, {6000, 3000, 1}, {0, 0, 2},
    };
}

} // namespace

TEST(OutlineWalkers, ElementSizesOnAMixedClosedPath)
{
    const CPunchPointArray path = MixedClosedPath();
    ASSERT_TRUE(IsValidPunchPointPath(path));
    struct Case
    {
        std::string name;
        std::function<int(const CPunchPointArray&, int, CPunchPointArray&)> walker;
        std::vector<int> sizes;
    };
    // Neighbouring elements share a vertex, so a line counts 2 records, an arc 3 and a curve 4
    // with its two tangents. At 160 degrees GetNextElementB cuts at records 2 and 14: 0 to 2 is 3
    // records, 2 to 14 is 13 and 14 to 15 is 2. GetNextElementA also cuts at the arc end and the
    // curve corner, where records 4 to 9 make 6.
    const std::vector<Case> cases = {
        {"single, corner at every vertex", WithAngle(GetNextElement, kPi), {2, 2, 3, 4, 4, 4, 2, 2}},
        {"single, corner only on reversal", WithAngle(GetNextElement, 0.0), {3, 3, 4, 4, 4, 3}},
        {"whole curve runs", WithAngle(GetNextElementA, 160 * kDeg), {3, 3, 6, 4, 2, 2}},
        {"straight-run corners only", WithAngle(GetNextElementB, 160 * kDeg), {3, 13, 2}},
        {"no corner", GetNextElementNoCorner, {3, 3, 6, 4, 3}},
    };
    for (const Case& c : cases) {
        const auto elements = WalkAll(c.walker, path);
        EXPECT_EQ(Sizes(elements), c.sizes) << c.name;
        for (const auto& e : elements)
            ASSERT_FALSE(e.empty()) << c.name;
    }
}

TEST(OutlineWalkers, CurveRunsAndSingleSegments)
{
    const CPunchPointArray path = {{0, 0, 0},      {20000, 0, 10}, {1000, 500, 6},
                                   {20000, 0, 10}, {2000, 0, 6},   {20000, 0, 10}};
    const auto runs = WalkAll(WithAngle(GetNextElementA, kPi), path);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].size(), 6u);

    const auto segments = WalkAll(WithAngle(GetNextElement, kPi), path);
    ASSERT_EQ(segments.size(), 2u);
    // The inner tangent at (1000, 500) appears in both segments, arriving in the first and leaving
    // in the second. The second segment opens with a start record, though that point is a curve
    // point in the path.
    EXPECT_EQ(Records(segments[0]),
              (std::vector<PathRecord>{{0, 0, 0}, {20000, 0, 10}, {1000, 500, 6}, {20000, 0, 10}}));
    EXPECT_EQ(Records(segments[1]),
              (std::vector<PathRecord>{{1000, 500, 0}, {20000, 0, 10}, {2000, 0, 6}, {20000, 0, 10}}));
}

TEST(OutlineWalkers, CornerAtNinetyDegreesButNotAtOneHundredSeventy)
{
    // Interior angle 90 degrees at point 1, 170 at point 2.
    const int x3 = 1000 + static_cast<int>(std::lround(1000 * std::cos(100 * kDeg)));
    const int y3 = 1000 + static_cast<int>(std::lround(1000 * std::sin(100 * kDeg)));
    const CPunchPointArray path = {{0, 0, 0}, {1000, 0, 1}, {1000, 1000, 1}, {x3, y3, 1}};
    CPunchPointArray e;
    // The interior angle is compared with the limit: 90 is below 160 and cuts, 170 is above and
    // doesn't. The result 1 is the index of the cut vertex, which also starts the next element.
    EXPECT_EQ(GetNextElementA(path, 0, 160 * kDeg, e), 1);
    EXPECT_EQ(Records(e), (std::vector<PathRecord>{{0, 0, 0}, {1000, 0, 1}}));
    EXPECT_EQ(GetNextElementA(path, 1, 160 * kDeg, e), -1);
    EXPECT_EQ(Records(e), (std::vector<PathRecord>{{1000, 0, 0}, {1000, 1000, 1}, {x3, y3, 1}}));
}

TEST(OutlineWalkers, ClosingPointKeepsStoredCoordinatesExceptWithoutCorner)
{
    const CPunchPointArray path = {{10, 10, 0}, {100, 10, 1}, {100, 100, 1}, {0, 0, 2}};
    // These three turn the closing kind 2 into a plain line but keep its stored (0, 0), so a
    // caller that needs the position has to take point 0 itself. GetNextElementNoCorner does the
    // opposite: it keeps kind 2 and fills in (10, 10).
    for (auto fn : {GetNextElement, GetNextElementA, GetNextElementB}) {
        const auto elements = WalkAll(WithAngle(fn, kPi), path);
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(Records(elements.back()).back(), (PathRecord{0, 0, 1}));
    }
    CPunchPointArray e;
    EXPECT_EQ(GetNextElementNoCorner(path, 0, e), -1);
    EXPECT_EQ(Records(e), (std::vector<PathRecord>{{10, 10, 0}, {100, 10, 1}, {100, 100, 1}, {10, 10, 2}}));
}

TEST(OutlineWalkers, CornerPointIsStoredAsCurvePointBySingleAndRunWalkers)
{
    const CPunchPointArray path = MixedClosedPath();
    CPunchPointArray e;
    // The run covers records 4 to 9. The next element starts at 10 rather than 8, because record
    // 10 repeats the corner point and is followed by the tangent that leaves it.
    EXPECT_EQ(GetNextElementA(path, 4, 160 * kDeg, e), 10);
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[4].attribute, PP_CURVE);
    EXPECT_EQ(GetNextElementNoCorner(path, 4, e), 10);
    EXPECT_EQ(e[0].attribute, PP_ARC_END); // keeps its type
    EXPECT_EQ(e[4].attribute, PP_CURVE_CORNER);
}

TEST(OutlineWalkers, NoCornerCutsLongRunsAt538Points)
{
    CPunchPointArray path;
    for (int i = 0; i < 600; ++i)
        path.emplace_back(i * 10, (i % 2) * 10, i == 0 ? PP_START : PP_LINE);
    CPunchPointArray e;
    // The cut point is shared: 0 to 537 is 538 records, and 537 to 599 is 63.
    EXPECT_EQ(GetNextElementNoCorner(path, 0, e), 537);
    ASSERT_EQ(e.size(), 538u);
    EXPECT_EQ(e.back().x, 5370);
    EXPECT_EQ(GetNextElementNoCorner(path, 537, e), -1);
    ASSERT_EQ(e.size(), 63u);
    EXPECT_EQ(e.front().x, 5370);

    // A long curve run is cut after a tangent record; the next block starts again at
    // that record's curve point.
    CPunchPointArray curve = {{0, 0, 0}, {20000, 0, 10}};
    for (int i = 1; i <= 300; ++i) {
        curve.emplace_back(i * 10, 0, PP_CURVE);
        curve.emplace_back(20000, 0, PP_TANGENT);
    }
    // Curve points sit at even indices from 2 on, tangents at odd ones. Records 0 to 537 end on a
    // tangent, and the next block starts one back, at curve point 536 with x = 536 / 2 * 10 =
    // 2680. It holds 536 to 601, which is 66 records.
    EXPECT_EQ(GetNextElementNoCorner(curve, 0, e), 536);
    ASSERT_EQ(e.size(), 538u);
    EXPECT_EQ(e.back().attribute, PP_TANGENT);
    EXPECT_EQ(e[536].x, 2680);
    EXPECT_EQ(GetNextElementNoCorner(curve, 536, e), -1);
    ASSERT_EQ(e.size(), 66u);
    EXPECT_EQ(e.front().x, 2680);
    EXPECT_EQ(e[1].attribute, PP_TANGENT);
}

TEST(OutlineWalkers, CirclesAndEllipsesAreOneElement)
{
    const CPunchPointArray circle = {{100, 100, 11}, {200, 100, 11}};
    const CPunchPointArray ellipse = {{0, 0, 13}, {100, 0, 13}, {0, 50, 13}, {-100, 0, 13}, {0, -50, 13}};
    for (const auto& a : {circle, ellipse}) {
        EXPECT_TRUE(IsValidPunchPointPath(a));
        EXPECT_EQ(WalkAll(WithAngle(GetNextElement, kPi), a).size(), 1u);
        EXPECT_EQ(CountOutlineElements(a), 1);
        CPunchPointArray e;
        EXPECT_EQ(ExtractOutlineElement(a, 0, 0, 0, e), -1);
        EXPECT_EQ(Records(e), Records(a));
    }
}

TEST(OutlineWalkers, IllFormedPathsFailCleanly)
{
    struct Case
    {
        std::string name;
        CPunchPointArray path;
    };
    // A curve point needs a tangent on both sides, a corner of kind 7 needs its point repeated, an
    // arc middle needs its end, and a closing record has to come last. In the last case the x
    // difference is 4294967294, beyond int, so the range must be tested before anything is
    // subtracted.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"one point", {{0, 0, 0}}},
        {"tangent with no curve", {{0, 0, 0}, {20000, 0, 10}}},
        {"tangent after tangent", {{0, 0, 0}, {20000, 0, 10}, {20000, 0, 10}, {5, 5, 6}, {1, 0, 10}}},
        {"curve point without tangent before", {{0, 0, 0}, {5, 5, 6}, {20000, 0, 10}}},
        {"curve point without its tangent", {{0, 0, 0}, {20000, 0, 10}, {5, 5, 6}}},
        {"corner not repeated", {{0, 0, 0}, {20000, 0, 10}, {5, 5, 7}, {20000, 0, 10}, {9, 9, 1}}},
        {"arc middle without end", {{0, 0, 0}, {5, 5, 5}, {9, 0, 1}}},
        {"arc end without middle", {{0, 0, 0}, {9, 0, 3}}},
        {"closing line not last", {{0, 0, 0}, {0, 0, 2}, {9, 0, 1}}},
        {"closing curve not last", {{0, 0, 0}, {1, 0, 10}, {0, 0, 8}, {1, 0, 10}, {3, 3, 1}}},
        {"second start", {{0, 0, 0}, {9, 0, 0}}},
        {"unassigned type 9", {{0, 0, 0}, {9, 0, 9}}},
        {"unknown type", {{0, 0, 0}, {9, 0, 42}}},
        {"starts with a middle point", {{0, 0, 5}, {9, 0, 3}}},
        {"lone curve point", {{0, 0, 6}, {20000, 0, 10}}},
        {"circle with three points", {{0, 0, 11}, {9, 0, 11}, {9, 9, 11}}},
        {"ellipse cut short", {{0, 0, 13}, {9, 0, 13}, {0, 4, 13}}},
        {"circle mixed with a path", {{0, 0, 11}, {9, 0, 11}, {9, 9, 1}}},
        {"outside the model range", {{0, 0, 0}, {40000, 0, 1}}},
        {"beyond int differences", {{-2147483647, 0, 0}, {2147483647, 0, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(IsValidPunchPointPath(c.path)) << c.name;
        // Filled beforehand so that the checks for an empty array prove the output is cleared on
        // failure.
        CPunchPointArray out = {{1, 2, 3}};
        EXPECT_EQ(GetNextElement(c.path, 0, kPi, out), -1) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        EXPECT_EQ(GetNextElementA(c.path, 0, kPi, out), -1) << c.name;
        EXPECT_EQ(GetNextElementB(c.path, 0, kPi, out), -1) << c.name;
        EXPECT_EQ(GetNextElementNoCorner(c.path, 0, out), -1) << c.name;
        EXPECT_EQ(GetNextSmoothRun(c.path, 0, kPi, out), -1) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
}

TEST(OutlineWalkers, StartOutsideTheArrayIsAProgrammingError)
{
    const CPunchPointArray path = {{0, 0, 0}, {9, 0, 1}};
    CPunchPointArray e;
    // An index equal to the size and a negative one both throw, unlike bad path data, which gives
    // -1.
    EXPECT_THROW(GetNextElement(path, 2, kPi, e), CInvalidArgumentException);
    EXPECT_THROW(GetNextSmoothRun(path, -1, kPi, e), CInvalidArgumentException);
}

// Whatever the array holds, every walker call from any start either ends the walk
// or moves forward, so caller loops always terminate.
TEST(OutlineWalkers, RandomArraysAlwaysMoveForward)
{
    std::mt19937 rng(518);
    std::uniform_int_distribution<int> type(0, 13);
    std::uniform_int_distribution<int> coord(-3000, 3000);
    std::uniform_int_distribution<int> length(1, 14);
    for (int trial = 0; trial < 3000; ++trial) {
        CPunchPointArray a(static_cast<std::size_t>(length(rng)));
        for (CPunchPoint& p : a)
            p.Set(coord(rng), coord(rng), type(rng));
        const int n = static_cast<int>(a.size());
        for (int s = 0; s < n; ++s) {
            CPunchPointArray e;
            const int results[] = {GetNextElement(a, s, 1.0, e), GetNextElementA(a, s, 1.0, e),
                                   GetNextElementB(a, s, 1.0, e), GetNextElementNoCorner(a, s, e)};
            // A next index of n - 1 would start an element on the last record, with no segment
            // after it, so that value is excluded along with s and anything lower.
            for (int next : results)
                ASSERT_TRUE(next == -1 || (next > s && next < n - 1)) << "start " << s << " next " << next;
            if (s == 0 || IsValidPunchPointPath(a)) {
                const int next = GetNextSmoothRun(a, s, 1.0, e);
                ASSERT_TRUE(next == -1 || (next > s && next < n - 1));
            }
        }
    }
}

TEST(OutlineSmoothRuns, GentleTurnsJoinAndSharpOnesCut)
{
    // Straight segments turning by 10 degrees at each vertex.
    CPunchPointArray gentle = {{0, 0, 0}};
    double heading = 0.0;
    double x = 0.0, y = 0.0;
    for (int i = 0; i < 6; ++i) {
        x += 1000 * std::cos(heading);
        y += 1000 * std::sin(heading);
        gentle.emplace_back(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), PP_LINE);
        heading += 10 * kDeg;
    }
    CPunchPointArray run;
    // A turn of 10 degrees means an interior angle of 170, above 160, so the whole path is one run
    // and its records come back as stored.
    EXPECT_EQ(GetNextSmoothRun(gentle, 0, 160 * kDeg, run), -1);
    EXPECT_EQ(Records(run), Records(gentle));

    const CPunchPointArray sharp = {{0, 0, 0}, {1000, 0, 1}, {2000, 0, 1}, {2000, 1000, 1}, {2000, 2000, 1}};
    EXPECT_EQ(GetNextSmoothRun(sharp, 0, 160 * kDeg, run), 2);
    EXPECT_EQ(run.size(), 3u);
    EXPECT_EQ(GetNextSmoothRun(sharp, 2, 160 * kDeg, run), -1);
    // Unlike an element from GetNextElementA, a run that starts inside the path keeps the kind of
    // its first record, here 1 instead of 0.
    EXPECT_EQ(Records(run), (std::vector<PathRecord>{{2000, 0, 1}, {2000, 1000, 1}, {2000, 2000, 1}}));
}

TEST(OutlineSmoothRuns, ClosingSegmentEndsAtPointZero)
{
    const CPunchPointArray path = {{10, 10, 0}, {1000, 10, 1}, {1000, 1000, 1}, {0, 0, 2}};
    CPunchPointArray run;
    EXPECT_EQ(GetNextSmoothRun(path, 0, 160 * kDeg, run), 1);
    EXPECT_EQ(GetNextSmoothRun(path, 1, 160 * kDeg, run), 2);
    EXPECT_EQ(GetNextSmoothRun(path, 2, 160 * kDeg, run), -1);
    // The closing record turns into a plain line that ends at point 0, (10, 10), not at its stored
    // (0, 0).
    EXPECT_EQ(Records(run), (std::vector<PathRecord>{{1000, 1000, 1}, {10, 10, 1}}));
}

TEST(OutlineSmoothRuns, CurveCornerKeepsTheRepeatedPointWhenJoined)
{
    const CPunchPointArray path = MixedClosedPath();
    CPunchPointArray run;
    // A vertex angle of 0 joins everything into one run.
    EXPECT_EQ(GetNextSmoothRun(path, 0, 0.0, run), -1);
    std::vector<int> types;
    for (const auto& p : run)
        types.push_back(p.attribute);
    // The corner 7 and its repeat 6 both stay, each with its tangent, so all 16 records are there.
    // Only the last kind changes, from 2 to 1.
    EXPECT_EQ(types, (std::vector<int>{0, 1, 1, 5, 3, 10, 6, 10, 7, 10, 6, 10, 6, 10, 1, 1}));
    EXPECT_EQ(run.back().x, 0);
}

TEST(OutlineAngles, StartAndEndDirections)
{
    const CPunchPointArray line = {{0, 0, 0}, {100, 0, 1}};
    EXPECT_DOUBLE_EQ(CalcOutlineStartAngle(line), 0.0);
    // The end angle looks back into the path from its last point, so a line heading 0 ends with
    // kPi.
    EXPECT_DOUBLE_EQ(CalcOutlineEndAngle(line), kPi);

    // An arc from (0,0) through (100,100) to (200,0): it leaves downward (+y) and
    // arrives going up, so the way back into it points down.
    const CPunchPointArray arc = {{0, 0, 0}, {100, 100, 5}, {200, 0, 3}};
    // The circle has its centre at (100, 0), so the start (0, 0) is its leftmost point and the
    // tangent there is vertical.
    EXPECT_NEAR(CalcOutlineStartAngle(arc), kHalfPi, 1e-9);
    EXPECT_NEAR(CalcOutlineEndAngle(arc), kHalfPi, 1e-9);

    const CPunchPointArray curve = {{0, 0, 0}, {0, 20000, 10}, {100, 100, 6}, {20000, 0, 10}};
    EXPECT_NEAR(CalcOutlineStartAngle(curve), kHalfPi, 1e-12);
    EXPECT_NEAR(CalcOutlineEndAngle(curve), kPi, 1e-12);

    // Three collinear points have no circle; the chord gives the direction.
    const CPunchPointArray flat = {{0, 0, 0}, {100, 0, 5}, {200, 0, 3}};
    EXPECT_DOUBLE_EQ(CalcOutlineStartAngle(flat), 0.0);
    EXPECT_DOUBLE_EQ(CalcOutlineEndAngle(flat), kPi);

    EXPECT_THROW(CalcOutlineStartAngle(CPunchPointArray{{0, 0, 0}}), CInvalidArgumentException);
}

TEST(OutlineElementGroups, CountAndExtract)
{
    const CPunchPointArray record = {{0, 0, 12},  {100, 0, 12}, {0, 100, 12},
                                     {500, 0, 0}, {600, 0, 1},  {700, 0, 1}};
    EXPECT_EQ(CountOutlineElements(record), 2);
    EXPECT_EQ(CountOutlineElements({}), 0);

    CPunchPointArray e;
    EXPECT_EQ(ExtractOutlineElement(record, 0, 0, 0, e), 3);
    EXPECT_EQ(e.size(), 3u);
    // The point passed in, (0, 100), is put in front as a new start, so three remaining records
    // give an element of four.
    EXPECT_EQ(ExtractOutlineElement(record, 3, 0, 100, e), -1);
    EXPECT_EQ(Records(e), (std::vector<PathRecord>{{0, 100, 0}, {500, 0, 0}, {600, 0, 1}, {700, 0, 1}}));

    const CPunchPointArray circleThenRun = {{0, 0, 11}, {9, 0, 11}, {20, 0, 1}, {30, 0, 1}, {40, 0, 1}};
    EXPECT_EQ(CountOutlineElements(circleThenRun), 2);

    const CPunchPointArray cutShort = {{0, 0, 0}, {5, 0, 1}, {9, 9, 13}, {9, 0, 13}};
    // An ellipse takes five records and here only two are left. The count still includes it, but
    // extracting it ends the walk with an empty element.
    EXPECT_EQ(CountOutlineElements(cutShort), 2);
    EXPECT_EQ(ExtractOutlineElement(cutShort, 0, 0, 0, e), 2);
    EXPECT_EQ(ExtractOutlineElement(cutShort, 2, 5, 0, e), -1);
    EXPECT_TRUE(e.empty());
}

// The generators cut elements out of elements and runs; on well-formed paths
// every cut the walkers give holds at least two points and is itself walkable.
TEST(OutlineWalkers, WellFormedPathsGiveWalkableCutsOfTwoOrMorePoints)
{
    std::mt19937 rng(120);
    for (int trial = 0; trial < 400; ++trial) {
        const CPunchPointArray path = RandomWellFormedPath(rng);
        ASSERT_TRUE(IsValidPunchPointPath(path));
        // An ASSERT inside this lambda returns from the lambda only, so the loops outside go on
        // after a failure. Cuts are tested as runs, since a cut need not begin with a start
        // record.
        auto checkCuts = [&](const std::vector<CPunchPointArray>& cuts, const char* what) {
            for (const auto& cut : cuts) {
                ASSERT_GE(cut.size(), 2u) << what << " trial " << trial;
                ASSERT_TRUE(IsValidPunchPointRun(cut)) << what << " trial " << trial;
            }
        };
        checkCuts(WalkAll(WithAngle(GetNextElement, kPi), path), "single");
        checkCuts(WalkAll(WithAngle(GetNextElement, 0.0), path), "single, no corners");
        checkCuts(WalkAll(GetNextElementNoCorner, path), "no corner");
        for (const auto& e : WalkAll(WithAngle(GetNextElementA, 1.0), path)) {
            checkCuts({e}, "run");
            checkCuts(WalkAll(WithAngle(GetNextElementB, 1.0), e), "cut of a run");
        }
        // In radians: 0.0 joins a path into one run, 2.0 is about 115 degrees, and kPi is the
        // upper extreme.
        for (double vertexAngle : {0.0, 2.0, kPi}) {
            for (const auto& run : WalkAll(WithAngle(GetNextSmoothRun, vertexAngle), path)) {
                checkCuts({run}, "smooth run");
                checkCuts(WalkAll(WithAngle(GetNextElement, kPi), run), "smooth run element");
            }
        }
    }
}
