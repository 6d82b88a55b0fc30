#include "ToolViewFixture.h"

#include "model/MachineTable.h"

#include <QWheelEvent>

#include <cmath>

// The tool state machine driven by real mouse events on the view's window: the points
// expected are the clicked pixels through the view's mapping, the shapes' records the
// drawing rules worked by hand.

namespace {

using MouseTools = ToolViewFixture;

struct MouseRec
{
    int x;
    int y;
    int attribute;
    friend bool operator==(const MouseRec&, const MouseRec&) = default;
};

std::ostream& operator<<(std::ostream& os, const MouseRec& r)
{
    return os << "(" << r.x << "," << r.y << "," << r.attribute << ")";
}

std::vector<MouseRec> MouseRecords(const CPunchPointArray& points)
{
    std::vector<MouseRec> out;
    for (const CPunchPoint& p : points)
        out.push_back({p.x, p.y, p.attribute});
    return out;
}

TEST_F(MouseTools, RectangleCommitsOnTheButtonUpOfItsSecondClick)
{
    Run(ID_SHAPE_RECTANGLE);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDrawing);
    const QPoint a(100, 80);
    const QPoint b(220, 160);
    Click(a);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, b);
    EXPECT_EQ(Outlines(), 0u) << "points are taken on the button-up";
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, b);
    ASSERT_EQ(Outlines(), 1u);
    const COutline& r = *doc.m_Outlines[0];
    const CPoint pa = Model(a);
    const CPoint pb = Model(b);
    EXPECT_EQ(MouseRecords(r.m_PunchPoints), (std::vector<MouseRec>{{pa.x, pa.y, PP_START},
                                                                    {pb.x, pa.y, PP_LINE},
                                                                    {pb.x, pb.y, PP_LINE},
                                                                    {pa.x, pb.y, PP_LINE},
                                                                    {0, 0, PP_CLOSING_LINE}}));
    EXPECT_EQ(r.m_Kind, COutline::kKindClosed);
    EXPECT_EQ(r.m_DataType, COutline::kDataOutline);
    EXPECT_GT(r.m_NeedlePoints.size(), 4u) << "Generate All is on";
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect) << "without Continue the tool ends";
    EXPECT_TRUE(doc.IsModified());
}

// With Continue the view stays in drawing mode after a commit; the next shape starts
// where the last outline ended (on an empty design, at the first click).
TEST_F(MouseTools, WithContinueTheViewStaysInDrawingMode)
{
    Run(ID_TOOL_CONTINUE);
    EXPECT_TRUE(view->m_ContinueDrawing);
    EXPECT_TRUE(view->IsCommandChecked(static_cast<int>(ID_TOOL_CONTINUE)));
    Run(ID_SHAPE_RECTANGLE);
    Click(QPoint(50, 50));
    Click(QPoint(90, 100));
    ASSERT_EQ(Outlines(), 1u);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDrawing);
    EXPECT_EQ(view->m_Rubberband.GetClickCount(), 1) << "the next rectangle has its first corner";
    Click(QPoint(250, 200));
    ASSERT_EQ(Outlines(), 2u);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDrawing);
    const CPunchPointArray& second = doc.m_Outlines[1]->m_PunchPoints;
    EXPECT_EQ(CPoint(second[2].x, second[2].y), Model(QPoint(250, 200)));
    // Continue off ends the tool.
    Run(ID_TOOL_CONTINUE);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_FALSE(view->IsCommandChecked(static_cast<int>(ID_TOOL_CONTINUE)));
}

