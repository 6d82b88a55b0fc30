#include "EditorStateSnapshot.h"
#include "ScriptedVariants.h"
#include "ToolViewFixture.h"

#include "document/AppServices.h"
#include "document/DocumentStrings.h"
#include "document/DxfImportDialogs.h"
#include "document/EditorStringIds.h"
#include "model/DesignLimits.h"
#include "model/StitchData.h"
#include "patterns/PatternRecords.h"
#include "platform/Resources.h"
#include "view/ViewKeyCodes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

// Every edit command that adds outlines or needle points is held to what one design may
// hold (65,535 outlines, 2,000,000 needle points): what it would add is counted before
// anything is made, exactly at the limit is taken, one past is refused with message
// 47831 shown once, and a refusal leaves the outlines, the selection, the undo history
// and the modified flag as they were. Designs are built here of stitch-only outlines
// whose counts are worked by hand. Every refusal is checked against the whole state
// (editor_state::SEditorState): the outlines with their stitches and the selected flags
// of their points, the selection, the history, the mode, the command states and what the
// tool windows were last told, both at the moment its box is shown (the box stands over
// the design as it was) and after it.

namespace {

// A stitch-only outline of `points` needle points in a row at model height y, the first
// a feed, 4 model units apart (the row wraps every 16,000 points).
// Such an outline made `points` long: points are cut off its end, or added to it in the
// same row. The room it had is kept, so an outline sized again and again at the limit
// writes no fresh memory.
void SizeStitches(COutline& outline, std::size_t points, int y, int x0 = -32000)
{
    const std::size_t had = std::min(outline.m_NeedlePoints.size(), points);
    outline.m_NeedlePoints.resize(points);
    for (std::size_t i = had; i < points; ++i) {
        CNeedlePoint& p = outline.m_NeedlePoints[i];
        p.x = x0 + static_cast<int>(i % 16000) * 4;
        p.y = y + static_cast<int>(i / 16000) * 4;
        p.m_Color = 1;
        p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
    }
    outline.UpdateGeometry();
}

std::unique_ptr<COutline> Stitches(std::size_t points, int y, int x0 = -32000)
{
    auto outline = std::make_unique<COutline>();
    outline->m_DataType = COutline::kDataStitchOnly;
    outline->m_Color = 1;
    SizeStitches(*outline, points, y, x0);
    return outline;
}

struct DesignLimits : ToolViewFixture
{
    struct Frame : ScriptedFrame
    {
        std::optional<SInputPoint> AskInputPoint(CQV518KView*, double, int) override { return point; }
        std::optional<SOffset> AskOffset(CQV518KView*) override { return offset; }
        std::optional<QString> AskImportFile(CQV518KView*) override { return importPath; }
        std::optional<SResize> AskResize(CQV518KView*, double, double) override { return resize; }
        void UpdateToolWindows(CQV518KView* view) override
        {
            ScriptedFrame::UpdateToolWindows(view);
            windows.Tell(*view);
        }
        editor_state::CToldWindows windows;
        std::optional<SInputPoint> point;
        std::optional<SOffset> offset;
        std::optional<QString> importPath;
        std::optional<SResize> resize;
    };

    void SetUp() override
    {
        ToolViewFixture::SetUp();
        view->SetFrameServices(&limitFrame);
        GetAppServices().m_Clipboard.clear();
        RegisterDocumentStrings();
    }
    void TearDown() override
    {
        GetAppServices().m_Clipboard.clear();
        ToolViewFixture::TearDown();
    }
    // `count` outlines of `points` needle points each, one a row; then the design as
    // it stands is its only snapshot and unchanged.
    void AddLines(std::size_t count, std::size_t points)
    {
        for (std::size_t i = 0; i < count; ++i)
            doc.m_Outlines.push_back(Stitches(points, -32000 + static_cast<int>(i % 15000) * 4,
                                              -32000 + static_cast<int>(i / 15000) * 60));
        Settle();
    }
    void Settle()
    {
        doc.DeleteUndoStocks();
        doc.PushUndoStock();
        doc.SetModifiedFlag(false);
        view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view->m_SetState.Update(ID_TOOL_SELECT);
    }
    void Select(std::initializer_list<WORD> outlines)
    {
        view->m_Selecter.m_aSelection.clear();
        for (WORD i : outlines)
            view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, i);
        view->m_SetState.Update(ID_TOOL_SELECT);
    }
    CDesignCount Count() const { return CQV518KDoc::CountOutlines(doc.m_Outlines); }
    // Points of one outline selected as a click selects them: the entry lists them, each
    // carries its selected flag, the mode is the select mode of their kind and the
    // command states follow.
    void SelectPoints(BYTE kind, WORD outline, CUIntArray indices)
    {
        const bool punch = kind == CSelectObject::kPunchPoints;
        view->m_ToolState.m_ToolMode =
            punch ? CToolState::kModeSelectPunchPoint : CToolState::kModeSelectPoint;
        COutline& o = doc.m_Outlines.SelectionFlags(outline);
        for (const UINT i : indices)
            (punch ? o.m_PunchPoints[i].selected : o.m_NeedlePoints[i].m_Selected) = 1;
        CSelectObject entry(kind, outline);
        entry.m_pIndices = std::move(indices);
        view->m_Selecter.m_aSelection = {entry};
        view->m_SetState.Update(punch ? ID_TOOL_SELECT_PUNCH_POINT : ID_TOOL_SELECT_POINT);
    }

