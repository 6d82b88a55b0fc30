/*
 * Tests how the editor reached through the view changes the document's outlines: dividing,
 * joining, sewing a section by count, adding points, reversing, and changing tangents and stitch
 * types. A test fills the document, writes the selection list by hand, runs one command and
 * compares point positions, stitches and the selection left behind. Where undo matters, an
 * UndoRedoProbe is built after the setup and before the command, and its Verify runs last, because
 * it moves the document through its snapshots. Some commands store their undo snapshot themselves,
 * while others leave that to a Commit call on the editor, which the test then makes before it
 * checks anything.
 */
#include "ToolViewFixture.h"
#include "document/DocumentTestSupport.h"

#include "view/EditTransaction.h"
#include "view/ViewStrings.h"

// The editing engine's outline and point editing. Expected points are worked by hand
// from the editing rules (straight segments on model-unit grids, so every division
// and every stitch falls on whole units); expected stitches of the pieces that are
// generated normally come from the generator run on an outline built independently.

namespace {

using PointEditing = ToolViewFixture;

// The engine's division alone, in an edit that stands as it leaves it (the caller
// commits).
void Divide(CQV518KView& view)
{
    // With kCommand the transaction leaves the undo snapshot to the editor's own Commit, which the
    // undo tests call next. Verify allows exactly one new snapshot for the two commits together.
    CEditTransaction edit(view, CEditTransaction::kCommand);
    view.m_DataEditor.DividePoint(edit);
    edit.Commit();
}

// Concatenate as the command runs it: committed when it joined.
void Concatenate(CQV518KView& view)
{
    // Built without kCommand, this transaction stores the snapshot itself, so the tests call no
    // further Commit. When Concatenate returns false the transaction goes out of scope
    // uncommitted, and the test of mixed data types relies on that leaving the snapshot count as
    // it was.
    CEditTransaction edit(view);
    if (view.m_DataEditor.Concatenate(edit))
        edit.Commit();
}

using Pts = std::vector<std::pair<int, int>>;

// Reduces the records to bare coordinates, so a comparison ignores attributes and selection flags.
// Tests that care about a closing line or a tangent look at the attribute separately.
Pts PunchPositions(const COutline& outline)
{
    Pts out;
    for (const CPunchPoint& p : outline.m_PunchPoints)
        out.emplace_back(p.x, p.y);
    return out;
}

// Drops the stitch or feed type and the code flags along with the selection. Equal results
// therefore prove equal positions and order, not equal stitch types.
Pts NeedlePositions(const COutline& outline)
{
    Pts out;
    for (const CNeedlePoint& p : outline.m_NeedlePoints)
        out.emplace_back(p.x, p.y);
    return out;
}

// Makes deep copies, so later edits to the document cannot reach them. The selection flags are
// cleared on the copies alone: commands change the selection as they run, and comparing the flags
// would report a difference where the outline data is the same.
template <typename Outlines> COutlineArray UnselectedCopies(const Outlines& outlines)
{
    COutlineArray out;
    for (const auto& outline : outlines) {
        auto copy = std::make_unique<COutline>(*outline);
        for (CPunchPoint& p : copy->m_PunchPoints)
            p.selected = 0;
        for (CNeedlePoint& p : copy->m_NeedlePoints)
            p.m_Selected = 0;
        out.push_back(std::move(copy));
    }
    return out;
}

// Takes a snapshot of the state before an operation; Verify checks that the operation
// committed exactly once and that undo and redo give back both states exactly.
struct UndoRedoProbe
{
    // Stores the current state as a snapshot of its own, so that undo has exactly this state to go
    // back to. Build the probe after all outlines and flags are set up; anything changed between
    // here and the command would be counted as part of the command.
    explicit UndoRedoProbe(CQV518KDoc& d) : doc(d)
    {
        doc.PushUndoStock();
        index = doc.m_UndoIndex;
        before = UnselectedCopies(doc.m_Outlines);
    }
    void Verify() const
    {
        // A command that stored nothing, or stored twice, stops the check here, before the
        // restores below could use a wrong index. With index 3 at the start, the command must
        // leave 4. The assertion returns from Verify only, so the calling test goes on.
        ASSERT_EQ(doc.m_UndoIndex, index + 1) << "one snapshot";
        // The result has to be copied before the first restore replaces the document's outlines.
        // The second restore leaves the document in the state after the command, so a test may
        // carry on from there, though references to outlines taken earlier should be fetched
        // again.
        const COutlineArray after = UnselectedCopies(doc.m_Outlines);
        doc.RestoreUndoStock(index);
        EXPECT_TRUE(SameOutlines(UnselectedCopies(doc.m_Outlines), before)) << "undo";
        doc.RestoreUndoStock(index + 1);
        EXPECT_TRUE(SameOutlines(UnselectedCopies(doc.m_Outlines), after)) << "redo";
    }
    // A reference, so the probe must not outlive the fixture's document.
    CQV518KDoc& doc;
    int index = 0;
    COutlineArray before;
};

// Builds a selection entry that names points within one outline. The entry alone does not set the
// selected flags on the points; tests of commands that read those flags set them separately.
CSelectObject PointEntry(BYTE kind, WORD outline, CUIntArray indices)
{
    CSelectObject entry(kind, outline);
    entry.m_pIndices = std::move(indices);
    return entry;
}

// A closed square of straight lines through model points (0, 0), (2000, 0),
// (2000, 2000), (0, 2000), Running stitches generated.
COutline PointsSquare(const CQV518KDoc& doc)
{
    COutline outline;
    outline.m_Kind = COutline::kKindClosed;
    outline.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    // A closed outline repeats its start as a closing record, so four corners take five records.
    // Index 4 lies on the same place as index 0, and the tests below count on this layout when
    // they name corners by index.
    outline.m_PunchPoints = {CPunchPoint(0, 0, PP_START), CPunchPoint(2000, 0, PP_LINE),
                             CPunchPoint(2000, 2000, PP_LINE), CPunchPoint(0, 2000, PP_LINE),
                             CPunchPoint(0, 0, PP_CLOSING_LINE)};
    outline.m_StartIndex = 0;
    outline.m_EndIndex = 0;
    outline.UpdateGeometry();
    outline.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    return outline;
}

// Dividing a ring once cannot give two parts, so the outline stays single and becomes open. The
// records are turned round to begin at the picked corner: picking index 2 gives corners 2, 3, 0, 1
// and then 2 again, so (2000, 2000) stands at both ends and all four sides are kept.
TEST_F(PointEditing, DivideOfAClosedOutlineOpensItAtThePoint)
{
    doc.AddOutline(PointsSquare(doc), false);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kPunchPoints, 0, {2})};
    UndoRedoProbe probe(doc);
    Divide(*view);
    view->m_DataEditor.Commit();
    ASSERT_EQ(Outlines(), 1u) << "no second outline";
    const COutline& opened = *doc.m_Outlines[0];
    EXPECT_EQ(opened.m_Kind, COutline::kKindOpen);
    EXPECT_EQ(PunchPositions(opened), (Pts{{2000, 2000}, {0, 2000}, {0, 0}, {2000, 0}, {2000, 2000}}));
    EXPECT_GT(opened.m_NeedlePoints.size(), 2u) << "Generate All on regenerates";
    EXPECT_EQ(opened.m_NeedlePoints.front().x, 2000);
    EXPECT_EQ(opened.m_NeedlePoints.front().y, 2000);
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
    probe.Verify();
}

