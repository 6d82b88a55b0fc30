#include "EditorStateSnapshot.h"
#include "FaultWalk.h"
#include "ToolViewFixture.h"
#include "support/AllocationFault.h"

#include "document/AppServices.h"
#include "platform/Resources.h"
#include "view/CommandGuard.h"
#include "view/EditTransaction.h"
#include "view/ViewKeyCodes.h"
#include "view/ViewStrings.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

// An edit is a transaction: failed part-way, even by an allocation, it leaves everything
// as it was before the command (the outlines with their stitches and selected flags, the
// selection, the undo history with the states that could be redone, the modified flag,
// the mode, the command states, the start point), and the command's guard then tells the
// failure, once. Each edit here is run once to count the allocations it makes, then once
// for each of them with that one allocation refused (std::bad_alloc, as when no memory is
// left), the design built anew each time. The designs are a few small outlines, so each
// edit makes a few hundred allocations at most.

namespace {

// The frame's tool windows as told, and the dialogs' answers of the commands that ask.
struct EditFaultFrame : ScriptedFrame
{
    void UpdateToolWindows(CQV518KView* view) override
    {
        ScriptedFrame::UpdateToolWindows(view);
        windows.Tell(*view);
    }
    std::optional<SInputPoint> AskInputPoint(CQV518KView*, double, int) override
    {
        return SInputPoint{400, 300, true};
    }
    std::optional<SRotate> AskRotate(CQV518KView*) override { return SRotate{30.0, false}; }
    std::optional<SResize> AskResize(CQV518KView*, double, double) override
    {
        SResize resize;
        resize.sx = 1.5;
        resize.sy = 1.25;
        resize.maintainPitch = true;
        return resize;
    }
    std::optional<SOffset> AskOffset(CQV518KView*) override { return SOffset{}; }
    editor_state::CToldWindows windows;
};

struct EditFault : ToolViewFixture
{
    void SetUp() override
    {
        ToolViewFixture::SetUp();
        view->SetFrameServices(&toldFrame);
    }
    // Outline 0 a short line, 1 a vee, 2 a path of three lines, 3 and 4 stitch data; all
    // sewn. The history holds two snapshots with the first the current one (a state can
    // be redone), the design unmodified, the mode Select.
    void Build()
    {
        GetAppServices().m_Clipboard.clear();
        view->m_Selecter.ClearSelection(false);
        doc.m_Outlines.clear();
        doc.m_Outlines.SealNow();
        doc.m_Outlines.push_back(std::make_unique<COutline>(ToolPath({{-8000, 0}, {-7200, 0}}, true, doc)));
        doc.m_Outlines.push_back(
            std::make_unique<COutline>(ToolPath({{-8000, 4000}, {-7200, 4800}, {-6400, 4000}}, true, doc)));
        doc.m_Outlines.push_back(
            std::make_unique<COutline>(ToolPath({{-4000, 0}, {-2000, 0}, {0, 0}, {2000, 0}}, true, doc)));
        doc.m_Outlines.push_back(std::make_unique<COutline>(fault_walk::Stitches(-6000, 6, 0, 100)));
        doc.m_Outlines.push_back(std::make_unique<COutline>(fault_walk::Stitches(-5000, 6, 2400, 100)));
        doc.DeleteUndoStocks();
        doc.PushUndoStock();
        doc.PushUndoStock();
        doc.m_UndoIndex = 1;
        doc.SetModifiedFlag(false);
        view->m_AutoGenerate = true;
        view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view->m_SetState.Update(ID_TOOL_SELECT);
    }
    void SelectOutlines(std::initializer_list<WORD> outlines)
    {
        view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view->m_Selecter.m_aSelection.clear();
        for (const WORD i : outlines)
            view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, i);
        view->m_SetState.Update(ID_TOOL_SELECT);
    }
    CSelectObject PointEntry(BYTE kind, WORD outline, CUIntArray indices)
    {
        return fault_walk::PointEntry(doc, kind, outline, std::move(indices));
    }
    void SelectPoints(BYTE kind, WORD outline, CUIntArray indices)
    {
        const bool punch = kind == CSelectObject::kPunchPoints;
        view->m_ToolState.m_ToolMode =
            punch ? CToolState::kModeSelectPunchPoint : CToolState::kModeSelectPoint;
        view->m_Selecter.m_aSelection = {PointEntry(kind, outline, std::move(indices))};
        view->m_SetState.Update(punch ? ID_TOOL_SELECT_PUNCH_POINT : ID_TOOL_SELECT_POINT);
    }
    // Runs the command as the frame does, through the command guard.
    bool Guarded(const std::function<void(EditFault&)>& edit)
    {
        return RunCommandGuarded([&] { edit(*this); });
    }
    static std::function<void(EditFault&)> Command(UINT id)
    {
        return [id](EditFault& t) { t.view->OnCommand(static_cast<int>(id)); };
    }
    static std::function<void(EditFault&)> Key(UINT key)
    {
        return [key](EditFault& t) { t.view->OnKeyDown(key, 1, 0); };
    }
    // What the editor shows and holds besides the design: the outline clipboard and what
    // the tool windows were last told, against what they would read of the design now.
    struct SAround
    {
        std::vector<editor_state::SOutlineDigest> clipboard;
        editor_state::SOutlineDigest drawTemplate;
        std::string told;
        std::string now;
    };
    SAround Around() const
    {
        SAround around;
        for (const auto& o : GetAppServices().m_Clipboard)
            around.clipboard.push_back(editor_state::DigestOf(*o));
        around.drawTemplate = editor_state::DigestOf(*view->m_DrawTemplate);
        around.told = toldFrame.windows.Read().front().second;
        editor_state::CToldWindows fresh;
        fresh.Tell(*view);
        around.now = fresh.Read().front().second;
        return around;
    }
    EditFaultFrame toldFrame;
    platform::ScopedMemoryReserveSize smallReserve{fault_walk::kWalkReserveBytes};
};

