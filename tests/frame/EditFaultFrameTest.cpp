// Every command that changes the design, run as the editor runs it with the main frame's
// real tool windows open (Property, Sequence, Code Setting), is whole or not at all under
// a failed allocation: each allocation the command makes on the interface thread is
// refused in turn (std::bad_alloc, as when no memory is left), the design built anew each
// time. A refused run leaves everything as it was before the command (the design and its
// values, the history, the view's state and what every window shows) and tells it with
// one box; a failure the command takes in leaves the command made whole, or not made. No
// exception leaves the command into Qt's code (a menu's action, a button, a key, a mouse
// button, a list's drag): Qt's widgets are not exception-safe. The windows are told of
// the command in calls it posts as well (the Sequence window's lists): those run within
// the walk too.
#include "../view/FaultWalk.h"
#include "../view/ScriptedVariants.h"
#include "../view/ViewTestSupport.h"
#include "FrameWindowTexts.h"
#include "document/AppServices.h"
#include "document/DocumentStrings.h"
#include "document/DxfImportDialogs.h"
#include "document/QV518KDoc.h"
#include "frame/CodeSettingWnd.h"
#include "frame/MainFrm.h"
#include "frame/PropertyWnd.h"
#include "frame/QV518KApp.h"
#include "frame/SequenceDlg.h"
#include "frame/dialogs/AutoSequenceDlg.h"
#include "frame/dialogs/InputPointDlg.h"
#include "model/MachineTable.h"
#include "model/Outline.h"
#include "patterns/PatternRecords.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/AllocationFault.h"
#include "support/PlatformSandbox.h"
#include "view/CommandGuard.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace edit_fault_frame {

// An open path of straight lines through model points, sewn Running.
COutline Path(std::vector<CPoint> points, const CQV518KDoc& doc)
{
    COutline outline;
    outline.m_Color = 3;
    outline.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    for (std::size_t i = 0; i < points.size(); ++i)
        outline.m_PunchPoints.emplace_back(points[i].x, points[i].y, i == 0 ? PP_START : PP_LINE);
    outline.m_EndIndex = static_cast<short>(points.size() - 1);
    outline.UpdateGeometry();
    outline.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    return outline;
}

// What the machine library's scripted read gives: a square of three stitches, from the
// model origin, of a machine the table holds, with its texts and end code.
void AnswerRead(stImportExportParam& p, CStitchDataArray& records)
{
    p.m_strModel = QStringLiteral("area-h");
    p.m_strResult = QStringLiteral("Program : 7");
    p.m_strComment = QStringLiteral("read comment");
    p.m_wEndCode = 115;
    p.m_dScale = 0.0125;
    p.m_ptStart = CPoint(0, 0);
    records = {{kStitchCodeStitch, 0, 100, 0, 0, 0},
               {kStitchCodeStitch, 0, 0, 100, 0, 0},
               {kStitchCodeStitch, 0, -100, 0, 0, 0},
               {kStitchCodeEnd, 0, 0, 0, 0, 0}};
}

// Answers the modal dialogs a command asks, each as its type comes up: it looks at every
// event the application delivers inside an event loop the command started (a dialog's
// own), never outside one, where answering would close a dialog before its loop began.
// A timer always due would do the same, but would keep a loop that processes events for
// a while (Auto Sequence's wait for its search) turning for all of that while.
class DialogAnswers : public QObject
{
public:
    using Answer = std::function<bool(QWidget*)>;
    explicit DialogAnswers(std::vector<Answer> answers)
        : m_answers(std::move(answers)), m_level(QThread::currentThread()->loopLevel())
    {
        qApp->installEventFilter(this);
    }
    ~DialogAnswers() override
    {
        qApp->removeEventFilter(this);
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    }
    bool eventFilter(QObject*, QEvent*) override
    {
        // An answer's own events (a click's) come while it is given: it is not asked again.
        if (m_answering || QThread::currentThread()->loopLevel() <= m_level)
            return false;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            m_answering = true;
            for (const Answer& answer : m_answers)
                if (answer(modal))
                    break;
            m_answering = false;
        }
        return false;
    }

private:
    std::vector<Answer> m_answers;
    int m_level;
    bool m_answering = false;
};

