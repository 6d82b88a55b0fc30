#include "OutlineEditTestSupport.h"

using namespace edittest;

namespace {

struct JoinCase
{
    const char* name;
    CPunchPointArray mine;
    CPunchPointArray other;
    bool otherAfter, atOtherStart;
    bool joined;
    std::vector<CPoint> positions; // the vertices in order
    std::vector<int> codes;
};

std::vector<CPoint> Vertices(const CPunchPointArray& pp)
{
    std::vector<CPoint> out;
    for (const CPunchPoint& p : pp)
        if (p.attribute != PP_TANGENT)
            out.push_back(p);
    return out;
}

CNeedlePoint Needle(int x, int y, int kind = kNeedleStitch, DWORD codes = 0)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_CodeFlags = codes;
    p.m_Color = 1;
    return p;
}

} // namespace

TEST(OutlineJoinPunchPoints, TableOfCodeSequences)
{
    const auto line = [](std::vector<CPoint> pts) { return stitchtest::Polyline(pts); };
    const CPunchPointArray curveA{Punch(0, 0, PP_START), T(20000, 0), Punch(100, 0, PP_CURVE), T(20000, 0)};
    const CPunchPointArray curveB{Punch(100, 0, PP_START), T(0, 20000), Punch(200, 100, PP_CURVE),
                                  T(20000, 0)};
    const std::vector<JoinCase> cases = {
        {"facing ends coincide: no doubled point",
         line({{0, 0}, {100, 0}}),
         line({{100, 0}, {100, 100}}),
         true,
         true,
         true,
         {{0, 0}, {100, 0}, {100, 100}},
         {0, 1, 1}},
        {"facing ends differ: a straight segment between",
         line({{0, 0}, {100, 0}}),
         line({{200, 0}, {200, 100}}),
         true,
         true,
         true,
         {{0, 0}, {100, 0}, {200, 0}, {200, 100}},
         {0, 1, 1, 1}},
        {"curves on both sides: a corner",
         curveA,
         curveB,
         true,
         true,
         true,
         {{0, 0}, {100, 0}, {100, 0}, {200, 100}},
         {0, 10, 7, 10, 6, 10, 6, 10}},
        {"other after, meeting at its end: reversed",
         line({{0, 0}, {100, 0}}),
         line({{100, 100}, {100, 0}}),
         true,
         false,
         true,
         {{0, 0}, {100, 0}, {100, 100}},
         {0, 1, 1}},
        {"other first, meeting at its start: reversed before mine",
         line({{0, 0}, {100, 0}}),
         line({{0, 0}, {0, 100}}),
         false,
         true,
         true,
         {{0, 100}, {0, 0}, {100, 0}},
         {0, 1, 1}},
        {"other first, meeting at its end",
         line({{0, 0}, {100, 0}}),
         line({{0, 100}, {0, 0}}),
         false,
         false,
         true,
         {{0, 100}, {0, 0}, {100, 0}},
         {0, 1, 1}},
        {"a closed other is refused",
         line({{0, 0}, {100, 0}}),
         stitchtest::Polygon({{0, 0}, {50, 50}, {0, 100}}),
         true,
         true,
         false,
         {{0, 0}, {100, 0}},
         {0, 1}},
        {"a one-record other is refused",
         line({{0, 0}, {100, 0}}),
         {Punch(5, 5, PP_START)},
         true,
         true,
         false,
         {{0, 0}, {100, 0}},
         {0, 1}},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        COutline o = MakeOutline(c.mine, COutline::kKindOpen, 0, LastVertex(c.mine));
        o.m_PunchPoints[0].selected = 1;
        const COutline before = o;
        CPunchPointArray other = c.other;
        EXPECT_EQ(o.JoinPunchPoints(other, c.otherAfter, c.atOtherStart), c.joined);
        EXPECT_EQ(Codes(o), c.codes);
        EXPECT_EQ(Vertices(o.m_PunchPoints), c.positions);
        if (!c.joined) {
            ExpectSameOutline(o, before);
            EXPECT_EQ(other, c.other);
            continue;
        }
        ExpectWellFormed(o);
        EXPECT_EQ(o.m_StartIndex, 0);
        EXPECT_EQ(o.m_EndIndex, LastVertex(o.m_PunchPoints));
        for (const CPunchPoint& p : o.m_PunchPoints)
            EXPECT_EQ(p.selected, 0);
    }
}

TEST(OutlineJoinPunchPoints, ClosedAndStitchOnlyOutlinesAreRefused)
{
    COutline closed = MakeOutline(stitchtest::Polygon({{0, 0}, {100, 0}, {0, 100}}), COutline::kKindClosed);
    CPunchPointArray other = stitchtest::Polyline({{0, 0}, {50, 50}});
    EXPECT_FALSE(closed.JoinPunchPoints(other, true, true));
    COutline stitches;
    stitches.m_DataType = COutline::kDataStitchOnly;
    EXPECT_FALSE(stitches.JoinPunchPoints(other, true, true));
}

