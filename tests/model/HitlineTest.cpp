#include "model/Hitline.h"

#include "platform/DC.h"
#include "support/PointPrinters.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The model point that lands on view pixel (x, y).
CPoint M(int x, int y)
{
    return {x * 2 - 32768, y * 2 - 32768};
}

// The view point of an even model point.
CPoint V(int mx, int my)
{
    return {(mx + 32768) / 2, (my + 32768) / 2};
}

CHitline Make(int type, CPoint a, CPoint b, CPoint c = {})
{
    CHitline h;
    h.Set(type, a.x, a.y, b.x, b.y, c.x, c.y);
    return h;
}

TEST(Hitline, DefaultAndSet)
{
    CHitline a;
    EXPECT_EQ(a.type, 0);
    EXPECT_EQ(a.x1 | a.y1 | a.x2 | a.y2 | a.x3 | a.y3, 0);
    const CHitline h = Make(CHitline::kArc, {1, 2}, {3, 4}, {5, 6});
    EXPECT_EQ(h.type, CHitline::kArc);
    EXPECT_EQ(h.x1, 1);
    EXPECT_EQ(h.y2, 4);
    EXPECT_EQ(h.x3, 5);
    EXPECT_EQ(h.y3, 6);
}

class HitlineHitTest : public ::testing::Test
{
protected:
    HitlineHitTest() : image(64, 64, QImage::Format_RGB32), dc(image) {}
    QImage image;
    CDC dc;
};

TEST_F(HitlineHitTest, StrictlyInsideTheTolerance)
{
    const CHitline segment = Make(CHitline::kSegment, M(10, 10), M(50, 10));
    double d = -1;
    EXPECT_TRUE(segment.HitTest(&dc, {30, 15}, 6, &d));
    EXPECT_DOUBLE_EQ(d, 5.0);
    d = -1;
    EXPECT_FALSE(segment.HitTest(&dc, {30, 15}, 5, &d));
    EXPECT_EQ(d, -1.0);
    // Beyond the end the nearer end counts.
    EXPECT_TRUE(segment.HitTest(&dc, {53, 14}, 6, &d));
    EXPECT_DOUBLE_EQ(d, 5.0);
}

TEST_F(HitlineHitTest, MeasuresInDevicePixels)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, 2);
    const CHitline segment = Make(CHitline::kSegment, M(10, 10), M(20, 10));
    double d = 0;
    EXPECT_FALSE(segment.HitTest(&dc, {15, 15}, 10, &d));
    EXPECT_TRUE(segment.HitTest(&dc, {15, 15}, 11, &d));
    EXPECT_DOUBLE_EQ(d, 10.0);
}

TEST_F(HitlineHitTest, ArcCircleAndUnknownTypes)
{
    // Lower half of the circle about view (30, 30) with radius 10.
    const CHitline arc = Make(CHitline::kArc, M(40, 30), M(30, 40), M(20, 30));
    double d = 0;
    EXPECT_TRUE(arc.HitTest(&dc, {30, 43}, 4, &d));
    EXPECT_DOUBLE_EQ(d, 3.0);
    // Above the centre is off the arc: measured to the nearer end.
    EXPECT_FALSE(arc.HitTest(&dc, {30, 21}, 4, &d));

    const CHitline circle = Make(CHitline::kCircle, M(30, 30), M(40, 30));
    EXPECT_TRUE(circle.HitTest(&dc, {30, 22}, 3, &d));
    EXPECT_DOUBLE_EQ(d, 2.0);
    EXPECT_FALSE(circle.HitTest(&dc, {30, 30}, 3, &d));

    EXPECT_FALSE(Make(7, M(10, 10), M(50, 10)).HitTest(&dc, {10, 10}, 100, &d));
}

TEST_F(HitlineHitTest, ZoomedArcIsHitOnItsBulge)
{
    // Circle about view (1000, 1400) with radius 1000, through its top. Zoomed by 40
    // the centre lies at device (40000, 56000), beyond the model range.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(40, 40);
    const CHitline arc = Make(CHitline::kArc, M(400, 600), M(1000, 400), M(1600, 600));
    double d = 0;
    ASSERT_TRUE(arc.HitTest(&dc, {1000, 401}, 50, &d));
    EXPECT_NEAR(d, 40.0, 1.0);
    EXPECT_FALSE(arc.HitTest(&dc, {1000, 500}, 50, &d));
}

