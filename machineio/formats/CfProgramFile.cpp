// CF program files (types 31 to 34): a 176-byte big-endian head with a block table,
// then 4-byte records (feeds take 8) whose area is covered by a checksum.
#include "machineio/formats/VrtProgramCommon.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "platform/ByteBuffer.h"

#include <QRandomGenerator>

#include <algorithm>

using namespace vrtprogram;

namespace {

// Converts a design from the stream of all records into a CF program and back. The writer scales
// the start point and the moves, appends a head whose area length and checksum are still zero,
// then the records, and FinishVrtCfFile fills both gaps once the area is complete. The reader
// finds the start point and the record area through the block table and rebuilds the moves in a
// ReverseOutput that feeds the sink. Stops and cuts are records of their own behind their move, so
// both directions depend on record order. The type code in the machine head picks the variant.
constexpr std::uint16_t kFormatWord = 0x386B;
constexpr std::uint16_t kFormatWordType32 = 0x00B0;
constexpr std::uint32_t kBlockTable[4] = {0x30, 0x80, 0xB0, 0};
constexpr std::size_t kBlockTableOffset = 16;
// From the program block (block-table entry 1): end code, then start point.
constexpr std::size_t kEndCodeFromBlock = 66;
constexpr std::int64_t kLargestCfFeed = 65535;

constexpr std::uint8_t kRecordStop = 0x30;
constexpr std::uint8_t kRecordStopLower = 0x31;
constexpr std::uint8_t kRecordEnd = 0x20;
constexpr std::uint8_t kRecordGroupChange = 0x60;

bool IsCfType(int type)
{
    return type >= 31 && type <= 34;
}

// Types 31, 33 and 34 share one word, so the reader can tell type 32 from the rest but not these
// three from each other; there the caller's type code decides.
std::uint16_t FormatWordOf(int type)
{
    return type == 32 ? kFormatWordType32 : kFormatWord;
}

std::int64_t CfMagnitude(std::int32_t v)
{
    return v < 0 ? -static_cast<std::int64_t>(v) : v;
}

// The two bits have opposite senses: 0x10 means dx is not negative, 0x20 means dy is negative. So
// dx -5, dy -3 gives 0x20, and dx 0, dy 4 gives 0x10.
std::uint8_t Signs(const stAllRecord& r)
{
    return static_cast<std::uint8_t>((r.dx >= 0 ? 0x10 : 0) | (r.dy < 0 ? 0x20 : 0));
}

void WriteRecord(ByteWriter& out, int b0, int b1, int b2, int b3)
{
    for (int b : {b0, b1, b2, b3})
        out.U8(static_cast<std::uint8_t>(b));
}

// The cut of code bytes 2 and 3 as a record: the six-bit value, at most 16.
void WriteCut(ByteWriter& out, const stAllRecord& r)
{
    const std::uint8_t group = r.code[2] & kAllCutMask;
    if (group != kAllCutOn && group != kAllCutOff)
        return;
    // Code byte 2 holds the upper two bits, code byte 3 the lower four. With 0x10 and 0x50 the
    // value is 21, lowered to 16 and written as nibble 0 with 1 in the second byte.
    const int value = std::min((r.code[2] & 0x30) | (r.code[3] >> 4), 16);
    WriteRecord(out, (group == kAllCutOn ? 0x50 : 0x40) | (value & 0x0F), value >> 4, 0, 0);
}

// Patches the finished program in place, high byte first. It must run after the last record and
// needs at least kCfHeaderSize bytes. The area starts behind the head, so filling in these fields
// does not change the checksum.
void FinishVrtCfFile(std::vector<std::uint8_t>& program)
{
    const std::span<const std::uint8_t> area = std::span(program).subspan(kCfHeaderSize);
    const std::uint32_t length = static_cast<std::uint32_t>(area.size());
    const std::uint16_t checksum = CfRecordAreaChecksum(area);
    program[kCfAreaLengthOffset] = static_cast<std::uint8_t>(length >> 24);
    program[kCfAreaLengthOffset + 1] = static_cast<std::uint8_t>(length >> 16);
    program[kCfAreaLengthOffset + 2] = static_cast<std::uint8_t>(length >> 8);
    program[kCfAreaLengthOffset + 3] = static_cast<std::uint8_t>(length);
    program[kCfChecksumOffset] = static_cast<std::uint8_t>(checksum >> 8);
    program[kCfChecksumOffset + 1] = static_cast<std::uint8_t>(checksum);
}

} // namespace

