#include "stitch/GenerateNeedlePoints.h"

#include "model/PlaneGeometry.h"
#include "stitch/BorderStitch.h"
#include "stitch/RunningStitch.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace stitchtest;

// The results of GenerateNeedlePoints: each failure its own value, each with the
// output its header promises.

namespace {

// With 0.01 mm per model unit a pitch or width field of 10 (1.0 mm) is 100 units.
constexpr double kResultsMm = 0.01;

CSewingProperty RunningProperty(std::int16_t pitchField)
{
    CSewingProperty p;
    p.m_StitchType = CSewingProperty::kStitchTypeRunning;
    p.m_RunningPitch = pitchField;
    p.m_Division = 0;
    return p;
}

CSewingProperty Border(std::int16_t zigzagPoint = 2)
{
    CSewingProperty p;
    p.m_StitchType = CSewingProperty::kStitchTypeBorder;
    p.m_BalancedWidth = 1;
    p.m_Width = 20; // 200 units, 100 each side
    p.m_ZigzagPitch = 10;
    p.m_ZigzagPoint = zigzagPoint;
    return p;
}

struct GeneratedResults
{
    short result = 0;
    CNeedlePointArray needles;
    double used = -1.0;
};

GeneratedResults GenerateResults(const CPunchPointArray& punches, const CSewingProperty& property, int start,
                                 int end, bool byCount = false, int count = 0)
{
    GeneratedResults g;
    g.result = GenerateNeedlePoints(punches, 0, static_cast<WORD>(start), static_cast<WORD>(end), 5, property,
                                    byCount, count, 0.0, 0.0, kResultsMm, g.needles, &g.used);
    return g;
}

CNeedlePoint Sentinel()
{
    CNeedlePoint n;
    n.x = 4321;
    n.y = -1234;
    return n;
}

} // namespace

TEST(GenerationResults, EveryFailureHasItsOwnValue)
{
    const std::set<short> values{
        kGenerateOk,          kGenerateBadProperty, kGenerateBorderFailed,      kGenerateBadCount,
        kGenerateNothingLeft, kGenerateShapeFailed, kGenerateBorderShapeFailed, kGenerateBadZigzagPoint,
        kGenerateNoLength,    kGenerateOutOfRange};
    EXPECT_EQ(values.size(), 10u);
    EXPECT_EQ(*values.rbegin(), 0);
}

// One outline for each documented failure, with the output the header promises.
TEST(GenerationResults, EachFailureComesWithItsDocumentedOutput)
{
    const CPunchPointArray line = Polyline({{0, 0}, {1000, 0}});
    CSewingProperty other = RunningProperty(10);
    other.m_StitchType = 0;
    CSewingProperty noWidth = Border();
    noWidth.m_Width = 0;
    CSewingProperty circleNoWidth = noWidth;
    const CPunchPointArray sameThree{Punch(50, 50, PP_CIRCLE_3POINT), Punch(50, 50, PP_CIRCLE_3POINT),
                                     Punch(50, 50, PP_CIRCLE_3POINT)};
    struct Case
    {
        const char* what;
        CPunchPointArray punches;
        CSewingProperty property;
        int start, end;
        bool byCount;
        int count;
        short result;
        std::size_t needles;
    } cases[] = {
        {"stitch type 0", line, other, 0, 1, false, 0, kGenerateBadProperty, 0},
        {"running pitch 0", line, RunningProperty(0), 0, 1, false, 0, kGenerateBadProperty, 0},
        {"border without width", line, noWidth, 0, 1, false, 0, kGenerateBorderFailed, 0},
        {"count above the length", line, RunningProperty(10), 0, 1, true, 1001, kGenerateBadCount, 0},
        {"only one position", Polyline({{7, 7}, {7, 7}}), RunningProperty(10), 0, 1, false, 0,
         kGenerateNothingLeft, 0},
        {"ellipse of no size", Ellipse({0, 0}, 0, 0), RunningProperty(10), 1, 1, false, 0,
         kGenerateShapeFailed, 1},
        {"border of a circle without width", CentreCircle({0, 0}, {500, 0}), circleNoWidth, 1, 1, false, 0,
         kGenerateBorderShapeFailed, 0},
        {"zigzag point 5", line, Border(5), 0, 1, false, 0, kGenerateBadZigzagPoint, 0},
        // Three equal points of a three-point circle: a border of no length.
        {"border of no length", sameThree, Border(), 0, 2, false, 0, kGenerateNoLength, 0},
    };
    for (const Case& c : cases) {
        const GeneratedResults g = GenerateResults(c.punches, c.property, c.start, c.end, c.byCount, c.count);
        EXPECT_EQ(g.result, c.result) << c.what;
        EXPECT_EQ(g.needles.size(), c.needles) << c.what;
    }
}

