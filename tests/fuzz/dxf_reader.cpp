// Feeds arbitrary bytes to the DXF reader and, when it reads them, to the layer
// list, the colour list, the conversion into shapes with and without fitting, and the
// open dialog's picture (the conversion the picture makes, drawn into an image): every
// input must be refused or read, converted and drawn without a fault or a hang.
#include "document/formats/Dxf.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"

#include <QImage>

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
    }
    unit = 0.05;
    if (dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes) >= 0 && !shapes.empty()) {
        QImage image(32, 32, QImage::Format_RGB32);
        CDC dc(image);
        DrawShapeListScaled(&dc, shapes, CRect(1, 1, 31, 31), CDXF::GetShapesRect(shapes));
    }
    return 0;
}
