#pragma once

#include <ctime>

// Processor time (user and system) the calling thread has used, in milliseconds. Speed
// limits in tests count this rather than the wall clock, so that other programs sharing
// a loaded machine do not count against the work measured.
inline double ThreadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
