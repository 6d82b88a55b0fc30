#include "DocumentTestSupport.h"

#include "model/StitchData.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {
// One point of an expected list: position, kind, code flags, baste flag.
struct Expected
{
    int x;
    int y;
    int kind;
    DWORD flags = 0;
    int baste = 0;
};

constexpr int F = kNeedleFeed;
constexpr int S = kNeedleStitch;

// A document whose start point is model (0, 0), with the default limits: minimum
// pitch 4 model units, maximum pitch and maximum length 1016.
std::unique_ptr<CQV518KDoc> MakeDoc()
{
    auto doc = std::make_unique<CQV518KDoc>();
    doc->m_StartPoint = CPoint(16384, 16384);
    return doc;
}

void ExpectList(const CQV518KDoc& doc, const std::vector<Expected>& expected)
{
    std::list<CNeedlePoint> list;
    doc.BuildNeedlePointList(list);
    ASSERT_EQ(list.size(), expected.size());
    std::size_t i = 0;
    for (const CNeedlePoint& p : list) {
        const Expected& e = expected[i];
        EXPECT_EQ(p.x, e.x) << "point " << i;
        EXPECT_EQ(p.y, e.y) << "point " << i;
        EXPECT_EQ(p.m_StitchOrFeed, e.kind) << "point " << i;
        EXPECT_EQ(p.m_CodeFlags, e.flags) << "point " << i;
        EXPECT_EQ(p.m_BasteConnection, e.baste) << "point " << i;
        ++i;
    }
}

COutline Connected(COutline outline, WORD connection, int firstKind = S)
{
    outline.m_Connection = connection;
    outline.m_NeedlePoints.front().m_StitchOrFeed = firstKind;
    return outline;
}
} // namespace

// The first outline starts on the start point: one feed there carries its codes, no trim.
TEST(NeedlePointList, StartPointFeedCarriesTheFirstPointsCodes)
{
    auto doc = MakeDoc();
    COutline outline = MakeStitchOutline({{0, 0}, {100, 0}, {100, 100}});
    outline.m_NeedlePoints[0].m_CodeFlags = kCodeOption1;
    outline.m_NeedlePoints[0].m_BasteConnection = 1; // never taken from the outline
    doc->AddOutline(outline, false);
    doc->m_StartPoint = CPoint(16384, 16384);
    ExpectList(*doc, {{0, 0, F, kCodeOption1}, {100, 0, S}, {100, 100, S}});
}

// Elsewhere: the starting feed trims and the first needle point becomes a feed.
TEST(NeedlePointList, StartPointFeedTrimsWhenTheDesignStartsElsewhere)
{
    auto doc = MakeDoc();
    doc->AddOutline(Connected(MakeStitchOutline({{200, 0}, {300, 0}}), COutline::kConnectStitch), false);
    doc->m_StartPoint = CPoint(16384, 16384);
    ExpectList(*doc, {{0, 0, F, kCodeTrim}, {200, 0, F}, {300, 0, S}});
}

// The sewing start point lowers odd coordinates, so a first point one unit off an odd
// start still meets the start point.
TEST(NeedlePointList, OddFirstPointMeetsTheStartPointThroughViewUnits)
{
    auto doc = MakeDoc();
    doc->AddOutline(MakeStitchOutline({{1, -1}, {100, 0}}), false);
    doc->m_StartPoint = CPoint(16384, 16383); // model (0, -2)
    ExpectList(*doc, {{0, -2, F}, {100, 0, S}});
}

TEST(NeedlePointList, FeedConnectionTrimsAndFeeds)
{
    auto doc = MakeDoc();
    doc->AddOutline(MakeStitchOutline({{0, 0}, {100, 0}}), false);
    doc->AddOutline(Connected(MakeStitchOutline({{500, 0}, {600, 0}}), COutline::kConnectFeed), false);
    ExpectList(*doc, {{0, 0, F}, {100, 0, S, kCodeTrim}, {500, 0, F}, {600, 0, S}});
}

