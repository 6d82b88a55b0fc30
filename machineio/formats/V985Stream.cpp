/*
 * Converts between ALL streams and V985 programs, with an axis transform for types 101 to 103 and
 * plain pitch scaling for type 105. Writing first brings the whole stream to machine units, then
 * appends a header and encodes record by record until the end record or an error. Reading runs the
 * other way: it checks the marker, builds an ALL header, joins the parts of each feed into one
 * move and, for types 101 to 103, transforms the finished stream last. The sign, option and speed
 * bits are shared by both directions, so a change to the encoder needs the matching change in the
 * reader.
 */
#include "machineio/formats/V985Stream.h"

#include "machineio/formats/AllStream.h"
#include "machineio/formats/AxisTransform.h"
#include "model/Machine.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/ByteBuffer.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kRecordSize = 3;

// Record kinds, byte 0 bits 5-4.
constexpr std::uint8_t kKindMask = 0x30;
constexpr std::uint8_t kKindFeed = 0x00;
constexpr std::uint8_t kKindSlowStitch = 0x10; // speed levels 2 to 7
constexpr std::uint8_t kKindEnd = 0x20;
constexpr std::uint8_t kKindStitch = 0x30; // speed levels 0 and 1
constexpr std::uint8_t kDyNegative = 0x80;
// The two sign bits have opposite senses: this one is set for dx of 0 or more, kDyNegative for dy
// below 0. A move of 3, 4 therefore has sign bits 0x40, and -3, -4 has 0x80.
constexpr std::uint8_t kDxNotNegative = 0x40;
constexpr std::uint8_t kNoTrim = 0x08;
constexpr std::uint8_t kOptionMask = 0x07;
constexpr std::uint8_t kFeedNeedleStop = 0x20;
// Set in both length bytes of the closing part of a feed. The reader tests it in byte 1 to know
// when the move is complete.
constexpr std::uint8_t kFeedFinePart = 0x10;
// Shares byte 1 with the stitch length, which leaves seven bits for the length; kV985MaxStitch of
// 100 fits them.
constexpr std::uint8_t kSpeedBit = 0x80;

constexpr int kType105 = 105;

struct Marker
{
    std::uint8_t first;
    std::uint8_t second;
};

// The marker pair of types 101 to 103; {0, 0} for a type without one.
Marker MarkerOf(int typeCode)
{
    switch (typeCode) {
    case 101:
        return {0xD9, 0x85};
    case 102:
        return {0xD9, 0x89};
    case 103:
        return {0xD2, 0x50};
    default:
        return {0, 0};
    }
}

