/*
 * Calls the view's data editor directly to copy, cut, paste, insert, duplicate and delete, and
 * compares the design, the selection and the clipboard with what each call should leave. A test
 * sets the tool mode and the selection by hand, since both decide whether a call acts at all.
 * Tests that check undo take the undo index while the last snapshot equals the design, make one
 * committed edit and hand both to ExpectUndoRedo. The clipboard belongs to the application and
 * outlives a test, so the fixture empties it before and after.
 */
#include "ToolViewFixture.h"

#include "document/AppServices.h"
#include "document/DocumentTestSupport.h"
#include "view/EditTransaction.h"

// The outline clipboard and deletion. Expected outlines are the originals with the
// rule's offsets applied by hand: a move of (dx, dy) view units is (2 dx, 2 dy) model
// units on every punch and needle point. Every change is undone and redone and the
// design compared, as deep copies, with the states before and after.

namespace {

// Deep copies with the selected flags cleared, as an undo snapshot keeps them.
template <typename Outlines> COutlineArray ClipState(const Outlines& outlines)
{
    COutlineArray copies;
    for (const auto& outline : outlines) {
        auto copy = std::make_unique<COutline>(*outline);
        for (CPunchPoint& p : copy->m_PunchPoints)
            p.selected = 0;
        for (CNeedlePoint& n : copy->m_NeedlePoints)
            n.m_Selected = 0;
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The outline with every punch and needle point moved by (dx, dy) model units, bounds
// rebuilt.
COutline ClipShifted(const COutline& outline, int dx, int dy)
{
    // Works on a copy, so the original can serve again for the next expected position.
    COutline moved = outline;
    for (CPunchPoint& p : moved.m_PunchPoints) {
        if (p.attribute == PP_TANGENT)
            continue; // a tangent record is a direction, not a position
        p.x += dx;
        p.y += dy;
    }
    for (CNeedlePoint& n : moved.m_NeedlePoints) {
        n.x += dx;
        n.y += dy;
    }
    moved.UpdateGeometry();
    return moved;
}

// A stitched circle held as two records of the same kind: the centre, and a rim point one radius
// to the right at the same height. Centre (0, 3000) with radius 1000 gives (0, 3000) and (1000,
// 3000). The start and end index both name the rim point, so sewing enters and leaves there.
COutline ClipCircle(CPoint centre, int radius, const CQV518KDoc& doc)
{
    COutline circle;
    circle.m_Kind = COutline::kKindCircle;
    circle.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    circle.m_PunchPoints = {{centre.x, centre.y, PP_CIRCLE_CENTRE},
                            {centre.x + radius, centre.y, PP_CIRCLE_CENTRE}};
    circle.m_StartIndex = 1;
    circle.m_EndIndex = 1;
    circle.UpdateGeometry();
    circle.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    return circle;
}

// The helpers write straight into the view's state, so no tool command, click or menu runs between
// the set-up and the editor call under test.
struct ClipboardCommands : ToolViewFixture
{
    void SetUp() override
    {
        ToolViewFixture::SetUp();
        GetAppServices().m_Clipboard.clear();
    }
    void TearDown() override
    {
        GetAppServices().m_Clipboard.clear();
        ToolViewFixture::TearDown();
    }
    CDataEditor& Editor() { return view->m_DataEditor; }
    // The engine's deletion alone, in an edit that stands as it leaves it.
    bool Delete()
    {
        // DeleteSelection works inside an edit its caller has opened. Committing that edit keeps
        // the result but adds no undo snapshot: tests that go on to undo call the editor's own
        // Commit afterwards, and that gives the one snapshot ExpectUndoRedo asks for.
        CEditTransaction edit(*view, CEditTransaction::kCommand);
        const bool deleted = Editor().DeleteSelection(edit);
        edit.Commit();
        return deleted;
    }
    CSharedOutlines& Clipboard() { return GetAppServices().m_Clipboard; }
    // The clipboard with a copy of outline after what it holds.
    void AddToClipboard(const COutline& outline)
    {
        // Adding means setting a whole new array: a copy of the present content with the new
        // outline at its end.
        COutlineArray outlines = Clipboard().Copy();
        outlines.push_back(std::make_unique<COutline>(outline));
        Clipboard().Set(std::move(outlines));
    }
    void Mode(BYTE mode) { view->m_ToolState.m_ToolMode = mode; }
    void Select(CSelectArray entries) { view->m_Selecter.m_aSelection = std::move(entries); }
    // An entry naming single points of one outline. The indices keep the order given, which
    // matters for needle points, as they are copied in that order.
    static CSelectObject Points(BYTE kind, WORD outline, CUIntArray indices)
    {
        CSelectObject entry(kind, outline);
        entry.m_pIndices = std::move(indices);
        return entry;
    }
    // The design as it stands is the last snapshot, the baseline of an undo check.
    COutlineArray Baseline()
    {
        doc.PushUndoStock();
        return ClipState(doc.m_Outlines);
    }
    // One snapshot was taken since the baseline; undo gives before, redo after.
    void ExpectUndoRedo(const COutlineArray& before, int baseIndex)
    {
        // The base index must be read after the baseline snapshot and before the edit. A failed
        // assertion leaves this helper only; the calling test goes on.
        ASSERT_EQ(doc.m_UndoIndex, baseIndex + 1) << "one snapshot";
        const COutlineArray after = ClipState(doc.m_Outlines);
        const CPoint startAfter = doc.m_StartPoint;
        // Restoring takes an index and the current one is moved by hand. With a base of 1 the edit
        // leaves 2, undo restores 1 and redo restores 2, so the design ends in its edited state
        // and the test can go on from there.
        doc.RestoreUndoStock(--doc.m_UndoIndex);
        EXPECT_TRUE(SameOutlines(ClipState(doc.m_Outlines), before)) << "undo";
        doc.RestoreUndoStock(++doc.m_UndoIndex);
        EXPECT_TRUE(SameOutlines(ClipState(doc.m_Outlines), after)) << "redo";
        EXPECT_EQ(doc.m_StartPoint, startAfter);
    }
};

// One point makes no stitch outline, yet the copy still replaces what the clipboard held, here a
// marker put there first. The paste then has nothing to place, so it must leave the mode and the
// pending list alone.
TEST_F(ClipboardCommands, CopyingOneNeedlePointEmptiesTheClipboardAndPasteThenDoesNothing)
{
    doc.AddOutline(ToolPath({{-4000, 0}, {4000, 0}}, true, doc), false);
    AddToClipboard(*doc.m_Outlines[0]);
    Mode(CToolState::kModeSelectPoint);
    Select({Points(CSelectObject::kNeedlePoints, 0, {2})});
    Editor().CopySelection();
    EXPECT_TRUE(Clipboard().empty());
    Editor().BeginPaste();
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPoint);
    EXPECT_TRUE(view->m_PendingOutlines.empty());
    EXPECT_EQ(Outlines(), 1u);
}

TEST_F(ClipboardCommands, CopyingTwoNeedlePointsGivesOneStitchOutlineInSelectionOrder)
{
    COutline source = ToolPath({{-4000, 0}, {4000, 0}}, true, doc);
    source.m_Color = 5;
    for (CNeedlePoint& n : source.m_NeedlePoints)
        n.m_Color = 5;
    doc.AddOutline(source, false);
    COutline& stitched = doc.m_Outlines.Edit(0);
    // Index 5 is used below, so the generated path needs at least six needle points.
    ASSERT_GE(stitched.m_NeedlePoints.size(), 6u);
    stitched.m_NeedlePoints[5].m_Selected = 1;
    stitched.m_NeedlePoints[1].m_Selected = 1;
    // This state has the selected marks cleared, so comparing with it cannot show a lost mark; the
    // mark on point 5 is checked by itself at the end.
    const COutlineArray design = ClipState(doc.m_Outlines);
    const size_t snapshots = Snapshots();
    Mode(CToolState::kModeSelectPoint);
    // Listed against sewing order on purpose: point 5 must come first in the copy, which a copy
    // made in index order would get wrong.
    Select({Points(CSelectObject::kNeedlePoints, 0, {5, 1})});
    Editor().CopySelection();
    ASSERT_EQ(Clipboard().size(), 1u);
    const COutline& copy = Clipboard()[0];
    EXPECT_EQ(copy.m_DataType, COutline::kDataStitchOnly);
    EXPECT_EQ(copy.m_Color, 5);
    EXPECT_TRUE(copy.m_PunchPoints.empty());
    ASSERT_EQ(copy.m_NeedlePoints.size(), 2u);
    EXPECT_EQ(CPoint(copy.m_NeedlePoints[0].x, copy.m_NeedlePoints[0].y),
              CPoint(stitched.m_NeedlePoints[5].x, stitched.m_NeedlePoints[5].y));
    EXPECT_EQ(CPoint(copy.m_NeedlePoints[1].x, copy.m_NeedlePoints[1].y),
              CPoint(stitched.m_NeedlePoints[1].x, stitched.m_NeedlePoints[1].y));
    EXPECT_EQ(copy.m_NeedlePoints[0].m_Selected, 0);
    EXPECT_EQ(copy.m_NeedlePoints[1].m_Selected, 0);
    // The document is not changed; its points keep their marks.
    EXPECT_TRUE(SameOutlines(ClipState(doc.m_Outlines), design));
    EXPECT_EQ(stitched.m_NeedlePoints[5].m_Selected, 1);
    EXPECT_EQ(Snapshots(), snapshots);
}

// What each kind of entry gives, and the modes in which Copy acts at all.
TEST_F(ClipboardCommands, CopyTakesWholeOutlinesAndNeedleRunsOnlyInItsModes)
{
    doc.AddOutline(ToolPath({{-4000, 0}, {4000, 0}}, true, doc), false);
    doc.AddOutline(ClipCircle({0, 3000}, 1000, doc), false);
    // Two outline entries, 1 before 0, among a punch point entry and an image entry that give no
    // copy. Where Copy acts, two outlines replace the marker, in the order 1, 0; where it does
    // not, the marker stays and the count is 1.
    const CSelectArray mixed = {
        Points(CSelectObject::kPunchPoints, 0, {0}), CSelectObject(CSelectObject::kOutline, 1),
        CSelectObject(CSelectObject::kImage, 0), CSelectObject(CSelectObject::kOutline, 0)};
    struct Row
    {
        BYTE mode;
        size_t copies; // kept: the marker outline stays alone
    };
    const Row rows[] = {{CToolState::kModeSelect, 2},
                        {CToolState::kModeSelectPunchPoint, 2},
                        {CToolState::kModeSelectPoint, 2},
                        {CToolState::kModeMirrorCopy, 2},
                        {CToolState::kModePivot, 1},
                        {CToolState::kModeDrawing, 1},
                        {CToolState::kModeFlipByReferenceLine, 1}};
    for (const Row& row : rows) {
        Clipboard().clear();
        // The marker tells a mode that ignores Copy from one that copies nothing: the first leaves
        // one outline, the second would leave none.
        COutline marker = ToolPath({{0, 0}, {100, 100}}, false, doc);
        AddToClipboard(marker);
        Mode(row.mode);
        Select(mixed);
        Editor().CopySelection();
        ASSERT_EQ(Clipboard().size(), row.copies) << int(row.mode);
        if (row.copies == 2) {
            EXPECT_TRUE(SameOutline(Clipboard()[0], *doc.m_Outlines[1])) << "in selection order";
            EXPECT_TRUE(SameOutline(Clipboard()[1], *doc.m_Outlines[0]));
        }
    }
    Clipboard().clear();
    Mode(CToolState::kModeSelect);
    // An empty selection differs from a single needle point: that one empties the clipboard, this
    // one leaves it as it was.
    Select({});
    AddToClipboard(*doc.m_Outlines[0]);
    Editor().CopySelection();
    EXPECT_EQ(Clipboard().size(), 1u) << "an empty selection keeps the clipboard";
}

// Each call selects the copies it made, so the second works on outlines 2 and 3 and the offsets
// add up: 40 view units, or 80 model units, each time, which puts the second set 160 model units
// from the originals.
TEST_F(ClipboardCommands, DuplicateTwicePutsTheSecondSetEightyViewUnitsRightAndDown)
{
    doc.AddOutline(ToolPath({{-4000, 0}, {0, -1000}, {4000, 0}}, true, doc), false);
    doc.AddOutline(ClipCircle({0, 3000}, 1000, doc), false);
    COutlineArray originals = ClipState(doc.m_Outlines);
    const COutlineArray start = Baseline();
    int base = doc.m_UndoIndex;
    Mode(CToolState::kModeSelect);
    Select({CSelectObject(CSelectObject::kOutline, 0), CSelectObject(CSelectObject::kOutline, 1)});
    ASSERT_TRUE(Editor().Duplicate());
    ASSERT_EQ(Outlines(), 4u);
    ExpectUndoRedo(start, base);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(SameOutline(*doc.m_Outlines[2 + i], ClipShifted(*originals[i], 80, 80))) << i;
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 2u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 2);
    EXPECT_EQ(view->m_Selecter.m_aSelection[1].m_nOutline, 3);
    ASSERT_EQ(Clipboard().size(), 2u);
    // The copies are shifted but the clipboard is not: it holds the outlines as they stood when
    // selected.
    EXPECT_TRUE(SameOutline(Clipboard()[0], *originals[0])) << "the clipboard holds the originals";

    const COutlineArray middle = ClipState(doc.m_Outlines);
    base = doc.m_UndoIndex;
    // Undo and redo through RestoreUndoStock left the selection alone, so the first copies are
    // still the selected ones here.
    ASSERT_TRUE(Editor().Duplicate());
    ASSERT_EQ(Outlines(), 6u);
    ExpectUndoRedo(middle, base);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(SameOutline(*doc.m_Outlines[4 + i], ClipShifted(*originals[i], 160, 160))) << i;
    // The second call replaced the clipboard's content with its own sources, the circle already
    // shifted once.
    EXPECT_TRUE(SameOutline(Clipboard()[1], ClipShifted(*originals[1], 80, 80))) << "the first copies";
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

// Absolute: the centre of the selection's rectangle goes to the point. The path spans
// view x 14384..18384 and y 16384..16884 (model / 2 + 16384), centre (16384, 16634);
// (20000, 20000) is (3616, 3366) view units away, (7232, 6732) model units.
TEST_F(ClipboardCommands, PastingAtAPointMovesTheSelectionCentreThereAndPastesTheClipboardAgain)
{
    doc.AddOutline(ToolPath({{-4000, 0}, {4000, 1000}}, true, doc), false);
    const COutline original = *doc.m_Outlines[0];
    view->SetZoomScale(16384, 16384, 1.0, false);
    Mode(CToolState::kModeSelect);
    Select({CSelectObject(CSelectObject::kOutline, 0)});
    Editor().CopySelection();
    const COutlineArray before = Baseline();
    const int base = doc.m_UndoIndex;
    ASSERT_TRUE(Editor().PasteClipboardAt(20000, 20000, false));
    // Unlike Duplicate, PasteClipboardAt takes no snapshot itself; without this call the undo
    // index would still be the base and ExpectUndoRedo would fail.
    Editor().Commit();
    ASSERT_EQ(Outlines(), 2u);
    EXPECT_TRUE(SameOutline(*doc.m_Outlines[1], ClipShifted(original, 7232, 6732)));
    ExpectUndoRedo(before, base);
    // The clipboard is only copied out of: a second paste gives another copy.
    ASSERT_TRUE(Editor().PasteClipboardAt(-100, 0, true));
    ASSERT_EQ(Outlines(), 3u);
    EXPECT_TRUE(SameOutline(*doc.m_Outlines[2], ClipShifted(original, -200, 0)));
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 2);
    GetAppServices().m_Clipboard.clear();
    EXPECT_FALSE(Editor().PasteClipboardAt(0, 0, true)) << "empty clipboard";
    EXPECT_EQ(Outlines(), 3u);
}

TEST_F(ClipboardCommands, DuplicateAtTheEdgeDropsWhatLeavesTheRangeAndCommitsOnlyWithACopy)
{
    // Model x 32760 is 4 view units from the edge: 40 to the right cannot fit.
    doc.AddOutline(ToolPath({{32000, 0}, {32760, 0}}, true, doc), false);
    doc.AddOutline(ToolPath({{0, 0}, {1000, 0}}, true, doc), false);
    Baseline();
    Mode(CToolState::kModeSelect);
    Select({CSelectObject(CSelectObject::kOutline, 0)});
    const size_t snapshots = Snapshots();
    // 32760 + 80 is 32840, past the edge, so the only copy is dropped and the call reports false.
    EXPECT_FALSE(Editor().Duplicate());
    EXPECT_EQ(Outlines(), 2u);
    EXPECT_EQ(Snapshots(), snapshots) << "nothing committed";
    // The selection is emptied even though no copy was made, so it has to be set again below.
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());

