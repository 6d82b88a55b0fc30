#include "document/formats/Dxf.h"
#include "document/formats/JoinStop.h"
#include "platform/DC.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

// How soon the Open dialog's thumbnail of a drawing ends once it is stopped: the preview
// (read, conversion, joins when asked, stitches, drawing) runs on a thread of its own as
// the dialog's thumbnail worker runs it, and its stop is set at moments drawn at random
// over the preview's own unstopped time; the time from the stop to the preview's return
// is its latency.
//   qv_dxf_stop_figure FILE [rounds [connect]]   (30 rounds, joined)
// Prints the unstopped time, then the worst latency, its median, and how many rounds
// took over 0.2 s. Random moments seldom fall in a short loop; every loop that asks its
// stop (document/formats/JoinStop.h) is stopped at its first, middle and last ask
// instead, the latency taken from the moment a watching thread sees the stop set:
//   qv_dxf_stop_figure --loops FILE [connect]
// Prints each loop's worst latency, and the worst of all.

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

// Every loop stopped at its first, middle and last ask, at the loops' own stride.
int StopEachLoop(const QString& path, const CDxfOpenSettings& settings)
{
    std::atomic<bool> stop{false};
    std::map<std::string, CJoinStopAt::SLoop> loops;
    {
        const CJoinStopAt counting(&stop, 0, kJoinStopStride);
        const Clock::time_point begin = Clock::now();
        Preview(path, settings, &stop);
        std::printf("unstopped: %.3f s, %zu asks\n", Seconds(Clock::now() - begin), counting.Asks());
        loops = counting.Loops();
    }
    double worst = 0.0;
    for (const auto& [name, loop] : loops) {
        double loopWorst = 0.0;
        for (const std::size_t at : {loop.first, loop.first + (loop.last - loop.first) / 2, loop.last}) {
            stop = false;
            std::atomic<bool> ended{false};
            Clock::time_point seen;
            // Sees the stop set on a processor of its own, as the dialog's thread would.
            std::thread watch([&] {
                while (!stop.load() && !ended.load()) {
                }
                seen = Clock::now();
            });
            Clock::time_point end;
            {
                const CJoinStopAt stopping(&stop, at, kJoinStopStride);
                Preview(path, settings, &stop);
                end = Clock::now();
            }
            ended = true;
            watch.join();
            if (stop.load())
                loopWorst = std::max(loopWorst, Seconds(end - seen));
        }
        std::printf("  %-28s %6zu asks: worst %.1f ms\n", name.c_str(), loop.asks, loopWorst * 1000.0);
        worst = std::max(worst, loopWorst);
    }
    std::printf("every loop stopped: worst %.1f ms\n", worst * 1000.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc > 2 && std::string(argv[1]) == "--loops") {
        CDxfOpenSettings settings;
        settings.connect = argc > 3 ? std::atoi(argv[3]) != 0 : true;
        return StopEachLoop(QString::fromLocal8Bit(argv[2]), settings);
    }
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
