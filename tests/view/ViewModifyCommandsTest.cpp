/*
 * Runs Modify commands through the view's dispatch and checks the resulting points, outlines and
 * undo history. A test builds outlines, records them as the baseline history entry, sets the
 * selection and a scripted dialog answer, and copies the document before running the command. The
 * baseline has to be pushed before the command, because undo restores the entry that precedes the
 * command's own. Afterwards the shared undo check compares the copied state with the document
 * after one step back and one step forward. Cancelled or refused commands are checked by an
 * unchanged snapshot count instead.
 */
#include "EditorStateSnapshot.h"
#include "ToolViewFixture.h"

#include "document/AppServices.h"

#include <cstdlib>

// The Modify menu's handlers, run through the view's command dispatch. Expected points
// are worked by hand (model = view x 2 - 32768; the engine's angle turns (-1, 0) to
// (0, -1) at 270); the dialogs answer through scripted frame services. Every change is
// undone and redone and compared as deep copies.

namespace {

// Frame services whose dialogs give scripted answers and count how often they opened.
struct ModifyFrame : ScriptedFrame
{
    // Answers with whatever the test stored, and the answer stays set, so a later command in the
    // same test gets it again until the test replaces it. The counter tells a dialog that was
    // cancelled from one that was never opened.
    std::optional<SInputPoint> AskInputPoint(CQV518KView*, double, int) override
    {
        ++inputPointAsked;
        return inputPoint;
    }
    std::optional<SRotate> AskRotate(CQV518KView*) override
    {
        ++rotateAsked;
        return rotate;
    }
    // Keeps the size the view passed in as well as giving the answer, so a test can check the
    // conversion to millimetres even when the dialog is cancelled.
    std::optional<SResize> AskResize(CQV518KView*, double widthMm, double heightMm) override
    {
        ++resizeAsked;
        shownWidth = widthMm;
        shownHeight = heightMm;
        return resize;
    }
    std::optional<SOffset> AskOffset(CQV518KView*) override
    {
        ++offsetAsked;
        return offset;
    }
    // An empty optional plays the part of Cancel and a stored value that of OK. All four start
    // empty, so a test that sets nothing gets a cancelled dialog.
    std::optional<SInputPoint> inputPoint;
    std::optional<SRotate> rotate;
    std::optional<SResize> resize;
    std::optional<SOffset> offset;
    int inputPointAsked = 0;
    int rotateAsked = 0;
    int resizeAsked = 0;
    int offsetAsked = 0;
    double shownWidth = 0;
    double shownHeight = 0;
};

// Adds the scripted dialogs to the tool fixture. The frame is a member, so it lives as long as the
// test, and the view is given only its address.
struct ModifyCommands : ToolViewFixture
{
    void SetUp() override
    {
        ToolViewFixture::SetUp();
        // The base set-up has to come first, since `view` is used here. A test can then script
        // answers by writing to `modify` directly.
        view->SetFrameServices(&modify);
    }
    void TearDown() override
    {
        // The clipboard is the application's: later tests start without it.
        GetAppServices().m_Clipboard.clear();
        // Detaches the frame while the view is still there, before the base fixture is torn down,
        // so the view is not left pointing at `modify`.
        view->SetFrameServices(nullptr);
        ToolViewFixture::TearDown();
    }
    // Replaces the whole selection with outline entries, written straight into the selecter
    // without any mouse clicks. The indices are positions in the document's outline list, and the
    // tool mode is left as it was.
    void Select(std::initializer_list<WORD> indices)
    {
        view->m_Selecter.m_aSelection.clear();
        for (WORD i : indices)
            view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, i);
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after a
    // Run still execute.
    void Run(UINT id) { ASSERT_TRUE(view->OnCommand(static_cast<int>(id))); }
    // Gives positions only, in path order: attributes and selected flags are dropped, and the
    // closing entry of a closed outline is counted as a point like the others.
    std::vector<CPoint> Points(size_t outline) const
    {
        std::vector<CPoint> out;
        for (const CPunchPoint& p : doc.m_Outlines[outline]->m_PunchPoints)
            out.emplace_back(p.x, p.y);
        return out;
    }
    ModifyFrame modify;
};

// Compares what the undo checks care about: kind, start and end, sewing properties, stitches, the
// hand-edit flag, and each punch point's position and attribute. A punch point's selected flag is
// left out, so an undo that changes only that flag still counts as a match.
bool ModifySameOutline(const COutline& a, const COutline& b)
{
    if (a.m_DataType != b.m_DataType || a.m_Kind != b.m_Kind || a.m_StartIndex != b.m_StartIndex ||
        a.m_EndIndex != b.m_EndIndex || !(a.m_Property == b.m_Property) ||
        a.m_PunchPoints.size() != b.m_PunchPoints.size() || !(a.m_NeedlePoints == b.m_NeedlePoints) ||
        a.m_StitchesEdited != b.m_StitchesEdited)
        return false;
    // The sizes were compared above, so one index is valid in both lists.
    for (size_t i = 0; i < a.m_PunchPoints.size(); ++i)
        if (CPoint(a.m_PunchPoints[i]) != CPoint(b.m_PunchPoints[i]) ||
            a.m_PunchPoints[i].attribute != b.m_PunchPoints[i].attribute)
            return false;
    return true;
}

// A deep copy of the document's outlines, start point and image placement.
struct ModifyState
{
    explicit ModifyState(const CQV518KDoc& doc) : start(doc.m_StartPoint), image(doc.m_ImageRect)
    {
        // Dereferencing copies the outline itself and not the handle to it, so a later edit of the
        // document cannot reach the saved state.
        for (const auto& o : doc.m_Outlines)
            outlines.push_back(*o);
    }
    // Outlines are compared by position, so a mere change of their order is a mismatch. The
    // outline count is tested first, which keeps the loop's indexing in range.
    bool Matches(const CQV518KDoc& doc) const
    {
        if (doc.m_Outlines.size() != outlines.size() || !(doc.m_StartPoint == start) ||
            doc.m_ImageRect.x != image.x || doc.m_ImageRect.y != image.y ||
            doc.m_ImageRect.width != image.width || doc.m_ImageRect.height != image.height)
            return false;
        for (size_t i = 0; i < outlines.size(); ++i)
            if (!ModifySameOutline(*doc.m_Outlines[i], outlines[i]))
                return false;
        return true;
    }
    std::vector<COutline> outlines;
    CPoint start;
    CImageRect image;
};

// The command just run took one snapshot; undo gives `before`, redo what it made.
void ExpectModifyUndoRedo(CQV518KDoc& doc, const ModifyState& before, size_t snapshotsBefore)
{
    // Captured on entry as the state redo must bring back, so this has to be called right after
    // the command, before the test changes anything else.
    const ModifyState after(doc);
    EXPECT_FALSE(before.Matches(doc)) << "the command changed nothing";
    // The count must be exact. With no new entry, the step back below would land on a state older
    // than `before`; with two, it would stop half way. The ASSERT keeps the undo from running on
    // such a history.
    ASSERT_EQ(static_cast<std::size_t>(doc.HistorySize()), snapshotsBefore + 1) << "one snapshot";
    EXPECT_TRUE(doc.IsModified());
    // Undo is played by moving the index and restoring that entry. The redo below puts the index
    // back and leaves the command's result in the document, so a test can go on from there with
    // another command, as the Move To test does.
    doc.m_UndoIndex -= 1;
    doc.RestoreUndoStock(doc.m_UndoIndex);
    EXPECT_TRUE(before.Matches(doc)) << "undo";
    doc.m_UndoIndex += 1;
    doc.RestoreUndoStock(doc.m_UndoIndex);
    EXPECT_TRUE(after.Matches(doc)) << "redo";
}

} // namespace

