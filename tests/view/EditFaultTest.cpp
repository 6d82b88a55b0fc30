#include "EditorStateSnapshot.h"
#include "ToolViewFixture.h"
#include "support/AllocationFault.h"

#include "view/CommandGuard.h"
#include "view/EditTransaction.h"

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

struct EditFault : ToolViewFixture
{
    // Outline 0 a short line, 1 a vee, 2 a path of three lines, 3 and 4 stitch data; all
    // sewn. The history holds two snapshots with the first the current one (a state can
    // be redone), the design unmodified, the mode Select.
    void Build()
    {
        view->m_Selecter.ClearSelection(false);
        doc.m_Outlines.clear();
        doc.m_Outlines.push_back(std::make_unique<COutline>(ToolPath({{-8000, 0}, {-7200, 0}}, true, doc)));
        doc.m_Outlines.push_back(
            std::make_unique<COutline>(ToolPath({{-8000, 4000}, {-7200, 4800}, {-6400, 4000}}, true, doc)));
        doc.m_Outlines.push_back(
            std::make_unique<COutline>(ToolPath({{-4000, 0}, {-2000, 0}, {0, 0}, {2000, 0}}, true, doc)));
        doc.m_Outlines.push_back(std::make_unique<COutline>(Stitches(-6000, 6)));
        doc.m_Outlines.push_back(std::make_unique<COutline>(Stitches(-5000, 6, 2400)));
        doc.DeleteUndoStocks();
        doc.PushUndoStock();
        doc.PushUndoStock();
        doc.m_UndoIndex = 1;
        doc.SetModifiedFlag(false);
        view->m_AutoGenerate = true;
        view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view->m_SetState.Update(ID_TOOL_SELECT);
    }
    // A stitch-only outline of `points` needle points along model height y, 100 units
    // apart from x0, the first a feed.
    static COutline Stitches(int y, std::size_t points, int x0 = 0)
    {
        COutline outline;
        outline.m_DataType = COutline::kDataStitchOnly;
        outline.m_Color = 1;
        outline.m_NeedlePoints.resize(points);
        for (std::size_t i = 0; i < points; ++i) {
            CNeedlePoint& p = outline.m_NeedlePoints[i];
            p.x = x0 + static_cast<int>(i) * 100;
            p.y = y;
            p.m_Color = 1;
            p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        }
        outline.UpdateGeometry();
        return outline;
    }
    void SelectOutlines(std::initializer_list<WORD> outlines)
    {
        view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view->m_Selecter.m_aSelection.clear();
        for (const WORD i : outlines)
            view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, i);
        view->m_SetState.Update(ID_TOOL_SELECT);
    }
    // Points of one outline as a click selects them: listed, each carrying its flag.
    CSelectObject PointEntry(BYTE kind, WORD outline, CUIntArray indices)
    {
        COutline& o = *doc.m_Outlines[outline];
        for (const UINT i : indices)
            (kind == CSelectObject::kPunchPoints ? o.m_PunchPoints[i].selected
                                                 : o.m_NeedlePoints[i].m_Selected) = 1;
        CSelectObject entry(kind, outline);
        entry.m_pIndices = std::move(indices);
        return entry;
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
};

struct SFaultCase
{
    const char* name;
    std::function<void(EditFault&)> select;
    std::function<void(EditFault&)> edit;
};

} // namespace