    // The whole state, with what the tool windows were last told.
    editor_state::SEditorState State() const
    {
        return editor_state::SEditorState(*view, [this] { return limitFrame.windows.Read(); });
    }
    // What a refusal must leave as it was, the windows told of it as a command leaves
    // them; the state is taken again as the first box is shown.
    struct Kept
    {
        explicit Kept(DesignLimits& t)
            : state((t.view->UpdateFrameAndToolWindows(), t.State())), count(t.Count()),
              selection(t.view->m_Selecter.m_aSelection),
              snapshots(static_cast<std::size_t>(t.doc.HistorySize())), index(t.doc.m_UndoIndex),
              modified(t.doc.IsModified())
        {
            t.atBox.reset();
            t.boxes.WhenShown([&t](const CMessageBoxRecorder::Box&) {
                if (!t.atBox)
                    t.atBox.emplace(t.State());
            });
        }
        editor_state::SEditorState state;
        CDesignCount count;
        CSelectArray selection;
        std::size_t snapshots;
        int index;
        bool modified;
    };
    // The command was refused with its message, once, and changed nothing.
    void ExpectRefused(const Kept& kept, const char* what)
    {
        boxes.WhenShown({});
        ASSERT_EQ(boxes.Boxes().size(), 1u) << what;
        ASSERT_TRUE(atBox.has_value()) << what;
        EXPECT_TRUE(editor_state::SameEditorState(kept.state, *atBox)) << what << ", as its box is shown";
        atBox.reset();
        EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsCommandDesignTooLarge)) << what;
        const CDesignCount now = Count();
        EXPECT_EQ(now.outlines, kept.count.outlines) << what;
        EXPECT_EQ(now.needlePoints, kept.count.needlePoints) << what;
        const CSelectArray& selection = view->m_Selecter.m_aSelection;
        ASSERT_EQ(selection.size(), kept.selection.size()) << what;
        for (std::size_t i = 0; i < selection.size(); ++i) {
            EXPECT_EQ(selection[i].m_nKind, kept.selection[i].m_nKind) << what;
            EXPECT_EQ(selection[i].m_nOutline, kept.selection[i].m_nOutline) << what;
            EXPECT_EQ(selection[i].m_pIndices, kept.selection[i].m_pIndices) << what;
        }
        EXPECT_EQ(static_cast<std::size_t>(doc.HistorySize()), kept.snapshots) << what;
        EXPECT_EQ(doc.m_UndoIndex, kept.index) << what;
        EXPECT_EQ(doc.IsModified(), kept.modified) << what;
        EXPECT_TRUE(view->m_PendingOutlines.empty()) << what;
        EXPECT_TRUE(editor_state::SameEditorState(kept.state, State())) << what << ", after its box";
        boxes.Clear();
    }
    // The command added `added` besides the design `before` and took a snapshot.
    void ExpectTaken(CDesignCount before, CDesignCount added, std::size_t snapshots, const char* what)
    {
        EXPECT_TRUE(boxes.Boxes().empty()) << what;
        const CDesignCount now = Count();
        EXPECT_EQ(now.outlines, before.outlines + added.outlines) << what;
        EXPECT_EQ(now.needlePoints, before.needlePoints + added.needlePoints) << what;
        EXPECT_EQ(static_cast<std::size_t>(doc.HistorySize()), snapshots + 1) << what;
        EXPECT_TRUE(doc.IsModified()) << what;
        boxes.Clear();
    }

    Frame limitFrame;
    std::optional<editor_state::SEditorState> atBox;
};

constexpr std::size_t kOutlines = kMaxDesignOutlines;
constexpr std::size_t kPoints = kMaxDesignNeedlePoints;

} // namespace

// Duplicate up to the outline limit: two copies of two-point lines fill it to 65,535;
// one more is refused. The copies the Duplicate made are its selection; the refused one
// leaves that selection.
TEST_F(DesignLimits, DuplicateIsTakenAtTheOutlineLimitAndRefusedOnePast)
{
    AddLines(kOutlines - 2, 2);
    Select({0, 1});
    const CDesignCount before = Count();
    Run(ID_EDIT_DUPLICATE);
    ExpectTaken(before, {2, 4}, 1, "two copies to the limit");
    EXPECT_EQ(Count().outlines, kOutlines);
    Select({7});
    Kept kept(*this);
    // The clipboard is the Duplicate's copy, as it always is, refused or not.
    kept.state.clipboard = {editor_state::DigestOf(*doc.m_Outlines[7])};
    Run(ID_EDIT_DUPLICATE);
    ExpectRefused(kept, "one copy past the outline limit");
}

// Needle points are counted as the copies would hold them, and only the copies the
// command would add: a copy that would leave the coordinate range is dropped, and so not
// counted. The design holds 2,000,000 - 10 points; a 10-point line and a 10-point line at
// the range's right edge (its copy, 80 model units further right, dropped) fill it
// exactly; the same line once more is one copy past it.
TEST_F(DesignLimits, DuplicateCountsTheCopiesItAddsToTheNeedlePointLimit)
{
    doc.m_Outlines.push_back(Stitches(kPoints - 30, -30000));
    doc.m_Outlines.push_back(Stitches(10, 30000));
    doc.m_Outlines.push_back(Stitches(10, 31000, 32767 - 36));
    Settle();
    ASSERT_EQ(Count().needlePoints, kPoints - 10);
    Select({1, 2});
    const CDesignCount before = Count();
    Run(ID_EDIT_DUPLICATE);
    ExpectTaken(before, {1, 10}, 1, "the copy in range, to the limit");
    EXPECT_EQ(Count().needlePoints, kPoints);
    Select({1});
    Kept kept(*this);
    // The clipboard is the Duplicate's copy, as it always is, and holds its originals.
    kept.state.clipboard = {editor_state::DigestOf(*doc.m_Outlines[1])};
    Run(ID_EDIT_DUPLICATE);
    ExpectRefused(kept, "a copy past the needle-point limit");
    ASSERT_EQ(GetAppServices().m_Clipboard.size(), 1u);
    EXPECT_EQ(GetAppServices().m_Clipboard[0].m_NeedlePoints, doc.m_Outlines[1]->m_NeedlePoints);
}