// Joined, two paths of 40,000 points would end at record 79,999, which no 16-bit end
// index names (it would wrap to 14,463, a point in the middle): the join is refused and
// both stay as they were. At the limit itself, record 32,767, it is made.
TEST(OutlineJoinPunchPoints, JoinsPastTheLastIndexAreRefused)
{
    const auto path = [](int y, int count) {
        CPunchPointArray points;
        for (int i = 0; i < count; ++i)
            points.push_back(Punch(-20000 + i, y + i % 2, i == 0 ? PP_START : PP_LINE));
        return points;
    };
    COutline o = MakeOutline(path(0, 40000), COutline::kKindOpen, 0, 39999);
    CPunchPointArray other = path(100, 40000);
    const COutline before = o;
    const CPunchPointArray otherBefore = other;
    EXPECT_FALSE(o.JoinPunchPoints(other, true, true));
    ExpectSameOutline(o, before);
    EXPECT_EQ(other, otherBefore);

    COutline fits = MakeOutline(path(0, 30000), COutline::kKindOpen, 0, 29999);
    CPunchPointArray rest = path(100, 2768);
    ASSERT_TRUE(fits.JoinPunchPoints(rest, true, true));
    EXPECT_EQ(fits.m_PunchPoints.size(), 32768u);
    EXPECT_EQ(fits.m_EndIndex, 32767);
    CPunchPointArray more = path(200, 2);
    EXPECT_FALSE(fits.JoinPunchPoints(more, true, true));
}

