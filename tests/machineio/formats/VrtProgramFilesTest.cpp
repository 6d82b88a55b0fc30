#include "machineio/formats/VrtProgramFiles.h"
#include "FormatTesting.h"
#include "machineio/formats/MachineDataFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace formattesting;

namespace {

// A machine at 0.5 mm per unit with the area (0, 0)-(1000, 600) and the origin (7, 9).
stMachineParamHead VrtHead(int typeCode)
{
    stMachineParamHead head{};
    head.typeCode = typeCode;
    head.scaleX = 0.5f;
    head.scaleY = 0.5f;
    head.areaRight = 1000;
    head.areaBottom = 600;
    head.homeX = 7;
    head.homeY = 9;
    return head;
}

// A stream at the machine's scale, area centred on 0, starting at (10, -20): on the
// machine the start lies at (510, 280).
stAllHeader StreamHeader(int endCode = 2)
{
    stAllHeader h;
    h.kindWord = kAllKindFromStitchData;
    h.unitLength = 0.5;
    h.startX = 10;
    h.startY = -20;
    h.areaLeft = -100;
    h.areaTop = -100;
    h.areaRight = 100;
    h.areaBottom = 100;
    h.endCode = static_cast<std::uint16_t>(endCode);
    return h;
}

stAllRecord Feed(int dx, int dy, int byte1 = kAllFeedNoTrim, int options = 0)
{
    return R({options, byte1}, dx, dy);
}

stAllRecord Stitch(int dx, int dy, int byte1 = 0, int options = 0, int byte2 = 0, int byte3 = 0)
{
    return R({0xC0 | options, byte1, byte2, byte3}, dx, dy);
}

std::vector<std::uint8_t> ToFloppy(int type, const std::vector<stAllRecord>& records, short expected = kVrtOk,
                                   const stAllHeader& header = StreamHeader())
{
    std::vector<std::uint8_t> program;
    EXPECT_EQ(ConvertAllToVrtFloppy(Stream(header, records), program, VrtHead(type)), expected);
    return program;
}

std::vector<std::uint8_t> ToCf(int type, const std::vector<stAllRecord>& records, short expected = kVrtOk,
                               const stAllHeader& header = StreamHeader())
{
    std::vector<std::uint8_t> program;
    EXPECT_EQ(ConvertAllToVrtCf(Stream(header, records), program, VrtHead(type)), expected);
    return program;
}

std::vector<std::uint8_t> Tail(const std::vector<std::uint8_t>& bytes, std::size_t from)
{
    return std::vector<std::uint8_t>(
        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(from, bytes.size())), bytes.end());
}

stAllHeader HeaderOf(const std::vector<std::uint8_t>& all)
{
    ByteReader in(all);
    stAllHeader h;
    EXPECT_TRUE(ReadAllHeader(in, h));
    return h;
}

} // namespace

// --- floppy program files ---

TEST(FloppyProgramFile, SplitFeedsAndHeaderOfType11)
{
    const std::vector<std::uint8_t> program =
        ToFloppy(11, {Feed(5, 3), Feed(300, 0), R({0x00, 0x40}, -20, -33), MakeAllEndRecord()});
    const std::vector<std::uint8_t> expected = U8s({
        0x02, 0x38, 0x60, 0xFE, 0x01, 0x18, 0x01, // end code 2, marker, model, start (510, 280)
        0x48, 0x00, 0x00, 0x48, 0x15, 0x13,       // (5, 3): an empty coarse part, then the rest
        0x48, 0x0F, 0x00, 0x48, 0x03, 0x00,       // (300, 0): 240, then 48,
        0x48, 0x1C, 0x10,                         // then 12
        0x80, 0x21, 0x02, 0x80, 0x34, 0x11, // (-20, -33) with a trim and a stop: 16 and 32, then 4 and 1
        0x20, 0x00, 0x00,                   // end
    });
    EXPECT_EQ(program, expected);
}