TEST_F(ModifyCommands, FixedRotationsGiveTheEngineTheOppositeTurn)
{
    // Each P command maps to 360 less its angle, for example 360 - 30 = 330, and each M command to
    // the angle itself. A half turn is its own opposite, so both signs give 180.
    const std::pair<UINT, double> table[] = {{ID_MODIFY_ROTATE_P30, 330},  {ID_MODIFY_ROTATE_M30, 30},
                                             {ID_MODIFY_ROTATE_P45, 315},  {ID_MODIFY_ROTATE_M45, 45},
                                             {ID_MODIFY_ROTATE_P60, 300},  {ID_MODIFY_ROTATE_M60, 60},
                                             {ID_MODIFY_ROTATE_P90, 270},  {ID_MODIFY_ROTATE_M90, 90},
                                             {ID_MODIFY_ROTATE_P180, 180}, {ID_MODIFY_ROTATE_M180, 180}};
    for (const auto& [id, degrees] : table)
        EXPECT_EQ(CQV518KView::FixedRotationAngle(id), degrees) << id;
    // Rotate Other has no angle of its own, because it comes from the dialog, so the lookup has to
    // answer with an empty optional and not with 0, which would read as a real angle.
    EXPECT_FALSE(CQV518KView::FixedRotationAngle(ID_MODIFY_ROTATE_OTHER).has_value());

    // (0, 0)-(2000, 0) turns about its own centre (1000, 0): "+90" is the engine's 270,
    // which takes (-1000, 0) to (0, -1000); "-90" the other way.
    const struct
    {
        UINT id;
        std::vector<CPoint> expected;
    } rows[] = {
        {ID_MODIFY_ROTATE_P90, {{1000, -1000}, {1000, 1000}}},
        {ID_MODIFY_ROTATE_M90, {{1000, 1000}, {1000, -1000}}},
        {ID_MODIFY_ROTATE_P180, {{2000, 0}, {0, 0}}},
        {ID_MODIFY_ROTATE_M180, {{2000, 0}, {0, 0}}},
    };
    for (const auto& row : rows) {
        doc.m_Outlines.clear();
        doc.AddOutline(ToolPath({{0, 0}, {2000, 0}}, true, doc), false);
        // Puts the fresh path into the history as the entry undo returns to. The history is not
        // emptied between rows, which is why the snapshot count is read again in each round.
        doc.PushUndoStock();
        // Cleared so that the modified flag checked after the command can only have been set by
        // the command.
        doc.SetModifiedFlag(false);
        const ModifyState before(doc);
        const size_t snapshots = Snapshots();
        Select({0});
        Run(row.id);
        EXPECT_EQ(Points(0), row.expected) << row.id;
        ExpectModifyUndoRedo(doc, before, snapshots);
    }
}

