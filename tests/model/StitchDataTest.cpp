/*
 * Checks the conversion of needle points to stitch records and bytes, and back again. Points hold
 * absolute positions, while records hold displacements: code 32 is a stitch move, 16 a feed move
 * and 4 ends the list. The other records carry the codes of the point where the move before them
 * ended, or of the starting point if no move has come yet. The tests compare record lists in
 * memory and, for some, the bytes with fixture files, so both the order of records and their
 * layout are pinned.
 */
#include "model/StitchData.h"

#include <QFile>
#include <gtest/gtest.h>

#include <list>
#include <string>

// Readable failures: (code, dx, dy, value).
void PrintTo(const stStitchData& r, std::ostream* os)
{
    *os << "(" << r.code << ", " << r.dx << ", " << r.dy << ", value " << r.value << ")";
}

namespace {

// Code and value are narrowed to 16 bits, while the displacements are passed on as they are. With
// the defaults, Rec(4) is a bare code that moves nothing.
stStitchData Rec(int code, int dx = 0, int dy = 0, int value = 0)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    r.dx = dx;
    r.dy = dy;
    r.value = static_cast<std::int16_t>(value);
    return r;
}

CNeedlePoint Point(int x, int y, int kind)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    return p;
}

// Uses EXPECT because the fatal ASSERT macros need a function returning void. If the file can't be
// opened the test is marked failed but runs on with an empty array. QV_TEST_DATA_DIR must be a
// string literal, as it is joined to the path at compile time.
QByteArray Fixture(const char* name)
{
    QFile f(QStringLiteral(QV_TEST_DATA_DIR "/stitchdata/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The list is taken by non-const reference because MakeStitchData may change the first point's
// flags. Callers that look at the list afterwards see that change.
CStitchDataArray Make(std::list<CNeedlePoint>& points)
{
    CStitchDataArray records;
    EXPECT_EQ(MakeStitchData(points, records), 1);
    return records;
}

// A single point gives no displacement to write, so the result is 0 and not even the end record
// appears.
TEST(StitchData, FewerThanTwoPointsWriteNothing)
{
    std::list<CNeedlePoint> points{Point(1, 2, kNeedleFeed)};
    CStitchDataArray records;
    EXPECT_EQ(MakeStitchData(points, records), 0);
    EXPECT_TRUE(records.empty());
    points.clear();
    EXPECT_EQ(MakeStitchData(points, records), 0);
}

TEST(StitchData, TrimOfTheFirstPointDroppedBeforeAStitch)
{
    std::list<CNeedlePoint> points{Point(100, 200, kNeedleFeed), Point(110, 196, kNeedleStitch)};
    points.front().m_CodeFlags = kCodeTrim;
    const CStitchDataArray records = Make(points);
    EXPECT_EQ(records, CStitchDataArray({Rec(32, 10, -4), Rec(4)}));
    // The trim is cleared in the caller's own list, not just left out of the records.
    EXPECT_EQ(points.front().m_CodeFlags, 0u);
    EXPECT_EQ(StitchDataToBytes(records), Fixture("trim_feed_then_stitch.bin"));

    // Before a feed the trim stays and is written for the starting position.
    points = {Point(0, 0, kNeedleFeed), Point(5, 5, kNeedleFeed)};
    points.front().m_CodeFlags = kCodeTrim;
    EXPECT_EQ(Make(points), CStitchDataArray({Rec(1700), Rec(16, 5, 5), Rec(4)}));
}

TEST(StitchData, FirstPointCodesApplyToTheStart)
{
    std::list<CNeedlePoint> points{Point(50, 60, kNeedleFeed), Point(20, 67, kNeedleFeed)};
    // Speed bit n becomes code 101 + n, so bit 2 gives 103. It stands ahead of the move because it
    // belongs to the start; the move itself is 20 - 50 = -30 and 67 - 60 = 7.
    points.front().m_Speed = 1 << 2;
    const CStitchDataArray records = Make(points);
    EXPECT_EQ(records, CStitchDataArray({Rec(103), Rec(16, -30, 7), Rec(4)}));
    EXPECT_EQ(StitchDataToBytes(records), Fixture("speed_then_feed.bin"));
}

// Sets several bits in one level word and both flags of exclusive pairs on purpose, to show which
// one is written. Speed bits 4 and 6 give only 105, the lower bit, and the two thread release
// flags give only 1302, the off code. ThereAndBack uses the same point, so a change here alters
// the expectations of both tests.
CNeedlePoint PointWithEveryCode()
{
    CNeedlePoint p = Point(250, -125, kNeedleStitch);
    p.m_Speed = (1 << 4) | (1 << 6);
    p.m_Deceleration = (1 << 3) | 1;
    p.m_CodeFlags = kCodeCutterOn | kCodeOption1 | kCodeOption2 | kCodeOption3 | kCodeBaste |
                    kCodeSlidePocketClamp | kCodeTack | kCodeThreadReleaseOff | kCodeThreadReleaseOn |
                    kCodeTwoStepTension | kCodeTrim | kCodeStopLower | kCodeStopUpper;
    p.m_Triggers[0] = {1, 0, 3};
    p.m_Triggers[1] = {1, 1, 24}; // both flags: the off code wins
    p.m_Triggers[2] = {1, 0, 7};
    p.m_Triggers[3] = {0, 1, 1};
    p.m_Triggers[4] = {1, 0, 20};
    p.m_Tension = (1 << 4) | 1;
    p.m_PresserFoot = 1;
    p.m_PresserHeightSet = 1;
    p.m_PresserHeight = -15;
    p.m_SewingSpeedSet = 1;
    p.m_SewingSpeed = 30;
    p.m_AbsTensionSet = 1;
    p.m_AbsTension = 160;
    return p;
}

TEST(StitchData, CodesInTheirFixedOrder)
{
    std::list<CNeedlePoint> points{Point(0, 0, kNeedleFeed), PointWithEveryCode()};
    const CStitchDataArray records = Make(points);
    // The order is not numeric: 1804 comes before 1700, and 808 after both. Trigger group k,
    // counted from 1, writes 16k1 for its first flag and 16k2 for its second, with its number in
    // value, so {1, 0, 3} in group 1 becomes 1611 with value 3.
    const CStitchDataArray expected = {Rec(32, 250, -125),
                                       Rec(105),
                                       Rec(303),
                                       Rec(200),
                                       Rec(400),
                                       Rec(500),
                                       Rec(600),
                                       Rec(700),
                                       Rec(1000),
                                       Rec(1200),
                                       Rec(1302),
                                       Rec(1500),
                                       Rec(1611, 0, 0, 3),
                                       Rec(1622, 0, 0, 24),
                                       Rec(1631, 0, 0, 7),
                                       Rec(1642, 0, 0, 1),
                                       Rec(1651, 0, 0, 20),
                                       Rec(1804),
                                       Rec(1700),
                                       Rec(808),
                                       Rec(1900, 0, 0, -15),
                                       Rec(1101),
                                       Rec(2100, 0, 0, 30),
                                       Rec(1811, 0, 0, 160),
                                       Rec(4)};
    EXPECT_EQ(records, expected);
    EXPECT_EQ(StitchDataToBytes(records), Fixture("all_codes.bin"));
}

TEST(StitchData, OneRecordPerLevelGroup)
{
    struct Case
    {
        WORD deceleration, presser, tension;
        CStitchDataArray codes;
    };
    // In these three words bit n from 1 up gives the group's base plus n, and bit 0 gives the
    // highest code of the group: 308, 808 or 1810. Bit 0 is considered last, so (1 << 3) | 1
    // yields 303; among the others the lowest wins, so bits 9 and 2 yield 1802.
    const Case cases[] = {
        {(1 << 3) | 1, 0, 0, {Rec(303)}},
        {1, 0, 0, {Rec(308)}},
        {0, (1 << 7) | 1, 0, {Rec(807)}},
        {0, 1, 0, {Rec(808)}},
        {0, 0, (1 << 9) | (1 << 2), {Rec(1802)}},
        {0, 0, 1, {Rec(1810)}},
        {0x100, 0x100, 0x400, {}}, // bits that carry no level
    };
    for (const Case& c : cases) {
        std::list<CNeedlePoint> points{Point(0, 0, kNeedleFeed), Point(1, 0, kNeedleFeed)};
        // The levels are set on the starting point, so their codes are expected before the single
        // move of (1, 0).
        points.front().m_Deceleration = c.deceleration;
        points.front().m_PresserFoot = c.presser;
        points.front().m_Tension = c.tension;
        CStitchDataArray expected = c.codes;
        expected.push_back(Rec(16, 1, 0));
        expected.push_back(Rec(4));
        EXPECT_EQ(Make(points), expected);
    }
}

TEST(StitchData, ShortStitchesMerged)
{
    struct Case
    {
        double minimum;
        CStitchDataArray in, out;
    };
    // Lengths are compared with the minimum in hundredths, and a stitch below it is added to the
    // move before it, which may be a feed. In the 2.0 case the stitch (1, 1), about 1.41 long,
    // turns the feed (10, 0) into (11, 1), and the stitch (1, 0) then makes it (12, 1).
    const Case cases[] = {
        // A zero-length stitch goes; the move before it stays as it was.
        {0.01, {Rec(16, 5, 5), Rec(32, 0, 0), Rec(4)}, {Rec(16, 5, 5), Rec(4)}},
        // 100 hundredths are not below 100; they are below 101.
        {1.0, {Rec(32, 3, 0), Rec(32, 1, 0), Rec(4)}, {Rec(32, 3, 0), Rec(32, 1, 0), Rec(4)}},
        {1.01, {Rec(32, 3, 0), Rec(32, 1, 0), Rec(4)}, {Rec(32, 4, 0), Rec(4)}},
        // The codes of the removed point follow the move that now ends where it ended.
        {2.0,
         {Rec(16, 10, 0), Rec(1700), Rec(32, 1, 1), Rec(101), Rec(32, 1, 0), Rec(4)},
         {Rec(16, 12, 1), Rec(1700), Rec(101), Rec(4)}},
        // Feeds are never merged away.
        {5.0, {Rec(32, 10, 0), Rec(16, 1, 0), Rec(4)}, {Rec(32, 10, 0), Rec(16, 1, 0), Rec(4)}},
        // A receiving record is not looked at again, even when it stays short.
        {5.0, {Rec(32, 1, 0), Rec(32, 1, 0), Rec(4)}, {Rec(32, 2, 0), Rec(4)}},
        // The first move has nothing before it and keeps its displacement.
        {5.0,
         {Rec(105), Rec(32, 1, 0), Rec(32, 10, 0), Rec(4)},
         {Rec(105), Rec(32, 1, 0), Rec(32, 10, 0), Rec(4)}},
    };
    for (const Case& c : cases) {
        // Merging works in place, so each case is copied out of the const table first.
        CStitchDataArray records = c.in;
        MergeShortStitches(c.minimum, records);
        EXPECT_EQ(records, c.out) << c.minimum;
    }
}

TEST(StitchData, RecordsBackToNeedlePoints)
{
    CStitchDataArray records;
    ASSERT_TRUE(StitchDataFromBytes(Fixture("read_from_machine.bin"), records));
    EXPECT_EQ(records, CStitchDataArray({Rec(101), Rec(16, 10, 0), Rec(32, 5, 5), Rec(1700), Rec(4)}));

    // The array starts with an unrelated point, so the size of 3 checked below also shows that old
    // contents are replaced, not appended to.
    CNeedlePointArray points{Point(9, 9, kNeedleStitch)};
    StitchDataToNeedlePoints(0, 0, records, points);
    ASSERT_EQ(points.size(), 3u);
    // Code 101 comes before the first move and so sets speed bit 0 on the starting point, which is
    // itself a feed at the given origin. Colour 8 is given to each point read.
    EXPECT_EQ(points[0], [] {
        CNeedlePoint p = Point(0, 0, kNeedleFeed);
        p.m_Color = 8;
        p.m_Speed = 1;
        return p;
    }());
    EXPECT_EQ(CPoint(points[1]), CPoint(10, 0));
    EXPECT_EQ(points[1].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(points[1].m_CodeFlags, 0u);
    EXPECT_EQ(CPoint(points[2]), CPoint(15, 5));
    EXPECT_EQ(points[2].m_StitchOrFeed, kNeedleStitch);
    EXPECT_EQ(points[2].m_CodeFlags, kCodeTrim);
    for (const CNeedlePoint& p : points)
        EXPECT_EQ(p.m_Color, 8);
}

TEST(StitchData, StitchesEndingTogetherBecomeOnePoint)
{
    // The second stitch has no displacement, so it adds no point of its own. Its trim joins the
    // option flag already on the first stitch's point, and neither code is lost.
    const CStitchDataArray records = {Rec(32, 5, 0), Rec(400), Rec(32, 0, 0), Rec(1700), Rec(4)};
    CNeedlePointArray points;
    StitchDataToNeedlePoints(100, 100, records, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(CPoint(points[1]), CPoint(105, 100));
    EXPECT_EQ(points[1].m_CodeFlags, kCodeOption1 | kCodeTrim);
}

TEST(StitchData, ReadCodesKeepOneLevelAndOneOfEachPair)
{
    // For a level or an exclusive pair the last code read wins, whatever its number: 1102 then
    // 1101 leaves the lower stop. The trigger's flags and number are replaced together, from 5 to
    // 6. Codes 999 and 1653 match nothing and leave the point as it was.
    const CStitchDataArray records = {Rec(32, 1, 0),      Rec(101),  Rec(104),  Rec(1102),
                                      Rec(1101),          Rec(1301), Rec(1302), Rec(1611, 0, 0, 5),
                                      Rec(1612, 0, 0, 6), Rec(999),  Rec(1653), Rec(4)};
    CNeedlePointArray points;
    StitchDataToNeedlePoints(0, 0, records, points);
    ASSERT_EQ(points.size(), 2u);
    const CNeedlePoint& p = points[1];
    EXPECT_EQ(p.m_Speed, 1 << 3);
    EXPECT_EQ(p.m_CodeFlags, kCodeStopLower | kCodeThreadReleaseOff);
    EXPECT_EQ(p.m_Triggers[0], (CTriggerGroup{0, 1, 6}));
    for (std::size_t k = 1; k < 5; ++k)
        EXPECT_EQ(p.m_Triggers[k], CTriggerGroup{});
}

// Two codes of one level group on the same point: the later replaces the earlier
// (one level per word), in either order, and other groups and flags stay.
TEST(StitchData, LaterLevelCodeReplacesTheEarlierOne)
{
    struct Case
    {
        int first;
        int second;
        // A pointer to member lets one table and one loop cover all four level words.
        WORD CNeedlePoint::*word;
        WORD expected;
    };
    const Case cases[] = {
        {101, 104, &CNeedlePoint::m_Speed, 1 << 3},        {108, 101, &CNeedlePoint::m_Speed, 1 << 0},
        {308, 303, &CNeedlePoint::m_Deceleration, 1 << 3}, {303, 308, &CNeedlePoint::m_Deceleration, 1 << 0},
        {807, 801, &CNeedlePoint::m_PresserFoot, 1 << 1},  {801, 808, &CNeedlePoint::m_PresserFoot, 1 << 0},
        {1809, 1802, &CNeedlePoint::m_Tension, 1 << 2},    {1801, 1810, &CNeedlePoint::m_Tension, 1 << 0},
        {1810, 1809, &CNeedlePoint::m_Tension, 1 << 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        // Code 200 stands between the two level codes to show that replacing a level leaves the
        // flags alone.
        const CStitchDataArray records = {Rec(32, 1, 0), Rec(c.first), Rec(200), Rec(c.second), Rec(4)};
        CNeedlePointArray points;
        StitchDataToNeedlePoints(0, 0, records, points);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[1].*c.word, c.expected);
        EXPECT_EQ(points[1].m_CodeFlags, kCodeCutterOn);
    }

    // Codes of different groups add up.
    const CStitchDataArray records = {Rec(32, 1, 0), Rec(102), Rec(305), Rec(806), Rec(1807), Rec(4)};
    CNeedlePointArray points;
    StitchDataToNeedlePoints(0, 0, records, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].m_Speed, 1 << 1);
    EXPECT_EQ(points[1].m_Deceleration, 1 << 5);
    EXPECT_EQ(points[1].m_PresserFoot, 1 << 6);
    EXPECT_EQ(points[1].m_Tension, 1 << 7);
}

TEST(StitchData, ThereAndBack)
{
    CNeedlePoint a = Point(-300, 400, kNeedleFeed);
    a.m_CodeFlags = kCodeTrim | kCodeOption2;
    CNeedlePoint b = PointWithEveryCode();
    b.m_StitchOrFeed = kNeedleStitch;
    CNeedlePoint c = Point(-290, 410, kNeedleStitch);
    CNeedlePoint d = c; // same position: merged on the way back
    d.m_CodeFlags = kCodeTack;
    CNeedlePoint e = Point(1000, -2000, kNeedleFeed);
    e.m_Triggers[2] = {0, 1, 9};
    // The list holds copies, so the trim that Make clears from its front stays set in a, and the
    // expected values have to be adjusted by hand below.
    std::list<CNeedlePoint> points{a, b, c, d, e};
    const CStitchDataArray records = Make(points);

    CNeedlePointArray back;
    // Records hold no absolute position, so the starting point must be supplied again; any other
    // origin would shift all the points read back.
    StitchDataToNeedlePoints(a.x, a.y, records, back);
    ASSERT_EQ(back.size(), 4u);

    // The first point loses its trim because the second is a stitch.
    a.m_CodeFlags = kCodeOption2;
    // One level per level group survives; exclusive pairs keep the winner written.
    b.m_Speed = 1 << 4;
    b.m_Deceleration = 1 << 3;
    b.m_Tension = 1 << 4;
    b.m_CodeFlags &= ~(kCodeThreadReleaseOn | kCodeStopUpper);
    // Only the off record 1622 was written for this group, so the on flag can't come back, while
    // the number 24 does.
    b.m_Triggers[1] = {0, 1, 24};
    // Point d lies where c does, so it is folded into c and its tack flag ends up there. That is
    // why five points come back as four.
    c.m_CodeFlags = kCodeTack;
    const CNeedlePoint expected[] = {a, b, c, e};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CNeedlePoint want = expected[i];
        want.m_Color = 8;
        EXPECT_EQ(back[i], want);
    }
}

TEST(StitchData, BytesParseWholeRecordsOnly)
{
    const QByteArray bytes = Fixture("all_codes.bin");
    // The single record is a marker: after the failed parse it must still be there, which shows
    // that a rejected input leaves the output untouched.
    CStitchDataArray records{Rec(1)};
    EXPECT_FALSE(StitchDataFromBytes(bytes.left(bytes.size() - 3), records));
    EXPECT_EQ(records, CStitchDataArray({Rec(1)}));
    ASSERT_TRUE(StitchDataFromBytes(bytes, records));
    EXPECT_EQ(records.size(), 25u);
    EXPECT_EQ(StitchDataToBytes(records), bytes);
    // Reserved words are ignored when read and written as zero.
    QByteArray dirty = bytes;
    dirty[2] = 'x';
    dirty[15] = 'y';
    // The altered bytes are accepted, and writing the records again gives the original bytes, so
    // nothing from the reserved words is carried along.
    ASSERT_TRUE(StitchDataFromBytes(dirty, records));
    EXPECT_EQ(StitchDataToBytes(records), bytes);
}

} // namespace
