#pragma once

#include "controls/NumericLocale.h"
#include "platform/WinTypes.h"

#include <QString>

#include <QtCore/qnamespace.h>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QMenu;

// The key filter, clipboard number and paste that the numeric edit and combo box
// share. The rules are written on Windows virtual-key codes; VirtualKeyOf maps Qt's
// keys to them by one table.

// Virtual-key codes the filter tells apart.
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_NUMPAD0 = 0x60;
inline constexpr UINT VK_NUMPAD9 = 0x69;
inline constexpr UINT VK_MULTIPLY = 0x6A;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_DECIMAL = 0x6E;
inline constexpr UINT VK_DIVIDE = 0x6F;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_OEM_COMMA = 0xBC;
inline constexpr UINT VK_OEM_MINUS = 0xBD;
inline constexpr UINT VK_OEM_PERIOD = 0xBE;
// Qt keys that produce no character and have no code in the table (launch keys and the
// like) get this one, unassigned by Windows within the codes that pass the filter.
inline constexpr UINT kVkUnlistedControlKey = 0x0E;

// The virtual-key code of a key press, by the key Qt reports (the character the layout
// gives, so Shift+1 on a US keyboard is "!", no digit). The keypad's digits, operators
// and decimal key (a period or comma on the pad) get the keypad codes. A character key
// not in the table gives 0, eaten like code 0.
UINT VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// The state of a numeric field the filter looks at.
struct NumericFieldState
{
    QString text;
    int start = 0; // selection start
    int end = 0;   // selection end (exclusive); equal to start for the caret alone
    bool allowMinus = true;
    WORD decimals = 3;
    NumericLocaleChars chars{u'.', u'-'};
};

// What the filter does with a key press.
enum class NumericKeyVerdict
{
    Pass,        // the control processes the key as usual
    Refuse,      // exclamation beep, the key is eaten
    Eat,         // eaten without a beep
    InsertPoint, // accepted decimal-point key: the locale's point replaces the selection
    InsertMinus, // accepted minus key: the locale's minus sign replaces the selection
};

// The key filter of the numeric controls, on a virtual-key code and the Control state.
// The period, the pad's decimal key and, under a locale whose point is a comma, the
// comma key are decimal-point keys; each inserts the locale's point, so what the key
// writes is always what the filter counts as the point. Minus keys insert the locale's
// minus sign for the same reason.
NumericKeyVerdict FilterNumericKey(UINT vk, bool control, const NumericFieldState& field);

// The part of a clipboard text a numeric field would take: after leading blanks and
// tabs, an optional minus (none at all when the minus is not allowed: empty), then
// digits with at most one point when decimals are allowed.
QString ClipboardNumberOf(const QString& clipboardText, bool allowMinus, WORD decimals,
                          const NumericLocaleChars& chars);

// A paste of a clipboard number into a field: refused (the text stays), or the new
// text and the caret.
struct NumericPasteResult
{
    bool refused = true;
    QString text;
    int caret = 0;
};
NumericPasteResult PasteNumber(const QString& number, const NumericFieldState& field);

// The selection of a line edit as (start, end), end exclusive; both the caret without a
// selection.
void GetLineEditSel(const QLineEdit& edit, int& start, int& end);

// Runs the key filter on a key press for a line edit: true when the event is consumed
// (refused with a beep, eaten, or the point or minus inserted), false when the edit
// processes it.
bool FilterNumericKeyEvent(QLineEdit& edit, const QKeyEvent& event, bool allowMinus, WORD decimals,
                           const NumericLocaleChars& chars);

// The paste of the numeric controls into a line edit, reading the clipboard's text:
// beeps when refused, else sets the text and the caret.
void PasteClipboardNumber(QLineEdit& edit, bool allowMinus, WORD decimals, const NumericLocaleChars& chars);

// The context menu of a numeric line edit: the items of Qt's standard one (Undo, Redo,
// Cut, Copy, Paste, Delete, Select All, in Qt's own translated texts) with paste run by
// Paste in place of the edit's own paste. The caller owns the menu.
QMenu* CreateNumericContextMenu(QLineEdit& edit, std::function<void()> paste);
