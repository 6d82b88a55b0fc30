// The view's keys on the real widget, offscreen: Backspace takes drawn clicks back one
// by one, Enter acts as the right button, the right button ends or cancels drawing,
// the arrows step the selection 0.1 mm, and a digit opens the numeric dialog of the
// mode with the selected point's coordinates.
#include "ToolViewFixture.h"
#include "ViewTestSupport.h"
#include "document/AppServices.h"
#include "model/MachineTable.h"
#include "view/ViewKeyCodes.h"

#include <QAction>
#include <QCursor>
#include <QScrollBar>

namespace keys_test {

// What the drawing input holds: the punch records, the current point, the clicks, the
// rubber band's tool and the view's tool bytes.
struct InputState
{
    std::vector<std::tuple<int, int, int>> records;
    CPoint current;
    int clicks = 0;
    int tool = 0;
    BYTE inputKind = 0;
    BYTE shapeKind = 0;
    bool operator==(const InputState&) const = default;
};

InputState StateOf(const CQV518KView& view)
{
    InputState s;
    for (const CPunchPoint& p : view.m_Rubberband.GetPunchPoints())
        s.records.emplace_back(p.x, p.y, p.attribute);
    view.m_Rubberband.GetCurrentPoint(s.current);
    s.clicks = view.m_Rubberband.GetClickCount();
    s.tool = view.m_Rubberband.GetTool();
    s.inputKind = view.m_ToolState.m_InputKind;
    s.shapeKind = view.m_ToolState.m_ShapeKind;
    return s;
}

// The needle points without the view's selected flags, which are no part of the design.
CNeedlePointArray UnselectedPoints(const COutline& outline)
{
    CNeedlePointArray points = outline.m_NeedlePoints;
    for (CNeedlePoint& p : points)
        p.m_Selected = 0;
    return points;
}

// A deep copy of the outlines, compared field by field.
struct DesignCopy
{
    explicit DesignCopy(const CQV518KDoc& doc)
    {
        for (const auto& o : doc.m_Outlines) {
            outlines.push_back(*o);
            outlines.back().m_NeedlePoints = UnselectedPoints(*o);
        }
    }
    bool Matches(const CQV518KDoc& doc) const
    {
        if (doc.m_Outlines.size() != outlines.size())
            return false;
        for (size_t i = 0; i < outlines.size(); ++i) {
            const COutline& a = *doc.m_Outlines[i];
            const COutline& b = outlines[i];
            if (a.m_PunchPoints.size() != b.m_PunchPoints.size() ||
                !(UnselectedPoints(a) == b.m_NeedlePoints) || a.m_StartIndex != b.m_StartIndex ||
                a.m_EndIndex != b.m_EndIndex || a.m_StitchesEdited != b.m_StitchesEdited)
                return false;
            for (size_t k = 0; k < a.m_PunchPoints.size(); ++k)
                if (CPoint(a.m_PunchPoints[k]) != CPoint(b.m_PunchPoints[k]) ||
                    a.m_PunchPoints[k].attribute != b.m_PunchPoints[k].attribute)
                    return false;
        }
        return true;
    }
    std::vector<COutline> outlines;
};

// The change just made took one snapshot: undo gives `before` back, redo the change.
void ExpectUndoRedo(CQV518KDoc& doc, const DesignCopy& before, size_t snapshotsBefore)
{
    const DesignCopy after(doc);
    EXPECT_FALSE(before.Matches(doc)) << "nothing changed";
    ASSERT_EQ(static_cast<std::size_t>(doc.HistorySize()), snapshotsBefore + 1) << "one snapshot";
    doc.m_UndoIndex -= 1;
    doc.RestoreUndoStock(doc.m_UndoIndex);
    EXPECT_TRUE(before.Matches(doc)) << "undo";
    doc.m_UndoIndex += 1;
    doc.RestoreUndoStock(doc.m_UndoIndex);
    EXPECT_TRUE(after.Matches(doc)) << "redo";
}

// Frame services whose Input Point answers are scripted; each call is recorded.
struct NumericFrame : ScriptedFrame
{
    std::optional<SInputPoint> AskInputPoint(CQV518KView*, double scale, int kind) override
    {
        asked.push_back({kind, QString(), QString(), scale});
        return answer;
    }
    std::optional<SInputPoint> AskInputPointWithTexts(CQV518KView*, double scale, const QString& x,
                                                      const QString& y) override
    {
        asked.push_back({4, x, y, scale});
        return answer;
    }
    struct Ask
    {
        int kind;
        QString x;
        QString y;
        double scale;
    };
    std::optional<int> AskSelectDataType(CQV518KView*) override
    {
        dialogs.push_back("type");
        return dataType;
    }
    bool RunInputOutline(CQV518KView* view, double, int edit, bool) override
    {
        dialogs.push_back("outline " + std::to_string(edit) + " mode " +
                          std::to_string(view->m_ToolState.m_ToolMode));
        return true;
    }
    bool RunSewingDataList(CQV518KView* view, double) override
    {
        dialogs.push_back("list mode " + std::to_string(view->m_ToolState.m_ToolMode));
        return true;
    }
    std::vector<Ask> asked;
    std::optional<SInputPoint> answer;
    std::optional<int> dataType;
    std::vector<std::string> dialogs;
};

struct KeysFixture : ToolViewFixture
{
    // Also run again by table tests for each case: each starts on an empty design.
    void SetUp() override
    {
        doc.m_Outlines.clear();
        ToolViewFixture::SetUp();
        numeric.asked.clear();
        numeric.answer.reset();
        numeric.dataType.reset();
        numeric.dialogs.clear();
        view->SetFrameServices(&numeric);
    }
    // The clipboard is the application's: no test leaves outlines in it.
    void TearDown() override
    {
        GetAppServices().m_Clipboard.clear();
        ToolViewFixture::TearDown();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(view.get(), key, mods);
    }
    void RightClick(QPoint at) { QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, at); }
    // One outline in the design, selected as a whole or as one of its needle points.
    void AddSelectedLine(bool needlePoint)
    {
        doc.AddOutline(ToolPath({CPoint(0, 0), CPoint(800, 0)}, true, doc), true);
        doc.PushUndoStock();
        if (needlePoint) {
            view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
            CSelectObject entry(CSelectObject::kNeedlePoints, 0);
            entry.m_pIndices = CUIntArray{0};
            doc.m_Outlines.Edit(0).m_NeedlePoints[0].m_Selected = 1;
            view->m_Selecter.m_aSelection.push_back(std::move(entry));
        } else {
            view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, 0);
        }
    }
    NumericFrame numeric;
};

