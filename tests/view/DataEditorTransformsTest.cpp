#include "ToolViewFixture.h"

#include "document/AppServices.h"
#include "view/EditTransaction.h"
#include "view/ViewStrings.h"

// The editing engine's transforms of the selection and its snapping. Expected positions
// are worked by hand from the transform rules (model = view x 2 - 32768, centres
// truncating toward zero), the rotation table by transform_expected.py. Every change is
// committed as its caller does, then undone and redone and compared as deep copies.

namespace {

struct Transforms : ToolViewFixture
{
    void TearDown() override
    {
        // Mirror Copy goes through the clipboard, the application's: later tests start
        // without it.
        GetAppServices().m_Clipboard.clear();
        ToolViewFixture::TearDown();
    }
};

bool TransformSameOutline(const COutline& a, const COutline& b)
{
    if (a.m_DataType != b.m_DataType || a.m_Kind != b.m_Kind || a.m_Color != b.m_Color ||
        a.m_StartIndex != b.m_StartIndex || a.m_EndIndex != b.m_EndIndex || !(a.m_Property == b.m_Property) ||
        a.m_PunchPoints.size() != b.m_PunchPoints.size() || !(a.m_NeedlePoints == b.m_NeedlePoints) ||
        a.m_PunchRectPrecise != b.m_PunchRectPrecise || a.m_NeedleRect != b.m_NeedleRect ||
        a.m_StitchesEdited != b.m_StitchesEdited)
        return false;
    for (size_t i = 0; i < a.m_PunchPoints.size(); ++i)
        if (CPoint(a.m_PunchPoints[i]) != CPoint(b.m_PunchPoints[i]) ||
            a.m_PunchPoints[i].attribute != b.m_PunchPoints[i].attribute)
            return false;
    return true;
}

// A deep copy of the document's outlines and start point.
struct TransformState
{
    explicit TransformState(const CQV518KDoc& doc) : start(doc.m_StartPoint)
    {
        for (const auto& o : doc.m_Outlines)
            outlines.push_back(*o);
    }
    bool Matches(const CQV518KDoc& doc) const
    {
        if (doc.m_Outlines.size() != outlines.size() || !(doc.m_StartPoint == start))
            return false;
        for (size_t i = 0; i < outlines.size(); ++i)
            if (!TransformSameOutline(*doc.m_Outlines[i], outlines[i]))
                return false;
        return true;
    }
    std::vector<COutline> outlines;
    CPoint start;
};

// The change just committed is undone to `before` and redone to what it made.
void ExpectUndoRedoExact(CQV518KDoc& doc, const TransformState& before)
{
    const TransformState after(doc);
    ASSERT_GE(doc.m_UndoIndex, 2);
    doc.m_UndoIndex -= 1;
    doc.RestoreUndoStock(doc.m_UndoIndex);
    EXPECT_TRUE(before.Matches(doc)) << "undo";
    doc.m_UndoIndex += 1;
    doc.RestoreUndoStock(doc.m_UndoIndex);
    EXPECT_TRUE(after.Matches(doc)) << "redo";
}

std::vector<CPoint> TransformedPunchPositions(const COutline& outline)
{
    std::vector<CPoint> out;
    for (const CPunchPoint& p : outline.m_PunchPoints)
        out.emplace_back(p.x, p.y);
    return out;
}

void SelectOutlines(CQV518KView& view, std::initializer_list<WORD> indices)
{
    view.m_Selecter.m_aSelection.clear();
    for (WORD i : indices)
        view.m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, i);
}

// Enters Flip By Reference Line (6) or Mirror Copy (7) as their commands do: the main
// rubber band takes the straight-line tool.
void EnterReferenceLineMode(CQV518KView& view, BYTE mode)
{
    view.m_ToolState.m_ToolMode = mode;
    view.m_DataEditor.m_ClickCount = 0;
    QImage canvas(400, 300, QImage::Format_RGB32);
    CDC dc(canvas);
    view.OnPrepareDC(&dc);
    view.m_Rubberband.SetTool(&dc, CQV518KView::kRubberbandColor, CRubberband::kStraightLine);
}