// The picked point goes into both parts: index 2 of five points gives indices 0 to 2 and 2 to 4,
// three points each. The new part is inserted at index 1, which moves the unrelated outline from 1
// to 2 and so keeps the sewing order.
TEST_F(PointEditing, DivideOfAnOpenOutlinePutsTheSecondPartRightAfterIt)
{
    doc.AddOutline(ToolPath({{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}, {4000, 0}}, true, doc), false);
    doc.AddOutline(ToolPath({{0, 3000}, {1000, 3000}}, true, doc), false);
    view->m_AutoGenerate = false;
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kPunchPoints, 0, {2})};
    UndoRedoProbe probe(doc);
    Divide(*view);
    view->m_DataEditor.Commit();
    ASSERT_EQ(Outlines(), 3u);
    EXPECT_EQ(PunchPositions(*doc.m_Outlines[0]), (Pts{{0, 0}, {1000, 0}, {2000, 0}}));
    EXPECT_TRUE(doc.m_Outlines[0]->m_NeedlePoints.empty()) << "Generate All off: no stitches";
    const COutline& second = *doc.m_Outlines[1];
    EXPECT_EQ(PunchPositions(second), (Pts{{2000, 0}, {3000, 0}, {4000, 0}}));
    // The start and end indices must be counted afresh within the new part. Its three points allow
    // 0 to 2, while the old end index of the five-point path would lie outside the array.
    EXPECT_EQ(second.m_StartIndex, 0);
    EXPECT_EQ(second.m_EndIndex, 2);
    const COutline fresh = ToolPath({{2000, 0}, {3000, 0}, {4000, 0}}, true, doc);
    EXPECT_EQ(NeedlePositions(second), NeedlePositions(fresh)) << "the cut-off part always gets stitches";
    EXPECT_EQ(PunchPositions(*doc.m_Outlines[2]), (Pts{{0, 3000}, {1000, 3000}}));
    probe.Verify();
}

