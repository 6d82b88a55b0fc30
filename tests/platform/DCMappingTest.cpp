/*
 * Checks the coordinate arithmetic of a device context on small images: conversion between logical
 * and device units, the rules for map modes and extents, saving and restoring state, and the
 * replacing of pens and brushes. Most tests configure a CDC, convert a point, size or rectangle in
 * place and compare it with a value worked out by hand. The order of calls matters, because text
 * mode ignores extents and a saved level can be restored only while it is still on the stack.
 */
#include "platform/DC.h"
#include "support/PixelTesting.h"

#include <gtest/gtest.h>

namespace {

// One mapping with a logical point and the device point it must give. The tables fill it by
// position, so reordering the fields would silently change what the cases mean.
struct MappingCase
{
    CPoint windowOrg;
    CSize windowExt;
    CPoint viewportOrg;
    CSize viewportExt;
    CPoint logical;
    CPoint device;
};

// The mode has to come first: in text mode the extents that follow would be ignored.
void Apply(CDC& dc, const MappingCase& c)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(c.windowOrg);
    dc.SetWindowExt(c.windowExt);
    dc.SetViewportOrg(c.viewportOrg);
    dc.SetViewportExt(c.viewportExt);
}

} // namespace

TEST(CDCMapping, LogicalToDeviceRoundsHalfAwayFromZero)
{
    // In the first case 16384 * 1000 / 32767 is 500.02, hence 500. In the second, 1 / 2 is exactly
    // a half and goes to 1, or to -1 for the negative coordinate, while the quarter in the third
    // goes to 0.
    const MappingCase cases[] = {
        // The view's mapping: whole view range onto 1000 pixels.
        {{0, 0}, {32767, 32767}, {0, 0}, {1000, 1000}, {16384, 32767}, {500, 1000}},
        // Halves go away from zero on both sides.
        {{0, 0}, {2, 2}, {0, 0}, {1, 1}, {1, -1}, {1, -1}},
        {{0, 0}, {4, 4}, {0, 0}, {1, 1}, {1, -1}, {0, 0}},
        // Origins: D = (L - windowOrg) * scale + viewportOrg.
        {{100, 200}, {1, 1}, {10, 20}, {3, 2}, {101, 199}, {13, 18}},
        // A negative extent flips that axis.
        {{0, 0}, {10, -10}, {50, 50}, {10, 10}, {5, 5}, {55, 45}},
    };
    QImage image = MakeImage(4, 4);
    for (const MappingCase& c : cases) {
        // A fresh context for each case keeps one mapping from leaking into the next.
        CDC dc(image);
        Apply(dc, c);
        CPoint p = c.logical;
        dc.LPtoDP(&p);
        EXPECT_EQ(p, c.device) << c.logical.x << "," << c.logical.y;
    }
}

// A round trip holds only if it starts on the coarser grid: rounding on the finer one then loses
// less than half a coarse unit, which the way back rounds off.
TEST(CDCMapping, RoundTripsRecoverTheFinerCoordinate)
{
    QImage image = MakeImage(4, 4);
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(32767, 32767);
    dc.SetWindowOrg(1234, 567);
    dc.SetViewportOrg(-40, 13);
    // Zoomed in: every logical point survives logical -> device -> logical.
    for (int ext : {32767, 40000, 65534, 100003}) {
        // The extra 7 gives the axes different scales, so swapping them would show. With 40000, x
        // = -300 lies 1534 units left of the origin, giving -1872.6, rounded to -1873; going back
        // gives -1534.3, so -300 again.
        dc.SetViewportExt(ext, ext + 7);
        for (int v = -300; v <= 33000; v += 97) {
            CPoint p(v, 32767 - v);
            dc.LPtoDP(&p);
            dc.DPtoLP(&p);
            ASSERT_EQ(p, CPoint(v, 32767 - v)) << ext;
        }
    }
    // Zoomed out: every device point survives device -> logical -> device.
    for (int ext : {1, 999, 16383, 32767}) {
        dc.SetViewportExt(ext, ext);
        for (int d = -500; d <= 1500; d += 7) {
            CPoint p(d, -d);
            dc.DPtoLP(&p);
            dc.LPtoDP(&p);
            ASSERT_EQ(p, CPoint(d, -d)) << ext;
        }
    }
}

