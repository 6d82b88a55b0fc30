// A drawing or program the editor refuses says why in one box, whichever way it was
// asked for: named on the command line, chosen in File > Open (double-clicked in its
// list, or picked and OK pressed), reopened from the recent files, brought into an open
// design by File > Import, or a drawing taken as the picture by Image > Import From
// File. Each refusal status of the DXF and IF2 readers is reached through the real
// commands with a file of its own.
#include "FrameTestSupport.h"
#include "document/DocumentStrings.h"
#include "document/DxfImportDialogs.h"
#include "document/EditorStringIds.h"
#include "document/FileDialogKeepExt.h"
#include "document/OpenDialog.h"
#include "frame/AppStartup.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/Splash.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>

namespace open_refusal_boxes_test {

// One file the readers refuse, and the text its refusal shows.
struct Refused
{
    const char* what;
    QString name;
    QByteArray bytes;
    QString text;
};

QByteArray Entities(const QByteArray& body)
{
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

// A program of 301 moves of 1000 mm at a pitch of 0.3 mm: 3334 points each, past the
// million a program may make.
QByteArray ProgramPastItsPointLimit()
{
    QByteArray program = "%\nG0 X0\nG99 X3\n";
    for (int i = 0; i < 301; ++i)
        program += i % 2 == 0 ? "G1 X10000\n" : "G1 X-10000\n";
    return program;
}

// Every refusal status the DXF reader and conversion give an open, and the IF2
// reader's: the texts worked from the status table of the file messages.
std::vector<Refused> RefusedFiles()
{
    RegisterDocumentStrings();
    return {
        {"a drawing without entities", QStringLiteral("empty.dxf"), Entities({}),
         QStringLiteral("There is no data which can be read. ")},
        {"a group code no DXF has", QStringLiteral("code.dxf"),
         Entities("0\nLINE\n8\n0\n10\n1\n20\n1\n-1\n7\n21\n5\n"),
         QStringLiteral("This is an incorrect file. ")},
        {"a line beyond any range", QStringLiteral("far.dxf"),
         Entities("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1e308\n21\n5\n"), QStringLiteral("Value overflowed. ")},
        {"vertex counts the file cannot hold", QStringLiteral("count.dxf"),
         Entities(QByteArray("0\nLWPOLYLINE\n8\n0\n90\n2000000000\n10\n1\n20\n2\n").repeated(2000)),
         QStringLiteral("Don't have enough memory.")},
        {"a program without its % line", QStringLiteral("bare.if2"), "G0 X10\nG1 X20\n",
         QStringLiteral("This is an incorrect file. ")},
        {"a program past its point limit", QStringLiteral("many.if2"), ProgramPastItsPointLimit(),
         LoadString(kIdsProgramTooLarge)},
        {"a program beyond the model range", QStringLiteral("wide.if2"),
         "%\nG0 X0\nG1 X9999999\nG1 X-9999999\n", QStringLiteral("Value overflowed. ")},
    };
}

// Chooses the file in the open dialog's list, by a double click or by a click and OK.
void ChooseInOpenDialog(const QString& name, bool doubleClick, bool* chosen)
{
    AnswerNextDialog<CEmbFileDialog>([name, doubleClick, chosen](CEmbFileDialog& dialog) {
        QTreeWidget* list = dialog.ReportList();
        const auto found = list->findItems(name, Qt::MatchExactly);
        if (found.size() != 1)
            return;
        *chosen = true;
        const QPoint at = list->visualItemRect(found[0]).center();
        if (doubleClick) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        }
    });
}

struct OpenRefusalBoxes : ::testing::Test
{
    void SetUp() override
    {
        CSplashWnd::AllowSplash(false);
        ASSERT_TRUE(WriteCornerDesign(dir.filePath(QStringLiteral("corner.emb"))));
        // File > Open and Import ask for the layers of a drawing the layer choice can
        // read: OK, with every layer chosen.
        QObject::connect(&layerChoice, &QTimer::timeout, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr && dialog->objectName() == QString::number(CLayerSelDlg::IDD))
                dialog->findChild<QPushButton*>(QString::number(IDOK))->click();
        });
        layerChoice.start(10);
    }
    void TearDown() override { CSplashWnd::AllowSplash(true); }

    // The open dialog lists every design file of the test's folder; the layer choice is
    // as OK with every layer gives it (the refused drawings have theirs on layer 0). Set
    // once the frame has read the settings.
    void ChooseFromTheFolder()
    {
        CAppServices& settings = app.Services();
        settings.m_AllFolder = dir.path();
        settings.m_Extention = CEmbFileDialog::kTypeAll;
        settings.m_Thumbnails = false;
        settings.m_DxfUnit = 0;
        settings.m_DxfLayers = {QStringLiteral("0")};
    }

    QString Write(const Refused& file) const
    {
        const QString path = dir.filePath(file.name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
            return {};
        return path;
    }

    // The boxes shown, one text a line.
    std::string Texts() const
    {
        QStringList texts;
        for (const auto& box : boxes.Boxes())
            texts << box.text;
        return texts.join(QLatin1Char('\n')).toStdString();
    }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    QTemporaryDir dir;
    QTimer layerChoice;
};

