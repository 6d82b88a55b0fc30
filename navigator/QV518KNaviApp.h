#pragma once

#include "navigator/NaviSystem.h"

// The navigator program: shows its dialog as the main window and ends when the
// dialog closes. Construct it after the QApplication.
class CQV518KNaviApp
{
public:
    explicit CQV518KNaviApp(NaviHost host);

    // Runs the dialog modally. A request to end the program from outside (SIGTERM,
    // SIGINT or SIGHUP, as a session sends at logout) ends every box open over it,
    // unanswered, and closes the dialog the way its close box does, whatever it shows.
    // Returns false: the program ends when the dialog closes.
    bool InitInstance();

    // Keeps the end signals from here on, to be honoured once the dialog runs; main
    // calls it first thing, so that a request to end which comes while the program is
    // still starting ends it as cleanly (status 0) as one that comes later. Returns
    // false if the signals cannot be kept (they then keep their default action).
    static bool CatchEndSignals();

private:
    NaviHost m_host;
};
