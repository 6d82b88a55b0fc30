#include "DxfOutlineDrawing.h"

#include "document/formats/Dxf.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdlib>

// Reading a DXF drawing into shapes as opening it does: the file read, its entities
// and the conversion with scale fitting, of a drawing named by QV_DXF_BENCH_FILE
// (bench/dxf_vs_ezdxf.py compares whole processes with ezdxf). Connecting a drawing's
// outlines automatically at 1,000, 4,000 and 16,000 entities.

namespace {

void BM_DxfReadToShapes(benchmark::State& state)
{
    const char* path = std::getenv("QV_DXF_BENCH_FILE");
    if (path == nullptr) {
        state.SkipWithError("QV_DXF_BENCH_FILE names no drawing");
        return;
    }
    std::size_t shapes = 0;
    for (auto _ : state) {
        CDXF dxf;
        if (dxf.ReadFile(QString::fromLocal8Bit(path)) < 0) {
            state.SkipWithError("the drawing cannot be read");
            return;
        }
        CShapeList list;
        double unit = 0.0125;
        if (dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, list) < 0) {
            state.SkipWithError("the drawing gives no shapes");
            return;
        }
        shapes = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["shapes"] = static_cast<double>(shapes);
}
BENCHMARK(BM_DxfReadToShapes)->Unit(benchmark::kMillisecond);

void BM_DxfConnectOutlines(benchmark::State& state)
{
    const std::vector<COutline> drawing = dxfbench::DrawingOutlines(static_cast<std::size_t>(state.range(0)));
    std::size_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<COutline> outlines = drawing;
        state.ResumeTiming();
        dxfbench::Connect(outlines);
        left = outlines.size();
        benchmark::DoNotOptimize(outlines);
    }
    state.counters["outlines"] = static_cast<double>(left);
}
BENCHMARK(BM_DxfConnectOutlines)->Arg(1'000)->Arg(4'000)->Arg(16'000)->Unit(benchmark::kMillisecond);

} // namespace
