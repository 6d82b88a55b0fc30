#include "check/PairedThreadTime.h"
#include "platform/FileAccess.h"
#include "view/ViewRepaintScene.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

// A floor: fails (exit status 1) when a full repaint of the editor view showing 100,000
// stitches at fit-to-window zoom takes more than the given ratio (default 2.6) times a
// bare QPainter drawing the same device points, both timed as PairedThreadTimes does.
// The ratio moves from 0.47 to 1.26 by the processor and its state; the repaint's own
// drawing is counted (bench/count/DrawCount.cpp).

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 2.6;
    ViewRepaintScene scene;
    const ThreadTimes times =
        PairedThreadTimes([&] { scene.RepaintView(); }, [&] { scene.DrawWithQPainter(); });
    const double view = times.first;
    const double qt = times.second;
    const double ratio = times.ratio;
    // Both sides must have drawn the stitches: about as many pixels each.
    const auto inked = [](const QImage& image) {
        long n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        return n;
    };
    const long viewInk = inked(scene.windowPixels);
    const long qtInk = inked(scene.target);
    std::printf("pixels drawn: view %ld, QPainter %ld\n", viewInk, qtInk);
    if (qtInk == 0 || viewInk < qtInk / 2) {
        std::printf("the view did not draw the stitches\n");
        return 1;
    }
    std::printf("view repaint of 100000 stitches at fit to window (1920 x 1080), thread processor time: view "
                "%.2f ms, QPainter %.2f ms, ratio %.2f (limit %.2f)\n",
                view, qt, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
