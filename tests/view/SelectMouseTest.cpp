// Selecting with the mouse in the real view, offscreen: bands, clicks, Shift ranges,
// the tracker's move and resize, the picture and the sewing area. Drags run inside the
// press (the trackers' mouse loops); their moves and release are sent from a timer
// while the loop runs.
#include "ToolViewFixture.h"
#include "ViewTestSupport.h"

#include "document/AppServices.h"
#include "model/MachineTable.h"
#include "view/ToolState.h"

#include <QBuffer>
#include <QTimer>

namespace select_mouse_test {

// What an outline's geometry is, deep: punch points and needle points with attributes.
struct OutlineShape
{
    std::vector<std::tuple<int, int, int>> punch;
    std::vector<std::pair<int, int>> needles;
    friend bool operator==(const OutlineShape&, const OutlineShape&) = default;
};

std::vector<OutlineShape> Shapes(const CQV518KDoc& doc)
{
    std::vector<OutlineShape> shapes;
    for (const auto& outline : doc.m_Outlines) {
        OutlineShape s;
        for (const CPunchPoint& p : outline->m_PunchPoints)
            s.punch.emplace_back(p.x, p.y, p.attribute);
        for (const CNeedlePoint& n : outline->m_NeedlePoints)
            s.needles.emplace_back(n.x, n.y);
        shapes.push_back(std::move(s));
    }
    return shapes;
}

std::vector<int> SelectedOutlines(const CQV518KView& view)
{
    std::vector<int> order;
    for (const CSelectObject& entry : view.m_Selecter.m_aSelection)
        order.push_back(entry.m_nOutline);
    return order;
}

struct SelectMouseTest : ToolViewFixture
{
    // A straight outline of punch points between two device pixels.
    void AddLine(QPoint a, QPoint b) { doc.AddOutline(ToolPath({Model(a), Model(b)}, false, doc), false); }
    // Ten upright lines, outline i at x = 20 + 35 i, from y 100 to 200.
    void AddTenLines()
    {
        for (int i = 0; i < 10; ++i)
            AddLine(QPoint(20 + 35 * i, 100), QPoint(20 + 35 * i, 200));
    }
    QPoint LineAt(int i) const { return QPoint(20 + 35 * i, 150); }
    // Presses at from, moves through the points and releases at the last one, the
    // keys held throughout.
    // The press arms the drag and the first move starts its loop; the rest comes from
    // a timer while the loop runs.
    void Drag(QPoint from, std::vector<QPoint> through, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mousePress(Port(), Qt::LeftButton, keys, from);
        const std::vector<QPoint> rest(through.begin() + 1, through.end());
        const QPoint last = through.back();
        QTimer::singleShot(0, Port(), [this, rest, last, keys] {
            for (const QPoint& at : rest)
                QTest::mouseMove(Port(), at);
            QTest::mouseRelease(Port(), Qt::LeftButton, keys, last);
        });
        QTest::mouseMove(Port(), through.front());
        QCoreApplication::processEvents();
    }
    // The view's device point of a point in view units.
    QPoint Device(CPoint units) const
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        view->OnPrepareDC(&dc);
        dc.LPtoDP(&units);
        return QPoint(units.x, units.y);
    }
    // The paint handler frames the selection with the tracker.
    void Repaint() { Port()->grab(); }
};

