#include "OutlineEditTestSupport.h"

#include "model/CheckedIndex.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"

#include <QImage>

using namespace edittest;

namespace {

// Records shared by the tables: an arc through (0, 0), (100, 100), (200, 0) on the
// circle about (100, 0) of radius 100, and a curve into a corner at (300, 0).
CPunchPointArray ArcPath()
{
    return {Punch(0, 0, PP_START), Punch(100, 100, PP_ARC_MIDDLE), Punch(200, 0, PP_ARC_END)};
}

CPunchPointArray CornerPath()
{
    return {Punch(0, 0, PP_START),   T(20000, 0), Punch(300, 0, PP_CURVE_CORNER), T(0, 20000),
            Punch(300, 0, PP_CURVE), T(0, 20000), Punch(300, 300, PP_CURVE),      T(0, 20000)};
}

struct InsertCase
{
    const char* name;
    CPunchPointArray points;
    short kind;
    int start, end;
    int index;
    bool after;
    int result;
    std::vector<int> codes;
    int newStart, newEnd;
};

} // namespace

TEST(OutlineInsertPunchPoint, TableOfCodeSequences)
{
    const std::vector<InsertCase> cases = {
        {"after the start of a three-record arc",
         ArcPath(),
         COutline::kKindOpen,
         0,
         2,
         0,
         true,
         0,
         {0, 5, 3, 5, 3},
         0,
         4},
        {"after an arc's start, an index on its middle following it",
         ArcPath(),
         COutline::kKindOpen,
         1,
         2,
         0,
         true,
         0,
         {0, 5, 3, 5, 3},
         2,
         4},
        {"after an arc's middle point",
         ArcPath(),
         COutline::kKindOpen,
         0,
         2,
         1,
         true,
         2,
         {0, 5, 3, 5, 3},
         0,
         4},
        {"before an arc's end", ArcPath(), COutline::kKindOpen, 0, 2, 2, false, 4, {0, 5, 3, 5, 3}, 0, 4},
        {"on the segment to a closing line",
         stitchtest::Polygon({{0, 0}, {100, 0}, {100, 100}}),
         COutline::kKindClosed,
         0,
         0,
         2,
         true,
         2,
         {0, 1, 1, 1, 2},
         0,
         0},
        {"after a curve point",
         stitchtest::Curve({{0, 0}, {100, 50}, {200, 0}}),
         COutline::kKindOpen,
         0,
         4,
         2,
         true,
         2,
         {0, 10, 6, 10, 6, 10, 6, 10},
         0,
         6},
        {"before a corner's repeated position",
         CornerPath(),
         COutline::kKindOpen,
         0,
         6,
         4,
         false,
         6,
         {0, 10, 6, 10, 7, 10, 6, 10, 6, 10},
         0,
         8},
        {"before a line vertex",
         stitchtest::Polyline({{0, 0}, {100, 0}, {100, 100}}),
         COutline::kKindOpen,
         1,
         2,
         1,
         false,
         2,
         {0, 1, 1, 1},
         2,
         3},
        {"after the last point of an open outline",
         stitchtest::Polyline({{0, 0}, {100, 0}}),
         COutline::kKindOpen,
         0,
         1,
         1,
         true,
         -1,
         {0, 1},
         0,
         1},
        {"before the first point",
         stitchtest::Polyline({{0, 0}, {100, 0}}),
         COutline::kKindOpen,
         0,
         1,
         0,
         false,
         -1,
         {0, 1},
         0,
         1},
        {"on a segment of 5 units",
         stitchtest::Polyline({{0, 0}, {3, 4}, {100, 4}}),
         COutline::kKindOpen,
         0,
         2,
         0,
         true,
         -1,
         {0, 1, 1},
         0,
         2},
        {"on a corner's zero-length piece",
         CornerPath(),
         COutline::kKindOpen,
         0,
         6,
         2,
         true,
         -1,
         {0, 10, 7, 10, 6, 10, 6, 10},
         0,
         6},
        {"into an arc whose points lie in a line",
         {Punch(0, 0, PP_START), Punch(100, 0, PP_ARC_MIDDLE), Punch(200, 0, PP_ARC_END)},
         COutline::kKindOpen,
         0,
         2,
         0,
         true,
         -1,
         {0, 5, 3},
         0,
         2},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        COutline o = MakeOutline(c.points, c.kind, c.start, c.end);
        const COutline before = o;
        EXPECT_EQ(o.InsertPunchPoint(c.index, c.after), c.result);
        EXPECT_EQ(Codes(o), c.codes);
        EXPECT_EQ(o.m_StartIndex, c.newStart);
        EXPECT_EQ(o.m_EndIndex, c.newEnd);
        if (c.result < 0) {
            // Refused: only the requested record's selected flag is set.
            COutline expected = before;
            expected.m_PunchPoints[static_cast<std::size_t>(c.index)].selected = 1;
            ExpectSameOutline(o, expected);
        } else {
            ExpectWellFormed(o);
            EXPECT_EQ(o.m_PunchPoints[static_cast<std::size_t>(c.result)].selected, 1);
            EXPECT_EQ(CPoint(o.m_PunchPoints[static_cast<std::size_t>(c.result)]),
                      CPoint(before.m_PunchPoints[static_cast<std::size_t>(c.index)]));
        }
    }
}

