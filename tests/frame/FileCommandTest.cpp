/*
 * Drives the main frame's File commands (Open, New, Save, Save As, Close, Exit) as menu choices
 * and checks the open windows, the message boxes and what lands on disk. The fixture writes a
 * small corner design into a temporary folder, and each test opens it or starts an empty one.
 * Answers to dialogs and message boxes are set up before the command, because the command runs the
 * dialog and returns only after it has closed. Results are then read back through a fresh document
 * or fresh settings, so they show what was stored and not what the open objects still hold.
 */
#include "FrameTestSupport.h"
#include "document/DocumentFiles.h"
#include "document/FileDialogKeepExt.h"
#include "document/OpenDialog.h"
#include "frame/ChildFrm.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// The raw bytes, for checking that a file was not touched. A file that cannot be opened gives the
// same empty array as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the file into a document of its own, so the result does not depend on a design open in the
// frame. ReadEmbFile gives 0 on success; the marker text matches no expected design text, so a
// failed read fails the comparison.
QString DesignTextOf(const QString& path)
{
    CQV518KDoc doc;
    doc.OnNewDocument();
    return doc.ReadEmbFile(path) == 0 ? doc.m_DesignText : QStringLiteral("<unreadable>");
}

// Members are built in the order they are declared: the app must come before the frame, which is
// constructed from it, and the sandbox comes first so that it outlives them all.
struct FileCommandTest : ::testing::Test
{
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("corner.emb"));
        ASSERT_TRUE(WriteCornerDesign(path));
        frame.show();
    }
    // A test may replace the design writer, and that replacement does not belong to the fixture,
    // so the defaults are put back after each test.
    void TearDown() override { SetDefaultDesignFileFunctions(); }

    // Opens the corner design and changes it.
    CQV518KDoc* OpenChanged()
    {
        // A null result means the open was refused; callers assert on it before using the
        // document.
        if (!frame.OpenDocumentFile(path))
            return nullptr;
        CQV518KDoc* doc = frame.ActiveView()->GetDocument();
        // The text is assigned directly, past any editing command, so the modified flag has to be
        // set by hand. The file still holds "Corner" until something saves.
        doc->m_DesignText = QStringLiteral("Changed");
        doc->SetModifiedFlag(true);
        return doc;
    }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    QTemporaryDir dir;
    QString path;
};

TEST_F(FileCommandTest, OpenThroughTheThumbnailDialogOpensTheChosenDesignAndKeepsItsFolder)
{
    CAppServices& settings = app.Services();
    settings.m_EmbFolder = dir.path();
    settings.m_Extention = CEmbFileDialog::kTypeEmb;
    // The test looks the file up in the report list, so the dialog is to start without thumbnails.
    settings.m_Thumbnails = false;

    bool listed = false;
    // Runs while OnCommand below is inside the dialog. The flag carries the outcome out, so a
    // missing list entry is reported by the assertion after the command.
    AnswerNextDialog<CEmbFileDialog>([&](CEmbFileDialog& dialog) {
        QTreeWidget* list = dialog.ReportList();
        const auto found = list->findItems(QStringLiteral("corner.emb"), Qt::MatchExactly);
        if (found.size() != 1)
            return;
        listed = true;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_OPEN));
    ASSERT_TRUE(listed);
    EXPECT_TRUE(boxes.Boxes().empty());
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->m_Outlines.size(), 2u);
    EXPECT_EQ(view->GetDocument()->GetPathName(), path);
    // The window title is the file name without its extension: corner.emb gives "corner".
    EXPECT_EQ(frame.MdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("corner"));
    EXPECT_TRUE(frame.CommandAction(CMainFrame::ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(frame.CommandAction(CMainFrame::ID_FILE_SAVE_AS)->isEnabled());

    // The folder is stored, so a fresh load finds it.
    CAppServices stored;
    stored.LoadSettings();
    // Both sides go through absolutePath, so a different spelling of the folder, such as a
    // trailing slash, does not fail the test.
    EXPECT_EQ(QDir(stored.m_EmbFolder).absolutePath(), QDir(dir.path()).absolutePath());
}

TEST_F(FileCommandTest, ADesignOfAnOpenDesignsNameIsNotOpenedAgain)
{
    ASSERT_TRUE(frame.OpenDocumentFile(path));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("other")));
    // The path differs, but the title would be "corner" again; the refusal goes by that name and
    // not by the full path.
    const QString same = dir.filePath(QStringLiteral("other/corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(same));
    EXPECT_FALSE(frame.OpenDocumentFile(same));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(boxes.Boxes()[0].text.startsWith(
        QStringLiteral("File with a same name as \"corner\" is already opened.\nEven if these files")));
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 1);

    // The names are compared case by case.
    const QString otherCase = dir.filePath(QStringLiteral("other/Corner.emb"));
    // Only the first letter changes, and "Corner" then opens beside "corner" as a second window.
    ASSERT_TRUE(QFile::rename(same, otherCase));
    EXPECT_TRUE(frame.OpenDocumentFile(otherCase));
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 2);
}

