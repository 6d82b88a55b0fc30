#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "support/PixelTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

CShape Shape(BYTE type, CPoint p1, CPoint p2, CPoint p3 = {}, CPoint p4 = {}, COLORREF colour = kBlack)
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

CNeedlePoint Needle(int x, int y, int kind, WORD colour = 0)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_Color = colour;
    return p;
}

// The same polyline drawn straight through the context with a one-pixel pen.
QImage Polyline(int w, int h, const std::vector<CPoint>& points, COLORREF colour = kBlack)
{
    QImage image = MakeImage(w, h);
    CDC dc(image);
    dc.SelectObject(CPen(PS_SOLID, 1, colour));
    dc.MoveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        dc.LineTo(points[i]);
    return image;
}

long Round(double v)
{
    return v < 0 ? static_cast<long>(v - 0.5) : static_cast<long>(v + 0.5);
}

} // namespace

// 200 x 100 into 100 x 100: s = 0.5, centre (100, 50) onto (50, 50), the corners 50
// units off horizontally and 25 vertically.
TEST(MapPointToRect, FitsTheSourceCentredWithOneScale)
{
    const CRect target(0, 0, 100, 100), source(0, 0, 200, 100);
    EXPECT_EQ(GetPreviewScale(target, source), 0.5);
    struct Case
    {
        CPoint in;
        CPoint out;
    };
    const Case cases[] = {
        {{100, 50}, {50, 50}}, {{0, 0}, {0, 25}}, {{200, 100}, {100, 75}},
        {{0, 100}, {0, 75}},   {{1, 0}, {1, 25}}, // -49.5 + 50 = 0.5, rounded away from zero
        {{3, 51}, {2, 51}},                       // 1.5 -> 2, 50.5 -> 51
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapPointToRect(c.in.x, c.in.y, target, source), c.out) << c.in.x << "," << c.in.y;

    // Negative halves round away from zero: source centre 2, target centre -1, s 0.5.
    EXPECT_EQ(MapPointToRect(1, 1, CRect(-2, -2, 0, 0), CRect(0, 0, 4, 4)), CPoint(-2, -2));
    // The target's centre is truncated: (0 + 101) / 2 = 50.
    EXPECT_EQ(MapPointToRect(100, 50, CRect(0, 0, 101, 101), source), CPoint(50, 50));
}

// A flat source: the height ratio is unbounded and the width decides. A source of a
// single point has no scale of its own; it is drawn unscaled at the target centre,
// never divided by zero.
TEST(MapPointToRect, ZeroExtentSourcesNeverDivideByZero)
{
    const CRect target(0, 0, 50, 50);
    EXPECT_EQ(GetPreviewScale(target, CRect(0, 10, 100, 10)), 0.5);
    EXPECT_EQ(MapPointToRect(100, 10, target, CRect(0, 10, 100, 10)), CPoint(50, 25));
    EXPECT_EQ(GetPreviewScale(target, CRect(7, 0, 7, 40)), 1.25);

    const CRect point(5, 5, 5, 5);
    EXPECT_EQ(GetPreviewScale(target, point), 1.0);
    EXPECT_EQ(MapPointToRect(5, 5, target, point), CPoint(25, 25));
    EXPECT_EQ(MapPointToRect(7, 4, target, point), CPoint(27, 24));

    // A whole preview of such a design draws without trouble.
    QImage image = MakeImage(50, 50);
    CDC dc(image);
    const CNeedlePointArray same{Needle(5, 5, kNeedleStitch), Needle(5, 5, kNeedleStitch)};
    DrawNeedlePointsScaled(&dc, {kBlack}, same, target, point, false);
    const CShapeList shapes{Shape(CShape::kLine, {5, 5}, {5, 5}), Shape(CShape::kCircle, {5, 5}, {8, 9})};
    EXPECT_EQ(DrawShapeListScaled(&dc, shapes, target, point), 1);
    QImage expected = MakeImage(50, 50);
    CDC edc(expected);
    edc.SelectStockObject(NULL_BRUSH);
    edc.Ellipse(20, 20, 30, 30); // radius 5 about (25, 25)
    EXPECT_EQ(image, expected);
}

// A quarter turn from angle 0: 9 points at 170..1530 thousandths of a radian between
// both ends (trunc(a3 * 1000) is 1570).
TEST(DrawScaledArc, QuarterTurnInStepsOf170Milliradians)
{
    const CRect same(0, 0, 200, 200); // source = target: identity
    QImage image = MakeImage(130, 130);
    CDC dc(image);
    EXPECT_TRUE(DrawScaledArc(&dc, Shape(CShape::kArc, {120, 20}, {80, 100}, {20, 120}), same, same));

    std::vector<CPoint> expected{{120, 20}};
    for (int k = 170; k < 1570; k += 170)
        expected.emplace_back(Round(20 + 100 * std::cos(k / 1000.0)), Round(20 + 100 * std::sin(k / 1000.0)));
    expected.emplace_back(20, 120);
    EXPECT_EQ(expected.size(), 11u);
    EXPECT_EQ(image, Polyline(130, 130, expected));

    // Given end first, the arc is put in order and drawn the same.
    QImage reversed = MakeImage(130, 130);
    CDC rdc(reversed);
    EXPECT_TRUE(DrawScaledArc(&rdc, Shape(CShape::kArc, {20, 120}, {80, 100}, {120, 20}), same, same));
    EXPECT_EQ(reversed, image);
}

