#include "EditorStateSnapshot.h"
#include "ToolViewFixture.h"

#include "document/DocumentStrings.h"
#include "document/EditorStringIds.h"
#include "model/DesignLimits.h"
#include "platform/Icon.h"
#include "platform/Resources.h"
#include "view/ViewStrings.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <chrono>
#include <cmath>
#include <deque>
#include <functional>

// The view's picking loops and mouse zooms, driven offscreen through the real viewport:
// a script sends the mouse events and chooses menu items while a loop runs. Expected
// values are worked by hand from the rules (model = view x 2 - 32768; a stitch's
// candidate text; a zoom rectangle filling the client area).

namespace picking_test {

// Steps run one at a time from a timer while the view's loop runs: each waits until
// its condition holds (the mouse grabbed by the viewport with no popup open, or a popup
// menu open) and a little time has passed since the step before. A script still
// running after its limit presses Escape and closes popups, so a failed test never
// hangs; it then reports itself failed.
class PickingScript
{
public:
    enum Wait
    {
        kLoop,
        kMenu
    };

    explicit PickingScript(QWidget* port) : m_Port(port)
    {
        m_Timer.setInterval(5);
        QObject::connect(&m_Timer, &QTimer::timeout, [this] { Tick(); });
        m_Timer.start();
        m_Start = std::chrono::steady_clock::now();
    }
    ~PickingScript() { m_Timer.stop(); }

    void Then(Wait wait, std::function<void()> step) { m_Steps.emplace_back(wait, std::move(step)); }
    void OnMenu(std::function<void(QMenu&)> step)
    {
        Then(kMenu, [step = std::move(step)] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                step(*menu);
        });
    }
    bool Finished() const { return m_Steps.empty() && !m_Escaped; }

private:
    void Tick()
    {
        QWidget* popup = QApplication::activePopupWidget();
        const bool looping = QWidget::mouseGrabber() == m_Port && popup == nullptr;
        if (std::chrono::steady_clock::now() - m_Start > std::chrono::seconds(300)) {
            m_Escaped = true;
            if (popup != nullptr)
                popup->close();
            else if (QWidget::mouseGrabber() == m_Port)
                QTest::keyClick(m_Port, Qt::Key_Escape);
            return;
        }
        if (m_Steps.empty() || ++m_Ticks < 3)
            return;
        const Wait wait = m_Steps.front().first;
        const bool menu = qobject_cast<QMenu*>(popup) != nullptr && popup->isVisible();
        if ((wait == kLoop && !looping) || (wait == kMenu && !menu))
            return;
        const std::function<void()> step = std::move(m_Steps.front().second);
        m_Steps.pop_front();
        m_Ticks = 0;
        step();
    }

    QWidget* m_Port;
    QTimer m_Timer;
    std::deque<std::pair<Wait, std::function<void()>>> m_Steps;
    std::chrono::steady_clock::time_point m_Start;
    int m_Ticks = 0;
    bool m_Escaped = false;
};

bool PickingSameOutline(const COutline& a, const COutline& b)
{
    if (a.m_DataType != b.m_DataType || a.m_Kind != b.m_Kind || a.m_StartIndex != b.m_StartIndex ||
        a.m_EndIndex != b.m_EndIndex || !(a.m_Property == b.m_Property) ||
        a.m_PunchPoints.size() != b.m_PunchPoints.size() || !(a.m_NeedlePoints == b.m_NeedlePoints) ||
        a.m_StitchesEdited != b.m_StitchesEdited)
        return false;
    for (size_t i = 0; i < a.m_PunchPoints.size(); ++i)
        if (CPoint(a.m_PunchPoints[i]) != CPoint(b.m_PunchPoints[i]) ||
            a.m_PunchPoints[i].attribute != b.m_PunchPoints[i].attribute)
            return false;
    return true;
}

// A deep copy of the document's outlines and start point.
struct PickingState
{
    explicit PickingState(const CQV518KDoc& doc) : start(doc.m_StartPoint)
    {
        for (const auto& o : doc.m_Outlines)
            outlines.push_back(*o);
    }
    bool Matches(const CQV518KDoc& doc) const
    {
        if (doc.m_Outlines.size() != outlines.size() || !(doc.m_StartPoint == start))
            return false;
        for (size_t i = 0; i < outlines.size(); ++i)
            if (!PickingSameOutline(*doc.m_Outlines[i], outlines[i]))
                return false;
        return true;
    }
    std::vector<COutline> outlines;
    CPoint start;
};

// A stitch-only outline through model points, all stitches.
COutline PickingStitches(std::vector<CPoint> points)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    for (const CPoint& p : points) {
        CNeedlePoint n;
        n.x = p.x;
        n.y = p.y;
        outline.m_NeedlePoints.push_back(n);
    }
    outline.UpdateGeometry();
    return outline;
}

// A stitch-only outline of `points` needle points in rows across the lower part of the
// model range, away from what a case picks: it fills the design.
COutline PickingFiller(std::size_t points)
{
    COutline filler;
    filler.m_DataType = COutline::kDataStitchOnly;
    filler.m_NeedlePoints.resize(points);
    for (std::size_t i = 0; i < points; ++i) {
        filler.m_NeedlePoints[i].x = -32000 + static_cast<int>(i % 16000) * 4;
        filler.m_NeedlePoints[i].y = -30000 + static_cast<int>(i / 16000) * 4;
    }
    filler.UpdateGeometry();
    return filler;
}

struct Picking : ToolViewFixture
{
    void SetUp() override
    {
        ToolViewFixture::SetUp();
        view->SetFrameServices(&answers);
    }
    void TearDown() override
    {
        view->SetFrameServices(nullptr);
        ToolViewFixture::TearDown();
    }
    // The device pixel of a model point under the view's mapping.
    QPoint Device(CPoint model) const
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        view->OnPrepareDC(&dc);
        ModelToView(&model);
        dc.LPtoDP(&model);
        return QPoint(model.x, model.y);
    }
    // The command just run took one snapshot; undo gives before, redo what it made.
    void ExpectUndoRedo(const PickingState& before, size_t snapshotsBefore)
    {
        const PickingState after(doc);
        EXPECT_FALSE(before.Matches(doc)) << "nothing changed";
        ASSERT_EQ(Snapshots(), snapshotsBefore + 1) << "one snapshot";
        EXPECT_TRUE(doc.IsModified());
        doc.m_UndoIndex -= 1;
        doc.RestoreUndoStock(doc.m_UndoIndex);
        EXPECT_TRUE(before.Matches(doc)) << "undo";
        doc.m_UndoIndex += 1;
        doc.RestoreUndoStock(doc.m_UndoIndex);
        EXPECT_TRUE(after.Matches(doc)) << "redo";
    }
    // The design as stored: one snapshot of it, not modified; the snapshot count.
    size_t Commit()
    {
        doc.PushUndoStock();
        doc.SetModifiedFlag(false);
        return Snapshots();
    }
    void Press(QPoint at) { QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, at); }
    void Release(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseRelease(Port(), Qt::LeftButton, keys, at);
    }
    void Move(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), Port()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::LeftButton, keys);
        QCoreApplication::sendEvent(Port(), &move);
    }
    void RightClick(QPoint at) { QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, at); }
    static QStringList Texts(const QMenu& menu)
    {
        QStringList texts;
        for (const QAction* a : menu.actions())
            texts << a->text();
        return texts;
    }
    static void Choose(QMenu& menu, QAction* action)
    {
        menu.setActiveAction(action);
        QTest::keyClick(&menu, Qt::Key_Return);
    }

    struct Answers : ScriptedFrame
    {
        std::optional<int> AskStitchNumber(CQV518KView*) override
        {
            ++asked;
            return number;
        }
        void UpdateToolWindows(CQV518KView* view) override
        {
            ScriptedFrame::UpdateToolWindows(view);
            windows.Tell(*view);
        }
        editor_state::CToldWindows windows;
        std::optional<int> number;
        int asked = 0;
    } answers;
};

} // namespace picking_test