struct SFaultCase
{
    const char* name;
    std::function<void(EditFault&)> select;
    std::function<void(EditFault&)> edit;
    // What the edit does when nothing fails: commits a snapshot (else it leaves the
    // history's length alone, as Undo and Redo do), changes the outlines (else only what
    // is around them, as Copy changes the clipboard).
    bool commits = true;
    bool changesOutlines = true;
    // A failure taken in without a box may leave the edit unmade where a drawing or a
    // probe of the commands took it. Not where the edit's own work took it: Smooth's
    // curve without memory would be a command that does nothing and says nothing.
    bool mayEndUnmade = true;
};

// Runs each case once unhindered, once counting its allocations, then once for each of
// them with that one refused, judged as fault_walk::CWalk says; a refused run leaves the
// clipboard and what the tool windows were told as they were too.
void WalkFaults(EditFault& t, const std::vector<SFaultCase>& cases,
                ScopedAllocationFault::Want want = ScopedAllocationFault::kWithinReserve)
{
    for (const SFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run starts alike: the paints the last one asked for done, the tool windows
        // told of the design as it is.
        const auto prepare = [&] {
            t.Build();
            c.select(t);
            QCoreApplication::processEvents();
            t.toldFrame.windows.Tell(*t.view);
            t.boxes.Clear();
        };
        // Once unhindered, to see that it changes the design and takes a snapshot, and
        // once more counting its allocations.
        prepare();
        const editor_state::SEditorState start(*t.view);
        const EditFault::SAround aroundStart = t.Around();
        ASSERT_TRUE(t.Guarded(c.edit));
        ASSERT_TRUE(t.boxes.Boxes().empty()) << t.boxes.Boxes().front().text.toStdString();
        const editor_state::SEditorState done(*t.view);
        if (c.changesOutlines)
            ASSERT_FALSE(editor_state::SameOutlines(start.outlines, done.outlines));
        else
            ASSERT_FALSE(
                editor_state::OutlineDifferences(aroundStart.clipboard, t.Around().clipboard).empty());
        if (c.commits) {
            ASSERT_EQ(t.doc.HistorySize(), 2) << "the redo state dropped, the edit's step taken";
            ASSERT_TRUE(t.doc.IsModified());
        }
        prepare();
        long count = 0;
        {
            const ScopedAllocationFault counting;
            t.Guarded(c.edit);
            count = counting.Count();
        }
        ASSERT_GT(count, 0);
        fault_walk::CWalk walk(c.name, count);
        for (long k = 1; k <= count; ++k) {
            prepare();
            const editor_state::SEditorState before(*t.view);
            const EditFault::SAround aroundBefore = t.Around();
            const std::vector<const CDesignVersion*> history = fault_walk::Versions(t.doc);
            bool refused = false;
            bool completed = false;
            {
                const ScopedLeakCheckPause leaks(want == ScopedAllocationFault::kPastAnyReserve);
                const ScopedAllocationFault fault(k, want);
                completed = t.Guarded(c.edit);
                refused = fault.Refused();
            }
            const editor_state::SEditorState after(*t.view);
            const EditFault::SAround aroundAfter = t.Around();
            if (!walk.Judge(k, refused, completed, t.boxes.Boxes(), before, done, after, history, t.doc,
                            c.mayEndUnmade))
                continue;
            EXPECT_TRUE(
                editor_state::OutlineDifferences(aroundBefore.clipboard, aroundAfter.clipboard).empty())
                << "allocation " << k << ": the clipboard changed";
            EXPECT_EQ(aroundAfter.told, aroundAfter.now)
                << "allocation " << k << ": the tool windows show another state than the design's";
            EXPECT_EQ(aroundAfter.now, aroundBefore.now) << "allocation " << k;
        }
        walk.End();
    }
}

} // namespace