TEST_F(ModifyCommands, RotateWithoutASelectionTakesNoSnapshot)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}}, false, doc), false);
    doc.PushUndoStock();
    const size_t snapshots = Snapshots();
    // Nothing has been selected, so the command is dispatched but has nothing to turn. A snapshot
    // here would give the user an undo step that does nothing.
    Run(ID_MODIFY_ROTATE_P90);
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_EQ(Points(0), (std::vector<CPoint>{{0, 0}, {2000, 0}}));
}

TEST_F(ModifyCommands, FlipHorizontallyWithOneRefusableAndOneFlippableOutlineCommits)
{
    // The box -32768..32767 centres at x = 0: the left outline's -32768 would mirror to
    // 32768 and is refused, the right one mirrors into range.
    doc.AddOutline(ToolPath({{-32768, 0}, {-30000, 0}, {-30000, 1000}}, false, doc), false);
    doc.AddOutline(ToolPath({{30000, 0}, {32767, 0}, {32767, 1000}}, false, doc), false);
    doc.PushUndoStock();
    doc.SetModifiedFlag(false);
    const ModifyState before(doc);
    const size_t snapshots = Snapshots();
    Select({0, 1});
    Run(ID_MODIFY_FLIP_HORIZONTALLY);
    // One outline being refused does not stop the other. The refused one must stay whole, with no
    // point mirrored, and since the other did change, the command still commits as one undo step.
    EXPECT_TRUE(ModifySameOutline(*doc.m_Outlines[0], before.outlines[0]));
    EXPECT_EQ(Points(1), (std::vector<CPoint>{{-30000, 0}, {-32767, 0}, {-32767, 1000}}));
    ExpectModifyUndoRedo(doc, before, snapshots);
}

TEST_F(ModifyCommands, FlipVerticallyTurnsTopToBottom)
{
    // The box's centre y = 500: y' = 1000 - y.
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}, {2000, 1000}}, false, doc), false);
    doc.PushUndoStock();
    const ModifyState before(doc);
    const size_t snapshots = Snapshots();
    Select({0});
    Run(ID_MODIFY_FLIP_VERTICALLY);
    // The points keep their order in the path, so it now starts at the lower left: (0, 0) became
    // (0, 1000), and (2000, 1000) became (2000, 0).
    EXPECT_EQ(Points(0), (std::vector<CPoint>{{0, 1000}, {2000, 1000}, {2000, 0}}));
    ExpectModifyUndoRedo(doc, before, snapshots);
}

TEST_F(ModifyCommands, RotateOtherTurnsUnlessApplyAlreadyDid)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}}, false, doc), false);
    doc.PushUndoStock();
    Select({0});
    // Cancelled: nothing.
    size_t snapshots = Snapshots();
    // No answer has been set yet, so this is the cancelled case. The snapshot count read above
    // serves all three cases, because the first two must not add to it.
    Run(ID_MODIFY_ROTATE_OTHER);
    EXPECT_EQ(modify.rotateAsked, 1);
    EXPECT_EQ(Snapshots(), snapshots);
    // Applied already: OK adds nothing.
    modify.rotate = CFrameServices::SRotate{90.0, true};
    Run(ID_MODIFY_ROTATE_OTHER);
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_EQ(Points(0), (std::vector<CPoint>{{0, 0}, {2000, 0}}));
    // Not applied: 90 as the engine takes it.
    modify.rotate = CFrameServices::SRotate{90.0, false};
    const ModifyState before(doc);
    Run(ID_MODIFY_ROTATE_OTHER);
    // The entered angle reaches the engine as it is, unlike the menu's fixed turns: about the
    // centre (1000, 0), the point (0, 0) goes to (1000, 1000), the same result as the -90 command.
    EXPECT_EQ(Points(0), (std::vector<CPoint>{{1000, 1000}, {1000, -1000}}));
    ExpectModifyUndoRedo(doc, before, snapshots);
}