TEST(CDCMapping, TextModeIgnoresExtentsAndKeepsOrigins)
{
    QImage image = MakeImage(4, 4);
    CDC dc(image);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    // The setter returns the extents in force before the call, here the fixed 1 by 1 of text mode.
    EXPECT_EQ(dc.SetWindowExt(100, 100), CSize(1, 1));
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
    dc.SetWindowOrg(10, 10);
    dc.SetViewportOrg(1, 2);
    CPoint p(15, 20);
    dc.LPtoDP(&p);
    // Only the origins count: 15 - 10 + 1 = 6 and 20 - 10 + 2 = 12.
    EXPECT_EQ(p, CPoint(6, 12));

    // Leaving the anisotropic mode for text mode drops the extents.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(30, 30);
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetViewportExt(), CSize(1, 1));
    // An unknown mode returns 0 and leaves the current one in place.
    EXPECT_EQ(dc.SetMapMode(12345), 0);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

TEST(CDCMapping, ZeroExtentsAreRefusedAndIsotropicKeepsOneScale)
{
    QImage image = MakeImage(4, 4);
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 20);
    // A zero on either axis refuses the pair as a whole, so the 5 must not get through either.
    EXPECT_EQ(dc.SetWindowExt(0, 5), CSize(0, 0));
    EXPECT_EQ(dc.SetViewportExt(5, 0), CSize(0, 0));
    EXPECT_EQ(dc.GetWindowExt(), CSize(10, 20));

    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(100, 100);
    // The scales asked for are 4 across and 2 down. The window extents are set first because the
    // viewport is fitted against them.
    dc.SetViewportExt(400, -200);
    // The larger scale gives way: both axes map 100 units onto 200 pixels, y flipped.
    EXPECT_EQ(dc.GetViewportExt(), CSize(200, -200));
}

TEST(CDCMapping, SizesAndRectanglesConvert)
{
    QImage image = MakeImage(4, 4);
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(400, -400);
    dc.SetViewportExt(100, 100);
    dc.SetWindowOrg(1000, 1000);
    CSize size(400, 3);
    dc.LPtoDP(&size);
    // Sizes use the absolute scale and no origin; 0.75 rounds to 1.
    EXPECT_EQ(size, CSize(100, 1));
    dc.DPtoLP(&size);
    // The trip back is lossy: the 3 that became one pixel returns as 4.
    EXPECT_EQ(size, CSize(400, 4));
    RECT r{1000, 1000, 1400, 1400};
    dc.LPtoDP(&r);
    // Corners convert as points, with origin and sign, and are not put in order: the bottom ends
    // up above the top, since 400 * 100 / -400 is -100.
    EXPECT_EQ(r, (RECT{0, 0, 100, -100}));
    dc.DPtoLP(&r);
    EXPECT_EQ(r, (RECT{1000, 1000, 1400, 1400}));
}

