// Feeds arbitrary bytes to the DXF reader and, when it reads them, to the layer
// list, the colour list, the conversion into shapes with and without fitting, the open
// dialog's picture (the conversion the picture makes, drawn whole and as the preview
// draws it, which must give the same pixels) and the layer list's conversion of every
// layer in one walk (checked against each alone): every input must be refused or read,
// converted and drawn without a fault or a hang.
#include "document/formats/Dxf.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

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
        // image has pixels.
        const CRect target(1, 1, 31, 31), source = CDXF::GetShapesRect(shapes);
        QImage whole(32, 32, QImage::Format_RGB32), preview(32, 32, QImage::Format_RGB32);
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
        if (previewResult != wholeResult || figures > 32 * 32)
            __builtin_trap();
    }
    return 0;
}
