/*
 * Checks a drawing view from the outside: each test puts points, template values or a command into
 * the view, then reads the result back from the document's outline list and the view's own state.
 * A commit combines the given points with the drawing template and tool state, so those are set
 * before the call, and the tests also check what the commit leaves in the template. Message boxes,
 * beeps, window toggles and frame updates are read from recorders in the fixture. GoogleTest
 * builds a new fixture for each test, but rows looped within one test share it, so a loop either
 * clears what the last row left or relies on it.
 */
#include "ToolViewFixture.h"

#include <cmath>

// The Shape and Stitch commands and the commits that turn drawn input into outlines.
// Sizes are worked by hand in view units: view = (model + 32768) / 2, so a run of 2n
// model units is n view units wide.

namespace {

using ShapeTools = ToolViewFixture;

// The deltas are model units, so ShapeLine(98, 0) is 49 view units wide and ShapeLine(100, 0) is
// 50.
CPunchPointArray ShapeLine(int dx, int dy)
{
    return {CPunchPoint(0, 0, PP_START), CPunchPoint(dx, dy, PP_LINE)};
}

// An ellipse around model (0, 0) with half axes a and b (model units).
CPunchPointArray ShapeEllipse(int a, int b)
{
    // The centre comes first, then the four axis ends. The full width is 2a model units, which is
    // a view units, so ShapeEllipse(60, 48) measures 60 x 48 in the view.
    return {CPunchPoint(0, 0, PP_ELLIPSE), CPunchPoint(a, 0, PP_ELLIPSE), CPunchPoint(0, b, PP_ELLIPSE),
            CPunchPoint(-a, 0, PP_ELLIPSE), CPunchPoint(0, -b, PP_ELLIPSE)};
}

TEST_F(ShapeTools, ShapesUnderFiftyViewUnitsAreRefusedWithABeepAndResetTheTemplate)
{
    struct Row
    {
        const char* what;
        CPunchPointArray points;
        BYTE shape;
        bool open;
        bool accepted;
    };
    // The rows pin down two different rules. An open path passes when its longer side reaches 50,
    // so 10 x 50 is accepted and 49 x 49 is not. An ellipse needs both sides to reach it, so 60 x
    // 48 is refused although its width is enough.
    const Row rows[] = {
        {"horizontal line of 49", ShapeLine(98, 0), CToolState::kShapeStraightLine, true, false},
        {"horizontal line of 50", ShapeLine(100, 0), CToolState::kShapeStraightLine, true, true},
        {"10 x 50 open path", ShapeLine(20, 100), CToolState::kShapeStraightLine, true, true},
        {"49 x 49 open path", ShapeLine(98, 98), CToolState::kShapeStraightLine, true, false},
        {"50 x 10 ellipse", ShapeEllipse(50, 10), CToolState::kShapeEllipse, false, false},
        {"60 x 48 ellipse", ShapeEllipse(60, 48), CToolState::kShapeEllipse, false, false},
        {"60 x 60 ellipse", ShapeEllipse(60, 60), CToolState::kShapeEllipse, false, true},
    };
    for (const Row& row : rows) {
        doc.DeleteAllOutlines();
        boxes.Clear();
        // Colour and connection are set again for each row because a refused row puts them back to
        // 8 and kConnectFeed. Values other than those defaults are needed to tell a kept template
        // from a reset one.
        view->m_DrawTemplate.Edit().m_Color = 3;
        view->m_DrawTemplate.Edit().m_Connection = COutline::kConnectStitch;
        view->m_ToolState.m_ShapeKind = row.shape;
        view->m_OpenOutline = row.open;
        CPunchPointArray points = row.points;
        view->CommitShapePoints(points);
        // This has to be an ASSERT, as the accepted branch goes on to read m_Outlines[0].
        ASSERT_EQ(Outlines(), row.accepted ? 1u : 0u) << row.what;
        EXPECT_EQ(boxes.Boxes().size(), 0u) << row.what << ": no message box";
        if (row.accepted) {
            EXPECT_TRUE(boxes.Beeps().empty()) << row.what;
            EXPECT_EQ(doc.m_Outlines[0]->m_Color, 3) << row.what << ": the template's defaults";
            EXPECT_EQ(view->m_DrawTemplate->m_Color, 3) << row.what << ": kept after a commit";
            EXPECT_TRUE(view->m_DrawTemplate->m_PunchPoints.empty());
        } else {
            // Comparing with a one-element list also proves that there was exactly one beep.
            EXPECT_EQ(boxes.Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION}) << row.what;
            EXPECT_EQ(view->m_DrawTemplate->m_Color, 8) << row.what << ": the template is reset";
            EXPECT_EQ(view->m_DrawTemplate->m_Connection, COutline::kConnectFeed) << row.what;
        }
    }
}