// Paste and Insert are refused before their copies wait to be placed; at the limit they
// wait, and the placing click adds them.
TEST_F(DesignLimits, PasteAndInsertAreRefusedBeforeTheirCopiesWait)
{
    doc.m_Outlines.push_back(Stitches(kPoints - 20, -30000));
    doc.m_Outlines.push_back(Stitches(10, 30000));
    Settle();
    Select({1});
    Run(ID_EDIT_COPY);
    Run(ID_EDIT_PASTE);
    ASSERT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModePlacePending);
    ASSERT_EQ(view->m_PendingOutlines.size(), 1u);
    const CDesignCount before = Count();
    Click(QPoint(200, 150));
    ExpectTaken(before, {1, 10}, 1, "paste to the limit");
    EXPECT_EQ(Count().needlePoints, kPoints);

    Select({1});
    for (UINT command : {ID_EDIT_PASTE, ID_EDIT_INSERT}) {
        const Kept kept(*this);
        Run(command);
        ExpectRefused(kept, command == ID_EDIT_PASTE ? "paste past the limit" : "insert past the limit");
        EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    }
}

// Copy To, a Ctrl-drag copy and Mirror Copy paste through the same count.
TEST_F(DesignLimits, CopyToAndMirrorCopyAreRefusedPastTheLimit)
{
    AddLines(kOutlines - 1, 2);
    Select({3});
    limitFrame.point = CFrameServices::SInputPoint{10, 10, true};
    const CDesignCount before = Count();
    Run(ID_MODIFY_COPY_TO);
    ExpectTaken(before, {1, 2}, 1, "copy to the limit");
    EXPECT_EQ(view->m_Selecter.m_aSelection.size(), 1u);

    Select({3});
    {
        const Kept kept(*this);
        Run(ID_MODIFY_COPY_TO);
        ExpectRefused(kept, "copy to past the limit");
    }
    {
        Select({3});
        const Kept kept(*this);
        CDataEditor& ed = view->m_DataEditor;
        ed.CopySelection();
        EXPECT_FALSE(ed.PasteClipboardAt(5, 5, true));
        ExpectRefused(kept, "a moved copy past the limit");
    }
    {
        Select({3});
        const Kept kept(*this);
        view->m_ToolState.m_ToolMode = CToolState::kModeMirrorCopy;
        CDataEditor& ed = view->m_DataEditor;
        ed.m_ClickPoint1 = CPoint(16000, 16000);
        ed.m_ClickCount = 1;
        EXPECT_FALSE(ed.MirrorCopy());
        ExpectRefused(kept, "mirror copy past the limit");
    }
}

// A drawn shape, manual stitches and a point put into a stitch are refused in a design
// that holds all it may; at one less they are taken.
TEST_F(DesignLimits, DrawingAndAddingPointsAreRefusedInAFullDesign)
{
    AddLines(kOutlines - 1, 2);
    view->m_AutoGenerate = true;
    view->m_ToolState.m_ShapeKind = CToolState::kShapeStraightLine;
    view->m_OpenOutline = true;
    CPunchPointArray line{CPunchPoint(0, 0, PP_START), CPunchPoint(400, 0, PP_LINE)};
    CDesignCount before = Count();
    view->CommitShapePoints(line);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Count().outlines, kOutlines);
    EXPECT_GT(Count().needlePoints, before.needlePoints) << "its stitches generated";

    const auto drawn = [this] {
        CPunchPointArray again{CPunchPoint(0, 800, PP_START), CPunchPoint(400, 800, PP_LINE)};
        view->CommitShapePoints(again);
    };
    const auto stitched = [this] {
        CNeedlePointArray points(3);
        for (int i = 0; i < 3; ++i)
            points[static_cast<std::size_t>(i)].x = 100 * i;
        view->CommitStitchPoints(points);
    };
    for (const auto& [what, command] : {std::pair<const char*, std::function<void()>>{"a drawn line", drawn},
                                        {"manual stitches", stitched}}) {
        const Kept kept(*this);
        command();
        ExpectRefused(kept, what);
        EXPECT_TRUE(view->m_DrawTemplate->m_PunchPoints.empty()) << what;
    }
}

TEST_F(DesignLimits, AddingANeedlePointIsRefusedAtTheNeedlePointLimit)
{
    // A stitch of 400 model units takes a point in its middle.
    doc.m_Outlines.push_back(Stitches(kPoints - 3, -30000));
    auto wide = Stitches(3, 30000);
    for (std::size_t i = 0; i < 3; ++i)
        wide->m_NeedlePoints[i].x = static_cast<int>(i) * 400;
    wide->UpdateGeometry();
    doc.m_Outlines.push_back(std::move(wide));
    Settle();
    SelectPoints(CSelectObject::kNeedlePoints, 1, {0});
    CSelectObject point = view->m_Selecter.m_aSelection.front();
    ASSERT_TRUE(doc.m_Outlines[1]->CanInsertNeedlePointAfter(0));
    const Kept kept(*this);
    Run(ID_MODIFY_ADD_PUNCH_POINT);
    ExpectRefused(kept, "a needle point past the limit");

    // A point less in the design, and the point goes in.
    doc.m_Outlines.Edit(0).m_NeedlePoints.pop_back();
    doc.m_Outlines.Edit(0).UpdateGeometry();
    Settle();
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    view->m_Selecter.m_aSelection = {point};
    const CDesignCount before = Count();
    Run(ID_MODIFY_ADD_PUNCH_POINT);
    ExpectTaken(before, {0, 1}, 1, "a needle point to the limit");
}

