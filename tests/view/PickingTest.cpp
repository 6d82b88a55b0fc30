#include "ToolViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWheelEvent>

#include <chrono>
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
        if (std::chrono::steady_clock::now() - m_Start > std::chrono::seconds(8)) {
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
    void Release(QPoint at) { QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, at); }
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
    doc.m_Outlines[0]->m_PunchPoints[1].selected = 1;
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
