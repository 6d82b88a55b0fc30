#include "model/PlaneGeometry.h"
#include "model/StraightLine.h"

#include "support/PointPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

// Invariants that hold for any points of the model range, checked on a fixed
// pseudo-random sample so failures reproduce.
namespace {

class GeometryProperties : public ::testing::Test
{
protected:
    CPoint Any() { return {coord(rng), coord(rng)}; }
    CPoint Near(int spread)
    {
        std::uniform_int_distribution<int> d(-spread, spread);
        return {d(rng), d(rng)};
    }

    std::mt19937 rng{20261212};
    std::uniform_int_distribution<int> coord{-32768, 32767};
};

double AngleAbout(CPoint c, CPoint p)
{
    return CalcLineAngle(c.x, c.y, p.x, p.y);
}

TEST_F(GeometryProperties, CrossPointOfCrossingSegmentsLiesOnBoth)
{
    int crossings = 0;
    for (int i = 0; i < 3000; ++i) {
        const CPoint a1 = Any(), a2 = Any(), b1 = Any(), b2 = Any();
        const CStraightLine a(a1.x, a1.y, a2.x, a2.y), b(b1.x, b1.y, b2.x, b2.y);
        const bool crossing = a.IsCrossing(b);
        ASSERT_EQ(crossing, b.IsCrossing(a));
        CPoint x;
        if (!crossing || a.GetCrossPoint(b, &x) != CStraightLine::kCrossFound)
            continue;
        ++crossings;
        // Truncation moves the point by less than one unit per axis.
        for (const CStraightLine* s : {&a, &b}) {
            EXPECT_GE(x.x, std::min(s->x1, s->x2) - 1);
            EXPECT_LE(x.x, std::max(s->x1, s->x2) + 1);
            EXPECT_GE(x.y, std::min(s->y1, s->y2) - 1);
            EXPECT_LE(x.y, std::max(s->y1, s->y2) + 1);
            EXPECT_LT(s->GetDistanceToPoint(x.x, x.y), 2.0);
        }
    }
    EXPECT_GT(crossings, 300);
}

TEST_F(GeometryProperties, ArcDirectionAndBoundingBox)
{
    for (int i = 0; i < 2000; ++i) {
        CPoint s = Near(20000), m = Near(20000), e = Near(20000);
        CPoint c;
        UINT r = 0;
        if (CalcCircleFrom3Points(s, m, e, &c, &r) != kCircleFound)
            continue;
        NormalizeArcDirection(c, &s, &m, &e);
        // From start with growing angle, middle comes before end.
        double toMiddle = AngleAbout(c, m) - AngleAbout(c, s);
        double toEnd = AngleAbout(c, e) - AngleAbout(c, s);
        if (toMiddle < 0)
            toMiddle += 2 * kPi;
        if (toEnd < 0)
            toEnd += 2 * kPi;
        EXPECT_LE(toMiddle, toEnd + 1e-12);

        // The box is normal and holds both ends. (The middle may lie a unit or
        // two outside: the centre comes from rounded midpoints.)
        RECT box;
        CalcArcBoundingRect(s, m, e, &box);
        EXPECT_LE(box.left, box.right);
        EXPECT_LE(box.top, box.bottom);
        for (const CPoint p : {s, e}) {
            EXPECT_GE(p.x, box.left);
            EXPECT_LE(p.x, box.right);
            EXPECT_GE(p.y, box.top);
            EXPECT_LE(p.y, box.bottom);
        }
    }
}

TEST_F(GeometryProperties, RotationsAgreeAndPolarPointsRound)
{
    for (int i = 0; i < 2000; ++i) {
        const CPoint c = Near(10000), p = Near(10000);
        for (const int d : {90, 180, 270}) {
            CPoint q = p;
            RotatePointDegrees(c, d, &q);
            ASSERT_EQ(q, RotatePointRightAngle(c, p, d)) << d;
        }
        const double a = std::uniform_real_distribution<double>(0.0, 2 * kPi)(rng);
        const UINT r = std::uniform_int_distribution<UINT>(0, 20000)(rng);
        CPoint q;
        PolarToPoint(&q, c, r, a);
        EXPECT_LE(std::fabs(q.x - (c.x + r * std::cos(a))), 0.5 + 1e-9);
        EXPECT_LE(std::fabs(q.y - (c.y + r * std::sin(a))), 0.5 + 1e-9);
        PolarToPointYDown(&q, c, r, a);
        EXPECT_LE(std::fabs(q.y - (c.y - r * std::sin(a))), 0.5 + 1e-9);
    }
}

TEST_F(GeometryProperties, MirrorTwiceReturnsNearTheStart)
{
    for (int i = 0; i < 2000; ++i) {
        const CPoint a = Near(10000), b = Near(10000), p = Near(10000);
        if (a == b)
            continue;
        const CStraightLine line(a.x, a.y, b.x, b.y);
        CPoint q = p;
        line.MirrorPoint(&q);
        // The mirror keeps the distance to the line, up to rounding and the snap of
        // lines within a thousandth of an axis onto that axis.
        const auto distance = [&](CPoint x) {
            return std::fabs(static_cast<double>(b.x - a.x) * (x.y - a.y) -
                             static_cast<double>(b.y - a.y) * (x.x - a.x)) /
                   line.GetLength();
        };
        const double fromA = CalcDistance(a.x, a.y, p.x, p.y);
        EXPECT_NEAR(distance(q), distance(p), 0.002 * fromA + 1.5);
        line.MirrorPoint(&q);
        EXPECT_LE(std::abs(q.x - p.x), 2);
        EXPECT_LE(std::abs(q.y - p.y), 2);
    }
}

} // namespace
