#pragma once

#include "platform/PlatformExport.h"

// Shows the user that the interface thread is busy with a long step (reading a file,
// opening a design), as the desktop's other programs do: while a CScopedWaitCursor
// lives, the wait cursor shows over every window of the program, and before the step
// begins every visible window is painted, so none is left unpainted (the part a closed
// dialog uncovered) while the step runs. No event is handled for it: a key, a click, a
// timer or a posted call waits until the step has ended, and none reaches the design
// meanwhile. The cursor comes back however the step ends (a status, an exception). A
// dialog with a long filling of its own fills before it is shown, so it never shows empty.
namespace platform {

class QV_PLATFORM_EXPORT CScopedWaitCursor
{
public:
    CScopedWaitCursor();
    ~CScopedWaitCursor();
    CScopedWaitCursor(const CScopedWaitCursor&) = delete;
    CScopedWaitCursor& operator=(const CScopedWaitCursor&) = delete;

    // How many wait cursors live now (nested steps count one each).
    static int Depth();

private:
    bool m_Pushed = false;
};

// While it lives inside a long step, the cursor is the one the step began with: for a
// dialog the step shows to ask the user (the layer choice of a drawing being opened).
// The wait cursor comes back when it ends. A finished progress window a hold keeps up
// closes as it begins (CScopedProgressWindowHold, ProgressWindow.h).
class QV_PLATFORM_EXPORT CScopedWaitPause
{
public:
    CScopedWaitPause();
    ~CScopedWaitPause();
    CScopedWaitPause(const CScopedWaitPause&) = delete;
    CScopedWaitPause& operator=(const CScopedWaitPause&) = delete;

private:
    int m_Paused;
};

// While it lives, the busy cursor shows: the program works but takes input (a progress
// window's Cancel, while work runs on a worker). The cursor before comes back when it
// ends.
class QV_PLATFORM_EXPORT CScopedBusyCursor
{
public:
    CScopedBusyCursor();
    ~CScopedBusyCursor();
    CScopedBusyCursor(const CScopedBusyCursor&) = delete;
    CScopedBusyCursor& operator=(const CScopedBusyCursor&) = delete;
};

// Paints every visible window now, handling no event: for a long step about to begin.
QV_PLATFORM_EXPORT void PaintWindowsNow();

} // namespace platform
