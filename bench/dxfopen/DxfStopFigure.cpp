#include "document/formats/Dxf.h"
#include "platform/DC.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

// How soon the Open dialog's thumbnail of a drawing ends once it is stopped: the preview
// (read, conversion, joins when asked, stitches, drawing) runs on a thread of its own as
// the dialog's thumbnail worker runs it, and its stop is set at moments drawn at random
// over the preview's own unstopped time; the time from the stop to the preview's return
// is its latency.
//   qv_dxf_stop_figure FILE [rounds [connect]]   (30 rounds, joined)
// Prints the unstopped time, then the worst latency, its median, and how many rounds
// took over 0.2 s.

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

int Preview(const QString& path, const CDxfOpenSettings& settings, const std::atomic<bool>* stop)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(image);
    return CDXF::DrawPreview(path, &dc, 0, 0, 64, 64, settings, stop);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: qv_dxf_stop_figure FILE [rounds [connect]]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 30;
    CDxfOpenSettings settings;
    settings.connect = argc > 3 ? std::atoi(argv[3]) != 0 : true;

    const Clock::time_point begin = Clock::now();
    const int drawn = Preview(path, settings, nullptr);
    const double whole = Seconds(Clock::now() - begin);
    std::printf("unstopped: %.3f s (preview %d)\n", whole, drawn);

    std::mt19937 random(12345);
    std::uniform_real_distribution<double> at(0.0, whole);
    std::vector<double> latencies;
    int stoppedEarly = 0;
    for (int round = 0; round < rounds; ++round) {
        std::atomic<bool> stop{false};
        std::atomic<bool> ended{false};
        Clock::time_point end;
        std::thread worker([&] {
            Preview(path, settings, &stop);
            end = Clock::now();
            ended.store(true);
        });
        const double moment = at(random);
        std::this_thread::sleep_for(std::chrono::duration<double>(moment));
        const Clock::time_point stopped = Clock::now();
        stop.store(true);
        worker.join();
        if (end < stopped) {
            ++stoppedEarly; // ended before its stop: no latency to take
            continue;
        }
        latencies.push_back(Seconds(end - stopped));
        if (latencies.back() > 0.2)
            std::printf("  stopped at %.3f s: ended %.1f ms later\n", moment, latencies.back() * 1000.0);
    }
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty()) {
        std::printf("every round ended before its stop\n");
        return 0;
    }
    const auto over = std::count_if(latencies.begin(), latencies.end(), [](double s) { return s > 0.2; });
    std::printf("stopped %zu rounds (%d ended first): worst %.1f ms, median %.1f ms, over 0.2 s: %ld\n",
                latencies.size(), stoppedEarly, latencies.back() * 1000.0,
                latencies[latencies.size() / 2] * 1000.0, static_cast<long>(over));
    return 0;
}
