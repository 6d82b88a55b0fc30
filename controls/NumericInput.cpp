/*
 * Decides what a key press or a paste may do to a numeric line edit, and carries it out. A press
 * becomes a virtual-key code, is judged against a snapshot of the text and selection, and is then
 * passed on, swallowed or replaced by the locale's own character. A paste first cuts a number out
 * of the clipboard text, then joins it to the text around the selection. The judging steps work on
 * plain values; only the functions that take a QLineEdit read or change a widget.
 */
#include "controls/NumericInput.h"

#include "platform/MessageBox.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <utility>

namespace {
// Qt's keys and their virtual-key codes, the pad's own keys apart. Letters and the
// function keys from F9 on are mapped by range.
constexpr std::pair<int, UINT> kKeyTable[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},
    {Qt::Key_AltGr, 0x12},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Select, 0x29},
    {Qt::Key_Printer, 0x2A},
    {Qt::Key_Execute, 0x2B},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, 0x2F},
    {Qt::Key_Meta, 0x5B},
    {Qt::Key_Super_L, 0x5B},
    {Qt::Key_Super_R, 0x5C},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_Sleep, 0x5F},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Back, 0xA6},
    {Qt::Key_Forward, 0xA7},
    {Qt::Key_Refresh, 0xA8},
    {Qt::Key_Stop, 0xA9},
    {Qt::Key_Search, 0xAA},
    {Qt::Key_Favorites, 0xAB},
    {Qt::Key_HomePage, 0xAC},
    {Qt::Key_VolumeMute, 0xAD},
    {Qt::Key_VolumeDown, 0xAE},
    {Qt::Key_VolumeUp, 0xAF},
    {Qt::Key_MediaNext, 0xB0},
    {Qt::Key_MediaPrevious, 0xB1},
    {Qt::Key_MediaStop, 0xB2},
    {Qt::Key_MediaPlay, 0xB3},
    {Qt::Key_LaunchMail, 0xB4},
    {Qt::Key_LaunchMedia, 0xB5},
    {Qt::Key_Launch0, 0xB6},
    {Qt::Key_Launch1, 0xB7},
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_Less, 0xE2},
    {Qt::Key_0, '0'},
    {Qt::Key_1, '1'},
    {Qt::Key_2, '2'},
    {Qt::Key_3, '3'},
    {Qt::Key_4, '4'},
    {Qt::Key_5, '5'},
    {Qt::Key_6, '6'},
    {Qt::Key_7, '7'},
    {Qt::Key_8, '8'},
    {Qt::Key_9, '9'},
    {Qt::Key_F1, VK_F1},
    {Qt::Key_F2, VK_F1 + 1},
    {Qt::Key_F3, VK_F1 + 2},
    {Qt::Key_F4, VK_F1 + 3},
    {Qt::Key_F5, VK_F1 + 4},
    {Qt::Key_F6, VK_F1 + 5},
    {Qt::Key_F7, VK_F1 + 6},
    {Qt::Key_F8, VK_F1 + 7},
};

// The pad's keys that have codes of their own.
constexpr std::pair<int, UINT> kKeypadTable[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};

bool IsDigitKey(UINT vk)
{
    return (vk >= '0' && vk <= '9') || (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9);
}

// Codes the filter lets through untouched: editing, navigation, function, system,
// browser and media keys.
bool IsPassingCode(UINT vk)
{
    // The gaps are what gets eaten: code 0, the letters, the pad's operators 0x6A to 0x6F, the
    // punctuation from 0xBA to 0xE4, and 0xFF. Digits and the space lie inside the ranges, so
    // FilterNumericKey must settle them before it asks here.
    return (vk >= 1 && vk <= 0x40) || (vk >= 0x5B && vk <= 0x69) || (vk >= 0x70 && vk <= 0xB9) ||
           (vk >= 0xE5 && vk <= 0xFE);
}

bool BeginsWith(const QString& text, char16_t c)
{
    return !text.isEmpty() && text.at(0).unicode() == c;
}
} // namespace

