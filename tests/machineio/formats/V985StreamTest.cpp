/*
 * Checks the conversion of stitch streams to V985 machine programs and back, for types 101, 102,
 * 103 and 105. Most tests build a stream in memory from AllHead and a record list, convert it with
 * a machine head from V985Head, and compare exact bytes or a status code. The round trips feed the
 * resulting program to ConvertV985ToAll and read the new stream's header before its records. Type
 * 105 is checked byte by byte, while the axis types are compared by position within a tolerance.
 * Refusals cover stitch length, program size, machine type, header markers and reach.
 */
#include "machineio/formats/V985Stream.h"
#include "machineio/formats/FormatTesting.h"
#include "model/Machine.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace formattesting;

namespace {

// The area is symmetric about 0, so its centre adds no offset to a start point: (10, -20) appears
// in a type 105 header as 0x000A, 0xFFEC. With AllHead's unit also at 0.5, moves convert one to
// one.
stMachineParamHead V985Head(int typeCode, std::uint32_t maxProgram = 100000)
{
    stMachineParamHead h{};
    h.typeCode = typeCode;
    h.scaleX = 0.5f;
    h.scaleY = 0.5f;
    // This field carries the longest program allowed, in bytes, and the length test sets it to 14
    // and 13 to hit the exact boundary.
    h.headValue24 = static_cast<int>(maxProgram);
    h.areaLeft = -1000;
    h.areaTop = -800;
    h.areaRight = 1000;
    h.areaBottom = 800;
    return h;
}

stAllHeader AllHead(double unit, int startX, int startY, int endCode = 0)
{
    stAllHeader h;
    h.kindWord = kAllKindFromStitchData;
    h.unitLength = unit;
    h.startX = startX;
    h.startY = startY;
    h.areaLeft = -400;
    h.areaTop = -300;
    h.areaRight = 400;
    h.areaBottom = 300;
    h.endCode = static_cast<std::uint16_t>(endCode);
    return h;
}

// Closes the record list. Type 105 writes it as 0x20 0x00 0x00, and reading a program back yields
// this same record.
const stAllRecord kV985End = R({0x80});

// Type 105 at a unit equal to its pitch: the records as worked by hand.
TEST(V985Stream, Type105RecordsAndHeader)
{
    const auto all = Stream(AllHead(0.5, 10, -20, 3),
                            {R({0x00, 0x80}, 300, 0), R({0xC1, 0}, 100, -100), R({0xC0, 1}, -5, 7),
                             R({0xC0, 4}, 3, 3), R({0xC0, 0}, 0, 0), kV985End});
    std::vector<std::uint8_t> program;
    ASSERT_EQ(ConvertAllToV985(all, program, V985Head(105)), kV985Done);
    // In stitch byte 0, 0x80 marks negative y, 0x40 positive x, and the low bits hold the option:
    // 0xF1 is (+, -) with option 1. Level 1 sets 0x80 in the x byte, so -5 becomes 0x85. Feed
    // parts count sixteens until a part with 0x10 set carries the remainder: 15 * 16 + 3 * 16 + 12
    // = 300. The (0, 0) stitch writes nothing.
    EXPECT_EQ(program, U8s({0xD9, 0xC7, 0x03, 0x00, 0x00, 0x0A, 0xFF, 0xEC,       // header
                            0x48, 0x0F, 0x00, 0x48, 0x03, 0x00, 0x48, 0x1C, 0x10, // feed 240 + 48 + 12
                            0xF1, 0x64, 0x64, // stitch (100, -100), option 1
                            0x30, 0x85, 0x07, // level 1
                            0x50, 0x03, 0x03, // level 4 as kind 01
                            0x20, 0x00, 0x00}));

    std::vector<std::uint8_t> back;
    ASSERT_EQ(ConvertV985ToAll(program, back, V985Head(105), 0.5, 0), kV985Done);
    ByteReader in(back);
    stAllHeader header;
    ASSERT_TRUE(ReadAllHeader(in, header));
    EXPECT_EQ(header.endCode, 3);
    EXPECT_EQ(header.startX, 10);
    EXPECT_EQ(header.startY, -20);
    EXPECT_EQ(header.stitchCount, 3);
    // Two differences from the input are expected: the empty stitch is gone, hence a count of 3,
    // and level 4 returns as 2 because kind 01 does not store the exact level.
    EXPECT_EQ(Records(back), (std::vector<stAllRecord>{R({0x00, 0x80}, 300, 0), R({0xC1, 0}, 100, -100),
                                                       R({0xC0, 1}, -5, 7), R({0xC0, 2}, 3, 3), kV985End}));
}

TEST(V985Stream, SmallFeedGetsOneEmptyCoarsePart)
{
    const auto all = Stream(AllHead(0.5, 0, 0), {R({0x00, 0x40}, -5, 3), kV985End});
    std::vector<std::uint8_t> program;
    ASSERT_EQ(ConvertAllToV985(all, program, V985Head(105)), kV985Done);
    // The first 8 bytes are the header. The coarse part is 0 because both distances are below 16;
    // the next part holds 5 and 3 with 0x10 set. Code bit 0x40 of the feed becomes 0x20 in both x
    // bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(program.begin() + 8, program.end()),
              U8s({0x00, 0x20, 0x00, 0x00, 0x35, 0x13, 0x20, 0x00, 0x00}));
}