TEST(FloppyProgramFile, StitchRecordsOfEachLayout)
{
    // Type 12: level 3 as the two speed bits, options in byte 0.
    EXPECT_EQ(Tail(ToFloppy(12, {Stitch(-5, 7, 3, 5), Stitch(1, 1, 6)}), 7),
              U8s({0x35, 0x85, 0x87, 0x50, 0x01, 0x01}));
    // Type 11: level 1 is kind 11 with the x speed bit, level 2 the slow kind.
    EXPECT_EQ(Tail(ToFloppy(11, {Stitch(2, 0, 1), Stitch(2, 0, 2)}), 7),
              U8s({0x70, 0x82, 0x00, 0x50, 0x02, 0x00}));
    // Type 1: two bytes, level 0 and level 2; end 0x00 0x80.
    EXPECT_EQ(Tail(ToFloppy(1, {Stitch(3, -4, 2), Stitch(-63, 63), MakeAllEndRecord()}), 7),
              U8s({0xC3, 0x44, 0x3F, 0xFF, 0x00, 0x80}));
    // Type 14: signs, option 1, tack and level 2; a 6-byte feed; end.
    EXPECT_EQ(ToFloppy(14, {Stitch(-3, -200, 0x82, 1), Feed(1000, -5), MakeAllEndRecord()}),
              U8s({0x00, 0xAB, 0xC1, 0x64, 0x44, 0xC1, 0x18, 0x01, // 18018 - 510 = 17508
                   0x3F, 0x03, 0xC8, 0xC2, 0xE8, 0x03, 0xC2, 0x05, 0x00, 0x80, 0x00, 0x00}));
    // Type 13: option 1, option 2 and any speed level share byte 0.
    EXPECT_EQ(Tail(ToFloppy(13, {Stitch(4, 0, 5, 3)}), 8), U8s({0x38, 0x04, 0x00}));
}

TEST(FloppyProgramFile, RecordLimits)
{
    ToFloppy(1, {Stitch(64, 0)}, kMaximumPitchOver);
    ToFloppy(11, {Stitch(0, -128)}, kMaximumPitchOver);
    ToFloppy(11, {Stitch(127, -127), MakeAllEndRecord()});
    ToFloppy(14, {Stitch(240, -240), MakeAllEndRecord()});
    // A longer stitch would be dropped and shift every later point: refused.
    ToFloppy(14, {Stitch(241, 0), MakeAllEndRecord()}, kMaximumPitchOver);
    ToFloppy(13, {Stitch(0, -241), MakeAllEndRecord()}, kMaximumPitchOver);
    // Feeds and start points are never cut to 16 bits.
    ToFloppy(13, {Feed(65535, 0), MakeAllEndRecord()});
    ToFloppy(13, {Feed(65536, 0), MakeAllEndRecord()}, kMaximumPitchOver);
    ToFloppy(11, {Feed(0, -65536), MakeAllEndRecord()}, kMaximumPitchOver);
    stAllHeader far = StreamHeader();
    far.startX = 32767 - 500 + 1;
    ToFloppy(11, {MakeAllEndRecord()}, kExceedsFrameArea, far);
    far.startX = 18018 + 32768 - 500 + 1; // 18018 - x below -32768
    ToFloppy(14, {MakeAllEndRecord()}, kExceedsFrameArea, far);
    std::vector<std::uint8_t> program;
    EXPECT_EQ(ConvertAllToVrtFloppy(Stream(StreamHeader(), {}), program, VrtHead(22)), kChangeTypeError);
}

TEST(FloppyProgramFile, ZeroMovesAndOtherRecordsWriteNothing)
{
    EXPECT_EQ(Tail(ToFloppy(11, {Stitch(0, 0, 1), Feed(0, 0), R({0x40}, 5, 5), Stitch(1, 0)}), 7),
              U8s({0x70, 0x01, 0x00}));
}

TEST(FloppyProgramFile, StreamWithoutEndGivesProgramWithoutEnd)
{
    EXPECT_EQ(ToFloppy(11, {Stitch(1, 0)}).size(), 7u + 3u);
}

TEST(FloppyProgramFile, DamagedStreamsAreRefused)
{
    std::vector<std::uint8_t> program;
    EXPECT_EQ(ConvertAllToVrtFloppy({}, program, VrtHead(11)), kAllFileReadError);
    std::vector<std::uint8_t> all = Stream(StreamHeader(), {Stitch(1, 0), MakeAllEndRecord()});
    EXPECT_EQ(ConvertAllToVrtFloppy(std::span(all).first(kAllHeaderSize - 1), program, VrtHead(11)),
              kAllFileReadError);
    all.resize(all.size() - 3);
    EXPECT_EQ(ConvertAllToVrtFloppy(all, program, VrtHead(11)), kAllFileReadError);
}

TEST(FloppyProgramFile, ReadingFindsTheMarkerAfterStrayBytes)
{
    const std::vector<std::uint8_t> program =
        U8s({0x07, 0x04, 0x38, 0x60, 0xFE, 0x01, 0x18, 0x01, 0x70, 0x02, 0x00, 0x20, 0x00, 0x00});
    std::vector<std::uint8_t> all;
    ASSERT_EQ(ConvertVrtFloppyToAll(program, all, VrtHead(11), 0.25, 1), kVrtOk);
    const stAllHeader h = HeaderOf(all);
    EXPECT_EQ(h.kindWord, 0x6038);
    EXPECT_EQ(h.version, 150);
    EXPECT_EQ(h.endCode, 4);
    EXPECT_EQ(h.unitLength, 0.25);
    // (510 - 500) and (280 - 300) at two stream units per machine unit.
    EXPECT_EQ(h.startX, 20);
    EXPECT_EQ(h.startY, -40);
    EXPECT_EQ(h.originX, -986);
    EXPECT_EQ(h.originY, -582);
    EXPECT_EQ(h.areaLeft, -1000);
    EXPECT_EQ(h.areaBottom, 600);
    EXPECT_EQ(h.stitchCount, 1);
    EXPECT_EQ(h.width, 4);
    EXPECT_EQ(Records(all), (std::vector<stAllRecord>{R({0xC0, 0, 1}, 4, 0), MakeAllEndRecord()}));
}

