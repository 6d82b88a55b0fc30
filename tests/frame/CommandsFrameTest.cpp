// The editor's commands pressed in the real main frame, offscreen: the tool-bar pitch
// field's Tab between two maximised designs, the measured resize with a machine's hoop,
// Offset stopped by a copy that cannot be made, the drawing template after the picking
// loops, and the main status bar's lock-key panes.
#include "controls/NumericEdit.h"
#include "controls/ToolTipEdit.h"
#include "document/QV518KDoc.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/dialogs/ResizeDlg.h"
#include "frame/dialogs/RotateDlg.h"
#include "model/Machine.h"
#include "model/MachineTable.h"
#include "model/Outline.h"
#include "platform/LockKeys.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace commands_frame_test {

// Steps run from a timer while a command's modal part runs: each waits until its
// condition holds. Whatever is still open after eight seconds is closed, so a failing
// test never hangs; it then reports itself unfinished.
class CommandScript
{
public:
    enum Wait
    {
        kMouseLoop, // the viewport holds the mouse, no popup open
        kMenu,      // a popup menu is open
        kModal      // a modal dialog is open
    };

    explicit CommandScript(QWidget* port) : m_Port(port)
    {
        m_Timer.setInterval(5);
        QObject::connect(&m_Timer, &QTimer::timeout, [this] { Tick(); });
        m_Timer.start();
        m_Start = std::chrono::steady_clock::now();
    }
    ~CommandScript() { m_Timer.stop(); }

    void Then(Wait wait, std::function<void()> step) { m_Steps.emplace_back(wait, std::move(step)); }
    bool Finished() const { return m_Steps.empty() && !m_GaveUp; }

private:
    void Tick()
    {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* modal = QApplication::activeModalWidget();
        if (std::chrono::steady_clock::now() - m_Start > std::chrono::seconds(300)) {
            m_GaveUp = true;
            if (popup != nullptr)
                popup->close();
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else if (QWidget::mouseGrabber() == m_Port)
                QTest::keyClick(m_Port, Qt::Key_Escape);
            return;
        }
        if (m_Steps.empty() || ++m_Ticks < 3)
            return;
        const Wait wait = m_Steps.front().first;
        const bool ready = (wait == kMouseLoop && QWidget::mouseGrabber() == m_Port && popup == nullptr) ||
                           (wait == kMenu && qobject_cast<QMenu*>(popup) != nullptr && popup->isVisible()) ||
                           (wait == kModal && modal != nullptr && popup == nullptr);
        if (!ready)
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
    bool m_GaveUp = false;
};

// A number as the numeric fields take it, with the locale's decimal point.
QString LocalNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    text.replace(QLatin1Char('.'), QChar(CNumericEdit::s_locale.m_chDecimalPoint));
    return text;
}

// An open path of straight lines with Running stitches.
COutline CommandsPath(std::vector<CPoint> points, const CQV518KDoc& doc)
{
    COutline outline;
    outline.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    for (size_t i = 0; i < points.size(); ++i)
        outline.m_PunchPoints.emplace_back(points[i].x, points[i].y, i == 0 ? PP_START : PP_LINE);
    outline.m_EndIndex = static_cast<short>(points.size() - 1);
    outline.UpdateGeometry();
    outline.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    return outline;
}

struct CommandsFrame : ::testing::Test
{
    void SetUp() override
    {
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
    // A new design in a window of its own, through File > New.
    CQV518KView* NewDesign()
    {
        EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
        // The tool bar lays its new controls out when the events are next handled.
        QCoreApplication::processEvents();
        return frame.ActiveView();
    }
    // Clicks points of the active view and commits them as a line through Select.
    void DrawLine(QPoint from, QPoint to)
    {
        ASSERT_TRUE(frame.OnCommand(int(ID_SHAPE_STRAIGHT_LINE)));
        QWidget* port = frame.ActiveView()->viewport();
        for (QPoint at : {from, to}) {
            QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at);
        }
        ASSERT_TRUE(frame.OnCommand(int(ID_TOOL_SELECT)));
    }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
};

} // namespace commands_frame_test

using namespace commands_frame_test;

