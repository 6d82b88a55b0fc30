#pragma once

#include "platform/PlatformExport.h"

namespace platform {

// While it lives, the busy cursor shows over every window of the program, over any wait
// cursor (WaitCursor.h): the program works but takes input (a progress window's Cancel,
// while work runs on a worker). The cursor before comes back when it ends. Without a
// widget application (a tool's program) it does nothing.
class QV_PLATFORM_EXPORT CScopedBusyCursor
{
public:
    CScopedBusyCursor();
    ~CScopedBusyCursor();
    CScopedBusyCursor(const CScopedBusyCursor&) = delete;
    CScopedBusyCursor& operator=(const CScopedBusyCursor&) = delete;

private:
    bool m_Pushed = false;
};

} // namespace platform
