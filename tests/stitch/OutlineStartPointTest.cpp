#include "OutlineEditTestSupport.h"

#include "model/PlaneGeometry.h"

#include <tuple>

using namespace edittest;

TEST(OutlineReverseDirection, OpenLineSwapsStartAndEnd)
{
    COutline o = MakeOutline(stitchtest::Polyline({{0, 0}, {100, 0}, {100, 100}}), COutline::kKindOpen, 0, 2);
    o.m_PunchPoints[1].selected = 1;
    ASSERT_TRUE(o.ReverseDirection());
    EXPECT_EQ(Codes(o), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(CPoint(o.m_PunchPoints[0]), CPoint(100, 100));
    EXPECT_EQ(o.m_StartIndex, 0);
    EXPECT_EQ(o.m_EndIndex, 2);
    for (const CPunchPoint& p : o.m_PunchPoints)
        EXPECT_EQ(p.selected, 0);
}

TEST(OutlineReverseDirection, IndicesFollowTheirPoints)
{
    struct Case
    {
        int start, end;
        CPoint newStart, newEnd;
    };
    // A (0,0) B (100,0) C (100,100) D (0,100): reversed D C B A.
    const CPunchPointArray pp = stitchtest::Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    for (const Case& c : {Case{1, 3, {0, 100}, {100, 0}}, Case{3, 1, {0, 100}, {100, 0}},
                          Case{2, 2, {100, 100}, {100, 100}}}) {
        COutline o = MakeOutline(pp, COutline::kKindOpen, c.start, c.end);
        ASSERT_TRUE(o.ReverseDirection());
        // The old end point is now the start point and the old start the end.
        EXPECT_EQ(CPoint(o.m_PunchPoints[static_cast<std::size_t>(o.m_StartIndex)]),
                  c.start == c.end ? c.newStart : CPoint(pp[static_cast<std::size_t>(c.end)]));
        EXPECT_EQ(CPoint(o.m_PunchPoints[static_cast<std::size_t>(o.m_EndIndex)]),
                  c.start == c.end ? c.newEnd : CPoint(pp[static_cast<std::size_t>(c.start)]));
    }
}

TEST(OutlineReverseDirection, CirclesToggleTheFlagAndReverseTheirStitches)
{
    COutline o = MakeOutline(stitchtest::CentreCircle({0, 0}, {1000, 0}), COutline::kKindCircle, 1, 1);
    ASSERT_EQ(o.GenerateStitches(12.7, 0.1, 0.025), 0);
    const COutline original = o;
    const CNeedlePointArray needles = o.m_NeedlePoints;
    ASSERT_TRUE(o.ReverseDirection());
    EXPECT_EQ(o.m_Reverse, 1);
    EXPECT_EQ(o.m_PunchPoints, original.m_PunchPoints);
    EXPECT_EQ(CPoint(o.m_NeedlePoints.front()), CPoint(needles.back()));
    ASSERT_TRUE(o.ReverseDirection());
    EXPECT_EQ(o.m_Reverse, 0);
    EXPECT_EQ(Codes(o), Codes(original));
}

TEST(OutlineReverseDirection, StitchOnlyOutlines)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    CNeedlePoint p;
    p.x = 10;
    o.m_NeedlePoints = {p};
    o.UpdateGeometry();
    const COutline before = o;
    ASSERT_TRUE(o.ReverseDirection());
    ExpectSameOutline(o, before);
}

TEST(OutlineRegenerateFromPoint, StartsAtTheNearestNeedlePoint)
{
    COutline o = MakeOutline(stitchtest::Polygon({{-800, -800}, {800, -800}, {800, 800}, {-800, 800}}),
                             COutline::kKindClosed);
    o.m_Connection = COutline::kConnectFeed;
    ASSERT_EQ(o.GenerateStitches(12.7, 0.1, 0.025), 0);
    const CNeedlePoint third = o.m_NeedlePoints[3];
    CPoint click = third;
    click.x += 4;
    ModelToView(&click);
    EXPECT_GE(o.RegenerateFromPoint(click.x, click.y, 12.7, 0.1, 0.025), 0);
    EXPECT_EQ(CPoint(o.m_NeedlePoints.front()), CPoint(third));
    EXPECT_EQ(o.m_NeedlePoints.front().m_StitchOrFeed, kNeedleFeed);
    EXPECT_TRUE(o.m_StitchesEdited);
    // The closed run comes back to where it started.
    EXPECT_EQ(CPoint(o.m_NeedlePoints.back()), CPoint(third));

    // A failing generation changes nothing and passes its status on.
    COutline bad = o;
    bad.m_Property.m_RunningPitch = 0;
    const COutline before = bad;
    EXPECT_LT(bad.RegenerateFromPoint(click.x, click.y, 12.7, 0.1, 0.025), 0);
    ExpectSameOutline(bad, before);
}