// Rotate +90 (the engine is handed 270): three open paths, model units, each row the
// path's points and then the points expected after the turn. Checked by
// transform_expected.py from the rotation rule.
struct RotateRow
{
    std::vector<CPoint> points;
    std::vector<CPoint> expected;
};
// rotate:plus90 begin
const std::vector<RotateRow> kRotatePlus90 = {
    {{{-4001, 3}, {0, 0}, {7, 2001}}, {{-1001, -1003}, {-998, 2998}, {-2999, 3005}}},
    {{{1001, 3001}, {5003, 2999}, {4999, 1001}}, {{1999, 1}, {2001, 4003}, {3999, 3999}}},
    {{{-3000, -5001}, {-1003, -4000}, {-2001, -1999}}, {{-503, -4500}, {-1504, -2503}, {-3505, -3501}}},
};
// rotate:plus90 end

} // namespace

TEST_F(Transforms, RotatePlus90TurnsEachOfThreeOutlinesAboutItsOwnCentre)
{
    for (const RotateRow& row : kRotatePlus90)
        doc.AddOutline(ToolPath(row.points, false, doc), false);
    doc.PushUndoStock();
    const TransformState before(doc);
    SelectOutlines(*view, {0, 1, 2});
    CDataEditor& ed = view->m_DataEditor;
    ASSERT_TRUE(ed.RotateSelection(270.0));
    for (size_t i = 0; i < kRotatePlus90.size(); ++i)
        EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[i]), kRotatePlus90[i].expected)
            << "outline " << i;
    ed.Commit();
    ExpectUndoRedoExact(doc, before);
}

TEST_F(Transforms, RotateNeedsASelectionInSelectOrARotateMode)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}}, false, doc), false);
    const TransformState before(doc);
    CDataEditor& ed = view->m_DataEditor;
    EXPECT_FALSE(ed.RotateSelection(270.0)) << "nothing selected";
    SelectOutlines(*view, {0});
    view->m_ToolState.m_ToolMode = CToolState::kModePivot;
    EXPECT_FALSE(ed.RotateSelection(270.0)) << "Pivot mode";
    EXPECT_TRUE(before.Matches(doc));
    // Rotate By Point turns about the picked centre: (0, 0) to (2000, 0) about model
    // (2000, 0) (view 17384, 16384) by 90 gives (2000, -2000) and (2000, 0).
    view->m_ToolState.m_ToolMode = CToolState::kModeRotateByPoint;
    ed.m_ClickPoint1 = CPoint(17384, 16384);
    EXPECT_TRUE(ed.RotateSelection(270.0));
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[0]), (std::vector<CPoint>{{2000, -2000}, {2000, 0}}));
}

TEST_F(Transforms, MirrorCopyWithEqualReferencePointsMakesNoCopy)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}}, false, doc), false);
    doc.PushUndoStock();
    const TransformState before(doc);
    SelectOutlines(*view, {0});
    EnterReferenceLineMode(*view, CToolState::kModeMirrorCopy);
    const QPoint at(200, 150);
    Click(at);
    CDataEditor& ed = view->m_DataEditor;
    ASSERT_EQ(ed.m_ClickCount, 1);
    CPoint current;
    view->m_Rubberband.GetCurrentPoint(current);
    ASSERT_EQ(current, ed.m_ClickPoint1) << "the keyed second point equals the first";
    const size_t snapshots = Snapshots();
    EXPECT_FALSE(ed.MirrorCopy());
    EXPECT_TRUE(before.Matches(doc));
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_EQ(ed.m_ClickCount, 0);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    // The copy went through the clipboard, which it replaced.
    ASSERT_EQ(GetAppServices().m_Clipboard.size(), 1u);
    EXPECT_TRUE(TransformSameOutline(GetAppServices().m_Clipboard[0], before.outlines[0]));
}

