// Floppy program files: 2-byte records (types 1, 2), 3-byte records (types 11, 12,
// 21) and the relative 3-byte records with 6-byte feeds of types 13 and 14.
#include "machineio/formats/VrtProgramCommon.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "platform/ByteBuffer.h"

#include <algorithm>

using namespace vrtprogram;

namespace {

// Converts a design between the stream of all records and the floppy programs, in three record
// layouts chosen by machine type. The writer puts a short header first, then scales each move and
// packs it with WriteSplitStitch and WriteSplitFeed or, for the relative layout,
// WriteRelativeMove. The reader searches for the header marker, checks the model byte where there
// is one, and lets DecodeRecords hand the moves to a ReverseOutput. Packing and decoding mirror
// each other bit by bit, so a change to one side needs the same change on the other.
constexpr std::uint8_t kMarker = 0x38;
constexpr std::uint8_t kMarkerRelative = 0xAB; // types 13 and 14
constexpr std::uint8_t kRelativeFieldMark = 0xC1;
// The x axis of types 13 and 14 runs the other way about this value.
constexpr std::int64_t kRelativeXMirror = 18018;
// Where the header marker must have shown up.
constexpr std::size_t kMarkerSearchLimit = 100;
// Largest feed any record or header field can carry.
constexpr std::int64_t kLargestFeed = 65535;
constexpr std::int64_t kLargestRelativeStitch = 240;

enum class Layout
{
    TwoByte,   // types 1, 2
    ThreeByte, // types 11, 12, 21
    Relative,  // types 13, 14
};

// An empty result means the type is not a floppy type. Both converters test for that first, and
// the helpers below rely on it.
std::optional<Layout> LayoutOf(int type)
{
    switch (type) {
    case 1:
    case 2:
        return Layout::TwoByte;
    case 11:
    case 12:
    case 21:
        return Layout::ThreeByte;
    case 13:
    case 14:
        return Layout::Relative;
    default:
        return std::nullopt;
    }
}

// Written into the header of the split layouts and compared when reading. Types 1 and 2 share the
// default 0x50, so their files cannot be told apart by it; the relative layout has no such byte.
std::uint8_t ModelByte(int type)
{
    switch (type) {
    case 11:
        return 0x60;
    case 12:
        return 0x70;
    case 21:
        return 0x65;
    default:
        return 0x50;
    }
}

std::int64_t Magnitude(std::int32_t v)
{
    return v < 0 ? -static_cast<std::int64_t>(v) : v;
}

std::uint8_t U8(std::int64_t v)
{
    return static_cast<std::uint8_t>(v & 0xFF);
}

// A feed of the split types: coarse records of up to 15 x 16 units per axis until
// both rests are below 16 (at least one), then the fine record with the rests.
void WriteSplitFeed(ByteWriter& out, int type, const stAllRecord& r)
{
    const bool twoByte = LayoutOf(type) == Layout::TwoByte;
    const std::uint8_t signs = (r.dy < 0 ? 0x80 : 0) | (r.dx >= 0 ? 0x40 : 0);
    const bool noTrim = (r.code[1] & kAllFeedNoTrim) != 0;
    const bool stop = (r.code[1] & kAllNeedleStop) != 0;
    std::int64_t ax = Magnitude(r.dx);
    std::int64_t ay = Magnitude(r.dy);
    do {
        // A part holds at most 15 sixteens per axis. For dx 500 the coarse parts carry 15, 15 and
        // 1, leaving rests of 260, 20 and 4, and the fine record takes the 4.
        const std::int64_t nx = ax >= 16 ? std::min<std::int64_t>(15, ax / 16) : 0;
        const std::int64_t ny = ay >= 16 ? std::min<std::int64_t>(15, ay / 16) : 0;
        ax -= 16 * nx;
        ay -= 16 * ny;
        if (twoByte) {
            out.U8(U8(signs | (noTrim ? 0x10 : 0) | nx));
            out.U8(U8((stop ? 0x10 : 0) | ny));
        } else {
            out.U8(U8(signs | (noTrim ? 0x08 : 0)));
            out.U8(U8((stop ? 0x20 : 0) | nx));
            out.U8(U8(ny));
        }
    } while (ax >= 16 || ay >= 16);
    // The fine mark is 0x20 in the first byte for two-byte records and 0x10 in the second byte for
    // three-byte ones. The three-byte coarse parts leave out options and presser level, so these
    // travel here alone.
    if (twoByte) {
        out.U8(U8(signs | 0x20 | (noTrim ? 0x10 : 0) | ax));
        out.U8(U8(0x20 | (stop ? 0x10 : 0) | ay));
    } else {
        const int presser = type == 12 ? (r.code[1] & 0x07) : 0;
        out.U8(U8(signs | (noTrim ? 0x08 : 0) | (r.code[0] & 0x07)));
        out.U8(U8((stop ? 0x20 : 0) | 0x10 | ax));
        out.U8(U8((presser << 5) | 0x10 | ay));
    }
}

short WriteSplitStitch(ByteWriter& out, int type, const stAllRecord& r)
{
    const std::int64_t ax = Magnitude(r.dx);
    const std::int64_t ay = Magnitude(r.dy);
    const int level = r.code[1] & 0x07;
    const std::uint8_t signs = (r.dy < 0 ? 0x80 : 0) | (r.dx >= 0 ? 0x40 : 0);
    if (LayoutOf(type) == Layout::TwoByte) {
        if (ax > 63 || ay > 63)
            return kMaximumPitchOver;
        out.U8(U8(signs | ax));
        // Two-byte records know two speeds: level 0 gives 0xC0 and any other level 0x40, which
        // reads back as level 1.
        out.U8(U8((level == 0 ? 0xC0 : 0x40) | ay));
        return kVrtOk;
    }
    if (ax > 127 || ay > 127)
        return kMaximumPitchOver;
    std::uint8_t kind = 0x10; // the slow-speed kind
    std::uint8_t speedX = 0;
    std::uint8_t speedY = 0;
    // Each length needs seven bits, so the top bits of both length bytes are free for the speed.
    // Type 12 splits levels 0 to 3 over them: level 3 with dx 5, dy 9 and no options gives 70 85
    // 89. Levels above 3 use the slow kind. The other types have levels 0 and 1, then slow.
    if (type == 12) {
        if (level <= 3) {
            kind = 0x30;
            speedX = (level & 1) ? 0x80 : 0;
            speedY = (level & 2) ? 0x80 : 0;
        }
    } else if (level <= 1) {
        kind = 0x30;
        speedX = level == 1 ? 0x80 : 0;
    }
    out.U8(U8(signs | kind | (r.code[0] & 0x07)));
    out.U8(U8(speedX | ax));
    out.U8(U8(speedY | ay));
    return kVrtOk;
}

// Packs one move of types 13 and 14, where a set sign bit means negative on both axes. A feed
// becomes two three-byte halves with equal first bytes: dx 300, dy -20 gives C2 2C 01 C2 14 00.
// Its lengths are cast to 16 bits, so the caller must have checked them against kLargestFeed; a
// feed then cannot fail, and the caller ignores its status.
short WriteRelativeMove(ByteWriter& out, int type, const stAllRecord& r)
{
    const std::int64_t ax = Magnitude(r.dx);
    const std::int64_t ay = Magnitude(r.dy);
    const std::uint8_t signs = (r.dy < 0 ? 0x02 : 0) | (r.dx < 0 ? 0x01 : 0);
    if (r.Kind() == kAllKindFeed) {
        const std::uint8_t first = 0xC0 | signs;
        out.U8(first);
        out.U16(static_cast<std::uint16_t>(ax));
        out.U8(first);
        out.U16(static_cast<std::uint16_t>(ay));
        return kVrtOk;
    }
    // Moves are relative: a stitch left out would shift every later needle point,
    // so a stitch the record cannot hold refuses the design.
    if (ax > kLargestRelativeStitch || ay > kLargestRelativeStitch)
        return kMaximumPitchOver;
    const int level = r.code[1] & 0x07;
    std::uint8_t functions = 0;
    if (type == 13) {
        functions |= (r.code[0] & 0x01) ? 0x20 : 0;
        functions |= (r.code[0] & 0x02) ? 0x10 : 0;
        functions |= level != 0 ? 0x08 : 0;
    } else {
        functions |= (r.code[0] & 0x01) ? 0x10 : 0;
        functions |= (r.code[1] & kAllStitchTack) ? 0x20 : 0;
        // The two speed bits do not count upwards: levels 1, 2 and 3 are stored as 2, 3 and 1, and
        // DecodeRecords undoes this order. Levels above 3 are stored like 3.
        functions |= level == 1 ? 0x08 : level == 2 ? 0x0C : level >= 3 ? 0x04 : 0;
    }
    out.U8(signs | functions);
    out.U8(U8(ax));
    out.U8(U8(ay));
    return kVrtOk;
}

} // namespace