TEST(CDCMapping, SaveAndRestoreBringBackTheWholeState)
{
    QImage image = MakeImage(20, 20);
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(32767, 32767);
    dc.SetViewportExt(500, 500);
    dc.SetViewportOrg(3, 4);
    const CPen pen(PS_DOT, 0, RGB(1, 2, 3));
    const CBrush brush(RGB(4, 5, 6));
    CFont font;
    font.CreatePointFont(90, QStringLiteral("DejaVu Sans"));
    dc.SelectObject(pen);
    dc.SelectObject(brush);
    dc.SelectObject(font);
    dc.SetROP2(R2_NOTXORPEN);
    dc.SetTextColor(RGB(7, 8, 9));
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(100, 200);
    dc.IntersectClipRect(0, 0, 16384, 16384);

    const int level = dc.SaveDC();
    EXPECT_EQ(level, 1);
    // Overwrites the saved settings, so that anything the restore misses shows up below. Entering
    // text mode also drops the extents.
    dc.SetMapMode(MM_TEXT);
    dc.SetViewportOrg(0, 0);
    dc.SelectStockObject(NULL_BRUSH);
    dc.SelectStockObject(WHITE_PEN);
    dc.SelectStockObject(SYSTEM_FONT);
    dc.SetROP2(R2_COPYPEN);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(OPAQUE);
    dc.MoveTo(1, 1);
    dc.SelectClipRgn(nullptr);
    // This second level holds the text-mode state, so restoring the wrong level would fail the
    // checks that follow.
    EXPECT_EQ(dc.SaveDC(), 2);

    EXPECT_TRUE(dc.RestoreDC(-2)); // the first level, dropping the second
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt(), CSize(32767, 32767));
    EXPECT_EQ(dc.GetViewportExt(), CSize(500, 500));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(3, 4));
    EXPECT_EQ(dc.GetCurrentPen(), pen);
    EXPECT_EQ(dc.GetCurrentBrush(), brush);
    EXPECT_EQ(dc.GetCurrentFont(), font);
    EXPECT_EQ(dc.GetROP2(), R2_NOTXORPEN);
    EXPECT_EQ(dc.GetTextColor(), RGB(7, 8, 9));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(100, 200));
    RECT clip;
    EXPECT_EQ(dc.GetClipBox(&clip), SIMPLEREGION);
    // The device's 20 x 20 pixels from the viewport origin on, back in logical units.
    EXPECT_EQ(clip, (RECT{0, 0, 1114, 1049}));
    EXPECT_FALSE(dc.RestoreDC(1)); // gone with the restore
    EXPECT_FALSE(dc.RestoreDC(0));
    EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST(CDCObjects, SelectObjectReturnsThePreviousOne)
{
    QImage image = MakeImage(4, 4);
    CDC dc(image);
    EXPECT_EQ(dc.GetCurrentPen(), CPen::Stock(BLACK_PEN));
    EXPECT_EQ(dc.GetCurrentBrush(), CBrush::Stock(WHITE_BRUSH));

    const CPen red(PS_SOLID, 0, RGB(255, 0, 0));
    const CPen previous = dc.SelectObject(red);
    EXPECT_EQ(previous, CPen::Stock(BLACK_PEN));
    EXPECT_EQ(dc.SelectObject(previous), red);

    const CGdiObject oldBrush = dc.SelectStockObject(NULL_BRUSH);
    // Stock objects come back as a variant; asserting the type first keeps the std::get below from
    // throwing.
    ASSERT_TRUE(std::holds_alternative<CBrush>(oldBrush));
    EXPECT_EQ(std::get<CBrush>(oldBrush), CBrush::Stock(WHITE_BRUSH));
    EXPECT_TRUE(dc.GetCurrentBrush().IsHollow());
    dc.SelectObject(oldBrush);
    EXPECT_EQ(dc.GetCurrentBrush(), CBrush::Stock(WHITE_BRUSH));

    // An object never created is refused and changes nothing.
    EXPECT_FALSE(dc.SelectObject(CPen()).IsCreated());
    EXPECT_EQ(dc.GetCurrentPen(), CPen::Stock(BLACK_PEN));
    EXPECT_FALSE(std::get<CPen>(dc.SelectStockObject(999)).IsCreated());

    CPen pen;
    EXPECT_TRUE(pen.CreatePen(PS_DOT, 0, RGB(1, 1, 1)));
    // A pen that already exists must be deleted before it can be created anew.
    EXPECT_FALSE(pen.CreatePen(PS_SOLID, 0, RGB(1, 1, 1)));
    pen.DeleteObject();
    EXPECT_FALSE(pen.IsCreated());
    // The pen is empty again by now, so it is the arguments that are refused.
    EXPECT_FALSE(pen.CreateUserStylePen(1, 0, {2, 0}));
}
