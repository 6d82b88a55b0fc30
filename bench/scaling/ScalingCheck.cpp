#include "ScalingCheck.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs `work` in a child; the child reports its processor time of `work` through a
// pipe and the parent reads the child's peak resident size from wait4.
bool RunInChild(const std::function<double()>& work, double& seconds, long& peakKiB)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        const double took = work();
        const ssize_t written = write(fds[1], &took, sizeof took);
        _exit(written == static_cast<ssize_t>(sizeof took) ? 0 : 1);
    }
    close(fds[1]);
    double took = -1;
    const ssize_t got = read(fds[0], &took, sizeof took);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    if (got != static_cast<ssize_t>(sizeof took) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    seconds = took;
    peakKiB = usage.ru_maxrss;
    return true;
}

} // namespace

ScalingFigure MeasureScaling(const ScalingCase& readerCase, int scale, int runs)
{
    ScalingFigure figure;
    figure.cpuSeconds = std::numeric_limits<double>::infinity();
    long baseline = 0;
    for (int run = 0; run < runs; ++run) {
        double seconds = 0;
        long peak = 0;
        if (RunInChild(
                [&] {
                    readerCase.prepare(scale);
                    return 0.0;
                },
                seconds, peak))
            baseline = std::max(baseline, peak);
        if (!RunInChild(
                [&] {
                    readerCase.prepare(scale);
                    const double start = ProcessorSeconds();
                    readerCase.read();
                    return ProcessorSeconds() - start;
                },
                seconds, peak)) {
            figure.cpuSeconds = -1;
            return figure;
        }
        figure.cpuSeconds = std::min(figure.cpuSeconds, seconds);
        figure.peakKiB = std::max(figure.peakKiB, peak - baseline);
    }
    figure.peakKiB = std::max(figure.peakKiB, 0L);
    return figure;
}

bool CheckLinearScaling(const ScalingCase& readerCase, double timeRatio, double memoryRatio)
{
    // Pairs of a 1x and a 10x child taken in turns (the 10x first in odd turns); the
    // time figure is the median of the pairs' ratios, so a spell of load on the machine
    // moves one pair, not the figure.
    constexpr int kTurns = 5;
    std::vector<double> ratios, ones, tens;
    long onePeak = 0;
    long tenPeak = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
        ScalingFigure one, ten;
        if (turn % 2 == 0) {
            one = MeasureScaling(readerCase, 1, 1);
            ten = MeasureScaling(readerCase, 10, 1);
        } else {
            ten = MeasureScaling(readerCase, 10, 1);
            one = MeasureScaling(readerCase, 1, 1);
        }
        if (one.cpuSeconds < 0 || ten.cpuSeconds < 0) {
            std::printf("%s: the reader's child process failed\n", readerCase.name.c_str());
            return false;
        }
        ones.push_back(one.cpuSeconds);
        tens.push_back(ten.cpuSeconds);
        ratios.push_back(ten.cpuSeconds / std::max(one.cpuSeconds, 0.02));
        onePeak = std::max(onePeak, one.peakKiB);
        tenPeak = std::max(tenPeak, ten.peakKiB);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double time = median(ratios);
    const double memory = static_cast<double>(tenPeak) / static_cast<double>(std::max(onePeak, 4096L));
    const bool ok = time <= timeRatio && memory <= memoryRatio;
    std::printf("%s: 1x %.3f s %ld KiB, 10x %.3f s %ld KiB; time x%.1f (median of %d pairs, %.1f-%.1f; "
                "limit %.0f), memory x%.1f (limit %.0f)%s\n",
                readerCase.name.c_str(), median(ones), onePeak, median(tens), tenPeak, time, kTurns,
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), timeRatio, memory, memoryRatio,
                ok ? "" : "  FAILED");
    std::fflush(stdout);
    return ok;
}

int RunScalingChecks(const std::vector<ScalingCase>& cases)
{
    bool ok = true;
    for (const ScalingCase& readerCase : cases)
        ok = CheckLinearScaling(readerCase) && ok;
    return ok ? 0 : 1;
}
