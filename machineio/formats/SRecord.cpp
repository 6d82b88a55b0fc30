#include "machineio/formats/SRecord.h"

#include "platform/FileAccess.h"
#include "platform/Folders.h"

#include <QByteArray>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr char kS0Line[] = "S00A000051562D3531384B38\r\n";
constexpr char kS9Line[] = "S9030000FC\r\n";
constexpr int kBytesPerLine = 16;
constexpr std::int64_t kSRecord24BitLimit = 0x1000000;
// A text file of an image we handle is a few hundred kilobytes; far more is no such file.
constexpr std::int64_t kRomTextFileLimit = 64 * 1024 * 1024;

constexpr char kHexDigits[] = "0123456789ABCDEF";

char* PutHexByte(char* out, unsigned value)
{
    out[0] = kHexDigits[(value >> 4) & 15];
    out[1] = kHexDigits[value & 15];
    return out + 2;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A record's bytes from its hex digits, checked: every digit pair must be hex.
std::optional<std::vector<std::uint8_t>> DecodeHexRun(QByteArrayView line, qsizetype from, qsizetype count)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        const char high = line[from + 2 * i];
        const char low = line[from + 2 * i + 1];
        if (!IsHexDigit(high) || !IsHexDigit(low))
            return std::nullopt;
        bytes[static_cast<std::size_t>(i)] = HexPairToByte(high, low);
    }
    return bytes;
}

// The lines of a text, each without its line end and trailing blanks. Each line is a
// view into the text: nothing is copied, so a line costs what its bytes do however
// short or long it is.
class LineCursor
{
public:
    explicit LineCursor(QByteArrayView text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }

