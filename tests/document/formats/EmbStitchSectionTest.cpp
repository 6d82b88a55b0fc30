/*
 * Checks the needle-point section of the EMB format by writing points to bytes, comparing those
 * bytes with hand-made ones and reading them back. Most tests go through Write() and
 * ReadSection(); the last ones call the reader, the pending-code functions or the writer's
 * counters directly. The sizes expected here rest on one layout: a group of n points takes 18 + 4n
 * bytes (11 of attributes, 3 of list header, 4 of marker) and a code record takes 18. Neighbouring
 * groups both store the point where they meet, and the reader must return it once.
 */
#include "document/formats/EmbStitchSection.h"
#include "model/Outline.h"
#include "platform/ByteBuffer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// A needle point in failure messages: position, kind, colour and its code fields.
static void PrintTo(const CNeedlePoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ") kind " << p.m_StitchOrFeed << " colour " << p.m_Color
        << " flags 0x" << std::hex << p.m_CodeFlags << " deceleration 0x" << p.m_Deceleration << " speed 0x"
        << p.m_Speed << " presser foot 0x" << p.m_PresserFoot << " tension 0x" << p.m_Tension << std::dec
        << " height " << p.m_PresserHeightSet << "/" << p.m_PresserHeight << " sewing speed "
        << p.m_SewingSpeedSet << "/" << p.m_SewingSpeed << " absolute tension " << p.m_AbsTensionSet << "/"
        << p.m_AbsTension << " trigger 1 " << p.m_Triggers[0].on << "/" << p.m_Triggers[0].off << "/"
        << p.m_Triggers[0].value;
}

namespace {

// Code fields keep the defaults of CNeedlePoint, so a test sets just the code it is about. Colour
// 8 is the colour byte seen in the expected attribute blocks.
CNeedlePoint Pt(int x, int y, int kind = kNeedleStitch, WORD colour = 8)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_Color = colour;
    return p;
}

// Runs the writer twice, once into a buffer and once with a null writer, which only measures. Both
// results must equal the number of bytes produced. The checks are not fatal, so the bytes are
// returned even when the sizes disagree.
std::vector<std::uint8_t> Write(const CNeedlePointArray& points)
{
    ByteWriter out;
    const int size = WriteEmbStitchData(points, &out);
    EXPECT_EQ(size, WriteEmbStitchData(points, nullptr));
    EXPECT_EQ(static_cast<std::size_t>(size), out.Size());
    return out.Take();
}

// Reads the whole vector as one section. Without a status pointer the read must succeed with 0;
// with one, the status is handed over unchecked, for tests of bad input. Both leftover arguments
// are null, so codes that found no point do not show up here.
CNeedlePointArray ReadSection(const std::vector<std::uint8_t>& bytes, short* status = nullptr)
{
    CNeedlePointArray points;
    const short s = ReadEmbStitchData(bytes, 0, bytes.size(), 1000, points, nullptr, nullptr);
    if (status)
        *status = s;
    else
        EXPECT_EQ(s, 0);
    return points;
}

// Position, kind and colour of each point.
void ExpectSameTrack(const CNeedlePointArray& expected, const CNeedlePointArray& actual)
{
    // A different length ends this helper before the loop can index past the shorter array. It
    // does not end the calling test, which goes on with its own checks.
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].x, actual[i].x) << i;
        EXPECT_EQ(expected[i].y, actual[i].y) << i;
        EXPECT_EQ(expected[i].m_StitchOrFeed, actual[i].m_StitchOrFeed) << i;
        EXPECT_EQ(expected[i].m_Color, actual[i].m_Color) << i;
    }
}

} // namespace

TEST(EmbStitchSection, TwoStitchesMakeOneGroupByteForByte)
{
    const auto bytes = Write({Pt(10, 20), Pt(30, -40)});
    // The list count is 3 because the marker counts as an entry. Coordinates are 16-bit, low byte
    // first, so -40 is 0xFFD8 and is stored as D8 FF. In all 11 + 7 + 2 * 4 = 26 bytes.
    const std::vector<std::uint8_t> expected{
        0x0E, 0x02, 0x00, 0x20, 0x08, 0,    0,    0,   0, 0, 0, // attribute block: stitch group, colour 8
        0x08, 0x03, 0x00, 0x00, 0x00, 0xFF, 0xFF,               // point list of 2 + marker
        0x0A, 0x00, 0x14, 0x00, 0x1E, 0x00, 0xD8, 0xFF};
    EXPECT_EQ(bytes, expected);
}