TEST(FloppyProgramFile, DamagedProgramsGiveTheirStatus)
{
    std::vector<std::uint8_t> all;
    EXPECT_EQ(ConvertVrtFloppyToAll({}, all, VrtHead(11), 0.5, 1), kVrtFileReadError);
    EXPECT_EQ(ConvertVrtFloppyToAll(std::vector<std::uint8_t>(100, 0), all, VrtHead(11), 0.5, 1),
              kVrtFileDataError);
    EXPECT_EQ(ConvertVrtFloppyToAll(U8s({0, 0x38, 0x60, 1, 2}), all, VrtHead(11), 0.5, 1), kVrtFileDataError);
    EXPECT_EQ(ConvertVrtFloppyToAll(U8s({0, 0x38, 0x70, 1, 2, 3, 4}), all, VrtHead(11), 0.5, 1),
              kKeywordError);
    EXPECT_EQ(ConvertVrtFloppyToAll(U8s({0, 0x38, 0x60, 1, 2, 3, 4}), all, VrtHead(3), 0.5, 1),
              kChangeTypeError);
    // A record, or the second half of a feed, cut off by the end of the file.
    EXPECT_EQ(ConvertVrtFloppyToAll(U8s({0, 0x38, 0x60, 1, 2, 3, 4, 0x70, 0x01}), all, VrtHead(11), 0.5, 1),
              kVrtFileDataError);
    EXPECT_EQ(ConvertVrtFloppyToAll(U8s({0, 0xAB, 0xC1, 1, 2, 0xC1, 3, 4, 0xC0, 5, 0, 0xC0}), all,
                                    VrtHead(13), 0.5, 1),
              kVrtFileDataError);
    // What was read before the damage stays in the stream.
    EXPECT_EQ(Records(all), (std::vector<stAllRecord>{}));
    EXPECT_EQ(all.size(), kAllHeaderSize);
}

struct RoundTripCase
{
    int type;
    std::vector<stAllRecord> records;
    std::vector<stAllRecord> readBack; // worked from both record layouts
};

TEST(FloppyProgramFile, RoundTripsThroughEveryType)
{
    const std::vector<stAllRecord> moves = {
        Feed(100, -37, 0x80 | 0x40), Stitch(5, 6), Stitch(-7, -3, 1), Stitch(60, 0),
        Feed(-1000, 2000, 0),        Stitch(1, 1), MakeAllEndRecord()};
    const std::vector<RoundTripCase> cases = {
        {1,
         moves,
         {Feed(100, -37, 0xC0), Stitch(5, 6, 0, 0, 1), Stitch(-7, -3, 1, 0, 1), Stitch(60, 0, 0, 0, 1),
          Feed(-1000, 2000, 0), Stitch(1, 1, 0, 0, 1), MakeAllEndRecord()}},
        {11,
         {Feed(100, -37, 0xC0, 7), Stitch(5, 6, 2, 1), Stitch(-7, -3, 1), Stitch(120, 0, 0, 6),
          Feed(-1000, 2000, 0x80), Stitch(1, 1), MakeAllEndRecord()},
         {Feed(100, -37, 0xC0, 7), Stitch(5, 6, 2, 1, 1), Stitch(-7, -3, 1, 0, 1), Stitch(120, 0, 0, 6, 1),
          Feed(-1000, 2000, 0x80), Stitch(1, 1, 0, 0, 1), MakeAllEndRecord()}},
        {12,
         {Feed(100, -37, 0x85, 2), Stitch(5, 6, 3), Stitch(-7, -3, 2), Stitch(1, 1, 7), MakeAllEndRecord()},
         {Feed(100, -37, 0x85, 2), Stitch(5, 6, 3, 0, 1), Stitch(-7, -3, 2, 0, 1), Stitch(1, 1, 4, 0, 1),
          MakeAllEndRecord()}},
        {21, {Stitch(-127, 127, 1), MakeAllEndRecord()}, {Stitch(-127, 127, 1, 0, 1), MakeAllEndRecord()}},
        {13,
         {Feed(100, -37), Stitch(5, 6, 4, 3), Stitch(-240, -3), Feed(-1000, 2000), MakeAllEndRecord()},
         {Feed(100, -37, 0), Stitch(5, 6, 1, 3, 1), Stitch(-240, -3, 0, 0, 1), Feed(-1000, 2000, 0),
          MakeAllEndRecord()}},
        {14,
         {Stitch(5, 6, 0x81, 1), Stitch(1, 0, 2), Stitch(1, 0, 5), Feed(65535, -65535), MakeAllEndRecord()},
         {Stitch(5, 6, 0x81, 1, 1), Stitch(1, 0, 2, 0, 1), Stitch(1, 0, 3, 0, 1), Feed(65535, -65535, 0),
          MakeAllEndRecord()}},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.type);
        const std::vector<std::uint8_t> program = ToFloppy(c.type, c.records);
        std::vector<std::uint8_t> all;
        ASSERT_EQ(ConvertVrtFloppyToAll(program, all, VrtHead(c.type), 0.5, 1), kVrtOk);
        EXPECT_EQ(Records(all), c.readBack);
        const stAllHeader h = HeaderOf(all);
        EXPECT_EQ(h.startX, 10);
        EXPECT_EQ(h.startY, -20);
        EXPECT_EQ(h.endCode, c.type == 13 || c.type == 14 ? 0 : 2);
    }
}

