#pragma once

#include "platform/FunctionRef.h"
#include "platform/PlatformExport.h"

#include <QString>

#include <exception>
#include <functional>
#include <utility>

// No exception leaves a drawing or an event handler: a fault not found yet in the code
// that draws a design (an index outside a palette, a failed allocation) ends that one
// drawing, is told once, and the program with every open design goes on.
namespace platform {

// What an internal error stopped: a drawing (a window's paint, a thumbnail, a printed
// page) or another event's handler.
enum class InternalErrorKind
{
    Drawing,
    Event
};

// How the program tells an internal error it survived; the program sets one at
// start-up (the editor: a box in its language). Without one a line goes to the log.
using InternalErrorReporter = std::function<void(InternalErrorKind kind, const QString& what)>;
// Sets the reporter and returns the one it replaces.
QV_PLATFORM_EXPORT InternalErrorReporter SetInternalErrorReporter(InternalErrorReporter reporter);

// Tells an internal error through the reporter, from the event loop once the current
// event is done: never inside a paint, where a box would run an event loop. While one
// report waits or is being shown, others are dropped, so one fault seen by several
// windows (or by every repaint of one) is told once.
QV_PLATFORM_EXPORT void ReportInternalError(InternalErrorKind kind, const QString& what);

// The text of an exception caught in a catch block, for a report.
QV_PLATFORM_EXPORT QString CurrentExceptionText();

// Runs work of an event's handler that is no edit (a window built again from the event
// loop once an edit is done, a window's own state shown again after its edit was
// refused) holding the edits' memory reserve (MemoryReserve.h): a failed allocation in
// it takes the reserve and the work is made whole, no exception running through the
// widgets it calls. What it cannot make room for, or throws, is reported
// (ReportInternalError) and goes no further: false then.
QV_PLATFORM_EXPORT bool RunHoldingReserve(FunctionRef<void()> work) noexcept;

} // namespace platform

// Guards one drawing entry (a paint event, a delegate's paint, a thumbnail): Run calls
// the drawing and catches whatever it throws. What was drawn before the fault stays.
// A failure is reported (platform::ReportInternalError) when the guard's previous run
// did not fail: a drawing that fails on every repaint is told once, and again only
// after it has succeeded in between.
class QV_PLATFORM_EXPORT CDrawingGuard
{
public:
    template <typename Draw> bool Run(Draw&& draw) noexcept
    {
        try {
            std::forward<Draw>(draw)();
            m_failed = false;
            return true;
        } catch (...) {
            Fail();
        }
        return false;
    }

    // The last run failed.
    bool Failed() const { return m_failed; }

private:
    friend class CDrawingPass;
    void Fail() noexcept;

    bool m_failed = false;
};

// One pass of a drawing made of parts (the thumbnails of a list) under a guard: each
// part runs through Run, and one that fails is left as far as it came while the others
// still draw. The pass counts as failed when any part failed: the first failing part is
// told when the guard's previous pass did not fail, and no other.
class QV_PLATFORM_EXPORT CDrawingPass
{
public:
    explicit CDrawingPass(CDrawingGuard& guard) : m_guard(guard) {}
    ~CDrawingPass() { m_guard.m_failed = m_anyFailed; }
    CDrawingPass(const CDrawingPass&) = delete;
    CDrawingPass& operator=(const CDrawingPass&) = delete;

    template <typename Draw> bool Run(Draw&& draw) noexcept
    {
        try {
            std::forward<Draw>(draw)();
            return true;
        } catch (...) {
            m_anyFailed = true;
            m_guard.Fail();
        }
        return false;
    }

private:
    CDrawingGuard& m_guard;
    bool m_anyFailed = false;
};
