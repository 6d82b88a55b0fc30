/*
 * Times repaints of one shared scene through the view and with a bare QPainter, for comparison.
 */
#include "view/ViewRepaintScene.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

ViewRepaintScene& Scene()
{
    // Static because QApplication refers to argc and argv throughout its life.
    static int argc = 1;
    static char name[] = "qv_bench";
    static char* argv[] = {name, nullptr};
    // Never deleted, so it outlives the static scene.
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
    static ViewRepaintScene scene;
    return scene;
}

void BM_ViewRepaint100k(benchmark::State& state)
{
    ViewRepaintScene& scene = Scene();
    for (auto _ : state)
        scene.RepaintView();
}
BENCHMARK(BM_ViewRepaint100k)->Unit(benchmark::kMillisecond);

void BM_ViewRepaint100kBareQPainter(benchmark::State& state)
{
    // Fetched before the loop, so a scene first built here stays untimed.
    ViewRepaintScene& scene = Scene();
    for (auto _ : state)
        scene.DrawWithQPainter();
}
BENCHMARK(BM_ViewRepaint100kBareQPainter)->Unit(benchmark::kMillisecond);

} // namespace