short ConvertAllToVrtCf(std::span<const std::uint8_t> all, std::vector<std::uint8_t>& program,
                        const stMachineParamHead& head)
{
    stAllHeader header;
    if (const short status = ReadInputHeader(all, header); status != kVrtOk)
        return status;
    const int type = head.typeCode;
    if (!IsCfType(type))
        return kChangeTypeError;
    AllScalingState scaling;
    std::optional<std::int64_t> x = header.startX;
    std::optional<std::int64_t> y = header.startY;
    // Type 33 is written without machine scaling: the start point is taken over from the input
    // header and the scaling state stays as constructed.
    if (type != 33) {
        if (!WriterScaling(header, head, scaling))
            return kParameterFileError;
        x = MachineStart(header.startX, header.areaLeft, header.areaRight, scaling.factorX, head.areaLeft,
                         head.areaRight);
        y = MachineStart(header.startY, header.areaTop, header.areaBottom, scaling.factorY, head.areaTop,
                         head.areaBottom);
    }
    // y is stored negated, so both signs are tested: -32768 fits 16 bits but 32768 does not.
    if (!FitsInt16(x) || !FitsInt16(y) || !FitsInt16(-*y))
        return kExceedsFrameArea;
    if (!FitsInt16(head.homeX) || !FitsInt16(-static_cast<std::int64_t>(head.homeY)))
        return kParameterFileError;

    ByteWriter out;
    out.Bytes(std::array<std::uint8_t, 4>{'V', 'U', 'I', 0});
    out.U16BE(FormatWordOf(type));
    out.U16BE(100);
    out.U32BE(QRandomGenerator::global()->bounded(32768U));
    out.U32BE(0);
    for (std::uint32_t entry : kBlockTable)
        out.U32BE(entry);
    out.Zeros(16 + 64);
    out.U16BE(0); // checksum, known at the end
    // The reader takes the 111 off again: end code 5 is stored as 116. Type 32 stores a bare 111,
    // which reads back as end code 0.
    out.U16BE(static_cast<std::uint16_t>(type == 32 ? 111 : header.endCode + 111));
    out.I16BE(static_cast<std::int16_t>(*x));
    out.I16BE(static_cast<std::int16_t>(-*y));
    out.I16BE(static_cast<std::int16_t>(head.homeX));
    out.I16BE(static_cast<std::int16_t>(-head.homeY));
    for (std::uint16_t w : {1, 2, 1, 2})
        out.U16BE(w);
    out.U16BE(0xFFFF);
    out.U16BE(type == 32 ? 0x2331 : 0);
    out.Zeros(40);

    const bool extraRecords = type != 32;
    int group = 0;
    WrittenRecords records(all);
    stAllRecord r;
    while (records.Next(r)) {
        if (r.Kind() == kAllKindEnd) {
            WriteRecord(out, kRecordEnd, 0, 0, 0);
            break;
        }
        ScaleAllRecord(r, scaling);
        bool stop = (r.code[1] & kAllNeedleStop) != 0;
        if (r.Kind() == kAllKindStitch && (type == 31 || type == 33 || type == 34)) {
            const int stitchGroup = r.code[2] & 0x0F;
            // Types 33 and 34 announce a new group with a record ahead of the stitch, while type
            // 31 turns the change into a stop behind it. Leaving group 0 causes no such stop.
            if (stitchGroup != group) {
                if (type == 31)
                    stop = stop || group != 0;
                else
                    WriteRecord(out, kRecordGroupChange, group, stitchGroup, 0);
                group = stitchGroup;
            }
        }
        if (r.dx == 0 && r.dy == 0)
            continue;
        const std::int64_t ax = CfMagnitude(r.dx);
        const std::int64_t ay = CfMagnitude(r.dy);
        const std::uint8_t signs = Signs(r);
        if (r.Kind() == kAllKindStitch) {
            const std::int64_t largest = type == 32 ? 120 : 255;
            if (ax > largest || ay > largest)
                return kMaximumPitchOver;
            const int level = r.code[1] & 0x07;
            // Type 32 stores the level unchanged with the tack bit beside it; the other types cap
            // it, so level 6 is written as 4.
            const int speed = type == 32 ? level | (r.code[1] & kAllStitchTack) : std::min(level, 4);
            WriteRecord(out, 0xC0 | (r.code[0] & 0x07), signs | speed, static_cast<int>(ax),
                        static_cast<int>(ay));
            if (extraRecords && stop) {
                // A stop that comes from a group change alone is an ordinary one: the lower form
                // needs the record's own stop bit as well.
                const bool lower = (r.code[1] & kAllNeedleStop) && (r.code[1] & kAllNeedleStopLower);
                WriteRecord(out, lower ? kRecordStopLower : kRecordStop, 0, 0, 0);
            }
        } else {
            if (ax > kLargestCfFeed || ay > kLargestCfFeed)
                return kMaximumPitchOver;
            // A feed takes one record per axis, both with the same signs and codes: dx 300, dy -20
            // without codes becomes 00 30 01 2C and 10 30 00 14.
            const int first =
                ((r.code[1] & kAllFeedNoTrim) ? 0x08 : 0) | (r.code[0] & (type == 32 ? 0x04 : 0x07));
            const int second = signs | (type == 32 ? 0 : (r.code[1] & 0x07));
            WriteRecord(out, first, second, static_cast<int>(ax >> 8), static_cast<int>(ax & 0xFF));
            WriteRecord(out, 0x10 | (first & 0x0F), second, static_cast<int>(ay >> 8),
                        static_cast<int>(ay & 0xFF));
            scaling.ResetCarries();
            if (extraRecords && stop)
                WriteRecord(out, kRecordStop, 0, 0, 0);
        }
        // The cut goes behind the stop; the reader lets stops pass between a move and its cut.
        if (extraRecords)
            WriteCut(out, r);
    }
    if (records.Cut())
        return kAllFileReadError;
    // Assigned only here, so a refused design leaves the caller's program as it was.
    program = out.Take();
    FinishVrtCfFile(program);
    return kVrtOk;
}