// Dividing a needle sequence makes one outline more, its division point in both parts:
// refused in a design of 65,535 outlines, taken in one of a line less.
TEST_F(DesignLimits, DivideIsRefusedAtTheOutlineLimit)
{
    AddLines(kOutlines, 4);
    SelectPoints(CSelectObject::kNeedlePoints, 5, {2});
    CSelectObject point = view->m_Selecter.m_aSelection.front();
    const Kept kept(*this);
    Run(ID_MODIFY_DIVIDE);
    ExpectRefused(kept, "a division past the outline limit");

    doc.m_Outlines.Erase(doc.m_Outlines.size() - 1);
    Settle();
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    view->m_Selecter.m_aSelection = {point};
    const CDesignCount before = Count();
    Run(ID_MODIFY_DIVIDE);
    ExpectTaken(before, {1, 1}, 1, "a division to the limit");
}

// Offset copies are made apart and refused together: none of them is added.
TEST_F(DesignLimits, OffsetCopiesPastTheLimitAreRefusedTogether)
{
    AddLines(kOutlines - 2, 2);
    for (int i = 0; i < 3; ++i)
        doc.m_Outlines.Replace(
            static_cast<std::size_t>(i),
            std::make_unique<COutline>(ToolPath(
                {CPoint(-20000, 4000 * i), CPoint(-10000, 4000 * i), CPoint(-10000, 4000 * i + 2000)}, true,
                doc)));
    Settle();
    limitFrame.offset = CFrameServices::SOffset{};
    Select({0, 1, 2});
    const Kept kept(*this);
    Run(ID_MODIFY_OFFSET);
    ExpectRefused(kept, "three offset copies, one past the limit");

    Select({0, 1});
    const CDesignCount before = Count();
    Run(ID_MODIFY_OFFSET);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Count().outlines, before.outlines + 2);
}

// A stitch file imported into a design that cannot take it is refused with the files'
// message, before anything waits to be placed; one that fits waits.
TEST_F(DesignLimits, AnImportIntoAFullDesignIsRefusedWithTheFilesMessage)
{
    QTemporaryDir dir;
    // A DST of a start and ten stitches of 0.1 mm in x: eleven points with its start.
    QByteArray dst(512, ' ');
    dst.replace(0, 3, "LA:");
    for (int i = 0; i < 10; ++i)
        dst.append("\x01\x00\x03", 3);
    dst.append("\x00\x00\xF3", 3);
    const QString path = dir.filePath(QStringLiteral("ten.dst"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dst);
    file.close();
    limitFrame.importPath = path;

    doc.m_Outlines.push_back(Stitches(kPoints - 11, -30000));
    Settle();
    Run(ID_FILE_IMPORT_DESIGN);
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(view->m_PendingOutlines.size(), 1u);
    EXPECT_EQ(view->m_PendingOutlines[0].m_NeedlePoints.size(), 11u);
    view->DeletePendingOutlines();

    COutline& grown = doc.m_Outlines.Edit(0);
    grown.m_NeedlePoints.push_back(grown.m_NeedlePoints.back());
    grown.m_NeedlePoints.back().x += 4;
    Settle();
    const Kept kept(*this);
    Run(ID_FILE_IMPORT_DESIGN);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsDesignTooLarge));
    EXPECT_TRUE(view->m_PendingOutlines.empty());
    EXPECT_EQ(Count().needlePoints, kept.count.needlePoints);
    EXPECT_EQ(static_cast<std::size_t>(doc.HistorySize()), kept.snapshots);
}

// A feed turned into stitches adds their points, counted as they are made: past the limit
// every outline goes back to what it was. Sewing a section with a number of stitches cuts
// the outline in up to three: past the outline limit the parts are taken out again.
TEST_F(DesignLimits, ChangingAFeedAndSewingBySectionsAreTakenBackPastTheLimit)
{
    doc.m_Outlines.push_back(Stitches(kPoints - 3, -30000));
    auto feed = Stitches(3, 30000);
    feed->m_NeedlePoints[1].x += 20000;
    feed->m_NeedlePoints[1].m_StitchOrFeed = kNeedleFeed;
    feed->m_NeedlePoints[2].x += 20000;
    feed->m_NeedlePoints[2].y += 400;
    feed->UpdateGeometry();
    doc.m_Outlines.push_back(std::move(feed));
    Settle();
    const COutline before = *doc.m_Outlines[1];
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    CSelectObject point(CSelectObject::kNeedlePoints, 1);
    point.m_pIndices = CUIntArray{0};
    view->m_Selecter.m_aSelection = {point};
    const Kept kept(*this);
    Run(ID_MODIFY_CHANGE_DATA_TYPE);
    ExpectRefused(kept, "a feed turned into stitches past the limit");
    EXPECT_EQ(doc.m_Outlines[1]->m_NeedlePoints, before.m_NeedlePoints);
    // Two points selected last first, as Shift-clicks leave them: the refusal keeps that
    // order (not the sorted one the command works in), so the anchor stays the same.
    view->m_Selecter.ClearSelection(false);
    SelectPoints(CSelectObject::kNeedlePoints, 1, {1, 0});
    const Kept unsorted(*this);
    Run(ID_MODIFY_CHANGE_DATA_TYPE);
    ExpectRefused(unsorted, "two points, the last selected first");

    // A path of four punch points in a design of 65,534 outlines: sewn by sections it
    // would become three outlines.
    doc.DeleteAllOutlines();
    AddLines(kOutlines - 1, 2);
    doc.m_Outlines.Replace(
        0, std::make_unique<COutline>(
               ToolPath({CPoint(-20000, 0), CPoint(-10000, 0), CPoint(0, 0), CPoint(10000, 0)}, true, doc)));
    Settle();
    const COutline path = *doc.m_Outlines[0];
    Select({0});
    const Kept sections(*this);
    view->m_DataEditor.GenerateByStitchNumber(1, 2, 5);
    ExpectRefused(sections, "sections past the outline limit");
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints, path.m_NeedlePoints);
    EXPECT_EQ(doc.m_Outlines[0]->m_PunchPoints.size(), path.m_PunchPoints.size());
}

