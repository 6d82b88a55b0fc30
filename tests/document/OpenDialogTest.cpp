#include "document/OpenDialog.h"

#include "DocumentTestSupport.h"
#include "document/FolderTree.h"
#include "document/QV518KDoc.h"
#include "platform/DC.h"
#include "platform/DrawingGuard.h"
#include "platform/Resources.h"
#include "support/BytesRead.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// An ".emb" head with a palette and a stored picture: colour 0 (0, 0, 63) and colour 1
// (63, 0, 0) as stored, pixel 0 of plane 0 set, so pixel (0, 0) has index 1 and every
// other pixel index 0.
QByteArray EmbWithPicture(bool pictureSet)
{
    QByteArray bytes(2400, '\0');
    bytes[136 + 2] = 63; // colour 0 blue
    bytes[139] = 63;     // colour 1 red
    if (pictureSet)
        bytes[284] = char(0x80);
    return bytes;
}

// A dialog shown without blocking, closed whatever the test's outcome.
struct ShownOpenDialog
{
    explicit ShownOpenDialog(const std::function<void(CEmbFileDialog&)>& setUp)
    {
        setUp(dialog);
        dialog.show();
        WaitForThumbnails();
    }
    // The thumbnails come from the dialog's thread; ten minutes is far past any loaded
    // machine's wait for them (a hang).
    void WaitForThumbnails()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog.ThumbnailsPending(); }, 600000));
    }
    ~ShownOpenDialog()
    {
        if (dialog.isVisible())
            dialog.reject();
    }

    // Chooses a file type in the type box by keyboard, as the user does.
    void PickType(int type)
    {
        QComboBox* box = dialog.FileTypeBox();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < type; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(dialog.GetFileType(), type);
    }

    void ClickName(const QString& name, bool twice = false)
    {
        if (dialog.GetThumbnails()) {
            QListWidget* list = dialog.ThumbnailList();
            const auto found = list->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            const QPoint at = list->visualItemRect(found[0]).center();
            twice ? QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at)
                  : QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        QTreeWidget* list = dialog.ReportList();
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        const QPoint at = list->visualItemRect(found[0]).center();
        if (twice) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    QStringList SortedNames() const
    {
        QStringList names = dialog.ListedNames();
        names.sort();
        return names;
    }

    CEmbFileDialog dialog;
};

class OpenDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"a.EMB", "b.if2", "c.txt", "d.dst", "e.dxf", "f.dsb", "g.DSZ"})
            WriteFile(m_dir.path() + "/" + name, EmbWithPicture(true));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.emb"));
        ASSERT_EQ(mkfifo(QFile::encodeName(m_dir.path() + "/pipe.emb").constData(), 0600), 0);
    }
    void TearDown() override { SetLanguageIndex(m_language); }

    QTemporaryDir m_dir;
    int m_language = GetLanguageIndex();
};
} // namespace

TEST_F(OpenDialogTest, FileTypesListTheirOwnFilesOnly)
{
    ShownOpenDialog shown([&](CEmbFileDialog& d) {
        for (int slot = 0; slot < CEmbFileDialog::kTypeCount; ++slot)
            d.SetFolder(slot, m_dir.path());
    });
    EXPECT_EQ(shown.dialog.FileTypeBox()->count(), 7);
    EXPECT_EQ(shown.dialog.FileTypeBox()->currentText(), "EMB");
    EXPECT_EQ(shown.dialog.FolderEdit()->text(), m_dir.path());
    // The folder, the FIFO and other types' files are never listed.
    EXPECT_EQ(shown.SortedNames(), QStringList({"a.EMB"}));

    struct Case
    {
        int type;
        QStringList names;
    };
    const Case cases[] = {
        {CEmbFileDialog::kTypeAll, {"a.EMB", "b.if2", "d.dst", "e.dxf", "f.dsb", "g.DSZ"}},
        {CEmbFileDialog::kTypeDsb, {"f.dsb"}},
        {CEmbFileDialog::kTypeDst, {"d.dst"}},
        {CEmbFileDialog::kTypeDsz, {"g.DSZ"}},
        {CEmbFileDialog::kTypeIf2, {"b.if2"}},
        {CEmbFileDialog::kTypeDxf, {"e.dxf"}},
    };
    for (const Case& c : cases) {
        shown.PickType(c.type);
        EXPECT_EQ(shown.SortedNames(), c.names) << c.type;
    }
}

