#pragma once

#include "controls/IMELockEdit.h"
#include "controls/NumericLocale.h"
#include "platform/WinTypes.h"

#include <QString>

class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;

// An edit field that takes only a number written with the user's decimal point and
// minus sign: at most m_nDecimals places, a minus only at the front and only when
// m_bAllowMinus. Keys go through the filter of NumericInput.h before the field sees
// them (refused ones beep), and every paste (the paste keys, the context menu) is the
// filtered paste: the field's own paste never runs, the middle button's selection paste
// and drops are not taken. No range is checked here; dialogs check their values when
// the user confirms. No input method while focused (CIMELockEdit).
class CNumericEdit : public CIMELockEdit
{
public:
    explicit CNumericEdit(QWidget* parent = nullptr);
    ~CNumericEdit() override;

    // Sets m_nDecimals to n, a signed 8-bit value widened to 16 bits (-1 gives 65535).
    void SetDecimals(char n);
    // The part of the clipboard's text the field would take (ClipboardNumberOf).
    QString GetClipboardNumber() const;
    // The filter for every event before the field processes it: true when the event is
    // consumed. Only key presses are examined.
    virtual bool PreTranslateMessage(QEvent* event);
    // The filtered paste of the clipboard number at the selection.
    void OnPaste();
    // The field's context menu, its Paste the filtered paste; the caller owns it.
    QMenu* CreateContextMenu();

    BOOL m_bAllowMinus = TRUE;
    WORD m_nDecimals = 3;

    // The decimal point and minus sign of this control and its subclasses, read from
    // the user's locale by the program's static initialisation.
    static NumericLocaleChars s_locale;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
