#include "DxfDrawingWriter.h"
#include "DxfOutlineDrawing.h"

#include "document/formats/Dxf.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>

// Reading a DXF drawing into shapes as opening it does: the file read, its entities
// and the conversion with scale fitting, of the drawing named by QV_DXF_BENCH_FILE or
// else of a drawing of 100,000 entities of the usual mix written for the run
// (bench/dxf_vs_ezdxf.py compares whole processes with ezdxf). Connecting a drawing's
// outlines automatically at 1,000, 4,000 and 16,000 entities, and one chain of 2,000
// and 20,000 lines.

namespace {

// The drawing to read: QV_DXF_BENCH_FILE's, else one written once into a folder that
// lives as long as the program.
QString BenchDrawing()
{
    if (const char* named = std::getenv("QV_DXF_BENCH_FILE"); named != nullptr && *named != '\0')
        return QString::fromLocal8Bit(named);
    static const auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return {};
    const QString path = folder->filePath(QStringLiteral("mixed.dxf"));
    static const bool written = [&] {
        dxfbench::WriteMixedDrawing(path.toStdString(), 100'000, 1.3);
        return true;
    }();
    (void)written;
    return path;
}

void BM_DxfReadToShapes(benchmark::State& state)
{
    const QString path = BenchDrawing();
    if (path.isEmpty()) {
        state.SkipWithError("no folder for the drawing");
        return;
    }
    std::size_t shapes = 0;
    for (auto _ : state) {
        CDXF dxf;
        if (dxf.ReadFile(path) < 0) {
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

void BM_DxfConnectChain(benchmark::State& state)
{
    const std::vector<COutline> chain = dxfbench::ChainOutlines(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<COutline> outlines = chain;
        state.ResumeTiming();
        dxfbench::Connect(outlines);
        if (outlines.size() != 1) {
            state.SkipWithError("the chain did not become one outline");
            return;
        }
        benchmark::DoNotOptimize(outlines);
    }
}
BENCHMARK(BM_DxfConnectChain)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

} // namespace