// Tab in the pitch field, with two designs open and maximised: the value is taken, and
// the keyboard goes back to the active design, which stays active; the next shape drawn
// goes into it, not into the other design.
TEST_F(CommandsFrame, TabInThePitchFieldKeepsTheActiveDesign)
{
    CQV518KView* first = NewDesign();
    CQV518KView* second = NewDesign();
    ASSERT_TRUE(first != nullptr && second != nullptr && first != second);
    frame.MdiArea()->activeSubWindow()->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.ActiveView(), second);

    CToolTipEdit* field = second->PitchEdit();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible() && field->isEnabled());
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClicks(field, LocalNumber(3.5, 1));
    QTest::keyClick(field, Qt::Key_Tab);
    QCoreApplication::processEvents();

    EXPECT_EQ(frame.ActiveView(), second) << "the other design was activated";
    EXPECT_FALSE(field->hasFocus());
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == second || (focus != nullptr && second->isAncestorOf(focus)))
        << (focus ? focus->metaObject()->className() : "no focus");
    EXPECT_EQ(second->m_DrawTemplate->m_Property.m_RunningPitch, 35) << "the field's value is taken";

    DrawLine(QPoint(80, 80), QPoint(200, 120));
    EXPECT_EQ(second->Document().m_Outlines.size(), 1u);
    EXPECT_TRUE(first->Document().m_Outlines.empty());

    // Shift+Tab in the stitch-type box does the same.
    second->StitchTypeBox()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(second->StitchTypeBox(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.ActiveView(), second);
    EXPECT_FALSE(second->StitchTypeBox()->hasFocus());
}

// The keys of the design window: Ctrl+Z undoes; Ctrl+Y, the key the Edit menu shows,
// and Ctrl+Shift+Z, the desktop's own, redo.
TEST_F(CommandsFrame, CtrlYAndCtrlShiftZRedoCtrlZUndoes)
{
    CQV518KView* view = NewDesign();
    ASSERT_NE(view, nullptr);
    DrawLine(QPoint(80, 80), QPoint(200, 120));
    ASSERT_EQ(view->Document().m_Outlines.size(), 1u);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    // Both whatever the platform's own Redo keys are (offscreen lists Ctrl+Y first, a
    // Linux desktop Ctrl+Shift+Z alone).
    const QList<QKeySequence> redoKeys = frame.CommandAction(ID_EDIT_REDO)->shortcuts();
    ASSERT_FALSE(redoKeys.isEmpty());
    EXPECT_EQ(redoKeys.front(), QKeySequence(Qt::CTRL | Qt::Key_Y)) << "the menu shows Ctrl+Y";
    EXPECT_TRUE(redoKeys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    struct Step
    {
        Qt::KeyboardModifiers keys;
        Qt::Key key;
        std::size_t outlines;
    };
    const Step steps[] = {{Qt::ControlModifier, Qt::Key_Z, 0},
                          {Qt::ControlModifier, Qt::Key_Y, 1},
                          {Qt::ControlModifier, Qt::Key_Z, 0},
                          {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, 1}};
    for (const Step& step : steps) {
        QTest::keyClick(view->viewport(), step.key, step.keys);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->Document().m_Outlines.size(), step.outlines)
            << QKeySequence(step.keys | step.key).toString().toStdString();
    }
}