TEST_F(Transforms, MirrorCopyByTwoClicksAddsFlippedCopiesAsTheSelection)
{
    GetAppServices().m_Clipboard.clear();
    doc.AddOutline(ToolPath({{0, 0}, {2000, 1000}}, false, doc), false);
    doc.PushUndoStock();
    const TransformState before(doc);
    SelectOutlines(*view, {0});
    EnterReferenceLineMode(*view, CToolState::kModeMirrorCopy);
    // A vertical reference line: two clicks one above the other.
    Click(QPoint(100, 100));
    Click(QPoint(100, 200));
    const CPoint line = Model(QPoint(100, 100));
    ASSERT_EQ(Outlines(), 2u);
    EXPECT_TRUE(TransformSameOutline(*doc.m_Outlines[0], before.outlines[0])) << "the original stays";
    // Mirrored across x = line.x: x' = 2 line.x - x.
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[1]),
              (std::vector<CPoint>{{2 * line.x, 0}, {2 * line.x - 2000, 1000}}));
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 1);
    EXPECT_EQ(GetAppServices().m_Clipboard.size(), 1u);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_FALSE(view->IsCommandChecked(static_cast<int>(ID_MODIFY_MIRROR_COPY)));
    ExpectUndoRedoExact(doc, before);
}

TEST_F(Transforms, MirrorCopyWithARefusedCopyDropsEveryCopy)
{
    // The second outline's mirror across the vertical line through model x = 16000
    // would reach x = 32000 + 1000 = 33000: out of range.
    doc.AddOutline(ToolPath({{14000, 0}, {15000, 0}}, false, doc), false);
    doc.AddOutline(ToolPath({{-1000, 0}, {0, 0}}, false, doc), false);
    doc.PushUndoStock();
    const TransformState before(doc);
    SelectOutlines(*view, {0, 1});
    EnterReferenceLineMode(*view, CToolState::kModeMirrorCopy);
    CDataEditor& ed = view->m_DataEditor;
    const CPoint p(24384, 16384); // model (16000, 0)
    ed.m_ClickPoint1 = p;
    QImage canvas(400, 300, QImage::Format_RGB32);
    CDC dc(canvas);
    view->OnPrepareDC(&dc);
    view->m_Rubberband.AddPoint(&dc, CQV518KView::kRubberbandColor, p.x, p.y, false, false);
    view->m_Rubberband.AddPoint(&dc, CQV518KView::kRubberbandColor, p.x, p.y + 500, false, false);
    CPoint current;
    view->m_Rubberband.GetCurrentPoint(current);
    ASSERT_EQ(current, CPoint(p.x, p.y + 500));
    EXPECT_FALSE(ed.MirrorCopy());
    EXPECT_TRUE(before.Matches(doc));
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
    EXPECT_EQ(GetAppServices().m_Clipboard.size(), 2u);
}

TEST_F(Transforms, FlipHorizontallyWithOneRefusableAndOneFlippableOutlineCommits)
{
    // Box -32768..32767: its centre truncates to x = 0, so the left outline's -32768
    // would mirror to 32768 (refused) while the right one mirrors into range.
    doc.AddOutline(ToolPath({{-32768, 0}, {-30000, 0}, {-30000, 1000}}, false, doc), false);
    doc.AddOutline(ToolPath({{30000, 0}, {32767, 0}, {32767, 1000}}, false, doc), false);
    doc.PushUndoStock();
    const TransformState before(doc);
    SelectOutlines(*view, {0, 1});
    CDataEditor& ed = view->m_DataEditor;
    const int result = ed.Flip(0, 0, 0, 0, 0);
    ASSERT_EQ(result, 1);
    EXPECT_TRUE(TransformSameOutline(*doc.m_Outlines[0], before.outlines[0]));
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[1]),
              (std::vector<CPoint>{{-30000, 0}, {-32767, 0}, {-32767, 1000}}));
    ed.Commit(); // the caller commits a result of 0 or 1
    ExpectUndoRedoExact(doc, before);
    // Both refused: -1. Only the first outline selected: its own box is centred.
    SelectOutlines(*view, {0});
    EXPECT_EQ(ed.Flip(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[0]),
              (std::vector<CPoint>{{-30000, 0}, {-32768, 0}, {-32768, 1000}}));
}

TEST_F(Transforms, FlipOfALineWithoutHeightStillTurnsIt)
{
    // A horizontal line: its box has no height, the mirror line is still vertical.
    doc.AddOutline(ToolPath({{-1000, 400}, {3000, 400}}, false, doc), false);
    SelectOutlines(*view, {0});
    EXPECT_EQ(view->m_DataEditor.Flip(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[0]),
              (std::vector<CPoint>{{3000, 400}, {-1000, 400}}));
    EXPECT_EQ(view->m_DataEditor.Flip(1, 0, 0, 0, 0), 0);
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[0]),
              (std::vector<CPoint>{{3000, 400}, {-1000, 400}}));
}