using namespace picking_test;

TEST_F(Picking, ADragThatNeverMovesChangesNothingAndAMovedOneMovesThePoint)
{
    doc.AddOutline(ToolPath({{0, 0}, {2000, 0}, {2000, 1000}}, true, doc), false);
    const size_t snapshots = Commit();
    view->CenterOnLogicalPoint(16384, 16384);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    CSelectObject entry(CSelectObject::kPunchPoints, 0);
    entry.m_pIndices = CUIntArray{1};
    view->m_Selecter.m_aSelection = {entry};
    doc.m_Outlines.Edit(0).m_PunchPoints[1].selected = 1;
    view->m_Selecter.m_bDragging = true;
    const QPoint from = Device({2000, 0});
    const CPoint pressed = Units(from);

    // A long press released elsewhere without a move between.
    const PickingState before(doc);
    {
        PickingScript script(Port());
        script.Then(PickingScript::kLoop, [&] { Release(from + QPoint(40, 25)); });
        view->TrackDragMove(pressed.x, pressed.y, true);
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_TRUE(before.Matches(doc));
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(view->m_Selecter.m_bDragging) << "nothing else happens";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // Moved: the point goes by the view delta, twice that in model units.
    const QPoint to = from + QPoint(30, 0);
    const CPoint delta = Units(to) - pressed;
    ASSERT_NE(delta.x, 0);
    {
        PickingScript script(Port());
        script.Then(PickingScript::kLoop, [&] { Move(from + QPoint(10, 0)); });
        script.Then(PickingScript::kLoop, [&] { RightClick(to); }); // swallowed: the drag goes on
        script.Then(PickingScript::kLoop, [&] { Move(to); });
        script.Then(PickingScript::kLoop, [&] { Release(to); });
        view->TrackDragMove(pressed.x, pressed.y, true);
        EXPECT_TRUE(script.Finished());
    }
    const CPunchPoint& moved = doc.m_Outlines[0]->m_PunchPoints[1];
    EXPECT_EQ(CPoint(moved.x, moved.y), CPoint(2000 + 2 * delta.x, 0 + 2 * delta.y));
    EXPECT_FALSE(view->m_Selecter.m_bDragging);
    EXPECT_FALSE(view->m_Rubberband.IsMoveFeedbackDrawn());
    ExpectUndoRedo(before, snapshots);
}

// Through the view's own mouse handlers: a press on the selected punch point arms the
// drag, the first move with the button held starts it (that move counts), the release
// moves the point by the view delta; a press and release without a move changes nothing.
TEST_F(Picking, APressOnASelectedPointAndAMoveDragTheSelectedPoints)
{
    doc.AddOutline(ToolPath({{0, 0}, {600, 0}, {600, 300}}, true, doc), false);
    const size_t snapshots = Commit();
    view->CenterOnLogicalPoint(16384, 16384);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    CSelectObject entry(CSelectObject::kPunchPoints, 0);
    entry.m_pIndices = CUIntArray{1};
    view->m_Selecter.m_aSelection = {entry};
    doc.m_Outlines.Edit(0).m_PunchPoints[1].selected = 1;
    const QPoint from = Device({600, 0});
    ASSERT_TRUE(view->viewport()->rect().contains(from + QPoint(30, 12)));
    const PickingState before(doc);

    Press(from);
    Release(from);
    EXPECT_TRUE(before.Matches(doc));
    EXPECT_EQ(Snapshots(), snapshots);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u) << "the click kept the point selected";

    const QPoint to = from + QPoint(30, 12);
    const CPoint delta = Units(to) - Units(from);
    ASSERT_NE(delta.x, 0);
    Press(from);
    {
        PickingScript script(Port());
        script.Then(PickingScript::kLoop, [&] { Release(to); });
        Move(to); // the loop runs inside this move until the release
        EXPECT_TRUE(script.Finished());
    }
    const CPunchPoint& moved = doc.m_Outlines[0]->m_PunchPoints[1];
    EXPECT_EQ(CPoint(moved.x, moved.y), CPoint(600 + 2 * delta.x, 0 + 2 * delta.y));
    EXPECT_FALSE(view->m_Selecter.m_bDragging);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ExpectUndoRedo(before, snapshots);
}

namespace picking_test {

// Outline 0 sews along y = 0 with its third stitch (needle 2) across the origin, outline
// 11 along x = 0 with its seventh (needle 6) across it; outlines 1 to 10 lie far away.
void BuildCrossing(CQV518KDoc& doc)
{
    doc.AddOutline(PickingStitches({{-20000, 0}, {-12000, 0}, {-4000, 0}, {4000, 0}, {12000, 0}}), false);
    for (int i = 1; i <= 10; ++i)
        doc.AddOutline(PickingStitches({{20000, -20000 + 1000 * i}, {24000, -20000 + 1000 * i}}), false);
    std::vector<CPoint> down;
    for (int i = 0; i < 7; ++i)
        down.emplace_back(0, -28000 + 4000 * i); // needle 6 at y = -4000
    down.emplace_back(0, 4000);
    down.emplace_back(0, 12000);
    doc.AddOutline(PickingStitches(down), false);
}

} // namespace picking_test

TEST_F(Picking, AddPointWhereTwoOutlinesCrossOffersBothStitchesAndInsertsOnTheChosenOne)
{
    BuildCrossing(doc);
    const size_t snapshots = Commit();
    view->CenterOnLogicalPoint(16384, 16384);
    const QPoint origin = Device({0, 0});
    const PickingState before(doc);
    QStringList offered;
    PickingScript script(Port());
    script.Then(PickingScript::kLoop,
                [&] { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, origin); });
    script.OnMenu([&](QMenu& menu) {
        offered = Texts(menu);
        Choose(menu, menu.actions().at(1));
    });
    script.Then(PickingScript::kLoop, [&] { RightClick(origin); });
    Run(ID_MODIFY_ADD_POINT);
    EXPECT_TRUE(script.Finished());
    // Outline index below 9: one more blank before the number.
    EXPECT_EQ(offered.join(QLatin1Char('|')).toStdString(),
              "Outline  1 : Point 3 - Point 4|Outline 12 : Point 7 - Point 8");
    const CNeedlePointArray& needles = doc.m_Outlines[11]->m_NeedlePoints;
    ASSERT_EQ(needles.size(), 10u);
    EXPECT_EQ(needles[7].x, 0) << "on the stitch";
    EXPECT_LT(std::abs(needles[7].y), 4000);
    EXPECT_EQ(needles[8].y, 4000);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), 5u);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPoint);
    EXPECT_TRUE(view->m_Selecter.m_aCandidates.empty());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ExpectUndoRedo(before, snapshots);
}

