#include "model/PackedNeedlePoints.h"

#include <gtest/gtest.h>

namespace {

CNeedlePoint Pt(int x, int y, int kind, WORD color, DWORD flags = 0)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_Color = color;
    p.m_CodeFlags = flags;
    return p;
}

// Plain points between points that each carry one value the packed form keeps whole.
CNeedlePointArray MixedPoints()
{
    CNeedlePointArray a;
    for (int i = 0; i < 24; ++i)
        a.push_back(Pt(i * 7 - 80, -i * 3, i % 3 == 0 ? kNeedleFeed : kNeedleStitch,
                       static_cast<WORD>(i % 16), i % 5 == 0 ? kCodeTrim | kCodeTack : 0));
    a[1].m_Deceleration = 1u << 2;
    a[3].m_Speed = 1u << 5;
    a[4].m_PresserFoot = 1u << 1;
    a[6].m_Tension = 1u << 9;
    a[7].m_PresserHeightSet = 1;
    a[7].m_PresserHeight = -12;
    a[9].m_Triggers[4] = CTriggerGroup{0, 1, 300};
    a[10].m_SewingSpeedSet = 1;
    a[10].m_SewingSpeed = 2500;
    a[12].m_AbsTension = 77; // kept without its flag, as ClearCodes leaves it
    a[13].m_AbsTensionSet = 1;
    a[15].m_Selected = 1;
    a[16].m_BasteConnection = 1;
    a[23].m_StitchOrFeed = 7; // a kind no reader gives still comes back
    a[23].m_Triggers[0] = CTriggerGroup{1, 0, 5};
    return a;
}

} // namespace

TEST(PackedNeedlePoints, UnpackGivesEveryFieldOfEveryPointBack)
{
    const CNeedlePointArray points = MixedPoints();
    const CPackedNeedlePoints packed(points);
    EXPECT_EQ(packed.size(), points.size());
    EXPECT_EQ(packed.Unpack(), points);
    EXPECT_TRUE(CPackedNeedlePoints(CNeedlePointArray{}).Unpack().empty());
}

TEST(PackedNeedlePoints, RangesAppendTheirSliceAfterWhatIsThere)
{
    const CNeedlePointArray points = MixedPoints();
    const CPackedNeedlePoints packed(points);
    struct Case
    {
        std::size_t first;
        std::size_t last;
        std::size_t expectedFirst;
        std::size_t expectedLast;
    };
    const Case cases[] = {
        {0, 24, 0, 24}, {5, 11, 5, 11},   {9, 10, 9, 10}, {20, 99, 20, 24},
        {8, 8, 8, 8},   {30, 40, 24, 24}, {12, 4, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        CNeedlePointArray out = {Pt(1, 2, kNeedleFeed, 3, kCodeBaste)};
        packed.AppendTo(c.first, c.last, out);
        CNeedlePointArray expected = {Pt(1, 2, kNeedleFeed, 3, kCodeBaste)};
        expected.insert(expected.end(), points.begin() + static_cast<std::ptrdiff_t>(c.expectedFirst),
                        points.begin() + static_cast<std::ptrdiff_t>(c.expectedLast));
        EXPECT_EQ(out, expected);
    }
    // A slice of the array packs as the same slice.
    const CPackedNeedlePoints middle(points, 6, 17, false);
    EXPECT_EQ(middle.Unpack(), CNeedlePointArray(points.begin() + 6, points.begin() + 17));
}

TEST(PackedNeedlePoints, UnselectClearsOnlyTheSelectionMark)
{
    CNeedlePointArray points = MixedPoints();
    points[2].m_Selected = 1;
    points[9].m_Selected = 1; // a whole point selected as well
    const CNeedlePointArray unpacked = CPackedNeedlePoints(points, true).Unpack();
    for (CNeedlePoint& p : points)
        p.m_Selected = 0;
    EXPECT_EQ(unpacked, points);
}