TEST_F(OpenRefusalBoxes, EachRefusalIsToldOnceOnTheCommandLine)
{
    for (const Refused& file : RefusedFiles()) {
        SCOPED_TRACE(file.what);
        const QString path = Write(file);
        boxes.Clear();
        app.Services().m_DxfLayers = {QStringLiteral("0")};
        EXPECT_EQ(startup::InitInstance(app, {path}), nullptr);
        EXPECT_EQ(Texts(), file.text.toStdString());
    }
}

TEST_F(OpenRefusalBoxes, EachRefusalIsToldOnceByFileOpenAndTheRecentFiles)
{
    CMainFrame frame{app};
    frame.show();
    for (const Refused& file : RefusedFiles()) {
        SCOPED_TRACE(file.what);
        const QString path = Write(file);
        for (const bool doubleClick : {true, false}) {
            boxes.Clear();
            ChooseFromTheFolder();
            bool chosen = false;
            ChooseInOpenDialog(file.name, doubleClick, &chosen);
            frame.OnCommand(CMainFrame::ID_FILE_OPEN);
            EXPECT_TRUE(chosen);
            EXPECT_EQ(Texts(), file.text.toStdString()) << (doubleClick ? "double click" : "OK");
            EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
        }
        boxes.Clear();
        ChooseFromTheFolder();
        EXPECT_FALSE(frame.OpenDocumentFile(path));
        EXPECT_EQ(Texts(), file.text.toStdString()) << "opened by name";
    }
}

TEST_F(OpenRefusalBoxes, EachRefusalIsToldOnceByFileImport)
{
    CMainFrame frame{app};
    frame.show();
    ASSERT_TRUE(frame.OpenDocumentFile(dir.filePath(QStringLiteral("corner.emb"))));
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    const std::size_t outlines = view->GetDocument()->m_Outlines.size();
    for (const Refused& file : RefusedFiles()) {
        SCOPED_TRACE(file.what);
        Write(file);
        boxes.Clear();
        ChooseFromTheFolder();
        bool chosen = false;
        ChooseInOpenDialog(file.name, true, &chosen);
        frame.OnCommand(ID_FILE_IMPORT_DESIGN);
        EXPECT_TRUE(chosen);
        EXPECT_EQ(Texts(), file.text.toStdString());
        EXPECT_EQ(view->GetDocument()->m_Outlines.size(), outlines);
    }
}

// Image > Import From File... with a drawing named in its file dialog: a drawing the
// layer choice cannot read is refused with its reason too (it went without a word),
// and the picture there is stays.
TEST_F(OpenRefusalBoxes, EachRefusalOfADrawingIsToldOnceByTheImageImport)
{
    CMainFrame frame{app};
    frame.show();
    ASSERT_TRUE(frame.OpenDocumentFile(dir.filePath(QStringLiteral("corner.emb"))));
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    for (const Refused& file : RefusedFiles()) {
        if (!file.name.endsWith(QLatin1String(".dxf")))
            continue;
        SCOPED_TRACE(file.what);
        const QString path = Write(file);
        boxes.Clear();
        ChooseFromTheFolder();
        bool named = false;
        AnswerNextDialog<CFileDlgEx>([&](CFileDlgEx& dialog) {
            named = true;
            dialog.SetFileNameText(path);
            dialog.accept();
        });
        frame.OnCommand(ID_FILE_IMPORT);
        EXPECT_TRUE(named);
        EXPECT_EQ(Texts(), file.text.toStdString());
        EXPECT_TRUE(view->GetDocument()->m_ImageOutlines.empty());
        EXPECT_FALSE(view->GetDocument()->m_Picture.IsLoaded());
    }
}

} // namespace open_refusal_boxes_test
