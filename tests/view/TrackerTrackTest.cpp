// The rectangle tracker's hit test and drags on a plain widget, and the mouse loop's
// one way out when its widget goes away while it runs.
#include "platform/DC.h"
#include "view/MouseLoop.h"
#include "view/MyTracker.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tracker_track_test {

// A widget as the trackers' window; feedback goes to an image, counted.
struct TrackerWidget : CTrackerWindow
{
    TrackerWidget() : image(200, 200, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        widget->resize(200, 200);
        // Moves without a QTest press reach it only with tracking on.
        widget->setMouseTracking(true);
        widget->show();
    }
    QWidget* GetTrackerWidget() override { return widget.get(); }
    void DrawTrackerFeedback(const std::function<void(CDC&)>& draw) override
    {
        CDC dc(image);
        draw(dc);
        ++drawn;
    }
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    QImage image;
    int drawn = 0;
};

// Moves and then a release (or Escape) sent while the loop runs.
void SendLater(QWidget* to, std::vector<QPoint> moves, bool escape)
{
    QTimer::singleShot(0, to, [to, moves, escape] {
        for (const QPoint& at : moves)
            QTest::mouseMove(to, at);
        if (escape)
            QTest::keyClick(to, Qt::Key_Escape);
        else
            QTest::mouseRelease(to, Qt::LeftButton, Qt::NoModifier, moves.back());
    });
}

TEST(TrackerTrack, HitTestFindsHandlesFrameAndNothing)
{
    CMyTracker tracker;
    tracker.m_rect = CRect(50, 50, 150, 120);
    // Handles of 4 pixels outside the frame; the frame grown by one pixel.
    EXPECT_EQ(tracker.HitTest(CPoint(100, 80)), CRectTracker::hitMiddle);
    EXPECT_EQ(tracker.HitTest(CPoint(47, 47)), CRectTracker::hitTopLeft);
    EXPECT_EQ(tracker.HitTest(CPoint(152, 122)), CRectTracker::hitBottomRight);
    EXPECT_EQ(tracker.HitTest(CPoint(99, 47)), CRectTracker::hitTop);
    EXPECT_EQ(tracker.HitTest(CPoint(30, 80)), CRectTracker::hitNothing);
    // The empty selection's tracker lies off the window.
    CMyTracker empty;
    EXPECT_EQ(empty.HitTest(CPoint(0, 0)), CRectTracker::hitNothing);
}

TEST(TrackerTrack, MoveResizeBandAndTheirAborts)
{
    TrackerWidget window;
    const QImage clean = window.image.copy();
    CMyTracker tracker;
    tracker.m_rect = CRect(50, 50, 150, 120);

    // A move keeps the size; the press's offset from the corner is kept.
    SendLater(window.widget.get(), {QPoint(110, 90), QPoint(120, 100)}, false);
    EXPECT_TRUE(tracker.Track(window, CPoint(100, 80)));
    EXPECT_EQ(tracker.m_rect, CRect(70, 70, 170, 140));
    EXPECT_EQ(window.image, clean) << "the rubber rectangle is gone";

    // A resize by the bottom-right handle; the top-left corner stays.
    SendLater(window.widget.get(), {QPoint(180, 160)}, false);
    EXPECT_TRUE(tracker.Track(window, CPoint(172, 142)));
    EXPECT_EQ(tracker.m_rect, CRect(70, 70, 178, 158));

    // Without inversion a side stops the minimum short of the other.
    SendLater(window.widget.get(), {QPoint(20, 20)}, false);
    EXPECT_TRUE(tracker.Track(window, CPoint(180, 160)));
    EXPECT_EQ(tracker.m_rect, CRect(70, 70, 78, 78));

    // Escape puts the rectangle back.
    tracker.m_rect = CRect(50, 50, 150, 120);
    SendLater(window.widget.get(), {QPoint(120, 100)}, true);
    EXPECT_FALSE(tracker.Track(window, CPoint(100, 80)));
    EXPECT_EQ(tracker.m_rect, CRect(50, 50, 150, 120));
    EXPECT_EQ(window.image, clean);

    // A band dragged up and left keeps its negative extent; a still press is no band.
    CRectTracker band;
    SendLater(window.widget.get(), {QPoint(60, 70)}, false);
    EXPECT_TRUE(band.TrackRubberBand(window, CPoint(100, 100)));
    EXPECT_EQ(band.m_rect, CRect(100, 100, 60, 70));
    SendLater(window.widget.get(), {QPoint(100, 100)}, false);
    EXPECT_FALSE(band.TrackRubberBand(window, CPoint(100, 100)));
    EXPECT_EQ(band.m_rect, CRect(100, 100, 100, 100));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

// The widget destroyed inside the loop (its document closed) ends the loop as aborted;
// nothing touches the widget afterwards.
TEST(TrackerTrack, MouseLoopEndsWhenItsWidgetIsDestroyed)
{
    auto* widget = new QWidget;
    widget->resize(100, 100);
    widget->show();
    QPointer<QWidget> watched(widget);
    CMouseLoop loop(widget);
    QTimer::singleShot(0, [widget] { delete widget; });
    EXPECT_FALSE(loop.Run([](QPoint) {}));
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(loop.IsRunning());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

} // namespace tracker_track_test