// Line vertex, arc, line vertex: each Backspace takes one click back, so the input
// passes through the states the clicks made, in reverse, and the tool follows the
// element removed: Straight Line after the vertex, Arc after the arc's end (its middle
// pending again) and after the middle, Straight Line after the first vertex.
TEST_F(KeysFixture, BackspacesWalkTheClicksBackAndTheToolFollows)
{
    Run(ID_SHAPE_STRAIGHT_LINE);
    Click(QPoint(100, 150));
    const InputState start = StateOf(*view);
    Click(QPoint(160, 150));
    Run(ID_SHAPE_ARC);
    const InputState arcTool = StateOf(*view);
    Click(QPoint(200, 110));
    const InputState middle = StateOf(*view);
    Click(QPoint(240, 150));
    const InputState arcEnd = StateOf(*view);
    Run(ID_SHAPE_STRAIGHT_LINE);
    Click(QPoint(300, 150));
    ASSERT_EQ(view->m_Rubberband.GetClickCount(), 5);

    Key(Qt::Key_Backspace);
    InputState s = StateOf(*view);
    EXPECT_EQ(s.shapeKind, CToolState::kShapeStraightLine);
    s.tool = arcEnd.tool;
    s.shapeKind = arcEnd.shapeKind;
    EXPECT_EQ(s, arcEnd) << "the last vertex goes";

    Key(Qt::Key_Backspace);
    EXPECT_EQ(StateOf(*view), middle) << "the arc's end goes, its middle pending";
    EXPECT_EQ(view->m_ToolState.m_ShapeKind, CToolState::kShapeArc);

    Key(Qt::Key_Space);
    EXPECT_EQ(StateOf(*view), arcTool) << "the pending middle goes";

    Key(Qt::Key_Backspace);
    s = StateOf(*view);
    EXPECT_EQ(s.tool, CRubberband::kStraightLine);
    EXPECT_EQ(s.shapeKind, CToolState::kShapeStraightLine);
    EXPECT_EQ(s, start) << "back at the start point";

    // The start point goes last, and more keys change nothing.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(view->m_Rubberband.GetClickCount(), 0);
    EXPECT_TRUE(view->m_Rubberband.GetPunchPoints().empty());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDrawing);
    EXPECT_EQ(Outlines(), 0u);
}

