#include "model/StitchDrawing.h"
#include "model/SafeConvert.h"
#include "platform/DC.h"
#include "support/PixelTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <set>
#include <utility>

namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr COLORREF kStitchWhite = RGB(255, 255, 255);
constexpr COLORREF kStitchBlack = RGB(0, 0, 0);

CNeedlePoint StitchNeedle(int x, int y, int kind, WORD colour = 0)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_Color = colour;
    return p;
}

// Pixels of a horizontal run y, x0..x1 (inclusive); with a dot pattern only its on
// pixels (3 on, 3 off from x0).
Pixels HRun(int y, int x0, int x1, bool dotted = false)
{
    Pixels p;
    for (int x = x0; x <= x1; ++x) {
        if (!dotted || (x - x0) % 6 < 3)
            p.emplace(x, y);
    }
    return p;
}

Pixels Join(std::initializer_list<Pixels> parts)
{
    Pixels all;
    for (const Pixels& p : parts)
        all.insert(p.begin(), p.end());
    return all;
}

} // namespace

// Each segment takes the pen of its end point's kind: feed, stitch, stitch, feed gives
// solid, solid, dotted; the device's own pen comes back afterwards.
TEST(DrawNeedlePoints, SegmentsTakeThePenOfTheirEndPoint)
{
    QImage image = MakeImage(40, 10);
    CDC dc(image);
    const CPen own(PS_SOLID, 3, RGB(1, 2, 3));
    dc.SelectObject(own);
    const CNeedlePointArray points{StitchNeedle(2, 5, kNeedleFeed), StitchNeedle(12, 5, kNeedleStitch),
                                   StitchNeedle(22, 5, kNeedleStitch), StitchNeedle(32, 5, kNeedleFeed)};
    DrawNeedlePoints(&dc, kStitchBlack, R2_COPYPEN, points, false);
    EXPECT_EQ(PixelsNot(image, kStitchWhite), Join({HRun(5, 2, 21), HRun(5, 22, 31, true)}))
        << Picture(image, kStitchWhite);
    EXPECT_EQ(PixelsOf(image, kStitchBlack).size(), PixelsNot(image, kStitchWhite).size());
    EXPECT_EQ(dc.GetCurrentPen(), own);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
}

// A run of feeds keeps one dash pattern across its segments, since the pen changes
// only where the kind does.
TEST(DrawNeedlePoints, DashPatternRunsOnAlongFeeds)
{
    QImage image = MakeImage(40, 10);
    CDC dc(image);
    const CNeedlePointArray points{StitchNeedle(2, 5, kNeedleStitch), StitchNeedle(6, 5, kNeedleFeed),
                                   StitchNeedle(10, 5, kNeedleFeed), StitchNeedle(20, 5, kNeedleFeed)};
    DrawNeedlePoints(&dc, kStitchBlack, R2_COPYPEN, points, false);
    EXPECT_EQ(PixelsNot(image, kStitchWhite), HRun(5, 2, 19, true)) << Picture(image, kStitchWhite);
}

// XOR drawing is done in NOT-XOR, so on the white view the colour shows as itself;
// drawing twice restores the image and the old mode stays.
TEST(DrawNeedlePoints, XorDrawsAsNotXorAndIsReversible)
{
    const COLORREF background = RGB(0x33, 0x66, 0x99);
    const COLORREF pen = RGB(0x0F, 0xF0, 0x55);
    QImage image = MakeImage(30, 10, background);
    const QImage before = image;
    CDC dc(image);
    dc.SetROP2(R2_MERGEPEN);
    const CNeedlePointArray points{StitchNeedle(2, 5, kNeedleStitch), StitchNeedle(12, 5, kNeedleStitch)};
    DrawNeedlePoints(&dc, pen, R2_XORPEN, points, false);
    EXPECT_EQ(dc.GetROP2(), R2_MERGEPEN);
    EXPECT_EQ(PixelAt(image, 5, 5), ~(pen ^ background) & 0xFFFFFF);
    EXPECT_EQ(PixelsNot(image, background), HRun(5, 2, 11));
    DrawNeedlePoints(&dc, pen, R2_XORPEN, points, false);
    EXPECT_EQ(image, before);

    QImage white = MakeImage(30, 10);
    CDC whiteDc(white);
    DrawNeedlePoints(&whiteDc, pen, R2_XORPEN, points, false);
    EXPECT_EQ(PixelAt(white, 5, 5), pen);
}

