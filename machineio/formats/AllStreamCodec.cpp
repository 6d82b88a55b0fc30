// The conversion object's side of the intermediate stream: stitch records to
// stream records (a state machine that attaches each function code to the move it
// belongs to) and stream records back to stitch records with a readable dump.
#include "machineio/formats/AllStream.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "platform/ByteBuffer.h"
#include "platform/TextCodec.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

constexpr int kTypeSpeedCodes = 130; // the one type code whose speeds are 101-108

bool IsCutOnCode(int code)
{
    return code >= 1611 && code <= 1651 && (code - 1611) % 10 == 0;
}

bool IsCutOffCode(int code)
{
    return code >= 1612 && code <= 1652 && (code - 1612) % 10 == 0;
}

bool KeepsOption1(int typeCode)
{
    return typeCode == 13 || typeCode == 14;
}

// The speed code (101-108) a record sets on this type, or 0 when the type drops it.
int MappedSpeedCode(int code, int typeCode)
{
    if (typeCode == kTypeSpeedCodes)
        return code >= 101 && code <= 108 ? code : 0;
    if (code >= 301 && code <= 307)
        return code - 199;
    return code == 308 ? 101 : 0;
}

bool IsPresserCode(int code)
{
    return code >= 801 && code <= 808;
}

} // namespace

// Codes reach a move in two ways: its own codes (options, needle stop, cut) follow
// its record, and carried codes (trim, presser, speed) stand before it. So a move is
// held until the next move or the end record shows that its own codes are complete.
struct CIptEptCommonFun::AllWriterState
{
    int typeCode = 0;
    int lastSpeed = 101;
    int lastPresser = 808;
    bool tack = false;
    bool seenMove = false;

    bool holding = false;
    std::int16_t heldCode = 0;
    std::int32_t heldDx = 0;
    std::int32_t heldDy = 0;
    int heldSpeed = 0;
    int heldPresser = 0;
    bool heldTrim = false;
    bool heldTack = false;

    std::uint8_t options = 0;
    int needleStop = 0;
    int cutCode = 0;
    int cutValue = 0;

    int carriedSpeed = 0;
    int carriedPresser = 0;
    bool carriedTrim = false;
};

void CIptEptCommonFun::WriteAllStartHeader(ByteWriter& out) const
{
    stAllHeader header;
    header.kindWord = kAllKindFromStitchData;
    header.version = kAllVersion;
    header.unitLength = m_param.m_dScale;
    header.startX = m_param.m_ptStart.x;
    header.startY = m_param.m_ptStart.y;
    header.originX = m_param.m_hoop.m_HomeX;
    header.originY = m_param.m_hoop.m_HomeY;
    header.areaLeft = m_param.m_hoop.m_Left;
    header.areaTop = m_param.m_hoop.m_Top;
    header.areaRight = m_param.m_hoop.m_Right;
    header.areaBottom = m_param.m_hoop.m_Bottom;
    header.endCode = m_wEndCodeIndex;
    WriteAllHeader(out, header);
}

void CIptEptCommonFun::EncodeAllRecord(ByteWriter& out, AllWriterState& s)
{
    stAllRecord r;
    r.dx = s.heldDx;
    r.dy = s.heldDy;
    if (s.heldCode == kStitchCodeFeed) {
        r.code[0] = s.options;
        s.options = 0;
        const int presser = s.heldPresser != 0 ? s.heldPresser : s.lastPresser;
        s.lastPresser = presser;
        r.code[1] = static_cast<std::uint8_t>((s.heldTrim ? 0 : kAllFeedNoTrim) +
                                              (presser == 808 ? 0 : presser - 800));
        if (s.needleStop != 0)
            r.code[1] += kAllNeedleStop;
    } else {
        r.code[0] = static_cast<std::uint8_t>(kAllKindStitch + s.options);
        s.options &= KeepsOption1(s.typeCode) ? 0x01 : 0x00;
        const int speed = s.heldSpeed != 0 ? s.heldSpeed : s.lastSpeed;
        s.lastSpeed = speed;
        r.code[1] = static_cast<std::uint8_t>(speed - 101);
        if (s.heldTack)
            r.code[1] += kAllStitchTack;
        if (s.needleStop == 1101)
            r.code[1] += kAllNeedleStop | kAllNeedleStopLower;
        else if (s.needleStop == 1102)
            r.code[1] += kAllNeedleStop;
    }
    if (s.cutCode != 0) {
        FunctionCodeToCommandBytes(s.cutCode, s.cutValue, r.code[2], r.code[3]);
        s.cutCode = 0;
    }
    WriteAllRecord(out, r);
    s.needleStop = 0;
}

