#include "platform/WaitCursor.h"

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

// How long a window just shown is waited for to be mapped before it is painted anyway.
constexpr qint64 kExposeWaitMs = 250;

bool HaveApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

void PaintWindowsNow(QWidget* shown)
{
    if (!HaveApplication())
        return;
    // Exposes and paints what the window system asked for (a window just shown, the part
    // of the main window a closed dialog uncovered), then repaints every visible window.
    // No input and no timer runs meanwhile: what a click or a timer would start waits
    // for the event loop, after the step.
    constexpr auto kFlags = QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;
    QCoreApplication::processEvents(kFlags);
    // A window just shown is mapped by the window manager a moment later.
    if (shown && shown->isVisible()) {
        QElapsedTimer waited;
        waited.start();
        while (!(shown->windowHandle() && shown->windowHandle()->isExposed()) &&
               waited.elapsed() < kExposeWaitMs) {
            QThread::msleep(2);
            QCoreApplication::processEvents(kFlags);
        }
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->repaint();
    }
}

CScopedWaitCursor::CScopedWaitCursor(QWidget* shown)
{
    if (!HaveApplication())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++g_Depth;
    m_Pushed = true;
    PaintWindowsNow(shown);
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

} // namespace platform
