#include "document/formats/ImportedStitches.h"
#include "document/formats/Dst.h"
#include "document/formats/If2Reader.h"
#include "model/NeedlePointList.h"
#include "support/ChildCost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// 0.025 mm per view unit (0.0125 per model unit) and a pattern unit of 0.025 mm: one
// pattern unit is two model units.
constexpr double kDesignScale = 0.025;

header Head(double unit = 0.025)
{
    header head;
    head.format = 4;
    head.unit = unit;
    return head;
}

EMBDATA Record(std::uint8_t code, int x1, int y1, int x2, int y2, std::uint8_t a = 0, std::uint8_t b = 0,
               std::uint16_t value = 0)
{
    EMBDATA r;
    r.code = code;
    r.kind = (code == kEmbStitch || code == kEmbFeed) ? kEmbMoveKind : 0;
    r.flagA = a;
    r.flagB = b;
    r.value = value;
    r.x1 = static_cast<std::int16_t>(x1);
    r.y1 = static_cast<std::int16_t>(y1);
    r.x2 = static_cast<std::int16_t>(x2);
    r.y2 = static_cast<std::int16_t>(y2);
    return r;
}

TEST(GeneratedPatternTest, AStitchFirstStartsWithAFeedToItsFirstPoint)
{
    COutline outline;
    ASSERT_TRUE(MakeGeneratedPatternOutline(
        Head(), {Record(kEmbStitch, 10, -5, 20, 5), Record(kEmbStitch, 20, 5, 30, 5)}, kDesignScale,
        outline));
    EXPECT_EQ(outline.m_DataType, COutline::kDataStitchOnly);
    EXPECT_EQ(outline.m_Color, 8);
    EXPECT_EQ(outline.m_Connection, COutline::kConnectFeed);
    const CNeedlePointArray& p = outline.m_NeedlePoints;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].x, 20);
    EXPECT_EQ(p[0].y, -10);
    EXPECT_EQ(p[0].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(p[1].x, 40);
    EXPECT_EQ(p[1].y, 10);
    EXPECT_EQ(p[1].m_StitchOrFeed, kNeedleStitch);
    EXPECT_EQ(p[2].x, 60);
    for (const CNeedlePoint& point : p)
        EXPECT_EQ(point.m_Color, 8);
}

