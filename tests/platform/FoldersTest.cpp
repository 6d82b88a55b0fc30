/*
 * Checks how paths are split and joined, which is plain text work on paths that need not exist,
 * and how the program finds and creates its standard folders. Folder tests put a
 * ScopedFolderOverride in place, which redirects the lookups until its scope ends, and point it
 * into a QTemporaryDir where a folder is to be created. The default data folder is steered through
 * the environment instead. The last test checks that a PlatformSandbox redirects folders and
 * settings together and removes its root afterwards.
 */
#include "platform/Folders.h"

#include "support/PlatformSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {
// QFile::permissions can also report the current user's own rights (ReadUser and its like), which
// belong to neither mask, so the tests compare through these masks instead of the whole value.
const QFile::Permissions kOwnerBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kOthersBits = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
} // namespace

TEST(Folders, PathPartsTable)
{
    struct Case
    {
        const char* path;
        const char* folder;
        const char* title;
        const char* extension;
    };
    // The extension starts at the last dot after the last slash: "/a/rose.tar.gz" gives "rose.tar"
    // and ".gz", while the dot in "/a.b/rose" belongs to the folder.
    const Case cases[] = {
        {"/home/u/designs/rose.emb", "/home/u/designs/", "rose", ".emb"},
        {"/home/u/designs/rose", "/home/u/designs/", "rose", ""},
        {"rose.emb", "", "rose", ".emb"},
        {"/a.b/rose", "/a.b/", "rose", ""},
        {"/a/rose.tar.gz", "/a/", "rose.tar", ".gz"},
        {"/a/", "/a/", "", ""},
        {"/", "/", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const PathParts p = SplitPathParts(QString::fromUtf8(c.path));
        EXPECT_EQ(p.folder, QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(p.title, QString::fromUtf8(c.title)) << c.path;
        EXPECT_EQ(p.extension, QString::fromUtf8(c.extension)) << c.path;
        EXPECT_EQ(p.folder + p.title + p.extension, QString::fromUtf8(c.path)) << "parts rebuild the path";
    }
    EXPECT_EQ(FileNameOf("/x/y/Autosaved_a.ema"), "Autosaved_a.ema");
    EXPECT_EQ(FolderOf("/x/y/z.prm"), "/x/y/");
    EXPECT_EQ(TitleOf("/x/y/z.prm"), "z");
    EXPECT_EQ(ExtensionOf("/x/y/z.PRM"), ".PRM");
}

TEST(Folders, JoinPathPutsExactlyOneSlash)
{
    EXPECT_EQ(JoinPath("/a", "b.emb"), "/a/b.emb");
    EXPECT_EQ(JoinPath("/a/", "b.emb"), "/a/b.emb");
    EXPECT_EQ(JoinPath("/a/", "/b.emb"), "/a/b.emb");
    // An empty folder adds no slash, or a relative name would turn into a path from the root.
    EXPECT_EQ(JoinPath("", "b.emb"), "b.emb");
    EXPECT_EQ(JoinPath("/", "b"), "/b");
    EXPECT_EQ(WithTrailingSlash("/a"), "/a/");
    EXPECT_EQ(WithTrailingSlash(""), "");
}

TEST(Folders, ProgramFolderIsTheExecutablesFolder)
{
    const QString folder = ProgramFolder();
    EXPECT_TRUE(folder.endsWith('/'));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo::exists(folder + QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    {
        ScopedFolderOverride o({.program = "/opt/qv"});
        EXPECT_EQ(ProgramFolder(), "/opt/qv/");
    }
    EXPECT_EQ(ProgramFolder(), folder);
}

TEST(Folders, UserDataFolderIsCreatedPrivateAndStable)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Neither "home" nor "data" exists yet, so the call has to create the whole chain.
    const QString wanted = tmp.path() + "/home/data/QV518K";
    ScopedFolderOverride o({.userData = wanted});

    const auto first = UserDataFolder();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, wanted + "/");
    EXPECT_TRUE(QFileInfo(wanted).isDir());
    const auto perms = QFile::permissions(wanted);
    EXPECT_EQ(perms & kOthersBits, QFile::Permissions()) << "the folder is private to its user";
    EXPECT_EQ(perms & kOwnerBits, kOwnerBits);
    const auto second = UserDataFolder();
    EXPECT_EQ(second, first) << "a second call finds the folder in place";
}

TEST(Folders, ExistingUserDataFolderOpenToOthersIsMadePrivate)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString wanted = tmp.path() + "/QV518K";
    ASSERT_TRUE(QDir().mkdir(wanted));
    // Read, write and execute for owner, user, group and others, so the call has bits to take
    // away.
    ASSERT_TRUE(QFile::setPermissions(wanted, QFile::Permissions(0x7777)));
    ScopedFolderOverride o({.userData = wanted});

    const auto folder = UserDataFolder();
    ASSERT_TRUE(folder.has_value());
    const auto perms = QFile::permissions(wanted);
    EXPECT_EQ(perms & kOthersBits, QFile::Permissions()) << "others can no longer list or plant files";
    EXPECT_EQ(perms & kOwnerBits, kOwnerBits);
}

TEST(Folders, UserDataFolderThatCannotBeMadeGivesNothing)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A file where the folder should be: no fallback to a shared place.
    QFile blocker(tmp.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent is a regular file, so creating the folder fails even for root, which missing
    // permission bits would not ensure.
    ScopedFolderOverride o({.userData = tmp.path() + "/blocked/QV518K"});
    EXPECT_FALSE(UserDataFolder().has_value());
}

TEST(Folders, DefaultUserDataFolderLivesUnderTheDataHome)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", tmp.path().toUtf8());
    const auto folder = UserDataFolder();
    // Restored before the next ASSERT, which leaves the test on failure and would otherwise leave
    // the variable naming a deleted folder for later tests. A null value means it was unset,
    // unlike one set to empty.
    if (previous.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, tmp.path() + "/QV-518K/");
    EXPECT_EQ(QFile::permissions(tmp.path() + "/QV-518K") & kOthersBits, QFile::Permissions());
}

TEST(Folders, DocumentsAndPicturesEndWithASlash)
{
    EXPECT_TRUE(DocumentsFolder().endsWith('/'));
    EXPECT_TRUE(PicturesFolder().endsWith('/'));
    ScopedFolderOverride o({.documents = "/d", .pictures = "/p/"});
    EXPECT_EQ(DocumentsFolder(), "/d/");
    EXPECT_EQ(PicturesFolder(), "/p/");
}

TEST(PlatformSandbox, IsolatesSettingsAndFolders)
{
    QString root;
    {
        PlatformSandbox sandbox;
        root = sandbox.Root();
        EXPECT_EQ(UserDataFolder(), sandbox.UserData());
        EXPECT_EQ(DocumentsFolder(), root + "documents/");
        EXPECT_TRUE(SettingsFilePath().startsWith(root));
        // The file is looked for right after this call, so the setting must be on disk when it
        // returns.
        EXPECT_TRUE(WriteProfileInt("Settings", "Language", 0));
        EXPECT_TRUE(QFile::exists(root + "settings/QV518K.ini"));
    }
    EXPECT_FALSE(QFileInfo::exists(root)) << "the sandbox cleans up after itself";
    EXPECT_FALSE(SettingsFilePath().startsWith(root));
}