// A pattern from the pattern library and stitches read from a machine are counted before
// their outline is made: refused past the limit, nothing waiting to be placed.
TEST_F(DesignLimits, APatternAndAMachineReadPastTheLimitAreRefused)
{
    doc.m_Outlines.push_back(Stitches(kPoints - 2, -30000));
    Settle();
    ScriptedStitchPatterns::Reset();
    ScriptedStitchPatterns& patterns = ScriptedStitchPatterns::Instance();
    patterns.result = 1;
    patterns.head.unit = 0.1;
    for (int i = 0; i < 3; ++i) {
        EMBDATA r{};
        r.code = kEmbStitch;
        r.kind = kEmbMoveKind;
        r.x1 = static_cast<std::int16_t>(10 * i);
        r.x2 = static_cast<std::int16_t>(10 * i + 10);
        patterns.records.push_back(r);
    }
    {
        const Kept kept(*this);
        Run(ID_TOOL_PATTERN);
        ExpectRefused(kept, "a pattern of four points past the limit");
    }
    // Two points fit: a pattern of one stitch waits to be placed.
    patterns.records.resize(1);
    Run(ID_TOOL_PATTERN);
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(view->m_PendingOutlines.size(), 1u);
    EXPECT_EQ(view->m_PendingOutlines[0].m_NeedlePoints.size(), 2u);
    view->DeletePendingOutlines();
    view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
    ScriptedStitchPatterns::Reset();

    // Three stitches read from a medium into the design ("Import design" answered), four
    // points with their start: refused with two points of room, waiting with four.
    ScriptedImportExport::Reset();
    ScriptedImportExport::Instance().answer = [](stImportExportParam& p, CStitchDataArray& records) {
        p.m_dScale = 0.0125;
        p.m_wEndCode = 115;
        records = {{kStitchCodeStitch, 0, 100, 0, 0, 0},
                   {kStitchCodeStitch, 0, 0, 100, 0, 0},
                   {kStitchCodeStitch, 0, -100, 0, 0, 0}};
    };
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* dialog = dynamic_cast<CImportDesignDlg*>(QApplication::activeModalWidget()))
            dialog->findChild<QPushButton*>(QString::number(CImportDesignDlg::IDC_IMPORT))->click();
    });
    answer.start(10);
    const WORD endCode = doc.m_EndCode;
    {
        const Kept kept(*this);
        Run(ID_FILE_READ_MACHINE_MEDIA);
        ExpectRefused(kept, "a machine read of four points past the limit");
        EXPECT_EQ(doc.m_EndCode, endCode);
    }
    doc.m_Outlines.Edit(0).m_NeedlePoints.resize(kPoints - 4);
    Settle();
    Run(ID_FILE_READ_MACHINE_MEDIA);
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(view->m_PendingOutlines.size(), 1u);
    EXPECT_EQ(view->m_PendingOutlines[0].m_NeedlePoints.size(), 4u);
    answer.stop();
    view->DeletePendingOutlines();
    ScriptedImportExport::Reset();
}

// Sewing an outline again at a smaller pitch (Generate Select after its property
// changed) is held to the limit as the stitches are made: the line's new stitches,
// counted by generating them apart, fill a design of the other outlines exactly and are
// taken; with one needle point more beside them the command is refused, the line
// keeping its stitches.
TEST_F(DesignLimits, SewingAgainAtASmallerPitchIsTakenToTheLimitAndRefusedPast)
{
    auto line = std::make_unique<COutline>();
    line->m_DataType = COutline::kDataOutline;
    line->m_Kind = COutline::kKindOpen;
    line->m_Color = 1;
    line->m_PunchPoints = {CPunchPoint(-20000, 20000, PP_START), CPunchPoint(20000, 20000, PP_LINE)};
    line->m_StartIndex = 0;
    line->m_EndIndex = 1;
    ASSERT_GE(line->GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale), 0);
    const CNeedlePointArray coarse = line->m_NeedlePoints;
    COutline fine = *line;
    fine.m_Property.m_RunningPitch = 10; // 1.0 mm
    ASSERT_GE(fine.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale), 0);
    const std::size_t made = fine.m_NeedlePoints.size();
    ASSERT_GT(made, coarse.size());

    for (const bool past : {true, false}) {
        doc.m_Outlines.clear();
        doc.m_Outlines.push_back(Stitches(kPoints - made + (past ? 1 : 0), -30000));
        doc.m_Outlines.push_back(std::make_unique<COutline>(*line));
        doc.m_Outlines.Edit(1).m_Property.m_RunningPitch = 10;
        Settle();
        Select({1});
        const Kept kept(*this);
        Run(ID_STITCH_GENERATE_SELECT);
        if (past) {
            ExpectRefused(kept, "the finer stitches one past the limit");
            EXPECT_EQ(doc.m_Outlines[1]->m_NeedlePoints, coarse);
        } else {
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_EQ(Count().needlePoints, kPoints);
            EXPECT_EQ(doc.m_Outlines[1]->m_NeedlePoints, fine.m_NeedlePoints);
            EXPECT_EQ(static_cast<std::size_t>(doc.HistorySize()), kept.snapshots + 1);
        }
    }
}

namespace {

// An edit of outlines of punch points whose stitches grow: the outlines it works on
// (added after a stitch-only filler, outline 0), the mode and selection it starts from,
// and the edit itself, through the view's command or key as a user gives it.
struct SGrowingEdit
{
    const char* name;
    std::vector<COutline> targets;
    std::function<void(DesignLimits&)> select;
    std::function<void(DesignLimits&)> edit;
};

} // namespace