// Stitch data is divided by needle index and nothing is generated, so the stitches must come
// through unchanged. Five needle points become three and three, with (1000, 0) in both parts, and
// the second part takes over the data type and the colour.
TEST_F(PointEditing, DivideOfStitchDataKeepsThePointInBothParts)
{
    doc.AddOutline(MakeStitchOutline({{0, 0}, {500, 0}, {1000, 0}, {1500, 0}, {2000, 0}}, 5), false);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kNeedlePoints, 0, {2})};
    UndoRedoProbe probe(doc);
    Divide(*view);
    view->m_DataEditor.Commit();
    ASSERT_EQ(Outlines(), 2u);
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[0]), (Pts{{0, 0}, {500, 0}, {1000, 0}}));
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[1]), (Pts{{1000, 0}, {1500, 0}, {2000, 0}}));
    EXPECT_EQ(doc.m_Outlines[1]->m_DataType, COutline::kDataStitchOnly);
    EXPECT_EQ(doc.m_Outlines[1]->m_Color, 5);
    probe.Verify();
}

TEST_F(PointEditing, ConcatenateJoinsTheSelectedOpenOutlinesIntoTheFirst)
{
    doc.AddOutline(ToolPath({{0, 5000}, {1000, 5000}}, true, doc), false);
    doc.AddOutline(ToolPath({{0, 0}, {1000, 0}}, true, doc), false);
    doc.AddOutline(ToolPath({{2000, 0}, {3000, 0}}, true, doc), false);
    doc.AddOutline(ToolPath({{4000, 0}, {5000, 0}}, true, doc), false);
    // The selection is deliberately out of order. The pieces are joined in document order, 1, 2,
    // 3, and the result stands at the lowest selected index; following the order of selection
    // would start the joined path at (4000, 0).
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 3),
                                     CSelectObject(CSelectObject::kOutline, 1),
                                     CSelectObject(CSelectObject::kOutline, 2)};
    UndoRedoProbe probe(doc);
    Concatenate(*view);
    ASSERT_EQ(Outlines(), 2u);
    EXPECT_EQ(PunchPositions(*doc.m_Outlines[0]), (Pts{{0, 5000}, {1000, 5000}}));
    const COutline& joined = *doc.m_Outlines[1];
    // The end of one path and the start of the next are 1000 units apart, so no points are merged:
    // three paths of two points give six, and the gaps become ordinary straight segments that are
    // sewn like the rest.
    EXPECT_EQ(PunchPositions(joined), (Pts{{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}, {4000, 0}, {5000, 0}}));
    const COutline fresh =
        ToolPath({{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}, {4000, 0}, {5000, 0}}, true, doc);
    EXPECT_EQ(NeedlePositions(joined), NeedlePositions(fresh));
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nKind, CSelectObject::kOutline);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 1);
    EXPECT_TRUE(boxes.Boxes().empty());
    probe.Verify();
}

// No probe here, since Verify demands a new snapshot and a refused command must not store one. The
// outlines and the snapshot count are recorded before the call and must both be the same after it.
TEST_F(PointEditing, ConcatenateOfMixedDataTypesChangesNothing)
{
    doc.AddOutline(ToolPath({{0, 0}, {1000, 0}}, true, doc), false);
    doc.AddOutline(MakeStitchOutline({{2000, 0}, {3000, 0}}), false);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0),
                                     CSelectObject(CSelectObject::kOutline, 1)};
    const COutlineArray before = UnselectedCopies(doc.m_Outlines);
    const size_t snapshots = Snapshots();
    Concatenate(*view);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Normal outlines and outlines including manual "
                                                    "stitches/feeds can not be concatenated."));
    EXPECT_TRUE(SameOutlines(UnselectedCopies(doc.m_Outlines), before));
    EXPECT_EQ(Snapshots(), snapshots);
}

// With a single open outline there is nothing to append, so the command joins its end to its
// start. The last record must then be a closing line, which is what tells a closed outline from a
// path that merely ends near its start.
TEST_F(PointEditing, ConcatenateOfOneOpenOutlineClosesIt)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}, {2000, 2000}}, true, doc), false);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    UndoRedoProbe probe(doc);
    Concatenate(*view);
    ASSERT_EQ(Outlines(), 1u);
    EXPECT_EQ(doc.m_Outlines[0]->m_Kind, COutline::kKindClosed);
    EXPECT_EQ(doc.m_Outlines[0]->m_PunchPoints.back().attribute, PP_CLOSING_LINE);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nKind, CSelectObject::kOutline);
    probe.Verify();
}