TEST_F(Picking, APickingMenuCountsOnlyItsOwnItems)
{
    BuildCrossing(doc);
    const size_t snapshots = Commit();
    view->CenterOnLogicalPoint(16384, 16384);
    const QPoint origin = Device({0, 0});
    const PickingState before(doc);
    PickingScript script(Port());
    // Twice an item the loop did not put in is chosen: one carrying a candidate's
    // index, one carrying an index past the candidates.
    for (int foreign : {0, 7}) {
        script.Then(PickingScript::kLoop,
                    [&] { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, origin); });
        script.OnMenu([foreign](QMenu& menu) {
            QAction* other = menu.addAction(QStringLiteral("Other"));
            other->setData(foreign);
            Choose(menu, other);
        });
    }
    script.Then(PickingScript::kLoop, [&] { RightClick(origin); });
    Run(ID_MODIFY_ADD_POINT);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(before.Matches(doc)) << "nothing inserted";
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_FALSE(doc.IsModified());
}

// A point put on a stitch is one needle point more: in a design holding all it may the
// click is refused with one box and nothing changes, the tool going on; with room for
// one, the next click puts it in and the design holds exactly what it may.
TEST_F(Picking, AddPointIsRefusedInADesignHoldingAllItMay)
{
    RegisterDocumentStrings();
    doc.AddOutline(PickingStitches({{-4000, 0}, {4000, 0}}), false);
    doc.AddOutline(PickingFiller(kMaxDesignNeedlePoints - 2), false);
    const size_t snapshots = Commit();
    view->CenterOnLogicalPoint(16384, 16384);
    const QPoint at = Device({0, 0});
    PickingScript script(Port());
    script.Then(PickingScript::kLoop, [&] { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, at); });
    script.Then(PickingScript::kLoop, [&] {
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsCommandDesignTooLarge));
        EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), 2u);
        EXPECT_EQ(Snapshots(), snapshots);
        doc.m_Outlines.Edit(1).m_NeedlePoints.pop_back();
        QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, at);
    });
    script.Then(PickingScript::kLoop, [&] { RightClick(at); });
    Run(ID_MODIFY_ADD_POINT);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), 3u);
    EXPECT_EQ(CQV518KDoc::CountOutlines(doc.m_Outlines).needlePoints, kMaxDesignNeedlePoints);
    EXPECT_EQ(Snapshots(), snapshots + 1);
}

// Set Start/End shows the outline sewn again to pick its new start from: those stitches
// are made within the room the design has beside the outline's own. A circle sewn at
// 2 mm whose property asks for 1 mm makes more than it holds: in a design one needle
// point short of them the command is refused with one box before anything is shown
// (no pick, no template, nothing changed); with exactly their room the pick begins,
// showing them all, and Escape ends it with nothing changed.
TEST_F(Picking, SetStartEndIsRefusedBeforeThePickWhenTheDesignHasNoRoom)
{
    RegisterDocumentStrings();
    COutline ring;
    ring.m_Kind = COutline::kKindCircle;
    ring.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    ring.m_PunchPoints = {{0, 0, PP_CIRCLE_CENTRE}, {2000, 0, PP_CIRCLE_CENTRE}};
    ring.m_StartIndex = ring.m_EndIndex = 1;
    ring.UpdateGeometry();
    ASSERT_GE(ring.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale), 0);
    ring.m_Property.m_RunningPitch = 10;
    COutline fine = ring;
    ASSERT_GE(fine.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale), 0);
    const std::size_t made = fine.m_NeedlePoints.size();
    ASSERT_GT(made, ring.m_NeedlePoints.size());
    for (const bool past : {true, false}) {
        SCOPED_TRACE(past ? "one needle point short" : "exactly the room");
        doc.DeleteAllOutlines();
        doc.AddOutline(ring, false);
        doc.AddOutline(PickingFiller(kMaxDesignNeedlePoints - made + (past ? 1 : 0)), false);
        const size_t snapshots = Commit();
        view->SetZoomScale(16384, 16384, 0.05, true);
        view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
        const PickingState before(doc);
        std::size_t shown = 0;
        PickingScript script(Port());
        if (!past) {
            script.Then(PickingScript::kLoop, [&] {
                shown = view->m_DrawTemplate->m_NeedlePoints.size();
                QTest::keyClick(Port(), Qt::Key_Escape);
            });
        }
        Run(ID_MODIFY_SET_START_END);
        EXPECT_TRUE(script.Finished());
        if (past) {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsCommandDesignTooLarge));
        } else {
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_EQ(shown, made);
        }
        EXPECT_TRUE(view->m_DrawTemplate->m_NeedlePoints.empty());
        EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
        EXPECT_TRUE(before.Matches(doc));
        EXPECT_EQ(Snapshots(), snapshots);
        boxes.Clear();
    }
}

TEST_F(Picking, AddPointOnOneStitchInsertsAtOnce)
{
    doc.AddOutline(PickingStitches({{-4000, 0}, {4000, 0}}), false);
    const size_t snapshots = Commit();
    view->CenterOnLogicalPoint(16384, 16384);
    const PickingState before(doc);
    const QPoint at = Device({0, 0});
    PickingScript script(Port());
    script.Then(PickingScript::kLoop, [&] { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, at); });
    script.Then(PickingScript::kLoop, [&] { RightClick(at); });
    Run(ID_MODIFY_ADD_POINT);
    EXPECT_TRUE(script.Finished());
    const CNeedlePointArray& needles = doc.m_Outlines[0]->m_NeedlePoints;
    ASSERT_EQ(needles.size(), 3u);
    EXPECT_EQ(needles[1].y, 0);
    EXPECT_LT(std::abs(needles[1].x), 4000);
    ExpectUndoRedo(before, snapshots);
}

TEST_F(Picking, AZoomRectangleWiderAndHigherThanTwentyPixelsIsZoomedTo)
{
    view->CenterOnLogicalPoint(16384, 16384);
    const QPoint press(100, 80);
    const struct
    {
        QPoint drag;
        bool toRect;
    } rows[] = {
        {{21, 21}, true}, {{20, 200}, false}, {{200, 20}, false}, {{0, 0}, false}, {{-30, -25}, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.drag.x() << " x " << row.drag.y());
        view->SetZoomScale(16384, 16384, 0.05, true);
        const double before = view->GetZoomScale();
        const QPoint end = press + row.drag;
        const CPoint a = Units(press);
        const CPoint b = Units(end);
        Run(ID_VIEW_ZOOM_IN);
        PickingScript script(Port());
        if (row.drag != QPoint(0, 0))
            script.Then(PickingScript::kLoop, [&] { Move(press + row.drag / 2); });
        script.Then(PickingScript::kLoop, [&] { Move(end); });
        script.Then(PickingScript::kLoop, [&] { Release(end); });
        Press(press);
        EXPECT_TRUE(script.Finished());
        CPoint centre;
        view->GetClientCenter(centre);
        if (row.toRect) {
            // The rectangle fills the client area on its tighter side, centred.
            const double w = std::abs(b.x - a.x);
            const double h = std::abs(b.y - a.y);
            const double expected = std::min(Port()->width() / w, Port()->height() / h);
            EXPECT_NEAR(view->GetZoomScale(), expected, expected * 0.01);
            EXPECT_NEAR(centre.x, (a.x + b.x) / 2, 2 / view->GetZoomScale() + 1);
            EXPECT_NEAR(centre.y, (a.y + b.y) / 2, 2 / view->GetZoomScale() + 1);
        } else {
            // In by 1.25 about the press.
            EXPECT_NEAR(view->GetZoomScale() / before, 1.25, 1e-9);
            EXPECT_NEAR(centre.x, a.x, 2 / view->GetZoomScale() + 1);
            EXPECT_NEAR(centre.y, a.y, 2 / view->GetZoomScale() + 1);
        }
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }
}