// Every edit whose outlines are sewn again is refused whole once their new stitches would
// pass the limit: the design, its history, its selection and every outline it touched
// stay as they were, with one box; exactly at the limit it is taken. What each edit adds
// is found by making it first in a design with room (its needle points counted before
// and after), then the filler is sized to leave one needle point too few, and none.
TEST_F(DesignLimits, EditsWhoseStitchesGrowAreRefusedWholePastTheLimit)
{
    view->m_AutoGenerate = true;
    // Lines of 10 mm at the default 2 mm pitch (800 model units of 0.0125 mm). Edits that
    // shorten a path (a corner smoothed) or leave it as it is (a point put into a line)
    // still sew it again: at the 1 mm pitch its property took while its stitches stayed
    // at 2 mm.
    const COutline line = ToolPath({CPoint(-8000, 0), CPoint(-7200, 0)}, true, doc);
    const COutline other = ToolPath({CPoint(-8000, 2000), CPoint(-7200, 2000)}, true, doc);
    const COutline vee = ToolPath({CPoint(-8000, 4000), CPoint(-7200, 4800), CPoint(-6400, 4000)}, true, doc);
    const COutline path =
        ToolPath({CPoint(-20000, 0), CPoint(-10000, 0), CPoint(0, 0), CPoint(10000, 0)}, true, doc);
    COutline fine = line;
    fine.m_Property.m_RunningPitch = 10;
    COutline fineVee = vee;
    fineVee.m_Property.m_RunningPitch = 10;
    COutline finePath = path;
    finePath.m_Property.m_RunningPitch = 10;
    // A circle of 5 mm radius, sewn at 2 mm, its property at 1 mm.
    COutline fineRing;
    fineRing.m_Kind = COutline::kKindCircle;
    fineRing.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    fineRing.m_PunchPoints = {{-8000, 6000, PP_CIRCLE_CENTRE}, {-7600, 6000, PP_CIRCLE_CENTRE}};
    fineRing.m_StartIndex = fineRing.m_EndIndex = 1;
    fineRing.UpdateGeometry();
    ASSERT_GE(fineRing.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale), 0);
    fineRing.m_Property.m_RunningPitch = 10;
    const auto points = [](WORD outline, UINT index) {
        return [outline, index](DesignLimits& t) {
            t.SelectPoints(CSelectObject::kPunchPoints, outline, {index});
        };
    };
    const auto outlines = [](std::vector<WORD> which) {
        return [which](DesignLimits& t) {
            t.view->m_Selecter.m_aSelection.clear();
            for (const WORD i : which)
                t.view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, i);
            t.view->m_SetState.Update(ID_TOOL_SELECT);
        };
    };
    const auto run = [](UINT id) { return [id](DesignLimits& t) { t.Run(id); }; };
    const SGrowingEdit edits[] = {
        {"the line's end moved outward by the arrow key",
         {line},
         points(1, 1),
         [](DesignLimits& t) { t.view->m_DataEditor.EditSelection(kVkRight); }},
        {"the end points of two lines moved together",
         {line, other},
         [](DesignLimits& t) {
             t.SelectPoints(CSelectObject::kPunchPoints, 2, {1});
             const CSelectObject b = t.view->m_Selecter.m_aSelection.front();
             t.SelectPoints(CSelectObject::kPunchPoints, 1, {1});
             t.view->m_Selecter.m_aSelection.push_back(b);
             t.view->m_SetState.Update(ID_TOOL_SELECT_PUNCH_POINT);
         },
         [](DesignLimits& t) { t.view->m_DataEditor.EditSelection(kVkRight); }},
        {"a punch point added", {fine}, points(1, 0), run(ID_MODIFY_ADD_PUNCH_POINT)},
        {"a corner smoothed", {fineVee}, points(1, 1), run(ID_MODIFY_SMOOTH)},
        {"an open path closed", {vee}, outlines({1}), run(ID_MODIFY_CONCATENATE)},
        {"two lines concatenated", {line, other}, outlines({1, 2}), run(ID_MODIFY_CONCATENATE)},
        {"two lines resized to twice their size with their pitch",
         {line, other},
         outlines({1, 2}),
         [](DesignLimits& t) {
             t.limitFrame.resize = CFrameServices::SResize{true, false, 0.0, 2.0, 2.0, true};
             t.Run(ID_MODIFY_RESIZE);
         }},
        {"a section sewn with 300 stitches",
         {path},
         outlines({1}),
         [](DesignLimits& t) { t.view->m_DataEditor.GenerateByStitchNumber(1, 2, 300); }},
        {"an offset copy",
         {vee},
         outlines({1}),
         [](DesignLimits& t) {
             t.limitFrame.offset = CFrameServices::SOffset{};
             t.Run(ID_MODIFY_OFFSET);
         }},
        {"a corner deleted", {fineVee}, points(1, 1), run(ID_EDIT_DELETE)},
        {"a corner deleted by the Delete key",
         {fineVee},
         points(1, 1),
         [](DesignLimits& t) { t.view->m_DataEditor.EditSelection(kVkDelete); }},
        {"a corner cut (the clipboard kept when refused)",
         {fineVee},
         [](DesignLimits& t) {
             COutlineArray clipboard;
             clipboard.push_back(std::make_unique<COutline>(*t.doc.m_Outlines[1]));
             GetAppServices().m_Clipboard.Set(std::move(clipboard));
             t.SelectPoints(CSelectObject::kPunchPoints, 1, {1});
         },
         [](DesignLimits& t) {
             const CSharedOutlines& clipboard = GetAppServices().m_Clipboard;
             t.Run(ID_EDIT_CUT);
             // Punch points copy nothing: a Cut taken leaves the clipboard empty.
             EXPECT_EQ(clipboard.size(), t.boxes.Boxes().empty() ? 0u : 1u);
         }},
        {"two outlines reversed", {fine, fineVee}, outlines({1, 2}), run(ID_MODIFY_SWAP_START_END)},
        {"a circle's start set",
         {fineRing},
         outlines({1}),
         [](DesignLimits& t) {
             CPoint rim(-8000, 6400);
             ModelToView(&rim);
             t.view->m_DataEditor.SetStartPointAt(rim.x, rim.y);
         }},
        {"a path divided at a punch point", {finePath}, points(1, 1), run(ID_MODIFY_DIVIDE)},
        {"a line drawn",
         {line},
         outlines({}),
         [](DesignLimits& t) {
             t.view->m_ToolState.m_ShapeKind = CToolState::kShapeStraightLine;
             t.view->m_OpenOutline = true;
             CPunchPointArray drawn{CPunchPoint(0, 800, PP_START), CPunchPoint(4000, 800, PP_LINE)};
             t.view->CommitShapePoints(drawn);
         }},
    };
    doc.m_Outlines.clear();
    for (const SGrowingEdit& e : edits) {
        SCOPED_TRACE(e.name);
        // Outline 0 holds `filler` needle points, the edit's outlines follow. The filler
        // is sized again rather than made again: two million needle points written into
        // fresh memory for each of the edits' three designs were most of this test's time.
        const auto prepare = [&](std::size_t filler) {
            view->m_Selecter.ClearSelection(false);
            if (doc.m_Outlines.empty()) {
                doc.m_Outlines.push_back(Stitches(filler, -30000));
            } else {
                while (doc.m_Outlines.size() > 1)
                    doc.m_Outlines.Erase(doc.m_Outlines.size() - 1);
                ASSERT_EQ(doc.m_Outlines[0]->m_DataType, COutline::kDataStitchOnly);
                SizeStitches(doc.m_Outlines.Edit(0), filler, -30000);
            }
            for (const COutline& target : e.targets)
                doc.m_Outlines.push_back(std::make_unique<COutline>(target));
            Settle();
            e.select(*this);
        };
        prepare(10);
        const CDesignCount probe = Count();
        e.edit(*this);
        ASSERT_TRUE(boxes.Boxes().empty());
        const std::size_t own = probe.needlePoints - 10;
        ASSERT_GT(Count().needlePoints, probe.needlePoints) << "the edit adds needle points";
        const std::size_t after = Count().needlePoints - 10;
        std::printf("%s: %zu needle points, %zu after the edit\n", e.name, own, after);
        const std::size_t outlinesAfter = Count().outlines;

        prepare(kPoints - after + 1);
        // The edit's outlines as they were; the filler (outline 0) is held by the count.
        std::vector<COutline> before;
        for (std::size_t i = 1; i < doc.m_Outlines.size(); ++i)
            before.push_back(*doc.m_Outlines[i]);
        const Kept kept(*this);
        e.edit(*this);
        ExpectRefused(kept, e.name);
        ASSERT_EQ(doc.m_Outlines.size(), before.size() + 1);
        for (std::size_t i = 1; i < doc.m_Outlines.size(); ++i) {
            EXPECT_TRUE(doc.m_Outlines[i]->m_PunchPoints == before[i - 1].m_PunchPoints) << i;
            EXPECT_TRUE(doc.m_Outlines[i]->m_NeedlePoints == before[i - 1].m_NeedlePoints) << i;
        }
        EXPECT_EQ(Count().needlePoints, kPoints - after + 1 + own);

        prepare(kPoints - after);
        const std::size_t snapshots = static_cast<std::size_t>(doc.HistorySize());
        e.edit(*this);
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(Count().needlePoints, kPoints);
        EXPECT_EQ(Count().outlines, outlinesAfter);
        EXPECT_EQ(static_cast<std::size_t>(doc.HistorySize()), snapshots + 1);
        boxes.Clear();
    }
}