UINT VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Qt reports the same key for a digit on the pad and on the main row; only this modifier tells
    // them apart, so the pad is tried first. Key_5 with it gives 0x60 + 5 = 0x65, without it '5'.
    // Pad keys with no code of their own, such as Enter, fall through to the general table.
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return VK_NUMPAD0 + static_cast<UINT>(qtKey - Qt::Key_0);
        for (const auto& [key, vk] : kKeypadTable) {
            if (key == qtKey)
                return vk;
        }
    }
    // Qt names a letter key by its upper-case code with or without Shift, which is what the
    // Control test in FilterNumericKey compares with.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<UINT>('A' + (qtKey - Qt::Key_A));
    // F9 gives 0x70 + 8 = 0x78 and F24 gives 0x87.
    if (qtKey >= Qt::Key_F9 && qtKey <= Qt::Key_F24)
        return VK_F1 + 8 + static_cast<UINT>(qtKey - Qt::Key_F9);
    for (const auto& [key, vk] : kKeyTable) {
        if (key == qtKey)
            return vk;
    }
    // Qt's keys from 0x01000000 on produce no character.
    return qtKey >= Qt::Key_Escape ? kVkUnlistedControlKey : 0;
}

// The first group of keys that matches decides: clipboard shortcuts, digits, point keys, minus
// keys, space, then the general ranges. The field is only read here; the Insert verdicts leave the
// change to the caller.
NumericKeyVerdict FilterNumericKey(UINT vk, bool control, const NumericFieldState& field)
{
    const QString& text = field.text;
    const char16_t point = field.chars.m_chDecimalPoint;
    const char16_t minus = field.chars.m_chMinusSign;
    const bool empty = text.isEmpty();
    const bool noSelection = field.start == field.end;
    // Typing here would put a character in front of the minus. A selection that starts at 0 takes
    // the minus with it, so it does not count.
    const bool caretBeforeMinus = noSelection && field.start == 0 && BeginsWith(text, minus);
    const qsizetype p = text.indexOf(QChar(point));

    // Only these three letters are let through with Control; any other, such as Ctrl+A, reaches
    // the last line and is eaten.
    if (control && (vk == 'C' || vk == 'X' || vk == 'V'))
        return NumericKeyVerdict::Pass;
    if (IsDigitKey(vk)) {
        if (empty)
            return NumericKeyVerdict::Pass;
        // With three decimals, "1.234" has its point at 1 and 5 - 1 - 1 = 3 places, so a digit is
        // refused with the caret at 2 or later, while at 0 or 1 it lengthens the whole part. A
        // selection is exempt because the digit replaces at least one character.
        if (p >= 0 && noSelection && field.start > p && text.size() - p - 1 >= field.decimals)
            return NumericKeyVerdict::Refuse;
        return caretBeforeMinus ? NumericKeyVerdict::Refuse : NumericKeyVerdict::Pass;
    }
    const bool commaPoint = vk == VK_OEM_COMMA && point == u',';
    if (vk == VK_DECIMAL || vk == VK_OEM_PERIOD || commaPoint) {
        if (field.decimals == 0)
            return NumericKeyVerdict::Refuse;
        if (empty)
            return NumericKeyVerdict::InsertPoint;
        // A second point is accepted only if the selection covers the first one and so removes it.
        // In "1.25" a selection from 1 to 2 is accepted, while the caret at 4 is refused.
        if (p >= 0 && (p < field.start || p >= field.end))
            return NumericKeyVerdict::Refuse;
        return caretBeforeMinus ? NumericKeyVerdict::Refuse : NumericKeyVerdict::InsertPoint;
    }
    if (vk == VK_SUBTRACT || vk == VK_OEM_MINUS) {
        if (!field.allowMinus)
            return NumericKeyVerdict::Refuse;
        if (empty)
            return NumericKeyVerdict::InsertMinus;
        if (field.start != 0)
            return NumericKeyVerdict::Refuse;
        // A bare caret at the front may not add a minus before another minus or before a leading
        // point. With a selection from 0 that first character is replaced, so the test is skipped.
        if (noSelection && (BeginsWith(text, point) || BeginsWith(text, minus)))
            return NumericKeyVerdict::Refuse;
        return NumericKeyVerdict::InsertMinus;
    }
    if (vk == VK_SPACE)
        return NumericKeyVerdict::Refuse;
    return IsPassingCode(vk) ? NumericKeyVerdict::Pass : NumericKeyVerdict::Eat;
}