TEST(EmbStitchSection, StitchesThenFeedsShareTheBoundaryPoint)
{
    const CNeedlePointArray points{Pt(0, 0), Pt(10, 0), Pt(20, 0, kNeedleFeed), Pt(30, 0, kNeedleFeed)};
    const auto bytes = Write(points);
    // Points 0 and 1 form the stitch group (18 + 8 bytes). The feed group starts with point 1
    // again, followed by points 2 and 3 (18 + 12 bytes). A group's kind therefore describes the
    // points after its head.
    ASSERT_EQ(bytes.size(), 26u + 30u);
    EXPECT_EQ(bytes[3], 0x20);
    EXPECT_EQ(bytes[26 + 3], 0x10);
    EXPECT_EQ(bytes[26 + 12], 4); // three points + marker
    ExpectSameTrack(points, ReadSection(bytes));
}

TEST(EmbStitchSection, TrimmedPointHeadsAFeedGroupWithoutCodeRecords)
{
    CNeedlePointArray points{Pt(0, 0), Pt(10, 0), Pt(20, 0, kNeedleFeed), Pt(30, 0, kNeedleFeed)};
    points[1].m_CodeFlags = kCodeTrim;
    const auto bytes = Write(points);
    // Three groups of two points each: 0-1, 1-2 and 2-3. Without the trim the two feeds would
    // share one group, as in the test above. Here the first feed group carries a2 = 0 for its
    // trimmed head, and the next feed needs a group of its own with a2 = 1.
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes[3], 0x20);
    EXPECT_EQ(bytes[26 + 3], 0x10);
    EXPECT_EQ(bytes[26 + 5], 0); // a2 = 0: its head point is trimmed
    EXPECT_EQ(bytes[52 + 3], 0x10);
    EXPECT_EQ(bytes[52 + 5], 1);
    const auto read = ReadSection(bytes);
    ExpectSameTrack(points, read);
    EXPECT_EQ(read[1].m_CodeFlags, kCodeTrim);
    // The OR of the three other points is 0 only if the trim reached none of them.
    EXPECT_EQ(read[0].m_CodeFlags | read[2].m_CodeFlags | read[3].m_CodeFlags, 0u);
}

TEST(EmbStitchSection, FirstPointStopNeedleIsACodeRecord)
{
    CNeedlePointArray points{Pt(5, 6), Pt(10, 0)};
    points[0].m_CodeFlags = kCodeStopLower;
    const auto bytes = Write(points);
    // No group comes before the first point, so its record opens the section and the ordinary
    // 26-byte group follows. The record ends with a one-point list holding the position (5, 6).
    ASSERT_EQ(bytes.size(), 18u + 26u);
    const std::vector<std::uint8_t> record{0x0E, 2, 0, 5, 0, 1, 0, 0, 0, 0, 0, 0x00, 0x01, 0x00, 5, 0, 6, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 18), record);
    EXPECT_EQ(ReadSection(bytes)[0].m_CodeFlags, kCodeStopLower);
}

TEST(EmbStitchSection, TriggerGroupsComeBackInSlotOrder)
{
    CNeedlePointArray points{Pt(0, 0), Pt(10, 0), Pt(20, 0)};
    // Slots 0 and 2 are filled and slot 1 is left empty. The slot number does not survive the
    // round trip, only the order: the group from slot 2 comes back in slot 1, and slot 2 is then
    // empty.
    points[1].m_Triggers[0] = {1, 0, 5};
    points[1].m_Triggers[2] = {1, 0, 7};
    const auto read = ReadSection(Write(points));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].m_Triggers[0], (CTriggerGroup{1, 0, 5}));
    EXPECT_EQ(read[1].m_Triggers[1], (CTriggerGroup{1, 0, 7}));
    EXPECT_EQ(read[1].m_Triggers[2], (CTriggerGroup{}));
}