    QByteArrayView Next()
    {
        qsizetype end = m_text.indexOf('\n', m_pos);
        if (end < 0)
            end = m_text.size();
        QByteArrayView line = m_text.sliced(m_pos, end - m_pos);
        m_pos = end + 1;
        while (!line.isEmpty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.chop(1);
        return line;
    }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

void WriteAt(RomImageBytes& image, std::int64_t address, std::span<const std::uint8_t> data)
{
    const auto end = static_cast<std::size_t>(address) + data.size();
    if (end > image.size())
        image.resize(end, 0xFF);
    std::copy(data.begin(), data.end(), image.begin() + address);
}

} // namespace

std::int64_t SRecordRangeOf(int romTypeCode)
{
    if (romTypeCode == 0x1000)
        return 0x10000;
    if (romTypeCode == 0x1100)
        return 0x20000;
    return 0x40000;
}

QString MotPathOf(const QString& imagePath)
{
    const qsizetype slash = imagePath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = imagePath.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return {};
    const QStringView extension = QStringView(imagePath).mid(dot + 1, 3);
    if (extension == QLatin1String("bin"))
        return imagePath.left(dot + 1) + QLatin1String("mot");
    if (extension == QLatin1String("BIN"))
        return imagePath.left(dot + 1) + QLatin1String("MOT");
    return {};
}

QByteArray FormatSRecords(std::span<const std::uint8_t> bytes)
{
    const auto size = static_cast<std::int64_t>(bytes.size());
    const std::int64_t lines = size / kBytesPerLine;
    // "S2" + 4 header bytes + 16 data bytes + checksum, as hex, and CR LF.
    constexpr qsizetype kLongestLine = 2 + 2 * (4 + kBytesPerLine + 1) + 2;
    QByteArray text;
    text.resize(static_cast<qsizetype>(sizeof kS0Line - 1 + lines * kLongestLine + sizeof kS9Line - 1));
    char* out = text.data();
    out = std::copy_n(kS0Line, sizeof kS0Line - 1, out);
    for (std::int64_t line = 0; line < lines; ++line) {
        const auto address = static_cast<std::uint32_t>(line * kBytesPerLine);
        const std::uint8_t* data = bytes.data() + address;
        unsigned sum = 0;
        *out++ = 'S';
        if (address < 0x10000) {
            *out++ = '1';
            out = PutHexByte(out, 0x13);
            sum = 0x13;
        } else {
            *out++ = '2';
            out = PutHexByte(out, 0x14);
            out = PutHexByte(out, address >> 16);
            sum = 0x14 + ((address >> 16) & 0xFF);
        }
        out = PutHexByte(out, address >> 8);
        out = PutHexByte(out, address);
        sum += ((address >> 8) & 0xFF) + (address & 0xFF);
        for (int i = 0; i < kBytesPerLine; ++i) {
            out = PutHexByte(out, data[i]);
            sum += data[i];
        }
        out = PutHexByte(out, ~sum & 0xFF);
        *out++ = '\r';
        *out++ = '\n';
    }
    out = std::copy_n(kS9Line, sizeof kS9Line - 1, out);
    text.truncate(out - text.data());
    return text;
}

bool WriteSRecordFile(const QString& path, std::span<const std::uint8_t> bytes)
{
    if (bytes.size() % kBytesPerLine != 0 || static_cast<std::int64_t>(bytes.size()) > kSRecord24BitLimit)
        return false;
    const QByteArray text = FormatSRecords(bytes);
    return platform::SaveFileAtomically(path, text);
}

int ConvertBinToMot(const QString& imagePath, int romTypeCode)
{
    const QString motPath = MotPathOf(imagePath);
    if (motPath.isEmpty())
        return kMotNoName;
    const QFileInfo info(imagePath);
    if (!info.isFile())
        return kMotCannotOpen;
    const std::int64_t range = SRecordRangeOf(romTypeCode);
    // A longer image would lose its tail in the range: refused, never cut.
    if (info.size() > range)
        return kMotTooLong;
    const auto loaded = platform::ReadRegularFile(imagePath, range);
    if (!loaded)
        return kMotCannotRead;
    RomImageBytes image(loaded->begin(), loaded->end());
    image.resize(static_cast<std::size_t>(range), 0xFF);
    return WriteSRecordFile(motPath, image) ? kMotWritten : kMotCannotCreate;
}

int ReadSRecordFile(QIODevice& source, RomImageBytes& image)
{
    return ReadSRecordText(source.readAll(), image);
}

int ReadSRecordText(QByteArrayView text, RomImageBytes& image)
{
    LineCursor lines(text);
    while (!lines.AtEnd()) {
        const QByteArrayView line = lines.Next();
        if (line.size() < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9')
            continue;
        const int type = line[1] - '0';
        int addressBytes = 0;
        switch (type) {
        case 1:
        case 9:
            addressBytes = 2;
            break;
        case 2:
        case 8:
            addressBytes = 3;
            break;
        case 3:
        case 7:
            addressBytes = 4;
            break;
        default:
            continue; // header, count and reserved records
        }
        if (line.size() < 4 || !IsHexDigit(line[2]) || !IsHexDigit(line[3]))
            return kRomTextBadRecord;
        const int count = HexPairToByte(line[2], line[3]);
        if (count < addressBytes + 1 || line.size() < 4 + 2 * count)
            return kRomTextBadRecord;
        const auto bytes = DecodeHexRun(line, 4, count);
        if (!bytes)
            return kRomTextBadRecord;
        unsigned sum = static_cast<unsigned>(count);
        for (std::size_t i = 0; i + 1 < bytes->size(); ++i)
            sum += (*bytes)[i];
        if ((~sum & 0xFF) != bytes->back())
            return kRomTextBadChecksum;
        if (type >= 7)
            return kRomTextEnded;

        std::int64_t address = 0;
        for (int i = 0; i < addressBytes; ++i)
            address = (address << 8) | (*bytes)[static_cast<std::size_t>(i)];
        if (address >= kRomTextImageSize)
            return kRomTextAddressTooHigh;
        WriteAt(image, address,
                std::span(*bytes).subspan(static_cast<std::size_t>(addressBytes),
                                          static_cast<std::size_t>(count - addressBytes - 1)));
    }
    return kRomTextNoEnd;
}

int ReadIntelHexFile(QIODevice& source, RomImageBytes& image)
{
    return ReadIntelHexText(source.readAll(), image);
}

int ReadIntelHexText(QByteArrayView text, RomImageBytes& image)
{
    std::int64_t base = 0;
    LineCursor lines(text);
    while (!lines.AtEnd()) {
        const QByteArrayView line = lines.Next();
        if (line.size() < 3 || line[0] != ':' || !IsHexDigit(line[1]) || !IsHexDigit(line[2]))
            continue;
        const int count = HexPairToByte(line[1], line[2]);
        if (line.size() < 11 + 2 * count)
            return kRomTextBadRecord;
        const auto bytes = DecodeHexRun(line, 1, 5 + count);
        if (!bytes)
            return kRomTextBadRecord;
        unsigned sum = 0;
        for (const std::uint8_t b : *bytes)
            sum += b;
        if ((sum & 0xFF) != 0)
            return kRomTextBadChecksum;
        if (count == 0)
            return kRomTextEnded;

        const std::int64_t address = ((*bytes)[1] << 8) | (*bytes)[2];
        const int type = (*bytes)[3];
        const std::span<const std::uint8_t> data =
            std::span(*bytes).subspan(4, static_cast<std::size_t>(count));
        if (type == 0) {
            if (base + address >= kRomTextImageSize)
                return kRomTextAddressTooHigh;
            WriteAt(image, base + address, data);
        } else if (type == 2 || type == 4) {
            if (count < 2)
                return kRomTextBadRecord;
            const std::int64_t value = (data[0] << 8) | data[1];
            // Extended segment addresses count in paragraphs, extended linear ones in
            // 64 KB pages.
            base = type == 2 ? value * 16 : value << 16;
        }
    }
    return kRomTextNoEnd;
}

bool ConvertRomTextToBin(const QString& sourcePath, const QString& imagePath, int* status)
{
    const QString extension = platform::ExtensionOf(sourcePath).toUpper();
    const bool mot = extension == QLatin1String(".MOT");
    if (!mot && extension != QLatin1String(".HEX"))
        return false;
    const std::optional<QByteArray> text = platform::ReadRegularFile(sourcePath, kRomTextFileLimit);
    if (!text)
        return false;
    RomImageBytes image(static_cast<std::size_t>(kRomTextImageSize), 0xFF);
    const int result = mot ? ReadSRecordText(*text, image) : ReadIntelHexText(*text, image);
    if (status)
        *status = result;
    return result >= 0 && platform::SaveFileAtomically(imagePath, image);
}

std::uint8_t HexPairToByte(char high, char low)
{
    const auto digit = [](char c) {
        const int value = c & 15;
        return c >= '0' && c <= '9' ? value : value + 9;
    };
    return static_cast<std::uint8_t>((digit(high) << 4) | digit(low));
}

int WriteHexBytes(QByteArray& out, int count, const std::uint8_t* bytes)
{
    for (int i = 0; i < count; ++i) {
        char pair[2];
        PutHexByte(pair, bytes[i]);
        out.append(pair, 2);
    }
    return 0;
}
