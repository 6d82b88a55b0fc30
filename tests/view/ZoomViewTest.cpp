#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "support/PlatformSandbox.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <limits>

namespace {

// A view on an empty document in a window of a fixed size, at one millimetre per four
// screen pixels, so every zoom figure can be worked by hand.
class ZoomViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CZoomView::SetScreenMillimetresPerPixel(0.25);
        doc.OnNewDocument();
        view = std::make_unique<CQV518KView>(doc);
        view->resize(400, 300);
        view->show();
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        view.reset();
        CZoomView::SetScreenMillimetresPerPixel(0);
    }

    PlatformSandbox sandbox;
    CQV518KDoc doc;
    std::unique_ptr<CQV518KView> view;
};

TEST_F(ZoomViewTest, ZoomStopsAtItsLimitsAndLeavesThemAtOnce)
{
    view->SetZoomScale(16384, 16384, 100.0, true);
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), 25.0);
    EXPECT_EQ(view->GetZoomState(), CZoomView::kAtMaximum);
    view->ZoomIn(nullptr, 2.0);
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), 25.0);
    EXPECT_FALSE(view->IsCommandEnabled(CQV518KView::ID_VIEW_ZOOMIN));
    view->ZoomOut(nullptr, 2.0);
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), 12.5);
    EXPECT_EQ(view->GetZoomState(), CZoomView::kNormal);

    view->SetZoomScale(16384, 16384, 0.001, true);
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), 0.04);
    EXPECT_EQ(view->GetZoomState(), CZoomView::kAtMinimum);
    view->ZoomOut(nullptr, 2.0);
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), 0.04);
    view->ZoomIn(nullptr, 2.0);
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), 0.08);
}

TEST_F(ZoomViewTest, ZoomStepsDoubleAndHalveAndKeepTheCentre)
{
    view->SetZoomScale(16384, 16384, 1.0, true);
    CPoint before;
    view->GetClientCenter(before);
    view->ZoomIn(nullptr, 2.0);
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), 2.0);
    EXPECT_EQ(view->GetTotalDeviceSize(), CSize(65534, 65534));
    CPoint after;
    view->GetClientCenter(after);
    EXPECT_NEAR(after.x, before.x, 2);
    EXPECT_NEAR(after.y, before.y, 2);
    view->ZoomOut(nullptr, 4.0);
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), 0.5);
    // 32767 x 0.5 = 16383.5, rounded half away from zero.
    EXPECT_EQ(view->GetTotalDeviceSize(), CSize(16384, 16384));
}

TEST_F(ZoomViewTest, ScrollBarsKeepTheirRangeAtEveryZoom)
{
    for (double scale : {0.04, 0.1, 1.0, 7.5, 25.0}) {
        view->SetZoomScale(16384, 16384, scale, false);
        EXPECT_EQ(view->horizontalScrollBar()->minimum(), 0) << scale;
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 30000) << scale;
        EXPECT_EQ(view->verticalScrollBar()->minimum(), 0) << scale;
        EXPECT_EQ(view->verticalScrollBar()->maximum(), 30000) << scale;
    }
}

TEST_F(ZoomViewTest, WholeAreaInTheWindowScrollsNothing)
{
    view->SetZoomScale(16384, 16384, 0.004, false);
    CPoint scroll;
    view->GetDeviceScrollPosition(scroll);
    EXPECT_EQ(scroll, CPoint(0, 0));
    EXPECT_GT(view->horizontalScrollBar()->pageStep(), 30000);
}

TEST_F(ZoomViewTest, ActualSizeIsOneMillimetrePerMillimetre)
{
    // 0.025 mm per unit on a screen of 0.25 mm per pixel: 0.1 pixel per unit.
    ASSERT_TRUE(view->ZoomActualSize(0.025));
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), 0.1);
    EXPECT_EQ(view->GetZoomPercent(0.025), 100);
    view->ZoomIn(nullptr, 2.0);
    EXPECT_EQ(view->GetZoomPercent(0.025), 200);
}

