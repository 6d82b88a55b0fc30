#pragma once

#include "platform/WinTypes.h"

#include <QString>

// The tool windows' texts of the editor's string table (English here; a language
// library's table replaces them).
namespace toolwindows {

inline constexpr UINT kIdsFeed = 41601;
inline constexpr UINT kIdsStitch = 41602;
inline constexpr UINT kIdsRunning = 41603;
inline constexpr UINT kIdsBaste = 41491;
inline constexpr UINT kIdsNShape = 41605;
inline constexpr UINT kIdsVShape = 41606;
inline constexpr UINT kIdsNone = 41607;
inline constexpr UINT kIdsOverlap = 41608;
inline constexpr UINT kIdsNBack = 41609;
inline constexpr UINT kIdsVBack = 41610;
inline constexpr UINT kIdsEqual = 41611;
inline constexpr UINT kIdsPitch = 41612;

// A text of these ids in the language in effect.
QString LoadToolWindowString(UINT id);

} // namespace toolwindows
