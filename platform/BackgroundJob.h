#pragma once

#include "platform/PlatformExport.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace platform {

class CWorkerThread;

// One cancellable piece of background work of a window at a time, on a thread of its own,
// so the window paints and answers meanwhile (the Open dialog's thumbnails, the layer
// choice's marks). The work is given a stop, which it hands down to what it calls, and a
// way to post each result to the interface thread: a result runs there, through the event
// loop of `context`, only while its run has been neither stopped nor replaced, so the
// window never sees a result of work it no longer wants.
// Start stops the run under way and queues the new one, which begins once that run has
// ended: the interface thread never waits for a run to notice its stop. Stop, and the
// job's end, stop the run and wait for the thread, so nothing the work reads (the window,
// its data) may go before either. What a run throws, or a failed allocation as its run is
// set up, ends that run only and is dropped; the job runs the next work as ever. A work
// that means to tell a failure catches it and posts it.
// The context must outlive the job. All members are called on the interface thread.
class QV_PLATFORM_EXPORT CBackgroundJob
{
public:
    // Posts a result: `deliver` runs on the interface thread unless the run is stopped first.
    using Post = std::function<void(std::function<void()> deliver)>;
    using Work = std::function<void(const std::atomic<bool>& stop, const Post& post)>;

    explicit CBackgroundJob(QObject* context);
    ~CBackgroundJob();
    CBackgroundJob(const CBackgroundJob&) = delete;
    CBackgroundJob& operator=(const CBackgroundJob&) = delete;

    // Stops the run under way and runs `work` next. False when no thread can be had: the
    // work is not run (the window goes on without its results).
    bool Start(Work work);
    // Stops the run under way and drops one not begun, without waiting.
    void Cancel();
    // Cancel, then waits for the thread's end.
    void Stop();

private:
    void Loop();

    QObject* m_Context;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Quit = false;
    Work m_Next;
    // The stop of the run last started (set when it is stopped or replaced).
    std::shared_ptr<std::atomic<bool>> m_Stop;
    std::shared_ptr<std::atomic<bool>> m_NextStop;
    std::unique_ptr<CWorkerThread> m_Thread;
};

} // namespace platform
