#pragma once

#include "platform/PlatformExport.h"

namespace platform {

// The processors this process may run on: those of its affinity mask (a process held to
// some processors by taskset, a container's cpuset or a batch system), not all the
// machine has; the machine's count where the system tells no mask. At least 1. Every
// count of threads the program starts for parallel work is taken from it, so a process
// held to two processors starts no more helpers than two can run.
QV_PLATFORM_EXPORT unsigned UsableProcessorCount();

} // namespace platform
