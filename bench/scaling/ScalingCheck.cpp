#include "ScalingCheck.h"

#include "check/ProcessStatus.h"
#include "platform/FreeMemory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// What a read's first touches of code and data add, whatever its input (about 0.5 MiB):
// smaller 1x peaks are compared as if they were this large, so that noise fails no
// check, while a reader whose memory grows faster than its input still fails it.
constexpr long kLeastPeakKiB = 1024;

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Sets this process's peak resident size to what it holds now.
bool ResetPeakResidentSize()
{
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (refs == nullptr)
        return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}

struct ChildFigure
{
    double seconds = -1;
    long peakKiB = -1;
};

// Makes the input and reads it in a child, which reports the reader's processor time and
// the peak it rose to above what the process held as the read began.
bool RunInChild(const ScalingCase& readerCase, int scale, ChildFigure& figure)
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
        readerCase.prepare(scale);
        // What the making of the input freed goes back to the system, so the reader
        // cannot reuse it unseen, and the peak starts again from what is held now.
        platform::ReleaseFreeMemory();
        ChildFigure took;
        const long before = StatusKiB("VmRSS:");
        if (before >= 0 && ResetPeakResidentSize()) {
            const double start = ProcessorSeconds();
            readerCase.read();
            took.seconds = ProcessorSeconds() - start;
            const long peak = StatusKiB("VmHWM:");
            took.peakKiB = peak >= 0 ? std::max(peak - before, 0L) : -1;
        }
        const ssize_t written = write(fds[1], &took, sizeof took);
        _exit(written == static_cast<ssize_t>(sizeof took) && took.peakKiB >= 0 ? 0 : 1);
    }
    close(fds[1]);
    ChildFigure took;
    const ssize_t got = read(fds[0], &took, sizeof took);
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    if (got != static_cast<ssize_t>(sizeof took) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    figure = took;
    return true;
}

} // namespace

ScalingFigure MeasureScaling(const ScalingCase& readerCase, int scale, int runs)
{
    ScalingFigure figure;
    figure.cpuSeconds = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        ChildFigure child;
        if (!RunInChild(readerCase, scale, child)) {
            figure.cpuSeconds = -1;
            return figure;
        }
        figure.cpuSeconds = std::min(figure.cpuSeconds, child.seconds);
        figure.peakKiB = std::max(figure.peakKiB, child.peakKiB);
    }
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
    const double memory =
        static_cast<double>(tenPeak) / static_cast<double>(std::max(onePeak, kLeastPeakKiB));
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
