#include "navigator/QV518KNaviApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    CQV518KNaviApp::CatchEndSignals();
    QApplication app(argc, argv);
    CQV518KNaviApp navigator(NaviHost::System());
    navigator.InitInstance();
    return 0;
}
