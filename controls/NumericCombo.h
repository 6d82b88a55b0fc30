#pragma once

#include "controls/IMELockCombo.h"
#include "controls/NumericLocale.h"
#include "platform/WinTypes.h"

#include <QPointer>
#include <QString>

class QKeyEvent;
class QLineEdit;
class QMenu;

// A combo box whose edit field takes only numbers, with the key filter, clipboard number
// and paste of CNumericEdit on its own locale record. It is editable and does not add
// typed text to its list. The paste is filtered wherever it comes from: the paste keys
// on the combo or its edit field, and the edit field's context menu; the middle button's
// selection paste and drops are not taken. It completes nothing from its list. No input
// method while it has the focus, as in an input method's commit the filter would be
// bypassed.
class CNumericCombo : public CIMELockCombo
{
public:
    explicit CNumericCombo(QWidget* parent = nullptr);
    ~CNumericCombo() override;

    // As CNumericEdit::SetDecimals.
    void SetDecimals(char n);
    QString GetClipboardNumber() const;
    // The filter for every event of the combo before it processes it: true when the
    // event is consumed. Only key presses are examined.
    virtual bool PreTranslateMessage(QEvent* event);
    // The filtered paste into the edit field.
    void OnPaste();
    // The edit field's context menu, its Paste the filtered paste; the caller owns it.
    QMenu* CreateContextMenu();

    bool m_bAllowMinus = true;
    WORD m_nDecimals = 3;

    // The combo boxes' own decimal point and minus sign, read at start-up.
    static NumericLocaleChars s_locale;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // Filters the events of the current edit field (installed once per field).
    void WatchEditField();
    // True when the event of the edit field was taken by the filter or the paste.
    bool FilterEditEvent(QEvent* event);

    QPointer<QLineEdit> m_watchedEdit;
};
