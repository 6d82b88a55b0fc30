/*
 * Checks the defaults, the index order and the unit conversion of CSewingProperty. Fields are
 * reached both by index and by name, so a write made one way must be seen the other way.
 */
#include "model/SewingProperty.h"

#include "model/CheckedIndex.h"

#include <gtest/gtest.h>

#include <array>

namespace {

const std::array<int, 20> kDefaults = {50, 1, 20, 10, 10, 30, 20, 20, 1, 1, 2, 0, 4, 0, 160, 20, 0, 3, 0, 3};

void ExpectDefaults(const CSewingProperty& p)
{
    for (int i = 0; i < CSewingProperty::kFieldCount; ++i)
        EXPECT_EQ(p.Field(i), kDefaults[static_cast<std::size_t>(i)]) << "field " << i;
}

} // namespace

TEST(CSewingProperty, DefaultsAndSetDefaultsAfterChanges)
{
    CSewingProperty p;
    ExpectDefaults(p);
    // Each index gets its own value, -1 for field 0 down to -20 for field 19, so the two named
    // members checked next must be the first and last fields.
    for (int i = 0; i < CSewingProperty::kFieldCount; ++i)
        p.Field(i) = static_cast<std::int16_t>(-1 - i);
    EXPECT_EQ(p.m_StitchType, -1);
    EXPECT_EQ(p.m_EndTackStitches, -20);
    p.SetDefaults();
    ExpectDefaults(p);
}

TEST(CSewingProperty, NamedFieldsFollowTheStoredOrder)
{
    CSewingProperty p;
    p.m_Compensation = 45;
    p.m_Spare11 = 7;
    p.m_RunningPitch = 33;
    EXPECT_EQ(p.Field(5), 45);
    EXPECT_EQ(p.Field(11), 7);
    EXPECT_EQ(p.Field(15), 33);
    EXPECT_THROW(p.Field(20), CInvalidArgumentException);
    EXPECT_THROW(p.Field(-1), CInvalidArgumentException);
}

TEST(CSewingProperty, GettersConvertSignedTenthsToModelUnits)
{
    CSewingProperty p;
    // The default 20 means 2.0, and 2.0 / 0.0125 = 160; a negative setting keeps its sign.
    EXPECT_EQ(p.GetRunningPitch(0.0125), 160.0);
    EXPECT_DOUBLE_EQ(p.GetWidth(0.0125), 160.0);
    EXPECT_DOUBLE_EQ(p.GetLeftWidth(0.0125), 80.0);
    EXPECT_DOUBLE_EQ(p.GetRightWidth(0.025), 40.0);
    EXPECT_DOUBLE_EQ(p.GetZigzagPitch(0.0125), 160.0);
    p.m_Width = -10;
    p.m_RunningPitch = -10;
    EXPECT_DOUBLE_EQ(p.GetWidth(0.0125), -80.0);
    EXPECT_DOUBLE_EQ(p.GetRunningPitch(0.0125), -80.0);
}
