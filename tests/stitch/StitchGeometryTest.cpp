#include "StitchTestSupport.h"

#include "model/PlaneGeometry.h"
#include "stitch/RunningStitch.h"
#include "stitch/StitchGeometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

using namespace stitchtest;

namespace {

double StepDownOneByOne(double x, double limit)
{
    while (x - 0.005 > limit)
        x -= 0.005;
    return x;
}

} // namespace

// The shortcut must land on the very double that single steps reach, across binade
// edges, with limits just around a step, far below, below zero and not a number.
TEST(StitchGeometry, StepDownMatchesSingleStepsBitForBit)
{
    std::vector<std::pair<double, double>> cases = {
        {160.0, 100.0}, {128.003, 127.0},  {128.0, 120.0}, {256.7, 0.5},         {1.2, 0.9},  {1.0, 0.99},
        {0.9, 0.1},     {2.0, 1.999},      {2.0, 2.0},     {3.0, 3.0 - 0.005},   {4.0, -1.0}, {40.0, 39.995},
        {1000.0, 0.0},  {8191.99, 7000.0}, {0.004, -3.0},  {50.0, std::nan("")},
    };
    Random r(7);
    for (int i = 0; i < 4000; ++i) {
        const double x = r.Between(1, 5000000) / 1000.0 + r.Between(0, 999) * 1e-9;
        const double limit = x - r.Between(-2000, 400000) / 1000.0;
        cases.emplace_back(x, limit);
    }
    // Starts just above and below powers of two.
    for (int e = 0; e < 13; ++e) {
        const double p = std::ldexp(1.0, e);
        cases.emplace_back(p + 0.0123, p - 3.0);
        cases.emplace_back(p + 0.3, p - 0.001);
        cases.emplace_back(std::nextafter(p, 0.0), p / 2 - 0.2);
    }
    for (const auto& [x, limit] : cases) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(StepDownWhileAbove(x, limit)),
                  std::bit_cast<std::uint64_t>(StepDownOneByOne(x, limit)))
            << x << " down to " << limit;
    }
}

TEST(StitchGeometry, PerpendicularFootMatchesTheModelsFoot)
{
    Random r(11);
    const int ranges[] = {5, 300, 40000, 1000000000};
    for (int range : ranges) {
        for (int i = 0; i < 3000; ++i) {
            const CPoint p1(r.Between(-range, range), r.Between(-range, range));
            const CPoint p2 = i % 50 == 0 ? p1 : CPoint(r.Between(-range, range), r.Between(-range, range));
            const CPoint p(r.Between(-range, range), r.Between(-range, range));
            CPoint expected;
            CalcPerpendicularFoot(p1.x, p1.y, p2.x, p2.y, p.x, p.y, &expected);
            ASSERT_EQ(PerpendicularFoot(p1, p2, p), expected)
                << p1.x << "," << p1.y << " " << p2.x << "," << p2.y << " " << p.x << "," << p.y;
        }
    }
}

// Pitch searches count a trial's needle points without running the duplicate pass;
// the count must be what the pass leaves, on runs full of repeats of every length.
TEST(StitchGeometry, CountAfterDroppingRepeatsMatchesThePass)
{
    Random r(5);
    for (int i = 0; i < 3000; ++i) {
        CNeedlePointArray needles;
        const int n = r.Between(0, 30);
        for (int k = 0; k < n; ++k) {
            CNeedlePoint p;
            p.x = r.Between(0, 2);
            p.y = r.Between(0, 1);
            if (!needles.empty() && r.Between(0, 2) == 0) {
                p.x = needles.back().x;
                p.y = needles.back().y;
            }
            needles.push_back(p);
        }
        const std::size_t counted = CountAfterDroppingRepeats(needles);
        DropRepeatedNeedlePoints(needles);
        ASSERT_EQ(counted, needles.size()) << "case " << i;
    }
}

// The comparisons that skip the distance must agree with comparing CalcDistance
// itself, also on the boundary (Pythagorean distances, radii one ulp either side, the
// vectors where hypot and the plain root differ), for far points and for radii that
// are zero, negative or not a number.
TEST(StitchGeometry, DistanceComparisonsMatchTheRoot)
{
    Random r(9);
    auto check = [](CPoint a, CPoint b, double radius) {
        const double d = CalcDistance(a, b);
        ASSERT_EQ(DistanceLess(a, b, radius), d < radius) << d << " vs " << radius;
        ASSERT_EQ(DistanceGreater(a, b, radius), d > radius) << d << " vs " << radius;
        ASSERT_EQ(DistanceAtLeast(a, b, radius), d >= radius) << d << " vs " << radius;
        // The same against a radius taken once, as the walks compare.
        const CRadiusComparison circle(radius);
        ASSERT_EQ(circle.Less(a, b), d < radius) << d << " vs " << radius;
        ASSERT_EQ(circle.Greater(a, b), d > radius) << d << " vs " << radius;
        ASSERT_EQ(circle.AtLeast(a, b), d >= radius) << d << " vs " << radius;
    };
    check({0, 0}, {3, 4}, 5.0);
    check({0, 0}, {3, 4}, std::nextafter(5.0, 0.0));
    check({0, 0}, {3, 4}, std::nextafter(5.0, 10.0));
    check({0, 0}, {0, 0}, 0.0);
    check({0, 0}, {1, 1}, -2.0);
    check({0, 0}, {1, 1}, std::nan(""));
    check({-2000000000, 0}, {2000000000, 5}, 4e9);
    for (CPoint v : {CPoint(15, 113), CPoint(28, 47), CPoint(54, 175)}) {
        const double d = CalcDistance({0, 0}, v);
        check({0, 0}, v, d);
        check(v, {0, 0}, d);
    }
    for (int i = 0; i < 20000; ++i) {
        const int range = i % 4 == 0 ? 1000000000 : 40000;
        const CPoint a(r.Between(-range, range), r.Between(-range, range));
        const CPoint b(r.Between(-range, range), r.Between(-range, range));
        const double d = CalcDistance(a, b);
        check(a, b, d);
        check(a, b, std::nextafter(d, 0.0));
        check(a, b, std::nextafter(d, 1e300));
        check(a, b, d * (1.0 + r.Between(-1000, 1000) * 1e-12));
        check(a, b, r.Between(1, 50000) / 7.0);
    }
}