TEST(GeneratedPatternTest, RecordCodesSetTheirCodesOnTheRightPoints)
{
    // A code record before any needle point changes nothing.
    // 0x10 with flag a 0 trims the point before the new feed; flag b stops the needle on the
    // feed; flag c 3 sets presser-foot bit 3 on the point before.
    COutline outline;
    ASSERT_TRUE(MakeGeneratedPatternOutline(
        Head(),
        {Record(kEmbTrim, 0, 0, 0, 0), Record(kEmbStitch, 0, 0, 10, 0),
         Record(kEmbFeed, 10, 0, 50, 0, 0, 1, 3), Record(kEmbSpeed, 50, 0, 60, 0, 0, 0, 0),
         Record(kEmbStitch, 50, 0, 60, 0, 1, 1), Record(kEmbSpeed, 60, 0, 70, 0, 0, 0, 7),
         Record(kEmbFunction, 60, 0, 60, 0, 1, 1, 0), Record(kEmbFeedPlain, 60, 0, 80, 0, 0, 1, 3),
         Record(kEmbFunction, 80, 0, 80, 0, 0, 0, 1), Record(kEmbSpeed, 0, 0, 0, 0, 0, 0, 8),
         Record(0x30, 0, 0, 0, 0), Record(kEmbTrim, 80, 0, 80, 0)},
        kDesignScale, outline));
    const CNeedlePointArray& p = outline.m_NeedlePoints;
    ASSERT_EQ(p.size(), 5u);
    // p0 feed to (0, 0), p1 stitch (20), p2 feed (100), p3 stitch (120), p4 feed (160).
    EXPECT_EQ(p[0].m_CodeFlags, 0u);
    EXPECT_EQ(p[1].m_CodeFlags, kCodeTrim);
    EXPECT_EQ(p[1].m_PresserFoot, 1u << 3); // code 803
    EXPECT_EQ(p[2].m_CodeFlags, kCodeStopUpper);
    EXPECT_EQ(p[2].m_Speed, 1u << 7); // sub-code 0: speed code 108
    EXPECT_EQ(p[3].m_StitchOrFeed, kNeedleStitch);
    EXPECT_EQ(p[3].m_Speed, 1u << 0); // sub-code 7: speed code 101
    EXPECT_EQ(p[3].m_CodeFlags, kCodeStopLower | kCodeCutterOn | kCodeThreadReleaseOn);
    EXPECT_EQ(p[4].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(p[4].x, 160);
    EXPECT_EQ(p[4].m_CodeFlags, kCodeThreadReleaseOff | kCodeTrim); // 0x11 sets nothing
    EXPECT_EQ(p[4].m_Speed, 0u);                                    // sub-code 8 is none
}

TEST(GeneratedPatternTest, PositionsRoundHalfAwayAndValuesOutsideTheRangeAreRefused)
{
    CNeedlePoint point;
    // Values exact in binary: a unit of 3/128 mm at 1/32 mm per view unit (1/64 per model
    // unit) makes one pattern unit 1.5 model units, so 1 -> 2 and -1 -> -2.
    ASSERT_TRUE(MakeGeneratedNeedlePoint(Head(0.0234375), Record(kEmbFeed, 0, 0, 1, -1), 0.03125, &point));
    EXPECT_EQ(point.x, 2);
    EXPECT_EQ(point.y, -2);
    EXPECT_EQ(point.m_StitchOrFeed, kNeedleFeed);
    // 20000 pattern units at two model units each would be 40000: refused, not wrapped.
    const CNeedlePoint before = point;
    EXPECT_FALSE(MakeGeneratedNeedlePoint(Head(), Record(kEmbStitch, 0, 0, 20000, 0), kDesignScale, &point));
    EXPECT_EQ(point, before);
    COutline outline;
    outline.m_Color = 3;
    EXPECT_FALSE(MakeGeneratedPatternOutline(
        Head(), {Record(kEmbStitch, 0, 0, 100, 0), Record(kEmbStitch, 100, 0, -20000, 0)}, kDesignScale,
        outline));
    EXPECT_EQ(outline.m_Color, 3);
    EXPECT_TRUE(outline.m_NeedlePoints.empty());
}

CNeedlePoint At(int x, int y, WORD colour, int kind = kNeedleStitch)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_Color = colour;
    p.m_StitchOrFeed = kind;
    return p;
}

TEST(StitchOutlinesTest, ColourRunsShareTheirBoundaryPoint)
{
    const std::vector<COutline> outlines = MakeStitchOnlyOutlines(
        {At(0, 0, 8, kNeedleFeed), At(10, 0, 8), At(20, 0, 8), At(30, 0, 3), At(40, 0, 3)});
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].m_Color, 8);
    ASSERT_EQ(outlines[0].m_NeedlePoints.size(), 3u);
    EXPECT_EQ(outlines[0].m_NeedlePoints[0].m_StitchOrFeed, kNeedleStitch);
    EXPECT_EQ(outlines[0].m_NeedlePoints[2].x, 20);
    EXPECT_EQ(outlines[1].m_Color, 3);
    ASSERT_EQ(outlines[1].m_NeedlePoints.size(), 3u);
    EXPECT_EQ(outlines[1].m_NeedlePoints[0].x, 20);
    EXPECT_EQ(outlines[1].m_NeedlePoints[2].x, 40);
    for (const COutline& o : outlines) {
        EXPECT_EQ(o.m_DataType, COutline::kDataStitchOnly);
        EXPECT_EQ(o.m_Connection, COutline::kConnectStitch);
    }
    // Duplicates merge first; a lone point makes nothing.
    EXPECT_EQ(MakeStitchOnlyOutlines({At(5, 5, 8), At(5, 5, 8)}).size(), 0u);
    EXPECT_TRUE(MakeStitchOnlyOutlines({}).empty());
}

