#include "support/PixelTesting.h"

QImage MakeImage(int width, int height, COLORREF fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
    return image;
}

COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

std::set<std::pair<int, int>> PixelsOf(const QImage& image, COLORREF color)
{
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (PixelAt(image, x, y) == color)
                found.emplace(x, y);
        }
    }
    return found;
}

std::set<std::pair<int, int>> PixelsNot(const QImage& image, COLORREF color)
{
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (PixelAt(image, x, y) != color)
                found.emplace(x, y);
        }
    }
    return found;
}

std::string Picture(const QImage& image, COLORREF background, QRect area)
{
    if (area.isNull())
        area = image.rect();
    std::string text;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            text += PixelAt(image, x, y) == background ? '.' : '#';
        text += '\n';
    }
    return text;
}
