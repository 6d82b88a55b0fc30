#pragma once

#include <algorithm>
#include <ctime>
#include <limits>

// Timing of the ratio checks. Each side costs the processor time of the calling thread
// (user and system), so other programs sharing a loaded machine do not count; the sides
// are timed in turns, so a slow spell of the machine falls on both alike; each side
// keeps its best run, the one least disturbed. Runs are one call each: a core that turns
// slow (another program on its sibling thread) part way through then still leaves both
// sides runs from before and after, unless it turns within the very first pair.

inline constexpr int kTimedRuns = 15;
inline constexpr int kCallsPerRun = 1;

// Processor time the calling thread has used, in milliseconds.
inline double ThreadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Milliseconds of thread processor time per call, the best run of each side.
struct BestTimes
{
    double first = std::numeric_limits<double>::infinity();
    double second = std::numeric_limits<double>::infinity();
};

// Calls each side once to warm up, then kTimedRuns runs of kCallsPerRun calls each,
// first and second side in turns.
template <typename First, typename Second> BestTimes BestThreadTimes(First&& first, Second&& second)
{
    const auto perCall = [](auto& call) {
        const double start = ThreadMilliseconds();
        for (int i = 0; i < kCallsPerRun; ++i)
            call();
        return (ThreadMilliseconds() - start) / kCallsPerRun;
    };
    first();
    second();
    BestTimes best;
    for (int run = 0; run < kTimedRuns; ++run) {
        best.first = std::min(best.first, perCall(first));
        best.second = std::min(best.second, perCall(second));
    }
    return best;
}