TEST_F(ShapeTools, KindAndSewingEndsFollowCloseAndTheLastRecord)
{
    struct Row
    {
        const char* what;
        CPunchPointArray points;
        BYTE shape;
        bool open;
        short kind;
        short start;
        short end;
    };
    const CPunchPointArray path = {CPunchPoint(0, 0, PP_START), CPunchPoint(400, 0, PP_LINE),
                                   CPunchPoint(400, 400, PP_LINE)};
    // The closed variant returns to its first point with a closing record, so its sewing start and
    // end are both expected at record 0.
    CPunchPointArray closed = path;
    closed.emplace_back(0, 0, PP_CLOSING_LINE);
    // A spline path: point, tangent, curve point, tangent.
    const CPunchPointArray spline = {CPunchPoint(0, 0, PP_START), CPunchPoint(kTangentLength, 0, PP_TANGENT),
                                     CPunchPoint(400, 400, PP_CURVE),
                                     CPunchPoint(0, kTangentLength, PP_TANGENT)};
    // The end index is the last record that is a point on the path. The open path has records 0 to
    // 2 and ends at 2; the spline has records 0 to 3, but 3 is a tangent, so its end steps back to
    // 2. For the ellipse record 0 is the centre, so start and end are both 1, the first axis end.
    const Row rows[] = {
        {"closed path, Close checked", closed, CToolState::kShapeStraightLine, false, COutline::kKindClosed,
         0, 0},
        {"open path", path, CToolState::kShapeStraightLine, true, COutline::kKindOpen, 0, 2},
        {"spline ending with a tangent", spline, CToolState::kShapeSpline, true, COutline::kKindOpen, 0, 2},
        {"ellipse", ShapeEllipse(200, 100), CToolState::kShapeEllipse, false, COutline::kKindEllipse, 1, 1},
    };
    for (const Row& row : rows) {
        doc.DeleteAllOutlines();
        view->m_ToolState.m_ShapeKind = row.shape;
        view->m_OpenOutline = row.open;
        CPunchPointArray points = row.points;
        view->CommitShapePoints(points);
        ASSERT_EQ(Outlines(), 1u) << row.what;
        const COutline& o = *doc.m_Outlines[0];
        EXPECT_EQ(o.m_Kind, row.kind) << row.what;
        EXPECT_EQ(o.m_StartIndex, row.start) << row.what;
        EXPECT_EQ(o.m_EndIndex, row.end) << row.what;
        // The template must be back to an open outline even after a closed or ellipse row, so that
        // the kind of one shape doesn't carry over into the next.
        EXPECT_EQ(view->m_DrawTemplate->m_Kind, COutline::kKindOpen) << row.what;
        EXPECT_EQ(view->m_DrawTemplate->m_DataType, COutline::kDataOutline) << row.what;
    }
}