// A smooth arc's end is two counts (its middle is computed): one Backspace takes both,
// and clicking the same end again gives the same smooth arc.
TEST_F(KeysFixture, BackspaceTakesASmoothArcBackWhole)
{
    Run(ID_SHAPE_ARC);
    Click(QPoint(100, 150));
    Click(QPoint(140, 110));
    Click(QPoint(180, 150));
    Run(ID_SHAPE_SMOOTH_ARC);
    ASSERT_TRUE(view->m_Rubberband.GetSmoothArc());
    const InputState firstArc = StateOf(*view);
    Click(QPoint(260, 150));
    const InputState smooth = StateOf(*view);
    ASSERT_EQ(smooth.clicks, firstArc.clicks + 2);
    ASSERT_EQ(smooth.records.size(), firstArc.records.size() + 2);

    Key(Qt::Key_Backspace);
    EXPECT_EQ(StateOf(*view), firstArc);
    Click(QPoint(260, 150));
    EXPECT_EQ(StateOf(*view), smooth);
}

// Switching Smooth Arc on between an arc's middle and end forgets the middle.
TEST_F(KeysFixture, SmoothArcOnForgetsAPendingMiddle)
{
    Run(ID_SHAPE_ARC);
    Click(QPoint(100, 150));
    Click(QPoint(140, 110));
    Click(QPoint(180, 150));
    const InputState arcEnd = StateOf(*view);
    Click(QPoint(220, 190));
    ASSERT_EQ(view->m_Rubberband.GetClickCount(), arcEnd.clicks + 1);
    Run(ID_SHAPE_SMOOTH_ARC);
    EXPECT_EQ(StateOf(*view), arcEnd);
}

// With Continue the input starts at the last outline's end; taking its only click back
// keeps that start.
TEST_F(KeysFixture, BackspaceKeepsTheContinueStart)
{
    doc.AddOutline(ToolPath({CPoint(30000, 30000), CPoint(31000, 30000)}, false, doc), true);
    Run(ID_SHAPE_STRAIGHT_LINE);
    Run(ID_TOOL_CONTINUE);
    ASSERT_EQ(view->m_Rubberband.GetClickCount(), 1);
    const InputState start = StateOf(*view);
    CPoint end;
    doc.m_Outlines.back()->GetEndPoint(end);
    EXPECT_EQ(start.current, end);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(StateOf(*view), start);
}

// The right button and Enter end drawing alike: with one point the input is dropped and
// Select returns even with Continue on; a complete path is committed, and with Continue
// the drawing goes on.
TEST_F(KeysFixture, RightButtonAndEnterEndDrawingAlike)
{
    struct Case
    {
        bool enter;
        bool keepDrawing;
        int clicks;
        size_t outlines;
        BYTE mode;
    };
    const Case cases[] = {
        {false, true, 1, 0, CToolState::kModeSelect},  {true, true, 1, 0, CToolState::kModeSelect},
        {false, false, 3, 1, CToolState::kModeSelect}, {true, false, 3, 1, CToolState::kModeSelect},
        {false, true, 3, 1, CToolState::kModeDrawing}, {true, true, 3, 1, CToolState::kModeDrawing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "enter " << c.enter << " continue " << c.keepDrawing << " clicks " << c.clicks);
        SetUp();
        Run(ID_SHAPE_STRAIGHT_LINE);
        if (c.keepDrawing)
            Run(ID_TOOL_CONTINUE);
        for (int i = 0; i < c.clicks; ++i)
            Click(QPoint(100 + 50 * i, 100 + 20 * (i % 2)));
        const size_t snapshots = Snapshots();
        if (c.enter)
            Key(Qt::Key_Return);
        else
            RightClick(QPoint(300, 250));
        EXPECT_EQ(Outlines(), c.outlines);
        EXPECT_EQ(Snapshots(), snapshots + c.outlines);
        EXPECT_EQ(view->m_ToolState.m_ToolMode, c.mode);
        if (c.mode == CToolState::kModeSelect) {
            EXPECT_EQ(view->m_Rubberband.GetClickCount(), 0) << "nothing left of the input";
        }
        TearDown();
    }
    SetUp();
}

