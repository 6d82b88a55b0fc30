#include "DrawScene.h"

#include <benchmark/benchmark.h>

// Drawing one outline of 100,000 stitches into a full-HD view through the drawing
// context (what the editor does on every paint) beside a bare QPainter drawing the same
// points; the ctest check bench.DrawWithinQPainterRatio holds the first within 1.5
// times the second.

namespace {

void DrawStitchesThroughCDC(benchmark::State& state)
{
    QImage image = MakeSceneImage();
    for (auto _ : state) {
        DrawSceneThroughCDC(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kSceneStitches);
}

void DrawStitchesWithQPainter(benchmark::State& state)
{
    QImage image = MakeSceneImage();
    QPolygon polygon;
    for (auto _ : state) {
        DrawSceneWithQPainter(image, polygon);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kSceneStitches);
}

} // namespace

BENCHMARK(DrawStitchesThroughCDC)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawStitchesWithQPainter)->Unit(benchmark::kMillisecond);
