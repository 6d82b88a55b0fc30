#include "document/formats/Dst.h"
#include "document/formats/ImportedStitches.h"
#include "model/NeedlePointList.h"
#include "platform/DC.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Hand-encoded DST records (the published balanced-ternary layout; y is the file's, up).
const Bytes kEnd = {0x00, 0x00, 0xF3};
const Bytes kStitchX10 = {0x05, 0x00, 0x03};   // x +9 +1
const Bytes kStitchY1 = {0x80, 0x00, 0x03};    // file y +1
const Bytes kJumpX1 = {0x01, 0x00, 0x83};      // x +1
const Bytes kColorChange = {0x00, 0x00, 0xC3}; // no move

// A 512-byte header starting "LA:" followed by the records.
Bytes StitchFile(std::initializer_list<Bytes> records)
{
    Bytes file(kDstHeaderBytes, 0x20);
    file[0] = 0x4C;
    file[1] = 0x41;
    file[2] = 0x3A;
    for (const Bytes& r : records)
        file.insert(file.end(), r.begin(), r.end());
    return file;
}

// 0.05 mm per model unit: one file unit (0.1 mm) is two model units.
constexpr double kScale = 0.05;

CDst Read(const Bytes& file, EStitchFileKind kind = EStitchFileKind::Dst, short* status = nullptr)
{
    CDst dst;
    const short s = dst.ReadData(file, kind, 3, kScale);
    if (status != nullptr)
        *status = s;
    else
        EXPECT_EQ(s, 0);
    return dst;
}

struct Expect
{
    int x;
    int y;
    int kind;
    bool trim;
    int color = 8;
};

void ExpectPoints(const CDst& dst, const std::vector<Expect>& expected)
{
    const CNeedlePointArray& points = dst.GetNeedlePoints();
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].x, expected[i].x);
        EXPECT_EQ(points[i].y, expected[i].y);
        EXPECT_EQ(points[i].m_StitchOrFeed, expected[i].kind);
        EXPECT_EQ((points[i].m_CodeFlags & kCodeTrim) != 0, expected[i].trim);
        EXPECT_EQ(points[i].m_Color, expected[i].color);
    }
}

TEST(DstDecoderTest, DstBitsAreBalancedTernaryWithFileYUp)
{
    struct Case
    {
        std::array<BYTE, 3> b;
        int kind;
        int dx;
        int dy; // model direction
    };
    const Case cases[] = {
        {{0x01, 0x00, 0x03}, kDstStitch, 1, 0},
        {{0x02, 0x00, 0x03}, kDstStitch, -1, 0},
        {{0x80, 0x00, 0x03}, kDstStitch, 0, -1}, // file +y lowers the model y
        {{0x40, 0x00, 0x03}, kDstStitch, 0, 1},
        {{0x24, 0x00, 0x03}, kDstStitch, 9, -9},
        {{0x18, 0x00, 0x03}, kDstStitch, -9, 9},
        {{0x00, 0x85, 0x03}, kDstStitch, 27 + 3 - 0, -3},
        {{0x00, 0x5A, 0x03}, kDstStitch, -30, 30},
        {{0x05, 0x05, 0x27}, kDstStitch, 121, -81},
        {{0x0A, 0x0A, 0x1B}, kDstStitch, -121, 81},
        {{0x01, 0x00, 0x83}, kDstJump, 1, 0},
        {{0x00, 0x00, 0xC3}, kDstColorChange, 0, 0},
        {{0x00, 0x00, 0xD3}, kDstColorChange, 0, 81},
        {{0x00, 0x00, 0xE3}, kDstColorChange, 0, -81},
        {{0x05, 0x00, 0xF3}, kDstEnd, 0, 0}, // the end's displacement is dropped
        {{0x00, 0x00, 0x43}, kDstEnd, 0, 0},
    };
    for (const Case& c : cases) {
        int kind = -1;
        int dx = 99;
        int dy = 99;
        ASSERT_TRUE(DecodeDstRecord(c.b[0], c.b[1], c.b[2], &kind, &dx, &dy)) << int(c.b[2]);
        EXPECT_EQ(kind, c.kind) << int(c.b[0]) << " " << int(c.b[1]) << " " << int(c.b[2]);
        EXPECT_EQ(dx, c.dx) << int(c.b[0]) << " " << int(c.b[1]) << " " << int(c.b[2]);
        EXPECT_EQ(dy, c.dy) << int(c.b[0]) << " " << int(c.b[1]) << " " << int(c.b[2]);
    }
    int kind = 0;
    int dx = 0;
    int dy = 0;
    for (int b2 : {0x00, 0x02, 0x80, 0xC0, 0xC2})
        EXPECT_FALSE(DecodeDstRecord(0, 0, static_cast<BYTE>(b2), &kind, &dx, &dy)) << b2;
}

