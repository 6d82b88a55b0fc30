/*
 * Checks two interactive pieces of the view on a shown widget: XOR feedback drawn straight onto
 * the back buffer, and the modal loop that follows a drag. The fixture paints the back buffer
 * first, so the drawing test has pixels to compare. The loop test reuses one loop object for three
 * runs, each fed by events queued from a timer.
 */
#include "document/QV518KDoc.h"
#include "platform/GdiObjects.h"
#include "support/PlatformSandbox.h"
#include "view/MouseLoop.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {

struct FeedbackTest : ::testing::Test
{
    void SetUp() override
    {
        doc.OnNewDocument();
        view = std::make_unique<CQV518KView>(doc);
        view->resize(300, 200);
        view->show();
        view->OnInitialUpdate();
        view->viewport()->grab(); // paints the back buffer
    }
    // Members are destroyed in reverse order, so the view goes before the document it refers to,
    // and the sandbox last.
    PlatformSandbox sandbox;
    CQV518KDoc doc;
    std::unique_ptr<CQV518KView> view;
};

TEST_F(FeedbackTest, XorFeedbackTwiceRestoresEveryPixelAndRepaintsOnlyItsBox)
{
    // A deep copy, so drawing into the buffer cannot alter the reference image.
    const QImage before = view->BackBuffer().copy();
    CDC& dc = view->BeginFeedback();
    dc.SetMapMode(MM_TEXT);
    dc.SetViewportOrg(0, 0);
    dc.SetROP2(R2_XORPEN);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    dc.SelectObject(pen);
    dc.Rectangle(10, 20, 60, 50);
    const CRect dirty = dc.TakeDirtyRect();
    view->EndFeedback();
    EXPECT_EQ(dirty, CRect(10, 20, 60, 50));
    EXPECT_NE(view->BackBuffer(), before);

    // The same pen and box again: XOR undoes itself, e.g. 0x30 ^ 0xFF = 0xCF, then 0xCF ^ 0xFF =
    // 0x30.
    CDC& again = view->BeginFeedback();
    again.SetMapMode(MM_TEXT);
    again.SetViewportOrg(0, 0);
    again.SetROP2(R2_XORPEN);
    again.SelectObject(pen);
    again.Rectangle(10, 20, 60, 50);
    view->EndFeedback();
    EXPECT_EQ(view->BackBuffer(), before);
}

// A drag's events: moves carry the held button, a release none.
QMouseEvent* Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    // Heap allocated because postEvent takes ownership and deletes the event after delivery.
    return new QMouseEvent(type, QPointF(at), QPointF(at), changed,
                           type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
}

TEST_F(FeedbackTest, MouseLoopFinishesOnReleaseAndAbortsOnEscape)
{
    QWidget* target = view.get();
    CMouseLoop loop(target);
    std::vector<QPoint> moves;
    // Run blocks until the drag ends, so the zero timer queues the events once its event loop is
    // turning.
    QTimer::singleShot(0, [&] {
        QCoreApplication::postEvent(target, Mouse(QEvent::MouseMove, {5, 6}, Qt::LeftButton));
        QCoreApplication::postEvent(target, Mouse(QEvent::MouseMove, {7, 8}, Qt::LeftButton));
        QCoreApplication::postEvent(target, Mouse(QEvent::MouseButtonRelease, {9, 10}, Qt::LeftButton));
    });
    EXPECT_TRUE(loop.Run([&](QPoint p) { moves.push_back(p); }));
    // The release position is not reported as a move; ReleasePoint holds it.
    EXPECT_EQ(moves, (std::vector<QPoint>{{5, 6}, {7, 8}}));
    EXPECT_EQ(loop.ReleasePoint(), QPoint(9, 10));

    QTimer::singleShot(0, [&] {
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    EXPECT_FALSE(loop.Run([](QPoint) {}));

    // Pressing the other button also aborts the drag.
    QTimer::singleShot(0, [&] {
        QCoreApplication::postEvent(target, Mouse(QEvent::MouseButtonPress, {1, 1}, Qt::RightButton));
    });
    EXPECT_FALSE(loop.Run([](QPoint) {}));
    // No grab may outlast the loop, even after aborted runs.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

} // namespace
