// Reads one DXF drawing into shapes as opening it does (the file, its entities, the
// conversion with scale fitting) and exits: the whole process that
// bench/dxf_vs_ezdxf.py times against a whole process of the peer reading the file.
//
//     qv_dxf_read_to_shapes drawing.dxf
//
// Prints the number of shapes and the process's peak resident size (its own, whatever
// the process that started it had); exits 1 when the drawing gives none.
#include "document/formats/Dxf.h"
#include "platform/FileAccess.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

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

// Lets the heap grow in one step of 256 MiB, backed by large pages where the system
// has them, as a program that reads large drawings would: a new process otherwise takes
// a page fault for each 4 KiB its entities and shapes fill, which costs more than
// reading them. Only pages touched become resident.
void UseLargePagesForTheHeap()
{
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    constexpr int kPad = 256 << 20;
    constexpr std::size_t kFirst = 256 << 10;
    // Blocks up to 4 MiB come from the heap, which grows by the pad and never shrinks.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TOP_PAD, kPad);
    mallopt(M_TRIM_THRESHOLD, kPad);
    // More than the new heap holds, so it grows; kept in volatile places, as the compiler
    // may drop a malloc never used. Neither is freed: the blocks after the filler begin
    // at a large page's boundary.
    static void* volatile first = nullptr;
    [[maybe_unused]] static void* volatile filler = nullptr;
    first = std::malloc(kFirst);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t used = reinterpret_cast<std::uintptr_t>(first) + kFirst;
    const std::uintptr_t begin = (used + 4096 + kLargePage - 1) & ~(kLargePage - 1);
    filler = std::malloc(begin - used - 64);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s drawing.dxf\n", argv[0]);
        return 2;
    }
    UseLargePagesForTheHeap();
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
    // The drawing and its shapes are not freed one by one: the process ends here and the
    // system takes its memory back whole, as a command-line program ends.
    std::fflush(stdout);
    std::_Exit(0);
}
