#include "document/DxfOutlines.h"

#include "model/PunchPointTransforms.h"

#include <gtest/gtest.h>

namespace {

constexpr double kMaxPitch = 20.0, kMinPitch = 0.05, kScale = 0.025;

// Stands in for the outline's own reversal on the open paths these tests join:
// the path backwards, its stitches generated again.
void ReversePath(COutline& o)
{
    ASSERT_TRUE(ReverseOutlinePoints(o.m_PunchPoints));
    o.m_StartIndex = 0;
    o.m_EndIndex = static_cast<short>(o.m_PunchPoints.size() - 1);
    o.GenerateStitches(kMaxPitch, kMinPitch, kScale);
    o.UpdateGeometry();
}

COutline Line(CPoint a, CPoint b, WORD colour)
{
    short status = 1;
    COutline o = MakeDxfOutline({CPunchPoint(a.x, a.y, PP_START), CPunchPoint(b.x, b.y, PP_LINE)}, colour,
                                kMaxPitch, kMinPitch, kScale, &status);
    EXPECT_GE(status, 0);
    return o;
}

std::vector<CPoint> Points(const COutline& o)
{
    return {o.m_PunchPoints.begin(), o.m_PunchPoints.end()};
}

CShape Shape(int type, int attribute, CPoint p1, CPoint p2 = {}, COLORREF colour = 0)
{
    CShape s;
    s.type = static_cast<BYTE>(type);
    s.attribute = static_cast<BYTE>(attribute);
    s.p1 = p1;
    s.p2 = p2;
    s.colour = colour;
    return s;
}

TEST(DxfOutlinesTest, ShapesBecomeGroupsOfOneOutlineEach)
{
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    const CShapeList shapes = {
        Shape(0, 0, {}),                           // a terminator outside a run: passed over
        Shape(30, 10, {0, 0}, {400, 0}, red),      // a circle alone
        Shape(10, 30, {0, 0}, {800, 0}, blue),     // a closed run of three lines
        Shape(10, 30, {800, 0}, {800, 800}, blue), //
        Shape(10, 30, {800, 800}, {0, 0}, blue),   //
        Shape(0, 0, {}, {}, blue),                 //
        Shape(10, 77, {0, 0}, {10, 10}, red),      // an unknown attribute: dropped
        Shape(10, 10, {-800, 0}, {-1600, 0}, red), // a line alone
    };
    std::vector<CDxfPunchGroup> groups;
    EXPECT_TRUE(DxfShapesToPunchGroups(shapes, kScale, groups));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].colour, red);
    EXPECT_EQ(groups[1].colour, blue);

    const COutline circle = MakeDxfOutline(groups[0].points, 1, kMaxPitch, kMinPitch, kScale);
    EXPECT_EQ(circle.m_Kind, COutline::kKindCircle);
    EXPECT_EQ(circle.m_StartIndex, 1);
    EXPECT_EQ(circle.m_EndIndex, 1);
    EXPECT_GT(circle.m_NeedlePoints.size(), 2u);

    const COutline closed = MakeDxfOutline(groups[1].points, 2, kMaxPitch, kMinPitch, kScale);
    EXPECT_EQ(closed.m_Kind, COutline::kKindClosed);
    EXPECT_EQ(closed.m_StartIndex, 0);
    EXPECT_EQ(closed.m_EndIndex, 0);

    const COutline open = MakeDxfOutline(groups[2].points, 1, kMaxPitch, kMinPitch, kScale);
    EXPECT_EQ(open.m_Kind, COutline::kKindOpen);
    EXPECT_EQ(open.m_EndIndex, 1);
    EXPECT_EQ(open.m_Color, 1);

    std::vector<CDxfPunchGroup> none;
    EXPECT_TRUE(DxfShapesToPunchGroups({}, kScale, none));
    EXPECT_FALSE(DxfShapesToPunchGroups({Shape(10, 10, {0, 0}, {800, 0})}, kScale, none));
}

TEST(DxfOutlinesTest, LinesOfOneColourMeetingEndToEndAreJoined)
{
    // (0,0)-(100,0) and (200,0)-(100,0): the second is reversed and appended.
    std::vector<COutline> outlines = {Line({0, 0}, {100, 0}, 3), Line({200, 0}, {100, 0}, 3)};
    EXPECT_TRUE(ConnectOutlines(outlines, kMaxPitch, kMinPitch, kScale, ReversePath));
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].m_Kind, COutline::kKindOpen);
    EXPECT_EQ(Points(outlines[0]), (std::vector<CPoint>{{0, 0}, {100, 0}, {200, 0}}));
    EXPECT_EQ(outlines[0].m_StartIndex, 0);
    EXPECT_EQ(outlines[0].m_EndIndex, 2);

    // Of different colours they stay apart.
    std::vector<COutline> apart = {Line({0, 0}, {100, 0}, 3), Line({200, 0}, {100, 0}, 4)};
    EXPECT_TRUE(ConnectOutlines(apart, kMaxPitch, kMinPitch, kScale, ReversePath));
    EXPECT_EQ(apart.size(), 2u);
}

TEST(DxfOutlinesTest, OrientForJoinTriesEachPairingOfEnds)
{
    struct Case
    {
        CPoint a1, a2, b1, b2;
        bool joins;
        std::vector<CPoint> joined;
    } cases[] = {
        {{0, 0}, {100, 0}, {100, 0}, {200, 0}, true, {{0, 0}, {100, 0}, {200, 0}}},
        {{0, 0}, {100, 0}, {200, 0}, {100, 0}, true, {{0, 0}, {100, 0}, {200, 0}}},
        {{100, 0}, {0, 0}, {100, 0}, {200, 0}, true, {{0, 0}, {100, 0}, {200, 0}}},
        {{100, 0}, {0, 0}, {200, 0}, {100, 0}, true, {{0, 0}, {100, 0}, {200, 0}}},
        {{0, 0}, {100, 0}, {300, 0}, {200, 0}, false, {{0, 0}, {100, 0}}},
    };
    for (const Case& c : cases) {
        COutline a = Line(c.a1, c.a2, 1), b = Line(c.b1, c.b2, 1);
        EXPECT_EQ(OrientForJoin(a, b, ReversePath), c.joins);
        if (c.joins)
            AppendOutlinePoints(a, b);
        EXPECT_EQ(Points(a), c.joined);
    }
}

TEST(DxfOutlinesTest, SortingKeepsArrayOrderOnTies)
{
    // From (0,0)-(100,0): both others start 100 model units from its end.
    std::vector<COutline> outlines = {Line({0, 0}, {100, 0}, 1), Line({100, 100}, {100, 400}, 1),
                                      Line({100, -100}, {100, -400}, 1), Line({1000, 0}, {2000, 0}, 1)};
    SortOutlinesByDistance(false, outlines, ReversePath);
    ASSERT_EQ(outlines.size(), 4u);
    EXPECT_EQ(outlines[1].m_PunchPoints.front(), CPunchPoint(100, 100, PP_START));
    EXPECT_EQ(outlines[2].m_PunchPoints.front(), CPunchPoint(100, -100, PP_START));

    // With reversing, an end strictly nearer than any start is taken reversed.
    std::vector<COutline> reversed = {Line({0, 0}, {100, 0}, 1), Line({3000, 0}, {120, 0}, 1)};
    SortOutlinesByDistance(true, reversed, ReversePath);
    EXPECT_EQ(Points(reversed[1]), (std::vector<CPoint>{{120, 0}, {3000, 0}}));
}

} // namespace