TEST_F(Picking, AWheelTurnKeepsTheDesignPointUnderTheCursor)
{
    view->SetZoomScale(16384, 16384, 0.2, true);
    for (const QPoint at : {QPoint(30, 40), QPoint(350, 260)}) {
        for (const int delta : {120, -120}) {
            const CPoint under = Units(at);
            const double before = view->GetZoomScale();
            QWheelEvent wheel(QPointF(at), QPointF(Port()->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(Port(), &wheel);
            EXPECT_NEAR(view->GetZoomScale() / before, delta > 0 ? 1.25 : 0.8, 0.01);
            // Within a device pixel of the new zoom.
            const CPoint after = Units(at);
            EXPECT_NEAR(after.x, under.x, 1 / view->GetZoomScale() + 1);
            EXPECT_NEAR(after.y, under.y, 1 / view->GetZoomScale() + 1);
        }
    }
}

namespace picking_test {

CSelectObject PickingPoint(BYTE kind, WORD outline, UINT point)
{
    CSelectObject entry(kind, outline);
    entry.m_pIndices = CUIntArray{point};
    return entry;
}

// A closed square of Running stitches, model units.
COutline PickingSquare(const CQV518KDoc& doc, int x, int y, int side)
{
    COutline outline;
    outline.m_Kind = COutline::kKindClosed;
    outline.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    outline.m_PunchPoints = {CPunchPoint(x, y, PP_START), CPunchPoint(x + side, y, PP_LINE),
                             CPunchPoint(x + side, y + side, PP_LINE), CPunchPoint(x, y + side, PP_LINE),
                             CPunchPoint(x, y, PP_CLOSING_LINE)};
    outline.UpdateGeometry();
    outline.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    return outline;
}

} // namespace picking_test

TEST_F(Picking, ConnectFromTheLastPointOfAThreePointPathClosesItOnItsFirst)
{
    doc.AddOutline(ToolPath({{0, 0}, {4000, 0}, {4000, 4000}}, true, doc), false);
    const size_t snapshots = Commit();
    view->SetZoomScale(16384, 16384, 0.05, true);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    view->m_Selecter.m_aSelection = {PickingPoint(CSelectObject::kPunchPoints, 0, 2)};
    const PickingState before(doc);
    const QPoint first = Device({0, 0});
    size_t offered = 0;
    PickingScript script(Port());
    script.Then(PickingScript::kLoop, [&] { Move(first); });
    script.Then(PickingScript::kLoop, [&] {
        offered = view->m_Selecter.m_aCandidates.size();
        EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeConnectPunchPoint);
        Release(first);
    });
    Run(ID_MODIFY_CONNECT);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(offered, 1u) << "its own first point";
    ASSERT_EQ(Outlines(), 1u);
    EXPECT_EQ(doc.m_Outlines[0]->m_Kind, COutline::kKindClosed);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPunchPoint);
    EXPECT_TRUE(view->m_Selecter.m_aCandidates.empty());
    ExpectUndoRedo(before, snapshots);
}

TEST_F(Picking, ConnectOffersNoPointOfItsOwnTwoPointPath)
{
    doc.AddOutline(ToolPath({{0, 0}, {4000, 0}}, true, doc), false);
    const size_t snapshots = Commit();
    view->SetZoomScale(16384, 16384, 0.05, true);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    view->m_Selecter.m_aSelection = {PickingPoint(CSelectObject::kPunchPoints, 0, 1)};
    const PickingState before(doc);
    const QPoint first = Device({0, 0});
    size_t offered = 9;
    PickingScript script(Port());
    script.Then(PickingScript::kLoop, [&] { Move(first); });
    script.Then(PickingScript::kLoop, [&] {
        offered = view->m_Selecter.m_aCandidates.size();
        Release(first);
    });
    script.Then(PickingScript::kLoop, [&] { RightClick(first); });
    Run(ID_MODIFY_CONNECT);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(offered, 0u);
    EXPECT_TRUE(before.Matches(doc));
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPunchPoint);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(Picking, ConnectWithShiftOverTwoEndsOffersTheChoice)
{
    doc.AddOutline(ToolPath({{0, 0}, {4000, 0}, {4000, 4000}}, true, doc), false);
    doc.AddOutline(ToolPath({{8000, 8000}, {12000, 8000}}, true, doc), false);
    doc.AddOutline(ToolPath({{8000, 8000}, {8000, 12000}}, true, doc), false);
    const size_t snapshots = Commit();
    view->SetZoomScale(16384, 16384, 0.05, true);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    view->m_Selecter.m_aSelection = {PickingPoint(CSelectObject::kPunchPoints, 0, 2)};
    const PickingState before(doc);
    const QPoint ends = Device({8000, 8000});
    QStringList offered;
    PickingScript script(Port());
    script.Then(PickingScript::kLoop, [&] { Move(ends, Qt::ShiftModifier); });
    script.OnMenu([&](QMenu& menu) {
        offered = Texts(menu);
        Choose(menu, menu.actions().at(1));
    });
    Run(ID_MODIFY_CONNECT);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(offered.join(QLatin1Char('|')).toStdString(),
              "Outline  2  :Punch Point  1  |Outline  3  :Punch Point  1  ");
    // The moving path went onto the third outline and is gone; the second stays.
    ASSERT_EQ(Outlines(), 2u);
    EXPECT_TRUE(PickingSameOutline(*doc.m_Outlines[0], before.outlines[1]));
    EXPECT_EQ(doc.m_Outlines[1]->m_PunchPoints.size(), 5u);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPunchPoint);
    ExpectUndoRedo(before, snapshots);
}

TEST_F(Picking, GenerateByStitchNumberSplitsAnOpenPathAtTwoDifferentPicks)
{
    std::vector<CPoint> path;
    for (int i = 0; i < 8; ++i)
        path.emplace_back(-7000 + 2000 * i, (i % 2) * 1000);
    doc.AddOutline(ToolPath(path, true, doc), false);
    const size_t snapshots = Commit();
    view->SetZoomScale(16384, 16384, 0.05, true);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    answers.number = 6;
    const PickingState before(doc);
    const QPoint two = Device(path[2]);
    const QPoint five = Device(path[5]);
    PickingScript script(Port());
    script.Then(PickingScript::kLoop,
                [&] { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, two); });
    // The first pick again is no second pick on an open path.
    script.Then(PickingScript::kLoop,
                [&] { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, two); });
    script.Then(PickingScript::kLoop, [&] {
        EXPECT_EQ(view->m_DrawTemplate->m_PunchPoints.size(), 8u) << "the template shows the outline";
        QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, five);
    });
    Run(ID_MODIFY_GENERATE_BY_STITCH_NUMBER);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(answers.asked, 1);
    ASSERT_EQ(Outlines(), 3u);
    EXPECT_EQ(doc.m_Outlines[0]->m_PunchPoints.size(), 3u) << "points 0..2";
    EXPECT_EQ(doc.m_Outlines[1]->m_PunchPoints.size(), 4u) << "points 2..5";
    EXPECT_EQ(doc.m_Outlines[2]->m_PunchPoints.size(), 3u) << "points 5..7";
    EXPECT_EQ(CPoint(doc.m_Outlines[1]->m_PunchPoints.front()), path[2]);
    EXPECT_EQ(CPoint(doc.m_Outlines[1]->m_PunchPoints.back()), path[5]);
    EXPECT_TRUE(doc.m_Outlines[1]->m_NeedlePoints.size() == 7u) << "six stitches";
    EXPECT_TRUE(view->m_DrawTemplate->m_PunchPoints.empty()) << "the template is empty again";
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
    ExpectUndoRedo(before, snapshots);
}