// An eight-point straight path 1000 model units apart, tacks at both ends.
COutline EightPointPath(const CQV518KDoc& doc, int tack)
{
    // The tack methods are set before the stitches are generated, so that the starting stitches
    // already include them.
    COutline path = ToolPath(
        {{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}, {4000, 0}, {5000, 0}, {6000, 0}, {7000, 0}}, false, doc);
    path.m_Property.m_StartTackMethod = static_cast<std::int16_t>(tack);
    path.m_Property.m_EndTackMethod = static_cast<std::int16_t>(tack);
    path.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    return path;
}

// The piece as the generator makes it from an outline built independently.
Pts FreshPiece(const CQV518KDoc& doc, std::vector<CPoint> points, WORD connection, int startTack, int endTack)
{
    COutline piece = ToolPath(std::move(points), false, doc);
    // The connection and both tacks must be in place before generation, as they are inputs to it.
    // Setting them afterwards would leave stitches that do not match the properties they are
    // compared under.
    piece.m_Connection = connection;
    piece.m_Property.m_StartTackMethod = static_cast<std::int16_t>(startTack);
    piece.m_Property.m_EndTackMethod = static_cast<std::int16_t>(endTack);
    piece.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    return NeedlePositions(piece);
}

// The picks 5 and 2 are given backwards and the section still runs from 2 to 5. The path is cut at
// both picks and each cut point is kept on both sides, so eight points become 3 + 4 + 3 = 10. The
// last argument counts needle points, so 6 means five stitches.
TEST_F(PointEditing, GenerateByStitchNumberSewsTheSectionAndJoinsThePiecesByStitches)
{
    doc.AddOutline(EightPointPath(doc, 1), false);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    UndoRedoProbe probe(doc);
    view->m_DataEditor.GenerateByStitchNumber(5, 2, 6);
    ASSERT_EQ(Outlines(), 3u);
    EXPECT_TRUE(boxes.Boxes().empty());
    const COutline& before = *doc.m_Outlines[0];
    const COutline& section = *doc.m_Outlines[1];
    const COutline& after = *doc.m_Outlines[2];
    EXPECT_EQ(PunchPositions(before), (Pts{{0, 0}, {1000, 0}, {2000, 0}}));
    EXPECT_EQ(PunchPositions(section), (Pts{{2000, 0}, {3000, 0}, {4000, 0}, {5000, 0}}));
    EXPECT_EQ(PunchPositions(after), (Pts{{5000, 0}, {6000, 0}, {7000, 0}}));
    // The section alone, sewn by count: six needle points from 2000 to 5000.
    COutline alone = ToolPath({{2000, 0}, {3000, 0}, {4000, 0}, {5000, 0}}, false, doc);
    alone.m_Connection = COutline::kConnectStitch;
    alone.GenerateStitchesByCount(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale, 6);
    EXPECT_EQ(NeedlePositions(section), NeedlePositions(alone));
    ASSERT_EQ(section.m_NeedlePoints.size(), 6u);
    EXPECT_EQ(NeedlePositions(section).front(), (std::pair<int, int>{2000, 0}));
    EXPECT_EQ(NeedlePositions(section).back(), (std::pair<int, int>{5000, 0}));
    // The cuts must not show in the sewing. The pieces after a cut are connected by a stitch
    // instead of a feed, and no tack is made at a cut; the tacks remain at the two outer ends of
    // the old path.
    for (const COutline* piece : {&section, &after}) {
        EXPECT_EQ(piece->m_Connection, COutline::kConnectStitch);
        ASSERT_FALSE(piece->m_NeedlePoints.empty());
        EXPECT_EQ(piece->m_NeedlePoints.front().m_StitchOrFeed, kNeedleStitch);
        EXPECT_EQ(piece->m_Property.m_StartTackMethod, 0);
    }
    EXPECT_EQ(before.m_Property.m_StartTackMethod, 1) << "the tack at the start of the sewing stays";
    EXPECT_EQ(before.m_Property.m_EndTackMethod, 0);
    EXPECT_EQ(section.m_Property.m_EndTackMethod, 0);
    EXPECT_EQ(after.m_Property.m_EndTackMethod, 1) << "the tack at the end of the sewing stays";
    EXPECT_EQ(NeedlePositions(before),
              FreshPiece(doc, {{0, 0}, {1000, 0}, {2000, 0}}, COutline::kConnectFeed, 1, 0));
    EXPECT_EQ(NeedlePositions(after),
              FreshPiece(doc, {{5000, 0}, {6000, 0}, {7000, 0}}, COutline::kConnectStitch, 0, 1));
    probe.Verify();
}

