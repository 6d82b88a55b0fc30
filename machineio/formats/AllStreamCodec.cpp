// The conversion object's side of the intermediate stream: stitch records to
// stream records (a state machine that attaches each function code to the move it
// belongs to) and stream records back to stitch records with a readable dump.
#include "machineio/formats/AllStream.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "platform/ByteBuffer.h"
#include "platform/TextCodec.h"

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

// The dump's text, gathered whole and encoded once at the end: encoding line by line
// would open a converter for every record.
struct AllDump
{
    QString text;
    void Line(const QString& line)
    {
        text += line;
        text += QLatin1String("\r\n");
    }
    QByteArray Bytes() const { return EncodeAnsi(text); }
};

stStitchData Code(int code, int value = 0)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    r.value = static_cast<std::int16_t>(value);
    return r;
}

// Cut of code bytes 2 and 3: 1601 + 10 v ("on") or 1602 + 10 v ("off") for the
// trigger numbers 1 to 5, the only values the editor's records carry.
void AppendCut(std::uint8_t b2, std::uint8_t b3, CStitchDataArray& out)
{
    const std::uint8_t group = b2 & kAllCutMask;
    if (group != kAllCutOn && group != kAllCutOff)
        return;
    const int value = (b3 >> 4) | (b2 & 0x30);
    if (value < 1 || value > 5)
        return;
    out.push_back(Code((group == kAllCutOn ? 1601 : 1602) + 10 * value, value));
}

} // namespace

bool CIptEptCommonFun::ReadAllFile(ByteReader& in, CStitchDataArray& out)
{
    if (m_strWorkFolder.isEmpty())
        return false;
    const int type = GetTypeCode();
    const bool speedCodes = type == kTypeSpeedCodes;
    const bool clampType = type == 13 || type == 14 || type == 32;

    AllDump dump;
    dump.Line(QStringLiteral("ALL相対座標     ") + QStringLiteral("Start Point ") +
              QString::asprintf("(%d,%d)", m_param.m_ptStart.x, m_param.m_ptStart.y));

    CStitchDataArray read;
    int lastSpeed = speedCodes ? 7 : 0;
    int lastPresser = 0;
    bool tack = false;
    bool cut = false;

    while (in.Remaining() > 0) {
        const std::uint8_t b0 = in.U8();
        const std::uint8_t nibble = b0 >> 4;
        if (nibble == 0x8) {
            read.push_back(Code(kStitchCodeEnd));
            dump.Line(QStringLiteral("END"));
            break;
        }
        if (nibble != 0x0 && nibble != 0xC)
            continue;
        if (!in.CanRead(kAllRecordSize - 1)) {
            cut = true;
            break;
        }
        const std::uint8_t b1 = in.U8();
        const std::uint8_t b2 = in.U8();
        const std::uint8_t b3 = in.U8();
        const std::int32_t dx = in.I32();
        const std::int32_t dy = in.I32();
        const QString moveText = QLatin1Char('(') + QString::number(dx) + QLatin1String(", ") +
                                 QString::number(dy) + QLatin1Char(')');
        if (nibble == 0x0) {
            if (tack) {
                read.push_back(Code(1200));
                tack = false;
            }
            if ((b1 & kAllFeedNoTrim) == 0) {
                read.push_back(Code(1700));
                dump.Line(QStringLiteral("TRIM"));
            }
            const int level = b1 & 0x0F;
            if (level <= 7 && level != lastPresser) {
                read.push_back(Code(level == 0 ? 808 : 800 + level));
                dump.Line(QStringLiteral("HEIGHT"));
                lastPresser = level;
            }
            read.push_back(Code(kStitchCodeFeed));
            read.back().dx = dx;
            read.back().dy = dy;
            if (b1 & kAllNeedleStop) {
                read.push_back(Code(1102));
                dump.Line(QStringLiteral("SPLIT_NEEDLEUP"));
            }
            dump.Line(QStringLiteral("FEED ") + moveText + QString(12, u' '));
            if (b0 & 0x01) {
                read.push_back(Code(400));
                dump.Line(QStringLiteral("OPT1"));
            }
            if (b0 & 0x02) {
                read.push_back(Code(speedCodes ? 1301 : 500));
                dump.Line(QStringLiteral("OPT2"));
            }
            if (b0 & 0x04) {
                read.push_back(Code(speedCodes ? 1302 : 600));
                dump.Line(QStringLiteral("OPT3"));
            }
        } else {
            const bool tackBit = (b1 & kAllStitchTack) != 0;
            if (tackBit != tack) {
                read.push_back(Code(1200));
                dump.Line(QStringLiteral("TACK"));
                tack = tackBit;
            }
            const int level = b1 & 0x0F;
            if (level <= 7 && level != lastSpeed) {
                read.push_back(Code(speedCodes ? 101 + level : level == 0 ? 308 : 300 + level));
                dump.Line(QStringLiteral("SPEED"));
                lastSpeed = level;
            }
            read.push_back(Code(kStitchCodeStitch));
            read.back().dx = dx;
            read.back().dy = dy;
            if (b1 & kAllNeedleStop) {
                const bool lower = (b1 & kAllNeedleStopLower) != 0;
                read.push_back(Code(lower ? 1101 : 1102));
                dump.Line(lower ? QStringLiteral("SPLIT_NEEDLELOW") : QStringLiteral("SPLIT_NEEDLEUP"));
            }
            dump.Line(QStringLiteral("STITCH ") + moveText + QString(10, u' '));
            if (b0 & 0x01) {
                read.push_back(Code(clampType ? 1500 : speedCodes ? 200 : 400));
                dump.Line(QStringLiteral("OPT1"));
            }
            if (b0 & 0x02) {
                read.push_back(Code(clampType ? 1000 : speedCodes ? 1301 : 500));
                dump.Line(QStringLiteral("OPT2"));
            }
            if (b0 & 0x04) {
                read.push_back(Code(speedCodes ? 1302 : 600));
                dump.Line(QStringLiteral("OPT3"));
            }
        }
        AppendCut(b2, b3, read);
    }

    if (!SaveFileAtomically(m_strWorkFolder + QLatin1String(kAllDumpFileName), dump.Bytes()))
        return false;
    // A record cut short means the stream is damaged: nothing of it is taken.
    if (cut)
        return false;
    out.insert(out.end(), read.begin(), read.end());
    return true;
}