// A zigzag point count from a file is bounded by what the property window offers
// (2 to 4): above it the border fails at once instead of asking for memory without
// limit; at and below it the count keeps its meaning.
TEST(GenerationResults, ZigzagPointCountsAboveFourAreRefused)
{
    const CPunchPointArray longLine = Polyline({{-30000, 0}, {30000, 0}});
    for (std::int16_t m : {5, 100, 32767}) {
        const GeneratedResults g = GenerateResults(longLine, Border(m), 0, 1);
        EXPECT_EQ(g.result, kGenerateBadZigzagPoint) << m;
        EXPECT_TRUE(g.needles.empty()) << m;
    }
    const CPunchPointArray line = Polyline({{0, 0}, {1000, 0}});
    const GeneratedResults two = GenerateResults(line, Border(2), 0, 1);
    ASSERT_EQ(two.result, kGenerateOk);
    // 2, 0, 1 and -1 leave the stitches whole; 3 splits each into two, 4 into three.
    for (std::int16_t m : {-1, 0, 1}) {
        const GeneratedResults g = GenerateResults(line, Border(m), 0, 1);
        EXPECT_EQ(Positions(g.needles), Positions(two.needles)) << m;
    }
    const GeneratedResults three = GenerateResults(line, Border(3), 0, 1);
    const GeneratedResults four = GenerateResults(line, Border(4), 0, 1);
    ASSERT_EQ(three.result, kGenerateOk);
    ASSERT_EQ(four.result, kGenerateOk);
    EXPECT_GT(three.needles.size(), two.needles.size() + (two.needles.size() - 1) / 2);
    EXPECT_GT(four.needles.size(), three.needles.size() + (two.needles.size() - 1) / 2);
}

// Count mode searches its own pitch: a running pitch of 0 in the property does not
// stop it. The line of 1000 units with 11 wanted needle points: the first trial,
// t = 1000 / 11 = 90.9, divides the line into trunc(1000 / 90.9 + 0.9) = 11 parts;
// rounding makes a stitch of 91 > 90.9, so 12 parts, 13 needle points with the end.
// The next trial t = 90.9 * 13 / 11 = 13000 / 121 = 107.44 gives trunc(9.31 + 0.9) =
// 10 parts of 100: 11 needle points, the wanted count.
TEST(GenerationResults, CountModeDoesNotReadTheRunningPitch)
{
    const CPunchPointArray line = Polyline({{0, 0}, {1000, 0}});
    for (std::int16_t pitchField : {0, -5, 10}) {
        const GeneratedResults g = GenerateResults(line, RunningProperty(pitchField), 0, 1, true, 11);
        ASSERT_EQ(g.result, kGenerateOk) << pitchField;
        std::vector<CPoint> expected;
        for (int x = 0; x <= 1000; x += 100)
            expected.emplace_back(x, 0);
        EXPECT_EQ(Positions(g.needles), expected) << pitchField;
        EXPECT_DOUBLE_EQ(g.used, 13000.0 / 121.0) << pitchField;
    }
    EXPECT_EQ(GenerateResults(line, RunningProperty(0), 0, 1).result, kGenerateBadProperty);
}

