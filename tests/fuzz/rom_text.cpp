// Feeds arbitrary bytes to the S-record and Intel HEX readers: every input ends with a
// status, and data records never reach past the image's address limit.
#include "machineio/formats/SRecord.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const bool hex : {false, true}) {
        QBuffer source(&text);
        source.open(QIODevice::ReadOnly);
        RomImageBytes image(static_cast<std::size_t>(kRomTextImageSize), 0xFF);
        const int result = hex ? ReadIntelHexFile(source, image) : ReadSRecordFile(source, image);
        // A record starts below the limit and carries at most 255 bytes.
        if (result > 0 || image.size() > static_cast<std::size_t>(kRomTextImageSize) + 255)
            __builtin_trap();
    }
    return 0;
}
