#pragma once

#include "controls/IME.h"

#include <QComboBox>

// The combo box base of the numeric combo, with the input-method switch as a member.
// It binds nothing itself: CNumericCombo binds it to the combo box and locks the input
// method while the combo has the focus.
class CIMELockCombo : public QComboBox
{
public:
    explicit CIMELockCombo(QWidget* parent = nullptr);
    ~CIMELockCombo() override;

protected:
    CIME m_ime;
};
