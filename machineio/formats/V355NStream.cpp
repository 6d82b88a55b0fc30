/*
 * Converts between the intermediate stream and V355N programs, one function per direction. Writing
 * scales each move to machine units, checks it against the record's limits and appends it to a
 * local buffer; the stitch count is patched into the header after the loop, and the result
 * replaces program only on success. Reading checks the two mark bytes, then passes the moves to a
 * ReverseOutput whose header and scaling have to be set first. Both directions carry the speed
 * from stitch to stitch, starting at 7, because the intermediate stream can mark a stitch as
 * default speed instead of giving a level.
 */
#include "machineio/formats/V355NStream.h"

#include "machineio/formats/AllStream.h"
#include "machineio/formats/VrtProgramCommon.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "machineio/formats/ZigzagStream.h"
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace vrtprogram;

namespace {

constexpr std::uint8_t kMark0 = 0xD3;
constexpr std::uint8_t kMark1 = 0x55;
constexpr std::uint8_t kDefaultSpeed = 7;
// Code byte 1 of a stitch at the default speed.
constexpr std::uint8_t kAllDefaultSpeedMark = 0x08;

// The bits run in opposite order on the two sides: 0x01, 0x02 and 0x04 become 0x10, 0x08 and 0x04,
// so 0x03 gives 0x18. AllOptions is the inverse and has to change with it.
std::uint8_t ProgramOptions(std::uint8_t allOptions)
{
    return static_cast<std::uint8_t>(((allOptions & 0x01) ? kV355NOption1 : 0) |
                                     ((allOptions & 0x02) ? kV355NOption2 : 0) |
                                     ((allOptions & 0x04) ? kV355NOption3 : 0));
}

std::uint8_t AllOptions(std::uint8_t programOptions)
{
    return static_cast<std::uint8_t>(((programOptions & kV355NOption1) ? 0x01 : 0) |
                                     ((programOptions & kV355NOption2) ? 0x02 : 0) |
                                     ((programOptions & kV355NOption3) ? 0x04 : 0));
}

// The record keeps x in a signed byte and -y in a signed 16-bit value; a move
// beyond them would be stored wrapped, as a different move.
bool FitsRecord(const stAllRecord& r)
{
    // Widened before negating, since the negative of the smallest int does not fit an int. The
    // limits apply to -dy, so dy itself may run from -32767 to 32768.
    const std::int64_t y = -static_cast<std::int64_t>(r.dy);
    return r.dx >= std::numeric_limits<std::int8_t>::min() &&
           r.dx <= std::numeric_limits<std::int8_t>::max() && y >= std::numeric_limits<std::int16_t>::min() &&
           y <= std::numeric_limits<std::int16_t>::max();
}

// Needs a record that has passed FitsRecord, because neither cast checks its range.
void WriteRecord(ByteWriter& out, std::uint8_t kind, const stAllRecord& r)
{
    out.U8(kind);
    out.I8(static_cast<std::int8_t>(r.dx));
    out.I16BE(static_cast<std::int16_t>(-static_cast<std::int64_t>(r.dy)));
    out.U8(ProgramOptions(r.code[0] & 0x07));
    out.U8(0);
}

} // namespace