TEST_F(ModifyCommands, ResizeShowsTheSizeInMillimetresAndScalesOnOk)
{
    // Model 4000 x 2000 is view 2000 x 1000, at 0.025 mm per view unit 50 x 25 mm.
    doc.AddOutline(ToolPath({{0, 0}, {4000, 0}, {4000, 2000}}, false, doc), false);
    doc.PushUndoStock();
    Select({0});
    const size_t snapshots = Snapshots();
    // Run without an answer, the dialog still opens and is told the size, so the millimetre values
    // can be checked before anything is scaled.
    Run(ID_MODIFY_RESIZE);
    ASSERT_EQ(modify.resizeAsked, 1);
    EXPECT_DOUBLE_EQ(modify.shownWidth, 50.0);
    EXPECT_DOUBLE_EQ(modify.shownHeight, 25.0);
    EXPECT_EQ(Snapshots(), snapshots) << "cancelled";

    // Scales the width by 2 and the height by 1, so a mix-up of the two axes would show in the
    // points.
    modify.resize = CFrameServices::SResize{true, false, 0.0, 2.0, 1.0, false};
    const ModifyState before(doc);
    Run(ID_MODIFY_RESIZE);
    const std::vector<CPoint> p = Points(0);
    // The doubled width may be off by 2 model units, which is one view unit of rounding. The
    // height, at scale 1, has to be exact.
    EXPECT_NEAR(p[1].x - p[0].x, 8000, 2);
    EXPECT_EQ(p[2].y - p[1].y, 2000);
    ExpectModifyUndoRedo(doc, before, snapshots);

    // OK with the change applied already: nothing more.
    modify.resize->pending = false;
    // Read again because the resize above added its own snapshot.
    const size_t after = Snapshots();
    Run(ID_MODIFY_RESIZE);
    EXPECT_EQ(Snapshots(), after);
}

TEST_F(ModifyCommands, ResizeWithAPointSelectionShowsNoDialog)
{
    doc.AddOutline(ToolPath({{0, 0}, {4000, 0}, {4000, 2000}}, true, doc), false);
    doc.PushUndoStock();
    // An answer that would double the size if it were asked for. The unchanged document and the
    // zero count together show that the command stops before the dialog.
    modify.resize = CFrameServices::SResize{true, false, 0.0, 2.0, 2.0, false};
    const ModifyState before(doc);
    for (BYTE kind : {CSelectObject::kNeedlePoints, CSelectObject::kPunchPoints}) {
        view->m_Selecter.m_aSelection.clear();
        CSelectObject entry(kind, 0);
        // Two points of outline 0. The same pair is valid for both kinds of entry, so the loop
        // changes nothing but the kind.
        entry.m_pIndices = CUIntArray{0, 1};
        view->m_Selecter.m_aSelection.push_back(entry);
        Run(ID_MODIFY_RESIZE);
        EXPECT_EQ(modify.resizeAsked, 0) << int(kind);
        EXPECT_TRUE(before.Matches(doc));
    }
}

TEST_F(ModifyCommands, MoveToPlacesTheCentreOrMovesByTheEnteredVector)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}}, false, doc), false);
    doc.PushUndoStock();
    Select({0});
    size_t snapshots = Snapshots();
    Run(ID_MODIFY_MOVE_TO);
    EXPECT_EQ(modify.inputPointAsked, 1);
    EXPECT_EQ(Snapshots(), snapshots) << "cancelled";
    // The centre of view (16384, 16384)-(17384, 16384) goes to view (16384, 16384),
    // model (0, 0); the tracker's rectangle went through device pixels, which may move
    // its centre by the zoom's rounding.
    CPoint corners[2] = {CPoint(16384, 16384), CPoint(17384, 16384)};
    {
        // One pixel is enough, because the picture only carries the view's mapping and nothing is
        // painted on it.
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        view->OnPrepareDC(&dc);
        dc.LPtoDP(corners, 2);
        dc.DPtoLP(corners, 2);
    }
    const CPoint centre((corners[0].x + corners[1].x) / 2, (corners[0].y + corners[1].y) / 2);
    // Guards the test's own working: the round trip may shift the centre by a few units, but a
    // larger drift would mean that the expected points below are built on a wrong mapping.
    ASSERT_LE(std::abs(centre.x - 16884) + std::abs(centre.y - 16384), 4) << "near the exact centre";
    // The factor 2 turns view units into model units. With the exact centre, 16884, the shift
    // would be 2 x (16384 - 16884) = -1000, taking the path to -1000..1000.
    const CPoint d(2 * (16384 - centre.x), 2 * (16384 - centre.y));
    modify.inputPoint = CFrameServices::SInputPoint{16384, 16384, false};
    ModifyState before(doc);
    Run(ID_MODIFY_MOVE_TO);
    EXPECT_EQ(Points(0), (std::vector<CPoint>{{d.x, d.y}, {2000 + d.x, d.y}}));
    ExpectModifyUndoRedo(doc, before, snapshots);
    // Relative: by view (100, 50), model (200, 100).
    modify.inputPoint = CFrameServices::SInputPoint{100, 50, true};
    // The first move has added a snapshot and changed the points, so both the count and the saved
    // state have to be taken again before the second.
    snapshots = Snapshots();
    before = ModifyState(doc);
    Run(ID_MODIFY_MOVE_TO);
    // The relative move adds to the first one, so `d` is still part of each expected point.
    EXPECT_EQ(Points(0), (std::vector<CPoint>{{200 + d.x, 100 + d.y}, {2200 + d.x, 100 + d.y}}));
    ExpectModifyUndoRedo(doc, before, snapshots);
}

