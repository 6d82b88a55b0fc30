/*
 * Checks how a design's picture is stored and found again, using real files in a temporary
 * directory that each test creates and that is deleted when the test ends. Storing may change the
 * path passed in and returns a name; lookup joins that name to the folder to get the full path
 * back. Each stored picture is paired with a .txt of the same base name, and lookup depends on
 * that pair.
 */
#include "document/formats/ImageInfoFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A fatal assertion leaves only this helper, so the calling test still runs on after a failed
    // open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so comparing it with expected text fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ImageInfoFile, NoPictureWritesNothing)
{
    QTemporaryDir dir;
    QString path;
    EXPECT_TRUE(StoreImageForDesign(dir.path() + "/pics/", path, {}).isEmpty());
    EXPECT_FALSE(QDir(dir.path() + "/pics").exists());
}

TEST(ImageInfoFile, PictureElsewhereIsCopiedUnderAnEightDigitName)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/pics/";
    const QString source = dir.path() + "/a.jpg";
    WriteFile(source, "JPEGDATA");
    QString path = source;
    const QString name = StoreImageForDesign(folder, path, {1, 2, 3, 4});
    // Eight digits plus ".jpg" make 12; stopping here on a mismatch keeps the indexing below in
    // bounds.
    ASSERT_EQ(name.size(), 12);
    EXPECT_TRUE(name.endsWith(".jpg"));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(name[i].isDigit());
    EXPECT_EQ(path, folder + name);
    EXPECT_EQ(ReadFile(path), "JPEGDATA");
    EXPECT_EQ(ReadFile(folder + name.left(8) + ".txt"), (source + "\n1\n2\n3\n4\n").toUtf8());
    // A second save finds the picture in the folder and only rewrites its information.
    const QString again = StoreImageForDesign(folder, path, {5, 6, 7, 8});
    EXPECT_EQ(again, name);
    EXPECT_EQ(ReadFile(folder + name.left(8) + ".txt"), (path + "\n5\n6\n7\n8\n").toUtf8());
    // One picture and one .txt: the second save added no further copy.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(FindImageForDesign(folder, name), path);
}

TEST(ImageInfoFile, EmptyFolderKeepsThePictureInPlace)
{
    QTemporaryDir dir;
    const QString source = dir.path() + "/b.bmp";
    WriteFile(source, "BM");
    QString path = source;
    // With no folder the returned name is the whole source path, and the .txt lands beside the
    // picture.
    EXPECT_EQ(StoreImageForDesign(QString(), path, {}), source);
    EXPECT_EQ(path, source);
    EXPECT_TRUE(QFile::exists(dir.path() + "/b.txt"));
}

TEST(ImageInfoFile, MissingInformationFileDropsThePicture)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    WriteFile(folder + "12345678.jpg", "x");
    EXPECT_TRUE(FindImageForDesign(folder, "12345678.jpg").isEmpty());
    WriteFile(folder + "12345678.txt", "x\n0\n0\n0\n0\n");
    EXPECT_EQ(FindImageForDesign(folder, "12345678.jpg"), folder + "12345678.jpg");
}

TEST(ImageInfoFile, NamesFromAFileStayInThePictureFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/pics/";
    QDir().mkpath(folder);
    // A crafted name pointing out of the folder is refused even when its files exist.
    WriteFile(dir.path() + "/evil.txt", "x");
    WriteFile(dir.path() + "/evil.jpg", "x");
    for (const char* name : {"../evil.jpg", "..\\evil.jpg", "/tmp/x.jpg", "a/b.jpg", "..", ""}) {
        EXPECT_FALSE(IsPlainImageName(name)) << name;
        EXPECT_TRUE(FindImageForDesign(folder, name).isEmpty()) << name;
    }
    EXPECT_TRUE(IsPlainImageName("00001234.jpg"));
}