TEST_F(FileCommandTest, CancellingOpenKeepsTheListModeButNotTheFolders)
{
    CAppServices& settings = app.Services();
    settings.m_EmbFolder = dir.path();
    AnswerNextDialog<CEmbFileDialog>([&](CEmbFileDialog& dialog) {
        dialog.ThumbnailsBox()->click();
        // What the dialog came to remember is dropped with the cancel.
        dialog.SetFolder(CEmbFileDialog::kFolderEmb, dir.filePath(QStringLiteral("elsewhere")));
        dialog.reject();
    });
    // True says that the command was handled, not that a design was opened; a cancelled dialog and
    // a failed save return it too.
    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_OPEN));
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
    CAppServices stored;
    stored.LoadSettings();
    EXPECT_TRUE(stored.m_Thumbnails);
    // The folder was set only in memory above, so finding it in a fresh load shows that the
    // settings are stored on cancel as well, with the old folder and not "elsewhere".
    EXPECT_EQ(stored.m_EmbFolder, dir.path());
}

TEST_F(FileCommandTest, SaveWritesTheDesignAndClearsTheModifiedFlag)
{
    CQV518KDoc* doc = OpenChanged();
    ASSERT_NE(doc, nullptr);
    // The design already has a path, so no dialog is expected and none is answered.
    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_SAVE));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(DesignTextOf(path), QStringLiteral("Changed"));
}

TEST_F(FileCommandTest, AFailedSaveIsReportedAndTheDesignStaysChanged)
{
    CQV518KDoc* doc = OpenChanged();
    ASSERT_NE(doc, nullptr);
    const QByteArray before = ReadAll(path);
    // Any result but 0 counts as a failure. This writer leaves the file alone, so the bytes
    // compared below must be the ones read before the save.
    SetDesignWriter(DesignFileFormat::Emb, [](CQV518KDoc&, const QString&) { return short(-7); });
    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_SAVE));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(FileCommandTest, SaveAsWritesTheNewFileAndRetitlesTheWindow)
{
    CQV518KDoc* doc = OpenChanged();
    ASSERT_NE(doc, nullptr);
    const QByteArray before = ReadAll(path);
    const QString renamed = dir.filePath(QStringLiteral("renamed.emb"));
    app.Services().m_EmbFolder = dir.path(); // where Save As starts
    AnswerNextDialog<CFileDlgEx>([&](CFileDlgEx& dialog) {
        dialog.SetFilterIndex(1);
        // Typed without an extension; the file is then looked for as renamed.emb, so the dialog
        // has to add it from the chosen filter.
        dialog.SetFileNameText(QStringLiteral("renamed"));
        dialog.accept();
    });
    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_SAVE_AS));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(DesignTextOf(renamed), QStringLiteral("Changed"));
    EXPECT_EQ(ReadAll(path), before) << "the old file stays as it was";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("renamed"));
    EXPECT_EQ(frame.MdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("renamed"));
}