TEST_F(ModifyCommands, CopyToAddsMovedCopiesThroughTheClipboard)
{
    // Emptied first, so that the single entry found afterwards must come from this command.
    GetAppServices().m_Clipboard.clear();
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}}, false, doc), false);
    doc.PushUndoStock();
    Select({0});
    modify.inputPoint = CFrameServices::SInputPoint{100, 0, true};
    const ModifyState before(doc);
    const size_t snapshots = Snapshots();
    // Starts in another mode on purpose: the check for Select below would prove nothing if the
    // view were already in it.
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    Run(ID_MODIFY_COPY_TO);
    ASSERT_EQ(Outlines(), 2u);
    EXPECT_EQ(Points(0), (std::vector<CPoint>{{0, 0}, {2000, 0}}));
    // The entered 100 view units are 200 model units. The source at index 0 stays in place and the
    // copy is appended after it.
    EXPECT_EQ(Points(1), (std::vector<CPoint>{{200, 0}, {2200, 0}}));
    EXPECT_EQ(GetAppServices().m_Clipboard.size(), 1u) << "the copies replace the clipboard";
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    ExpectModifyUndoRedo(doc, before, snapshots);
}

TEST_F(ModifyCommands, AlignToLeftMovesEachOutlineToTheLeftmostEdge)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}}, false, doc), false);
    doc.AddOutline(ToolPath({{1000, 2000}, {4000, 2000}}, false, doc), false);
    doc.PushUndoStock();
    Select({0, 1});
    const ModifyState before(doc);
    const size_t snapshots = Snapshots();
    Run(ID_MODIFY_ALIGN_LEFT);
    EXPECT_EQ(Points(0), (std::vector<CPoint>{{0, 0}, {2000, 0}}));
    // The leftmost edge is x = 0, so this outline moves by -1000 as a whole: it keeps its length
    // of 3000 and its y. The first outline already touches the edge and stays.
    EXPECT_EQ(Points(1), (std::vector<CPoint>{{0, 2000}, {3000, 2000}}));
    ExpectModifyUndoRedo(doc, before, snapshots);
}

TEST_F(ModifyCommands, ReferenceLineAndPivotCommandsEnterTheirModesChecked)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}}, true, doc), false);
    Select({0});
    const struct
    {
        UINT id;
        BYTE mode;
    } rows[] = {{ID_MODIFY_FLIP_BY_REFERENCE_LINE, CToolState::kModeFlipByReferenceLine},
                {ID_MODIFY_MIRROR_COPY, CToolState::kModeMirrorCopy},
                {ID_MODIFY_PIVOT, CToolState::kModePivot},
                {ID_MODIFY_ROTATE_BY_POINT, CToolState::kModeRotateByPoint}};
    for (const auto& row : rows) {
        // Returns to Select before each row, so the mode found afterwards comes from this row's
        // command and not from the one before.
        view->OnCommand(static_cast<int>(ID_TOOL_SELECT));
        // Plants a click left over from some earlier gesture. A command that collects clicks has
        // to start again from 0, or its first click would be taken for the second.
        view->m_DataEditor.m_ClickCount = 1;
        Run(row.id);
        EXPECT_EQ(view->m_ToolState.m_ToolMode, row.mode) << row.id;
        EXPECT_TRUE(view->IsCommandChecked(static_cast<int>(row.id))) << row.id;
        // The click count is not checked for this command, only its mode and its checked state.
        if (row.id != ID_MODIFY_ROTATE_BY_POINT) {
            EXPECT_EQ(view->m_DataEditor.m_ClickCount, 0) << row.id;
        }
    }
}

// --- Offset ---

namespace {

// Offset answers: 5 mm is 5 / (0.025 x 0.5) = 400 model units.
CFrameServices::SOffset ModifyOffsetAnswer(bool keepCount)
{
    CFrameServices::SOffset answer;
    answer.distanceMm = 5.0;
    // A default only: tests that need the other side change it afterwards through
    // `modify.offset->outward`.
    answer.outward = true;
    answer.maintainStitchNumber = keepCount;
    return answer;
}

} // namespace

TEST_F(ModifyCommands, OffsetOfAnOpenPathAddsAParallelCopy)
{
    doc.AddOutline(ToolPath({{0, 0}, {4000, 0}}, true, doc), false);
    doc.PushUndoStock();
    Select({0});
    Run(ID_MODIFY_OFFSET);
    EXPECT_EQ(modify.offsetAsked, 1);
    EXPECT_EQ(Outlines(), 1u) << "cancelled";
    modify.offset = ModifyOffsetAnswer(false);
    const ModifyState before(doc);
    const size_t snapshots = Snapshots();
    Run(ID_MODIFY_OFFSET);
    ASSERT_EQ(Outlines(), 2u);
    const std::vector<CPoint> p = Points(1);
    ASSERT_EQ(p.size(), 2u);
    // Only the distance is checked here, not the side. The equal y values and the unchanged x
    // values then show that the copy is parallel and no longer than its source.
    EXPECT_EQ(std::abs(p[0].y), 400);
    EXPECT_EQ(p[0].y, p[1].y);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[1].x, 4000);
    EXPECT_EQ(doc.m_Outlines[1]->m_StartIndex, 0);
    EXPECT_EQ(doc.m_Outlines[1]->m_EndIndex, 1);
    EXPECT_FALSE(doc.m_Outlines[1]->m_NeedlePoints.empty());
    ExpectModifyUndoRedo(doc, before, snapshots);
}

