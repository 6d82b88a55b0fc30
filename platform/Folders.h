#pragma once

#include "platform/PlatformExport.h"

#include <QString>

#include <optional>

// Where the suite's files live on this system, and the path helpers the file code
// uses. Folders returned here end with "/" (the separator of every path we build),
// so a file name can be appended directly.
namespace platform {

// Company and product folder names, shared with the settings file.
inline constexpr const char* kCompanyName = "Tavrik Industries, Ltd.";
inline constexpr const char* kProductName = "QV518K";
// The per-user data folder's own name, as the editor has always named it.
inline constexpr const char* kUserDataFolderName = "QV-518K";

// The folder of the running executable, ending with "/".
QV_PLATFORM_EXPORT QString ProgramFolder();

// The per-user data folder ("<data home>/QV-518K/"), created with owner-only
// permissions (0700) when missing and closed to others when found open; it must be a
// real folder owned by the user, not a link.
// Nothing when there is no home to put it in or it cannot be created: a shared
// temporary folder is never used instead, so other users cannot read or plant files
// there.
QV_PLATFORM_EXPORT std::optional<QString> UserDataFolder();

// The user's documents and pictures folders, ending with "/"; not created. When the
// system names none, the home folder stands in.
QV_PLATFORM_EXPORT QString DocumentsFolder();
QV_PLATFORM_EXPORT QString PicturesFolder();

// Test seams: while a scope lives, the folders above come from it (a field left
// empty keeps the system's answer); the previous state returns when it ends.
class QV_PLATFORM_EXPORT ScopedFolderOverride
{
public:
    struct Folders
    {
        QString program = {};
        QString userData = {};
        QString documents = {};
        QString pictures = {};
    };
    explicit ScopedFolderOverride(Folders folders);
    ~ScopedFolderOverride();
    ScopedFolderOverride(const ScopedFolderOverride&) = delete;
    ScopedFolderOverride& operator=(const ScopedFolderOverride&) = delete;

private:
    Folders m_previous;
};

// Path parts: folder keeps its trailing "/", extension its leading dot, title is the
// file name without extension. An absent part is empty.
struct QV_PLATFORM_EXPORT PathParts
{
    QString folder;
    QString title;
    QString extension;
};
QV_PLATFORM_EXPORT PathParts SplitPathParts(const QString& path);

QV_PLATFORM_EXPORT QString FileNameOf(const QString& path);  // "a/b.emb" -> "b.emb"
QV_PLATFORM_EXPORT QString FolderOf(const QString& path);    // "a/b.emb" -> "a/"
QV_PLATFORM_EXPORT QString TitleOf(const QString& path);     // "a/b.emb" -> "b"
QV_PLATFORM_EXPORT QString ExtensionOf(const QString& path); // "a/b.emb" -> ".emb"; "a/b" -> ""

// Joins with exactly one "/" between the parts; an empty folder gives name alone.
QV_PLATFORM_EXPORT QString JoinPath(const QString& folder, const QString& name);
// folder with a trailing "/" added when it has none (and is not empty).
QV_PLATFORM_EXPORT QString WithTrailingSlash(const QString& folder);

} // namespace platform