// Shift keeps a line horizontal below 45 degrees, Ctrl snaps to 15 degrees; both
// together switch both off, so the point is taken as clicked.
TEST_F(MouseTools, ShiftAndCtrlTogetherGiveAnUnconstrainedPoint)
{
    struct Row
    {
        Qt::KeyboardModifiers keys;
        bool keepsY;
        bool exact;
    };
    const Row rows[] = {
        {Qt::NoModifier, false, true},
        {Qt::ShiftModifier, true, false},
        {Qt::ShiftModifier | Qt::ControlModifier, false, true},
    };
    for (const Row& row : rows) {
        Run(ID_SHAPE_STRAIGHT_LINE);
        const QPoint a(100, 150);
        const QPoint b(200, 110); // about 22 degrees up from a
        Click(a);
        Click(b, row.keys);
        const CPunchPointArray& points = view->m_Rubberband.GetPunchPoints();
        ASSERT_EQ(points.size(), 2u);
        const CPoint ua = Units(a);
        const CPoint ub = Units(b);
        if (row.exact) {
            EXPECT_EQ(CPoint(points[1].x, points[1].y), ub);
        }
        if (row.keepsY) {
            EXPECT_EQ(points[1].y, ua.y);
            EXPECT_EQ(points[1].x, ub.x);
        }
        Run(ID_TOOL_SELECT); // leaves the open line as an outline
    }
    EXPECT_EQ(Outlines(), 3u);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

TEST_F(MouseTools, ZoomOutArmedZoomsAboutTheCentreOnEveryClickAndStaysArmed)
{
    Run(ID_VIEW_ZOOM_OUT);
    EXPECT_EQ(view->m_ToolState.m_ZoomArm, CToolState::kZoomOutArmed);
    EXPECT_TRUE(view->IsCommandChecked(static_cast<int>(ID_VIEW_ZOOM_OUT)));
    EXPECT_FALSE(view->IsCommandEnabled(static_cast<int>(ID_VIEW_ZOOM_IN)))
        << "disabled while Zoom Out is armed";
    CPoint centre;
    view->GetClientCenter(centre);
    double scale = view->GetZoomScale();
    for (QPoint at : {QPoint(10, 10), QPoint(380, 280), QPoint(200, 20)}) {
        Click(at);
        EXPECT_DOUBLE_EQ(view->GetZoomScale(), scale / 1.25);
        scale = view->GetZoomScale();
        CPoint now;
        view->GetClientCenter(now);
        // Within a device pixel.
        EXPECT_NEAR(now.x, centre.x, 1 / scale + 1);
        EXPECT_NEAR(now.y, centre.y, 1 / scale + 1);
        EXPECT_EQ(view->m_ToolState.m_ZoomArm, CToolState::kZoomOutArmed);
    }
    // A press outside the client area (a captured mouse, or on a scroll bar) does nothing.
    view->OnLButtonDown(0, CPoint(-5, 40));
    view->OnLButtonDown(0, CPoint(Port()->width(), 40));
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), scale);
    // Tool commands disarm.
    Run(ID_SHAPE_ELLIPSE);
    EXPECT_EQ(view->m_ToolState.m_ZoomArm, CToolState::kZoomNone);
    EXPECT_FALSE(view->IsCommandChecked(static_cast<int>(ID_VIEW_ZOOM_OUT)));
}

TEST_F(MouseTools, TheWheelZoomsAboutTheCursorAndADeltaOfZeroZoomsIn)
{
    const QPoint at(100, 70);
    struct Row
    {
        int delta;
        double factor;
    };
    for (const Row row : {Row{0, 1.25}, Row{120, 1.25}, Row{-120, 1 / 1.25}}) {
        const double before = view->GetZoomScale();
        const CPoint under = Units(at);
        QWheelEvent wheel(QPointF(at), QPointF(Port()->mapToGlobal(at)), QPoint(), QPoint(0, row.delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Port(), &wheel);
        EXPECT_NEAR(view->GetZoomScale() / before, row.factor, 0.01) << row.delta;
        // The design point under the cursor stays under it.
        const CPoint after = Units(at);
        EXPECT_NEAR(after.x, under.x, 2.0 / view->GetZoomScale() + 1) << row.delta;
        EXPECT_NEAR(after.y, under.y, 2.0 / view->GetZoomScale() + 1) << row.delta;
    }
}

TEST_F(MouseTools, SelectOutlinesByIndexWorksOnlyInSelect)
{
    for (int i = 0; i < 4; ++i)
        doc.AddOutline(ToolPath({{i * 1000, 0}, {i * 1000 + 500, 0}}, false, doc), false);
    const int picks[] = {1, 3};
    view->m_ToolState.m_ToolMode = CToolState::kModeDrawing;
    view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, 0);
    EXPECT_FALSE(view->SelectOutlinesByIndex(picks, 2));
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u) << "left untouched";
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 0);

    view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
    EXPECT_TRUE(view->SelectOutlinesByIndex(picks, 2));
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 2u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 1);
    EXPECT_EQ(view->m_Selecter.m_aSelection[1].m_nOutline, 3);
    EXPECT_EQ(view->m_Selecter.m_aSelection[1].m_nKind, CSelectObject::kOutline);
    EXPECT_FALSE(view->SelectOutlinesByIndex(picks, 0)) << "an empty list";
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
    EXPECT_TRUE(view->SelectOutlineByIndex(2));
    // Hidden outlines may not be selected: the answer is the last index's.
    view->m_ShowOutlines = false;
    view->m_ShowStitches = false;
    view->m_ShowFeeds = false;
    EXPECT_FALSE(view->SelectOutlineByIndex(2));
}

