#pragma once

#include "document/QV518KDoc.h"

#include <atomic>
#include <cstddef>
#include <future>
#include <memory>
#include <vector>

// The undo history restarted with one snapshot of the present state, as a save leaves
// it. Made before the design is written, it starts helper threads on the snapshot's
// work, in runs that any thread may take: copying the outlines, and for each outline
// either checking, run of points by run, that the snapshot at the index still holds its
// needle points as they are (then they are taken over, not packed again), or packing
// them. The work only reads the outlines, as the writer does, and nothing changes them
// meanwhile. Finish, on the saving thread once the file is written, takes the runs left,
// waits for the helpers' last ones, packs what the check found changed and makes the
// snapshot the only one. Ended without Finish (the write failed), it stops the helpers,
// waits for them and leaves the history as it was.
class CQV518KDoc::CUndoRestart
{
public:
    // With helpers false, all the work is left to Finish.
    CUndoRestart(CQV518KDoc& doc, bool helpers);
    ~CUndoRestart();
    CUndoRestart(const CUndoRestart&) = delete;
    CUndoRestart& operator=(const CUndoRestart&) = delete;

    void Finish();

private:
    struct Run
    {
        enum Kind
        {
            kCopy,  // every outline copied without its needle points
            kCheck, // points [first, last) of an outline against the source's
            kPack   // an outline's points packed
        } kind;
        std::size_t outline = 0;
        std::size_t first = 0;
        std::size_t last = 0;
    };
    // Takes runs until none is left (or the restart is stopped).
    void TakeRuns();
    void Do(const Run& run);

    CQV518KDoc& m_Doc;
    const CDataStock* m_Source;
    std::vector<Run> m_Runs;
    std::atomic<std::size_t> m_Next{0};
    std::atomic<bool> m_Stop{false};
    // Per outline: a check found a point the source does not hold as it is, or there
    // was nothing to check against (then m_Packed: a run packs it).
    std::unique_ptr<std::atomic<bool>[]> m_Changed;
    std::vector<bool> m_Packed;
    COutlineArray m_Copies;
    std::vector<CPackedNeedlePoints> m_Packs;
    std::vector<std::future<void>> m_Helpers;
};
