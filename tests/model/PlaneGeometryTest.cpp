#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "support/PointPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct UnitCase
{
    int model;
    int view;
    int backToModel;
};

TEST(UnitConversion, ModelToViewAndBackAtTheEnds)
{
    const UnitCase cases[] = {
        {-32768, 0, -32768}, {-32767, 0, -32768}, {-1, 16383, -2},       {0, 16384, 0},
        {1, 16384, 0},       {2, 16385, 2},       {32766, 32767, 32766}, {32767, 32767, 32766},
    };
    for (const auto& c : cases) {
        CPoint p(c.model, c.model);
        ModelToView(&p);
        EXPECT_EQ(p, CPoint(c.view, c.view)) << "model " << c.model;
        ViewToModel(&p);
        EXPECT_EQ(p, CPoint(c.backToModel, c.backToModel)) << "model " << c.model;
    }
}

TEST(UnitConversion, ViewToModelToViewIsExact)
{
    for (const int v : {0, 1, 16383, 16384, 16385, 32766, 32767}) {
        CPoint p(v, 32767 - v);
        ViewToModel(&p);
        ModelToView(&p);
        EXPECT_EQ(p, CPoint(v, 32767 - v));
    }
}

TEST(UnitConversion, RectanglesConvertAllFourValues)
{
    RECT r{-32768, 0, 1, 32767};
    ModelToViewRect(&r);
    EXPECT_EQ(r, (RECT{0, 16384, 16384, 32767}));
    ViewToModelRect(&r);
    EXPECT_EQ(r, (RECT{-32768, 0, 0, 32766}));
}

TEST(UnitConversion, RangeTests)
{
    EXPECT_TRUE(IsViewPointInRange(0, 32767));
    EXPECT_FALSE(IsViewPointInRange(-1, 0));
    EXPECT_FALSE(IsViewPointInRange(0, 32768));
    EXPECT_TRUE(IsViewValueInRange(0));
    EXPECT_TRUE(IsViewValueInRange(32767));
    EXPECT_FALSE(IsViewValueInRange(-1));
    EXPECT_FALSE(IsViewValueInRange(32768));
    EXPECT_TRUE(IsModelPointInRange(-32768, 32767));
    EXPECT_FALSE(IsModelPointInRange(-32769, 0));
    EXPECT_FALSE(IsModelPointInRange(0, 32768));
    EXPECT_TRUE(IsModelValueInRange(-32768));
    EXPECT_FALSE(IsModelValueInRange(32768));
}

TEST(UnitConversion, ScaledRectRangeRoundsHalfAway)
{
    // View 8192..24575 is model -16384..16382; doubled it just fits.
    EXPECT_TRUE(IsScaledRectInRange(2.0, 1.0, RECT{8192, 8192, 24575, 24575}));
    // View 24576 is model 16384, doubled 32768.
    EXPECT_FALSE(IsScaledRectInRange(2.0, 1.0, RECT{8192, 8192, 24576, 24575}));
    // Model 32766 * 32767.5/32766 = 32767.5 rounds away to 32768.
    EXPECT_FALSE(IsScaledRectInRange(32767.5, 32766.0, RECT{16384, 16384, 32767, 16384}));
    EXPECT_TRUE(IsScaledRectInRange(32767.4, 32766.0, RECT{16384, 16384, 32767, 16384}));
    // A zero divisor cannot fit anything.
    EXPECT_FALSE(IsScaledRectInRange(1.0, 0.0, RECT{0, 0, 100, 100}));
}

TEST(Rounding, HalfAwayFromZero)
{
    const double cases[][2] = {{0.5, 1.0}, {-0.5, -1.0}, {0.49999, 0.0}, {-0.49999, 0.0},
                               {1.5, 2.0}, {-1.5, -2.0}, {2.5, 3.0},     {-2.5, -3.0},
                               {0.0, 0.0}, {7.0, 7.0},   {-7.2, -7.0}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfAway(c[0]), c[1]) << c[0];
}