// Esc drops the drawing input and keeps the tool.
TEST_F(KeysFixture, EscapeDropsTheInput)
{
    Run(ID_SHAPE_STRAIGHT_LINE);
    Click(QPoint(100, 100));
    Click(QPoint(150, 100));
    Key(Qt::Key_Escape);
    EXPECT_EQ(view->m_Rubberband.GetClickCount(), 0);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDrawing);
    EXPECT_EQ(Outlines(), 0u);
}

// At scale 0.025 mm per view unit an arrow moves the selection (int)(0.1 / 0.025) = 4
// view units, 8 model units, each way; every step is one snapshot.
TEST_F(KeysFixture, ArrowsStepTheSelectionATenthOfAMillimetre)
{
    ASSERT_EQ(doc.m_Scale, 0.025);
    struct Step
    {
        Qt::Key key;
        int dx;
        int dy;
    };
    const Step steps[] = {
        {Qt::Key_Left, -8, 0}, {Qt::Key_Right, 8, 0}, {Qt::Key_Up, 0, -8}, {Qt::Key_Down, 0, 8}};
    for (bool needlePoint : {false, true}) {
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "needle point " << needlePoint << " key " << step.key);
            SetUp();
            AddSelectedLine(needlePoint);
            const DesignCopy before(doc);
            const size_t snapshots = Snapshots();
            ASSERT_FALSE(before.outlines[0].m_NeedlePoints.empty());
            Key(step.key);
            ASSERT_FALSE(doc.m_Outlines[0]->m_NeedlePoints.empty());
            const CNeedlePoint& moved = doc.m_Outlines[0]->m_NeedlePoints[0];
            EXPECT_EQ(moved.x, before.outlines[0].m_NeedlePoints[0].x + step.dx);
            EXPECT_EQ(moved.y, before.outlines[0].m_NeedlePoints[0].y + step.dy);
            if (!needlePoint) {
                EXPECT_EQ(doc.m_Outlines[0]->m_PunchPoints[1].x, 800 + step.dx);
            }
            ExpectUndoRedo(doc, before, snapshots);
            TearDown();
        }
    }
    SetUp();
}

// With nothing selected an arrow scrolls the view one line instead.
TEST_F(KeysFixture, ArrowWithoutSelectionScrolls)
{
    QScrollBar* bar = view->horizontalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int at = bar->value();
    const size_t snapshots = Snapshots();
    Key(Qt::Key_Right);
    EXPECT_EQ(bar->value(), at + bar->singleStep());
    Key(Qt::Key_Left);
    EXPECT_EQ(bar->value(), at);
    EXPECT_EQ(Snapshots(), snapshots);
}

