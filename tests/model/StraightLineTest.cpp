/*
 * Checks CStraightLine on hand-worked integer geometry: crossings with another segment or a
 * circle, mirroring, lengths, midpoints and distances. Each test builds its own lines and shares
 * no state with the others, though within a test one output point is often reused, so an untouched
 * output keeps the value of the call before. Results are checked twice, by the returned code or
 * count and by the point written through the pointer, because some calls write a point even when
 * they report failure.
 */
#include "model/StraightLine.h"

#include "support/PointPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One pair of segments with the answer expected in both orders; the text is printed on failure to
// identify the row.
struct CrossingCase
{
    const char* what;
    CStraightLine a, b;
    bool crossing;
};

TEST(StraightLine, IsCrossingCases)
{
    // The long rows guard against 32-bit overflow. For the range corners, a cross product of
    // direction (65535, 65535) with offset (0, 65535) is 4294836225, beyond a signed int. Touching
    // counts as crossing, while in the row with overlapping boxes both ends of the second segment
    // lie on the same side of the first.
    const CrossingCase cases[] = {
        {"proper X", {0, 0, 10, 10}, {0, 10, 10, 0}, true},
        {"collinear overlapping", {0, 0, 10, 0}, {5, 0, 15, 0}, true},
        {"collinear apart", {0, 0, 10, 0}, {11, 0, 15, 0}, false},
        {"diagonal collinear apart", {0, 0, 5, 5}, {6, 6, 9, 9}, false},
        {"parallel a unit apart", {0, 0, 10, 0}, {0, 1, 10, 1}, false},
        {"shared end point", {0, 0, 10, 0}, {10, 0, 20, 7}, true},
        {"T touch", {0, 0, 10, 0}, {5, 0, 5, 8}, true},
        {"near miss", {0, 0, 10, 0}, {5, 1, 5, 8}, false},
        {"boxes overlap, no crossing", {0, 0, 10, 10}, {6, 0, 10, 3}, false},
        {"long, crossing near the middles",
         {-15000, -15000, 15000, 15001},
         {-15000, 15000, 15000, -15001},
         true},
        {"model range corners", {-32768, -32768, 32767, 32767}, {-32768, 32767, 32767, -32768}, true},
        {"long, just apart", {-32768, 0, 32767, 1}, {-32768, 1, 32767, 2}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.IsCrossing(c.b), c.crossing) << c.what;
        EXPECT_EQ(c.b.IsCrossing(c.a), c.crossing) << c.what << " (swapped)";
    }
}

TEST(StraightLine, CrossPointTruncatesTowardZero)
{
    CPoint out(99, 99);
    // The lines meet at (1.5, 0.5), which becomes (1, 0). The negated pair below meets at (-1.5,
    // -0.5) and must give (-1, 0), where rounding down would give (-2, -1).
    EXPECT_EQ(CStraightLine(0, 0, 3, 1).GetCrossPoint(CStraightLine(0, 1, 3, 0), &out),
              CStraightLine::kCrossFound);
    EXPECT_EQ(out, CPoint(1, 0));
    EXPECT_EQ(CStraightLine(0, 0, -3, -1).GetCrossPoint(CStraightLine(0, -1, -3, 0), &out),
              CStraightLine::kCrossFound);
    EXPECT_EQ(out, CPoint(-1, 0));
}

TEST(StraightLine, CrossPointParallelAndOutOfRange)
{
    // The odd starting value shows that a parallel result leaves the output untouched.
    CPoint out(99, 99);
    EXPECT_EQ(CStraightLine(0, 0, 10, 0).GetCrossPoint(CStraightLine(0, 5, 10, 5), &out),
              CStraightLine::kCrossParallel);
    EXPECT_EQ(out, CPoint(99, 99));
    // Overlapping collinear segments are reported as parallel here, although IsCrossing counts
    // such an overlap as a crossing.
    EXPECT_EQ(CStraightLine(0, 0, 10, 0).GetCrossPoint(CStraightLine(3, 0, 7, 0), &out),
              CStraightLine::kCrossParallel);
    // Nearly parallel lines meet far outside: the point is still written.
    EXPECT_EQ(CStraightLine(0, 0, 30000, 0).GetCrossPoint(CStraightLine(0, 2, 30000, 3), &out),
              CStraightLine::kCrossOutOfRange);
    // The second line is y = 2 + x / 30000, which reaches y = 0 at x = -60000.
    EXPECT_EQ(out, CPoint(-60000, 0));
    EXPECT_EQ(CStraightLine(0, 0, 30000, 1).GetCrossPoint(CStraightLine(0, 1, 30000, 1), &out),
              CStraightLine::kCrossFound);
    EXPECT_EQ(out, CPoint(30000, 1));
}