// A mouse event as the window system sends it, made before the command runs.
std::unique_ptr<QMouseEvent> Mouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
                                   Qt::MouseButtons buttons)
{
    return std::make_unique<QMouseEvent>(type, QPointF(local), QPointF(target->mapToGlobal(local)), button,
                                         buttons, Qt::NoModifier);
}

QPoint IconCentre(const CScrollListCtrl& list, int item)
{
    const CRect r = list.IconRect(item);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

struct FrameEditFault : ::testing::Test
{
    void SetUp() override
    {
        RegisterDocumentStrings();
        savedLanguage = GetLanguageIndex();
        SetLanguageIndex(kLanguageEnglish);
        // The machine the scripted read names: the catalogue's area machine, with the
        // stitch lengths and head a read takes.
        stMachineParamHead& head = g_MachineTable[1].m_Head;
        head.maxStitchLength = 6.5f;
        head.minStitchLength = 0.2f;
        head.typeCode = 31;
        qstrncpy(head.name, "AREA-H", sizeof head.name);
        ScriptedImportExport::Reset();
        ScriptedStitchPatterns::Reset();
        auto owned = std::make_unique<CQV518KDoc>();
        owned->OnNewDocument();
        doc = owned.get();
        // A small window: the view's picture is drawn again for some commands' feedback.
        frame.resize(640, 480);
        frame.show();
        view = frame.AddDocumentWindow(std::move(owned));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_PROPERTY)));
        ASSERT_NE(frame.PropertyWindow(), nullptr);
        ASSERT_TRUE(frame.ToggleSequenceWindow(view));
        ASSERT_NE(frame.SequenceWindow(), nullptr);
        // The smallest thumbnails: drawn again after every command, they cost a run most.
        frame.SequenceWindow()->SetImageSize(0);
        ASSERT_TRUE(frame.ToggleCodeSettingWindow(view));
        ASSERT_NE(frame.CodeSettingWindow(), nullptr);
        initialValues = doc->Values();
        initialTemplate = *view->m_DrawTemplate;
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (frame.CodeSettingWindow() != nullptr)
            frame.ToggleCodeSettingWindow(view);
        if (frame.SequenceWindow() != nullptr)
            frame.ToggleSequenceWindow(view);
        if (frame.PropertyWindow() != nullptr)
            frame.OnCommand(int(ID_VIEW_PROPERTY));
        GetAppServices().m_Clipboard.clear();
        QApplication::processEvents();
        ScriptedImportExport::Reset();
        ScriptedStitchPatterns::Reset();
        SetLanguageIndex(savedLanguage);
    }

    // Outline 0 a short line, 1 a vee, 2 a path of three lines, 3 and 4 stitch data, all
    // sewn, on a new design's values. The history holds two versions with the first the
    // current one (a state can be redone), the design unmodified, the mode Select, every
    // window told.
    void Build(bool outlines = true)
    {
        // Out of what the last command left the view in (a placing): back to Select.
        if (view->m_ToolState.m_ToolMode != CToolState::kModeSelect || !view->m_PendingOutlines.empty()) {
            ASSERT_TRUE(frame.OnCommand(int(ID_TOOL_SELECT)));
        }
        GetAppServices().m_Clipboard.clear();
        view->m_Selecter.ClearSelection(false);
        CDesignValues values = initialValues;
        doc->SwapValues(values);
        doc->m_Picture = CPicture();
        view->m_DrawTemplate = initialTemplate;
        doc->m_EndCode = CQV518KDoc::kDefaultEndCode;
        doc->m_ResultName = QStringLiteral("Faults");
        doc->m_Outlines.clear();
        if (outlines) {
            doc->m_Outlines.push_back(std::make_unique<COutline>(Path({{-8000, 0}, {-7200, 0}}, *doc)));
            doc->m_Outlines.push_back(
                std::make_unique<COutline>(Path({{-8000, 4000}, {-7200, 4800}, {-6400, 4000}}, *doc)));
            doc->m_Outlines.push_back(
                std::make_unique<COutline>(Path({{-4000, 0}, {-2000, 0}, {0, 0}, {2000, 0}}, *doc)));
            doc->m_Outlines.push_back(std::make_unique<COutline>(fault_walk::Stitches(-6000, 6, 0, 400)));
            doc->m_Outlines.push_back(std::make_unique<COutline>(fault_walk::Stitches(-5000, 6, 2400, 400)));
        }
        doc->DeleteUndoStocks();
        doc->PushUndoStock();
        doc->PushUndoStock();
        doc->m_UndoIndex = 1;
        doc->SetModifiedFlag(false);
        view->m_AutoGenerate = true;
        view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view->m_SetState.Update(ID_TOOL_SELECT);
        view->UpdateFrameAndToolWindows();
        view->RefreshStatusBar();
    }
    // Outlines selected as a click in Select mode selects them, the windows told.
    void SelectOutlines(std::initializer_list<WORD> outlines)
    {
        view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view->m_Selecter.m_aSelection.clear();
        for (const WORD i : outlines)
            view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, i);
        view->m_SetState.Update(ID_TOOL_SELECT);
        view->UpdateFrameAndToolWindows();
        view->RefreshStatusBar();
    }
    CSelectObject PointEntry(BYTE kind, WORD outline, CUIntArray indices)
    {
        return fault_walk::PointEntry(*doc, kind, outline, std::move(indices));
    }
    void SelectPoints(BYTE kind, WORD outline, CUIntArray indices)
    {
        const bool punch = kind == CSelectObject::kPunchPoints;
        view->m_ToolState.m_ToolMode =
            punch ? CToolState::kModeSelectPunchPoint : CToolState::kModeSelectPoint;
        view->m_Selecter.m_aSelection = {PointEntry(kind, outline, std::move(indices))};
        view->m_SetState.Update(punch ? ID_TOOL_SELECT_PUNCH_POINT : ID_TOOL_SELECT_POINT);
        view->UpdateFrameAndToolWindows();
        view->RefreshStatusBar();
    }
    // Changes the design outside any command, as a history step of its own: the state
    // the test starts from, the step the one before.
    void Store()
    {
        doc->PushUndoStock();
        doc->m_UndoIndex = doc->HistorySize();
        view->UpdateFrameAndToolWindows();
    }

    editor_state::SEditorState State()
    {
        Settle();
        return editor_state::SEditorState(*view, [this] { return frame_windows::Read(frame); });
    }
    // The calls posted to the windows are made (the Sequence window's lists refreshed,
    // a report queued). The paints are left: they change nothing, and are most of a run's
    // time.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }
    CCodeSettingDlg& Codes() { return *frame.CodeSettingWindow(); }
    QPushButton* CodeButton(int id) { return Codes().findChild<QPushButton*>(QString::number(id)); }

    PlatformSandbox sandbox;
    platform::ScopedMemoryReserveSize smallReserve{fault_walk::kWalkReserveBytes};
    CAreaMachineCatalogue catalogue;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    CQV518KDoc* doc = nullptr;
    CQV518KView* view = nullptr;
    CDesignValues initialValues;
    COutline initialTemplate;
    int savedLanguage = kLanguageEnglish;
    // What a case's preparation leaves for its command: the dialogs' answers, an event.
    std::unique_ptr<DialogAnswers> answers;
    std::unique_ptr<QMouseEvent> mouse;
    std::unique_ptr<QKeyEvent> key;
    std::unique_ptr<QFocusEvent> focus;
    // The allocation refused by the run (0: none, the allocations counted), armed as the
    // command's own code begins (ArmFault).
    long failAt = 0;
    std::optional<ScopedAllocationFault> fault;
    void ArmFault()
    {
        if (!fault)
            fault.emplace(failAt);
    }
};

