#pragma once

#include "platform/PlatformExport.h"

class QWidget;

// Shows the user that the interface thread is busy with a long step (reading a file,
// opening a design), as the desktop's other programs do: while a CScopedWaitCursor
// lives, the wait cursor shows over every window of the program, and before the step
// begins every window is painted, so none is left unpainted (a black rectangle) while
// the step runs. Painting handles the window system's pending events but no input: a key
// or a click waits until the step has ended, and none reaches the design meanwhile. The
// cursor comes back however the step ends (a status, an exception).
namespace platform {

class QV_PLATFORM_EXPORT CScopedWaitCursor
{
public:
    // `shown`: a window just shown, painted once mapped (PaintWindowsNow).
    explicit CScopedWaitCursor(QWidget* shown = nullptr);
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
// The wait cursor comes back when it ends.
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

// Paints every visible window now, handling the window system's pending events but no
// input and no timer: for a long step about to begin. A window just shown (`shown`) is
// first waited for, a quarter of a second at most, until the window system has mapped it.
QV_PLATFORM_EXPORT void PaintWindowsNow(QWidget* shown = nullptr);

} // namespace platform
