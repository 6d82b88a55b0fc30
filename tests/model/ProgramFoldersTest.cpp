/*
 * Checks how a path is split into four parts, which folders the program reports under an override,
 * and what counts as an existing file. The folder and file cases work in temporary directories, so
 * they do not depend on the user's real folders.
 */
#include "model/ProgramFolders.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ProgramFolders, SplitPath)
{
    struct Case
    {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // Only the last dot after the last separator starts the extension: "/a.b/noext" has none, and
    // "archive.tar.gz" gives ".gz". The separator stays with the folder and the dot with the
    // extension.
    const Case cases[] = {
        {"/opt/qv/Machine/VRT811N.PRM", "", "/opt/qv/Machine/", "VRT811N", ".PRM"},
        {"C:\\Program Files\\QV518K\\QV518K.exe", "C:", "\\Program Files\\QV518K\\", "QV518K", ".exe"},
        {"C:\\", "C:", "\\", "", ""},
        {"/home/u/design", "", "/home/u/", "design", ""},
        {"design.emb", "", "", "design", ".emb"},
        {"archive.tar.gz", "", "", "archive.tar", ".gz"},
        {"/a.b/noext", "", "/a.b/", "noext", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled beforehand, so a part that SplitPath leaves unwritten fails even where an empty
        // string is expected.
        QString drive = "x", folder = "x", name = "x", extension = "x";
        SplitPath(c.path, &drive, &folder, &name, &extension);
        EXPECT_EQ(drive, QString(c.drive));
        EXPECT_EQ(folder, QString(c.folder));
        EXPECT_EQ(name, QString(c.name));
        EXPECT_EQ(extension, QString(c.extension));
    }
    QString name;
    // Outputs the caller does not want may be null.
    SplitPath("/x/y.PRM", nullptr, nullptr, &name, nullptr);
    EXPECT_EQ(name, "y");
}

TEST(ProgramFolders, FoldersEndWithASeparator)
{
    // Declared before the override so that the directories outlive it: locals are destroyed in
    // reverse order.
    QTemporaryDir program, documents, pictures, data;
    // The userData subfolder does not exist yet, so GetDataFolder has to make it.
    platform::ScopedFolderOverride scope({.program = program.path(),
                                          .userData = data.path() + "/QV518K",
                                          .documents = documents.path(),
                                          .pictures = pictures.path()});
    EXPECT_EQ(GetProgramFolder(), program.path() + "/");
    QString out;
    GetMyDocumentsFolder(out);
    EXPECT_EQ(out, documents.path() + "/");
    GetMyPicturesFolder(out);
    EXPECT_EQ(out, pictures.path() + "/");

    // The data folder is made on first use, private to its owner, and found again.
    const QString first = GetDataFolder();
    EXPECT_EQ(first, data.path() + "/QV518K/");
    EXPECT_TRUE(QFileInfo(first).isDir());
    EXPECT_FALSE(QFileInfo(first).permission(QFile::WriteOther));
    EXPECT_FALSE(QFileInfo(first).permission(QFile::WriteGroup));
    EXPECT_EQ(GetDataFolder(), first);
}

TEST(ProgramFolders, FileExists)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.emb");
    EXPECT_FALSE(FileExists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(FileExists(file));
    // A directory does not count, though its path exists.
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(""));
}

} // namespace