// A stitched connection is sewn up to the maximum length (1016 units, measured to the
// needle point itself) and becomes trim plus feed beyond it.
TEST(NeedlePointList, StitchConnectionUpToTheMaximumLength)
{
    {
        auto doc = MakeDoc();
        doc->AddOutline(MakeStitchOutline({{0, 0}, {100, 0}}), false);
        doc->AddOutline(Connected(MakeStitchOutline({{1116, 0}, {1200, 0}}), COutline::kConnectStitch),
                        false);
        ExpectList(*doc, {{0, 0, F}, {100, 0, S}, {1116, 0, S}, {1200, 0, S}});
    }
    {
        auto doc = MakeDoc();
        doc->AddOutline(MakeStitchOutline({{0, 0}, {100, 0}}), false);
        doc->AddOutline(Connected(MakeStitchOutline({{1117, 0}, {1200, 0}}), COutline::kConnectStitch),
                        false);
        ExpectList(*doc, {{0, 0, F}, {100, 0, S, kCodeTrim}, {1117, 0, F}, {1200, 0, S}});
    }
    {
        // Within the length the point keeps its own kind, a feed included.
        auto doc = MakeDoc();
        doc->AddOutline(MakeStitchOutline({{0, 0}, {100, 0}}), false);
        doc->AddOutline(Connected(MakeStitchOutline({{300, 0}, {400, 0}}), COutline::kConnectStitch, F),
                        false);
        ExpectList(*doc, {{0, 0, F}, {100, 0, S}, {300, 0, F}, {400, 0, S}});
    }
}

TEST(NeedlePointList, BasteConnectionFeedsWithoutTrim)
{
    auto doc = MakeDoc();
    doc->AddOutline(MakeStitchOutline({{0, 0}, {100, 0}}), false);
    doc->AddOutline(Connected(MakeStitchOutline({{500, 0}, {600, 0}}), COutline::kConnectBaste), false);
    ExpectList(*doc, {{0, 0, F}, {100, 0, S}, {500, 0, F, 0, 1}, {600, 0, S}});
}

// Running stitches at the outline's running pitch (2.0 mm = 160 units) divide the
// 400-unit gap equally into three stitches: 233.33 and 366.67 rounded.
TEST(NeedlePointList, RunningConnectionSewsRunningStitches)
{
    auto doc = MakeDoc();
    doc->AddOutline(MakeStitchOutline({{0, 0}, {100, 0}}), false);
    COutline second = Connected(MakeStitchOutline({{500, 0}, {600, 0}}), COutline::kConnectRunning);
    second.m_Property.m_RunningPitch = 20;
    doc->AddOutline(second, false);
    ExpectList(*doc, {{0, 0, F}, {100, 0, S}, {233, 0, S}, {367, 0, S}, {500, 0, S}, {600, 0, S}});
}

// A first point nearer than the minimum pitch merges into the point before; then a
// second point farther than the maximum pitch becomes a feed.
TEST(NeedlePointList, NearFirstPointMergesAndFarSecondPointFeeds)
{
    auto doc = MakeDoc();
    doc->AddOutline(MakeStitchOutline({{0, 0}, {100, 0}}), false);
    COutline second = Connected(MakeStitchOutline({{102, 0}, {1200, 0}, {1300, 0}}), COutline::kConnectFeed);
    second.m_NeedlePoints[0].m_CodeFlags = kCodeTack;
    doc->AddOutline(second, false);
    ExpectList(*doc, {{0, 0, F}, {100, 0, S, kCodeTack}, {1200, 0, F}, {1300, 0, S}});
}

TEST(NeedlePointList, ColourChangeTrimsAndStopsNeedleUpOnThePointBefore)
{
    auto doc = MakeDoc();
    doc->AddOutline(MakeStitchOutline({{0, 0}, {100, 0}}), false);
    doc->AddOutline(Connected(MakeStitchOutline({{200, 0}, {300, 0}}, 2), COutline::kConnectStitch), false);
    ExpectList(*doc, {{0, 0, F}, {100, 0, S, kCodeTrim | kCodeStopUpper}, {200, 0, S}, {300, 0, S}});
}

TEST(NeedlePointList, OutlinesOfOnePointAreSkippedAndDuplicatesMerge)
{
    auto doc = MakeDoc();
    doc->AddOutline(MakeStitchOutline({{0, 0}, {100, 0}, {100, 0}}), false);
    doc->AddOutline(MakeStitchOutline({{5000, 5000}}), false);
    doc->AddOutline(Connected(MakeStitchOutline({{150, 0}, {200, 0}}), COutline::kConnectStitch), false);
    ExpectList(*doc, {{0, 0, F}, {100, 0, S}, {150, 0, S}, {200, 0, S}});

    CQV518KDoc empty;
    std::list<CNeedlePoint> list{CNeedlePoint()};
    empty.BuildNeedlePointList(list);
    EXPECT_TRUE(list.empty());
}