// Picks 0 and 7 are the two ends of the path, so nothing is left over before or after the section.
// The outline must stay single, with no empty or one-point pieces around it, and only its stitches
// are made anew, to 14 needle points.
TEST_F(PointEditing, GenerateByStitchNumberOverAWholeOpenPathMakesNoNewOutline)
{
    doc.AddOutline(EightPointPath(doc, 0), false);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    UndoRedoProbe probe(doc);
    view->m_DataEditor.GenerateByStitchNumber(0, 7, 14);
    ASSERT_EQ(Outlines(), 1u);
    COutline alone = EightPointPath(doc, 0);
    alone.GenerateStitchesByCount(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale, 14);
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[0]), NeedlePositions(alone));
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), 14u);
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[0]).back(), (std::pair<int, int>{7000, 0}));
    probe.Verify();
}

// On a ring the order of the picks chooses the side. From 1 to 3 the section takes corners 1, 2,
// 3, and the remainder runs on from 3 through (0, 0) back to 1. That gives two pieces rather than
// three, and the second is connected by a stitch.
TEST_F(PointEditing, GenerateByStitchNumberOnAClosedOutlineOpensItAtTheFirstPick)
{
    doc.AddOutline(PointsSquare(doc), false);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    UndoRedoProbe probe(doc);
    view->m_DataEditor.GenerateByStitchNumber(1, 3, 4);
    ASSERT_EQ(Outlines(), 2u);
    EXPECT_EQ(PunchPositions(*doc.m_Outlines[0]), (Pts{{2000, 0}, {2000, 2000}, {0, 2000}}));
    COutline alone = ToolPath({{2000, 0}, {2000, 2000}, {0, 2000}}, false, doc);
    alone.GenerateStitchesByCount(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale, 4);
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[0]), NeedlePositions(alone));
    EXPECT_EQ(PunchPositions(*doc.m_Outlines[1]), (Pts{{0, 2000}, {0, 0}, {2000, 0}}));
    EXPECT_EQ(doc.m_Outlines[1]->m_Connection, COutline::kConnectStitch);
    probe.Verify();
}

// The new point goes halfway along the segment that follows the selected one: after index 1 at x
// 2000, with the next at 4000, it lands at 3000. The selection stays on index 1, the point that
// was picked, not on the new one. With two points selected the call returns false and the outline
// keeps its three points.
TEST_F(PointEditing, AddPunchPointNeedsExactlyOneSelectedPoint)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}, {4000, 0}}, true, doc), false);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kPunchPoints, 0, {0, 1})};
    EXPECT_FALSE(view->m_DataEditor.AddPunchPoint());
    EXPECT_EQ(doc.m_Outlines[0]->m_PunchPoints.size(), 3u);

    view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kPunchPoints, 0, {1})};
    UndoRedoProbe probe(doc);
    EXPECT_TRUE(view->m_DataEditor.AddPunchPoint());
    view->m_DataEditor.Commit();
    EXPECT_EQ(PunchPositions(*doc.m_Outlines[0]), (Pts{{0, 0}, {2000, 0}, {3000, 0}, {4000, 0}}));
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(*view->m_Selecter.m_aSelection[0].m_pIndices, CUIntArray{1});
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[0]),
              NeedlePositions(ToolPath({{0, 0}, {2000, 0}, {3000, 0}, {4000, 0}}, true, doc)));
    probe.Verify();
}

// A needle point selection in outline 0 acts on the whole document, so outline 1 is reversed as
// well. Each outline is turned round in its own place; their order in the document does not
// change.
TEST_F(PointEditing, SwapStartEndWithNeedlePointsSelectedReversesEveryOutline)
{
    doc.AddOutline(ToolPath({{0, 0}, {1000, 0}}, true, doc), false);
    doc.AddOutline(ToolPath({{0, 2000}, {1000, 2000}, {1000, 3000}}, true, doc), false);
    view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kNeedlePoints, 0, {0})};
    CPoint start;
    doc.GetSewingStartPoint(start);
    // This must hold beforehand, because the later check is about a start point that sat on the
    // first stitch and moves along with it.
    ASSERT_EQ(doc.m_StartPoint, start);
    UndoRedoProbe probe(doc);
    view->m_DataEditor.SwapStartEnd();
    view->m_DataEditor.Commit();
    CPoint reversed;
    doc.GetSewingStartPoint(reversed);
    EXPECT_NE(reversed, start);
    EXPECT_EQ(doc.m_StartPoint, reversed) << "the start point follows the first stitch";
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[0]).front(), (std::pair<int, int>{1000, 0}));
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[1]).front(), (std::pair<int, int>{1000, 3000}));
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[1]).back(), (std::pair<int, int>{0, 2000}));
    probe.Verify();
}