short ConvertVrtCfToAll(std::span<const std::uint8_t> program, std::vector<std::uint8_t>& all,
                        const stMachineParamHead& head, double unitLength, int stitchByte)
{
    return ConvertIntoMemory(all, [&](AllStreamSink& sink) {
        return ConvertVrtCfToAll(program, sink, head, unitLength, stitchByte);
    });
}

// Walks the area in steps of four bytes and branches on the high nibble of the first. Type,
// emptiness, format word and block bounds are checked before any record is decoded. Once decoding
// has begun, a truncated record ends the loop and its status still goes through output.Finish.
short ConvertVrtCfToAll(std::span<const std::uint8_t> program, AllStreamSink& all,
                        const stMachineParamHead& head, double unitLength, int stitchByte)
{
    const int type = head.typeCode;
    if (!IsCfType(type))
        return kChangeTypeError;
    if (program.empty())
        return kVrtFileReadError;
    ByteReader in(program);
    if (!in.Seek(4) || !in.CanRead(2))
        return kVrtFileDataError;
    if (in.U16BE() != FormatWordOf(type))
        return kKeywordError;
    in.Seek(kBlockTableOffset);
    const std::uint32_t programBlock = in.U32BE();
    in.Skip(4);
    const std::uint32_t areaOffset = in.U32BE();
    const std::uint32_t areaLength = in.U32BE();
    if (in.Failed() || !in.Seek(static_cast<std::size_t>(programBlock) + kEndCodeFromBlock) || !in.CanRead(6))
        return kVrtFileDataError;
    const std::uint16_t endWord = in.U16BE();
    const std::int64_t x = in.I16BE();
    const std::int64_t y = -static_cast<std::int64_t>(in.I16BE());
    const std::uint16_t endCode = endWord < 111 ? 0 : static_cast<std::uint16_t>((endWord - 111) & 0xFF);
    // The length is compared with what remains behind the offset, because adding the two could
    // wrap in 32 bits: 176 plus 0xFFFFFFFF would come out as 175.
    if (areaOffset == 0 || areaLength == 0 || areaOffset > program.size() ||
        areaLength > program.size() - areaOffset)
        return kVrtFileDataError;

    const double scaleX = type == 33 ? 1.0 : static_cast<double>(head.scaleX) / unitLength;
    const double scaleY = type == 33 ? 1.0 : static_cast<double>(head.scaleY) / unitLength;
    ReverseOutput output(all);
    const std::uint16_t kindWord = static_cast<std::uint16_t>(program[4] | (program[5] << 8));
    output.header = ReverseHeader(kindWord, x, y, head, unitLength, scaleX, scaleY, endCode);
    output.scaling.factorX = scaleX;
    output.scaling.factorY = scaleY;

    const std::span<const std::uint8_t> area = program.subspan(areaOffset, areaLength);
    // At most one stream record for each 4 bytes of the area.
    output.ExpectRecords(area.size() / 4);
    const bool extraRecords = type != 32;
    // Whether a cut record belongs to the record added last: a move just before it,
    // needle stops between them aside (the writer puts a stitch's stop before its cut).
    bool cutTarget = false;
    short status = kVrtOk;
    std::size_t pos = 0;
    while (pos < area.size()) {
        if (area.size() - pos < 4) {
            status = kVrtFileDataError;
            break;
        }
        const std::uint8_t b0 = area[pos];
        const std::uint8_t b1 = area[pos + 1];
        const std::uint8_t b2 = area[pos + 2];
        const std::uint8_t b3 = area[pos + 3];
        pos += 4;
        const std::uint8_t kind = b0 & 0xF0;
        if (kind == 0x00) {
            // The second half must be present before it is read. Just its last two bytes are used;
            // signs and codes come from the first half.
            if (area.size() - pos < 4) {
                status = kVrtFileDataError;
                break;
            }
            const std::int64_t ax = (b2 << 8) | b3;
            const std::int64_t ay = (area[pos + 2] << 8) | area[pos + 3];
            pos += 4;
            stAllRecord r;
            // Every type reads the presser-foot level a feed carries, type 32 too:
            // only its options are narrowed (to Option 3).
            r.code[0] = static_cast<std::uint8_t>(b0 & (type == 32 ? 0x04 : 0x07));
            r.code[1] = static_cast<std::uint8_t>(((b0 & 0x08) ? kAllFeedNoTrim : 0) | (b1 & 0x07));
            r.dx = static_cast<std::int32_t>((b1 & 0x10) ? ax : -ax);
            r.dy = static_cast<std::int32_t>((b1 & 0x20) ? -ay : ay);
            output.AddMove(r);
            cutTarget = true;
            continue;
        }
        if (kind == 0xC0) {
            stAllRecord r;
            r.code[0] = static_cast<std::uint8_t>(kAllKindStitch | (b0 & 0x07));
            r.code[1] = static_cast<std::uint8_t>((b1 & 0x07) | (type == 32 ? (b1 & kAllStitchTack) : 0));
            r.code[2] = static_cast<std::uint8_t>(stitchByte);
            r.dx = (b1 & 0x10) ? b2 : -b2;
            r.dy = (b1 & 0x20) ? -b3 : b3;
            output.AddMove(r);
            cutTarget = true;
            continue;
        }
        if (b0 == kRecordStop || b0 == kRecordStopLower) {
            // A stop changes the record added last and is ignored when there is none or it is no
            // move. Leaving by continue keeps cutTarget, so a cut may still follow.
            if (stAllRecord* last = output.Last(); last && last->IsMove()) {
                last->code[1] |= kAllNeedleStop;
                if (last->Kind() == kAllKindStitch && b0 == kRecordStopLower)
                    last->code[1] |= kAllNeedleStopLower;
            }
            continue;
        }
        if (kind == kRecordEnd) {
            output.AddEnd();
            break;
        }
        // cutTarget is set only after AddMove, which is what lets Last() be dereferenced here. It
        // is cleared below, so a second cut in a row is ignored.
        if ((kind == 0x40 || kind == 0x50) && extraRecords && cutTarget) {
            stAllRecord& target = *output.Last();
            // The bytes 50 01 put 1 into the upper value bits and 0 into the nibble of code byte
            // 3, giving back the 16 that WriteCut stored.
            target.code[2] = static_cast<std::uint8_t>(
                (target.code[2] & 0x0F) | (kind == 0x50 ? kAllCutOn : kAllCutOff) | ((b1 & 0x03) << 4));
            target.code[3] = static_cast<std::uint8_t>((target.code[3] & 0x0F) | ((b0 & 0x0F) << 4));
        }
        // Group changes, cuts without their move and unknown records are passed over.
        cutTarget = false;
    }
    return output.Finish(status);
}
