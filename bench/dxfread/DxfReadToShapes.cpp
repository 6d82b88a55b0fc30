// Reads one DXF drawing into shapes as the editor opens it (CDXF::ReadShapes: the file,
// its entities, the conversion of every layer in millimetres with scale fitting from a
// new design's unit) and returns from main: the whole process that
// bench/dxf_vs_ezdxf.py times against a whole process of the peer reading the file, and
// whose peak memory it holds. The process runs as the editor does, on the default heap,
// freeing what it made.
//
//     qv_dxf_read_to_shapes drawing.dxf
//
// Prints the number of shapes and the process's peak resident size (its own, whatever
// the process that started it had); exits 1 when the drawing gives none.
#include "check/ProcessStatus.h"
#include "document/formats/Dxf.h"
#include "platform/FileAccess.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s drawing.dxf\n", argv[0]);
        return 2;
    }
    // A new design's scale is 0.025 millimetres per view unit, and the drawing's unit
    // half of it; no layer or colour chosen means all of them.
    double unit = 0.025 * 0.5;
    CShapeList shapes;
    if (CDXF::ReadShapes(QString::fromLocal8Bit(argv[1]), QStringList(), std::vector<DWORD>(), true, true,
                         &unit, shapes) < 0 ||
        shapes.empty()) {
        std::fprintf(stderr, "the drawing gives no shapes\n");
        return 1;
    }
    std::printf("%zu shapes\npeak resident %ld KiB\n", shapes.size(), StatusKiB("VmHWM:"));
    return 0;
}