TEST_F(OpenDialogTest, EachTypeListsAndRemembersItsOwnFolder)
{
    QTemporaryDir dxfDir;
    QTemporaryDir emptyDir;
    WriteFile(dxfDir.path() + "/plan.dxf", "0\nEOF\n");
    ShownOpenDialog shown([&](CEmbFileDialog& d) {
        d.SetFolder(CEmbFileDialog::kFolderEmb, m_dir.path());
        d.SetFolder(CEmbFileDialog::kFolderDxf, dxfDir.path());
        d.SetFolder(CEmbFileDialog::kFolderDst, emptyDir.path());
    });
    EXPECT_EQ(shown.dialog.FolderEdit()->text(), m_dir.path());

    shown.PickType(CEmbFileDialog::kTypeDxf);
    EXPECT_EQ(shown.dialog.FolderEdit()->text(), dxfDir.path());
    EXPECT_EQ(shown.dialog.ListedNames(), QStringList({"plan.dxf"}));

    // A folder chosen in the tree is listed; it is remembered for the type only when
    // it holds a file of it.
    QTreeView* tree = shown.dialog.FolderTree();
    tree->selectionModel()->setCurrentIndex(ShellTreeModel(*tree)->index(m_dir.path()),
                                            QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(shown.dialog.FolderEdit()->text(), m_dir.path());
    EXPECT_EQ(shown.dialog.ListedNames(), QStringList({"e.dxf"}));
    EXPECT_EQ(shown.dialog.GetFolder(CEmbFileDialog::kFolderDxf), m_dir.path());

    tree->selectionModel()->setCurrentIndex(ShellTreeModel(*tree)->index(emptyDir.path()),
                                            QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(shown.dialog.ListedNames().isEmpty());
    EXPECT_EQ(shown.dialog.GetFolder(CEmbFileDialog::kFolderDxf), m_dir.path());

    shown.PickType(CEmbFileDialog::kTypeDst);
    EXPECT_EQ(shown.dialog.FolderEdit()->text(), emptyDir.path());
    EXPECT_EQ(shown.dialog.GetFolder(CEmbFileDialog::kFolderEmb), m_dir.path());
}

TEST_F(OpenDialogTest, DatesFollowTheLanguagesOrder)
{
    const QString path = m_dir.path() + "/a.EMB";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 2), QTime(14, 5, 9), Qt::LocalTime),
                                 QFileDevice::FileModificationTime));
    file.close();
    struct Case
    {
        int language;
        const char* text;
    };
    for (const Case& c :
         {Case{kLanguageJapanese, "2024/03/02  14:05:09"}, Case{kLanguageEnglish, "03/02/2024  14:05:09"},
          Case{kLanguageChinese, "2024-03-02  14:05:09"}, Case{kLanguageFrench, "03/02/2024  14:05:09"}}) {
        SetLanguageIndex(c.language);
        EXPECT_EQ(CEmbFileDialog::FormatFileDate(path), c.text) << c.language;
    }
    EXPECT_EQ(CEmbFileDialog::FormatFileDate(m_dir.path() + "/missing.emb"), "");

    SetLanguageIndex(kLanguageJapanese);
    ShownOpenDialog shown([&](CEmbFileDialog& d) { d.SetFolder(CEmbFileDialog::kFolderEmb, m_dir.path()); });
    QTreeWidget* list = shown.dialog.ReportList();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->headerItem()->text(0), "File Name");
    EXPECT_EQ(list->headerItem()->text(1), "Date");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "2024/03/02  14:05:09");
}

