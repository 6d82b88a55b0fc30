#include "DrawScene.h"

#include "model/StitchDrawing.h"
#include "platform/DC.h"

#include <QPainter>
#include <QPen>
#include <cstdint>

namespace {

// The view's mapping: the whole view range (32767 units) onto kZoom pixels, the
// design's top-left corner on the device's.
constexpr int kWindowExtent = 32767;
constexpr int kZoom = 2600;
constexpr int kOriginX = 16384 - 6000;
constexpr int kOriginY = 16384 - 6500;

// A model value as a view value: (model + 32768) / 2, as the view maps it.
int ToView(int model)
{
    return (model + 32768) / 2;
}

// The device position the context computes: rounded half away from zero.
int ToDevice(int view, int origin)
{
    const std::int64_t p = (std::int64_t(view) - origin) * kZoom;
    const std::int64_t q = p / kWindowExtent, r = p % kWindowExtent;
    return static_cast<int>(2 * (r < 0 ? -r : r) >= kWindowExtent ? q + (p < 0 ? -1 : 1) : q);
}

} // namespace

// A satin border meandering over the design: 100 rows of 1000 zigzag stitches, each 24
// model units along and 120 across, rows 260 apart (about 10 device pixels a stitch,
// as a dense design looks fitted into the window).
const CNeedlePointArray& SceneStitches()
{
    static const CNeedlePointArray points = [] {
        CNeedlePointArray a;
        a.reserve(kSceneStitches + 1);
        for (int i = 0; i <= kSceneStitches; ++i) {
            const int row = i / 1000, col = i % 1000;
            const int along = row % 2 == 0 ? col : 999 - col;
            CNeedlePoint p;
            p.x = -12000 + 24 * along;
            p.y = -13000 + 260 * row + (i % 2 == 0 ? 0 : 120);
            p.m_StitchOrFeed = kNeedleStitch;
            a.push_back(p);
        }
        return a;
    }();
    return points;
}

QImage MakeSceneImage()
{
    return QImage(kSceneWidth, kSceneHeight, QImage::Format_RGB32);
}

void DrawSceneThroughCDC(QImage& image)
{
    image.fill(Qt::white);
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(kWindowExtent, kWindowExtent);
    dc.SetViewportExt(kZoom, kZoom);
    dc.SetWindowOrg(kOriginX, kOriginY);
    DrawNeedlePoints(&dc, RGB(160, 0, 0), R2_COPYPEN, SceneStitches(), true);
}

void DrawSceneWithQPainter(QImage& image, QPolygon& polygon)
{
    image.fill(Qt::white);
    const CNeedlePointArray& points = SceneStitches();
    polygon.resize(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        polygon[static_cast<int>(i)] =
            QPoint(ToDevice(ToView(points[i].x), kOriginX), ToDevice(ToView(points[i].y), kOriginY));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0, 0, 160), 0));
    painter.drawPolyline(polygon);
}
