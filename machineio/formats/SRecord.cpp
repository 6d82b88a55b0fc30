#include "machineio/formats/SRecord.h"

#include "platform/FileAccess.h"
#include "platform/Folders.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr char kS0Line[] = "S00A000051562D3531384B38\r\n";
constexpr char kS9Line[] = "S9030000FC\r\n";
constexpr int kBytesPerLine = 16;
constexpr std::int64_t kSRecord24BitLimit = 0x1000000;
// A text file of an image we handle is a few hundred kilobytes; far more is no such file.
constexpr std::int64_t kRomTextFileLimit = 64 * 1024 * 1024;
// The text is read in pieces of this size.
constexpr qsizetype kRomTextPieceSize = 64 * 1024;

constexpr char kHexDigits[] = "0123456789ABCDEF";

char* PutHexByte(char* out, unsigned value)
{
    out[0] = kHexDigits[(value >> 4) & 15];
    out[1] = kHexDigits[value & 15];
    return out + 2;
}

constexpr bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The value of each character as a hex digit, or kNotHex: one look-up per digit in the
// loop that decodes every byte of a file.
constexpr std::uint8_t kNotHex = 0xFF;
constexpr std::array<std::uint8_t, 256> kHexValue = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotHex);
    for (int c = 0; c < 256; ++c) {
        if (IsHexDigit(static_cast<char>(c)))
            table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c <= '9' ? c - '0' : (c & 15) + 9);
    }
    return table;
}();

// The longest record's bytes: an Intel HEX record's count, address, type, 255 data
// bytes and checksum.
constexpr std::size_t kLongestRecord = 1 + 2 + 1 + 255 + 1;
using RecordBytes = std::array<std::uint8_t, kLongestRecord>;

// A record's bytes from its hex digits, checked: every digit pair must be hex. The
// caller has checked that the line holds 2 * count digits from from, and count is at
// most kLongestRecord.
bool DecodeHexRun(std::string_view line, std::size_t from, std::size_t count, RecordBytes& bytes)
{
    const auto* digits = reinterpret_cast<const unsigned char*>(line.data() + from);
    unsigned bad = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned high = kHexValue[digits[2 * i]];
        const unsigned low = kHexValue[digits[2 * i + 1]];
        bad |= high | low;
        bytes[i] = static_cast<std::uint8_t>((high << 4) | (low & 15));
    }
    return (bad & 0xF0) == 0;
}

// Hands out the lines of text one by one, each without its line end and trailing
// blanks. A line ends at LF (a CR before it is a trailing character like a blank) or
// at the end of the text.
class LineCursor
{
public:
    explicit LineCursor(QByteArrayView text) : m_text(text.data(), static_cast<std::size_t>(text.size())) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // How far the lines handed out reach, their line ends included.
    std::size_t Consumed() const { return m_pos; }

    std::string_view Next()
    {
        const std::size_t lf = m_text.find('\n', m_pos);
        const std::size_t stop = lf == std::string_view::npos ? m_text.size() : lf;
        std::string_view line = m_text.substr(m_pos, stop - m_pos);
        m_pos = lf == std::string_view::npos ? m_text.size() : lf + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        return line;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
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
    // No ROM image of ours is longer than 256 KB.
    if (info.size() > kRomTextImageSize)
        return kMotTooLong;
    const auto loaded = platform::ReadRegularFile(imagePath, kRomTextImageSize);
    if (!loaded)
        return kMotCannotRead;
    // The range the ROM type gives, as its chip holds it: a longer image (every image
    // the MOT/HEX import makes is 256 KB) gives its first bytes, a shorter one is
    // filled with 0xFF.
    const std::int64_t range = SRecordRangeOf(romTypeCode);
    RomImageBytes image(loaded->begin(), loaded->begin() + std::min<qsizetype>(loaded->size(), range));
    image.resize(static_cast<std::size_t>(range), 0xFF);
    return WriteSRecordFile(motPath, image) ? kMotWritten : kMotCannotCreate;
}

namespace {

// A line reader's result when the text goes on.
constexpr int kReadOn = 1;

// One S-record line into the image: kReadOn, or the reader's result.
int ReadSRecordLine(std::string_view line, RomImageBytes& image)
{
    if (line.size() < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9')
        return kReadOn;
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
        return kReadOn; // header, count and reserved records
    }
    if (line.size() < 4 || !IsHexDigit(line[2]) || !IsHexDigit(line[3]))
        return kRomTextBadRecord;
    const int count = HexPairToByte(line[2], line[3]);
    if (count < addressBytes + 1 || line.size() < 4 + 2 * static_cast<std::size_t>(count))
        return kRomTextBadRecord;
    RecordBytes bytes;
    if (!DecodeHexRun(line, 4, static_cast<std::size_t>(count), bytes))
        return kRomTextBadRecord;
    unsigned sum = static_cast<unsigned>(count);
    for (int i = 0; i + 1 < count; ++i)
        sum += bytes[static_cast<std::size_t>(i)];
    if ((~sum & 0xFF) != bytes[static_cast<std::size_t>(count - 1)])
        return kRomTextBadChecksum;
    if (type >= 7)
        return kRomTextEnded;

    std::int64_t address = 0;
    for (int i = 0; i < addressBytes; ++i)
        address = (address << 8) | bytes[static_cast<std::size_t>(i)];
    if (address >= kRomTextImageSize)
        return kRomTextAddressTooHigh;
    WriteAt(image, address,
            std::span(bytes).subspan(static_cast<std::size_t>(addressBytes),
                                     static_cast<std::size_t>(count - addressBytes - 1)));
    return kReadOn;
}

// One Intel HEX line into the image, base being the extended address the lines before
// set: kReadOn, or the reader's result.
int ReadIntelHexLine(std::string_view line, std::int64_t& base, RomImageBytes& image)
{
    if (line.size() < 3 || line[0] != ':' || !IsHexDigit(line[1]) || !IsHexDigit(line[2]))
        return kReadOn;
    const int count = HexPairToByte(line[1], line[2]);
    if (line.size() < 11 + 2 * static_cast<std::size_t>(count))
        return kRomTextBadRecord;
    RecordBytes bytes;
    if (!DecodeHexRun(line, 1, 5 + static_cast<std::size_t>(count), bytes))
        return kRomTextBadRecord;
    unsigned sum = 0;
    for (int i = 0; i < 5 + count; ++i)
        sum += bytes[static_cast<std::size_t>(i)];
    if ((sum & 0xFF) != 0)
        return kRomTextBadChecksum;
    if (count == 0)
        return kRomTextEnded;

    const std::int64_t address = (bytes[1] << 8) | bytes[2];
    const int type = bytes[3];
    const std::span<const std::uint8_t> data =
        std::span<const std::uint8_t>(bytes).subspan(4, static_cast<std::size_t>(count));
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
    return kReadOn;
}

// Reads lines of a ".MOT" (mot) or ".HEX" text into an image, piece by piece.
class RomTextReader
{
public:
    RomTextReader(bool mot, RomImageBytes& image) : m_mot(mot), m_image(image) {}