// Changing among Straight Line, Spline and Arc goes on with the same path; another
// command commits a complete path left open.
TEST_F(MouseTools, FinishToolKeepsAPathAcrossLineToolsAndCommitsItOnSelect)
{
    Run(ID_SHAPE_STRAIGHT_LINE);
    Click(QPoint(50, 50));
    Click(QPoint(150, 50));
    Run(ID_SHAPE_SPLINE);
    EXPECT_EQ(Outlines(), 0u);
    EXPECT_EQ(view->m_ToolState.m_ShapeKind, CToolState::kShapeSpline);
    EXPECT_EQ(view->m_Rubberband.GetPunchPoints().size(), 2u) << "the path goes on";
    Run(ID_TOOL_SELECT);
    ASSERT_EQ(Outlines(), 1u);
    const COutline& line = *doc.m_Outlines[0];
    EXPECT_EQ(line.m_Kind, COutline::kKindOpen);
    EXPECT_EQ(line.m_StartIndex, 0);
    EXPECT_EQ(line.m_EndIndex, 1);
    EXPECT_EQ(CPoint(line.m_PunchPoints[1].x, line.m_PunchPoints[1].y), Model(QPoint(150, 50)));
    // A lone point is dropped.
    Run(ID_SHAPE_STRAIGHT_LINE);
    Click(QPoint(70, 70));
    Run(ID_TOOL_SELECT);
    EXPECT_EQ(Outlines(), 1u);
    EXPECT_TRUE(view->m_Rubberband.GetPunchPoints().empty());
}

// Stitch input commits through FinishTool as stitch data; the mouse moves draw the
// rubber line only outside preview.
TEST_F(MouseTools, ManualStitchesBecomeStitchDataWhenTheToolEnds)
{
    Run(ID_TOOL_STITCH);
    EXPECT_EQ(view->m_ToolState.m_InputKind, CToolState::kInputStitches);
    Click(QPoint(40, 40));
    QTest::mouseMove(Port(), QPoint(80, 60));
    EXPECT_TRUE(view->m_Rubberband.IsRubberDrawn() || !view->m_Rubberband.GetNeedlePoints().empty());
    Click(QPoint(80, 60));
    Click(QPoint(120, 40));
    Run(ID_TOOL_SELECT);
    ASSERT_EQ(Outlines(), 1u);
    const COutline& run = *doc.m_Outlines[0];
    EXPECT_EQ(run.m_DataType, COutline::kDataStitchOnly);
    ASSERT_EQ(run.m_NeedlePoints.size(), 3u);
    EXPECT_EQ(CPoint(run.m_NeedlePoints[2].x, run.m_NeedlePoints[2].y), Model(QPoint(120, 40)));
}