TEST_F(Transforms, FlipByReferenceLineByTwoClicksEndsTheInput)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 1000}}, false, doc), false);
    doc.PushUndoStock();
    const TransformState before(doc);
    SelectOutlines(*view, {0});
    EnterReferenceLineMode(*view, CToolState::kModeFlipByReferenceLine);
    // A horizontal line: y' = 2 line.y - y.
    Click(QPoint(100, 100));
    Click(QPoint(300, 100));
    const CPoint line = Model(QPoint(100, 100));
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[0]),
              (std::vector<CPoint>{{0, 2 * line.y}, {2000, 2 * line.y - 1000}}));
    EXPECT_EQ(view->m_DataEditor.m_ClickCount, 0);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    ExpectUndoRedoExact(doc, before);
}

TEST_F(Transforms, MoveSelectionByVectorByOffsetAndToAPoint)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 1000}}, false, doc), false);
    doc.AddOutline(ToolPath({{32000, 0}, {32700, 0}}, false, doc), false);
    doc.PushUndoStock();
    const TransformState before(doc);
    SelectOutlines(*view, {0, 1});
    CDataEditor& ed = view->m_DataEditor;
    // By the vector (100, -50) view units: 200, -100 model units; the second outline
    // would leave the range and stays.
    EXPECT_TRUE(ed.MoveSelection(true, false, 1000, 1000, 1100, 950));
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[0]), (std::vector<CPoint>{{200, -100}, {2200, 900}}));
    EXPECT_TRUE(TransformSameOutline(*doc.m_Outlines[1], before.outlines[1]));
    ed.Commit();
    ExpectUndoRedoExact(doc, before);
    // Relative: by (x2, y2).
    SelectOutlines(*view, {0});
    EXPECT_TRUE(ed.MoveSelection(false, true, 7, 7, -100, 0));
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[0]), (std::vector<CPoint>{{0, -100}, {2000, 900}}));
    // To a point: the centre of the selection as the screen shows it goes to
    // (16384, 16384). The view rectangle (16384, 16334)-(17384, 16834) is taken through
    // device pixels and back, which may shift its corners by the zoom's rounding.
    CPoint corners[2] = {CPoint(16384, 16334), CPoint(17384, 16834)};
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        view->OnPrepareDC(&dc);
        dc.LPtoDP(corners, 2);
        dc.DPtoLP(corners, 2);
    }
    const CPoint centre((corners[0].x + corners[1].x) / 2, (corners[0].y + corners[1].y) / 2);
    EXPECT_LE(std::abs(centre.x - 16884) + std::abs(centre.y - 16584), 4) << "near the exact centre";
    const CPoint d(2 * (16384 - centre.x), 2 * (16384 - centre.y));
    EXPECT_TRUE(ed.MoveSelection(false, false, 0, 0, 16384, 16384));
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[0]),
              (std::vector<CPoint>{{d.x, -100 + d.y}, {2000 + d.x, 900 + d.y}}));
    // Nothing selected: no change.
    view->m_Selecter.m_aSelection.clear();
    EXPECT_FALSE(ed.MoveSelection(true, false, 0, 0, 10, 10));
}

TEST_F(Transforms, AlignCentresOutlinesAndReportsAChangeWhenNothingMoved)
{
    // View rectangles: (16384, 16384)-(17384, 16884) and (16884, 17384)-(17184, 17484).
    doc.AddOutline(ToolPath({{0, 0}, {2000, 1000}}, false, doc), false);
    doc.AddOutline(ToolPath({{1000, 2000}, {1600, 2200}}, false, doc), false);
    doc.PushUndoStock();
    const TransformState before(doc);
    CDataEditor& ed = view->m_DataEditor;
    // One outline aligned to the left: it is its own reference, nothing moves, yet
    // the change is reported.
    SelectOutlines(*view, {0});
    EXPECT_TRUE(ed.Align(0));
    EXPECT_TRUE(before.Matches(doc));
    // Centre: the common centre is ((16384 + 17384) / 2, (16384 + 17484) / 2) =
    // (16884, 16934); the first centre (16884, 16634) moves by (0, 300), the second
    // (17034, 17434) by (-150, -500) view units.
    SelectOutlines(*view, {0, 1});
    EXPECT_TRUE(ed.Align(4));
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[0]), (std::vector<CPoint>{{0, 600}, {2000, 1600}}));
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[1]),
              (std::vector<CPoint>{{700, 1000}, {1300, 1200}}));
    ed.Commit();
    ExpectUndoRedoExact(doc, before);
    // The origin: the selection's centre goes to view (16384, 16384).
    EXPECT_TRUE(ed.Align(6));
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[0]),
              (std::vector<CPoint>{{-1000, -500}, {1000, 500}}));
    // The sewing-area centre needs a machine.
    EXPECT_FALSE(ed.Align(5));
}