short ConvertAllToVrtFloppy(std::span<const std::uint8_t> all, std::vector<std::uint8_t>& program,
                            const stMachineParamHead& head)
{
    stAllHeader header;
    if (const short status = ReadInputHeader(all, header); status != kVrtOk)
        return status;
    const std::optional<Layout> layout = LayoutOf(head.typeCode);
    if (!layout)
        return kChangeTypeError;
    AllScalingState scaling;
    if (!WriterScaling(header, head, scaling))
        return kParameterFileError;
    const std::optional<std::int64_t> x = MachineStart(header.startX, header.areaLeft, header.areaRight,
                                                       scaling.factorX, head.areaLeft, head.areaRight);
    const std::optional<std::int64_t> y = MachineStart(header.startY, header.areaTop, header.areaBottom,
                                                       scaling.factorY, head.areaTop, head.areaBottom);

    ByteWriter out;
    if (layout == Layout::Relative) {
        // The mirrored value is the one stored, so it is the one tested for 16 bits. Mirroring is
        // its own inverse: x 18 is stored as 18000, and the reader's 18018 - 18000 gives 18 again.
        const std::optional<std::int64_t> mirrored =
            x ? std::optional<std::int64_t>(kRelativeXMirror - *x) : std::nullopt;
        if (!FitsInt16(mirrored) || !FitsInt16(y))
            return kExceedsFrameArea;
        // This byte stands where the other layouts keep the end code, so the reader gets end code
        // 0 for types 13 and 14.
        out.U8(0x00);
        out.U8(kMarkerRelative);
        out.U8(kRelativeFieldMark);
        out.I16(static_cast<std::int16_t>(*mirrored));
        out.U8(kRelativeFieldMark);
        out.I16(static_cast<std::int16_t>(*y));
    } else {
        if (!FitsInt16(x) || !FitsInt16(y))
            return kExceedsFrameArea;
        out.U8(static_cast<std::uint8_t>(header.endCode & 0xFF));
        out.U8(kMarker);
        out.U8(ModelByte(head.typeCode));
        out.I16(static_cast<std::int16_t>(*x));
        out.I16(static_cast<std::int16_t>(*y));
    }

    WrittenRecords records(all);
    stAllRecord r;
    while (records.Next(r)) {
        if (r.Kind() == kAllKindEnd) {
            if (layout == Layout::TwoByte) {
                out.U8(0x00);
                out.U8(0x80);
            } else {
                out.U8(layout == Layout::Relative ? 0x80 : 0x20);
                out.U8(0);
                out.U8(0);
            }
            break;
        }
        ScaleAllRecord(r, scaling);
        // Judged after scaling, so a move that shrinks to nothing on both axes produces no record.
        if (r.dx == 0 && r.dy == 0)
            continue;
        if (r.Kind() == kAllKindFeed) {
            if (Magnitude(r.dx) > kLargestFeed || Magnitude(r.dy) > kLargestFeed)
                return kMaximumPitchOver;
            if (layout == Layout::Relative)
                WriteRelativeMove(out, head.typeCode, r);
            else
                WriteSplitFeed(out, head.typeCode, r);
            // Drops what the scaling carried up to the feed, so it does not reach the moves behind
            // it. Stitches do not reset it.
            scaling.ResetCarries();
            continue;
        }
        const short status = layout == Layout::Relative ? WriteRelativeMove(out, head.typeCode, r)
                                                        : WriteSplitStitch(out, head.typeCode, r);
        if (status != kVrtOk)
            return status;
    }
    if (records.Cut())
        return kAllFileReadError;
    // Assigned only on success; each refusal above leaves the caller's program untouched.
    program = out.Take();
    return kVrtOk;
}