TEST(V985Stream, StitchesLongerThan100UnitsAreRefused)
{
    std::vector<std::uint8_t> program;
    // The limit applies to each axis separately: (-100, 100) passes although its diagonal is about
    // 141 units.
    EXPECT_EQ(ConvertAllToV985(Stream(AllHead(0.5, 0, 0), {R({0xC0}, -100, 100), kV985End}), program,
                               V985Head(105)),
              kV985Done);
    program.clear();
    EXPECT_EQ(
        ConvertAllToV985(Stream(AllHead(0.5, 0, 0), {R({0xC0}, 101, 0), kV985End}), program, V985Head(105)),
        kV985PitchOver);
    EXPECT_EQ(
        ConvertAllToV985(Stream(AllHead(0.5, 0, 0), {R({0xC0}, 0, -101), kV985End}), program, V985Head(105)),
        kV985PitchOver);
}

TEST(V985Stream, TypesWithoutAConverterAreRefusedBeforeWriting)
{
    const auto all = Stream(AllHead(0.5, 0, 0), {R({0xC0}, 1, 1), kV985End});
    for (const int type : {104, 106, 109, 43}) {
        std::vector<std::uint8_t> program;
        EXPECT_EQ(ConvertAllToV985(all, program, V985Head(type)), kV985TypeNotHandled) << type;
        EXPECT_TRUE(program.empty());
    }
}

TEST(V985Stream, ProgramsLongerThanTheModelTakesAreRefused)
{
    // Header 8, one stitch 3, end 3: 14 bytes.
    const auto all = Stream(AllHead(0.5, 0, 0), {R({0xC0}, 1, 1), kV985End});
    std::vector<std::uint8_t> program;
    EXPECT_EQ(ConvertAllToV985(all, program, V985Head(105, 14)), kV985Done);
    program.clear();
    EXPECT_EQ(ConvertAllToV985(all, program, V985Head(105, 13)), kV985ProgramTooLong);
    EXPECT_EQ(program.size(), 14u) << "the program stays as written";
    // A feed too long for any program stops instead of filling memory.
    program.clear();
    // At 240 units per 3-byte part this feed would need about 25 million bytes, so the length has
    // to be checked while the feed is being split.
    EXPECT_EQ(ConvertAllToV985(Stream(AllHead(0.5, 0, 0), {R({0x00}, 2000000000, 0), kV985End}), program,
                               V985Head(105, 1000)),
              kV985ProgramTooLong);
}

