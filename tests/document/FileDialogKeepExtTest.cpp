#include "document/FileDialogKeepExt.h"

#include "platform/Icon.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kSaveFilter = QStringLiteral("EMB Files (*.emb)|*.emb|DXF Files (*.dxf)|*.dxf|");

// A dialog shown without blocking, closed whatever the test's outcome.
struct ShownDialog
{
    ShownDialog(bool open, const QString& filter, const QString& folder, const QString& name = QString())
        : dialog(open, QString(), name, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter)
    {
        dialog.setDirectory(folder);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    ~ShownDialog()
    {
        if (dialog.isVisible())
            dialog.reject();
    }

    // Types the name and presses Enter in the name box, as the user confirms it.
    void Confirm(const QString& name)
    {
        QLineEdit* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(box, nullptr);
        box->setText(name);
        dialog.accept();
        QTest::qWait(50); // the posted OK of a corrected name
    }

    // Picks the next file type as the user does with the type box.
    void PickNextType()
    {
        QComboBox* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
    }

    CFileDlgEx dialog;
};
} // namespace

TEST(FileDialogKeepExt, ConfirmedNamesTakeTheChosenTypesExtension)
{
    QTemporaryDir dir;
    struct Case
    {
        int type;
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {1, "drawing", "drawing.emb"},     {1, "drawing.txt", "drawing.emb"},
        {2, "drawing.DXF", "drawing.DXF"}, {2, "drawing.emb", "drawing.dxf"},
        {1, "a.b.c", "a.b.emb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ShownDialog shown(false, kSaveFilter, dir.path());
        shown.dialog.SetFilterIndex(c.type);
        shown.Confirm(QString::fromLatin1(c.typed));
        EXPECT_EQ(shown.dialog.result(), QDialog::Accepted);
        EXPECT_EQ(shown.dialog.GetPathName(), dir.path() + "/" + c.saved);
    }
}

TEST(FileDialogKeepExt, AnExtensionWithoutANameIsRefusedSilently)
{
    QTemporaryDir dir;
    CMessageBoxRecorder boxes;
    for (const char* typed : {".emb", "", "   "}) {
        ShownDialog shown(false, kSaveFilter, dir.path());
        shown.Confirm(QString::fromLatin1(typed));
        EXPECT_TRUE(shown.dialog.isVisible()) << typed;
        EXPECT_NE(shown.dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(FileDialogKeepExt, ChangingTheTypeFixesTheNameOfASaveAndEmptiesThatOfAnOpen)
{
    QTemporaryDir dir;
    {
        ShownDialog shown(false, kSaveFilter, dir.path(), QStringLiteral("drawing"));
        EXPECT_EQ(shown.dialog.GetFileNameText(), "drawing.emb"); // the initial name is fixed too
        shown.PickNextType();
        EXPECT_EQ(shown.dialog.GetFilterIndex(), 2);
        EXPECT_EQ(shown.dialog.GetFileNameText(), "drawing.dxf");
    }
    {
        ShownDialog shown(true, kSaveFilter, dir.path(), QStringLiteral("drawing.emb"));
        shown.PickNextType();
        EXPECT_EQ(shown.dialog.GetFilterIndex(), 2);
        EXPECT_EQ(shown.dialog.GetFileNameText(), "");
    }
}

// An open dialog reads the file named as typed, whatever type is chosen: a drawing
// typed while the picture type is chosen stays a drawing (it became "x.bmp", a file
// that is not there), and a name typed without an extension is not given one.
TEST(FileDialogKeepExt, AnOpenDialogKeepsTheNameTyped)
{
    QTemporaryDir dir;
    const QString filter = QStringLiteral("Image Files (*.bmp *.jpg)|*.bmp;*.jpg|DXF Files (*.dxf)|*.dxf|");
    for (const char* name : {"x.dxf", "photo.png", "photo"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CMessageBoxRecorder boxes;
    for (const char* typed : {"x.dxf", "photo.png", "photo"}) {
        SCOPED_TRACE(typed);
        ShownDialog shown(true, filter, dir.path());
        shown.dialog.SetFilterIndex(1);
        shown.Confirm(QString::fromLatin1(typed));
        EXPECT_EQ(shown.dialog.result(), QDialog::Accepted);
        EXPECT_EQ(shown.dialog.GetPathName(), dir.filePath(QString::fromLatin1(typed)));
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    // The name given to the dialog stays too.
    const CFileDlgEx given(true, QString(), QStringLiteral("plan.dxf"), 0, filter);
    EXPECT_EQ(given.selectedFiles().value(0).section(QLatin1Char('/'), -1), "plan.dxf");
}

TEST(FileDialogKeepExt, ExtensionListsFollowThePatterns)
{
    CFileDlgEx images(true, QString(), QString(), 0,
                      QStringLiteral("Image Files (*.bmp *.jpg)|*.bmp;*.jpg|All Files (*.*)|*.*|"));
    QString name = QStringLiteral("photo.JPG");
    EXPECT_FALSE(images.FixExtension(name));
    EXPECT_EQ(images.ExtensionList(), ".BMP;.JPG;");
    EXPECT_EQ(images.DefaultExtension(), ".bmp");
    name = QStringLiteral("photo.bmp");
    EXPECT_FALSE(images.FixExtension(name));
    name = QStringLiteral("photo.png");
    EXPECT_TRUE(images.FixExtension(name));
    EXPECT_EQ(name, "photo.bmp");

    images.SetFilterIndex(2); // "*.*" has no plain extension: every name passes
    name = QStringLiteral("photo.png");
    EXPECT_FALSE(images.FixExtension(name));
    EXPECT_EQ(name, "photo.png");
    EXPECT_EQ(images.ExtensionList(), "");
    EXPECT_EQ(images.DefaultExtension(), "");

    CFileDlgEx drawings(false, QString(), QString(), 0, QStringLiteral("DXF Files (*.dxf)|*.dxf|"));
    name = QStringLiteral("old.designs/plan");
    EXPECT_TRUE(drawings.FixExtension(name));
    EXPECT_EQ(name, "old.designs/plan.dxf");

    CFileDlgEx noFilter(false, QStringLiteral("emb"), QString(), 0, QString());
    name = QStringLiteral("x");
    EXPECT_FALSE(noFilter.FixExtension(name));
    EXPECT_EQ(noFilter.DefaultExtension(), ".emb");
}

TEST(FileDialogKeepExt, SavingOntoAReadOnlyFileIsRefusedWithItsPath)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/locked.emb";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    CMessageBoxRecorder boxes;
    {
        ShownDialog shown(false, kSaveFilter, dir.path());
        shown.Confirm(QStringLiteral("locked.emb"));
        EXPECT_TRUE(shown.dialog.isVisible());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text,
                  path + "\nThis file is read-only. You must save to a different filename.");
    }
    {
        ShownDialog shown(true, kSaveFilter, dir.path());
        shown.Confirm(QStringLiteral("locked.emb"));
        EXPECT_EQ(shown.dialog.result(), QDialog::Accepted);
        EXPECT_EQ(shown.dialog.GetPathName(), path);
    }
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// The document's Save As makes the dialog without an owner, so it inherits no icon: it
// carries the program's own, as every window of the editor does.
TEST(FileDialogKeepExt, CarriesTheProgramsIcon)
{
    const QImage program = ProgramIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(program.isNull());
    CFileDlgEx dialog(false, QString(), QStringLiteral("design"), OFN_OVERWRITEPROMPT,
                      QStringLiteral("EMB Files (*.emb)|*.emb|"));
    EXPECT_EQ(dialog.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), program);
}
