// A held arrow key on the real view, offscreen: the auto-repeats that queued while the
// editor was busy make one move and one history step, each stopping where as many
// presses answered one by one would have; a repeat answered alone is a step of its own;
// input after the repeats comes after them; the key's release drops what still waits.
// The queue is made by posting the events before the loop delivers any of them, as
// repeats queue behind a slow move.
#include "ToolViewFixture.h"
#include "view/ViewKeyCodes.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

namespace held_arrow_test {

// At 0.025 mm per view unit an arrow step is 4 view units, 8 model units.
constexpr int kStep = 8;

struct HeldArrow : ToolViewFixture
{
    // Also run again by table tests for each case: each starts on the same two lines.
    void SetUp() override
    {
        doc.m_Outlines.clear();
        doc.DeleteUndoStocks();
        ToolViewFixture::SetUp();
        ASSERT_EQ(doc.m_Scale, 0.025);
        // A line far from every edge, and one whose right end lies two steps short of
        // the model range's edge (32767): a third step would take it out.
        doc.AddOutline(ToolPath({CPoint(0, 0), CPoint(800, 0)}, true, doc), true);
        doc.AddOutline(ToolPath({CPoint(31950, 100), CPoint(32750, 100)}, true, doc), true);
        doc.PushUndoStock();
    }
    void TearDown() override
    {
        EXPECT_FALSE(view->m_ArrowRepeats.IsWaiting()) << "repeats outlive the case";
        ToolViewFixture::TearDown();
    }
    void Post(QEvent::Type type, Qt::Key key, bool repeat, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QCoreApplication::postEvent(view.get(), new QKeyEvent(type, key, mods, QString(), repeat));
    }
    void PostRepeats(int count, Qt::Key key = Qt::Key_Right)
    {
        for (int i = 0; i < count; ++i)
            Post(QEvent::KeyPress, key, true);
    }
    // Everything posted is delivered; timers do not run, so repeats may be left waiting.
    static void Deliver() { QCoreApplication::sendPostedEvents(); }
    // Delivered, and the loop turned until nothing waits any more.
    void Drain()
    {
        Deliver();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->m_ArrowRepeats.IsWaiting(); }, 60000));
        QCoreApplication::processEvents();
    }
    void SelectOutlines()
    {
        view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0),
                                         CSelectObject(CSelectObject::kOutline, 1)};
    }
    // The first punch point of the free line and the last of the one at the edge.
    void SelectPunchPoints()
    {
        view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
        SelectPoint(0, CSelectObject::kPunchPoints, 0);
        SelectPoint(1, CSelectObject::kPunchPoints, 1);
    }
    // The first needle point of the free line and the last of the one at the edge.
    void SelectNeedlePoints()
    {
        view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
        SelectPoint(0, CSelectObject::kNeedlePoints, 0);
        SelectPoint(1, CSelectObject::kNeedlePoints,
                    static_cast<UINT>(doc.m_Outlines[1]->m_NeedlePoints.size() - 1));
    }
    void SelectPoint(WORD outline, BYTE kind, UINT index)
    {
        CSelectObject entry(kind, outline);
        entry.m_pIndices = CUIntArray{index};
        if (kind == CSelectObject::kPunchPoints)
            doc.m_Outlines.SelectionFlags(outline).m_PunchPoints[index].selected = 1;
        else
            doc.m_Outlines.SelectionFlags(outline).m_NeedlePoints[index].m_Selected = 1;
        view->m_Selecter.m_aSelection.push_back(std::move(entry));
    }
    // Where the free line and the edge line stand: the point each selection moves (a
    // whole outline's stitches, which go along with its path).
    struct Where
    {
        CPoint free;
        CPoint edge;
        bool operator==(const Where&) const = default;
    };
    Where Positions(BYTE kind) const
    {
        const COutline& a = *doc.m_Outlines[0];
        const COutline& b = *doc.m_Outlines[1];
        if (kind == CSelectObject::kPunchPoints)
            return {a.m_PunchPoints.front(), b.m_PunchPoints.back()};
        return {a.m_NeedlePoints.front(), b.m_NeedlePoints.back()};
    }
    static Where Moved(Where start, int freeSteps, int edgeSteps)
    {
        return {CPoint(start.free.x + freeSteps * kStep, start.free.y),
                CPoint(start.edge.x + edgeSteps * kStep, start.edge.y)};
    }
    // The design one history step back, and forward again.
    void StepBack() { doc.RestoreUndoStock(--doc.m_UndoIndex); }
};