namespace {

std::int32_t Signed(std::int64_t magnitude, bool negative)
{
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

stAllRecord AllStitch(int options, int codeByte1, int stitchByte, std::int32_t dx, std::int32_t dy)
{
    stAllRecord r;
    r.code[0] = static_cast<std::uint8_t>(kAllKindStitch | (options & 0x07));
    r.code[1] = static_cast<std::uint8_t>(codeByte1);
    r.code[2] = static_cast<std::uint8_t>(stitchByte);
    r.dx = dx;
    r.dy = dy;
    return r;
}

stAllRecord AllFeed(int options, int codeByte1, std::int32_t dx, std::int32_t dy)
{
    stAllRecord r;
    r.code[0] = static_cast<std::uint8_t>(options & 0x07);
    r.code[1] = static_cast<std::uint8_t>(codeByte1);
    r.dx = dx;
    r.dy = dy;
    return r;
}

// Decodes the records from pos; 0 at the end record or the end of the data.
short DecodeRecords(std::span<const std::uint8_t> p, std::size_t pos, int type, int stitchByte,
                    ReverseOutput& output)
{
    // Dereferenced without a test, so the caller must already have refused unsupported types.
    const Layout layout = *LayoutOf(type);
    const std::size_t size = layout == Layout::TwoByte ? 2 : 3;
    std::int64_t feedX = 0;
    std::int64_t feedY = 0;
    while (pos < p.size()) {
        if (p.size() - pos < size)
            return kVrtFileDataError;
        const std::uint8_t b0 = p[pos];
        const std::uint8_t b1 = p[pos + 1];
        const std::uint8_t b2 = size == 3 ? p[pos + 2] : 0;
        pos += size;
        if (layout == Layout::Relative) {
            // The top two bits tell the relative records apart: 00 is a stitch, 10 the end and 11
            // a feed. The remaining value 01 matches no branch, so its three bytes are passed
            // over.
            const std::uint8_t kind = b0 & 0xC0;
            if (kind == 0x80) {
                output.AddEnd();
                return kVrtOk;
            }
            if (kind == 0xC0) {
                if (p.size() - pos < 3)
                    return kVrtFileDataError;
                // The low byte comes first. In the second half the leading byte is skipped, as the
                // signs of both axes are taken from the first half.
                const std::int64_t ax = b1 | (b2 << 8);
                const std::int64_t ay = p[pos + 1] | (p[pos + 2] << 8);
                pos += 3;
                output.AddMove(AllFeed(0, 0, Signed(ax, b0 & 0x01), Signed(ay, b0 & 0x02)));
            } else if (kind == 0x00) {
                int options = 0;
                int byte1 = 0;
                if (type == 13) {
                    options = ((b0 & 0x20) ? 0x01 : 0) | ((b0 & 0x10) ? 0x02 : 0);
                    byte1 = (b0 & 0x08) ? 1 : 0;
                } else {
                    options = (b0 & 0x10) ? 0x01 : 0;
                    const int speed = (b0 >> 2) & 0x03;
                    byte1 = (speed == 2   ? 1
                             : speed == 3 ? 2
                             : speed == 1 ? 3
                                          : 0) |
                            ((b0 & 0x20) ? kAllStitchTack : 0);
                }
                output.AddMove(
                    AllStitch(options, byte1, stitchByte, Signed(b1, b0 & 0x01), Signed(b2, b0 & 0x02)));
            }
            continue;
        }

        // Here a set x bit means not negative, the reverse of the relative layout, while a set y
        // bit means negative in both.
        const bool dxNegative = (b0 & 0x40) == 0;
        const bool dyNegative = (b0 & 0x80) != 0;
        // Moves the two-byte layout's kind bits to where the three-byte layout has them: 0xC0,
        // 0x80 and 0x40 become 0x30, 0x20 and 0x10, so the tests below serve both.
        const std::uint8_t kind = layout == Layout::TwoByte ? (b1 & 0xC0) >> 2 : (b0 & 0x30);
        if (kind == 0x20) {
            output.AddEnd();
            return kVrtOk;
        }
        if (kind == 0x30 || kind == 0x10) {
            int level = 0;
            int options = 0;
            std::int64_t ax = 0;
            std::int64_t ay = 0;
            if (layout == Layout::TwoByte) {
                ax = b0 & 0x3F;
                ay = b1 & 0x3F;
                level = kind == 0x30 ? 0 : 1;
            } else {
                ax = b1 & 0x7F;
                ay = b2 & 0x7F;
                options = b0 & 0x07;
                // The slow kind stores no exact level, so it reads back as the lowest level the
                // writer sends there: 4 for type 12, 2 for types 11 and 21.
                if (kind == 0x10)
                    level = type == 12 ? 4 : 2;
                else if (type == 12)
                    level = ((b1 & 0x80) ? 1 : 0) | ((b2 & 0x80) ? 2 : 0);
                else
                    level = (b1 & 0x80) ? 1 : 0;
            }
            output.AddMove(
                AllStitch(options, level, stitchByte, Signed(ax, dxNegative), Signed(ay, dyNegative)));
            continue;
        }
        // Feed parts: coarse ones add sixteens, the fine one the rest and the codes.
        const bool fine = layout == Layout::TwoByte ? (b0 & 0x20) != 0 : (b1 & 0x10) != 0;
        const std::int64_t nx = layout == Layout::TwoByte ? (b0 & 0x0F) : (b1 & 0x0F);
        const std::int64_t ny = layout == Layout::TwoByte ? (b1 & 0x0F) : (b2 & 0x0F);
        // Each part is added with its own signs. Coarse parts of 15, 15 and 1 and a fine part of 4
        // add up to 240 + 240 + 16 + 4 = 500, and the whole feed goes out as one move.
        feedX += (dxNegative ? -1 : 1) * (fine ? nx : 16 * nx);
        feedY += (dyNegative ? -1 : 1) * (fine ? ny : 16 * ny);
        if (!fine)
            continue;
        // Trim, stop and options are taken from the fine part; the copies in the coarse parts are
        // not looked at.
        const bool noTrim = layout == Layout::TwoByte ? (b0 & 0x10) != 0 : (b0 & 0x08) != 0;
        const bool stop = layout == Layout::TwoByte ? (b1 & 0x10) != 0 : (b1 & 0x20) != 0;
        const int presser = type == 12 ? (b2 >> 5) : 0;
        const int options = layout == Layout::TwoByte ? 0 : (b0 & 0x07);
        const int byte1 = (noTrim ? kAllFeedNoTrim : 0) | (stop ? kAllNeedleStop : 0) | presser;
        // Coarse parts cannot add up past what an int holds: at most 240 per part.
        output.AddMove(AllFeed(
            options, byte1, static_cast<std::int32_t>(std::clamp<std::int64_t>(feedX, INT32_MIN, INT32_MAX)),
            static_cast<std::int32_t>(std::clamp<std::int64_t>(feedY, INT32_MIN, INT32_MAX))));
        // The next feed has to start from zero, or it would include this one's distance.
        feedX = feedY = 0;
    }
    return kVrtOk;
}

} // namespace

// Runs the sink overload with the sink that ConvertIntoMemory supplies, so both entry points use
// the same decoder.
short ConvertVrtFloppyToAll(std::span<const std::uint8_t> program, std::vector<std::uint8_t>& all,
                            const stMachineParamHead& head, double unitLength, int stitchByte)
{
    return ConvertIntoMemory(all, [&](AllStreamSink& sink) {
        return ConvertVrtFloppyToAll(program, sink, head, unitLength, stitchByte);
    });
}

short ConvertVrtFloppyToAll(std::span<const std::uint8_t> program, AllStreamSink& all,
                            const stMachineParamHead& head, double unitLength, int stitchByte)
{
    if (program.empty())
        return kVrtFileReadError;
    const std::optional<Layout> layout = LayoutOf(head.typeCode);
    if (!layout)
        return kChangeTypeError;
    const std::uint8_t marker = layout == Layout::Relative ? kMarkerRelative : kMarker;

    // Bytes before the marker are passed over; the last of them is the end code.
    std::size_t pos = 0;
    std::uint8_t endCode = 0;
    // Finds the marker at index 99 at the latest; a later one is a data error. A marker in the
    // very first byte leaves the end code at 0.
    while (pos < program.size() && program[pos] != marker) {
        endCode = program[pos];
        if (++pos >= kMarkerSearchLimit)
            return kVrtFileDataError;
    }
    const std::size_t headerSize = layout == Layout::Relative ? 7 : 6;
    if (pos >= program.size() || program.size() - pos < headerSize)
        return kVrtFileDataError;

    ByteReader in(program.subspan(pos, headerSize));
    in.U8();
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::uint16_t kindWord = marker;
    if (layout == Layout::Relative) {
        in.U8();
        x = kRelativeXMirror - in.I16();
        in.U8();
        y = in.I16();
        // Relative programs carry no model byte, so the high half is made up from the type: 0x50AB
        // for type 13 and 0x60AB for type 14.
        kindWord |= static_cast<std::uint16_t>((head.typeCode == 13 ? 0x50 : 0x60) << 8);
    } else {
        const std::uint8_t model = in.U8();
        // A program of another model is refused before any record is read; a type 11 file with
        // 0x60, for instance, does not open as type 12, which expects 0x70.
        if (model != ModelByte(head.typeCode))
            return kKeywordError;
        x = in.I16();
        y = in.I16();
        kindWord |= static_cast<std::uint16_t>(model << 8);
    }

    ReverseOutput output(all);
    const double scaleX = static_cast<double>(head.scaleX) / unitLength;
    const double scaleY = static_cast<double>(head.scaleY) / unitLength;
    output.header = ReverseHeader(kindWord, x, y, head, unitLength, scaleX, scaleY, endCode);
    output.scaling.factorX = scaleX;
    output.scaling.factorY = scaleY;
    // At most one stream record for each record of the program.
    output.ExpectRecords((program.size() - pos - headerSize) / (layout == Layout::TwoByte ? 2 : 3));
    const short status = DecodeRecords(program, pos + headerSize, head.typeCode, stitchByte, output);
    // Finish is called after a decoding error too and receives its status, so the output is closed
    // on both paths.
    return output.Finish(status);
}
