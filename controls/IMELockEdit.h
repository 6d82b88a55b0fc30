#pragma once

#include "controls/IME.h"

#include <QLineEdit>

// An edit field with no input method while it has the focus: the focus arriving
// detaches the input method, the focus leaving restores it (CIME).
class CIMELockEdit : public QLineEdit
{
public:
    explicit CIMELockEdit(QWidget* parent = nullptr);
    ~CIMELockEdit() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The edit answers for itself whether it takes an input method: not while held.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    CIME m_ime;
};