TEST(DrawScaledShapes, CollinearPointsDrawLines)
{
    const CRect same(0, 0, 60, 60);
    QImage arc = MakeImage(60, 60);
    CDC dc(arc);
    EXPECT_TRUE(DrawScaledArc(&dc, Shape(CShape::kArc, {5, 5}, {20, 20}, {40, 5}), same, same));
    // Not collinear, so an arc: the two-line form is only for collinear points.
    EXPECT_NE(arc, Polyline(60, 60, {{5, 5}, {20, 20}, {40, 5}}));

    QImage line2 = MakeImage(60, 60);
    CDC dc2(line2);
    EXPECT_TRUE(DrawScaledArc(&dc2, Shape(CShape::kArc, {5, 5}, {50, 50}, {20, 20}), same, same));
    EXPECT_EQ(line2, Polyline(60, 60, {{5, 5}, {50, 50}, {20, 20}}));

    QImage circle = MakeImage(60, 60);
    CDC dc3(circle);
    EXPECT_TRUE(
        DrawScaledCircle3(&dc3, Shape(CShape::kCircle3Points, {5, 5}, {50, 50}, {20, 20}), same, same));
    EXPECT_EQ(circle, Polyline(60, 60, {{5, 5}, {20, 20}}));
}

// Circles: the mapped centre and rim give the radius; the three-point form goes through
// the same drawing.
TEST(DrawScaledShapes, CirclesScaleTheirRadius)
{
    const CRect target(0, 0, 100, 100), source(0, 0, 200, 200); // s = 0.5
    QImage image = MakeImage(100, 100);
    CDC dc(image);
    dc.SelectStockObject(NULL_BRUSH);
    EXPECT_TRUE(DrawScaledCircle(&dc, Shape(CShape::kCircle, {100, 100}, {160, 180}), target, source));
    QImage expected = MakeImage(100, 100);
    CDC edc(expected);
    edc.SelectStockObject(NULL_BRUSH);
    edc.Ellipse(0, 0, 100, 100); // centre (50, 50), rim (80, 90): radius 50
    EXPECT_EQ(image, expected) << Picture(image, kWhite);

    QImage three = MakeImage(100, 100);
    CDC tdc(three);
    tdc.SelectStockObject(NULL_BRUSH);
    EXPECT_TRUE(DrawScaledCircle3(&tdc, Shape(CShape::kCircle3Points, {150, 100}, {100, 50}, {50, 100}),
                                  target, source));
    QImage expected3 = MakeImage(100, 100);
    CDC e3(expected3);
    e3.SelectStockObject(NULL_BRUSH);
    e3.Ellipse(25, 25, 75, 75); // centre (100, 100) radius 50 -> (50, 50) radius 25
    EXPECT_EQ(three, expected3);
}

// One pen per colour run, no fill, the caller's pen and brush given back; an ellipse
// that cannot be split stops the list with 0 and leaves the shapes before it drawn.
TEST(DrawShapeListScaled, DrawsInShapeColoursAndStopsAtAFailure)
{
    const CRect same(0, 0, 40, 40);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    QImage image = MakeImage(40, 40);
    CDC dc(image);
    const CPen ownPen(PS_DOT, 0, RGB(1, 2, 3));
    const CBrush ownBrush(RGB(4, 5, 6));
    dc.SelectObject(ownPen);
    dc.SelectObject(ownBrush);
    EXPECT_EQ(DrawShapeListScaled(&dc, {}, same, same), 0);

    CShapeList shapes{Shape(CShape::kLine, {2, 2}, {12, 2}, {}, {}, red),
                      Shape(CShape::kLine, {2, 6}, {12, 6}, {}, {}, blue),
                      Shape(CShape::kLine, {2, 10}, {12, 10}, {}, {}, blue)};
    EXPECT_EQ(DrawShapeListScaled(&dc, shapes, same, same), 1);
    EXPECT_EQ(PixelsOf(image, red).size(), 10u);
    EXPECT_EQ(PixelsOf(image, blue).size(), 20u);
    EXPECT_EQ(dc.GetCurrentPen(), ownPen);
    EXPECT_EQ(dc.GetCurrentBrush(), ownBrush);

    QImage stopped = MakeImage(40, 40);
    CDC sdc(stopped);
    shapes.insert(std::next(shapes.begin()), Shape(CShape::kEllipse, {20, 20}, {20, 20}, {20, 20}));
    EXPECT_EQ(DrawShapeListScaled(&sdc, shapes, same, same), 0);
    EXPECT_EQ(PixelsOf(stopped, red).size(), 10u);
    EXPECT_TRUE(PixelsOf(stopped, blue).empty());
}