// A drag of the tracker over several outlines scales them all and sews them again
// together: past the limit it shows one box, not one an outline, and leaves every outline
// as it was, none only stretched; the tracker frames the selection as before.
TEST_F(DesignLimits, ADragResizeOfManyOutlinesIsRefusedWithOneBox)
{
    view->m_AutoGenerate = true;
    // Five lines of six needle points each become five of 26: 100 more than the room.
    doc.m_Outlines.push_back(Stitches(kPoints - 130 + 10, -30000));
    for (int i = 0; i < 5; ++i)
        doc.m_Outlines.push_back(std::make_unique<COutline>(
            ToolPath({CPoint(-8000, 1000 * i), CPoint(-7200, 1000 * i)}, true, doc)));
    Settle();
    Select({1, 2, 3, 4, 5});
    ASSERT_LT(Count().needlePoints, kPoints);
    std::vector<COutline> before;
    for (const auto& o : doc.m_Outlines)
        before.push_back(*o);
    CDataEditor& ed = view->m_DataEditor;
    ed.GetSelectionRect(view->m_PrevTrackerRect, true, true);
    view->m_Tracker.m_rect = view->m_PrevTrackerRect;
    view->m_Tracker.m_rect.right += 4 * view->m_Tracker.m_rect.Width();
    const Kept kept(*this);
    bool refused = false;
    EXPECT_FALSE(ed.ResizeSelection(false, true, 1.0, 1.0, &refused));
    EXPECT_TRUE(refused);
    ExpectRefused(kept, "five lines five times as long");
    for (std::size_t i = 1; i < before.size(); ++i) {
        EXPECT_TRUE(doc.m_Outlines[i]->m_PunchPoints == before[i].m_PunchPoints) << i;
        EXPECT_TRUE(doc.m_Outlines[i]->m_NeedlePoints == before[i].m_NeedlePoints) << i;
    }
}

