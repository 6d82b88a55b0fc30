#include "document/QV518KDoc.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/SequenceDlg.h"
#include "frame/dialogs/AutoSequenceDlg.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "platform/MessageBox.h"
#include "support/AllocationFault.h"
#include "support/ModalWatchdog.h"
#include "support/PlatformSandbox.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

// The Sequence window on small designs: dragging thumbnails, the manual mode, the
// thumbnail sizes, playback, Auto Sequence.
namespace sequencewindowtest {

// A horizontal stitch run of three points from (x, y), view units; the colour names it.
COutline StitchRun(int x, int y, WORD colour)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = colour;
    for (int i = 0; i < 3; ++i) {
        CNeedlePoint n;
        const CPoint model = ViewToModelPoint(CPoint(x + 20 * i, y));
        n.x = model.x;
        n.y = model.y;
        n.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(n);
    }
    outline.UpdateGeometry();
    return outline;
}

// An outline of punch points only: no stitches.
COutline Bare(WORD colour)
{
    COutline outline;
    outline.m_Color = colour;
    outline.m_PunchPoints.push_back(CPunchPoint(100, 100, PP_START));
    outline.m_PunchPoints.push_back(CPunchPoint(900, 100, PP_LINE));
    outline.UpdateGeometry();
    return outline;
}

std::vector<WORD> Colours(const CQV518KDoc& doc)
{
    std::vector<WORD> colours;
    for (const auto& outline : doc.m_Outlines)
        colours.push_back(outline->m_Color);
    return colours;
}

struct SequenceWindowTest : ::testing::Test
{
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    CQV518KView* view = nullptr;

    CQV518KDoc& Doc() { return view->Document(); }

