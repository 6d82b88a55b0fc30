#include "DrawScene.h"
#include "check/PairedThreadTime.h"
#include "platform/FileAccess.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

// Fails (exit status 1) when drawing the benchmark scene through the drawing context
// takes more than the given ratio (default 0.45) times a bare QPainter drawing the same
// points, both timed as PairedThreadTimes does.

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QGuiApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 0.45;
    QImage image = MakeSceneImage();
    QPolygon polygon;
    const ThreadTimes times = PairedThreadTimes([&] { DrawSceneThroughCDC(image); },
                                                [&] { DrawSceneWithQPainter(image, polygon); });
    const double cdc = times.first;
    const double qt = times.second;
    const double ratio = times.ratio;
    std::printf("100000 stitches into 1920 x 1080, thread processor time: CDC %.2f ms, QPainter %.2f ms, "
                "ratio %.2f (limit %.2f)\n",
                cdc, qt, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