// A measured resize keeps the outlines' view units and selects the machine's hoop again
// at the new scale: a 40 x 30 mm sewing area still measures 40 by 30 mm about the
// origin, as the status bar names it.
TEST_F(CommandsFrame, MeasuredResizeSelectsTheHoopAgainAtTheNewScale)
{
    const CMachineArray savedTable = g_MachineTable;
    CMachine machine;
    machine.m_Head.typeCode = 31;
    machine.m_Head.scaleX = 0.1f;
    machine.m_Head.scaleY = 0.1f;
    machine.m_Head.maxStitchCount = 20000;
    machine.m_Head.maxStitchLength = 12.7f;
    machine.m_Head.minStitchLength = 0.1f;
    machine.m_Head.areaLeft = -200;
    machine.m_Head.areaTop = -150;
    machine.m_Head.areaRight = 200;
    machine.m_Head.areaBottom = 150;
    machine.m_ModelName = "MN985V";
    g_MachineTable.assign(1, CMachine());
    g_MachineTable.push_back(machine);

    CQV518KView* view = NewDesign();
    ASSERT_NE(view, nullptr);
    CQV518KDoc& doc = view->Document();
    doc.m_MachineSelecter.SelectMachine(1, doc.m_Scale);
    ASSERT_TRUE(doc.m_MachineSelecter.MoveHoopTo(16384, 16384, kHoopRefCentre));
    ASSERT_EQ(doc.m_MachineSelecter.GetSewingRect(), CRect(15584, 15784, 17184, 16984))
        << "40 x 30 mm at 0.025";
    doc.AddOutline(CommandsPath({{-2000, 0}, {2000, 0}}, doc), false);
    doc.PushUndoStock();
    const CPunchPointArray points = doc.m_Outlines[0]->m_PunchPoints;

    ASSERT_TRUE(frame.OnCommand(int(ID_TOOL_MEASURE)));
    QWidget* port = view->viewport();
    for (QPoint at : {QPoint(100, 150), QPoint(300, 150)})
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at);
    double measured = 0.0;
    CPoint a;
    CPoint b;
    ASSERT_TRUE(view->m_Measure.GetResult(&measured, &a, &b));
    ASSERT_EQ(a.y, b.y);
    const int length = std::abs(b.x - a.x);
    ASSERT_GT(length, 100);
    // The line said to be length x 0.05 mm long: 0.05 mm per view unit.
    const double newScale = 0.05;
    CommandScript script(port);
    script.Then(CommandScript::kMenu, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Resize")) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
    script.Then(CommandScript::kModal, [&] {
        auto* dialog = dynamic_cast<CScaleResizeDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->m_editSize->selectAll();
        QTest::keyClicks(dialog->m_editSize, LocalNumber(length * newScale, 2));
        QTest::mouseClick(dialog->Button(IDOK), Qt::LeftButton);
    });
    QTest::mouseClick(port, Qt::RightButton, Qt::NoModifier, QPoint(300, 150));
    EXPECT_TRUE(script.Finished());

    EXPECT_DOUBLE_EQ(doc.m_Scale, newScale);
    EXPECT_EQ(doc.m_Outlines[0]->m_PunchPoints, points) << "the outlines keep their units";
    EXPECT_EQ(doc.m_MachineSelecter.GetMachineIndex(), 1);
    const CRect area = doc.m_MachineSelecter.GetSewingRect();
    EXPECT_NEAR((area.left - 16384) * doc.m_Scale, -20.0, 0.05);
    EXPECT_NEAR((area.right - 16384) * doc.m_Scale, 20.0, 0.05);
    EXPECT_NEAR((area.top - 16384) * doc.m_Scale, -15.0, 0.05);
    EXPECT_NEAR((area.bottom - 16384) * doc.m_Scale, 15.0, 0.05);
    EXPECT_TRUE(doc.IsModified());
    g_MachineTable = savedTable;
}

