#pragma once

#include "platform/PlatformExport.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {

// What a long piece of work run for the interface thread on a worker (RunWithProgress,
// ProgressWindow.h) shares with the interface thread: the stop its Cancel sets, and how
// far the work is, which the progress window shows. The work finds them through the
// thread it runs on, so readers deep inside it report their bytes and heed the stop
// without their callers handing either down; on any other thread (the interface
// thread, a tool's reading program) there is none, and reporting does nothing.
struct QV_PLATFORM_EXPORT CWorkProgress
{
    // Thousandths of the work done, or kBusy while the work cannot tell.
    static constexpr int kBusy = -1;

    std::atomic<bool> stop{false};
    std::atomic<int> permille{kBusy};
};

// While one lives, `progress` is the work of the calling thread.
class QV_PLATFORM_EXPORT CScopedWorkProgress
{
public:
    explicit CScopedWorkProgress(CWorkProgress& progress);
    ~CScopedWorkProgress();
    CScopedWorkProgress(const CScopedWorkProgress&) = delete;
    CScopedWorkProgress& operator=(const CScopedWorkProgress&) = delete;

private:
    CWorkProgress* m_Outer;
};

// The work of the calling thread, or null.
QV_PLATFORM_EXPORT CWorkProgress* CurrentWorkProgress();
// The stop of the calling thread's work, or null (never stopped).
QV_PLATFORM_EXPORT const std::atomic<bool>* CurrentWorkStop();
// The work has done `done` of `total` (bytes of a file read, say); nothing for no total.
QV_PLATFORM_EXPORT void ReportWorkProgress(std::uint64_t done, std::uint64_t total);
// The work goes on with no measure of how far it is.
QV_PLATFORM_EXPORT void ReportWorkBusy();

// For tests: while one lives, each report of a work's share done (ReportWorkProgress on
// a worker) also waits `micros`, so a test's read lasts long enough, on any machine and
// in any build, for its timers to turn and its Cancel to land.
class QV_PLATFORM_EXPORT CScopedWorkPace
{
public:
    explicit CScopedWorkPace(int micros);
    ~CScopedWorkPace();
    CScopedWorkPace(const CScopedWorkPace&) = delete;
    CScopedWorkPace& operator=(const CScopedWorkPace&) = delete;

private:
    int m_Before;
};

// Runs `call` on the interface thread and gives its answer. From the worker of a
// RunWithProgress, whose interface thread turns its event loop while it waits for the
// work, the call is queued there and waited for, and what it throws is thrown again
// here: a box the work shows (a warning, a question) is shown by the interface thread,
// in the order the work asks it, the work waiting for its answer. Anywhere else it runs
// at once.
QV_PLATFORM_EXPORT int CallOnInterfaceThread(const std::function<int()>& call);

} // namespace platform
