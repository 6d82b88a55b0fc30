#include "document/QV518KDoc.h"
#include "frame/ChildFrm.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/Ruler.h"
#include "model/Outline.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

#include <cmath>
#include <map>

// The child frame: its rulers around the view and its two status bars. Expected tick
// positions are worked from the ruler's rule: millimetre n at view unit 16384 + n / scale,
// device pixel trunc(zoom x unit) less the scroll position, on the ruler's own pixels.

namespace child_frame_test {

struct ChildFrameTest : ::testing::Test
{
    void SetUp() override
    {
        CZoomView::SetScreenMillimetresPerPixel(0.25);
        auto doc = std::make_unique<CQV518KDoc>();
        doc->OnNewDocument();
        doc->SetTitle(QStringLiteral("Rulers"));
        child = std::make_unique<CChildFrame>(std::move(doc));
        child->resize(700, 500);
        child->show();
        View().OnInitialUpdate();
    }
    void TearDown() override
    {
        child.reset();
        CZoomView::SetScreenMillimetresPerPixel(0);
    }
    CQV518KView& View() const { return *child->GetView(); }
    CRulerView& Horizontal() const { return *child->Splitter()->HorizontalRuler(); }
    CRulerView& Vertical() const { return *child->Splitter()->VerticalRuler(); }
    // Sets the document scale and the zoom about the model origin; the rulers follow.
    void Zoom(double scale, double zoom)
    {
        child->GetDocument().m_Scale = scale;
        View().SetZoomScale(16384, 16384, zoom, false);
    }
    // Where the ruler puts a view unit, from the view's scroll position.
    int Expected(const CRulerView& ruler, int unit) const
    {
        CPoint scroll;
        View().GetDeviceScrollPosition(scroll);
        const QPoint client = View().viewport()->geometry().topLeft();
        const bool horizontal = ruler.m_nType == 1;
        return static_cast<int>(std::trunc(View().GetZoomScale() * unit)) -
               (horizontal ? scroll.x : scroll.y) + (horizontal ? client.x() : client.y());
    }
    // The labels by their text.
    static std::map<QString, int> LabelsOf(CRulerView& ruler)
    {
        ruler.Image();
        std::map<QString, int> out;
        for (const auto& label : ruler.Labels())
            out[label.text] = label.at;
        return out;
    }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    std::unique_ptr<CChildFrame> child;
};

bool IsBlack(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & 0xFFFFFF) == 0;
}

} // namespace child_frame_test

using namespace child_frame_test;

TEST_F(ChildFrameTest, RulersShowSixteenPixelsThickAroundTheView)
{
    EXPECT_FALSE(Horizontal().isHidden());
    EXPECT_FALSE(Vertical().isHidden());
    EXPECT_EQ(Horizontal().height(), 16);
    EXPECT_EQ(Vertical().width(), 16);
    EXPECT_EQ(Horizontal().m_nType, 1);
    EXPECT_EQ(Vertical().m_nType, 0);
    // The horizontal ruler spans the view's columns, the vertical one its rows.
    EXPECT_EQ(Horizontal().geometry().left(), View().geometry().left());
    EXPECT_EQ(Vertical().geometry().top(), View().geometry().top());
    child->ShowRulers(false);
    EXPECT_TRUE(Horizontal().isHidden());
    EXPECT_FALSE(child->Splitter()->m_bShowRulers);
    // Every update shows them again.
    View().SendRulerUpdate(SRulerUpdate::kHorizontalScroll);
    EXPECT_FALSE(Horizontal().isHidden());
}

