// Instructions of reading a DXF drawing into shapes as the editor opens it (the file,
// its entities, the conversion of every layer in millimetres with scale fitting from a
// new design's unit), an entity each: a drawing that fits the model range as it is, and
// one ten times as tall that the conversion fits in a second pass. The drawings are the
// mix of a typical outline drawing (DxfDrawingWriter.h: lines, circles, short polylines
// with a bulge, arcs and ellipses on eight layers).
#include "DxfDrawingWriter.h"
#include "count/Count.h"
#include "document/formats/Dxf.h"
#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kEntities = 20000;

bool CountRead(const char* label, double figure, const QString& path)
{
    CShapeList shapes;
    return count::Section(
        label, "entity", figure, kEntities,
        [&] {
            // A new design's scale is 0.025 millimetres a view unit, and the drawing's unit
            // half of it; no layer or colour chosen means all of them.
            double unit = 0.025 * 0.5;
            return CDXF::ReadShapes(path, QStringList(), std::vector<DWORD>(), true, true, &unit, shapes) >=
                   0;
        },
        [&] {
            // Every entity one shape at least (a polyline one a segment).
            const auto made = static_cast<std::size_t>(std::distance(shapes.begin(), shapes.end()));
            if (made < static_cast<std::size_t>(kEntities))
                std::printf("%s: %zu shapes read of %d entities\n", label, made, kEntities);
            return made >= static_cast<std::size_t>(kEntities);
        });
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString fits = dir.filePath("fits.dxf");
    const QString tall = dir.filePath("tall.dxf");
    // Rows of 250 entities 1.3 mm apart (104 mm high), and 13 mm apart (1,040 mm).
    dxfbench::WriteMixedDrawing(fits.toStdString(), kEntities, 1.3);
    dxfbench::WriteMixedDrawing(tall.toStdString(), kEntities, 13.0);
    CShapeList warm;
    double unit = 0.0125;
    if (CDXF::ReadShapes(fits, QStringList(), std::vector<DWORD>(), true, true, &unit, warm) < 0)
        return 1;

    bool ok = CountRead("dxf-read", 7'480, fits);
    ok = CountRead("dxf-read-fitted", 8'830, tall) && ok;
    return ok ? 0 : 1;
}
