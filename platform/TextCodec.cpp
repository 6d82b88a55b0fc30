/*
 * Converts text between QString and bytes in code page 936, 932 or 1252 through iconv, with
 * UTF-16LE as the form on the Unicode side. The public functions settle the language, then Encode
 * or DecodeAnsi opens one Iconv for the call and sends the text through Iconv::Run, which writes a
 * '?' for each sequence iconv refuses. For code page 1252 the text is split around five special
 * bytes, which are copied by hand between the converted runs. The fixed-width field functions take
 * the same two paths.
 */
#include "platform/TextCodec.h"

#include "platform/ByteBuffer.h"
#include "platform/Resources.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

const char* IconvName(int language)
{
    switch (AnsiCodePageForLanguage(language)) {
    case 936:
        return "CP936";
    case 932:
        return "CP932";
    default:
        return "CP1252";
    }
}

// One conversion descriptor for the length of one conversion.
class Iconv
{
public:
    Iconv(const char* to, const char* from) : m_cd(::iconv_open(to, from)) {}
    ~Iconv()
    {
        if (Valid())
            ::iconv_close(m_cd);
    }
    // A copy would close the same descriptor a second time.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // iconv_open reports failure as -1, not as null. Callers test this before Run, which does not
    // check the descriptor itself.
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts in whole; a sequence it cannot convert is replaced by the bytes of
    // replacement, and onBad(input left) says how many input bytes it takes.
    template <class OnBad>
    std::vector<char> Run(std::span<const char> input, OnBad onBad, std::span<const char> replacement) const
    {
        // Only a first guess: one-byte text doubles in size as UTF-16. The extra 16 keep the size
        // above zero, so doubling it always makes room.
        std::vector<char> out(input.size() * 2 + 16);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::size_t used = 0;
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            // Worked out anew on each pass, because a resize can move the buffer.
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            // iconv moves in and inLeft past what it converted even when it fails, so after an
            // error they stand at the refused sequence, and used already counts the good output
            // before it.
            const std::size_t r = ::iconv(m_cd, &in, &inLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (r != static_cast<std::size_t>(-1))
                break;
            // Only room was lacking: no input is skipped, and the next pass goes on from the same
            // place.
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (a sequence cut at the end): one '?' in its place.
            if (out.size() - used < replacement.size())
                out.resize(out.size() * 2);
            std::copy(replacement.begin(), replacement.end(),
                      out.begin() + static_cast<std::ptrdiff_t>(used));
            used += replacement.size();
            // onBad must answer at least 1, or the loop would meet the same sequence for ever. The
            // cap keeps the unsigned inLeft from wrapping below zero.
            const std::size_t skip = std::min(inLeft, onBad(std::span<const char>(in, inLeft)));
            in += skip;
            inLeft -= skip;
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t m_cd;
};

constexpr char kAnsiQuestion[] = {'?'};
constexpr char kUtf16Question[] = {'?', 0};

// Writes the low byte first whatever the machine's own byte order, to match the UTF-16LE named to
// iconv: U+4E2D becomes 2D 4E.
std::vector<char> Utf16Bytes(QStringView text)
{
    std::vector<char> bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    for (const QChar c : text) {
        bytes.push_back(static_cast<char>(c.unicode() & 0xFF));
        bytes.push_back(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// Skips one UTF-16 code unit, or both units of a surrogate pair.
std::size_t SkipUtf16Character(std::span<const char> left)
{
    // The second byte of each unit is its high byte. Masked with FC, D8 to DB shows a high
    // surrogate and DC to DF a low one, so a whole pair costs one '?' instead of two.
    if (left.size() >= 4) {
        const auto hi = static_cast<unsigned char>(left[1]);
        const auto hi2 = static_cast<unsigned char>(left[3]);
        if ((hi & 0xFC) == 0xD8 && (hi2 & 0xFC) == 0xDC)
            return 4;
    }
    return 2;
}

// Windows-1252 assigns no character to these bytes; the system's conversion maps each
// to the control character of the same number and back, which iconv refuses.
bool IsUnassigned1252(char16_t c)
{
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

QByteArray EncodeRun(const Iconv& cv, QStringView text)
{
    if (text.isEmpty())
        return {};
    const std::vector<char> input = Utf16Bytes(text);
    const std::vector<char> out = cv.Run(input, SkipUtf16Character, kAnsiQuestion);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

QByteArray Encode(QStringView text, int language)
{
    if (text.isEmpty())
        return {};
    const Iconv cv(IconvName(language), "UTF-16LE");
    // Without a converter every UTF-16 unit becomes a '?', so a surrogate pair gives two here.
    if (!cv.Valid())
        return QByteArray(text.size(), '?');
    if (AnsiCodePageForLanguage(language) != 1252)
        return EncodeRun(cv, text);
    QByteArray out;
    qsizetype runStart = 0;
    // runStart is the first character not yet written. For a, U+0081, b the loop converts the run
    // a and appends byte 81, and the call after the loop converts b.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsUnassigned1252(text[i].unicode()))
            continue;
        out += EncodeRun(cv, text.mid(runStart, i - runStart));
        out += static_cast<char>(text[i].unicode());
        runStart = i + 1;
    }
    out += EncodeRun(cv, text.mid(runStart));
    return out;
}

QString DecodeRun(const Iconv& cv, std::span<const char> input)
{
    if (input.empty())
        return {};
    // A refused byte is skipped alone, so the byte after it is tried as the start of a new
    // character.
    const std::vector<char> out = cv.Run(
        input, [](std::span<const char>) { return std::size_t{1}; }, kUtf16Question);
    QString text;
    text.reserve(static_cast<qsizetype>(out.size() / 2));
    for (std::size_t i = 0; i + 1 < out.size(); i += 2)
        text += QChar(static_cast<char16_t>(static_cast<unsigned char>(out[i]) |
                                            (static_cast<unsigned char>(out[i + 1]) << 8)));
    return text;
}

} // namespace

int AnsiCodePageForLanguage(int language)
{
    switch (language) {
    case kLanguageChinese:
        return 936;
    case kLanguageJapanese:
        return 932;
    default:
        return 1252;
    }
}

QByteArray EncodeAnsi(const QString& text, int language)
{
    return Encode(text, language);
}

QByteArray EncodeAnsi(const QString& text)
{
    return Encode(text, GetLanguageIndex());
}

QString DecodeAnsi(std::span<const std::uint8_t> bytes, int language)
{
    // With no zero byte, end is the end of the span and a completely filled field is read whole.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    const std::span<const char> input(reinterpret_cast<const char*>(bytes.data()),
                                      static_cast<std::size_t>(end - bytes.begin()));
    if (input.empty())
        return {};
    const Iconv cv("UTF-16LE", IconvName(language));
    if (!cv.Valid())
        return QString(input.size(), QLatin1Char('?'));
    if (AnsiCodePageForLanguage(language) != 1252)
        return DecodeRun(cv, input);
    QString text;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto byte = static_cast<unsigned char>(input[i]);
        if (!IsUnassigned1252(byte))
            continue;
        text += DecodeRun(cv, input.subspan(runStart, i - runStart));
        text += QChar(static_cast<char16_t>(byte));
        runStart = i + 1;
    }
    text += DecodeRun(cv, input.subspan(runStart));
    return text;
}

QString DecodeAnsi(const QByteArray& bytes, int language)
{
    return DecodeAnsi(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                    static_cast<std::size_t>(bytes.size())),
                      language);
}

QString DecodeAnsi(const QByteArray& bytes)
{
    return DecodeAnsi(bytes, GetLanguageIndex());
}

std::vector<std::uint8_t> EncodeAnsiField(const QString& text, std::size_t width, int language)
{
    std::vector<std::uint8_t> field;
    field.reserve(width);
    // Character by character, so the field ends on a character boundary.
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is encoded in one piece, since each half alone would turn into a '?' of
        // its own.
        const qsizetype len =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QByteArray bytes = Encode(QStringView(text).mid(i, len), language);
        // Stops at the first character that does not fit, even if a later one is narrower. With
        // width 3, two double-byte characters give the first one and a zero.
        if (field.size() + static_cast<std::size_t>(bytes.size()) > width)
            break;
        field.insert(field.end(), bytes.begin(), bytes.end());
        i += len;
    }
    field.resize(width, 0);
    return field;
}

std::vector<std::uint8_t> EncodeAnsiField(const QString& text, std::size_t width)
{
    return EncodeAnsiField(text, width, GetLanguageIndex());
}

QString ReadAnsiField(ByteReader& reader, std::size_t width, int language)
{
    return DecodeAnsi(reader.View(width), language);
}

QString ReadAnsiField(ByteReader& reader, std::size_t width)
{
    return ReadAnsiField(reader, width, GetLanguageIndex());
}