// Outlines whose stitches cannot be made again (a border of five needle points a zigzag,
// more than the property window offers) are reversed with their stitches turned round,
// and "Failed to generate stitches." is shown once for the command, not once an outline.
TEST_F(PointEditing, SwapStartEndTellsFailedStitchesOnce)
{
    view->m_AutoGenerate = true;
    doc.AddOutline(ToolPath({{0, 0}, {1000, 0}}, true, doc), false);
    doc.AddOutline(ToolPath({{0, 2000}, {1000, 2000}, {1000, 3000}}, true, doc), false);
    std::vector<Pts> reversed;
    for (std::size_t i = 0; i < doc.m_Outlines.size(); ++i) {
        // The property is changed after the running stitches were made and they are left as they
        // are. Regeneration will fail on the new property, so the expected result is the present
        // stitches in reverse order, worked out here before the command runs.
        COutline& outline = doc.m_Outlines.Edit(i);
        outline.m_Property.m_StitchType = CSewingProperty::kStitchTypeBorder;
        outline.m_Property.m_ZigzagPoint = 5;
        Pts points = NeedlePositions(outline);
        std::reverse(points.begin(), points.end());
        reversed.push_back(points);
    }
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0),
                                     CSelectObject(CSelectObject::kOutline, 1)};
    EXPECT_TRUE(view->m_DataEditor.SwapStartEnd());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadViewString(kIdsGenerateFailed));
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[0]), reversed[0]);
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[1]), reversed[1]);
    EXPECT_EQ(PunchPositions(*doc.m_Outlines[1]).front(), (std::pair<int, int>{1000, 3000}));
}

TEST_F(PointEditing, ChangeDataTypeWorksFromTheHighestIndexDown)
{
    // A feed of 1000 units, then a stitch of 2000 units.
    COutline data = MakeStitchOutline({{0, 0}, {1000, 0}, {3000, 0}});
    data.m_NeedlePoints[1].m_StitchOrFeed = kNeedleFeed;
    doc.AddOutline(data, false);
    view->m_DrawTemplate.Edit().m_Property.m_RunningPitch = 25; // 2.5 mm: 200 model units at scale 0.025
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kNeedlePoints, 0, {1, 0})};
    UndoRedoProbe probe(doc);
    EXPECT_TRUE(view->m_DataEditor.ChangeDataType());
    view->m_DataEditor.Commit();
    const CNeedlePointArray& needles = doc.m_Outlines[0]->m_NeedlePoints;
    // The feed became stitches of at most 200 units; the stitch after it a feed with a
    // trim before it. Worked lowest first, the second toggle would hit a new stitch.
    ASSERT_GE(needles.size(), 7u);
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[0]).back(), (std::pair<int, int>{3000, 0}));
    EXPECT_EQ(needles.back().m_StitchOrFeed, kNeedleFeed);
    const CNeedlePoint& corner = needles[needles.size() - 2];
    EXPECT_EQ(corner.x, 1000);
    EXPECT_NE(corner.m_CodeFlags & kCodeTrim, 0u);
    // The loop leaves out the first point, which ends no segment, and the last, which is the feed.
    // Writing the bound as i + 1 avoids subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < needles.size(); ++i) {
        EXPECT_EQ(needles[i].m_StitchOrFeed, kNeedleStitch) << i;
        EXPECT_EQ(needles[i].y, 0);
        EXPECT_GT(needles[i].x, needles[i - 1].x);
        EXPECT_LE(needles[i].x - needles[i - 1].x, 200);
    }
    EXPECT_TRUE(doc.m_Outlines[0]->m_StitchesEdited);
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
    probe.Verify();

    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kNeedlePoints, 0, {0})};
    EXPECT_FALSE(view->m_DataEditor.ChangeDataType()) << "only in Select Point";
}