TEST_F(OpenDialogTest, OkIsEnabledOnlyAfterAFileIsClicked)
{
    ShownOpenDialog shown([&](CEmbFileDialog& d) {
        d.SetFileType(CEmbFileDialog::kTypeAll);
        d.SetFolder(CEmbFileDialog::kFolderAll, m_dir.path() + "/");
    });
    EXPECT_FALSE(shown.dialog.OkButton()->isEnabled());
    shown.ClickName("d.dst");
    EXPECT_TRUE(shown.dialog.OkButton()->isEnabled());
    EXPECT_EQ(shown.dialog.FileNameEdit()->text(), "d.dst");

    // Listing again (here in the other mode) asks for a new choice.
    shown.dialog.ThumbnailsBox()->click();
    EXPECT_TRUE(shown.dialog.GetThumbnails());
    EXPECT_FALSE(shown.dialog.OkButton()->isEnabled());
    EXPECT_EQ(shown.dialog.FileNameEdit()->text(), "");
    shown.ClickName("b.if2");
    ASSERT_TRUE(shown.dialog.OkButton()->isEnabled());
    QTest::mouseClick(shown.dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(shown.dialog.result(), QDialog::Accepted);
    // A folder ending in "/" is given no second one.
    EXPECT_EQ(shown.dialog.GetPathName(), m_dir.path() + "/b.if2");
    EXPECT_EQ(shown.dialog.GetFileType(), CEmbFileDialog::kTypeAll);
}

TEST_F(OpenDialogTest, DoubleClickChoosesAtOnce)
{
    ShownOpenDialog shown([&](CEmbFileDialog& d) { d.SetFolder(CEmbFileDialog::kFolderEmb, m_dir.path()); });
    shown.ClickName("a.EMB", true);
    EXPECT_EQ(shown.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(shown.dialog.GetPathName(), m_dir.path() + "/a.EMB");
}

TEST_F(OpenDialogTest, EmbThumbnailsDrawTheStoredPicture)
{
    ShownOpenDialog shown([&](CEmbFileDialog& d) {
        d.SetThumbnails(true);
        d.SetFolder(CEmbFileDialog::kFolderEmb, m_dir.path());
    });
    QListWidget* list = shown.dialog.ThumbnailList();
    ASSERT_TRUE(list->isVisible());
    EXPECT_FALSE(shown.dialog.ReportList()->isVisible());
    ASSERT_EQ(list->count(), 1);
    const QImage image = list->item(0)->icon().pixmap(64, 64).toImage();
    ASSERT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(image.pixel(0, 0), qRgb(252, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 252));
    EXPECT_EQ(image.pixel(63, 63), qRgb(0, 0, 252));
    EXPECT_EQ(shown.dialog.Progress()->value(), 0);
}

TEST(OpenDialogThumbnail, ADesignIsDrawnFromItselfWhenTheApplicationCan)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/blank.emb";
    WriteFile(path, EmbWithPicture(false));
    QImage image(64, 64, QImage::Format_RGB32);

    int calls = 0;
    bool drew = true;
    CEmbFileDialog::SetEmbDesignDrawer([&](CDC& dc, const QString& drawn) {
        ++calls;
        EXPECT_EQ(drawn, path);
        if (drew)
            dc.FillSolidRect(0, 0, 64, 64, RGB(0, 255, 0));
        return drew;
    });
    {
        CDC dc(image);
        CEmbFileDialog::DrawEmbFileThumbnail(dc, path);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 255, 0));

    drew = false; // the design cannot be drawn: the stored (empty) picture shows
    {
        CDC dc(image);
        CEmbFileDialog::DrawEmbFileThumbnail(dc, path);
    }
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 252));

    // A file that stores a picture shows it, drawable design or not: its design is
    // never asked for.
    WriteFile(path, EmbWithPicture(true));
    for (const bool designDraws : {true, false}) {
        drew = designDraws;
        image.fill(Qt::yellow);
        {
            CDC dc(image);
            CEmbFileDialog::DrawEmbFileThumbnail(dc, path);
        }
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(image.pixel(0, 0), qRgb(252, 0, 0));
        EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 252));
    }
    CEmbFileDialog::SetEmbDesignDrawer(nullptr);
}

