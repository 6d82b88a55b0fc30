// Reads one DXF drawing into shapes as the editor opens it (CDXF::ReadShapes: the file,
// its entities, the conversion of every layer in millimetres with scale fitting from a
// new design's unit) and returns from main: the whole process that
// bench/dxf_vs_ezdxf.py times against a whole process of the peer reading the file.
// The process runs as the editor does, on the default heap, freeing what it made.
//
//     qv_dxf_read_to_shapes drawing.dxf
//
// Prints the number of shapes and the process's peak resident size (its own, whatever
// the process that started it had); exits 1 when the drawing gives none.
#include "document/formats/Dxf.h"
#include "platform/FileAccess.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// VmHWM of /proc/self/status: the peak of this program's own memory, which the
// resource usage of a process started from a large one (a python) would not tell.
long PeakResidentKiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long peak = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            peak = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(status);
    return peak;
}

} // namespace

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
    const short status = CDXF::ReadShapes(QString::fromLocal8Bit(argv[1]), QStringList(),
                                          std::vector<DWORD>(), true, true, &unit, shapes);
    if (status < 0) {
        std::fprintf(stderr, "the drawing gives no shapes: %d\n", status);
        return 1;
    }
    std::printf("%zu shapes\npeak resident %ld KiB\n", shapes.size(), PeakResidentKiB());
    return 0;
}
