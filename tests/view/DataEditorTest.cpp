/*
 * Checks when the editing engine regenerates, keeps or removes an outline's stitches, when it asks
 * first, and which rectangle it reports for a selection. Each test fills the fixture's document,
 * sets the selection and mode on the view, then runs a Stitch command or calls the engine
 * directly. The outcome is read back from the document, the recorded message boxes and the
 * snapshot count. Replies must be queued before the command runs, and snapshot counts are compared
 * with a value taken just before the step under test.
 */
#include "ToolViewFixture.h"

#include "view/ViewStrings.h"

// The editing engine's shared rules and its Stitch commands. Expected stitches come
// from the generator run on a copy of the outline (the engine must hand the document's
// limits to it unchanged); counts of snapshots and boxes are worked from the rules.

namespace {

using EditorRules = ToolViewFixture;

// Spelled out here rather than loaded from the view strings, so a change of wording in the
// application fails the tests that compare it.
const QString kEditedQuestion = QStringLiteral(
    "The sewing data of this outline have been edited.\nDo you want to generate the stitches again?\n"
    "If you choose \"Yes\", stitches and codes which you have edited will be cleared.");

// The outline as generated afresh from its punch points.
CNeedlePointArray FreshStitches(const COutline& outline, const CQV518KDoc& doc)
{
    // Generation runs on a local copy, so working out the expected value leaves the document's own
    // outline as the command left it.
    COutline copy = outline;
    copy.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    return copy.m_NeedlePoints;
}

// Compares position and stitch-or-feed kind in order, and nothing else; m_StitchesEdited belongs
// to the outline and has to be checked separately.
bool SameStitches(const CNeedlePointArray& a, const CNeedlePointArray& b)
{
    // Must come first: the loop indexes b by a's size.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].m_StitchOrFeed != b[i].m_StitchOrFeed)
            return false;
    return true;
}

// Two generated paths; the second one's stitches are replaced by a hand-edited pair.
struct EditedDesign
{
    // Needs an empty document, because the edited outline is reached by index 1. Outline 0 keeps
    // its generated stitches as the unedited neighbour.
    explicit EditedDesign(CQV518KDoc& doc)
    {
        doc.AddOutline(ToolPath({{-4000, 0}, {0, 0}}, true, doc), false);
        doc.AddOutline(ToolPath({{0, 2000}, {4000, 2000}}, true, doc), false);
        COutline& edited = doc.m_Outlines.Edit(1);
        CNeedlePoint a;
        a.x = 0;
        a.y = 2000;
        a.m_StitchOrFeed = kNeedleFeed;
        CNeedlePoint b = a;
        b.x = 4000;
        b.m_StitchOrFeed = kNeedleStitch;
        // Just two points for a 4000-unit line, a feed to the start and one stitch to the end.
        // Generated stitches are more numerous, so the two states can't be confused.
        edited.m_NeedlePoints = {a, b};
        // This mark, not the stitches themselves, is what makes the engine ask before it
        // regenerates.
        edited.m_StitchesEdited = true;
        edited.UpdateGeometry();
        // Kept as a separate copy so that tests can still compare with it after a command has
        // replaced the document's stitches.
        handEdited = edited.m_NeedlePoints;
    }
    CNeedlePointArray handEdited;
};

TEST_F(EditorRules, GenerateAllWithNothingSelectedRegeneratesHandEditedOutlinesUnasked)
{
    EditedDesign design(doc);
    // The command is a toggle and the view starts with it on, so the first run switches it off.
    Run(ID_STITCH_GENERATE_ALL); // off
    EXPECT_FALSE(view->m_AutoGenerate);
    EXPECT_FALSE(view->IsCommandChecked(static_cast<int>(ID_STITCH_GENERATE_ALL)));
    EXPECT_TRUE(SameStitches(doc.m_Outlines[1]->m_NeedlePoints, design.handEdited))
        << "off regenerates nothing";
    // Counted after the switch to off, so that only the second run's snapshot is measured.
    const size_t before = Snapshots();
    Run(ID_STITCH_GENERATE_ALL); // on
    EXPECT_TRUE(view->m_AutoGenerate);
    EXPECT_TRUE(view->IsCommandChecked(static_cast<int>(ID_STITCH_GENERATE_ALL)));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(SameStitches(doc.m_Outlines[1]->m_NeedlePoints, FreshStitches(*doc.m_Outlines[1], doc)));
    // Guards the comparison above: a generator that yielded only two points could otherwise match
    // the hand-edited pair.
    EXPECT_GT(doc.m_Outlines[1]->m_NeedlePoints.size(), 2u);
    EXPECT_EQ(Snapshots(), before + 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_GE(frame.updates, 1) << "the tool windows are refreshed";
}

TEST_F(EditorRules, GenerateSelectAnsweredNoTakesNoSnapshotAndYesRegenerates)
{
    EditedDesign design(doc);
    // Building the design may have marked the document modified; clearing the flag lets the check
    // after No show that the refused command left it alone.
    doc.SetModifiedFlag(false);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0),
                                     CSelectObject(CSelectObject::kOutline, 1)};
    const size_t before = Snapshots();
    boxes.Reply(IDNO);
    Run(ID_STITCH_GENERATE_SELECT);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, kEditedQuestion);
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Tools"));
    EXPECT_EQ(boxes.Boxes()[0].type, MB_YESNO | MB_ICONEXCLAMATION);
    EXPECT_TRUE(boxes.Boxes()[0].owned);
    EXPECT_EQ(Snapshots(), before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(SameStitches(doc.m_Outlines[1]->m_NeedlePoints, design.handEdited));

    // Drops the box recorded for the No answer, so the count below covers the second run only.
    boxes.Clear();
    boxes.Reply(IDYES);
    Run(ID_STITCH_GENERATE_SELECT);
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "asked once for the whole selection";
    EXPECT_EQ(Snapshots(), before + 1);
    EXPECT_TRUE(SameStitches(doc.m_Outlines[1]->m_NeedlePoints, FreshStitches(*doc.m_Outlines[1], doc)));
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

// After an edit of the punch points: Generate All on regenerates (asking first for hand
// edits, No keeping the old stitches), off removes the stitches.
TEST_F(EditorRules, PunchPointEditsFollowTheHandEditRule)
{
    struct Row
    {
        bool autoGenerate;
        bool edited;
        int reply;          // 0: no box expected
        const char* result; // "fresh", "old", "none"
    };
    // With Generate All on, the edited mark decides whether a box appears and the reply decides
    // the result. With it off the stitches go without a question, whether marked or not.
    const Row rows[] = {
        {true, false, 0, "fresh"}, {true, true, IDYES, "fresh"}, {true, true, IDNO, "old"},
        {false, true, 0, "none"},  {false, false, 0, "none"},
    };
    for (const Row& row : rows) {
        // Each row starts from an empty document, so the design's outlines are again at 0 and 1.
        doc.DeleteAllOutlines();
        EditedDesign design(doc);
        COutline& edited = doc.m_Outlines.Edit(1);
        // Overrides the mark set by EditedDesign. The stitches are the same pair in every row, so
        // only the flag can make the difference.
        edited.m_StitchesEdited = row.edited;
        // The path now ends at 3000 while the old stitches still end at 4000, which tells a fresh
        // result from a kept one by its last point.
        edited.m_PunchPoints[1].x = 3000; // the edit
        edited.UpdateGeometry();
        view->m_AutoGenerate = row.autoGenerate;
        boxes.Clear();
        if (row.reply != 0)
            boxes.Reply(row.reply);
        view->m_DataEditor.AfterPunchPointEdit(1);
        EXPECT_EQ(boxes.Boxes().size(), row.reply != 0 ? 1u : 0u) << row.result;
        if (row.reply != 0) {
            EXPECT_EQ(boxes.Boxes()[0].text, kEditedQuestion);
        }
        // Sewn again, or its stitches taken away, the outline is a new one.
        const COutline& outline = *doc.m_Outlines[1];
        // Turned into a std::string so that the comparisons below look at the text and not at
        // pointers.
        const std::string result = row.result;
        if (result == "fresh") {
            EXPECT_TRUE(SameStitches(outline.m_NeedlePoints, FreshStitches(outline, doc)));
            EXPECT_EQ(outline.m_NeedlePoints.back().x, 3000);
        } else if (result == "old") {
            EXPECT_TRUE(SameStitches(outline.m_NeedlePoints, design.handEdited));
        } else {
            EXPECT_TRUE(outline.m_NeedlePoints.empty());
        }
    }
}

TEST_F(EditorRules, ClearAllKeepsStitchDataClearsTheSelectionAndStillCommits)
{
    // Stitch data without punch points: there is nothing to generate its stitches from again, so
    // clearing them would lose the outline's whole content.
    COutline data;
    data.m_DataType = COutline::kDataStitchOnly;
    for (int i = 0; i < 4; ++i) {
        CNeedlePoint p;
        p.x = i * 300;
        p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        data.m_NeedlePoints.push_back(p);
    }
    data.UpdateGeometry();
    doc.AddOutline(data, false);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    const size_t before = Snapshots();
    Run(ID_STITCH_CLEAR_ALL);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), 4u);
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
    // The snapshot is expected although no stitch was removed.
    EXPECT_EQ(Snapshots(), before + 1);
    EXPECT_FALSE(view->m_AutoGenerate) << "Clear All switches Generate All off";
    EXPECT_FALSE(view->IsCommandChecked(static_cast<int>(ID_STITCH_GENERATE_ALL)));
}