// Symmetry: two clicks give the axis, then every point is mirrored; the end joins both
// sides into one path out and back.
TEST_F(MouseTools, SymmetryJoinsTheDrawnAndTheMirroredSide)
{
    Run(ID_TOOL_SYMMETRY);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSymmetry);
    Click(QPoint(200, 20)); // a vertical axis at x = 200
    Click(QPoint(200, 280));
    EXPECT_EQ(view->m_DataEditor.m_ClickCount, 2);
    Click(QPoint(150, 100));
    Click(QPoint(120, 200));
    EXPECT_EQ(view->m_MirrorRubberband.GetPunchPoints().size(), 2u);
    Run(ID_TOOL_SELECT);
    ASSERT_EQ(Outlines(), 1u);
    const CPunchPointArray& path = doc.m_Outlines[0]->m_PunchPoints;
    ASSERT_GE(path.size(), 4u);
    const CPoint axis = Model(QPoint(200, 20));
    const CPoint first = Model(QPoint(150, 100));
    EXPECT_EQ(CPoint(path.front().x, path.front().y), first);
    // The last record is the first point mirrored across the axis.
    EXPECT_NEAR(path.back().x, 2 * axis.x - first.x, 2);
    EXPECT_EQ(path.back().y, first.y);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

} // namespace

namespace {

// Frame services that keep what the placed machine hands on.
struct HoopFrame : ScriptedFrame
{
    void SaveMachineLimits(double minPitch, double maxPitch, double maxLength) override
    {
        limits = {minPitch, maxPitch, maxLength};
    }
    void SaveDisplayColours(COLORREF a, COLORREF b, COLORREF c, COLORREF d) override
    {
        colours = {a, b, c, d};
    }
    void UpdateCodeLists(CQV518KView*) override { ++codeLists; }
    std::vector<double> limits;
    std::vector<COLORREF> colours;
    int codeLists = 0;
};

// A click in mode 10 places the chosen machine's sewing area with its upper-left corner
// on the click; a place outside the model range is refused and changes nothing.
TEST_F(MouseTools, PlacingTheSewingAreaTakesTheMachinesLimitsAndColours)
{
    HoopFrame hoopFrame;
    view->SetFrameServices(&hoopFrame);
    // A catalogue of one machine with a 100 x 50 mm area and its stitch limits.
    const CMachineArray savedTable = g_MachineTable;
    g_MachineTable.assign(1, CMachine());
    CMachine machine;
    machine.m_Head.scaleX = 0.1f;
    machine.m_Head.scaleY = 0.1f;
    machine.m_Head.areaLeft = -500;
    machine.m_Head.areaTop = -250;
    machine.m_Head.areaRight = 500;
    machine.m_Head.areaBottom = 250;
    machine.m_Head.maxStitchLength = 1.5f;
    machine.m_Head.minStitchLength = 0.25f;
    g_MachineTable.push_back(machine);

    view->m_HoopMachineIndex = 1;
    view->m_TracePitch = 2.0;
    view->m_ChosenColours[1] = RGB(1, 2, 3);
    view->m_ToolState.m_ToolMode = CToolState::kModePlaceHoop;
    const size_t before = Snapshots();
    // Far right the area would pass 32767: refused.
    view->PlaceHoop(CPoint(32700, 100));
    EXPECT_FALSE(doc.m_MachineSelecter.IsMachineSelected());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModePlaceHoop);
    EXPECT_EQ(Snapshots(), before);

    const QPoint at(100, 60);
    Click(at);
    const bool placed = doc.m_MachineSelecter.IsMachineSelected();
    const CRect area = doc.m_MachineSelecter.m_Hoop.GetRect();
    g_MachineTable = savedTable;
    ASSERT_TRUE(placed);
    EXPECT_EQ(CPoint(area.left, area.top), Units(at));
    EXPECT_FLOAT_EQ(float(doc.m_MaxPitch), 1.5f);
    EXPECT_FLOAT_EQ(float(doc.m_MinPitch), 0.25f);
    EXPECT_FLOAT_EQ(float(doc.m_MaxLength), 1.5f);
    EXPECT_FLOAT_EQ(float(view->m_TracePitch), 1.5f) << "the trace pitch is held to the new maximum";
    ASSERT_EQ(hoopFrame.limits.size(), 3u);
    EXPECT_FLOAT_EQ(float(hoopFrame.limits[1]), 1.5f);
    ASSERT_EQ(hoopFrame.colours.size(), 4u);
    EXPECT_EQ(hoopFrame.colours[1], RGB(1, 2, 3));
    EXPECT_EQ(hoopFrame.codeLists, 1);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_EQ(Snapshots(), before + 1);
    EXPECT_TRUE(doc.IsModified());
}