// Browsing a folder of damaged and hostile files in thumbnail mode lists them all,
// draws what cannot be read as a white box, and never waits on a FIFO.
TEST(OpenDialogThumbnail, DamagedAndHostileFilesNeverStopTheList)
{
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    WriteFile(d + "empty.emb", "");
    WriteFile(d + "short.emb", QByteArray(2331, char(0xFF)));
    WriteFile(d + "noise.dst", QByteArray(5000, char(0xA5)));
    WriteFile(d + "noise.dxf", QByteArray(5000, '\n'));
    WriteFile(d + "noise.if2", QByteArray(5000, 'G'));
    ASSERT_TRUE(QFile::link(d + "nowhere", d + "broken.emb"));
    const QStringList fifos = {d + "pipe.emb", d + "pipe.dst", d + "pipe.dxf", d + "pipe.if2"};
    for (const QString& fifo : fifos)
        ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(d + "pipe.emb", d + "link-to-pipe.emb"));

    // Should a reader ever wait on a FIFO, a writer comes after a minute and the rescue
    // fails the test instead of a hang. The list's own time is not held: a loaded machine
    // may take seconds over it without any reader waiting.
    std::atomic<bool> done{false};
    std::atomic<bool> rescued{false};
    std::thread rescue([&] {
        for (int i = 0; i < 600 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (done)
            return;
        rescued = true;
        for (const QString& fifo : fifos) {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });

    {
        ShownOpenDialog shown([&](CEmbFileDialog& dialog) {
            dialog.SetThumbnails(true);
            dialog.SetFileType(CEmbFileDialog::kTypeAll);
            dialog.SetFolder(CEmbFileDialog::kFolderAll, dir.path());
        });
        EXPECT_EQ(shown.SortedNames(),
                  QStringList({"empty.emb", "noise.dst", "noise.dxf", "noise.if2", "short.emb"}));
        for (const QString& name : shown.dialog.ListedNames()) {
            const auto found = shown.dialog.ThumbnailList()->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            const QImage image = found[0]->icon().pixmap(64, 64).toImage();
            // White is the mask colour: an undrawable file shows the list's background.
            EXPECT_EQ(qAlpha(image.pixel(32, 32)), 0) << name.toStdString();
        }
        for (int type = CEmbFileDialog::kTypeEmb; type < CEmbFileDialog::kTypeAll; ++type)
            shown.PickType(type);
    }
    done = true;
    rescue.join();
    EXPECT_FALSE(rescued) << "a reader waited on a FIFO";
}

// An ".emb" file without a stored picture is drawn from its design by default.
TEST(OpenDialogThumbnail, ADesignWithoutAStoredPictureIsDrawnFromItsOutlines)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/design.emb";
    {
        CQV518KDoc doc;
        doc.AddOutline(MakeStitchOutline({{-3000, 0}, {3000, 0}}), true);
        ASSERT_EQ(doc.WriteEmbFile(path), 0);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(284));
    file.write(QByteArray(2048, '\0'));
    file.close();

    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        CDC dc(image);
        CEmbFileDialog::DrawEmbFileThumbnail(dc, path);
    }
    // The document's thumbnail: a white box inside its frame, not the stored palette
    // colour 0 everywhere.
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(0, 0), image.pixel(5, 5));
}

