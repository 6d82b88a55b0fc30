#include "platform/DC.h"
#include "support/PixelTesting.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

constexpr COLORREF kIconWhite = RGB(255, 255, 255);

// Icons 60001 (32 x 32: transparent, a red square at 8..23 and a blue pixel at the
// corner) and 60002 (16 x 24, green) come from the test data folder.
class CDCIcons : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QDir::addSearchPath("qvicons", QStringLiteral(QV_TEST_DATA_DIR "/icons"));
    }
};

} // namespace

TEST_F(CDCIcons, IconIsDrawnAtItsOwnSizeWithTransparency)
{
    QImage image = MakeImage(100, 100, RGB(1, 2, 3));
    CDC dc(image);
    EXPECT_TRUE(dc.DrawIcon(CPoint(10, 20), 60001));
    EXPECT_EQ(PixelAt(image, 10, 20), RGB(0, 0, 255));
    EXPECT_EQ(PixelsOf(image, RGB(255, 0, 0)).size(), 16u * 16u);
    EXPECT_EQ(PixelAt(image, 18, 28), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 33, 43), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 11, 21), RGB(1, 2, 3)); // transparent part
    EXPECT_EQ(PixelsNot(image, RGB(1, 2, 3)).size(), 16u * 16u + 1u);
}

TEST_F(CDCIcons, PositionIsLogicalButSizeStaysInPixels)
{
    QImage image = MakeImage(100, 100);
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(32767, 32767);
    dc.SetViewportExt(1000, 1000);
    dc.SetROP2(R2_XORPEN);                      // icons copy whatever the mode
    EXPECT_TRUE(dc.DrawIcon(1638, 983, 60002)); // device (50, 30)
    const auto green = PixelsOf(image, RGB(0, 255, 0));
    EXPECT_EQ(green.size(), 16u * 24u);
    EXPECT_EQ(*green.begin(), std::make_pair(50, 30));
    EXPECT_EQ(*green.rbegin(), std::make_pair(65, 53));
}

TEST_F(CDCIcons, SizesAndMissingIcons)
{
    EXPECT_EQ(CIcon::Load(60001).GetSize(), CSize(32, 32));
    EXPECT_EQ(CIcon::Load(60002).GetSize(), CSize(16, 24));
    EXPECT_TRUE(CIcon::Load(59999).IsNull());
    EXPECT_EQ(CIcon::Load(59999).GetSize(), CSize(0, 0));

    QImage image = MakeImage(40, 40);
    CDC dc(image);
    EXPECT_FALSE(dc.DrawIcon(0, 0, 59999));
    EXPECT_TRUE(PixelsNot(image, kIconWhite).empty());
}

TEST(CDCText, OpaqueTextFillsItsBoxTransparentTextDoesNot)
{
    QImage image = MakeImage(200, 60);
    CDC dc(image);
    const QString text = QStringLiteral("Number of data: 42");
    const CSize extent = dc.GetTextExtent(text);
    ASSERT_GT(extent.cx, 20);
    ASSERT_GT(extent.cy, 5);

    dc.SetTextColor(RGB(0, 0, 255));
    dc.SetBkColor(RGB(255, 255, 0));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    dc.TextOut(5, 2, text);
    const auto yellow = PixelsOf(image, RGB(255, 255, 0));
    const auto blue = PixelsOf(image, RGB(0, 0, 255));
    EXPECT_FALSE(blue.empty());
    EXPECT_EQ(yellow.size() + blue.size(), std::size_t(extent.cx) * extent.cy);
    for (auto [x, y] : blue)
        EXPECT_TRUE(x >= 5 && x < 5 + extent.cx && y >= 2 && y < 2 + extent.cy);

    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(5, 2 + extent.cy + 4, text);
    // Only text colour is added: no background, and no blended edge colours.
    EXPECT_EQ(PixelsOf(image, RGB(255, 255, 0)).size(), yellow.size());
    EXPECT_EQ(PixelsOf(image, RGB(0, 0, 255)).size(), 2 * blue.size());
    EXPECT_EQ(PixelsOf(image, kIconWhite).size() + PixelsOf(image, RGB(255, 255, 0)).size() +
                  PixelsOf(image, RGB(0, 0, 255)).size(),
              200u * 60u);
}