TEST_F(EditorRules, ClearStitchClearsTheOutlinesOfSelectedNeedlePoints)
{
    doc.AddOutline(ToolPath({{-4000, 0}, {0, 0}}, true, doc), false);
    doc.AddOutline(ToolPath({{0, 2000}, {4000, 2000}}, true, doc), false);
    doc.m_Outlines.Edit(1).m_StitchesEdited = true;
    // At least three points are needed for the indices 1 and 2 selected below to exist.
    ASSERT_GT(doc.m_Outlines[1]->m_NeedlePoints.size(), 2u);
    // Only two points are selected, yet the command acts on the whole outline that owns them.
    CSelectObject points(CSelectObject::kNeedlePoints, 1);
    points.m_pIndices = CUIntArray{1, 2};
    view->m_Selecter.m_aSelection = {points};
    // Starts in point selection so that the last check can show the return to Select mode.
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    const size_t before = Snapshots();
    Run(ID_STITCH_CLEAR_STITCH);
    EXPECT_TRUE(doc.m_Outlines[1]->m_NeedlePoints.empty());
    EXPECT_FALSE(doc.m_Outlines[1]->m_StitchesEdited);
    EXPECT_FALSE(doc.m_Outlines[0]->m_NeedlePoints.empty());
    EXPECT_EQ(Snapshots(), before + 1);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

TEST_F(EditorRules, ClearOutlineAsksOnlyForOutlineSelectionsAndCommitsEvenWithoutChange)
{
    doc.AddOutline(ToolPath({{-4000, 0}, {0, 0}}, true, doc), false);
    doc.AddOutline(ToolPath({{0, 2000}, {4000, 2000}}, false, doc), false);
    // A point entry first: nothing asked, nothing done.
    CSelectObject points(CSelectObject::kPunchPoints, 0);
    points.m_pIndices = CUIntArray{0};
    view->m_Selecter.m_aSelection = {points};
    size_t before = Snapshots();
    view->m_DataEditor.ClearOutline();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Snapshots(), before);

    // Cancel: nothing.
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    boxes.Reply(IDCANCEL);
    view->m_DataEditor.ClearOutline();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].type, MB_OKCANCEL);
    EXPECT_EQ(doc.m_Outlines[0]->m_DataType, COutline::kDataOutline);
    EXPECT_EQ(Snapshots(), before);

    // An outline without stitches stays, and the snapshot is taken all the same.
    boxes.Clear();
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 1)};
    Run(ID_STITCH_CLEAR_OUTLINE);
    EXPECT_EQ(doc.m_Outlines[1]->m_DataType, COutline::kDataOutline);
    EXPECT_EQ(Snapshots(), before + 1);

    // OK: the outline with stitches becomes stitch data.
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    // Counted before the conversion, which changes the data type and must keep every stitch.
    const size_t stitches = doc.m_Outlines[0]->m_NeedlePoints.size();
    Run(ID_STITCH_CLEAR_OUTLINE);
    EXPECT_EQ(doc.m_Outlines[0]->m_DataType, COutline::kDataStitchOnly);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), stitches);
    // Still measured from the first count, so it includes the snapshot of the run that changed
    // nothing.
    EXPECT_EQ(Snapshots(), before + 2);
}