// Scale 0.025 and zoom 1: labels every 10 mm (400 pixels), ticks every 5 mm from pixel
// 10 and every 1 mm from pixel 12 into the ruler.
TEST_F(ChildFrameTest, LabelsEveryTenMillimetresAtQuarterScaleAndZoomOne)
{
    Zoom(0.025, 1.0);
    const auto labels = LabelsOf(Horizontal());
    ASSERT_TRUE(labels.count("0") && labels.count("10") && labels.count("-10")) << labels.size();
    EXPECT_EQ(labels.at("0"), Expected(Horizontal(), 16384));
    EXPECT_EQ(labels.at("10"), Expected(Horizontal(), 16384 + 400));
    EXPECT_EQ(labels.at("-10"), Expected(Horizontal(), 16384 - 400));
    EXPECT_FALSE(labels.count("5"));
    EXPECT_FALSE(labels.count("1"));

    const QImage& image = Horizontal().Image();
    const int zero = labels.at("0");
    ASSERT_GT(zero, 0);
    ASSERT_LT(zero + 240, image.width());
    // A labelled tick runs from the top, the 5 mm tick from row 10, the 1 mm tick from row 12.
    EXPECT_TRUE(IsBlack(image, zero, 0));
    EXPECT_TRUE(IsBlack(image, zero, 15));
    const int five = Expected(Horizontal(), 16384 + 200);
    EXPECT_FALSE(IsBlack(image, five, 9));
    EXPECT_TRUE(IsBlack(image, five, 10));
    const int one = Expected(Horizontal(), 16384 + 40);
    EXPECT_FALSE(IsBlack(image, one, 11));
    EXPECT_TRUE(IsBlack(image, one, 12));
    EXPECT_TRUE(IsBlack(image, one, 15));
    EXPECT_EQ(image.pixel(one + 5, 14) & 0xFFFFFF, 0xD2D2D2u);

    // The vertical ruler counts the same millimetres downwards from the origin (at zoom
    // 0.5 the labels are 200 pixels apart, so three fit in the window).
    Zoom(0.025, 0.5);
    const auto vertical = LabelsOf(Vertical());
    ASSERT_TRUE(vertical.count("10") && vertical.count("-10"));
    EXPECT_EQ(vertical.at("10"), Expected(Vertical(), 16384 + 400));
    EXPECT_EQ(vertical.at("-10"), Expected(Vertical(), 16384 - 400));
}

TEST_F(ChildFrameTest, BaseStepFollowsTheScaleAndTheZoomPicksTheTier)
{
    struct Case
    {
        double scale;
        int base;
    };
    for (const Case c :
         {Case{0.025, 1}, Case{0.25, 1}, Case{0.26, 10}, Case{0.5, 10}, Case{2.5, 10}, Case{3.0, 100}})
        EXPECT_EQ(CRulerView::BaseStep(c.scale), c.base) << c.scale;

    // Scale 0.5, zoom 1: base 10 mm, labels every 100 mm, 200 view units apart.
    Zoom(0.5, 1.0);
    auto labels = LabelsOf(Horizontal());
    ASSERT_TRUE(labels.count("100"));
    EXPECT_EQ(labels.at("100") - labels.at("0"), 200);
    // Scale 3.0: base 100 mm, labels every 1000 mm, 333 view units (1000 / 3 rounded).
    Zoom(3.0, 1.0);
    labels = LabelsOf(Horizontal());
    ASSERT_TRUE(labels.count("1000"));
    EXPECT_EQ(labels.at("1000"), Expected(Horizontal(), 16384 + 333));
    // Zoom 2 and more: labels every base step; below 0.1 every hundred.
    Zoom(0.025, 2.0);
    labels = LabelsOf(Horizontal());
    ASSERT_TRUE(labels.count("1"));
    EXPECT_EQ(labels.at("1"), Expected(Horizontal(), 16384 + 40));
    Zoom(0.025, 0.05);
    labels = LabelsOf(Horizontal());
    ASSERT_TRUE(labels.count("100"));
    EXPECT_FALSE(labels.count("10"));
    EXPECT_EQ(labels.at("100"), Expected(Horizontal(), 16384 + 4000));
    // The tiers go by device pixels per view unit, whatever the scale: at 0.005 mm per
    // unit and a zoom of 0.09 (450 % at 0.25 mm per screen pixel) the base stays 1 mm and
    // labels stand every 100 mm, 20000 units (1800 pixels) apart.
    Zoom(0.005, 0.09);
    EXPECT_EQ(View().GetZoomPercent(0.005), 450);
    labels = LabelsOf(Horizontal());
    ASSERT_TRUE(labels.count("0"));
    EXPECT_FALSE(labels.count("10"));
    EXPECT_FALSE(labels.count("-10"));
}

