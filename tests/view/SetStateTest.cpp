#include "document/AppServices.h"
#include "document/QV518KDoc.h"
#include "model/MachineTable.h"
#include "model/Outline.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The command states are worked by hand from the rules: each row names the tool state
// and the selection, and what the update handlers then show for a few commands.

namespace {

// An outline of punch points (data type 1) through the given view-unit-free model
// points, open or closed, with a run of needle points along it (Running stitches).
COutline SetStatePath(std::vector<CPoint> points, short kind, int needles)
{
    COutline outline;
    outline.m_DataType = COutline::kDataOutline;
    outline.m_Kind = kind;
    outline.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    for (size_t i = 0; i < points.size(); ++i)
        outline.m_PunchPoints.emplace_back(points[i].x, points[i].y, i == 0 ? PP_START : PP_LINE);
    if (kind == COutline::kKindClosed)
        outline.m_PunchPoints.emplace_back(0, 0, PP_CLOSING_LINE);
    for (int i = 0; i < needles; ++i) {
        CNeedlePoint np;
        np.x = points.front().x + i * 100;
        np.y = points.front().y;
        np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(np);
    }
    outline.UpdateGeometry();
    return outline;
}

// Stitch data (data type 4): count needle points in a row.
COutline SetStateStitches(int y, int count)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    for (int i = 0; i < count; ++i) {
        CNeedlePoint np;
        np.x = i * 200;
        np.y = y;
        np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(np);
    }
    outline.UpdateGeometry();
    return outline;
}

CSelectObject SetStateEntry(BYTE kind, WORD outline, std::vector<UINT> indices = {})
{
    CSelectObject entry(kind, outline);
    if (kind == CSelectObject::kPunchPoints || kind == CSelectObject::kNeedlePoints)
        entry.m_pIndices = CUIntArray(indices.begin(), indices.end());
    return entry;
}

// The outlines of the fixture's design, by index.
enum SetStateOutline : WORD
{
    kOpen3 = 0,   // open path of 3 punch points, 5 needle points
    kOpen2 = 1,   // open path of 2 punch points, no needle points
    kStitchA = 2, // stitch data, 11 needle points
    kStitchB = 3, // stitch data, 4 needle points
    kClosed4 = 4, // closed path of 4 vertices, no needle points
    kCircle = 5,  // centre circle, no needle points
};

struct SetStateFixture : ::testing::Test
{
    void SetUp() override
    {
        // Paste and Insert follow the application's clipboard: empty, whatever ran before.
        GetAppServices().m_Clipboard.clear();
        CZoomView::SetScreenMillimetresPerPixel(0.25);
        doc.OnNewDocument();
        doc.SetTitle(QStringLiteral("States"));
        doc.AddOutline(SetStatePath({{0, 0}, {1000, 0}, {1000, 1000}}, COutline::kKindOpen, 5), false);
        doc.AddOutline(SetStatePath({{0, 2000}, {1000, 2000}}, COutline::kKindOpen, 0), false);
        doc.AddOutline(SetStateStitches(3000, 11), false);
        doc.AddOutline(SetStateStitches(4000, 4), false);
        doc.AddOutline(
            SetStatePath({{0, 5000}, {1000, 5000}, {1000, 6000}, {0, 6000}}, COutline::kKindClosed, 0),
            false);
        COutline circle;
        circle.m_Kind = COutline::kKindCircle;
        circle.m_PunchPoints = {CPunchPoint(-3000, -3000, PP_START),
                                CPunchPoint(-2000, -3000, PP_CIRCLE_CENTRE)};
        circle.UpdateGeometry();
        doc.AddOutline(circle, false);
        view = std::make_unique<CQV518KView>(doc);
        view->resize(400, 300);
        view->show();
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        view.reset();
        GetAppServices().m_Clipboard.clear();
        CZoomView::SetScreenMillimetresPerPixel(0);
    }

    // Replaces the selection and the tool state, then recomputes as a command would.
    void Select(BYTE mode, std::vector<CSelectObject> entries, UINT lastCmd = 0)
    {
        view->m_ToolState.m_ToolMode = mode;
        view->m_Selecter.m_aSelection = CSelectArray(entries.begin(), entries.end());
        view->m_SetState.Update(lastCmd);
    }
    bool Enabled(UINT id) const { return view->IsCommandEnabled(static_cast<int>(id)); }
    bool Checked(UINT id) const { return view->IsCommandChecked(static_cast<int>(id)); }
    const SButtonFlag& Stored(UINT id) const { return view->m_CommandStates.at(id); }

    PlatformSandbox sandbox;
    CQV518KDoc doc;
    std::unique_ptr<CQV518KView> view;
};

struct SetStateRow
{
    const char* name;
    BYTE mode;
    std::vector<CSelectObject> selection;
    std::vector<UINT> enabled;
    std::vector<UINT> disabled;
};

void ExpectSetStateRows(SetStateFixture& f, const std::vector<SetStateRow>& rows)
{
    for (const SetStateRow& row : rows) {
        SCOPED_TRACE(row.name);
        f.Select(row.mode, row.selection);
        for (UINT id : row.enabled)
            EXPECT_TRUE(f.Enabled(id)) << id << " enabled";
        for (UINT id : row.disabled)
            EXPECT_FALSE(f.Enabled(id)) << id << " disabled";
    }
}