TEST(OutlineInsertPunchPoint, NewPointsLieOnTheSplitElement)
{
    // Arc: the old middle becomes an arc end, and both new middles lie on the circle.
    COutline arc = MakeOutline(ArcPath(), COutline::kKindOpen, 0, 2);
    ASSERT_EQ(arc.InsertPunchPoint(0, true), 0);
    EXPECT_EQ(CPoint(arc.m_PunchPoints[2]), CPoint(100, 100));
    for (int k : {1, 3}) {
        const CPoint p = arc.m_PunchPoints[static_cast<std::size_t>(k)];
        EXPECT_NEAR(std::hypot(p.x - 100.0, p.y - 0.0), 100.0, 1.5) << k;
    }
    // The first new middle lies between the start and the old middle, the second after it.
    EXPECT_LT(arc.m_PunchPoints[1].x, 100);
    EXPECT_GT(arc.m_PunchPoints[3].x, 100);

    // Line: the midpoint, rounded half away from zero.
    COutline line = MakeOutline(stitchtest::Polyline({{0, 0}, {101, 51}}), COutline::kKindOpen, 0, 1);
    ASSERT_EQ(line.InsertPunchPoint(0, true), 0);
    EXPECT_EQ(CPoint(line.m_PunchPoints[1]), CPoint(51, 26));

    // Closing line: the new vertex lies between the last vertex and record 0.
    COutline closed = MakeOutline(stitchtest::Polygon({{0, 0}, {100, 0}, {100, 100}}), COutline::kKindClosed);
    ASSERT_EQ(closed.InsertPunchPoint(2, true), 2);
    EXPECT_EQ(CPoint(closed.m_PunchPoints[3]), CPoint(50, 50));

    // Curve: the new point is the curve's middle; symmetric S-less arch gives x = 100.
    COutline curve =
        MakeOutline({Punch(0, 0, PP_START), T(14142, -14142), Punch(200, 0, PP_CURVE), T(14142, 14142)},
                    COutline::kKindOpen, 0, 2);
    ASSERT_EQ(curve.InsertPunchPoint(0, true), 0);
    EXPECT_EQ(Codes(curve), (std::vector<int>{0, 10, 6, 10, 6, 10}));
    EXPECT_NEAR(curve.m_PunchPoints[2].x, 100, 1);
    EXPECT_LT(curve.m_PunchPoints[2].y, 0);
    // Its tangent runs level at the top of the arch.
    EXPECT_NEAR(curve.m_PunchPoints[3].x, 20000, 2);
    EXPECT_NEAR(curve.m_PunchPoints[3].y, 0, 20);
}

TEST(OutlineInsertPunchPoint, OtherSelectionsStayAndTheResultFollowsTheRecord)
{
    COutline o = MakeOutline(ArcPath(), COutline::kKindOpen, 0, 2);
    o.m_PunchPoints[0].selected = 1;
    // Record 1 is asked for; record 0 was selected before and stays so.
    EXPECT_EQ(o.InsertPunchPoint(1, true), 2);
    EXPECT_EQ(o.m_PunchPoints[0].selected, 1);
    EXPECT_EQ(o.m_PunchPoints[2].selected, 1);
    EXPECT_EQ(o.m_PunchPoints[1].selected, 0);
}

TEST(OutlineInsertPunchPoint, CirclesAndStitchOnlyOutlinesAreRefused)
{
    COutline circle = MakeOutline(stitchtest::CentreCircle({0, 0}, {500, 0}), COutline::kKindCircle);
    EXPECT_EQ(circle.InsertPunchPoint(0, true), -1);
    EXPECT_EQ(circle.m_PunchPoints.size(), 2u);
    COutline o = MakeOutline(stitchtest::Polyline({{0, 0}, {100, 0}}));
    EXPECT_THROW(o.InsertPunchPoint(5, true), CInvalidArgumentException);
}

