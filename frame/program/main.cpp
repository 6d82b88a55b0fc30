#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/StartupGlobals.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    QApplication qtApp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tavrik Industries, Ltd."));
    QApplication::setApplicationName(QStringLiteral("QV518K"));
    ReadStartupPixelsPerInch();
    CQV518KApp app;
    ReadScreenDpi();
    CMainFrame frame(app);
    frame.show();
    const QStringList args = QApplication::arguments().mid(1);
    for (const QString& path : args)
        frame.OpenDocumentFile(path);
    return QApplication::exec();
}