// Encodes a displacement of -121..121 per axis as the DST layout does: balanced-ternary
// digits of 1, 3, 9, 27 and 81, each a plus or a minus bit.
std::array<BYTE, 3> EncodeDst(int x, int y, BYTE kindBits)
{
    // Per weight: byte and bit of the x plus, x minus, y plus, y minus.
    struct Bits
    {
        int weight, byte, xPlus, xMinus, yPlus, yMinus;
    };
    const Bits table[] = {
        {1, 0, 0, 1, 7, 6}, {3, 1, 0, 1, 7, 6}, {9, 0, 2, 3, 5, 4}, {27, 1, 2, 3, 5, 4}, {81, 2, 2, 3, 5, 4}};
    std::array<BYTE, 3> b = {0, 0, kindBits};
    auto digits = [](int v) {
        std::array<int, 5> d{};
        for (int& digit : d) {
            int r = ((v % 3) + 3) % 3;
            if (r == 2)
                r = -1;
            digit = r;
            v = (v - r) / 3;
        }
        return d;
    };
    const auto dx = digits(x);
    const auto dy = digits(y);
    for (int i = 0; i < 5; ++i) {
        const Bits& t = table[i];
        if (dx[i] == 1)
            b[t.byte] |= static_cast<BYTE>(1 << t.xPlus);
        if (dx[i] == -1)
            b[t.byte] |= static_cast<BYTE>(1 << t.xMinus);
        if (dy[i] == 1)
            b[t.byte] |= static_cast<BYTE>(1 << t.yPlus);
        if (dy[i] == -1)
            b[t.byte] |= static_cast<BYTE>(1 << t.yMinus);
    }
    return b;
}

TEST(DstDecoderTest, EveryDisplacementOfTheRangeDecodes)
{
    // The kind bits of b2 (0x03 stitch, 0x83 jump) never collide with the 81 bits.
    for (int x = -121; x <= 121; ++x) {
        for (int y = -121; y <= 121; ++y) {
            for (const BYTE kindBits : {BYTE{0x03}, BYTE{0x83}}) {
                const auto b = EncodeDst(x, y, kindBits);
                int kind = -1;
                int dx = 0;
                int dy = 0;
                ASSERT_TRUE(DecodeDstRecord(b[0], b[1], b[2], &kind, &dx, &dy));
                ASSERT_EQ(kind, kindBits == 0x03 ? kDstStitch : kDstJump);
                ASSERT_EQ(dx, x);
                ASSERT_EQ(dy, -y) << x << " " << y;
            }
        }
    }
    // The hand-written stitch records agree with the encoding.
    EXPECT_EQ(EncodeDst(10, 0, 0x03), (std::array<BYTE, 3>{0x05, 0x00, 0x03}));
    EXPECT_EQ(EncodeDst(0, 1, 0x03), (std::array<BYTE, 3>{0x80, 0x00, 0x03}));
    EXPECT_EQ(EncodeDst(121, 81, 0x03), (std::array<BYTE, 3>{0x05, 0x05, 0x27}));
}

// The kind of every flag byte, by the two encodings' tables.
int DsbKindOf(int flag)
{
    if ((flag & 0x80) == 0)
        return kDstEnd;
    const int code = flag & 0x9F;
    if (code == 0x80 || code == 0x82 || code == 0x84)
        return kDstStitch;
    if (code == 0x81 || code == 0x83 || code == 0x85 || code == 0x97)
        return kDstJump;
    if (code == 0x86 || code == 0x87)
        return kDstTrim;
    if (code >= 0x88 && code <= 0x92)
        return kDstColorChange;
    if ((code >= 0x93 && code <= 0x96) || code == 0x9F)
        return kDstSkip;
    if (code == 0x98)
        return kDstEnd;
    return -1;
}