TEST(Hitline, CrossingRectangles)
{
    const RECT r{100, 100, 200, 200}; // view units
    const RECT flipped{200, 200, 100, 100};
    // Wholly inside: no edge is crossed.
    const CHitline inside = Make(CHitline::kSegment, M(120, 120), M(180, 150));
    EXPECT_FALSE(inside.IsCrossingRect(r));
    const CHitline through = Make(CHitline::kSegment, M(150, 50), M(150, 150));
    EXPECT_TRUE(through.IsCrossingRect(r));
    EXPECT_TRUE(through.IsCrossingRect(flipped));
    EXPECT_FALSE(Make(CHitline::kSegment, M(10, 10), M(50, 50)).IsCrossingRect(r));
    // Each edge on its own: segments reaching in through only one of them.
    const CPoint inner = M(150, 150);
    for (const CPoint outside : {M(150, 90), M(210, 150), M(150, 210), M(90, 150)})
        EXPECT_TRUE(Make(CHitline::kSegment, outside, inner).IsCrossingRect(r))
            << outside.x << "," << outside.y;

    // A circle cutting the right edge, one holding the rectangle, one inside it.
    EXPECT_TRUE(Make(CHitline::kCircle, M(220, 150), M(250, 150)).IsCrossingRect(r));
    EXPECT_FALSE(Make(CHitline::kCircle, M(150, 150), M(300, 150)).IsCrossingRect(r));
    EXPECT_FALSE(Make(CHitline::kCircle, M(150, 150), M(160, 150)).IsCrossingRect(r));

    EXPECT_FALSE(Make(9, M(150, 50), M(150, 150)).IsCrossingRect(r));
}

TEST(Hitline, ArcThroughPlusXIsFoundByARectangleEdge)
{
    // Model units: the arc from -y through +x to +y about the origin, radius 1000.
    const CHitline right = Make(CHitline::kArc, {0, -1000}, {1000, 0}, {0, 1000});
    const CHitline left = Make(CHitline::kArc, {0, 1000}, {-1000, 0}, {0, -1000});
    const CPoint tl = V(900, -10), br = V(1100, 10);
    const RECT r{tl.x, tl.y, br.x, br.y};
    EXPECT_TRUE(right.IsCrossingRect(r));
    EXPECT_FALSE(left.IsCrossingRect(r));
    EXPECT_TRUE(right.IsArcCrossingLine(900, -10, 1100, -10));
    EXPECT_FALSE(left.IsArcCrossingLine(900, -10, 1100, -10));
    // Touching the arc exactly at its end counts (positive coordinates keep the
    // midpoints, and so the centre, exact).
    const CHitline shifted = Make(CHitline::kArc, {2000, 1000}, {3000, 2000}, {2000, 3000});
    EXPECT_TRUE(shifted.IsArcCrossingLine(1990, 3000, 2010, 3000));
    // A segment wholly inside the circle does not cross the arc.
    EXPECT_FALSE(right.IsArcCrossingLine(0, 0, 500, 0));
    // Two crossings of which only the second lies on the arc.
    EXPECT_TRUE(right.IsArcCrossingLine(-2000, 500, 2000, 500));
    // A collinear "arc" is its polyline.
    const CHitline flat = Make(CHitline::kArc, {0, 0}, {100, 0}, {200, 0});
    EXPECT_TRUE(flat.IsArcCrossingLine(150, -10, 150, 10));
    EXPECT_FALSE(flat.IsArcCrossingLine(250, -10, 250, 10));
    EXPECT_TRUE(CHitline::IsLineCrossingLine(0, 0, 10, 10, 0, 10, 10, 0));
}

TEST(Hitline, NearestPoints)
{
    const CHitline line = Make(CHitline::kSegment, {0, 0}, {2000, 0});
    EXPECT_EQ(line.GetNearestPoint(V(1000, 600)), V(1000, 0));
    EXPECT_EQ(line.GetNearestPoint(V(3000, 600)), V(2000, 0));
    EXPECT_EQ(line.GetNearestPoint(V(-500, 600)), V(0, 0));
    EXPECT_EQ(Make(CHitline::kSegment, {0, -100}, {0, 100}).GetNearestPointOnLine(V(0, 0)), V(0, 0));

    // Positive coordinates keep the midpoints exact: centre (2000, 2000), radius 1000,
    // from -y through +x to +y.
    const CHitline arc = Make(CHitline::kArc, {2000, 1000}, {3000, 2000}, {2000, 3000});
    EXPECT_EQ(arc.GetNearestPoint(V(4000, 2000)), V(3000, 2000));
    EXPECT_EQ(arc.GetNearestPoint(V(2600, 2800)), V(2600, 2800));
    // Off the arc: the nearer end, the end point on a tie.
    EXPECT_EQ(arc.GetNearestPoint(V(0, 2000)), V(2000, 3000));
    EXPECT_EQ(arc.GetNearestPoint(V(0, 1990)), V(2000, 1000));
    // A collinear "arc" is its polyline.
    const CHitline flat = Make(CHitline::kArc, {0, 0}, {100, 0}, {200, 0});
    EXPECT_EQ(flat.GetNearestPoint(V(50, 40)), V(50, 0));

    const CHitline circle = Make(CHitline::kCircle, {0, 0}, {1000, 0});
    EXPECT_EQ(circle.GetNearestPoint(V(0, 3000)), V(0, 1000));
    EXPECT_EQ(circle.GetNearestPoint(V(-300, -400)), V(-600, -800));

    EXPECT_EQ(Make(5, {0, 0}, {1000, 0}).GetNearestPoint(V(10, 10)), CPoint(0, 0));
}

} // namespace
