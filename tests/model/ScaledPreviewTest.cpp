#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "support/PixelTesting.h"
#include "support/PlainRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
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

// Previews of whole drawings (DrawShapeListPreview): the drawing's own picture at the
// preview's size, a plain one-pixel rasterisation of every shape (checked against one
// written apart in support/PlainRaster.h), yet drawn at a cost the preview's pixels
// bound, however many shapes there are.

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

// The result of the whole drawing through the context (DrawShapeListScaled).
int WholePictureResult(const CShapeList& shapes, int size, CRect target, CRect source)
{
    return DrawnInto(size, [&](CDC& dc) { return DrawShapeListScaled(&dc, shapes, target, source); }).result;
}

PreviewDrawn PreviewPicture(const CShapeList& shapes, int size, CRect target, CRect source)
{
    PreviewDrawn drawn{MakeImage(size, size, kWhite)};
    CDC dc(drawn.image);
    drawn.result = DrawShapeListPreview(&dc, shapes, target, source, &drawn.figures);
    return drawn;
}

// The plain rasterisation of the shapes on white.
template <class Shapes> QImage PlainPicture(const Shapes& shapes, int size, CRect target, CRect source)
{
    QImage image = MakeImage(size, size, kWhite);
    PaintPlainShapes(image, shapes, target, source);
    return image;
}

// A hundredth of the target's pixels may differ from the plain rasterisation by more
// than a pixel (a corner a thin line cuts and a sampled one does not): stripes across
// a dense area, holes in a solid one or a missing figure make hundreds or thousands.
std::size_t Tolerance(CRect target)
{
    return std::size_t(target.Width()) * std::size_t(target.Height()) / 100;
}

#define EXPECT_PLAIN(picture, reference, target)                                                             \
    EXPECT_LE(std::size_t(PictureMismatches(picture, reference, (picture).rect())), Tolerance(target))       \
        << MismatchPicture(picture, reference, (picture).rect())

// Rows and columns of the target's inside with no ink at all.
int BlankLines(const QImage& image, CRect target)
{
    int blank = 0;
    for (int y = target.top + 2; y < target.bottom - 2; ++y) {
        bool ink = false;
        for (int x = target.left; x < target.right && !ink; ++x)
            ink = PixelAt(image, x, y) != kWhite;
        blank += ink ? 0 : 1;
    }
    for (int x = target.left + 2; x < target.right - 2; ++x) {
        bool ink = false;
        for (int y = target.top; y < target.bottom && !ink; ++y)
            ink = PixelAt(image, x, y) != kWhite;
        blank += ink ? 0 : 1;
    }
    return blank;
}

// A circle as a drawing's CIRCLE becomes a shape: about p1 through p2.
CShape Circle(CPoint centre, int radius)
{
    return Shape(CShape::kCircle, centre, CPoint(centre.x + radius, centre.y));
}

// Millimetres in model units at the layer choice's 0.025 mm a unit, y down.
int Mm(double mm)
{
    return static_cast<int>(std::lround(mm / 0.025));
}

struct Size
{
    int image;
    CRect target;
};
// The Open dialog's thumbnail and the layer choice's preview.
const Size kPreviewSizes[] = {{64, CRect(1, 1, 63, 63)}, {128, CRect(5, 5, 123, 123)}};

} // namespace

// Polyline circles of 1,500 and 3,000 vertices are whole rings in the Open dialog's
// thumbnail (62 pixels inside its frame) and the layer choice's preview (118): the
// paper inside is closed in, and every pixel drawn lies on the circle, within a pixel
// and a half of its radius. A sample of every k-th segment left them dashed or dotted.
TEST(ShapeListPreview, PolylineCirclesAreClosedRings)
{
    const int radius = 40000;
    const CRect source(-radius, -radius, radius, radius);
    for (const Size size : kPreviewSizes) {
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
            EXPECT_PLAIN(preview.image, PlainPicture(shapes, size.image, size.target, source), size.target);
            EXPECT_EQ(preview.result, 1);
        }
    }
}