TEST(EmbStitchSection, PresserFootBitZeroEndsTheGroupButIsNotStored)
{
    CNeedlePointArray points{Pt(0, 0), Pt(10, 0), Pt(20, 0, kNeedleFeed), Pt(30, 0, kNeedleFeed)};
    // The lowest bit is set, and a4 of the following feed group is still 0, the value it has with
    // no level at all. The loss is expected: the point reads back with m_PresserFoot 0.
    points[1].m_PresserFoot = 0x1;
    const auto bytes = Write(points);
    ASSERT_EQ(bytes.size(), 26u + 30u);
    EXPECT_EQ(bytes[26 + 7], 0); // a4 of the feed group it heads
    EXPECT_EQ(ReadSection(bytes)[1].m_PresserFoot, 0);
}

TEST(EmbStitchSection, BasteIsWrittenInTheFormTheReaderTakesBack)
{
    CNeedlePointArray points{Pt(0, 0), Pt(10, 0), Pt(20, 0)};
    points[1].m_CodeFlags = kCodeBaste;
    const auto bytes = Write(points);
    // The baste parts one run of stitches: group 0-1, an 18-byte record, then group 1-2. The
    // comparison below covers the 11 attribute bytes of the record and leaves out its point list.
    ASSERT_EQ(bytes.size(), 26u + 18u + 26u);
    const std::vector<std::uint8_t> record{0x0E, 2, 0, 15, 0, 0, 0, 0, 3, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 26, bytes.begin() + 37), record);
    EXPECT_EQ(ReadSection(bytes)[1].m_CodeFlags, kCodeBaste);
}

TEST(EmbStitchSection, EveryCodeOfAnInnerPointRoundTrips)
{
    CNeedlePointArray points{Pt(0, 0), Pt(10, 0), Pt(20, 0, kNeedleFeed), Pt(30, 0, kNeedleFeed)};
    CNeedlePoint& p = points[1];
    // Many codes on one point must not overwrite each other on the way. The flags missing here
    // (trim, option 2, stop upper, thread release on) are set one by one in the test of the first,
    // boundary and last points.
    p.m_CodeFlags = kCodeTack | kCodeOption1 | kCodeOption3 | kCodeThreadReleaseOff | kCodeBaste |
                    kCodeTwoStepTension | kCodeSlidePocketClamp | kCodeCutterOn | kCodeStopLower;
    p.m_Deceleration = 1u << 3;
    p.m_Speed = 1u << 5;
    p.m_Tension = 1u << 9;
    p.m_PresserFoot = 1u << 4;
    p.m_PresserHeightSet = 1;
    // The values try the width and sign of the stored fields: -3 must keep its sign, 200 does not
    // fit a signed byte, and 300 does not fit a byte.
    p.m_PresserHeight = -3;
    p.m_SewingSpeedSet = 1;
    p.m_SewingSpeed = 200;
    p.m_AbsTensionSet = 1;
    p.m_AbsTension = 300;
    p.m_Triggers[0] = {0, 1, 12};
    const auto read = ReadSection(Write(points));
    ExpectSameTrack(points, read);
    const CNeedlePoint& q = read[1];
    EXPECT_EQ(q.m_CodeFlags, p.m_CodeFlags);
    EXPECT_EQ(q.m_Deceleration, p.m_Deceleration);
    EXPECT_EQ(q.m_Speed, p.m_Speed);
    EXPECT_EQ(q.m_Tension, p.m_Tension);
    EXPECT_EQ(q.m_PresserFoot, p.m_PresserFoot);
    EXPECT_EQ(q.m_PresserHeightSet, 1);
    EXPECT_EQ(q.m_PresserHeight, -3);
    EXPECT_EQ(q.m_SewingSpeedSet, 1);
    EXPECT_EQ(q.m_SewingSpeed, 200);
    EXPECT_EQ(q.m_AbsTensionSet, 1);
    EXPECT_EQ(q.m_AbsTension, 300);
    EXPECT_EQ(q.m_Triggers[0], (CTriggerGroup{0, 1, 12}));
}