    // No new baseline is needed: the failed call took no snapshot and left the design as it was,
    // so the last snapshot still matches.
    const COutlineArray before = ClipState(doc.m_Outlines);
    const int base = doc.m_UndoIndex;
    Select({CSelectObject(CSelectObject::kOutline, 0), CSelectObject(CSelectObject::kOutline, 1)});
    EXPECT_TRUE(Editor().Duplicate());
    ASSERT_EQ(Outlines(), 3u) << "only the copy that fits";
    // The second outline ends at x 1000 and its copy at 1080, well inside the range. As the other
    // copy was dropped, this one gets index 2, and it alone is selected.
    EXPECT_TRUE(SameOutline(*doc.m_Outlines[2], ClipShifted(*before[1], 80, 80)));
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 2);
    ExpectUndoRedo(before, base);

    // The rotate modes duplicate nothing.
    for (BYTE mode : {CToolState::kModeRotateByDrag, CToolState::kModeRotateByPoint}) {
        // The copy made above is still selected, so what stops the call is the mode and not an
        // empty selection.
        Mode(mode);
        EXPECT_FALSE(Editor().Duplicate());
        EXPECT_EQ(Outlines(), 3u);
    }
}

// A path loses one of its four points and keeps the rest, while a circle loses its centre and goes
// whole. With the circle removed from index 0, the path ends at 0 and the untouched outline at 1.
TEST_F(ClipboardCommands, DeletingPunchPointsWorksFromTheHighestOutlineAndACirclePointTakesTheCircle)
{
    doc.AddOutline(ClipCircle({0, 3000}, 1000, doc), false);
    doc.AddOutline(ToolPath({{-4000, 0}, {-2000, 1000}, {0, 0}, {2000, 1000}}, true, doc), false);
    doc.AddOutline(ToolPath({{0, -3000}, {1000, -3000}, {2000, -2000}}, true, doc), false);
    // Built from the three points that remain once (-2000, 1000) is gone, so the comparison also
    // covers the stitches generated for the shorter path.
    const COutline expectedPath = ToolPath({{-4000, 0}, {0, 0}, {2000, 1000}}, true, doc);
    const COutline last = *doc.m_Outlines[2];
    const COutlineArray before = Baseline();
    const int base = doc.m_UndoIndex;
    Mode(CToolState::kModeSelectPunchPoint);
    doc.m_Outlines.Edit(0).m_PunchPoints[0].selected = 1;
    doc.m_Outlines.Edit(1).m_PunchPoints[1].selected = 1;
    // As picked, the circle last: removed first, it would shift the path's index.
    Select({Points(CSelectObject::kPunchPoints, 1, {1}), Points(CSelectObject::kPunchPoints, 0, {0})});
    EXPECT_TRUE(Delete());
    Editor().Commit();
    ASSERT_EQ(Outlines(), 2u) << "the circle is gone";
    EXPECT_TRUE(SameOutline(*doc.m_Outlines[0], expectedPath)) << "point 1 gone, stitches generated anew";
    EXPECT_TRUE(SameOutline(*doc.m_Outlines[1], last));
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
    // With nothing selected the tracker falls back to a rectangle without size at (-100, -100).
    EXPECT_EQ(view->m_Tracker.m_rect, CRect(-100, -100, -100, -100));
    ExpectUndoRedo(before, base);
}