// The design window's status bars follow the design at once, with no mouse move over
// the view: its file name after Save As, its number of data after an edit and after
// Undo, and a new design's own in its window.
TEST_F(FileCommandTest, TheStatusBarsFollowTheDesignWithoutAMouseMove)
{
    ASSERT_TRUE(frame.OpenDocumentFile(path));
    auto* child = qobject_cast<CChildFrame*>(frame.MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    // Both lambdas read the pane at each call, so the same two checks serve after every step. They
    // stay tied to the first window, even when another one is active.
    const auto fileName = [&] { return child->InfoPane(1)->text(); };
    const auto dataCount = [&] { return child->DataPane(1)->text(); };
    EXPECT_EQ(fileName(), QStringLiteral("File name: corner"));
    // Two lines of 20 stitches each; the feeds that begin them move nowhere (the first
    // starts the design, the second lies on the first line's end) and are not counted.
    EXPECT_EQ(dataCount(), QStringLiteral("Number of data:  40"));

    EXPECT_TRUE(frame.OnCommand(ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(frame.OnCommand(ID_EDIT_DELETE));
    EXPECT_EQ(dataCount(), QStringLiteral("Number of data:  0"));
    EXPECT_TRUE(frame.OnCommand(ID_EDIT_UNDO));
    EXPECT_EQ(dataCount(), QStringLiteral("Number of data:  40"));

    app.Services().m_EmbFolder = dir.path();
    AnswerNextDialog<CFileDlgEx>([&](CFileDlgEx& dialog) {
        dialog.SetFilterIndex(1);
        dialog.SetFileNameText(QStringLiteral("renamed"));
        dialog.accept();
    });
    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_SAVE_AS));
    EXPECT_EQ(fileName(), QStringLiteral("File name: renamed"));

    // A new design's window shows its own, and the first one keeps its texts.
    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
    auto* second = qobject_cast<CChildFrame*>(frame.MdiArea()->activeSubWindow());
    ASSERT_NE(second, child);
    EXPECT_EQ(second->InfoPane(1)->text(), QStringLiteral("File name: "));
    EXPECT_EQ(second->DataPane(1)->text(), QStringLiteral("Number of data:  0"));
    // Activating the first window again must not bring over the empty name and the 0 of the
    // second.
    frame.MdiArea()->setActiveSubWindow(child);
    EXPECT_EQ(fileName(), QStringLiteral("File name: renamed"));
    EXPECT_EQ(dataCount(), QStringLiteral("Number of data:  40"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(FileCommandTest, NewOpensEmptyDesignsTitledInTurnAndSaveOnAnUntitledOneAsksForAName)
{
    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
    ASSERT_EQ(frame.MdiArea()->subWindowList().size(), 2);
    // The design created last is the active one, hence K2 here, while the sub-window list is in
    // creation order and has K1 at its front.
    CQV518KDoc* doc = frame.ActiveView()->GetDocument();
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("QV518K2"));
    EXPECT_EQ(frame.MdiArea()->subWindowList().front()->windowTitle(), QStringLiteral("QV518K1"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->m_Outlines.empty());
    EXPECT_TRUE(doc->GetPathName().isEmpty());

    // A design that has no file yet is saved through Save As.
    const QString named = dir.filePath(QStringLiteral("drawn.emb"));
    app.Services().m_EmbFolder = dir.path();
    AnswerNextDialog<CFileDlgEx>([&](CFileDlgEx& dialog) {
        dialog.SetFilterIndex(1);
        dialog.SetFileNameText(QStringLiteral("drawn"));
        dialog.accept();
    });
    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_SAVE));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(QFileInfo(named).isFile());
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("drawn"));
}

TEST_F(FileCommandTest, ClosingAChangedDesignAsksFirst)
{
    // One answer to the question, whether the window stays open after it, and the design text the
    // file must hold afterwards.
    struct Case
    {
        int answer;
        bool stays;
        const char* written;
    };
    for (const Case c :
         {Case{IDCANCEL, true, "Corner"}, Case{IDNO, false, "Corner"}, Case{IDYES, false, "Changed"}}) {
        SCOPED_TRACE(c.answer);
        // Each round starts from a file that says "Corner" and from an empty box list, so neither
        // an earlier save nor an earlier question counts in this one.
        ASSERT_TRUE(WriteCornerDesign(path));
        boxes.Clear();
        ASSERT_NE(OpenChanged(), nullptr);
        boxes.Reply(c.answer);
        EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_CLOSE));
        // Lets the closing of the sub-window finish before the windows are counted.
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Save changes to corner.emb?"));
        // The low four bits of a message box type hold its button set; the icon and default button
        // flags lie above them and are masked off.
        EXPECT_EQ(boxes.Boxes()[0].type & 0xF, UINT(MB_YESNOCANCEL));
        EXPECT_EQ(frame.MdiArea()->subWindowList().size(), c.stays ? 1 : 0);
        EXPECT_EQ(DesignTextOf(path), QString::fromLatin1(c.written));
        if (c.stays) {
            // With the flag cleared, closing asks nothing, so the round can tidy up without
            // another reply.
            frame.ActiveView()->GetDocument()->SetModifiedFlag(false);
            frame.MdiArea()->activeSubWindow()->close();
            QCoreApplication::processEvents();
        }
        // The next round opens the same file, which would be refused as a design of the same name
        // if this window were still there.
        ASSERT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
    }
}

TEST_F(FileCommandTest, ExitAsksForEveryChangedDesignAndCancelKeepsThemAll)
{
    ASSERT_NE(OpenChanged(), nullptr);
    boxes.Reply(IDCANCEL);
    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_APP_EXIT));
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 1);

    // The recorded boxes are not cleared between the two exits, so the total goes from 1 to 2 when
    // the second exit asks exactly once.
    boxes.Reply(IDNO);
    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_APP_EXIT));
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.Boxes().size(), 2u) << "asked once more, not again by the window";
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
    // Answering No discards the change: the file keeps the text it was created with.
    EXPECT_EQ(DesignTextOf(path), QStringLiteral("Corner"));
}

} // namespace
