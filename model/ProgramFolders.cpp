/*
 * Hands out folder paths from the platform layer with a trailing separator, tests whether a file
 * can be read, and splits paths as plain text without touching the disk. No state is kept between
 * calls.
 */
#include "model/ProgramFolders.h"

#include "platform/Folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

QString GetProgramFolder()
{
    return platform::WithTrailingSlash(platform::ProgramFolder());
}

void GetMyDocumentsFolder(QString& out)
{
    out = platform::WithTrailingSlash(platform::DocumentsFolder());
}

void GetMyPicturesFolder(QString& out)
{
    out = platform::WithTrailingSlash(platform::PicturesFolder());
}

QString GetDataFolder()
{
    // Asked anew on every call: the folder may be removed while the program runs.
    const std::optional<QString> folder = platform::UserDataFolder();
    return folder ? platform::WithTrailingSlash(*folder) : QString();
}

bool FileExists(QString path)
{
    if (path.isEmpty())
        return false;
    // The test is a real open; the local QFile closes the file again on return.
    QFile file;
    return OpenRegularFileForReading(path, file);
}

void SplitPath(QString path, QString* drive, QString* folder, QString* name, QString* extension)
{
    QString rest = path;
    QString drivepart;
    if (rest.size() >= 2 && rest.at(1) == u':' && rest.at(0).isLetter()) {
        drivepart = rest.left(2);
        rest.remove(0, 2);
    }
    // With no separator this is -1, so the folder comes out empty and the whole rest is the file
    // name.
    const qsizetype lastSeparator = std::max(rest.lastIndexOf(u'/'), rest.lastIndexOf(u'\\'));
    const QString folderpart = rest.left(lastSeparator + 1);
    const QString file = rest.mid(lastSeparator + 1);
    // Searched in the file name alone, so a dot in a folder name does not count: "C:\a.b/c.tar.gz"
    // gives "C:", "\a.b/", "c.tar" and ".gz".
    const qsizetype dot = file.lastIndexOf(u'.');
    if (drive)
        *drive = drivepart;
    if (folder)
        *folder = folderpart;
    if (name)
        *name = dot < 0 ? file : file.left(dot);
    if (extension)
        *extension = dot < 0 ? QString() : file.mid(dot);
}

void PumpWaitingMessage()
{
    QCoreApplication::processEvents();
}
