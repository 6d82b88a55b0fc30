#include "check/PairedRatio.h"
#include "machineio/formats/SRecord.h"
#include "platform/FileAccess.h"
#include "tools/RomTextPlain.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Reads one ".MOT" or ".HEX" file into a ROM image as the suite reads it, and exits:
// the whole-process time of the reading, to set beside srec_cat's.
//   qv_read_rom_file <file>
// Exits 0 when the file was read, 1 otherwise (printing the reader's result).
//
// With --paired, times the reading against its yardstick (tools/RomTextPlain.h) in this
// one warm process instead: rounds of one reading of each taken in turns, thread
// processor time, the median of the rounds' ratios (check/PairedRatio.h). Both must give
// the same image. Exits 1 when the median passes the limit.
//   qv_read_rom_file --paired <file> <limit> [rounds, default 41]
namespace {

int Paired(const char* path, double limit, int rounds)
{
    const QString name = QString::fromLocal8Bit(path);
    const std::size_t length = std::strlen(path);
    const bool mot = length > 4 && (std::strcmp(path + length - 4, ".mot") == 0 ||
                                    std::strcmp(path + length - 4, ".MOT") == 0);
    const auto ours = ReadRomTextFile(name);
    CRomTextPlain plain;
    std::vector<std::uint8_t> image;
    if (!ours || !plain.Read(path, mot, image) || *ours != image) {
        std::printf("%s: the reader and the plain decoding do not give the same image\n", path);
        return 1;
    }
    // Ten readings a side a round: one takes under a millisecond.
    constexpr int kReadings = 10;
    const auto ourReadings = [&] {
        bool ok = true;
        for (int i = 0; i < kReadings; ++i)
            ok = ReadRomTextFile(name).has_value() && ok;
        return ok;
    };
    const auto plainReadings = [&] {
        bool ok = true;
        for (int i = 0; i < kReadings; ++i)
            ok = plain.Read(path, mot, image) && ok;
        return ok;
    };
    const PairedRatios result = PairRounds(
        rounds, 2, [&] { return SideMilliseconds(ThreadCpuMilliseconds, ourReadings) / kReadings; },
        [&] { return SideMilliseconds(ThreadCpuMilliseconds, plainReadings) / kReadings; });
    if (result.failed) {
        std::printf("%s: a reading failed\n", path);
        return 1;
    }
    std::printf("%s, one warm process, thread processor time: reader %.3f ms, plain decoding %.3f ms "
                "(medians); ",
                mot ? ".mot" : ".hex", result.MeasuredMedianMs(), result.YardstickMedianMs());
    result.Print();
    const bool ok = result.Median() <= limit;
    std::printf(" (limit %.2f)%s\n", limit, ok ? "" : "  SLOWER");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (argc >= 4 && std::strcmp(argv[1], "--paired") == 0)
        return Paired(argv[2], std::atof(argv[3]), argc > 4 ? std::atoi(argv[4]) : 41);
    if (argc != 2) {
        std::fputs("usage: qv_read_rom_file <file.mot|file.hex>\n"
                   "       qv_read_rom_file --paired <file.mot|file.hex> <limit> [rounds]\n",
                   stderr);
        return 2;
    }
    int status = 0;
    const auto image = ReadRomTextFile(QString::fromLocal8Bit(argv[1]), &status);
    if (!image) {
        std::fprintf(stderr, "qv_read_rom_file: cannot read %s (result %d)\n", argv[1], status);
        return 1;
    }
    return 0;
}
