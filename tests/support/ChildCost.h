#pragma once

#include <cstddef>
#include <functional>

// What a piece of work costs, measured in a child process (fork) so that what earlier
// tests allocated neither hides nor inflates it: processor time (user + system) and
// the growth of the peak resident size while the work ran. Used by the hostile-input
// tests to show a reader's time and memory follow the size of its input.
struct ChildCost
{
    bool ok = false;        // the child ran the work and reported back
    double seconds = 0;     // processor time of the work
    long peakGrowthKiB = 0; // peak resident size after the work minus before it
};

// Runs work in a forked child and returns its cost; work's result is handed back in
// result (a small integer, e.g. a reader's status).
ChildCost MeasureInChild(const std::function<int()>& work, int* result = nullptr);

// Holds this process's private memory (VmData) to what it has now and `headroom` more, so
// a reader that runs away fails its own read instead of taking the machine's memory. For
// a child (MeasureInChild's work) that should meet a real limit.
void LimitMemoryGrowth(std::size_t headroom);
