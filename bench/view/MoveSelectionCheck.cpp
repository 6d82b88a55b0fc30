#include "check/PairedThreadTime.h"
#include "model/PlaneGeometry.h"
#include "platform/FileAccess.h"
#include "view/ViewRepaintScene.h"

#include <QApplication>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Fails (exit status 1) when moving every outline of a design of 100,000 stitches with
// the editing engine (MoveSelection by a vector: each outline moved on a copy, range
// checked, its bounds and hit lines recomputed, no stitches generated) takes more than
// the given ratio times the least a move of the same points must do: a plain loop
// adding the same offset to the same punch and needle points, checking each against the
// model's range and keeping each outline's needle bounds, timed in one run as
// PairedThreadTimes does. Both sides move back and forth in turns, so every run starts
// from the same design. The yardstick does the engine's kind of arithmetic: a loop that
// only added the offset would answer a busy machine's shared processor core otherwise
// than the engine does, and move the ratio with the load.

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 1.2;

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
    bool loopInRange = true;
    std::vector<CRect> loopBounds(doc.m_Outlines.size());
    const auto loop = [&] {
        const int d = 2 * loopSign;
        bool inRange = true;
        size_t k = 0;
        for (const auto& outline : doc.m_Outlines) {
            for (CPunchPoint& p : outline->m_PunchPoints) {
                p.x += d;
                p.y += d;
                inRange = IsModelPointInRange(p.x, p.y) && inRange;
            }
            CRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
            for (CNeedlePoint& p : outline->m_NeedlePoints) {
                const std::int64_t x = static_cast<std::int64_t>(p.x) + d;
                const std::int64_t y = static_cast<std::int64_t>(p.y) + d;
                inRange &= static_cast<std::uint64_t>(x + 32768) <= 65535 &&
                           static_cast<std::uint64_t>(y + 32768) <= 65535;
                p.x = static_cast<int>(x);
                p.y = static_cast<int>(y);
                r.left = std::min(r.left, p.x);
                r.top = std::min(r.top, p.y);
                r.right = std::max(r.right, p.x);
                r.bottom = std::max(r.bottom, p.y);
            }
            loopBounds[k++] = r;
        }
        loopSign = -loopSign;
        loopInRange = loopInRange && inRange;
    };
    // The warm-up and the timed rounds make an even number of calls of each side:
    // everything is back where it started.
    constexpr int kCallsPerRound = 10;
    static_assert((kWarmUpRounds + kTimedRounds) * kCallsPerRound % 2 == 0);
    const ThreadTimes times = PairedThreadTimes(engine, loop, kCallsPerRound);
    const CPoint back = doc.m_Outlines.front()->m_NeedlePoints.front();
    if (!moved || !loopInRange || back != first) {
        std::printf("the selection was not moved (or not back)\n");
        return 1;
    }
    const double ratio = times.ratio;
    std::printf("moving every outline of a design of %zu stitches, thread processor time: %.3f ms; a plain "
                "loop adding the offset, checking the range and keeping the bounds %.3f ms; ratio %.2f "
                "(limit %.2f)\n",
                stitches, times.first, times.second, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