TEST(FloppyProgramFile, MovesAreScaledWithCarry)
{
    // Half a machine unit per stream unit on the way out: 3 + 3 + 3 stream units are
    // 1.5 -> 2, 1.5 - 0.5 -> 1, 1.5 + 0.5 -> 2 machine units.
    stAllHeader header = StreamHeader();
    header.unitLength = 0.25;
    const std::vector<std::uint8_t> program =
        ToFloppy(11, {Stitch(3, 0), Stitch(3, 0), Stitch(3, 0), MakeAllEndRecord()}, kVrtOk, header);
    EXPECT_EQ(Tail(program, 7), U8s({0x70, 2, 0, 0x70, 1, 0, 0x70, 2, 0, 0x20, 0, 0}));
}

// --- CF program files ---

TEST(CfProgramFile, HeaderRecordsAndChecksumOfType31)
{
    const std::vector<std::uint8_t> program =
        ToCf(31, {Stitch(3, -4, 0x66, 1, 0xC0, 0x30), Feed(-300, 2, 0xC2), MakeAllEndRecord()}, kVrtOk,
             StreamHeader(1));
    std::vector<std::uint8_t> expected = U8s({
        'V', 'U', 'I', 0,    0x38, 0x6B, 0x00, 0x64, 0, 0, 0, 0,    0, 0, 0, 0, // identity; random value at 8
        0,   0,   0,   0x30, 0,    0,    0,    0x80, 0, 0, 0, 0xB0, 0, 0, 0, 0x1C, // block table
        0,   0,   0,   0,    0,    0,    0,    0,    0, 0, 0, 0,    0, 0, 0, 0,
    });
    expected.resize(112, 0);
    const std::vector<std::uint8_t> block = U8s({
        0x46, 0x96, 0x00, 0x70,                         // checksum, end code 1 + 111
        0x01, 0xFE, 0xFE, 0xE8, 0x00, 0x07, 0xFF, 0xF7, // start (510, -280), origin (7, -9)
        0,    1,    0,    2,    0,    1,    0,    2,    0xFF, 0xFF, 0, 0,
    });
    expected.insert(expected.end(), block.begin(), block.end());
    expected.resize(176, 0);
    const std::vector<std::uint8_t> records = U8s({
        0xC1, 0x34, 0x03, 0x04, // stitch: option 1, signs, level 6 written as 4
        0x31, 0x00, 0x00, 0x00, // its lower needle stop
        0x53, 0x00, 0x00, 0x00, // its cut, "on" group, value 3
        0x08, 0x02, 0x01, 0x2C, // feed: no trim, presser 2, |dx| 300
        0x18, 0x02, 0x00, 0x02, // second half: |dy| 2
        0x30, 0x00, 0x00, 0x00, // its needle stop
        0x20, 0x00, 0x00, 0x00, // end
    });
    expected.insert(expected.end(), records.begin(), records.end());
    ASSERT_EQ(program.size(), expected.size());
    std::copy(program.begin() + 8, program.begin() + 12, expected.begin() + 8);
    EXPECT_EQ(program, expected);
    const int random = (program[10] << 8) | program[11];
    EXPECT_EQ(program[8] | program[9], 0);
    EXPECT_LT(random, 32768);
}

