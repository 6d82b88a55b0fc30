#include "check/PairedThreadTime.h"
#include "platform/FileAccess.h"
#include "view/ViewRepaintScene.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

// Fails (exit status 1) when moving every outline of a design of 100,000 stitches with
// the editing engine (MoveSelection by a vector: each outline moved on a copy, range
// checked, its bounds and hit lines recomputed, no stitches generated) takes more than
// the given ratio (default 2.2) times a plain loop adding the same offset to the same
// punch and needle points, timed in one run as PairedThreadTimes does. Both sides move
// back and forth in turns, so every run starts from the same design.

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 2.2;

    ViewRepaintScene scene; // 100,000 stitches
    CQV518KView& view = *scene.view;
    CQV518KDoc& doc = scene.doc;
    view.m_Selecter.m_aSelection.clear();
    size_t stitches = 0;
    for (size_t i = 0; i < doc.m_Outlines.size(); ++i) {
        view.m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, static_cast<WORD>(i));
        stitches += doc.m_Outlines[i]->m_NeedlePoints.size();
    }
    const CPoint first = doc.m_Outlines.front()->m_NeedlePoints.front();

    // One view unit is two model units.
    int engineSign = 1;
    bool moved = true;
    const auto engine = [&] {
        moved = view.m_DataEditor.MoveSelection(true, false, 0, 0, engineSign, engineSign) && moved;
        engineSign = -engineSign;
    };
    int loopSign = 1;
    const auto loop = [&] {
        const int d = 2 * loopSign;
        for (const auto& outline : doc.m_Outlines) {
            for (CPunchPoint& p : outline->m_PunchPoints) {
                p.x += d;
                p.y += d;
            }
            for (CNeedlePoint& p : outline->m_NeedlePoints) {
                p.x += d;
                p.y += d;
            }
        }
        loopSign = -loopSign;
    };
    // The warm-up and the timed rounds make an even number of calls of each side:
    // everything is back where it started.
    constexpr int kCallsPerRound = 10;
    static_assert((kWarmUpRounds + kTimedRounds) * kCallsPerRound % 2 == 0);
    const ThreadTimes times = PairedThreadTimes(engine, loop, kCallsPerRound);
    const CPoint back = doc.m_Outlines.front()->m_NeedlePoints.front();
    if (!moved || back != first) {
        std::printf("the selection was not moved (or not back)\n");
        return 1;
    }
    const double ratio = times.ratio;
    std::printf("moving every outline of a design of %zu stitches, thread processor time: %.3f ms; a plain "
                "loop adding the offset %.3f ms; ratio %.2f (limit %.2f)\n",
                stitches, times.first, times.second, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