TEST_F(PointEditing, SmoothWithGenerateAllOffKeepsTheOldStitchesAndCuspRegenerates)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}, {4000, 2000}}, true, doc), false);
    // A copy by value, since the outline in the document is changed by the command.
    const CNeedlePointArray old = doc.m_Outlines[0]->m_NeedlePoints;
    view->m_AutoGenerate = false;
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kPunchPoints, 0, {1})};
    doc.m_Outlines.SelectionFlags(0).m_PunchPoints[1].selected = 1; // as the selection marks it
    UndoRedoProbe smoothed(doc);
    EXPECT_TRUE(view->m_DataEditor.SmoothPoints());
    view->m_DataEditor.Commit();
    const COutline* outline = doc.m_Outlines[0];
    EXPECT_TRUE(std::any_of(outline->m_PunchPoints.begin(), outline->m_PunchPoints.end(),
                            [](const CPunchPoint& p) { return p.attribute == PP_TANGENT; }));
    EXPECT_EQ(outline->m_NeedlePoints, old) << "Generate All off: the old stitches stay";
    // Smoothing adds tangent records around the point, so its index may move. The index is read
    // back from the selection entry, and the MakeCusp step below uses it too; keeping 1 could
    // address a tangent instead.
    const UINT at = view->m_Selecter.m_aSelection.at(0).m_pIndices->front();
    ASSERT_LT(at, outline->m_PunchPoints.size());
    EXPECT_EQ(outline->m_PunchPoints[at].x, 2000) << "the entry follows the smoothed point";
    smoothed.Verify();

    view->m_AutoGenerate = true;
    // Verify has just restored the document from its snapshots, so the flag is set again before
    // the next command. A second probe is needed as well, because each probe accounts for one
    // operation.
    doc.m_Outlines.SelectionFlags(0).m_PunchPoints[at].selected = 1;
    UndoRedoProbe cusp(doc);
    EXPECT_TRUE(view->m_DataEditor.MakeCusp());
    view->m_DataEditor.Commit();
    outline = doc.m_Outlines[0]; // sewn again: the regeneration replaced it
    EXPECT_EQ(PunchPositions(*outline), (Pts{{0, 0}, {2000, 0}, {4000, 2000}}));
    EXPECT_EQ(NeedlePositions(*outline),
              NeedlePositions(ToolPath({{0, 0}, {2000, 0}, {4000, 2000}}, true, doc)));
    cusp.Verify();
}

// The selection gives one end of the connection and the arguments give the outline and needle
// point of the other. Both runs join needle 1 at (1000, 0) to the needle at (2000, 0), so they
// must produce the same outline whichever end was picked first.
TEST_F(PointEditing, ConnectGivesStitchDataToTheOutlineWithPunchPoints)
{
    // Either way round the outline with punch points receives and the stitch data goes.
    for (const bool fromStitchData : {true, false}) {
        doc.DeleteAllOutlines();
        doc.AddOutline(MakeStitchOutline({{0, 0}, {1000, 0}}), false);
        doc.AddOutline(ToolPath({{2000, 0}, {3000, 0}}, true, doc), false);
        const Pts own = NeedlePositions(*doc.m_Outlines[1]);
        view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
        UndoRedoProbe probe(doc);
        if (fromStitchData) {
            view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kNeedlePoints, 0, {1})};
            EXPECT_TRUE(view->m_DataEditor.ConnectPoints(1, 0));
        } else {
            view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kNeedlePoints, 1, {0})};
            EXPECT_TRUE(view->m_DataEditor.ConnectPoints(0, 1));
        }
        view->m_DataEditor.Commit();
        ASSERT_EQ(Outlines(), 1u) << fromStitchData;
        const COutline& joined = *doc.m_Outlines[0];
        EXPECT_EQ(joined.m_DataType, COutline::kDataOutline);
        // The stitch data keeps its place ahead of the path's own stitches. These stitches can no
        // longer be derived from the punch points alone, which is why the joined outline must be
        // marked as edited by hand.
        Pts expected{{0, 0}, {1000, 0}};
        expected.insert(expected.end(), own.begin(), own.end());
        EXPECT_EQ(NeedlePositions(joined), expected);
        EXPECT_TRUE(joined.m_StitchesEdited);
        EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
        probe.Verify();
    }
}

// Dividing would regenerate the stitches and lose the hand edits, so the user is asked first. The
// reply has to be queued before the command, as the box appears while it runs. After No the
// outlines must be equal to the copies taken before.
TEST_F(PointEditing, DivideOfAHandEditedOutlineAnsweredNoDividesNothing)
{
    doc.AddOutline(ToolPath({{0, 0}, {1000, 0}, {2000, 0}}, true, doc), false);
    doc.m_Outlines.Edit(0).m_StitchesEdited = true;
    const COutlineArray before = UnselectedCopies(doc.m_Outlines);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kPunchPoints, 0, {1})};
    boxes.Reply(IDNO);
    Divide(*view);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadViewString(kIdsRegenerateEdited));
    EXPECT_TRUE(SameOutlines(UnselectedCopies(doc.m_Outlines), before));
}

