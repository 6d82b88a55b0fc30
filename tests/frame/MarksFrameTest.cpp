#include "FrameTestSupport.h"
#include "frame/AboutDlg.h"
#include "frame/CodeSettingWnd.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/SnapSettingWnd.h"
#include "frame/ToolBars.h"
#include "platform/Icon.h"
#include "platform/IconIds.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

// The frame's side of the marks: the Select Punch Point and Select Point commands on
// their tool-bar buttons and in the Shape menu, the Snap Setting window's two-picture
// buttons, and the icons the editor draws, all pressed and looked at in the real frame.

namespace marks_frame_test {

struct MarksFrame : ::testing::Test
{
    CQV518KView* OpenCorner()
    {
        const QString path = dir.filePath(QStringLiteral("corner.emb"));
        if (!WriteCornerDesign(path) || !frame.OpenDocumentFile(path))
            return nullptr;
        return frame.ActiveView();
    }
    // The image of a widget as the user sees it.
    static QImage Look(QWidget& widget)
    {
        return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    QTemporaryDir dir;
};

// Pressing the buttons of tool bar 138 switches the tool: enabled while a design is open,
// checked for the tool in use; the Shape menu offers both after Select.
TEST_F(MarksFrame, SelectPunchPointAndSelectPointButtonsSwitchTheTool)
{
    CreateToolBars(frame);
    frame.show();
    QToolBar* bar = FindToolBar(frame, 138);
    ASSERT_NE(bar, nullptr);
    const auto button = [&](UINT id) { return bar->findChild<QAction*>(QString::number(id)); };
    ASSERT_NE(button(ID_TOOL_SELECT_POINT), nullptr);
    EXPECT_FALSE(button(ID_TOOL_SELECT_POINT)->isEnabled()) << "no design yet";
    CQV518KView* view = OpenCorner();
    ASSERT_NE(view, nullptr);
    const struct
    {
        UINT id;
        BYTE mode;
    } presses[] = {
        {ID_TOOL_SELECT_PUNCH_POINT, CToolState::kModeSelectPunchPoint},
        {ID_TOOL_SELECT_POINT, CToolState::kModeSelectPoint},
        {ID_TOOL_SELECT, CToolState::kModeSelect},
        {ID_TOOL_SELECT_POINT, CToolState::kModeSelectPoint},
    };
    for (const auto& p : presses) {
        QAction* b = button(p.id);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << p.id;
        QWidget* face = bar->widgetForAction(b);
        ASSERT_NE(face, nullptr);
        QTest::mouseClick(face, Qt::LeftButton, Qt::NoModifier,
                          QPoint(face->width() / 2, face->height() / 2));
        EXPECT_EQ(view->m_ToolState.m_ToolMode, p.mode) << p.id;
        EXPECT_TRUE(b->isChecked()) << p.id;
        for (UINT other : {ID_TOOL_SELECT, ID_TOOL_SELECT_PUNCH_POINT, ID_TOOL_SELECT_POINT}) {
            if (other != p.id) {
                EXPECT_FALSE(button(other)->isChecked()) << p.id << " " << other;
            }
        }
    }

    QMenu* shape = frame.menuBar()->findChild<QMenu*>(QStringLiteral("Shape"));
    ASSERT_NE(shape, nullptr);
    QStringList firsts;
    for (QAction* a : shape->actions().mid(0, 3))
        firsts << a->objectName() + QLatin1Char(' ') + a->text();
    EXPECT_EQ(firsts.join(QLatin1Char('|')).toStdString(),
              "32793 &Select|32794 Select P&unch Point|32795 Select Point");
    QAction* item = frame.CommandAction(int(ID_TOOL_SELECT_PUNCH_POINT));
    ASSERT_NE(item, nullptr);
    frame.UpdateCommandUI();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPunchPoint);
    EXPECT_TRUE(item->isChecked());
}

// Each snap button shows its off picture, and after a click its on picture; the view's
// flag follows and the tool tip names the button.
TEST_F(MarksFrame, SnapButtonsShowTheirTwoPictures)
{
    app.m_SnapX2 = app.m_SnapGridline = app.m_SnapOutline = app.m_SnapPoint = false;
    CQV518KView* view = OpenCorner();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_SNAP_SETTING)));
    CSnapSetExDlg* window = frame.SnapSettingWindow();
    ASSERT_NE(window, nullptr);
    const struct
    {
        int id;
        int off;
        int on;
        bool CQV518KView::*flag;
    } buttons[] = {
        {CSnapSetExDlg::IDC_X2, 206, 207, &CQV518KView::m_SnapX2},
        {CSnapSetExDlg::IDC_GRID, 208, 209, &CQV518KView::m_SnapGrid},
        {CSnapSetExDlg::IDC_OUTLINE, 210, 211, &CQV518KView::m_SnapOutline},
        {CSnapSetExDlg::IDC_POINT, 212, 205, &CQV518KView::m_SnapPoint},
    };
    for (const auto& b : buttons) {
        auto* button = window->findChild<QAbstractButton*>(QString::number(b.id));
        ASSERT_NE(button, nullptr) << b.id;
        const QImage off =
            QImage(QStringLiteral(":/bitmaps/%1.png").arg(b.off)).convertToFormat(QImage::Format_RGB32);
        const QImage on =
            QImage(QStringLiteral(":/bitmaps/%1.png").arg(b.on)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(off.isNull()) << b.off;
        ASSERT_FALSE(on.isNull()) << b.on;
        EXPECT_NE(off, on);
        EXPECT_EQ(button->size(), off.size()) << b.id;
        EXPECT_EQ(Look(*button), off) << b.id;
        EXPECT_FALSE(button->toolTip().isEmpty()) << b.id;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        EXPECT_TRUE(view->*b.flag) << b.id;
        EXPECT_EQ(Look(*button), on) << b.id;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        EXPECT_FALSE(view->*b.flag) << b.id;
        EXPECT_EQ(Look(*button), off) << b.id;
    }
}