TEST(CfProgramFile, ChecksumMakesTheRecordAreaSumToZero)
{
    const std::vector<stAllRecord> records = {Stitch(120, -120, 7, 7), Feed(-65535, 65535, 0x47, 7),
                                              Stitch(-1, 1, 0x40, 0, 0x80, 0xF0), MakeAllEndRecord()};
    for (int type : {31, 32, 33, 34}) {
        SCOPED_TRACE(type);
        std::vector<std::uint8_t> program = ToCf(type, records);
        ASSERT_GT(program.size(), kCfHeaderSize);
        unsigned sum = (program[kCfChecksumOffset] << 8) | program[kCfChecksumOffset + 1];
        for (std::size_t i = kCfHeaderSize; i + 1 < program.size(); i += 2)
            sum += (program[i] << 8) | program[i + 1];
        EXPECT_EQ(sum % 65536, 0u);
        EXPECT_EQ(
            CfRecordAreaChecksum(Tail(program, kCfHeaderSize)),
            static_cast<std::uint16_t>((program[kCfChecksumOffset] << 8) | program[kCfChecksumOffset + 1]));
    }
    // An area of words 0x0001 and 0xFFFE sums to 0xFFFF; the checksum is 1.
    EXPECT_EQ(CfRecordAreaChecksum(U8s({0x00, 0x01, 0xFF, 0xFE})), 1);
    EXPECT_EQ(CfRecordAreaChecksum({}), 0);
}

TEST(CfProgramFile, Type32And33Layouts)
{
    // Type 32: its own format word, end code 111, tack and the level as given, only
    // Option 3 on feeds, no stop or cut records.
    const std::vector<std::uint8_t> program32 =
        ToCf(32, {Stitch(120, 0, 0xC6, 3, 0xC0, 0x30), Feed(1, -1, 0x47, 7), MakeAllEndRecord()});
    EXPECT_EQ(program32[4], 0x00);
    EXPECT_EQ(program32[5], 0xB0);
    EXPECT_EQ(program32[115], 111);
    EXPECT_EQ(program32[134], 0x23);
    EXPECT_EQ(program32[135], 0x31);
    EXPECT_EQ(Tail(program32, kCfHeaderSize),
              U8s({0xC3, 0x96, 120, 0, 0x04, 0x30, 0, 1, 0x14, 0x30, 0, 1, 0x20, 0, 0, 0}));
    ToCf(32, {Stitch(121, 0)}, kMaximumPitchOver);

    // Type 33: the start point unchanged, moves at scale 1, group changes recorded.
    stAllHeader header = StreamHeader();
    header.unitLength = 0.1;
    const std::vector<std::uint8_t> program33 =
        ToCf(33, {Stitch(200, 0, 0, 0, 0x03), Stitch(0, 0, 0, 0, 0x01), MakeAllEndRecord()}, kVrtOk, header);
    EXPECT_EQ(program33[116], 0x00);
    EXPECT_EQ(program33[117], 10);
    EXPECT_EQ(program33[118], 0x00);
    EXPECT_EQ(program33[119], 20);
    EXPECT_EQ(Tail(program33, kCfHeaderSize),
              U8s({0x60, 0, 3, 0, 0xC0, 0x10, 200, 0, 0x60, 3, 1, 0, 0x20, 0, 0, 0}));

    // Its import takes the area centre off the start point, unscaled.
    std::vector<std::uint8_t> all;
    ASSERT_EQ(ConvertVrtCfToAll(program33, all, VrtHead(33), 0.1, 0), kVrtOk);
    const stAllHeader read = HeaderOf(all);
    EXPECT_EQ(read.startX, 10 - 500);
    EXPECT_EQ(read.startY, -20 - 300);
    EXPECT_EQ(read.areaRight, 2500); // the area still at machine scale / unit length
    EXPECT_EQ(Records(all), (std::vector<stAllRecord>{Stitch(200, 0), MakeAllEndRecord()}));
}

