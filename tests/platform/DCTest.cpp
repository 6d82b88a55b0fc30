/*
 * Checks CDC's drawing pixel by pixel: a test makes a small QImage, draws on it through a CDC,
 * then reads pixels back and compares them with counts, character pictures or a second image. Two
 * shared tables, one of figures and one of pen setups, are crossed in some raster mode tests, so
 * that a rule is tried on each pairing. A setup is applied before the figure, because a figure
 * draws with whatever pen and mapping are selected. The loops over cases make a new context each
 * time, so no state passes between cases.
 */
#include "platform/DC.h"
#include "support/PixelTesting.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Many tests select no pen and pass no colour to MakeImage: they count on a new image being white
// and a new context drawing in solid black.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

using Figure = std::function<void(CDC&)>;

struct NamedFigure
{
    const char* name;
    // Must draw the same pixels on each call, since one test undoes a figure by drawing it again.
    // A figure made of lines therefore starts with its own MoveTo.
    Figure draw;
    // Drawn by one call; separate calls may touch a pixel again, as the system's do.
    bool oneCall = true;
};

// Figures that cross themselves, overlap their own joints or sit partly outside the
// device, each drawn with the pen and brush already selected.
std::vector<NamedFigure> Figures()
{
    return {
        {"crossing lines",
         [](CDC& dc) {
             // The two diagonals cross in the middle, and an exclusive-or there flips the shared
             // pixels back. That is why this figure is marked as more than one call.
             dc.MoveTo(2, 2);
             dc.LineTo(40, 30);
             dc.LineTo(2, 30);
             dc.LineTo(40, 2);
             dc.LineTo(2, 2);
         },
         false},
        {"self-crossing polyline",
         [](CDC& dc) {
             const CPoint p[] = {{1, 1}, {45, 9}, {3, 40}, {44, 44}, {1, 1}, {20, -10}};
             dc.Polyline(p, 6);
         }},
        {"polyline doubling back",
         [](CDC& dc) {
             // The second segment runs back over pixels 10 to 40 of the first, so a polyline drawn
             // segment by segment would touch them twice.
             const CPoint p[] = {{5, 20}, {40, 20}, {10, 20}, {30, 21}};
             dc.Polyline(p, 4);
         }},
        {"bezier loop",
         [](CDC& dc) {
             // Seven points make two joined cubics: a start, then three points for each curve. The
             // curves share (40, 40).
             const CPoint p[] = {{5, 40}, {60, -20}, {-20, -20}, {40, 40}, {45, 10}, {0, 0}, {10, 25}};
             dc.PolyBezier(p, 7);
         }},
        {"filled rectangle", [](CDC& dc) { dc.Rectangle(3, 4, 30, 25); }},
        {"thin rectangle", [](CDC& dc) { dc.Rectangle(10, 10, 11, 30); }},
        {"filled ellipse", [](CDC& dc) { dc.Ellipse(4, 6, 43, 31); }},
        {"ellipse over the edge", [](CDC& dc) { dc.Ellipse(-20, 10, 30, 70); }},
        {"arc", [](CDC& dc) { dc.Arc(2, 2, 40, 40, 40, 21, 0, 30); }},
        {"filled polygon",
         [](CDC& dc) {
             const CPoint p[] = {{2, 2}, {40, 10}, {5, 40}, {30, 0}, {20, 45}};
             dc.Polygon(p, 5);
         }},
    };
}

// Pens and mappings the figures are drawn with.
struct PenSetup
{
    const char* name;
    // Takes the colour from the caller, as one test needs black for one pass and white for the
    // other. It may change the mapping too, so it is given a new context.
    std::function<void(CDC&, COLORREF)> apply;
};

