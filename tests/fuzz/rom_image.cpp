// Feeds arbitrary bytes to the ROM image operations as an image: every directory must
// be refused with a status or changed into an image whose programs read back.
#include "machineio/formats/RomImage.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the directory offset, the rest is the image.
    RomParams params;
    params.directoryOffset = data[0] % 64;
    params.imageSize = static_cast<std::int64_t>(size - 1) + (data[1] % 8) - 4;
    params.maxPrograms = 255;
    const RomImageBytes image(data + 1, data + size);

    QByteArray program;
    const int count = params.directoryOffset < static_cast<std::int64_t>(image.size())
                          ? image[static_cast<std::size_t>(params.directoryOffset)]
                          : 0;
    for (int k = -1; k <= count && k < 8; ++k)
        (void)ReadRomProgram(image, params, k, program);

    RomImageBytes added = image;
    if (AddRomProgram(added, params, QByteArray("\x01\x02\x03", 3)) == kRomDone) {
        if (ReadRomProgram(added, params, added[static_cast<std::size_t>(params.directoryOffset)] - 1,
                           program) != kRomDone ||
            !program.startsWith(QByteArray("\x01\x02\x03", 3)))
            __builtin_trap();
    }
    for (int k = 0; k < 3; ++k) {
        RomImageBytes changed = image;
        (void)OverwriteRomProgram(changed, params, k, QByteArray(static_cast<int>(data[1] % 40), 'x'));
        changed = image;
        (void)DeleteRomProgram(changed, params, k);
    }
    (void)ParseRomInfoRecord(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