// Every icon the editor asks for is there at 32 x 32: the point marks, the start and
// end flags, the search mark, the design's start point, a running connection's stitch
// and the program's icon, which the windows carry.
TEST_F(MarksFrame, TheIconsTheEditorDrawsExist)
{
    for (UINT id :
         {IDI_POINT_SELECTED, IDI_NEEDLE_POINT, IDI_PUNCH_POINT, IDI_NEEDLE_END, IDI_PUNCH_START,
          IDI_NEEDLE_START, IDI_PUNCH_END, 223u, IDI_START_POINT, IDI_RUNNING_CONNECTION, IDI_MAINFRAME}) {
        const CIcon icon = CIcon::Load(id);
        EXPECT_FALSE(icon.IsNull()) << id;
        EXPECT_EQ(icon.GetSize(), CSize(32, 32)) << id;
    }
    const QImage program = CIcon::Load(IDI_MAINFRAME).GetImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(CAboutDlg::ProgramIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
              program);
    ASSERT_NE(OpenCorner(), nullptr);
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_CODE)));
    ASSERT_NE(frame.CodeSettingWindow(), nullptr);
    EXPECT_FALSE(frame.CodeSettingWindow()->windowIcon().isNull()) << "the Code Setting window's icon 128";
}

// The point marks in the view's colours (punch marks red, needle marks green), and the
// unselected marks opaque wherever the selected one is, so that drawing a point's mark
// unselected over its selected mark replaces it whole.
TEST_F(MarksFrame, UnselectedPointMarksCoverTheSelectedMark)
{
    const QImage selected = CIcon::Load(IDI_POINT_SELECTED).GetImage().convertToFormat(QImage::Format_ARGB32);
    const QImage needle = CIcon::Load(IDI_NEEDLE_POINT).GetImage().convertToFormat(QImage::Format_ARGB32);
    const QImage punch = CIcon::Load(IDI_PUNCH_POINT).GetImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(selected.isNull() || needle.isNull() || punch.isNull());
    int covered = 0;
    for (int y = 0; y < selected.height(); ++y) {
        for (int x = 0; x < selected.width(); ++x) {
            if (qAlpha(selected.pixel(x, y)) == 0)
                continue;
            ++covered;
            EXPECT_EQ(qAlpha(needle.pixel(x, y)), 255) << x << "," << y;
            EXPECT_EQ(qAlpha(punch.pixel(x, y)), 255) << x << "," << y;
        }
    }
    EXPECT_GT(covered, 0);
    const auto has = [](const QImage& icon, QRgb colour) {
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (icon.pixel(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(punch, qRgba(255, 0, 0, 255)));
    EXPECT_TRUE(has(needle, qRgba(0, 200, 0, 255)));
}

} // namespace marks_frame_test