// Ellipses become a polyline of points split at a twentieth of the first axis.
TEST(DrawShapeListScaled, EllipseIsDrawnAsItsPoints)
{
    const CRect same(0, 0, 100, 100);
    QImage image = MakeImage(100, 100);
    CDC dc(image);
    EXPECT_TRUE(DrawScaledEllipse(&dc, Shape(CShape::kEllipse, {50, 50}, {90, 50}, {50, 30}), same, same));
    // It reaches the ends of both axes and stays in their box.
    EXPECT_EQ(PixelAt(image, 89, 50) == kBlack || PixelAt(image, 90, 50) == kBlack, true);
    for (const auto& [x, y] : PixelsNot(image, kWhite)) {
        EXPECT_GE(x, 10);
        EXPECT_LE(x, 90);
        EXPECT_GE(y, 30);
        EXPECT_LE(y, 70);
    }
}

// Stitches solid and feeds dotted in the palette colour of the end point.
TEST(DrawNeedlePointsScaled, ColoursAndStylesByEndPoint)
{
    const CRect same(0, 0, 80, 20);
    const COLORREF green = RGB(0, 200, 0);
    const CColorArray palette{kBlack, green};
    QImage image = MakeImage(80, 20);
    CDC dc(image);
    const CPen own(PS_SOLID, 0, RGB(7, 7, 7));
    dc.SelectObject(own);
    const CNeedlePointArray points{Needle(2, 5, kNeedleFeed), Needle(14, 5, kNeedleFeed, 1),
                                   Needle(26, 5, kNeedleStitch, 1), Needle(38, 5, kNeedleStitch, 0)};
    DrawNeedlePointsScaled(&dc, palette, points, same, same, false);
    std::set<std::pair<int, int>> dottedGreen, solidGreen, solidBlack;
    for (int x = 2; x < 14; ++x) {
        if ((x - 2) % 6 < 3)
            dottedGreen.emplace(x, 5);
    }
    for (int x = 14; x < 26; ++x)
        solidGreen.emplace(x, 5);
    for (int x = 26; x < 38; ++x)
        solidBlack.emplace(x, 5);
    solidGreen.insert(dottedGreen.begin(), dottedGreen.end());
    EXPECT_EQ(PixelsOf(image, green), solidGreen);
    EXPECT_EQ(PixelsOf(image, kBlack), solidBlack);
    EXPECT_EQ(dc.GetCurrentPen(), own);
}

TEST(DrawNeedlePointsScaled, MarksAreCirclesOfRadius80)
{
    const CRect target(0, 0, 400, 400), source(0, 0, 400, 400);
    QImage image = MakeImage(400, 400);
    CDC dc(image);
    const CNeedlePointArray points{Needle(100, 200, kNeedleStitch), Needle(300, 200, kNeedleStitch)};
    DrawNeedlePointsScaled(&dc, {kBlack}, points, target, source, true);
    QImage expected = MakeImage(400, 400);
    CDC edc(expected);
    edc.MoveTo(100, 200);
    edc.LineTo(300, 200);
    edc.Ellipse(20, 120, 180, 280);
    edc.Ellipse(220, 120, 380, 280);
    EXPECT_EQ(image, expected);

    // One point draws nothing, marks or not.
    QImage one = MakeImage(400, 400);
    CDC odc(one);
    DrawNeedlePointsScaled(&odc, {kBlack}, {points[0]}, target, source, true);
    EXPECT_TRUE(PixelsNot(one, kWhite).empty());
}

// A colour index the palette has no entry for draws in black and never throws, with
// every pen the palette gives still made only where the colour changes.
TEST(DrawNeedlePointsScaled, ColourIndexOutsideThePaletteDrawsBlack)
{
    const CRect same(0, 0, 50, 10);
    const COLORREF green = RGB(0, 200, 0);
    const CNeedlePointArray points{Needle(2, 5, kNeedleStitch), Needle(14, 5, kNeedleStitch, 1),
                                   Needle(26, 5, kNeedleStitch, 2), Needle(38, 5, kNeedleStitch, 0xFFFF)};
    QImage image = MakeImage(50, 10);
    CDC dc(image);
    EXPECT_NO_THROW(DrawNeedlePointsScaled(&dc, {kWhite, green}, points, same, same, false));
    std::set<std::pair<int, int>> solidGreen, solidBlack;
    for (int x = 2; x < 14; ++x)
        solidGreen.emplace(x, 5);
    for (int x = 14; x < 38; ++x)
        solidBlack.emplace(x, 5);
    EXPECT_EQ(PixelsOf(image, green), solidGreen);
    EXPECT_EQ(PixelsOf(image, kBlack), solidBlack);

    QImage none = MakeImage(50, 10);
    CDC dc2(none);
    EXPECT_NO_THROW(DrawNeedlePointsScaled(&dc2, {}, points, same, same, false));
    solidBlack.insert(solidGreen.begin(), solidGreen.end());
    EXPECT_EQ(PixelsOf(none, kBlack), solidBlack);
}
