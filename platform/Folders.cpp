#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace platform {

namespace {

ScopedFolderOverride::Folders& Overrides()
{
    static ScopedFolderOverride::Folders overrides;
    return overrides;
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A folder we may keep private files in: a real folder (not a link to one that
// someone else controls) that belongs to us.
bool IsPrivateFolderOfOurs(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid();
}

// Creates the missing tail of path, each new level owner-only, and checks the result.
bool MakePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (!QFileInfo(clean).exists()) {
        const QString parent = QFileInfo(clean).path();
        if (parent != clean && !QFileInfo(parent).exists() && !MakePrivateFolder(parent))
            return false;
        if (!QDir().mkdir(clean, kOwnerOnly) && !QFileInfo(clean).isDir())
            return false;
    }
    return IsPrivateFolderOfOurs(clean);
}

// Our data folder as it must be: ours, and closed to everyone else even when an
// earlier run or the user left it open.
bool MakePrivateDataFolder(const QString& path)
{
    if (!MakePrivateFolder(path))
        return false;
    const QString clean = QDir::cleanPath(path);
    constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if ((QFile::permissions(clean) & kOthers) == QFile::Permissions())
        return true;
    return QFile::setPermissions(clean, kOwnerOnly);
}

QString StandardFolder(QStandardPaths::StandardLocation location)
{
    QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        path = QDir::homePath();
    return WithTrailingSlash(path);
}

} // namespace

QString ProgramFolder()
{
    if (!Overrides().program.isEmpty())
        return WithTrailingSlash(Overrides().program);
    return WithTrailingSlash(QCoreApplication::applicationDirPath());
}

std::optional<QString> UserDataFolder()
{
    QString folder = Overrides().userData;
    if (folder.isEmpty()) {
        const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
            return std::nullopt;
        // The data home itself is the user's standard folder and may be missing on a
        // fresh account; only our own levels below it need to be private.
        if (!QDir().mkpath(dataHome))
            return std::nullopt;
        folder = JoinPath(dataHome, QString::fromLatin1(kUserDataFolderName));
    }
    if (!MakePrivateDataFolder(folder))
        return std::nullopt;
    return WithTrailingSlash(QDir::cleanPath(folder));
}

QString DocumentsFolder()
{
    if (!Overrides().documents.isEmpty())
        return WithTrailingSlash(Overrides().documents);
    return StandardFolder(QStandardPaths::DocumentsLocation);
}

QString PicturesFolder()
{
    if (!Overrides().pictures.isEmpty())
        return WithTrailingSlash(Overrides().pictures);
    return StandardFolder(QStandardPaths::PicturesLocation);
}

ScopedFolderOverride::ScopedFolderOverride(Folders folders) : m_previous(Overrides())
{
    Folders& current = Overrides();
    if (!folders.program.isEmpty())
        current.program = folders.program;
    if (!folders.userData.isEmpty())
        current.userData = folders.userData;
    if (!folders.documents.isEmpty())
        current.documents = folders.documents;
    if (!folders.pictures.isEmpty())
        current.pictures = folders.pictures;
}

ScopedFolderOverride::~ScopedFolderOverride()
{
    Overrides() = m_previous;
}

PathParts SplitPathParts(const QString& path)
{
    PathParts parts;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    parts.folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        parts.title = name;
    } else {
        parts.title = name.left(dot);
        parts.extension = name.mid(dot);
    }
    return parts;
}

QString FileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FolderOf(const QString& path)
{
    return SplitPathParts(path).folder;
}

QString TitleOf(const QString& path)
{
    return SplitPathParts(path).title;
}

QString ExtensionOf(const QString& path)
{
    return SplitPathParts(path).extension;
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    QString n = name;
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    return WithTrailingSlash(folder) + n;
}

QString WithTrailingSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace platform
