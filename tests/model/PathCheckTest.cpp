#include "model/OutlineElements.h"
#include "model/OutlineShapes.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"

#include "support/PunchPaths.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const CPunchPoint kT(20000, 0, PP_TANGENT);
const CPunchPoint kU(0, 20000, PP_TANGENT);

// Every run of a smooth-run walk, failing the test instead of throwing or hanging.
std::vector<CPunchPointArray> SmoothRuns(const CPunchPointArray& path, double vertexAngle)
{
    std::vector<CPunchPointArray> runs;
    EXPECT_NO_THROW(runs = WalkAll(
                        [vertexAngle](const CPunchPointArray& in, int s, CPunchPointArray& out) {
                            return GetNextSmoothRun(in, s, vertexAngle, out);
                        },
                        path));
    return runs;
}

// Records with closing points at (0, 0), as reversal and the conversions write
// them: their own coordinates are never used.
std::vector<PathRecord> Written(const CPunchPointArray& path)
{
    std::vector<PathRecord> r = Records(path);
    for (PathRecord& p : r) {
        if (p.attribute == PP_CLOSING_LINE || p.attribute == PP_CLOSING_ARC ||
            p.attribute == PP_CLOSING_CURVE)
            p.x = p.y = 0;
    }
    return r;
}

} // namespace