TEST_F(ShapeTools, AFailedGenerationShowsItsMessageAndKeepsTheOutline)
{
    doc.AddOutline(ToolPath({{-4000, 0}, {0, 0}}, true, doc), false);
    // Taken after the setup outline is added, so the difference below counts the commit alone.
    const size_t before = Snapshots();
    view->m_DrawTemplate.Edit().m_Property.m_StitchType = 7; // neither running nor border
    view->m_ToolState.m_ShapeKind = CToolState::kShapeStraightLine;
    view->m_OpenOutline = true;
    // At 500 view units the line is well above the size limit, so the only thing that can go wrong
    // is the generation.
    CPunchPointArray points = ShapeLine(1000, 0);
    view->CommitShapePoints(points);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Failed to generate stitches."));
    EXPECT_EQ(boxes.Boxes()[0].type, MB_OK);
    // The failure doesn't roll the commit back: the new outline joins the one from the setup, with
    // one snapshot and one frame update.
    EXPECT_EQ(Outlines(), 2u);
    EXPECT_EQ(Snapshots(), before + 1);
    EXPECT_EQ(frame.updates, 1);

    // With Generate All off nothing is generated and nothing is said.
    boxes.Clear();
    view->m_AutoGenerate = false;
    // The stitch type is made valid again, so the empty needle list below can only come from the
    // switched-off generation and not from another failure.
    view->m_DrawTemplate.Edit().m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    points = ShapeLine(0, 1000);
    view->CommitShapePoints(points);
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(Outlines(), 3u);
    EXPECT_TRUE(doc.m_Outlines[2]->m_NeedlePoints.empty());
}

TEST_F(ShapeTools, ManualStitchDataTakesTheTemplatesColourAndConnection)
{
    struct Row
    {
        WORD connection;
        int firstKind;
    };
    for (const Row row :
         {Row{COutline::kConnectFeed, kNeedleFeed}, Row{COutline::kConnectBaste, kNeedleFeed},
          Row{COutline::kConnectStitch, kNeedleStitch}, Row{COutline::kConnectRunning, kNeedleStitch}}) {
        doc.DeleteAllOutlines();
        view->m_DrawTemplate.Edit().m_Connection = row.connection;
        view->m_DrawTemplate.Edit().m_Color = 5;
        CNeedlePointArray points(3);
        for (int i = 0; i < 3; ++i) {
            points[i].x = i * 100;
            // The sum of the two kinds minus the expected one gives the other kind. With
            // kNeedleFeed expected the first point starts as kNeedleStitch, and the reverse, so
            // the test passes only if the commit really changes it.
            points[i].m_StitchOrFeed = i == 0 ? kNeedleFeed + kNeedleStitch - row.firstKind : kNeedleStitch;
            points[i].m_Color = 1;
        }
        view->CommitStitchPoints(points);
        ASSERT_EQ(Outlines(), 1u);
        const COutline& o = *doc.m_Outlines[0];
        EXPECT_EQ(o.m_DataType, COutline::kDataStitchOnly);
        EXPECT_EQ(o.m_NeedlePoints[0].m_StitchOrFeed, row.firstKind) << row.connection;
        for (const CNeedlePoint& p : o.m_NeedlePoints)
            EXPECT_EQ(p.m_Color, 5);
        EXPECT_EQ(view->m_DrawTemplate->m_DataType, COutline::kDataOutline);
        EXPECT_TRUE(view->m_DrawTemplate->m_NeedlePoints.empty());
    }
}

TEST_F(ShapeTools, PendingOutlinesGoInBeforeTheIndexOrAreAppendedAsCopies)
{
    // Outline i starts at x = i * 1000, which lets an outline be recognised after its index has
    // shifted.
    for (int i = 0; i < 5; ++i)
        doc.AddOutline(ToolPath({{i * 1000, 0}, {i * 1000 + 500, 0}}, false, doc), false);
    COutlineArray waiting;
    waiting.push_back(std::make_unique<COutline>(ToolPath({{0, 5000}, {900, 5000}}, false, doc)));
    waiting.push_back(std::make_unique<COutline>(ToolPath({{0, 6000}, {800, 6000}}, false, doc)));
    view->m_PendingOutlines.Set(std::move(waiting));
    // Five outlines and two pending ones make seven. The new ones take indexes 3 and 4, and the
    // outline that starts at 3000 moves from 3 to 5.
    view->InsertPendingOutlines(3);
    ASSERT_EQ(Outlines(), 7u);
    EXPECT_EQ(doc.m_Outlines[3]->m_PunchPoints[1].x, 900) << "the pending outlines, in their order";
    EXPECT_EQ(doc.m_Outlines[4]->m_PunchPoints[1].x, 800);
    EXPECT_EQ(doc.m_Outlines[5]->m_PunchPoints[0].x, 3000);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 2u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 3);
    EXPECT_EQ(view->m_Selecter.m_aSelection[1].m_nOutline, 4);
    EXPECT_TRUE(view->m_PendingOutlines.empty());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);

    // Paste: copies appended, the last one selected.
    waiting.clear();
    waiting.push_back(std::make_unique<COutline>(ToolPath({{0, 7000}, {700, 7000}}, false, doc)));
    waiting.push_back(std::make_unique<COutline>(ToolPath({{0, 8000}, {600, 8000}}, false, doc)));
    view->m_PendingOutlines.Set(std::move(waiting));
    // An index of -1 means append, so the two land at 7 and 8. Unlike the indexed insertion, which
    // selects both, this leaves only index 8 selected.
    view->InsertPendingOutlines(-1);
    ASSERT_EQ(Outlines(), 9u);
    EXPECT_EQ(doc.m_Outlines[8]->m_PunchPoints[1].x, 600);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 8);
}