const std::vector<UINT> kSetStateTransforms = {ID_MODIFY_RESIZE,
                                               ID_MODIFY_FLIP_VERTICALLY,
                                               ID_MODIFY_FLIP_HORIZONTALLY,
                                               ID_MODIFY_FLIP_BY_REFERENCE_LINE,
                                               ID_MODIFY_ROTATE_P30,
                                               ID_MODIFY_ROTATE_M30,
                                               ID_MODIFY_ROTATE_P45,
                                               ID_MODIFY_ROTATE_M45,
                                               ID_MODIFY_ROTATE_P60,
                                               ID_MODIFY_ROTATE_M60,
                                               ID_MODIFY_ROTATE_P90,
                                               ID_MODIFY_ROTATE_M90,
                                               ID_MODIFY_ROTATE_P180,
                                               ID_MODIFY_ROTATE_M180,
                                               ID_MODIFY_ROTATE_OTHER,
                                               ID_MODIFY_ROTATE_BY_DRAG,
                                               ID_MODIFY_ROTATE_BY_POINT,
                                               ID_MODIFY_OFFSET,
                                               ID_MODIFY_COPY_TO,
                                               ID_MODIFY_MIRROR_COPY,
                                               ID_MODIFY_MOVE_TO,
                                               ID_MODIFY_PIVOT,
                                               ID_MODIFY_ALIGN_LEFT,
                                               ID_MODIFY_ALIGN_RIGHT,
                                               ID_MODIFY_ALIGN_TOP,
                                               ID_MODIFY_ALIGN_BOTTOM,
                                               ID_MODIFY_ALIGN_CENTER,
                                               ID_MODIFY_ALIGN_ORIGIN};