struct Selection
{
    const char* name;
    BYTE kind;
    void (HeldArrow::*select)();
};
const Selection kSelections[] = {
    {"outlines", CSelectObject::kOutline, &HeldArrow::SelectOutlines},
    {"punch points", CSelectObject::kPunchPoints, &HeldArrow::SelectPunchPoints},
    {"needle points", CSelectObject::kNeedlePoints, &HeldArrow::SelectNeedlePoints}};

// A press is answered at once, its own step; the five repeats that queued behind it make
// one more step, of five: the free line goes six steps, the edge line the two it can (the
// edge refuses the third, as the third press would be refused). Undo takes the five back
// together. The release that follows moves nothing.
TEST_F(HeldArrow, RepeatsQueuedBehindAPressAreOneStepStoppingAtTheEdge)
{
    for (const Selection& s : kSelections) {
        SCOPED_TRACE(s.name);
        SetUp();
        (this->*s.select)();
        const Where start = Positions(s.kind);
        const size_t snapshots = Snapshots();
        Post(QEvent::KeyPress, Qt::Key_Right, false);
        PostRepeats(5);
        Deliver();
        EXPECT_TRUE(view->m_ArrowRepeats.IsWaiting());
        EXPECT_EQ(Positions(s.kind), Moved(start, 1, 1)) << "the press alone so far";
        EXPECT_EQ(Snapshots(), snapshots + 1);
        Drain();
        EXPECT_EQ(Positions(s.kind), Moved(start, 6, 2));
        EXPECT_EQ(Snapshots(), snapshots + 2) << "the press, then the repeats together";
        Post(QEvent::KeyRelease, Qt::Key_Right, false);
        Drain();
        EXPECT_EQ(Positions(s.kind), Moved(start, 6, 2));
        EXPECT_EQ(Snapshots(), snapshots + 2);
        EXPECT_TRUE(boxes.Boxes().empty());
        StepBack();
        EXPECT_EQ(Positions(s.kind), Moved(start, 1, 1)) << "undo of the repeats";
        StepBack();
        EXPECT_EQ(Positions(s.kind), start);
        TearDown();
    }
    SetUp();
}

// Repeats the editor was idle for are answered one by one, each its own step.
TEST_F(HeldArrow, ARepeatAnsweredAloneIsAStepOfItsOwn)
{
    SelectOutlines();
    const Where start = Positions(CSelectObject::kOutline);
    const size_t snapshots = Snapshots();
    for (int i = 1; i <= 3; ++i) {
        PostRepeats(1);
        Drain();
        EXPECT_EQ(Positions(CSelectObject::kOutline), Moved(start, i, std::min(i, 2)));
    }
    // The third was refused at the edge for one line and taken by the other.
    EXPECT_EQ(Snapshots(), snapshots + 3);
}

// A key at the edge for every point it moves moves nothing, repeated or not: no step,
// nothing waits.
TEST_F(HeldArrow, RepeatsThatMoveNothingTakeNoStep)
{
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    SelectPoint(1, CSelectObject::kNeedlePoints,
                static_cast<UINT>(doc.m_Outlines[1]->m_NeedlePoints.size() - 1));
    const CPoint end = doc.m_Outlines[1]->m_NeedlePoints.back();
    PostRepeats(2);
    Drain();
    ASSERT_EQ(CPoint(doc.m_Outlines[1]->m_NeedlePoints.back()), CPoint(end.x + 2 * kStep, end.y));
    const size_t snapshots = Snapshots();
    PostRepeats(4);
    Drain();
    EXPECT_EQ(CPoint(doc.m_Outlines[1]->m_NeedlePoints.back()), CPoint(end.x + 2 * kStep, end.y));
    EXPECT_EQ(Snapshots(), snapshots);
}

