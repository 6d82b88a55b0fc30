/*
 * Pins down the rectangle arithmetic of CRect: edges in the order left, top, right, bottom, with
 * right and bottom outside the area.
 */
#include "platform/Geometry.h"

#include <gtest/gtest.h>

#include <climits>

TEST(CRect, NormalizeInflateOffset)
{
    CRect r(10, 20, 0, 5);
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(0, 5, 10, 20));
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(-2, 2, 12, 23));
    r.OffsetRect(1, -1);
    EXPECT_EQ(r, CRect(-1, 1, 13, 22));
    EXPECT_EQ(r.Width(), 14);
    EXPECT_EQ(r.Height(), 21);
    EXPECT_EQ(r.Width64(), 14);
    EXPECT_EQ(r.Height64(), 21);
    // A box saturated at both ends of the int range has a size no int holds.
    const CRect wide(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // 2147483647 - (-2147483648) = 4294967295, so the subtraction has to be done in 64 bits.
    EXPECT_EQ(wide.Width64(), 4294967295LL);
    EXPECT_EQ(wide.Height64(), 4294967295LL);
    EXPECT_EQ(CRect(5, 5, -5, -7).Width64(), -10);
}

TEST(CRect, PointTestExcludesRightAndBottomEdges)
{
    const CRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.PtInRect({0, 0}));
    EXPECT_TRUE(r.PtInRect({9, 9}));
    EXPECT_FALSE(r.PtInRect({10, 5}));
    EXPECT_FALSE(r.PtInRect({5, 10}));
    EXPECT_FALSE(r.PtInRect({-1, 5}));
}

TEST(CRect, UnionIgnoresEmptyAndIntersectReportsNoOverlap)
{
    CRect u;
    // Counting the empty box would stretch the result to (0, 0, 3, 4).
    EXPECT_TRUE(u.UnionRect(CRect(0, 0, 0, 0), CRect(1, 2, 3, 4)));
    EXPECT_EQ(u, CRect(1, 2, 3, 4));
    EXPECT_TRUE(u.UnionRect(CRect(-5, 0, 1, 1), CRect(1, 2, 3, 4)));
    EXPECT_EQ(u, CRect(-5, 0, 3, 4));
    // Zero width alone makes the second box empty, despite its height of 6.
    EXPECT_FALSE(u.UnionRect(CRect(), CRect(3, 3, 3, 9)));

    CRect i;
    EXPECT_TRUE(i.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(i, CRect(5, 5, 10, 10));
    EXPECT_FALSE(i.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    // The earlier overlap (5, 5, 10, 10) must be cleared, not left behind.
    EXPECT_TRUE(i.IsRectNull());
}