TEST_F(ZoomViewTest, ZoomThatWouldLeaveTheMappingIsRefused)
{
    view->SetZoomScale(16384, 16384, 2.0, true);
    // A millimetre per unit so large that the area's device extent would wrap.
    EXPECT_FALSE(view->ZoomActualSize(1.0e6));
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), 2.0);
    view->SetZoomScale(16384, 16384, 1.0e9, false);
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), 2.0);
    EXPECT_EQ(view->GetTotalDeviceSize(), CSize(65534, 65534));
}

// A scale that is no positive number (a damaged design's, before the reader refused
// it) gives 0 percent; one so small that the percent passes the int range gives the
// largest int. Actual size at such a scale is refused and the zoom stays.
TEST_F(ZoomViewTest, ZoomPercentOfAScaleThatIsNoSizeIsHeldToTheIntRange)
{
    ASSERT_TRUE(view->ZoomActualSize(0.025));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double scale : {0.0, -0.0, -0.025, nan, inf, -inf})
        EXPECT_EQ(view->GetZoomPercent(scale), 0) << scale;
    // 0.1 pixel per unit against 4e-300 pixels per unit: about 2.5e301 percent.
    EXPECT_EQ(view->GetZoomPercent(1e-300), std::numeric_limits<int>::max());
    for (double scale : {0.0, nan, 1e-300}) {
        EXPECT_FALSE(view->ZoomActualSize(scale)) << scale;
        EXPECT_DOUBLE_EQ(view->GetZoomScale(), 0.1) << scale;
        EXPECT_EQ(view->GetTotalDeviceSize(), CSize(3277, 3277)) << scale;
    }
}

TEST_F(ZoomViewTest, ZoomToRectFillsTheWindow)
{
    const QRect client = view->viewport()->rect();
    view->ZoomToRect(RECT{10000, 10000, 12000, 11000});
    const double expected = std::min((client.right() + 1) / 2000.0, (client.bottom() + 1) / 1000.0);
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), expected);
    // A point rectangle goes to the maximum.
    view->ZoomToRect(RECT{500, 500, 500, 500});
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), 25.0);
}

TEST(FitToAspect, SquareAreaOnPortraitPageEndsAtTheBottom)
{
    CSize area(1000, 1400);
    CPoint offset;
    FitToAspect(CSize(32767, 32767), area, offset);
    EXPECT_EQ(area, CSize(1000, 1000));
    EXPECT_EQ(offset, CPoint(0, 400));

    area = CSize(1400, 1000);
    FitToAspect(CSize(32767, 32767), area, offset);
    EXPECT_EQ(area, CSize(1000, 1000));
    EXPECT_EQ(offset, CPoint(400, 0));
}

} // namespace

namespace {

// Fit To Window grows the outlines' rectangle 1.1 times about its centre and fills the
// window with it; without outlines it is disabled and changes nothing.
TEST_F(ZoomViewTest, FitToWindowNeedsOutlines)
{
    EXPECT_FALSE(view->IsCommandEnabled(CQV518KView::ID_VIEW_FITWINDOW));
    const double before = view->GetZoomScale();
    view->OnCommand(CQV518KView::ID_VIEW_FITWINDOW);
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), before);

    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    for (int x : {-2000, 2000}) {
        CNeedlePoint p;
        p.x = x;
        p.y = x / 2;
        outline.m_NeedlePoints.push_back(p);
    }
    outline.UpdateGeometry();
    doc.AddOutline(outline, false);
    CRect r;
    doc.GetOutlinesRect(r);
    ASSERT_TRUE(view->IsCommandEnabled(CQV518KView::ID_VIEW_FITWINDOW));
    view->OnCommand(CQV518KView::ID_VIEW_FITWINDOW);
    const QRect client = view->viewport()->rect();
    // The grown rectangle's width and height, each corner rounded half away from zero.
    const auto grown = [](int a, int b) {
        const double c = (a + b) / 2.0;
        const auto rnd = [](double v) { return int(v >= 0 ? v + 0.5 : v - 0.5); };
        return rnd(c + (b - c) * 1.1) - rnd(c + (a - c) * 1.1);
    };
    const double expected = std::min((client.right() + 1.0) / grown(r.left, r.right),
                                     (client.bottom() + 1.0) / grown(r.top, r.bottom));
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), expected);
}

} // namespace

