/*
 * Ties the stored field numbers to the named members through one table of member pointers, which
 * both the reset to defaults and the access by number go through. Reordering that table therefore
 * changes what each number means and which default each member gets. The length getters bypass the
 * table and share one conversion from tenths of a millimetre.
 */
#include "model/SewingProperty.h"

#include "model/CheckedIndex.h"

#include <array>

namespace {

using Member = std::int16_t CSewingProperty::*;

// The stored order of the fields.
constexpr std::array<Member, CSewingProperty::kFieldCount> kFields = {
    &CSewingProperty::m_StitchType,      &CSewingProperty::m_BalancedWidth,
    &CSewingProperty::m_Width,           &CSewingProperty::m_LeftWidth,
    &CSewingProperty::m_RightWidth,      &CSewingProperty::m_Compensation,
    &CSewingProperty::m_ZigzagPitch,     &CSewingProperty::m_Spare7,
    &CSewingProperty::m_StartSide,       &CSewingProperty::m_Spare9,
    &CSewingProperty::m_ZigzagPoint,     &CSewingProperty::m_Spare11,
    &CSewingProperty::m_ZigzagShape,     &CSewingProperty::m_Division,
    &CSewingProperty::m_VertexAngle,     &CSewingProperty::m_RunningPitch,
    &CSewingProperty::m_StartTackMethod, &CSewingProperty::m_StartTackStitches,
    &CSewingProperty::m_EndTackMethod,   &CSewingProperty::m_EndTackStitches,
};

// Matched to kFields by position alone: entry 2, the value 20, goes to m_Width and means 2.0 mm.
constexpr std::array<std::int16_t, CSewingProperty::kFieldCount> kDefaults = {
    50, 1, 20, 10, 10, 30, 20, 20, 1, 1, 2, 0, 4, 0, 160, 20, 0, 3, 0, 3};

// The scale must not be zero. With 0.05 mm per unit, 20 tenths are 2 mm and give 40 units; the
// result is not rounded, and a negative length keeps its sign.
double TenthsToUnits(std::int16_t tenths, double mmPerUnit)
{
    return tenths * 0.1 / mmPerUnit;
}

} // namespace

CSewingProperty::CSewingProperty()
{
    SetDefaults();
}

void CSewingProperty::SetDefaults()
{
    // The members have no initialisers, so a new object gets its values only from this loop.
    for (int i = 0; i < kFieldCount; ++i)
        this->*kFields[static_cast<std::size_t>(i)] = kDefaults[static_cast<std::size_t>(i)];
}

// The reference is to the member itself, so writing through it changes the named field too.
std::int16_t& CSewingProperty::Field(int number)
{
    return this->*CheckedAt(kFields, number);
}

std::int16_t CSewingProperty::Field(int number) const
{
    return this->*CheckedAt(kFields, number);
}

// Reads m_Width whatever m_BalancedWidth holds; choosing between one width and two is left to the
// caller.
double CSewingProperty::GetWidth(double mmPerUnit) const
{
    return TenthsToUnits(m_Width, mmPerUnit);
}

double CSewingProperty::GetLeftWidth(double mmPerUnit) const
{
    return TenthsToUnits(m_LeftWidth, mmPerUnit);
}

double CSewingProperty::GetRightWidth(double mmPerUnit) const
{
    return TenthsToUnits(m_RightWidth, mmPerUnit);
}

double CSewingProperty::GetZigzagPitch(double mmPerUnit) const
{
    return TenthsToUnits(m_ZigzagPitch, mmPerUnit);
}

double CSewingProperty::GetRunningPitch(double mmPerUnit) const
{
    return TenthsToUnits(m_RunningPitch, mmPerUnit);
}
