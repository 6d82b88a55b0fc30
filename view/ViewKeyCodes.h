#pragma once

#include "platform/WinTypes.h"

#include <QtCore/qnamespace.h>

// The Windows virtual-key codes the view's key handler and the editing engine tell
// apart; the view turns Qt's keys into them once (ViewVirtualKey), so every key rule is
// written on these codes.
inline constexpr UINT kVkBack = 0x08;
inline constexpr UINT kVkTab = 0x09;
inline constexpr UINT kVkReturn = 0x0D;
inline constexpr UINT kVkShift = 0x10;
inline constexpr UINT kVkControl = 0x11;
inline constexpr UINT kVkEscape = 0x1B;
inline constexpr UINT kVkSpace = 0x20;
inline constexpr UINT kVkLeft = 0x25;
inline constexpr UINT kVkUp = 0x26;
inline constexpr UINT kVkRight = 0x27;
inline constexpr UINT kVkDown = 0x28;
inline constexpr UINT kVkInsert = 0x2D;
inline constexpr UINT kVkDelete = 0x2E;
inline constexpr UINT kVk0 = 0x30;
inline constexpr UINT kVk9 = 0x39;
inline constexpr UINT kVkNumpad0 = 0x60;
inline constexpr UINT kVkNumpad9 = 0x69;

// The code of a Qt key: the keypad's digits give the keypad codes; a key the view has
// no rule for gives 0.
UINT ViewVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);

// Whether the code is a digit of the main keys or of the keypad.
inline bool IsDigitKeyCode(UINT key)
{
    return (key >= kVk0 && key <= kVk9) || (key >= kVkNumpad0 && key <= kVkNumpad9);
}
