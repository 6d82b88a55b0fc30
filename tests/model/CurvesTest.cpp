/*
 * Pins the integer curve and ellipse routines to small inputs whose results can be worked by hand.
 * A curve array alternates point and tangent, so points sit at even indexes and tangents at odd
 * ones, a tangent being a unit direction times 20000. An ellipse array starts with the centre, the
 * end of the first axis and the end of the second, and needs five entries to be measured or split.
 * The cases go from solving tangents, through one segment's coefficients, length and samples, to
 * whole curves and then ellipses. Return codes matter throughout: 0 is success, negative is
 * refusal, and 1 is a usable but limited result.
 */
#include "model/Curves.h"

#include "model/CheckedIndex.h"
#include "model/PlaneGeometry.h"
#include "support/PointPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Points = std::vector<CPoint>;

// A point-and-tangent array from points, with zero tangents.
Points WithZeroTangents(const Points& pts)
{
    // The result has twice as many entries: point i lands at index 2i and its tangent at 2i + 1,
    // which is where the tests read the solved values.
    Points out;
    for (const CPoint& p : pts) {
        out.push_back(p);
        out.push_back({0, 0});
    }
    return out;
}

// A straight run along +x: every tangent (20000, 0).
Points StraightRun(std::initializer_list<int> xs)
{
    // With both end tangents along the chord the cubic and square terms cancel, so a segment from
    // 0 to 300 is simply x(t) = 300 t. Samples at even steps of t are then evenly spaced, which
    // makes the expected points below easy to state.
    Points out;
    for (const int x : xs) {
        out.push_back({x, 0});
        out.push_back({20000, 0});
    }
    return out;
}