TEST_F(ClipboardCommands, DeletingNeedlePointsRemovesAStitchOutlineThatLosesThemAll)
{
    doc.AddOutline(MakeStitchOutline({{0, 0}, {500, 0}, {1000, 0}}), false);
    doc.AddOutline(ToolPath({{-4000, 0}, {4000, 0}}, true, doc), false);
    const COutlineArray before = Baseline();
    const int base = doc.m_UndoIndex;
    const size_t stitches = doc.m_Outlines[1]->m_NeedlePoints.size();
    Mode(CToolState::kModeSelectPoint);
    // The stitch outline is listed with all three of its points, the path with one. The stitch
    // outline therefore disappears and the path moves from index 1 to 0.
    Select(
        {Points(CSelectObject::kNeedlePoints, 1, {2}), Points(CSelectObject::kNeedlePoints, 0, {0, 1, 2})});
    EXPECT_TRUE(Delete());
    Editor().Commit();
    ASSERT_EQ(Outlines(), 1u);
    // Needle points are taken out of the stitches themselves. The count stays one lower because
    // the stitches are not generated again from the punch points, and the edited flag marks the
    // outline as such.
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), stitches - 1);
    EXPECT_TRUE(doc.m_Outlines[0]->m_StitchesEdited);
    ExpectUndoRedo(before, base);
}

