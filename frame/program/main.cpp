#include "frame/AppStartup.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/StartupGlobals.h"
#include "platform/FileAccess.h"
#include "platform/FreeMemory.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    // A write past a file-size limit fails and is reported instead of ending the program.
    platform::IgnoreFileSizeSignal();
    // Under an address-space ceiling, the design has it, not the threads' arenas.
    platform::FitAllocationToAddressLimit();
    CEditorApplication qtApp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tavrik Industries, Ltd."));
    QApplication::setApplicationName(QStringLiteral("QV518K"));
    // A second start ends here, silently, before any window; the lock is held until
    // this run ends.
    startup::CInstanceLock instance;
    if (!instance.TryAcquire())
        return 0;
    ReadStartupPixelsPerInch();
    CQV518KApp app;
    ReadScreenDpi();
    const std::unique_ptr<CMainFrame> frame = startup::InitInstance(app, QApplication::arguments().mid(1));
    if (!frame)
        return 1;
    return QApplication::exec();
}