TEST_F(SelectMouseTest, BandLeftwardsTakesWhatItTouchesRightwardsOnlyWhatItEncloses)
{
    AddLine(QPoint(50, 50), QPoint(100, 50));    // 0: inside the band
    AddLine(QPoint(150, 60), QPoint(250, 60));   // 1: half inside
    AddLine(QPoint(50, 150), QPoint(100, 140));  // 2: inside
    AddLine(QPoint(300, 250), QPoint(350, 250)); // 3: outside
    Drag(QPoint(40, 40), {QPoint(120, 100), QPoint(200, 160)});
    EXPECT_EQ(SelectedOutlines(*view), (std::vector<int>{0, 2}));

    Drag(QPoint(200, 160), {QPoint(120, 100), QPoint(40, 40)});
    EXPECT_EQ(SelectedOutlines(*view), (std::vector<int>{0, 1, 2}));
    // Upwards only (rightwards) crosses too.
    Drag(QPoint(40, 160), {QPoint(200, 40)});
    EXPECT_EQ(SelectedOutlines(*view), (std::vector<int>{0, 1, 2}));
    // A press that never moves is a click: on empty space it clears.
    Drag(QPoint(380, 20), {QPoint(380, 20)});
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SelectMouseTest, ShiftClickFillsTheRangeFromTheEntryBefore)
{
    AddTenLines();
    Click(LineAt(3));
    Click(LineAt(7), Qt::ShiftModifier);
    EXPECT_EQ(SelectedOutlines(*view), (std::vector<int>{3, 7, 4, 5, 6}));
    // Ctrl on a selected outline keeps everything; a plain click takes it alone.
    Click(LineAt(5), Qt::ControlModifier);
    EXPECT_EQ(SelectedOutlines(*view), (std::vector<int>{3, 7, 4, 5, 6}));
    Click(LineAt(5));
    EXPECT_EQ(SelectedOutlines(*view), (std::vector<int>{5}));
    // Backwards: from 5 to 2 fills 3 and 4.
    Click(LineAt(2), Qt::ShiftModifier);
    EXPECT_EQ(SelectedOutlines(*view), (std::vector<int>{5, 2, 3, 4}));
    // Empty space with Shift keeps the selection, without it clears.
    Click(QPoint(380, 20), Qt::ShiftModifier);
    EXPECT_EQ(SelectedOutlines(*view).size(), 4u);
    Click(QPoint(380, 20));
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
}

// A second Shift range that reaches back over selected outlines lists each once, so a
// move moves each outline once.
TEST_F(SelectMouseTest, ShiftRangesListEachOutlineOnceAndANudgeMovesItOnce)
{
    AddTenLines();
    const std::vector<OutlineShape> before = Shapes(doc);
    Click(LineAt(3));
    Click(LineAt(7), Qt::ShiftModifier);
    Click(LineAt(9), Qt::ShiftModifier);
    EXPECT_EQ(SelectedOutlines(*view), (std::vector<int>{3, 7, 4, 5, 6, 9, 8}));

    // One step to the right: 4 view units, 8 model units.
    ASSERT_TRUE(view->m_DataEditor.MoveSelection(false, true, 0, 0, 4, 0));
    const std::vector<OutlineShape> after = Shapes(doc);
    for (int i = 0; i < 10; ++i) {
        const bool selected = i >= 3;
        for (size_t j = 0; j < before[i].punch.size(); ++j) {
            EXPECT_EQ(std::get<0>(after[i].punch[j]), std::get<0>(before[i].punch[j]) + (selected ? 8 : 0))
                << "outline " << i;
            EXPECT_EQ(std::get<1>(after[i].punch[j]), std::get<1>(before[i].punch[j])) << "outline " << i;
        }
    }
}

// A Shift band fills from the entry just before each new one, as a click does.
TEST_F(SelectMouseTest, ShiftBandFillsTheRangeOnce)
{
    AddTenLines();
    Click(LineAt(1));
    Click(LineAt(3), Qt::ShiftModifier);
    // A crossing band over 5 and 6 only.
    Drag(QPoint(LineAt(6).x() + 5, 170), {QPoint(LineAt(5).x() - 5, 130)}, Qt::ShiftModifier);
    EXPECT_EQ(SelectedOutlines(*view), (std::vector<int>{1, 3, 2, 5, 4, 6}));
}