QByteArray ToQ(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::vector<std::uint8_t> FromQ(const QByteArray& bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void Put(std::vector<std::uint8_t>& out, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2)
{
    out.push_back(b0);
    out.push_back(b1);
    out.push_back(b2);
}

// The 8-byte header; the start point is placed by the machine's area centre (types 101
// to 103) or by the stream's own (type 105).
void WriteV985Header(const stAllHeader& machine, const stMachineParamHead& head,
                     std::vector<std::uint8_t>& out)
{
    // Held in 64 bits so that adding or subtracting the centre cannot overflow. With a start x of
    // 50 and an area from -100 to 300, the centre is 100: types 101 to 103 store 150, type 105
    // stores -50. The first group uses the area of head, the second that of the stream.
    std::int64_t x = machine.startX;
    std::int64_t y = machine.startY;
    if (head.typeCode == kType105) {
        x -= (std::int64_t{machine.areaLeft} + machine.areaRight) / 2;
        y -= (std::int64_t{machine.areaTop} + machine.areaBottom) / 2;
        out.insert(out.end(), {0xD9, 0xC7, static_cast<std::uint8_t>(machine.endCode), 0x00});
    } else {
        x += (std::int64_t{head.areaLeft} + head.areaRight) / 2;
        y += (std::int64_t{head.areaTop} + head.areaBottom) / 2;
        const Marker m = MarkerOf(head.typeCode);
        out.insert(out.end(), {0x00, 0x00, m.first, m.second});
    }
    // The low 16 bits of each coordinate, high byte first. A start of -2 becomes 0xFF 0xFE, which
    // the reader turns back into -2 through a signed 16-bit cast.
    out.insert(out.end(), {static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x),
                           static_cast<std::uint8_t>(y >> 8), static_cast<std::uint8_t>(y)});
}

// Reports the end record apart from the status, so that the caller can stop its loop without
// treating the end as an error.
enum class Encoded
{
    Continue,
    Finished,
};

// One machine-unit record; -720 for a stitch too long, -761 when a feed would pass the
// largest program (its parts are then not all written).
short EncodeV985Record(const stAllRecord& r, std::vector<std::uint8_t>& out, std::size_t sizeLimit,
                       Encoded& state)
{
    state = Encoded::Continue;
    const std::uint8_t kind = r.Kind();
    if (kind == kAllKindEnd) {
        Put(out, kKindEnd, 0, 0);
        state = Encoded::Finished;
        return kV985Done;
    }
    // A move of zero length leaves no record, whether stitch or feed, and neither does a record
    // that is not a move.
    if (!r.IsMove() || (r.dx == 0 && r.dy == 0))
        return kV985Done;

    std::uint8_t signs = 0;
    if (r.dy < 0)
        signs |= kDyNegative;
    if (r.dx >= 0)
        signs |= kDxNotNegative;
    // Widened first, because the absolute value of the smallest int does not fit an int.
    std::int64_t mx = std::llabs(std::int64_t{r.dx});
    std::int64_t my = std::llabs(std::int64_t{r.dy});
    const std::uint8_t options = r.code[0] & kOptionMask;

    if (kind == kAllKindStitch) {
        if (mx > kV985MaxStitch || my > kV985MaxStitch)
            return kV985PitchOver;
        const int level = r.code[1] & 0x07;
        // Levels 2 to 7 share one record kind and the level itself is not stored, so a stitch
        // written at level 5 is read back as level 2. Levels 0 and 1 differ only in kSpeedBit.
        const std::uint8_t recordKind = level <= 1 ? kKindStitch : kKindSlowStitch;
        const std::uint8_t speed = level == 1 ? kSpeedBit : 0;
        Put(out, signs | recordKind | options, speed | static_cast<std::uint8_t>(mx),
            static_cast<std::uint8_t>(my));
        return kV985Done;
    }

    const std::uint8_t head0 = signs | kKindFeed | ((r.code[1] & kAllFeedNoTrim) ? kNoTrim : 0);
    const std::uint8_t stop = (r.code[1] & kAllNeedleStop) ? kFeedNeedleStop : 0;
    // Each pass takes up to 15 × 16 units per axis, and the remainder below 16 goes into the fine
    // part. A feed of 500, 20 gives coarse parts 15, 1 then 15, 0 then 1, 0 and a fine part 4, 4.
    // The body runs at least once, so even a short feed has a coarse part, of 0, 0.
    do {
        const std::int64_t cx = std::min<std::int64_t>(15, mx / 16);
        const std::int64_t cy = std::min<std::int64_t>(15, my / 16);
        Put(out, head0, stop | static_cast<std::uint8_t>(cx), static_cast<std::uint8_t>(cy));
        mx -= 16 * cx;
        my -= 16 * cy;
        // A move no program can hold ends here rather than filling memory.
        if (out.size() > sizeLimit)
            return kV985ProgramTooLong;
    } while (mx >= 16 || my >= 16);
    // The option bits go into the fine part alone, which is where the reader takes them from.
    Put(out, head0 | options, stop | kFeedFinePart | static_cast<std::uint8_t>(mx),
        kFeedFinePart | static_cast<std::uint8_t>(my));
    return kV985Done;
}

} // namespace

// Also serves as the test for a supported type: 0 means no converter, as for type code 104.
short V985ConverterCode(int typeCode)
{
    switch (typeCode) {
    case 101:
        return kAxisConverter985;
    case 102:
        return kAxisConverter989;
    case 103:
        return kAxisConverter250;
    case 105:
        return kPitchConverter9857;
    default:
        return 0;
    }
}

