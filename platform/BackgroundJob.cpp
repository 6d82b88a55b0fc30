#include "platform/BackgroundJob.h"

#include "platform/WorkerThread.h"

#include <QMetaObject>
#include <QObject>

#include <system_error>
#include <utility>

namespace platform {

namespace {

// Posts a result of the run whose stop is `stop` to the interface thread: dropped once the
// run is stopped, whether before it is posted or while it waits in the event loop.
CBackgroundJob::Post PostingOf(QObject* context, std::shared_ptr<std::atomic<bool>> stop)
{
    return [context, stop = std::move(stop)](std::function<void()> deliver) {
        if (stop->load())
            return;
        QMetaObject::invokeMethod(
            context,
            [stop, deliver = std::move(deliver)] {
                if (!stop->load())
                    deliver();
            },
            Qt::QueuedConnection);
    };
}

} // namespace

CBackgroundJob::CBackgroundJob(QObject* context) : m_Context(context) {}

CBackgroundJob::~CBackgroundJob()
{
    Stop();
}

bool CBackgroundJob::Start(Work work)
{
    {
        const std::lock_guard lock(m_Mutex);
        if (m_Stop)
            *m_Stop = true;
        m_Stop = std::make_shared<std::atomic<bool>>(false);
        m_Next = std::move(work);
        m_NextStop = m_Stop;
    }
    m_Wake.notify_all();
    if (m_Thread)
        return true;
    try {
        m_Thread = std::make_unique<CWorkerThread>([this] { Loop(); });
    } catch (const std::system_error&) {
        Cancel();
        return false;
    }
    return true;
}

void CBackgroundJob::Cancel()
{
    const std::lock_guard lock(m_Mutex);
    if (m_Stop)
        *m_Stop = true;
    m_Next = nullptr;
    m_NextStop.reset();
}

void CBackgroundJob::Stop()
{
    {
        const std::lock_guard lock(m_Mutex);
        m_Quit = true;
    }
    Cancel();
    m_Wake.notify_all();
    if (m_Thread) {
        try {
            m_Thread->Join();
        } catch (...) {
            // Each run's failure is dropped in the loop; nothing else is thrown there.
        }
        m_Thread.reset();
    }
    const std::lock_guard lock(m_Mutex);
    m_Quit = false;
}

void CBackgroundJob::Loop()
{
    for (;;) {
        Work work;
        std::shared_ptr<std::atomic<bool>> stop;
        {
            std::unique_lock lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_Quit || m_Next != nullptr; });
            if (m_Quit)
                return;
            work = std::exchange(m_Next, nullptr);
            stop = std::exchange(m_NextStop, nullptr);
        }
        // Whatever a run makes, its posting function too, is made inside the catch: a throw
        // of the work or a failed allocation ends that run only, and the loop waits for the
        // next (outside it, the loop would end and every later Start would run nothing).
        try {
            const Post post = PostingOf(m_Context, stop);
            work(*stop, post);
        } catch (...) {
            // Dropped: a work that means to tell a failure catches it and posts it.
        }
    }
}

} // namespace platform