TEST_F(ModifyCommands, OffsetOfABorderOutlineGeneratesOnceWhateverMaintainSays)
{
    // A Border source whose offset copy is longer: Maintain Stitch Number would change
    // the running pitch, but a Border outline is generated once and keeps it.
    COutline border = ToolPath({{0, 0}, {4000, 0}, {4000, 4000}}, false, doc);
    border.m_Property.m_StitchType = CSewingProperty::kStitchTypeBorder;
    // Gives the source stitches, so there is a count that Maintain Stitch Number could try to
    // keep.
    border.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    // Read before the outline is moved into the document, after which `border` no longer holds
    // dependable values.
    const std::int16_t pitch = border.m_Property.m_RunningPitch;
    doc.AddOutline(std::move(border), false);
    doc.PushUndoStock();
    Select({0});
    modify.offset = ModifyOffsetAnswer(true);
    const ModifyState before(doc);
    const size_t snapshots = Snapshots();
    Run(ID_MODIFY_OFFSET);
    ASSERT_EQ(Outlines(), 2u);
    EXPECT_EQ(doc.m_Outlines[1]->m_Property.m_RunningPitch, pitch);
    // The copy's stitches are one generation at that pitch.
    COutline once = *doc.m_Outlines[1];
    // Generating again from the copy's own points and pitch has to give the same stitches, which
    // shows that they belong to the pitch the copy stores.
    once.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    EXPECT_TRUE(once.m_NeedlePoints == doc.m_Outlines[1]->m_NeedlePoints);
    ExpectModifyUndoRedo(doc, before, snapshots);
}

TEST_F(ModifyCommands, OffsetKeepingTheStitchNumberOfASourceWithoutStitchesKeepsThePitch)
{
    // No needle points: no count to keep, so no pitch adjustment (no division by zero).
    doc.AddOutline(ToolPath({{0, 0}, {4000, 0}, {4000, 4000}}, false, doc), false);
    doc.PushUndoStock();
    const std::int16_t pitch = doc.m_Outlines[0]->m_Property.m_RunningPitch;
    Select({0});
    modify.offset = ModifyOffsetAnswer(true);
    const ModifyState before(doc);
    const size_t snapshots = Snapshots();
    Run(ID_MODIFY_OFFSET);
    ASSERT_EQ(Outlines(), 2u);
    EXPECT_EQ(doc.m_Outlines[1]->m_Property.m_RunningPitch, pitch);
    // The copy gets stitches of its own although its source had none.
    EXPECT_FALSE(doc.m_Outlines[1]->m_NeedlePoints.empty()) << "generated once";
    ExpectModifyUndoRedo(doc, before, snapshots);
}

TEST_F(ModifyCommands, OffsetStoppedByAFailedCopyKeepsTheCopiesMadeBeforeWithoutASnapshot)
{
    // The second outline, a closed rectangle across nearly the whole x range drawn
    // clockwise on screen, grows 400 units on the Left(In) side: x 33100 is out of range.
    doc.AddOutline(ToolPath({{0, 0}, {4000, 0}}, true, doc), false);
    COutline wide;
    wide.m_Kind = COutline::kKindClosed;
    wide.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    wide.m_PunchPoints = {CPunchPoint(-32700, 10000, PP_START), CPunchPoint(32700, 10000, PP_LINE),
                          CPunchPoint(32700, 10600, PP_LINE), CPunchPoint(-32700, 10600, PP_LINE),
                          CPunchPoint(0, 0, PP_CLOSING_LINE)};
    wide.UpdateGeometry();
    doc.AddOutline(std::move(wide), false);
    // This one could be offset without trouble by itself, so its missing copy shows that the
    // command stopped at the second outline and did not just skip it.
    doc.AddOutline(ToolPath({{0, 5000}, {4000, 5000}}, true, doc), false);
    doc.PushUndoStock();
    doc.SetModifiedFlag(false);
    Select({0, 1, 2});
    modify.offset = ModifyOffsetAnswer(false);
    modify.offset->outward = false;
    size_t snapshots = Snapshots();
    Run(ID_MODIFY_OFFSET);
    ASSERT_EQ(Outlines(), 4u) << "the first copy stays, the third is never made";
    // Copies are appended after the three sources, so the first is at index 3. With `outward`
    // false, a path running left to right is shifted towards smaller y, here from 0 to -400.
    EXPECT_EQ(Points(3), (std::vector<CPoint>{{0, -400}, {4000, -400}}));
    EXPECT_EQ(Snapshots(), snapshots) << "the command ended at the failure, before its snapshot";
    EXPECT_TRUE(doc.IsModified()) << "the design holds the copy";
    // Nothing made before the failure: no snapshot.
    Select({1});
    snapshots = Snapshots();
    // Now the outline that cannot be offset is the only one selected, so the command fails before
    // making a copy.
    Run(ID_MODIFY_OFFSET);
    EXPECT_EQ(Outlines(), 4u);
    EXPECT_EQ(Snapshots(), snapshots);
}