TEST_F(ShapeTools, APlacingClickMovesThePendingOutlinesOrLeavesThemPending)
{
    COutlineArray waiting;
    waiting.push_back(std::make_unique<COutline>(ToolPath({{1000, 1000}, {3000, 2000}}, false, doc)));
    view->m_PendingOutlines.Set(std::move(waiting));
    view->m_ToolState.m_ToolMode = CToolState::kModePlacePending;
    // Moving far past the model range is refused; nothing moves.
    EXPECT_FALSE(view->MovePendingOutlines(0, 0, 40000, 0));
    // A refused move leaves the points as they were; they are not clamped to the edge of the
    // range.
    EXPECT_EQ(view->m_PendingOutlines[0].m_PunchPoints[0].x, 1000);
    const QPoint at(120, 90);
    // Taken after the refused move, so only the click is counted.
    const size_t before = Snapshots();
    Click(at);
    ASSERT_EQ(Outlines(), 1u);
    EXPECT_TRUE(view->m_PendingOutlines.empty());
    // The outlines' upper-left corner lands on the click.
    CRect r;
    RECT placed;
    doc.m_Outlines[0]->GetViewRect(&placed, true);
    r = placed;
    // Units converts the click position so that it can be compared with the view rectangle.
    EXPECT_EQ(CPoint(r.left, r.top), Units(at));
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_EQ(Snapshots(), before + 1);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ShapeTools, ToolCommandsSetTheToolBytesAndTheRubberBandsTool)
{
    struct Row
    {
        UINT id;
        BYTE mode;
        BYTE input;
        BYTE shape;
        int tool;
    };
    // The order of the rows matters, because each command starts from the state the previous one
    // left. Stitch and Feed keep shape 0x97 from the ellipse row, Symmetry goes back to 0x90, the
    // second Arc changes the shape but stays in mode 13, and Select changes the mode while the arc
    // remains the rubber band's tool.
    const Row rows[] = {
        {ID_SHAPE_STRAIGHT_LINE, 0, 0x80, 0x90, CRubberband::kStraightLine},
        {ID_SHAPE_SPLINE, 0, 0x80, 0x91, CRubberband::kSpline},
        {ID_SHAPE_ARC, 0, 0x80, 0x92, CRubberband::kArc},
        {ID_SHAPE_RECTANGLE, 0, 0x80, 0x93, CRubberband::kRectangle},
        {ID_SHAPE_POLYGON, 0, 0x80, 0x94, CRubberband::kPolygon},
        {ID_SHAPE_CIRCLE, 0, 0x80, 0x95, CRubberband::kCircle},
        {ID_SHAPE_CENTER_CIRCLE, 0, 0x80, 0x96, CRubberband::kCenterCircle},
        {ID_SHAPE_ELLIPSE, 0, 0x80, 0x97, CRubberband::kEllipse},
        {ID_TOOL_STITCH, 0, 0x81, 0x97, CRubberband::kStitch},
        {ID_TOOL_FEED, 0, 0x82, 0x97, CRubberband::kFeed},
        {ID_TOOL_SYMMETRY, 13, 0x80, 0x90, CRubberband::kStraightLine},
        {ID_SHAPE_ARC, 13, 0x80, 0x92, CRubberband::kArc},
        {ID_TOOL_SELECT, 1, 0x80, 0x92, CRubberband::kArc},
    };
    for (const Row& row : rows) {
        Run(row.id);
        EXPECT_EQ(view->m_ToolState.m_ToolMode, row.mode) << row.id;
        EXPECT_EQ(view->m_ToolState.m_InputKind, row.input) << row.id;
        EXPECT_EQ(view->m_ToolState.m_ShapeKind, row.shape) << row.id;
        EXPECT_EQ(view->m_Rubberband.GetTool(), row.tool) << row.id;
    }
    // The closed shapes are committed closed.
    Run(ID_SHAPE_POLYGON);
    EXPECT_FALSE(view->m_OpenOutline);
}

