#pragma once

#include "platform/PlatformExport.h"

#include <cstddef>

namespace platform {

// A reserve of memory held while an edit runs on the thread that opened it. When an
// allocation on that thread fails (operator new finds no memory), the reserve is handed
// back to the allocator and the allocation made from it: no exception comes out of
// whatever code asked, a widget's included (Qt's widgets are not exception-safe), and the
// edit, which asks MemoryRanShort at its own checks, is refused whole with the reserve's
// memory to put it back. A second failure, or one on another thread, throws
// std::bad_alloc as ever.
//
// Scopes nest: the outermost holds the reserve (making it again if an earlier edit used
// it, where there is room for it) and clears the shortage; the watch ends when the
// outermost ends.
class QV_PLATFORM_EXPORT CMemoryReserveScope
{
public:
    CMemoryReserveScope();
    ~CMemoryReserveScope();
    CMemoryReserveScope(const CMemoryReserveScope&) = delete;
    CMemoryReserveScope& operator=(const CMemoryReserveScope&) = delete;
};

// Whether the reserve was handed out since the outermost scope began.
QV_PLATFORM_EXPORT bool MemoryRanShort();

// The reserve's size: room for an edit's put-back and for the windows told of it.
inline constexpr std::size_t kMemoryReserveBytes = std::size_t{8} << 20;

// Test seam: while a scope lives, a reserve made is `bytes` long; the one held outside an
// edit is given back at either end, so the next edit makes one of the size then in force.
// For tests that refuse allocations by count, whose runs go on by the handler's call and
// not by the reserve's room: under the address sanitizer, making the full reserve again
// after each run hands it out costs such a run most of its time. Scopes nest; the
// innermost one holds.
class QV_PLATFORM_EXPORT ScopedMemoryReserveSize
{
public:
    explicit ScopedMemoryReserveSize(std::size_t bytes);
    ~ScopedMemoryReserveSize();
    ScopedMemoryReserveSize(const ScopedMemoryReserveSize&) = delete;
    ScopedMemoryReserveSize& operator=(const ScopedMemoryReserveSize&) = delete;

private:
    std::size_t m_previous;
};

} // namespace platform
