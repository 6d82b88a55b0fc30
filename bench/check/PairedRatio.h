#pragma once

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

// Timing of a check that holds a measured side against its yardstick in one warm
// process: rounds of one call of each side, taken in turns (the yardstick first in even
// rounds, the measured side first in odd ones, so neither always meets the caches the
// other left), and the figure is the median of the rounds' ratios. A slow spell of a
// loaded machine falls on one round, or on both sides of it alike, and moves neither the
// median nor the sides against each other; the best of each side instead would take each
// side's luckiest moment, which need not be the same moment.
//
// A side is a callable that runs its work once and gives its time in milliseconds, or a
// negative number when the work failed; it times only the work (SideMilliseconds), so
// whatever it makes ready or frees around it is not counted.

// Processor time (user and system) of the calling thread, in milliseconds: other
// programs sharing the processors do not add to it.
inline double ThreadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Processor time of the whole process, every thread, in milliseconds: for work that
// may hand part of itself to a helper thread.
inline double ProcessCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Milliseconds of `clock` that one call of work takes; negative when it returns false.
template <typename Clock, typename Work> double SideMilliseconds(Clock clock, Work&& work)
{
    const double start = clock();
    const bool ok = work();
    const double took = clock() - start;
    return ok ? took : -1.0;
}

inline double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct PairedRatios
{
    std::vector<double> ratios;     // measured / yardstick, one a round, in round order
    std::vector<double> measuredMs; // each side's time of each round
    std::vector<double> yardstickMs;
    bool failed = false; // a side's work failed

    double Median() const { return MedianOf(ratios); }
    double Lowest() const { return ratios.empty() ? 0.0 : *std::min_element(ratios.begin(), ratios.end()); }
    double Highest() const { return ratios.empty() ? 0.0 : *std::max_element(ratios.begin(), ratios.end()); }
    double MeasuredMedianMs() const { return MedianOf(measuredMs); }
    double YardstickMedianMs() const { return MedianOf(yardstickMs); }
    // "median 1.12 (1.05-1.20 over 15 rounds)"
    void Print(std::FILE* out = stdout) const
    {
        std::fprintf(out, "median %.2f (%.2f-%.2f over %zu rounds)", Median(), Lowest(), Highest(),
                     ratios.size());
    }
};

// `warmUps` untimed rounds of both sides, then `rounds` timed ones in turns.
template <typename Measured, typename Yardstick>
PairedRatios PairRounds(int rounds, int warmUps, Measured&& measured, Yardstick&& yardstick)
{
    PairedRatios result;
    for (int i = 0; i < warmUps; ++i) {
        if (measured() < 0 || yardstick() < 0) {
            result.failed = true;
            return result;
        }
    }
    for (int round = 0; round < rounds; ++round) {
        double m = 0;
        double y = 0;
        if (round % 2 == 0) {
            y = yardstick();
            m = measured();
        } else {
            m = measured();
            y = yardstick();
        }
        if (m < 0 || y < 0) {
            result.failed = true;
            return result;
        }
        result.measuredMs.push_back(m);
        result.yardstickMs.push_back(y);
        result.ratios.push_back(m / std::max(y, 1e-6));
    }
    return result;
}
