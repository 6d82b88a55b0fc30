#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "support/PixelTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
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

// A closed polyline of n vertices on a circle about the origin, one line shape a
// segment, as a drawing's polyline becomes shapes.
CShapeList PolylineCircleShapes(int vertices, int radius)
{
    CShapeList shapes;
    const auto at = [&](int i) {
        const double a = 2.0 * std::numbers::pi * i / vertices;
        return CPoint(static_cast<int>(std::lround(radius * std::cos(a))),
                      static_cast<int>(std::lround(radius * std::sin(a))));
    };
    for (int i = 0; i < vertices; ++i)
        shapes.push_back(Shape(CShape::kLine, at(i), at((i + 1) % vertices)));
    return shapes;
}

// A preview as the thumbnails draw one: a frame of paper, the shapes fitted into the
// target; figures tells how many the preview drew.
struct PreviewDrawn
{
    QImage image;
    int result = -1;
    std::size_t figures = 0;
};

template <class Draw> PreviewDrawn DrawnInto(int size, Draw&& draw)
{
    PreviewDrawn drawn{MakeImage(size, size, kWhite)};
    CDC dc(drawn.image);
    drawn.result = draw(dc);
    return drawn;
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

// Previews of whole drawings (DrawShapeListPreview): every shape is seen and the
// picture is the one the whole drawing gives (DrawShapeListScaled), yet no more figures
// are drawn than the preview has pixels, however many shapes there are.

namespace {

// The shapes' bounds, as a drawing's preview takes them for its source.
CRect ShapesBounds(const CShapeList& shapes)
{
    CRect bounds;
    bool first = true;
    for (const CShape& s : shapes) {
        const CRect r = s.type == CShape::kEllipse ? s.GetEllipseRect() : s.GetBoundingRect(true);
        bounds = first ? r
                       : CRect(std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                               std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom));
        first = false;
    }
    return bounds;
}

PreviewDrawn WholePicture(const CShapeList& shapes, int size, CRect target, CRect source)
{
    return DrawnInto(size, [&](CDC& dc) { return DrawShapeListScaled(&dc, shapes, target, source); });
}

PreviewDrawn PreviewPicture(const CShapeList& shapes, int size, CRect target, CRect source)
{
    PreviewDrawn drawn{MakeImage(size, size, kWhite)};
    CDC dc(drawn.image);
    drawn.result = DrawShapeListPreview(&dc, shapes, target, source, &drawn.figures);
    return drawn;
}

} // namespace

// Polyline circles of 1,500 and 3,000 vertices are whole rings in the Open dialog's
// thumbnail (62 pixels inside its frame) and the layer choice's preview (118): the
// paper inside is closed in, and every pixel drawn lies on the circle, within a pixel
// and a half of its radius. A sample of every k-th segment left them dashed or dotted.
TEST(ShapeListPreview, PolylineCirclesAreClosedRings)
{
    const int radius = 40000;
    const CRect source(-radius, -radius, radius, radius);
    struct Size
    {
        int image;
        CRect target;
    };
    for (const Size size : {Size{64, CRect(1, 1, 63, 63)}, Size{128, CRect(5, 5, 123, 123)}}) {
        for (const int vertices : {1500, 3000}) {
            SCOPED_TRACE(testing::Message() << vertices << " vertices in " << size.image << " pixels");
            const CShapeList shapes = PolylineCircleShapes(vertices, radius);
            const PreviewDrawn preview = PreviewPicture(shapes, size.image, size.target, source);
            const double centre = (size.target.left + size.target.right) / 2.0;
            const double pixels = (size.target.right - size.target.left) / 2.0;
            EXPECT_TRUE(IsEnclosed(preview.image, kWhite, static_cast<int>(centre), static_cast<int>(centre)))
                << Picture(preview.image, kWhite);
            for (const auto& [x, y] : PixelsNot(preview.image, kWhite))
                EXPECT_NEAR(std::hypot(x - centre, y - centre), pixels, 1.5) << x << ", " << y;
            EXPECT_EQ(preview.image, WholePicture(shapes, size.image, size.target, source).image);
            EXPECT_EQ(preview.result, 1);
        }
    }
}