TEST_F(Transforms, AlignWithOutlinesAndStitchesHiddenAlignsNothing)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 1000}}, true, doc), false);
    doc.AddOutline(ToolPath({{1000, 2000}, {1600, 2200}}, true, doc), false);
    const TransformState before(doc);
    SelectOutlines(*view, {0, 1});
    view->m_ShowOutlines = false;
    view->m_ShowStitches = false;
    for (int how = 0; how <= 6; ++how) {
        EXPECT_FALSE(view->m_DataEditor.Align(how)) << how;
        EXPECT_TRUE(before.Matches(doc)) << how;
    }
    // Stitches shown alone: measured by the needle points, which here match the path.
    view->m_ShowStitches = true;
    EXPECT_TRUE(view->m_DataEditor.Align(0));
    EXPECT_EQ(doc.m_Outlines[1]->m_PunchPoints[0].x, 0);
}

TEST_F(Transforms, SnapPointTakesTheGridThenPointsThenOutlines)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}}, false, doc), false);
    CDataEditor& ed = view->m_DataEditor;
    const CPoint nearEnd(17384 + 3, 16384 + 2); // model (2006, 4), beside the end point
    // All switches off: unchanged.
    EXPECT_EQ(ed.SnapPoint(nearEnd.x, nearEnd.y, true), nearEnd);
    // Grid on and shown: the nearest intersection of the 400-unit lattice at 16384.
    view->m_SnapGrid = true;
    ASSERT_TRUE(view->IsCommandChecked(static_cast<int>(ID_VIEW_GRIDLINES)));
    EXPECT_EQ(ed.SnapPoint(16384 + 410, 16384 - 190, true), CPoint(16784, 16384));
    EXPECT_EQ(ed.SnapPoint(nearEnd.x, nearEnd.y, false), nearEnd) << "grid not allowed, points off";
    // Grid on but hidden: the point snap is tried instead.
    view->m_SnapPoint = true;
    view->m_CommandStates[ID_VIEW_GRIDLINES] = SButtonFlag{0, TRUE};
    EXPECT_EQ(ed.SnapPoint(nearEnd.x, nearEnd.y, true), CPoint(17384, 16384));
    // Outline snap: a point above the middle of the line lands on it.
    view->m_SnapPoint = false;
    view->m_SnapOutline = true;
    EXPECT_EQ(ed.SnapPoint(16884, 16384 - 3, true), CPoint(16884, 16384));
    // Far away: unchanged.
    EXPECT_EQ(ed.SnapPoint(5000, 5000, true), CPoint(5000, 5000));
}

namespace {

// A stitch-only outline of needle points (model units), the first a feed.
COutline TransformStitchData(std::vector<CPoint> points)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    for (size_t i = 0; i < points.size(); ++i) {
        CNeedlePoint p;
        p.x = points[i].x;
        p.y = points[i].y;
        p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(p);
    }
    outline.UpdateGeometry();
    return outline;
}

std::vector<CPoint> TransformedNeedlePositions(const COutline& outline)
{
    std::vector<CPoint> out;
    for (const CNeedlePoint& p : outline.m_NeedlePoints)
        out.emplace_back(p.x, p.y);
    return out;
}

} // namespace

