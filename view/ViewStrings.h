#pragma once

#include "model/NeedlePoint.h"
#include "platform/WinTypes.h"

#include <QString>

#include <array>
#include <utility>

// The editor view's own messages, by string id. The English texts are registered once
// with the editor's string table; a language library's table takes their place.
inline constexpr UINT kIdsRegenerateEdited = 41446;
inline constexpr UINT kIdsGenerateFailed = 41619;
inline constexpr UINT kIdsAngleLabel = 41597;
inline constexpr UINT kIdsConcatenateMixed = 41704;
// The machine commands' refusals: no machine to write for, and the thread tension
// check's two.
inline constexpr UINT kIdsSelectOutputMachine = 41720;
inline constexpr UINT kIdsTooManyTensionCodes = 41721;
inline constexpr UINT kIdsTensionAtHead = 41722;
// The measure popup's two items.
inline constexpr UINT kIdsMeasureResize = 41536;
inline constexpr UINT kIdsMeasureCancel = 41537;

QString LoadViewString(UINT id);

// Clear Outline's question (OK / Cancel).
inline constexpr char kClearOutlineQuestion[] = "If you clear the outline, the property will be removed by "
                                                "leaving the sewing data. Do you really want to "
                                                "clear the outline?";

// The single-flag function codes of a needle point in the order the code lists show
// them, each with the string id of its name.
inline constexpr std::array<std::pair<DWORD, UINT>, 11> kCodeFlagNameIds = {{
    {kCodeCutterOn, 41487},
    {kCodeOption1, 41488},
    {kCodeOption2, 41489},
    {kCodeOption3, 41490},
    {kCodeSlidePocketClamp, 41493},
    {kCodeStopLower, 41494},
    {kCodeStopUpper, 41495},
    {kCodeTack, 41496},
    {kCodeThreadReleaseOff, 41497},
    {kCodeThreadReleaseOn, 41498},
    {kCodeTwoStepTension, 41499},
}};