// A digit with one needle point selected opens Input Point in mode 4 with the point's
// coordinates in millimetres from the model origin (16384, 16384), Y upward: at view
// (16424, 16344) and 0.025 mm per unit both are +1.00; at the origin 0.00. The point
// moves to the typed position.
TEST_F(KeysFixture, DigitShowsTheSelectedPointAndMovesItThere)
{
    struct Case
    {
        CPoint view;
        const char* x;
        const char* y;
    };
    const Case cases[] = {{CPoint(16424, 16344), "+1.00", "+1.00"},
                          {CPoint(16384, 16384), "0.00", "0.00"},
                          {CPoint(16344, 16424), "-1.00", "-1.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SetUp();
        CNeedlePointArray points(2);
        // Model units: 2 v - 32768 of the view unit v.
        points[0].x = 2 * c.view.x - 32768;
        points[0].y = 2 * c.view.y - 32768;
        points[1].x = points[0].x + 400;
        points[1].y = points[0].y;
        COutline stitches;
        stitches.m_DataType = COutline::kDataStitchOnly;
        stitches.m_NeedlePoints = points;
        doc.AddOutline(std::move(stitches), true);
        doc.PushUndoStock();
        view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
        CSelectObject entry(CSelectObject::kNeedlePoints, 0);
        entry.m_pIndices = CUIntArray{0};
        view->m_Selecter.m_aSelection.push_back(std::move(entry));
        numeric.answer = CFrameServices::SInputPoint{16400, 16300, false};
        const DesignCopy before(doc);
        const size_t snapshots = Snapshots();
        Key(Qt::Key_1);
        ASSERT_EQ(numeric.asked.size(), 1u);
        EXPECT_EQ(numeric.asked[0].kind, 4);
        EXPECT_EQ(numeric.asked[0].x, QString::fromLatin1(c.x));
        EXPECT_EQ(numeric.asked[0].y, QString::fromLatin1(c.y));
        EXPECT_EQ(numeric.asked[0].scale, 0.025);
        EXPECT_EQ(CPoint(doc.m_Outlines[0]->m_NeedlePoints[0]), CPoint(32, -168));
        ExpectUndoRedo(doc, before, snapshots);
        TearDown();
    }
    SetUp();
}

// Two points selected: the dialog offers relative entry only (mode 3) and both move by
// the typed offset; the keypad's digits open it too. Without a dialog nothing happens.
TEST_F(KeysFixture, DigitWithSeveralPointsMovesThemRelatively)
{
    AddSelectedLine(true);
    CSelectObject& entry = view->m_Selecter.m_aSelection.front();
    const size_t last = doc.m_Outlines[0]->m_NeedlePoints.size() - 1;
    entry.m_pIndices->push_back(static_cast<UINT>(last));
    const DesignCopy before(doc);
    const size_t snapshots = Snapshots();
    Key(Qt::Key_5);
    EXPECT_TRUE(before.Matches(doc)) << "cancelled";
    EXPECT_EQ(Snapshots(), snapshots);
    numeric.answer = CFrameServices::SInputPoint{40, -20, true};
    Key(Qt::Key_7, Qt::KeypadModifier);
    ASSERT_EQ(numeric.asked.size(), 2u);
    EXPECT_EQ(numeric.asked[1].kind, 3);
    const auto& moved = doc.m_Outlines[0]->m_NeedlePoints;
    const auto& was = before.outlines[0].m_NeedlePoints;
    EXPECT_EQ(CPoint(moved[0]), CPoint(was[0].x + 80, was[0].y - 40));
    EXPECT_EQ(CPoint(moved[last]), CPoint(was[last].x + 80, was[last].y - 40));
    ExpectUndoRedo(doc, before, snapshots);
}

// A digit while drawing types the next point: relative to the current one.
TEST_F(KeysFixture, DigitWhileDrawingAddsTheTypedPoint)
{
    Run(ID_SHAPE_STRAIGHT_LINE);
    Click(QPoint(100, 100));
    CPoint start;
    view->m_Rubberband.GetCurrentPoint(start);
    numeric.answer = CFrameServices::SInputPoint{400, 0, true};
    Key(Qt::Key_2);
    ASSERT_EQ(numeric.asked.size(), 1u);
    EXPECT_EQ(numeric.asked[0].kind, 1);
    EXPECT_EQ(view->m_Rubberband.GetClickCount(), 2);
    CPoint now;
    view->m_Rubberband.GetCurrentPoint(now);
    EXPECT_EQ(now, CPoint(start.x + 400, start.y));
}

// Delete in Select Point mode deletes the selected points and stays in that mode.
TEST_F(KeysFixture, DeleteKeepsSelectPointMode)
{
    AddSelectedLine(true);
    const size_t count = doc.m_Outlines[0]->m_NeedlePoints.size();
    const DesignCopy before(doc);
    const size_t snapshots = Snapshots();
    Key(Qt::Key_Delete);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPoint);
    ASSERT_EQ(Outlines(), 1u);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), count - 1);
    ExpectUndoRedo(doc, before, snapshots);
}

