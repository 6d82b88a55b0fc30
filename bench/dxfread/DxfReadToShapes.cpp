// Reads one DXF drawing into shapes as opening it does (the file, its entities, the
// conversion with scale fitting) and exits: the whole process that
// bench/dxf_vs_ezdxf.py times against a whole process of the peer reading the file.
//
//     qv_dxf_read_to_shapes drawing.dxf
//
// Prints the number of shapes and the process's peak resident size (its own, whatever
// the process that started it had); exits 1 when the drawing gives none.
#include "document/formats/Dxf.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    std::printf("%zu shapes\npeak resident %ld KiB\n", shapes.size(), PeakResidentKiB());
    return 0;
}