TEST_F(ClipboardCommands, DeletingTheImageEntryClearsPictureAndImageOutlines)
{
    doc.AddOutline(ToolPath({{-4000, 0}, {4000, 0}}, true, doc), false);
    doc.m_ImageRect = CImageRect{100, 200, 300, 400};
    // The path need not exist: the test looks at the stored string and never loads a picture.
    doc.m_ImagePath = QStringLiteral("/nonexistent/picture.bmp");
    doc.m_ImageOutlines.push_back(std::make_unique<COutline>(ToolPath({{0, 0}, {100, 0}}, false, doc)));
    Mode(CToolState::kModeSelect);
    Select({CSelectObject(CSelectObject::kImage, 0)});
    EXPECT_TRUE(Delete());
    EXPECT_EQ(doc.m_ImageRect, CImageRect{});
    EXPECT_TRUE(doc.m_ImagePath.isEmpty());
    EXPECT_TRUE(doc.m_ImageOutlines.empty());
    // The image outlines are held apart from the design's, so clearing them leaves the path in
    // place.
    EXPECT_EQ(Outlines(), 1u);
}

TEST_F(ClipboardCommands, DeleteActsOnlyInTheSelectModes)
{
    doc.AddOutline(ToolPath({{-4000, 0}, {4000, 0}}, true, doc), false);
    // Mirror copy is in this list although Copy acts in that mode: the two commands do not share
    // one set of modes.
    for (BYTE mode : {CToolState::kModeDrawing, CToolState::kModeMirrorCopy, CToolState::kModeRotateByDrag}) {
        Mode(mode);
        Select({CSelectObject(CSelectObject::kOutline, 0)});
        EXPECT_FALSE(Delete()) << int(mode);
        EXPECT_EQ(Outlines(), 1u);
    }
    Mode(CToolState::kModeSelect);
    Select({});
    EXPECT_FALSE(Delete());
}

