// The processors the process may use: counted from its affinity mask, so a process held
// to fewer processors than the machine has (taskset, a container's cpuset) counts those.
#include "platform/Processors.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// The processors of the calling process's mask, in order.
std::vector<int> MaskProcessors()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    std::vector<int> processors;
    if (sched_getaffinity(0, sizeof mask, &mask) != 0)
        return processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mask))
            processors.push_back(cpu);
    return processors;
}

// In a forked child, restricts the mask to the first `count` processors of the parent's
// and returns what UsableProcessorCount says there; -1 when the child failed.
int CountUnderMask(const std::vector<int>& allowed, std::size_t count)
{
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        cpu_set_t mask;
        CPU_ZERO(&mask);
        for (std::size_t i = 0; i < count; ++i)
            CPU_SET(allowed[i], &mask);
        if (sched_setaffinity(0, sizeof mask, &mask) != 0)
            _exit(255);
        _exit(static_cast<int>(std::min(platform::UsableProcessorCount(), 200u)));
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(Processors, TheCountIsThatOfTheAffinityMask)
{
    const std::vector<int> allowed = MaskProcessors();
    ASSERT_FALSE(allowed.empty());
    EXPECT_EQ(platform::UsableProcessorCount(), allowed.size());
    EXPECT_LE(platform::UsableProcessorCount(), std::max(1u, std::thread::hardware_concurrency()));

    // Held to one processor, then to two (where the machine has them): the machine's
    // count stays what it is, the usable count follows the mask.
    EXPECT_EQ(CountUnderMask(allowed, 1), 1);
    if (allowed.size() >= 2) {
        EXPECT_EQ(CountUnderMask(allowed, 2), 2);
    }
    if (allowed.size() >= 4) {
        EXPECT_EQ(CountUnderMask(allowed, 3), 3);
    }
}