void CIptEptCommonFun::WriteAllFile(ByteWriter& out, const CStitchDataArray& records)
{
    AllWriterState s;
    s.typeCode = GetTypeCode();
    s.lastSpeed = s.typeCode == kTypeSpeedCodes ? 108 : 101;

    for (const stStitchData& rec : records) {
        const int code = rec.code;
        if (code == kStitchCodeFeed || code == kStitchCodeStitch) {
            if (s.holding)
                EncodeAllRecord(out, s);
            if (s.seenMove) {
                s.heldSpeed = s.carriedSpeed;
                s.heldPresser = s.carriedPresser;
                s.heldTrim = s.carriedTrim;
                s.carriedPresser = 0;
                s.carriedTrim = false;
            }
            // Before the first move its codes were gathered straight into the held ones.
            s.seenMove = true;
            s.holding = true;
            s.heldCode = rec.code;
            s.heldDx = rec.dx;
            s.heldDy = rec.dy;
            s.heldTack = s.tack;
            continue;
        }
        if (code == kStitchCodeEnd) {
            // An end record is written even when no move came before it.
            if (s.holding)
                EncodeAllRecord(out, s);
            s.holding = false;
            WriteAllRecord(out, MakeAllEndRecord());
            continue;
        }
        if (!s.seenMove) {
            if (const int speed = MappedSpeedCode(code, s.typeCode); speed != 0) {
                s.heldSpeed = speed;
            } else if (IsPresserCode(code)) {
                s.heldPresser = code;
                s.carriedPresser = code;
            } else if (code == 1200) {
                s.tack = !s.tack;
            } else if (code == 1700) {
                s.heldTrim = true;
            }
            continue;
        }
        if (const int speed = MappedSpeedCode(code, s.typeCode); speed != 0) {
            s.carriedSpeed = speed;
        } else if (IsPresserCode(code)) {
            s.carriedPresser = code;
        } else if (code == 1200) {
            s.tack = !s.tack;
        } else if (code == 1700) {
            s.carriedTrim = true;
        } else if (code == 400 && !KeepsOption1(s.typeCode)) {
            s.options |= 0x01;
        } else if (code == 500 && !KeepsOption1(s.typeCode)) {
            s.options |= 0x02;
        } else if (code == 600) {
            s.options |= 0x04;
        } else if (s.typeCode == kTypeSpeedCodes && (code == 200 || code == 1301 || code == 1302)) {
            s.options |= code == 200 ? 0x01 : code == 1301 ? 0x02 : 0x04;
        } else if ((s.typeCode == 13 || s.typeCode == 14 || s.typeCode == 32) &&
                   (code == 1500 || code == 1000)) {
            s.options |= code == 1500 ? 0x01 : 0x02;
        } else if (code == 1101 || code == 1102) {
            s.needleStop = code;
        } else if (IsCutOnCode(code) || IsCutOffCode(code)) {
            s.cutCode = code;
            s.cutValue = rec.value;
        }
    }
}

bool CIptEptCommonFun::ReadAllHeaderInfo(ByteReader& in, UINT* message)
{
    stAllHeader header;
    if (!ReadAllHeader(in, header))
        return false;
    if (header.version > kAllVersion) {
        if (message)
            *message = kStrFileVersionMismatch;
        return false;
    }
    m_param.m_dScale = header.unitLength;
    m_param.m_ptStart = CPoint(header.startX, header.startY);
    m_param.m_hoop.m_HomeX = header.originX;
    m_param.m_hoop.m_HomeY = header.originY;
    m_param.m_hoop.m_Left = header.areaLeft;
    m_param.m_hoop.m_Top = header.areaTop;
    m_param.m_hoop.m_Right = header.areaRight;
    m_param.m_hoop.m_Bottom = header.areaBottom;
    m_nLastEndCode = header.endCode;
    return true;
}