// Stitch files and NC programs are drawn by their readers in the document's palette.
TEST(OpenDialogThumbnail, StitchFilesAndProgramsAreDrawn)
{
    QTemporaryDir dir;
    QByteArray dst(512, 0x20);
    dst[0] = 'L';
    dst[1] = 'A';
    dst[2] = ':';
    dst.append(QByteArray::fromHex("000003050507050507"));
    WriteFile(dir.path() + "/a.dst", dst);
    WriteFile(dir.path() + "/b.if2", "%\nG0 X0 Y0\nG1 X100 Y100\n");

    ShownOpenDialog shown([&](CEmbFileDialog& d) {
        d.SetThumbnails(true);
        d.SetFileType(CEmbFileDialog::kTypeAll);
        d.SetFolder(CEmbFileDialog::kFolderAll, dir.path());
    });
    ASSERT_EQ(shown.SortedNames(), QStringList({"a.dst", "b.if2"}));
    for (int i = 0; i < 2; ++i) {
        const QImage image = shown.dialog.ThumbnailList()->item(i)->icon().pixmap(64, 64).toImage();
        int drawn = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                drawn += qAlpha(image.pixel(x, y)) != 0;
        EXPECT_GT(drawn, 0) << i;
    }
}

// A design saved by the editor shows the picture saved with it, in the dialog as
// everywhere: the design (a line in palette colour 5 along row 32) on palette colour 0,
// in the file's palette (components stored in six bits, shown times four): colour 0 is
// 0x646464 (25 stored), colour 5 0xC8C800 (50, 50, 0 stored). Drawn from the design it
// would be white with a black frame.
TEST(OpenDialogThumbnail, ADesignSavedByTheEditorShowsItsPicture)
{
    PlatformSandbox sandbox; // saving remembers its folder in the settings
    QTemporaryDir dir;
    const QString saved = dir.path() + "/saved.emb";
    {
        CQV518KDoc doc;
        doc.AddOutline(MakeStitchOutline({{-3000, 0}, {3000, 0}}, 5), true);
        ASSERT_TRUE(doc.OnSaveDocument(saved));
    }
    CQV518KDoc readable;
    ASSERT_EQ(readable.ReadEmbFile(saved), 0);
    const QRgb background = qRgb(100, 100, 100);
    const QRgb line = qRgb(0, 200, 200);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        CDC dc(image);
        CEmbFileDialog::DrawEmbFileThumbnail(dc, saved);
    }
    for (const int x : {1, 32, 62})
        EXPECT_EQ(image.pixel(x, 32), line) << x;
    for (const QPoint at : {QPoint(0, 0), QPoint(0, 32), QPoint(63, 32), QPoint(32, 31), QPoint(5, 5)})
        EXPECT_EQ(image.pixel(at), background) << at.x() << "," << at.y();

    ShownOpenDialog shown([&](CEmbFileDialog& d) {
        d.SetThumbnails(true);
        d.SetFolder(CEmbFileDialog::kFolderEmb, dir.path());
    });
    ASSERT_EQ(shown.dialog.ThumbnailList()->count(), 1);
    const QImage icon = shown.dialog.ThumbnailList()->item(0)->icon().pixmap(64, 64).toImage();
    EXPECT_EQ(icon.pixel(5, 5), background);
    EXPECT_EQ(icon.pixel(32, 32), line);
}

