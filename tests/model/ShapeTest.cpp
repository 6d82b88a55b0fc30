#include "model/Shape.h"

#include "model/CurveDrawing.h"
#include "model/Curves.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "support/PointPrinters.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const CRect kEmpty(60000, 60000, -60000, -60000);

CShape MakeShape(BYTE type, CPoint p1, CPoint p2 = {}, CPoint p3 = {}, CPoint p4 = {}, COLORREF colour = 0)
{
    CShape s;
    s.type = type;
    s.p1 = p1;
    s.p2 = p2;
    s.p3 = p3;
    s.p4 = p4;
    s.colour = colour;
    return s;
}

// The model point that lands on view (and, in MM_TEXT, device) pixel (x, y).
CPoint M(int x, int y)
{
    return {x * 2 - 32768, y * 2 - 32768};
}

TEST(Shape, Default)
{
    CShape a;
    EXPECT_EQ(a.type, 0);
    EXPECT_EQ(a.attribute, 0);
    EXPECT_EQ(a.p1, CPoint(0, 0));
    EXPECT_EQ(a.p4, CPoint(0, 0));
    EXPECT_EQ(a.colour, 0u);
}

TEST(Shape, BoundingRectByType)
{
    struct Case
    {
        const char* what;
        CShape shape;
        CRect expected;
    };
    const Case cases[] = {
        {"line", MakeShape(10, {5, -3}, {-2, 8}), {-2, -3, 5, 8}},
        {"arc", MakeShape(20, {110, 100}, {100, 110}, {90, 100}), {90, 100, 110, 110}},
        {"circle by centre", MakeShape(30, {100, 100}, {103, 104}), {95, 95, 105, 105}},
        {"circle through 3 points", MakeShape(40, {110, 100}, {100, 110}, {90, 100}), {90, 90, 110, 110}},
        // Drawn as the line from the first to the third point, so that is its box.
        {"collinear circle through 3 points",
         MakeShape(40, {500, 700}, {520, 720}, {600, 800}),
         {500, 700, 600, 800}},
        {"none", MakeShape(0, {1, 1}, {2, 2}), kEmpty},
        {"unknown", MakeShape(99, {1, 1}, {2, 2}), kEmpty},
        {"curve with a zero tangent", MakeShape(60, {0, 0}, {0, 0}, {200, 10}, {0, 20000}), {0, 0, 200, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shape.GetBoundingRect(true), c.expected) << c.what;
    }
}

TEST(Shape, EllipseRectBySampling)
{
    const CRect upright = MakeShape(50, {0, 0}, {100, 0}, {0, 50}).GetBoundingRect(true);
    EXPECT_NEAR(upright.left, -100, 1);
    EXPECT_NEAR(upright.right, 100, 1);
    EXPECT_NEAR(upright.top, -50, 1);
    EXPECT_NEAR(upright.bottom, 50, 1);

    // First axis at 45 degrees: half-width sqrt((141^2 + 70^2) / 2).
    const CRect tilted = MakeShape(50, {0, 0}, {100, -100}, {50, 50}).GetEllipseRect();
    EXPECT_NEAR(tilted.right, 111, 2);
    EXPECT_NEAR(tilted.left, -111, 2);
    EXPECT_NEAR(tilted.bottom, 111, 2);
    EXPECT_NEAR(tilted.top, -111, 2);

    // No extent: the centre alone, and no endless sampling.
    EXPECT_EQ(MakeShape(50, {7, 8}, {7, 8}, {7, 8}).GetEllipseRect(), CRect(7, 8, 7, 8));
    // Values far outside the model range end quickly, the box still about right.
    const CRect huge = MakeShape(50, {0, 0}, {2000000000, 0}, {0, 1000}).GetEllipseRect();
    EXPECT_EQ(huge.right, 2000000000);
    EXPECT_NEAR(huge.left, -2000000000, 1000);
    // A vertical first axis.
    const CRect vertical = MakeShape(50, {0, 0}, {0, 80}, {30, 0}).GetEllipseRect();
    EXPECT_NEAR(vertical.top, -80, 1);
    EXPECT_NEAR(vertical.bottom, 80, 1);
    EXPECT_NEAR(vertical.left, -30, 1);
    EXPECT_NEAR(vertical.right, 30, 1);
}

// The rectangle is that of every sample of the ellipse, one per unit of its longer axis,
// though only those near its four extremes are taken: compared with all of them on
// ellipses of every size, tilt and shape (the second axis need not be square to the
// first), tiny ones included.
TEST(Shape, EllipseRectIsThatOfEverySample)
{
    const auto everySample = [](const CShape& s) {
        const double x0 = s.p1.x, y0 = s.p1.y;
        const double rise = y0 - s.p2.y;
        const double run = static_cast<double>(s.p2.x) - x0;
        double phi = 0.0;
        if (run != 0.0)
            phi = std::atan(rise / run);
        else if (rise != 0.0)
            phi = rise > 0.0 ? kHalfPi : -kHalfPi;
        const double a = std::trunc(CalcDistance(s.p1.x, s.p1.y, s.p2.x, s.p2.y));
        const double b = std::trunc(CalcDistance(s.p1.x, s.p1.y, s.p3.x, s.p3.y));
        const double larger = std::max(a, b);
        const double step = larger > 0.0 ? kTwoPi / larger : kTwoPi;
        CRect r = kEmpty;
        for (long long i = 0;; ++i) {
            const double t = static_cast<double>(i) * step;
            if (!(t < kTwoPi))
                break;
            const double x = a * std::cos(t), y = b * std::sin(t);
            const int px = static_cast<int>(x0 + std::trunc(x * std::cos(phi) - y * std::sin(phi)));
            const int py = static_cast<int>(y0 - std::trunc(x * std::sin(phi) + y * std::cos(phi)));
            r.left = std::min<int>(r.left, px);
            r.top = std::min<int>(r.top, py);
            r.right = std::max<int>(r.right, px);
            r.bottom = std::max<int>(r.bottom, py);
        }
        return r;
    };
    unsigned seed = 77;
    const auto next = [&seed](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + static_cast<int>((seed >> 8) % static_cast<unsigned>(hi - lo + 1));
    };
    int differences = 0;
    for (int i = 0; i < 700 && differences < 3; ++i) {
        const int reach = i % 7 == 0 ? 12 : (i % 3 == 0 ? 400 : 16000);
        const CPoint c(next(-9000, 9000), next(-9000, 9000));
        CPoint p2(c.x + next(-reach, reach), c.y + next(-reach, reach));
        CPoint p3(c.x + next(-reach, reach), c.y + next(-reach, reach));
        if (i % 11 == 0)
            p2.x = c.x; // a vertical first axis
        if (i % 13 == 0)
            p3 = CPoint(c.x - (p2.y - c.y), c.y + (p2.x - c.x)); // a circle
        const CShape shape = MakeShape(50, c, p2, p3);
        const CRect expected = everySample(shape);
        EXPECT_EQ(shape.GetEllipseRect(), expected) << "ellipse " << i;
        differences += shape.GetEllipseRect() == expected ? 0 : 1;
    }
}

TEST(Shape, CurveRectsPreciseAndControl)
{
    // An arch bulging 50 units toward -y: a quadratic in y, so its top is the vertex.
    const CShape arch = MakeShape(60, {0, 0}, {0, -20000}, {200, 0}, {0, 20000});
    EXPECT_EQ(arch.GetCurveRect(), CRect(0, -50, 200, 0));
    EXPECT_EQ(arch.GetBoundingRect(true), CRect(0, -50, 200, 0));
    EXPECT_EQ(arch.GetCurveControlRect(), CRect(0, -67, 200, 0));
    EXPECT_EQ(arch.GetBoundingRect(false), CRect(0, -67, 200, 0));

    // An S curve: a true cubic with extremes of about +-28.87 at t = 0.21 and 0.79.
    const CShape s = MakeShape(60, {0, 0}, {0, -20000}, {300, 0}, {0, -20000});
    EXPECT_EQ(s.GetCurveRect(), CRect(0, -28, 300, 28));
}

TEST(Shape, CubicExtrema)
{
    double t[2], v[2];
    double a = -600, b = 900, c = -300, d = 0;
    ASSERT_EQ(CalcCubicExtremaOnSegment(&a, &b, &c, &d, t, v), 2);
    EXPECT_NEAR(t[0], 0.788675, 1e-6);
    EXPECT_NEAR(v[0], 28.8675, 1e-4);
    EXPECT_NEAR(t[1], 0.211325, 1e-6);
    EXPECT_NEAR(v[1], -28.8675, 1e-4);

    a = 1, b = 0, c = 1;
    EXPECT_EQ(CalcCubicExtremaOnSegment(&a, &b, &c, &d, t, v), 0);
    // Stationary points outside [0, 1] do not count.
    a = 1, b = -9, c = 24, d = 0; // t = 2 and 4
    EXPECT_EQ(CalcCubicExtremaOnSegment(&a, &b, &c, &d, t, v), 0);
    // Without a cubic term the vertex counts.
    a = 0, b = 200, c = -200, d = 0;
    ASSERT_EQ(CalcCubicExtremaOnSegment(&a, &b, &c, &d, t, v), 1);
    EXPECT_DOUBLE_EQ(t[0], 0.5);
    EXPECT_DOUBLE_EQ(v[0], -50.0);
    a = 0, b = 0, c = 5, d = 3;
    EXPECT_EQ(CalcCubicExtremaOnSegment(&a, &b, &c, &d, t, v), 0);
    // Values are clamped to 16 bits.
    a = 0, b = -200000, c = 200000, d = 0;
    ASSERT_EQ(CalcCubicExtremaOnSegment(&a, &b, &c, &d, t, v), 1);
    EXPECT_EQ(v[0], 32767.0);

    short lo = 0, hi = 10;
    EXPECT_EQ(ExtendRangeByCubicExtrema(-600, 900, -300, 5, &lo, &hi), 0);
    EXPECT_EQ(lo, -23);
    EXPECT_EQ(hi, 33);
}

// ---- drawing --------------------------------------------------------------------

class ShapeDrawing : public ::testing::Test
{
protected:
    ShapeDrawing() : image(64, 64, QImage::Format_RGB32), dc((image.fill(Qt::white), image)) {}

    // Device pixels, read from the image whatever the mapping.
    COLORREF At(int x, int y) const
    {
        if (!image.valid(x, y))
            return CLR_INVALID;
        const QRgb c = image.pixel(x, y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }
    int CountColoured() const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += At(x, y) != kWhite;
        return n;
    }
    // Whether any pixel of rows [y0, y1) has been drawn on.
    bool AnyColouredInRows(int y0, int y1) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (At(x, y) != kWhite)
                    return true;
        return false;
    }

    static constexpr COLORREF kWhite = RGB(255, 255, 255);
    static constexpr COLORREF kRed = RGB(255, 0, 0);
    static constexpr COLORREF kBlack = RGB(0, 0, 0);
    QImage image;
    CDC dc;
};

