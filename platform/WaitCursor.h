#pragma once

#include "platform/PlatformExport.h"

#include <QCursor>

#include <vector>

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
// box or dialog the step shows to ask the user (the layer choice of a drawing being
// opened). Every cursor the program showed over its windows (the steps' wait cursors, a
// progress window's busy one, BusyCursor.h) comes back when it ends.
class QV_PLATFORM_EXPORT CScopedWaitPause
{
public:
    CScopedWaitPause();
    ~CScopedWaitPause();
    CScopedWaitPause(const CScopedWaitPause&) = delete;
    CScopedWaitPause& operator=(const CScopedWaitPause&) = delete;

private:
    // The cursors taken down, the topmost first, and the wait cursors among them.
    std::vector<QCursor> m_Taken;
    int m_Paused = 0;
};

// Paints every visible window now, handling no event: for a long step about to begin.
QV_PLATFORM_EXPORT void PaintWindowsNow();

} // namespace platform