// Plain polylines draw white as white; the list form draws the same as the array.
TEST(DrawNeedlePoints, WhiteStaysWhiteAndListMatchesArray)
{
    const CNeedlePointArray points{StitchNeedle(2, 5, kNeedleStitch), StitchNeedle(12, 5, kNeedleStitch),
                                   StitchNeedle(12, 9, kNeedleFeed)};
    QImage image = MakeImage(20, 12, kStitchBlack);
    CDC dc(image);
    DrawNeedlePoints(&dc, kStitchWhite, R2_COPYPEN, points, false);
    EXPECT_EQ(PixelAt(image, 5, 5), kStitchWhite);

    QImage fromList = MakeImage(20, 12, kStitchBlack);
    CDC listDc(fromList);
    DrawNeedlePointList(&listDc, kStitchWhite, R2_COPYPEN,
                        std::list<CNeedlePoint>(points.begin(), points.end()), false);
    EXPECT_EQ(fromList, image);
}

// Model positions go through ModelToView: model (0, 0) is view 16384, and the window
// origin puts that on device pixel 10.
TEST(DrawNeedlePoints, ConvertsModelToView)
{
    QImage image = MakeImage(40, 20);
    CDC dc(image);
    dc.SetWindowOrg(16384 - 10, 16384 - 10);
    const CNeedlePointArray points{StitchNeedle(0, 0, kNeedleStitch), StitchNeedle(20, 0, kNeedleStitch)};
    DrawNeedlePoints(&dc, kStitchBlack, R2_COPYPEN, points, true);
    EXPECT_EQ(PixelsNot(image, kStitchWhite), HRun(10, 10, 19));
    DrawNeedlePoints(&dc, kStitchBlack, R2_COPYPEN, {points[0]}, true); // one point: nothing
    EXPECT_EQ(PixelsNot(image, kStitchWhite), HRun(10, 10, 19));
}

TEST(IsStitchLengthInRange, ComparesHundredthsWithTheLimitsIncluded)
{
    struct Case
    {
        int dx;
        int dy;
        double maximum;
        double minimum;
        bool inside;
    };
    const Case cases[] = {
        {0, 0, 12.0, 0.05, false},                          // 0 < 5
        {12, 0, 12.0, 0.05, true},                          // 1200 <= 1200
        {13, 0, 12.0, 0.05, false}, {3, 4, 5.0, 5.0, true}, // on both limits at once
        {1, 1, 1.41, 0.0, true},                            // sqrt(2): 141 hundredths
        {1, 1, 1.40, 0.0, false},   {1, 1, 2.0, 1.42, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            IsStitchLengthInRange(StitchNeedle(0, 0, 0), StitchNeedle(c.dx, c.dy, 0), c.maximum, c.minimum),
            c.inside)
            << c.dx << "," << c.dy;
    }
}

