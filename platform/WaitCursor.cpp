#include "platform/WaitCursor.h"

#include "platform/ProgressWindow.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {
// The wait cursors pushed on the application's cursor stack by live CScopedWaitCursors
// (interface thread only).
int g_Depth = 0;

bool HaveApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

void PaintWindowsNow()
{
    if (!HaveApplication())
        return;
    // Painted straight into each window: no event is handled meanwhile, so nothing a
    // posted call, a timer or the user's input would start runs inside the step.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->repaint();
    }
}

CScopedWaitCursor::CScopedWaitCursor()
{
    if (!HaveApplication())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++g_Depth;
    m_Pushed = true;
    PaintWindowsNow();
}

CScopedWaitCursor::~CScopedWaitCursor()
{
    if (!m_Pushed)
        return;
    --g_Depth;
    QApplication::restoreOverrideCursor();
}

int CScopedWaitCursor::Depth()
{
    return g_Depth;
}

CScopedWaitPause::CScopedWaitPause() : m_Paused(HaveApplication() ? g_Depth : 0)
{
    // What the user is asked stands alone, not over a finished read's window.
    CloseHeldProgressWindow();
    for (int i = 0; i < m_Paused; ++i)
        QApplication::restoreOverrideCursor();
    g_Depth -= m_Paused;
}

CScopedWaitPause::~CScopedWaitPause()
{
    for (int i = 0; i < m_Paused; ++i)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    g_Depth += m_Paused;
}

CScopedBusyCursor::CScopedBusyCursor()
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

CScopedBusyCursor::~CScopedBusyCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace platform
