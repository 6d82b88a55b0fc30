/*
 * Runs a function on a thread of its own, keeps what it throws and rethrows that from Join.
 */
#include "platform/WorkerThread.h"

#include <utility>

namespace platform {

std::exception_ptr RunCatching(const std::function<void()>& work) noexcept
{
    try {
        work();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// m_thread is declared last, so m_done and m_failure are already built when the new thread writes
// them.
CWorkerThread::CWorkerThread(std::function<void()> work)
    : m_thread([this, work = std::move(work)] {
          m_failure = RunCatching(work);
          m_done.store(true, std::memory_order_release);
      })
{}

CWorkerThread::~CWorkerThread()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    if (m_thread.joinable())
        m_thread.join();
}

void CWorkerThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
    if (std::exception_ptr failure = std::exchange(m_failure, nullptr))
        std::rethrow_exception(failure);
}

} // namespace platform