namespace {

// A vee of two 14 mm sides sewn at 2 mm, its property at 1 mm (so sewn again it makes
// more needle points than it holds), and a straight path of three 125 mm lines sewn
// likewise.
COutline FineVee(const CQV518KDoc& doc)
{
    COutline vee = ToolPath({CPoint(-8000, 4000), CPoint(-7200, 4800), CPoint(-6400, 4000)}, true, doc);
    vee.m_Property.m_RunningPitch = 10;
    return vee;
}

COutline FinePath(const CQV518KDoc& doc)
{
    COutline path =
        ToolPath({CPoint(-20000, 0), CPoint(-10000, 0), CPoint(0, 0), CPoint(10000, 0)}, true, doc);
    path.m_Property.m_RunningPitch = 10;
    return path;
}

} // namespace

// Delete, the Delete key, Cut and Divide of a selected punch point sew its outline again;
// in a design whose room beside the outline is its own needle points they are refused.
// The refusal leaves the point selected as a click left it: listed, carrying its flag
// (so drawn selected and found by the hover over the selection), and Divide and Delete
// enabled as they were; the Cut's clipboard keeps what it held.
TEST_F(DesignLimits, ARefusedPointDeletionOrDivisionLeavesThePointSelectedAndItsCommandsEnabled)
{
    view->m_AutoGenerate = true;
    const auto deleteKey = [this] { view->m_DataEditor.EditSelection(kVkDelete); };
    const auto cut = [this] {
        const CSharedOutlines& clipboard = GetAppServices().m_Clipboard;
        Run(ID_EDIT_CUT);
        ASSERT_EQ(clipboard.size(), 1u);
        EXPECT_EQ(clipboard[0].m_NeedlePoints.size(), 3u) << "the clipboard as it was";
    };
    const struct
    {
        const char* name;
        COutline target;
        std::function<void()> edit;
    } cases[] = {
        {"Delete", FineVee(doc), [this] { Run(ID_EDIT_DELETE); }},
        {"the Delete key", FineVee(doc), deleteKey},
        {"Cut", FineVee(doc), cut},
        {"Divide", FinePath(doc), [this] { Run(ID_MODIFY_DIVIDE); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->m_Selecter.ClearSelection(false);
        doc.m_Outlines.clear();
        doc.m_Outlines.push_back(Stitches(kPoints - c.target.m_NeedlePoints.size(), -30000));
        doc.m_Outlines.push_back(std::make_unique<COutline>(c.target));
        Settle();
        COutlineArray clipboard;
        clipboard.push_back(Stitches(3, 0));
        GetAppServices().m_Clipboard.Set(std::move(clipboard));
        SelectPoints(CSelectObject::kPunchPoints, 1, {1});
        ASSERT_TRUE(view->m_SetState.GetCommandUI(ID_MODIFY_DIVIDE).enable.value_or(false));
        ASSERT_TRUE(view->m_SetState.GetCommandUI(ID_EDIT_DELETE).enable.value_or(false));
        const Kept kept(*this);
        c.edit();
        ExpectRefused(kept, c.name);
        EXPECT_EQ(doc.m_Outlines[1]->m_PunchPoints[1].selected, 1);
        EXPECT_TRUE(view->m_SetState.GetCommandUI(ID_MODIFY_DIVIDE).enable.value_or(false));
        EXPECT_TRUE(view->m_SetState.GetCommandUI(ID_EDIT_DELETE).enable.value_or(false));
        CPoint at(doc.m_Outlines[1]->m_PunchPoints[1]);
        ModelToView(&at);
        EXPECT_TRUE(view->m_Selecter.HitSelectedPoint(at)) << "the hover finds the point";
    }
}

// Refusals take no snapshot and move no place in the history: after a deletion taken and
// three edits refused in a row (a corner deleted, a path divided, a vee closed), Undo
// takes back the deletion, giving the design as it was first, and Redo gives it again.
TEST_F(DesignLimits, UndoAfterSeveralRefusalsUndoesTheLastEditTaken)
{
    view->m_AutoGenerate = true;
    const COutline vee = FineVee(doc);
    const COutline path = FinePath(doc);
    doc.m_Outlines.push_back(
        Stitches(kPoints - vee.m_NeedlePoints.size() - path.m_NeedlePoints.size(), -30000));
    doc.m_Outlines.push_back(std::make_unique<COutline>(vee));
    doc.m_Outlines.push_back(std::make_unique<COutline>(path));
    Settle();
    const int firstIndex = doc.m_UndoIndex;
    const editor_state::SEditorState first(*view);

    SelectPoints(CSelectObject::kNeedlePoints, 0, {5});
    Run(ID_EDIT_DELETE);
    ASSERT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(doc.m_UndoIndex, firstIndex + 1);
    const editor_state::SEditorState taken(*view);

    const std::pair<const char*, std::function<void()>> refusals[] = {
        {"a corner deleted",
         [this] {
             SelectPoints(CSelectObject::kPunchPoints, 1, {1});
             Run(ID_EDIT_DELETE);
         }},
        {"a path divided",
         [this] {
             SelectPoints(CSelectObject::kPunchPoints, 2, {1});
             Run(ID_MODIFY_DIVIDE);
         }},
        {"a vee closed",
         [this] {
             view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
             Select({1});
             Run(ID_MODIFY_CONCATENATE);
         }},
    };
    for (const auto& [what, refuse] : refusals) {
        view->m_Selecter.ClearSelection(false);
        refuse();
        ASSERT_EQ(boxes.Boxes().size(), 1u) << what;
        boxes.Clear();
    }
    view->m_Selecter.ClearSelection(false);
    const editor_state::SEditorState refused(*view);
    EXPECT_TRUE(editor_state::SameOutlines(taken.outlines, refused.outlines));
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(doc.m_UndoIndex, firstIndex);
    EXPECT_TRUE(editor_state::SameOutlines(first.outlines, editor_state::SEditorState(*view).outlines));
    Run(ID_EDIT_REDO);
    EXPECT_EQ(doc.m_UndoIndex, firstIndex + 1);
    EXPECT_TRUE(editor_state::SameOutlines(taken.outlines, editor_state::SEditorState(*view).outlines));
}
