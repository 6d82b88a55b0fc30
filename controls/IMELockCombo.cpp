/*
 * Passes the parent to QComboBox; m_ime starts without an owner.
 */
#include "controls/IMELockCombo.h"

CIMELockCombo::CIMELockCombo(QWidget* parent) : QComboBox(parent) {}

CIMELockCombo::~CIMELockCombo() = default;
