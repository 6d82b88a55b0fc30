#include "view/ArrowRepeats.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimerEvent>

#include <utility>

namespace {

// How long the input already there may take to be delivered before the repeats are
// applied: a guard against input that never stops coming, far above what arrives while
// the editor moves a design at the limit.
constexpr int kDrainMs = 100;

} // namespace

CArrowRepeats::CArrowRepeats(Apply apply) : m_Apply(std::move(apply)) {}

void CArrowRepeats::Add(const QKeyEvent& event, UINT key)
{
    if (m_Waiting && (m_Waiting->qtKey != event.key() || m_Waiting->modifiers != event.modifiers()))
        Flush();
    if (m_Waiting) {
        ++m_Waiting->repeats;
        return;
    }
    m_Waiting = SWaiting{event.key(), event.modifiers(), key, 1};
    // Whatever reaches any window before the repeats are applied is seen first.
    QCoreApplication::instance()->installEventFilter(this);
    m_Timer.start(0, this);
}

std::optional<CArrowRepeats::SWaiting> CArrowRepeats::TakeWaiting()
{
    std::optional<SWaiting> waiting = std::exchange(m_Waiting, std::nullopt);
    if (waiting) {
        m_Timer.stop();
        QCoreApplication::instance()->removeEventFilter(this);
    }
    return waiting;
}

void CArrowRepeats::Flush()
{
    // Taken out before the move: what the move's edit delivers (a box's loop) finds
    // nothing waiting.
    if (const std::optional<SWaiting> waiting = TakeWaiting())
        m_Apply(waiting->key, waiting->repeats);
}

void CArrowRepeats::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_Timer.timerId())
        return;
    m_Timer.stop();
    // The loop runs a timer before the input the window system has read since its last
    // look, and a repaint may have run before the timer: input that came meanwhile is
    // delivered first, the key's release among it dropping the repeats, later repeats
    // joining them. Only what is there is taken; nothing is waited for.
    const QPointer<CArrowRepeats> alive(this);
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers, kDrainMs);
    if (alive)
        Flush();
}

bool CArrowRepeats::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_Waiting)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const bool held = key.key() == m_Waiting->qtKey;
        // The held key's next repeats (each with its shortcut check, and under X without
        // detectable repeats a release before each) join the ones waiting.
        if (held && key.isAutoRepeat())
            break;
        if (held && event->type() == QEvent::KeyRelease)
            TakeWaiting();
        else
            Flush();
        break;
    }
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        Flush();
        break;
    default:
        if (event->isInputEvent())
            Flush();
        break;
    }
    return QObject::eventFilter(watched, event);
}