TEST_F(ModifyCommands, OffsetKeepingTheStitchNumberRepitchesTowardTheSourceCount)
{
    // A closed 4000 square grown 400 units all round is a fifth longer: at the same
    // pitch it would have more stitches, so the copy's running pitch grows.
    COutline square;
    square.m_Kind = COutline::kKindClosed;
    square.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    square.m_PunchPoints = {CPunchPoint(0, 0, PP_START), CPunchPoint(4000, 0, PP_LINE),
                            CPunchPoint(4000, 4000, PP_LINE), CPunchPoint(0, 4000, PP_LINE),
                            CPunchPoint(0, 0, PP_CLOSING_LINE)};
    square.UpdateGeometry();
    square.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    const std::int16_t pitch = square.m_Property.m_RunningPitch;
    // The count to be kept, read while `square` still owns its stitches.
    const size_t sourceCount = square.m_NeedlePoints.size();
    doc.AddOutline(std::move(square), false);
    doc.PushUndoStock();
    Select({0});
    // Makes one copy on each side at the unchanged pitch, so the test need not assume which value
    // of `outward` enlarges this square.
    for (bool outward : {false, true}) {
        modify.offset = ModifyOffsetAnswer(false);
        modify.offset->outward = outward;
        Run(ID_MODIFY_OFFSET);
    }
    ASSERT_EQ(Outlines(), 3u);
    // The larger of the two copies at the same pitch.
    const size_t larger = Points(1)[1].x > Points(2)[1].x ? 1 : 2;
    const size_t samePitchCount = doc.m_Outlines[larger]->m_NeedlePoints.size();
    // Without extra stitches at the old pitch there would be nothing to correct, and the
    // comparison at the end would prove nothing.
    ASSERT_GT(samePitchCount, sourceCount);
    EXPECT_EQ(doc.m_Outlines[larger]->m_Property.m_RunningPitch, pitch) << "Maintain Pitch";

    modify.offset = ModifyOffsetAnswer(true);
    // Outline 1 was made with `outward` false and outline 2 with true, so this repeats the answer
    // that gave the larger copy.
    modify.offset->outward = larger == 1 ? false : true;
    const ModifyState before(doc);
    const size_t snapshots = Snapshots();
    Run(ID_MODIFY_OFFSET);
    ASSERT_EQ(Outlines(), 4u);
    const COutline& kept = *doc.m_Outlines[3];
    EXPECT_GT(kept.m_Property.m_RunningPitch, pitch);
    // The sizes are unsigned, so the smaller is taken from the larger; a plain difference would
    // wrap round to a huge number when the copy has fewer stitches.
    const auto distance = [&](size_t n) { return n > sourceCount ? n - sourceCount : sourceCount - n; };
    // The count only has to come closer to the source's, not match it: pitch is a whole number and
    // each side is divided into whole stitches.
    EXPECT_LT(distance(kept.m_NeedlePoints.size()), distance(samePitchCount));
    ExpectModifyUndoRedo(doc, before, snapshots);
}