TEST(V985Stream, HeaderMarkersOfOtherTypesAreRefused)
{
    struct Case
    {
        int type;
        std::vector<std::uint8_t> head;
        short result;
    };
    // Types 101 to 104 have their marker in bytes 2 and 3, type 105 in bytes 0 and 1. A marker
    // belonging to a sibling type gives kV985OtherFamilyMember: 0xD9 0x89 is type 102's, read here
    // as 101. An unknown pair gives kV985KeywordError. The four-byte case has the right marker for
    // 101 but half a header, so it is a read error.
    for (const Case& c : {Case{101, U8s({0, 0, 0xD9, 0x89, 0, 0, 0, 0}), kV985OtherFamilyMember},
                          Case{101, U8s({0, 0, 0xD9, 0x86, 0, 0, 0, 0}), kV985KeywordError},
                          Case{102, U8s({0, 0, 0xD2, 0x51, 0, 0, 0, 0}), kV985OtherFamilyMember},
                          Case{103, U8s({0, 0, 0xAB, 0x50, 0, 0, 0, 0}), kV985KeywordError},
                          Case{105, U8s({0xD9, 0xC8, 0, 0, 0, 0, 0, 0}), kV985OtherFamilyMember},
                          Case{104, U8s({0, 0, 0xD9, 0x85, 0, 0, 0, 0}), kV985OtherFamilyMember},
                          Case{101, U8s({0, 0, 0xD9, 0x85}), kV985ProgramReadError},
                          Case{101, U8s({}), kV985ProgramReadError}}) {
        std::vector<std::uint8_t> all;
        EXPECT_EQ(ConvertV985ToAll(c.head, all, V985Head(c.type), 0.05, 0), c.result) << c.type;
    }
}

// Types 101 to 103 go through the machine axes: every position comes back within a
// step (about 0.1 mm, two units of 0.05 mm), and the end code is not kept.
TEST(V985Stream, AxisTypesComeBackWithinAStep)
{
    const std::vector<stAllRecord> records{R({0x00, 0x80}, 40, -60), R({0xC0, 0}, 25, 10),
                                           R({0xC2, 1}, -30, 45), R({0xC0, 0}, 12, -12), kV985End};
    const auto all = Stream(AllHead(0.05, 100, 50, 4), records);
    // Indexed by type - 101, so the rows must stay in type order.
    const std::uint8_t markers[][2] = {{0xD9, 0x85}, {0xD9, 0x89}, {0xD2, 0x50}};
    for (const int type : {101, 102, 103}) {
        std::vector<std::uint8_t> program;
        ASSERT_EQ(ConvertAllToV985(all, program, V985Head(type)), kV985Done) << type;
        EXPECT_EQ(program[0], 0);
        EXPECT_EQ(program[2], markers[type - 101][0]);
        EXPECT_EQ(program[3], markers[type - 101][1]);
        std::vector<std::uint8_t> back;
        ASSERT_EQ(ConvertV985ToAll(program, back, V985Head(type), 0.05, 0), kV985Done) << type;
        ByteReader in(back);
        stAllHeader header;
        ASSERT_TRUE(ReadAllHeader(in, header));
        EXPECT_EQ(header.endCode, 0);
        EXPECT_NEAR(header.startX, 100, 3) << type;
        EXPECT_NEAR(header.startY, 50, 3) << type;
        const auto got = Records(back);
        ASSERT_EQ(got.size(), records.size()) << type;
        // Positions are summed from each stream's own start and compared as absolute points.
        // Single moves could differ by the rounding at both ends, whereas this also shows that
        // errors do not build up. The expected x runs 100, 140, 165, 135, 147.
        int x0 = 100, y0 = 50, x1 = header.startX, y1 = header.startY;
        for (std::size_t i = 0; i + 1 < records.size(); ++i) {
            x0 += records[i].dx;
            y0 += records[i].dy;
            x1 += got[i].dx;
            y1 += got[i].dy;
            EXPECT_NEAR(x1, x0, 3) << type << " record " << i;
            EXPECT_NEAR(y1, y0, 3) << type << " record " << i;
            EXPECT_EQ(got[i].Kind(), records[i].Kind());
        }
        EXPECT_EQ(got[2].code[0] & 7, 2) << "options come back";
        EXPECT_EQ(got[2].code[1], 1) << "speed level 1 comes back";
        EXPECT_EQ(got[0].code[1], kAllFeedNoTrim);
    }
}

TEST(V985Stream, PointsOutOfTheMachinesReachStopTheExport)
{
    // 8000 units of 0.05 mm put the target 400 mm from the start in y.
    const auto all = Stream(AllHead(0.05, 0, 0), {R({0x00, 0x80}, 0, -8000), kV985End});
    std::vector<std::uint8_t> program;
    EXPECT_EQ(ConvertAllToV985(all, program, V985Head(102)), -774);
    program.clear();
    EXPECT_EQ(ConvertAllToV985(all, program, V985Head(103)), -774);
}

} // namespace