std::vector<PenSetup> PenSetups()
{
    return {
        {"cosmetic solid", [](CDC& dc, COLORREF c) { dc.SelectObject(CPen(PS_SOLID, 0, c)); }},
        {"dotted", [](CDC& dc, COLORREF c) { dc.SelectObject(CPen(PS_DOT, 1, c)); }},
        {"dash-dot", [](CDC& dc, COLORREF c) { dc.SelectObject(CPen(PS_DASHDOT, 0, c)); }},
        {"wide 3", [](CDC& dc, COLORREF c) { dc.SelectObject(CPen(PS_SOLID, 3, c)); }},
        {"wide 2 dashed", [](CDC& dc, COLORREF c) { dc.SelectObject(CPen(PS_DASH, 2, c)); }},
        {"zoomed mapping",
         [](CDC& dc, COLORREF c) {
             dc.SelectObject(CPen(PS_SOLID, 0, c));
             // The mapping mode is set ahead of the extents because GDI ignores extents in its
             // fixed modes. Logical (x, y) then lands on ((x - 2) * 4 / 3, (y - 1) * 5 / 3), so
             // the two axes scale differently and most points need rounding.
             dc.SetMapMode(MM_ANISOTROPIC);
             dc.SetWindowExt(3, 3);
             dc.SetViewportExt(4, 5);
             dc.SetWindowOrg(2, 1);
         }},
    };
}

} // namespace

TEST(CDCLines, LineToExcludesItsEndPixelInEveryDirection)
{
    // Four ends along the axes and four on the diagonals, around the start at (10, 10). All lie
    // inside the 21 by 21 image, so the end pixel can be read back.
    const CPoint ends[] = {{20, 10}, {0, 10}, {10, 20}, {10, 0}, {17, 3}, {3, 17}, {16, 16}, {4, 4}};
    for (CPoint end : ends) {
        QImage image = MakeImage(21, 21);
        CDC dc(image);
        dc.MoveTo(10, 10);
        EXPECT_TRUE(dc.LineTo(end));
        EXPECT_EQ(dc.GetPixel(10, 10), kBlack);
        EXPECT_EQ(dc.GetPixel(end), kWhite) << end.x << "," << end.y;
        // One pixel per step along the longer axis.
        const int steps = std::max(std::abs(end.x - 10), std::abs(end.y - 10));
        // The start is counted and the end is not: from (10, 10) to (17, 3) there are 7 steps and
        // 7 black pixels.
        EXPECT_EQ(PixelsOf(image, kBlack).size(), std::size_t(steps));
        // The position moves to the end even though that pixel stays undrawn, which lets the next
        // LineTo begin there.
        EXPECT_EQ(dc.GetCurrentPosition(), end);
    }
}

TEST(CDCLines, ConsecutiveLinesMeetWithoutGapOrOverlap)
{
    QImage image = MakeImage(30, 30);
    CDC dc(image);
    dc.MoveTo(2, 2);
    dc.LineTo(20, 2);
    dc.LineTo(20, 20);
    // The corner (20, 2) is drawn by the second line, the final end (20, 20) by none.
    EXPECT_EQ(dc.GetPixel(20, 2), kBlack);
    EXPECT_EQ(dc.GetPixel(20, 20), kWhite);
    // 18 pixels from (2, 2) to (19, 2) and 18 from (20, 2) to (20, 19). A corner drawn by neither
    // line would give 35.
    EXPECT_EQ(PixelsOf(image, kBlack).size(), 36u);
}

TEST(CDCLines, PenWidthsInDevicePixels)
{
    // Widths 0 and 1 stay one pixel at zoom 4, while width 2 at zoom 2 grows to 4 rows.
    const struct
    {
        int width;
        int zoom;
        int rows;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {0, 4, 1}, {1, 4, 1}, {2, 1, 2}, {3, 1, 3}, {2, 2, 4}};
    for (const auto& c : cases) {
        QImage image = MakeImage(60, 40);
        CDC dc(image);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetViewportExt(c.zoom, c.zoom);
        dc.SelectObject(CPen(PS_SOLID, c.width, kBlack));
        // The division cancels the zoom, so the line runs from device (20, 20) to (40, 20) in each
        // case: at zoom 4, logical 5 * 4 is 20. Column 30 is its middle, away from the ends of a
        // wide pen.
        dc.MoveTo(20 / c.zoom, 20 / c.zoom);
        dc.LineTo(40 / c.zoom, 20 / c.zoom);
        int rows = 0;
        for (int y = 0; y < 40; ++y)
            rows += PixelAt(image, 30, y) == kBlack;
        EXPECT_EQ(rows, c.rows) << "width " << c.width << " zoom " << c.zoom;
    }
}

