#include "platform/DC.h"
#include "support/PixelTesting.h"

#include <QRect>
#include <gtest/gtest.h>

#include <algorithm>

namespace dc_escapement_test {

constexpr COLORREF kPaper = RGB(255, 255, 255);

// The bounds of every pixel that is not paper.
QRect InkBounds(const QImage& image)
{
    QRect bounds;
    for (auto [x, y] : PixelsNot(image, kPaper))
        bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Draws the text with its reference point at (x, y), left-top aligned, in a 10-pixel
// serif font turned by the escapement (tenths of a degree).
QImage Drawn(int escapement, int x, int y, const QString& text, CRect* dirty = nullptr)
{
    QImage image = MakeImage(120, 120, kPaper);
    CDC dc(image);
    CFont font;
    font.CreateFont(10, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, 0, 4, 0, 2, 0x12,
                    QStringLiteral("DejaVu Serif"));
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TakeDirtyRect();
    dc.TextOut(x, y, text);
    if (dirty != nullptr)
        *dirty = dc.TakeDirtyRect();
    return image;
}

} // namespace dc_escapement_test

using namespace dc_escapement_test;

// A vertical ruler's label: escapement 900 turns the line a quarter turn counter-clockwise
// about its reference point, so it runs upwards from the point and its glyphs lie right of
// it; the upright line's width becomes the height and its height the width.
TEST(CDCTextEscapement, QuarterTurnRunsUpwardsRightOfThePoint)
{
    const QString label = QStringLiteral("-1200");
    const QRect upright = InkBounds(Drawn(0, 10, 10, label));
    ASSERT_FALSE(upright.isEmpty());
    ASSERT_GT(upright.width(), upright.height());

    CRect dirty;
    const QImage turnedImage = Drawn(900, 40, 90, label, &dirty);
    const QRect turned = InkBounds(turnedImage);
    ASSERT_FALSE(turned.isEmpty());
    EXPECT_GT(turned.height(), turned.width());
    EXPECT_NEAR(turned.height(), upright.width(), 1);
    EXPECT_NEAR(turned.width(), upright.height(), 1);
    // The upright ink starts (x0, y0) right of and below its point; turned, it starts x0
    // above the point and y0 right of it.
    const int x0 = upright.left() - 10;
    const int y0 = upright.top() - 10;
    EXPECT_NEAR(turned.bottom(), 90 - 1 - x0, 1);
    EXPECT_NEAR(turned.left(), 40 + y0, 1);
    // Every changed pixel lies within the reported dirty rectangle.
    for (auto [x, y] : PixelsNot(turnedImage, kPaper))
        EXPECT_TRUE(dirty.PtInRect(CPoint(x, y))) << x << "," << y;
}

// Half a turn: upside down, left of and above the point. A full turn is upright again.
TEST(CDCTextEscapement, HalfAndFullTurns)
{
    const QString label = QStringLiteral("250");
    const QRect upright = InkBounds(Drawn(0, 10, 10, label));
    const QRect half = InkBounds(Drawn(1800, 80, 80, label));
    ASSERT_FALSE(half.isEmpty());
    EXPECT_NEAR(half.width(), upright.width(), 1);
    EXPECT_NEAR(half.height(), upright.height(), 1);
    EXPECT_LT(half.right(), 80);
    EXPECT_LT(half.bottom(), 80);
    EXPECT_EQ(Drawn(3600, 10, 10, label), Drawn(0, 10, 10, label));
}