TEST(StraightLine, CircleCrossings)
{
    CPoint q1(99, 99), q2(99, 99);
    // One end inside, one outside.
    EXPECT_EQ(CStraightLine(0, 0, 20, 0).GetCrossPointsWithCircle(0, 0, 10, &q1, &q2), 1);
    EXPECT_EQ(q1, CPoint(10, 0));
    EXPECT_EQ(CStraightLine(20, 0, 0, 0).GetCrossPointsWithCircle(0, 0, 10, &q1, &q2), 1);
    EXPECT_EQ(q1, CPoint(10, 0));
    // Both outside, through the circle.
    EXPECT_EQ(CStraightLine(-20, 0, 20, 0).GetCrossPointsWithCircle(0, 0, 10, &q1, &q2), 2);
    EXPECT_EQ(q1, CPoint(-10, 0));
    EXPECT_EQ(q2, CPoint(10, 0));
    // At height 6 the half chord is sqrt(100 - 36) = 8.
    EXPECT_EQ(CStraightLine(-20, 6, 20, 6).GetCrossPointsWithCircle(0, 0, 10, &q1, &q2), 2);
    EXPECT_EQ(q1, CPoint(-8, 6));
    EXPECT_EQ(q2, CPoint(8, 6));
    // Tangent: both crossings at the touching point.
    EXPECT_EQ(CStraightLine(-20, 10, 20, 10).GetCrossPointsWithCircle(0, 0, 10, &q1, &q2), 2);
    EXPECT_EQ(q1, CPoint(0, 10));
    EXPECT_EQ(q2, CPoint(0, 10));
    // Both inside, and wholly outside.
    EXPECT_EQ(CStraightLine(1, 1, 2, 2).GetCrossPointsWithCircle(0, 0, 10, &q1, &q2), 0);
    EXPECT_EQ(CStraightLine(-20, 11, 20, 11).GetCrossPointsWithCircle(0, 0, 10, &q1, &q2), 0);
    // The extended line would cut the circle, but the segment starts beyond it.
    EXPECT_EQ(CStraightLine(20, 0, 30, 0).GetCrossPointsWithCircle(0, 0, 10, &q1, &q2), 0);
}

TEST(StraightLine, OneCrossingWhenThePerpendicularFootLiesBeyondTheInnerEnd)
{
    CPoint q1, q2;
    // The foot from the centre is (0, 0), before the segment's start at 5, so the crossing at -10
    // must not be counted.
    EXPECT_EQ(CStraightLine(5, 0, 20, 0).GetCrossPointsWithCircle(0, 0, 10, &q1, &q2), 1);
    EXPECT_EQ(q1, CPoint(10, 0));
    EXPECT_EQ(CStraightLine(0, -5, 0, -20).GetCrossPointsWithCircle(0, 0, 10, &q1, &q2), 1);
    EXPECT_EQ(q1, CPoint(0, -10));
}

TEST(StraightLine, LargeRadiusDoesNotWrap)
{
    // r = 70000 squares beyond 32 bits; a nearly straight arc's circle has such radii.
    CPoint q1, q2;
    EXPECT_EQ(CStraightLine(-1000, 0, 1000, 0).GetCrossPointsWithCircle(0, -69995, 70000, &q1, &q2), 2);
    // The squares differ by 699975, whose root of about 836.6 rounds to 837; truncation would give
    // 836.
    const int half = static_cast<int>(std::lround(std::sqrt(70000.0 * 70000.0 - 69995.0 * 69995.0)));
    EXPECT_EQ(q1, CPoint(-half, 0));
    EXPECT_EQ(q2, CPoint(half, 0));
}

TEST(StraightLine, MirrorPoint)
{
    CPoint p(13, 5);
    EXPECT_TRUE(CStraightLine(10, 0, 10, 20).MirrorPoint(&p));
    EXPECT_EQ(p, CPoint(7, 5));
    p = CPoint(13, 5);
    EXPECT_TRUE(CStraightLine(10, 20, 10, 0).MirrorPoint(&p));
    EXPECT_EQ(p, CPoint(7, 5));
    p = CPoint(3, 8);
    EXPECT_TRUE(CStraightLine(0, 2, 50, 2).MirrorPoint(&p));
    EXPECT_EQ(p, CPoint(3, -4));
    p = CPoint(3, 1);
    EXPECT_TRUE(CStraightLine(0, 0, 10, 10).MirrorPoint(&p));
    EXPECT_EQ(p, CPoint(1, 3));
    // Mirroring in y = -x turns (x, y) into (-y, -x).
    p = CPoint(-3, 1);
    EXPECT_TRUE(CStraightLine(0, 0, -10, 10).MirrorPoint(&p));
    EXPECT_EQ(p, CPoint(-1, 3));
    // Written even when it leaves the range.
    p = CPoint(-32000, 0);
    // The mirrored x is 2 * 1000 + 32000 = 34000, above 32767, so callers must check the result
    // before using the point.
    EXPECT_FALSE(CStraightLine(1000, 0, 1000, 10).MirrorPoint(&p));
    EXPECT_EQ(p, CPoint(34000, 0));
}

TEST(StraightLine, MeasuresAndPoints)
{
    const CStraightLine line(0, 0, 6, 8);
    EXPECT_DOUBLE_EQ(line.GetLength(), 10.0);
    CPoint out;
    // The return value is the pointer passed in, so the call can be nested in an expression.
    EXPECT_EQ(line.GetMidPoint(&out), &out);
    EXPECT_EQ(out, CPoint(3, 4));
    EXPECT_TRUE(line.GetPointAtDistance(5.0, &out));
    EXPECT_EQ(out, CPoint(3, 4));
    EXPECT_TRUE(line.GetPerpendicularFoot(6, 0, &out));
    EXPECT_EQ(out, CPoint(2, 2)); // (2.16, 2.88) truncated
    EXPECT_FALSE(line.GetPerpendicularFoot(-6, -8, &out));
    // The point lies on the extended line, yet the distance is 10, measured to the nearer end (0,
    // 0): this is the distance to the segment.
    EXPECT_DOUBLE_EQ(line.GetDistanceToPoint(-6, -8), 10.0);
    EXPECT_DOUBLE_EQ(CStraightLine(0, 0, 10, 0).GetDistanceToPoint(4, -3), 3.0);
}

TEST(StraightLine, DefaultAndSet)
{
    CStraightLine a;
    // The OR is zero only if all four coordinates are zero.
    EXPECT_EQ(a.x1 | a.y1 | a.x2 | a.y2, 0);
    a.Set(5, 6, 7, 8);
    EXPECT_EQ(a.x1, 5);
    EXPECT_EQ(a.y1, 6);
    EXPECT_EQ(a.x2, 7);
    EXPECT_EQ(a.y2, 8);
}

} // namespace
