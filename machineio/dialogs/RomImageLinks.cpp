#include "machineio/dialogs/RomImageLinks.h"

#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/MediaFileNames.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"

#include <QFileInfo>

QString RomImageLinkOf(const QString& imagePath)
{
    if (QFileInfo(imagePath).isSymLink())
        return imagePath;
    const platform::PathParts parts = platform::SplitPathParts(imagePath);
    const QString info = FindMediaFile(parts.folder.isEmpty() ? QStringLiteral("./") : parts.folder,
                                       parts.title + QLatin1String(".ROM"));
    return QFileInfo(info).isSymLink() ? info : QString();
}

bool RefuseRomImageLink(const QString& imagePath)
{
    const QString link = RomImageLinkOf(imagePath);
    if (link.isEmpty())
        return false;
    AfxMessageBox(LoadImportExportString(kStrRomImageIsLink).arg(link), MB_OK);
    return true;
}