TEST(OutlineGetEndPoint, EndRecordInViewUnits)
{
    COutline o = MakeOutline(stitchtest::Polyline({{0, 0}, {100, 0}, {100, 100}, {-301, 51}}),
                             COutline::kKindOpen, 0, 3);
    CPoint end;
    o.GetEndPoint(end);
    EXPECT_EQ(end, CPoint((-301 + 32768) / 2, (51 + 32768) / 2));
    // A closing record stands for record 0.
    COutline closed =
        MakeOutline(stitchtest::Polygon({{200, 0}, {100, 0}, {100, 100}}), COutline::kKindClosed, 0, 3);
    closed.GetEndPoint(end);
    EXPECT_EQ(end, CPoint((200 + 32768) / 2, 32768 / 2));
    COutline stitches;
    stitches.m_DataType = COutline::kDataStitchOnly;
    CNeedlePoint p;
    p.x = 400;
    p.y = -400;
    stitches.m_NeedlePoints = {CNeedlePoint(), p};
    stitches.GetEndPoint(end);
    EXPECT_EQ(end, CPoint((400 + 32768) / 2, (-400 + 32768) / 2));
}

// Reversing swaps the points of the start and end indices: with one of them on
// record 0 of a closed outline, whose closing record stands for the same point, too.
TEST(OutlineReverseDirection, ClosedOutlineSwapsStartAndEnd)
{
    // A (0,0) B (100,0) C (100,100) D (0,100), closed: reversed A D C B.
    const CPunchPointArray pp = stitchtest::Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    for (const auto& [start, end, newStart, newEnd] :
         {std::tuple{0, 2, 2, 0}, std::tuple{2, 0, 0, 2}, std::tuple{1, 3, 1, 3}, std::tuple{0, 0, 0, 0}}) {
        COutline o = MakeOutline(pp, COutline::kKindClosed, start, end);
        ASSERT_TRUE(o.ReverseDirection());
        ASSERT_EQ(Codes(o), (std::vector<int>{0, 1, 1, 1, 2}));
        EXPECT_EQ(o.m_StartIndex, newStart) << start << " " << end;
        EXPECT_EQ(o.m_EndIndex, newEnd) << start << " " << end;
    }
}

// An index at a corner names the corner's repeat (code 6) before and after a
// reversal, which turns the old repeat into the new corner record.
TEST(OutlineReverseDirection, AnIndexAtACornerStaysOnTheRepeat)
{
    // (0,0) curve to the corner (100,0), its repeat, curve to (200,100), line to (300,0).
    COutline o = MakeOutline({Punch(0, 0, PP_START), T(20000, 0), Punch(100, 0, PP_CURVE_CORNER), T(20000, 0),
                              Punch(100, 0, PP_CURVE), T(0, 20000), Punch(200, 100, PP_CURVE), T(20000, 0),
                              Punch(300, 0, PP_LINE)},
                             COutline::kKindOpen, 4, 8);
    const COutline before = o;
    ASSERT_TRUE(o.ReverseDirection());
    ASSERT_EQ(Codes(o), (std::vector<int>{0, 1, 10, 7, 10, 6, 10, 6, 10}));
    EXPECT_EQ(o.m_StartIndex, 0);
    EXPECT_EQ(o.m_EndIndex, 5);
    EXPECT_EQ(CPoint(o.m_PunchPoints[5]), CPoint(100, 0));
    // Back again: the same records as at first.
    ASSERT_TRUE(o.ReverseDirection());
    ExpectSameOutline(o, before);
}
