// Instructions of reading a 256 KB ROM image from ".MOT" (S-records) and ".HEX" (Intel
// HEX) text as the suite reads it (ReadRomTextFile: the file, its records checked and
// placed into an image of 0xFF), a byte of text each.
#include "count/Count.h"
#include "machineio/formats/SRecord.h"
#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// 256 KB of fixed pseudo-random bytes.
std::vector<std::uint8_t> Image()
{
    // 0x40000 is a multiple of 16, which IntelHex needs: it takes 16 bytes for each record without
    // checking for a shorter last one.
    std::vector<std::uint8_t> bytes(0x40000);
    std::uint32_t x = 12345;
    for (std::uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the lowest bits of such a generator repeat after short
        // periods.
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

// Intel HEX of 16 bytes a record, an extended linear address record before each 64 KB.
QByteArray IntelHex(const std::vector<std::uint8_t>& bytes)
{
    QByteArray text;
    const auto record = [&](int type, std::uint16_t address, const std::uint8_t* data, int count) {
        // The checksum covers the count, both address bytes, the type and, added in the loop
        // below, the data.
        unsigned sum = static_cast<unsigned>(count + (address >> 8) + (address & 0xFF) + type);
        char head[16];
        std::snprintf(head, sizeof head, ":%02X%04X%02X", count, address, type);
        text += head;
        for (int i = 0; i < count; ++i) {
            char pair[4];
            std::snprintf(pair, sizeof pair, "%02X", data[i]);
            text += pair;
            sum += data[i];
        }
        char tail[8];
        // The two's complement of the sum's low byte, so that all bytes of a record add up to 0
        // modulo 256. The end record sums to 1 and gets FF; the outer mask turns 0x100 into 00
        // when the low byte is 0.
        std::snprintf(tail, sizeof tail, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += tail;
    };
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        if (at % 0x10000 == 0) {
            // The upper 16 address bits, high byte first: at 0x10000 they are 00 01, the sum is 2
            // + 4 + 1 = 7 and the record reads ":020000040001F9".
            const std::uint8_t upper[2] = {static_cast<std::uint8_t>(at >> 24),
                                           static_cast<std::uint8_t>(at >> 16)};
            record(4, 0, upper, 2);
        }
        record(0, static_cast<std::uint16_t>(at & 0xFFFF), bytes.data() + at, 16);
    }
    record(1, 0, nullptr, 0);
    return text;
}

bool WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool CountRead(const char* label, double figure, const QString& path, const std::vector<std::uint8_t>& image)
{
    // Kept outside both lambdas, so that the check compares the image that the counted read
    // produced.
    std::optional<RomImageBytes> read;
    return count::Section(
        label, "byte", figure, QFileInfo(path).size(),
        [&] {
            read = ReadRomTextFile(path);
            return read.has_value();
        },
        [&] {
            // With both ends given, a difference in length fails as well.
            const bool same = std::equal(image.begin(), image.end(), read->begin(), read->end());
            if (!same)
                std::printf("%s: the image read is not the one written\n", label);
            return same;
        });
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString mot = dir.filePath("image.mot");
    const QString hex = dir.filePath("image.hex");
    const std::vector<std::uint8_t> image = Image();
    // The last condition reads the file once before anything is counted, keeping first-call work
    // out of the figures.
    if (!dir.isValid() || !WriteText(mot, FormatSRecords(image)) || !WriteText(hex, IntelHex(image)) ||
        !ReadRomTextFile(mot))
        return 1;

    bool ok = CountRead("rom-read-mot", 14.5, mot, image);
    // The call stands before "&& ok", so the HEX read is counted even when the MOT one failed.
    ok = CountRead("rom-read-hex", 14.3, hex, image) && ok;
    return ok ? 0 : 1;
}
