#include "navigator/NaviSystem.h"

#include "platform/Folders.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QUrl>

WORD PrimaryLanguageOf(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Chinese:
        return LANG_CHINESE;
    case QLocale::Japanese:
        return LANG_JAPANESE;
    default:
        return LANG_ENGLISH;
    }
}

bool IsOnOpticalDisc(const QString& folder)
{
    const QStorageInfo storage(folder);
    if (!storage.isValid())
        return false;
    const QByteArray type = storage.fileSystemType().toLower();
    return type == "iso9660" || type == "udf";
}

bool StartFileAsDesktop(const QString& path)
{
    const QFileInfo info(path);
    // A missing file is refused here: the desktop's opener would be started anyway
    // and fail out of sight.
    if (!info.exists())
        return false;
    if (info.isFile() && info.isExecutable()) {
        // The path goes to the program loader as one argument, never through a shell;
        // a file the loader refuses (not a program of this system) reports false.
        return QProcess::startDetached(info.absoluteFilePath(), {});
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

NaviHost NaviHost::System()
{
    return {.locale = QLocale::system(),
            .programFolder = platform::ProgramFolder(),
            .isOnOpticalDisc = &IsOnOpticalDisc,
            .startFile = &StartFileAsDesktop};
}