// The rounding to an int the producers take at once: what TruncToInt(RoundHalfAway(v))
// gives, at the halves, around the int range's ends and for values without one.
TEST(Rounding, ToIntMatchesTruncatingTheRoundedValue)
{
    std::vector<double> cases = {0.0,
                                 -0.0,
                                 0.5,
                                 -0.5,
                                 0.49999999999999994,
                                 -0.49999999999999994,
                                 2.5,
                                 -2.5,
                                 32767.5,
                                 -32768.5,
                                 4503599627370495.5,
                                 2147483646.4,
                                 2147483646.5,
                                 2147483647.0,
                                 -2147483647.5,
                                 -2147483648.4,
                                 -2147483648.5,
                                 1e300,
                                 -1e300,
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::nan("")};
    for (int i = -3000; i <= 3000; ++i)
        cases.push_back(i * 0.25 + (i % 7) * 1e-9);
    for (const double v : cases)
        EXPECT_EQ(RoundedToInt(v), TruncToInt(RoundHalfAway(v))) << v;
}

TEST(Angles, AxisDirectionsAreExact)
{
    EXPECT_EQ(CalcVectorAngle(0, 0), 0.0);
    EXPECT_EQ(CalcVectorAngle(1, 0), 0.0);
    EXPECT_EQ(CalcVectorAngle(0, 1), kPi / 2);
    EXPECT_EQ(CalcVectorAngle(-1, 0), kPi);
    EXPECT_EQ(CalcVectorAngle(0, -1), 1.5 * kPi);
    EXPECT_EQ(CalcVectorAngle(5000, 0), 0.0);
    EXPECT_EQ(CalcVectorAngle(0, -7), 1.5 * kPi);
    EXPECT_NEAR(CalcVectorAngle(1, -1), 7 * kPi / 4, 1e-15);
    EXPECT_EQ(CalcVectorAngleInt(-3, 0), kPi);
    EXPECT_EQ(CalcLineAngle(10, 10, 10, 20), kPi / 2);
}

TEST(Angles, EveryOctantMatchesAtan2AndStaysBelowTwoPi)
{
    for (int dx = -7; dx <= 7; ++dx) {
        for (int dy = -7; dy <= 7; ++dy) {
            if (dx == 0 && dy == 0)
                continue;
            double expected = std::atan2(dy, dx);
            if (expected < 0)
                expected += 2 * kPi;
            const double a = CalcVectorAngleInt(dx, dy);
            EXPECT_NEAR(a, expected, 1e-14) << dx << ", " << dy;
            EXPECT_LT(a, 2 * kPi);
            EXPECT_GE(a, 0.0);
        }
    }
    // Octant boundaries: equal components give the diagonal from either branch.
    EXPECT_NEAR(CalcVectorAngle(3, 3), kPi / 4, 1e-15);
    EXPECT_NEAR(CalcVectorAngle(-3, 3), 3 * kPi / 4, 1e-15);
    EXPECT_NEAR(CalcVectorAngle(-3, -3), 5 * kPi / 4, 1e-15);
    // A vanishing downward component must not give 2*pi.
    EXPECT_LT(CalcVectorAngle(1.0, -1e-300), 2 * kPi);
}

TEST(Angles, CornerAngleIsUnsignedUpToPi)
{
    EXPECT_NEAR(CalcCornerAngle({10, 0}, {0, 0}, {0, 10}), kPi / 2, 1e-15);
    EXPECT_NEAR(CalcCornerAngle({0, 10}, {0, 0}, {10, 0}), kPi / 2, 1e-15);
    EXPECT_NEAR(CalcCornerAngle({10, 0}, {0, 0}, {-10, 0}), kPi, 1e-15);
    EXPECT_NEAR(CalcCornerAngle({10, 0}, {0, 0}, {0, -10}), kPi / 2, 1e-15);
    EXPECT_EQ(CalcCornerAngle({10, 0}, {0, 0}, {20, 0}), 0.0);
}