// A start point on the first stitch follows it when the stitches are regenerated; one
// placed elsewhere stays.
TEST_F(EditorRules, TheStartPointFollowsTheFirstStitchOnlyWhenItSatThere)
{
    for (bool onFirstStitch : {true, false}) {
        doc.DeleteAllOutlines();
        doc.AddOutline(ToolPath({{-4000, 0}, {0, 0}}, true, doc), false);
        CPoint first;
        doc.GetSewingStartPoint(first);
        // (100, 100) is far from the path, so it can't coincide with the first stitch; the
        // assertion on the next line confirms both cases before anything moves.
        ASSERT_TRUE(doc.SetStartPoint(onFirstStitch ? first.x : 100, onFirstStitch ? first.y : 100));
        ASSERT_EQ(view->IsStartPointAtSewingStart(), onFirstStitch);
        // The first punch point moves 1000 model units left; so will the first stitch.
        doc.m_Outlines.Edit(0).m_PunchPoints[0].x = -5000;
        doc.m_Outlines.Edit(0).UpdateGeometry();
        view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
        Run(ID_STITCH_GENERATE_SELECT);
        CPoint now;
        doc.GetSewingStartPoint(now);
        // Two model units make one view unit, so the move of 1000 shows as 500 here.
        EXPECT_EQ(now, CPoint(first.x - 500, first.y));
        EXPECT_EQ(doc.m_StartPoint, onFirstStitch ? now : CPoint(100, 100));
    }
}