// Let go while repeats still wait (they queued behind the press, the release behind
// them), the key stops where the editor had got to: only the press moved.
TEST_F(HeldArrow, TheReleaseDropsTheRepeatsStillWaiting)
{
    SelectOutlines();
    const Where start = Positions(CSelectObject::kOutline);
    const size_t snapshots = Snapshots();
    Post(QEvent::KeyPress, Qt::Key_Right, false);
    PostRepeats(4);
    Post(QEvent::KeyRelease, Qt::Key_Right, false);
    Drain();
    QTest::qWait(20);
    EXPECT_EQ(Positions(CSelectObject::kOutline), Moved(start, 1, 1));
    EXPECT_EQ(Snapshots(), snapshots + 1);
}

// The release that comes after the repeats were delivered, while the loop is on its way
// to applying them (in the program a repaint runs first, and X's events wait for the
// loop's next look), still drops them: here a timer due before theirs posts it.
TEST_F(HeldArrow, AReleaseThatComesBeforeTheRepeatsAreAppliedDropsThem)
{
    SelectOutlines();
    const Where start = Positions(CSelectObject::kOutline);
    const size_t snapshots = Snapshots();
    QTimer release;
    release.setSingleShot(true);
    QObject::connect(&release, &QTimer::timeout, [this] { Post(QEvent::KeyRelease, Qt::Key_Right, false); });
    release.start(0);
    Post(QEvent::KeyPress, Qt::Key_Right, false);
    PostRepeats(4);
    Drain();
    QTest::qWait(20);
    EXPECT_EQ(Positions(CSelectObject::kOutline), Moved(start, 1, 1));
    EXPECT_EQ(Snapshots(), snapshots + 1);
}

// Whatever comes after the repeats, input or a command, finds them applied: a Delete
// deletes the moved outlines (undone, they stand moved), a click on nothing clears the
// selection only after they moved it, focus leaving applies them, another arrow's
// repeats wait behind them; and a command called while they wait (not brought by input)
// comes after them too.
TEST_F(HeldArrow, WhatComesAfterTheRepeatsFindsThemApplied)
{
    struct Case
    {
        const char* name;
        std::function<void(HeldArrow&)> after;
        // The outlines left in the design, the steps added to the history, and whether a
        // step down followed the repeats.
        size_t outlines;
        size_t steps;
        bool down;
    };
    const auto click = [](HeldArrow& t) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                t.Port(), new QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                          Qt::NoModifier));
    };
    const Case cases[] = {
        {"Delete", [](HeldArrow& t) { t.Post(QEvent::KeyPress, Qt::Key_Delete, false); }, 0, 2, false},
        {"click on nothing", click, 2, 1, false},
        {"focus out",
         [](HeldArrow& t) {
             QCoreApplication::postEvent(t.view.get(),
                                         new QFocusEvent(QEvent::FocusOut, Qt::ActiveWindowFocusReason));
         },
         2, 1, false},
        {"another arrow's repeats", [](HeldArrow& t) { t.PostRepeats(1, Qt::Key_Down); }, 2, 2, true},
        {"Delete command",
         [](HeldArrow& t) {
             t.Deliver();
             t.Run(ID_EDIT_DELETE);
         },
         0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SelectOutlines();
        const Where start = Positions(CSelectObject::kOutline);
        const size_t snapshots = Snapshots();
        PostRepeats(3);
        c.after(*this);
        Drain();
        EXPECT_EQ(Outlines(), c.outlines);
        ASSERT_EQ(Snapshots(), snapshots + c.steps);
        if (c.outlines == 0)
            StepBack();
        const Where moved = Moved(start, 3, 2);
        if (c.down) {
            EXPECT_EQ(Positions(CSelectObject::kOutline),
                      (Where{CPoint(moved.free.x, moved.free.y + kStep),
                             CPoint(moved.edge.x, moved.edge.y + kStep)}));
            StepBack();
        }
        EXPECT_EQ(Positions(CSelectObject::kOutline), moved);
        TearDown();
    }
    SetUp();
}

// Arrows that move nothing are answered as before, each at once: with nothing selected
// every repeat scrolls a line.
TEST_F(HeldArrow, RepeatsThatScrollAreAnsweredAtOnce)
{
    QScrollBar* bar = view->horizontalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int at = bar->value();
    PostRepeats(3);
    Deliver();
    EXPECT_FALSE(view->m_ArrowRepeats.IsWaiting());
    EXPECT_EQ(bar->value(), at + 3 * bar->singleStep());
}

} // namespace held_arrow_test