TEST(Distances, PerpendicularFootTruncatesTowardZero)
{
    CPoint foot;
    EXPECT_TRUE(CalcPerpendicularFoot(0, 0, 10, 0, 5, 7, &foot));
    EXPECT_EQ(foot, CPoint(5, 0));
    EXPECT_FALSE(CalcPerpendicularFoot(0, 0, 10, 0, -3, 4, &foot));
    EXPECT_EQ(foot, CPoint(-3, 0));
    EXPECT_FALSE(CalcPerpendicularFoot(0, 0, 10, 0, 12, 4, &foot));
    EXPECT_EQ(foot, CPoint(12, 0));
    // t = 0.1 on (0,0)-(3,1): (0.3, 0.1) truncates to the origin, and so does (-0.3, -0.1).
    EXPECT_TRUE(CalcPerpendicularFoot(0, 0, 3, 1, 0, 1, &foot));
    EXPECT_EQ(foot, CPoint(0, 0));
    EXPECT_TRUE(CalcPerpendicularFoot(0, 0, -3, -1, 0, -1, &foot));
    EXPECT_EQ(foot, CPoint(0, 0));
    // Feet exactly on either end lie on the segment.
    EXPECT_TRUE(CalcPerpendicularFoot(0, 0, 10, 0, 0, 9, &foot));
    EXPECT_EQ(foot, CPoint(0, 0));
    EXPECT_TRUE(CalcPerpendicularFoot(0, 0, 10, 0, 10, -9, &foot));
    EXPECT_EQ(foot, CPoint(10, 0));
    // A segment of no length has its one point as the foot.
    EXPECT_TRUE(CalcPerpendicularFoot(4, 4, 4, 4, 100, -100, &foot));
    EXPECT_EQ(foot, CPoint(4, 4));
    // Differences beyond the model range stay exact.
    EXPECT_TRUE(CalcPerpendicularFoot(-2000000000, 0, 2000000000, 0, 5, 1000, &foot));
    EXPECT_EQ(foot, CPoint(5, 0));
}

TEST(Distances, SegmentCircleAndArc)
{
    EXPECT_DOUBLE_EQ(CalcDistance(0, 0, 3, 4), 5.0);
    EXPECT_DOUBLE_EQ(CalcDistanceToSegment({0, 0}, {10, 0}, {5, 3}), 3.0);
    EXPECT_DOUBLE_EQ(CalcDistanceToSegment({0, 0}, {10, 0}, {13, 4}), 5.0);
    EXPECT_DOUBLE_EQ(CalcDistanceToSegment({0, 0}, {10, 0}, {-3, -4}), 5.0);
    EXPECT_DOUBLE_EQ(CalcDistanceToCircle({0, 0}, {10, 0}, {0, 4}), 6.0);
    EXPECT_DOUBLE_EQ(CalcDistanceToCircle({0, 0}, {10, 0}, {0, -25}), 15.0);

    // Upper half circle (in y-down terms: through +y) of radius 10 about the origin.
    const CPoint s(10, 0), m(0, 10), e(-10, 0);
    EXPECT_DOUBLE_EQ(CalcDistanceToArc(s, m, e, {0, 20}), 10.0);
    EXPECT_DOUBLE_EQ(CalcDistanceToArc(e, m, s, {0, 4}), 6.0);
    // Below the centre lies outside the sweep: the nearer end counts.
    EXPECT_DOUBLE_EQ(CalcDistanceToArc(s, m, e, {0, -20}), std::hypot(10.0, 20.0));
    // Collinear points in order measure to the line through them.
    EXPECT_DOUBLE_EQ(CalcDistanceToArc({0, 0}, {5, 0}, {10, 0}, {5, 7}), 7.0);
}

