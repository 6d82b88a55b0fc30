#include "ToolViewFixture.h"

#include "document/DocumentTestSupport.h"
#include "view/TraceTool.h"

#include <QWidget>

#include <cmath>

// The Trace tool on the real view, offscreen, driven by QTest mouse events. The view is
// zoomed to one device pixel per view unit, so offsets in pixels are offsets in view
// units. Pitch 2.00 mm and margin 0.20 mm at the document scale 0.025 mm per view unit
// are 80 and 8 view units: a mouse 72 to 88 units straight right of the last point
// places a stitch exactly 80 units right of it. Expected positions are worked by hand
// from those rules; model = view * 2 - 32768.

namespace trace_test {

struct TraceTool : ToolViewFixture
{
    void SetUp() override
    {
        ToolViewFixture::SetUp();
        view->SetZoomScale(16384, 16384, 1.0, false);
        ASSERT_EQ(Units(QPoint(185, 150)).x - Units(QPoint(100, 150)).x, 85) << "one pixel per view unit";
        Run(ID_TOOL_TRACE);
        ASSERT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeTrace);
    }
    CTracer& Tracer() { return view->m_Tracer; }
    // The Trace command off and on again: a running trace is dropped.
    void Restart()
    {
        Run(ID_TOOL_TRACE);
        Run(ID_TOOL_TRACE);
    }
    // A mouse move sent to the view's window as the system sends it. (QTest's moves
    // carry no modifiers, and Qt drops a move to where the mouse already is.)
    void Move(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), Port()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, keys);
        QCoreApplication::sendEvent(Port(), &move);
    }
    void RightClick(QPoint at)
    {
        QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(Port(), Qt::RightButton, Qt::NoModifier, at);
    }
    // The traced points (view units) relative to the starting point.
    std::vector<CPoint> Offsets()
    {
        std::vector<CPoint> out;
        const std::list<CNeedlePoint>& points = Tracer().GetPointList();
        if (points.empty())
            return out;
        const CPoint start(points.front().x, points.front().y);
        for (const CNeedlePoint& p : points)
            out.emplace_back(p.x - start.x, p.y - start.y);
        return out;
    }
    // The window's picture as a fresh repaint draws it.
    QImage Repainted()
    {
        view->Invalidate();
        view->UpdateWindow();
        return view->BackBuffer().copy();
    }
    QImage Shown() { return view->BackBuffer().copy(); }
};

// Deep copies of the design's outlines.
template <typename Outlines> COutlineArray TraceCopies(const Outlines& outlines)
{
    COutlineArray copies;
    for (const auto& outline : outlines)
        copies.push_back(std::make_unique<COutline>(*outline));
    return copies;
}