// The test runs on squared lengths in integers and must decide as the hundredths of the
// hypot distance do, for every stitch, with each limit just below, at and just above the
// stitch's own hundredths: all stitches up to 300 units in x and y, stitches around
// 10485.76 units where the integer test hands over to the hundredths, and differences
// spanning the whole int range.
TEST(IsStitchLengthInRange, DecidesAsTheHundredthsOfTheHypotDistance)
{
    const auto hundredths = [](double v) { return TruncToUInt(100.0 * v + 0.1); };
    const auto byTheRule = [&](CNeedlePoint a, CNeedlePoint b, double maximum, double minimum) {
        const unsigned int length = hundredths(std::hypot(double(b.x) - a.x, double(b.y) - a.y));
        return hundredths(minimum) <= length && length <= hundredths(maximum);
    };
    int mismatches = 0;
    const auto checkAround = [&](CNeedlePoint a, CNeedlePoint b) {
        const long long length = hundredths(std::hypot(double(b.x) - a.x, double(b.y) - a.y));
        for (long long low = length - 1; low <= length + 1; ++low) {
            for (long long high = length - 1; high <= length + 1; ++high) {
                const double minimum = double(std::max(low, 0LL)) / 100.0, maximum = double(high) / 100.0;
                if (IsStitchLengthInRange(a, b, maximum, minimum) != byTheRule(a, b, maximum, minimum) &&
                    ++mismatches <= 5)
                    ADD_FAILURE() << "(" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ") limits "
                                  << minimum << ".." << maximum;
            }
        }
    };
    for (int dx = 0; dx <= 300; ++dx) {
        for (int dy = 0; dy <= 300; ++dy)
            checkAround(StitchNeedle(-7, 11, 0), StitchNeedle(-7 + (dx % 2 == 0 ? dx : -dx), 11 - dy, 0));
    }
    for (int dx = 10470; dx <= 10490; ++dx) {
        for (int dy = 0; dy <= 2000; ++dy)
            checkAround(StitchNeedle(0, 0, 0), StitchNeedle(dx, dy, 0));
    }
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    const CNeedlePoint corners[] = {StitchNeedle(kMin, kMin, 0), StitchNeedle(kMax, kMax, 0),
                                    StitchNeedle(kMin, kMax, 0), StitchNeedle(kMax, 0, 0)};
    for (const CNeedlePoint& a : corners) {
        for (const CNeedlePoint& b : corners) {
            for (double maximum : {100.0, 10000.0, 1e12}) {
                EXPECT_EQ(IsStitchLengthInRange(a, b, maximum, 0.0), byTheRule(a, b, maximum, 0.0));
                EXPECT_EQ(IsStitchLengthInRange(a, b, 1e12, maximum), byTheRule(a, b, 1e12, maximum));
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Palette colours by the end point's colour index, white as F5F5F5, stitches beyond the
// limits in red, feeds dotted.
TEST(DrawColoredNeedlePoints, ColoursByIndexRedForBadLengthsAndVisibleWhite)
{
    const CColorArray palette{RGB(0, 0, 0), RGB(0, 200, 0), kStitchWhite};
    QImage image = MakeImage(80, 10, RGB(40, 40, 40));
    CDC dc(image);
    const CPen own(PS_DOT, 0, RGB(9, 9, 9));
    dc.SelectObject(own);
    dc.SetROP2(R2_COPYPEN);
    const CNeedlePointArray points{
        StitchNeedle(2, 5, kNeedleStitch, 0),  StitchNeedle(12, 5, kNeedleStitch, 1), // green
        StitchNeedle(22, 5, kNeedleStitch, 2),                                        // white -> F5F5F5
        StitchNeedle(52, 5, kNeedleStitch, 1),                                        // 30 long: red
        StitchNeedle(62, 5, kNeedleFeed, 1),                                          // dotted green
        StitchNeedle(72, 5, kNeedleStitch, 0),                                        // black
    };
    DrawColoredNeedlePoints(&dc, palette, 20.0, 1.0, points, true, true, false);
    EXPECT_EQ(PixelsOf(image, RGB(0, 200, 0)), Join({HRun(5, 2, 11), HRun(5, 52, 61, true)}));
    EXPECT_EQ(PixelsOf(image, kVisibleWhite), HRun(5, 12, 21));
    EXPECT_TRUE(PixelsOf(image, kStitchWhite).empty());
    EXPECT_EQ(PixelsOf(image, RGB(255, 0, 0)), HRun(5, 22, 51));
    EXPECT_EQ(PixelsOf(image, kStitchBlack), HRun(5, 62, 71));
    EXPECT_EQ(dc.GetCurrentPen(), own);
}

// Hidden stitches only move the pen, so the following feed starts at the last stitch
// point; the drawing mode is left as the caller set it.
TEST(DrawColoredNeedlePoints, HiddenStitchesMoveThePen)
{
    const CColorArray palette{kStitchBlack};
    const CNeedlePointArray points{StitchNeedle(2, 5, kNeedleStitch), StitchNeedle(12, 5, kNeedleStitch),
                                   StitchNeedle(22, 5, kNeedleStitch), StitchNeedle(34, 5, kNeedleFeed),
                                   StitchNeedle(40, 5, kNeedleStitch)};
    QImage feedsOnly = MakeImage(50, 10);
    CDC dc(feedsOnly);
    dc.SetROP2(R2_NOTXORPEN);
    DrawColoredNeedlePoints(&dc, palette, 100.0, 0.0, points, false, true, false);
    EXPECT_EQ(dc.GetROP2(), R2_NOTXORPEN);
    EXPECT_EQ(PixelsNot(feedsOnly, kStitchWhite), HRun(5, 22, 33, true)) << Picture(feedsOnly, kStitchWhite);

    QImage stitchesOnly = MakeImage(50, 10);
    CDC dc2(stitchesOnly);
    DrawColoredNeedlePoints(&dc2, palette, 100.0, 0.0, points, true, false, false);
    EXPECT_EQ(PixelsNot(stitchesOnly, kStitchWhite), Join({HRun(5, 2, 21), HRun(5, 34, 39)}));
}

// A colour index the palette has no entry for (a damaged file's, one past the end or
// the largest a WORD holds) draws in black and never throws; an empty palette draws
// every segment black.
TEST(DrawColoredNeedlePoints, ColourIndexOutsideThePaletteDrawsBlack)
{
    const COLORREF green = RGB(0, 200, 0);
    const CNeedlePointArray points{StitchNeedle(2, 5, kNeedleStitch), StitchNeedle(12, 5, kNeedleStitch, 1),
                                   StitchNeedle(22, 5, kNeedleStitch, 3),
                                   StitchNeedle(32, 5, kNeedleFeed, 0xFFFF),
                                   StitchNeedle(42, 5, kNeedleStitch, 1)};
    QImage image = MakeImage(50, 10);
    CDC dc(image);
    EXPECT_NO_THROW(DrawColoredNeedlePoints(&dc, {kStitchWhite, green, kStitchWhite}, 100.0, 0.0, points,
                                            true, true, false));
    EXPECT_EQ(PixelsOf(image, green), Join({HRun(5, 2, 11), HRun(5, 32, 41)}));
    EXPECT_EQ(PixelsOf(image, kStitchBlack), Join({HRun(5, 12, 21), HRun(5, 22, 31, true)}));

    QImage none = MakeImage(50, 10);
    CDC dc2(none);
    EXPECT_NO_THROW(DrawColoredNeedlePoints(&dc2, {}, 100.0, 0.0, points, true, true, false));
    EXPECT_EQ(PixelsOf(none, kStitchBlack), Join({HRun(5, 2, 21), HRun(5, 22, 31, true), HRun(5, 32, 41)}));
}

TEST(PaletteColor, EntriesByIndexAndBlackOutsideThePalette)
{
    const CColorArray palette{RGB(1, 2, 3), RGB(4, 5, 6)};
    EXPECT_EQ(PaletteColor(palette, 0), RGB(1, 2, 3));
    EXPECT_EQ(PaletteColor(palette, 1), RGB(4, 5, 6));
    for (std::size_t outside :
         {std::size_t{2}, std::size_t{16}, std::size_t{0xFFFF}, std::numeric_limits<std::size_t>::max()})
        EXPECT_EQ(PaletteColor(palette, outside), kStitchBlack) << outside;
    EXPECT_EQ(PaletteColor({}, 0), kStitchBlack);
}

// The neutral drawing: stitches solid grey, feeds dotted grey, each move on its own.
TEST(DrawStitchAndFeedSegments, DrawOnlyTheirKindInGrey)
{
    const CNeedlePointArray points{StitchNeedle(2, 5, kNeedleStitch), StitchNeedle(12, 5, kNeedleStitch),
                                   StitchNeedle(22, 5, kNeedleFeed), StitchNeedle(32, 5, kNeedleFeed),
                                   StitchNeedle(42, 5, kNeedleStitch)};
    QImage stitches = MakeImage(50, 10);
    CDC dc(stitches);
    DrawStitchSegments(&dc, points, false);
    EXPECT_EQ(PixelsOf(stitches, kNeutralStitchColor), Join({HRun(5, 2, 11), HRun(5, 32, 41)}));
    EXPECT_EQ(PixelsNot(stitches, kStitchWhite), PixelsOf(stitches, kNeutralStitchColor));

    QImage feeds = MakeImage(50, 10);
    CDC dc2(feeds);
    DrawFeedSegments(&dc2, points, false);
    // Each feed starts its own pattern.
    EXPECT_EQ(PixelsOf(feeds, kNeutralStitchColor), Join({HRun(5, 12, 21, true), HRun(5, 22, 31, true)}));
    EXPECT_EQ(PixelsNot(feeds, kStitchWhite), PixelsOf(feeds, kNeutralStitchColor));
}

namespace {

// A closed square of side 20 model units at model (0, 0): view 16384..16394, drawn
// with the window origin putting view 16384 on device pixel 5.
CPunchPointArray ModelSquare()
{
    return {CPunchPoint(0, 0, PP_START), CPunchPoint(20, 0, PP_LINE), CPunchPoint(20, 20, PP_LINE),
            CPunchPoint(0, 20, PP_LINE), CPunchPoint(0, 0, PP_CLOSING_LINE)};
}

Pixels SquareBorder(int x0, int y0, int side)
{
    Pixels p;
    for (int i = 0; i <= side; ++i) {
        p.emplace(x0 + i, y0);
        p.emplace(x0 + i, y0 + side);
        p.emplace(x0, y0 + i);
        p.emplace(x0 + side, y0 + i);
    }
    return p;
}

} // namespace

TEST(DrawOutlinePunchPoints, DrawsTheShapesInModelOrViewUnits)
{
    QImage model = MakeImage(30, 30);
    CDC dc(model);
    dc.SetWindowOrg(16384 - 5, 16384 - 5);
    EXPECT_TRUE(DrawOutlinePunchPoints(&dc, RGB(0, 0, 200), R2_COPYPEN, false, ModelSquare()));
    EXPECT_EQ(PixelsOf(model, RGB(0, 0, 200)), SquareBorder(5, 5, 10)) << Picture(model, kStitchWhite);
    EXPECT_EQ(PixelsNot(model, kStitchWhite), SquareBorder(5, 5, 10));

    CPunchPointArray view = ModelSquare();
    for (CPunchPoint& p : view) {
        if (p.attribute != PP_CLOSING_LINE) {
            p.x = 16384 + p.x / 2;
            p.y = 16384 + p.y / 2;
        }
    }
    QImage inView = MakeImage(30, 30);
    CDC viewDc(inView);
    viewDc.SetWindowOrg(16384 - 5, 16384 - 5);
    EXPECT_TRUE(DrawOutlinePunchPoints(&viewDc, RGB(0, 0, 200), R2_COPYPEN, true, view));
    EXPECT_EQ(inView, model);
}

TEST(DrawOutlinePunchPoints, WhiteIsF5F5F5AndXorInvertsTheColour)
{
    QImage white = MakeImage(30, 30, kStitchBlack);
    CDC dc(white);
    dc.SetWindowOrg(16384 - 5, 16384 - 5);
    EXPECT_TRUE(DrawOutlinePunchPoints(&dc, kStitchWhite, R2_COPYPEN, false, ModelSquare()));
    EXPECT_EQ(PixelsOf(white, kVisibleWhite), SquareBorder(5, 5, 10));

    // Black in XOR is drawn with white: each pixel of the background inverted.
    const COLORREF background = RGB(0x33, 0x66, 0x99);
    QImage xored = MakeImage(30, 30, background);
    const QImage before = xored;
    CDC xorDc(xored);
    xorDc.SetWindowOrg(16384 - 5, 16384 - 5);
    EXPECT_TRUE(DrawOutlinePunchPoints(&xorDc, kStitchBlack, R2_XORPEN, false, ModelSquare()));
    EXPECT_EQ(PixelsOf(xored, background ^ 0xFFFFFF), SquareBorder(5, 5, 10));
    EXPECT_EQ(xorDc.GetROP2(), R2_COPYPEN);
    EXPECT_TRUE(DrawOutlinePunchPoints(&xorDc, kStitchBlack, R2_XORPEN, false, ModelSquare()));
    EXPECT_EQ(xored, before);
}

TEST(DrawOutlinePunchPoints, FewerThanTwoPointsOrAnIllFormedPathDrawNothing)
{
    QImage image = MakeImage(30, 30);
    CDC dc(image);
    dc.SetWindowOrg(16384 - 5, 16384 - 5);
    EXPECT_FALSE(DrawOutlinePunchPoints(&dc, kStitchBlack, R2_COPYPEN, false, {CPunchPoint(0, 0, PP_START)}));
    EXPECT_FALSE(DrawOutlinePunchPoints(&dc, kStitchBlack, R2_COPYPEN, false, {}));
    // A path that does not begin with its start point.
    EXPECT_FALSE(DrawOutlinePunchPoints(&dc, kStitchBlack, R2_COPYPEN, false,
                                        {CPunchPoint(0, 0, PP_LINE), CPunchPoint(20, 0, PP_LINE)}));
    EXPECT_TRUE(PixelsNot(image, kStitchWhite).empty());
}
