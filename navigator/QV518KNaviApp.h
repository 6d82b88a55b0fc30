#pragma once

#include "navigator/NaviSystem.h"

// The navigator program: shows its dialog as the main window and ends when the
// dialog closes. Construct it after the QApplication.
class CQV518KNaviApp
{
public:
    explicit CQV518KNaviApp(NaviHost host);

    // Runs the dialog modally. A request to end the program from outside (SIGTERM,
    // SIGINT or SIGHUP, as a session sends at logout) closes the dialog the way its
    // close box does. Returns false: the program ends when the dialog closes.
    bool InitInstance();

private:
    NaviHost m_host;
};