namespace {

// The stream's records as they are read: a window over the bytes after the header,
// refilled a piece at a time from memory or from a file, so that a stream of any
// length is never held whole. Reads are bounded by what the window holds.
class AllRecordBytes
{
public:
    virtual ~AllRecordBytes() = default;

    // Back to the first record, for a second pass.
    bool Rewind()
    {
        m_pos = m_fill = 0;
        m_end = false;
        return Restart();
    }
    // True when n more bytes can be read (fetching them when needed).
    bool Has(std::size_t n)
    {
        if (m_fill - m_pos >= n)
            return true;
        std::copy(m_window.begin() + static_cast<std::ptrdiff_t>(m_pos),
                  m_window.begin() + static_cast<std::ptrdiff_t>(m_fill), m_window.begin());
        m_fill -= m_pos;
        m_pos = 0;
        while (!m_end && m_fill < n) {
            const std::size_t got = Fetch(std::span(m_window).subspan(m_fill));
            if (got == 0)
                m_end = true;
            m_fill += got;
        }
        return m_fill - m_pos >= n;
    }
    std::uint8_t U8() { return m_window[m_pos++]; }
    std::int32_t I32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(m_window[m_pos++]) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    // Whether the bytes could not all be read (a failing file).
    virtual bool Failed() const { return false; }

protected:
    // Up to into.size() further bytes into into; 0 at the end.
    virtual std::size_t Fetch(std::span<std::uint8_t> into) = 0;
    virtual bool Restart() = 0;

private:
    std::vector<std::uint8_t> m_window = std::vector<std::uint8_t>(64 * 1024);
    std::size_t m_pos = 0;
    std::size_t m_fill = 0;
    bool m_end = false;
};

class MemoryRecordBytes final : public AllRecordBytes
{
public:
    explicit MemoryRecordBytes(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

private:
    std::size_t Fetch(std::span<std::uint8_t> into) override
    {
        const std::size_t n = std::min(into.size(), m_bytes.size() - m_at);
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at), n, into.begin());
        m_at += n;
        return n;
    }
    bool Restart() override
    {
        m_at = 0;
        return true;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

class FileRecordBytes final : public AllRecordBytes
{
public:
    explicit FileRecordBytes(QIODevice& file) : m_file(file), m_start(file.pos()) {}
    bool Failed() const override { return m_failed; }

private:
    std::size_t Fetch(std::span<std::uint8_t> into) override
    {
        if (m_failed)
            return 0;
        const qint64 got =
            m_file.read(reinterpret_cast<char*>(into.data()), static_cast<qint64>(into.size()));
        if (got < 0) {
            m_failed = true;
            return 0;
        }
        return static_cast<std::size_t>(got);
    }
    bool Restart() override
    {
        m_failed = !m_file.seek(m_start);
        return !m_failed;
    }

    QIODevice& m_file;
    qint64 m_start;
    bool m_failed = false;
};

// The dump's lines, by what they say.
enum class DumpLine
{
    Trim,
    Height,
    Feed,
    SplitNeedleUp,
    SplitNeedleLow,
    Stitch,
    Tack,
    Speed,
    Option1,
    Option2,
    Option3,
    End,
};

stStitchData Code(int code, int value = 0)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    r.value = static_cast<std::int16_t>(value);
    return r;
}

stStitchData Move(int code, std::int32_t dx, std::int32_t dy)
{
    stStitchData r = Code(code);
    r.dx = dx;
    r.dy = dy;
    return r;
}

// Cut of code bytes 2 and 3: 1601 + 10 v ("on") or 1602 + 10 v ("off") for the
// trigger numbers 1 to 5, the only values the editor's records carry.
template <class Output> void AppendCut(std::uint8_t b2, std::uint8_t b3, Output& out)
{
    const std::uint8_t group = b2 & kAllCutMask;
    if (group != kAllCutOn && group != kAllCutOff)
        return;
    const int value = (b3 >> 4) | (b2 & 0x30);
    if (value < 1 || value > 5)
        return;
    out.Record(Code((group == kAllCutOn ? 1601 : 1602) + 10 * value, value));
}

// The records of the stream turned into stitch records and dump lines, handed to
// out (Record, Line) in order. False when a record is cut short.
template <class Output> bool DecodeAllRecords(AllRecordBytes& in, int type, Output& out)
{
    const bool speedCodes = type == kTypeSpeedCodes;
    const bool clampType = type == 13 || type == 14 || type == 32;
    int lastSpeed = speedCodes ? 7 : 0;
    int lastPresser = 0;
    bool tack = false;

    while (in.Has(1)) {
        const std::uint8_t b0 = in.U8();
        const std::uint8_t nibble = b0 >> 4;
        if (nibble == 0x8) {
            out.Record(Code(kStitchCodeEnd));
            out.Line(DumpLine::End);
            return !in.Failed();
        }
        if (nibble != 0x0 && nibble != 0xC)
            continue;
        if (!in.Has(kAllRecordSize - 1))
            return false;
        const std::uint8_t b1 = in.U8();
        const std::uint8_t b2 = in.U8();
        const std::uint8_t b3 = in.U8();
        const std::int32_t dx = in.I32();
        const std::int32_t dy = in.I32();
        if (nibble == 0x0) {
            if (tack) {
                out.Record(Code(1200));
                tack = false;
            }
            if ((b1 & kAllFeedNoTrim) == 0) {
                out.Record(Code(1700));
                out.Line(DumpLine::Trim);
            }
            const int level = b1 & 0x0F;
            if (level <= 7 && level != lastPresser) {
                out.Record(Code(level == 0 ? 808 : 800 + level));
                out.Line(DumpLine::Height);
                lastPresser = level;
            }
            out.Record(Move(kStitchCodeFeed, dx, dy));
            if (b1 & kAllNeedleStop) {
                out.Record(Code(1102));
                out.Line(DumpLine::SplitNeedleUp);
            }
            out.Line(DumpLine::Feed, dx, dy);
            if (b0 & 0x01) {
                out.Record(Code(400));
                out.Line(DumpLine::Option1);
            }
            if (b0 & 0x02) {
                out.Record(Code(speedCodes ? 1301 : 500));
                out.Line(DumpLine::Option2);
            }
            if (b0 & 0x04) {
                out.Record(Code(speedCodes ? 1302 : 600));
                out.Line(DumpLine::Option3);
            }
        } else {
            const bool tackBit = (b1 & kAllStitchTack) != 0;
            if (tackBit != tack) {
                out.Record(Code(1200));
                out.Line(DumpLine::Tack);
                tack = tackBit;
            }
            const int level = b1 & 0x0F;
            if (level <= 7 && level != lastSpeed) {
                out.Record(Code(speedCodes ? 101 + level : level == 0 ? 308 : 300 + level));
                out.Line(DumpLine::Speed);
                lastSpeed = level;
            }
            out.Record(Move(kStitchCodeStitch, dx, dy));
            if (b1 & kAllNeedleStop) {
                const bool lower = (b1 & kAllNeedleStopLower) != 0;
                out.Record(Code(lower ? 1101 : 1102));
                out.Line(lower ? DumpLine::SplitNeedleLow : DumpLine::SplitNeedleUp);
            }
            out.Line(DumpLine::Stitch, dx, dy);
            if (b0 & 0x01) {
                out.Record(Code(clampType ? 1500 : speedCodes ? 200 : 400));
                out.Line(DumpLine::Option1);
            }
            if (b0 & 0x02) {
                out.Record(Code(clampType ? 1000 : speedCodes ? 1301 : 500));
                out.Line(DumpLine::Option2);
            }
            if (b0 & 0x04) {
                out.Record(Code(speedCodes ? 1302 : 600));
                out.Line(DumpLine::Option3);
            }
        }
        AppendCut(b2, b3, out);
    }
    return !in.Failed();
}

// The first pass: how many stitch records the stream gives.
struct RecordCounter
{
    std::size_t count = 0;
    void Record(const stStitchData&) { ++count; }
    void Line(DumpLine, std::int32_t = 0, std::int32_t = 0) {}
};

// The second pass: the records into the array, the lines into the dump file, which
// takes them a piece at a time. Every line but the first is ASCII, the same bytes in
// every ANSI code page, so only the first goes through the code page's converter.
class DumpWriter
{
public:
    DumpWriter(CStitchDataArray& records, platform::CFileParts& file) : m_records(records), m_file(file)
    {
        m_text.reserve(kPiece + 64);
    }

