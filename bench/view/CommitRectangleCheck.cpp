#include "check/PairedThreadTime.h"
#include "platform/FileAccess.h"
#include "view/ViewRepaintScene.h"

#include <QApplication>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Fails (exit status 1) when committing a drawn rectangle into the editor view showing
// a design of 100,000 stitches (the template filled and generated, the outline added
// and drawn at once, the undo snapshot of the whole design, the tool windows told)
// takes more than the given ratio (default 1.1) times a plain deep copy of the design's
// outlines (their punch-point and needle-point vectors copied) and one read of every
// copied needle point, timed in one run as PairedThreadTimes does. Each side frees what
// it made before its next run. Every commit snapshots the whole document and the status
// bar counts it again, so the two must cost no more than copying what it holds and
// reading it once.

namespace {

// The rectangle's records as the rubber band hands them over (model units).
CPunchPointArray CommitRectangle()
{
    return {CPunchPoint(-2000, -2000, PP_START), CPunchPoint(2000, -2000, PP_LINE),
            CPunchPoint(2000, 1000, PP_LINE), CPunchPoint(-2000, 1000, PP_LINE),
            CPunchPoint(0, 0, PP_CLOSING_LINE)};
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    // Freed blocks stay in the heap for the next round, on both sides: otherwise the
    // heap's moving threshold for mapping large blocks afresh decides, run by run,
    // which side pays page faults for its copies, and that is not the work compared.
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 1.1;

    ViewRepaintScene scene; // 100,000 stitches at fit-to-window zoom
    CQV518KView& view = *scene.view;
    CQV518KDoc& doc = scene.doc;
    view.viewport()->grab();
    view.m_ToolState.m_ToolMode = CToolState::kModeDrawing;
    view.m_ToolState.m_InputKind = CToolState::kInputShape;
    view.m_ToolState.m_ShapeKind = CToolState::kShapeRectangle;
    view.m_OpenOutline = false;
    const size_t outlines = doc.m_Outlines.size();
    size_t stitches = 0;
    for (const auto& outline : doc.m_Outlines)
        stitches += outline->m_NeedlePoints.size();

    bool committed = true;
    const auto commit = [&] {
        CPunchPointArray points = CommitRectangle();
        view.CommitShapePoints(points);
        committed = committed && doc.m_Outlines.size() == outlines + 1;
        // Back to the design and the undo history as they were, so every run commits
        // into the same design and, like the copy below, frees what it made.
        doc.m_Outlines.pop_back();
        doc.m_UndoStocks.pop_back();
        --doc.m_UndoIndex;
    };
    std::vector<CPunchPointArray> punchCopies;
    std::vector<CNeedlePointArray> needleCopies;
    // What the read counts goes to memory the compiler must write, so the read is kept.
    volatile std::size_t counted = 0;
    const auto copy = [&] {
        punchCopies.clear();
        needleCopies.clear();
        punchCopies.reserve(doc.m_Outlines.size());
        needleCopies.reserve(doc.m_Outlines.size());
        for (const auto& outline : doc.m_Outlines) {
            punchCopies.push_back(outline->m_PunchPoints);
            needleCopies.push_back(outline->m_NeedlePoints);
        }
        // One read of every point, as the status bar counts the design after a change.
        std::size_t stitches = 0;
        for (const CNeedlePointArray& needles : needleCopies)
            for (const CNeedlePoint& p : needles)
                stitches += (p.m_CodeFlags & kCodeTrim) == 0 ? 1 : 0;
        counted = stitches;
    };
    const ThreadTimes times = PairedThreadTimes(commit, copy, 10);
    if (!committed) {
        std::printf("the rectangle was not committed\n");
        return 1;
    }
    const double ratio = times.ratio;
    std::printf(
        "committing a rectangle into a design of %zu stitches, thread processor time: %.3f ms; a deep copy "
        "of its outlines %.3f ms; ratio %.2f (limit %.2f)\n",
        stitches, times.first, times.second, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