// Takes the longest usable beginning instead of rejecting text with a tail: with "." as the point,
// " -12.5 kg" gives "-12.5" and "1.2.3" gives "1.2". The result can be empty, or a minus alone.
// The number of places is not limited here; PasteNumber cuts them.
QString ClipboardNumberOf(const QString& clipboardText, bool allowMinus, WORD decimals,
                          const NumericLocaleChars& chars)
{
    qsizetype i = 0;
    const qsizetype n = clipboardText.size();
    while (i < n && (clipboardText.at(i) == u' ' || clipboardText.at(i) == u'\t'))
        ++i;
    const qsizetype first = i;
    if (i < n && clipboardText.at(i).unicode() == chars.m_chMinusSign) {
        if (!allowMinus)
            return {};
        ++i;
    }
    bool pointTaken = false;
    for (; i < n; ++i) {
        const char16_t c = clipboardText.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            continue;
        // With no decimals allowed the point ends the number, so "12.5" gives "12".
        if (c == chars.m_chDecimalPoint && decimals > 0 && !pointTaken) {
            pointTaken = true;
            continue;
        }
        break;
    }
    return clipboardText.mid(first, i - first);
}

// An empty result object already means refused, so the early returns need no flag; only the
// successful path clears it.
NumericPasteResult PasteNumber(const QString& number, const NumericFieldState& field)
{
    const QString& text = field.text;
    const char16_t point = field.chars.m_chDecimalPoint;
    const char16_t minus = field.chars.m_chMinusSign;
    if (number.isEmpty())
        return {};
    if (BeginsWith(number, minus) && field.start != 0)
        return {};
    // The caret stands before an existing minus, where pasted text would push the sign away from
    // the front.
    if (BeginsWith(text, minus) && field.start == field.end && field.start == 0)
        return {};
    // A copy, because it may be shortened. Pasting "4.5" at the end of "1.2" with two decimals
    // keeps only "4" and gives "1.24" with the caret at 3 + 1 = 4.
    QString c = number;
    const qsizetype p = text.indexOf(QChar(point));
    const qsizetype q = c.indexOf(QChar(point));
    // The field keeps the point it has outside the selection; the pasted one goes.
    if (field.decimals > 0 && p >= 0 && q >= 0 && (p < field.start || p >= field.end))
        c.truncate(q);
    NumericPasteResult result;
    result.refused = false;
    result.text = text.left(field.start) + c + text.mid(field.end);
    // Worked out before the cut below, so it can lie beyond the end of the shortened text.
    result.caret = field.start + static_cast<int>(c.size());
    const qsizetype r = result.text.indexOf(QChar(point));
    // Surplus places are cut off, not rounded: with two decimals "1.239" becomes "1.23".
    if (r >= 0 && result.text.size() - r - 1 > field.decimals)
        result.text.truncate(r + 1 + field.decimals);
    return result;
}

void GetLineEditSel(const QLineEdit& edit, int& start, int& end)
{
    // Without a selection selectionStart() is -1, so the caret is reported as an empty range
    // instead; the filter and the paste recognise "no selection" by start == end.
    if (edit.hasSelectedText()) {
        start = edit.selectionStart();
        end = start + static_cast<int>(edit.selectedText().size());
    } else {
        start = end = edit.cursorPosition();
    }
}