TEST(CDCLines, PenStylesFollowTheirPatterns)
{
    // Dots repeat every 6 pixels and the other broken styles every 24, so 30 pixels show one whole
    // repeat and the first 6 pixels of the next.
    const struct
    {
        int style;
        const char* row;
    } cases[] = {
        {PS_SOLID, "##############################"},      {PS_DOT, "###...###...###...###...###..."},
        {PS_DASH, "##################......######"},       {PS_DASHDOT, "#########......###......######"},
        {PS_DASHDOTDOT, "#########...###...###...######"}, {PS_NULL, ".............................."},
    };
    for (const auto& c : cases) {
        // One column wider than the line, so the end point (30, 1) lies on the image; the
        // comparison reads only columns 0 to 29.
        QImage image = MakeImage(31, 3);
        CDC dc(image);
        dc.SelectObject(CPen(c.style, 0, kBlack));
        dc.MoveTo(0, 1);
        dc.LineTo(30, 1);
        EXPECT_EQ(Picture(image, kWhite, QRect(0, 1, 30, 1)), std::string(c.row) + "\n") << c.style;
    }
}

TEST(CDCLines, DotPatternRunsOnAcrossLineToAndRestartsAtMoveTo)
{
    QImage image = MakeImage(20, 4);
    CDC dc(image);
    dc.SelectObject(CPen(PS_DOT, 0, kBlack));
    dc.MoveTo(0, 1);
    dc.LineTo(4, 1);
    dc.LineTo(11, 1); // continues: pixel 4 and 5 are the 2nd and 3rd of the second gap... of the pattern
    dc.MoveTo(0, 2);
    dc.LineTo(2, 2);
    dc.MoveTo(2, 2); // restarts the pattern
    dc.LineTo(6, 2);
    // In the first row the line to x = 4 draws pixels 0 to 3, three on and one off. The next line
    // goes on with pixels 4 and 5 off, 6 to 8 on, 9 and 10 off. In the second row pixels 0 and 1
    // are on, then the restart gives 2 to 4 on and 5 off; without it pixels 3 to 5 would be off.
    EXPECT_EQ(Picture(image, kWhite, QRect(0, 1, 12, 2)), "###...###...\n#####.......\n");

    // A user style: two on, two off.
    QImage user = MakeImage(12, 1);
    CDC userDc(user);
    CPen pen;
    // An assertion, because the picture below means nothing if the pen was not made.
    ASSERT_TRUE(pen.CreateUserStylePen(1, kBlack, {2, 2}));
    userDc.SelectObject(pen);
    userDc.MoveTo(0, 0);
    userDc.LineTo(12, 0);
    EXPECT_EQ(Picture(user, kWhite), "##..##..##..\n");
}

TEST(CDCRop, EachOperationMixesPenAndPixel)
{
    // In each channel the bits of the two colours meet in all four pairings, 0/0, 0/1, 1/0 and
    // 1/1, as 0x0F with 0x33 does. Two operations that differ for any pairing therefore give
    // different results.
    constexpr COLORREF pen = RGB(0x0F, 0xF0, 0x55);
    constexpr COLORREF pixel = RGB(0x33, 0x66, 0xCC);
    // The complement also sets the unused top byte of a COLORREF, so results built with it are
    // masked to 24 bits before comparing.
    const struct
    {
        int rop;
        COLORREF expected;
    } cases[] = {
        {R2_COPYPEN, pen},
        {R2_XORPEN, pen ^ pixel},
        {R2_NOTXORPEN, ~(pen ^ pixel) & 0xFFFFFF},
        {R2_NOT, ~pixel & 0xFFFFFF},
        {R2_NOP, pixel},
        {R2_BLACK, 0},
        {R2_WHITE, 0xFFFFFF},
        {R2_MASKPEN, pen & pixel},
        {R2_MERGEPEN, pen | pixel},
        {R2_NOTCOPYPEN, ~pen & 0xFFFFFF},
        {R2_MASKPENNOT, pen & ~pixel & 0xFFFFFF},
        {R2_MERGENOTPEN, (~pen | pixel) & 0xFFFFFF},
    };
    for (const auto& c : cases) {
        // Each operation is tried on a context made from the image and on one made from a painter.
        for (bool throughPainter : {false, true}) {
            QImage image = MakeImage(3, 3, pixel);
            // Declared after the image and before the context: destruction runs backwards, so the
            // context goes before its painter, and the painter before the image it paints on.
            QPainter painter;
            std::unique_ptr<CDC> dc;
            if (throughPainter) {
                painter.begin(&image);
                dc = std::make_unique<CDC>(painter);
            } else {
                dc = std::make_unique<CDC>(image);
            }
            dc->SelectObject(CPen(PS_SOLID, 0, pen));
            // SetROP2 returns the previous mode, which also shows that a new context starts with
            // R2_COPYPEN.
            EXPECT_EQ(dc->SetROP2(c.rop), R2_COPYPEN);
            dc->MoveTo(1, 1);
            // Leaves out its end pixel, so just (1, 1) is drawn and (0, 1) must keep its colour.
            dc->LineTo(2, 1);
            EXPECT_EQ(dc->GetPixel(1, 1), c.expected) << "rop " << c.rop << " painter " << throughPainter;
            EXPECT_EQ(dc->GetPixel(0, 1), pixel);
        }
    }
}