TEST(EmbStitchSection, LastPointCodesTravelInOnePointGroups)
{
    CNeedlePointArray points{Pt(0, 0), Pt(10, 0), Pt(20, 0)};
    // No group follows the last point to carry its trim and level as head attributes. The groups
    // added for them repeat its position, so the size check also proves that the reader made no
    // fourth point of them.
    points[2].m_CodeFlags = kCodeTrim;
    points[2].m_PresserFoot = 1u << 2;
    const auto read = ReadSection(Write(points));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].m_CodeFlags, kCodeTrim);
    EXPECT_EQ(read[2].m_PresserFoot, 1u << 2);
}

// A stitch group's attributes hold no trim and no presser-foot level, so a point that
// heads one carries them as a trim record and a one-point feed group.
TEST(EmbStitchSection, TrimAndPresserLevelBeforeAStitchGroupByteForByte)
{
    CNeedlePointArray points{Pt(0, 0), Pt(10, 0), Pt(20, 0)};
    points[1].m_CodeFlags = kCodeTrim;
    points[1].m_PresserFoot = 1u << 4;
    const auto bytes = Write(points);
    // The parts are group 0-1, the trim record, the one-point level group (18 + 4 = 22 bytes) and
    // group 1-2. Point (10, 0) is stored in all four and must still be read back as a single
    // point.
    ASSERT_EQ(bytes.size(), 26u + 18u + 22u + 26u);
    const std::vector<std::uint8_t> trim{0x0E, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x00, 10, 0, 0, 0};
    // a2 = 0: the point is trimmed; a4 = 4: its level.
    const std::vector<std::uint8_t> level{0x0E, 2,    0,    0x10, 8, 0,    0,    4,  0, 0, 0,
                                          0x08, 0x02, 0x00, 0,    0, 0x66, 0x66, 10, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 26, bytes.begin() + 44), trim);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 44, bytes.begin() + 66), level);
    EXPECT_EQ(bytes[66 + 3], 0x20);
    const auto read = ReadSection(bytes);
    ExpectSameTrack(points, read);
    EXPECT_EQ(read[1].m_CodeFlags, kCodeTrim);
    EXPECT_EQ(read[1].m_PresserFoot, 1u << 4);
}

