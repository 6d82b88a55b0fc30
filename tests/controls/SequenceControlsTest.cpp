#include "controls/CheckableBmpButton.h"
#include "controls/ScrollListCtrl.h"
#include "controls/SizeSliderCtrl.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

// The owner-drawn controls of the Sequence window and the snap window: the thumbnail
// list's wheel and drop mark, the size slider's centre mark, the picture toggle.
namespace sequencecontrolstest {

struct FakeHost : CScrollListHost
{
    bool dragging = false;
    int percent = 100;
    int spacing = 134; // 64 + 70 at 100 %
    int wheelDrags = 0;
    bool IsDragging() const override { return dragging; }
    int GetThumbnailPercent() const override { return percent; }
    int GetItemSpacing() const override { return spacing; }
    void BeginDragFromWheel(CScrollListCtrl*, QPoint) override { ++wheelDrags; }
};

// A parent that counts the wheel turns its child passes on.
class WheelCounter : public QWidget
{
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
};

void FillList(CScrollListCtrl& list, int items)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    list.setIconSize(QSize(64, 64));
    list.setGridSize(QSize(134, 134));
    for (int i = 0; i < items; ++i)
        list.addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(picture)), QString("No.%1").arg(i + 1)));
}

void Wheel(QWidget* target, QPoint at, Qt::MouseButtons buttons)
{
    QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, -120), buttons,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace sequencecontrolstest

using namespace sequencecontrolstest;

TEST(SequenceControlsTest, ThumbnailListThatShowsEverythingIgnoresTheWheel)
{
    FakeHost host;
    WheelCounter parent;
    parent.resize(600, 600);
    auto* list = new CScrollListCtrl(host, &parent);
    list->setGeometry(0, 0, 600, 600);
    FillList(*list, 2);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    ASSERT_TRUE(list->IsAllVisible());
    Wheel(list->viewport(), QPoint(50, 50), Qt::LeftButton);
    // Taken by the list: not passed on, no drag started.
    EXPECT_EQ(parent.wheels, 0);
    EXPECT_EQ(host.wheelDrags, 0);

    // Forty thumbnails do not fit: the wheel scrolls, and with the left button held over
    // a selection it first starts a drag.
    FillList(*list, 40);
    QApplication::processEvents();
    ASSERT_FALSE(list->IsAllVisible());
    list->item(0)->setSelected(true);
    const int before = list->verticalScrollBar()->value();
    Wheel(list->viewport(), QPoint(50, 50), Qt::LeftButton);
    EXPECT_EQ(host.wheelDrags, 1);
    EXPECT_GT(list->verticalScrollBar()->value(), before);
}

TEST(SequenceControlsTest, EmptyThumbnailListGivesNoTargetAndTheMarkAtTheStart)
{
    FakeHost host;
    CScrollListCtrl list(host);
    list.resize(200, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.GetDropTarget(QPoint(10, 10)), std::make_pair(-1, -1));
    for (int percent : {25, 100, 200}) {
        host.percent = percent;
        const int t = percent * 64 / 100;
        EXPECT_EQ(list.GetInsertMarkRect(list.mapToGlobal(QPoint(20, 20))), CRect(3, 0, 4, t + 4));
    }
    // Outside the list's window there is no mark.
    EXPECT_EQ(list.GetInsertMarkRect(list.mapToGlobal(QPoint(250, 20))), CRect(0, 0, 0, 0));
}

TEST(SequenceControlsTest, DropTargetFollowsTheRulesOfTheZones)
{
    FakeHost host;
    CScrollListCtrl list(host);
    list.resize(170, 800);
    FillList(list, 3);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Worked from the icon rectangles: cx = centre + 4, top' = top - (C - 64) / 2; before
    // in (cx - C, top', cx, top' + C), after in (cx, top', cx + 2C, top' + C).
    const CRect r = list.IconRect(1);
    const int cx = (r.left + r.right) / 2 + 4;
    const int top = r.top - (134 + r.left - r.right) / 2;
    EXPECT_EQ(list.GetDropTarget(QPoint(cx - 1, top + 5)), std::make_pair(1, 2));
    EXPECT_EQ(list.GetDropTarget(QPoint(cx, top + 5)).first, -1);
    EXPECT_EQ(list.GetDropTarget(QPoint(cx, top + 5)).second, 1);
}

TEST(SequenceControlsTest, SizeSliderMarksTheMiddleOfItsChannel)
{
    CSizeSliderCtrl slider;
    slider.setRange(0, 200);
    slider.resize(200, 30);
    const QRect c = slider.ChannelRect();
    const int m = (c.left() + c.left() + c.width()) / 2;
    EXPECT_EQ(slider.MarkRect(), QRect(QPoint(m - 1, c.top() - 7), QPoint(m, c.bottom() + 7)));
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    const QImage shot = slider.grab().toImage();
    EXPECT_EQ(shot.pixelColor(m, std::max(0, c.top() - 1)), QColor(0xA0, 0xA0, 0xA0));
}

TEST(SequenceControlsTest, ToggleReleasedOutsideKeepsItsState)
{
    QWidget parent;
    parent.resize(200, 200);
    auto* button = new CCheckableBmpButton(&parent);
    QImage off(20, 20, QImage::Format_RGB32);
    off.fill(Qt::white);
    QImage on(20, 20, QImage::Format_RGB32);
    on.fill(Qt::black);
    ASSERT_TRUE(button->LoadBitmaps(off, on));
    EXPECT_EQ(button->size(), QSize(20, 20));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_FALSE(button->GetCheck());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(button->GetCheck());
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(-5, 5));
    EXPECT_TRUE(button->GetCheck());
    // The keyboard never presses it.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(button->GetCheck());
    EXPECT_FALSE(button->LoadBitmaps(QImage(), on));
}
