#pragma once

#include <functional>
#include <string>
#include <vector>

// Linear-cost checks of readers of outside bytes: each reader is run on an input at
// 1x and at 10x its size, each run in a process of its own (fork), so the peak
// resident size of a run is its own and not what an earlier run left behind. Time is
// the child's processor time (user + system), so other programs on a loaded machine do
// not count; memory is the reader's own: the peak resident size the child rises to
// during the read above what it held as the read began (its input made, and what the
// making freed given back first, so that the reader cannot reuse it unseen).

struct ScalingFigure
{
    double cpuSeconds = 0; // best processor time of the runs
    long peakKiB = 0;      // peak resident size the read added, in KiB
};

// One reader at one scale: `prepare(scale)` makes the input (neither timed nor counted
// in memory), `read()` reads what `prepare` made, both in the child.
struct ScalingCase
{
    std::string name;
    std::function<void(int scale)> prepare;
    std::function<void()> read;
};

// Runs `prepare(scale)` then `read()` in a child `runs` times and gives the best
// processor time of `read` alone and the largest peak the read added.
ScalingFigure MeasureScaling(const ScalingCase& readerCase, int scale, int runs = 3);

// Measures the case at 1x and 10x in five pairs taken in turns, prints one line of
// figures, and returns whether the median of the pairs' time ratios stays within
// `timeRatio` and the largest 10x peak within `memoryRatio` times the largest 1x peak
// the read added. Small figures (under 20 ms, or under 1 MiB) are compared as if they
// were that large, so noise does not fail a check.
bool CheckLinearScaling(const ScalingCase& readerCase, double timeRatio = 20.0, double memoryRatio = 15.0);

// The main of a scaling check program: runs every case, prints their figures and
// returns 0 when all hold, 1 otherwise.
int RunScalingChecks(const std::vector<ScalingCase>& cases);