// The tools' cursors are the view's own artwork, with their hot spots.
TEST_F(MouseTools, ToolsShowTheirCursors)
{
    Run(ID_SHAPE_RECTANGLE);
    const QCursor rectangle = Port()->cursor();
    EXPECT_FALSE(rectangle.pixmap().isNull());
    EXPECT_EQ(rectangle.hotSpot(), QPoint(15, 15));
    Run(ID_VIEW_ZOOM_IN);
    EXPECT_EQ(Port()->cursor().hotSpot(), QPoint(11, 11));
    Run(ID_TOOL_SELECT);
    EXPECT_EQ(Port()->cursor().hotSpot(), QPoint(11, 11)) << "Select leaves an armed zoom alone";
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(Port()->cursor().hotSpot(), QPoint(1, 1)) << "the select arrow";
}

} // namespace

namespace {

// A press within 10 pixels of the pattern start point in Select drags its marker; the
// release sets the start point there and commits.
TEST_F(MouseTools, DraggingTheStartPointMarkerMovesTheStartPoint)
{
    doc.AddOutline(ToolPath({{-2000, 0}, {2000, 0}}, true, doc), false);
    view->FitToWindow();
    const CPoint start = doc.m_StartPoint;
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC dc(probe);
    view->OnPrepareDC(&dc);
    CPoint device = start;
    dc.LPtoDP(&device);
    const QPoint grab(device.x + 6, device.y); // within 10 pixels
    const QPoint drop(60, 40);
    const size_t before = Snapshots();
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, grab);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDragStartMarker);
    EXPECT_TRUE(view->m_Selecter.m_bDragging);
    EXPECT_EQ(view->m_DragStartPoint, start);
    QTest::mouseMove(Port(), drop);
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, drop);
    EXPECT_EQ(doc.m_StartPoint, Units(drop));
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_FALSE(view->m_Selecter.m_bDragging);
    EXPECT_EQ(Snapshots(), before + 1);

    // Eleven pixels away the press selects instead.
    device = doc.m_StartPoint;
    dc.LPtoDP(&device);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(device.x + 11, device.y));
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(device.x + 11, device.y));
}

} // namespace

namespace {

// In Select the selection frame's handles show resize arrows and its inside the move
// cross; elsewhere the select arrow.
TEST_F(MouseTools, TheSelectionFrameShowsTheTrackersCursors)
{
    view->m_Tracker.m_rect = CRect(100, 80, 220, 180);
    CRect corner;
    view->m_Tracker.GetHandleRect(CRectTracker::hitTopLeft, &corner);
    CRect right;
    view->m_Tracker.GetHandleRect(CRectTracker::hitRight, &right);
    struct Row
    {
        QPoint at;
        Qt::CursorShape shape;
    };
    const Row rows[] = {
        {QPoint(corner.left + 1, corner.top + 1), Qt::SizeFDiagCursor},
        {QPoint(right.left + 1, right.top + 1), Qt::SizeHorCursor},
        {QPoint(160, 130), Qt::SizeAllCursor},
        {QPoint(300, 250), Qt::BitmapCursor},
    };
    for (const Row& row : rows) {
        QTest::mouseMove(Port(), row.at);
        EXPECT_EQ(Port()->cursor().shape(), row.shape) << row.at.x() << "," << row.at.y();
    }
    EXPECT_EQ(Port()->cursor().hotSpot(), QPoint(1, 1)) << "the select arrow";
}

} // namespace