TEST(CDCRop, ExclusiveOrColoursShowThePenColourOnWhite)
{
    constexpr COLORREF blue = RGB(0, 0, 255);
    QImage image = MakeImage(10, 3);
    CDC dc(image);
    // White xor (blue xor white) is blue, so this mode needs the complement of the wanted colour.
    // R2_NOTXORPEN inverts the result itself and takes blue directly.
    dc.SelectObject(CPen(PS_SOLID, 0, blue ^ 0xFFFFFF));
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(0, 0);
    dc.LineTo(10, 0);
    dc.SelectObject(CPen(PS_SOLID, 0, blue));
    dc.SetROP2(R2_NOTXORPEN);
    dc.MoveTo(0, 1);
    dc.LineTo(10, 1);
    EXPECT_EQ(PixelsOf(image, blue).size(), 20u);
}

// Drawing a figure twice in an exclusive-or mode leaves every pixel as it was, for every
// figure, pen and mode, over a background of many colours.
TEST(CDCRop, ExclusiveOrTwiceRestoresTheImage)
{
    QImage background(48, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x)
            background.setPixel(x, y, qRgb(x * 5, y * 5, (x * y) & 0xFF));
    }
    for (const NamedFigure& figure : Figures()) {
        for (const PenSetup& setup : PenSetups()) {
            // Each mode is its own inverse: (d ^ p) ^ p is d, inverting that result both times
            // cancels out, and R2_NOT ignores the pen. The order of the touches does not matter,
            // so figures drawn by several calls are restored as well.
            for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
                QImage image = background.copy();
                CDC dc(image);
                setup.apply(dc, RGB(0x12, 0x9A, 0xE7));
                dc.SelectObject(CBrush(RGB(0xF0, 0x0F, 0x3C)));
                dc.SetROP2(rop);
                figure.draw(dc);
                // Keeps the test from passing on a figure that draws nothing, which would restore
                // the image trivially.
                EXPECT_NE(image, background) << figure.name << " / " << setup.name << " / " << rop;
                figure.draw(dc);
                EXPECT_EQ(image, background) << figure.name << " / " << setup.name << " / " << rop;
            }
        }
    }
}

// One exclusive-or pass touches each pixel once: a white pen xor-ed on white marks
// exactly the pixels a copy pass paints, so crossings and joints stay visible.
TEST(CDCRop, ExclusiveOrTouchesEachPixelOnce)
{
    for (const NamedFigure& figure : Figures()) {
        if (!figure.oneCall)
            continue;
        for (const PenSetup& setup : PenSetups()) {
            QImage copied = MakeImage(48, 48);
            {
                CDC dc(copied);
                setup.apply(dc, kBlack);
                // Without a brush only the outline is compared; a fill would hide pixels the pen
                // touched twice.
                dc.SelectStockObject(NULL_BRUSH);
                figure.draw(dc);
            }
            QImage xored = MakeImage(48, 48);
            {
                CDC dc(xored);
                // White xor white is black, so one touch marks a pixel and a second touch turns it
                // white again, leaving a hole in the picture.
                setup.apply(dc, kWhite);
                dc.SelectStockObject(NULL_BRUSH);
                dc.SetROP2(R2_XORPEN);
                figure.draw(dc);
            }
            EXPECT_EQ(Picture(xored, kWhite), Picture(copied, kWhite)) << figure.name << " / " << setup.name;
        }
    }
}

