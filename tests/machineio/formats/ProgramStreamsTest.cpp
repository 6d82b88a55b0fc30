/*
 * Checks the conversions between record streams and two machine program layouts, zigzag (V301) and
 * V355N, in both directions. The writers take a stream and a machine head, which supplies the
 * program size limit and the scales; the readers take program bytes and a unit length and produce
 * a stream. Helpers build small streams and cut the fixed parts off zigzag programs so that tests
 * can compare record bytes. Some tests feed one converter's output to the other, which ties the
 * rules of writer and reader together.
 */
#include "FormatTesting.h"
#include "machineio/formats/V355NStream.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "machineio/formats/ZigzagStream.h"

#include <gtest/gtest.h>

using namespace formattesting;

namespace {

// At 0.125 mm per unit the stream and the machine's units (below) are the same.
stAllHeader Header(double unitLength = 0.125, int startX = 0, int startY = 0)
{
    stAllHeader h;
    h.kindWord = kAllKindFromStitchData;
    h.unitLength = unitLength;
    h.startX = startX;
    h.startY = startY;
    return h;
}

// The second code byte is the speed: a plain value such as 3, or 0x08 for the default speed. The
// options join the stitch bits in the first byte.
stAllRecord StreamStitch(int dx, int dy, int byte1 = 0, int options = 0)
{
    return R({0xC0 | options, byte1}, dx, dy);
}

stAllRecord StreamFeed(int dx, int dy, int options = 0)
{
    return R({options, kAllFeedNoTrim}, dx, dy);
}

const stAllRecord kEnd = MakeAllEndRecord();

// Fills in the type, the scales and headValue24, the largest program size that the writers compare
// against; every other field is zero.
stMachineParamHead Head(int largestProgram = 0xFFFF, float scale = 0.125f)
{
    stMachineParamHead head{};
    head.typeCode = 120;
    head.scaleX = scale;
    head.scaleY = scale;
    head.headValue24 = largestProgram;
    return head;
}

// The settings block that closes a zigzag program: one byte per setting and a zero byte, 14 bytes
// together.
std::vector<std::uint8_t> Settings(const ZigzagSettings& s = kDefaultZigzagSettings)
{
    std::vector<std::uint8_t> out;
    for (std::int8_t v : s)
        out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(0);
    return out;
}

// The record area of a zigzag program.
std::vector<std::uint8_t> ZigzagRecords(const std::vector<stAllRecord>& records,
                                        const stAllHeader& header = Header())
{
    std::vector<std::uint8_t> program;
    EXPECT_EQ(ConvertAllToV301(Stream(header, records), program, kDefaultZigzagSettings, Head()), kVrtOk);
    // A program needs its 4 header bytes and the 14 byte settings block before the record area can
    // be cut out. A shorter one returns an empty list, which then fails the caller's comparison.
    if (program.size() < 4 + 14)
        return {};
    // Bytes 2 and 3 hold the length of the record area with the high byte first; header and
    // settings are not counted.
    EXPECT_EQ(static_cast<std::size_t>((program[2] << 8) | program[3]), program.size() - 18);
    return std::vector<std::uint8_t>(program.begin() + 4, program.end() - 14);
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(ZigzagStream, PositionsArePercentOfTheWidthAboutItsCentre)
{
    std::vector<std::uint8_t> program;
    ASSERT_EQ(ConvertAllToV301(
                  Stream(Header(), {StreamStitch(10, 5), StreamStitch(-10, 5), StreamStitch(10, 5), kEnd}),
                  program, kDefaultZigzagSettings, Head()),
              kVrtOk);
    // The positions are 0, 10, 0, 10 with centre 5 and width 10, so they become -50 (0xCE) and 50
    // (0x32). The start point has a record of its own, so three stitches give four positions and,
    // with the end record, a length of 10 bytes. The dy of 5 appears nowhere in the program.
    EXPECT_EQ(program, Concat(U8s({0xD3, 0x01, 0x00, 0x0A, 0x00, 0xCE, 0x00, 0x32, 0x00, 0xCE, 0x00, 0x32,
                                   0x20, 0x00}),
                              Settings()));
}

// A feed sets flag 0x01 on the record it leaves from, not on the one it reaches: in the programs
// with a feed the flag stands at position 50, where the feed begins.
TEST(ZigzagStream, WriterEdgeCases)
{
    // No width: every position 0.
    EXPECT_EQ(ZigzagRecords({StreamStitch(0, 5), StreamStitch(0, 5), kEnd}),
              U8s({0, 0, 0, 0, 0, 0, 0x20, 0}));
    // Beyond half the width after rounding with carry: limited to 50. Extents 0..3,
    // centre 1: -1 x 100/3 = -33 (carry -1/3), 2 x 100/3 - 1/3 = 66 -> 50.
    EXPECT_EQ(ZigzagRecords({StreamStitch(3, 0), kEnd}), U8s({0x00, 0xDF, 0x00, 0x32, 0x20, 0x00}));
    // Ending in two feeds back to within 1 of the first position: the last is left out.
    EXPECT_EQ(ZigzagRecords({StreamStitch(10, 0), StreamFeed(-10, 0), kEnd}),
              U8s({0x00, 0xCE, 0x01, 0x32, 0x20, 0x00}));
    // Ending elsewhere: the last position is sewn.
    EXPECT_EQ(ZigzagRecords({StreamStitch(10, 0), StreamFeed(-5, 0), kEnd}),
              U8s({0x00, 0xCE, 0x01, 0x32, 0x00, 0x00, 0x20, 0x00}));
    // The start point counts for the extents: moves right of a start at 0.
    // Extents -4..0, centre -2: positions -2, 2 and the final 0.
    EXPECT_EQ(ZigzagRecords({StreamStitch(4, 0), StreamStitch(-2, 0), kEnd}, Header(0.125, -4)),
              U8s({0x00, 0xCE, 0x00, 0x32, 0x00, 0x00, 0x20, 0x00}));
}

TEST(ZigzagStream, TooLongAProgramIsRefused)
{
    const auto all =
        Stream(Header(), {StreamStitch(10, 0), StreamFeed(-10, 0), kEnd}); // a record area of 6 bytes
    std::vector<std::uint8_t> program = U8s({1, 2, 3});
    // The limit applies to the record area alone: 6 bytes are refused at 5 and accepted at 6. A
    // refusal leaves the caller's program bytes as they were.
    EXPECT_EQ(ConvertAllToV301(all, program, kDefaultZigzagSettings, Head(5)), kStreamProgramTooLong);
    EXPECT_EQ(program, U8s({1, 2, 3}));
    EXPECT_EQ(ConvertAllToV301(all, program, kDefaultZigzagSettings, Head(6)), kVrtOk);
    // Only the low 16 bits of the limit count.
    EXPECT_EQ(ConvertAllToV301(all, program, kDefaultZigzagSettings, Head(0x10005)), kStreamProgramTooLong);
    // A stream cut short inside a record.
    auto cut = all;
    // Removes one byte of the end record, which makes the last record unreadable.
    cut.pop_back();
    EXPECT_EQ(ConvertAllToV301(cut, program, kDefaultZigzagSettings, Head()), kAllFileReadError);
    EXPECT_EQ(ConvertAllToV301({}, program, kDefaultZigzagSettings, Head()), kAllFileReadError);
}

// A program holds positions in percent and no lengths, so the reader needs the settings to turn
// them into moves. The settings stored in the program are also handed back to the caller.
TEST(ZigzagStream, ReaderRebuildsMovesFromWidthAndStitchLength)
{
    // Width 5 mm and stitch length 0.5 mm at 0.05 mm per unit: one percent is one unit,
    // each record advances 10 units.
    const auto program =
        Concat(U8s({0xD3, 0x01, 0x00, 0x0A, 0x00, 0xCE, 0x00, 0x32, 0x00, 0xCE, 0x00, 0x32, 0x20, 0x00}),
               Settings());
    std::vector<std::uint8_t> all;
    ZigzagSettings settings{};
    ASSERT_EQ(ConvertV301ToAll(program, all, 0.05, settings, 0), kVrtOk);
    EXPECT_EQ(settings, kDefaultZigzagSettings);
    const stAllRecord s = StreamStitch(0, 10);
    // The first record becomes a stitch with dx 0, because the header's start already lies at its
    // position, -50. Four positions advancing 10 units each give the height of 40.
    EXPECT_EQ(Records(all), (std::vector<stAllRecord>{s, StreamStitch(100, 10), StreamStitch(-100, 10),
                                                      StreamStitch(100, 10), kEnd}));
    ByteReader in(all);
    stAllHeader header;
    ASSERT_TRUE(ReadAllHeader(in, header));
    EXPECT_EQ(header.kindWord, 0x01D3);
    EXPECT_EQ(header.version, 150);
    EXPECT_EQ(header.startX, -50);
    EXPECT_EQ(header.stitchCount, 4);
    EXPECT_EQ(header.width, 100);
    EXPECT_EQ(header.height, 40);

    // A program ending after a feed gets a closing feed back to the start; the stitch
    // byte marks every stitch; other settings change the scales.
    ZigzagSettings wide = kDefaultZigzagSettings;
    // 100 tenths of a millimetre over 100 percent is 0.1 mm, or 2 units of 0.05 mm, so the swing
    // from -50 to 50 becomes 200. A stitch length of 0.4 mm becomes 8 units.
    wide[kZigzagWidth] = 100;
    wide[kZigzagStitchLength] = 4;
    const auto jump =
        Concat(U8s({0xD3, 0x01, 0x00, 0x06, 0x00, 0xCE, 0x41, 0x32, 0x20, 0x00}), Settings(wide));
    ASSERT_EQ(ConvertV301ToAll(jump, all, 0.05, settings, 1), kVrtOk);
    EXPECT_EQ(settings, wide);
    EXPECT_EQ(Records(all), (std::vector<stAllRecord>{R({0xC0, 0, 1}, 0, 8), R({0xC0, 0, 1}, 200, 8),
                                                      StreamFeed(-200, 8), kEnd}));
}

TEST(ZigzagStream, ReaderErrorsAndMissingSettings)
{
    std::vector<std::uint8_t> all;
    ZigzagSettings settings{};
    // Each call fails for a different reason: no bytes, a wrong second byte, a record flag of
    // 0x05, and a unit length of 0, by which the moves could not be scaled.
    EXPECT_EQ(ConvertV301ToAll({}, all, 0.05, settings, 0), kVrtFileReadError);
    EXPECT_EQ(ConvertV301ToAll(U8s({0xD3, 0x02, 0, 2, 0, 0}), all, 0.05, settings, 0), kVrtFileDataError);
    EXPECT_EQ(ConvertV301ToAll(U8s({0xD3, 0x01, 0, 2, 0x05, 0}), all, 0.05, settings, 0), kKeywordError);
    EXPECT_EQ(ConvertV301ToAll(U8s({0xD3, 0x01, 0, 2, 0, 0}), all, 0.0, settings, 0), kParameterFileError);
    // No readable settings block: the defaults.
    settings.fill(9);
    ASSERT_EQ(ConvertV301ToAll(U8s({0xD3, 0x01, 0x00, 0x04, 0x00, 0x05, 0x20, 0x00}), all, 0.05, settings, 0),
              kVrtOk);
    EXPECT_EQ(settings, kDefaultZigzagSettings);
    EXPECT_EQ(Records(all), (std::vector<stAllRecord>{StreamStitch(0, 10), kEnd}));
}

TEST(ZigzagStream, WriteThenReadKeepsTheShape)
{
    const auto all = Stream(Header(0.05), {StreamStitch(50, 10), StreamStitch(-50, 10), StreamStitch(50, 10),
                                           StreamFeed(-50, 10), kEnd});
    std::vector<std::uint8_t> program;
    ASSERT_EQ(ConvertAllToV301(all, program, kDefaultZigzagSettings, Head()), kVrtOk);
    std::vector<std::uint8_t> back;
    ZigzagSettings settings{};
    ASSERT_EQ(ConvertV301ToAll(program, back, 0.05, settings, 0), kVrtOk);
    // The last feed returns to the first position: it is read back as the closing feed.
    EXPECT_EQ(Records(back),
              (std::vector<stAllRecord>{StreamStitch(0, 10), StreamStitch(100, 10), StreamStitch(-100, 10),
                                        StreamStitch(100, 10), StreamFeed(-100, 10), kEnd}));
}

TEST(V355NStream, WriterRecordsAndHeader)
{
    std::vector<std::uint8_t> program;
    const auto all = Stream(
        Header(), {StreamFeed(5, -3, 0x05), StreamStitch(10, 20, 3), StreamStitch(-100, 0, 0x08), kEnd});
    ASSERT_EQ(ConvertAllToV355N(all, program, Head(), 13.0), kVrtOk);
    // 0x82 is 130, the 13.0 mm cutter size in tenths. The records begin at byte 32.
    std::vector<std::uint8_t> expected = U8s({0xD3, 0x55, 0x00, 0x01, 0x00, 0x82});
    expected.resize(16, 0);
    expected.push_back(0x00);
    expected.push_back(0x03);
    expected.resize(32, 0);
    // A record is six bytes: code, dx, dy with the high byte first, options and a zero. The sign
    // of dy is turned, so -3 is stored as 3 and 20 as 0xFFEC. A stitch code is 0x40 plus the
    // speed; the second stitch asks for the default speed and takes over 3 from the one before.
    expected = Concat(expected, U8s({0x80, 0x05, 0x00, 0x03, 0x14, 0x00, //
                                     0x43, 0x0A, 0xFF, 0xEC, 0x00, 0x00, //
                                     0x43, 0x9C, 0x00, 0x00, 0x00, 0x00, //
                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(program, expected);

    // A default-speed stitch before any other takes speed 7.
    ASSERT_EQ(ConvertAllToV355N(Stream(Header(), {StreamStitch(1, 1, 0x08), kEnd}), program, Head(), 13.25),
              kVrtOk);
    EXPECT_EQ(program[5], 133); // 13.25 mm, rounded to tenths
    EXPECT_EQ(program[32], 0x47);
}

// The dx must fit a signed byte and the turned dy a signed 16 bit word: -32768 is refused because
// its opposite, 32768, does not fit. Stitches have the tighter upper bounds of 60 and 120 as well.
TEST(V355NStream, MovesTheRecordCannotHoldAreRefused)
{
    struct Case
    {
        stAllRecord record;
        short status;
    };
    const Case cases[] = {
        {StreamStitch(60, 120), kVrtOk},
        {StreamStitch(-100, -500), kVrtOk}, // only the upper bounds of a stitch are the machine's
        {StreamStitch(61, 0), kMaximumPitchOver},
        {StreamStitch(0, 121), kMaximumPitchOver},
        {StreamStitch(-129, 0), kMaximumPitchOver}, // would wrap to +127
        {StreamStitch(0, -32768), kMaximumPitchOver},
        {StreamFeed(127, 30000), kVrtOk},
        {StreamFeed(-128, -32767), kVrtOk},
        {StreamFeed(0, -32768), kMaximumPitchOver},
        {StreamFeed(128, 0), kMaximumPitchOver},
        {StreamFeed(-129, 0), kMaximumPitchOver},
        {StreamFeed(0, 32769), kMaximumPitchOver},
    };
    for (const Case& c : cases) {
        // A byte that no program starts with, so a refused conversion that touched the output
        // would show.
        std::vector<std::uint8_t> program = U8s({7});
        EXPECT_EQ(ConvertAllToV355N(Stream(Header(), {c.record, kEnd}), program, Head(), 13.0), c.status)
            << c.record.dx << "," << c.record.dy;
        if (c.status != kVrtOk) {
            EXPECT_EQ(program, U8s({7}));
        }
    }
}

TEST(V355NStream, WriterLimitsAndInput)
{
    const auto all = Stream(Header(), {StreamStitch(1, 1), StreamStitch(1, 1), kEnd}); // 32 + 18 bytes
    std::vector<std::uint8_t> program;
    // Unlike the zigzag limit, this one counts the whole program, header included: 32 + 3 * 6 = 50
    // bytes.
    EXPECT_EQ(ConvertAllToV355N(all, program, Head(49), 13.0), kStreamProgramTooLong);
    EXPECT_EQ(ConvertAllToV355N(all, program, Head(50), 13.0), kVrtOk);
    EXPECT_EQ(ConvertAllToV355N({}, program, Head(), 13.0), kAllFileReadError);
    EXPECT_EQ(ConvertAllToV355N(all, program, Head(0xFFFF, 0.0f), 13.0), kParameterFileError);
    // Moves are scaled with carry to the machine's units, twice as long.
    ASSERT_EQ(ConvertAllToV355N(Stream(Header(0.0625), {StreamStitch(3, 0), StreamStitch(3, 0), kEnd}),
                                program, Head(), 13.0),
              kVrtOk);
    // Byte 33 is the dx of the first record and 39 that of the second. Carrying the rounding error
    // keeps the sum at 3, the true length of both moves; rounding each alone would give 4.
    EXPECT_EQ(program[33], 2); // 1.5 -> 2, carry -0.5
    EXPECT_EQ(program[39], 1); // 1.5 - 0.5
}

// Speed 7 is read as the default mark 0x08 only while no other speed has come. After the 3, a mark
// would be written back as 3, since the writer repeats the last speed, so the fourth stitch must
// carry a plain 7.
TEST(V355NStream, ReaderMarksDefaultSpeedUntilTheFirstOtherSpeed)
{
    std::vector<std::uint8_t> program = U8s({0xD3, 0x55, 0x00, 0x01, 0x00, 0x82});
    program.resize(32, 0);
    program = Concat(program, U8s({0x47, 0x05, 0x00, 0x0A, 0x10, 0x00, //
                                   0x47, 0x00, 0x00, 0x01, 0x00, 0x00, //
                                   0x43, 0x00, 0x00, 0x01, 0x00, 0x00, //
                                   0x47, 0x00, 0x00, 0x01, 0x00, 0x00, //
                                   0x80, 0xFB, 0xFF, 0xF6, 0x08, 0x00, //
                                   0x00, 0x01, 0x00, 0x00, 0x04, 0x00, //
                                   0xC0, 0x00, 0x00, 0x00, 0x00, 0x00}));
    std::vector<std::uint8_t> all;
    ASSERT_EQ(ConvertV355NToAll(program, all, Head(), 0.125, 0), kVrtOk);
    // Option 0x10 in the program becomes 0x01 in the stream and 0x08 becomes 0x02, while 0x04
    // leaves no trace here. Code 0x80 gives a feed with kAllFeedNoTrim and code 0x00 one without
    // it.
    EXPECT_EQ(Records(all),
              (std::vector<stAllRecord>{StreamStitch(5, -10, 0x08, 0x01), StreamStitch(0, -1, 0x08),
                                        StreamStitch(0, -1, 3), StreamStitch(0, -1, 7),
                                        StreamFeed(-5, 10, 0x02), R({0, 0}, 1, 0), kEnd}));
    ByteReader in(all);
    stAllHeader header;
    ASSERT_TRUE(ReadAllHeader(in, header));
    EXPECT_EQ(header.kindWord, 0x55D3);
    EXPECT_EQ(header.stitchCount, 4);

    // Exported again: the same speed bytes.
    std::vector<std::uint8_t> again;
    ASSERT_EQ(ConvertAllToV355N(all, again, Head(), 13.0), kVrtOk);
    // The first four records are the stitches; their code bytes hold the speeds and must survive
    // the way through the stream.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(again[32 + 6 * i], program[32 + 6 * i]) << i;

    // All at speed 7: every stitch marked.
    std::vector<std::uint8_t> steady = program;
    // Changes the third record, the only one with speed 3, to speed 7.
    steady[32 + 12] = 0x47;
    ASSERT_EQ(ConvertV355NToAll(steady, all, Head(), 0.125, 2), kVrtOk);
    for (const stAllRecord& r : Records(all))
        if (r.Kind() == kAllKindStitch) {
            EXPECT_EQ(r.code[1], 0x08);
            EXPECT_EQ(r.code[2], 2);
        }
}

TEST(V355NStream, ReaderErrors)
{
    std::vector<std::uint8_t> all;
    EXPECT_EQ(ConvertV355NToAll({}, all, Head(), 0.125, 0), kVrtFileReadError);
    EXPECT_EQ(ConvertV355NToAll(U8s({0xD3, 0x54, 0, 1}), all, Head(), 0.125, 0), kKeywordError);
    // One byte is too short to hold the keyword and gives a keyword error, whereas an empty
    // program gives a read error.
    EXPECT_EQ(ConvertV355NToAll(U8s({0xD3}), all, Head(), 0.125, 0), kKeywordError);
    EXPECT_EQ(ConvertV355NToAll(U8s({0xD3, 0x55}), all, Head(), 0.0, 0), kParameterFileError);
    // Only the header: a stream without records.
    ASSERT_EQ(ConvertV355NToAll(U8s({0xD3, 0x55, 0, 1}), all, Head(), 0.125, 0), kVrtOk);
    EXPECT_TRUE(Records(all).empty());
}