TEST_F(Transforms, ResizeByFactorsKeepingPitchWithGenerateAllOffDropsOnlyOutlineStitches)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}, {2000, 1000}}, true, doc), false);
    doc.AddOutline(TransformStitchData({{-1000, -1000}, {-1000, 0}, {0, 500}}), false);
    ASSERT_FALSE(doc.m_Outlines[0]->m_NeedlePoints.empty());
    doc.PushUndoStock();
    const TransformState before(doc);
    SelectOutlines(*view, {0, 1});
    view->m_AutoGenerate = false;
    // The tracker's centre, through the view's own mapping, is the fixed point.
    view->m_Tracker.m_rect = CRect(100, 80, 300, 220);
    const CPoint fixed = Model(QPoint(200, 150));
    const auto scaled = [&](CPoint p) { return CPoint(2 * p.x - fixed.x, 2 * p.y - fixed.y); };
    ASSERT_TRUE(view->m_DataEditor.ResizeSelection(true, true, 2.0, 2.0));
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[0]),
              (std::vector<CPoint>{scaled({0, 0}), scaled({2000, 0}), scaled({2000, 1000})}));
    EXPECT_TRUE(doc.m_Outlines[0]->m_NeedlePoints.empty()) << "Generate All off removes them";
    EXPECT_EQ(TransformedNeedlePositions(*doc.m_Outlines[1]),
              (std::vector<CPoint>{scaled({-1000, -1000}), scaled({-1000, 0}), scaled({0, 500})}));
    EXPECT_TRUE(boxes.Boxes().empty());
    view->m_DataEditor.Commit();
    ExpectUndoRedoExact(doc, before);
}

TEST_F(Transforms, ResizeByTrackerDragMapsThePreviousRectangleOntoTheNew)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 1000}}, false, doc), false);
    SelectOutlines(*view, {0});
    CRect device;
    view->m_DataEditor.GetSelectionRect(device, true, true);
    view->m_PrevTrackerRect = device;
    view->m_Tracker.m_rect = CRect(device.left, device.top, device.right + device.Width(), device.bottom);
    ASSERT_TRUE(view->m_DataEditor.ResizeSelection(false, false, 1.0, 1.0));
    // The top-left corner stays, the width doubles.
    const std::vector<CPoint> after = TransformedPunchPositions(*doc.m_Outlines[0]);
    EXPECT_EQ(after[1].y - after[0].y, 1000);
    EXPECT_NEAR(after[1].x - after[0].x, 4000, 8);
    // The same rectangle again: nothing changes, nothing reported.
    view->m_PrevTrackerRect = view->m_Tracker.m_rect;
    EXPECT_FALSE(view->m_DataEditor.ResizeSelection(false, false, 1.0, 1.0));
}

TEST_F(Transforms, ResizeWithPitchAsksOnlyByTheFirstOutlineOfPunchPoints)
{
    doc.AddOutline(ToolPath({{0, 0}, {4000, 0}}, true, doc), false);
    doc.AddOutline(ToolPath({{0, 2000}, {4000, 2000}}, true, doc), false);
    doc.m_Outlines.Edit(1).m_StitchesEdited = true;
    view->m_Tracker.m_rect = CRect(100, 80, 300, 220);
    CDataEditor& ed = view->m_DataEditor;
    // First the unedited one: no question, even with the edited one after it.
    SelectOutlines(*view, {0, 1});
    EXPECT_TRUE(ed.ResizeSelectionWithPitch(1.0, 1.5, 1.5));
    EXPECT_TRUE(boxes.Boxes().empty());
    // 1 mm pitch at 0.025 mm per view unit is 80 model units: a 6000-unit line gives
    // 75 stitches after its first point.
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), 76u);
    // The edited one first: the warning; No changes nothing. (The division above took
    // the edited mark away.)
    doc.m_Outlines.Edit(1).m_StitchesEdited = true;
    const TransformState before(doc);
    SelectOutlines(*view, {1, 0});
    boxes.Reply(IDNO);
    EXPECT_FALSE(ed.ResizeSelectionWithPitch(1.0, 1.5, 1.5));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("Added codes will be deleted when this function is used.\nOkay to continue?"));
    EXPECT_TRUE(before.Matches(doc));
}

