#include "DrawScene.h"
#include "check/PairedThreadTime.h"
#include "platform/FileAccess.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

// A floor: fails (exit status 1) when drawing the benchmark scene through the drawing
// context (our raster) takes more than the given ratio (default 1.6) times a bare
// QPainter drawing the same points, both timed as PairedThreadTimes does. The ratio moves
// from 0.32 to 0.77 from one processor to another, so the limit keeps the drawing from
// growing twice as slow, not half as slow again: bench/count/DrawCount.cpp counts it.

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QGuiApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 1.6;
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