TEST_F(Picking, GenerateByStitchNumberOnAClosedOutlineTakesOnePointTwiceAndTheRightButtonLeaves)
{
    doc.AddOutline(PickingSquare(doc, 0, 0, 4000), false);
    const size_t snapshots = Commit();
    view->SetZoomScale(16384, 16384, 0.05, true);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    const PickingState before(doc);
    const QPoint corner = Device({4000, 0});
    {
        // The dialog cancelled: nothing changes.
        PickingScript script(Port());
        script.Then(PickingScript::kLoop,
                    [&] { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, corner); });
        script.Then(PickingScript::kLoop,
                    [&] { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, corner); });
        Run(ID_MODIFY_GENERATE_BY_STITCH_NUMBER);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(answers.asked, 1) << "a full circuit from the corner";
    }
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    {
        PickingScript script(Port());
        script.Then(PickingScript::kLoop,
                    [&] { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, corner); });
        script.Then(PickingScript::kLoop, [&] { RightClick(corner); });
        Run(ID_MODIFY_GENERATE_BY_STITCH_NUMBER);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(answers.asked, 1) << "one pick asks nothing";
    }
    EXPECT_TRUE(before.Matches(doc));
    EXPECT_EQ(Snapshots(), snapshots);
}

TEST_F(Picking, SetStartEndPointFollowsTheMouseAndSetsTheReleasedPoint)
{
    doc.AddOutline(PickingSquare(doc, 0, 0, 4000), false);
    CPoint sewing;
    doc.GetSewingStartPoint(sewing);
    doc.m_StartPoint = sewing;
    const size_t snapshots = Commit();
    view->SetZoomScale(16384, 16384, 0.05, true);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    const PickingState before(doc);
    const QPoint near = Device({3950, 4060}); // nearest the corner (4000, 4000)
    bool previousLine = true;
    PickingScript script(Port());
    script.Then(PickingScript::kLoop, [&] { Move(near); });
    script.Then(PickingScript::kLoop, [&] {
        EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModePickStartEnd);
        EXPECT_TRUE(view->m_Rubberband.IsStartMarkerShown());
        CPoint from;
        previousLine = view->m_Rubberband.GetLastPoint(from);
        Release(near);
    });
    Run(ID_MODIFY_SET_START_END);
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(previousLine) << "the pattern start lies at the outline's start";
    ASSERT_FALSE(doc.m_Outlines[0]->m_NeedlePoints.empty());
    EXPECT_EQ(CPoint(doc.m_Outlines[0]->m_NeedlePoints.front()), CPoint(4000, 4000));
    EXPECT_FALSE(view->m_Rubberband.IsStartMarkerShown());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    ExpectUndoRedo(before, snapshots);
}

// The picture of the view as the user sees it.
QImage PickingLook(QWidget* port)
{
    return port->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A black mark of the template: the 5 x 5 pixels centred on the point all black.
bool PickingBlackMark(const QImage& picture, QPoint at)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (!picture.rect().contains(at + QPoint(dx, dy)) ||
                picture.pixel(at + QPoint(dx, dy)) != qRgb(0, 0, 0))
                return false;
    return true;
}

// While Generate By Stitch Number picks, every punch point of the outline it shows has a
// black mark and the pick made so far its selected mark (icon 142, its pixel (15, 15) on
// the point) on top; they go with the loop.
TEST_F(Picking, GenerateByStitchNumberMarksThePointsAndThePick)
{
    const std::vector<CPoint> path{{-6000, 0}, {-2000, 2000}, {2000, 0}, {6000, 2000}};
    doc.AddOutline(ToolPath(path, true, doc), false);
    doc.m_StartPoint = ModelToViewPoint({0, -6000});
    Commit();
    view->SetZoomScale(16384, 16384, 0.05, true);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    QImage during;
    PickingScript script(Port());
    script.Then(PickingScript::kLoop,
                [&] { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, Device(path[1])); });
    script.Then(PickingScript::kLoop, [&] {
        view->Invalidate();
        during = PickingLook(Port());
        RightClick(Device(path[3]));
    });
    Run(ID_MODIFY_GENERATE_BY_STITCH_NUMBER);
    EXPECT_TRUE(script.Finished());
    ASSERT_FALSE(during.isNull());
    for (size_t i : {0u, 2u, 3u})
        EXPECT_TRUE(PickingBlackMark(during, Device(path[i]))) << "point " << i;
    const QImage picked = CIcon::Load(142).GetImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint corner = Device(path[1]) - QPoint(15, 15);
    int same = 0, opaque = 0;
    for (int y = 0; y < picked.height(); ++y) {
        for (int x = 0; x < picked.width(); ++x) {
            if (qAlpha(picked.pixel(x, y)) != 255)
                continue;
            ++opaque;
            same +=
                (during.pixel(corner + QPoint(x, y)) & 0xFFFFFF) == (picked.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
        }
    }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(same, opaque) << "the first pick's selected mark";
    view->Invalidate();
    EXPECT_FALSE(PickingBlackMark(PickingLook(Port()), Device(path[0]))) << "the marks go with the loop";
}

// While Set Start/End Point picks, every stitch of the outline it shows has a black mark.
TEST_F(Picking, SetStartEndPointMarksTheStitches)
{
    doc.AddOutline(PickingSquare(doc, 0, 0, 4000), false);
    CPoint sewing;
    doc.GetSewingStartPoint(sewing);
    doc.m_StartPoint = sewing;
    Commit();
    view->SetZoomScale(16384, 16384, 0.05, true);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    const QPoint near = Device({3950, 4060});
    QImage during;
    PickingScript script(Port());
    script.Then(PickingScript::kLoop, [&] { Move(near); });
    script.Then(PickingScript::kLoop, [&] {
        view->Invalidate();
        during = PickingLook(Port());
        RightClick(near);
    });
    Run(ID_MODIFY_SET_START_END);
    EXPECT_TRUE(script.Finished());
    ASSERT_FALSE(during.isNull());
    const CNeedlePointArray& stitches = doc.m_Outlines[0]->m_NeedlePoints;
    ASSERT_GT(stitches.size(), 8u);
    int checked = 0;
    for (const CNeedlePoint& p : stitches) {
        const QPoint at = Device(p);
        if ((at - near).manhattanLength() < 40)
            continue; // the start marker follows the mouse there
        ++checked;
        EXPECT_TRUE(PickingBlackMark(during, at)) << p.x << "," << p.y;
    }
    EXPECT_GT(checked, 8);
    view->Invalidate();
    EXPECT_FALSE(PickingBlackMark(PickingLook(Port()), Device(stitches[stitches.size() / 2])));
}