// A type-32 program whose feeds carry each presser-foot level, 0 to 7, in bits 2-0
// of their byte 1: reading gives each feed its level in code byte 1 beside the
// no-trim bit (0x80 | level), and Option 3 only. Writing the stream back gives the
// type-32 feed layout, which carries no level (byte 1 holds the signs alone).
TEST(CfProgramFile, Type32FeedsKeepTheirPresserFootLevelWhenRead)
{
    // Start (500, 300), stored as (500, -300), lies on the machine area's centre: the
    // stream starts at 0.
    std::vector<std::uint8_t> program = U8s({
        'V', 'U', 'I', 0,    0x00, 0xB0, 0x00, 0x64, 0, 0, 0x12, 0x34, 0, 0, 0, 0, // format word of type 32
        0,   0,   0,   0x30, 0,    0,    0,    0x80, 0, 0, 0,    0xB0, 0, 0, 0, 0x4C, // area: 9 feeds, end
    });
    program.resize(112, 0);
    const std::vector<std::uint8_t> block = U8s({
        0x00, 0x00, 0x00, 111,                          // checksum (not checked), end code word 111
        0x01, 0xF4, 0xFE, 0xD4, 0x00, 0x07, 0xFF, 0xF7, // start (500, -300), origin (7, -9)
        0,    1,    0,    2,    0,    1,    0,    2,    0xFF, 0xFF, 0x23, 0x31,
    });
    program.insert(program.end(), block.begin(), block.end());
    program.resize(kCfHeaderSize, 0);
    std::vector<stAllRecord> expected;
    std::vector<std::uint8_t> rewritten;
    for (int level = 0; level <= 7; ++level) {
        // Feed of (level + 1, -(level + 1)) with no trim: byte 1 = dx positive 0x10,
        // dy negative 0x20, the level below.
        const int byte1 = 0x30 | level;
        const std::vector<std::uint8_t> feed = U8s({0x08, byte1, 0, level + 1, 0x18, byte1, 0, level + 1});
        program.insert(program.end(), feed.begin(), feed.end());
        expected.push_back(Feed(level + 1, -(level + 1), kAllFeedNoTrim | level));
        const std::vector<std::uint8_t> back = U8s({0x08, 0x30, 0, level + 1, 0x18, 0x30, 0, level + 1});
        rewritten.insert(rewritten.end(), back.begin(), back.end());
    }
    // A trimmed feed with Options 1 to 3 and level 5: only Option 3 (bit 2) is read.
    const std::vector<std::uint8_t> trimmed = U8s({0x07, 0x15, 0x01, 0x00, 0x17, 0x15, 0, 0});
    program.insert(program.end(), trimmed.begin(), trimmed.end());
    expected.push_back(Feed(256, 0, 0x05, 0x04));
    const std::vector<std::uint8_t> trimmedBack = U8s({0x04, 0x10, 0x01, 0x00, 0x14, 0x10, 0, 0});
    rewritten.insert(rewritten.end(), trimmedBack.begin(), trimmedBack.end());
    const std::vector<std::uint8_t> end = U8s({0x20, 0, 0, 0});
    program.insert(program.end(), end.begin(), end.end());
    expected.push_back(MakeAllEndRecord());
    rewritten.insert(rewritten.end(), end.begin(), end.end());
    ASSERT_EQ(program.size(), kCfHeaderSize + 0x4C);

    QTemporaryDir dir;
    const QString programPath = dir.filePath("VRT032.sew");
    {
        QFile file(programPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(ToQ(program)), static_cast<qint64>(program.size()));
    }
    ASSERT_EQ(ConvertVrtCfFileToAll(programPath, dir.filePath("32.all"), VrtHead(32), 0.5, 0), kVrtOk);
    const std::optional<QByteArray> all = ReadRegularFile(dir.filePath("32.all"));
    ASSERT_TRUE(all);
    EXPECT_EQ(Records(FromQ(*all)), expected);
    EXPECT_EQ(HeaderOf(FromQ(*all)).startX, 0);
    EXPECT_EQ(HeaderOf(FromQ(*all)).startY, 0);
    EXPECT_EQ(HeaderOf(FromQ(*all)).kindWord, 0xB000);

    ASSERT_EQ(ConvertAllFileToVrtCf(dir.filePath("32.all"), dir.filePath("back.sew"), VrtHead(32)), kVrtOk);
    const std::optional<QByteArray> back = ReadRegularFile(dir.filePath("back.sew"));
    ASSERT_TRUE(back);
    EXPECT_EQ(Tail(FromQ(*back), kCfHeaderSize), rewritten);
}

TEST(CfProgramFile, CutGroupsOfTypes31And34)
{
    const std::vector<stAllRecord> records = {Stitch(1, 0, 0, 0, 0x02), Stitch(2, 0, 0, 0, 0x03),
                                              Stitch(3, 0, 0, 0, 0x03), MakeAllEndRecord()};
    // Type 34 records each change of group before the stitch.
    EXPECT_EQ(Tail(ToCf(34, records), kCfHeaderSize),
              U8s({0x60, 0,    2, 0, 0xC0, 0x10, 1, 0, 0x60, 2, 3, 0,
                   0xC0, 0x10, 2, 0, 0xC0, 0x10, 3, 0, 0x20, 0, 0, 0}));
    // Type 31 stops the needle after a stitch that leaves a group.
    EXPECT_EQ(Tail(ToCf(31, records), kCfHeaderSize),
              U8s({0xC0, 0x10, 1, 0, 0xC0, 0x10, 2, 0, 0x30, 0, 0, 0, 0xC0, 0x10, 3, 0, 0x20, 0, 0, 0}));
}