// The records of a small design, worked by hand from the record layout: moves of
// code 32 (stitch) with dx, dy; the point's codes after its move (trim 1700, stop
// needle upper 1102, tack 1200); a 1-unit stitch (under the minimum of 2 view-scaled
// units) merged into the move before it; the end record 4.
TEST(StitchOutput, SmallDesignGivesTheseBytes)
{
    auto doc = MakeDoc();
    doc->AddOutline(MakeStitchOutline({{0, 0}, {100, 0}, {100, -50}}), false);
    COutline second =
        Connected(MakeStitchOutline({{300, -50}, {400, -50}, {401, -50}}, 2), COutline::kConnectStitch);
    second.m_NeedlePoints[2].m_CodeFlags = kCodeTack;
    doc->AddOutline(second, false);

    CStitchDataArray records(3); // replaced whole
    ASSERT_TRUE(doc->BuildStitchDataArray(records));
    const QByteArray expected = QByteArray::fromHex("20000000"
                                                    "64000000"
                                                    "00000000"
                                                    "00000000" // stitch (100, 0)
                                                    "20000000"
                                                    "00000000"
                                                    "ceffffff"
                                                    "00000000" // stitch (0, -50)
                                                    "a4060000"
                                                    "00000000"
                                                    "00000000"
                                                    "00000000" // trim
                                                    "4e040000"
                                                    "00000000"
                                                    "00000000"
                                                    "00000000" // stop needle upper
                                                    "20000000"
                                                    "c8000000"
                                                    "00000000"
                                                    "00000000" // stitch (200, 0)
                                                    "20000000"
                                                    "65000000"
                                                    "00000000"
                                                    "00000000" // stitch (100 + 1, 0)
                                                    "b0040000"
                                                    "00000000"
                                                    "00000000"
                                                    "00000000" // tack
                                                    "04000000"
                                                    "00000000"
                                                    "00000000"
                                                    "00000000"); // end
    EXPECT_EQ(StitchDataToBytes(records).toHex(), expected.toHex());
}

TEST(StitchOutput, NothingToConvertLeavesTheArray)
{
    auto doc = MakeDoc();
    CStitchDataArray records(2);
    records[0].code = 77;
    EXPECT_FALSE(doc->BuildStitchDataArray(records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].code, 77);
}

TEST(CodeText, CountsAndSummary)
{
    {
        CQV518KDoc empty;
        int stitches = -1, feeds = -1, points = -1;
        QString text = QStringLiteral("x");
        empty.GetCodeText(&stitches, &feeds, &points, &text);
        EXPECT_EQ(stitches, 0);
        EXPECT_EQ(feeds, 0);
        EXPECT_EQ(points, 0);
        EXPECT_TRUE(text.isEmpty());
    }
    {
        // The starting feed and two stitches.
        auto doc = MakeDoc();
        doc->AddOutline(MakeStitchOutline({{0, 0}, {100, 0}, {100, 100}}), false);
        int stitches = 0, feeds = 0, points = 0;
        QString text;
        doc->GetCodeText(&stitches, &feeds, &points, &text);
        EXPECT_EQ(stitches, 2);
        EXPECT_EQ(feeds, 0);
        EXPECT_EQ(points, 3);
        EXPECT_TRUE(text.isEmpty());
    }
    {
        // F(0,0) trim, F(200,0), S(300,0) trim+stop, F(500,0) S(600,0), by hand:
        // stitches 2, feeds 2; points: 2nd point feed (none), S(300) after trim+feed +2,
        // F(500) after a trimmed point none, S(600) after trim+feed +2.
        auto doc = MakeDoc();
        COutline first = Connected(MakeStitchOutline({{200, 0}, {300, 0}}), COutline::kConnectStitch);
        first.m_NeedlePoints[1].m_Triggers[0].on = 1;
        first.m_NeedlePoints[1].m_Triggers[3].off = 1;
        first.m_NeedlePoints[1].m_AbsTensionSet = 1;
        doc->AddOutline(first, false);
        doc->AddOutline(Connected(MakeStitchOutline({{500, 0}, {600, 0}}, 2), COutline::kConnectFeed), false);
        doc->m_StartPoint = CPoint(16384, 16384);
        int stitches = 0, feeds = 0, points = 0;
        QString text;
        doc->GetCodeText(&stitches, &feeds, &points, &text);
        EXPECT_EQ(stitches, 2);
        EXPECT_EQ(feeds, 2);
        EXPECT_EQ(points, 4);
        EXPECT_EQ(text, QStringLiteral("Split: 1 Trigger: 2 Trim: 2 Thread Tension (Absolute): 1 "));
    }
}