TEST_F(Picking, SetStartEndPointDrawsFromThePreviousStitchAndTheRightButtonLeavesIt)
{
    doc.AddOutline(ToolPath({{-8000, -8000}, {-6000, -8000}}, true, doc), false);
    doc.AddOutline(PickingSquare(doc, 0, 0, 4000), false);
    const size_t snapshots = Commit();
    view->SetZoomScale(16384, 16384, 0.05, true);
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 1)};
    const PickingState before(doc);
    const QPoint near = Device({3950, 4060});
    CPoint from;
    bool previousLine = false;
    PickingScript script(Port());
    script.Then(PickingScript::kLoop, [&] { Move(near); });
    script.Then(PickingScript::kLoop, [&] {
        previousLine = view->m_Rubberband.GetLastPoint(from);
        RightClick(near);
    });
    Run(ID_MODIFY_SET_START_END);
    EXPECT_TRUE(script.Finished());
    ASSERT_TRUE(previousLine);
    EXPECT_EQ(from, ModelToViewPoint(CPoint(-6000, -8000))) << "the last needle point before it";
    EXPECT_TRUE(before.Matches(doc));
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

TEST_F(Picking, ArrowKeysScrollWhileAddPointRuns)
{
    view->SetZoomScale(16384, 16384, 0.2, true);
    const int h = view->horizontalScrollBar()->value();
    const int v = view->verticalScrollBar()->value();
    const int hStep = view->horizontalScrollBar()->singleStep();
    const int vStep = view->verticalScrollBar()->singleStep();
    PickingScript script(Port());
    script.Then(PickingScript::kLoop, [&] { QTest::keyClick(Port(), Qt::Key_Right); });
    script.Then(PickingScript::kLoop, [&] { QTest::keyClick(Port(), Qt::Key_Up); });
    script.Then(PickingScript::kLoop, [&] { QTest::keyClick(Port(), Qt::Key_A); }); // swallowed
    script.Then(PickingScript::kLoop, [&] { RightClick(QPoint(5, 5)); });
    Run(ID_MODIFY_ADD_POINT);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(view->horizontalScrollBar()->value(), h + hStep);
    EXPECT_EQ(view->verticalScrollBar()->value(), v - vStep);
}

TEST_F(Picking, DraggingACentreCirclePointWithCtrlKeepsItOnTheCircleUnlessShiftToo)
{
    view->SetZoomScale(16384, 16384, 0.05, true);
    Run(ID_SHAPE_CENTER_CIRCLE);
    Click(Device({0, 0}));
    Click(Device({4000, 0}));
    ASSERT_EQ(Outlines(), 1u);
    ASSERT_EQ(doc.m_Outlines[0]->m_Kind, COutline::kKindCircle);
    const COutline drawn = *doc.m_Outlines[0];
    const CPoint centre = drawn.m_PunchPoints[0];
    const CPoint rim = drawn.m_PunchPoints[1];
    const double radius = std::hypot(rim.x - centre.x, rim.y - centre.y);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    // Released 300 model units off the circle, a quarter turn round.
    const QPoint from = Device(rim);
    const QPoint off = Device({centre.x + 300, centre.y + int(radius) + 300});
    for (const Qt::KeyboardModifiers keys :
         {Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        SCOPED_TRACE(keys == Qt::ControlModifier ? "Ctrl" : "Shift and Ctrl");
        doc.m_Outlines.Edit(0) = drawn;
        doc.m_Outlines.Edit(0).m_PunchPoints[1].selected = 1;
        view->m_Selecter.m_aSelection = {PickingPoint(CSelectObject::kPunchPoints, 0, 1)};
        const CPoint pressed = Units(from);
        PickingScript script(Port());
        script.Then(PickingScript::kLoop, [&] { Move(off, keys); });
        script.Then(PickingScript::kLoop, [&] { Release(off, keys); });
        view->TrackDragMove(pressed.x, pressed.y, true);
        EXPECT_TRUE(script.Finished());
        const CPoint moved = doc.m_Outlines[0]->m_PunchPoints[1];
        const double distance = std::hypot(moved.x - centre.x, moved.y - centre.y);
        if (keys == Qt::ControlModifier) {
            // Onto the circle, to a view unit (two model units) on each axis.
            EXPECT_NEAR(distance, radius, 3.0);
        } else {
            // Neither snapped nor constrained: the plain delta.
            const CPoint delta = Units(off) - pressed;
            EXPECT_EQ(moved, CPoint(rim.x + 2 * delta.x, rim.y + 2 * delta.y));
            EXPECT_GT(distance, radius + 100);
        }
    }
}

TEST_F(Picking, ConnectFromALastNeedlePointJoinsTheStitchesDroppedOnAnotherOutlinesFirst)
{
    doc.AddOutline(PickingStitches({{-8000, 0}, {-4000, 0}, {0, 0}}), false);
    doc.AddOutline(PickingStitches({{4000, 0}, {8000, 0}, {8000, 4000}}), false);
    const size_t snapshots = Commit();
    view->SetZoomScale(16384, 16384, 0.05, true);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    view->m_Selecter.m_aSelection = {PickingPoint(CSelectObject::kNeedlePoints, 0, 2)};
    const PickingState before(doc);
    const QPoint first = Device({4000, 0});
    PickingScript script(Port());
    script.Then(PickingScript::kLoop, [&] { Move(first); });
    script.Then(PickingScript::kLoop, [&] {
        EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeConnectPoint);
        EXPECT_EQ(view->m_Selecter.m_aCandidates.size(), 1u);
        Release(first);
    });
    Run(ID_MODIFY_CONNECT);
    EXPECT_TRUE(script.Finished());
    ASSERT_EQ(Outlines(), 1u);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints.size(), 6u);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPoint);
    ExpectUndoRedo(before, snapshots);
}

TEST_F(Picking, HandEditedStitchesAreKeptUnlessTheUserSaysYes)
{
    doc.AddOutline(PickingSquare(doc, 0, 0, 4000), false);
    doc.m_Outlines.Edit(0).m_StitchesEdited = true;
    const size_t snapshots = Commit();
    const PickingState before(doc);
    for (const UINT id : {ID_MODIFY_GENERATE_BY_STITCH_NUMBER, ID_MODIFY_SET_START_END}) {
        SCOPED_TRACE(id);
        view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
        const size_t shown = boxes.Boxes().size();
        boxes.Reply(IDNO);
        Run(id); // no loop runs: nothing is scripted
        ASSERT_EQ(boxes.Boxes().size(), shown + 1);
        EXPECT_EQ(boxes.Boxes().back().text, LoadViewString(kIdsRegenerateEdited));
        EXPECT_EQ(boxes.Boxes().back().caption, doc.GetTitle());
        EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
        EXPECT_TRUE(view->m_DrawTemplate->m_PunchPoints.empty());
    }
    EXPECT_EQ(answers.asked, 0);
    EXPECT_TRUE(before.Matches(doc));
    EXPECT_EQ(Snapshots(), snapshots);
}

namespace picking_test {

// The outline's punch records, positions and kinds, in order.
std::vector<std::pair<CPoint, int>> PickingRecords(const COutline& outline)
{
    std::vector<std::pair<CPoint, int>> out;
    for (const CPunchPoint& p : outline.m_PunchPoints)
        out.emplace_back(CPoint(p.x, p.y), p.attribute);
    return out;
}

} // namespace picking_test