// The cursor mark is removed by drawing it again: after many moves each ruler holds one
// arrow of 1 + 1 + 3 + 3 + 5 + 5 + 7 + 7 pixels, at the last position.
TEST_F(ChildFrameTest, MovingTheMouseLeavesOneCursorMarkPerRuler)
{
    Zoom(0.025, 1.0);
    QWidget* port = View().viewport();
    for (int i = 0; i < 12; ++i)
        QTest::mouseMove(port, QPoint(40 + 17 * i, 30 + 11 * i));
    const QPoint last(40 + 17 * 11, 30 + 11 * 11);
    for (CRulerView* ruler : {&Horizontal(), &Vertical()}) {
        const QImage marked = ruler->Image().copy();
        const bool horizontal = ruler->m_nType == 1;
        // A full repaint draws no mark.
        ruler->UpdateRuler(SRulerUpdate{
            horizontal ? SRulerUpdate::kHorizontalScroll : SRulerUpdate::kVerticalScroll, ruler->m_ptScroll.x,
            ruler->m_ptScroll.y, 0, 0, 32767, 32767, ruler->m_fZoom, ruler->m_dDocScale});
        const QImage plain = ruler->Image();
        ASSERT_EQ(plain.size(), marked.size());
        const int at = (horizontal ? last.x() + port->geometry().left() : last.y() + port->geometry().top());
        int changed = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                if (plain.pixel(x, y) == marked.pixel(x, y))
                    continue;
                ++changed;
                // Row (or column) r from the edge has half width 0, 0, 1, 1, 2, 2, 3, 3.
                const int r = horizontal ? plain.height() - 1 - y : plain.width() - 1 - x;
                const int off = std::abs((horizontal ? x : y) - at);
                EXPECT_TRUE(r < 8 && off <= r / 2) << x << "," << y;
                EXPECT_EQ((plain.pixel(x, y) ^ marked.pixel(x, y)) & 0xFFFFFF, 0x00FFFFu);
            }
        }
        EXPECT_EQ(changed, 32) << (horizontal ? "horizontal" : "vertical");
    }
}

TEST_F(ChildFrameTest, VerticalRulerLabelsRunUpwardsTurnedByAQuarter)
{
    child->resize(700, 900);
    Zoom(0.025, 0.5);
    const auto labels = LabelsOf(Vertical());
    ASSERT_TRUE(labels.count("-10"));
    const QImage& image = Vertical().Image();
    const int at = labels.at("-10");
    ASSERT_GT(at, 40);
    // The text lies above its tick, in the 30 rows before it, in the ruler's first 10
    // columns (the 1 mm ticks start at column 12, the 5 mm ticks 100 rows away).
    QRect ink;
    for (int y = at - 30; y < at; ++y)
        for (int x = 0; x < 10; ++x)
            if (IsBlack(image, x, y))
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    // Three glyphs of a 10-pixel font, turned: taller than wide, reaching up from the tick.
    EXPECT_GT(ink.height(), ink.width() + 2);
    EXPECT_GE(ink.bottom(), at - 3);
    // Upright, the horizontal ruler's same label is wider than tall.
    const auto upright = LabelsOf(Horizontal());
    ASSERT_TRUE(upright.count("-10"));
    const QImage& h = Horizontal().Image();
    QRect flat;
    for (int x = upright.at("-10") - 30; x < upright.at("-10"); ++x)
        for (int y = 0; y < 10; ++y)
            if (IsBlack(h, x, y))
                flat |= QRect(x, y, 1, 1);
    ASSERT_FALSE(flat.isEmpty());
    EXPECT_GT(flat.width(), flat.height());
}

