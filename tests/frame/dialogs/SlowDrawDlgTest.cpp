// Slow Draw, driven through its buttons and step field over a real view: the timer's
// rhythm, the steps and their limits, the progress bar, and the step's wait for the
// view's paint.

#include "DialogTestSupport.h"

#include "controls/ToolTipEdit.h"
#include "frame/dialogs/SlowDrawDlg.h"
#include "view/ToolViewFixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <gtest/gtest.h>

namespace slow_draw_dlg_test {

using namespace dialog_test;

struct SlowDraw : ToolViewFixture
{
    // The dialog shown over the view; its total set as if the design had that many
    // needle points.
    void Open(int total)
    {
        dialog.m_pView = view.get();
        dialog.show();
        view->m_SlowDraw.total = total;
    }
    void TearDown() override
    {
        if (dialog.isVisible())
            dialog.reject();
        dialog.m_pView = nullptr;
        ToolViewFixture::TearDown();
    }
    CSlowDrawDlg dialog;
    HideOnExit hide{dialog};
};

TEST(SlowDrawDlgTicks, TimerPeriodsPerPointBySpeed)
{
    for (const auto& [speed, ticks] :
         {std::pair{0, 9}, {9, 9}, {10, 8}, {50, 4}, {79, 2}, {80, 1}, {89, 1}, {100, 1}})
        EXPECT_EQ(CSlowDrawDlg::TicksPerPoint(speed), ticks) << speed;
}

TEST_F(SlowDraw, Speed50AdvancesEveryFourthTick)
{
    dialog.m_nSpeed = 50;
    Open(100);
    ASSERT_TRUE(dialog.IsTimerActive());
    dialog.OnPlay();
    std::vector<int> positions;
    for (int tick = 0; tick < 9; ++tick) {
        dialog.OnTimer();
        positions.push_back(view->m_SlowDraw.position);
    }
    // Ticks 0, 4 and 8 advance.
    EXPECT_EQ(positions, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3}));
    // Paused, the ticks stand still.
    dialog.OnPause();
    dialog.OnTimer();
    EXPECT_EQ(view->m_SlowDraw.position, 3);
}

TEST_F(SlowDraw, PlayingAtTheEndStops)
{
    dialog.m_nSpeed = 100;
    Open(2);
    dialog_test::Click(dialog, CSlowDrawDlg::IDC_TO_END);
    EXPECT_EQ(view->m_SlowDraw.position, 2);
    dialog_test::Click(dialog, CSlowDrawDlg::IDC_PLAY);
    EXPECT_TRUE(view->m_SlowDraw.playing);
    dialog.OnTimer();
    EXPECT_FALSE(view->m_SlowDraw.playing);
    EXPECT_EQ(view->m_SlowDraw.position, 2);
}

TEST_F(SlowDraw, StepsStopAtBothEnds)
{
    Open(100);
    struct Case
    {
        int from;
        int button;
        int to;
    };
    for (const Case c :
         {Case{95, CSlowDrawDlg::IDC_STEP_FORWARD, 100}, Case{5, CSlowDrawDlg::IDC_STEP_BACK, 0},
          Case{10, CSlowDrawDlg::IDC_STEP_BACK, 0}, Case{11, CSlowDrawDlg::IDC_STEP_BACK, 1},
          Case{50, CSlowDrawDlg::IDC_STEP_FORWARD, 60}}) {
        Type(Control<QLineEdit>(dialog, CSlowDrawDlg::IDC_STEP), "10");
        view->m_SlowDraw.position = c.from;
        dialog_test::Click(dialog, c.button);
        EXPECT_EQ(view->m_SlowDraw.position, c.to) << c.from;
    }
    dialog_test::Click(dialog, CSlowDrawDlg::IDC_TO_START);
    EXPECT_EQ(view->m_SlowDraw.position, 0);
}

TEST_F(SlowDraw, StepFieldKeepsOneTo9999)
{
    Open(100);
    auto* edit = Control<CToolTipEdit>(dialog, CSlowDrawDlg::IDC_STEP);
    EXPECT_EQ(edit->ToolTip().GetText(CToolTipEdit::kToolId), QStringLiteral("(1 - 9999)"));
    Type(edit, "0");
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1"));
    EXPECT_EQ(dialog.m_nStep, 1);
    Type(edit, "12345");
    EXPECT_EQ(edit->text(), QStringLiteral("9999"));
    EXPECT_EQ(dialog.m_nStep, 9999);
}