// Repeated figures are drawn at each of their places, in both directions, and a dense
// area is drawn dense, as a plain rasterisation draws them. A block of 10 x 10 circles
// (radius 1.2 mm, 3 mm apart) inserted 10 times in a row 32 mm apart and that row 10
// times upward showed about thirteen black bars and no horizontal structure: each
// circle's radius was measured between its centre and its rim point once both were
// rounded to pixels, so circles under a pixel across came out of radius 1 or 0 (drawn
// or not) by where their centres fell along x. Short lines on a grid showed the same
// bars (a segment whose ends fall in one pixel drew nothing, the last pixel of a line
// being left to the next), and 2,000 concentric circles a disc speckled with white, as
// circles of whole-pixel radii leave gaps between their rings.
TEST(ShapeListPreview, DenseAndRepeatedFiguresAreDrawnAsThePlainRasterisation)
{
    CShapeList nested, blocks, lines, rings;
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            for (int i = 0; i < 10; ++i) {
                for (int j = 0; j < 10; ++j) {
                    nested.push_back(
                        Circle({Mm(column * 32.0 + j * 3.0), -Mm(row * 32.0 + i * 3.0)}, Mm(1.2)));
                    blocks.push_back(
                        Circle({Mm(column * 40.0 + j * 3.0), -Mm(row * 40.0 + i * 3.0)}, Mm(1.0)));
                }
            }
        }
    }
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 200; ++column) {
            const CPoint a(Mm(column * 1.5), Mm(row * 1.5));
            lines.push_back(Shape(CShape::kLine, a, CPoint(a.x + Mm(1.0), a.y)));
        }
    }
    for (int i = 1; i <= 2000; ++i)
        rings.push_back(Circle({0, 0}, Mm(0.05 * i)));
    struct Case
    {
        const char* name;
        const CShapeList& shapes;
    };
    for (const Case& c : {Case{"nested block grid", nested}, Case{"block grid", blocks},
                          Case{"line grid", lines}, Case{"concentric circles", rings}}) {
        for (const Size size : kPreviewSizes) {
            SCOPED_TRACE(testing::Message() << c.name << " in " << size.image << " pixels");
            const CRect source = ShapesBounds(c.shapes);
            const PreviewDrawn preview = PreviewPicture(c.shapes, size.image, size.target, source);
            EXPECT_EQ(preview.result, 1);
            EXPECT_PLAIN(preview.image, PlainPicture(c.shapes, size.image, size.target, source), size.target);
            EXPECT_LE(preview.figures, std::size_t(size.image) * std::size_t(size.image));
        }
    }
    // The nested grid is dense in both directions: no row or column of its preview is
    // blank, where 58 columns were.
    const CRect target(5, 5, 123, 123);
    EXPECT_EQ(BlankLines(PreviewPicture(nested, 128, target, ShapesBounds(nested)).image, target), 0);
    // The concentric circles are a solid disc: no white pixel within 55 of its centre.
    const PreviewDrawn disc = PreviewPicture(rings, 128, target, ShapesBounds(rings));
    for (const auto& [x, y] : PixelsOf(disc.image, kWhite))
        EXPECT_GT(std::hypot(x - 64.0, y - 64.0), 55.0) << x << ", " << y;
}

// A figure smaller than a pixel sets the pixel it lies in, and a line sets both of its
// end pixels: each of these shapes a hundredth of a pixel across is a dot.
TEST(ShapeListPreview, FiguresSmallerThanAPixelAreDots)
{
    const CRect target(0, 0, 100, 100), source(0, 0, 10000, 10000);
    const CShapeList shapes{Shape(CShape::kLine, {1000, 1000}, {1001, 1000}),
                            Circle({3000, 1000}, 1),
                            Shape(CShape::kArc, {5000, 1000}, {5001, 1001}, {5002, 1000}),
                            Shape(CShape::kCurve, {7000, 1000}, {20000, 0}, {7001, 1000}, {20000, 0}),
                            Shape(CShape::kLine, {1000, 5000}, {1000, 5000}),
                            Shape(CShape::kLine, {2000, 8000}, {6000, 8000})};
    const PreviewDrawn preview = PreviewPicture(shapes, 100, target, source);
    std::set<std::pair<int, int>> expected{{10, 10}, {30, 10}, {50, 10}, {70, 10}, {10, 50}};
    for (int x = 20; x <= 60; ++x)
        expected.emplace(x, 80);
    EXPECT_EQ(PixelsNot(preview.image, kWhite), expected);
    EXPECT_EQ(preview.figures, 6u);
}

