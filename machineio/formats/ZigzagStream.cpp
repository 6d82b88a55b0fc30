/*
 * Converts between the intermediate stream and the zigzag program, whose records hold positions
 * where the stream holds moves. Writing passes over the stream twice: first for the x extents,
 * then to list where each move starts, since centring and scaling need the whole extent. Reading
 * turns the differences of neighbouring positions back into moves and sends them through
 * ReverseOutput, with y advancing by the stitch length. Both directions treat a closing feed
 * specially: the writer may drop it, and the reader adds a feed back to the starting x.
 */
#include "machineio/formats/ZigzagStream.h"

#include "machineio/formats/AllStream.h"
#include "machineio/formats/VrtProgramCommon.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "model/SafeConvert.h"
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <cmath>

using namespace vrtprogram;

namespace {

// One record of the positions walk: the kind of the stream record and the x at
// which its move starts, relative to the centre of the extents.
struct StartPosition
{
    std::uint8_t kind = 0;
    std::int64_t x = 0;
};

std::int64_t ClampToInt32(std::int64_t v)
{
    return std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX);
}

} // namespace

short ConvertAllToV301(std::span<const std::uint8_t> all, std::vector<std::uint8_t>& program,
                       const ZigzagSettings& settings, const stMachineParamHead& head)
{
    stAllHeader header;
    if (ReadInputHeader(all, header) != kVrtOk)
        return kAllFileReadError;
    const std::optional<AllStreamExtents> extents = WalkAllStream(all);
    if (!extents)
        return kAllFileReadError;

    // The position at which each move starts, about the centre of the extents; the
    // end adds one more record at the final position.
    const std::int64_t centreX = Centre(extents->minX, extents->maxX);
    std::int64_t x = static_cast<std::int64_t>(header.startX) - centreX;
    std::vector<StartPosition> positions;
    bool ended = false;
    AllRecordCursor cursor(all, kAllHeaderSize);
    stAllRecord r;
    for (;;) {
        const AllRecordCursor::Step step = cursor.Next(r);
        if (step == AllRecordCursor::Step::Cut)
            return kAllFileReadError;
        if (step == AllRecordCursor::Step::End)
            break;
        if (r.Kind() == kAllKindEnd) {
            // Repeats the last kind at the final position, so that the target of the last move is
            // recorded and not just its start.
            if (!positions.empty())
                positions.push_back({positions.back().kind, x});
            ended = true;
            break;
        }
        positions.push_back({r.Kind(), x});
        if (r.IsMove())
            x = ClampToInt32(x + r.dx);
    }

    const std::int64_t width = static_cast<std::int64_t>(extents->maxX) - extents->minX;
    // A width of 200 gives 0.5, so x from -100 to 100 becomes -50 to 50.
    const double scale = width == 0 ? 0.0 : 100.0 / static_cast<double>(width);
    double carry = 0.0;
    std::vector<std::uint8_t> records;
    records.reserve(positions.size() * 2 + 2);
    for (const StartPosition& p : positions) {
        if (p.kind != kAllKindFeed && p.kind != kAllKindStitch)
            continue;
        const double v = static_cast<double>(p.x) * scale + carry;
        const std::int64_t n = RoundToInteger(v).value_or(0);
        // The remainder goes into the next position: at scale 1/3 an x of 1 gives 0 and carries
        // 0.33, and a second x of 1 gives 0.67, rounded to 1. A carried half can lift 50 to 51,
        // hence the clamp below.
        carry = v - static_cast<double>(n);
        records.push_back(p.kind == kAllKindFeed ? kZigzagFlagFeed : kZigzagFlagStitch);
        records.push_back(static_cast<std::uint8_t>(std::clamp<std::int64_t>(n, -50, 50)));
    }
    if (ended) {
        // A program that ends in a jump: a last feed back to about the first position
        // is left out, any other last position is sewn.
        const std::size_t n = records.size();
        // Records are byte pairs, so n - 2 and n - 4 are the last two flags. With a first position
        // of 10, a last one of 11 is dropped, while 13 stays and becomes a stitch.
        if (n >= 4 && records[n - 2] == kZigzagFlagFeed && records[n - 4] == kZigzagFlagFeed) {
            const int last = static_cast<std::int8_t>(records[n - 1]);
            const int first = static_cast<std::int8_t>(records[1]);
            if (std::abs(last - first) <= 1)
                records.resize(n - 2);
            else
                records[n - 2] = kZigzagFlagStitch;
        }
        records.push_back(kZigzagFlagEnd);
        records.push_back(0);
    }
    // The limit is at most 0xFFFF, so a record area that passes also fits the 16-bit length field
    // written below.
    if (records.size() > (static_cast<std::uint32_t>(head.headValue24) & 0xFFFF))
        return kStreamProgramTooLong;
    ByteWriter out(kZigzagStreamHeaderSize + records.size() + kZigzagSettingsBlockSize);
    out.U8(kZigzagStreamMark0);
    out.U8(kZigzagStreamMark1);
    out.U16BE(static_cast<std::uint16_t>(records.size()));
    out.Bytes(records);
    for (std::int8_t s : settings)
        out.I8(s);
    // Fills the 13 settings up to the 14 bytes of the block.
    out.U8(0);
    program = out.Take();
    return kVrtOk;
}