// A picture from another writer is drawn pixel by pixel, whatever the design holds:
// pixel (x, y) takes palette index (x / 4 + y) mod 16, written here into the four bit
// planes (plane k holds bit k; eight pixels a byte, the first in the top bit), and
// colour i of the palette is stored as (i, 2 i, 63 - i), shown times four.
TEST(OpenDialogThumbnail, APictureFromAnotherWriterIsDrawnAsStored)
{
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString path = dir.path() + "/other.emb";
    {
        CQV518KDoc doc;
        doc.AddOutline(MakeStitchOutline({{-3000, -3000}, {3000, 3000}}), true);
        ASSERT_EQ(doc.WriteEmbFile(path), 0);
    }
    auto index = [](int x, int y) { return (x / 4 + y) % 16; };
    QByteArray palette, planes(2048, '\0');
    for (int i = 0; i < 16; ++i)
        palette.append(char(i)).append(char(2 * i)).append(char(63 - i));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (int k = 0; k < 4; ++k)
                if (index(x, y) & (1 << k))
                    planes[512 * k + (64 * y + x) / 8] =
                        char(planes[512 * k + (64 * y + x) / 8] | (0x80 >> (x % 8)));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(136));
        file.write(palette);
        ASSERT_TRUE(file.seek(284));
        file.write(planes);
    }
    CQV518KDoc readable;
    ASSERT_EQ(readable.ReadEmbFile(path), 0) << "a design the dialog could draw itself";

    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        CDC dc(image);
        CEmbFileDialog::DrawEmbFileThumbnail(dc, path);
    }
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int i = index(x, y);
            wrong += image.pixel(x, y) != qRgb(4 * i, 8 * i, 4 * (63 - i));
        }
    EXPECT_EQ(wrong, 0);
}

// A folder of large designs that store their pictures lists from the files' heads:
// each thumbnail reads a few kilobytes, not the 40 MB of its design.
TEST(OpenDialogThumbnail, LargeDesignsListFromTheirHeads)
{
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString first = dir.path() + "/large0.emb";
    {
        CQV518KDoc doc;
        doc.AddOutline(MakeStitchOutline({{-3000, 0}, {3000, 0}}, 5), true);
        ASSERT_TRUE(doc.OnSaveDocument(first));
    }
    {
        QFile file(first);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(40LL * 1000 * 1000)); // a hole: no room taken on the disk
    }
    constexpr int kFiles = 4;
    for (int i = 1; i < kFiles; ++i)
        ASSERT_TRUE(QFile::copy(first, dir.path() + QStringLiteral("/large%1.emb").arg(i)));

    const qint64 before = BytesReadSoFar();
    ASSERT_GE(before, 0) << "the process's read count";
    ShownOpenDialog shown([&](CEmbFileDialog& d) {
        d.SetThumbnails(true);
        d.SetFolder(CEmbFileDialog::kFolderEmb, dir.path());
    });
    const qint64 read = BytesReadSoFar() - before;
    ASSERT_EQ(shown.dialog.ThumbnailList()->count(), kFiles);
    EXPECT_LT(read, 1024 * 1024) << "bytes read to list " << kFiles << " designs of 40 MB";
    for (int i = 0; i < kFiles; ++i) {
        const QImage icon = shown.dialog.ThumbnailList()->item(i)->icon().pixmap(64, 64).toImage();
        EXPECT_EQ(icon.pixel(32, 32), qRgb(0, 200, 200)) << i;
        EXPECT_EQ(icon.pixel(5, 5), qRgb(100, 100, 100)) << i;
    }
}

// A design the dialog cannot read shows the picture the editor stored with it, as
// every other reader of the file does: one whose outline section is damaged, and one
// over the 64 MiB the dialog reads. The picture is the design (a line in palette colour
// 5 along row 32) on palette colour 0, in the file's palette (components stored in six
// bits, shown times four).
TEST(OpenDialogThumbnail, ADesignItCannotReadShowsItsStoredPicture)
{
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString damaged = dir.path() + "/damaged.emb";
    const QString large = dir.path() + "/large.emb";
    {
        CQV518KDoc doc;
        doc.AddOutline(MakeStitchOutline({{-3000, 0}, {3000, 0}}, 5), true);
        ASSERT_TRUE(doc.OnSaveDocument(damaged));
        ASSERT_TRUE(QFile::copy(damaged, large));
    }
    {
        // The outline section's offset points past the end of the file.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(34));
        file.write(QByteArray("\xFF\xFF\xFF\x7F", 4));
    }
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(65LL * 1024 * 1024)); // a hole: no room taken on the disk
    }
    CQV518KDoc unreadable;
    ASSERT_NE(unreadable.ReadEmbFile(damaged), 0);
    // Palette colour 0 is 0x646464 (25 stored), colour 5 0xC8C800 (50, 50, 0 stored).
    const QRgb background = qRgb(100, 100, 100);
    const QRgb line = qRgb(0, 200, 200);
    for (const QString& path : {damaged, large}) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
        {
            CDC dc(image);
            CEmbFileDialog::DrawEmbFileThumbnail(dc, path);
        }
        const std::string name = QFileInfo(path).fileName().toStdString();
        for (const int x : {1, 32, 62})
            EXPECT_EQ(image.pixel(x, 32), line) << name << " " << x;
        for (const QPoint at : {QPoint(0, 32), QPoint(63, 32), QPoint(32, 31), QPoint(5, 5), QPoint(60, 60)})
            EXPECT_EQ(image.pixel(at), background) << name << " " << at.x() << "," << at.y();
    }
}

