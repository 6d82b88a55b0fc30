/*
 * Works out how much memory the process may use and keeps glibc's heap within it. Both limit
 * readers answer the largest size_t for "no limit", so UsableMemoryBytes can take a plain minimum
 * and FitAllocationToAddressLimit can test for that one value. The heap calls compile to nothing
 * without glibc.
 */
#include "platform/FreeMemory.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReleaseFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {

// A control group's limit in bytes ("max" or no file: none).
std::size_t CgroupLimit(const char* path)
{
    std::ifstream file(path);
    std::string text;
    // Digits only, because stoull alone would accept "-1" and wrap it to a huge number.
    if (!(file >> text) || text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::numeric_limits<std::size_t>::max();
    try {
        // A number too large for stoull throws and counts as no limit.
        return static_cast<std::size_t>(std::stoull(text));
    } catch (...) {
        return std::numeric_limits<std::size_t>::max();
    }
}

std::size_t ResourceLimit(int resource)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(limit.rlim_cur);
}

} // namespace

void FitAllocationToAddressLimit()
{
#if defined(__GLIBC__)
    if (ResourceLimit(RLIMIT_AS) != std::numeric_limits<std::size_t>::max())
        mallopt(M_ARENA_MAX, 2);
#endif
}

std::size_t UsableMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // If sysconf cannot tell, 1 GiB is assumed, which the limits below can still lower.
    std::size_t bytes = pages > 0 && pageSize > 0
                            ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize)
                            : std::size_t{1} << 30;
    bytes = std::min({bytes, CgroupLimit("/sys/fs/cgroup/memory.max"),
                      CgroupLimit("/sys/fs/cgroup/memory/memory.limit_in_bytes"), ResourceLimit(RLIMIT_AS),
                      ResourceLimit(RLIMIT_DATA)});
    return bytes;
}

} // namespace platform