static std::vector<SFaultCase> StateCases()
{
    const auto Command = &EditFault::Command;
    const auto drag = [](CPoint delta) {
        return [delta](EditFault& t) { t.view->DropDraggedPoints(delta); };
    };
    const std::vector<SFaultCase> cases = {
        {"a whole outline and a corner of another deleted",
         [](EditFault& t) {
             t.view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
             t.view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0),
                                                t.PointEntry(CSelectObject::kPunchPoints, 1, {1})};
             t.view->m_SetState.Update(ID_TOOL_SELECT_PUNCH_POINT);
         },
         Command(ID_EDIT_DELETE)},
        {"a path divided at a punch point",
         [](EditFault& t) { t.SelectPoints(CSelectObject::kPunchPoints, 2, {1}); },
         Command(ID_MODIFY_DIVIDE)},
        {"stitch data divided at a needle point",
         [](EditFault& t) { t.SelectPoints(CSelectObject::kNeedlePoints, 3, {2}); },
         Command(ID_MODIFY_DIVIDE)},
        {"two lines concatenated",
         [](EditFault& t) {
             t.SelectOutlines({0, 2});
         },
         Command(ID_MODIFY_CONCATENATE)},
        {"two stitch-data outlines concatenated",
         [](EditFault& t) {
             t.SelectOutlines({3, 4});
         },
         Command(ID_MODIFY_CONCATENATE)},
        {"a path sewn by stitch number in three parts", [](EditFault& t) { t.SelectOutlines({2}); },
         [](EditFault& t) {
             // As the command runs it once the points are picked: the picking's edit is
             // the generation's.
             CEditTransaction edit(*t.view, CEditTransaction::kCommand);
             if (t.view->m_DataEditor.GenerateByStitchNumber(1, 2, 6, &edit))
                 edit.Commit();
         }},
        {"a vee's corner dragged", [](EditFault& t) { t.SelectPoints(CSelectObject::kPunchPoints, 1, {1}); },
         drag(CPoint(40, 30))},
        {"needle points dragged",
         [](EditFault& t) {
             t.SelectPoints(CSelectObject::kNeedlePoints, 3, {1, 2});
         },
         drag(CPoint(-20, 10))},
    };
    return cases;
}

