/*
 * Drives the input-method switch from the focus events: the base handler runs first, then Detach
 * or Restore, and queries are answered from the held state.
 */
#include "controls/IMELockEdit.h"

CIMELockEdit::CIMELockEdit(QWidget* parent) : QLineEdit(parent)
{
    m_ime.SetOwner(this);
}

CIMELockEdit::~CIMELockEdit() = default;

void CIMELockEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_ime.Detach();
}

void CIMELockEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_ime.Restore();
}

QVariant CIMELockEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled && m_ime.IsHolding())
        return false;
    return QLineEdit::inputMethodQuery(query);
}