TEST_F(PointEditing, SetStartPointAtCommitsTheNewSewingStart)
{
    doc.AddOutline(PointsSquare(doc), false);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    // The click is 10 units off the corner on both axes while the other corners are about 2000
    // away, so rounding in the conversion to view coordinates cannot change which corner is
    // nearest.
    CPoint click(1990, 2010); // model units, nearest the corner (2000, 2000)
    ModelToView(&click);
    UndoRedoProbe probe(doc);
    view->m_DataEditor.SetStartPointAt(click.x, click.y);
    ASSERT_FALSE(doc.m_Outlines[0]->m_NeedlePoints.empty());
    EXPECT_EQ(NeedlePositions(*doc.m_Outlines[0]).front(), (std::pair<int, int>{2000, 2000}));
    EXPECT_TRUE(doc.IsModified());
    CPoint start;
    doc.GetSewingStartPoint(start);
    EXPECT_EQ(doc.m_StartPoint, start) << "the start point was on the first stitch and follows it";
    probe.Verify();
}

// What counts is the selected flag on a tangent record, not the selection entry. The entry names
// index 0 throughout; the first call returns false with no flag set, and the second works once the
// tangent is flagged.
TEST_F(PointEditing, RotateTangentTurnsOnlyASelectedTangentRecord)
{
    COutline curve = ToolPath({{0, 0}, {2000, 0}, {4000, 2000}}, false, doc);
    curve.m_PunchPoints[1].selected = 1;
    int at = 1;
    ASSERT_TRUE(curve.Smooth(&at));
    for (CPunchPoint& p : curve.m_PunchPoints)
        p.selected = 0;
    curve.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    doc.AddOutline(curve, false);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    view->m_Selecter.m_aSelection = {PointEntry(CSelectObject::kPunchPoints, 0, {0})};
    EXPECT_FALSE(view->m_DataEditor.RotateTangent(30.0)) << "no tangent record selected";

    COutline& outline = doc.m_Outlines.SelectionFlags(0);
    const auto tangent = std::find_if(outline.m_PunchPoints.begin(), outline.m_PunchPoints.end(),
                                      [](const CPunchPoint& p) { return p.attribute == PP_TANGENT; });
    ASSERT_NE(tangent, outline.m_PunchPoints.end());
    const size_t index = static_cast<size_t>(tangent - outline.m_PunchPoints.begin());
    const CPunchPoint old = *tangent;
    tangent->selected = 1;
    // The expected outline is copied after the flag is set and before the command, then rotated
    // and sewn through the outline's own methods. The test thus checks that the editor passes on
    // the right record and angle and regenerates, not the arithmetic of the rotation.
    COutline expected = outline;
    ASSERT_EQ(expected.RotatePunchPoint(30.0, static_cast<int>(index)), COutline::kTransformOk);
    expected.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    UndoRedoProbe probe(doc);
    EXPECT_TRUE(view->m_DataEditor.RotateTangent(30.0));
    view->m_DataEditor.Commit();
    const COutline& turned = *doc.m_Outlines[0];
    EXPECT_FALSE(turned.m_PunchPoints[index].x == old.x && turned.m_PunchPoints[index].y == old.y);
    EXPECT_EQ(turned.m_PunchPoints[index].selected, 0);
    EXPECT_EQ(PunchPositions(turned), PunchPositions(expected));
    EXPECT_EQ(NeedlePositions(turned), NeedlePositions(expected)) << "Generate All on regenerates";
    probe.Verify();
}

// Stitch data has no punch points to regenerate from, so the needle points are appended as they
// are, two and two. Index 2 is the first needle of the second outline; as a stitch it makes the
// gap from 1000 to 2000 sewn rather than fed.
TEST_F(PointEditing, ConcatenateOfStitchDataJoinsTheNeedlePoints)
{
    doc.AddOutline(MakeStitchOutline({{0, 0}, {1000, 0}}), false);
    doc.AddOutline(MakeStitchOutline({{2000, 0}, {3000, 0}}), false);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0),
                                     CSelectObject(CSelectObject::kOutline, 1)};
    UndoRedoProbe probe(doc);
    Concatenate(*view);
    ASSERT_EQ(Outlines(), 1u);
    const COutline& joined = *doc.m_Outlines[0];
    EXPECT_EQ(joined.m_DataType, COutline::kDataStitchOnly);
    EXPECT_EQ(NeedlePositions(joined), (Pts{{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}}));
    EXPECT_EQ(joined.m_NeedlePoints[2].m_StitchOrFeed, kNeedleStitch) << "stitches on both sides of the join";
    probe.Verify();
}

} // namespace
