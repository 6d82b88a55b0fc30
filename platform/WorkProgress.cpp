/*
 * Ties a CWorkProgress to the thread that does the work through a thread-local pointer.
 * CScopedWorkProgress sets and restores that pointer, and the report functions write through it.
 * CallOnInterfaceThread also reads it, to tell whether a call must be passed to the application's
 * thread.
 */
#include "platform/WorkProgress.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

namespace platform {

namespace {
thread_local CWorkProgress* t_Work = nullptr;
// The tests' pace of the reports, in microseconds; none by default.
std::atomic<int> g_PaceMicros{0};
} // namespace

CScopedWorkProgress::CScopedWorkProgress(CWorkProgress& progress) : m_Outer(t_Work)
{
    t_Work = &progress;
}

CScopedWorkProgress::~CScopedWorkProgress()
{
    // Restoring the outer work lets scopes nest. They must end on the thread they began on, the
    // innermost first.
    t_Work = m_Outer;
}

CWorkProgress* CurrentWorkProgress()
{
    return t_Work;
}

const std::atomic<bool>* CurrentWorkStop()
{
    return t_Work != nullptr ? &t_Work->stop : nullptr;
}

void ReportWorkProgress(std::uint64_t done, std::uint64_t total)
{
    if (t_Work == nullptr || total == 0)
        return;
    // A done beyond total counts as total: 300 of 1200 gives 250 thousandths, 1300 of 1200 gives
    // 1000.
    const std::uint64_t part = std::min(done, total);
    // Thousandths without overflow, whatever the total.
    const auto permille =
        static_cast<int>(total > (UINT64_MAX / 1000) ? part / (total / 1000) : part * 1000 / total);
    t_Work->permille.store(std::min(permille, 1000), std::memory_order_relaxed);
    if (const int pace = g_PaceMicros.load(std::memory_order_relaxed); pace > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(pace));
}

void ReportWorkBusy()
{
    if (t_Work != nullptr)
        t_Work->permille.store(CWorkProgress::kBusy, std::memory_order_relaxed);
}

CScopedWorkPace::CScopedWorkPace(int micros) : m_Before(g_PaceMicros.exchange(micros)) {}

CScopedWorkPace::~CScopedWorkPace()
{
    g_PaceMicros.store(m_Before);
}

int CallOnInterfaceThread(const std::function<int()>& call)
{
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call from the application's own thread would wait for itself for ever, so
    // that thread makes the call directly.
    if (t_Work == nullptr || app == nullptr || QThread::currentThread() == app->thread())
        return call();
    // The queued lambda can hold these by reference because this thread stays blocked until it has
    // run.
    int answer = 0;
    std::exception_ptr failure;
    // Nothing thrown may leave the event loop: it is handed back to the work.
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                answer = call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
    return answer;
}

} // namespace platform