// Every code, alone, on the first and the last point and on either side of a change
// between stitches and feeds comes back on that point and on no other.
TEST(EmbStitchSection, EveryCodeRoundTripsOnTheFirstBoundaryAndLastPoint)
{
    struct Code
    {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*set)(CNeedlePoint&);
    };
    // Levels are single bits, so "deceleration 3" is 1u << 3, and the lowest and highest levels
    // are tried as well as one between. Presser foot starts at 1 because bit 0 is not stored. Two
    // entries combine a trim with another code, as the trim changes how the groups are cut.
    const std::vector<Code> codes{
        {"trim", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeTrim; }},
        {"baste", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeBaste; }},
        {"option 1", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeOption1; }},
        {"option 2", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeOption2; }},
        {"option 3", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeOption3; }},
        {"stop upper", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeStopUpper; }},
        {"stop lower", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeStopLower; }},
        {"thread release on", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeThreadReleaseOn; }},
        {"thread release off", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeThreadReleaseOff; }},
        {"tack", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeTack; }},
        {"two step tension", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeTwoStepTension; }},
        {"slide pocket clamp", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeSlidePocketClamp; }},
        {"cutter on", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeCutterOn; }},
        {"trim and tack", [](CNeedlePoint& p) { p.m_CodeFlags = kCodeTrim | kCodeTack; }},
        {"deceleration off", [](CNeedlePoint& p) { p.m_Deceleration = 1u << 0; }},
        {"deceleration 3", [](CNeedlePoint& p) { p.m_Deceleration = 1u << 3; }},
        {"deceleration 7", [](CNeedlePoint& p) { p.m_Deceleration = 1u << 7; }},
        {"speed 0", [](CNeedlePoint& p) { p.m_Speed = 1u << 0; }},
        {"speed 7", [](CNeedlePoint& p) { p.m_Speed = 1u << 7; }},
        {"presser foot 1", [](CNeedlePoint& p) { p.m_PresserFoot = 1u << 1; }},
        {"presser foot 4", [](CNeedlePoint& p) { p.m_PresserFoot = 1u << 4; }},
        {"presser foot 7", [](CNeedlePoint& p) { p.m_PresserFoot = 1u << 7; }},
        {"presser foot 5 and trim",
         [](CNeedlePoint& p) {
             p.m_PresserFoot = 1u << 5;
             p.m_CodeFlags = kCodeTrim;
         }},
        {"tension 0", [](CNeedlePoint& p) { p.m_Tension = 1u << 0; }},
        {"tension 9", [](CNeedlePoint& p) { p.m_Tension = 1u << 9; }},
        {"presser height -3",
         [](CNeedlePoint& p) {
             p.m_PresserHeightSet = 1;
             p.m_PresserHeight = -3;
         }},
        {"trigger on",
         [](CNeedlePoint& p) {
             p.m_Triggers[0] = {1, 0, 5};
         }},
        {"trigger off",
         [](CNeedlePoint& p) {
             p.m_Triggers[0] = {0, 1, 24};
         }},
        {"sewing speed 200",
         [](CNeedlePoint& p) {
             p.m_SewingSpeedSet = 1;
             p.m_SewingSpeed = 200;
         }},
        {"absolute tension 300",
         [](CNeedlePoint& p) {
             p.m_AbsTensionSet = 1;
             p.m_AbsTension = 300;
         }},
    };
    struct Place
    {
        const char* name;
        std::vector<int> kinds; // the track: S stitches, F feeds
        std::size_t index;
    };
    constexpr int S = kNeedleStitch;
    constexpr int F = kNeedleFeed;
    // A boundary point is the last of its run: index 1 is the stitch before the feeds, index 3 the
    // feed before the stitches. Two groups store such a point, so its code could be lost or land
    // on a neighbour. The tracks that start with a feed have a first point whose kind differs from
    // the second's.
    const std::vector<Place> places{
        {"first", {S, S, F, F, S, S}, 0},
        {"first feed", {F, S, S, F, F}, 0},
        {"stitch-to-feed boundary", {S, S, F, F, S, S}, 1},
        {"feed-to-stitch boundary", {S, S, F, F, S, S}, 3},
        {"last", {S, S, F, F, S, S}, 5},
        {"last feed", {F, S, S, F, F}, 4},
    };
    for (const Code& code : codes) {
        for (const Place& place : places) {
            // The track is built anew for each pair of code and place, so no code from an earlier
            // round remains. Points lie 10 units apart, which keeps them distinct to the reader.
            CNeedlePointArray points;
            for (int kind : place.kinds)
                points.push_back(Pt(static_cast<int>(points.size()) * 10, 0, kind));
            code.set(points[place.index]);
            const CNeedlePointArray read = ReadSection(Write(points));
            // Fatal, because the loop below indexes the read points by the written ones' count.
            ASSERT_EQ(read.size(), points.size()) << code.name << " on the " << place.name << " point";
            for (std::size_t i = 0; i < points.size(); ++i) {
                // A copy, so that the kind of the first point can be replaced before whole points
                // are compared.
                CNeedlePoint got = read[i];
                // The first point's kind is not stored: it comes from the outline's connection.
                if (i == 0)
                    got.m_StitchOrFeed = points[i].m_StitchOrFeed;
                // Compares every point of the track, not just the one with the code, so a code
                // that spread to a neighbour fails too. Both points are printed through PrintTo().
                EXPECT_EQ(got, points[i]) << code.name << " on the " << place.name << " point, point " << i;
            }
        }
    }
}

TEST(EmbStitchSection, LongRunsSplitEvery537Points)
{
    CNeedlePointArray points;
    // The groups hold points 0-536, 536-1072 and 1072-1199. Points 536 and 1072 are stored twice,
    // which makes 1202 stored points and 3 * 18 + 4 * 1202 = 4862 bytes.
    for (int i = 0; i < 1200; ++i)
        points.push_back(Pt(i, i % 7));
    const auto bytes = Write(points);
    // 537 + 537 + 128 points in three groups sharing two boundary points.
    EXPECT_EQ(bytes.size(), 3u * 18u + 4u * (1200u + 2u));
    ExpectSameTrack(points, ReadSection(bytes));
}