    // A design of the outlines given, its undo history begun, the window open.
    CSequenceDlg& Open(const std::vector<COutline>& outlines)
    {
        auto doc = std::make_unique<CQV518KDoc>();
        doc->OnNewDocument();
        for (const COutline& o : outlines)
            doc->AddOutline(o, false);
        doc->PushUndoStock();
        doc->SetModifiedFlag(false);
        view = frame.AddDocumentWindow(std::move(doc));
        frame.show();
        EXPECT_TRUE(frame.ToggleSequenceWindow(view));
        CSequenceDlg* window = frame.SequenceWindow();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    ~SequenceWindowTest() override
    {
        if (frame.SequenceWindow())
            frame.ToggleSequenceWindow(view);
        QApplication::processEvents();
    }
};

void SendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QPoint IconCentre(const CScrollListCtrl& list, int item)
{
    const CRect r = list.IconRect(item);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Acts on the next modal dialog of type T once it is the active modal widget.
template <class T> void WhenModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

} // namespace sequencewindowtest

using namespace sequencewindowtest;

TEST_F(SequenceWindowTest, DraggingNo3BeforeNo1ReordersWithOneUndoSnapshot)
{
    CSequenceDlg& window = Open({StitchRun(100, 100, 1), StitchRun(200, 100, 2), StitchRun(300, 100, 3)});
    CScrollListCtrl* list = window.OrderList();
    ASSERT_EQ(list->count(), 3);
    const int undoBefore = Doc().m_UndoIndex;
    QWidget* port = list->viewport();
    // Press on No.3, drag onto the left half of No.1's cell, release.
    const QPoint from = IconCentre(*list, 2);
    list->item(2)->setSelected(true);
    SendMouse(port, QEvent::MouseButtonPress, from, Qt::LeftButton);
    const QPoint to = IconCentre(*list, 0) - QPoint(10, 0);
    SendMouse(port, QEvent::MouseMove, from + QPoint(10, 0), Qt::LeftButton);
    ASSERT_TRUE(window.IsDragging());
    SendMouse(port, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(port, QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_FALSE(window.IsDragging());

    EXPECT_EQ(Colours(Doc()), (std::vector<WORD>{3, 1, 2}));
    EXPECT_EQ(Doc().m_UndoIndex, undoBefore + 1);
    EXPECT_TRUE(Doc().IsModified());
    // The moved outline, now first, is the selection.
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 0);
    // Undo gives the order back.
    Doc().RestoreUndoStock(undoBefore);
    EXPECT_EQ(Colours(Doc()), (std::vector<WORD>{1, 2, 3}));
}

TEST_F(SequenceWindowTest, OutlinesWithoutStitchesMoveBehindOnAReorder)
{
    CSequenceDlg& window =
        Open({StitchRun(100, 100, 1), Bare(7), StitchRun(200, 100, 2), StitchRun(300, 100, 3)});
    ASSERT_EQ(window.OrderList()->count(), 3);
    EXPECT_EQ(window.ListedOutlines(), (std::vector<int>{0, 2, 3}));
    // No.3 (outline 3) in front of No.2 (outline 2).
    window.OrderList()->item(2)->setSelected(true);
    window.BeginDrag(window.OrderList());
    window.MoveSelectedItems(1);
    EXPECT_EQ(Colours(Doc()), (std::vector<WORD>{1, 3, 2, 7}));
}

// Items moved together leave the order and go in, in their order, where the drop was:
// the drop place moves back by the moved items before it (No.1), not by the item it
// was on (No.3) nor by those after it (No.5).
TEST_F(SequenceWindowTest, SeveralItemsMovedTogetherGoInWhereTheDropWas)
{
    CSequenceDlg& window = Open({StitchRun(100, 100, 1), StitchRun(200, 100, 2), StitchRun(300, 100, 3),
                                 StitchRun(400, 100, 4), StitchRun(500, 100, 5)});
    for (int item : {0, 2, 4})
        window.OrderList()->item(item)->setSelected(true);
    window.BeginDrag(window.OrderList());
    window.MoveSelectedItems(2);
    EXPECT_EQ(Colours(Doc()), (std::vector<WORD>{2, 1, 3, 5, 4}));
}

TEST_F(SequenceWindowTest, ImageSizesGiveTheirThumbnails)
{
    struct Case
    {
        int size;
        int percent;
        int pixels;
        int spacing;
    };
    // p = 25 + size * 75 / 100 up to 100, the size above; p * 64 / 100 pixels; spacing
    // p * 64 / 100 + p * 60 / 100 + 10 below 100 %, p * 64 / 100 + 70 from 100 % on.
    for (const Case& c :
         {Case{0, 25, 16, 41}, Case{100, 100, 64, 134}, Case{200, 200, 128, 198}, Case{50, 62, 39, 86}}) {
        EXPECT_EQ(CSequenceDlg::PercentOfImageSize(c.size), c.percent) << c.size;
        EXPECT_EQ(CSequenceDlg::ThumbnailPixels(c.percent), c.pixels) << c.size;
        EXPECT_EQ(CSequenceDlg::SpacingOfPercent(c.percent), c.spacing) << c.size;
    }
    CSequenceDlg& window = Open({StitchRun(100, 100, 1), StitchRun(200, 100, 2)});
    for (const Case& c : {Case{0, 25, 16, 41}, Case{100, 100, 64, 134}, Case{200, 200, 128, 198}}) {
        window.SetImageSize(c.size);
        EXPECT_EQ(window.OrderList()->iconSize(), QSize(c.pixels, c.pixels)) << c.size;
        const QIcon icon = window.OrderList()->item(0)->icon();
        EXPECT_EQ(icon.availableSizes().value(0), QSize(c.pixels, c.pixels)) << c.size;
    }
}

TEST_F(SequenceWindowTest, ManualOkWithoutAChangeStillSnapshots)
{
    Open({StitchRun(100, 100, 1), StitchRun(200, 100, 2)});
    const int undoBefore = Doc().m_UndoIndex;
    QTimer::singleShot(0, [] {
        auto* manual = dynamic_cast<CSequenceDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(manual, nullptr);
        EXPECT_TRUE(manual->IsManual());
        EXPECT_EQ(manual->OrderList()->count(), 2);
        EXPECT_EQ(manual->TargetList()->count(), 0);
        manual->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    EXPECT_EQ(frame.RunManualSequence(view), QDialog::Accepted);
    EXPECT_EQ(Colours(Doc()), (std::vector<WORD>{1, 2}));
    EXPECT_EQ(Doc().m_UndoIndex, undoBefore + 1);
    EXPECT_TRUE(Doc().IsModified());
    // OK opens the tool window again.
    EXPECT_NE(frame.SequenceWindow(), nullptr);
}

TEST_F(SequenceWindowTest, ManualOrderBuiltInTheTargetListIsWrittenOnOk)
{
    Open({StitchRun(100, 100, 1), StitchRun(200, 100, 2), StitchRun(300, 100, 3)});
    QTimer::singleShot(0, [] {
        auto* manual = dynamic_cast<CSequenceDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(manual, nullptr);
        // No.3 first, then No.1; No.2 stays in the order list, behind them.
        manual->OrderList()->item(2)->setSelected(true);
        manual->OnMoveToTarget();
        manual->OrderList()->item(0)->setSelected(true);
        manual->OnMoveToTarget();
        EXPECT_EQ(manual->TargetList()->count(), 2);
        EXPECT_EQ(manual->WorkingOrder(), (std::vector<int>{2, 0, 1}));
        manual->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    EXPECT_EQ(frame.RunManualSequence(view), QDialog::Accepted);
    EXPECT_EQ(Colours(Doc()), (std::vector<WORD>{3, 1, 2}));
}

TEST_F(SequenceWindowTest, FiveOutlinesPlayBackInSixTicks)
{
    CSequenceDlg& window = Open({StitchRun(100, 100, 1), StitchRun(200, 100, 2), StitchRun(300, 100, 3),
                                 StitchRun(400, 100, 4), StitchRun(500, 100, 5)});
    window.OnPlay();
    EXPECT_TRUE(window.IsPlaying());
    EXPECT_EQ(window.Step(), 0);
    for (int tick = 1; tick <= 5; ++tick) {
        window.OnPlaybackTick();
        EXPECT_TRUE(window.IsPlaying()) << tick;
        EXPECT_EQ(window.Step(), tick);
        EXPECT_FALSE(window.FullRedrawPending());
        const auto animation = frame.GetSequenceAnimation(view);
        ASSERT_TRUE(animation.has_value());
        EXPECT_EQ(animation->count, tick);
        EXPECT_EQ(animation->shown, tick - 1);
        // The newest outline's thumbnail is the one selected.
        EXPECT_TRUE(window.OrderList()->item(tick - 1)->isSelected());
    }
    window.OnPlaybackTick();
    EXPECT_FALSE(window.IsPlaying());
    EXPECT_EQ(window.Step(), -1);
    EXPECT_TRUE(window.FullRedrawPending());
    EXPECT_FALSE(frame.GetSequenceAnimation(view).has_value());
    EXPECT_EQ(window.PlayButton()->text(), QStringLiteral(">"));
}

TEST_F(SequenceWindowTest, PlaybackDrawsTheFirstOutlinesNewestInRed)
{
    CSequenceDlg& window = Open({StitchRun(100, 100, 1), StitchRun(200, 300, 2), StitchRun(300, 500, 3)});
    window.OnPlay();
    window.OnPlaybackTick();
    window.OnPlaybackTick();
    view->viewport()->repaint();
    const QImage shot = view->viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            red += shot.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
    EXPECT_GT(red, 0);
    window.StopAnimation();
}

TEST_F(SequenceWindowTest, AutoSequenceWithoutNeedlePointsDoesNothing)
{
    CSequenceDlg& window = Open({Bare(1), Bare(2)});
    EXPECT_EQ(window.OrderList()->count(), 0);
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("1015"))->isEnabled());
    const int undoBefore = Doc().m_UndoIndex;
    const int closedBefore = ModalWatchdog::Instance() ? ModalWatchdog::Instance()->ClosedCount() : 0;
    window.OnAutoSequence(); // asks nothing: no dialog opens
    EXPECT_EQ(ModalWatchdog::Instance() ? ModalWatchdog::Instance()->ClosedCount() : 0, closedBefore);
    EXPECT_EQ(Colours(Doc()), (std::vector<WORD>{1, 2}));
    EXPECT_EQ(Doc().m_UndoIndex, undoBefore);
}

TEST_F(SequenceWindowTest, AutoSequenceOkKeepsTheChosenOrderAndCancelRestores)
{
    // Outline 1 (colour 2) lies far away: the minimum distance sews 0, 2, 1.
    CSequenceDlg& window = Open({StitchRun(100, 100, 1), StitchRun(3000, 3000, 2), StitchRun(200, 100, 3)});
    window.SwapCheck()->setChecked(false);
    for (bool ok : {false, true}) {
        const int undoBefore = Doc().m_UndoIndex;
        WhenModal<CSelSequenceType>([ok](CSelSequenceType* types) {
            types->Button(IDOK)->click();
            WhenModal<CAutoSequence>([](CAutoSequence* orders) {
                ASSERT_EQ(orders->List()->topLevelItemCount(), 2);
                orders->List()->setCurrentItem(orders->List()->topLevelItem(1));
            });
            WhenModal<CAutoSequence>([ok](CAutoSequence* orders) {
                (ok ? orders->Button(IDOK) : orders->Button(IDCANCEL))->click();
            });
        });
        window.OnAutoSequence();
        EXPECT_EQ(Colours(Doc()), ok ? (std::vector<WORD>{1, 3, 2}) : (std::vector<WORD>{1, 2, 3})) << ok;
        EXPECT_EQ(Doc().m_UndoIndex, undoBefore + (ok ? 1 : 0)) << ok;
    }
}

// The orders are searched on a worker thread. A search that finds no memory there (its
// allocations refused) comes back to the window once the worker has ended, and the Auto
// Sequence command ends there, told once: no order list opens, the design keeps its
// order, history and selected outline, and the next Auto Sequence works.
TEST_F(SequenceWindowTest, AutoSequenceWhoseSearchFindsNoMemoryIsToldOnceAndChangesNothing)
{
    CSequenceDlg& window = Open({StitchRun(100, 100, 1), StitchRun(3000, 3000, 2), StitchRun(200, 100, 3)});
    window.SwapCheck()->setChecked(false);
    const int undoBefore = Doc().m_UndoIndex;
    const int second[] = {1};
    ASSERT_TRUE(view->SelectOutlinesByIndex(second, 1));
    auto* autoButton = window.findChild<QPushButton*>(QStringLiteral("1015"));
    ASSERT_NE(autoButton, nullptr);
    ASSERT_TRUE(autoButton->isEnabled());

    // The order list, should it open all the same, is cancelled and counted.
    int listed = 0;
    QTimer lists;
    lists.setInterval(10);
    QObject::connect(&lists, &QTimer::timeout, [&listed] {
        if (auto* orders = dynamic_cast<CAutoSequence*>(QApplication::activeModalWidget())) {
            ++listed;
            orders->Button(IDCANCEL)->click();
        }
    });
    lists.start();
    WhenModal<CSelSequenceType>([](CSelSequenceType* types) { types->Button(IDOK)->click(); });
    long refused = 0;
    {
        const ScopedWorkerAllocationFault fault;
        autoButton->click();
        refused = fault.Refused();
    }
    lists.stop();
    EXPECT_GT(refused, 0) << "the search allocated nothing on its thread";
    EXPECT_EQ(listed, 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(
        boxes.Boxes()[0].text.startsWith(QStringLiteral("The command was stopped by an internal error:")))
        << boxes.Boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes.Boxes()[0].text.contains(QStringLiteral("bad_alloc")))
        << boxes.Boxes()[0].text.toStdString();
    EXPECT_EQ(Colours(Doc()), (std::vector<WORD>{1, 2, 3}));
    EXPECT_EQ(Doc().m_UndoIndex, undoBefore);
    EXPECT_FALSE(Doc().IsModified());
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 1u);

    // The window goes on: the next search orders the design.
    boxes.Clear();
    WhenModal<CSelSequenceType>([](CSelSequenceType* types) {
        types->Button(IDOK)->click();
        WhenModal<CAutoSequence>([](CAutoSequence* orders) {
            orders->List()->setCurrentItem(orders->List()->topLevelItem(1));
            WhenModal<CAutoSequence>([](CAutoSequence* shown) { shown->Button(IDOK)->click(); });
        });
    });
    autoButton->click();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Colours(Doc()), (std::vector<WORD>{1, 3, 2}));
    EXPECT_EQ(Doc().m_UndoIndex, undoBefore + 1);
}

TEST_F(SequenceWindowTest, ClosingSavesThePlaceAndImageSizeInGroupEight)
{
    CSequenceDlg& window = Open({StitchRun(100, 100, 1)});
    window.move(40, 50);
    window.resize(230, 400);
    window.SetImageSize(150);
    EXPECT_TRUE(frame.IsSequenceWindowShown());
    EXPECT_FALSE(frame.ToggleSequenceWindow(view));
    EXPECT_FALSE(frame.IsSequenceWindowShown());
    // A second application reads what the first saved.
    CQV518KApp reread;
    reread.LoadSettings();
    EXPECT_EQ(reread.m_SequenceImageSize, 150);
    EXPECT_EQ(reread.m_SequenceWindowWidth, 230);
    EXPECT_EQ(reread.m_SequenceWindowHeight, 400);
    EXPECT_EQ(reread.m_SequenceWindowX, app.m_SequenceWindowX);
    EXPECT_EQ(reread.m_SequenceWindowY, app.m_SequenceWindowY);
    // Opened again, the window takes them.
    ASSERT_TRUE(frame.ToggleSequenceWindow(view));
    EXPECT_EQ(frame.SequenceWindow()->ImageSize(), 150);
    EXPECT_EQ(frame.SequenceWindow()->size(), QSize(230, 400));
}

TEST_F(SequenceWindowTest, KeysInTheListEditTheSelectionAsInTheView)
{
    CSequenceDlg& window = Open({StitchRun(100, 100, 1), StitchRun(200, 100, 2), StitchRun(300, 100, 3)});
    CScrollListCtrl* list = window.OrderList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, IconCentre(*list, 1));
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 1);
    // Delete in the list deletes the selected outline from the design.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Colours(Doc()), (std::vector<WORD>{1, 3}));
    // Ctrl+Z in the window undoes it.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Colours(Doc()), (std::vector<WORD>{1, 2, 3}));
}

