#include "platform/BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace platform {

CScopedBusyCursor::CScopedBusyCursor()
{
    // A cursor is a widget application's: a tool's program has none to set.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_Pushed = true;
}

CScopedBusyCursor::~CScopedBusyCursor()
{
    if (m_Pushed)
        QApplication::restoreOverrideCursor();
}

} // namespace platform