// The start point on the first stitch follows the new first stitch: model (0, 2000) is
// view (16384, 17384). One placed elsewhere stays.
TEST_F(ClipboardCommands, DeletingTheFirstOutlineMovesAStartPointThatSatOnItsFirstStitch)
{
    for (bool onFirstStitch : {true, false}) {
        // Both rounds start from an empty design, so the outline added next is the first again and
        // its first stitch decides the start point.
        doc.DeleteAllOutlines();
        doc.AddOutline(ToolPath({{-4000, 0}, {0, 0}}, true, doc), false);
        doc.AddOutline(ToolPath({{0, 2000}, {4000, 2000}}, true, doc), false);
        const CPoint placed(16000, 16000);
        // Adding the first outline has put the start point on its first stitch: model (-4000, 0)
        // is view (-4000 / 2 + 16384, 16384), that is (14384, 16384). The other round moves it to
        // a place where no first stitch lies.
        if (onFirstStitch)
            ASSERT_EQ(doc.m_StartPoint, CPoint(14384, 16384));
        else
            doc.m_StartPoint = placed;
        Mode(CToolState::kModeSelect);
        Select({CSelectObject(CSelectObject::kOutline, 0)});
        EXPECT_TRUE(Delete());
        ASSERT_EQ(Outlines(), 1u);
        EXPECT_EQ(doc.m_StartPoint, onFirstStitch ? CPoint(16384, 17384) : placed);
    }
}