TEST(CDCText, FontHeightAndAlignment)
{
    QImage image = MakeImage(10, 10);
    CDC dc(image);
    CFont small, large;
    small.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("DejaVu Sans"));
    large.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("DejaVu Sans"));
    dc.SelectObject(small);
    const CSize smallExtent = dc.GetTextExtent(QStringLiteral("Hoop"));
    dc.SelectObject(large);
    const CSize largeExtent = dc.GetTextExtent(QStringLiteral("Hoop"));
    EXPECT_GT(largeExtent.cx, smallExtent.cx * 3 / 2);
    EXPECT_GT(largeExtent.cy, smallExtent.cy * 3 / 2);

    // A cell height gives text of about that height.
    CFont cell;
    cell.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 1, 0, 0, 0x31, QStringLiteral("Arial"));
    dc.SelectObject(cell);
    EXPECT_NEAR(dc.GetTextExtent(QStringLiteral("Version")).cy, 16, 2);

    // Right and bottom alignment put the text's box left of and above the point.
    QImage aligned = MakeImage(120, 60);
    CDC dc2(aligned);
    dc2.SetBkColor(RGB(0, 0, 0));
    dc2.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc2.TextOut(100, 50, QStringLiteral("mm"));
    const auto marked = PixelsNot(aligned, kIconWhite);
    ASSERT_FALSE(marked.empty());
    for (auto [x, y] : marked)
        EXPECT_TRUE(x < 100 && y < 50) << x << "," << y;
    EXPECT_TRUE(marked.count({99, 49}));
}

TEST(CDCText, DrawTextCentresOnOneLineAndMeasures)
{
    QImage image = MakeImage(100, 40);
    CDC dc(image);
    dc.SetBkMode(TRANSPARENT);
    CRect box(0, 0, 100, 40);
    dc.DrawText(QStringLiteral("STOP"), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const auto marked = PixelsNot(image, kIconWhite);
    ASSERT_FALSE(marked.empty());
    int left = 100, right = 0, top = 40, bottom = 0;
    for (auto [x, y] : marked) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    EXPECT_NEAR(left + right, 99, 4);
    EXPECT_NEAR(top + bottom, 39, 6);

    CRect measured(10, 10, 10, 10);
    const int height = dc.DrawText(QStringLiteral("STOP"), &measured, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(measured.Height(), height);
    EXPECT_EQ(measured.Size(), dc.GetTextExtent(QStringLiteral("STOP")));
}

TEST(CDCImages, BitBltCopiesAndInvertsBlocks)
{
    QImage source = MakeImage(8, 8, RGB(10, 20, 30));
    CDC src(source);
    src.SetPixel(2, 3, RGB(200, 100, 50));
    QImage target = MakeImage(20, 20);
    CDC dst(target);
    EXPECT_TRUE(dst.BitBlt(5, 5, 4, 4, &src, 1, 1, SRCCOPY));
    EXPECT_EQ(PixelsOf(target, RGB(10, 20, 30)).size(), 15u);
    EXPECT_EQ(PixelAt(target, 6, 7), RGB(200, 100, 50));
    EXPECT_TRUE(dst.BitBlt(5, 5, 4, 4, &src, 1, 1, SRCINVERT));
    EXPECT_EQ(PixelsOf(target, RGB(0, 0, 0)).size(), 16u);
    EXPECT_FALSE(dst.BitBlt(0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));

    QImage picture = MakeImage(2, 2, RGB(0, 128, 0));
    EXPECT_TRUE(dst.DrawImage(CRect(0, 0, 4, 3), picture));
    EXPECT_EQ(PixelsOf(target, RGB(0, 128, 0)).size(), 12u);
}
