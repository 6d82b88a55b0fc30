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

CScopedWaitPause::CScopedWaitPause()
{
    if (!HaveApplication())
        return;
    try {
        while (const QCursor* shown = QApplication::overrideCursor()) {
            m_Taken.push_back(*shown);
            QApplication::restoreOverrideCursor();
        }
    } catch (...) {
        // Without the memory to keep them, the cursors taken go back and nothing pauses.
        for (auto it = m_Taken.rbegin(); it != m_Taken.rend(); ++it)
            QApplication::setOverrideCursor(*it);
        throw;
    }
    m_Paused = g_Depth;
    g_Depth = 0;
}

CScopedWaitPause::~CScopedWaitPause()
{
    for (auto it = m_Taken.rbegin(); it != m_Taken.rend(); ++it)
        QApplication::setOverrideCursor(*it);
    g_Depth += m_Paused;
}

} // namespace platform