TEST_F(ClipboardCommands, CutCopiesDeletesAndAlwaysCommits)
{
    doc.AddOutline(ToolPath({{-4000, 0}, {4000, 0}}, true, doc), false);
    doc.AddOutline(ClipCircle({0, 3000}, 1000, doc), false);
    const COutline circle = *doc.m_Outlines[1];
    const COutlineArray before = Baseline();
    int base = doc.m_UndoIndex;
    Mode(CToolState::kModeSelect);
    Select({CSelectObject(CSelectObject::kOutline, 1)});
    // Cleared so that the check below shows the cut itself setting the flag, not the outlines
    // added before.
    doc.SetModifiedFlag(false);
    Editor().Cut();
    ASSERT_EQ(Outlines(), 1u);
    ASSERT_EQ(Clipboard().size(), 1u);
    EXPECT_TRUE(SameOutline(Clipboard()[0], circle));
    EXPECT_TRUE(doc.IsModified());
    ExpectUndoRedo(before, base);

    // Nothing selected: the clipboard is kept, and the snapshot is taken all the same.
    const COutlineArray same = ClipState(doc.m_Outlines);
    base = doc.m_UndoIndex;
    doc.SetModifiedFlag(false);
    Editor().Cut();
    EXPECT_EQ(Clipboard().size(), 1u);
    EXPECT_TRUE(doc.IsModified());
    // The states before and after are equal here, so what this call proves is that one snapshot
    // was added.
    ExpectUndoRedo(same, base);
}

