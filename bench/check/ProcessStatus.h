#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The kibibytes of a line of /proc/self/status ("VmRSS:", "VmHWM:", "VmSize:"): this
// process's own figure, which the resource usage of a process started from a large one
// (a python) would not tell; -1 when the line is not there.
inline long StatusKiB(const char* key)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    const std::size_t length = std::strlen(key);
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, key, length) == 0) {
            kib = std::strtol(line + length, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}