// Every edit command of the menus, the keys and the mouse is one transaction whose commit
// is its last step: each allocation it makes refused in turn leaves the design, its
// selection, history, modified flag, mode, command states, clipboard and tool windows as
// they were, with one box, and never ends the program.
static std::vector<SFaultCase> CommandCases()
{
    const auto Command = &EditFault::Command;
    const auto Key = &EditFault::Key;
    // The left button's press at a device point: the placing click.
    const auto press = [](QPoint at) {
        return [at](EditFault& t) { t.view->OnLButtonDown(0, CPoint(at.x(), at.y())); };
    };
    // Outline 0's stitches cleared and Generate All off: generating makes them again.
    const auto unsewn = [](EditFault& t) {
        t.doc.m_Outlines.Edit(0).m_NeedlePoints.clear();
        t.doc.m_Outlines.Edit(0).UpdateGeometry();
        t.view->m_AutoGenerate = false;
        t.view->m_SetState.Update(ID_TOOL_SELECT);
    };
    // A history whose next state moved outline 0 (Redo), or whose current state did (Undo).
    const auto moved = [](EditFault& t, bool undoable) {
        t.doc.m_Outlines.Edit(0).MoveBy(200, 0);
        t.doc.PushUndoStock();
        if (!undoable) {
            t.doc.m_UndoIndex = 1;
            t.doc.RestoreUndoStock(1);
        }
        t.doc.SetModifiedFlag(false);
    };
    const std::vector<SFaultCase> cases = {
        {"Cut",
         [](EditFault& t) {
             t.SelectOutlines({0, 2});
         },
         Command(ID_EDIT_CUT)},
        {"Copy",
         [](EditFault& t) {
             t.SelectOutlines({1, 2});
         },
         Command(ID_EDIT_COPY), false, false},
        {"Duplicate",
         [](EditFault& t) {
             t.SelectOutlines({0, 1});
         },
         Command(ID_EDIT_DUPLICATE)},
        {"Copy To",
         [](EditFault& t) {
             t.SelectOutlines({1, 3});
         },
         Command(ID_MODIFY_COPY_TO)},
        {"Move To",
         [](EditFault& t) {
             t.SelectOutlines({1, 3});
         },
         Command(ID_MODIFY_MOVE_TO)},
        {"Change Data Type",
         [](EditFault& t) {
             t.SelectPoints(CSelectObject::kNeedlePoints, 3, {1, 3});
         },
         Command(ID_MODIFY_CHANGE_DATA_TYPE)},
        {"Smooth", [](EditFault& t) { t.SelectPoints(CSelectObject::kPunchPoints, 1, {1}); },
         Command(ID_MODIFY_SMOOTH), true, true, false},
        {"Add Punch Point", [](EditFault& t) { t.SelectPoints(CSelectObject::kPunchPoints, 2, {1}); },
         Command(ID_MODIFY_ADD_PUNCH_POINT)},
        {"Add Punch Point on a needle point",
         [](EditFault& t) { t.SelectPoints(CSelectObject::kNeedlePoints, 3, {2}); },
         Command(ID_MODIFY_ADD_PUNCH_POINT)},
        {"Flip Horizontally", [](EditFault& t) { t.SelectOutlines({1}); },
         Command(ID_MODIFY_FLIP_HORIZONTALLY)},
        {"Flip Vertically",
         [](EditFault& t) {
             t.SelectOutlines({1, 4});
         },
         Command(ID_MODIFY_FLIP_VERTICALLY)},
        {"Rotate +90",
         [](EditFault& t) {
             t.SelectOutlines({1, 2});
         },
         Command(ID_MODIFY_ROTATE_P90)},
        {"Rotate Other", [](EditFault& t) { t.SelectOutlines({1}); }, Command(ID_MODIFY_ROTATE_OTHER)},
        {"Resize",
         [](EditFault& t) {
             t.SelectOutlines({1, 2});
         },
         Command(ID_MODIFY_RESIZE)},
        {"Resize of stitch data and, with Generate All off, of a path losing its stitches",
         [](EditFault& t) {
             t.view->m_AutoGenerate = false;
             t.SelectOutlines({2, 4});
         },
         Command(ID_MODIFY_RESIZE)},
        {"Offset", [](EditFault& t) { t.SelectOutlines({1}); }, Command(ID_MODIFY_OFFSET)},
        {"Swap Start/End",
         [](EditFault& t) {
             t.SelectOutlines({2, 3});
         },
         Command(ID_MODIFY_SWAP_START_END)},
        {"Align Left",
         [](EditFault& t) {
             t.SelectOutlines({0, 1, 2});
         },
         Command(ID_MODIFY_ALIGN_LEFT)},
        {"Generate All", unsewn, Command(ID_STITCH_GENERATE_ALL)},
        {"Generate Select",
         [unsewn](EditFault& t) {
             unsewn(t);
             t.SelectOutlines({0, 1});
         },
         Command(ID_STITCH_GENERATE_SELECT)},
        {"Clear All", [](EditFault&) {}, Command(ID_STITCH_CLEAR_ALL)},
        {"Clear Stitch",
         [](EditFault& t) {
             t.SelectOutlines({1, 2});
         },
         Command(ID_STITCH_CLEAR_STITCH)},
        {"Undo", [moved](EditFault& t) { moved(t, true); }, Command(ID_EDIT_UNDO), false},
        {"Redo", [moved](EditFault& t) { moved(t, false); }, Command(ID_EDIT_REDO), false},
        {"the Delete key on punch points",
         [](EditFault& t) {
             t.SelectPoints(CSelectObject::kPunchPoints, 2, {1, 2});
         },
         Key(kVkDelete)},
        {"an arrow key moving outlines",
         [](EditFault& t) {
             t.SelectOutlines({1, 3});
         },
         Key(kVkRight)},
        {"an arrow key moving needle points",
         [](EditFault& t) {
             t.SelectPoints(CSelectObject::kNeedlePoints, 4, {2, 3});
         },
         Key(kVkDown)},
        {"a straight line finished by the right button",
         [](EditFault& t) {
             t.Run(ID_SHAPE_STRAIGHT_LINE);
             t.view->OnLButtonUp(0, CPoint(100, 150));
             t.view->OnLButtonUp(0, CPoint(180, 120));
         },
         [](EditFault& t) { t.view->OnRButtonDown(0, CPoint(180, 120)); }},
        {"pasted outlines placed by a click",
         [](EditFault& t) {
             t.SelectOutlines({1, 2});
             t.view->m_DataEditor.CopySelection();
             t.Run(ID_EDIT_PASTE);
         },
         press(QPoint(220, 160))},
        {"inserted outlines placed by a click",
         [](EditFault& t) {
             t.SelectOutlines({1});
             t.view->m_DataEditor.CopySelection();
             t.SelectOutlines({2});
             t.Run(ID_EDIT_INSERT);
         },
         press(QPoint(220, 160))},
        {"a mirror copy across a line of two clicks, made as the second is released",
         [](EditFault& t) {
             t.SelectOutlines({1});
             t.Run(ID_MODIFY_MIRROR_COPY);
             t.view->OnLButtonDown(0, CPoint(300, 20));
             t.view->OnLButtonUp(0, CPoint(300, 20));
             t.view->OnLButtonDown(0, CPoint(300, 280));
         },
         [](EditFault& t) { t.view->OnLButtonUp(0, CPoint(300, 280)); }},
    };
    return cases;
}

TEST_F(EditFault, EveryFailedAllocationOfAnEditLeavesTheWholeStateAsItWas)
{
    WalkFaults(*this, StateCases());
}

TEST_F(EditFault, EveryEditCommandIsWholeOrNotAtAllUnderAFailedAllocation)
{
    WalkFaults(*this, CommandCases());
}

// The same edits where the memory wanted is more than the edit's reserve makes room for:
// the allocation fails in the edit's own code, which is left by its exception part-way,
// and everything is put back all the same.
TEST_F(EditFault, EveryFailedAllocationPastTheReserveLeavesTheWholeStateAsItWas)
{
    WalkFaults(*this, StateCases(), ScopedAllocationFault::kPastAnyReserve);
}

TEST_F(EditFault, EveryEditCommandIsWholeOrNotAtAllUnderAFailedAllocationPastTheReserve)
{
    WalkFaults(*this, CommandCases(), ScopedAllocationFault::kPastAnyReserve);
}