std::vector<UINT> SetStateJoin(std::vector<UINT> a, const std::vector<UINT>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The selection decides the clipboard, delete and transform commands: nothing selected
// leaves them all off; needle points may be copied but not cut or duplicated; two
// punch points may only be deleted; the stitch commands ask for outlines of punch
// points with or without stitches.
TEST_F(SetStateFixture, SelectionKindDecidesTheEditAndTransformCommands)
{
    const std::vector<UINT> pointCommands = {ID_MODIFY_DIVIDE, ID_MODIFY_CONNECT, ID_MODIFY_ADD_PUNCH_POINT,
                                             ID_MODIFY_SMOOTH, ID_MODIFY_CUSP};
    ExpectSetStateRows(
        *this, {
                   {"nothing selected",
                    1,
                    {},
                    {ID_EDIT_SELECT_ALL, ID_EDIT_SEARCH, ID_MODIFY_SWAP_START_END, ID_FILE_IMPORT,
                     ID_FILE_WRITE_MACHINE_MEDIA, ID_FILE_WRITE_ROM, ID_TOOL_MEASURE},
                    SetStateJoin({ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DUPLICATE, ID_EDIT_DELETE, ID_EDIT_PASTE,
                                  ID_EDIT_INSERT, ID_STITCH_CLEAR_STITCH, ID_STITCH_GENERATE_SELECT,
                                  ID_STITCH_CLEAR_OUTLINE, ID_MODIFY_CONCATENATE, ID_MODIFY_CHANGE_DATA_TYPE,
                                  ID_MODIFY_ADD_POINT},
                                 kSetStateTransforms)},
                   {"an open path with stitches",
                    1,
                    {SetStateEntry(CSelectObject::kOutline, kOpen3)},
                    SetStateJoin({ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DUPLICATE, ID_EDIT_DELETE,
                                  ID_STITCH_CLEAR_STITCH, ID_STITCH_CLEAR_OUTLINE, ID_MODIFY_CONCATENATE,
                                  ID_MODIFY_GENERATE_BY_STITCH_NUMBER, ID_MODIFY_SWAP_START_END},
                                 kSetStateTransforms),
                    {ID_EDIT_PASTE, ID_EDIT_INSERT, ID_STITCH_GENERATE_SELECT, ID_MODIFY_SET_START_END,
                     ID_MODIFY_ALIGN_SEWING_AREA_CENTER, ID_MODIFY_CHANGE_DATA_TYPE}},
                   {"a closed path without stitches: generate, but no Pivot (no stitches) or Concatenate",
                    1,
                    {SetStateEntry(CSelectObject::kOutline, kClosed4)},
                    {ID_STITCH_GENERATE_SELECT, ID_MODIFY_OFFSET, ID_MODIFY_ROTATE_P90,
                     ID_MODIFY_GENERATE_BY_STITCH_NUMBER},
                    {ID_STITCH_CLEAR_STITCH, ID_STITCH_CLEAR_OUTLINE, ID_MODIFY_PIVOT, ID_MODIFY_CONCATENATE,
                     ID_MODIFY_SET_START_END}},
                   {"a circle: start and end point may be set",
                    1,
                    {SetStateEntry(CSelectObject::kOutline, kCircle)},
                    {ID_MODIFY_SET_START_END},
                    {ID_MODIFY_GENERATE_BY_STITCH_NUMBER, ID_MODIFY_CONCATENATE}},
                   {"stitch data: no Offset (no punch points), no stitch commands",
                    1,
                    {SetStateEntry(CSelectObject::kOutline, kStitchA)},
                    {ID_MODIFY_PIVOT, ID_MODIFY_ROTATE_P45, ID_EDIT_CUT},
                    {ID_MODIFY_OFFSET, ID_STITCH_CLEAR_STITCH, ID_STITCH_GENERATE_SELECT,
                     ID_STITCH_CLEAR_OUTLINE, ID_MODIFY_CONCATENATE, ID_MODIFY_GENERATE_BY_STITCH_NUMBER}},
                   {"one needle point",
                    3,
                    {SetStateEntry(CSelectObject::kNeedlePoints, kStitchA, {5})},
                    {ID_EDIT_COPY, ID_EDIT_DELETE, ID_MODIFY_CHANGE_DATA_TYPE, ID_MODIFY_DIVIDE},
                    SetStateJoin({ID_EDIT_CUT, ID_EDIT_DUPLICATE, ID_EDIT_INSERT, ID_MODIFY_CONNECT,
                                  ID_MODIFY_ADD_PUNCH_POINT, ID_MODIFY_SMOOTH, ID_MODIFY_CUSP,
                                  ID_MODIFY_SWAP_START_END},
                                 kSetStateTransforms)},
                   {"the first needle point joins, but does not divide",
                    3,
                    {SetStateEntry(CSelectObject::kNeedlePoints, kStitchA, {0})},
                    {ID_MODIFY_CONNECT},
                    {ID_MODIFY_DIVIDE}},
                   {"two punch points",
                    2,
                    {SetStateEntry(CSelectObject::kPunchPoints, kOpen3, {1, 2})},
                    {ID_EDIT_DELETE},
                    SetStateJoin(SetStateJoin({ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DUPLICATE,
                                               ID_MODIFY_CHANGE_DATA_TYPE},
                                              pointCommands),
                                 kSetStateTransforms)},
                   {"two punch points in two entries",
                    2,
                    {SetStateEntry(CSelectObject::kPunchPoints, kOpen3, {1}),
                     SetStateEntry(CSelectObject::kPunchPoints, kClosed4, {2})},
                    {ID_EDIT_DELETE},
                    pointCommands},
                   {"the middle vertex of an open path: insert after it, divide there, no join",
                    2,
                    {SetStateEntry(CSelectObject::kPunchPoints, kOpen3, {1})},
                    {ID_MODIFY_ADD_PUNCH_POINT, ID_MODIFY_DIVIDE, ID_EDIT_DELETE},
                    {ID_MODIFY_CONNECT, ID_EDIT_COPY}},
                   {"the last vertex of an open path: joins, nothing after it to insert into",
                    2,
                    {SetStateEntry(CSelectObject::kPunchPoints, kOpen3, {2})},
                    {ID_MODIFY_CONNECT},
                    {ID_MODIFY_ADD_PUNCH_POINT, ID_MODIFY_DIVIDE}},
                   {"a punch-point entry without points",
                    2,
                    {SetStateEntry(CSelectObject::kPunchPoints, kOpen3, {})},
                    {ID_EDIT_DELETE},
                    pointCommands},
               });
}

// Concatenate joins open paths and stitch data: a single path needs three punch points,
// two stitch-data outlines always join, a closed path never does.
TEST_F(SetStateFixture, ConcatenateTakesOpenPathsAndStitchData)
{
    struct
    {
        const char* name;
        std::vector<CSelectObject> selection;
        bool expected;
    } const rows[] = {
        {"nothing", {}, false},
        {"one open path of 3 punch points", {SetStateEntry(CSelectObject::kOutline, kOpen3)}, true},
        {"one open path of 2 punch points", {SetStateEntry(CSelectObject::kOutline, kOpen2)}, false},
        {"one stitch data", {SetStateEntry(CSelectObject::kOutline, kStitchA)}, false},
        {"two stitch data",
         {SetStateEntry(CSelectObject::kOutline, kStitchA), SetStateEntry(CSelectObject::kOutline, kStitchB)},
         true},
        {"an open path of 2 punch points and stitch data",
         {SetStateEntry(CSelectObject::kOutline, kOpen2), SetStateEntry(CSelectObject::kOutline, kStitchA)},
         true},
        {"stitch data and a closed path",
         {SetStateEntry(CSelectObject::kOutline, kStitchA), SetStateEntry(CSelectObject::kOutline, kClosed4)},
         false},
        {"points, not outlines", {SetStateEntry(CSelectObject::kNeedlePoints, kStitchA, {0})}, false},
        {"an outline the document does not hold",
         {SetStateEntry(CSelectObject::kOutline, kStitchA), SetStateEntry(CSelectObject::kOutline, 99)},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Select(1, row.selection);
        EXPECT_EQ(view->m_SetState.CanConcatenate(), row.expected);
        EXPECT_EQ(Enabled(ID_MODIFY_CONCATENATE), row.expected);
    }
}

// A selection naming an outline or a point the document no longer holds enables no
// point command and asks no outline about it.
TEST_F(SetStateFixture, StaleSelectionIndicesAskNothing)
{
    Select(2, {SetStateEntry(CSelectObject::kPunchPoints, kOpen3, {40})});
    for (UINT id : {ID_MODIFY_DIVIDE, ID_MODIFY_CONNECT, ID_MODIFY_ADD_PUNCH_POINT, ID_MODIFY_SMOOTH,
                    ID_MODIFY_CUSP, ID_EDIT_DELETE})
        EXPECT_FALSE(view->m_SetState.CanApplyPointCommand(id)) << id;
    Select(1, {SetStateEntry(CSelectObject::kOutline, 77)});
    EXPECT_FALSE(view->m_SetState.IsOutlineSelected());
    EXPECT_FALSE(view->m_SetState.HasStitches(false));
    EXPECT_FALSE(Enabled(ID_MODIFY_OFFSET));
}

// The modal transforms hold the mouse: only the command that owns the mode stays
// enabled, every other transform and the select-family commands are off.
TEST_F(SetStateFixture, AModalTransformKeepsOnlyItsOwnCommand)
{
    struct
    {
        BYTE mode;
        UINT owner;
    } const rows[] = {{11, ID_MODIFY_ROTATE_BY_DRAG},
                      {12, ID_MODIFY_ROTATE_BY_POINT},
                      {6, ID_MODIFY_FLIP_BY_REFERENCE_LINE},
                      {7, ID_MODIFY_MIRROR_COPY},
                      {9, ID_MODIFY_PIVOT}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        Select(row.mode, {SetStateEntry(CSelectObject::kOutline, kOpen3)});
        for (UINT id : kSetStateTransforms)
            EXPECT_EQ(Enabled(id), id == row.owner) << id;
        for (UINT id : {ID_MODIFY_SWAP_START_END, ID_FILE_IMPORT, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE,
                        ID_TOOL_MEASURE, ID_EDIT_UNDO, ID_EDIT_REDO})
            EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_FALSE(Stored(ID_VIEW_SNAP_SETTING).enable);
        EXPECT_TRUE(Enabled(ID_EDIT_SELECT_ALL)) << "the document has outlines";
    }
}

// Undo is off right after opening (one snapshot) and Redo whenever the index stands at
// the last snapshot; both only in the select family.
TEST_F(SetStateFixture, UndoAndRedoFollowTheSnapshots)
{
    ASSERT_EQ(static_cast<std::size_t>(doc.HistorySize()), 1u);
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));

    doc.PushUndoStock();
    ASSERT_EQ(doc.m_UndoIndex, 2);
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));

    doc.m_UndoIndex = 1; // as Undo leaves it
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_TRUE(Enabled(ID_EDIT_REDO));

    view->m_ToolState.m_ToolMode = 0;
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    doc.m_UndoIndex = 2;
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    view->m_ToolState.m_ToolMode = 3;
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
}

