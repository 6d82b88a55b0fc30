#pragma once

#include "platform/PlatformExport.h"

#include <cstddef>

namespace platform {

// Hands the heap's free pages back to the system. Freed blocks of many small allocations
// stay in use behind whatever was allocated after them: after a large piece of work is
// undone (a refused edit) or thrown away (a check's input), they are handed back so the
// process holds no more than before. Where the C library cannot hand them back, nothing.
QV_PLATFORM_EXPORT void ReleaseFreeMemory();

// The memory the process may use: the machine's physical memory, or less where a limit
// says so (the control group's memory limit, the address-space and data-size limits).
QV_PLATFORM_EXPORT std::size_t UsableMemoryBytes();

// Under an address-space limit, holds the C library's allocation arenas to two: each
// thread that allocates would otherwise reserve an arena of its own (64 MiB of address
// space, nothing resident), and a limit of a few hundred megabytes would be spent on
// reservations beside the design. Without a limit, nothing. Called first thing by a
// program, before its threads start.
QV_PLATFORM_EXPORT void FitAllocationToAddressLimit();

} // namespace platform