TEST(EmbStitchSection, ReaderStatuses)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        short status;
    };
    // An unknown tag and data that end too early both give -4, while run arc data, block data and
    // group kind 48 each have a positive status of their own. The kind 48 case includes a complete
    // one-point list, so its status comes from the kind and not from missing bytes. The list "past
    // the end" claims 5 entries, 20 bytes, and has 2 bytes.
    const std::vector<Case> cases{
        {{7, 0, 0}, -4},                                                             // unknown tag
        {{16, 0, 0}, -4},                                                            // above 15
        {{9, 1, 0, 1, 2, 3, 4}, 8},                                                  // run arc data
        {{12, 0, 0}, 16},                                                            // block data
        {{0x0E, 2, 0, 48, 1, 0, 0, 0, 0, 0, 0, 8, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4}, // group kind 48
        {{8, 5, 0, 0, 0}, -4},    // point list past the end
        {{0x0E, 2, 0, 0x20}, -4}, // attribute block cut short
        {{0}, -4},                // tag without a count
    };
    for (const Case& c : cases) {
        short status = 0;
        // Passing the status pointer turns off the helper's own check for 0.
        ReadSection(c.bytes, &status);
        EXPECT_EQ(status, c.status);
    }
}

TEST(EmbStitchSection, StitchDataOutsideTheFileIsRefused)
{
    const std::vector<std::uint8_t> bytes(10, 0);
    CNeedlePointArray points;
    // Offset 8 plus length 4 ends at 12, beyond the 10 bytes, though the offset alone is inside.
    // The second call puts both values at the 32-bit maximum, where adding them in 32 bits would
    // wrap.
    EXPECT_EQ(ReadEmbStitchData(bytes, 8, 4, 0, points, nullptr, nullptr), -4);
    EXPECT_EQ(ReadEmbStitchData(bytes, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, points, nullptr, nullptr), -4);
}