// Shift pressed in placing (mode 20) moves the frame to its reference at once, as a
// move with Shift held would, and its release brings it back to the cursor; while
// inserting (mode 35) the keys wait for the next move.
TEST_F(KeysFixture, ShiftMovesThePlacingFrameAtOnceExceptWhenInserting)
{
    for (bool inserting : {false, true}) {
        SCOPED_TRACE(inserting);
        SetUp();
        AddSelectedLine(false);
        COutlineArray clipboard;
        clipboard.push_back(std::make_unique<COutline>(*doc.m_Outlines[0]));
        GetAppServices().m_Clipboard.Set(std::move(clipboard));
        const QPoint at(120, 90);
        QCursor::setPos(Port()->mapToGlobal(at));
        // The platform posts the move the pointer made: it is delivered here, not in a
        // later case's event loop (where it would come as a move no one made).
        QCoreApplication::processEvents();
        if (Port()->mapFromGlobal(QCursor::pos()) != at)
            GTEST_SKIP() << "the platform does not place the cursor";
        Run(inserting ? ID_EDIT_INSERT : ID_EDIT_PASTE);
        ASSERT_EQ(view->m_ToolState.m_ToolMode,
                  inserting ? CToolState::kModeInsertPending : CToolState::kModePlacePending);
        view->OnMouseMove(0, CPoint(at.x(), at.y()));
        Port()->repaint();
        const QImage plain = view->BackBuffer().copy();
        QTest::keyPress(view.get(), Qt::Key_Shift);
        Port()->repaint();
        const QImage shifted = view->BackBuffer().copy();
        QTest::keyRelease(view.get(), Qt::Key_Shift);
        Port()->repaint();
        if (inserting) {
            EXPECT_EQ(shifted, plain);
            TearDown();
            continue;
        }
        EXPECT_NE(shifted, plain);
        EXPECT_EQ(view->BackBuffer(), plain) << "released: back at the cursor";
        view->OnMouseMove(CQV518KView::MK_SHIFT, CPoint(at.x(), at.y()));
        Port()->repaint();
        EXPECT_EQ(view->BackBuffer(), shifted) << "as a move with Shift";
        TearDown();
    }
    SetUp();
}

// A digit with one outline selected in Select: an outline of punch points asks which
// data to show, then edits its punch points (mode 33 while the dialog runs) or lists its
// sewing data (mode 34); stitch data go straight to the list. Select returns after.
TEST_F(KeysFixture, DigitInSelectOpensTheOutlineDialogs)
{
    struct Case
    {
        bool stitchOnly;
        std::optional<int> choice;
        std::vector<std::string> dialogs;
    };
    const Case cases[] = {
        {false, std::nullopt, {"type"}},
        {false, 0, {"type", "outline 1 mode 33"}},
        {false, 1, {"type", "list mode 34"}},
        {true, std::nullopt, {"list mode 34"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogs.back());
        SetUp();
        AddSelectedLine(false);
        if (c.stitchOnly)
            doc.m_Outlines.Edit(0).m_DataType = COutline::kDataStitchOnly;
        numeric.dataType = c.choice;
        Key(Qt::Key_3);
        EXPECT_EQ(numeric.dialogs, c.dialogs);
        EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
        TearDown();
    }
    SetUp();
}

// In Rotate By Point a digit types the centre: the rotation starts about it as after
// the centre's click.
TEST_F(KeysFixture, DigitTypesTheRotationCentre)
{
    AddSelectedLine(false);
    Run(ID_MODIFY_ROTATE_BY_POINT);
    ASSERT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeRotateByPoint);
    Key(Qt::Key_4);
    EXPECT_EQ(view->m_DataEditor.m_ClickCount, 0) << "cancelled";
    numeric.answer = CFrameServices::SInputPoint{16500, 16400, false};
    Key(Qt::Key_4);
    ASSERT_EQ(numeric.asked.size(), 2u);
    EXPECT_EQ(numeric.asked[1].kind, 2);
    EXPECT_EQ(view->m_DataEditor.m_ClickCount, 1);
    EXPECT_EQ(view->m_DataEditor.m_ClickPoint1, CPoint(16500, 16400));
    EXPECT_TRUE(view->m_Rubberband.IsRotationHandleShown());
    Key(Qt::Key_4);
    EXPECT_EQ(numeric.asked.size(), 2u) << "the centre is typed once";
}

