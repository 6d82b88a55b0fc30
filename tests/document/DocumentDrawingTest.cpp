#include "DocumentTestSupport.h"

#include "platform/DC.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage BlankImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0x12, 0x34, 0x56));
    return image;
}

// An open polyline outline through two model points (punch points only).
COutline MakeLineOutline(CPoint a, CPoint b, WORD color)
{
    COutline outline;
    outline.m_DataType = COutline::kDataOutline;
    outline.m_Kind = COutline::kKindOpen;
    outline.m_Color = color;
    CPunchPoint p;
    p.x = a.x;
    p.y = a.y;
    p.attribute = PP_START;
    outline.m_PunchPoints.push_back(p);
    p.x = b.x;
    p.y = b.y;
    p.attribute = PP_LINE;
    outline.m_PunchPoints.push_back(p);
    outline.UpdateGeometry();
    return outline;
}

bool IsWhite(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

} // namespace

// The thumbnail is white inside a frame drawn with the context's pen, and the pattern
// fills the square inside the frame: a diagonal stitch line across a square design runs
// from near (1, 1) to near (62, 62) and leaves the off-diagonal pixels white.
TEST(DocumentDrawing, ThumbnailFitsTheDesignInsideTheFrame)
{
    CQV518KDoc doc;
    doc.AddOutline(MakeStitchOutline({{-2000, -2000}, {0, 0}, {2000, 2000}}, 1), true);
    QImage image = BlankImage(64, 64);
    {
        CDC dc(image);
        doc.DrawThumbnail(&dc);
    }
    // The frame: the default black pen on all four edges.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(image.pixel(i, 0), qRgb(0, 0, 0)) << i;
        EXPECT_EQ(image.pixel(0, i), qRgb(0, 0, 0)) << i;
        EXPECT_EQ(image.pixel(63, i), qRgb(0, 0, 0)) << i;
        EXPECT_EQ(image.pixel(i, 63), qRgb(0, 0, 0)) << i;
    }
    // The stitches in the palette colour of index 1 along the diagonal.
    const COLORREF red = doc.m_Palette[1];
    const QRgb stitch = qRgb(GetRValue(red), GetGValue(red), GetBValue(red));
    EXPECT_EQ(image.pixel(32, 32), stitch);
    EXPECT_EQ(image.pixel(5, 5), stitch);
    EXPECT_EQ(image.pixel(58, 58), stitch);
    EXPECT_TRUE(IsWhite(image, 10, 50));
    EXPECT_TRUE(IsWhite(image, 50, 10));
}

TEST(DocumentDrawing, EmptyDesignGivesAWhiteFramedThumbnail)
{
    CQV518KDoc doc;
    QImage image = BlankImage(64, 64);
    {
        CDC dc(image);
        doc.DrawThumbnail(&dc);
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    for (int y = 1; y < 63; ++y)
        for (int x = 1; x < 63; ++x)
            ASSERT_TRUE(IsWhite(image, x, y)) << x << "," << y;
}

TEST(DocumentDrawing, ImageOutlinesAreDrawnAndTheDesignIsNot)
{
    CQV518KDoc doc;
    doc.AddOutline(MakeLineOutline({-200, 0}, {200, 0}, 1), true);
    COutline image = MakeLineOutline({-200, 400}, {200, 400}, 2);
    doc.m_ImageOutlines.push_back(std::make_unique<COutline>(image));
    QImage picture = BlankImage(300, 300);
    {
        CDC dc(picture);
        // View units around the model origin (view 16384) onto the image, 1:1.
        dc.SetWindowOrg(16384 - 150, 16384 - 150);
        doc.DrawImageOutlines(&dc);
    }
    const QRgb background = qRgb(0x12, 0x34, 0x56);
    // The design outline (model y 0, view y 16384) is not drawn.
    EXPECT_EQ(picture.pixel(150, 150), background);
    // The image outline lies at model y 400, view y 16584: device y 350 is off the
    // image, so check something was drawn at all by moving the window.
    QImage second = BlankImage(300, 300);
    {
        CDC dc(second);
        dc.SetWindowOrg(16384 - 150, 16584 - 150);
        doc.DrawImageOutlines(&dc);
    }
    int drawn = 0;
    for (int x = 0; x < 300; ++x)
        drawn += second.pixel(x, 150) != background ? 1 : 0;
    EXPECT_GT(drawn, 100);
}
