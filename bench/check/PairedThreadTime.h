#pragma once

#include "check/PairedRatio.h"

#include <cstdio>

// Timing of the in-process ratio checks whose two sides are calls in this thread: one
// untimed call of each side, then kTimedRounds rounds of one call of each side taken in
// turns (PairRounds: the second side first in even rounds), each call timed by the
// processor time of the calling thread, so other programs sharing a loaded machine do
// not count. The figure is the median of the rounds' ratios, first / second: a slow
// spell of the machine falls on one round or on both sides of it alike, and moves
// neither the median nor one side against the other.

inline constexpr int kWarmUpRounds = 1;
inline constexpr int kTimedRounds = 21;

struct ThreadTimes
{
    double first = 0;  // median milliseconds of thread processor time of a first-side call
    double second = 0; // the same of a second-side call
    double ratio = 0;  // median of the rounds' ratios first / second
    PairedRatios rounds;

    // "rounds: median 1.12 (1.05-1.20 over 15 rounds)" on a line of its own.
    void PrintRounds() const
    {
        std::printf("rounds: ");
        rounds.Print();
        std::printf("\n");
    }
};

// `first` is the measured side, `second` its yardstick; both are callables of no
// arguments whose return value, if any, is ignored. Each side of a round makes
// `callsPerRound` calls, so that work of a fraction of a millisecond is timed over
// several, well above the clock's own cost and a single interruption; the times given
// are a call's. Work of a second or more a call may take fewer `rounds`.
template <typename First, typename Second>
ThreadTimes PairedThreadTimes(First&& first, Second&& second, int callsPerRound = 1,
                              int rounds = kTimedRounds)
{
    const auto timed = [callsPerRound](auto& call) {
        return SideMilliseconds(ThreadCpuMilliseconds,
                                [&] {
                                    for (int i = 0; i < callsPerRound; ++i)
                                        call();
                                    return true;
                                }) /
               callsPerRound;
    };
    ThreadTimes times;
    times.rounds = PairRounds(
        rounds, kWarmUpRounds, [&] { return timed(first); }, [&] { return timed(second); });
    times.first = times.rounds.MeasuredMedianMs();
    times.second = times.rounds.YardstickMedianMs();
    times.ratio = times.rounds.Median();
    return times;
}