int DifferingPixels(const QImage& a, const QImage& b, QRect area)
{
    int count = 0;
    area &= a.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

const QPoint kStart(100, 150);

TEST_F(TraceTool, AMouseWithinTheMarginOfOnePitchPlacesAStitchExactlyOnePitchAway)
{
    struct Row
    {
        QPoint mouse; // offset from the start, view units
        bool placed;
        CPoint stitch;
    };
    const Row rows[] = {
        {{85, 0}, true, {80, 0}},   // 5 from the candidate, within 8
        {{90, 0}, false, {}},       // 10 away
        {{88, 0}, true, {80, 0}},   // exactly the margin
        {{89, 0}, false, {}},       // 9 away
        {{72, 0}, true, {80, 0}},   // short of the pitch, still within the margin
        {{71, 0}, false, {}},       // 9 short
        {{0, -85}, true, {0, -80}}, // straight up
        {{60, 60}, true, {57, 57}}, // 80 / sqrt 2 = 56.57 rounds to 57; 4.24 from the mouse
        {{0, 0}, false, {}},        // on the start: no direction
    };
    for (const Row& row : rows) {
        Click(kStart);
        ASSERT_TRUE(Tracer().IsActive());
        EXPECT_DOUBLE_EQ(Tracer().m_dPitch, 80.0);
        EXPECT_DOUBLE_EQ(Tracer().m_dMargin, 8.0);
        Move(kStart + row.mouse);
        const std::vector<CPoint> points = Offsets();
        ASSERT_EQ(points.size(), row.placed ? 2u : 1u) << row.mouse.x() << "," << row.mouse.y();
        if (row.placed) {
            EXPECT_EQ(points[1], row.stitch) << row.mouse.x() << "," << row.mouse.y();
            const CNeedlePoint& stitch = Tracer().GetPointList().back();
            EXPECT_EQ(stitch.m_StitchOrFeed, kNeedleStitch);
            EXPECT_EQ(stitch.m_Color, 8);
            const CPoint start = Units(kStart);
            EXPECT_EQ(Tracer().m_ptAnchor, CPoint(start.x + row.stitch.x, start.y + row.stitch.y))
                << "the stitch is the new anchor";
        }
        Restart();
        EXPECT_FALSE(Tracer().IsActive());
    }
}

TEST_F(TraceTool, StitchesFollowTheMouseFromTheLastOne)
{
    Click(kStart);
    const CPoint start = Units(kStart);
    EXPECT_EQ(QWidget::mouseGrabber(), Port()) << "the trace holds the mouse";
    // Steps along a line; each move measures from the last stitch, not from the start.
    Move(kStart + QPoint(40, 0));
    Move(kStart + QPoint(85, 0));
    Move(kStart + QPoint(120, 0));
    Move(kStart + QPoint(165, 0));
    Move(kStart + QPoint(165, 80));
    // The last move, (5, 80) from the stitch at 160, is 80.16 away: shortened to 80 it
    // is (4.99, 79.84), which rounds to (5, 80).
    EXPECT_EQ(Offsets(), (std::vector<CPoint>{{0, 0}, {80, 0}, {160, 0}, {165, 80}}));
    EXPECT_EQ(Tracer().m_ptAnchor, CPoint(start.x + 165, start.y + 80));
    EXPECT_EQ(Tracer().GetPointList().front().m_StitchOrFeed, kNeedleFeed) << "the trace starts with a feed";
    // A plain click during a trace places nothing.
    Click(kStart + QPoint(200, 100));
    EXPECT_EQ(Offsets().size(), 4u);
}

TEST_F(TraceTool, APitchThatRoundsPastItsWholeUnitsIsShortenedByHundredths)
{
    // 2.0225 mm is 80.9 view units: the candidate would round to 81, one past the
    // truncated pitch of 80, so it is shortened until it rounds to 80.
    view->m_TracePitch = 2.0225;
    Click(kStart);
    Move(kStart + QPoint(85, 0));
    EXPECT_EQ(Offsets(), (std::vector<CPoint>{{0, 0}, {80, 0}}));
}

TEST_F(TraceTool, NextTracePointHasNoCandidateOnTheAnchorOrOutsideTheViewRange)
{
    CTracer tracer;
    tracer.m_dPitch = 80.0;
    struct Row
    {
        CPoint anchor;
        CPoint mouse;
        bool found;
        CPoint candidate;
    };
    const Row rows[] = {
        {{1000, 1000}, {1000, 1000}, false, {}},
        {{1000, 1000}, {1000, 2000}, true, {1000, 1080}},
        {{32700, 500}, {32767, 500}, false, {}}, // 32780 lies past 32767
        {{32687, 500}, {32767, 500}, true, {32767, 500}},
        {{40, 500}, {0, 500}, false, {}}, // -40
        {{80, 500}, {0, 500}, true, {0, 500}},
    };
    for (const Row& row : rows) {
        CPoint p = row.mouse;
        EXPECT_EQ(tracer.NextTracePoint(row.anchor.x, row.anchor.y, &p), row.found) << row.anchor.x;
        if (row.found) {
            EXPECT_EQ(p, row.candidate) << row.anchor.x;
        }
    }
    // A pitch of nothing or a broken one gives no candidate, and never loops.
    for (double pitch : {0.0, -80.0, std::nan(""), 1e300}) {
        tracer.m_dPitch = pitch;
        CPoint p(2000, 1000);
        EXPECT_FALSE(tracer.NextTracePoint(1000, 1000, &p)) << pitch;
    }
}

TEST_F(TraceTool, WithShiftNoCircleIsShownAndOnlyClicksPlaceStitches)
{
    Click(kStart);
    const QImage before = Shown();
    // The pitch circle is the only figure left of the start (the line runs right).
    const QRect leftOfStart(kStart.x() - 90, kStart.y() - 90, 60, 180);
    Move(kStart + QPoint(85, 0), Qt::ShiftModifier);
    EXPECT_TRUE(Tracer().m_bFree);
    EXPECT_EQ(Offsets().size(), 1u) << "Shift: moves place nothing";
    EXPECT_EQ(DifferingPixels(before, Shown(), leftOfStart), 0) << "no circle";
    EXPECT_GT(DifferingPixels(before, Shown(), QRect(kStart, QSize(86, 1))), 0) << "the line shows";
    Move(kStart + QPoint(30, 0));
    EXPECT_GT(DifferingPixels(before, Shown(), leftOfStart), 0) << "without Shift the circle shows";
    EXPECT_EQ(Offsets().size(), 1u);

    Click(kStart + QPoint(33, 17), Qt::ShiftModifier);
    Click(kStart + QPoint(50, 60), Qt::ShiftModifier);
    EXPECT_EQ(Offsets(), (std::vector<CPoint>{{0, 0}, {33, 17}, {50, 60}}));
    EXPECT_FALSE(Tracer().m_bFeedback) << "the feedback goes before a point is added";
}

TEST_F(TraceTool, BackspaceTakesPointsBackAndTheFeedLastEndsTheTrace)
{
    Click(kStart);
    for (int x : {85, 165, 245})
        Move(kStart + QPoint(x, 0));
    ASSERT_EQ(Offsets(), (std::vector<CPoint>{{0, 0}, {80, 0}, {160, 0}, {240, 0}}));
    view->TraceRemoveLast();
    EXPECT_EQ(Offsets(), (std::vector<CPoint>{{0, 0}, {80, 0}, {160, 0}}));
    const CPoint start = Units(kStart);
    EXPECT_EQ(Tracer().m_ptAnchor, CPoint(start.x + 160, start.y));
    EXPECT_EQ(Tracer().m_ptCursor, CPoint(start.x + 240, start.y)) << "the taken point";
    // The move that follows is ignored, though it would place a stitch.
    Move(kStart + QPoint(245, 1));
    EXPECT_EQ(Offsets().size(), 3u);
    Move(kStart + QPoint(245, 0));
    EXPECT_EQ(Offsets().size(), 4u);
    // Four points: the fourth Backspace ends the trace and gives the mouse back.
    for (int i = 0; i < 3; ++i)
        view->TraceRemoveLast();
    EXPECT_TRUE(Tracer().IsActive());
    EXPECT_EQ(Offsets().size(), 1u);
    view->TraceRemoveLast();
    EXPECT_FALSE(Tracer().IsActive());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeTrace);
    // The next click starts a new trace.
    Click(kStart + QPoint(10, 10));
    EXPECT_TRUE(Tracer().IsActive());
    EXPECT_EQ(Tracer().m_ptAnchor, Units(kStart + QPoint(10, 10)));
}