TEST(CfProgramFile, RoundTripKeepsCodesOfEachType)
{
    const std::vector<stAllRecord> records = {
        Feed(-300, 2, 0xC2, 5), Stitch(3, -4, 0x63, 6, 0xC0, 0x30), Stitch(-255, 255, 0x44, 1),
        Feed(65535, -1, 0x00),  Stitch(1, 1, 0x40, 0, 0x80, 0x50),  Stitch(2, 2, 0, 0, 0xF0, 0x00),
        MakeAllEndRecord()};
    const std::vector<stAllRecord> expected = {
        Feed(-300, 2, 0xC2, 5), Stitch(3, -4, 0x63, 6, 0xC0, 0x30), Stitch(-255, 255, 0x44, 1),
        Feed(65535, -1, 0x00),  Stitch(1, 1, 0x40, 0, 0x80, 0x50),  Stitch(2, 2, 0, 0, 0xD0, 0x00),
        MakeAllEndRecord()};
    for (int type : {31, 34}) {
        SCOPED_TRACE(type);
        std::vector<std::uint8_t> all;
        ASSERT_EQ(ConvertVrtCfToAll(ToCf(type, records), all, VrtHead(type), 0.5, 0), kVrtOk);
        EXPECT_EQ(Records(all), expected);
        EXPECT_EQ(HeaderOf(all).startX, 10);
        EXPECT_EQ(HeaderOf(all).startY, -20);
        EXPECT_EQ(HeaderOf(all).endCode, 2);
        EXPECT_EQ(HeaderOf(all).kindWord, 0x6B38);
    }
}

TEST(CfProgramFile, CutAfterANeedleStopStaysWithItsStitchAcrossChunks)
{
    // 123 plain stitches fill 492 bytes of the area; the stitch with a stop and a cut
    // then puts its cut record at area offset 500, where a new 500-byte chunk starts.
    std::vector<stAllRecord> records(123, Stitch(1, 0));
    records.push_back(Stitch(2, 0, 0x40, 0, 0x80, 0x20));
    records.push_back(Stitch(3, 0));
    records.push_back(MakeAllEndRecord());
    const std::vector<std::uint8_t> program = ToCf(31, records);
    ASSERT_EQ(program[kCfHeaderSize + 500], 0x42);
    std::vector<std::uint8_t> all;
    ASSERT_EQ(ConvertVrtCfToAll(program, all, VrtHead(31), 0.5, 0), kVrtOk);
    const std::vector<stAllRecord> read = Records(all);
    ASSERT_EQ(read.size(), records.size());
    EXPECT_EQ(read[123], Stitch(2, 0, 0x40, 0, 0x80, 0x20));
    EXPECT_EQ(read[124], Stitch(3, 0));
}

TEST(CfProgramFile, LimitsAndStartPoint)
{
    ToCf(31, {Stitch(256, 0)}, kMaximumPitchOver);
    ToCf(31, {Feed(0, 65536)}, kMaximumPitchOver);
    stAllHeader far = StreamHeader();
    far.startY = -32768 - 300; // -y on the machine would need 32768
    ToCf(34, {MakeAllEndRecord()}, kExceedsFrameArea, far);
    far = StreamHeader();
    far.startX = 40000;
    ToCf(33, {MakeAllEndRecord()}, kExceedsFrameArea, far);
    ToCf(35, {}, kChangeTypeError);
}

TEST(CfProgramFile, DamagedProgramsGiveTheirStatus)
{
    const std::vector<std::uint8_t> good = ToCf(31, {Feed(10, 10), Stitch(1, 1), MakeAllEndRecord()});
    std::vector<std::uint8_t> all;
    EXPECT_EQ(ConvertVrtCfToAll({}, all, VrtHead(31), 0.5, 0), kVrtFileReadError);
    EXPECT_EQ(ConvertVrtCfToAll(good, all, VrtHead(32), 0.5, 0), kKeywordError);
    EXPECT_EQ(ConvertVrtCfToAll(good, all, VrtHead(30), 0.5, 0), kChangeTypeError);
    EXPECT_EQ(ConvertVrtCfToAll(std::span(good).first(100), all, VrtHead(31), 0.5, 0), kVrtFileDataError);

    std::vector<std::uint8_t> zeroLength = good;
    std::fill(zeroLength.begin() + kCfAreaLengthOffset, zeroLength.begin() + kCfAreaLengthOffset + 4, 0);
    EXPECT_EQ(ConvertVrtCfToAll(zeroLength, all, VrtHead(31), 0.5, 0), kVrtFileDataError);
    // An area said to run past the end of the file.
    std::vector<std::uint8_t> longArea = good;
    longArea[kCfAreaLengthOffset + 2] = 0x10;
    EXPECT_EQ(ConvertVrtCfToAll(longArea, all, VrtHead(31), 0.5, 0), kVrtFileDataError);
    // A program block placed beyond the file.
    std::vector<std::uint8_t> farBlock = good;
    farBlock[16] = 0x7F; // block-table entry 1
    EXPECT_EQ(ConvertVrtCfToAll(farBlock, all, VrtHead(31), 0.5, 0), kVrtFileDataError);
    // A feed whose second half is cut off.
    std::vector<std::uint8_t> cutFeed(good.begin(), good.begin() + kCfHeaderSize + 4);
    cutFeed[kCfAreaLengthOffset + 3] = 4;
    EXPECT_EQ(ConvertVrtCfToAll(cutFeed, all, VrtHead(31), 0.5, 0), kVrtFileDataError);
}