short ConvertAllToV985(const std::vector<std::uint8_t>& all, std::vector<std::uint8_t>& program,
                       const stMachineParamHead& head)
{
    const short code = V985ConverterCode(head.typeCode);
    if (code == 0)
        return kV985TypeNotHandled;

    QByteArray machineUnits;
    const short transformed =
        code == kPitchConverter9857
            ? RoundAllToMachinePitch(ToQ(all), machineUnits, static_cast<double>(head.scaleX))
            : TransformAllToMachineAxes(code, ToQ(all), machineUnits);
    // A damaged stream is reported under this format's own read error; the other negative results
    // of the transforms pass through unchanged.
    if (transformed < 0)
        return transformed == kAxisStreamDamaged ? kV985StreamReadError : transformed;
    const std::vector<std::uint8_t> stream = FromQ(machineUnits);

    ByteReader in(stream);
    stAllHeader header;
    if (!ReadAllHeader(in, header))
        return kV985StreamReadError;

    // Programs already in the buffer do not count towards the size limit, so sizes are measured
    // from here. On an error the bytes appended so far stay in program.
    const std::size_t start = program.size();
    const auto maxSize = static_cast<std::uint32_t>(head.headValue24);
    WriteV985Header(header, head, program);
    AllRecordCursor cursor(stream, kAllHeaderSize);
    stAllRecord record;
    while (cursor.Next(record) == AllRecordCursor::Step::Record) {
        Encoded state = Encoded::Continue;
        if (const short r = EncodeV985Record(record, program, start + maxSize, state); r != kV985Done)
            return r;
        if (state == Encoded::Finished)
            break;
    }
    return program.size() - start > maxSize ? kV985ProgramTooLong : kV985Done;
}