// Paths that the walkers, the smooth runs and reversal cannot take: the check
// refuses them as outlines, and every entry that takes outlines refuses them and
// leaves them as they were.
TEST(PunchPathCheck, RefusesPathsThatBreakTheLayoutRules)
{
    struct Case
    {
        std::string name;
        CPunchPointArray path;
    };
    const std::vector<Case> cases = {
        {"corner without its copy", {{0, 0, 0}, kT, {500, 0, 7}, kU}},
        {"corner copy with nothing after its tangent", {{0, 0, 0}, kT, {500, 0, 7}, kU, {500, 0, 6}, kT}},
        {"corner copy followed by a line", {{0, 0, 0}, kT, {500, 0, 7}, kU, {500, 0, 6}, kT, {900, 0, 1}}},
        {"corner copy followed by an arc",
         {{0, 0, 0}, kT, {500, 0, 7}, kU, {500, 0, 6}, kT, {700, 90, 5}, {900, 0, 3}}},
        {"corner copy at another position",
         {{0, 0, 0}, kT, {500, 0, 7}, kU, {501, 0, 6}, kT, {900, 0, 6}, kT}},
        {"tangent x of -32768", {{0, 0, 0}, {-32768, 0, 10}, {500, 0, 6}, kT}},
        {"tangent y of -32768", {{0, 0, 0}, kT, {500, 0, 6}, {0, -32768, 10}}},
        {"begins with a line end", {{0, 0, 1}, {500, 0, 1}}},
        {"begins with an arc end", {{0, 0, 3}, {250, 90, 5}, {500, 0, 3}}},
        {"begins with a curve point", {{0, 0, 6}, kT, {500, 0, 6}, kT}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(IsValidPunchPointPath(c.path)) << c.name;

        CPunchPointArray reversed = c.path;
        EXPECT_FALSE(ReverseOutlinePoints(reversed)) << c.name;
        EXPECT_EQ(Records(reversed), Records(c.path)) << c.name;

        CPunchPointArray rotated = c.path;
        EXPECT_FALSE(RotatePunchPoints(0, 0, 90.0, rotated)) << c.name;
        EXPECT_EQ(Records(rotated), Records(c.path)) << c.name;

        CShapeList shapes;
        EXPECT_FALSE(OutlineToShapes(0, c.path, shapes)) << c.name;
        EXPECT_TRUE(shapes.empty()) << c.name;
        CPunchPointArray simplified = c.path;
        EXPECT_FALSE(SimplifyOutlineShapes(simplified, 0.0125, true)) << c.name;
        EXPECT_EQ(GetOutlineBoundingRect(c.path, true), CRect()) << c.name;

        CPunchPointArray joined = {{-500, 0, 0}, {0, 0, 1}};
        EXPECT_FALSE(CopyReversedOutline(c.path, joined)) << c.name;
        EXPECT_EQ(joined.size(), 2u) << c.name;

        for (double angle : {0.0, 2.0, kPi})
            SmoothRuns(c.path, angle);
    }
}

// The tangent range is symmetric and a position may use the whole model range.
TEST(PunchPathCheck, AcceptsTheEndsOfTheRanges)
{
    const CPunchPointArray path = {{-32768, 32767, 0}, {-32767, 32767, 10}, {32767, -32768, 6},
                                   {32767, 0, 10},     {0, 0, 8},           {0, 0, 10}};
    EXPECT_TRUE(IsValidPunchPointPath(path));
    CPunchPointArray reversed = path;
    ASSERT_TRUE(ReverseOutlinePoints(reversed));
    EXPECT_TRUE(IsValidPunchPointPath(reversed));
    EXPECT_EQ(reversed[1].x, 0); // the closing tangent, negated
    EXPECT_EQ(reversed[3].x, -32767);
    EXPECT_EQ(reversed[5].x, 32767);
    EXPECT_EQ(reversed[5].y, -32767);
}

// A joined path stays well-formed: nothing is appended after a closing record.
TEST(PunchPathCheck, CopyReversedRefusesAClosedDestination)
{
    CPunchPointArray closed = {{0, 0, 0}, {500, 0, 1}, {0, 0, 2}};
    EXPECT_FALSE(CopyReversedOutline({{0, 0, 0}, {0, 900, 1}}, closed));
    EXPECT_EQ(closed.size(), 3u);
}

// Whatever the check accepts, reversal, smooth runs, the walkers and the shape
// conversions take without a throw and give arrays the check accepts again; what
// it refuses, they refuse.
TEST(PunchPathCheck, RandomPathsNearTheRulesAreHandledOrRefused)
{
    std::mt19937 rng(1123);
    int accepted = 0;
    int refused = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const CPunchPointArray path = RandomNearlyWellFormedPath(rng);
        const std::string at = "trial " + std::to_string(trial);
        const bool valid = IsValidPunchPointPath(path);
        (valid ? accepted : refused)++;

        if (IsValidPunchPointRun(path)) {
            for (double angle : {0.0, 1.0, 2.0, kPi}) {
                for (const CPunchPointArray& run : SmoothRuns(path, angle)) {
                    ASSERT_TRUE(IsValidPunchPointRun(run)) << at;
                    EXPECT_NO_THROW(
                        WalkAll([](const CPunchPointArray& in, int s,
                                   CPunchPointArray& out) { return GetNextElement(in, s, kPi, out); },
                                run))
                        << at;
                }
            }
            EXPECT_NO_THROW(WalkAll(GetNextElementNoCorner, path)) << at;
        }

        CPunchPointArray reversed = path;
        ASSERT_EQ(ReverseOutlinePoints(reversed), valid) << at;
        CShapeList shapes;
        ASSERT_EQ(OutlineToShapes(0, path, shapes), valid) << at;
        CPunchPointArray rotated = path;
        ASSERT_EQ(RotatePunchPoints(100, -100, 90.0, rotated), valid) << at;
        if (!valid) {
            EXPECT_EQ(Records(reversed), Records(path)) << at;
            EXPECT_EQ(Records(rotated), Records(path)) << at;
            continue;
        }

        ASSERT_TRUE(IsValidPunchPointPath(reversed)) << at;
        CPunchPointArray twice = reversed;
        ASSERT_TRUE(ReverseOutlinePoints(twice)) << at;
        EXPECT_EQ(Records(twice), Written(path)) << at;

        CPunchPointArray back;
        ASSERT_TRUE(ShapesToOutline(shapes, back)) << at;
        EXPECT_EQ(Records(back), Written(path)) << at;

        CPunchPointArray simplified = path;
        bool simplifiedOk = false;
        ASSERT_NO_THROW(simplifiedOk = SimplifyOutlineShapes(simplified, 0.0125, true)) << at;
        if (simplifiedOk)
            EXPECT_TRUE(IsValidPunchPointPath(simplified)) << at;
        else
            EXPECT_TRUE(simplified.empty()) << at;

        CPunchPointArray joined = {{-20000, 5, 0}, {-19000, 5, 1}};
        if (path[0].attribute == PP_START) {
            ASSERT_TRUE(CopyReversedOutline(path, joined)) << at;
            EXPECT_TRUE(IsValidPunchPointPath(joined)) << at;
        }
    }
    // The generator must reach both sides of the check to mean anything.
    EXPECT_GT(accepted, 500);
    EXPECT_GT(refused, 1500);
}
