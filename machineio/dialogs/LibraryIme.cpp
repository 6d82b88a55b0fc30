/*
 * Reads and sets a window's Qt::WA_InputMethodEnabled attribute; a null owner makes both functions
 * return false.
 */
#include "machineio/dialogs/LibraryIme.h"

#include <QWidget>

bool LibraryImeIsOpen(const QWidget* owner)
{
    return owner && owner->testAttribute(Qt::WA_InputMethodEnabled);
}

bool LibrarySetImeOff(QWidget* owner, int off)
{
    if (!owner)
        return false;
    owner->setAttribute(Qt::WA_InputMethodEnabled, off == 0);
    return true;
}
