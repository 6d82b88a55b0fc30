#include "platform/DC.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage WhiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(CDC, LineToExcludesItsEndPixel)
{
    QImage image = WhiteImage(20, 20);
    CDC dc(image);
    dc.MoveTo(2, 5);
    EXPECT_TRUE(dc.LineTo(10, 5));
    for (int x = 2; x < 10; ++x)
        EXPECT_EQ(dc.GetPixel(x, 5), RGB(0, 0, 0)) << x;
    EXPECT_EQ(dc.GetPixel(10, 5), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(1, 5), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10, 5));
}

TEST(CDC, XorLineTwiceRestoresTheImage)
{
    QImage image = WhiteImage(40, 40);
    image.setPixel(5, 5, qRgb(10, 200, 30));
    const QImage before = image.copy();
    CDC dc(image);
    dc.SelectObject(CPen(PS_SOLID, 0, RGB(0, 0, 255)));
    dc.SetROP2(R2_XORPEN);
    const CPoint path[] = {{1, 1}, {30, 7}, {3, 35}, {30, 30}, {1, 1}};
    dc.Polyline(path, 5);
    EXPECT_NE(image, before);
    dc.Polyline(path, 5);
    EXPECT_EQ(image, before);
}