TEST_F(SlowDraw, ProgressBarFullFromTheLastButOnePoint)
{
    Open(100);
    QProgressBar* bar = dialog.Progress();
    struct Case
    {
        int total;
        int position;
        int percent;
    };
    // position / (total - 1) x 100 + 0.5, cut: 99/99 full; 49/99 = 49.49 gives 49.
    for (const Case c : {Case{100, 99, 100}, Case{100, 100, 100}, Case{100, 49, 49}, Case{100, 50, 51},
                         Case{1, 0, 0}, Case{1, 1, 0}}) {
        view->m_SlowDraw.total = c.total;
        view->m_SlowDraw.position = c.position;
        dialog.ShowPosition();
        EXPECT_EQ(bar->value(), c.percent) << c.total << " " << c.position;
    }
}

TEST_F(SlowDraw, StepWaitsForThePaint)
{
    Open(100);
    dialog_test::Click(dialog, CSlowDrawDlg::IDC_STEP_FORWARD);
    EXPECT_TRUE(view->m_SlowDraw.drawn);
    EXPECT_FALSE(view->m_bSlowDrawRefresh);
}

TEST_F(SlowDraw, HiddenViewEndsTheStepsWait)
{
    Open(100);
    view->hide();
    QElapsedTimer clock;
    clock.start();
    dialog_test::Click(dialog, CSlowDrawDlg::IDC_STEP_FORWARD);
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(view->m_SlowDraw.position, 1);
    EXPECT_FALSE(view->m_SlowDraw.drawn);
}

TEST_F(SlowDraw, AViewThatNeverPaintsEndsTheWaitAfterOneSecond)
{
    Open(100);
    dialog.OnPlay();
    view->setUpdatesEnabled(false);
    QElapsedTimer clock;
    clock.start();
    dialog_test::Click(dialog, CSlowDrawDlg::IDC_STEP_FORWARD);
    const qint64 waited = clock.elapsed();
    view->setUpdatesEnabled(true);
    EXPECT_GE(waited, CSlowDrawDlg::kPaintWaitMs);
    EXPECT_LT(waited, CSlowDrawDlg::kPaintWaitMs + 1000);
    // Playback goes on after the step, and no tick moved it meanwhile.
    EXPECT_TRUE(view->m_SlowDraw.playing);
    EXPECT_EQ(view->m_SlowDraw.position, 1);
}

TEST_F(SlowDraw, ClosingEndsThePlayback)
{
    Open(100);
    dialog.OnPlay();
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsTimerActive());
    EXPECT_FALSE(view->m_SlowDraw.open);
}

// Where it opens: 400 pixels right of and 40 above where Qt shows a dialog of the same
// size over the same owner (a plain QDialog, the peer), moved back into the screen's
// work area where that leaves it: an owner in the middle, at the top left (the offset
// would lift it above the screen) and at the right (it would pass the right edge).
TEST(SlowDrawPlace, FromWhereADialogAppearsKeptOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GE(area.width(), 640);
    ASSERT_GE(area.height(), 400);
    const QRect owners[] = {
        QRect(area.left() + area.width() / 8, area.top() + area.height() / 3, 200, 150),
        QRect(area.topLeft(), QSize(200, 150)),
        QRect(area.right() - 300, area.top() + area.height() / 3, 300, 150),
    };
    for (const QRect& at : owners) {
        QWidget owner;
        owner.setGeometry(at);
        owner.show();
        QDialog peer(&owner);
        CSlowDrawDlg dialog(&owner);
        peer.setFixedSize(dialog.size());
        peer.show();
        const QPoint appears = peer.pos();
        peer.hide();
        dialog.show();
        QRect meant(appears + QPoint(400, -40), dialog.frameGeometry().size());
        if (meant.right() > area.right())
            meant.moveRight(area.right());
        if (meant.top() < area.top())
            meant.moveTop(area.top());
        EXPECT_EQ(dialog.frameGeometry(), meant) << "owner at " << at.x() << ", " << at.y();
        EXPECT_TRUE(area.contains(dialog.frameGeometry())) << "owner at " << at.x() << ", " << at.y();
        dialog.reject();
    }
}

} // namespace slow_draw_dlg_test