// The manual mode holds the keyboard, yet the design's undo and redo keys reach the
// design: Ctrl+Z undoes, Ctrl+Y and the desktop's Ctrl+Shift+Z redo.
TEST_F(SequenceWindowTest, ManualModeHandsUndoAndRedoKeysToTheDesign)
{
    CSequenceDlg& window = Open({StitchRun(100, 100, 1), StitchRun(200, 100, 2), StitchRun(300, 100, 3)});
    CScrollListCtrl* list = window.OrderList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, IconCentre(*list, 1));
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(Colours(Doc()), (std::vector<WORD>{1, 3}));
    std::vector<std::vector<WORD>> seen;
    boxes.Reply(IDYES);
    QTimer::singleShot(0, [this, &seen] {
        auto* manual = dynamic_cast<CSequenceDlg*>(QApplication::activeModalWidget());
        if (manual == nullptr)
            return;
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Z, Qt::ControlModifier},
            {Qt::Key_Y, Qt::ControlModifier},
            {Qt::Key_Z, Qt::ControlModifier},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}};
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(manual->OrderList(), key, modifiers);
            seen.push_back(Colours(Doc()));
        }
        manual->findChild<QPushButton*>(QStringLiteral("2"))->click();
    });
    frame.RunManualSequence(view);
    EXPECT_EQ(seen, (std::vector<std::vector<WORD>>{{1, 2, 3}, {1, 3}, {1, 2, 3}, {1, 3}}));
}