int DszKindOf(int flag)
{
    if ((flag & 0x80) == 0)
        return -1;
    const int code = flag & 0x9F;
    if (code == 0x80)
        return kDstStitch;
    if (code == 0x81)
        return kDstJump;
    if ((code >= 0x82 && code <= 0x8F) || code == 0x92 || code == 0x93)
        return kDstColorChange;
    if (code == 0x90 || code == 0x91)
        return kDstEnd;
    if (code == 0x96 || code == 0x97 || code == 0x9A || code == 0x9B)
        return kDstTrim;
    return kDstSkip; // 0x94, 0x95, 0x98, 0x99, 0x9C..0x9F
}

TEST(DstDecoderTest, DsbAndDszFlagTablesAndSigns)
{
    for (int flag = 0; flag < 256; ++flag) {
        int kind = -1;
        int dx = 0;
        int dy = 0;
        // |file dy| 5 and |dx| 7; bit 7 of the magnitudes is ignored.
        const bool dsbOk = DecodeDsbRecord(static_cast<BYTE>(flag), 0x85, 0x87, &kind, &dx, &dy);
        const int dsbExpected = DsbKindOf(flag);
        EXPECT_EQ(dsbOk, dsbExpected >= 0) << "DSB " << flag;
        if (dsbOk) {
            EXPECT_EQ(kind, dsbExpected) << "DSB " << flag;
            if (kind == kDstEnd) {
                EXPECT_EQ(dx, 0);
                EXPECT_EQ(dy, 0);
            } else {
                EXPECT_EQ(dx, (flag & 0x20) ? -7 : 7) << "DSB " << flag;
                EXPECT_EQ(dy, (flag & 0x40) ? 5 : -5) << "DSB " << flag;
            }
        }
        const bool dszOk = DecodeDszRecord(0x85, 0x87, static_cast<BYTE>(flag), &kind, &dx, &dy);
        const int dszExpected = DszKindOf(flag);
        EXPECT_EQ(dszOk, dszExpected >= 0) << "DSZ " << flag;
        if (dszOk) {
            EXPECT_EQ(kind, dszExpected) << "DSZ " << flag;
            if (kind != kDstEnd) {
                EXPECT_EQ(dx, (flag & 0x40) ? -7 : 7) << "DSZ " << flag;
                EXPECT_EQ(dy, (flag & 0x20) ? 5 : -5) << "DSZ " << flag;
            }
        }
    }
    // DSB 0xE0: a stitch with negative dx and negative file dy, so positive model dy.
    int kind = -1;
    int dx = 0;
    int dy = 0;
    ASSERT_TRUE(DecodeDsbRecord(0xE0, 3, 4, &kind, &dx, &dy));
    EXPECT_EQ(kind, kDstStitch);
    EXPECT_EQ(dx, -4);
    EXPECT_EQ(dy, 3);
    EXPECT_FALSE(DecodeDsbRecord(0x9A, 0, 0, &kind, &dx, &dy));
    EXPECT_FALSE(DecodeDszRecord(0, 0, 0x7F, &kind, &dx, &dy));
}

TEST(DstReaderTest, StitchesAreMovedSoTheDesignStartsAtItsCorner)
{
    // Two stitches of +1 mm in x, then one of file +0.1 mm in y (model -2 units).
    const CDst dst = Read(StitchFile({kStitchX10, kStitchX10, kStitchY1, kEnd}));
    // File box: x 10..20, y -1..0 (model direction) -> model x 20..40, y -2..0.
    EXPECT_EQ(dst.GetWidth(), 20);
    EXPECT_EQ(dst.GetHeight(), 2);
    EXPECT_EQ(dst.GetXOffset(), -20);
    EXPECT_EQ(dst.GetYOffset(), 2);
    ExpectPoints(dst, {{-20, 2, kNeedleFeed, false},
                       {0, 2, kNeedleStitch, false},
                       {20, 2, kNeedleStitch, false},
                       {20, 0, kNeedleStitch, false}});
}