// Arms the run's allocation fault as an event reaches its window's handlers: what Qt's
// dispatch does before (the shortcuts' search and its own events, the event's copy for
// its window) is Qt's, and is not walked. Installed last, it is the window's first filter.
class ArmingFilter : public QObject
{
public:
    ArmingFilter(FrameEditFault& t, QEvent::Type type) : m_t(t), m_type(type) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            m_t.ArmFault();
        return false;
    }

private:
    FrameEditFault& m_t;
    QEvent::Type m_type;
};

// The event the preparation made, sent to its window as the window system sends it.
void Deliver(FrameEditFault& t, QObject* target, QEvent* event)
{
    ArmingFilter filter(t, event->type());
    target->installEventFilter(&filter);
    QApplication::sendEvent(target, event);
    target->removeEventFilter(&filter);
}

struct SFrameFaultCase
{
    const char* name;
    // Unhindered, after the design is built: what the command needs (a selection, what a
    // window shows, the answers of its dialogs).
    std::function<void(FrameEditFault&)> prepare;
    // The command as the editor's event loop runs it.
    std::function<void(FrameEditFault&)> command;
    // What the command does when nothing fails: takes a history step (else it leaves the
    // history's length alone), changes the outlines (else what is around them).
    bool commits = true;
    bool changesOutlines = true;
    // The design starts empty.
    bool emptyDesign = false;
    // What the user enters into a window for the command, after the state the command
    // starts from is taken: a refused command shows the state before it again.
    std::function<void(FrameEditFault&)> input = {};
};

