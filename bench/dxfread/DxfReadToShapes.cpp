// Reads one DXF drawing into shapes as opening it does (the file, its entities, the
// conversion with scale fitting) and exits: the whole process that
// bench/dxf_vs_ezdxf.py times against a whole process of the peer reading the file.
//
//     qv_dxf_read_to_shapes drawing.dxf
//
// Prints the number of shapes; exits 1 when the drawing gives none.
#include "document/formats/Dxf.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s drawing.dxf\n", argv[0]);
        return 2;
    }
    CDXF dxf;
    const short read = dxf.ReadFile(QString::fromLocal8Bit(argv[1]));
    if (read < 0) {
        std::fprintf(stderr, "cannot read the drawing: %d\n", read);
        return 1;
    }
    CShapeList shapes;
    double unit = 0.0125;
    const short converted = dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes);
    if (converted < 0) {
        std::fprintf(stderr, "the drawing gives no shapes: %d\n", converted);
        return 1;
    }
    std::printf("%zu shapes\n", shapes.size());
    return 0;
}