TEST(SplineTangents, BadArraysAndTooFewPoints)
{
    Points empty;
    EXPECT_EQ(CalcSplineTangents(empty), -1);
    Points odd{{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(CalcSplineTangents(odd), -1);
    // Two points are too few to solve for, which gives 1 rather than an error. The stored tangents
    // (5, 5) and (7, 7) are zeroed, while the points stay as they were.
    Points two{{0, 0}, {5, 5}, {10, 0}, {7, 7}};
    EXPECT_EQ(CalcSplineTangents(two), 1);
    EXPECT_EQ(two[1], CPoint(0, 0));
    EXPECT_EQ(two[3], CPoint(0, 0));
    EXPECT_EQ(two[0], CPoint(0, 0));
    EXPECT_EQ(two[2], CPoint(10, 0));
}

TEST(SplineTangents, CollinearAxisRuns)
{
    // The chords are 10 and 20 long, yet the tangents come out equal, because only the direction
    // survives the scaling to 20000.
    Points right = WithZeroTangents({{0, 0}, {10, 0}, {30, 0}});
    EXPECT_EQ(CalcSplineTangents(right), 0);
    for (int i = 1; i < 6; i += 2)
        EXPECT_EQ(right[i], CPoint(20000, 0)) << i;

    Points left = WithZeroTangents({{0, 0}, {-10, 0}, {-30, 0}});
    EXPECT_EQ(CalcSplineTangents(left), 0);
    for (int i = 1; i < 6; i += 2)
        EXPECT_EQ(left[i], CPoint(-20000, 0)) << i;

    Points down = WithZeroTangents({{5, 0}, {5, 10}, {5, 30}});
    EXPECT_EQ(CalcSplineTangents(down), 0);
    for (int i = 1; i < 6; i += 2)
        EXPECT_EQ(down[i], CPoint(0, 20000)) << i;
}

TEST(SplineTangents, SymmetricPeakHasAFlatMiddleTangent)
{
    Points pts = WithZeroTangents({{0, 0}, {100, 100}, {200, 0}});
    ASSERT_EQ(CalcSplineTangents(pts), 0);
    // The chords (100, 100) and (100, -100) are equally long, so their y parts cancel at the peak
    // and only +x is left.
    EXPECT_EQ(pts[3], CPoint(20000, 0));
    // The ends mirror each other and are unit vectors * 20000, truncated.
    EXPECT_EQ(pts[1].x, pts[5].x);
    EXPECT_EQ(pts[1].y, -pts[5].y);
    EXPECT_GT(pts[1].y, 0);
    // Truncation takes less than 1 off each component, so the length can fall short by at most
    // about 1.41, which the tolerance of 2 covers.
    EXPECT_NEAR(std::hypot(pts[1].x, pts[1].y), 20000.0, 2.0);
}

TEST(SplineTangents, AFourthPointChangesOnlyTheLastTwoTangents)
{
    Points pts = WithZeroTangents({{0, 0}, {100, 100}, {200, 0}});
    ASSERT_EQ(CalcSplineTangents(pts), 0);
    // Copied after the first solve, so the comparison is with solved tangents and not with the
    // zeros the array started from.
    const Points before = pts;
    pts.push_back({300, 80});
    pts.push_back({0, 0});
    ASSERT_EQ(CalcSplineTangents(pts), 0);
    EXPECT_EQ(pts[1], before[1]);
    EXPECT_EQ(pts[3], before[3]);
    EXPECT_NE(pts[5], CPoint(0, 0));
    EXPECT_NE(pts[7], CPoint(0, 0));
    EXPECT_NEAR(std::hypot(pts[7].x, pts[7].y), 20000.0, 2.0);
    // The last chord heads down-right after the peak: the end tangent points that way.
    EXPECT_GT(pts[7].x, 0);
}

TEST(SplineTangents, SolvedValuesOfACorner)
{
    // Chords (100, 0) then (0, 50). Worked by hand from the two systems:
    // three points give (4, -1)/3, (1, 2)/3 and (-1, 7)/6 before normalising.
    Points three = WithZeroTangents({{0, 0}, {100, 0}, {100, 50}});
    ASSERT_EQ(CalcSplineTangents(three), 0);
    // The common divisor drops out in normalising: (4, -1) / sqrt(17) * 20000 is (19402.85,
    // -4850.71), and both parts are cut toward zero, not rounded.
    EXPECT_EQ(three[1], CPoint(19402, -4850));
    EXPECT_EQ(three[3], CPoint(8944, 17888));
    EXPECT_EQ(three[5], CPoint(-2828, 19798));

    // With a stored tangent (20000, 0) before them, the last two solve to
    // (4, 9)/11 and (-2, 12)/11; the stored tangent of the first point is kept.
    Points four{{-100, 0}, {123, 456}, {0, 0}, {20000, 0}, {100, 0}, {0, 0}, {100, 50}, {0, 0}};
    ASSERT_EQ(CalcSplineTangents(four), 0);
    EXPECT_EQ(four[1], CPoint(123, 456));
    EXPECT_EQ(four[3], CPoint(20000, 0));
    EXPECT_EQ(four[5], CPoint(8122, 18276));
    EXPECT_EQ(four[7], CPoint(-3287, 19727));
}

TEST(SplineTangents, RepeatedPointIsRefused)
{
    // Equal neighbouring points make a chord of length zero, which has no direction. The refusal
    // has its own code, -2, and the four-point case shows that the array is left untouched.
    Points three = WithZeroTangents({{0, 0}, {10, 10}, {10, 10}});
    EXPECT_EQ(CalcSplineTangents(three), -2);
    Points four = WithZeroTangents({{0, 0}, {10, 10}, {10, 10}, {20, 0}});
    const Points before = four;
    EXPECT_EQ(CalcSplineTangents(four), -2);
    EXPECT_EQ(four, before);
}

TEST(SplineTangents, TridiagonalSolver)
{
    // Each row holds the entries below, on and above the diagonal, so the first and last corners
    // are unused zeros. For (1, 2, 3) the rows give 2 + 2 = 4, 1 + 4 + 3 = 8 and 2 + 6 = 8.
    const double rows[3][3] = {{0, 2, 1}, {1, 2, 1}, {1, 2, 0}};
    const double rhs[3] = {4, 8, 8};
    double out[3] = {};
    ASSERT_EQ(SolveTridiagonal(3, rows, rhs, out), 0);
    EXPECT_DOUBLE_EQ(out[0], 1.0);
    EXPECT_DOUBLE_EQ(out[1], 2.0);
    EXPECT_DOUBLE_EQ(out[2], 3.0);
    EXPECT_EQ(SolveTridiagonal(2, rows, rhs, out), -1);
    // A zero first pivot gives -1 although this matrix has determinant -2, so callers must supply
    // rows that can be eliminated without being exchanged.
    const double singular[3][3] = {{0, 0, 1}, {1, 2, 1}, {1, 2, 0}};
    EXPECT_EQ(SolveTridiagonal(3, singular, rhs, out), -1);
}

TEST(CurveSegments, HermiteToBezier)
{
    // The conversion is done in place and changes what the variables mean: they go in as start,
    // start tangent, end, end tangent and come out as the four control points in order. The end
    // point therefore moves from p1 to t1. Zero tangents leave the inner controls on the ends.
    CPoint p0(0, 0), t0(0, 0), p1(300, 30), t1(0, 0);
    EXPECT_TRUE(HermiteToBezier(&p0, &t0, &p1, &t1));
    EXPECT_EQ(p0, CPoint(0, 0));
    EXPECT_EQ(t0, CPoint(0, 0));
    EXPECT_EQ(p1, CPoint(300, 30));
    EXPECT_EQ(t1, CPoint(300, 30));

    // The chord is 300 long, so each inner control lies 100 from its end: (0, 0) + 100 * (1, 0),
    // and (300, 0) - 100 * (0, -1) = (300, 100).
    p0 = CPoint(0, 0), t0 = CPoint(20000, 0), p1 = CPoint(300, 0), t1 = CPoint(0, -20000);
    HermiteToBezier(&p0, &t0, &p1, &t1);
    EXPECT_EQ(t0, CPoint(100, 0));
    EXPECT_EQ(p1, CPoint(300, 100));
    EXPECT_EQ(t1, CPoint(300, 0));
    // Thirds of the chord are rounded to the nearer unit.
    p0 = CPoint(0, 0), t0 = CPoint(-20000, 0), p1 = CPoint(10, 0), t1 = CPoint(20000, 0);
    HermiteToBezier(&p0, &t0, &p1, &t1);
    EXPECT_EQ(t0, CPoint(-3, 0));
    EXPECT_EQ(p1, CPoint(7, 0));
}

TEST(CurveSegments, CoefficientsAndLength)
{
    const Points run = StraightRun({0, 300});
    double ax, ay, bx, by, cx, cy, dx, dy, l;
    ASSERT_EQ(GetCurveSegmentCoefficients(run, 1, &ax, &ay, &bx, &by, &cx, &cy, &dx, &dy, &l), 0);
    EXPECT_DOUBLE_EQ(ax, 0.0);
    EXPECT_DOUBLE_EQ(bx, 0.0);
    EXPECT_DOUBLE_EQ(cx, 300.0);
    EXPECT_DOUBLE_EQ(dx, 0.0);
    // The four y coefficients add up to y at t = 1, which is 0 on this run.
    EXPECT_DOUBLE_EQ(ay + by + cy + dy, 0.0);
    EXPECT_DOUBLE_EQ(l, 300.0);
    // Segments count from 1. Here index 0 returns -1 but an index past the last segment throws,
    // whereas CalcCurveSegmentLength returns -1 for both.
    EXPECT_EQ(GetCurveSegmentCoefficients(run, 0, &ax, &ay, &bx, &by, &cx, &cy, &dx, &dy, &l), -1);
    EXPECT_THROW(GetCurveSegmentCoefficients(run, 2, &ax, &ay, &bx, &by, &cx, &cy, &dx, &dy, &l),
                 CInvalidArgumentException);

    double length = 0;
    EXPECT_EQ(CalcCurveSegmentLength(run, 1, &length), 0);
    EXPECT_DOUBLE_EQ(length, 300.0);
    EXPECT_EQ(CalcCurveSegmentLength(run, 2, &length), -1);
    EXPECT_EQ(CalcCurveSegmentLength(run, 0, &length), -1);
    EXPECT_EQ(CalcCurveSegmentLength({}, 1, &length), -1);
    EXPECT_EQ(CalcCurveSegmentLength({{0, 0}, {1, 1}, {2, 2}}, 1, &length), -1);

    // A half-circle-like arch is longer than its chord.
    const Points arch{{0, 0}, {0, 20000}, {200, 0}, {0, -20000}};
    // The speed is 200 at both ends and 300 in the middle, so one Simpson panel gives (200 + 4 *
    // 300 + 200) / 6, about 266.7.
    ASSERT_EQ(CalcCurveSegmentLength(arch, 1, &length), 0);
    EXPECT_GT(length, 250.0);
    EXPECT_LT(length, 350.0);
}

TEST(CurveSegments, SimpsonIsOnePanel)
{
    // One panel is (b - a) / 6 * (f(a) + 4 f(middle) + f(b)): here 0.5 * (0 + 4 * 2.25 + 9) = 9.
    // The rule is exact up to cubics, so both results equal the true integrals.
    EXPECT_DOUBLE_EQ(SimpsonIntegrate([](double t) { return t * t; }, 0.0, 3.0), 9.0);
    EXPECT_DOUBLE_EQ(SimpsonIntegrate([](double t) { return t * t * t; }, 0.0, 2.0), 4.0);
    // x(t) = 300 t moves at 300; x(t) = t^2 at 2t.
    EXPECT_DOUBLE_EQ(CCurveSpeed(0, 0, 300, 0, 0, 0)(0.3), 300.0);
    EXPECT_DOUBLE_EQ(CCurveSpeed(0, 1, 0, 0, 0, 0)(0.25), 0.5);
    EXPECT_DOUBLE_EQ(CalcBezierLength(0, 0, 300, 0, 0, 0, 0, 1), 300.0);
}

TEST(CurveSegments, SampleWithThreeParameterValues)
{
    // The entry already present must survive, since sampling appends. The three parameter values
    // are 0, 0.5 and 1.
    Points out{{-1, -1}};
    int added = 0;
    EXPECT_EQ(SampleCurveSegment(StraightRun({0, 300}), 1, 3, &added, &out), 0);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(out, (Points{{-1, -1}, {0, 0}, {150, 0}, {300, 0}}));

    // The middle moved by less than 3 units: only the ends.
    out.clear();
    // The middle falls at x = 2 and is left out, so the reported count is of points added, not of
    // samples asked for.
    EXPECT_EQ(SampleCurveSegment(StraightRun({0, 4}), 1, 3, &added, &out), 0);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(out, (Points{{0, 0}, {4, 0}}));

    // A move of exactly 3 units, in x or in y, is kept.
    out.clear();
    EXPECT_EQ(SampleCurveSegment(StraightRun({0, 6}), 1, 3, &added, &out), 0);
    EXPECT_EQ(out, (Points{{0, 0}, {3, 0}, {6, 0}}));
    out.clear();
    EXPECT_EQ(SampleCurveSegment({{0, 0}, {0, 20000}, {0, 6}, {0, 20000}}, 1, 3, &added, &out), 0);
    EXPECT_EQ(out, (Points{{0, 0}, {0, 3}, {0, 6}}));

    EXPECT_EQ(SampleCurveSegment(StraightRun({0, 300}), 1, 2, &added, &out), -1);
    EXPECT_EQ(SampleCurveSegment(StraightRun({0, 300}), 0, 5, &added, &out), -1);
}

TEST(CurveSegments, SampleReportsClampedPoints)
{
    // The bulge reaches x = 32950 between two in-range ends.
    const Points bulge{{32700, 0}, {20000, 0}, {32700, 1000}, {-20000, 0}};
    Points out;
    int added = 0;
    // The chord is 1000 long, so x(t) = 32700 + 1000 (t - t * t). Already at t = 0.1 that is
    // 32790, above the 16-bit limit of 32767. The result 1 tells the caller that points were
    // limited, yet they are still delivered.
    EXPECT_EQ(SampleCurveSegment(bulge, 1, 11, &added, &out), 1);
    for (const CPoint& p : out)
        EXPECT_LE(p.x, 32767);
    EXPECT_EQ(out.back(), CPoint(32700, 1000));
}

TEST(CurveSegments, SplitAppendsTheSharedPointTwice)
{
    Points out{{9, 9}};
    // Unlike SampleCurveSegment, the split empties the output first, so (9, 9) is gone. Each
    // segment of 300 at pitch 100 takes 300 / 100 + 1 = 4 samples including both its ends, which
    // is why (300, 0) appears twice.
    EXPECT_EQ(SplitCurveIntoPoints(StraightRun({0, 300, 600}), 100.0, &out), 0);
    EXPECT_EQ(out, (Points{{0, 0}, {100, 0}, {200, 0}, {300, 0}, {300, 0}, {400, 0}, {500, 0}, {600, 0}}));
    // A pitch longer than the segment still gives four samples per segment.
    EXPECT_EQ(SplitCurveIntoPoints(StraightRun({0, 300}), 1e6, &out), 0);
    EXPECT_EQ(out, (Points{{0, 0}, {100, 0}, {200, 0}, {300, 0}}));
}

TEST(CurveSegments, SplitRefusesBadArraysAndPitches)
{
    Points out{{9, 9}};
    EXPECT_EQ(SplitCurveIntoPoints({{0, 0}, {20000, 0}}, 10.0, &out), -1);
    // The output is emptied even when the array is refused, so a caller cannot mistake old points
    // for a result.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(SplitCurveIntoPoints({{0, 0}, {20000, 0}, {5, 5}}, 10.0, &out), -1);
    EXPECT_EQ(SplitCurveIntoPoints(StraightRun({0, 300}), 0.0, &out), -1);
    EXPECT_EQ(SplitCurveIntoPoints(StraightRun({0, 300}), -5.0, &out), -1);
    // NaN compares false with everything, so a plain test for a pitch of zero or less would let it
    // through.
    EXPECT_EQ(SplitCurveIntoPoints(StraightRun({0, 300}), std::nan(""), &out), -1);
}

TEST(CurveSegments, FinePitchOnALongSegmentKeepsManySamples)
{
    // 60000 samples do not fit 16 bits; the count saturates instead of wrapping to 4.
    Points out;
    ASSERT_EQ(SplitCurveIntoPoints(StraightRun({-15000, 15000}), 0.5, &out), 0);
    // With neighbours 3 units apart, a run of 30000 leaves about 10000 points, so the bound sits
    // well below the sample count but far above a wrapped one.
    EXPECT_GT(out.size(), 5000u);
    EXPECT_EQ(out.front(), CPoint(-15000, 0));
    EXPECT_EQ(out.back(), CPoint(15000, 0));
}

TEST(Ellipses, AxesAndClamping)
{
    double t1, t2, a, b;
    ASSERT_EQ(GetEllipseAxes({{10, 10}, {110, 10}, {10, 60}}, &t1, &t2, &a, &b), 0);
    EXPECT_EQ(t1, 0.0);
    EXPECT_DOUBLE_EQ(t2, kPi / 2);
    EXPECT_DOUBLE_EQ(a, 100.0);
    EXPECT_DOUBLE_EQ(b, 50.0);
    ASSERT_EQ(GetEllipseAxes({{10, 10}, {10, -90}, {10, 60}}, &t1, &t2, &a, &b), 0);
    // The first axis points to -y. Its angle is given as 1.5 pi rather than -pi / 2, as angles are
    // brought into the range from 0 up to 2 pi.
    EXPECT_DOUBLE_EQ(t1, 1.5 * kPi);
    EXPECT_EQ(GetEllipseAxes({{10, 10}, {10, 10}, {10, 60}}, &t1, &t2, &a, &b), -1);
    EXPECT_EQ(GetEllipseAxes({{10, 10}, {20, 10}, {10, 10}}, &t1, &t2, &a, &b), -1);

    CPoint p;
    EXPECT_EQ(ClampToShortPoint(1.9, -1.9, &p), 0);
    EXPECT_EQ(p, CPoint(1, -1));
    // Fractions are cut toward zero before the range counts, so -32768.5 and 32767.9 both fit and
    // are not reported as clamped.
    EXPECT_EQ(ClampToShortPoint(-32768.5, 32767.9, &p), 0);
    EXPECT_EQ(p, CPoint(-32768, 32767));
    EXPECT_EQ(ClampToShortPoint(40000, -40000, &p), -1);
    EXPECT_EQ(p, CPoint(32767, -32768));
    EXPECT_EQ(ClampToShortPoint(std::nan(""), 0, &p), -1);
}

TEST(Ellipses, Length)
{
    double length = 0;
    ASSERT_EQ(CalcEllipseLength({{0, 0}, {100, 0}, {0, 100}, {-100, 0}, {0, -100}}, &length), 0);
    EXPECT_NEAR(length, 2 * kPi * 100, 1e-9);
    // An axis of length 1 is treated as vanished, and the result is twice the other axis: 2 * 100
    // here and 2 * 70 below.
    ASSERT_EQ(CalcEllipseLength({{0, 0}, {100, 0}, {0, 1}, {0, 0}, {0, 0}}, &length), 0);
    EXPECT_DOUBLE_EQ(length, 200.0);
    ASSERT_EQ(CalcEllipseLength({{0, 0}, {1, 0}, {0, 70}, {0, 0}, {0, 0}}, &length), 0);
    EXPECT_DOUBLE_EQ(length, 140.0);
    // One Simpson panel: 2 * pi/6 * (2b + 4a).
    ASSERT_EQ(CalcEllipseLength({{0, 0}, {100, 0}, {0, 50}, {0, 0}, {0, 0}}, &length), 0);
    EXPECT_NEAR(length, kPi / 3 * (100 + 400), 1e-9);
    EXPECT_EQ(CalcEllipseLength({{0, 0}, {100, 0}, {0, 50}}, &length), -1);
    EXPECT_EQ(CalcEllipseLength({{0, 0}, {0, 0}, {0, 50}, {0, 0}, {0, 0}}, &length), -1);
    // With the second axis 0 the speed is 0 at both ends and 100 in the middle, so the panel gives
    // pi / 6 * 4 * 100.
    EXPECT_NEAR(CalcEllipseArcLengthSimpson(100, 0, 0, kPi), kPi / 6 * 400, 1e-9);
}

TEST(Ellipses, SplitTakesAtLeastEightSamplesAndCloses)
{
    const Points circle{{0, 0}, {100, 0}, {0, 100}, {0, 0}, {0, 0}};
    Points out{{9, 9}};
    EXPECT_EQ(SplitEllipseIntoPoints(circle, 1e6, 0, 100, &out), 0);
    // The last sample repeats the first, so eight samples make seven steps around the circle.
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out.front(), CPoint(0, 100));
    EXPECT_EQ(out.back(), out.front());
    for (const CPoint& p : out)
        EXPECT_NEAR(std::hypot(p.x, p.y), 100.0, 1.5);

    // About one sample per pitch around the perimeter.
    EXPECT_EQ(SplitEllipseIntoPoints(circle, 10.0, 100, 0, &out), 0);
    // The perimeter is about 628.3, and at pitch 10 the count is cut to 62.
    EXPECT_EQ(out.size(), 62u);
    EXPECT_EQ(out.front(), CPoint(100, 0));
}

TEST(Ellipses, SplitRefusesBadInput)
{
    const Points ellipse{{0, 0}, {100, 0}, {0, 50}, {0, 0}, {0, 0}};
    Points out;
    int added = 0;
    EXPECT_EQ(SplitEllipseIntoPoints(ellipse, 0.0, 0, 50, &out), -1);
    EXPECT_EQ(SplitEllipseIntoPoints(ellipse, -1.0, 0, 50, &out), -1);
    EXPECT_EQ(SplitEllipseIntoPoints({{0, 0}, {100, 0}, {0, 50}}, 10.0, 0, 50, &out), -1);
    EXPECT_EQ(SplitEllipseArcIntoPoints(ellipse, 2, 0.0, &added, &out), -1);
    // The start angle must lie within one turn: 7.0 is above 2 pi, about 6.28, and -0.1 is below
    // 0.
    EXPECT_EQ(SplitEllipseArcIntoPoints(ellipse, 10, 7.0, &added, &out), -1);
    EXPECT_EQ(SplitEllipseArcIntoPoints(ellipse, 10, -0.1, &added, &out), -1);
    EXPECT_EQ(SplitEllipseArcIntoPoints({{0, 0}, {1, 0}, {0, 50}, {0, 0}, {0, 0}}, 10, 0.0, &added, &out),
              -1);
    // A vanishing second axis cannot be divided.
    EXPECT_EQ(SplitEllipseIntoPoints({{0, 0}, {100, 0}, {0, 1}, {0, 0}, {0, 0}}, 10.0, 0, 1, &out), -1);
}

TEST(Ellipses, SplitReportsClampedPoints)
{
    const Points nearEdge{{32700, 0}, {32800, 0}, {32700, 50}, {0, 0}, {0, 0}};
    Points out;
    int added = 0;
    // The centre is at 32700 and the axis is 100 long, so the rightmost sample would be 32800 and
    // is held at 32767.
    EXPECT_EQ(SplitEllipseArcIntoPoints(nearEdge, 40, 0.0, &added, &out), 1);
    EXPECT_EQ(added, static_cast<int>(out.size()));
    for (const CPoint& p : out)
        EXPECT_LE(p.x, 32767);
}

TEST(Ellipses, TiltedEllipseFollowsTheFirstAxis)
{
    // First axis along +y (pi/2), second axis then at pi: toward -x.
    const Points ellipse{{0, 0}, {0, 100}, {-40, 0}, {0, 0}, {0, 0}};
    Points out;
    int added = 0;
    // The start angle is measured from +x, not from the first axis: pi / 2 gives (0, 100), the end
    // of that axis. Five samples make four quarter turns, the fifth closing the outline.
    ASSERT_EQ(SplitEllipseArcIntoPoints(ellipse, 5, kPi / 2, &added, &out), 0);
    EXPECT_EQ(out, (Points{{0, 100}, {-40, 0}, {0, -100}, {40, 0}, {0, 100}}));
}

} // namespace