namespace {
// Whether every node above index in the tree is expanded.
bool OpenDownTo(const QTreeView& tree, QModelIndex index)
{
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        if (!tree.isExpanded(up))
            return false;
    return true;
}
} // namespace

// The tree opens at the folder the dialog lists, expanded down to it, its node current
// and in view even when many folders come before it; a type's folder of its own opens
// the tree there.
TEST_F(OpenDialogTest, TheFolderTreeOpensAtTheListedFolder)
{
    const QString deep = m_dir.path() + "/designs/2024/shirts";
    ASSERT_TRUE(QDir().mkpath(deep));
    WriteFile(deep + "/collar.emb", EmbWithPicture(true));
    // Folders sorted before "2024", more than the tree shows at once.
    for (int i = 0; i < 80; ++i)
        ASSERT_TRUE(
            QDir().mkpath(m_dir.path() + QStringLiteral("/designs/1%1").arg(i, 3, 10, QLatin1Char('0'))));
    ShownOpenDialog shown([&](CEmbFileDialog& d) {
        d.SetFolder(CEmbFileDialog::kFolderEmb, deep);
        d.SetFolder(CEmbFileDialog::kFolderDxf, m_dir.path());
    });
    QTreeView* tree = shown.dialog.FolderTree();
    QFileSystemModel* model = ShellTreeModel(*tree);
    ASSERT_NE(model, nullptr);
    QString selected;
    ASSERT_TRUE(ShellTreeGetSelectedPath(*tree, selected));
    EXPECT_EQ(selected, deep);
    const QModelIndex node = tree->selectionModel()->currentIndex();
    EXPECT_TRUE(OpenDownTo(*tree, node));
    EXPECT_EQ(shown.dialog.FolderEdit()->text(), deep);
    EXPECT_EQ(shown.dialog.ListedNames(), QStringList({"collar.emb"}));

    // Once the model has read the folders above it, the node is still in view.
    const QModelIndex designs = model->index(m_dir.path() + "/designs");
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(designs) == 81; }, 120000));
    // The view lays out and follows the model's late rows in its own time, later on a
    // loaded machine: the node must come into view, however long the model takes.
    const auto inView = [&] {
        return tree->viewport()->rect().contains(tree->visualRect(tree->selectionModel()->currentIndex()));
    };
    EXPECT_TRUE(QTest::qWaitFor(inView, 120000))
        << tree->visualRect(tree->selectionModel()->currentIndex()).y() << " in a viewport of height "
        << tree->viewport()->height();

    // Another type's folder opens the tree there.
    shown.PickType(CEmbFileDialog::kTypeDxf);
    ASSERT_TRUE(ShellTreeGetSelectedPath(*tree, selected));
    EXPECT_EQ(selected, m_dir.path());
    EXPECT_TRUE(OpenDownTo(*tree, tree->selectionModel()->currentIndex()));
    EXPECT_EQ(shown.dialog.ListedNames(), QStringList({"e.dxf"}));
}