short ConvertV301ToAll(std::span<const std::uint8_t> program, std::vector<std::uint8_t>& all,
                       double unitLength, ZigzagSettings& settings, int stitchByte)
{
    // Settings are taken before the program is checked, so the caller gets them even when an error
    // is returned. Length bytes 01 2C (hex) mean 300, which puts the block at offset 304.
    settings = kDefaultZigzagSettings;
    if (program.size() >= kZigzagStreamHeaderSize) {
        const std::size_t length = static_cast<std::size_t>((program[2] << 8) | program[3]);
        const std::size_t at = kZigzagStreamHeaderSize + length;
        if (program.size() >= at + kZigzagSettingsBlockSize)
            for (std::size_t i = 0; i < settings.size(); ++i)
                settings[i] = static_cast<std::int8_t>(program[at + i]);
    }
    if (program.empty())
        return kVrtFileReadError;
    if (program.size() < 2 || program[0] != kZigzagStreamMark0 || program[1] != kZigzagStreamMark1)
        return kVrtFileDataError;
    if (program.size() < kZigzagStreamHeaderSize + 2)
        return kVrtFileDataError;
    const std::uint8_t firstFlag = program[kZigzagStreamHeaderSize] & kZigzagFlagMask;
    if (firstFlag != kZigzagFlagStitch && firstFlag != kZigzagFlagFeed)
        return kKeywordError;
    // Every move is divided by the unit length.
    if (!std::isfinite(unitLength) || !(unitLength > 0.0))
        return kParameterFileError;

    AllMemorySink sink(all);
    ReverseOutput output(sink);
    output.header.kindWord = static_cast<std::uint16_t>(program[0] | (program[1] << 8));
    output.header.version = kAllVersion;
    output.header.unitLength = unitLength;
    output.header.startX = static_cast<std::int8_t>(program[kZigzagStreamHeaderSize + 1]);
    // Positions are percent of a width in tenths of a millimetre: width 50 is 5 mm, one step 0.05
    // mm, and at a unit length of 0.1 that is 0.5 units. The pitch is already in stream units, so
    // y keeps factor 1.
    output.scaling.factorX = (settings[kZigzagWidth] / 10.0 / 100.0) / unitLength;
    output.scaling.factorY = 1.0;
    const std::int16_t pitch =
        static_cast<std::int16_t>(TruncToInt((settings[kZigzagStitchLength] / 10.0) / unitLength));

    std::int64_t sumDx = 0;
    std::uint8_t previousFlag = firstFlag;
    int previousPosition = 0;
    bool first = true;
    for (std::size_t pos = kZigzagStreamHeaderSize; pos + 2 <= program.size(); pos += 2) {
        const std::uint8_t flag = program[pos] & kZigzagFlagMask;
        const int position = static_cast<std::int8_t>(program[pos + 1]);
        if (flag == kZigzagFlagEnd) {
            if (previousFlag == kZigzagFlagFeed) {
                stAllRecord back;
                back.code[1] = kAllFeedNoTrim;
                back.dx = SaturateToInt(-sumDx);
                back.dy = pitch;
                // Add and not AddMove, because sumDx is made of moves already scaled.
                output.Add(back);
            }
            output.AddEnd();
            break;
        }
        // A record's move is of the kind its predecessor announced.
        const std::uint8_t kind = first ? flag : previousFlag;
        stAllRecord record;
        if (kind == kZigzagFlagStitch) {
            record.code[0] = kAllKindStitch;
            record.code[2] = static_cast<std::uint8_t>(stitchByte);
        } else if (kind == kZigzagFlagFeed) {
            record.code[1] = kAllFeedNoTrim;
        }
        record.dx = first ? 0 : position - previousPosition;
        record.dy = pitch;
        output.AddMove(record);
        // Sums the move as rounded by the scaler, read back from the held record, so that the
        // closing feed cancels exactly what was written.
        sumDx += output.Last()->dx;
        previousFlag = flag;
        previousPosition = position;
        first = false;
    }
    const short status = output.Finish(kVrtOk);
    if (status != kVrtOk)
        all.clear();
    return status;
}