TEST_F(SelectMouseTest, TrackerMoveAndResizeChangeTheSelectionAndUndoExactly)
{
    AddLine(QPoint(100, 100), QPoint(200, 160));
    AddLine(QPoint(300, 50), QPoint(350, 60));
    doc.PushUndoStock();
    const std::vector<OutlineShape> original = Shapes(doc);
    Click(QPoint(150, 130));
    ASSERT_EQ(SelectedOutlines(*view), (std::vector<int>{0}));
    Repaint();
    const CRect frame = view->m_Tracker.m_rect;
    ASSERT_GT(frame.Width(), 0) << "the paint handler frames the selection";
    const size_t snapshots = Snapshots();

    // Move: the frame's centre moves by (30, 20) pixels; the outline by the difference
    // of the frames' centres in view units.
    const QPoint inside((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    Drag(inside, {inside + QPoint(10, 5), inside + QPoint(30, 20)});
    const CPoint o1 = Units(QPoint(frame.left, frame.top));
    const CPoint o2 = Units(QPoint(frame.right, frame.bottom));
    const CPoint n1 = Units(QPoint(frame.left + 30, frame.top + 20));
    const CPoint n2 = Units(QPoint(frame.right + 30, frame.bottom + 20));
    const int dx = (n1.x + n2.x) / 2 - (o1.x + o2.x) / 2;
    const int dy = (n1.y + n2.y) / 2 - (o1.y + o2.y) / 2;
    const std::vector<OutlineShape> moved = Shapes(doc);
    ASSERT_EQ(moved[0].punch.size(), 2u);
    for (size_t j = 0; j < 2; ++j) {
        EXPECT_EQ(std::get<0>(moved[0].punch[j]), std::get<0>(original[0].punch[j]) + 2 * dx);
        EXPECT_EQ(std::get<1>(moved[0].punch[j]), std::get<1>(original[0].punch[j]) + 2 * dy);
    }
    EXPECT_EQ(moved[1], original[1]);
    EXPECT_EQ(Snapshots(), snapshots + 1);
    EXPECT_TRUE(doc.IsModified());

    // Resize by the bottom-right handle: the top-left corner stays, the outline's
    // rectangle becomes the dragged frame.
    Repaint();
    const CRect framed = view->m_Tracker.m_rect;
    CRect handle;
    view->m_Tracker.GetHandleRect(CRectTracker::hitBottomRight, &handle);
    const QPoint grip(handle.left + 1, handle.top + 1);
    Drag(grip, {grip + QPoint(20, 10), grip + QPoint(40, 30)});
    const std::vector<OutlineShape> resized = Shapes(doc);
    const CPoint topLeft = Model(QPoint(framed.left, framed.top));
    const CPoint bottomRight = Model(QPoint(framed.right + 40, framed.bottom + 30));
    EXPECT_NEAR(std::get<0>(resized[0].punch[0]), topLeft.x, 4);
    EXPECT_NEAR(std::get<1>(resized[0].punch[0]), topLeft.y, 4);
    EXPECT_NEAR(std::get<0>(resized[0].punch[1]), bottomRight.x, 4);
    EXPECT_NEAR(std::get<1>(resized[0].punch[1]), bottomRight.y, 4);
    EXPECT_EQ(resized[1], original[1]);
    EXPECT_EQ(Snapshots(), snapshots + 2);

    view->OnEditUndo();
    EXPECT_EQ(Shapes(doc), moved);
    view->OnEditUndo();
    EXPECT_EQ(Shapes(doc), original);
    view->OnEditRedo();
    EXPECT_EQ(Shapes(doc), moved);
    view->OnEditRedo();
    EXPECT_EQ(Shapes(doc), resized);
}

TEST_F(SelectMouseTest, CtrlMoveOfTheFrameAddsAMovedCopy)
{
    // The copy goes through the application's clipboard, which outlives the test.
    struct ClipboardGuard
    {
        ~ClipboardGuard() { GetAppServices().m_Clipboard.clear(); }
    } clipboard;
    AddLine(QPoint(100, 100), QPoint(200, 160));
    doc.PushUndoStock();
    const std::vector<OutlineShape> original = Shapes(doc);
    Click(QPoint(150, 130));
    Repaint();
    const CRect frame = view->m_Tracker.m_rect;
    const QPoint inside((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    Drag(inside, {inside + QPoint(40, 0)}, Qt::ControlModifier);
    ASSERT_EQ(Outlines(), 2u);
    EXPECT_EQ(Shapes(doc)[0], original[0]);
    EXPECT_EQ(SelectedOutlines(*view), (std::vector<int>{1}));
    EXPECT_GT(std::get<0>(Shapes(doc)[1].punch[0]), std::get<0>(original[0].punch[0]));
    view->OnEditUndo();
    EXPECT_EQ(Shapes(doc), original);
}

TEST_F(SelectMouseTest, ClickNearTheSewingAreaEdgeStartsPlacingIt)
{
    const CAreaMachineCatalogue catalogue;
    doc.m_MachineSelecter.SelectMachine(1, doc.m_Scale);
    ASSERT_FALSE(doc.m_MachineSelecter.m_NoHoop);
    ASSERT_TRUE(doc.m_MachineSelecter.MoveHoopTo(16384, 16384, kHoopRefCentre));
    const CRect area = doc.m_MachineSelecter.GetSewingRect();
    view->ZoomToRect(CRect(area.left - 200, area.top - 200, area.right + 200, area.bottom + 200));
    const QPoint left = Device(CPoint(area.left, (area.top + area.bottom) / 2));
    // 12 pixels inside the edge is too far; 8 is near enough.
    Click(left + QPoint(12, 0));
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
    Click(left + QPoint(8, 0));
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModePlaceHoop);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nKind, CSelectObject::kSewingArea);
    EXPECT_EQ(view->m_HoopMachineIndex, 1);
    // The view shows the area grown 1.5 times about its centre: its corners in the
    // client area, one side filling it.
    const int cx = (area.left + area.right) / 2;
    const int cy = (area.top + area.bottom) / 2;
    const QPoint a = Device(CPoint(cx + (area.left - cx) * 3 / 2, cy + (area.top - cy) * 3 / 2));
    const QPoint b = Device(CPoint(cx + (area.right - cx) * 3 / 2, cy + (area.bottom - cy) * 3 / 2));
    EXPECT_GE(a.x(), -1);
    EXPECT_GE(a.y(), -1);
    EXPECT_LE(b.x(), Port()->width() + 1);
    EXPECT_LE(b.y(), Port()->height() + 1);
    EXPECT_TRUE(std::abs((b.x() - a.x()) - Port()->width()) <= 2 ||
                std::abs((b.y() - a.y()) - Port()->height()) <= 2);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SelectMouseTest, PictureDraggedOutOfRangeBeepsAndStays)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    ASSERT_TRUE(doc.m_Picture.LoadFromBuffer(reinterpret_cast<const std::uint8_t*>(png.constData()),
                                             static_cast<int>(png.size())));
    doc.m_ImageRect = CImageRect{100, 16000, 1000, 800};
    doc.PushUndoStock();
    view->ZoomToRect(CRect(0, 15600, 1600, 17200));
    const QPoint topLeft = Device(CPoint(100, 16000));
    const QPoint bottomRight = Device(CPoint(1100, 16800));
    const QPoint inside((topLeft.x() + bottomRight.x()) / 2, (topLeft.y() + bottomRight.y()) / 2);
    Click(inside);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nKind, CSelectObject::kImage);
    Repaint();
    const size_t snapshots = Snapshots();

    // 100 view units left of 0 is off the model's range: a beep, and nothing moves.
    const int pastZero = topLeft.x() - Device(CPoint(-100, 16000)).x();
    Drag(inside, {inside - QPoint(pastZero / 2, 0), inside - QPoint(pastZero, 0)});
    EXPECT_EQ(doc.m_ImageRect, (CImageRect{100, 16000, 1000, 800}));
    EXPECT_EQ(boxes.Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION}));
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_FALSE(doc.IsModified());

    // Within range it takes the dragged frame (back in view units), and undoes exactly.
    Repaint();
    const CRect frame = view->m_Tracker.m_rect;
    Drag(inside, {inside + QPoint(20, 10)});
    const CPoint a = Units(QPoint(frame.left + 20, frame.top + 10));
    const CPoint b = Units(QPoint(frame.right + 20, frame.bottom + 10));
    EXPECT_EQ(doc.m_ImageRect, (CImageRect{a.x, a.y, b.x - a.x, b.y - a.y}));
    EXPECT_EQ(Snapshots(), snapshots + 1);
    view->OnEditUndo();
    EXPECT_EQ(doc.m_ImageRect, (CImageRect{100, 16000, 1000, 800}));
}