// Offset through its dialog: the second selected outline cannot be offset (its copy
// would leave the model range), so the command ends there. The first copy stays in the
// design, but no undo snapshot is taken for it.
TEST_F(CommandsFrame, OffsetEndsAtACopyThatCannotBeMadeWithoutASnapshot)
{
    CQV518KView* view = NewDesign();
    ASSERT_NE(view, nullptr);
    CQV518KDoc& doc = view->Document();
    doc.AddOutline(CommandsPath({{0, 0}, {4000, 0}}, doc), false);
    // A closed rectangle across nearly the whole x range, drawn clockwise on screen: on
    // the Left(In) side it grows 400 units, x 33100 is out of range.
    COutline wide;
    wide.m_Kind = COutline::kKindClosed;
    wide.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    wide.m_PunchPoints = {CPunchPoint(-32700, 10000, PP_START), CPunchPoint(32700, 10000, PP_LINE),
                          CPunchPoint(32700, 10600, PP_LINE), CPunchPoint(-32700, 10600, PP_LINE),
                          CPunchPoint(0, 0, PP_CLOSING_LINE)};
    wide.UpdateGeometry();
    doc.AddOutline(std::move(wide), false);
    doc.AddOutline(CommandsPath({{0, 5000}, {4000, 5000}}, doc), false);
    doc.PushUndoStock();
    doc.SetModifiedFlag(false);
    view->UpdateSelectionCommands();
    frame.UpdateCommandUI();
    ASSERT_TRUE(frame.OnCommand(int(ID_EDIT_SELECT_ALL)));
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 3u);
    const size_t snapshots = static_cast<size_t>(doc.HistorySize());

    CommandScript script(view->viewport());
    script.Then(CommandScript::kModal, [] {
        auto* dialog = dynamic_cast<COffsetDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // 5.0 mm, Left(In), Pitch: the dialog's own start.
        QTest::mouseClick(dialog->Button(IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(frame.OnCommand(int(ID_MODIFY_OFFSET)));
    EXPECT_TRUE(script.Finished());

    ASSERT_EQ(doc.m_Outlines.size(), 4u) << "the first copy, and no more";
    const COutline& copy = *doc.m_Outlines[3];
    ASSERT_EQ(copy.m_PunchPoints.size(), 2u);
    // 5 mm at 0.025 mm per view unit is 400 model units, to the left of a path drawn
    // rightwards, upwards on screen.
    EXPECT_EQ(CPoint(copy.m_PunchPoints[0]), CPoint(0, -400));
    EXPECT_EQ(static_cast<size_t>(doc.HistorySize()), snapshots) << "no snapshot";
    EXPECT_TRUE(doc.IsModified());
}

// Generate By Stitch Number and Set Start/End Point show the outline in the drawing
// template while they run; afterwards the template holds a new outline's defaults again,
// not the pitch typed before, and the tool-bar field shows them.
TEST_F(CommandsFrame, PickingLoopsLeaveTheDrawingTemplateAtItsDefaults)
{
    CQV518KView* view = NewDesign();
    ASSERT_NE(view, nullptr);
    CQV518KDoc& doc = view->Document();
    COutline path = CommandsPath({{-6000, -3000}, {-2000, -3000}, {-2000, 0}}, doc);
    path.m_Color = 5;
    path.m_Property.m_RunningPitch = 40;
    path.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    doc.AddOutline(std::move(path), false);
    COutline circle;
    circle.m_Kind = COutline::kKindCircle;
    circle.m_Color = 6;
    circle.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    circle.m_PunchPoints = {CPunchPoint(3000, 0, PP_CIRCLE_CENTRE), CPunchPoint(6000, 0, PP_CIRCLE_CENTRE)};
    circle.m_StartIndex = 1;
    circle.m_EndIndex = 1;
    circle.UpdateGeometry();
    circle.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    ASSERT_GT(circle.m_NeedlePoints.size(), 2u);
    doc.AddOutline(std::move(circle), false);
    doc.PushUndoStock();
    const COutline defaults;

    struct SRun
    {
        UINT id;
        WORD outline;
    };
    for (const SRun run : {SRun{ID_MODIFY_GENERATE_BY_STITCH_NUMBER, 0}, SRun{ID_MODIFY_SET_START_END, 1}}) {
        SCOPED_TRACE(run.id);
        // The template as the user set it: a 3.5 mm pitch typed into the tool bar.
        CToolTipEdit* field = view->PitchEdit();
        view->m_Selecter.ClearSelection(false);
        view->UpdateStitchControls();
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClicks(field, LocalNumber(3.5, 1));
        view->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(view->m_DrawTemplate->m_Property.m_RunningPitch, 35);

        const COutline& source = *doc.m_Outlines[run.outline];
        view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, run.outline)};
        view->UpdateSelectionCommands();
        frame.UpdateCommandUI();
        ASSERT_TRUE(frame.CommandAction(int(run.id))->isEnabled());
        bool shown = false;
        CommandScript script(view->viewport());
        script.Then(CommandScript::kMouseLoop, [&] {
            shown = view->m_DrawTemplate->m_Color == source.m_Color &&
                    view->m_DrawTemplate->m_PunchPoints.size() == source.m_PunchPoints.size();
            QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
        });
        ASSERT_TRUE(frame.OnCommand(int(run.id)));
        EXPECT_TRUE(script.Finished());
        EXPECT_TRUE(shown) << "the outline in the template while the loop ran";
        EXPECT_TRUE(view->m_DrawTemplate->m_PunchPoints.empty());
        EXPECT_TRUE(view->m_DrawTemplate->m_NeedlePoints.empty());
        EXPECT_EQ(view->m_DrawTemplate->m_Color, defaults.m_Color);
        EXPECT_EQ(view->m_DrawTemplate->m_Connection, defaults.m_Connection);
        EXPECT_TRUE(view->m_DrawTemplate->m_Property == defaults.m_Property);
        view->m_Selecter.ClearSelection(false);
        view->UpdateStitchControls();
        EXPECT_EQ(field->text(), LocalNumber(defaults.m_Property.m_RunningPitch / 10.0, 1));
    }
}

// The main status bar's CAP, NUM and SCRL panes: blank while their key is not locked,
// their text while it is. Offscreen the window system tells nothing, so the presses the
// program's window receives are counted.
TEST_F(CommandsFrame, LockKeyPanesShowTheLockedKeys)
{
    QLabel* caps = frame.statusBar()->findChild<QLabel*>(QStringLiteral("59137"));
    QLabel* num = frame.statusBar()->findChild<QLabel*>(QStringLiteral("59138"));
    QLabel* scroll = frame.statusBar()->findChild<QLabel*>(QStringLiteral("59139"));
    ASSERT_TRUE(caps != nullptr && num != nullptr && scroll != nullptr);
    for (QLabel* pane : {caps, num, scroll})
        EXPECT_TRUE(pane->isVisible());
    // In this order, at the bar's right end, each wide enough for its text.
    EXPECT_LT(caps->geometry().right(), num->geometry().left());
    EXPECT_LT(num->geometry().right(), scroll->geometry().left());
    EXPECT_GT(scroll->geometry().right(), frame.statusBar()->width() * 3 / 4);
    EXPECT_GE(caps->contentsRect().width(), caps->fontMetrics().horizontalAdvance(QStringLiteral("CAP")));
    EXPECT_GE(scroll->contentsRect().width(),
              scroll->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")));
    const auto texts = [&] { return QStringList{caps->text(), num->text(), scroll->text()}; };
    EXPECT_EQ(texts(), QStringList({"", "", ""}));

    QWindow* window = frame.windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, Qt::Key_CapsLock);
    EXPECT_EQ(texts(), QStringList({"CAP", "", ""}));
    QTest::keyClick(window, Qt::Key_NumLock);
    QTest::keyClick(window, Qt::Key_ScrollLock);
    EXPECT_EQ(texts(), QStringList({"CAP", "NUM", "SCRL"}));
    QTest::keyClick(window, Qt::Key_CapsLock);
    QTest::keyClick(window, Qt::Key_A);
    EXPECT_EQ(texts(), QStringList({"", "NUM", "SCRL"})) << "another key changes nothing";
}

// Where the window system tells the lock keys' states, the panes show them at the next
// key and when the program becomes active again.
TEST_F(CommandsFrame, LockKeyPanesShowTheWindowSystemsState)
{
    platform::SLockKeys system{true, false, true};
    const platform::ScopedLockKeyReader reader([&] { return std::optional<platform::SLockKeys>(system); });
    const auto texts = [&] {
        QStringList out;
        for (const int indicator : {59137, 59138, 59139})
            out << frame.LockKeyPane(indicator)->text();
        return out;
    };
    QTest::keyClick(frame.windowHandle(), Qt::Key_A);
    EXPECT_EQ(texts(), QStringList({"CAP", "", "SCRL"}));
    QTest::keyClick(frame.windowHandle(), Qt::Key_NumLock);
    EXPECT_EQ(texts(), QStringList({"CAP", "", "SCRL"})) << "the system's state, not the count";
    system = {false, true, false};
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QCoreApplication::sendEvent(qApp, &active);
    EXPECT_EQ(texts(), QStringList({"", "NUM", ""}));
}

// An error inside a command (here Undo, with an undo index past the end of the
// history, as a faulty command could leave it) ends the command, not the program: one
// box names the error, every design stays open as it was with its autosave copy, and
// the next commands run.
TEST_F(CommandsFrame, AnErrorInsideACommandEndsOnlyTheCommand)
{
    CQV518KView* other = NewDesign();
    CQV518KView* view = NewDesign();
    ASSERT_TRUE(other != nullptr && view != nullptr && other != view);
    CQV518KDoc& doc = view->Document();
    doc.AddOutline(CommandsPath({{0, 0}, {4000, 0}}, doc), true);
    doc.PushUndoStock();
    doc.AddOutline(CommandsPath({{0, 2000}, {4000, 2000}}, doc), true);
    doc.PushUndoStock();
    view->SetAutosaveMinutes(1);
    view->OnAutosaveTick();
    const QString copy = doc.GetAutosavePath();
    ASSERT_TRUE(QFileInfo::exists(copy));
    const QByteArray copyBytes = [&] {
        QFile f(copy);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const int history = doc.HistorySize();
    doc.m_UndoIndex = history + 3;
    view->UpdateSelectionCommands();
    frame.UpdateCommandUI();
    boxes.Clear();

    EXPECT_TRUE(frame.OnCommand(int(ID_EDIT_UNDO)));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const QString text = boxes.Boxes()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The command was stopped by an internal error:\n")))
        << text.toStdString();
    // Undo steps the index back one and asks for that snapshot: record history + 1.
    EXPECT_TRUE(
        text.contains(QStringLiteral("index %1 outside an array of %2").arg(history + 1).arg(history)))
        << text.toStdString();
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(doc.m_Outlines.size(), 2u);
    EXPECT_TRUE(doc.IsModified());
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), copyBytes) << "the autosave copy stays as it was";

    // The program goes on: the history mended, Undo and Select All run as ever.
    doc.m_UndoIndex = history;
    view->UpdateSelectionCommands();
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.OnCommand(int(ID_EDIT_UNDO)));
    EXPECT_EQ(doc.m_Outlines.size(), 1u);
    EXPECT_TRUE(frame.OnCommand(int(ID_EDIT_SELECT_ALL)));
    EXPECT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}