TEST_F(Transforms, MovePointsByMovesPunchAndNeedlePointsAndBeepsAtAMiss)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}}, true, doc), false);
    doc.AddOutline(TransformStitchData({{0, 1000}, {32760, 1000}}), false);
    doc.PushUndoStock();
    const TransformState before(doc);
    view->m_AutoGenerate = false;
    CSelectObject punch(CSelectObject::kPunchPoints, 0);
    punch.m_pIndices = CUIntArray{1};
    CSelectObject needles(CSelectObject::kNeedlePoints, 1);
    needles.m_pIndices = CUIntArray{0, 1}; // the second would leave the range
    view->m_Selecter.m_aSelection = {punch, needles};
    CEditTransaction edit(*view, CEditTransaction::kCommand);
    ASSERT_TRUE(view->m_DataEditor.MovePointsBy(edit, 10, -5));
    edit.Commit();
    EXPECT_EQ(TransformedPunchPositions(*doc.m_Outlines[0]), (std::vector<CPoint>{{0, 0}, {2020, -10}}));
    EXPECT_TRUE(doc.m_Outlines[0]->m_NeedlePoints.empty()) << "hand-edit rule, Generate All off";
    EXPECT_EQ(TransformedNeedlePositions(*doc.m_Outlines[1]),
              (std::vector<CPoint>{{20, 990}, {32760, 1000}}));
    EXPECT_TRUE(doc.m_Outlines[1]->m_StitchesEdited);
    EXPECT_EQ(boxes.Beeps().size(), 1u);
    view->m_DataEditor.Commit();
    ExpectUndoRedoExact(doc, before);
}

TEST_F(Transforms, ResizeImageAboutItsCentreAndRefusedOutOfRange)
{
    doc.m_ImageRect = CImageRect{1000, 1000, 201, 100};
    // Centre (1100, 1050): -100 -> -200, +101 -> +202 (x); -50 -> -100, +50 -> +100 (y).
    EXPECT_TRUE(view->m_DataEditor.ResizeImage(2.0, 2.0));
    EXPECT_EQ(doc.m_ImageRect, (CImageRect{900, 950, 402, 200}));
    // Halves about centre 1201: -201 * 0.5 = -100.5 rounds away to -101, +201 to +101.
    doc.m_ImageRect = CImageRect{1000, 1000, 402, 100};
    EXPECT_TRUE(view->m_DataEditor.ResizeImage(0.5, 1.0));
    EXPECT_EQ(doc.m_ImageRect, (CImageRect{1100, 1000, 202, 100}));
    EXPECT_TRUE(boxes.Boxes().empty());
    // Doubled about (50, 50) the corner would reach (-50, -50): refused, told once.
    doc.m_ImageRect = CImageRect{0, 0, 100, 100};
    EXPECT_FALSE(view->m_DataEditor.ResizeImage(2.0, 2.0));
    EXPECT_EQ(doc.m_ImageRect, (CImageRect{0, 0, 100, 100}));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadViewString(kIdsResizeRefused));
}

TEST_F(Transforms, SnapToleranceIsTwentyPixelsOrFortyWithTheDoubleSwitch)
{
    doc.AddOutline(ToolPath({{100, 100}, {100, 4000}}, false, doc), false);
    view->m_SnapPoint = true;
    // The first punch point (view 16434, 16434, off the grid lines) on the screen, and a point 30 pixels to
    // its left, beyond 20 but within 40.
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC dc(probe);
    view->OnPrepareDC(&dc);
    CPoint device(16434, 16434);
    dc.LPtoDP(&device);
    CPoint query(device.x - 30, device.y);
    dc.DPtoLP(&query);
    CDataEditor& ed = view->m_DataEditor;
    EXPECT_EQ(ed.SnapPoint(query.x, query.y, true), query);
    view->m_SnapX2 = true;
    EXPECT_EQ(ed.SnapPoint(query.x, query.y, true), CPoint(16434, 16434));
    // The grid first when it is on; while measuring it is never taken.
    view->m_SnapGrid = true;
    const CPoint onGrid = ed.SnapPoint(query.x, query.y, true);
    EXPECT_EQ((onGrid.x - 16384) % 400, 0);
    EXPECT_EQ((onGrid.y - 16384) % 400, 0);
    view->m_MeasureActive = true;
    EXPECT_EQ(ed.SnapPoint(query.x, query.y, true), CPoint(16434, 16434));
}