TEST(StitchOutlinesTest, ExtentAndPointRangeChecks)
{
    EXPECT_TRUE(IsImportExtentInModelRange(0, 0));
    EXPECT_TRUE(IsImportExtentInModelRange(65534, 65534));      // -32767..32767
    EXPECT_FALSE(IsImportExtentInModelRange(65535, 10));        // -32767..32768
    EXPECT_FALSE(IsImportExtentInModelRange(10, 65536));        // -32768..32768
    EXPECT_FALSE(IsImportExtentInModelRange(-131068, -131068)); // a file of no stitches
    EXPECT_TRUE(AreNeedlePointsInModelRange({At(-32768, 32767, 8)}));
    EXPECT_FALSE(AreNeedlePointsInModelRange({At(0, 0, 8), At(32768, 0, 8)}));
}

} // namespace

namespace {

class StitchFileDesignTest : public ::testing::Test
{
protected:
    QString Write(const QString& name, const std::vector<std::uint8_t>& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }
    QString WriteText(const QString& name, const std::string& text)
    {
        return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // A DST file of a stitch on the start, then n stitches of +12.1 mm in x, and the end.
    static std::vector<std::uint8_t> Dst(int n)
    {
        std::vector<std::uint8_t> file(kDstHeaderBytes, 0x20);
        file[0] = 0x4C;
        file[1] = 0x41;
        file[2] = 0x3A;
        const std::uint8_t origin[] = {0x00, 0x00, 0x03};
        file.insert(file.end(), std::begin(origin), std::end(origin));
        for (int i = 0; i < n; ++i) {
            const std::uint8_t x121[] = {0x05, 0x05, 0x07};
            file.insert(file.end(), std::begin(x121), std::end(x121));
        }
        const std::uint8_t end[] = {0x00, 0x00, 0xF3};
        file.insert(file.end(), std::begin(end), std::end(end));
        return file;
    }
    QTemporaryDir m_dir;
};

TEST_F(StitchFileDesignTest, OpeningPicksTheScaleAndCentresTheDesign)
{
    // 10 x 12.1 mm = 121 mm wide: at 0.025 the size test gives 12100 < 15001, scale 0.01,
    // so the second read is at 0.005 mm per model unit: 24200 units, centred.
    double scale = 0.0;
    CNeedlePointArray points;
    ASSERT_EQ(OpenDstDesign(Write("a.dst", Dst(10)), 0.025, &scale, &points), 0);
    EXPECT_EQ(scale, 0.01);
    const CRect r = GetNeedlePointsRect(points);
    EXPECT_EQ(r.left, -12100);
    EXPECT_EQ(r.right, 12100);
    EXPECT_EQ(r.top, 0);
}

TEST_F(StitchFileDesignTest, DesignsOutsideTheModelRangeAreRefusedNotWrapped)
{
    // 200 x 12.1 mm = 2420 mm: even at 0.05 (0.025 per model unit) 96800 units.
    const QString big = Write("big.dst", Dst(200));
    double scale = 0.5;
    CNeedlePointArray points{CNeedlePoint()};
    EXPECT_EQ(OpenDstDesign(big, 0.025, &scale, &points), kImportOutOfRange);
    EXPECT_EQ(scale, 0.5);
    EXPECT_EQ(points.size(), 1u);
    EXPECT_EQ(ImportDstDesign(big, 0.025, &points), kImportOutOfRange);
    EXPECT_EQ(ImportDstDesign(Write("empty.dst", Dst(0)), 0.025, &points), 0);

    const QString wide = WriteText("wide.if2", "%\nG0 X0\nG99 X127\nG1 X30000\n");
    EXPECT_EQ(OpenIf2Design(wide, 0.025, &scale, &points), kImportOutOfRange);
    EXPECT_EQ(ImportIf2Design(wide, 0.025, &points), kImportOutOfRange);
    EXPECT_EQ(scale, 0.5);
    // Failures of the readers come through as they are.
    EXPECT_EQ(ImportDstDesign(m_dir.filePath("none.dst"), 0.025, &points), kDstCannotOpen);
    EXPECT_EQ(OpenIf2Design(m_dir.filePath("none.if2"), 0.025, &scale, &points), kIf2IncorrectFile);
}

TEST_F(StitchFileDesignTest, AnImportIsMeasuredCentredAsOpeningMeasuresIt)
{
    // 42 x 12.1 mm = 508.2 mm: at 0.0125 mm per model unit the points as read run from 0 to
    // 40656, past 32767; centred they run from -20328 to 20328 and fit.
    CNeedlePointArray points;
    ASSERT_EQ(ImportDstDesign(Write("wide.dst", Dst(42)), 0.025, &points), 0);
    ASSERT_EQ(points.size(), 44u);
    EXPECT_EQ(points.front().x, 0);
    EXPECT_EQ(points.back().x, 40656);
    // Opening the same file centres it too (508.2 mm chooses 0.05, 0.025 mm per unit).
    double scale = 0.0;
    CNeedlePointArray opened;
    ASSERT_EQ(OpenDstDesign(Write("wide.dst", Dst(42)), 0.025, &scale, &opened), 0);
    EXPECT_EQ(scale, 0.05);
    EXPECT_EQ(GetNeedlePointsRect(opened).left, -10164);

    // At the edge: 8191 file units (65528 model units) centre to -32764..32764 and fit;
    // 8192 (65536) centre to -32768..32768 and do not.
    auto wideBy = [](int extra) {
        std::vector<std::uint8_t> file = Dst(67); // 8107 file units
        file.resize(file.size() - 3);             // without its end record
        const std::uint8_t rest[] = {static_cast<std::uint8_t>(extra == 85 ? 0x01 : 0x00), 0x01, 0x07};
        file.insert(file.end(), std::begin(rest), std::end(rest)); // +81 +3 (+1)
        return file;
    };
    ASSERT_EQ(ImportDstDesign(Write("fits.dst", wideBy(84)), 0.025, &points), 0);
    EXPECT_EQ(points.back().x, 65528);
    EXPECT_EQ(ImportDstDesign(Write("over.dst", wideBy(85)), 0.025, &points), kImportOutOfRange);
    // DSB skips move without widening the reader's box: 60 skips of -12.7 mm leave the start
    // feed 762 mm (60960 units) from a design of no extent. The points' own bounds are what
    // is centred: 0..60960 centres to -30480..30480 and fits; 70 skips (71120 units) do not.
    auto skipsThenStitch = [](int skips) {
        std::vector<std::uint8_t> file = Dst(0);
        file.resize(kDstHeaderBytes);
        for (int i = 0; i < skips; ++i) {
            const std::uint8_t skip[] = {0xB3, 0x00, 0x7F}; // skip, dx -127
            file.insert(file.end(), std::begin(skip), std::end(skip));
        }
        const std::uint8_t stitch[] = {0x80, 0x00, 0x00};
        file.insert(file.end(), std::begin(stitch), std::end(stitch));
        return file;
    };
    ASSERT_EQ(ImportDstDesign(Write("skips.dsb", skipsThenStitch(60)), 0.025, &points), 0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 60960);
    EXPECT_EQ(points[1].x, 0);
    EXPECT_EQ(ImportDstDesign(Write("far.dsb", skipsThenStitch(70)), 0.025, &points), kImportOutOfRange);

    // An NC program the same: 500 mm right of its start, taken as read.
    const QString program = WriteText("wide.if2", "%\nG0 X0\nG99 X127\nG1 X5000\n");
    ASSERT_EQ(ImportIf2Design(program, 0.025, &points), 0);
    EXPECT_EQ(points.back().x, 40000);
}

TEST_F(StitchFileDesignTest, AFileOfOnlyItsStartAddsNothing)
{
    // The end record first, or no record at all: the reader gives only its start feed.
    std::vector<std::uint8_t> endFirst = Dst(0);
    endFirst[kDstHeaderBytes + 2] = 0xF3;
    std::vector<std::uint8_t> dsbEnd = Dst(0);
    dsbEnd[kDstHeaderBytes] = 0x00;
    dsbEnd[kDstHeaderBytes + 2] = 0x00;
    std::vector<std::uint8_t> dszEnd = Dst(0);
    dszEnd[kDstHeaderBytes + 2] = 0x90;
    std::vector<std::uint8_t> headerOnly = Dst(0);
    headerOnly.resize(kDstHeaderBytes);
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"end.dst", endFirst}, {"none.dst", headerOnly}, {"end.dsb", dsbEnd}, {"end.dsz", dszEnd}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(c.name, c.bytes);
        CNeedlePointArray points{CNeedlePoint()};
        EXPECT_EQ(ImportDstDesign(path, 0.025, &points), 0);
        EXPECT_TRUE(points.empty());
        double scale = 0.0;
        points.assign(1, CNeedlePoint());
        EXPECT_EQ(OpenDstDesign(path, 0.025, &scale, &points), 0);
        EXPECT_TRUE(points.empty());
        EXPECT_EQ(scale, 0.025); // the scale of a design without extent
    }
}