// A straight line drawn with the Straight Line tool (two clicks, the right button ends
// it): in Select Punch Point a click selects an end point, and a press on it with a
// move drags that point alone, whichever end it is. The point goes by the view delta,
// twice that in model units; Undo puts it back. A straight line's point has no tangent
// handle: nothing but the point's own drag can take the press.
TEST_F(Picking, DraggingEitherEndOfAStraightLineMovesThatEndAlone)
{
    view->CenterOnLogicalPoint(16384, 16384);
    Run(ID_SHAPE_STRAIGHT_LINE);
    const QPoint a = Device({-1200, 0});
    const QPoint b = Device({1200, 0});
    Click(a);
    Click(b);
    RightClick(b);
    ASSERT_EQ(Outlines(), 1u);
    const std::vector<std::pair<CPoint, int>> drawn = PickingRecords(*doc.m_Outlines[0]);
    ASSERT_EQ(drawn.size(), 2u) << "a start and a line vertex, no tangent records";
    EXPECT_EQ(drawn[0].second, PP_START);
    EXPECT_EQ(drawn[1].second, PP_LINE);
    Run(ID_TOOL_SELECT_PUNCH_POINT);
    ASSERT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPunchPoint);

    struct SEnd
    {
        UINT index;
        QPoint grab;
        QPoint offset;
    };
    for (const SEnd& end : {SEnd{1, b, QPoint(30, 12)}, SEnd{0, a, QPoint(-24, -18)}}) {
        SCOPED_TRACE(end.index == 1 ? "end" : "start");
        const CPoint other = doc.m_Outlines[0]->m_PunchPoints[1 - end.index];
        const CPoint grabbed = doc.m_Outlines[0]->m_PunchPoints[end.index];
        // A click selects the end point alone.
        Click(end.grab);
        ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
        ASSERT_TRUE(view->m_Selecter.m_aSelection[0].m_pIndices);
        ASSERT_EQ(*view->m_Selecter.m_aSelection[0].m_pIndices, CUIntArray{end.index});
        const size_t snapshots = Commit();
        const PickingState before(doc);

        const QPoint to = end.grab + end.offset;
        ASSERT_TRUE(Port()->rect().contains(to));
        const CPoint delta = Units(to) - Units(end.grab);
        ASSERT_NE(delta.x, 0);
        ASSERT_NE(delta.y, 0);
        Press(end.grab);
        {
            PickingScript script(Port());
            script.Then(PickingScript::kLoop, [&] { Release(to); });
            Move(to); // the drag's loop runs inside this move until the release
            EXPECT_TRUE(script.Finished());
        }
        EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPunchPoint);
        EXPECT_TRUE(boxes.Boxes().empty());
        const COutline& line = *doc.m_Outlines[0];
        ASSERT_EQ(line.m_PunchPoints.size(), 2u);
        EXPECT_EQ(CPoint(line.m_PunchPoints[end.index]),
                  CPoint(grabbed.x + 2 * delta.x, grabbed.y + 2 * delta.y));
        EXPECT_EQ(CPoint(line.m_PunchPoints[1 - end.index]), other);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        ExpectUndoRedo(before, snapshots);
    }
}

// The tangent handle of a curve point, 60 pixels from it along its tangent, still turns
// the tangent: pressed there, moved and released straight below the point (device +y,
// model +y), the tangent becomes (0, 20000); the point itself stays, and Undo gives the
// old tangent back.
TEST_F(Picking, TheTangentHandleOfACurvePointTurnsItsTangent)
{
    view->CenterOnLogicalPoint(16384, 16384);
    Run(ID_SHAPE_SPLINE);
    Click(Device({-1600, 400}));
    Click(Device({0, -400}));
    Click(Device({1600, 400}));
    RightClick(Device({1600, 400}));
    ASSERT_EQ(Outlines(), 1u);
    const std::vector<std::pair<CPoint, int>> drawn = PickingRecords(*doc.m_Outlines[0]);
    // Start, its tangent, the middle curve point, its tangent, the last point, its tangent.
    ASSERT_GE(drawn.size(), 4u);
    ASSERT_EQ(drawn[2].second, PP_CURVE);
    ASSERT_EQ(drawn[3].second, PP_TANGENT);
    const CPoint middle = drawn[2].first;
    const CPoint tangent = drawn[3].first;
    Run(ID_TOOL_SELECT_PUNCH_POINT);
    const QPoint point = Device(middle);
    Click(point);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    ASSERT_EQ(*view->m_Selecter.m_aSelection[0].m_pIndices, CUIntArray{2});
    const size_t snapshots = Commit();
    const PickingState before(doc);

    const double length = std::hypot(double(tangent.x), double(tangent.y));
    const QPoint handle =
        point + QPoint(int(std::lround(60 * tangent.x / length)), int(std::lround(60 * tangent.y / length)));
    const QPoint below = point + QPoint(0, 60);
    ASSERT_TRUE(Port()->rect().contains(handle));
    ASSERT_TRUE(Port()->rect().contains(below));
    Press(handle);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDragTangent) << "the press takes the handle";
    Move(point + QPoint(30, 50));
    Move(below);
    Release(below);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPunchPoint);
    const COutline& curve = *doc.m_Outlines[0];
    EXPECT_EQ(CPoint(curve.m_PunchPoints[2]), middle);
    const CPoint turned = curve.m_PunchPoints[3];
    EXPECT_LE(std::abs(turned.x), 1);
    EXPECT_EQ(turned.y, 20000);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ExpectUndoRedo(before, snapshots);
}

// A straight line that a curve goes on from: the line's end point begins the curve, so
// it has a tangent handle, 60 pixels along its tangent. A press on the point itself
// still drags the point (its own hit comes first), the tangent unchanged; a press on
// the handle turns the tangent and leaves the point.
TEST_F(Picking, ALinesEndPointThatBeginsACurveIsDraggedByItselfAndTurnedByItsHandle)
{
    view->CenterOnLogicalPoint(16384, 16384);
    Run(ID_SHAPE_STRAIGHT_LINE);
    Click(Device({-2400, 0}));
    Click(Device({0, 0}));
    Run(ID_SHAPE_SPLINE);
    Click(Device({1600, -800}));
    Click(Device({3200, 0}));
    RightClick(Device({3200, 0}));
    ASSERT_EQ(Outlines(), 1u);
    const std::vector<std::pair<CPoint, int>> drawn = PickingRecords(*doc.m_Outlines[0]);
    ASSERT_GE(drawn.size(), 4u);
    ASSERT_EQ(drawn[1].second, PP_LINE);
    ASSERT_EQ(drawn[2].second, PP_TANGENT) << "the curve begins at the line's end";
    const CPoint end = drawn[1].first;
    const CPoint tangent = drawn[2].first;
    Run(ID_TOOL_SELECT_PUNCH_POINT);
    const QPoint point = Device(end);
    Click(point);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    ASSERT_EQ(*view->m_Selecter.m_aSelection[0].m_pIndices, CUIntArray{1});

    // The point's own drag.
    {
        const size_t snapshots = Commit();
        const PickingState before(doc);
        const QPoint to = point + QPoint(-20, 26);
        const CPoint delta = Units(to) - Units(point);
        Press(point);
        EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPunchPoint);
        {
            PickingScript script(Port());
            script.Then(PickingScript::kLoop, [&] { Release(to); });
            Move(to);
            EXPECT_TRUE(script.Finished());
        }
        const COutline& path = *doc.m_Outlines[0];
        EXPECT_EQ(CPoint(path.m_PunchPoints[1]), CPoint(end.x + 2 * delta.x, end.y + 2 * delta.y));
        EXPECT_EQ(CPoint(path.m_PunchPoints[2]), tangent);
        EXPECT_EQ(CPoint(path.m_PunchPoints[0]), drawn[0].first);
        ExpectUndoRedo(before, snapshots);
        doc.m_UndoIndex -= 1;
        doc.RestoreUndoStock(doc.m_UndoIndex);
    }
    // The handle's turn, from the point where it was drawn.
    ASSERT_EQ(CPoint(doc.m_Outlines[0]->m_PunchPoints[1]), end);
    view->m_Selecter.ClearSelection(false);
    Click(point);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    const size_t snapshots = Commit();
    const PickingState before(doc);
    const double length = std::hypot(double(tangent.x), double(tangent.y));
    const QPoint handle =
        point + QPoint(int(std::lround(60 * tangent.x / length)), int(std::lround(60 * tangent.y / length)));
    const QPoint below = point + QPoint(0, 60);
    Press(handle);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDragTangent);
    Move(below);
    Release(below);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPunchPoint);
    const COutline& path = *doc.m_Outlines[0];
    EXPECT_EQ(CPoint(path.m_PunchPoints[1]), end);
    EXPECT_LE(std::abs(path.m_PunchPoints[2].x), 1);
    EXPECT_EQ(path.m_PunchPoints[2].y, 20000);
    ExpectUndoRedo(before, snapshots);
}