    // Reads the lines; kReadOn when the text ran out before the reader's result.
    int Read(LineCursor& lines)
    {
        while (!lines.AtEnd()) {
            const std::string_view line = lines.Next();
            const int result =
                m_mot ? ReadSRecordLine(line, m_image) : ReadIntelHexLine(line, m_base, m_image);
            if (result != kReadOn)
                return result;
        }
        return kReadOn;
    }

private:
    bool m_mot;
    RomImageBytes& m_image;
    std::int64_t m_base = 0;
};

int ReadWholeText(QIODevice& source, RomImageBytes& image, bool mot)
{
    const qint64 start = source.pos();
    const QByteArray text = source.readAll();
    LineCursor lines(text);
    RomTextReader reader(mot, image);
    const int result = reader.Read(lines);
    // A device that can seek is left just past the last line read.
    if (!source.isSequential())
        source.seek(start + static_cast<qint64>(lines.Consumed()));
    return result == kReadOn ? kRomTextNoEnd : result;
}

} // namespace

int ReadSRecordFile(QIODevice& source, RomImageBytes& image)
{
    return ReadWholeText(source, image, true);
}

int ReadIntelHexFile(QIODevice& source, RomImageBytes& image)
{
    return ReadWholeText(source, image, false);
}

std::optional<RomImageBytes> ReadRomTextFile(const QString& sourcePath, int* status)
{
    const QString extension = platform::ExtensionOf(sourcePath).toUpper();
    const bool mot = extension == QLatin1String(".MOT");
    if (!mot && extension != QLatin1String(".HEX"))
        return std::nullopt;
    QFile file;
    if (!platform::OpenRegularFileForReading(sourcePath, file) || file.size() > kRomTextFileLimit)
        return std::nullopt;

    // The text is read a piece at a time and its whole lines taken from each piece; the
    // part line at a piece's end waits for the next. A whole file in memory would cost
    // more in fresh pages than the reading itself.
    RomImageBytes image(static_cast<std::size_t>(kRomTextImageSize), 0xFF);
    RomTextReader reader(mot, image);
    QByteArray piece(kRomTextPieceSize, Qt::Uninitialized);
    qsizetype kept = 0;
    qint64 total = 0;
    int result = kReadOn;
    for (;;) {
        if (kept == piece.size())
            piece.resize(2 * piece.size()); // one line longer than a piece
        const qint64 got = file.read(piece.data() + kept, piece.size() - kept);
        if (got < 0)
            return std::nullopt;
        total += got;
        // A file that grew past the limit while being read is no such file either.
        if (total > kRomTextFileLimit)
            return std::nullopt;
        const qsizetype filled = kept + static_cast<qsizetype>(got);
        // The lines up to the last line end, or at the end of the file all of them.
        const qsizetype whole =
            got == 0
                ? filled
                : static_cast<qsizetype>(std::string_view(piece.constData(), static_cast<std::size_t>(filled))
                                             .find_last_of('\n') +
                                         1);
        LineCursor lines(QByteArrayView(piece.constData(), whole));
        result = reader.Read(lines);
        if (result != kReadOn || got == 0)
            break;
        kept = filled - whole;
        std::memmove(piece.data(), piece.constData() + whole, static_cast<std::size_t>(kept));
    }
    if (result == kReadOn)
        result = kRomTextNoEnd;
    if (status)
        *status = result;
    if (result < 0)
        return std::nullopt;
    return image;
}

bool ConvertRomTextToBin(const QString& sourcePath, const QString& imagePath, int* status)
{
    const auto image = ReadRomTextFile(sourcePath, status);
    return image && platform::SaveFileAtomically(imagePath, *image);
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
