#include "document/formats/Dxf.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdlib>

// Reading a DXF drawing into shapes as opening it does: the file read, its entities
// and the conversion with scale fitting. The drawing is named by QV_DXF_BENCH_FILE;
// bench/dxf_vs_ezdxf.py makes one of 50,000 entities and compares with ezdxf.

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

} // namespace