// Random drawings of every kind of shape in five colours, lying over one another: the
// preview gives the plain rasterisation's pixels, colours included (the figure drawn
// last over a pixel shows), within its target, under a clip and under a mapping of
// logical units onto fewer pixels, and draws no more figures than it has pixels.
TEST(ShapeListPreview, GivesThePlainRasterisationWithAtMostOneFigureAPixel)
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
        const QImage plain = PlainPicture(shapes, c.image, c.target, source);
        const PreviewDrawn preview = PreviewPicture(shapes, c.image, c.target, source);
        EXPECT_PLAIN(preview.image, plain, c.target);
        EXPECT_EQ(preview.result, 1);
        EXPECT_GE(PixelsNot(preview.image, kWhite).size(), 1u);
        EXPECT_LE(preview.figures, std::size_t(c.image) * std::size_t(c.image));

        // Clipped to a corner of the image: the plain picture's corner, nothing beyond.
        const CRect clip(0, 0, c.image / 2, c.image / 3);
        std::size_t figures = 0;
        const PreviewDrawn clipped = DrawnInto(c.image, [&](CDC& dc) {
            dc.IntersectClipRect(clip);
            return DrawShapeListPreview(&dc, shapes, c.target, source, &figures);
        });
        QImage plainCorner = plain;
        for (int y = 0; y < c.image; ++y)
            for (int x = 0; x < c.image; ++x)
                if (x >= clip.right || y >= clip.bottom)
                    plainCorner.setPixel(x, y, qRgb(255, 255, 255));
        EXPECT_PLAIN(clipped.image, plainCorner, clip);
        for (const auto& [x, y] : PixelsNot(clipped.image, kWhite))
            EXPECT_TRUE(x < clip.right && y < clip.bottom) << x << ", " << y;
        EXPECT_LE(figures, std::size_t(clip.Width()) * std::size_t(clip.Height()));

        // Three logical units to two pixels: the target lands at two thirds of its units.
        const CRect logicalTarget(c.target.left * 3, c.target.top * 3, c.target.right * 3,
                                  c.target.bottom * 3);
        const PreviewDrawn mapped = DrawnInto(2 * c.image, [&](CDC& dc) {
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(3, 3);
            dc.SetViewportExt(2, 2);
            return DrawShapeListPreview(&dc, shapes, logicalTarget, source, &figures);
        });
        const CRect deviceTarget(c.target.left * 2, c.target.top * 2, c.target.right * 2,
                                 c.target.bottom * 2);
        EXPECT_PLAIN(mapped.image, PlainPicture(shapes, 2 * c.image, deviceTarget, source), deviceTarget);
        EXPECT_LE(figures, 4 * std::size_t(c.image) * std::size_t(c.image));
    }
}

// An ellipse that cannot be split ends the whole drawing there, with 0, as the whole
// drawing ends there: the preview shows the shapes before it only, each line with both
// of its end pixels, and gives 0 too. An empty list draws nothing.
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
    EXPECT_EQ(WholePictureResult(shapes, 40, same, same), 0);
    std::set<std::pair<int, int>> line;
    for (int x = 2; x <= 30; ++x)
        line.emplace(x, 2);
    EXPECT_EQ(PixelsOf(preview.image, red), line);
    EXPECT_EQ(PixelsNot(preview.image, kWhite), line);
    EXPECT_EQ(preview.figures, 1u);

    const PreviewDrawn empty = PreviewPicture({}, 40, same, same);
    EXPECT_EQ(empty.result, 0);
    EXPECT_TRUE(PixelsNot(empty.image, kWhite).empty());
}

