// Feeds arbitrary bytes to ReadRomTextFile, the reader the program uses for ".MOT" and
// ".HEX" files, which takes the text a 64 KiB piece at a time: every input ends with a
// status, and the image and status are exactly those of the same reader run over the
// whole text at once, so a record line cut by a piece's end (or longer than a piece)
// reads as it stands. The seeds are longer than a piece, with lines across its end.
#include "machineio/formats/SRecord.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

const QTemporaryDir& FuzzFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

void CheckBothReaders(const QByteArray& text, bool hex)
{
    const QString path =
        FuzzFolder().path() + (hex ? QStringLiteral("/input.hex") : QStringLiteral("/input.mot"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        __builtin_trap();
    file.close();

    int status = 1;
    const std::optional<RomImageBytes> pieces = ReadRomTextFile(path, &status);

    QByteArray copy = text;
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    // One buffer for every run: fresh pages of a new one would cost more than the reading.
    static RomImageBytes whole;
    whole.assign(static_cast<std::size_t>(kRomTextImageSize), 0xFF);
    const int expected = hex ? ReadIntelHexFile(source, whole) : ReadSRecordFile(source, whole);

    // A record starts below the limit and carries at most 255 bytes.
    if (expected > 0 || whole.size() > static_cast<std::size_t>(kRomTextImageSize) + 255)
        __builtin_trap();
    if (status != expected || pieces.has_value() != (expected >= 0))
        __builtin_trap();
    if (pieces && *pieces != whole)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzFolder().isValid())
        __builtin_trap();
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckBothReaders(text, false);
    CheckBothReaders(text, true);
    return 0;
}
