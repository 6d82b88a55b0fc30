#include "../DrawScene.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>

// Fails (exit status 1) when drawing the benchmark scene through the drawing context
// takes more than the given ratio (default 1.5) times a bare QPainter drawing the same
// points. Each side is timed as the best of three runs of five drawings, after one
// drawing to warm up.

namespace {

constexpr int kRuns = 3;
constexpr int kDrawingsPerRun = 5;

template <typename Draw> double BestMillisecondsPerDrawing(Draw&& draw)
{
    draw();
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kDrawingsPerRun; ++i)
            draw();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / kDrawingsPerRun);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 1.5;
    QImage image = MakeSceneImage();
    QPolygon polygon;
    const double qt = BestMillisecondsPerDrawing([&] { DrawSceneWithQPainter(image, polygon); });
    const double cdc = BestMillisecondsPerDrawing([&] { DrawSceneThroughCDC(image); });
    const double ratio = cdc / qt;
    std::printf("100000 stitches into 1920 x 1080: CDC %.2f ms, QPainter %.2f ms, ratio %.2f (limit %.2f)\n",
                cdc, qt, ratio, limit);
    return ratio <= limit ? 0 : 1;
}
