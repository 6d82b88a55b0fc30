#include "document/QV518KDoc.h"
#include "model/NeedlePoint.h"
#include "model/Outline.h"
#include "model/StitchData.h"

#include <benchmark/benchmark.h>

#include <list>
#include <memory>

// The document's machine output at 1, 2 and 4 times a design of 50 outlines and
// 100,000 stitches. Every output to a machine, every count in the status bar and
// every printout builds the needle-point list, so both must grow linearly with the
// number of stitches: each benchmark reports its fitted complexity.

namespace {

constexpr int kOutlines = 50;
constexpr int kStitchesPerSize = 100000;

// Each outline a meander of rows 1000 stitches long, 40 model units per stitch and
// 12 units between rows, in a band of its own; colours alternate in pairs and the
// connections cycle through feed, stitch, running and baste, so every branch of the
// list's connection rules runs.
std::unique_ptr<CQV518KDoc> MakeDesign(int size)
{
    auto doc = std::make_unique<CQV518KDoc>();
    const int perOutline = kStitchesPerSize * size / kOutlines;
    for (int o = 0; o < kOutlines; ++o) {
        COutline outline;
        outline.m_DataType = COutline::kDataStitchOnly;
        outline.m_Color = static_cast<WORD>((o / 2) % 16);
        outline.m_Connection = static_cast<WORD>(1 + o % 4);
        outline.m_Property.m_RunningPitch = 30;
        outline.m_NeedlePoints.reserve(static_cast<std::size_t>(perOutline) + 1);
        const int bandTop = -30000 + o * 1200;
        for (int i = 0; i <= perOutline; ++i) {
            const int row = i / 1000;
            const int col = row % 2 == 0 ? i % 1000 : 999 - i % 1000;
            CNeedlePoint np;
            np.x = -20000 + 40 * col;
            np.y = bandTop + 12 * row;
            np.m_Color = outline.m_Color;
            np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
            if (i % 5000 == 0)
                np.m_CodeFlags = kCodeTack;
            outline.m_NeedlePoints.push_back(np);
        }
        outline.UpdateGeometry();
        doc->AddOutline(outline, false);
    }
    return doc;
}

void BuildNeedlePointList(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const auto doc = MakeDesign(size);
    std::size_t points = 0;
    for (auto _ : state) {
        std::list<CNeedlePoint> list;
        doc->BuildNeedlePointList(list);
        points = list.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
    state.SetComplexityN(size);
}

void BuildStitchDataArray(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const auto doc = MakeDesign(size);
    std::size_t records = 0;
    for (auto _ : state) {
        CStitchDataArray out;
        if (!doc->BuildStitchDataArray(out))
            state.SkipWithError("nothing converted");
        records = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["records"] = static_cast<double>(records);
    state.SetComplexityN(size);
}

} // namespace

#define QV_SIZES ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)

BENCHMARK(BuildNeedlePointList) QV_SIZES;
BENCHMARK(BuildStitchDataArray) QV_SIZES;