TEST(DstReaderTest, AnEndRecordFirstLeavesOnlyTheStartAndANegativeExtent)
{
    const CDst dst = Read(StitchFile({kEnd, kStitchX10}));
    // -2 x trunc(3276.7 / 0.05)
    EXPECT_EQ(dst.GetWidth(), -131068);
    EXPECT_EQ(dst.GetHeight(), -131068);
    ExpectPoints(dst, {{-65534, -65534, kNeedleFeed, false}});
}

TEST(DstReaderTest, RunsOfJumpsBecomeFeedsAndTrims)
{
    // Stitch, two jumps, stitch: the jumps and the second stitch become one feed.
    {
        SCOPED_TRACE("two jumps");
        const CDst dst = Read(StitchFile({kStitchX10, kJumpX1, kJumpX1, kStitchX10, kEnd}));
        // File x: 10, 11, 12, 22 -> model 20..44, offset -20.
        ExpectPoints(
            dst, {{-20, 0, kNeedleFeed, false}, {0, 0, kNeedleStitch, false}, {24, 0, kNeedleFeed, false}});
    }
    // Stitch, three jumps, stitch: the first stitch is trimmed, a feed to the third jump
    // follows, then the stitch.
    {
        SCOPED_TRACE("three jumps");
        const CDst dst = Read(StitchFile({kStitchX10, kJumpX1, kJumpX1, kJumpX1, kStitchX10, kEnd}));
        // File x: 10, 11, 12, 13, 23 -> model 20, 26, 46; offset -20.
        ExpectPoints(dst, {{-20, 0, kNeedleFeed, false},
                           {0, 0, kNeedleStitch, true},
                           {6, 0, kNeedleFeed, false},
                           {26, 0, kNeedleStitch, false}});
    }
    // Three jumps at the very start: the trim lands on the feed to the third jump.
    {
        SCOPED_TRACE("jumps first");
        const CDst dst = Read(StitchFile({kJumpX1, kJumpX1, kJumpX1, kStitchX10, kEnd}));
        // File x: 1, 2, 3, 13 -> model 2..26; offset -2.
        ExpectPoints(dst,
                     {{-2, 0, kNeedleFeed, false}, {4, 0, kNeedleFeed, true}, {24, 0, kNeedleStitch, false}});
    }
    // Jumps left at the end of the file: the last one is kept, trimmed when enough.
    {
        SCOPED_TRACE("jumps last");
        const CDst dst = Read(StitchFile({kStitchX10, kJumpX1, kJumpX1, kJumpX1}));
        ExpectPoints(dst,
                     {{-20, 0, kNeedleFeed, false}, {0, 0, kNeedleStitch, true}, {6, 0, kNeedleFeed, false}});
    }
}

// A record that moves the needle nowhere stores no point: it is merged into the point
// before it, codes and all, as the design merges such points.
TEST(DstReaderTest, MovesThatGoNowhereAreMergedIntoThePointBefore)
{
    const Bytes stitchNowhere = {0x00, 0x00, 0x03};
    const Bytes jumpNowhere = {0x00, 0x00, 0x83};
    {
        SCOPED_TRACE("stitches");
        // File x: 10, 10, 10, 20 -> model 20, 40; offset -20.
        const CDst dst = Read(StitchFile({kStitchX10, stitchNowhere, stitchNowhere, kStitchX10, kEnd}));
        ExpectPoints(
            dst, {{-20, 0, kNeedleFeed, false}, {0, 0, kNeedleStitch, false}, {20, 0, kNeedleStitch, false}});
    }
    {
        SCOPED_TRACE("a run of jumps");
        // Three jumps to where the needle is trim the stitch there; the feed to the last
        // jump goes nowhere and is merged into it.
        const CDst dst =
            Read(StitchFile({kStitchX10, jumpNowhere, jumpNowhere, jumpNowhere, kStitchX10, kEnd}));
        ExpectPoints(
            dst, {{-20, 0, kNeedleFeed, false}, {0, 0, kNeedleStitch, true}, {20, 0, kNeedleStitch, false}});
    }
}

