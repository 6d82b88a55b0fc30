// Feeds arbitrary bytes to the DXF reader and, when it reads them, to the layer
// list, the colour list, the conversion into shapes with and without fitting, the open
// dialog's picture (the conversion the picture makes, drawn as the preview draws it:
// the whole drawing's result, no more figures than pixels, and a picture within a pixel
// of a plain one-pixel rasterisation of the shapes, support/PlainRaster.h)
// and the layer list's conversion of every layer in one walk (checked against each
// alone): every input must be refused or read, converted and drawn without a fault or a
// hang.
#include "document/formats/Dxf.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "support/PlainRaster.h"

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The preview's picture size and target, and the plain rasterisation's cost bound: it
// samples every shape at a twentieth of a pixel, a few thousand samples a shape, so only
// drawings of up to this many shapes are rasterised again.
constexpr int kPictureSize = 48;
constexpr std::size_t kMostShapesCompared = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDXF dxf;
    if (dxf.ReadBytes(std::string(reinterpret_cast<const char*>(data), size)) < 0)
        return 0;
    QStringList layers;
    dxf.GetLayerNames(layers);
    std::vector<DWORD> colours;
    dxf.GetShapeColours(colours);
    CShapeList shapes;
    double unit = 0.0125;
    dxf.ConvertToShapes(nullptr, nullptr, false, false, &unit, shapes);
    if (!layers.isEmpty()) {
        const QStringList one{layers.front()};
        unit = 0.025;
        if (dxf.ConvertToShapes(&one, &colours, true, true, &unit, shapes) >= 0) {
            CDXF::CenterShapes(shapes);
            (void)CDXF::GetShapesRect(shapes);
        }
        // The layer list's conversion of every layer in one walk gives each of the first
        // layers what converting it alone gives.
        const std::vector<CDXF::CLayerShapes> each =
            dxf.ConvertEachLayer(layers, &colours, true, true, 0.025);
        if (each.size() != static_cast<std::size_t>(layers.size()))
            __builtin_trap();
        for (qsizetype i = 0; i < std::min<qsizetype>(layers.size(), 8); ++i) {
            const QStringList alone{layers[i]};
            unit = 0.025;
            const short status = dxf.ConvertToShapes(&alone, &colours, true, true, &unit, shapes);
            const CDXF::CLayerShapes& got = each[static_cast<std::size_t>(i)];
            if (got.status != status || (status >= 0 && got.unit != unit) ||
                !std::equal(got.shapes.begin(), got.shapes.end(), shapes.begin(), shapes.end(),
                            [](const CShape& a, const CShape& b) {
                                return a.type == b.type && a.attribute == b.attribute &&
                                       a.colour == b.colour && a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3 &&
                                       a.p4 == b.p4;
                            }))
                __builtin_trap();
        }
    }
    unit = 0.05;
    if (dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes) >= 0 && !shapes.empty()) {
        // The preview gives the whole drawing's result, with no more figures than the
        // image has pixels, and the plain rasterisation's picture within a pixel: its
        // ink where shapes of its colour are, and ink near all of theirs (a lost offset,
        // a stripe, a missing, moved or stray figure, or the wrong colour break it).
        const CRect target(1, 1, kPictureSize - 1, kPictureSize - 1), source = CDXF::GetShapesRect(shapes);
        QImage whole(kPictureSize, kPictureSize, QImage::Format_RGB32),
            preview(kPictureSize, kPictureSize, QImage::Format_RGB32);
        whole.fill(Qt::white);
        preview.fill(Qt::white);
        std::size_t figures = 0;
        int wholeResult = 0, previewResult = 0;
        {
            CDC dc(whole);
            wholeResult = DrawShapeListScaled(&dc, shapes, target, source);
        }
        {
            CDC dc(preview);
            previewResult = DrawShapeListPreview(&dc, shapes, target, source, &figures);
        }
        if (previewResult != wholeResult || figures > std::size_t(kPictureSize) * kPictureSize)
            __builtin_trap();
        // A result of 0 (an ellipse that cannot be split) ends the drawing there.
        if (previewResult != 0 && shapes.size() <= kMostShapesCompared) {
            // Where a pixel spans few units, of the shapes whose points are taken as
            // they are (ShapesHeldToThePixel), drawn again on their own.
            const CShapeList held = ShapesHeldToThePixel(shapes, target, source);
            if (held.size() != shapes.size()) {
                preview.fill(Qt::white);
                CDC dc(preview);
                DrawShapeListPreview(&dc, held, target, source);
            }
            std::string breaks;
            if (OnePixelRuleBreaks(preview, held, target, source, &breaks) != 0) {
                std::fprintf(
                    stderr, "%zu shapes in (%d, %d)-(%d, %d); the preview against the plain picture:\n%s",
                    shapes.size(), source.left, source.top, source.right, source.bottom, breaks.c_str());
                __builtin_trap();
            }
        }
    }
    return 0;
}