// A stitch-only outline whose needle points sit at the given device x along y = 150.
COutline NeedleRow(const SelectMouseTest& t, std::vector<int> xs)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    for (size_t i = 0; i < xs.size(); ++i) {
        CNeedlePoint np;
        const CPoint at = t.Model(QPoint(xs[i], 150));
        np.x = at.x;
        np.y = at.y;
        np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(np);
    }
    outline.UpdateGeometry();
    return outline;
}

std::vector<std::pair<int, std::vector<UINT>>> Entries(const CQV518KView& view)
{
    std::vector<std::pair<int, std::vector<UINT>>> out;
    for (const CSelectObject& entry : view.m_Selecter.m_aSelection)
        out.emplace_back(entry.m_nOutline, entry.m_pIndices.value_or(CUIntArray{}));
    return out;
}

TEST_F(SelectMouseTest, ShiftClickOfPointsTakesTheRangeWithinAndAcrossOutlines)
{
    std::vector<int> xs;
    for (int i = 0; i < 12; ++i)
        xs.push_back(20 + 30 * i);
    for (int k = 0; k < 6; ++k)
        doc.AddOutline(NeedleRow(*this, xs), false);
    Run(ID_TOOL_SELECT_POINT);
    // Every row lies on the same line: a click catches point i of every row, so the
    // rows are picked through the selection itself.
    CDataSelecter& selecter = view->m_Selecter;
    const auto entry = [](WORD outline, UINT index) {
        CSelectObject e(CSelectObject::kNeedlePoints, outline);
        e.m_pIndices = CUIntArray{index};
        return e;
    };
    selecter.m_aSelection.push_back(entry(0, 4));
    doc.m_Outlines.Edit(0).m_NeedlePoints[4].m_Selected = 1;
    selecter.ExtendPointRange(entry(0, 9));
    selecter.SortAndMerge();
    EXPECT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{{0, {4, 5, 6, 7, 8, 9}}}));
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[7].m_Selected, 1);

    // A point the entry lists already stays where it is listed; the range's others
    // follow in order, each once.
    selecter.ClearSelection(true);
    CSelectObject listed = entry(0, 5);
    listed.m_pIndices = CUIntArray{5, 9, 7};
    selecter.m_aSelection.push_back(listed);
    selecter.ExtendPointRange(entry(0, 11));
    EXPECT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{{0, {5, 9, 7, 8, 10, 11}}}));

    selecter.ClearSelection(true);
    selecter.m_aSelection.push_back(entry(2, 9));
    selecter.ExtendPointRange(entry(5, 3));
    selecter.SortAndMerge();
    const std::vector<UINT> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{
                                  {2, {9, 10, 11}}, {3, all}, {4, all}, {5, {0, 1, 2, 3}}}));
    // Backwards across outlines: from 4 of outline 3 to 10 of outline 1.
    selecter.ClearSelection(true);
    selecter.m_aSelection.push_back(entry(3, 4));
    selecter.ExtendPointRange(entry(1, 10));
    selecter.SortAndMerge();
    EXPECT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{
                                  {1, {10, 11}}, {2, all}, {3, {0, 1, 2, 3, 4}}}));
}