TEST_F(TraceTool, TheRightButtonCommitsTheTraceInModelUnitsUndoneAndRedoneExactly)
{
    const COutlineArray before = TraceCopies(doc.m_Outlines);
    const size_t snapshots = Snapshots();
    // The start at view (16400, 16400) is model (32, 32).
    const QPoint at(kStart.x() + 16400 - Units(kStart).x, kStart.y() + 16400 - Units(kStart).y);
    ASSERT_EQ(Units(at), CPoint(16400, 16400));
    Click(at);
    Move(at + QPoint(85, 0));
    Move(at + QPoint(85, 85));
    CNeedlePointArray handed;
    Tracer().GetPoints(handed);
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(CPoint(handed[0].x, handed[0].y), CPoint(32, 32));
    EXPECT_EQ(CPoint(handed[1].x, handed[1].y), CPoint(192, 32)); // view 16480
    // (5, 85) from the stitch at view 16480 shortened to 80 rounds to (5, 80): view
    // (16485, 16480).
    EXPECT_EQ(CPoint(handed[2].x, handed[2].y), CPoint(202, 192));
    EXPECT_EQ(handed[0].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(handed[2].m_Color, 8);

    RightClick(at + QPoint(85, 85));
    ASSERT_EQ(Outlines(), 1u);
    const COutline& traced = *doc.m_Outlines[0];
    EXPECT_EQ(traced.m_DataType, COutline::kDataStitchOnly);
    ASSERT_EQ(traced.m_NeedlePoints.size(), 3u);
    EXPECT_EQ(CPoint(traced.m_NeedlePoints[2].x, traced.m_NeedlePoints[2].y), CPoint(202, 192));
    EXPECT_EQ(traced.m_NeedlePoints[1].m_StitchOrFeed, kNeedleStitch);
    EXPECT_FALSE(Tracer().IsActive());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeTrace) << "ready for the next trace";
    EXPECT_EQ(Snapshots(), snapshots + 1);

    const COutlineArray after = TraceCopies(doc.m_Outlines);
    // Undo and Redo belong to the select tools.
    Run(ID_TOOL_SELECT);
    Run(ID_EDIT_UNDO);
    EXPECT_TRUE(SameOutlines(TraceCopies(doc.m_Outlines), before)) << "undo";
    Run(ID_EDIT_REDO);
    EXPECT_TRUE(SameOutlines(TraceCopies(doc.m_Outlines), after)) << "redo";
}