namespace {

// A stitch-only outline from one model point to another.
COutline StitchSpan(CPoint from, CPoint to)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    for (const CPoint& at : {from, to}) {
        CNeedlePoint p;
        p.x = at.x;
        p.y = at.y;
        p.m_StitchOrFeed = outline.m_NeedlePoints.empty() ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(p);
    }
    outline.UpdateGeometry();
    return outline;
}

struct LimitCase
{
    const char* name;
    CPoint from, to; // model units
    double limit;
};

// Fit To Window on a design too small or too large for the zoom limits stops at the
// limit and centres the design in the window to the pixel, whether the view stood at
// an ordinary zoom looking elsewhere or at that limit already (where a zoom step is
// ignored).
TEST_F(ZoomViewTest, FitToWindowCentresADesignBeyondTheZoomLimits)
{
    const LimitCase cases[] = {
        // 8 by 6 model units, 0.1 by 0.075 mm, off the area's centre.
        {"tiny", CPoint(1001, -3001), CPoint(1009, -2995), CZoomView::kMaxZoom},
        // 100 mm wide, 600 mm tall: taller than the window even at the smallest zoom.
        {"600 mm", CPoint(-4000, -24000), CPoint(4000, 24000), CZoomView::kMinZoom},
    };
    for (const LimitCase& c : cases) {
        // An ordinary zoom, and a zoom asked beyond the limit, which leaves the view
        // standing at the limit.
        for (const double before : {1.0, c.limit == CZoomView::kMaxZoom ? 100.0 : 0.001}) {
            doc.DeleteAllOutlines();
            doc.AddOutline(StitchSpan(c.from, c.to), false);
            // Looking at the area's corner.
            view->SetZoomScale(16384, 16384, 1.0, false);
            view->SetZoomScale(2000, 2000, before, true);
            view->OnCommand(CQV518KView::ID_VIEW_FITWINDOW);
            EXPECT_DOUBLE_EQ(view->GetZoomScale(), c.limit) << c.name;

            CRect design;
            doc.GetOutlinesRect(design);
            QImage probe(1, 1, QImage::Format_RGB32);
            CDC dc(probe);
            view->OnPrepareDC(&dc);
            dc.LPtoDP(&design);
            const QRect client = view->viewport()->rect();
            EXPECT_NEAR((design.left + design.right) / 2.0, client.width() / 2.0, 1.0)
                << c.name << " from zoom " << before << ": " << design.left << ".." << design.right;
            EXPECT_NEAR((design.top + design.bottom) / 2.0, client.height() / 2.0, 1.0)
                << c.name << " from zoom " << before << ": " << design.top << ".." << design.bottom;

            // A scroll bar moved afterwards scrolls from there by its own steps.
            CPoint centred;
            view->GetDeviceScrollPosition(centred);
            QScrollBar* bar = view->verticalScrollBar();
            bar->setValue(bar->value() + 10);
            CPoint moved;
            view->GetDeviceScrollPosition(moved);
            const CSize total = view->GetTotalDeviceSize();
            const int limit = bar->maximum() - bar->pageStep() + 1;
            EXPECT_NEAR(moved.y - centred.y, 10.0 * (total.cy - client.height()) / limit,
                        std::max(1.0, (total.cy - client.height()) / double(limit)))
                << c.name;
        }
    }
}

} // namespace