// A folder that does not exist (a default Documents folder never made, a folder
// removed since) shows the home folder, in the tree and in the folder box.
TEST_F(OpenDialogTest, AMissingFolderShowsTheHomeFolder)
{
    for (const QString& missing : {m_dir.path() + "/Documents", QString()}) {
        ShownOpenDialog shown([&](CEmbFileDialog& d) { d.SetFolder(CEmbFileDialog::kFolderEmb, missing); });
        QString selected;
        ASSERT_TRUE(ShellTreeGetSelectedPath(*shown.dialog.FolderTree(), selected)) << missing.toStdString();
        EXPECT_EQ(selected, QDir::homePath());
        EXPECT_EQ(shown.dialog.FolderEdit()->text(), QDir::homePath());
        EXPECT_TRUE(OpenDownTo(*shown.dialog.FolderTree(), shown.dialog.FolderTree()->currentIndex()));
    }
}

// A thumbnail whose drawing throws (a fault in the design's drawing) shows empty: the
// dialog opens, lists and draws the others, says it once for the listing, and a file
// is chosen and opened as usual.
TEST(OpenDialogThumbnail, AThumbnailWhoseDrawingThrowsShowsEmptyAndTheDialogWorks)
{
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    for (const char* name : {"bad.emb", "good.emb", "worse.emb"})
        WriteFile(d + name, EmbWithPicture(false));
    std::vector<QString> reports;
    const platform::InternalErrorReporter previous = platform::SetInternalErrorReporter(
        [&](platform::InternalErrorKind, const QString& what) { reports.push_back(what); });
    CEmbFileDialog::SetEmbDesignDrawer([](CDC& dc, const QString& path) {
        dc.FillSolidRect(0, 0, 64, 64, RGB(0, 255, 0));
        if (!path.endsWith(QLatin1String("good.emb")))
            throw std::out_of_range("palette index 16");
        return true;
    });
    {
        ShownOpenDialog shown([&](CEmbFileDialog& dialog) {
            dialog.SetThumbnails(true);
            dialog.SetFolder(CEmbFileDialog::kFolderEmb, dir.path());
        });
        ASSERT_TRUE(shown.dialog.isVisible());
        EXPECT_EQ(shown.SortedNames(), QStringList({"bad.emb", "good.emb", "worse.emb"}));
        const auto picture = [&](const QString& name) {
            const auto found = shown.dialog.ThumbnailList()->findItems(name, Qt::MatchExactly);
            return found.size() == 1 ? found[0]->icon().pixmap(64, 64).toImage() : QImage();
        };
        for (const char* name : {"bad.emb", "worse.emb"}) {
            const QImage image = picture(name);
            ASSERT_EQ(image.size(), QSize(64, 64)) << name;
            int shown = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    shown += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
            EXPECT_EQ(shown, 0) << name << ": empty, not half drawn";
        }
        EXPECT_EQ(picture("good.emb").pixel(32, 32), qRgb(0, 255, 0));
        QApplication::processEvents();
        EXPECT_EQ(reports, std::vector<QString>{QStringLiteral("palette index 16")});

        // Listing again in the other mode and back: the failing listing is not told again.
        shown.dialog.ThumbnailsBox()->click();
        shown.dialog.ThumbnailsBox()->click();
        shown.WaitForThumbnails();
        QApplication::processEvents();
        EXPECT_EQ(reports.size(), 1u);

        shown.ClickName("bad.emb");
        EXPECT_EQ(shown.dialog.FileNameEdit()->text(), "bad.emb");
        QTest::mouseClick(shown.dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(shown.dialog.result(), QDialog::Accepted);
        EXPECT_EQ(shown.dialog.GetPathName(), d + "bad.emb");
    }
    CEmbFileDialog::SetEmbDesignDrawer(nullptr);
    platform::SetInternalErrorReporter(previous);
}