TEST_F(SequenceWindowTest, ManualCancelAfterADeletionAsksAndNoKeepsTheWindow)
{
    Open({StitchRun(100, 100, 1), StitchRun(200, 100, 2)});
    boxes.Reply(IDNO);
    boxes.Reply(IDYES);
    QTimer::singleShot(0, [] {
        auto* manual = dynamic_cast<CSequenceDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(manual, nullptr);
        manual->OrderList()->item(0)->setSelected(true);
        QTest::keyClick(manual->OrderList(), Qt::Key_Delete);
        EXPECT_EQ(manual->WorkingOrder(), (std::vector<int>{1}));
        QPushButton* cancel = manual->findChild<QPushButton*>(QStringLiteral("2"));
        cancel->click(); // No: stays open
        EXPECT_TRUE(manual->isVisible());
        cancel->click(); // Yes: ends without writing
    });
    EXPECT_EQ(frame.RunManualSequence(view), QDialog::Rejected);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("There are sewing order changes that are not saved. Are you "
                             "sure you want to exit the sorting?"));
    EXPECT_EQ(Colours(Doc()), (std::vector<WORD>{1, 2}));
    // Cancel opens the tool window again.
    EXPECT_NE(frame.SequenceWindow(), nullptr);
}

TEST_F(SequenceWindowTest, FollowsTheActiveDesignWindow)
{
    CSequenceDlg& window = Open({StitchRun(100, 100, 1), StitchRun(200, 100, 2)});
    CQV518KView* first = view;
    auto doc = std::make_unique<CQV518KDoc>();
    doc->OnNewDocument();
    for (int i = 0; i < 3; ++i)
        doc->AddOutline(StitchRun(100 * i, 300, static_cast<WORD>(4 + i)), false);
    CQV518KView* second = frame.AddDocumentWindow(std::move(doc));
    QApplication::processEvents();
    EXPECT_EQ(window.View(), second);
    EXPECT_EQ(window.OrderList()->count(), 3);
    frame.MdiArea()->setActiveSubWindow(frame.MdiArea()->subWindowList().front());
    QApplication::processEvents();
    EXPECT_EQ(window.View(), first);
    EXPECT_EQ(window.OrderList()->count(), 2);
}