// A stop that answers set (a picture no longer wanted) ends the walk at its ask: nothing
// of 20,000 lines is painted, the result is 0 and the context keeps its own mapping. One
// that never does changes nothing of the picture.
TEST(ShapeListPreview, AStopEndsItPaintingNothing)
{
    const CRect target(5, 5, 123, 123);
    CShapeList shapes;
    for (int i = 0; i < 20000; ++i)
        shapes.push_back(Shape(CShape::kLine, {i % 200, i / 200}, {200 - i % 200, 200 + i / 200}, {}, {},
                               RGB(i % 256, 0, 255 - i % 256)));
    const CRect source = ShapesBounds(shapes);
    std::atomic<bool> stop{true};
    std::size_t figures = 7;
    int mapMode = 0;
    const PreviewDrawn stopped = DrawnInto(128, [&](CDC& dc) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(1, 1);
        const int result =
            DrawShapeListPreview(&dc, shapes, target, source, &figures, [&] { return stop.load(); });
        mapMode = dc.GetMapMode();
        return result;
    });
    EXPECT_EQ(stopped.result, 0);
    EXPECT_EQ(figures, 0u);
    EXPECT_TRUE(PixelsNot(stopped.image, kWhite).empty());
    EXPECT_EQ(mapMode, MM_ANISOTROPIC);

    stop = false;
    const PreviewDrawn whole = DrawnInto(128, [&](CDC& dc) {
        return DrawShapeListPreview(&dc, shapes, target, source, &figures, [&] { return stop.load(); });
    });
    const PreviewDrawn plain = PreviewPicture(shapes, 128, target, source);
    EXPECT_EQ(whole.result, 1);
    EXPECT_EQ(whole.image, plain.image);
    EXPECT_EQ(figures, plain.figures);
    EXPECT_FALSE(PixelsNot(whole.image, kWhite).empty());
}

// Thousands of the same circle, line and curve in turning colours, as nested blocks
// repeat one entity: each is measured once, the last copy's colour shows, and an
// ellipse that cannot be split among them still ends the drawing where it stands.
TEST(ShapeListPreview, RepeatedFiguresShowTheLastCopy)
{
    const CRect same(0, 0, 64, 64);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 160, 0)};
    CShapeList shapes, beforeTheFailure;
    bool failed = false;
    for (int i = 0; i < 3000; ++i) {
        const COLORREF c = colours[i % 3];
        for (const CShape& s : {Shape(CShape::kCircle, {32, 32}, {52, 32}, {}, {}, c),
                                Shape(CShape::kLine, {2, 60}, {60, 3}, {}, {}, colours[(i + 1) % 3]),
                                Shape(CShape::kCurve, {4, 4}, {14142, 14142}, {60, 30}, {0, -20000}, c)}) {
            shapes.push_back(s);
            if (!failed)
                beforeTheFailure.push_back(s);
        }
        if (i == 2000) {
            shapes.push_back(Shape(CShape::kEllipse, {20, 20}, {20, 20}, {20, 20}));
            failed = true;
        }
    }
    const PreviewDrawn preview = PreviewPicture(shapes, 64, same, same);
    EXPECT_PLAIN(preview.image, PlainPicture(beforeTheFailure, 64, same, same), same);
    EXPECT_EQ(preview.result, 0);
    EXPECT_EQ(WholePictureResult(shapes, 64, same, same), 0);
    EXPECT_LE(preview.figures, 3u);
    // The line drawn last before the failure is red and crosses the others.
    EXPECT_FALSE(PixelsOf(preview.image, colours[0]).empty());
    EXPECT_EQ(PixelAt(preview.image, 31, 32), colours[(2000 + 1) % 3]);
}

// Two million shapes, long lines across the drawing and short ones, into the Open
// dialog's thumbnail: no more figures are drawn than it has pixels, and the picture is
// the plain rasterisation's. The time limit only guards against a hang.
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
    const int whole = WholePictureResult(shapes, 64, target, source);
    const auto drawn = std::chrono::steady_clock::now();
    const std::chrono::duration<double> took = previewed - start, wholeTook = drawn - previewed;
    // For the record: the preview's time beside the whole drawing's, and what it drew.
    RecordProperty("previewMilliseconds", static_cast<int>(took.count() * 1000));
    RecordProperty("wholeMilliseconds", static_cast<int>(wholeTook.count() * 1000));
    RecordProperty("figures", static_cast<int>(preview.figures));
    EXPECT_LE(preview.figures, 64u * 64u);
    EXPECT_EQ(preview.result, whole);
    EXPECT_PLAIN(preview.image, PlainPicture(shapes, 64, target, source), target);
    EXPECT_LT(took.count(), 120.0);
}