bool FilterNumericKeyEvent(QLineEdit& edit, const QKeyEvent& event, bool allowMinus, WORD decimals,
                           const NumericLocaleChars& chars)
{
    // The two zeros are placeholders that GetLineEditSel fills in on the next line.
    NumericFieldState field{edit.text(), 0, 0, allowMinus, decimals, chars};
    GetLineEditSel(edit, field.start, field.end);
    const bool control = event.modifiers() & Qt::ControlModifier;
    switch (FilterNumericKey(VirtualKeyOf(event.key(), event.modifiers()), control, field)) {
    case NumericKeyVerdict::Pass:
        return false;
    case NumericKeyVerdict::Refuse:
        MessageBeep(MB_ICONEXCLAMATION);
        return true;
    case NumericKeyVerdict::Eat:
        return true;
    case NumericKeyVerdict::InsertPoint:
        // insert() replaces the selection. The key itself is then consumed, so the character it
        // would have typed is not added as well.
        edit.insert(QString(QChar(chars.m_chDecimalPoint)));
        return true;
    case NumericKeyVerdict::InsertMinus:
        edit.insert(QString(QChar(chars.m_chMinusSign)));
        return true;
    }
    return true;
}

void PasteClipboardNumber(QLineEdit& edit, bool allowMinus, WORD decimals, const NumericLocaleChars& chars)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // A missing clipboard and text without a usable number both give an empty string, which
    // PasteNumber refuses, so either ends in the beep with the field unchanged.
    const QString number =
        clipboard ? ClipboardNumberOf(clipboard->text(), allowMinus, decimals, chars) : QString();
    NumericFieldState field{edit.text(), 0, 0, allowMinus, decimals, chars};
    GetLineEditSel(edit, field.start, field.end);
    const NumericPasteResult result = PasteNumber(number, field);
    if (result.refused) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // setText also clears the undo history, does not emit textEdited, and moves the cursor to the
    // end, so the caret has to be set after it.
    edit.setText(result.text);
    edit.setCursorPosition(result.caret);
}

QMenu* CreateNumericContextMenu(QLineEdit& edit, std::function<void()> paste)
{
    auto* menu = new QMenu(&edit);
    // Closing the menu must not delete it, since the caller still owns it. The edit is its parent,
    // so it goes with the edit if the caller has not deleted it by then.
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    const bool editable = !edit.isReadOnly();
    const bool selected = edit.hasSelectedText();
    // The texts are looked up in QLineEdit's translation context and must match Qt's source
    // strings exactly, mnemonics included. What follows the tab is only shown in the shortcut
    // column; it registers no shortcut.
    const auto add = [&](const char* text, QKeySequence::StandardKey key, bool enabled) {
        QString label = QLineEdit::tr(text);
        const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
        if (!keys.isEmpty())
            label += u'\t' + keys;
        QAction* action = menu->addAction(label);
        action->setEnabled(enabled);
        return action;
    };
    QObject::connect(add("&Undo", QKeySequence::Undo, editable && edit.isUndoAvailable()),
                     &QAction::triggered, &edit, &QLineEdit::undo);
    QObject::connect(add("&Redo", QKeySequence::Redo, editable && edit.isRedoAvailable()),
                     &QAction::triggered, &edit, &QLineEdit::redo);
    menu->addSeparator();
    QObject::connect(add("Cu&t", QKeySequence::Cut, editable && selected), &QAction::triggered, &edit,
                     &QLineEdit::cut);
    QObject::connect(add("&Copy", QKeySequence::Copy, selected), &QAction::triggered, &edit,
                     &QLineEdit::copy);
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // The enabled states are taken once, while the menu is built, so a menu kept for later would
    // show old ones.
    const bool hasText = clipboard && !clipboard->text().isEmpty();
    QObject::connect(add("&Paste", QKeySequence::Paste, editable && hasText), &QAction::triggered, &edit,
                     [paste = std::move(paste)] { paste(); });
    // UnknownKey yields no key text, so this label gets no shortcut column.
    QObject::connect(add("Delete", QKeySequence::UnknownKey, editable && selected), &QAction::triggered,
                     &edit, [&edit] { edit.del(); });
    menu->addSeparator();
    QObject::connect(add("Select All", QKeySequence::SelectAll, !edit.text().isEmpty()), &QAction::triggered,
                     &edit, &QLineEdit::selectAll);
    return menu;
}
