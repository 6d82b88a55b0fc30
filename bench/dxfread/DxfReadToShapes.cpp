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
//
//     qv_dxf_read_to_shapes --pairs ROUNDS drawing.dxf
//
// Times the same read against its yardstick (DxfPlainPairs.h: the file read, its pairs
// walked and every coordinate converted with the reader's own conversion) in this one
// warm process, the calling thread's processor time of each (what each makes freed
// inside its time), in ROUNDS rounds taken in turns (check/PairedRatio.h), and prints
// the rounds' ratios, reader to yardstick, their median and range, and each side's
// median time.
#include "check/PairedRatio.h"
#include "check/ProcessStatus.h"
#include "document/formats/Dxf.h"
#include "dxfread/DxfPlainPairs.h"
#include "platform/FileAccess.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The drawing read into shapes as the editor opens it; false when it gives none.
bool ReadToShapes(const QString& path, CShapeList& shapes)
{
    // A new design's scale is 0.025 millimetres per view unit, and the drawing's unit
    // half of it; no layer or colour chosen means all of them.
    double unit = 0.025 * 0.5;
    return CDXF::ReadShapes(path, QStringList(), std::vector<DWORD>(), true, true, &unit, shapes) >= 0 &&
           !shapes.empty();
}

int TimeAgainstPlainPairs(int rounds, const QString& path)
{
    const PairedRatios paired = PairRounds(
        rounds, 1,
        [&] {
            return SideMilliseconds(ThreadCpuMilliseconds, [&] {
                CShapeList shapes;
                return ReadToShapes(path, shapes);
            });
        },
        [&] {
            return SideMilliseconds(ThreadCpuMilliseconds, [&] {
                PlainPairs plain;
                return ReadPlainPairs(path, plain);
            });
        });
    if (paired.failed) {
        std::fprintf(stderr, "the drawing cannot be read\n");
        return 1;
    }
    std::printf("ratios");
    for (const double r : paired.ratios)
        std::printf(" %.3f", r);
    std::printf("\nreader %.3f ms, plain pairs %.3f ms (medians)\nmedian %.4f lowest %.4f highest %.4f\n",
                paired.MeasuredMedianMs(), paired.YardstickMedianMs(), paired.Median(), paired.Lowest(),
                paired.Highest());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (argc == 4 && std::strcmp(argv[1], "--pairs") == 0)
        return TimeAgainstPlainPairs(std::max(1, std::atoi(argv[2])), QString::fromLocal8Bit(argv[3]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s drawing.dxf\n", argv[0]);
        return 2;
    }
    CShapeList shapes;
    if (!ReadToShapes(QString::fromLocal8Bit(argv[1]), shapes)) {
        std::fprintf(stderr, "the drawing gives no shapes\n");
        return 1;
    }
    std::printf("%zu shapes\npeak resident %ld KiB\n", shapes.size(), StatusKiB("VmHWM:"));
    return 0;
}
