/*
 * Pins a point's default values, what Set changes and what equality compares.
 */
#include "model/PunchPoint.h"

#include <gtest/gtest.h>

TEST(CPunchPoint, DefaultIsAStartPointNotSelected)
{
    const CPunchPoint p;
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.attribute, 0);
    EXPECT_EQ(p.selected, 0);
}

TEST(CPunchPoint, SetKeepsSelected)
{
    CPunchPoint p;
    // Set takes no selected value, so the flag is raised first to show that it survives.
    p.selected = 1;
    p.Set(5, -7, PP_ARC_END);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, -7);
    EXPECT_EQ(p.attribute, 3);
    EXPECT_EQ(p.selected, 1);
}

TEST(CPunchPoint, EqualityComparesPositionsOnly)
{
    EXPECT_TRUE(CPunchPoint(3, 4, PP_LINE) == CPunchPoint(3, 4, PP_CURVE));
    EXPECT_FALSE(CPunchPoint(3, 4, PP_LINE) == CPunchPoint(3, 5, PP_LINE));
}