    void Record(const stStitchData& record) { m_records.push_back(record); }
    void Line(DumpLine line, std::int32_t dx = 0, std::int32_t dy = 0)
    {
        switch (line) {
        case DumpLine::Trim:
            Text("TRIM");
            break;
        case DumpLine::Height:
            Text("HEIGHT");
            break;
        case DumpLine::Feed:
            Move("FEED (", dx, dy, 12);
            break;
        case DumpLine::SplitNeedleUp:
            Text("SPLIT_NEEDLEUP");
            break;
        case DumpLine::SplitNeedleLow:
            Text("SPLIT_NEEDLELOW");
            break;
        case DumpLine::Stitch:
            Move("STITCH (", dx, dy, 10);
            break;
        case DumpLine::Tack:
            Text("TACK");
            break;
        case DumpLine::Speed:
            Text("SPEED");
            break;
        case DumpLine::Option1:
            Text("OPT1");
            break;
        case DumpLine::Option2:
            Text("OPT2");
            break;
        case DumpLine::Option3:
            Text("OPT3");
            break;
        case DumpLine::End:
            Text("END");
            break;
        }
    }
    // A line of any text, in the code page's bytes.
    void Encoded(const QString& line)
    {
        m_text += EncodeAnsi(line);
        End();
    }
    // False when a piece could not be written.
    bool Flush()
    {
        if (!m_text.isEmpty() && m_ok)
            m_ok = m_file.Write(m_text);
        m_text.resize(0);
        return m_ok;
    }

private:
    static constexpr qsizetype kPiece = 64 * 1024;