// A result with needle points outside -32768..32767 is refused, and the caller's
// array and used pitch stay as they were.
TEST(GenerationResults, NeedlePointsOutsideTheModelRangeAreRefused)
{
    CSewingProperty wide = Border();
    wide.m_Width = 32767; // 327670 units
    struct Case
    {
        const char* what;
        CPunchPointArray punches;
        CSewingProperty property;
        int start;
    } cases[] = {
        // The border's sides lie 100 units either side: one at y = 32867.
        {"border along the bottom edge", Polyline({{-1000, 32767}, {1000, 32767}}), Border(), 0},
        {"very wide border", Polyline({{0, 0}, {1000, 0}}), wide, 0},
        {"circle past the right edge", CentreCircle({30000, 0}, {30000, 5000}), RunningProperty(10), 1},
    };
    for (const Case& c : cases) {
        CNeedlePointArray out{Sentinel()};
        double used = 123.0;
        const short result = GenerateNeedlePoints(c.punches, 0, static_cast<WORD>(c.start),
                                                  static_cast<WORD>(c.punches.size() - 1), 5, c.property,
                                                  false, 0, 0.0, 0.0, kResultsMm, out, &used);
        EXPECT_EQ(result, kGenerateOutOfRange) << c.what;
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0], Sentinel()) << c.what;
        EXPECT_EQ(used, 123.0) << c.what;
    }
    // The same border one pitch inside the edge is sewn.
    const GeneratedResults inside =
        GenerateResults(Polyline({{-1000, 32600}, {1000, 32600}}), Border(), 0, 1);
    ASSERT_EQ(inside.result, kGenerateOk);
    for (const CNeedlePoint& n : inside.needles)
        EXPECT_LE(n.y, 32767);
}

// Equal division measures the step and the distance it is compared with by the one
// distance, so a segment and its reverse get the same stitches.
//
// (0, 0)-(303, 175) at pitch 320: L = sqrt(122434) = 349.906 and n = trunc(349.906 /
// 320 + 0.9) = 1. One division has a step of L itself; the division walk places a
// point while the end lies more than a step away, which at the start it does not
// (L > L is false). So the trial places nothing, has no stitch longer than the pitch,
// and n stays 1; a division that places nothing leaves the run's own points, start
// and end, as the needle points. Both directions: start, end. (With the step from
// hypot and the distance from the plain root, which here differ in the last bit, one
// side found the end a step away, placed it, saw a stitch of 349.9 > 320 and took two
// divisions: an extra point at (152, 88).)
TEST(GenerationResults, EqualDivisionGivesASegmentAndItsReverseTheSameStitches)
{
    const GeneratedResults forward =
        GenerateResults(Polyline({{0, 0}, {303, 175}}), RunningProperty(32), 0, 1);
    const GeneratedResults backward =
        GenerateResults(Polyline({{303, 175}, {0, 0}}), RunningProperty(32), 0, 1);
    ASSERT_EQ(forward.result, kGenerateOk);
    ASSERT_EQ(backward.result, kGenerateOk);
    EXPECT_EQ(Positions(forward.needles), (std::vector<CPoint>{{0, 0}, {303, 175}}));
    EXPECT_EQ(Positions(backward.needles), (std::vector<CPoint>{{303, 175}, {0, 0}}));

    // One division: the step is the segment's own length, and "while the end lies
    // more than a step away" is false at the start, so nothing is placed, in either
    // direction. These vectors are ones whose length differs in the last bit between
    // hypot and the plain root of the sum of squares.
    for (CPoint v : {CPoint(15, 113), CPoint(28, 47), CPoint(54, 175)}) {
        CNeedlePointArray there, back;
        SplitSegmentEqually({0, 0}, v, 1, 0, there);
        SplitSegmentEqually(v, {0, 0}, 1, 0, back);
        EXPECT_TRUE(there.empty()) << v.x << ", " << v.y;
        EXPECT_TRUE(back.empty()) << v.x << ", " << v.y;
    }
}