TEST_F(EditorRules, SelectionRectangleTakesTheImageWhenItComesLast)
{
    doc.AddOutline(ToolPath({{-4000, 0}, {0, 0}}, false, doc), false);
    doc.AddOutline(ToolPath({{0, 2000}, {4000, 4000}}, false, doc), false);
    doc.m_ImageRect = CImageRect{1000, 2000, 300, 400};
    const CSelectObject image(CSelectObject::kImage, 0);
    const CSelectObject first(CSelectObject::kOutline, 0);
    const CSelectObject second(CSelectObject::kOutline, 1);
    // View units: (model + 32768) / 2.
    const CRect firstRect(14384, 16384, 16384, 16384);
    // The image rectangle is position and size and is already in view units: 1000 + 300 = 1300 and
    // 2000 + 400 = 2400.
    const CRect imageRect(1000, 2000, 1300, 2400);
    struct Row
    {
        std::vector<CSelectObject> selection;
        bool selectedOnly;
        CRect expected;
    };
    // Order matters: an image after an outline replaces the rectangle so far, while an outline
    // after the image is united with it. The second outline spans (16384, 17384) to (18384,
    // 18384), so both together reach from 14384 to 18384 in x. The last row takes all outlines
    // without a selection and leaves the image out.
    const Row rows[] = {
        {{}, true, CRect(0, 0, 0, 0)},
        {{first}, true, firstRect},
        {{first, image}, true, imageRect},
        {{image, first}, true, CRect(1000, 2000, 16384, 16384)},
        {{first, second}, true, CRect(14384, 16384, 18384, 18384)},
        {{}, false, CRect(14384, 16384, 18384, 18384)},
    };
    for (const Row& row : rows) {
        view->m_Selecter.m_aSelection = CSelectArray(row.selection.begin(), row.selection.end());
        CRect r;
        // The last argument is false, so the result stays in view units like the expected values.
        view->m_DataEditor.GetSelectionRect(r, row.selectedOnly, false);
        EXPECT_EQ(r, row.expected) << row.selection.size();
    }
}

} // namespace