// Found by the stitch-file fuzzer: a DSB drawing whose positions pass the int range at the
// smallest scale saturates, and saturated points may meet; the design is out of the model
// range and refused. At every scale the read ends, and a design in range has no two
// neighbouring points in one place after its start.
TEST(DstReaderTest, SaturatedPositionsReadAndOnlyOutOfRangeDesignsHoldMeetingPoints)
{
    QFile seed(QStringLiteral(QV_TEST_DATA_DIR "/../fuzz/seeds/stitch_file/dsb_saturated_neighbours"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    const QByteArray input = seed.readAll();
    ASSERT_GT(input.size(), 1);
    const Bytes bytes(input.begin() + 1, input.end()); // the first byte chose DSB
    for (const double scale : {0.0125, 0.05, 1e-6}) {
        SCOPED_TRACE(scale);
        CDst dst;
        if (dst.ReadData(bytes, EStitchFileKind::Dsb, 3, scale) != 0)
            continue;
        const CNeedlePointArray& points = dst.GetNeedlePoints();
        bool meet = false;
        for (std::size_t i = 2; i < points.size(); ++i)
            meet = meet || (points[i].x == points[i - 1].x && points[i].y == points[i - 1].y);
        if (meet) {
            EXPECT_FALSE(IsImportExtentInModelRange(dst.GetWidth(), dst.GetHeight()) &&
                         AreCentredNeedlePointsInModelRange(points));
        }
    }
}

TEST(DstReaderTest, ColourChangesCountUpFromEightAndWrap)
{
    const CDst dst = Read(StitchFile({kColorChange, kStitchX10, kEnd}));
    ExpectPoints(
        dst,
        {{0, 0, kNeedleFeed, false, 9}, {0, 0, kNeedleFeed, false, 8}, {20, 0, kNeedleStitch, false, 9}});

    Bytes file = StitchFile({});
    for (int i = 0; i < 16; ++i)
        file.insert(file.end(), kColorChange.begin(), kColorChange.end());
    file.insert(file.end(), kStitchX10.begin(), kStitchX10.end());
    const CDst wrapped = Read(file);
    ASSERT_FALSE(wrapped.GetNeedlePoints().empty());
    EXPECT_EQ(wrapped.GetNeedlePoints().back().m_Color, 8);
}

TEST(DstReaderTest, DsbTrimAndSkipRecords)
{
    // DSB: stitch dx +5, skip dx +5 (moves, no point, no box), trim, stitch dx +5, end.
    const Bytes stitch = {0x80, 0x00, 0x05};
    const Bytes skip = {0x93, 0x00, 0x05};
    const Bytes trim = {0x86, 0x00, 0x00};
    const Bytes end = {0x00, 0x00, 0x00};
    const CDst dst = Read(StitchFile({stitch, skip, trim, stitch, end}), EStitchFileKind::Dsb);
    // File x: 5, 10 (skip), 10 (trim widens), 15 -> model 10, 30; box 10..30.
    ExpectPoints(dst,
                 {{-10, 0, kNeedleFeed, false}, {0, 0, kNeedleStitch, true}, {20, 0, kNeedleStitch, false}});
    EXPECT_EQ(dst.GetWidth(), 20);
}

TEST(DstReaderTest, PartialRecordAtTheEndEndsTheFile)
{
    Bytes file = StitchFile({kStitchX10});
    file.push_back(0x05);
    file.push_back(0x00);
    const CDst dst = Read(file);
    EXPECT_EQ(dst.GetNeedlePoints().size(), 2u);
}

TEST(DstReaderTest, RejectedRecordFailsAndKeepsTheLastResult)
{
    CDst dst;
    ASSERT_EQ(dst.ReadData(StitchFile({kStitchX10, kEnd}), EStitchFileKind::Dst, 3, kScale), 0);
    ASSERT_EQ(dst.GetNeedlePoints().size(), 2u);
    const Bytes bad = {0x00, 0x00, 0x00};
    EXPECT_EQ(dst.ReadData(StitchFile({kStitchX10, bad, kEnd}), EStitchFileKind::Dst, 3, kScale),
              kDstIncorrectFile);
    EXPECT_EQ(dst.GetNeedlePoints().size(), 2u);
    EXPECT_EQ(dst.ReadData(Bytes{0x4C, 0x41}, EStitchFileKind::Dst, 3, kScale), kDstIncorrectFile);
}

TEST(DstReaderTest, MeasuringGivesTheBoundsOfWhatReadingGivesAndStoresNoPoint)
{
    // A DST colour change moving +81 in x: it widens the extent but makes no point.
    const Bytes farColorChange = {0x00, 0x00, 0xC7};
    const Bytes badDst = {0x00, 0x00, 0x00};
    const Bytes dsbStitch = {0x80, 0x00, 0x05};
    const Bytes dsbSkip = {0x93, 0x00, 0x05};
    const Bytes dsbTrim = {0x86, 0x00, 0x00};
    struct Case
    {
        const char* name;
        Bytes file;
        EStitchFileKind kind;
    };
    const Case cases[] = {
        {"stitches", StitchFile({kStitchX10, kStitchX10, kStitchY1, kEnd}), EStitchFileKind::Dst},
        {"end first", StitchFile({kEnd, kStitchX10}), EStitchFileKind::Dst},
        {"no record", StitchFile({}), EStitchFileKind::Dst},
        {"jumps and trims", StitchFile({kStitchX10, kJumpX1, kJumpX1, kJumpX1, kStitchX10, kJumpX1}),
         EStitchFileKind::Dst},
        {"jumps first", StitchFile({kJumpX1, kJumpX1, kJumpX1, kStitchX10, kEnd}), EStitchFileKind::Dst},
        {"colour change first", StitchFile({kColorChange, kStitchX10, kEnd}), EStitchFileKind::Dst},
        {"far colour change", StitchFile({kStitchX10, farColorChange, kEnd}), EStitchFileKind::Dst},
        {"DSB skip and trim", StitchFile({dsbStitch, dsbSkip, dsbTrim, dsbStitch, {0, 0, 0}}),
         EStitchFileKind::Dsb},
        {"rejected record", StitchFile({kStitchX10, badDst, kEnd}), EStitchFileKind::Dst},
        {"no magic", Bytes{0x4C, 0x41}, EStitchFileKind::Dst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const double scale : {kScale, 0.0125, 1e-6}) {
            CDst read;
            const short readStatus = read.ReadData(c.file, c.kind, 3, scale);
            CDst measured;
            CRect bounds(1, 2, 3, 4);
            EXPECT_EQ(measured.MeasureData(c.file, c.kind, 3, scale, &bounds), readStatus);
            EXPECT_TRUE(measured.GetNeedlePoints().empty());
            if (readStatus < 0)
                continue;
            EXPECT_EQ(bounds, GetNeedlePointsRect(read.GetNeedlePoints()));
            EXPECT_EQ(measured.GetWidth(), read.GetWidth());
            EXPECT_EQ(measured.GetHeight(), read.GetHeight());
            EXPECT_EQ(measured.GetXOffset(), read.GetXOffset());
            EXPECT_EQ(measured.GetYOffset(), read.GetYOffset());
        }
    }
    // Worked by hand: the stitch at file x 10 (model 20), the colour change at file x 91
    // (model 181 or 182, by the rounding of 9.1 / 0.05) widens the extent to over 160 but
    // adds no point, so the points' bounds are the start point at -20 and the stitch at 0.
    CDst measured;
    CRect bounds;
    ASSERT_EQ(measured.MeasureData(StitchFile({kStitchX10, farColorChange, kEnd}), EStitchFileKind::Dst, 3,
                                   kScale, &bounds),
              0);
    EXPECT_EQ(bounds, CRect(-20, 0, 0, 0));
    EXPECT_GT(measured.GetWidth(), 160);
}

class DstFileTest : public ::testing::Test
{
protected:
    QString Write(const QString& name, const Bytes& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(DstFileTest, ReadFileChoosesTheDecoderByTheEndingAndChecksTheStart)
{
    const Bytes file = StitchFile({kStitchX10, kEnd});
    CDst dst;
    EXPECT_EQ(dst.ReadFile(Write("a.DST", file), 3, kScale), 0);
    EXPECT_EQ(dst.ReadFile(Write("b.dst", file), 3, kScale), 0);
    EXPECT_EQ(dst.GetNeedlePoints().size(), 2u);
    // The same bytes as DSZ: 0x03 has bit 7 clear, a rejected record.
    EXPECT_EQ(dst.ReadFile(Write("c.dsz", file), 3, kScale), kDstIncorrectFile);
    EXPECT_EQ(dst.ReadFile(Write("d.dst.bak", file), 3, kScale), kDstIncorrectFile);
    EXPECT_EQ(dst.ReadFile(Write("e.exp", file), 3, kScale), kDstIncorrectFile);
    Bytes noMagic = file;
    noMagic[2] = ' ';
    EXPECT_EQ(dst.ReadFile(Write("f.dst", noMagic), 3, kScale), kDstIncorrectFile);
    EXPECT_EQ(dst.ReadFile(Write("g.dst", Bytes{0x4C}), 3, kScale), kDstIncorrectFile);
    EXPECT_EQ(dst.ReadFile(m_dir.filePath("missing.dst"), 3, kScale), kDstCannotOpen);
}

TEST_F(DstFileTest, OnlyRegularFilesAreRead)
{
    CDst dst;
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.dst"));
    EXPECT_EQ(dst.ReadFile(m_dir.filePath("folder.dst"), 3, kScale), kDstCannotOpen);
    const QString fifo = m_dir.filePath("pipe.dst");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(dst.ReadFile(fifo, 3, kScale), kDstCannotOpen); // never waits on a writer
    // Files too large for a stitch file are refused unread.
    Bytes huge = StitchFile({});
    huge.resize(kDstMaxFileBytes + 3, 0);
    EXPECT_EQ(dst.ReadFile(Write("huge.dst", huge), 3, kScale), kDstIncorrectFile);
}

TEST_F(DstFileTest, ThumbnailFillsTheBoxAlongTheLongerSideFromTheCorner)
{
    // A 12 x 6 (file units) L: a stitch on the start (the box holds only record positions),
    // +12 in x, a colour change, then file -6 in y (model +6).
    Bytes file = StitchFile({});
    auto add = [&](const Bytes& r) { file.insert(file.end(), r.begin(), r.end()); };
    add({0x00, 0x00, 0x03});
    add({0x04, 0x01, 0x03}); // x +9 +3
    add(kColorChange);
    add({0x40, 0x40, 0x03}); // file y -1 -3
    add({0x00, 0x00, 0x03}); // a stitch of no length
    add({0x40, 0x00, 0x03}); // file y -1
    add({0x40, 0x00, 0x03}); // file y -1 (total -6)
    add(kEnd);
    const QString path = Write("t.dst", file);

    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::array<COLORREF, 16> palette{};
    palette[8] = RGB(255, 0, 0);
    palette[9] = RGB(0, 0, 255);
    {
        CDC dc(image);
        CDst dst;
        dst.DrawThumbnail(path, &dc, palette.data(), 0, 0, 63, 63);
        EXPECT_EQ(dst.GetWidth(), 12);
        EXPECT_EQ(dst.GetHeight(), 6);
    }
    // ratio 63 / 12 = 5.25: the x line runs from (0, 0) to (63, 0) in red, the y line from
    // (63, 0) down to (63, 31) in blue.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(40, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(63, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(63, 30), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(63, 40), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));

    // A file that cannot be read draws nothing.
    QImage blank(64, 64, QImage::Format_RGB32);
    blank.fill(Qt::white);
    {
        CDC dc(blank);
        CDst dst;
        dst.DrawThumbnail(Write("bad.dst", StitchFile({kStitchX10, {0, 0, 0}})), &dc, palette.data(), 0, 0,
                          63, 63);
        dst.DrawThumbnail(Write("one.dst", StitchFile({kEnd})), &dc, palette.data(), 0, 0, 63, 63);
    }
    EXPECT_EQ(blank.pixel(0, 0), qRgb(255, 255, 255));
}

} // namespace
