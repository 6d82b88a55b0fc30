#include "model/Hitline.h"
#include "model/PlaneGeometry.h"
#include "model/Shape.h"
#include "model/StraightLine.h"

#include "support/PointPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

TEST_F(GeometryProperties, ArcDistanceMatchesDenseSampling)
{
    int checked = 0;
    for (int i = 0; i < 300; ++i) {
        const CPoint s0 = Near(3000), m0 = Near(3000), e0 = Near(3000);
        CPoint c;
        UINT r = 0;
        if (CalcCircleFrom3Points(s0, m0, e0, &c, &r) != kCircleFound || r < 50 || r > 20000)
            continue;
        CPoint s = s0, m = m0, e = e0;
        NormalizeArcDirection(c, &s, &m, &e);
        double sweep = AngleAbout(c, e) - AngleAbout(c, s);
        if (sweep < 0)
            sweep += 2 * kPi;
        // The arc as drawn: from start with growing angle to end, plus its two ends
        // (which sit within a unit or two of the circle).
        const auto sampled = [&](CPoint q) {
            double best = std::min(CalcDistance(q.x, q.y, s.x, s.y), CalcDistance(q.x, q.y, e.x, e.y));
            const double a0 = AngleAbout(c, s);
            for (int k = 0; k <= 4000; ++k) {
                const double a = a0 + sweep * k / 4000.0;
                best =
                    std::min(best, std::hypot(q.x - (c.x + r * std::cos(a)), q.y - (c.y + r * std::sin(a))));
            }
            return best;
        };
        for (int j = 0; j < 5; ++j) {
            const CPoint q = Near(6000);
            const double expected = sampled(q);
            EXPECT_NEAR(CalcDistanceToArc(s0, m0, e0, q), expected, 2.0 + 0.002 * r)
                << s0.x << "," << s0.y << " " << m0.x << "," << m0.y << " " << e0.x << "," << e0.y << " q "
                << q.x << "," << q.y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);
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

// Shapes converted from a drawing are measured before they are fitted into the
// model range, so any int coordinate must give a defined, ordered result (the
// sanitizers stop the run on an overflow).
TEST(ExtremeCoordinates, ShapesAndCirclesStayDefined)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const CPoint corners[] = {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}, {0, 0}, {kMax, 0}};
    for (const BYTE type : {10, 20, 30, 40, 50, 60}) {
        for (const CPoint a : corners) {
            for (const CPoint b : corners) {
                CShape shape;
                shape.type = type;
                shape.p1 = a;
                shape.p2 = b;
                shape.p3 = CPoint(b.y, a.x);
                shape.p4 = CPoint(0, 20000);
                const CRect box = shape.GetBoundingRect(true);
                EXPECT_LE(box.left, box.right) << int(type);
                EXPECT_LE(box.top, box.bottom) << int(type);
            }
        }
    }

    CPoint rim;
    EXPECT_FALSE(CalcCircleByDiameter({kMin, kMin}, {kMax, kMax}, &rim));
    CPoint centre;
    UINT radius = 0;
    CalcCircleFrom3Points({kMin, kMin}, {kMax, 0}, {0, kMax}, &centre, &radius);
    EXPECT_EQ(RotatePointRightAngle({kMin, 0}, {kMax, 0}, 90), CPoint(kMin, kMax));
    EXPECT_EQ(RotatePointRightAngle({kMax, kMin}, {kMin, kMax}, 180), CPoint(kMax, kMin));
    RECT square;
    GetSquareAroundPoint(&square, kMax, kMin, 10);
    EXPECT_EQ(square, (RECT{kMax - 10, kMin, kMax, kMin + 10}));

    CHitline arc;
    arc.Set(CHitline::kArc, kMin, kMin, kMax, 0, 0, kMax);
    arc.IsArcCrossingLine(kMin, kMax, kMax, kMin);
    arc.GetNearestPointOnArc({100, 100});
}

} // namespace