// A painter context over an image draws the same pixels as an image context.
TEST(CDCRop, PainterContextDrawsTheSamePixels)
{
    for (const NamedFigure& figure : Figures()) {
        for (int rop : {R2_COPYPEN, R2_XORPEN, R2_NOTXORPEN}) {
            // A background that is neither black nor white makes the three modes give different
            // colours.
            QImage direct = MakeImage(48, 48, RGB(30, 60, 90));
            QImage painted = direct.copy();
            {
                CDC dc(direct);
                dc.SelectObject(CPen(PS_DOT, 0, RGB(200, 10, 10)));
                dc.SelectObject(CBrush(RGB(10, 200, 10)));
                dc.SetROP2(rop);
                figure.draw(dc);
            }
            {
                // The block ends the context first and then the painter, so painting is finished
                // before the images are compared.
                QPainter painter(&painted);
                CDC dc(painter);
                dc.SelectObject(CPen(PS_DOT, 0, RGB(200, 10, 10)));
                dc.SelectObject(CBrush(RGB(10, 200, 10)));
                dc.SetROP2(rop);
                figure.draw(dc);
            }
            EXPECT_EQ(painted, direct) << figure.name << " / " << rop;
        }
    }
}

// A clipped line draws the same pixels, pattern included, as the visible part of the
// whole line: the view looks at a small window onto a large design.
TEST(CDCLines, ClippedLinesMatchTheWholeLine)
{
    // The window shows design pixels 100 to 199, and each line passes through it with both ends
    // outside. The nearly level line is at 149 + 1000 / 1800 = 149.56 when it enters at x = 100,
    // so it must show on row 150; a line restarted from a rounded clip point could step elsewhere.
    const CPoint lines[][2] = {{{-50, 7}, {340, 290}},
                               {{299, -13}, {-2, 251}},
                               {{150, -400}, {151, 700}},
                               {{-900, 149}, {900, 150}},
                               {{0, 0}, {299, 299}}};
    // For the broken pens the part cut off still has to advance the pattern, or the dashes in the
    // window would shift.
    const CPen pens[] = {CPen(PS_SOLID, 0, kBlack), CPen(PS_DASHDOTDOT, 0, kBlack), CPen(PS_DASH, 3, kBlack)};
    for (const CPen& pen : pens) {
        for (const auto& line : lines) {
            QImage whole = MakeImage(300, 300);
            QImage window = MakeImage(100, 100);
            for (QImage* image : {&whole, &window}) {
                CDC dc(*image);
                if (image == &window)
                    dc.SetViewportOrg(-100, -100);
                dc.SelectObject(pen);
                dc.MoveTo(line[0]);
                dc.LineTo(line[1]);
            }
            EXPECT_EQ(window, whole.copy(100, 100, 100, 100)) << line[0].x << "," << line[0].y;
        }
    }
}

// Sizes and heights at the ends of the int range reach the device as the largest
// values, never wrapped round.
TEST(CDCPixels, ExtremeSizesDoNotWrap)
{
    const int most = std::numeric_limits<int>::max();
    QImage image = MakeImage(60, 40);
    CDC dc(image);
    // 10 plus the largest int does not fit in an int; a wrapped right edge would be negative. The
    // fill must reach the last pixel and still start exactly at (10, 20).
    dc.FillSolidRect(10, 20, most, most, kBlack);
    EXPECT_EQ(PixelAt(image, 59, 39), kBlack);
    EXPECT_EQ(PixelAt(image, 10, 20), kBlack);
    EXPECT_EQ(PixelAt(image, 9, 20), kWhite);
    EXPECT_EQ(PixelAt(image, 10, 19), kWhite);

    LOGFONT lf;
    // The one LONG whose negation does not fit, which matters because a negative height is turned
    // positive to get the character height.
    lf.lfHeight = std::numeric_limits<LONG>::min();
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(lf));
    dc.SelectObject(font);
    EXPECT_TRUE(dc.TextOut(0, 0, "x"));
    EXPECT_GT(dc.GetTextExtent("x").cy, 0);
}