namespace {

CNeedlePoint InsertionNeedle(int x, int y, int kind = kNeedleStitch, DWORD codes = 0)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_CodeFlags = codes;
    p.m_Color = 3;
    return p;
}

} // namespace

TEST(OutlineInsertNeedlePoint, AtTheMiddleOfAStitch)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    o.m_NeedlePoints = {InsertionNeedle(0, 0, kNeedleFeed), InsertionNeedle(100, 0, kNeedleFeed, kCodeTrim),
                        InsertionNeedle(106, 0), InsertionNeedle(111, 0)};
    o.UpdateGeometry();
    // After point 0: the new point takes point 1's kind, colour and trim.
    ASSERT_TRUE(o.InsertNeedlePointAtMid(0, true));
    ASSERT_EQ(o.m_NeedlePoints.size(), 5u);
    EXPECT_EQ(CPoint(o.m_NeedlePoints[1]), CPoint(50, 0));
    EXPECT_EQ(o.m_NeedlePoints[1].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(o.m_NeedlePoints[1].m_Color, 3);
    EXPECT_EQ(o.m_NeedlePoints[1].m_CodeFlags, kCodeTrim);
    EXPECT_EQ(o.m_NeedlePoints[2].m_CodeFlags, kCodeTrim);
    EXPECT_FALSE(o.m_StitchesEdited);
    // Before point 3 (the stitch 106 -> 111 is 5 units): refused; 100 -> 106 is 6: accepted.
    const COutline before = o;
    EXPECT_FALSE(o.InsertNeedlePointAtMid(4, false));
    ExpectSameOutline(o, before);
    EXPECT_TRUE(o.InsertNeedlePointAtMid(3, false));
    EXPECT_EQ(CPoint(o.m_NeedlePoints[3]), CPoint(103, 0));
    // After the last point: nothing.
    EXPECT_FALSE(o.InsertNeedlePointAtMid(static_cast<int>(o.m_NeedlePoints.size()) - 1, true));
}

TEST(OutlineInsertNeedlePoint, OnAClickedStitch)
{
    QImage image(400, 400, QImage::Format_RGB32);
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(16384 - 200, 16384 - 200);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, 1);

    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    o.m_NeedlePoints = {InsertionNeedle(0, 0, kNeedleStitch, kCodeTrim), InsertionNeedle(200, 0, kNeedleFeed),
                        InsertionNeedle(200, 200)};
    o.UpdateGeometry();
    // View (16434, 16390) is model (100, 12): the foot on the feed is (100, 0).
    ASSERT_TRUE(o.InsertNeedlePointOnStitch(&dc, CPoint(16434, 16390), true, true, 0));
    ASSERT_EQ(o.m_NeedlePoints.size(), 4u);
    EXPECT_EQ(CPoint(o.m_NeedlePoints[1]), CPoint(100, 0));
    EXPECT_EQ(o.m_NeedlePoints[1].m_StitchOrFeed, kNeedleFeed);
    // A feed after a trimmed point keeps the trim before it.
    EXPECT_EQ(o.m_NeedlePoints[1].m_CodeFlags, kCodeTrim);
    EXPECT_TRUE(o.m_StitchesEdited);
    // A click on the stitch's end inserts nothing; nor does a stitch the click misses.
    const COutline before = o;
    EXPECT_FALSE(o.InsertNeedlePointOnStitch(&dc, CPoint(16484, 16384), true, true, 2));
    EXPECT_FALSE(o.InsertNeedlePointOnStitch(&dc, CPoint(16434, 16390), true, true, 2));
    ExpectSameOutline(o, before);
}

// A closing record only repeats record 0's position: an index on it names record 0
// once an edit is committed, as a fresh closed outline has it.
TEST(OutlineInsertPunchPoint, AnIndexOnAClosingRecordGoesToRecordZero)
{
    COutline o =
        MakeOutline(stitchtest::Polygon({{0, 0}, {100, 0}, {100, 100}}), COutline::kKindClosed, 1, 3);
    ASSERT_EQ(o.InsertPunchPoint(1, true), 1);
    EXPECT_EQ(Codes(o), (std::vector<int>{0, 1, 1, 1, 2}));
    EXPECT_EQ(o.m_StartIndex, 1);
    EXPECT_EQ(o.m_EndIndex, 0);
}