short ConvertAllToV355N(std::span<const std::uint8_t> all, std::vector<std::uint8_t>& program,
                        const stMachineParamHead& head, double cutterSize)
{
    stAllHeader header;
    if (ReadInputHeader(all, header) != kVrtOk)
        return kAllFileReadError;
    AllScalingState scaling;
    if (!WriterScaling(header, head, scaling))
        return kParameterFileError;

    ByteWriter out;
    out.U8(kMark0);
    out.U8(kMark1);
    out.U8(0x00);
    out.U8(0x01);
    // A size of 2.5 mm is stored as 25. A value that cannot be rounded counts as 0, and the clamp
    // keeps the others inside the 16-bit field.
    const std::int64_t cutter = RoundToInteger(cutterSize * 10.0).value_or(0);
    out.U16BE(static_cast<std::uint16_t>(std::clamp<std::int64_t>(cutter, 0, 0xFFFF)));
    out.Zeros(kV355NHeaderSize - out.Size());

    std::size_t count = kV355NHeaderSize;
    std::uint32_t stitches = 1;
    std::uint8_t speedByte = kDefaultSpeed;
    WrittenRecords records(all);
    stAllRecord r;
    while (records.Next(r)) {
        // Counted before the kind is looked at, so the end record is part of the program size.
        count += kV355NRecordSize;
        if (r.Kind() == kAllKindEnd) {
            out.U8(kV355NEnd);
            out.Zeros(kV355NRecordSize - 1);
            break;
        }
        // Has to come before the checks below, whose limits are in machine units.
        ScaleAllRecord(r, scaling);
        if (r.Kind() == kAllKindFeed) {
            if (!FitsRecord(r))
                return kMaximumPitchOver;
            WriteRecord(out, kV355NFeed, r);
            continue;
        }
        if (r.dx > kV355NLargestStitchX || r.dy > kV355NLargestStitchY || !FitsRecord(r))
            return kMaximumPitchOver;
        ++stitches;
        std::uint8_t kind = static_cast<std::uint8_t>(kV355NStitch + (r.code[1] & 0x07));
        // A marked stitch repeats the speed of the stitch before it. Code bytes 8, 3, 8 give kinds
        // 0x47, 0x43, 0x43.
        if (r.code[1] & kAllDefaultSpeedMark)
            kind = static_cast<std::uint8_t>(speedByte | kV355NStitch);
        speedByte = kind;
        WriteRecord(out, kind, r);
    }
    if (records.Cut())
        return kAllFileReadError;
    // The limit is the low 16 bits of the head value, so a program that passes has at most 10917
    // records and its stitch count fits the 16-bit field patched below.
    if (count > (static_cast<std::uint32_t>(head.headValue24) & 0xFFFF))
        return kStreamProgramTooLong;
    out.PatchU16BE(kV355NCountOffset, static_cast<std::uint16_t>(stitches));
    program = out.Take();
    return kVrtOk;
}

short ConvertV355NToAll(std::span<const std::uint8_t> program, std::vector<std::uint8_t>& all,
                        const stMachineParamHead& head, double unitLength, int stitchByte)
{
    if (program.empty())
        return kVrtFileReadError;
    if (program.size() < 2 || program[0] != kMark0 || program[1] != kMark1)
        return kKeywordError;
    AllMemorySink sink(all);
    ReverseOutput output(sink);
    output.header.kindWord = static_cast<std::uint16_t>(program[0] | (program[1] << 8));
    output.header.version = kAllVersion;
    output.header.unitLength = unitLength;
    output.scaling.factorX = static_cast<double>(head.scaleX) / unitLength;
    output.scaling.factorY = static_cast<double>(head.scaleY) / unitLength;
    // A unit length of 0 gives an infinite or NaN factor, which is caught here before a move is
    // scaled.
    if (!std::isfinite(output.scaling.factorX) || !std::isfinite(output.scaling.factorY))
        return kParameterFileError;

    bool marking = true;
    int previousSpeed = kDefaultSpeed;
    for (std::size_t pos = kV355NHeaderSize; pos + kV355NRecordSize <= program.size();
         pos += kV355NRecordSize) {
        const std::uint8_t b0 = program[pos];
        const std::uint8_t kind = b0 & 0xC0;
        if (kind == kV355NEnd) {
            output.AddEnd();
            break;
        }
        stAllRecord r;
        const std::uint8_t options = AllOptions(program[pos + 4]);
        if (kind == kV355NStitch) {
            const int speed = b0 & 0x07;
            r.code[0] = static_cast<std::uint8_t>(kAllKindStitch | options);
            // Once a stitch leaves the default speed, marking stays off for the rest of the
            // program. Speeds 7, 7, 3, 7 give code bytes 8, 8, 3, 7.
            if (marking && speed == previousSpeed) {
                r.code[1] = kAllDefaultSpeedMark;
            } else {
                marking = false;
                r.code[1] = static_cast<std::uint8_t>(speed);
            }
            r.code[2] = static_cast<std::uint8_t>(stitchByte);
            previousSpeed = speed;
        } else if (kind == kV355NFeed) {
            r.code[0] = options;
            r.code[1] = kAllFeedNoTrim;
        }
        r.dx = static_cast<std::int8_t>(program[pos + 1]);
        // The negation is done in int, so a stored -32768 becomes 32768 without overflow.
        r.dy = -static_cast<std::int16_t>((program[pos + 2] << 8) | program[pos + 3]);
        output.AddMove(r);
    }
    const short status = output.Finish(kVrtOk);
    if (status != kVrtOk)
        all.clear();
    return status;
}
