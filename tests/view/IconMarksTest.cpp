#include "view/IconMarks.h"
#include "ViewTestSupport.h"
#include "platform/DC.h"
#include "support/PixelTesting.h"
#include "view/MyTracker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <set>
#include <utility>

namespace {
constexpr UINT kTestIcon = 9901;

// A fully opaque red 32 x 32 icon found through the icon search path.
class TestIcon
{
public:
    TestIcon()
    {
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(QColor(255, 0, 0));
        icon.save(m_dir.path() + "/" + QString::number(kTestIcon) + ".png");
        QDir::addSearchPath("qvicons", m_dir.path());
    }

private:
    QTemporaryDir m_dir;
};

QRect RedBox(const QImage& image)
{
    QRect box;
    for (const auto& [x, y] : PixelsOf(image, RGB(255, 0, 0)))
        box |= QRect(x, y, 1, 1);
    return box;
}

// A picture whose every pixel differs from its neighbours, so a figure drawn twice
// must restore each one.
QImage Pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x * y) & 255));
    return image;
}
} // namespace

// View point (16200, 16300) at zoom 0.5 from (16000, 16000): viewport extent 16383, so
// device (round(200 * 16383 / 32767), round(300 * 16383 / 32767)) = (100, 150).
TEST(IconMarks, AnchorsAtTheMappedDevicePixel)
{
    TestIcon icon;
    struct Case
    {
        int anchor;
        QPoint topLeft;
    };
    const Case cases[] = {
        {kIconAnchorCenter, {85, 135}},      // 100 - 16 + 1
        {kIconAnchorBottomRight, {68, 118}}, // 100 - 32
        {kIconAnchorRight, {68, 150}},       {kIconAnchorBottom, {100, 118}}, {0, {100, 150}},
    };
    for (const Case& c : cases) {
        QImage image = MakeImage(300, 300);
        CDC dc(image);
        PrepareViewMapping(dc, 0.5, CPoint(16000, 16000));
        DrawIconMark(&dc, 16200, 16300, kTestIcon, 32, 32, c.anchor);
        EXPECT_EQ(RedBox(image), QRect(c.topLeft, QSize(32, 32))) << "anchor " << c.anchor;
        EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC); // the mapping is given back
    }
    EXPECT_EQ(GetIconSize(kTestIcon), CSize(32, 32));
    EXPECT_EQ(GetIconSize(9902), CSize(0, 0));
}

TEST(DragIcon, CentredAndMovedOnlyWhileDragging)
{
    TestIcon icon;
    TestFeedbackView view(300, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    CDC dc(view.BackBuffer());
    PrepareViewMapping(dc, 0.5, CPoint(16000, 16000));
    CDragIcon drag;
    drag.Load(kTestIcon, 16200, 16300);
    drag.Draw(&dc);
    EXPECT_EQ(RedBox(view.BackBuffer()), QRect(84, 134, 32, 32)); // (100, 150) - (16, 16)

    CRect box;
    drag.GetRect(&box, &dc);
    dc.LPtoDP(&box);
    EXPECT_EQ(box, CRect(79, 129, 121, 171));

    drag.MoveTo(&view, &dc, 16400, 16400); // not dragging: nothing
    EXPECT_EQ(drag.m_ptPos, CPoint(16200, 16300));
    EXPECT_EQ(view.Invalidations(), 0);

    drag.BeginDrag(&view);
    EXPECT_EQ(QWidget::mouseGrabber(), &view);
    drag.MoveTo(&view, &dc, 16400, 16400);                         // device (200, 200)
    EXPECT_EQ(RedBox(view.BackBuffer()), QRect(184, 184, 32, 32)); // the old box painted over
    CPoint end;
    drag.EndDrag(&end);
    EXPECT_EQ(end, CPoint(16400, 16400));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(drag.m_bDragging, 0);
}

// The selection frame: the rectangle grown by one pixel in red, and the eight handles
// (4 pixels, outside) filled red; worked by hand for (50, 40, 150, 100).
TEST(MyTracker, DrawsTheRedFrameAndHandles)
{
    QImage image = MakeImage(200, 150);
    CDC dc(image);
    PrepareViewMapping(dc, 0.5, CPoint(16000, 16000)); // the tracker ignores the mapping
    CMyTracker tracker;
    tracker.m_rect.SetRect(150, 100, 50, 40); // not normalised
    tracker.Draw(&dc);

    std::set<std::pair<int, int>> expected;
    for (int x = 49; x <= 150; ++x) {
        expected.insert({x, 39});
        expected.insert({x, 100});
    }
    for (int y = 39; y <= 100; ++y) {
        expected.insert({49, y});
        expected.insert({150, y});
    }
    // Frame (49, 39, 151, 101) grown by 3 for outside handles: (46, 36, 154, 104).
    const QRect handles[] = {{46, 36, 4, 4}, {150, 36, 4, 4}, {150, 100, 4, 4}, {46, 100, 4, 4},
                             {98, 36, 4, 4}, {150, 68, 4, 4}, {98, 100, 4, 4},  {46, 68, 4, 4}};
    for (const QRect& h : handles)
        for (int y = h.top(); y <= h.bottom(); ++y)
            for (int x = h.left(); x <= h.right(); ++x)
                expected.insert({x, y});
    EXPECT_EQ(PixelsOf(image, RGB(255, 0, 0)), expected);
    EXPECT_EQ(PixelsNot(image, RGB(255, 255, 255)), expected);
}

TEST(MyTracker, EmptySelectionLiesOutsideTheWindow)
{
    QImage image = MakeImage(100, 100);
    CDC dc(image);
    CMyTracker tracker;
    EXPECT_EQ(tracker.m_rect, CRect(-100, -100, -100, -100));
    EXPECT_EQ(tracker.m_nStyle, 18u);
    tracker.Draw(&dc);
    EXPECT_TRUE(PixelsNot(image, RGB(255, 255, 255)).empty());
}

TEST(MyTracker, SmallRectangleHasCornerHandlesOnly)
{
    CMyTracker tracker;
    tracker.m_rect.SetRect(10, 10, 26, 50);
    EXPECT_EQ(tracker.GetHandleMask(), 0x0Fu | 0xA0u); // 16 - 12 is not above 4
}

// The rubber frame of a move or resize is exclusive-or: drawn twice, every pixel of any
// background is back, at any mapping.
TEST(MyTracker, TrackerRectDrawnTwiceRestoresEveryPixel)
{
    const QImage original = Pattern(200, 150);
    QImage image = original;
    CDC dc(image);
    PrepareViewMapping(dc, 2.0, CPoint(16000, 16000));
    CMyTracker tracker;
    const CRect rect(30, 20, 170, 130);
    tracker.DrawTrackerRect(rect, &dc);
    EXPECT_NE(image, original);
    EXPECT_NE(PixelAt(image, 30, 20), PixelAt(original, 30, 20));
    tracker.DrawTrackerRect(rect, &dc);
    EXPECT_EQ(image, original);
}

TEST(MeasureLine, DrawnTwiceRestoresEveryPixel)
{
    const QImage original = Pattern(200, 150);
    QImage image = original;
    CDC dc(image);
    PrepareViewMapping(dc, 2.0, CPoint(16000, 16000));
    // A dotted R2_NOTXORPEN line as the measure tool draws it.
    dc.SelectObject(CPen(PS_DOT, 0, RGB(0, 255, 0)));
    dc.SetROP2(R2_NOTXORPEN);
    for (int pass = 0; pass < 2; ++pass) {
        dc.MoveTo(16005, 16003);
        dc.LineTo(16090, 16070);
    }
    EXPECT_EQ(image, original);
}