TEST_F(StitchFileDesignTest, ImportsKeepThePointsAsRead)
{
    CNeedlePointArray points;
    ASSERT_EQ(ImportIf2Design(WriteText("a.if2", "%\nG0 X0\nG48 X10\nG48 Y-10\n"), 0.025, &points), 0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 80);
    EXPECT_EQ(points[1].y, 80);
    ASSERT_EQ(ImportDstDesign(Write("a.dst", Dst(1)), 0.025, &points), 0);
    ASSERT_EQ(points.size(), 3u); // the start feed, the stitch on it, the stitch 12.1 mm on
    EXPECT_EQ(points[2].x, 968);
}

} // namespace

// Records that move the needle nowhere (here zero-length stitches) store no point: a design
// read with a thousand of them after each stitch is the design read without them, and a
// file of the largest size read holding nothing else opens empty at a peak of a small
// multiple of the file. Each record used to be given a point up front, about 300 MB for
// such a file.
TEST_F(StitchFileDesignTest, MovesThatGoNowhereStoreNoPoint)
{
    const std::uint8_t nowhere[] = {0x00, 0x00, 0x03};
    std::vector<std::uint8_t> padded = Dst(0);
    padded.resize(padded.size() - 3); // without its end record
    for (int i = 0; i < 10; ++i) {
        const std::uint8_t x121[] = {0x05, 0x05, 0x07};
        padded.insert(padded.end(), std::begin(x121), std::end(x121));
        for (int k = 0; k < 1000; ++k)
            padded.insert(padded.end(), std::begin(nowhere), std::end(nowhere));
    }
    double plainScale = 0.0;
    double paddedScale = 0.0;
    CNeedlePointArray plain;
    CNeedlePointArray read;
    ASSERT_EQ(OpenDstDesign(Write("plain.dst", Dst(10)), 0.025, &plainScale, &plain), 0);
    ASSERT_EQ(OpenDstDesign(Write("padded.dst", padded), 0.025, &paddedScale, &read), 0);
    EXPECT_EQ(paddedScale, plainScale);
    ASSERT_EQ(read.size(), 12u); // the start feed, the stitch on it and ten stitches on
    ASSERT_EQ(read.size(), plain.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].x, plain[i].x);
        EXPECT_EQ(read[i].y, plain[i].y);
        EXPECT_EQ(read[i].m_StitchOrFeed, plain[i].m_StitchOrFeed);
    }

    // The start stitch, moves that go nowhere up to the largest size read, the end.
    std::vector<std::uint8_t> largest = Dst(0);
    largest.resize(largest.size() - 3);
    while (largest.size() + 6 <= kDstMaxFileBytes)
        largest.insert(largest.end(), std::begin(nowhere), std::end(nowhere));
    const std::uint8_t end[] = {0x00, 0x00, 0xF3};
    largest.insert(largest.end(), std::begin(end), std::end(end));
    const QString path = Write("nowhere.dst", largest);
    largest = {};
    int count = -1;
    const ChildCost cost = MeasureInChild(
        [&] {
            double scale = 0.0;
            CNeedlePointArray points;
            const short status = OpenDstDesign(path, 0.025, &scale, &points);
            return status < 0 ? -1 : static_cast<int>(points.size());
        },
        &count);
    ASSERT_TRUE(cost.ok);
    RecordProperty("peakGrowthKiB", static_cast<int>(cost.peakGrowthKiB));
    EXPECT_EQ(count, 2); // the start feed and the one stitch on it
    EXPECT_LT(cost.peakGrowthKiB, 4 * static_cast<long>(kDstMaxFileBytes / 1024));
}