TEST_F(ShapeDrawing, LineInViewUnits)
{
    EXPECT_TRUE(MakeShape(10, M(5, 5), M(40, 5), {}, {}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(20, 5), kRed);
    EXPECT_EQ(At(39, 5), kRed);
    EXPECT_EQ(At(20, 6), kWhite);
    EXPECT_EQ(CountColoured(), 35);
}

TEST_F(ShapeDrawing, NoneDrawsNothingAndUnknownFails)
{
    EXPECT_TRUE(MakeShape(0, M(5, 5), M(40, 5), {}, {}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_FALSE(MakeShape(77, M(5, 5), M(40, 5), {}, {}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_EQ(CountColoured(), 0);
}

TEST_F(ShapeDrawing, CircleIsHollowAndPenBrushModeAreRestored)
{
    const CPen pen(PS_SOLID, 3, RGB(0, 0, 255));
    dc.SelectObject(pen);
    dc.SelectObject(CBrush(RGB(0, 255, 0)));
    dc.SetROP2(R2_MERGEPEN);
    EXPECT_TRUE(MakeShape(30, M(32, 32), M(42, 32), {}, {}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_EQ(dc.GetCurrentPen(), pen);
    EXPECT_EQ(dc.GetCurrentBrush(), CBrush(RGB(0, 255, 0)));
    EXPECT_EQ(dc.GetROP2(), R2_MERGEPEN);

    EXPECT_EQ(At(32, 32), kWhite);
    EXPECT_EQ(At(22, 32), kRed);
    EXPECT_EQ(At(41, 32), kRed);
    EXPECT_EQ(At(32, 22), kRed);
    EXPECT_EQ(At(32, 41), kRed);
    EXPECT_FALSE(AnyColouredInRows(0, 22));
    EXPECT_FALSE(AnyColouredInRows(42, 64));
}

TEST_F(ShapeDrawing, CircleRadiusRoundsHalfAway)
{
    // |rim - centre| = 9.9 rounds to 10: the box runs from 20 to 40.
    EXPECT_TRUE(DrawCircleByRadiusPoint(&dc, {30, 30}, {37, 37}));
    EXPECT_EQ(At(20, 30), kBlack);
    EXPECT_EQ(At(19, 30), kWhite);
}

TEST_F(ShapeDrawing, ThreePointCircleAndItsCollinearFallback)
{
    EXPECT_TRUE(MakeShape(40, M(42, 32), M(32, 42), M(22, 32), {}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_EQ(At(32, 22), kRed); // the circle's top, not given as a point
    EXPECT_EQ(At(32, 32), kWhite);

    image.fill(Qt::white);
    EXPECT_TRUE(MakeShape(40, M(5, 50), M(20, 50), M(40, 50), {}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_EQ(At(10, 50), kRed);
    EXPECT_EQ(At(39, 50), kRed);
    EXPECT_EQ(CountColoured(), 35);
}

TEST_F(ShapeDrawing, ArcCoversStartMiddleEndOnly)
{
    // y runs down: the middle lies below the centre, so only the lower half is drawn.
    EXPECT_TRUE(MakeShape(20, M(42, 32), M(32, 42), M(22, 32), {}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_TRUE(AnyColouredInRows(40, 43));
    EXPECT_FALSE(AnyColouredInRows(0, 31));

    // Given the other way round it is the same arc.
    image.fill(Qt::white);
    EXPECT_TRUE(MakeShape(20, M(22, 32), M(32, 42), M(42, 32), {}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_TRUE(AnyColouredInRows(40, 43));
    EXPECT_FALSE(AnyColouredInRows(0, 31));

    // Through the top instead.
    image.fill(Qt::white);
    EXPECT_TRUE(MakeShape(20, M(42, 32), M(32, 22), M(22, 32), {}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_TRUE(AnyColouredInRows(21, 24));
    EXPECT_FALSE(AnyColouredInRows(34, 64));
}

TEST_F(ShapeDrawing, EllipseAsPolyline)
{
    EXPECT_TRUE(MakeShape(50, M(32, 32), M(52, 32), M(32, 42), {}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_EQ(At(32, 32), kWhite);
    const auto nearRed = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(x + dx, y + dy) == kRed)
                    return true;
        return false;
    };
    EXPECT_TRUE(nearRed(52, 32));
    EXPECT_TRUE(nearRed(12, 32));
    EXPECT_TRUE(nearRed(32, 42));
    EXPECT_TRUE(nearRed(32, 22));
    EXPECT_FALSE(AnyColouredInRows(0, 21));
    EXPECT_FALSE(AnyColouredInRows(44, 64));

    // An ellipse without a second axis cannot be divided.
    EXPECT_FALSE(MakeShape(50, M(32, 32), M(52, 32), M(32, 32), {}, kRed).Draw(&dc, R2_COPYPEN));
}

TEST_F(ShapeDrawing, EllipsePolylineFollowsTheCurveClosely)
{
    // Divided at a twentieth of the first axis, the polyline keeps within a pixel
    // of the curve; an octagon would cut two pixels inside it between its corners.
    ASSERT_TRUE(MakeShape(50, M(32, 32), M(60, 32), M(32, 46), {}, kRed).Draw(&dc, R2_COPYPEN));
    for (int i = 0; i < 64; ++i) {
        const double t = 2 * kPi * i / 64;
        const int x = static_cast<int>(std::lround(32 + 28 * std::cos(t)));
        const int y = static_cast<int>(std::lround(32 + 14 * std::sin(t)));
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                near = near || At(x + dx, y + dy) == kRed;
        EXPECT_TRUE(near) << "t = " << t;
    }
}

TEST_F(ShapeDrawing, EllipseIgnoresTheMappingForItsPolyline)
{
    // Zoomed by 2: the polyline is computed in device pixels and drawn 1:1.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, 2);
    EXPECT_TRUE(MakeShape(50, M(16, 16), M(26, 16), M(16, 21), {}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetViewportExt(), CSize(2, 2));
    EXPECT_TRUE(At(52, 32) == kRed || At(51, 32) == kRed);
    EXPECT_FALSE(AnyColouredInRows(0, 21));
}

TEST_F(ShapeDrawing, CurveSegmentKeepsTangentsAsTheyAre)
{
    EXPECT_TRUE(MakeShape(60, M(5, 30), {20000, 0}, M(55, 30), {20000, 0}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_EQ(At(5, 30), kRed);
    EXPECT_EQ(At(30, 30), kRed);
    EXPECT_EQ(At(54, 30), kRed);
    EXPECT_FALSE(AnyColouredInRows(0, 30));
    EXPECT_FALSE(AnyColouredInRows(31, 64));

    // Tangents down at both ends bulge the curve below the chord.
    image.fill(Qt::white);
    EXPECT_TRUE(MakeShape(60, M(5, 20), {0, 20000}, M(55, 20), {0, -20000}, kRed).Draw(&dc, R2_COPYPEN));
    EXPECT_TRUE(AnyColouredInRows(25, 40));
    EXPECT_FALSE(AnyColouredInRows(0, 20));
}

TEST_F(ShapeDrawing, ExclusiveOrTwiceRestoresTheImage)
{
    const QImage before = image.copy();
    const CShape shapes[] = {
        MakeShape(10, M(3, 3), M(60, 50), {}, {}, kRed),
        MakeShape(20, M(42, 32), M(32, 42), M(22, 32), {}, kRed),
        MakeShape(30, M(32, 32), M(42, 32), {}, {}, kRed),
        MakeShape(50, M(32, 32), M(52, 32), M(32, 42), {}, kRed),
        MakeShape(60, M(5, 20), {0, 20000}, M(55, 20), {0, -20000}, kRed),
    };
    for (const CShape& s : shapes) {
        s.Draw(&dc, R2_XORPEN);
        EXPECT_NE(image, before) << int(s.type);
        s.Draw(&dc, R2_XORPEN);
        EXPECT_EQ(image, before) << int(s.type);
    }
}

TEST_F(ShapeDrawing, DrawResultsReportRange)
{
    // The circle's box leaves the view range on the left.
    EXPECT_FALSE(DrawCircleByRadiusPoint(&dc, {5, 30}, {15, 30}));
    EXPECT_TRUE(DrawCircleByRadiusPoint(&dc, {30, 30}, {40, 30}));
    EXPECT_TRUE(DrawLineSegment(&dc, {0, 0}, {10, 10}));
    EXPECT_TRUE(DrawArcThrough3Points(&dc, {0, 0}, {5, 5}, {10, 10}));
    EXPECT_TRUE(DrawCurveSegment(&dc, {0, 0}, {0, 0}, {10, 10}, {0, 0}));
}

} // namespace