TEST(CDCLines, HugeCoordinatesAreClippedQuickly)
{
    QImage image = MakeImage(100, 100);
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(5000, 5000);
    // Logical 16384 becomes device 0 and each unit is 5000 pixels, so the image covers only a
    // fiftieth of a unit each way.
    dc.SetWindowOrg(16384, 16384);
    for (int i = 0; i < 200; ++i) {
        // Each line is 65534 * 5000, about 328 million pixels long. No time is measured, but
        // walking 200 such lines pixel by pixel would be plainly slow. Of the three rows, device
        // 0, 5000 and 10000, just the first meets the image.
        dc.MoveTo(-32767, 16384 + i % 3);
        dc.LineTo(32767, 16384 + i % 3);
    }
    EXPECT_EQ(dc.GetPixel(16384, 16384), kBlack);
    dc.Ellipse(0, 0, 32767, 32767);
    EXPECT_EQ(dc.GetPixel(16384, 16384), kWhite); // the white brush inside
    // Dashed and wide pens on figures far larger than the device: the ellipse's left
    // edge runs down column 0 as a dotted line.
    image.fill(Qt::white);
    dc.SelectStockObject(NULL_BRUSH);
    dc.SelectObject(CPen(PS_DOT, 0, kBlack));
    dc.Ellipse(16384, 16384 - 10000, 36384, 16384 + 10000);
    // Does not add to the dots: the device lies about 23170 units from this circle's centre, well
    // inside its radius of 32767.
    dc.Arc(-32767, -32767, 32767, 32767, 0, 0, 1, 1);
    int dots = 0;
    for (int y = 10; y < 100; ++y)
        dots += PixelAt(image, 0, y) == kBlack;
    // Rows 10 to 99 hold 15 repeats of three on and three off, which is 45 black pixels wherever
    // the pattern starts.
    EXPECT_EQ(dots, 45) << Picture(image, kWhite, QRect(0, 0, 20, 20));
    // A wide dashed line across a hundred million pixels.
    dc.SetMapMode(MM_TEXT);
    // The window origin of 16384 would otherwise still shift the coordinates in MM_TEXT.
    dc.SetWindowOrg(0, 0);
    dc.SelectObject(CPen(PS_DASH, 4, kBlack));
    dc.MoveTo(-100000000, 50);
    dc.LineTo(100000000, 50);
    int dashes = 0;
    for (int x = 0; x < 100; ++x)
        dashes += PixelAt(image, x, 50) == kBlack;
    // The two bounds ask for at least one dash and one gap in view, without fixing where the
    // pattern falls.
    EXPECT_GT(dashes, 0);
    EXPECT_LT(dashes, 100);
}

