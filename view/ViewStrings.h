#pragma once

#include "platform/WinTypes.h"

#include <QString>

// The editor view's own messages, by string id. The English texts are registered once
// with the editor's string table; a language library's table takes their place.
inline constexpr UINT kIdsRegenerateEdited = 41446;
inline constexpr UINT kIdsGenerateFailed = 41619;
inline constexpr UINT kIdsAngleLabel = 41597;
inline constexpr UINT kIdsConcatenateMixed = 41704;
// The measure popup's two items.
inline constexpr UINT kIdsMeasureResize = 41536;
inline constexpr UINT kIdsMeasureCancel = 41537;

QString LoadViewString(UINT id);

// Clear Outline's question (OK / Cancel).
inline constexpr char kClearOutlineQuestion[] = "If you clear the outline, the property will be removed by "
                                                "leaving the sewing data. Do you really want to "
                                                "clear the outline?";
