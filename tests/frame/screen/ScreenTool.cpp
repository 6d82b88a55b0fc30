// The whole-program tests' view of a virtual X server's screen:
//   qv_screen_tool shot FILE        saves the screen as a PNG;
//   qv_screen_tool find IMAGE X W   prints "x y", the centre of the first place on the
//                                   screen where the W x W piece of IMAGE at column X
//                                   stands (its opaque pixels), or ends with 1.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

struct SPixel
{
    int x;
    int y;
    QRgb colour;
};

int Find(const QImage& screen, const QImage& strip, int column, int size)
{
    const QImage piece = strip.copy(column, 0, size, size).convertToFormat(QImage::Format_ARGB32);
    std::vector<SPixel> opaque;
    for (int y = 0; y < piece.height(); ++y) {
        for (int x = 0; x < piece.width(); ++x) {
            if (qAlpha(piece.pixel(x, y)) == 255)
                opaque.push_back({x, y, piece.pixel(x, y) & 0xFFFFFF});
        }
    }
    if (opaque.empty())
        return 1;
    for (int y = 0; y + size <= screen.height(); ++y) {
        for (int x = 0; x + size <= screen.width(); ++x) {
            bool same = true;
            for (const SPixel& p : opaque) {
                if ((screen.pixel(x + p.x, y + p.y) & 0xFFFFFF) != p.colour) {
                    same = false;
                    break;
                }
            }
            if (same) {
                std::printf("%d %d\n", x + size / 2, y + size / 2);
                return 0;
            }
        }
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 2;
    const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("shot"))
        return shot.save(args[2], "PNG") ? 0 : 1;
    if (args.size() == 5 && args[1] == QStringLiteral("find"))
        return Find(shot, QImage(args[2]), args[3].toInt(), args[4].toInt());
    return 2;
}
