/*
 * Runs a drag as a blocking call by spinning a local event loop and filtering the view's events.
 * Run installs the filter and the grabs, eventFilter passes moves to the callback and ends the
 * loop with 1 for a left release or 0 through Abort, and Run then undoes its setup and turns that
 * code into its result.
 */
#include "view/MouseLoop.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

CMouseLoop::CMouseLoop(QWidget* view) : m_View(view) {}

CMouseLoop::~CMouseLoop()
{
    Abort();
}

bool CMouseLoop::Run(const std::function<void(QPoint)>& onMove)
{
    // A second Run from inside onMove is refused, since there is one loop and one callback per
    // object.
    if (m_Loop.isRunning() || m_View == nullptr || !m_View->isVisible())
        return false;
    m_OnMove = onMove;
    m_View->installEventFilter(this);
    m_View->grabMouse();
    m_View->grabKeyboard();
    // A widget destroyed inside the loop ends it; its grabs went with it.
    const QMetaObject::Connection gone = connect(m_View, &QObject::destroyed, this, &CMouseLoop::Abort);
    const int result = m_Loop.exec();
    disconnect(gone);
    // Dropped because the callback may refer to the caller's local variables.
    m_OnMove = nullptr;
    // The QPointer is null once the widget has been destroyed, so there is nothing to release.
    if (m_View.isNull())
        return false;
    m_View->releaseKeyboard();
    m_View->releaseMouse();
    m_View->removeEventFilter(this);
    return result == 1;
}

void CMouseLoop::Abort()
{
    if (m_Loop.isRunning())
        m_Loop.exit(0);
}

bool CMouseLoop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_View || !m_Loop.isRunning())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (m_OnMove)
            m_OnMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Returning true keeps the event from the view's own handlers during the drag.
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_Release = mouse->position().toPoint();
            m_Loop.exit(1);
        }
        return true;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            Abort();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            Abort();
        return true;
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        Abort();
        // Passed on, because the view still has to handle its own loss of focus or hiding.
        return false;
    default:
        return QObject::eventFilter(watched, event);
    }
}