// --- files ---

class VrtProgramFileIo : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(name); }
    bool Write(const char* name, const std::vector<std::uint8_t>& bytes) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::WriteOnly) && f.write(ToQ(bytes)) == static_cast<qint64>(bytes.size());
    }
};

TEST_F(VrtProgramFileIo, WritesAndReadsProgramFiles)
{
    ASSERT_TRUE(Write("07.all", Stream(StreamHeader(), {Stitch(5, 5), MakeAllEndRecord()})));
    ASSERT_EQ(ConvertAllFileToVrtCf(Path("07.all"), Path("VRT007.sew"), VrtHead(31)), kVrtOk);
    ASSERT_EQ(ConvertVrtCfFileToAll(Path("VRT007.sew"), Path("back.all"), VrtHead(31), 0.5, 0), kVrtOk);
    const std::optional<QByteArray> back = ReadRegularFile(Path("back.all"));
    ASSERT_TRUE(back);
    EXPECT_EQ(Records(FromQ(*back)), (std::vector<stAllRecord>{Stitch(5, 5), MakeAllEndRecord()}));

    ASSERT_EQ(ConvertAllFileToVrtFloppy(Path("07.all"), Path("07.vrt"), VrtHead(11)), kVrtOk);
    ASSERT_EQ(ConvertVrtFloppyFileToAll(Path("07.vrt"), Path("back.all"), VrtHead(11), 0.5, 1), kVrtOk);
}

TEST_F(VrtProgramFileIo, StaleStreamIsNeverTakenForTheProgram)
{
    const std::vector<std::uint8_t> stale = Stream(StreamHeader(), {Stitch(9, 9), MakeAllEndRecord()});
    ASSERT_TRUE(Write("07.all", stale));
    ASSERT_TRUE(Write("VRT007.sew", U8s({'V', 'U', 'I', 0, 0x00, 0xB0})));
    EXPECT_EQ(ConvertVrtCfFileToAll(Path("VRT007.sew"), Path("07.all"), VrtHead(31), 0.5, 0), kKeywordError);
    EXPECT_FALSE(QFile::exists(Path("07.all")));

    ASSERT_TRUE(Write("07.all", stale));
    EXPECT_EQ(ConvertVrtFloppyFileToAll(Path("missing.vrt"), Path("07.all"), VrtHead(11), 0.5, 1),
              kVrtFileOpenError);
    EXPECT_FALSE(QFile::exists(Path("07.all")));
}

TEST_F(VrtProgramFileIo, ReadersTakeRegularFilesOnlyAndFailedWritesKeepTheOldFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.all"));
    EXPECT_EQ(ConvertAllFileToVrtCf(Path("folder.all"), Path("out.sew"), VrtHead(31)), kAllFileOpenError);
    EXPECT_FALSE(QFile::exists(Path("out.sew")));

    ASSERT_TRUE(Write("old.sew", U8s({1, 2, 3})));
    ASSERT_TRUE(Write("long.all", Stream(StreamHeader(), {Stitch(300, 0), MakeAllEndRecord()})));
    EXPECT_EQ(ConvertAllFileToVrtCf(Path("long.all"), Path("old.sew"), VrtHead(31)), kMaximumPitchOver);
    EXPECT_EQ(ReadRegularFile(Path("old.sew")), QByteArray("\x01\x02\x03"));

    // A link planted where the program goes is not written through.
    ASSERT_TRUE(Write("ok.all", Stream(StreamHeader(), {MakeAllEndRecord()})));
    ASSERT_TRUE(Write("target", U8s({9})));
    ASSERT_TRUE(QFile::link(Path("target"), Path("link.sew")));
    EXPECT_EQ(ConvertAllFileToVrtCf(Path("ok.all"), Path("link.sew"), VrtHead(31)), kVrtFileWriteError);
    EXPECT_EQ(ReadRegularFile(Path("target")), QByteArray("\x09"));
}