// Dragged past the model range (the end at model x 32760, moved right by more than the
// 7 model units left), a line's end point is refused: the line, the history and the
// modified flag stay as they were and the refusal sounds once, as every point move the
// range refuses does.
TEST_F(Picking, ALinesEndDraggedPastTheRangeStaysAndBeepsOnce)
{
    doc.AddOutline(ToolPath({{28760, 0}, {32760, 0}}, true, doc), false);
    view->CenterOnLogicalPoint(32764, 16384);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    const QPoint from = Device({32760, 0});
    ASSERT_TRUE(Port()->rect().contains(from));
    Click(from);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    ASSERT_EQ(*view->m_Selecter.m_aSelection[0].m_pIndices, CUIntArray{1});
    const size_t snapshots = Commit();
    const PickingState before(doc);
    const QPoint to = from + QPoint(30, 0);
    ASSERT_GT(Model(to).x, 32767);
    Press(from);
    {
        PickingScript script(Port());
        script.Then(PickingScript::kLoop, [&] { Release(to); });
        Move(to);
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_TRUE(before.Matches(doc));
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Beeps().size(), 1u);
    EXPECT_FALSE(view->m_Rubberband.IsMoveFeedbackDrawn());
}

// Connect sews the joined outline again within the room the design has beside the two
// it replaces; the join of a three-point path's end to a line 70 mm away makes more
// needle points than the two hold, and the design has no room beside them. The drop on
// the line is refused with one box and ends the command, as a refused edit does: no
// rubber line left following the mouse, the mode Select Punch Point and everything else
// as it was (the point still selected, its flag kept).
TEST_F(Picking, ARefusedConnectEndsTheCommandWithEverythingAsItWas)
{
    RegisterDocumentStrings();
    view->m_AutoGenerate = true;
    doc.AddOutline(ToolPath({{0, 0}, {4000, 0}, {4000, 4000}}, true, doc), false);
    doc.AddOutline(ToolPath({{8000, 8000}, {12000, 8000}}, true, doc), false);
    const std::size_t own =
        doc.m_Outlines[0]->m_NeedlePoints.size() + doc.m_Outlines[1]->m_NeedlePoints.size();
    doc.AddOutline(PickingFiller(kMaxDesignNeedlePoints - own), false);
    Commit();
    view->SetZoomScale(16384, 16384, 0.05, true);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
    doc.m_Outlines.Edit(0).m_PunchPoints[2].selected = 1;
    view->m_Selecter.m_aSelection = {PickingPoint(CSelectObject::kPunchPoints, 0, 2)};
    view->m_SetState.Update(ID_TOOL_SELECT_PUNCH_POINT);
    const editor_state::SEditorState before(*view);
    const QPoint end = Device({8000, 8000});
    bool armed = false;
    PickingScript script(Port());
    script.Then(PickingScript::kLoop, [&] { Move(end); });
    script.Then(PickingScript::kLoop, [&] { Release(end); });
    // Reached only while the command still follows the mouse after the refusal.
    script.Then(PickingScript::kLoop, [&] {
        armed = true;
        RightClick(end);
    });
    Run(ID_MODIFY_CONNECT);
    EXPECT_FALSE(armed) << "the refusal ended the command";
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsCommandDesignTooLarge));
    EXPECT_TRUE(editor_state::SameEditorState(before, editor_state::SEditorState(*view)));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(view->m_Selecter.m_aCandidates.empty());
}

// Generate by Stitch Number with 300 stitches between the third and sixth points of a
// path sews far more than the path holds, in a design with no room beside it: refused
// with one box, shown once the picking has ended (the template empty, the mode and the
// tool windows as before the command), and the path stays selected in Select mode with
// the commands as they were (a taken one ends with nothing selected).
TEST_F(Picking, ARefusedGenerateByStitchNumberKeepsTheSelection)
{
    RegisterDocumentStrings();
    std::vector<CPoint> path;
    for (int i = 0; i < 8; ++i)
        path.emplace_back(-7000 + 2000 * i, (i % 2) * 1000);
    doc.AddOutline(ToolPath(path, true, doc), false);
    doc.AddOutline(PickingFiller(kMaxDesignNeedlePoints - doc.m_Outlines[0]->m_NeedlePoints.size()), false);
    Commit();
    view->SetZoomScale(16384, 16384, 0.05, true);
    view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    view->m_SetState.Update(ID_TOOL_SELECT);
    answers.number = 300;
    view->UpdateFrameAndToolWindows();
    const auto state = [this] {
        return editor_state::SEditorState(*view, [this] { return answers.windows.Read(); });
    };
    const editor_state::SEditorState before = state();
    // The box stands over the design as it was, the picking ended and the windows told.
    std::optional<editor_state::SEditorState> atBox;
    boxes.WhenShown([&](const CMessageBoxRecorder::Box&) { atBox.emplace(state()); });
    const QPoint two = Device(path[2]);
    const QPoint five = Device(path[5]);
    PickingScript script(Port());
    script.Then(PickingScript::kLoop,
                [&] { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, two); });
    script.Then(PickingScript::kLoop,
                [&] { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, five); });
    Run(ID_MODIFY_GENERATE_BY_STITCH_NUMBER);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(answers.asked, 1);
    boxes.WhenShown({});
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsCommandDesignTooLarge));
    ASSERT_TRUE(atBox.has_value());
    EXPECT_TRUE(editor_state::SameEditorState(before, *atBox)) << "as the box is shown";
    EXPECT_TRUE(editor_state::SameTemplate(before, *atBox))
        << "the picking's template gone as the box is shown";
    EXPECT_TRUE(editor_state::SameEditorState(before, state())) << "after the box";
    EXPECT_TRUE(view->m_DrawTemplate->m_PunchPoints.empty()) << "the template is empty again";
}