TEST_F(EditFault, EveryFailedAllocationOfAnEditLeavesTheWholeStateAsItWas)
{
    // The guard's box for a failed allocation.
    QString told;
    {
        CMessageBoxRecorder probe;
        RunCommandGuarded([] { throw std::bad_alloc(); });
        ASSERT_EQ(probe.Boxes().size(), 1u);
        told = probe.Boxes()[0].text;
    }
    const auto drag = [](CPoint delta) {
        return [delta](EditFault& t) { t.view->DropDraggedPoints(delta); };
    };
    const SFaultCase cases[] = {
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
             CEditTransaction edit(*t.view);
             if (t.view->m_DataEditor.GenerateByStitchNumber(1, 2, 6, &edit))
                 edit.Accept();
         }},
        {"a vee's corner dragged", [](EditFault& t) { t.SelectPoints(CSelectObject::kPunchPoints, 1, {1}); },
         drag(CPoint(40, 30))},
        {"needle points dragged",
         [](EditFault& t) {
             t.SelectPoints(CSelectObject::kNeedlePoints, 3, {1, 2});
         },
         drag(CPoint(-20, 10))},
    };
    for (const SFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run starts alike: the paints the last one asked for done.
        const auto prepare = [&] {
            Build();
            c.select(*this);
            QCoreApplication::processEvents();
            boxes.Clear();
        };
        // Once unhindered, to see that it changes the design and takes a snapshot, and
        // once more counting its allocations.
        prepare();
        const editor_state::SEditorState start(*view);
        ASSERT_TRUE(Guarded(c.edit));
        ASSERT_TRUE(boxes.Boxes().empty());
        ASSERT_FALSE(editor_state::SameOutlines(start.outlines, editor_state::SEditorState(*view).outlines));
        ASSERT_EQ(doc.m_UndoStocks.size(), 2u) << "the redo state dropped, the edit's snapshot taken";
        ASSERT_TRUE(doc.IsModified());
        const editor_state::SEditorState done(*view);
        prepare();
        long count = 0;
        {
            const ScopedAllocationFault counting;
            Guarded(c.edit);
            count = counting.Count();
        }
        ASSERT_GT(count, 0);
        int changed = 0;
        int absorbed = 0;
        long unreached = 0;
        for (long k = 1; k <= count; ++k) {
            prepare();
            const editor_state::SEditorState before(*view);
            std::vector<const CDataStock*> history;
            for (const auto& s : doc.m_UndoStocks)
                history.push_back(s.get());
            bool refused = false;
            bool completed = false;
            {
                const ScopedAllocationFault fault(k);
                completed = Guarded(c.edit);
                refused = fault.Refused();
            }
            const editor_state::SEditorState after(*view);
            if (!refused) {
                // This run made fewer allocations than the counted one (a container's room
                // left by an earlier run): it ran unhindered.
                ++unreached;
                EXPECT_TRUE(completed) << "allocation " << k;
                EXPECT_TRUE(editor_state::SameEditorState(done, after)) << "allocation " << k;
                continue;
            }
            if (completed) {
                // Refused where the failure is taken in: inside a drawing, whose guard
                // reports it, or a probe of whether a command can be chosen (a smoothing
                // tried on a copy), which then says no. The edit goes on and is made
                // whole; only such a command's state may differ.
                ++absorbed;
                editor_state::SEditorState made = after;
                made.commands = done.commands;
                EXPECT_TRUE(editor_state::SameEditorState(done, made)) << "allocation " << k;
                continue;
            }
            const ::testing::AssertionResult same = editor_state::SameEditorState(before, after);
            if (!same) {
                ++changed;
                ADD_FAILURE() << "allocation " << k << " of " << count << ": " << same.message();
                continue;
            }
            // The very snapshots, the one that could be redone with them.
            std::vector<const CDataStock*> now;
            for (const auto& s : doc.m_UndoStocks)
                now.push_back(s.get());
            EXPECT_EQ(now, history) << "allocation " << k;
            ASSERT_EQ(boxes.Boxes().size(), 1u) << "allocation " << k;
            EXPECT_EQ(boxes.Boxes()[0].text, told) << "allocation " << k;
        }
        std::printf("%s: %ld allocations, %d failures taken in, %ld not made\n", c.name, count, absorbed,
                    unreached);
        EXPECT_LE(unreached * 2, count) << "most runs fail where they were meant to";
        EXPECT_EQ(changed, 0) << "failed allocations that left the state changed";
    }
}
