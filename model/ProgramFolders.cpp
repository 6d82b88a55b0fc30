#include "model/ProgramFolders.h"

#include "platform/Folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    QFile file;
    return OpenRegularFileForReading(path, file);
}

bool OpenRegularFileForReading(const QString& path, QFile& file, bool followLinks)
{
    if (path.isEmpty())
        return false;
    // Non-blocking, so that opening a FIFO with no writer returns at once; the
    // type is then taken from the open descriptor, which cannot change under us.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!followLinks)
        flags |= O_NOFOLLOW;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

void SplitPath(QString path, QString* drive, QString* folder, QString* name, QString* extension)
{
    QString rest = path;
    QString drivepart;
    if (rest.size() >= 2 && rest.at(1) == u':' && rest.at(0).isLetter()) {
        drivepart = rest.left(2);
        rest.remove(0, 2);
    }
    const qsizetype lastSeparator = std::max(rest.lastIndexOf(u'/'), rest.lastIndexOf(u'\\'));
    const QString folderpart = rest.left(lastSeparator + 1);
    const QString file = rest.mid(lastSeparator + 1);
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