void Enter(FrameEditFault& t, const SFrameFaultCase& c)
{
    if (c.input) {
        c.input(t);
        t.Settle();
        t.boxes.Clear();
    }
}

// Runs the command with the k-th allocation refused (0: none refused, the allocations
// counted). The calls it posted are delivered within it. Whether the allocation came,
// the count, and whether an exception left the command.
struct SRun
{
    bool refused = false;
    long count = 0;
    bool escaped = false;
    std::string what;
};

SRun RunCommand(FrameEditFault& t, const SFrameFaultCase& c, long k)
{
    SRun run;
    t.failAt = k;
    try {
        c.command(t);
        t.ArmFault();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    } catch (const std::exception& e) {
        run.escaped = true;
        run.what = e.what();
    } catch (...) {
        run.escaped = true;
    }
    if (t.fault) {
        run.refused = t.fault->Refused();
        run.count = t.fault->Count();
    }
    t.fault.reset();
    return run;
}

// Walks each case's allocations. For looking into one failure by hand, QV_FAULT_CASE
// keeps the cases whose name holds it and QV_FAULT_ONLY walks that one allocation.
void WalkFaults(FrameEditFault& t, const std::vector<SFrameFaultCase>& cases)
{
    for (const SFrameFaultCase& c : cases) {
        if (std::getenv("QV_FAULT_CASE") && !std::strstr(c.name, std::getenv("QV_FAULT_CASE")))
            continue;
        SCOPED_TRACE(c.name);
        const auto prepare = [&] {
            t.answers.reset();
            t.mouse.reset();
            t.key.reset();
            t.focus.reset();
            t.Build(!c.emptyDesign);
            t.Settle();
            c.prepare(t);
            t.view->RefreshStatusBar();
            t.Settle();
            t.frame.UpdateCommandUI();
            // A command that runs a dialog would make the paints the preparation asked
            // for inside the dialog's loop, walked as though they were its own: the
            // editor's loop makes them before the user can give the command, so they are
            // made here. A command without a loop leaves them (Settle).
            if (t.answers)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            t.boxes.Clear();
        };
        prepare();
        const editor_state::SEditorState start = t.State();
        const int index = t.doc->m_UndoIndex;
        Enter(t, c);
        const SRun plain = RunCommand(t, c, 0);
        ASSERT_FALSE(plain.escaped) << plain.what;
        ASSERT_TRUE(t.boxes.Boxes().empty()) << t.boxes.Boxes().front().text.toStdString();
        const editor_state::SEditorState done = t.State();
        if (c.changesOutlines)
            ASSERT_FALSE(editor_state::SameOutlines(start.outlines, done.outlines));
        else
            ASSERT_FALSE(editor_state::SameEditorState(start, done));
        if (c.commits) {
            ASSERT_EQ(t.doc->HistorySize(), index + 1)
                << "what could be redone dropped, the command's step taken";
            ASSERT_EQ(t.doc->m_UndoIndex, index + 1);
            ASSERT_TRUE(t.doc->IsModified());
        }
        prepare();
        Enter(t, c);
        const long count = RunCommand(t, c, 0).count;
        ASSERT_GT(count, 0);
        fault_walk::CWalk walk(c.name, count);
        const long only = std::getenv("QV_FAULT_ONLY") ? std::atol(std::getenv("QV_FAULT_ONLY")) : 0;
        for (long k = only ? only : 1; k <= (only ? only : count); ++k) {
            prepare();
            const editor_state::SEditorState before = t.State();
            const std::vector<const CDesignVersion*> history = fault_walk::Versions(*t.doc);
            Enter(t, c);
            const SRun run = RunCommand(t, c, k);
            t.answers.reset();
            const editor_state::SEditorState after = t.State();
            if (run.escaped)
                walk.Escaped(k, run.what);
            else
                walk.Judge(k, run.refused, t.boxes.Boxes().empty(), t.boxes.Boxes(), before, done, after,
                           history, *t.doc);
        }
        walk.End();
    }
}