// An armed zoom is checked and keeps the other zoom off until it is disarmed.
TEST_F(SetStateFixture, AnArmedZoomDisablesTheOther)
{
    EXPECT_TRUE(Enabled(ID_VIEW_ZOOM_IN));
    EXPECT_TRUE(Enabled(ID_VIEW_ZOOM_OUT));
    EXPECT_FALSE(Checked(ID_VIEW_ZOOM_OUT));

    // Zoom Out armed, as its command leaves the states.
    view->m_ToolState.m_ZoomArm = CToolState::kZoomOutArmed;
    view->m_CommandStates[ID_VIEW_ZOOM_OUT] = SButtonFlag{1, TRUE};
    view->m_SetState.Update(0);
    EXPECT_FALSE(Enabled(ID_VIEW_ZOOM_IN));
    EXPECT_FALSE(Checked(ID_VIEW_ZOOM_IN));
    EXPECT_TRUE(Enabled(ID_VIEW_ZOOM_OUT));
    EXPECT_TRUE(Checked(ID_VIEW_ZOOM_OUT));
    EXPECT_EQ(view->m_SetState.GetCursor(), IDC_ZOOM_OUT);

    // Switched over to Zoom In.
    view->m_ToolState.m_ZoomArm = CToolState::kZoomInArmed;
    view->m_CommandStates[ID_VIEW_ZOOM_OUT] = SButtonFlag{0, TRUE};
    view->m_CommandStates[ID_VIEW_ZOOM_IN] = SButtonFlag{1, TRUE};
    view->m_SetState.Update(0);
    EXPECT_TRUE(Enabled(ID_VIEW_ZOOM_IN));
    EXPECT_TRUE(Checked(ID_VIEW_ZOOM_IN));
    EXPECT_FALSE(Enabled(ID_VIEW_ZOOM_OUT));
    EXPECT_EQ(view->m_SetState.GetCursor(), IDC_ZOOM_IN);
}