TEST(CDCFigures, RectangleCoversLeftToRightMinusOne)
{
    QImage image = MakeImage(12, 10);
    CDC dc(image);
    dc.SelectObject(CBrush(RGB(255, 0, 0)));
    // Sorted, the corners are (2, 2) and (8, 6), so columns 2 to 7 and rows 2 to 5 are covered: 16
    // outline pixels around 4 by 2 of brush.
    EXPECT_TRUE(dc.Rectangle(8, 6, 2, 2)); // corners in any order
    EXPECT_EQ(Picture(image, kWhite), "............\n"
                                      "............\n"
                                      "..######....\n"
                                      "..######....\n"
                                      "..######....\n"
                                      "..######....\n"
                                      "............\n"
                                      "............\n"
                                      "............\n"
                                      "............\n");
    EXPECT_EQ(
        PixelsOf(image, RGB(255, 0, 0)),
        (std::set<std::pair<int, int>>{{3, 3}, {4, 3}, {5, 3}, {6, 3}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}));

    // Without a pen the brush stops one pixel short of right and bottom.
    QImage noPen = MakeImage(12, 10);
    CDC dc2(noPen);
    dc2.SelectStockObject(NULL_PEN);
    dc2.SelectObject(CBrush(RGB(255, 0, 0)));
    dc2.Rectangle(2, 2, 8, 6);
    // Columns 2 to 6 and rows 2 to 4; the pixels the pen would have drawn at the right and bottom
    // stay white.
    EXPECT_EQ(PixelsOf(noPen, RGB(255, 0, 0)).size(), 5u * 3u);
    EXPECT_EQ(PixelAt(noPen, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(noPen, 7, 5), kWhite);

    // The hollow brush leaves the inside alone.
    QImage hollow = MakeImage(12, 10, RGB(9, 9, 9));
    CDC dc3(hollow);
    dc3.SelectStockObject(HOLLOW_BRUSH);
    dc3.Rectangle(2, 2, 8, 6);
    EXPECT_EQ(PixelAt(hollow, 4, 4), RGB(9, 9, 9));
    EXPECT_EQ(PixelsOf(hollow, kBlack).size(), 16u);
}

TEST(CDCFigures, EllipseFitsItsBoxSymmetrically)
{
    QImage image = MakeImage(16, 12);
    CDC dc(image);
    dc.SelectObject(CBrush(RGB(255, 0, 0)));
    dc.Ellipse(1, 1, 14, 10); // pixels 1..13 by 1..9
    const auto outline = PixelsOf(image, kBlack);
    const auto inside = PixelsOf(image, RGB(255, 0, 0));
    // The loops below would pass on an empty set, so an outline must exist first.
    ASSERT_FALSE(outline.empty());
    int left = 99, right = -1, top = 99, bottom = -1;
    for (auto [x, y] : outline) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        // The box is centred on (7, 5), so x mirrors to 14 - x and y to 10 - y.
        EXPECT_TRUE(outline.count({14 - x, y}) && outline.count({x, 10 - y})) << x << "," << y;
    }
    // The rectangles only carry four numbers here: right and bottom are the last pixels drawn, not
    // one past them.
    EXPECT_EQ(CRect(left, top, right, bottom), CRect(1, 1, 13, 9));
    EXPECT_TRUE(inside.count({7, 5}));
    // Every inside pixel is enclosed by the outline along its row.
    for (auto [x, y] : inside) {
        bool leftEdge = false, rightEdge = false;
        for (int i = 0; i < x; ++i)
            leftEdge |= outline.count({i, y}) > 0;
        for (int i = x + 1; i < 16; ++i)
            rightEdge |= outline.count({i, y}) > 0;
        EXPECT_TRUE(leftEdge && rightEdge) << x << "," << y;
    }
    // The outline is one closed, thin ring: each pixel has two or three 8-neighbours on it.
    for (auto [x, y] : outline) {
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx)
                neighbours += (dx || dy) && outline.count({x + dx, y + dy});
        }
        EXPECT_GE(neighbours, 2) << x << "," << y;
        // A second layer of pixels would push the count above three, and a gap would leave an end
        // with fewer than two.
        EXPECT_LE(neighbours, 3) << x << "," << y << "\n" << Picture(image, kWhite);
    }
}

TEST(CDCFigures, ArcRunsCounterClockwiseOnTheDevice)
{
    // Box 0..20 (centre 10, 10). From the ray to the right to the ray upward.
    QImage ccw = MakeImage(21, 21);
    CDC dc(ccw);
    dc.Arc(0, 0, 21, 21, 20, 10, 10, 0);
    for (auto [x, y] : PixelsOf(ccw, kBlack))
        EXPECT_TRUE(x >= 10 && y <= 10) << x << "," << y;
    // The loop above accepts an empty arc, so both end pixels are checked by themselves.
    EXPECT_EQ(PixelAt(ccw, 20, 10), kBlack);
    EXPECT_EQ(PixelAt(ccw, 10, 0), kBlack);

    // Clockwise from the same rays: the other three quarters.
    QImage cw = MakeImage(21, 21);
    CDC dc2(cw);
    EXPECT_EQ(dc2.SetArcDirection(AD_CLOCKWISE), AD_COUNTERCLOCKWISE);
    dc2.Arc(0, 0, 21, 21, 20, 10, 10, 0);
    EXPECT_EQ(PixelAt(cw, 0, 10), kBlack);
    EXPECT_EQ(PixelAt(cw, 10, 20), kBlack);
    // The middle of the quarter left out: 10 / sqrt(2) is about 7 to the right of the centre and 7
    // above it.
    EXPECT_EQ(PixelAt(cw, 17, 3), kWhite);

    // Equal rays draw the whole ellipse, like Ellipse with a hollow brush.
    QImage full = MakeImage(21, 21);
    CDC dc3(full);
    dc3.Arc(0, 0, 21, 21, 5, 5, 5, 5);
    QImage ellipse = MakeImage(21, 21);
    CDC dc4(ellipse);
    dc4.SelectStockObject(NULL_BRUSH);
    dc4.Ellipse(0, 0, 21, 21);
    EXPECT_EQ(full, ellipse);
}

