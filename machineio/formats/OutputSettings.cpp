/*
 * Moves the output settings of the zigzag and V355N machines between small files and the
 * conversion object. ReadOutputSettings picks the files by type code and hands their bytes to the
 * parse functions; WriteOutputSettings takes the same choice the other way through the format
 * functions. Parsing reports no errors: a missing line leaves the value in force, and text that is
 * no number reads as 0. For the zigzag file both directions walk one table of line positions, so a
 * change to its order changes the meaning of files already written.
 */
#include "machineio/formats/OutputSettings.h"

#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/PreviewRecords.h"
#include "platform/ByteBuffer.h"

#include <QList>
#include <QString>

#include <charconv>
#include <cmath>

namespace {

// The settings files hold a few short lines; anything far larger is not one.
constexpr qint64 kLargestSettingsFile = 64 * 1024;

// The zigzag settings in the order of the file's lines.
constexpr int kZigzagLineOrder[] = {
    kZigzagSewingMode,  kZigzagStartTackStitches, kZigzagFixedStitches, kZigzagEndTackStitches,
    kZigzagWidth,       kZigzagStartTackWidth,    kZigzagEndTackWidth,  kZigzagCondensedPitch,
    kZigzagStitchLength};

bool IsBlank(char c)
{
    // A fixed set, so that the result does not depend on the locale as isspace does.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The lines a line reader gets: a last line without its line end counts when it
// holds text.
QList<QByteArray> Lines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    // "1\r\n2\r\n" gives "1\r" and "2\r", and an empty text gives no line. The carriage returns
    // may stay, as the number readers stop at them.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

// A cutter size the program's field holds: tenths of a millimetre in 16 bits.
bool IsCutterSize(double millimetres)
{
    return std::isfinite(millimetres) && millimetres >= 0.0 && millimetres * 10 <= 65535.0;
}

std::int8_t SettingByte(int v)
{
    // Going through unsigned takes the low byte of negative values too: 200 becomes -56, and 300
    // becomes 44.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<unsigned>(v) & 0xFF));
}

} // namespace

int TextToInt(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Unsigned arithmetic wraps where int would overflow with undefined behaviour: "4294967297"
    // gives 1. Reading stops at the first character that is no digit, so "12\r" gives 12.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

double TextToDouble(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped
    // beforehand; a minus sign it reads itself. Its decimal point is "." in every locale.
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    const char* begin = text.constData() + i;
    const auto [end, error] = std::from_chars(begin, text.constData() + text.size(), value);
    // Only numbers: infinities and NaNs are no size.
    if (error != std::errc() || end == begin || !std::isfinite(value))
        return 0.0;
    return value;
}

ZigzagSettings ParseZigzagSettingsText(const QByteArray& text)
{
    ZigzagSettings settings = kDefaultZigzagSettings;
    const QList<QByteArray> lines = Lines(text);
    // Lines after the ninth are ignored. An empty line among the others still counts as its
    // setting and stores 0, not the default.
    for (qsizetype i = 0; i < lines.size() && i < qsizetype(std::size(kZigzagLineOrder)); ++i)
        settings[static_cast<std::size_t>(kZigzagLineOrder[i])] = SettingByte(TextToInt(lines[i]));
    return settings;
}

QByteArray FormatZigzagSettingsText(const ZigzagSettings& settings)
{
    QByteArray text;
    // The setting widens to int in the call, so it is written as a number and not as a character.
    for (int index : kZigzagLineOrder)
        text += QByteArray::number(settings[static_cast<std::size_t>(index)]) + "\r\n";
    return text;
}

void ParseV355NSettingsText(const QByteArray& text, V355NOutputSettings& settings)
{
    const QList<QByteArray> lines = Lines(text);
    // Each line is taken on its own. A missing third line is passed on as -1.0, which IsCutterSize
    // refuses.
    if (lines.size() > 0)
        settings.needlePlate = SettingByte(TextToInt(lines[0]));
    if (lines.size() > 1)
        settings.workClamp = SettingByte(TextToInt(lines[1]));
    // A size no program can carry is not taken: the one in force stays.
    if (const double size = lines.size() > 2 ? TextToDouble(lines[2]) : -1.0; IsCutterSize(size))
        settings.cutterSize = size;
}

QByteArray FormatV355NSettingsText(const V355NOutputSettings& settings)
{
    // The 3 in "%3f" is only a least width; the six default decimals remain, so 13.5 is written as
    // "13.500000".
    return QByteArray::number(settings.needlePlate) + "\r\n" + QByteArray::number(settings.workClamp) +
           "\r\n" + QString::asprintf("%3f", settings.cutterSize).toLatin1() + "\r\n";
}

void CIptEptCommonFun::ReadOutputSettings()
{
    const int type = GetTypeCode();
    const auto read = [&](const char* name) -> std::optional<QByteArray> {
        // Without a work folder there is no file of ours to read.
        if (m_strWorkFolder.isEmpty())
            return std::nullopt;
        return ReadRegularFile(m_strWorkFolder + QLatin1String(name), kLargestSettingsFile);
    };
    if (type == 120 || type == 42) {
        // Set before reading, so a missing file gives the defaults and not the settings of an
        // earlier model.
        m_zigzagSettings = kDefaultZigzagSettings;
        if (const std::optional<QByteArray> text = read(kZigzagSettingsFileName))
            m_zigzagSettings = ParseZigzagSettingsText(*text);
    } else if (type == 130) {
        // An existing file is parsed over the present values, which stay for the lines it lacks;
        // without the file the defaults return.
        if (const std::optional<QByteArray> text = read(kV355NSettingsFileName))
            ParseV355NSettingsText(*text, m_v355nSettings);
        else
            m_v355nSettings = V355NOutputSettings{};
        if (const std::optional<QByteArray> cutter = read(kV355NCutterFileName);
            cutter && cutter->size() >= qsizetype(sizeof(double))) {
            ByteReader in(*cutter);
            if (const double size = in.Double(); IsCutterSize(size))
                m_v355nSettings.cutterSize = size;
        }
    }
}

void CIptEptCommonFun::WriteOutputSettings() const
{
    const int type = GetTypeCode();
    if (m_strWorkFolder.isEmpty())
        return;
    if (type == 120 || type == 42) {
        SaveFileAtomically(m_strWorkFolder + QLatin1String(kZigzagSettingsFileName),
                           FormatZigzagSettingsText(m_zigzagSettings));
    } else if (type == 130) {
        SaveFileAtomically(m_strWorkFolder + QLatin1String(kV355NSettingsFileName),
                           FormatV355NSettingsText(m_v355nSettings));
        // Must be saved along with the text: reading lets this file win, so an old one would bring
        // the previous size back.
        ByteWriter cutter;
        cutter.Double(m_v355nSettings.cutterSize);
        SaveFileAtomically(m_strWorkFolder + QLatin1String(kV355NCutterFileName), cutter.ToQByteArray());
    }
}

void CIptEptCommonFun::SetDefaultOutputSettings(stV355NPreviewParam& param)
{
    // Clearing the whole record first also drops the flags and cut marks of an earlier preview.
    // The sizes are in millimetres.
    param = stV355NPreviewParam{};
    param.cutterSize = 13.0;
    param.acceptedCutterSize = 13.0;
    param.frameWidth = 6.0;
    param.frameHeight = 41.0;
    param.needlePlate = 1;
    param.workClamp = 0;
}