// Random drawings of every kind of shape in five colours, lying over one another: the
// preview gives the whole drawing's pixels, colours included (the figure drawn last
// over a pixel shows), within its target, under a clip and under a mapping of logical
// units onto fewer pixels, and draws at most one figure a pixel.
TEST(ShapeListPreview, GivesTheWholeDrawingsPixelsWithAtMostOneFigureAPixel)
{
    const COLORREF colours[] = {kBlack, RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(200, 120, 0)};
    const auto drawing = [&](std::size_t count, unsigned seed, int spread) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> at(-spread, spread), small(-spread / 50, spread / 50),
            radius(spread / 200, spread / 5), kind(0, 9), colour(0, 4);
        std::uniform_real_distribution<double> angle(0.0, 2.0 * std::numbers::pi);
        CShapeList shapes;
        for (std::size_t i = 0; i < count; ++i) {
            const CPoint a(at(random), at(random));
            const CPoint near(a.x + small(random), a.y + small(random));
            const COLORREF c = colours[colour(random)];
            // Points on a circle about a, at angles a turn apart at most.
            const int r = radius(random);
            const double from = angle(random), sweep = angle(random);
            const auto on = [&](double t) {
                return CPoint(a.x + static_cast<int>(std::lround(r * std::cos(t))),
                              a.y + static_cast<int>(std::lround(r * std::sin(t))));
            };
            switch (kind(random)) {
            case 0:
                shapes.push_back(
                    Shape(CShape::kArc, on(from), on(from + sweep / 2), on(from + sweep), {}, c));
                break;
            case 1:
                shapes.push_back(Shape(CShape::kCircle, a, on(from), {}, {}, c));
                break;
            case 2:
                shapes.push_back(
                    Shape(CShape::kCircle3Points, on(from), on(from + 2.0), on(from + 4.0), {}, c));
                break;
            case 3:
                shapes.push_back(
                    Shape(CShape::kEllipse, a, CPoint(a.x + r, a.y), CPoint(a.x, a.y + r / 2), {}, c));
                break;
            case 4:
                shapes.push_back(
                    Shape(CShape::kCurve, a, CPoint(14142, 14142), on(from), CPoint(0, -20000), c));
                break;
            case 5:
            case 6:
                shapes.push_back(Shape(CShape::kLine, a, CPoint(at(random), at(random)), {}, {}, c));
                break;
            default:
                shapes.push_back(Shape(CShape::kLine, a, near, {}, {}, c));
                break;
            }
        }
        return shapes;
    };
    struct Case
    {
        const char* name;
        std::size_t shapes;
        int spread;
        int image;
        CRect target;
    };
    const Case cases[] = {
        {"a few shapes in a thumbnail", 40, 20000, 64, CRect(1, 1, 63, 63)},
        {"thousands in a thumbnail", 5000, 20000, 64, CRect(1, 1, 63, 63)},
        {"thousands in a layer preview", 5000, 20000, 128, CRect(5, 5, 123, 123)},
        {"a hundred thousand small ones", 100000, 30000, 128, CRect(5, 5, 123, 123)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CShapeList shapes = drawing(c.shapes, static_cast<unsigned>(c.shapes), c.spread);
        const CRect source = ShapesBounds(shapes);
        const PreviewDrawn whole = WholePicture(shapes, c.image, c.target, source);
        const PreviewDrawn preview = PreviewPicture(shapes, c.image, c.target, source);
        EXPECT_EQ(preview.image, whole.image);
        EXPECT_EQ(preview.result, whole.result);
        EXPECT_GE(PixelsNot(preview.image, kWhite).size(), 1u);
        EXPECT_LE(preview.figures, std::size_t(c.image) * std::size_t(c.image));

        // Clipped to a corner of the image.
        const auto clipped = [&](auto draw) {
            return DrawnInto(c.image, [&](CDC& dc) {
                dc.IntersectClipRect(0, 0, c.image / 2, c.image / 3);
                return draw(dc);
            });
        };
        std::size_t figures = 0;
        const PreviewDrawn clippedPreview =
            clipped([&](CDC& dc) { return DrawShapeListPreview(&dc, shapes, c.target, source, &figures); });
        EXPECT_EQ(clippedPreview.image,
                  clipped([&](CDC& dc) { return DrawShapeListScaled(&dc, shapes, c.target, source); }).image);
        EXPECT_LE(figures, std::size_t(c.image / 2) * std::size_t(c.image / 3));

        // Three logical units to two pixels: points merge by the pixels they land in.
        const auto mapped = [&](auto draw) {
            return DrawnInto(c.image, [&](CDC& dc) {
                dc.SetMapMode(MM_ANISOTROPIC);
                dc.SetWindowExt(3, 3);
                dc.SetViewportExt(2, 2);
                return draw(dc);
            });
        };
        const CRect logicalTarget(c.target.left * 3 / 2, c.target.top * 3 / 2, c.target.right * 3 / 2,
                                  c.target.bottom * 3 / 2);
        const PreviewDrawn mappedPreview = mapped(
            [&](CDC& dc) { return DrawShapeListPreview(&dc, shapes, logicalTarget, source, &figures); });
        EXPECT_EQ(mappedPreview.image, mapped([&](CDC& dc) {
                                           return DrawShapeListScaled(&dc, shapes, logicalTarget, source);
                                       }).image);
        EXPECT_LE(figures, std::size_t(c.image) * std::size_t(c.image));
    }
}

