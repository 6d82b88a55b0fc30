#include "platform/DrawingGuard.h"

#include "platform/MemoryReserve.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtDebug>

#include <utility>

namespace platform {

namespace {

InternalErrorReporter& Reporter()
{
    static InternalErrorReporter reporter;
    return reporter;
}

// A report is queued or on screen.
bool& ReportWaiting()
{
    static bool waiting = false;
    return waiting;
}

void Tell(InternalErrorKind kind, const QString& what)
{
    // Copied, so a reporter that replaces itself while its box is open runs to its end.
    const InternalErrorReporter reporter = Reporter();
    if (reporter)
        reporter(kind, what);
    else
        qWarning().noquote() << (kind == InternalErrorKind::Drawing ? "drawing" : "event")
                             << "stopped by an internal error:" << what;
}

} // namespace

InternalErrorReporter SetInternalErrorReporter(InternalErrorReporter reporter)
{
    return std::exchange(Reporter(), std::move(reporter));
}

void ReportInternalError(InternalErrorKind kind, const QString& what)
{
    if (ReportWaiting())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        Tell(kind, what);
        return;
    }
    ReportWaiting() = true;
    QMetaObject::invokeMethod(
        app,
        [kind, what] {
            struct Done
            {
                ~Done() { ReportWaiting() = false; }
            } done;
            Tell(kind, what);
        },
        Qt::QueuedConnection);
}

QString CurrentExceptionText()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QString();
    }
}

bool RunHoldingReserve(FunctionRef<void()> work) noexcept
{
    try {
        const CMemoryReserveScope reserve;
        work();
        return true;
    } catch (...) {
        try {
            ReportInternalError(InternalErrorKind::Event, CurrentExceptionText());
        } catch (...) {
            // No memory left to tell it with: the work is dropped all the same.
        }
    }
    return false;
}

} // namespace platform

void CDrawingGuard::Fail() noexcept
{
    const bool told = m_failed;
    m_failed = true;
    if (told)
        return;
    try {
        platform::ReportInternalError(platform::InternalErrorKind::Drawing, platform::CurrentExceptionText());
    } catch (...) {
        // Nothing is left to tell with (no memory for the text): the drawing still ends
        // here and the program goes on.
    }
}