TEST_F(SequenceWindowTest, LongOrderingShowsProgressAndCancelLeavesTheDesign)
{
    // Two hundred outlines: the look-ahead from every first node takes seconds, so it
    // runs off the interface thread with a progress box; Cancel ends it at once.
    std::vector<COutline> outlines;
    for (int i = 0; i < 200; ++i)
        outlines.push_back(
            StitchRun(100 + (i * 37) % 900, 100 + (i * 53) % 700, static_cast<WORD>(1 + i % 15)));
    CSequenceDlg& window = Open(outlines);
    const std::vector<WORD> before = Colours(Doc());
    std::array<bool, CAutoSequenceOrder::kMethodCount> methods{};
    methods[CAutoSequenceOrder::kMinDistance3AnyStart] = true;
    CAutoSequence dialog(true, view, &window, methods);
    bool sawProgress = false;
    // Timed from the press of Cancel: how long the box takes to show on a loaded
    // machine is not what is checked here.
    QElapsedTimer clock;
    WhenModal<QProgressDialog>([&sawProgress, &clock](QProgressDialog* box) {
        sawProgress = true;
        clock.start();
        box->cancel();
    });
    EXPECT_FALSE(dialog.ComputeOrders());
    EXPECT_TRUE(sawProgress);
    ASSERT_TRUE(clock.isValid());
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(dialog.Orders().empty());
    EXPECT_EQ(Colours(Doc()), before);
}

TEST_F(SequenceWindowTest, ClosingTheDesignWithOutlinesPickedInTheListClosesTheWindowOnly)
{
    // The list loses its picked rows as the window goes with its design; nothing is
    // selected in a design that is no more, and the frame carries on.
    CSequenceDlg& window = Open({StitchRun(100, 100, 1), StitchRun(200, 100, 2)});
    QPointer<CSequenceDlg> alive(&window);
    window.OrderList()->item(0)->setSelected(true);
    window.OrderList()->item(1)->setSelected(true);
    QApplication::processEvents();
    EXPECT_EQ(view->m_Selecter.m_aSelection.size(), 2u);
    ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_CLOSE));
    view = nullptr;
    for (int i = 0; i < 20 && alive; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(frame.ActiveView(), nullptr);
    EXPECT_TRUE(frame.isVisible());
}