// An ellipse that cannot be split ends the whole drawing there, with 0: the preview
// shows the shapes before it only and gives 0 too. An empty list draws nothing.
TEST(ShapeListPreview, StopsWhereTheWholeDrawingStops)
{
    const CRect same(0, 0, 40, 40);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    const CShape bad = Shape(CShape::kEllipse, {20, 20}, {20, 20}, {20, 20});
    const CShapeList shapes{Shape(CShape::kLine, {2, 2}, {30, 2}, {}, {}, red), bad,
                            Shape(CShape::kLine, {2, 6}, {30, 6}, {}, {}, blue), bad,
                            Shape(CShape::kLine, {2, 2}, {30, 2}, {}, {}, blue)};
    const PreviewDrawn preview = PreviewPicture(shapes, 40, same, same);
    EXPECT_EQ(preview.result, 0);
    EXPECT_EQ(preview.image, WholePicture(shapes, 40, same, same).image);
    EXPECT_EQ(PixelsOf(preview.image, red).size(), 28u);
    EXPECT_TRUE(PixelsOf(preview.image, blue).empty());
    EXPECT_EQ(preview.figures, 1u);

    const PreviewDrawn empty = PreviewPicture({}, 40, same, same);
    EXPECT_EQ(empty.result, 0);
    EXPECT_TRUE(PixelsNot(empty.image, kWhite).empty());
}

// Thousands of the same circle, line and curve in turning colours, as nested blocks
// repeat one entity: each is measured once, the last copy's colour shows, and an
// ellipse that cannot be split among them still ends the drawing where it stands.
TEST(ShapeListPreview, RepeatedFiguresShowTheLastCopy)
{
    const CRect same(0, 0, 64, 64);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 160, 0)};
    CShapeList shapes;
    for (int i = 0; i < 3000; ++i) {
        const COLORREF c = colours[i % 3];
        shapes.push_back(Shape(CShape::kCircle, {32, 32}, {52, 32}, {}, {}, c));
        shapes.push_back(Shape(CShape::kLine, {2, 60}, {60, 3}, {}, {}, colours[(i + 1) % 3]));
        shapes.push_back(Shape(CShape::kCurve, {4, 4}, {14142, 14142}, {60, 30}, {0, -20000}, c));
        if (i == 2000)
            shapes.push_back(Shape(CShape::kEllipse, {20, 20}, {20, 20}, {20, 20}));
    }
    const PreviewDrawn preview = PreviewPicture(shapes, 64, same, same);
    const PreviewDrawn whole = WholePicture(shapes, 64, same, same);
    EXPECT_EQ(preview.image, whole.image);
    EXPECT_EQ(preview.result, 0);
    EXPECT_EQ(whole.result, 0);
    EXPECT_LE(preview.figures, 3u);
    EXPECT_FALSE(PixelsOf(preview.image, colours[0]).empty());
}

// Two million shapes, long lines across the drawing and short ones, into the Open
// dialog's thumbnail: no more figures are drawn than it has pixels, and the picture is
// the whole drawing's. The time limit only guards against a hang.
TEST(ShapeListPreview, MillionsOfShapesDrawAtMostOneFigureAPixel)
{
    std::mt19937 random(72);
    std::uniform_int_distribution<int> at(-30000, 30000), step(-40, 40);
    CShapeList shapes;
    for (int i = 0; i < 1000000; ++i) {
        const CPoint a(at(random), at(random));
        shapes.push_back(Shape(CShape::kLine, a, CPoint(at(random), at(random))));
        shapes.push_back(
            Shape(CShape::kLine, a, CPoint(a.x + step(random), a.y + step(random)), {}, {}, RGB(0, 0, 255)));
    }
    const CRect source(-30000, -30000, 30000, 30000), target(1, 1, 63, 63);
    const auto start = std::chrono::steady_clock::now();
    const PreviewDrawn preview = PreviewPicture(shapes, 64, target, source);
    const auto previewed = std::chrono::steady_clock::now();
    const PreviewDrawn whole = WholePicture(shapes, 64, target, source);
    const auto drawn = std::chrono::steady_clock::now();
    const std::chrono::duration<double> took = previewed - start, wholeTook = drawn - previewed;
    // For the record: the preview's time beside the whole drawing's, and what it drew.
    RecordProperty("previewMilliseconds", static_cast<int>(took.count() * 1000));
    RecordProperty("wholeMilliseconds", static_cast<int>(wholeTook.count() * 1000));
    RecordProperty("figures", static_cast<int>(preview.figures));
    EXPECT_LE(preview.figures, 64u * 64u);
    EXPECT_EQ(preview.image, whole.image);
    EXPECT_LT(took.count(), 120.0);
}