TEST(Distances, ArcDistanceFollowsWhatIsDrawn)
{
    struct Case
    {
        const char* what;
        CPoint s, m, e, q;
        double expected;
    };
    // A far centre (status 2) is still an arc, not its chord: zoomed views measure
    // in device pixels, where ordinary arcs have centres beyond 32767. Three points
    // in a line are drawn as the polyline through them, folding back included.
    const Case cases[] = {
        {"flat arc, on its middle", {-20000, 0}, {0, 1000}, {20000, 0}, {0, 1000}, 0.0},
        {"flat arc, above its middle", {-20000, 0}, {0, 1000}, {20000, 0}, {0, 1300}, 300.0},
        {"flat arc, beyond its end", {-20000, 0}, {0, 1000}, {20000, 0}, {20000, -50}, 50.0},
        {"folded polyline, near the turn", {0, 0}, {20, 0}, {10, 0}, {20, 5}, 5.0},
        {"folded polyline, beyond the turn", {0, 0}, {20, 0}, {10, 0}, {23, 4}, 5.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CalcDistanceToArc(c.s, c.m, c.e, c.q), c.expected, 1.0) << c.what;
}

TEST(Circles, MidPointRule)
{
    const int cases[][3] = {{3, 4, 4}, {-3, -4, -3}, {0, 1, 1}, {-1, 0, 0}, {5, 5, 5}, {-5, 6, 1}};
    for (const auto& c : cases) {
        CPoint out;
        CalcMidPoint(&out, c[0], c[1], c[1], c[0]);
        EXPECT_EQ(out, CPoint(c[2], c[2])) << c[0] << ", " << c[1];
    }
}

TEST(Circles, ThreePointCircleStatuses)
{
    CPoint c(99, 99);
    UINT r = 0;
    EXPECT_EQ(CalcCircleFrom3Points({10, 0}, {0, 10}, {-10, 0}, &c, &r), kCircleFound);
    EXPECT_EQ(c, CPoint(0, 0));
    EXPECT_EQ(r, 10u);

    c = CPoint(99, 99);
    EXPECT_EQ(CalcCircleFrom3Points({0, 0}, {5, 5}, {10, 10}, &c, &r), kCircleCollinear);
    EXPECT_EQ(c, CPoint(0, 0));
    EXPECT_EQ(CalcCircleFrom3Points({7, 7}, {7, 7}, {10, 10}, &c, &r), kCircleCollinear);

    // Nearly straight: the centre lies far beyond the model range and is still written.
    EXPECT_EQ(CalcCircleFrom3Points({-30000, 1}, {0, 0}, {30000, 1}, &c, &r), kCircleOutOfRange);
    EXPECT_GT(c.y, 32767);
    EXPECT_EQ(r, static_cast<UINT>(std::trunc(std::hypot(c.x + 30000.0, c.y - 1.0))));
}

TEST(Circles, RadiusTruncates)
{
    CPoint c;
    UINT r = 0;
    ASSERT_EQ(CalcCircleFrom3Points({0, 0}, {7, 1}, {3, 9}, &c, &r), kCircleFound);
    EXPECT_EQ(r, static_cast<UINT>(std::trunc(std::hypot(c.x, c.y))));
}

TEST(Circles, CircleByDiameter)
{
    CPoint rim;
    EXPECT_TRUE(CalcCircleByDiameter({0, 0}, {10, 0}, &rim));
    EXPECT_EQ(rim, CPoint(5, -5));
    EXPECT_TRUE(CalcCircleByDiameter({0, 0}, {0, 10}, &rim));
    EXPECT_EQ(rim, CPoint(5, 5));
    // r = 32767.5 rounds to 32768 and the right edge leaves the range.
    EXPECT_FALSE(CalcCircleByDiameter({-32768, 0}, {32767, 0}, &rim));
}

TEST(Arcs, NormalizeArcDirection)
{
    struct Case
    {
        CPoint s, m, e;
        bool swapped;
    };
    const Case cases[] = {
        {{10, 0}, {0, 10}, {-10, 0}, false},  // 0 -> pi/2 -> pi
        {{-10, 0}, {0, 10}, {10, 0}, true},   // pi -> pi/2 -> 0
        {{0, -10}, {10, 0}, {0, 10}, false},  // 3pi/2 through 0 to pi/2
        {{0, 10}, {10, 0}, {0, -10}, true},   // the same, reversed
        {{-10, 0}, {0, -10}, {10, 0}, false}, // pi -> 3pi/2 -> 0 wraps
        {{0, 10}, {-10, 0}, {0, -10}, false}, // pi/2 -> pi -> 3pi/2
    };
    for (const auto& c : cases) {
        CPoint s = c.s, m = c.m, e = c.e;
        EXPECT_EQ(NormalizeArcDirection({0, 0}, &s, &m, &e), c.swapped) << c.s.x << "," << c.s.y;
        EXPECT_EQ(s, c.swapped ? c.e : c.s);
        EXPECT_EQ(e, c.swapped ? c.s : c.e);
        EXPECT_EQ(m, c.m);
    }
}

TEST(Arcs, ArcLengthTruncates)
{
    // Centre (200, 200), radius 100: C = trunc(2*pi*100) = 628; half of it is 314.
    EXPECT_EQ(CalcArcLength({300, 200}, {200, 300}, {100, 200}), 314);
    EXPECT_EQ(CalcArcLength({100, 200}, {200, 300}, {300, 200}), 314);
    // Three quarters, given against growing angle: 3/4 * 628 = 471.
    EXPECT_EQ(CalcArcLength({300, 200}, {200, 100}, {200, 300}), 471);
    // Collinear points measure as the polyline through them.
    EXPECT_EQ(CalcArcLength({0, 0}, {3, 4}, {6, 8}), 10);
}

TEST(Arcs, QuadrantCrossings)
{
    struct Case
    {
        double a0, a1;
        bool at90, at180, at270, at0;
    };
    const Case cases[] = {
        {kPi / 2, kPi, true, false, false, false},
        {0.1, 0.2, false, false, false, false},
        {0.2, 0.1, true, true, true, true},
        {0.3, 0.3, false, false, false, false},
        {0.0, kPi / 2, false, false, false, false},
        {kPi / 4, 7 * kPi / 4, true, true, true, false},
        {7 * kPi / 4, kPi / 4, false, false, false, true},
        {3 * kPi / 4, kPi / 4, false, true, true, true},
        {kPi, 1.5 * kPi, false, true, false, false},
        {kPi + 0.1, 0.1, false, false, true, true},
    };
    for (const auto& c : cases) {
        bool f90 = true, f180 = true, f270 = true, f0 = true;
        GetArcQuadrantCrossings(c.a0, c.a1, &f90, &f180, &f270, &f0);
        EXPECT_EQ(f90, c.at90) << c.a0 << " -> " << c.a1;
        EXPECT_EQ(f180, c.at180) << c.a0 << " -> " << c.a1;
        EXPECT_EQ(f270, c.at270) << c.a0 << " -> " << c.a1;
        EXPECT_EQ(f0, c.at0) << c.a0 << " -> " << c.a1;
    }
}

TEST(Arcs, BoundingRectIsNormalised)
{
    // Positive coordinates keep the midpoints exact, so the centre is (100, 100).
    RECT r;
    EXPECT_TRUE(CalcArcBoundingRect({110, 100}, {100, 110}, {90, 100}, &r));
    EXPECT_EQ(r, (RECT{90, 100, 110, 110}));
    EXPECT_TRUE(CalcArcBoundingRect({90, 100}, {100, 110}, {110, 100}, &r));
    EXPECT_EQ(r, (RECT{90, 100, 110, 110}));
    // Through the +x direction.
    EXPECT_TRUE(CalcArcBoundingRect({100, 90}, {110, 100}, {100, 110}, &r));
    EXPECT_EQ(r, (RECT{100, 90, 110, 110}));
    // Through three directions.
    EXPECT_TRUE(CalcArcBoundingRect({110, 100}, {100, 90}, {100, 110}, &r));
    EXPECT_EQ(r, (RECT{90, 90, 110, 110}));
    // A small arc inside one quadrant is the box of its ends.
    EXPECT_TRUE(CalcArcBoundingRect({200, 110}, {171, 171}, {110, 200}, &r));
    EXPECT_EQ(r, (RECT{110, 110, 200, 200}));
    // The bulge through +x leaves the range.
    EXPECT_FALSE(CalcArcBoundingRect({32000, -1000}, {33000, 0}, {32000, 1000}, &r));
    EXPECT_GT(r.right, 32767);
    // Collinear points give the box of the three points.
    EXPECT_TRUE(CalcArcBoundingRect({0, 0}, {5, -5}, {10, -10}, &r));
    EXPECT_EQ(r, (RECT{0, -10, 10, 0}));
}

TEST(Ellipses, NormalizeEllipseAxes)
{
    CPoint a1(0, -50), a2(100, 0);
    EXPECT_TRUE(NormalizeEllipseAxes({0, 0}, &a1, &a2));
    EXPECT_EQ(a1, CPoint(100, 0));
    // (0, -50) lies at 3pi/2 after the first axis and is mirrored to pi/2.
    EXPECT_EQ(a2, CPoint(0, 50));

    a1 = CPoint(100, 0);
    a2 = CPoint(0, 50);
    EXPECT_TRUE(NormalizeEllipseAxes({0, 0}, &a1, &a2));
    EXPECT_EQ(a1, CPoint(100, 0));
    EXPECT_EQ(a2, CPoint(0, 50));

    // Equal lengths keep their order.
    a1 = CPoint(100, 0);
    a2 = CPoint(0, 100);
    EXPECT_TRUE(NormalizeEllipseAxes({0, 0}, &a1, &a2));
    EXPECT_EQ(a1, CPoint(100, 0));
    EXPECT_EQ(a2, CPoint(0, 100));

    // The mirror would land beyond +32767: nothing is written.
    a1 = CPoint(100, 32740);
    a2 = CPoint(0, 32680);
    EXPECT_FALSE(NormalizeEllipseAxes({0, 32740}, &a1, &a2));
    EXPECT_EQ(a1, CPoint(100, 32740));
    EXPECT_EQ(a2, CPoint(0, 32680));
}

TEST(Polygons, SideLengthAndChordPoint)
{
    EXPECT_DOUBLE_EQ(CalcPolygonSideLength(100, 1), 200.0);
    EXPECT_DOUBLE_EQ(CalcPolygonSideLength(100, 2), 200.0);
    EXPECT_NEAR(CalcPolygonSideLength(100, 3), 173.205, 1e-3);
    EXPECT_NEAR(CalcPolygonSideLength(100, 4), 141.421, 1e-3);
    EXPECT_NEAR(CalcPolygonSideLength(100, 6), 100.0, 1e-9);
    EXPECT_EQ(CalcPolygonSideLength(100, 0), 0.0);
    EXPECT_EQ(CalcPolygonSideLength(100, -3), 0.0);

    CPoint out;
    CalcPointOnCircleAtChord(&out, {0, 0}, 100, {100, 0}, 100 * std::sqrt(2.0));
    EXPECT_EQ(out, CPoint(0, 100));
    CalcPointOnCircleAtChord(&out, {0, 0}, 100, {0, -100}, 100 * std::sqrt(2.0));
    EXPECT_EQ(out, CPoint(100, 0));
    // Longer than the diameter reaches the opposite point; no radius gives the centre.
    CalcPointOnCircleAtChord(&out, {0, 0}, 100, {100, 0}, 500);
    EXPECT_EQ(out, CPoint(-100, 0));
    CalcPointOnCircleAtChord(&out, {7, 8}, 0, {100, 0}, 5);
    EXPECT_EQ(out, CPoint(7, 8));
}

TEST(Polar, AxisPointsAndMirroredRounding)
{
    CPoint p;
    const double angles[] = {0, kPi / 2, kPi, 1.5 * kPi};
    const CPoint down[] = {{100, 0}, {0, 100}, {-100, 0}, {0, -100}};
    const CPoint up[] = {{100, 0}, {0, -100}, {-100, 0}, {0, 100}};
    for (int i = 0; i < 4; ++i) {
        PolarToPoint(&p, {0, 0}, 100, angles[i]);
        EXPECT_EQ(p, down[i]) << i;
        PolarToPointYDown(&p, {0, 0}, 100, angles[i]);
        EXPECT_EQ(p, up[i]) << i;
    }
    // One point per quadrant, signs by quadrant, each rounded half away from zero.
    const double sixth[] = {kPi / 6, 5 * kPi / 6, 7 * kPi / 6, 11 * kPi / 6};
    const CPoint expected[] = {{9, 5}, {-9, 5}, {-9, -5}, {9, -5}};
    for (int i = 0; i < 4; ++i) {
        PolarToPoint(&p, {0, 0}, 10, sixth[i]);
        EXPECT_EQ(p, expected[i]) << i;
        PolarToPointYDown(&p, {0, 0}, 10, sixth[i]);
        EXPECT_EQ(p, CPoint(expected[i].x, -expected[i].y)) << i;
    }
}

TEST(Polar, OffsetPointWritesEvenWhenOutOfRange)
{
    CPoint out;
    EXPECT_TRUE(OffsetPointPolar({0, 0}, 10.0, kPi / 2, &out));
    EXPECT_EQ(out, CPoint(0, 10));
    EXPECT_FALSE(OffsetPointPolar({32760, 0}, 10.0, 0.0, &out));
    EXPECT_EQ(out, CPoint(32770, 0));
}

TEST(Polar, PointAlongSegment)
{
    CPoint out;
    EXPECT_TRUE(GetPointAlongSegment({4, 4}, {4, 4}, 1e9, &out));
    EXPECT_EQ(out, CPoint(4, 4));
    EXPECT_TRUE(GetPointAlongSegment({0, 0}, {10, 0}, 5.0, &out));
    EXPECT_EQ(out, CPoint(5, 0));
    EXPECT_TRUE(GetPointAlongSegment({0, 0}, {-10, 0}, 2.5, &out));
    EXPECT_EQ(out, CPoint(-3, 0));
    EXPECT_TRUE(GetPointAlongSegment({0, 0}, {3, 4}, 10.0, &out));
    EXPECT_EQ(out, CPoint(6, 8));
    EXPECT_FALSE(GetPointAlongSegment({32000, 0}, {32100, 0}, 1000.0, &out));
    EXPECT_EQ(out, CPoint(33000, 0));
}

TEST(Polar, OffsetSegmentSides)
{
    CPoint q1, q2;
    EXPECT_TRUE(OffsetSegmentRight({0, 0}, {10, 0}, 5.0, &q1, &q2));
    EXPECT_EQ(q1, CPoint(0, -5));
    EXPECT_EQ(q2, CPoint(10, -5));
    EXPECT_TRUE(OffsetSegmentLeft({0, 0}, {10, 0}, 5.0, &q1, &q2));
    EXPECT_EQ(q1, CPoint(0, 5));
    EXPECT_EQ(q2, CPoint(10, 5));
    // Going down (+y): the segment's angle minus pi/2 is 0, toward +x.
    EXPECT_TRUE(OffsetSegmentRight({0, 0}, {0, 10}, 5.0, &q1, &q2));
    EXPECT_EQ(q1, CPoint(5, 0));
    EXPECT_EQ(q2, CPoint(5, 10));

    // The first end fails: the second is not computed.
    q2 = CPoint(-1, -1);
    EXPECT_FALSE(OffsetSegmentLeft({0, 32765}, {10, 32765}, 5.0, &q1, &q2));
    EXPECT_EQ(q1, CPoint(0, 32770));
    EXPECT_EQ(q2, CPoint(-1, -1));
}

TEST(Rotation, RightAngles)
{
    struct Case
    {
        int degrees;
        CPoint expected;
    };
    const CPoint centre(10, 20), p(13, 24);
    const Case cases[] = {
        {90, {6, 23}}, {180, {7, 16}}, {270, {14, 17}}, {0, {10, 20}}, {45, {10, 20}}, {360, {10, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RotatePointRightAngle(centre, p, c.degrees), c.expected) << c.degrees;
}

TEST(Rotation, DegreesTurnLikeRightAngles)
{
    const CPoint centre(10, 20), p(13, 24);
    for (const int d : {90, 180, 270}) {
        CPoint q = p;
        EXPECT_TRUE(RotatePointDegrees(centre, d, &q));
        EXPECT_EQ(q, RotatePointRightAngle(centre, p, d)) << d;
    }
    CPoint q = p;
    EXPECT_TRUE(RotatePointDegrees(centre, -90, &q));
    EXPECT_EQ(q, RotatePointRightAngle(centre, p, 270));
    q = p;
    EXPECT_TRUE(RotatePointDegrees(centre, 720, &q));
    EXPECT_EQ(q, p);
    q = CPoint(100, 0);
    EXPECT_TRUE(RotatePointDegrees({0, 0}, 45, &q));
    EXPECT_EQ(q, CPoint(71, 71));
    q = CPoint(32000, 32000);
    EXPECT_FALSE(RotatePointDegrees({0, 0}, 45, &q));
    EXPECT_EQ(q, CPoint(0, 45255));
}

TEST(Rectangles, SquareUnionAndFit)
{
    RECT r;
    GetSquareAroundPoint(&r, 10, 20, 3);
    EXPECT_EQ(r, (RECT{7, 17, 13, 23}));

    const RECT zero{0, 0, 0, 0}, a{1, 2, 3, 4}, b{-5, 3, 2, 10};
    UnionRectNonEmpty(&r, zero, a);
    EXPECT_EQ(r, a);
    UnionRectNonEmpty(&r, a, zero);
    EXPECT_EQ(r, a);
    UnionRectNonEmpty(&r, a, b);
    EXPECT_EQ(r, (RECT{-5, 2, 3, 10}));
    // Only an all-zero rectangle counts as empty.
    UnionRectNonEmpty(&r, RECT{0, 0, 0, 5}, a);
    EXPECT_EQ(r, (RECT{0, 0, 3, 5}));
}

TEST(Rectangles, FitKeepsTheReferenceAspectAboutTheSharedCorner)
{
    const RECT ref{0, 0, 100, 50};
    RECT t{0, 0, 50, 50};
    FitRectKeepAspect(ref, &t);
    EXPECT_EQ(t, (RECT{0, 0, 100, 50}));

    t = RECT{0, 0, 300, 60};
    FitRectKeepAspect(ref, &t);
    EXPECT_EQ(t, (RECT{0, 0, 300, 150}));

    t = RECT{80, 10, 100, 50}; // shares the bottom-right corner
    FitRectKeepAspect(ref, &t);
    EXPECT_EQ(t, (RECT{20, 10, 100, 50}));

    t = RECT{30, 0, 100, 20}; // shares the top-right corner
    FitRectKeepAspect(ref, &t);
    EXPECT_EQ(t, (RECT{30, 0, 100, 35}));

    t = RECT{0, 30, 10, 50}; // shares the bottom-left corner
    FitRectKeepAspect(ref, &t);
    EXPECT_EQ(t, (RECT{0, 30, 40, 50}));

    // Sharing both top corners: top-left is tried first, so the rectangle grows
    // to the right.
    t = RECT{0, 0, 100, 100};
    FitRectKeepAspect(ref, &t);
    EXPECT_EQ(t, (RECT{0, 0, 200, 100}));
    // Sharing both bottom corners: bottom-left comes before bottom-right.
    t = RECT{0, -50, 100, 50};
    FitRectKeepAspect(ref, &t);
    EXPECT_EQ(t, (RECT{0, -50, 200, 50}));

    t = RECT{5, 5, 20, 20}; // no shared corner
    FitRectKeepAspect(ref, &t);
    EXPECT_EQ(t, (RECT{5, 5, 20, 20}));
}

TEST(DesignScale, ChoosesByTheLargerSide)
{
    const double cases[][3] = {
        {60.00, 10, 0.005}, {60.01, 10, 0.01}, {10, 150.00, 0.01}, {150.01, 0, 0.025},
        {400.00, 0, 0.025}, {0, 400.01, 0.05}, {0, 0, 0.025},      {0.01, 0, 0.005},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseDesignScale(c[0], c[1]), c[2]) << c[0] << " x " << c[1];
}

} // namespace