TEST_F(SelectMouseTest, PointClicksAndBandsInSelectPoint)
{
    doc.AddOutline(NeedleRow(*this, {50, 100, 150, 200, 205, 260, 300}), false);
    Run(ID_TOOL_SELECT_POINT);
    Click(QPoint(202, 150));
    EXPECT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{{0, {3, 4}}}));
    EXPECT_TRUE(view->m_Selecter.m_bSeveralPoints);
    Click(QPoint(101, 150));
    EXPECT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{{0, {1}}}));
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[3].m_Selected, 0);
    Click(QPoint(299, 150), Qt::ShiftModifier);
    EXPECT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{{0, {1, 2, 3, 4, 5, 6}}}));
    Drag(QPoint(140, 140), {QPoint(230, 160)});
    EXPECT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{{0, {2, 3, 4}}}));
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[1].m_Selected, 0);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[4].m_Selected, 1);
}

// The needle-number pane shows the one selected point as soon as the band or the click
// that selected it ends, not at the mouse's next move: point k of an outline of n, the
// only outline, reads "Outline: k/n Total: k/n"; with two points selected it is empty.
TEST_F(SelectMouseTest, NeedleNumbersShowAsSoonAsABandOrClickSelects)
{
    SStatusTexts shown;
    QObject::connect(view.get(), &CQV518KView::StatusTextsChanged,
                     [&shown](const SStatusTexts& texts) { shown = texts; });
    doc.AddOutline(NeedleRow(*this, {50, 100, 150, 200, 260}), false);
    Run(ID_TOOL_SELECT_POINT);
    Drag(QPoint(140, 140), {QPoint(160, 160)});
    ASSERT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{{0, {2}}}));
    EXPECT_EQ(shown.info[3].toStdString(), "Outline: 3/5 Total: 3/5") << "after a band";
    Click(QPoint(101, 150));
    ASSERT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{{0, {1}}}));
    EXPECT_EQ(shown.info[3].toStdString(), "Outline: 2/5 Total: 2/5") << "after a click";
    Drag(QPoint(270, 170), {QPoint(190, 130)});
    ASSERT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{{0, {3, 4}}}));
    EXPECT_TRUE(shown.info[3].isEmpty()) << "two points";
    Drag(QPoint(30, 140), {QPoint(60, 160)});
    ASSERT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{{0, {0}}}));
    EXPECT_EQ(shown.info[3].toStdString(), "Outline: 1/5 Total: 1/5") << "after a band";
}

