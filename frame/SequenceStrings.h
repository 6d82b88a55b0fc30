#pragma once

#include "platform/WinTypes.h"

#include <QString>

// The texts of the Sequence window and the automatic sewing order, by string id.
namespace sequence {

inline constexpr UINT kIdsConcatenate = 41703;
inline constexpr UINT kIdsUnsavedOrder = 41705;
inline constexpr UINT kIdsColumnOrder = 41709;
inline constexpr UINT kIdsColumnDistance = 41710;
inline constexpr UINT kIdsColumnAngle = 41711;
inline constexpr UINT kIdsTipDistance = 41712;
inline constexpr UINT kIdsTipAngle = 41713;
// The methods' row texts, 41714 + method.
inline constexpr UINT kIdsFirstMethod = 41714;

QString LoadSequenceString(UINT id);

} // namespace sequence
