#include "machineio/formats/SRecord.h"
#include "platform/FileAccess.h"

#include <QString>

#include <cstdio>

// Reads one ".MOT" or ".HEX" file into a ROM image as the suite reads it, and exits:
// the whole-process time of the reading, to set beside srec_cat's.
//   qv_read_rom_file <file>
// Exits 0 when the file was read, 1 otherwise (printing the reader's result).
int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (argc != 2) {
        std::fputs("usage: qv_read_rom_file <file.mot|file.hex>\n", stderr);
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