TEST_F(TraceTool, TheRightButtonWithOnlyTheStartingFeedAddsNothingAndLeavesTrace)
{
    const size_t snapshots = Snapshots();
    Click(kStart);
    Move(kStart + QPoint(40, 0));
    RightClick(kStart + QPoint(40, 0));
    EXPECT_EQ(Outlines(), 0u);
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_FALSE(Tracer().IsActive());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_FALSE(view->IsCommandChecked(ID_TOOL_TRACE));
    EXPECT_TRUE(view->IsCommandChecked(ID_TOOL_SELECT));
    // Trace again starts afresh.
    Run(ID_TOOL_TRACE);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeTrace);
}

TEST_F(TraceTool, LeavingTraceDropsARunningTraceAndGivesTheMouseBack)
{
    struct Row
    {
        const char* what;
        UINT command;
        BYTE mode;
    };
    const Row rows[] = {
        {"Trace off", ID_TOOL_TRACE, CToolState::kModeSelect},
        {"Select", ID_TOOL_SELECT, CToolState::kModeSelect},
        {"Straight Line", ID_SHAPE_STRAIGHT_LINE, CToolState::kModeDrawing},
    };
    for (const Row& row : rows) {
        if (view->m_ToolState.m_ToolMode != CToolState::kModeTrace)
            Run(ID_TOOL_TRACE);
        ASSERT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeTrace) << row.what;
        Click(kStart);
        Move(kStart + QPoint(85, 0));
        ASSERT_EQ(Offsets().size(), 2u);
        Run(row.command);
        EXPECT_EQ(view->m_ToolState.m_ToolMode, row.mode) << row.what;
        EXPECT_FALSE(Tracer().IsActive()) << row.what;
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << row.what;
        EXPECT_EQ(Outlines(), 0u) << row.what << ": the points are dropped";
        if (row.mode != CToolState::kModeSelect)
            Run(ID_TOOL_SELECT);
    }
}

TEST_F(TraceTool, AMoveTakesTheMouseBackAfterAnotherWindowHadIt)
{
    Click(kStart);
    QWidget other;
    other.show();
    other.grabMouse();
    ASSERT_EQ(QWidget::mouseGrabber(), &other);
    other.releaseMouse();
    Move(kStart + QPoint(20, 0));
    EXPECT_EQ(QWidget::mouseGrabber(), Port());
    Run(ID_TOOL_TRACE);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// Everything the trace draws is exclusive-or: whatever ran, with repaints between,
// ending the trace leaves the picture a fresh repaint draws.
TEST_F(TraceTool, EndingATraceLeavesThePictureAsARepaintDrawsIt)
{
    const QImage clean = Repainted();
    // A Shift-click before any move, then a repaint: the points must survive it, or
    // the next erase would draw them instead.
    Click(kStart);
    Click(kStart + QPoint(20, 30), Qt::ShiftModifier);
    Repainted();
    Move(kStart + QPoint(40, 30));
    Move(kStart + QPoint(105, 30));
    EXPECT_EQ(Offsets().size(), 3u);
    // Ending by the command repaints afterwards; the picture before that repaint is
    // what the exclusive-or removal left.
    Run(ID_TOOL_TRACE);
    EXPECT_EQ(Shown(), clean);
    Run(ID_TOOL_TRACE);

    // Stitches, free clicks and a point taken back, with repaints between.
    Click(kStart);
    Move(kStart + QPoint(85, 0));
    Repainted();
    Move(kStart + QPoint(150, 60));
    Move(kStart + QPoint(160, 90), Qt::ShiftModifier);
    Click(kStart + QPoint(160, 90), Qt::ShiftModifier);
    view->TraceRemoveLast();
    Repainted();
    Move(kStart + QPoint(170, 90)); // ignored after the removal
    Move(kStart + QPoint(180, 80));
    EXPECT_NE(Shown(), clean);
    Run(ID_TOOL_TRACE);
    EXPECT_EQ(Shown(), clean);
    EXPECT_EQ(Repainted(), clean);
}

TEST_F(TraceTool, ThePitchAndMarginComeFromTheSettingsAtTheInitialUpdate)
{
    CViewSettings settings;
    settings.tracePitch = 1.6;
    settings.traceMargin = 1.0;
    CQV518KView other(doc);
    other.OnInitialUpdate(settings);
    EXPECT_DOUBLE_EQ(other.m_TracePitch, 1.6);
    EXPECT_DOUBLE_EQ(other.m_TraceMargin, 1.0);
}

} // namespace trace_test
