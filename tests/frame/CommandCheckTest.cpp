#include "FrameTestSupport.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

namespace {

struct CommandCheckTest : ::testing::Test
{
    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("corner.emb"));
        ASSERT_TRUE(WriteCornerDesign(path));
        frame.show();
        ASSERT_TRUE(frame.OpenDocumentFile(path));
        view = frame.ActiveView();
        ASSERT_NE(view, nullptr);
        viewMenu = frame.menuBar()->findChild<QMenu*>(QStringLiteral("View"));
        ASSERT_NE(viewMenu, nullptr);
        zoomIn = frame.CommandAction(static_cast<int>(ID_VIEW_ZOOM_IN));
        zoomOut = frame.CommandAction(static_cast<int>(ID_VIEW_ZOOM_OUT));
        ASSERT_TRUE(zoomIn != nullptr && zoomOut != nullptr);
    }

    // Zoom Out armed or disarmed, as the Zoom Out command and the right button leave
    // the view's states.
    void ArmZoomOut(bool armed)
    {
        view->m_ToolState.m_ZoomArm = armed ? CToolState::kZoomOutArmed : CToolState::kZoomNone;
        view->m_CommandStates[ID_VIEW_ZOOM_OUT] = SButtonFlag{static_cast<BYTE>(armed ? 1 : 0), TRUE};
    }

    // The darkest grey in the check-mark column of the action's row of the shown menu.
    int DarkestInCheckColumn(QAction* action)
    {
        viewMenu->popup(frame.mapToGlobal(QPoint(10, 10)));
        QCoreApplication::processEvents();
        const QRect row = viewMenu->actionGeometry(action);
        const QImage shot = viewMenu->grab().toImage();
        viewMenu->hide();
        int darkest = 255;
        for (int y = row.top() + 2; y < row.bottom() - 1; ++y)
            for (int x = row.left() + 2; x < row.left() + row.height(); ++x)
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        return darkest;
    }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    QTemporaryDir dir;
    CQV518KView* view = nullptr;
    QMenu* viewMenu = nullptr;
    QAction* zoomIn = nullptr;
    QAction* zoomOut = nullptr;
};

// The update pass before a menu shows copies the view's stored check onto the action,
// and the menu draws the mark; the other zoom is disabled meanwhile.
TEST_F(CommandCheckTest, ACheckedCommandShowsItsMarkWhenTheMenuOpens)
{
    EXPECT_FALSE(zoomOut->isChecked());
    const int uncheckedDarkest = DarkestInCheckColumn(zoomOut);

    ArmZoomOut(true);
    EXPECT_FALSE(zoomOut->isChecked()) << "nothing shown before an update pass";
    emit viewMenu->aboutToShow();
    EXPECT_TRUE(zoomOut->isCheckable());
    EXPECT_TRUE(zoomOut->isChecked());
    EXPECT_FALSE(zoomIn->isEnabled());
    EXPECT_FALSE(zoomIn->isChecked());
    EXPECT_LT(DarkestInCheckColumn(zoomOut), uncheckedDarkest - 60) << "a check mark is drawn";
}

// A change of the view's states reaches the actions once the event loop is idle,
// without a menu being opened or a command run through the frame.
TEST_F(CommandCheckTest, StateChangesReachTheActionsWhenIdle)
{
    ArmZoomOut(true);
    view->m_SetState.Update(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(zoomOut->isChecked());
    EXPECT_FALSE(zoomIn->isEnabled());

    ArmZoomOut(false);
    view->m_SetState.Update(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(zoomOut->isChecked());
    EXPECT_FALSE(zoomOut->isCheckable()) << "an unchecked command shows no box";
    EXPECT_TRUE(zoomIn->isEnabled());
}

// Running a command through the frame ends with the update pass as well; Zoom In is not
// offered at the largest zoom.
TEST_F(CommandCheckTest, RunningACommandUpdatesTheChecks)
{
    ArmZoomOut(true);
    ASSERT_TRUE(frame.OnCommand(static_cast<int>(ID_VIEW_ZOOM_OUT)));
    EXPECT_TRUE(zoomOut->isChecked());
    EXPECT_FALSE(zoomIn->isEnabled());
    EXPECT_FALSE(frame.OnCommand(static_cast<int>(ID_VIEW_ZOOM_IN))) << "disabled while Zoom Out is armed";

    ArmZoomOut(false);
    CPoint centre;
    view->GetClientCenter(centre);
    view->SetZoomScale(centre.x, centre.y, CZoomView::kMaxZoom * 2, true);
    frame.UpdateCommandUI();
    EXPECT_EQ(view->GetZoomState(), CZoomView::kAtMaximum);
    EXPECT_FALSE(zoomIn->isEnabled());
}

} // namespace