// A menu's command, as its action runs it.
std::function<void(FrameEditFault&)> Command(UINT id)
{
    return [id](FrameEditFault& t) {
        t.ArmFault();
        t.frame.OnCommand(static_cast<int>(id));
    };
}

// A window's button, clicked.
void Click(FrameEditFault& t, QAbstractButton* button)
{
    t.ArmFault();
    button->click();
}

// The menus' commands, a key and a click of the view with the tool windows open.
TEST_F(FrameEditFault, ViewCommandsAreWholeOrNotAtAllWithTheToolWindowsOpen)
{
    // A history whose next state moved outline 0 (Redo), or whose current state did (Undo).
    const auto moved = [](FrameEditFault& t, bool undoable) {
        t.doc->m_Outlines.Edit(0).MoveBy(200, 0);
        t.doc->PushUndoStock();
        if (!undoable) {
            t.doc->m_UndoIndex = 1;
            t.doc->RestoreUndoStock(1);
        }
        t.doc->SetModifiedFlag(false);
        t.view->UpdateFrameAndToolWindows();
    };
    const std::vector<SFrameFaultCase> cases = {
        {"Delete of a whole outline and a corner of another",
         [](FrameEditFault& t) {
             t.view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
             t.view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0),
                                                t.PointEntry(CSelectObject::kPunchPoints, 1, {1})};
             t.view->m_SetState.Update(ID_TOOL_SELECT_PUNCH_POINT);
             t.view->UpdateFrameAndToolWindows();
         },
         Command(ID_EDIT_DELETE)},
        {"Rotate +90",
         [](FrameEditFault& t) {
             t.SelectOutlines({1, 2});
         },
         Command(ID_MODIFY_ROTATE_P90)},
        {"Cut",
         [](FrameEditFault& t) {
             t.SelectOutlines({0, 2});
         },
         Command(ID_EDIT_CUT)},
        {"Duplicate",
         [](FrameEditFault& t) {
             t.SelectOutlines({0, 1});
         },
         Command(ID_EDIT_DUPLICATE)},
        {"Move To",
         [](FrameEditFault& t) {
             t.SelectOutlines({1, 3});
             t.answers =
                 std::make_unique<DialogAnswers>(std::vector<DialogAnswers::Answer>{[](QWidget* modal) {
                     auto* dialog = dynamic_cast<CInputPointDlg*>(modal);
                     if (dialog == nullptr)
                         return false;
                     dialog->m_editX->setText(QStringLiteral("10"));
                     dialog->m_editY->setText(QStringLiteral("5"));
                     dialog->Button(IDOK)->click();
                     return true;
                 }});
         },
         Command(ID_MODIFY_MOVE_TO)},
        {"Flip Horizontally", [](FrameEditFault& t) { t.SelectOutlines({1}); },
         Command(ID_MODIFY_FLIP_HORIZONTALLY)},
        {"Undo", [&](FrameEditFault& t) { moved(t, true); }, Command(ID_EDIT_UNDO), false},
        {"Redo", [&](FrameEditFault& t) { moved(t, false); }, Command(ID_EDIT_REDO), false},
        {"an arrow key moving outlines",
         [](FrameEditFault& t) {
             t.SelectOutlines({1, 3});
             t.view->setFocus();
             t.key = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
         },
         [](FrameEditFault& t) { Deliver(t, t.view, t.key.get()); }},
        {"pasted outlines placed by a click",
         [](FrameEditFault& t) {
             t.SelectOutlines({1, 2});
             ASSERT_TRUE(t.frame.OnCommand(int(ID_EDIT_COPY)));
             ASSERT_TRUE(t.frame.OnCommand(int(ID_EDIT_PASTE)));
             QWidget* port = t.view->viewport();
             t.mouse =
                 Mouse(port, QEvent::MouseButtonPress, QPoint(220, 160), Qt::LeftButton, Qt::LeftButton);
         },
         [](FrameEditFault& t) { Deliver(t, t.view->viewport(), t.mouse.get()); }},
    };
    WalkFaults(*this, cases);
}