TEST_F(ClipboardCommands, PasteAndInsertStartPlacingCopiesOfTheClipboard)
{
    doc.AddOutline(ToolPath({{-4000, 0}, {4000, 0}}, true, doc), false);
    doc.AddOutline(ClipCircle({0, 3000}, 1000, doc), false);
    AddToClipboard(*doc.m_Outlines[1]);
    Mode(CToolState::kModeSelect);
    Editor().BeginPaste();
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModePlacePending);
    ASSERT_EQ(view->m_PendingOutlines.size(), 1u);
    EXPECT_TRUE(SameOutline(view->m_PendingOutlines[0], Clipboard()[0]));
    EXPECT_NE(&view->m_PendingOutlines[0], &Clipboard()[0]) << "a copy";
    EXPECT_TRUE(view->m_Rubberband.IsPlacingDrawn()) << "the placing rectangle follows the mouse";
    // Ends the placing, so that the checks on Insert start with no pending outlines.
    view->DeletePendingOutlines();

    // Insert: only with an outline entry first after sorting.
    Mode(CToolState::kModeSelectPunchPoint);
    // The clipboard still holds the circle, so it is the kind of the selected entry that keeps
    // Insert from starting.
    Select({Points(CSelectObject::kPunchPoints, 0, {0})});
    Editor().BeginInsert();
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPunchPoint);
    EXPECT_TRUE(view->m_PendingOutlines.empty());

    Mode(CToolState::kModeSelect);
    // Given in the order 1, 0 so that the sorting shows: afterwards outline 0 must be the first
    // entry.
    Select({CSelectObject(CSelectObject::kOutline, 1), CSelectObject(CSelectObject::kOutline, 0)});
    // Puts the start point on the sewing start, the state in which Insert before the first outline
    // is expected to raise m_InsertStartFlag.
    view->ReapplyStartPoint();
    ASSERT_TRUE(view->IsStartPointAtSewingStart());
    Editor().BeginInsert();
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeInsertPending);
    EXPECT_EQ(view->m_PendingOutlines.size(), 1u);
    EXPECT_TRUE(Editor().m_InsertStartFlag);
    EXPECT_EQ(view->m_Selecter.m_aSelection.front().m_nOutline, 0) << "sorted";
    view->DeletePendingOutlines();
}

} // namespace
