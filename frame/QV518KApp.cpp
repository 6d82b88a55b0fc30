#include "frame/QV518KApp.h"

#include "document/QV518KDoc.h"

#include <QFileInfo>

CQV518KApp::CQV518KApp()
{
    // White until a stored colour replaces it (a stored -2 keeps this).
    m_CustomColors.fill(RGB(255, 255, 255));
    LoadSettings();
    SetAppServices(&m_Services);
}

CQV518KApp::~CQV518KApp()
{
    SetAppServices(nullptr);
}

bool OpenDesignFile(CQV518KDoc& doc, const QString& path, QString& error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        error = QStringLiteral("The file \"%1\" does not exist.").arg(path);
        return false;
    }
    // The design readers join here as they are built; the document keeps its path so
    // that saving and printing name it.
    (void)doc;
    error = QStringLiteral("The file \"%1\" is not a design this program can read yet.").arg(path);
    return false;
}
