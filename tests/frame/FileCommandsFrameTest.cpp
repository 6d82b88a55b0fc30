// The File commands' dialogs reached from the main frame's menus: what the user
// chooses in them comes back into the active view.

#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/dialogs/PrintSetupDlg.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace file_commands_frame_test {

struct FileCommandsFrame : ::testing::Test
{
    void SetUp() override
    {
        CPrintSetupDlg::SetPrinterSource([] { return std::vector<CPrintSetupDlg::SPrinter>{}; },
                                         [] { return QString(); });
    }
    void TearDown() override { CPrintSetupDlg::SetPrinterSource(nullptr, nullptr); }
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
};

void ClickBox(QWidget& dialog, int id)
{
    auto* box = dialog.findChild<QCheckBox*>(QString::number(id));
    ASSERT_NE(box, nullptr) << id;
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// From the view's 15 (sewing area, outline, stitch): Sewing Area off and Points on
// give outline 4 + stitch 8 + points 16 = 28.
TEST_F(FileCommandsFrame, PrintSetupChoicesComeBackIntoTheView)
{
    frame.show();
    ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    view->m_PrintContent = 15;
    view->m_PrintHeader = 15;
    bool seen = false;
    QTimer::singleShot(0, &frame, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        ClickBox(*dialog, CPrintSetupDlg::IDC_SEWING_AREA);
        ClickBox(*dialog, CPrintSetupDlg::IDC_POINTS);
        ClickBox(*dialog, CPrintSetupDlg::IDC_HEADER);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
    });
    ASSERT_TRUE(frame.OnCommand(static_cast<int>(ID_FILE_PRINT_SETUP)));
    EXPECT_TRUE(seen);
    EXPECT_EQ(view->m_PrintContent, 28);
    EXPECT_EQ(view->m_PrintHeader, 0);
}

} // namespace file_commands_frame_test
