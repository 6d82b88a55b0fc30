/*
 * Clears and sets back the owner's input-method attribute, with one flag recording that there is
 * something to give back.
 */
#include "controls/IME.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

void CIME::Detach()
{
    if (!m_pOwner || !m_pOwner->testAttribute(Qt::WA_InputMethodEnabled))
        return;
    m_pOwner->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_hSavedContext = true;
    NotifyInputMethod();
}

void CIME::Restore()
{
    if (!m_hSavedContext)
        return;
    // Cleared before the owner is checked, so the held state ends even without one.
    m_hSavedContext = false;
    if (!m_pOwner)
        return;
    m_pOwner->setAttribute(Qt::WA_InputMethodEnabled, true);
    NotifyInputMethod();
}

void CIME::NotifyInputMethod() const
{
    if (m_pOwner->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}
