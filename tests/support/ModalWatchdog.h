#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

// Closes any modal box (message box, dialog, file dialog, popup menu) that a test left open, so
// no GUI test can hang on one. Four times an interval it looks at the application's
// active modal widget; one that has been the same for a whole interval, timed from the
// look that first saw it, is rejected, or closed when it is no dialog, and named on
// stderr. The time is measured, not counted in looks: a look comes late while a test
// blocks the event loop, and the next one on time, so two looks can be close together. A box
// the watchdog had to close is a test failure, since a test closes its own boxes
// even when it fails; the watchdog's own tests say when they expect it.
class ModalWatchdog : public QObject
{
public:
    // QV_TEST_MODAL_WATCHDOG_MS overrides the interval. A minute: far above the longest a
    // test's own box stays up on a loaded machine (a progress box of slow work, a box its
    // test's timer answers late), so only a box left open is closed.
    static constexpr int kDefaultIntervalMs = 60000;

    explicit ModalWatchdog(int intervalMs = kDefaultIntervalMs);
    ~ModalWatchdog() override;

    // The watchdog of the running test program (made by the test main), or null.
    static ModalWatchdog* Instance();

    void SetInterval(int intervalMs);
    int Interval() const;
    // Boxes closed so far, and a description of the last one ("QMessageBox 'title': text").
    int ClosedCount() const;
    QString LastClosed() const;

    // While one lives, closing a box is expected and fails no test.
    class ScopedExpectClose
    {
    public:
        explicit ScopedExpectClose(ModalWatchdog& watchdog);
        ~ScopedExpectClose();
        ScopedExpectClose(const ScopedExpectClose&) = delete;
        ScopedExpectClose& operator=(const ScopedExpectClose&) = delete;

    private:
        ModalWatchdog& m_watchdog;
    };

private:
    void Check();

    QTimer m_timer;
    int m_interval = kDefaultIntervalMs;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_seenFor;
    int m_closed = 0;
    int m_expected = 0;
    QString m_last;
};
