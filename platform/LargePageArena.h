#pragma once

#include "platform/PlatformExport.h"

#include <cstddef>
#include <vector>

namespace platform {

// An anonymous private mapping of at least `capacity` bytes, for a buffer that will be
// filled at once: a megabyte or more is rounded to whole large pages, aligned within a
// mapping one large page longer, and asks the system for large pages (one fault each
// 2 MiB instead of each 4 KiB); less is rounded to small pages. `data` is where the
// `capacity` usable bytes begin; `mapping` and `mapped` are what to unmap. Throws
// std::bad_alloc when the system has no memory for it.
struct LargePageMapping
{
    void* mapping = nullptr;
    std::size_t mapped = 0;
    char* data = nullptr;
    std::size_t capacity = 0;
};
QV_PLATFORM_EXPORT LargePageMapping MapLargePages(std::size_t capacity);

// Storage for many small objects that live and die together (a drawing's entities):
// carved in order from a few blocks, freed all at once with the arena, never one by
// one. A block of a megabyte or more is mapped aligned to the system's large pages and
// asks for them, as FileBytes does: in a new process a page fault each 4 KiB costs more
// than filling the objects. Only the pages touched become resident.
class QV_PLATFORM_EXPORT LargePageArena
{
public:
    static constexpr std::size_t kSmallestBlock = 64 * 1024;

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
        const std::size_t at = (m_Next + alignment - 1) & ~(alignment - 1);
        if (size != 0 && at >= m_Next && at <= m_End && m_End - at >= size) {
            m_Next = at + size;
            return reinterpret_cast<void*>(at);
        }
        return AllocateInNewBlock(size, alignment);
    }

    // Frees every block, so what was allocated is gone; the next block holds at least
    // firstBlock bytes (a caller that knows roughly how much it will need asks for it
    // at once).
    void Release(std::size_t firstBlock = kSmallestBlock);

private:
    void* AllocateInNewBlock(std::size_t size, std::size_t alignment);

    struct Block
    {
        void* mapping = nullptr;
        std::size_t size = 0;
    };
    std::vector<Block> m_Blocks;
    std::size_t m_Next = 0; // addresses within the current block
    std::size_t m_End = 0;
    std::size_t m_NextBlock = kSmallestBlock; // the least size of the next block mapped
};

} // namespace platform