TEST_F(ModifyCommands, PointAndOrderCommandsCommitOnceAndUndoExactly)
{
    const auto openPath = [this](std::vector<CPoint> points) {
        return ToolPath(std::move(points), true, doc);
    };
    // Builds a selection entry for a single punch point, the form the point commands in the table
    // need in place of a whole outline.
    const auto punchEntry = [](WORD outline, UINT point) {
        CSelectObject entry(CSelectObject::kPunchPoints, outline);
        entry.m_pIndices = CUIntArray{point};
        return entry;
    };
    const struct
    {
        const char* name;
        UINT id;
        BYTE mode;
        bool twoOutlines;
        bool pointEntry;
        // Shows what the command does to the list: Divide makes two outlines of one, Concatenate
        // makes one of two, and the others keep the count.
        size_t outlinesAfter;
    } rows[] = {
        {"swap", ID_MODIFY_SWAP_START_END, CToolState::kModeSelect, false, false, 1},
        {"divide an open path", ID_MODIFY_DIVIDE, CToolState::kModeSelectPunchPoint, false, true, 2},
        {"smooth a corner", ID_MODIFY_SMOOTH, CToolState::kModeSelectPunchPoint, false, true, 1},
        {"add punch point", ID_MODIFY_ADD_PUNCH_POINT, CToolState::kModeSelectPunchPoint, false, true, 1},
        {"concatenate", ID_MODIFY_CONCATENATE, CToolState::kModeSelect, true, false, 1},
        {"align right", ID_MODIFY_ALIGN_RIGHT, CToolState::kModeSelect, true, false, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        doc.m_Outlines.clear();
        doc.AddOutline(openPath({{0, 0}, {2000, 0}, {2000, 1000}}), false);
        if (row.twoOutlines)
            doc.AddOutline(openPath({{3000, 3000}, {6000, 3000}}), false);
        doc.PushUndoStock();
        doc.SetModifiedFlag(false);
        view->m_ToolState.m_ToolMode = row.mode;
        if (row.pointEntry) {
            // Point 1 is the corner (2000, 0) in the middle of the path, so Divide has a piece on
            // either side of it and Smooth has a real corner to work on.
            view->m_Selecter.m_aSelection = {punchEntry(0, 1)};
        } else if (row.twoOutlines) {
            Select({0, 1});
        } else {
            Select({0});
        }
        const ModifyState before(doc);
        const size_t snapshots = Snapshots();
        Run(row.id);
        EXPECT_EQ(Outlines(), row.outlinesAfter);
        ExpectModifyUndoRedo(doc, before, snapshots);
    }
    // Swap reversed the path, worked by hand.
    doc.m_Outlines.clear();
    // The table checks only counts and undo, so the path is built afresh here to check the order
    // of the points after a swap.
    doc.AddOutline(openPath({{0, 0}, {2000, 0}, {2000, 1000}}), false);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
    Select({0});
    Run(ID_MODIFY_SWAP_START_END);
    EXPECT_EQ(Points(0), (std::vector<CPoint>{{2000, 1000}, {2000, 0}, {0, 0}}));
}

// Divide of a punch point on an outline whose stitches were edited by hand asks first; No
// keeps the hand edits and changes nothing: the point stays selected with its flag, no
// undo step is taken and the design is not marked changed.
TEST_F(ModifyCommands, DivideOfAHandEditedOutlineAnsweredNoChangesNothing)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}, {2000, 1000}}, true, doc), false);
    // Set before the history entry is pushed, so the baseline carries the hand-edit flag too.
    doc.m_Outlines.Edit(0).m_StitchesEdited = true;
    doc.PushUndoStock();
    doc.SetModifiedFlag(false);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    // A picked point is recorded in two places, as a flag on the point and as an index in the
    // selection entry below. Both are set, so the comparison at the end covers the pair.
    doc.m_Outlines.Edit(0).m_PunchPoints[1].selected = 1;
    CSelectObject point(CSelectObject::kPunchPoints, WORD{0});
    point.m_pIndices = CUIntArray{1};
    view->m_Selecter.m_aSelection = {point};
    view->m_SetState.Update(ID_TOOL_SELECT_PUNCH_POINT);
    // Captured after the last preparation and right before the command, so any difference found
    // later comes from the command or its question.
    const editor_state::SEditorState before(*view);
    // The reply has to be queued before the command runs, because the question is asked and
    // answered inside it.
    boxes.Reply(IDNO);
    Run(ID_MODIFY_DIVIDE);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "the hand-edit question";
    // The mask leaves only the bits for the set of buttons, so the icon and the default button do
    // not affect the check.
    EXPECT_EQ(boxes.Boxes()[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_TRUE(editor_state::SameEditorState(before, editor_state::SEditorState(*view)));
}

TEST_F(ModifyCommands, ResizeOfTheImageScalesItsRectangleAboutItsCentre)
{
    // 200 x 100 at (1000, 1000), centre (1100, 1050), doubled: (900, 950), 400 x 200.
    doc.m_ImageRect = CImageRect{1000, 1000, 200, 100};
    doc.PushUndoStock();
    doc.SetModifiedFlag(false);
    // Selects the image instead of an outline. The document has no outlines here, so the size
    // shown can only be the image's.
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kImage, 0)};
    modify.resize = CFrameServices::SResize{true, false, 0.0, 2.0, 2.0, false};
    const ModifyState before(doc);
    const size_t snapshots = Snapshots();
    Run(ID_MODIFY_RESIZE);
    EXPECT_EQ(modify.resizeAsked, 1);
    // The image rectangle is in view units, so its width is multiplied by the scale directly,
    // without the halving that model units need: at 0.025 mm per unit, 200 is 5 mm.
    EXPECT_DOUBLE_EQ(modify.shownWidth, 200 * doc.m_Scale);
    EXPECT_EQ(doc.m_ImageRect, (CImageRect{900, 950, 400, 200}));
    ExpectModifyUndoRedo(doc, before, snapshots);
}

TEST_F(ModifyCommands, RotateByDragTurnsAboutTheSelectionCentre)
{
    // View (16384, 16384)-(17384, 17384): the centre (16884, 16884).
    doc.AddOutline(ToolPath({{0, 0}, {2000, 2000}}, false, doc), false);
    Select({0});
    Run(ID_MODIFY_ROTATE_BY_DRAG);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeRotateByDrag);
    EXPECT_TRUE(view->IsCommandChecked(static_cast<int>(ID_MODIFY_ROTATE_BY_DRAG)));
    // The command stores the turning centre as its first click point, in view units: model 1000 is
    // (1000 + 32768) / 2 = 16884. It is compared exactly, unlike the centre in the Move To test,
    // which allows for pixel rounding.
    EXPECT_EQ(view->m_DataEditor.m_ClickPoint1, CPoint(16884, 16884));
    EXPECT_EQ(Points(0), (std::vector<CPoint>{{0, 0}, {2000, 2000}})) << "nothing turns before the drag";
}
