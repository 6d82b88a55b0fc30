/*
 * A timer drives Check from the event loop, including the nested loop that a modal box runs, so a
 * test held by its own box can still go on. Check remembers the widget it last saw and since when;
 * one that stays for the whole interval is described, counted, reported and closed. The first
 * watchdog made serves as the shared instance until it is destroyed.
 */
#include "support/ModalWatchdog.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

ModalWatchdog* g_instance = nullptr;

QString Describe(const QWidget* w)
{
    QString text = QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" '") +
                   w->windowTitle() + QStringLiteral("'");
    if (const auto* box = qobject_cast<const QMessageBox*>(w))
        text += QStringLiteral(": ") + box->text();
    return text;
}

} // namespace

ModalWatchdog::ModalWatchdog(int intervalMs)
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("QV_TEST_MODAL_WATCHDOG_MS", &ok);
    m_interval = ok && fromEnvironment > 0 ? fromEnvironment : intervalMs;
    // 60000 ms gives a look every 15000 ms; the floor of 1 keeps an interval below 4 from making a
    // zero timer, which fires on every pass of the event loop.
    m_timer.setInterval(std::max(1, m_interval / 4));
    connect(&m_timer, &QTimer::timeout, this, &ModalWatchdog::Check);
    m_timer.start();
    if (!g_instance)
        g_instance = this;
}

ModalWatchdog::~ModalWatchdog()
{
    if (g_instance == this)
        g_instance = nullptr;
}

ModalWatchdog* ModalWatchdog::Instance()
{
    return g_instance;
}

void ModalWatchdog::SetInterval(int intervalMs)
{
    // Forgets the box so that it is timed afresh under the new interval.
    m_seen = nullptr;
    m_interval = intervalMs;
    m_timer.start(std::max(1, m_interval / 4));
}

int ModalWatchdog::Interval() const
{
    return m_interval;
}

int ModalWatchdog::ClosedCount() const
{
    return m_closed;
}

QString ModalWatchdog::LastClosed() const
{
    return m_last;
}

void ModalWatchdog::Check()
{
    // A popup menu run with exec() holds the test as a modal box does.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        modal = QApplication::activePopupWidget();
    if (!modal || modal != m_seen) {
        // A box seen for the first time gets one interval to be closed by its test.
        m_seen = modal;
        m_seenFor.start();
        return;
    }
    if (m_seenFor.elapsed() < m_interval)
        return;
    // A box that survives the closing is timed anew and tried again only after another full
    // interval.
    m_seen = nullptr;
    m_last = Describe(modal);
    ++m_closed;
    std::fprintf(stderr, "modal watchdog: closing %s, left open for over %d ms\n", qPrintable(m_last),
                 m_interval);
    std::fflush(stderr);
    if (m_expected == 0)
        ADD_FAILURE() << "a modal box was left open and closed by the watchdog: " << m_last.toStdString();
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
    else
        modal->close();
}

ModalWatchdog::ScopedExpectClose::ScopedExpectClose(ModalWatchdog& watchdog) : m_watchdog(watchdog)
{
    // A count rather than a flag, so that scopes can nest.
    ++m_watchdog.m_expected;
}

ModalWatchdog::ScopedExpectClose::~ScopedExpectClose()
{
    --m_watchdog.m_expected;
}
