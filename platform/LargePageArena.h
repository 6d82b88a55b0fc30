#pragma once

#include "platform/AddressSanitizer.h"
#include "platform/PlatformExport.h"

#include <cstddef>
#include <vector>

namespace platform {

// An anonymous private mapping of at least `capacity` bytes, for a buffer that will be
// filled at once: a megabyte or more is rounded to whole large pages (2 MiB), aligned
// within a mapping one large page longer, so that a system that backs memory with large
// pages of its own accord can; less is rounded to small pages. It does not ask for large
// pages: where a machine hands its free memory back to its host, the first touch of a
// large page may cost several times that of the small ones it replaces, and asking made
// no first touch measurably cheaper where it was tried. `data` is where the `capacity`
// usable bytes begin; `mapping` and `mapped` are what to unmap. Throws
// std::bad_alloc when the system has no memory for it.
struct LargePageMapping
{
    void* mapping = nullptr;
    std::size_t mapped = 0;
    char* data = nullptr;
    std::size_t capacity = 0;
};
QV_PLATFORM_EXPORT LargePageMapping MapLargePages(std::size_t capacity);

// A buffer of `bytes` that a growing list takes and gives back (FreeLargePages with the
// same size): from 1 MiB on a mapping of its own, as MapLargePages maps,
// less from the heap; under the address sanitizer always from the heap, where an access
// beyond it is reported. Throws std::bad_alloc when the system has no memory for it.
QV_PLATFORM_EXPORT void* AllocateLargePages(std::size_t bytes);
QV_PLATFORM_EXPORT void FreeLargePages(void* buffer, std::size_t bytes) noexcept;

// Storage for many small objects that live and die together (a drawing's entities):
// carved in order from a few blocks, freed all at once with the arena, never one by
// one: one allocation for many objects, and blocks of a megabyte or more mapped of
// their own (MapLargePages). Only the pages touched become resident.
//
// Under the address sanitizer every byte the arena has not handed out is poisoned: each
// allocation is followed by a poisoned gap of kRedZone bytes, and a release keeps the
// blocks' addresses, poisoned and emptied of their pages, until the arena ends. So an
// access beyond an object, or to one after its release, is reported like one on the heap.
class QV_PLATFORM_EXPORT LargePageArena
{
public:
    static constexpr std::size_t kSmallestBlock = 64 * 1024;
    static constexpr std::size_t kRedZone = kAddressSanitizer ? 32 : 0;

    // The first block holds at least firstBlock bytes; each later one twice the one
    // before, or the object asked for when that is larger.
    explicit LargePageArena(std::size_t firstBlock = kSmallestBlock);
    LargePageArena(const LargePageArena&) = delete;
    LargePageArena& operator=(const LargePageArena&) = delete;
    ~LargePageArena();

    // size bytes aligned to alignment (a power of two, at most 4096); throws
    // std::bad_alloc when the system has no memory for them.
    void* Allocate(std::size_t size, std::size_t alignment)
    {
        if constexpr (kAddressSanitizer)
            return AllocatePoisoned(size, alignment);
        const std::size_t at = (m_Next + alignment - 1) & ~(alignment - 1);
        if (size != 0 && at >= m_Next && at <= m_End && m_End - at >= size) {
            m_Next = at + size;
            m_HandedOut += size;
            return reinterpret_cast<void*>(at);
        }
        return AllocateInNewBlock(size, alignment);
    }

    // Frees every block, so what was allocated is gone; the next block holds at least
    // firstBlock bytes (a caller that knows roughly how much it will need asks for it
    // at once).
    void Release(std::size_t firstBlock = kSmallestBlock);

    // The bytes handed out since the arena was made or last released.
    std::size_t HandedOut() const { return m_HandedOut; }

private:
    void* AllocateInNewBlock(std::size_t size, std::size_t alignment);
    void* AllocatePoisoned(std::size_t size, std::size_t alignment);

    struct Block
    {
        void* mapping = nullptr;
        std::size_t size = 0;
    };
    std::vector<Block> m_Blocks;
    std::vector<Block> m_Released; // under the address sanitizer: kept poisoned until the end
    std::size_t m_Next = 0;        // addresses within the current block
    std::size_t m_End = 0;
    std::size_t m_NextBlock = kSmallestBlock; // the least size of the next block mapped
    std::size_t m_HandedOut = 0;
};

} // namespace platform