    void Text(std::string_view line)
    {
        m_text.append(line.data(), static_cast<qsizetype>(line.size()));
        End();
    }
    void Number(std::int32_t v)
    {
        char digits[16];
        const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), v);
        m_text.append(digits, static_cast<qsizetype>(end - digits));
    }
    void Move(std::string_view head, std::int32_t dx, std::int32_t dy, int spaces)
    {
        m_text.append(head.data(), static_cast<qsizetype>(head.size()));
        Number(dx);
        m_text.append(", ");
        Number(dy);
        m_text.append(')');
        m_text.append(spaces, ' ');
        End();
    }
    void End()
    {
        m_text.append("\r\n");
        if (m_text.size() >= kPiece)
            Flush();
    }

    CStitchDataArray& m_records;
    platform::CFileParts& m_file;
    QByteArray m_text;
    bool m_ok = true;
};

// The records after the header into out and the dump into the work folder.
bool ReadStreamRecords(AllRecordBytes& in, const QString& workFolder, int type, CPoint start,
                       CStitchDataArray& out)
{
    if (workFolder.isEmpty())
        return false;
    // Two passes: the first counts the records, so the array takes them without
    // growing twice their size; the second fills it and writes the dump beside it.
    RecordCounter counter;
    const bool whole = DecodeAllRecords(in, type, counter);
    if (!in.Rewind())
        return false;
    const std::size_t before = out.size();
    out.reserve(before + counter.count);
    bool decoded = false;
    const bool dumped = SaveFileAtomicallyInParts(
        workFolder + QLatin1String(kAllDumpFileName), [&](platform::CFileParts& file) {
            DumpWriter writer(out, file);
            writer.Encoded(QStringLiteral("ALL相対座標     ") + QStringLiteral("Start Point ") +
                           QString::asprintf("(%d,%d)", start.x, start.y));
            decoded = DecodeAllRecords(in, type, writer);
            return writer.Flush();
        });
    // A record cut short means the stream is damaged: nothing of it is taken. The
    // two passes read the same bytes, so they agree on that.
    if (!dumped || !whole || !decoded || out.size() != before + counter.count) {
        out.resize(before);
        return false;
    }
    return true;
}

} // namespace

bool CIptEptCommonFun::ReadAllFile(ByteReader& in, CStitchDataArray& out)
{
    MemoryRecordBytes bytes(in.Rest());
    const bool read = ReadStreamRecords(bytes, m_strWorkFolder, GetTypeCode(), m_param.m_ptStart, out);
    in.Skip(in.Remaining());
    return read;
}

bool CIptEptCommonFun::ReadAllFile(QIODevice& in, CStitchDataArray& out)
{
    FileRecordBytes bytes(in);
    return ReadStreamRecords(bytes, m_strWorkFolder, GetTypeCode(), m_param.m_ptStart, out);
}
