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
    // The reader by the file's extension: the native design and its autosave copy, the
    // stitch files, IF2 programs and DXF drawings.
    const QString ext = QFileInfo(path).suffix().toLower();
    short status = 0;
    bool native = false;
    if (ext == QStringLiteral("emb") || ext == QStringLiteral("ema")) {
        status = doc.ReadEmbFile(path);
        native = true;
    } else if (ext == QStringLiteral("dst") || ext == QStringLiteral("dsb") || ext == QStringLiteral("dsz")) {
        status = doc.ReadDstFile(path);
    } else if (ext == QStringLiteral("if2")) {
        status = doc.ReadIf2File(path);
    } else if (ext == QStringLiteral("dxf")) {
        status = doc.ReadDxfFile(path);
    } else {
        error = QStringLiteral("\"%1\" is not a design file.").arg(path);
        return false;
    }
    if (status < 0) {
        ShowFileErrorMessage(status);
        return false;
    }
    if (status > 0 && native)
        ShowEmbReadWarnings(static_cast<WORD>(status));
    doc.SetPathName(path);
    doc.SetModifiedFlag(false);
    return true;
}
