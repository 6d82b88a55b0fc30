#include "frame/QV518KApp.h"

#include "document/FileMessages.h"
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
    // The native design and its autosave copy; the other kinds are imported.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != QStringLiteral("emb") && ext != QStringLiteral("ema")) {
        error = QStringLiteral("\"%1\" is not a design file (.emb).").arg(path);
        return false;
    }
    const short status = doc.ReadEmbFile(path);
    if (status < 0) {
        ShowFileErrorMessage(status);
        return false;
    }
    if (status > 0)
        ShowEmbReadWarnings(static_cast<WORD>(status));
    doc.SetPathName(path);
    doc.SetModifiedFlag(false);
    return true;
}
