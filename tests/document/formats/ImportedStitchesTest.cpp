#include "document/formats/ImportedStitches.h"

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
    const std::vector<COutline> outlines = MakeStitchOutlines(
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
    EXPECT_EQ(MakeStitchOutlines({At(5, 5, 8), At(5, 5, 8)}).size(), 0u);
    EXPECT_TRUE(MakeStitchOutlines({}).empty());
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