TEST(OutlineCloseOutline, AddsOrConvertsTheClosingRecord)
{
    // Last point elsewhere: a closing line.
    COutline o = MakeOutline(stitchtest::Polyline({{0, 0}, {100, 0}, {100, 100}}), COutline::kKindOpen, 0, 2);
    ASSERT_TRUE(o.CloseOutline());
    EXPECT_EQ(Codes(o), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(o.m_Kind, COutline::kKindClosed);
    EXPECT_EQ(o.m_EndIndex, 0);
    ExpectWellFormed(o);
    // Last point on the first: it becomes the closing record, stored at (0, 0).
    COutline on = MakeOutline(stitchtest::Polyline({{10, 10}, {100, 0}, {100, 100}, {10, 10}}),
                              COutline::kKindOpen, 0, 3);
    ASSERT_TRUE(on.CloseOutline());
    EXPECT_EQ(Codes(on), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(CPoint(on.m_PunchPoints[3]), CPoint(0, 0));
    // A curve ending elsewhere: the closing line comes after its tangent.
    COutline curve = MakeOutline(stitchtest::Curve({{0, 0}, {100, 50}, {200, 0}}), COutline::kKindOpen, 0, 4);
    ASSERT_TRUE(curve.CloseOutline());
    EXPECT_EQ(Codes(curve), (std::vector<int>{0, 10, 6, 10, 6, 10, 2}));
    // A curve ending on the first point: a closing curve.
    COutline loop = MakeOutline(stitchtest::Curve({{0, 0}, {100, 50}, {0, 0}}), COutline::kKindOpen, 0, 4);
    ASSERT_TRUE(loop.CloseOutline());
    EXPECT_EQ(Codes(loop), (std::vector<int>{0, 10, 6, 10, 8, 10}));
    // Closing a closed outline again is refused.
    const COutline before = o;
    EXPECT_FALSE(o.CloseOutline());
    ExpectSameOutline(o, before);
}

TEST(OutlineJoinNeedlePoints, JointRules)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    o.m_Color = 7;
    o.m_NeedlePoints = {Needle(0, 0, kNeedleFeed), Needle(100, 0)};
    // Facing ends coincide: one point carries both codes.
    CNeedlePointArray other{Needle(100, 0, kNeedleFeed, kCodeTrim), Needle(200, 0)};
    ASSERT_TRUE(o.JoinNeedlePoints(other, true, true));
    ASSERT_EQ(o.m_NeedlePoints.size(), 3u);
    EXPECT_EQ(o.m_NeedlePoints[1].m_CodeFlags, kCodeTrim);
    EXPECT_EQ(o.m_NeedlePoints[2].x, 200);
    for (const CNeedlePoint& p : o.m_NeedlePoints)
        EXPECT_EQ(p.m_Color, 7);

    // Ends apart, the other's second move a feed: the connecting move is a feed and
    // the trim it carries goes before it as well.
    COutline a;
    a.m_DataType = COutline::kDataStitchOnly;
    a.m_NeedlePoints = {Needle(0, 0, kNeedleFeed), Needle(100, 0)};
    CNeedlePointArray b{Needle(500, 0, kNeedleStitch, kCodeTrim), Needle(600, 0, kNeedleFeed)};
    ASSERT_TRUE(a.JoinNeedlePoints(b, true, true));
    ASSERT_EQ(a.m_NeedlePoints.size(), 4u);
    EXPECT_EQ(a.m_NeedlePoints[2].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(a.m_NeedlePoints[1].m_CodeFlags, kCodeTrim);

    // Ends apart, stitches on both sides: a stitch connects them.
    COutline s;
    s.m_DataType = COutline::kDataStitchOnly;
    s.m_NeedlePoints = {Needle(0, 0), Needle(100, 0)};
    CNeedlePointArray t{Needle(300, 0, kNeedleFeed), Needle(400, 0)};
    // Other first, meeting at its start: it is reversed and put before.
    ASSERT_TRUE(s.JoinNeedlePoints(t, false, true));
    ASSERT_EQ(s.m_NeedlePoints.size(), 4u);
    EXPECT_EQ(s.m_NeedlePoints[0].x, 400);
    EXPECT_EQ(s.m_NeedlePoints[1].x, 300);
    EXPECT_EQ(s.m_NeedlePoints[2].x, 0);
    EXPECT_EQ(s.m_NeedlePoints[2].m_StitchOrFeed, kNeedleStitch);
    EXPECT_EQ(t[0].x, 400);
}

TEST(OutlineChangeDataType, StitchToFeedAndBack)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    o.m_NeedlePoints = {Needle(0, 0, kNeedleFeed), Needle(480, 0), Needle(480, 100)};
    o.m_NeedlePoints[0].m_Speed = 0x4;
    o.UpdateGeometry();
    // A stitch becomes a feed with a trim before it.
    ASSERT_TRUE(o.ChangeDataType(0, 3.0, 12.7, 0.1, 0.025));
    EXPECT_EQ(o.m_NeedlePoints[1].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(o.m_NeedlePoints[0].m_CodeFlags, kCodeTrim);
    // The last needle point has no move after it.
    EXPECT_FALSE(o.ChangeDataType(2, 3.0, 12.7, 0.1, 0.025));
    // A feed fills with stitches at the pitch: 3.0 mm is 240 model units at scale 0.025.
    ASSERT_TRUE(o.ChangeDataType(0, 3.0, 12.7, 0.1, 0.025));
    ASSERT_EQ(o.m_NeedlePoints.size(), 4u);
    EXPECT_EQ(CPoint(o.m_NeedlePoints[1]), CPoint(240, 0));
    EXPECT_EQ(CPoint(o.m_NeedlePoints[2]), CPoint(480, 0));
    EXPECT_EQ(o.m_NeedlePoints[1].m_StitchOrFeed, kNeedleStitch);
    EXPECT_EQ(o.m_NeedlePoints[2].m_StitchOrFeed, kNeedleStitch);
    // The start keeps its own kind and codes; the trim before the feed went with it.
    EXPECT_EQ(o.m_NeedlePoints[0].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(o.m_NeedlePoints[0].m_CodeFlags, 0u);
    EXPECT_EQ(o.m_NeedlePoints[0].m_Speed, 0x4);
    EXPECT_EQ(o.m_NeedleRect, CRect(0, 0, 480, 100));
}

TEST(OutlineChangeDataType, PitchFieldTruncates)
{
    // 2.35 mm gives running pitch 23: 184 model units at scale 0.025, so a feed of
    // 368 units becomes two stitches.
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    o.m_NeedlePoints = {Needle(0, 0), Needle(368, 0, kNeedleFeed, kCodeTrim)};
    ASSERT_TRUE(o.ChangeDataType(0, 2.35, 12.7, 0.1, 0.025));
    ASSERT_EQ(o.m_NeedlePoints.size(), 3u);
    EXPECT_EQ(o.m_NeedlePoints[1].x, 184);
    // The feed's own trim stays on its end.
    EXPECT_EQ(o.m_NeedlePoints[2].m_CodeFlags, kCodeTrim);
    // A failing generation (no usable pitch) leaves one stitch for the feed.
    COutline f;
    f.m_DataType = COutline::kDataStitchOnly;
    f.m_NeedlePoints = {Needle(0, 0, kNeedleFeed, kCodeTrim), Needle(368, 0, kNeedleFeed)};
    ASSERT_TRUE(f.ChangeDataType(0, 0.0, 12.7, 0.1, 0.025));
    ASSERT_EQ(f.m_NeedlePoints.size(), 2u);
    EXPECT_EQ(f.m_NeedlePoints[1].m_StitchOrFeed, kNeedleStitch);
    EXPECT_EQ(f.m_NeedlePoints[0].m_CodeFlags, 0u);
}