TEST_F(ChildFrameTest, ClickingARulerLeavesTheFocusInTheView)
{
    QApplication::setActiveWindow(child.get());
    child->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(child.get()));
    View().setFocus();
    ASSERT_TRUE(View().hasFocus());
    QTest::mouseClick(&Horizontal(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 8));
    QTest::mouseClick(&Vertical(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 50));
    QTest::mouseClick(child->Splitter()->Corner(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_TRUE(View().hasFocus());
    // Given the focus anyway, a ruler hands it back to the view.
    for (QWidget* pane :
         {static_cast<QWidget*>(&Vertical()), static_cast<QWidget*>(child->Splitter()->Corner())}) {
        pane->setFocus();
        QCoreApplication::processEvents();
        EXPECT_TRUE(View().hasFocus());
    }
}

TEST_F(ChildFrameTest, StatusBarsHoldTheirPanesOnlyTheLowerOneHasAGrip)
{
    QStatusBar* data = child->DataBar();
    QStatusBar* info = child->InfoBar();
    EXPECT_EQ(data->objectName(), "115");
    EXPECT_EQ(info->objectName(), "116");
    EXPECT_FALSE(data->isSizeGripEnabled());
    EXPECT_TRUE(info->isSizeGripEnabled());
    EXPECT_EQ(data->findChildren<QLabel*>().size(), 2);
    EXPECT_EQ(info->findChildren<QLabel*>().size(), 4);
    // The four-pane bar is the lowest.
    EXPECT_GT(info->geometry().top(), data->geometry().top());
    EXPECT_GT(data->geometry().top(), View().geometry().top());
    EXPECT_EQ(child->InfoPane(1)->text().left(11), "File name: ");
    EXPECT_EQ(child->DataPane(1)->text().left(16), "Number of data: ");
}

// The view writes both bars: a mouse move shows the cursor in millimetres.
TEST_F(ChildFrameTest, MouseMoveWritesThePositionIntoTheDataBar)
{
    Zoom(0.025, 4.0);
    // Device point of view unit (16385, 16383), one unit right of and above the origin.
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC dc(probe);
    View().OnPrepareDC(&dc);
    // A pixel that shows the unit, near where the unit starts.
    CPoint from(16385, 16383);
    dc.LPtoDP(&from);
    QPoint at(-1, -1);
    for (int dy = -50; dy <= 50 && at.x() < 0; ++dy)
        for (int dx = -50; dx <= 50 && at.x() < 0; ++dx)
            if (View().ToViewUnits(CPoint(from.x + dx, from.y + dy)) == CPoint(16385, 16383))
                at = QPoint(from.x + dx, from.y + dy);
    ASSERT_GE(at.x(), 0);
    View().OnMouseMove(0, CPoint(at.x(), at.y()));
    EXPECT_TRUE(child->DataPane(0)->text().contains("The current point: ( +0.025 , +0.025 )"))
        << child->DataPane(0)->text().toStdString();
    EXPECT_TRUE(child->DataPane(0)->text().startsWith("Zoom: ")) << child->DataPane(0)->text().toStdString();
}

// Only the active view's stitch controls show on the main tool bar; closing a view takes
// its controls off the bar.
TEST(ChildFrameToolBar, OnlyTheActiveViewsControlsShow)
{
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame(app);
    frame.show();
    QToolBar* bar = frame.MainToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), "148");
    const int before = static_cast<int>(bar->actions().size());
    ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
    CQV518KView* first = frame.ActiveView();
    ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
    CQV518KView* second = frame.ActiveView();
    ASSERT_NE(first, second);
    ASSERT_NE(first->StitchTypeBox(), nullptr);
    EXPECT_EQ(first->StitchTypeBox()->objectName(), "35113");
    EXPECT_EQ(first->PitchEdit()->objectName(), "35110");
    EXPECT_EQ(first->StitchTypeBox()->parentWidget(), bar);
    // Whether the tool-bar action holding the widget is visible.
    const auto actionShown = [bar](QWidget* w) {
        for (QAction* a : bar->actions())
            if (auto* wa = qobject_cast<QWidgetAction*>(a); wa != nullptr && wa->defaultWidget() == w)
                return a->isVisible();
        ADD_FAILURE() << "no action";
        return false;
    };
    const auto shown = [&](CQV518KView* v) {
        return actionShown(v->StitchTypeBox()) && actionShown(v->PitchEdit());
    };
    const auto hidden = [&](CQV518KView* v) {
        return !actionShown(v->StitchTypeBox()) && !actionShown(v->PitchEdit());
    };
    EXPECT_TRUE(shown(second));
    EXPECT_TRUE(hidden(first));
    frame.MdiArea()->setActiveSubWindow(frame.MdiArea()->subWindowList().front());
    ASSERT_EQ(frame.ActiveView(), first);
    EXPECT_TRUE(shown(first));
    EXPECT_TRUE(hidden(second));
    // Each view puts its two controls and their three labels before the host.
    EXPECT_EQ(static_cast<int>(bar->actions().size()), before + 10);
    ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_CLOSE));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(static_cast<int>(bar->actions().size()), before + 5);
    EXPECT_TRUE(shown(frame.ActiveView()));
}

// A wheel turn zooms about the cursor and puts the rulers' marks where the cursor is, in
// the ruler's pixels (not at the cursor's view units).
TEST_F(ChildFrameTest, WheelZoomMarksTheCursorOnTheRulers)
{
    Zoom(0.025, 0.5);
    const CPoint device(300, 180);
    View().OnMouseWheel(0, 120, device);
    ASSERT_NEAR(View().GetZoomScale(), 0.625, 0.001);
    const QPoint client = View().viewport()->geometry().topLeft();
    EXPECT_NEAR(Horizontal().m_ptMark.x, device.x + client.x(), 1);
    EXPECT_NEAR(Vertical().m_ptMark.y, device.y + client.y(), 1);
}

// A larger window shows more of the design and moves the view's scroll position; the
// rulers follow without an update from the view.
TEST_F(ChildFrameTest, RulersFollowTheViewWhenTheWindowIsResized)
{
    Zoom(0.025, 0.5);
    child->resize(1100, 800);
    QCoreApplication::processEvents();
    const auto labels = LabelsOf(Horizontal());
    ASSERT_TRUE(labels.count("0") && labels.count("10"));
    EXPECT_EQ(labels.at("0"), Expected(Horizontal(), 16384));
    EXPECT_EQ(labels.at("10"), Expected(Horizontal(), 16384 + 400));
    const auto vertical = LabelsOf(Vertical());
    ASSERT_TRUE(vertical.count("0"));
    EXPECT_EQ(vertical.at("0"), Expected(Vertical(), 16384));
}