// Before the view's initial update the calculator has no owner: nothing is written,
// nothing of the view changes.
TEST_F(SetStateFixture, UpdateBeforeTheInitialUpdateChangesNothing)
{
    CQV518KView fresh(doc);
    fresh.m_ToolState.m_ToolMode = 0;
    fresh.m_ToolState.m_InputKind = CToolState::kInputShape;
    fresh.m_ToolState.m_ShapeKind = CToolState::kShapeRectangle;
    fresh.m_OpenOutline = false;
    fresh.m_ContinueDrawing = true;
    fresh.m_Baste = true;
    fresh.m_SetState.Update(ID_TOOL_SELECT);
    fresh.m_SetState.UpdateShapeCommands();
    fresh.m_SetState.ToggleCheck(ID_SHAPE_CLOSE);
    EXPECT_TRUE(fresh.m_CommandStates.empty());
    EXPECT_EQ(fresh.m_SetState.UpdateCursor(), 0u);
    EXPECT_EQ(fresh.m_SetState.m_nSelectKind, CSetState::kSelectNone);
    EXPECT_FALSE(fresh.m_OpenOutline);
    EXPECT_TRUE(fresh.m_ContinueDrawing);
    EXPECT_TRUE(fresh.m_Baste);
}

// The initial update writes Gridlines from the settings, switches Generate All on and
// checks Select; nothing is selected, so no point command is on.
TEST_F(SetStateFixture, TheInitialUpdateStartsInSelectWithGenerateAll)
{
    EXPECT_TRUE(Checked(ID_VIEW_GRIDLINES));
    EXPECT_TRUE(Checked(ID_STITCH_GENERATE_ALL));
    EXPECT_TRUE(Enabled(ID_STITCH_GENERATE_ALL));
    EXPECT_TRUE(Checked(ID_TOOL_SELECT));
    EXPECT_FALSE(Checked(ID_TOOL_SELECT_POINT));
    EXPECT_EQ(view->m_SetState.GetCursor(), IDC_SELECT);

    CQV518KView hidden(doc);
    CViewSettings settings;
    settings.showGrid = false;
    hidden.OnInitialUpdate(settings);
    EXPECT_FALSE(hidden.IsCommandChecked(static_cast<int>(ID_VIEW_GRIDLINES)));
}

// The Select commands: the last command checks its tool, the selection checks the
// Select command of its kind; nothing selected marks none by the selection.
TEST_F(SetStateFixture, SelectChecksFollowTheLastCommandAndTheSelection)
{
    Select(1, {}, 0);
    for (UINT id : {ID_TOOL_SELECT, ID_TOOL_SELECT_PUNCH_POINT, ID_TOOL_SELECT_POINT})
        EXPECT_FALSE(Checked(id)) << id;

    Select(2, {}, ID_TOOL_SELECT_PUNCH_POINT);
    EXPECT_TRUE(Checked(ID_TOOL_SELECT_PUNCH_POINT));
    EXPECT_FALSE(Checked(ID_TOOL_SELECT));

    Select(3, {SetStateEntry(CSelectObject::kNeedlePoints, kStitchA, {3})}, 0);
    EXPECT_TRUE(Checked(ID_TOOL_SELECT_POINT));
    EXPECT_EQ(view->m_SetState.m_nSelectKind, CSetState::kSelectNeedlePoint);

    Select(1, {SetStateEntry(CSelectObject::kImage, 0)}, 0);
    EXPECT_EQ(view->m_SetState.m_nSelectKind, CSetState::kSelectImage);
    EXPECT_FALSE(Checked(ID_TOOL_SELECT));
}

// The outline clipboard: Paste whenever it holds outlines (in the select family),
// Insert only before a selected outline.
TEST_F(SetStateFixture, TheClipboardEnablesPasteAndInsert)
{
    COutlineArray clipboard;
    clipboard.push_back(std::make_unique<COutline>(SetStateStitches(0, 3)));
    GetAppServices().m_Clipboard.Set(std::move(clipboard));
    Select(1, {});
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    EXPECT_FALSE(Enabled(ID_EDIT_INSERT));
    Select(1, {SetStateEntry(CSelectObject::kOutline, kStitchB)});
    EXPECT_TRUE(Enabled(ID_EDIT_INSERT));
    Select(0, {});
    EXPECT_TRUE(Stored(ID_EDIT_PASTE).enable);
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE)) << "outside the select family";
}

// Resize also works on the picture; Align To Sewing Area Center needs a machine.
TEST_F(SetStateFixture, PictureAndMachineRules)
{
    Select(1, {SetStateEntry(CSelectObject::kImage, 0)});
    EXPECT_FALSE(Enabled(ID_MODIFY_RESIZE)) << "no picture loaded";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    ASSERT_TRUE(doc.m_Picture.LoadFromBuffer(reinterpret_cast<const std::uint8_t*>(png.constData()),
                                             static_cast<int>(png.size())));
    Select(1, {SetStateEntry(CSelectObject::kImage, 0)});
    EXPECT_TRUE(Enabled(ID_MODIFY_RESIZE));
    EXPECT_FALSE(Enabled(ID_MODIFY_ROTATE_P90));

    Select(1, {SetStateEntry(CSelectObject::kOutline, kOpen3)});
    EXPECT_FALSE(Enabled(ID_MODIFY_ALIGN_SEWING_AREA_CENTER));
    // A catalogue of one machine of a 100 x 50 mm area.
    const CMachineArray savedTable = g_MachineTable;
    g_MachineTable.assign(1, CMachine());
    CMachine machine;
    machine.m_Head.scaleX = 0.1f;
    machine.m_Head.scaleY = 0.1f;
    machine.m_Head.areaLeft = -500;
    machine.m_Head.areaTop = -250;
    machine.m_Head.areaRight = 500;
    machine.m_Head.areaBottom = 250;
    g_MachineTable.push_back(machine);
    doc.m_MachineSelecter.SelectMachine(1, doc.m_Scale);
    // The catalogue stays until the checks are made: the command states read the selected
    // machine from it, which an empty catalogue (this case run alone) does not hold.
    ASSERT_TRUE(doc.m_MachineSelecter.IsMachineSelected());
    Select(1, {SetStateEntry(CSelectObject::kOutline, kOpen3)});
    const bool centred = Enabled(ID_MODIFY_ALIGN_SEWING_AREA_CENTER);
    Select(1, {});
    const bool centredWithout = Enabled(ID_MODIFY_ALIGN_SEWING_AREA_CENTER);
    g_MachineTable = savedTable;
    EXPECT_TRUE(centred);
    EXPECT_FALSE(centredWithout);
}

