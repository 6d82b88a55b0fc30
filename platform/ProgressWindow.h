#pragma once

#include "platform/PlatformExport.h"

#include <QString>

#include <functional>

class QDialog;

namespace platform {

// Runs long work of a command (a design file's read, a drawing's conversion and joins) on
// a worker thread while the interface thread goes on turning its event loop: every
// window keeps painting (where a dialog closed, where another window passed), timers
// and posted calls run, and no input reaches a window meanwhile. Work that ends within
// a moment shows nothing; longer work shows a modal progress window over the program
// (the object being read named by `text`): a bar of how far the work is while it
// reports it (CurrentWorkProgress, WorkProgress.h; a busy bar while it cannot tell),
// and Cancel, which sets the work's stop (CurrentWorkStop) and waits, the window still
// up, for the work to end. The work finds the progress and its stop through its thread
// and shows its boxes through CallOnInterfaceThread.
//
// The work must build its result apart from anything the interface thread shows or
// edits (a new design, a shape list), and the caller takes it once the work has ended.
// True when the work ran to its end, false when the user cancelled it (it has ended as
// well: what it made is the caller's to drop). What the work throws is thrown again
// here. Without a widget application, or called off the interface thread, the work runs
// at once on the calling thread and is never cancelled; so does it when no thread can be
// had.
QV_PLATFORM_EXPORT bool RunWithProgress(const QString& text, const std::function<void()>& work);

// The progress window while one is shown, its work running or held after it (for
// tests), else null.
QV_PLATFORM_EXPORT QDialog* ShownProgressWindow();

// While a hold lives, a progress window whose work ran to its end stays up, finished (a
// full bar, Cancel off), until the last hold ends, instead of closing at the end of
// RunWithProgress: the caller's own long step after the work (the first drawing of the
// design read, which takes seconds for a large one) runs behind it, and what it covered
// is painted again only after that step, from the picture drawn, not left black while
// the step runs. A box or dialog asked meanwhile closes it first (CloseHeldProgressWindow:
// every message box, the layer choice of a drawing), as does another progress window. A
// cancelled work's window closes at once.
// `drawn`, when given, is that step, run as the hold ends while a window is held (it
// must throw nothing: a view's UpdateBackBuffer tells its own faults).
class QV_PLATFORM_EXPORT CScopedProgressWindowHold
{
public:
    explicit CScopedProgressWindowHold(std::function<void()> drawn = {});
    ~CScopedProgressWindowHold();
    CScopedProgressWindowHold(const CScopedProgressWindowHold&) = delete;
    CScopedProgressWindowHold& operator=(const CScopedProgressWindowHold&) = delete;

private:
    std::function<void()> m_Drawn;
};

// Closes the progress window a hold keeps up, if any.
QV_PLATFORM_EXPORT void CloseHeldProgressWindow();

// For tests: while it lives, the progress window shows as soon as its work starts, not
// after the moment that keeps a short read from flashing one, so a test sees the share
// of a read that a fast machine ends within that moment.
class QV_PLATFORM_EXPORT CScopedProgressWindowAtOnce
{
public:
    CScopedProgressWindowAtOnce();
    ~CScopedProgressWindowAtOnce();
    CScopedProgressWindowAtOnce(const CScopedProgressWindowAtOnce&) = delete;
    CScopedProgressWindowAtOnce& operator=(const CScopedProgressWindowAtOnce&) = delete;

private:
    int m_Before;
};

} // namespace platform
