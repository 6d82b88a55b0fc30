// Feeds arbitrary bytes to the readers of the zigzag and V355N output settings
// files: every input gives settings.
#include "machineio/formats/OutputSettings.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ZigzagSettings zigzag = ParseZigzagSettingsText(text);
    FormatZigzagSettingsText(zigzag);
    V355NOutputSettings v355n;
    ParseV355NSettingsText(text, v355n);
    FormatV355NSettingsText(v355n);
    return 0;
}