TEST_F(ShapeTools, BasteAndCloseShowTheirNewState)
{
    Run(ID_TOOL_FEED);
    Run(ID_SHAPE_BASTE);
    EXPECT_TRUE(view->m_Baste);
    EXPECT_TRUE(view->m_Rubberband.GetBasteMode());
    EXPECT_TRUE(view->IsCommandChecked(static_cast<int>(ID_SHAPE_BASTE)));
    Run(ID_TOOL_STITCH);
    EXPECT_FALSE(view->m_Rubberband.GetBasteMode()) << "Stitch turns the baste mode off";

    Run(ID_SHAPE_STRAIGHT_LINE);
    ASSERT_TRUE(view->IsCommandEnabled(static_cast<int>(ID_SHAPE_CLOSE)));
    for (int i = 0; i < 3; ++i) {
        Run(ID_SHAPE_CLOSE);
        // Only the agreement between flag and check mark is tested, so the loop holds whichever
        // state Close starts in.
        EXPECT_EQ(view->m_OpenOutline, !view->IsCommandChecked(static_cast<int>(ID_SHAPE_CLOSE))) << i;
    }
}

TEST_F(ShapeTools, ClosingNoticesHideOnlyShownWindows)
{
    frame.shown[2] = true; // Reference
    view->HideReferenceWindow();
    // Hiding goes through a toggle, which would open a window that is already hidden. The count
    // must therefore stay at 1 after the second call.
    EXPECT_EQ(frame.toggles[2], 1);
    EXPECT_FALSE(frame.shown[2]);
    view->HideReferenceWindow();
    EXPECT_EQ(frame.toggles[2], 1) << "not shown: nothing";
    view->HidePropertyWindow();
    view->HideCodeSettingWindow();
    view->HideSequenceWindow();
    view->HideSnapSettingWindow();
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(frame.toggles[i], 0) << i;
    frame.shown[0] = frame.shown[1] = frame.shown[3] = frame.shown[4] = true;
    view->HidePropertyWindow();
    view->HideCodeSettingWindow();
    view->HideSequenceWindow();
    view->HideSnapSettingWindow();
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(frame.toggles[i], 1) << i;
}

TEST_F(ShapeTools, MeasureSegmentGivesMillimetresWithYUp)
{
    // Scale 0.025 mm per view unit: 100 view units are 2.5 mm.
    doc.m_Scale = 0.025;
    double length = 0, dx = 0, dy = 0, angle = 0;
    // The segment runs 100 units right and 100 up. View y grows downwards, so the drop from 16384
    // to 16284 gives a positive dy, and the length is 2.5 * sqrt(2), about 3.54 mm.
    view->MeasureSegment(16384, 16384, 16484, 16284, &length, &dx, &dy, &angle);
    EXPECT_NEAR(length, 2.5 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(dx, 2.5, 1e-9);
    EXPECT_NEAR(dy, 2.5, 1e-9);
    EXPECT_GE(angle, 0.0);
    EXPECT_LT(angle, 360.0);
    // Straight down by 200 units: 200 * 0.025 is 5 mm, with dy negative while the length stays
    // positive.
    view->MeasureSegment(16384, 16384, 16384, 16584, &length, &dx, &dy, &angle);
    EXPECT_NEAR(length, 5.0, 1e-9);
    EXPECT_NEAR(dx, 0.0, 1e-9);
    EXPECT_NEAR(dy, -5.0, 1e-9);
}

} // namespace