// The drawing tools: the shape kind checks its tool; Smooth Arc goes with Arc, Close
// with the paths that may stay open; Baste only while feeds are entered; Symmetry keeps
// only the path tools and no Stitch or Feed.
TEST_F(SetStateFixture, ShapeToolsFollowTheShapeKind)
{
    struct
    {
        const char* name;
        BYTE mode, input, shape;
        UINT lastCmd;
        std::vector<UINT> checked, enabled, disabled;
        bool openOutline;
    } const rows[] = {
        {"arc",
         0,
         0x80,
         0x92,
         0,
         {ID_SHAPE_ARC},
         {ID_SHAPE_STRAIGHT_LINE, ID_SHAPE_ELLIPSE, ID_SHAPE_SMOOTH_ARC, ID_SHAPE_CLOSE, ID_TOOL_STITCH,
          ID_TOOL_FEED, ID_TOOL_CONTINUE, ID_TOOL_TRACE},
         {ID_SHAPE_BASTE, ID_TOOL_MEASURE},
         true},
        {"straight line",
         0,
         0x80,
         0x90,
         0,
         {ID_SHAPE_STRAIGHT_LINE},
         {ID_SHAPE_CLOSE},
         {ID_SHAPE_SMOOTH_ARC, ID_SHAPE_BASTE},
         true},
        {"rectangle: always closed",
         0,
         0x80,
         0x93,
         0,
         {ID_SHAPE_RECTANGLE},
         {ID_SHAPE_SPLINE},
         {ID_SHAPE_CLOSE, ID_SHAPE_SMOOTH_ARC, ID_SHAPE_BASTE},
         false},
        {"feeds",
         0,
         0x82,
         0,
         ID_TOOL_FEED,
         {ID_TOOL_FEED},
         {ID_SHAPE_BASTE, ID_SHAPE_POLYGON},
         {ID_SHAPE_CLOSE, ID_SHAPE_SMOOTH_ARC},
         true},
        {"stitches",
         0,
         0x81,
         0,
         ID_TOOL_STITCH,
         {ID_TOOL_STITCH},
         {ID_TOOL_FEED},
         {ID_SHAPE_BASTE, ID_SHAPE_CLOSE},
         true},
        {"symmetry",
         13,
         0x80,
         0x91,
         0,
         {ID_TOOL_SYMMETRY},
         {ID_SHAPE_STRAIGHT_LINE, ID_SHAPE_SPLINE, ID_SHAPE_ARC},
         {ID_SHAPE_RECTANGLE, ID_SHAPE_POLYGON, ID_SHAPE_CIRCLE, ID_SHAPE_CENTER_CIRCLE, ID_SHAPE_ELLIPSE,
          ID_TOOL_STITCH, ID_TOOL_FEED, ID_TOOL_CONTINUE, ID_SHAPE_CLOSE},
         true},
        {"trace",
         19,
         0,
         0,
         ID_TOOL_TRACE,
         {ID_TOOL_TRACE},
         {ID_SHAPE_RECTANGLE, ID_TOOL_STITCH},
         {ID_TOOL_CONTINUE, ID_TOOL_MEASURE, ID_SHAPE_CLOSE},
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        view->m_ToolState.m_InputKind = row.input;
        view->m_ToolState.m_ShapeKind = row.shape;
        view->m_Baste = true;
        view->m_ContinueDrawing = row.mode == 13;
        Select(row.mode, {}, row.lastCmd);
        for (UINT id :
             {ID_SHAPE_STRAIGHT_LINE, ID_SHAPE_SPLINE, ID_SHAPE_ARC, ID_SHAPE_RECTANGLE, ID_SHAPE_POLYGON,
              ID_SHAPE_CIRCLE, ID_SHAPE_CENTER_CIRCLE, ID_SHAPE_ELLIPSE, ID_TOOL_STITCH, ID_TOOL_FEED,
              ID_TOOL_SYMMETRY, ID_TOOL_TRACE, ID_SHAPE_CLOSE, ID_SHAPE_SMOOTH_ARC}) {
            const bool expected = std::find(row.checked.begin(), row.checked.end(), id) != row.checked.end();
            EXPECT_EQ(Checked(id), expected) << id;
        }
        for (UINT id : row.enabled)
            EXPECT_TRUE(Enabled(id)) << id;
        for (UINT id : row.disabled)
            EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_EQ(view->m_OpenOutline, row.openOutline);
        EXPECT_EQ(view->m_Baste, row.input == 0x82 && row.mode == 0)
            << "Baste lives only while feeds are entered";
        if (row.mode == 13 || row.mode == 19) {
            EXPECT_FALSE(view->m_ContinueDrawing);
        }
    }
}

// Close: every Update leaves it unchecked; with a path tool it comes back enabled and
// the shape stays open until the user checks Close again; a checked, enabled Close is
// the user's choice and only the path tools' own refresh keeps it.
TEST_F(SetStateFixture, EveryUpdateLeavesCloseUnchecked)
{
    for (BYTE shape : {0x90, 0x91, 0x92, 0x94, 0x97}) {
        for (UINT lastCmd : {0u, ID_TOOL_SELECT, ID_SHAPE_STRAIGHT_LINE, ID_TOOL_CONTINUE}) {
            SCOPED_TRACE(std::to_string(shape) + " after " + std::to_string(lastCmd));
            view->m_CommandStates[ID_SHAPE_CLOSE] = SButtonFlag{1, TRUE};
            view->m_OpenOutline = false;
            view->m_ToolState.m_InputKind = CToolState::kInputShape;
            view->m_ToolState.m_ShapeKind = shape;
            Select(0, {}, lastCmd);
            EXPECT_FALSE(Checked(ID_SHAPE_CLOSE));
            const bool path = shape <= 0x92;
            EXPECT_EQ(Enabled(ID_SHAPE_CLOSE), path);
            EXPECT_EQ(view->m_OpenOutline, path);
        }
    }
    // The Close command: checked means closed; the path tools' refresh keeps it.
    view->m_ToolState.m_ShapeKind = CToolState::kShapeSpline;
    Select(0, {}, 0);
    view->m_OpenOutline = Stored(ID_SHAPE_CLOSE).check != 0;
    view->m_SetState.ToggleCheck(ID_SHAPE_CLOSE);
    EXPECT_TRUE(Checked(ID_SHAPE_CLOSE));
    EXPECT_FALSE(view->m_OpenOutline);
    view->m_ToolState.m_ShapeKind = CToolState::kShapeArc;
    view->m_SetState.UpdateShapeToolChecks();
    EXPECT_TRUE(Checked(ID_SHAPE_CLOSE));
    EXPECT_FALSE(view->m_OpenOutline);
}

// The toggles flip on the command that names them and keep their enable; a missing
// entry comes checked and enabled; other ids are ignored.
TEST_F(SetStateFixture, ToggleCommandsFlipTheirCheck)
{
    EXPECT_TRUE(Checked(ID_STITCH_GENERATE_ALL));
    view->m_SetState.Update(ID_STITCH_GENERATE_ALL);
    EXPECT_FALSE(Checked(ID_STITCH_GENERATE_ALL));
    EXPECT_TRUE(Enabled(ID_STITCH_GENERATE_ALL));

    // Continue is written from m_ContinueDrawing, then flipped: the command's new state.
    view->m_ContinueDrawing = false;
    view->m_SetState.Update(ID_TOOL_CONTINUE);
    EXPECT_TRUE(Checked(ID_TOOL_CONTINUE));

    ASSERT_EQ(view->m_CommandStates.count(ID_TOOL_TRIM), 0u);
    view->m_SetState.ToggleCheck(ID_TOOL_TRIM);
    EXPECT_EQ(Stored(ID_TOOL_TRIM).check, 1);
    EXPECT_EQ(Stored(ID_TOOL_TRIM).enable, TRUE);

    view->m_CommandStates[ID_MODIFY_PIVOT] = SButtonFlag{0, FALSE};
    view->m_SetState.ToggleCheck(ID_MODIFY_PIVOT);
    EXPECT_EQ(Stored(ID_MODIFY_PIVOT).check, 1);
    EXPECT_EQ(Stored(ID_MODIFY_PIVOT).enable, FALSE);

    const CButtonFlagMap before = view->m_CommandStates;
    view->m_SetState.ToggleCheck(ID_EDIT_COPY);
    view->m_SetState.ToggleCheck(ID_TOOL_SELECT);
    EXPECT_EQ(view->m_CommandStates.size(), before.size());
    EXPECT_EQ(Stored(ID_EDIT_COPY).check, before.at(ID_EDIT_COPY).check);
    EXPECT_EQ(Stored(ID_TOOL_SELECT).check, before.at(ID_TOOL_SELECT).check);
}

// The cursor of each tool state; a state without a cursor of its own keeps the last.
TEST_F(SetStateFixture, CursorPerToolState)
{
    struct
    {
        const char* name;
        BYTE mode, zoom, input, shape;
        bool measuring;
        int clicks;
        UINT cursor;
    } const rows[] = {
        {"zoom in armed wins", 0, 4, 0x80, 0x90, false, 0, 142},
        {"zoom out armed wins", 3, 18, 0, 0, true, 0, 141},
        {"straight line", 0, 0, 0x80, 0x90, false, 0, 165},
        {"spline", 0, 0, 0x80, 0x91, false, 0, 163},
        {"arc", 0, 0, 0x80, 0x92, false, 0, 160},
        {"rectangle", 0, 0, 0x80, 0x93, false, 0, 167},
        {"polygon", 0, 0, 0x80, 0x94, false, 0, 166},
        {"circle", 0, 0, 0x80, 0x95, false, 0, 162},
        {"centre circle", 0, 0, 0x80, 0x96, false, 0, 172},
        {"ellipse", 0, 0, 0x80, 0x97, false, 0, 164},
        {"stitches", 0, 0, 0x81, 0x90, false, 0, 157},
        {"feeds", 0, 0, 0x82, 0x90, false, 0, 156},
        {"select", 1, 0, 0, 0, false, 0, 151},
        {"select punch point, measuring", 2, 0, 0, 0, true, 0, 153},
        {"select point", 3, 0, 0, 0, false, 0, 151},
        {"flip by reference line", 6, 0, 0, 0, false, 0, 174},
        {"mirror copy", 7, 0, 0, 0, false, 0, 174},
        {"pivot", 9, 0, 0, 0, false, 0, 178},
        {"rotate by drag", 11, 0, 0, 0, false, 0, 158},
        {"rotate by point, no centre", 12, 0, 0, 0, false, 0, 188},
        {"rotate by point, centre picked", 12, 0, 0, 0, false, 1, 158},
        {"symmetry, spline", 13, 0, 0x80, 0x91, false, 0, 163},
        {"trace", 19, 0, 0, 0, false, 0, 152},
        {"connect from punch points", 24, 0, 0, 0, false, 0, 186},
        {"connect from needle points", 25, 0, 0, 0, false, 0, 186},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        view->m_ToolState = CToolState{row.mode, row.zoom, row.input, row.shape};
        view->m_MeasureActive = row.measuring;
        view->m_DataEditor.m_ClickCount = row.clicks;
        EXPECT_EQ(view->m_SetState.UpdateCursor(), row.cursor);
        EXPECT_EQ(view->m_SetState.GetCursor(), row.cursor);
    }
    view->m_MeasureActive = false;

    // No cursor of their own: the last one stays.
    struct
    {
        BYTE mode, input, shape;
        int clicks;
    } const keeps[] = {{13, 0x80, 0x93, 0}, {12, 0, 0, 2}, {20, 0, 0, 0}, {0, 0, 0, 0}, {10, 0, 0, 0}};
    for (const auto& row : keeps) {
        SCOPED_TRACE(row.mode);
        view->m_ToolState = CToolState{1, 0, 0, 0};
        view->m_SetState.UpdateCursor();
        view->m_ToolState = CToolState{row.mode, 0, row.input, row.shape};
        view->m_DataEditor.m_ClickCount = row.clicks;
        EXPECT_EQ(view->m_SetState.UpdateCursor(), 0u);
        EXPECT_EQ(view->m_SetState.GetCursor(), IDC_SELECT);
    }
}

// Measure: off outside the select family, and an active measurement ends in the update
// pass unless Measure is stored checked and enabled.
TEST_F(SetStateFixture, TheUpdatePassEndsAMeasurementWhereMeasureIsOff)
{
    Select(1, {});
    view->m_MeasureActive = true;
    view->m_CommandStates[ID_TOOL_MEASURE] = SButtonFlag{1, TRUE};
    view->PrepareCommandUI();
    EXPECT_TRUE(view->m_MeasureActive) << "checked and enabled";
    EXPECT_TRUE(Checked(ID_TOOL_MEASURE));

    view->m_SetState.Update(0); // writes Measure unchecked
    view->PrepareCommandUI();
    EXPECT_FALSE(view->m_MeasureActive);

    view->m_MeasureActive = true;
    view->m_CommandStates[ID_TOOL_MEASURE] = SButtonFlag{1, TRUE};
    view->m_ToolState.m_ToolMode = 0;
    EXPECT_FALSE(Enabled(ID_TOOL_MEASURE));
    EXPECT_FALSE(Checked(ID_TOOL_MEASURE));
    view->PrepareCommandUI();
    EXPECT_FALSE(view->m_MeasureActive);
}

// Choosing a point from the point-choice menu recomputes the states for the new
// selection: a single needle point may be copied.
TEST_F(SetStateFixture, ChoosingAPointCandidateRecomputesTheStates)
{
    view->m_ToolState.m_ToolMode = 3;
    CSelectObject candidates(CSelectObject::kNeedlePoints, kStitchA);
    candidates.m_pIndices = CUIntArray{0, 5};
    view->m_Selecter.m_aCandidates.push_back(candidates);
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    ASSERT_TRUE(view->ChoosePointCandidate(1));
    EXPECT_TRUE(Enabled(ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(ID_MODIFY_DIVIDE));
    EXPECT_TRUE(Checked(ID_TOOL_SELECT_POINT));

    // Clearing the selection recomputes the edit and modify commands at once.
    view->m_Selecter.ClearSelection(true);
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(ID_MODIFY_DIVIDE));
}

} // namespace