namespace child_frame_test {

// The screen's millimetres per pixel fixed for a test's life.
struct CScreenMillimetres
{
    explicit CScreenMillimetres(double mm) { CZoomView::SetScreenMillimetresPerPixel(mm); }
    ~CScreenMillimetres() { CZoomView::SetScreenMillimetresPerPixel(0); }
    CScreenMillimetres(const CScreenMillimetres&) = delete;
    CScreenMillimetres& operator=(const CScreenMillimetres&) = delete;
};

// A design of one stitch line across most of the model range, from model (-30000,
// -20000) to (30000, 20000) in 150 stitches, written as a design file: it fits the
// window only at the smallest zoom.
QString WriteWideDesign(const QTemporaryDir& dir)
{
    CQV518KDoc doc;
    doc.OnNewDocument();
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    for (int i = 0; i <= 150; ++i) {
        CNeedlePoint p;
        p.x = -30000 + 400 * i;
        p.y = -20000 + 800 * i / 3;
        p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(p);
    }
    outline.UpdateGeometry();
    doc.AddOutline(outline, false);
    const QString path = dir.filePath(QStringLiteral("wide.emb"));
    return doc.WriteEmbFile(path) == 0 ? path : QString();
}

// Each label the ruler drew against the view's own mapping of the pixel it stands on
// (what the status bar reads for the mouse there): label n millimetres stands on view
// unit 16384 + n / scale, to within the pixel (1 / zoom units) and the tick's
// truncation (one more pixel). Returns how many labels were compared.
int CompareLabelsWithTheView(CRulerView& ruler, const CQV518KView& view, double scale, const char* when)
{
    ruler.Image();
    const bool horizontal = ruler.m_nType == 1;
    const double pixel = 1.0 / view.GetZoomScale();
    int compared = 0;
    for (const CRulerView::SLabel& label : ruler.Labels()) {
        const QPoint onRuler = horizontal ? QPoint(label.at, 8) : QPoint(8, label.at);
        const QPoint client = view.viewport()->mapFromGlobal(ruler.mapToGlobal(onRuler));
        const int along = horizontal ? client.x() : client.y();
        if (along < 0 || along >= (horizontal ? view.viewport()->width() : view.viewport()->height()))
            continue;
        const CPoint device = horizontal ? CPoint(along, view.viewport()->height() / 2)
                                         : CPoint(view.viewport()->width() / 2, along);
        const CPoint unit = view.ToViewUnits(device);
        const double expected = 16384 + label.text.toDouble() / scale;
        EXPECT_NEAR(horizontal ? unit.x : unit.y, expected, 2 * pixel)
            << when << ": " << (horizontal ? "horizontal" : "vertical") << " label "
            << label.text.toStdString() << " at ruler pixel " << label.at;
        ++compared;
    }
    return compared;
}

} // namespace child_frame_test

// A design opened at the smallest zoom is centred to the pixel at the window's size of
// that moment; the design window's own layout, and any later resize, change the view's
// size and so where the view's origin stands. The rulers follow every such change: each
// label stands on the pixel that shows its millimetre in the view.
TEST(RulersAfterOpen, LabelsStandOnTheirMillimetresAfterTheOpenAndAResize)
{
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    const CScreenMillimetres screen(0.25);
    CQV518KApp app;
    CMainFrame frame{app};
    frame.resize(1700, 1000);
    frame.show();
    QApplication::processEvents();
    QTemporaryDir dir;
    const QString path = WriteWideDesign(dir);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(frame.OpenDocumentFile(path));
    QApplication::processEvents();
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetZoomState(), CZoomView::kAtMinimum);
    auto* child = qobject_cast<CChildFrame*>(frame.MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    const double scale = child->GetDocument().m_Scale;
    const auto compare = [&](const char* when) {
        for (CRulerView* ruler : {child->Splitter()->HorizontalRuler(), child->Splitter()->VerticalRuler()})
            EXPECT_GE(CompareLabelsWithTheView(*ruler, *view, scale, when), 2) << when;
    };
    compare("after the open");
    // Centred to the pixel again at this size, then made 11 pixels narrower and 10 lower.
    view->OnCommand(CQV518KView::ID_VIEW_FITWINDOW);
    ASSERT_EQ(view->GetZoomState(), CZoomView::kAtMinimum);
    compare("after Fit To Window");
    frame.resize(frame.width() - 11, frame.height() - 10);
    QApplication::processEvents();
    compare("after a resize");
    EXPECT_TRUE(boxes.Boxes().empty());
}