// Enter on search results: before any step it ends the search and returns to Select;
// on a current hit it selects that needle point in Select Point and keeps the results.
TEST_F(KeysFixture, EnterTakesTheCurrentSearchHit)
{
    for (bool stepped : {false, true}) {
        SCOPED_TRACE(stepped);
        SetUp();
        AddSelectedLine(false);
        view->m_Selecter.ClearSelection(true);
        view->m_ToolState.m_ToolMode = CToolState::kModeSearchResult;
        CDataEditor& ed = view->m_DataEditor;
        ed.m_SearchResults.push_back(CSearchResult{0, 0, CUIntArray{1, 2}});
        ed.m_CurResult = stepped ? 0 : -1;
        ed.m_CurIndex = stepped ? 1 : -1;
        Key(Qt::Key_Enter);
        if (!stepped) {
            EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
            EXPECT_TRUE(ed.m_SearchResults.empty());
            EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
        } else {
            EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPoint);
            EXPECT_EQ(ed.m_SearchResults.size(), 1u);
            ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
            const CSelectObject& entry = view->m_Selecter.m_aSelection.front();
            EXPECT_EQ(entry.m_nKind, CSelectObject::kNeedlePoints);
            ASSERT_TRUE(entry.m_pIndices.has_value());
            EXPECT_EQ(*entry.m_pIndices, CUIntArray{2});
            EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[2].m_Selected, 1);
        }
        TearDown();
    }
    SetUp();
}

// Insert in Select takes its snapshot at once, though the placing click changes the
// design only later.
TEST_F(KeysFixture, InsertKeyCommitsBeforePlacing)
{
    AddSelectedLine(false);
    COutlineArray clipboard;
    clipboard.push_back(std::make_unique<COutline>(*doc.m_Outlines[0]));
    GetAppServices().m_Clipboard.Set(std::move(clipboard));
    const size_t snapshots = Snapshots();
    Key(Qt::Key_Insert);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeInsertPending);
    EXPECT_EQ(Snapshots(), snapshots + 1);
    EXPECT_EQ(Outlines(), 1u);
}

// A shortcut of the window on Delete (the frame's Edit menu has one) leaves the key to
// the view: in Select Point the points go by the key's rule and the mode stays.
TEST_F(KeysFixture, DeleteReachesTheViewBeforeAShortcut)
{
    AddSelectedLine(true);
    int triggered = 0;
    QAction shortcut(view.get());
    shortcut.setShortcut(QKeySequence::Delete);
    QObject::connect(&shortcut, &QAction::triggered, [&] { ++triggered; });
    view->addAction(&shortcut);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    const size_t count = doc.m_Outlines[0]->m_NeedlePoints.size();
    Key(Qt::Key_Delete);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), count - 1);
    view->removeAction(&shortcut);
}

// The sewing area's move typed while placing it is the placing: the next command leaves
// it there. A move given up with the right button leaves the area where it stood.
TEST_F(KeysFixture, ATypedSewingAreaMoveStaysAndOneGivenUpChangesNothing)
{
    const CAreaMachineCatalogue catalogue;
    doc.m_MachineSelecter.SelectMachine(1, doc.m_Scale);
    ASSERT_TRUE(doc.m_MachineSelecter.IsMachineSelected());
    ASSERT_FALSE(doc.m_MachineSelecter.m_NoHoop);
    ASSERT_TRUE(doc.m_MachineSelecter.MoveHoopTo(16384, 16384, kHoopRefCentre));
    const CRect area = doc.m_MachineSelecter.GetSewingRect();

    view->m_Selecter.BeginSewingAreaMove(*view);
    ASSERT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModePlaceHoop);
    numeric.answer = CFrameServices::SInputPoint{40, -20, true};
    Key(Qt::Key_1);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    const CRect moved = doc.m_MachineSelecter.GetSewingRect();
    EXPECT_EQ(moved, CRect(area.left + 40, area.top - 20, area.right + 40, area.bottom - 20));
    EXPECT_TRUE(view->OnCommand(static_cast<int>(ID_TOOL_SELECT_POINT)));
    EXPECT_EQ(doc.m_MachineSelecter.GetSewingRect(), moved);

    EXPECT_TRUE(view->OnCommand(static_cast<int>(ID_TOOL_SELECT)));
    view->m_Selecter.BeginSewingAreaMove(*view);
    ASSERT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModePlaceHoop);
    RightClick(QPoint(30, 30));
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_EQ(doc.m_MachineSelecter.GetSewingRect(), moved);
    EXPECT_EQ(doc.m_MachineSelecter.GetMachineIndex(), 1);
}

} // namespace keys_test