short ConvertV985ToAll(const std::vector<std::uint8_t>& program, std::vector<std::uint8_t>& all,
                       const stMachineParamHead& head, double unitLength, int stitchByte)
{
    // Cleared before the checks, so each error return below leaves an empty stream.
    all.clear();
    if (program.size() < kHeaderSize)
        return kV985ProgramReadError;

    stAllHeader header;
    if (head.typeCode == kType105) {
        if (program[0] != 0xD9 || program[1] != 0xC7)
            return kV985OtherFamilyMember;
        header.endCode = program[2];
        header.kindWord = static_cast<std::uint16_t>(program[0] | (program[1] << 8));
    } else {
        const std::uint8_t b2 = program[2];
        const std::uint8_t b3 = program[3];
        // Separates bytes that are no marker of the family from the marker of another member. For
        // type 101, 0xD9 0x00 gives kV985KeywordError, while 0xD9 0x89 gives
        // kV985OtherFamilyMember.
        if ((b2 != 0xD9 && b2 != 0xD2) || (b2 == 0xD9 && b3 != 0x85 && b3 != 0x89))
            return kV985KeywordError;
        const Marker own = MarkerOf(head.typeCode);
        if (b2 != own.first || b3 != own.second)
            return kV985OtherFamilyMember;
        header.endCode = program[0];
        header.kindWord = static_cast<std::uint16_t>(b2 | (b3 << 8));
    }
    const short code = V985ConverterCode(head.typeCode);
    if (code == 0)
        return kV985TypeNotHandled;
    // Written as a negated comparison so that NaN is refused along with 0 and negative values,
    // before the divisions below.
    if (!(unitLength > 0.0) || !std::isfinite(unitLength))
        return kAxisDegenerate;

    const std::int64_t cx = (std::int64_t{head.areaLeft} + head.areaRight) / 2;
    const std::int64_t cy = (std::int64_t{head.areaTop} + head.areaBottom) / 2;
    const double sx = static_cast<double>(head.scaleX) / unitLength;
    const double sy = static_cast<double>(head.scaleY) / unitLength;
    // Halves round away from zero: 5 at a factor of 0.5 becomes 3, and -5 becomes -3.
    const auto scaled = [](std::int64_t v, double s) {
        return TruncToInt(RoundHalfAway(static_cast<double>(v) * s));
    };
    header.version = kAllVersion;
    header.unitLength = unitLength;
    header.originX = static_cast<std::int16_t>(scaled(head.homeX - cx, sx));
    header.originY = static_cast<std::int16_t>(scaled(head.homeY - cy, sy));
    header.areaLeft = scaled(head.areaLeft - cx, sx);
    header.areaTop = scaled(head.areaTop - cy, sy);
    header.areaRight = scaled(head.areaRight - cx, sx);
    header.areaBottom = scaled(head.areaBottom - cy, sy);
    const auto startX = static_cast<std::int16_t>((program[4] << 8) | program[5]);
    const auto startY = static_cast<std::int16_t>((program[6] << 8) | program[7]);
    const bool type105 = head.typeCode == kType105;
    // Type 105 goes to stream units at once. For the other types the start stays in machine units,
    // like the records, because TransformMachineAxesToAll converts them at the end.
    header.startX = type105 ? scaled(startX - cx, sx) : SaturateToInt(startX - cx);
    header.startY = type105 ? scaled(startY - cy, sy) : SaturateToInt(startY - cy);

    AllScalingState scaling;
    if (type105) {
        scaling.factorX = sx;
        scaling.factorY = sy;
    }
    ByteWriter out;
    WriteAllHeader(out, header);
    std::int64_t feedX = 0;
    std::int64_t feedY = 0;
    // A tail shorter than three bytes is not read.
    for (std::size_t at = kHeaderSize; at + kRecordSize <= program.size(); at += kRecordSize) {
        const std::uint8_t b0 = program[at];
        const std::uint8_t b1 = program[at + 1];
        const std::uint8_t b2 = program[at + 2];
        const std::uint8_t kind = b0 & kKindMask;
        if (kind == kKindEnd) {
            WriteAllRecord(out, MakeAllEndRecord());
            break;
        }
        const int signX = (b0 & kDxNotNegative) ? 1 : -1;
        const int signY = (b0 & kDyNegative) ? -1 : 1;
        stAllRecord record;
        if (kind == kKindFeed) {
            // Coarse parts only add to the running sums, each with its own signs, and the fine
            // part turns the sums into one record. Coarse parts with no fine part before the end
            // record produce no move.
            if (!(b1 & kFeedFinePart)) {
                feedX += signX * 16 * (b1 & 0x0F);
                feedY += signY * 16 * (b2 & 0x0F);
                continue;
            }
            feedX += signX * (b1 & 0x0F);
            feedY += signY * (b2 & 0x0F);
            record.code[0] = kAllKindFeed | (b0 & kOptionMask);
            record.code[1] = static_cast<std::uint8_t>(((b0 & kNoTrim) ? kAllFeedNoTrim : 0) |
                                                       ((b1 & kFeedNeedleStop) ? kAllNeedleStop : 0));
            record.dx = SaturateToInt(feedX);
            record.dy = SaturateToInt(feedY);
            // Reset so that the next feed starts from zero.
            feedX = feedY = 0;
        } else {
            // For kind 0x30 the level comes from the top bits of both length bytes, so it can be 0
            // to 3; the encoder sets only the one in byte 1. Bytes 0x85 and 0x04 give level 1 with
            // lengths 5 and 4.
            const int level = kind == kKindSlowStitch ? 2 : (b1 >> 7) + 2 * (b2 >> 7);
            record.code[0] = kAllKindStitch | (b0 & kOptionMask);
            record.code[1] = static_cast<std::uint8_t>(level);
            record.code[2] = static_cast<std::uint8_t>(stitchByte);
            record.dx = signX * (b1 & 0x7F);
            record.dy = signY * (b2 & 0x7F);
        }
        ScaleAllRecord(record, scaling);
        WriteAllRecord(out, record);
    }

    // Type 105 records were scaled in the loop and need no transform.
    if (type105) {
        all = out.Take();
    } else {
        QByteArray converted;
        const short r = TransformMachineAxesToAll(code, out.ToQByteArray(), converted);
        if (r < 0)
            return r;
        all = FromQ(converted);
    }
    UpdateAllHeader(all);
    return kV985Done;
}
