/*
 * Fills images with one colour and reads them back as COLORREF values for pixel checks. The two
 * position sets, the text picture and the enclosure test all go through PixelAt, which drops
 * alpha, so they agree on what counts as a colour.
 */
#include "support/PixelTesting.h"

#include <vector>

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
    // A default QRect is null and stands for the whole image. Another area is not clipped, so it
    // has to lie inside the image.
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

bool IsEnclosed(const QImage& image, COLORREF background, int x, int y)
{
    if (!image.rect().contains(x, y) || PixelAt(image, x, y) != background)
        return false;
    // One flag per pixel in row order. Flags are set when a pixel is pushed, not when it is
    // popped, so no pixel is queued twice.
    std::vector<bool> seen(std::size_t(image.width()) * std::size_t(image.height()), false);
    std::vector<std::pair<int, int>> open{{x, y}};
    seen[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)] = true;
    while (!open.empty()) {
        const auto [px, py] = open.back();
        open.pop_back();
        // Reaching a border pixel settles the answer. The test also has to come before the
        // neighbours are read: past it, all four lie inside the image and their indexes cannot
        // wrap.
        if (px == 0 || py == 0 || px == image.width() - 1 || py == image.height() - 1)
            return false;
        for (const auto& [nx, ny] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}}) {
            const std::size_t at = std::size_t(ny) * std::size_t(image.width()) + std::size_t(nx);
            if (!seen[at] && PixelAt(image, nx, ny) == background) {
                seen[at] = true;
                open.emplace_back(nx, ny);
            }
        }
    }
    return true;
}