// The Property, Sequence and Code Setting windows' changes, each as the user makes it.
TEST_F(FrameEditFault, ToolWindowChangesAreWholeOrNotAtAll)
{
    // Point 2 of the stitch data outline 3 selected, carrying the codes given as a step
    // of its own; the Code Setting window shows it, its first listed code chosen.
    const auto codedPoint = [](FrameEditFault& t, const std::function<void(CNeedlePoint&)>& codes) {
        if (codes) {
            codes(t.doc->m_Outlines.Edit(3).m_NeedlePoints[2]);
            t.Store();
        }
        t.SelectPoints(CSelectObject::kNeedlePoints, 3, {2});
        t.Settle();
    };
    const auto chooseRow = [](FrameEditFault& t, int row) {
        QListWidget* list = t.Codes().m_listCodes;
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    };
    const std::vector<SFrameFaultCase> cases = {
        {"Property Apply of a smaller pitch",
         [](FrameEditFault& t) {
             t.SelectOutlines({2});
             t.frame.PropertyWindow()->Tabs()->setCurrentIndex(1);
         },
         [](FrameEditFault& t) { Click(t, t.frame.PropertyWindow()->ApplyButton()); }, true, true, false,
         [](FrameEditFault& t) {
             QLineEdit* pitch = t.frame.PropertyWindow()->Running()->m_editPitch;
             pitch->setFocus();
             pitch->selectAll();
             QTest::keyClick(pitch, Qt::Key_Delete);
             QTest::keyClicks(pitch, QStringLiteral("1"));
             emit pitch->editingFinished();
         }},
        {"a new order dragged in the Sequence window",
         [](FrameEditFault& t) {
             CScrollListCtrl* list = t.frame.SequenceWindow()->OrderList();
             QWidget* port = list->viewport();
             list->item(2)->setSelected(true);
             // The selection the list made, shown by every window.
             t.view->UpdateFrameAndToolWindows();
             t.Settle();
             const QPoint from = IconCentre(*list, 2);
             const QPoint to = IconCentre(*list, 0) - QPoint(10, 0);
             for (auto& event :
                  {Mouse(port, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton),
                   Mouse(port, QEvent::MouseMove, from + QPoint(10, 0), Qt::NoButton, Qt::LeftButton),
                   Mouse(port, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton)})
                 QApplication::sendEvent(port, event.get());
             ASSERT_TRUE(t.frame.SequenceWindow()->IsDragging());
             t.mouse = Mouse(port, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
         },
         [](FrameEditFault& t) {
             Deliver(t, t.frame.SequenceWindow()->OrderList()->viewport(), t.mouse.get());
         }},
        {"Code Setting's >>",
         [&](FrameEditFault& t) {
             codedPoint(t, {});
             QTreeWidgetItem* root = t.Codes().m_treeCodes->topLevelItem(0);
             ASSERT_NE(root, nullptr);
             QTreeWidgetItem* trim = nullptr;
             for (int i = 0; i < root->childCount(); ++i)
                 if (root->child(i)->text(0) == QStringLiteral("Trim"))
                     trim = root->child(i);
             ASSERT_NE(trim, nullptr);
             t.Codes().m_treeCodes->setCurrentItem(trim);
         },
         [](FrameEditFault& t) { Click(t, t.CodeButton(CCodeSettingDlg::IDC_ADD)); }},
        {"Code Setting's <<",
         [&](FrameEditFault& t) {
             codedPoint(t, [](CNeedlePoint& p) { p.m_CodeFlags = kCodeTrim; });
             chooseRow(t, 0);
         },
         [](FrameEditFault& t) { Click(t, t.CodeButton(CCodeSettingDlg::IDC_REMOVE)); }},
        {"Code Setting's typed value committed as its field loses the focus",
         [&](FrameEditFault& t) {
             codedPoint(t, [](CNeedlePoint& p) {
                 p.m_AbsTensionSet = 1;
                 p.m_AbsTension = 160;
             });
             chooseRow(t, 0);
             CToolTipEdit* tension = t.Codes().m_editTension;
             ASSERT_TRUE(tension->isEnabled());
             tension->selectAll();
             QTest::keyClick(tension, Qt::Key_Delete);
             QTest::keyClicks(tension, QStringLiteral("300"));
             t.focus = std::make_unique<QFocusEvent>(QEvent::FocusOut, Qt::TabFocusReason);
         },
         [](FrameEditFault& t) { Deliver(t, t.Codes().m_editTension, t.focus.get()); }, true, false},
    };
    WalkFaults(*this, cases);
}

// The Sequence window's Auto Sequence, with its two dialogs, the machine's read and the
// standard pattern, each as the user starts it.
TEST_F(FrameEditFault, AutoSequenceMachineAndPatternCommandsAreWholeOrNotAtAll)
{
    const std::vector<SFrameFaultCase> cases = {
        {"Auto Sequence's order taken with OK",
         [](FrameEditFault& t) {
             t.answers = std::make_unique<DialogAnswers>(std::vector<DialogAnswers::Answer>{
                 [](QWidget* modal) {
                     auto* types = dynamic_cast<CSelSequenceType*>(modal);
                     if (types == nullptr)
                         return false;
                     types->Button(IDOK)->click();
                     return true;
                 },
                 [](QWidget* modal) {
                     auto* orders = dynamic_cast<CAutoSequence*>(modal);
                     if (orders == nullptr)
                         return false;
                     QTreeWidget* list = orders->List();
                     QTreeWidgetItem* last = list->topLevelItem(list->topLevelItemCount() - 1);
                     if (list->currentItem() != last)
                         list->setCurrentItem(last);
                     else
                         orders->Button(IDOK)->click();
                     return true;
                 }});
         },
         [](FrameEditFault& t) {
             Click(t, t.frame.SequenceWindow()->findChild<QPushButton*>(QStringLiteral("1015")));
         }},
        {"Read From Machine Media into an empty design",
         [](FrameEditFault&) {
             ScriptedImportExport::Reset();
             ScriptedImportExport::Instance().answer = AnswerRead;
         },
         Command(ID_FILE_READ_MACHINE_MEDIA), false, true, true},
        {"Read From Machine Media over a design",
         [](FrameEditFault& t) {
             ScriptedImportExport::Reset();
             ScriptedImportExport::Instance().answer = AnswerRead;
             t.answers =
                 std::make_unique<DialogAnswers>(std::vector<DialogAnswers::Answer>{[](QWidget* modal) {
                     auto* question = dynamic_cast<CImportDesignDlg*>(modal);
                     if (question == nullptr)
                         return false;
                     question->findChild<QPushButton*>(QString::number(CImportDesignDlg::IDC_OVERWRITE))
                         ->click();
                     return true;
                 }});
         },
         Command(ID_FILE_READ_MACHINE_MEDIA), false},
        {"the standard pattern",
         [](FrameEditFault& t) {
             ScriptedStitchPatterns::Reset();
             ScriptedStitchPatterns& patterns = ScriptedStitchPatterns::Instance();
             patterns.result = 1;
             patterns.head = header{4, 60, 0.1};
             EMBDATA right;
             right.code = kEmbStitch;
             right.kind = kEmbMoveKind;
             right.x2 = 10;
             EMBDATA down = right;
             down.x1 = 10;
             down.x2 = 10;
             down.y2 = 10;
             patterns.records = {right, down};
             t.SelectOutlines({1});
         },
         Command(ID_TOOL_PATTERN), false, false},
    };
    WalkFaults(*this, cases);
}

} // namespace edit_fault_frame