// A click in Select Point takes every needle point nearer than 10 pixels, from whichever
// side it comes, at every zoom: a diamond of four points, each alone on one side of the
// outline's bounds (left, top, right, bottom, 60 pixels from the centre), clicked 4 and
// 9 pixels straight out from it is selected; 11 pixels out selects nothing.
TEST_F(SelectMouseTest, ClicksWithinTenPixelsTakeAPointFromEverySide)
{
    Run(ID_TOOL_SELECT_POINT);
    const QPoint outward[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    bool coarse = false;
    for (const double zoom : {0.05, 0.2, 1.0, 4.0}) {
        view->SetZoomScale(16384, 16384, zoom, true);
        coarse = coarse || Units(QPoint(10, 0)).x - Units(QPoint(0, 0)).x > 25;
        doc.DeleteAllOutlines();
        view->m_Selecter.ClearSelection(false);
        COutline diamond;
        diamond.m_DataType = COutline::kDataStitchOnly;
        for (int i = 0; i < 4; ++i) {
            CNeedlePoint np;
            const CPoint at = Model(QPoint(200, 150) + outward[i] * 60);
            np.x = at.x;
            np.y = at.y;
            np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
            diamond.m_NeedlePoints.push_back(np);
        }
        diamond.UpdateGeometry();
        doc.AddOutline(diamond, false);
        for (const int pixels : {4, 9, 11}) {
            for (UINT i = 0; i < 4; ++i) {
                CPoint units(doc.m_Outlines[0]->m_NeedlePoints[i].x, doc.m_Outlines[0]->m_NeedlePoints[i].y);
                ModelToView(&units);
                const QPoint point = Device(units);
                Click(point + outward[i] * pixels);
                if (pixels < 10) {
                    EXPECT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{{0, {i}}}))
                        << "zoom " << zoom << " point " << i << ", " << pixels << " pixels out";
                } else {
                    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty())
                        << "zoom " << zoom << " point " << i << ", " << pixels << " pixels out";
                }
            }
        }
    }
    EXPECT_TRUE(coarse) << "some zoom shows more than 2.5 view units a pixel";
}

} // namespace select_mouse_test

namespace select_mouse_test {

// A Shift range of punch points passes over closing records: they stand for the
// start point.
TEST_F(SelectMouseTest, PunchPointRangesSkipClosingRecords)
{
    const auto closedSquare = [this](int x) {
        COutline outline;
        outline.m_Kind = COutline::kKindClosed;
        const CPoint a = Model(QPoint(x, 50));
        const CPoint b = Model(QPoint(x + 40, 50));
        const CPoint c = Model(QPoint(x + 40, 90));
        const CPoint d = Model(QPoint(x, 90));
        outline.m_PunchPoints = {CPunchPoint(a.x, a.y, PP_START), CPunchPoint(b.x, b.y, PP_LINE),
                                 CPunchPoint(c.x, c.y, PP_LINE), CPunchPoint(d.x, d.y, PP_LINE),
                                 CPunchPoint(a.x, a.y, PP_CLOSING_LINE)};
        outline.m_EndIndex = 4;
        outline.UpdateGeometry();
        return outline;
    };
    for (int k = 0; k < 3; ++k)
        doc.AddOutline(closedSquare(40 + 100 * k), false);
    Run(ID_TOOL_SELECT_PUNCH_POINT);
    CDataSelecter& selecter = view->m_Selecter;
    CSelectObject from(CSelectObject::kPunchPoints, 0);
    from.m_pIndices = CUIntArray{1};
    selecter.m_aSelection.push_back(from);
    CSelectObject to(CSelectObject::kPunchPoints, 2);
    to.m_pIndices = CUIntArray{2};
    selecter.ExtendPointRange(to);
    selecter.SortAndMerge();
    EXPECT_EQ(Entries(*view), (std::vector<std::pair<int, std::vector<UINT>>>{
                                  {0, {1, 2, 3}}, {1, {0, 1, 2, 3}}, {2, {0, 1, 2}}}));
    EXPECT_EQ(doc.m_Outlines[1]->m_PunchPoints[4].selected, 0);
    EXPECT_EQ(doc.m_Outlines[1]->m_PunchPoints[3].selected, 1);
}

} // namespace select_mouse_test
