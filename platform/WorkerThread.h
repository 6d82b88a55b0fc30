#pragma once

#include "platform/PlatformExport.h"

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace platform {

// A thread that runs one piece of work for the interface thread, which goes on answering
// meanwhile and waits for it with Join. Nothing the work throws leaves its thread (that
// would end the program): it is kept and thrown again by Join on the interface thread,
// where the command's guard tells it and every open design stays. A worker never joined
// is joined when it ends, and what its work threw is dropped.
class QV_PLATFORM_EXPORT CWorkerThread
{
public:
    // Starts the work; throws std::system_error when no thread can be had.
    explicit CWorkerThread(std::function<void()> work);
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // The work has ended, by returning or by throwing.
    bool Done() const { return m_done.load(std::memory_order_acquire); }
    // Waits for the work's end; throws what the work threw, once.
    void Join();

private:
    std::atomic<bool> m_done{false};
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// Runs work and returns what it threw (null when it returned): the body of a thread's
// work, so nothing leaves the thread and the failure can be handed to the thread that
// waits for it.
QV_PLATFORM_EXPORT std::exception_ptr RunCatching(const std::function<void()>& work) noexcept;

} // namespace platform
