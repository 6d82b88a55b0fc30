#include "navigator/QV518KNaviApp.h"
#include "platform/FileAccess.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // A write past a file-size limit fails and is reported instead of ending the program.
    platform::IgnoreFileSizeSignal();
    // An end request that comes during start-up is kept for the dialog, not fatal.
    CQV518KNaviApp::CatchEndSignals();
    QApplication app(argc, argv);
    CQV518KNaviApp navigator(NaviHost::System());
    navigator.InitInstance();
    return 0;
}
