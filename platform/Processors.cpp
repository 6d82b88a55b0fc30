/*
 * Counts afresh on each call, caching nothing, so a changed affinity mask shows in the next
 * answer.
 */
#include "platform/Processors.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace platform {

unsigned UsableProcessorCount()
{
#if defined(__linux__)
    cpu_set_t mask;
    CPU_ZERO(&mask);
    // 0 asks for the calling thread's mask; a kernel mask larger than cpu_set_t fails here and
    // falls through to the machine's count.
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
        const int count = CPU_COUNT(&mask);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
#endif
    const unsigned machine = std::thread::hardware_concurrency();
    // hardware_concurrency may answer 0 when it cannot tell.
    return machine > 0 ? machine : 1;
}

} // namespace platform