TEST(EmbStitchSection, CodesWithoutPointsAreHandedBack)
{
    // A lone trim record: 11 attribute bytes of kind 1, then a one-point list at (0, 0). With no
    // group after it, the trim has no needle point to go to.
    const std::vector<std::uint8_t> bytes{0x0E, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    CNeedlePointArray points;
    EmbPendingCodes leftover;
    bool has = false;
    EXPECT_EQ(ReadEmbStitchData(bytes, 0, bytes.size(), 0, points, &leftover, &has), 0);
    EXPECT_TRUE(has);
    CNeedlePoint target;
    // The caller finishes the work the reader could not: it applies the leftover codes to a point
    // of its own choice.
    ApplyEmbPendingCodes(leftover, target);
    EXPECT_EQ(target.m_CodeFlags, kCodeTrim);
}

TEST(EmbStitchSection, AbsoluteTensionAboveTheMachineMaximumIsDropped)
{
    EmbPendingCodes pending;
    // The last two bytes are the tension, low byte first: 0x012C = 300. With a maximum of 299 the
    // record leaves the pending codes unset; it is not cut down to 299.
    AddEmbCodeRecord({6, 0, 0x2C, 0x01}, 299, pending);
    EXPECT_FALSE(pending.absTensionSet);
    // The maximum itself is allowed. The same pending object is used again, so the earlier refusal
    // must not have marked it.
    AddEmbCodeRecord({6, 0, 0x2C, 0x01}, 300, pending);
    EXPECT_TRUE(pending.absTensionSet);
    EXPECT_EQ(pending.absTension, 300);
}

// The writer counts stitches, feeds and code points in its one walk; a stitch-only head
// stores them, so they must be what the outline itself counts, whichever way the walk
// closes its groups (kind and colour changes, codes, trims, the 537-point split). The
// changes of place it counts too, for the design's needle count.
TEST(EmbStitchSection, CountsOfTheWalkAreTheOutlinesOwn)
{
    struct Case
    {
        const char* name;
        CNeedlePointArray points;
        // In the order stitches, feeds, code points, changes of place. The first point adds to
        // neither stitches nor feeds, whatever its kind, but it can be a code point.
        EmbStitchCounts expected; // worked by hand
    };
    std::vector<Case> cases;
    cases.push_back({"two stitches", {Pt(0, 0), Pt(10, 0)}, {1, 0, 0, 1}});
    // After the first point come four stitches and one feed. The place changes only twice, from 0
    // to 5 and back from 5 to 0.
    cases.push_back({"repeated places",
                     {Pt(0, 0), Pt(0, 0), Pt(5, 0), Pt(5, 0, kNeedleFeed), Pt(5, 0), Pt(0, 0)},
                     {4, 1, 0, 2}});
    {
        // A feed first (not a move), a colour change, a feed run, a point of an unknown kind.
        CNeedlePointArray p{Pt(0, 0, kNeedleFeed),       Pt(10, 0),
                            Pt(20, 0, kNeedleStitch, 3), Pt(30, 0, kNeedleFeed),
                            Pt(40, 0, kNeedleFeed),      Pt(50, 0, 2)};
        // Neither the opening feed nor the last point of kind 2 is counted as a stitch or feed,
        // yet the step to that last point is still a change of place.
        cases.push_back({"kinds and colours", p, {2, 2, 0, 5}});
    }
    {
        // Codes on the first, an inner and the last point; a trim and a presser-foot
        // level are not function codes.
        CNeedlePointArray p{Pt(0, 0), Pt(10, 0), Pt(20, 0), Pt(30, 0, kNeedleFeed), Pt(40, 0)};
        p[0].m_Speed = 1u << 3;
        p[1].m_CodeFlags = kCodeTrim;
        p[2].m_Triggers[4] = {0, 1, 9};
        p[2].m_PresserFoot = 1u << 2;
        p[3].m_PresserFoot = 1u << 1;
        p[4].m_AbsTensionSet = 1;
        p[4].m_CodeFlags = kCodeStopLower;
        // The three code points are 0, 2 and 4. Point 2 counts for its trigger, in spite of the
        // presser-foot level beside it, and point 4 counts once for two codes.
        cases.push_back({"codes", p, {3, 1, 3, 4}});
    }
    {
        CNeedlePointArray p;
        // Feeds fall on 399, 799 and 1199, so 1199 - 3 = 1196 stitches remain. The points shared
        // by split groups must not be counted twice.
        for (int i = 0; i < 1200; ++i)
            p.push_back(Pt(i, 0, i % 400 == 399 ? kNeedleFeed : kNeedleStitch));
        p[700].m_Deceleration = 1u << 1;
        cases.push_back({"long runs split", p, {1196, 3, 1, 1199}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COutline outline;
        outline.m_DataType = COutline::kDataStitchOnly;
        outline.m_NeedlePoints = c.points;
        EmbStitchCounts own;
        outline.CountStitchesFeedsCodes(&own.stitches, &own.feeds, &own.codePoints);
        EXPECT_EQ(own.stitches, c.expected.stitches);
        EXPECT_EQ(own.feeds, c.expected.feeds);
        EXPECT_EQ(own.codePoints, c.expected.codePoints);
        ByteWriter out;
        // The starting values are wrong on purpose: the writer has to set all four counts, and
        // adding to them or skipping one would show.
        EmbStitchCounts walked{-1, -1, -1, 99};
        WriteEmbStitchData(c.points, &out, &walked);
        EXPECT_EQ(walked.stitches, c.expected.stitches);
        EXPECT_EQ(walked.feeds, c.expected.feeds);
        EXPECT_EQ(walked.codePoints, c.expected.codePoints);
        EXPECT_EQ(walked.positionChanges, c.expected.positionChanges);
        EmbStitchCounts sized{-1, -1, -1, 99}; // count-only: no bytes, the same counts
        WriteEmbStitchData(c.points, nullptr, &sized);
        EXPECT_EQ(sized.stitches, c.expected.stitches);
        EXPECT_EQ(sized.feeds, c.expected.feeds);
        EXPECT_EQ(sized.codePoints, c.expected.codePoints);
        EXPECT_EQ(sized.positionChanges, c.expected.positionChanges);
    }
}
