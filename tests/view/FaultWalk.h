#pragma once

// What the fault walks share (the view's, EditFaultTest.cpp, and the main frame's with its
// tool windows, ../frame/EditFaultFrameTest.cpp): the design's parts, the guard's boxes,
// and the judgement of one run of a command with one allocation refused.
#include "EditorStateSnapshot.h"
#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "platform/MemoryReserve.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "view/ViewStrings.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstddef>
#include <cstdio>
#include <new>
#include <vector>

namespace fault_walk {

// The edits' memory reserve while a walk runs: small. A walk's refused allocation goes on
// by the new-handler's call, not by the room the reserve makes, so the reserve's size is
// not what it checks; and nearly every run hands the reserve out, and making 8 MB again
// under the address sanitizer (its shadow poisoned and cleared, page by page) was most of
// a run's time. Within the sanitizer's small-block sizes.
inline constexpr std::size_t kWalkReserveBytes = std::size_t{64} << 10;

// A stitch-only outline of `points` needle points along model height y, `spacing` units
// apart from x0, the first a feed.
inline COutline Stitches(int y, std::size_t points, int x0, int spacing)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = 1;
    outline.m_NeedlePoints.resize(points);
    for (std::size_t i = 0; i < points; ++i) {
        CNeedlePoint& p = outline.m_NeedlePoints[i];
        p.x = x0 + static_cast<int>(i) * spacing;
        p.y = y;
        p.m_Color = 1;
        p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
    }
    outline.UpdateGeometry();
    return outline;
}

// Points of one outline as a click selects them: listed, each carrying its flag.
inline CSelectObject PointEntry(CQV518KDoc& doc, BYTE kind, WORD outline, CUIntArray indices)
{
    COutline& o = doc.m_Outlines.SelectionFlags(outline);
    for (const UINT i : indices)
        (kind == CSelectObject::kPunchPoints ? o.m_PunchPoints[i].selected : o.m_NeedlePoints[i].m_Selected) =
            1;
    CSelectObject entry(kind, outline);
    entry.m_pIndices = std::move(indices);
    return entry;
}

// The guard's box for a failed allocation: kIdsCommandFailed, or kIdsCommandFailedStepKept
// after the command made a step of its own.
inline QString FailedText(UINT id)
{
    return FormatMessageText(LoadViewString(id), {QString::fromLatin1(std::bad_alloc().what())});
}

// The history's versions in order: a refused command leaves the very ones, the one that
// could be redone with them.
inline std::vector<const CDesignVersion*> Versions(const CQV518KDoc& doc)
{
    std::vector<const CDesignVersion*> versions;
    for (int n = 1; n <= doc.HistorySize(); ++n)
        versions.push_back(&doc.HistoryVersion(n));
    return versions;
}

// One command's walk: each run judged, then the whole.
class CWalk
{
public:
    CWalk(const char* name, long count) : m_name(name), m_count(count) {}

    // A run that left the command into Qt's code.
    void Escaped(long k, const std::string& what)
    {
        ++m_changed;
        ADD_FAILURE() << "allocation " << k << " of " << m_count
                      << ": an exception left the command into Qt's code: " << what;
    }

    // Judges the run with allocation k refused. `refused`: that allocation came; `takenIn`:
    // the command went on without the guard's box. Unhindered, it is as the command makes
    // it (done). A failure taken in (a drawing's guard, a probe of the commands, the
    // edit's reserve) leaves the command whole, or, where `mayEndUnmade`, not made; only
    // the command states may differ. A failure after a step of the command's own keeps
    // that step and says so. Any other leaves everything as before, the very versions of
    // the history, with the one box: true then, for the caller's own checks of it.
    bool Judge(long k, bool refused, bool takenIn, const std::vector<CMessageBoxRecorder::Box>& boxes,
               const editor_state::SEditorState& before, const editor_state::SEditorState& done,
               const editor_state::SEditorState& after, const std::vector<const CDesignVersion*>& history,
               const CQV518KDoc& doc, bool mayEndUnmade = true)
    {
        if (!refused) {
            // This run made fewer allocations than the counted one (a container's room left
            // by an earlier run): it ran unhindered.
            ++m_unreached;
            EXPECT_TRUE(takenIn) << "allocation " << k;
            EXPECT_TRUE(editor_state::SameEditorState(done, after)) << "allocation " << k;
            return false;
        }
        if (takenIn) {
            ++m_takenIn;
            editor_state::SEditorState made = after;
            made.commands = done.commands;
            editor_state::SEditorState unmade = after;
            unmade.commands = before.commands;
            EXPECT_TRUE(editor_state::SameEditorState(done, made) ||
                        (mayEndUnmade && editor_state::SameEditorState(before, unmade)))
                << "allocation " << k << ": " << editor_state::SameEditorState(done, made).message();
            return false;
        }
        if (boxes.size() == 1 && boxes[0].text == FailedText(kIdsCommandFailedStepKept)) {
            EXPECT_TRUE(editor_state::SameOutlines(done.outlines, after.outlines)) << "allocation " << k;
            EXPECT_EQ(after.snapshots, done.snapshots) << "allocation " << k;
            EXPECT_EQ(after.undoIndex, done.undoIndex) << "allocation " << k;
            return false;
        }
        const ::testing::AssertionResult same = editor_state::SameEditorState(before, after);
        if (!same) {
            ++m_changed;
            ADD_FAILURE() << "allocation " << k << " of " << m_count << ": " << same.message();
            return false;
        }
        EXPECT_TRUE(editor_state::SameTemplate(before, after)) << "allocation " << k;
        EXPECT_EQ(Versions(doc), history)
            << "allocation " << k << ": the very versions, the one to be redone with them";
        EXPECT_EQ(boxes.size(), 1u) << "allocation " << k;
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].text, FailedText(kIdsCommandFailed)) << "allocation " << k;
        }
        return true;
    }

    // The walk's figures, and the whole judged: most runs fail where they were meant to,
    // none left the state changed.
    void End() const
    {
        std::printf("%s: %ld allocations, %d failures taken in, %ld not made\n", m_name, m_count, m_takenIn,
                    m_unreached);
        EXPECT_LE(m_unreached * 2, m_count) << "most runs fail where they were meant to";
        EXPECT_EQ(m_changed, 0) << "failed allocations that left the state changed or ended in Qt's code";
    }

private:
    const char* m_name;
    long m_count;
    int m_changed = 0;
    int m_takenIn = 0;
    long m_unreached = 0;
};

} // namespace fault_walk