TEST(CDCFigures, BezierStartsAtItsFirstPointAndStraightOnesAreLines)
{
    QImage curve = MakeImage(40, 20);
    CDC dc(curve);
    const CPoint straight[] = {{2, 5}, {12, 5}, {25, 5}, {35, 5}};
    EXPECT_TRUE(dc.PolyBezier(straight, 4));
    QImage line = MakeImage(40, 20);
    CDC dc2(line);
    dc2.MoveTo(2, 5);
    dc2.LineTo(35, 5);
    // The match includes the undrawn end pixel (35, 5), so a curve leaves out its last point as
    // LineTo does.
    EXPECT_EQ(curve, line);

    const CPoint bad[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    // A curve needs one point plus a multiple of three, which 5 and 1 are not, and a polyline
    // needs at least two points.
    EXPECT_FALSE(dc.PolyBezier(bad, 5));
    EXPECT_FALSE(dc.PolyBezier(bad, 1));
    EXPECT_FALSE(dc.Polyline(bad, 1));
}

TEST(CDCFigures, PolygonFillsByTheAlternateRule)
{
    QImage image = MakeImage(12, 12);
    CDC dc(image);
    dc.SelectStockObject(NULL_PEN);
    dc.SelectObject(CBrush(kBlack));
    const CPoint square[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    EXPECT_TRUE(dc.Polygon(square, 4));
    // Columns and rows 1 to 8. The far edges at 9 are left out, but nothing more: Rectangle with
    // the same corners and no pen would fill just 7 by 7.
    EXPECT_EQ(PixelsOf(image, kBlack).size(), 64u);
    EXPECT_EQ(PixelAt(image, 1, 1), kBlack);
    EXPECT_EQ(PixelAt(image, 9, 9), kWhite);
}

TEST(CDCPixels, SetPixelGetPixelAndFills)
{
    QImage image = MakeImage(10, 10);
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2, 2);
    dc.SetViewportExt(1, 1);
    dc.SetROP2(R2_XORPEN); // pixels and fills copy whatever the mode
    EXPECT_EQ(dc.SetPixel(6, 8, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(PixelAt(image, 3, 4), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(6, 8), RGB(1, 2, 3));
    // Logical 20 halves to device column 10, one past the last, and logical -2 to column -1; both
    // are refused.
    EXPECT_EQ(dc.SetPixel(20, 0, RGB(1, 2, 3)), CLR_INVALID);
    EXPECT_EQ(dc.GetPixel(-2, 0), CLR_INVALID);

    dc.SetMapMode(MM_TEXT);
    dc.FillSolidRect(CRect(2, 2, 5, 4), RGB(0, 255, 0));
    EXPECT_EQ(PixelsOf(image, RGB(0, 255, 0)).size(), 6u);
    // FillSolidRect leaves its colour behind as the background colour, whereas FillRect takes a
    // brush.
    EXPECT_EQ(dc.GetBkColor(), RGB(0, 255, 0));
    dc.FillRect(CRect(0, 0, 1, 10), CBrush(RGB(0, 0, 9)));
    EXPECT_EQ(PixelsOf(image, RGB(0, 0, 9)).size(), 10u);
}

TEST(CDCPixels, ClipLimitsDrawingAndIsSavedWithTheState)
{
    QImage image = MakeImage(20, 20);
    CDC dc(image);
    // Saved before clipping, as clips can only be narrowed by intersection; RestoreDC(-1) brings
    // back this latest state with the whole image open.
    dc.SaveDC();
    EXPECT_EQ(dc.IntersectClipRect(5, 5, 10, 10), SIMPLEREGION);
    dc.FillSolidRect(0, 0, 20, 20, kBlack);
    EXPECT_EQ(PixelsOf(image, kBlack).size(), 25u);
    // A pixel outside the clip cannot be read, even though it lies on the image.
    EXPECT_EQ(dc.GetPixel(4, 4), CLR_INVALID);
    // Intersects with the clip already set, 5 to 10, and not with the whole image, so nothing is
    // left.
    EXPECT_EQ(dc.IntersectClipRect(0, 0, 3, 3), NULLREGION);
    dc.RestoreDC(-1);
    dc.FillSolidRect(0, 0, 20, 20, kBlack);
    EXPECT_EQ(PixelsOf(image, kBlack).size(), 400u);
}
