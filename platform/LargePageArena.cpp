#include "platform/LargePageArena.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace platform {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;
// More than any system holds: asked for, it fails as out of memory at once.
constexpr std::size_t kLargestPiece = std::size_t{1} << 40;
// Under the address sanitizer: the most address space released blocks keep, poisoned,
// before the oldest are unmapped.
constexpr std::size_t kMostReleased = std::size_t{1} << 32;

} // namespace

LargePageMapping MapLargePages(std::size_t capacity)
{
    const bool large = capacity >= kLargePage / 2;
    const std::size_t rounded = large ? (capacity + kLargePage - 1) / kLargePage * kLargePage
                                      : (capacity + kPage - 1) / kPage * kPage;
    if (rounded < capacity)
        throw std::bad_alloc();
    const std::size_t mapped = large ? rounded + kLargePage : rounded;
    void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    char* data = static_cast<char*>(mapping);
    if (large) {
        const auto at = reinterpret_cast<std::uintptr_t>(mapping);
        data = reinterpret_cast<char*>((at + kLargePage - 1) & ~std::uintptr_t{kLargePage - 1});
    }
    return {mapping, mapped, data, rounded};
}

namespace {

bool OwnMapping(std::size_t bytes)
{
    return !kAddressSanitizer && bytes >= kLargePage / 2;
}

} // namespace

void* AllocateLargePages(std::size_t bytes)
{
    if (bytes > kLargestPiece)
        throw std::bad_alloc();
    if (!OwnMapping(bytes))
        return ::operator new(bytes);
    const LargePageMapping block = MapLargePages(bytes);
    // Only the aligned pages stay mapped, so the buffer's own address and size unmap it.
    char* const begin = static_cast<char*>(block.mapping);
    char* const end = begin + block.mapped;
    if (block.data != begin)
        ::munmap(begin, static_cast<std::size_t>(block.data - begin));
    if (block.data + block.capacity != end)
        ::munmap(block.data + block.capacity, static_cast<std::size_t>(end - (block.data + block.capacity)));
    return block.data;
}

void FreeLargePages(void* buffer, std::size_t bytes) noexcept
{
    if (!OwnMapping(bytes)) {
        ::operator delete(buffer);
        return;
    }
    ::munmap(buffer, (bytes + kLargePage - 1) / kLargePage * kLargePage);
}

LargePageArena::LargePageArena(std::size_t firstBlock)
{
    Release(firstBlock);
}

LargePageArena::~LargePageArena()
{
    for (const std::vector<Block>* blocks : {&m_Released, &m_Blocks}) {
        for (const Block& block : *blocks) {
            ASAN_UNPOISON_MEMORY_REGION(block.mapping, block.size);
            ::munmap(block.mapping, block.size);
        }
    }
}

void LargePageArena::Release(std::size_t firstBlock)
{
    for (const Block& block : m_Blocks) {
        if constexpr (kAddressSanitizer) {
            // Kept poisoned and without pages, so a use of what was released is reported
            // rather than landing in a later block mapped at the same address.
            ASAN_POISON_MEMORY_REGION(block.mapping, block.size);
            ::madvise(block.mapping, block.size, MADV_DONTNEED);
            std::size_t kept = block.size;
            for (const Block& old : m_Released)
                kept += old.size;
            while (!m_Released.empty() && kept > kMostReleased) {
                kept -= m_Released.front().size;
                ASAN_UNPOISON_MEMORY_REGION(m_Released.front().mapping, m_Released.front().size);
                ::munmap(m_Released.front().mapping, m_Released.front().size);
                m_Released.erase(m_Released.begin());
            }
            try {
                m_Released.push_back(block);
                continue;
            } catch (const std::bad_alloc&) {
                ASAN_UNPOISON_MEMORY_REGION(block.mapping, block.size);
            }
        }
        ::munmap(block.mapping, block.size);
    }
    m_Blocks.clear();
    m_Next = m_End = 0;
    m_HandedOut = 0;
    m_NextBlock = firstBlock < kSmallestBlock ? kSmallestBlock : firstBlock;
}

void* LargePageArena::AllocateInNewBlock(std::size_t size, std::size_t alignment)
{
    if (alignment > kPage || size > kLargestPiece)
        throw std::bad_alloc();
    // The piece and, under the address sanitizer, its poisoned gap.
    const std::size_t taken = (size == 0 ? 1 : size) + kRedZone;
    m_Blocks.reserve(m_Blocks.size() + 1);
    const LargePageMapping block = MapLargePages(m_NextBlock > taken ? m_NextBlock : taken);
    m_Blocks.push_back({block.mapping, block.mapped});
    ASAN_POISON_MEMORY_REGION(block.mapping, block.mapped);
    ASAN_UNPOISON_MEMORY_REGION(block.data, size);
    const auto begin = reinterpret_cast<std::uintptr_t>(block.data);
    m_Next = begin + taken; // the block is page-aligned, so any alignment asked is met
    m_End = begin + block.capacity;
    m_NextBlock = block.capacity * 2;
    m_HandedOut += size;
    return block.data;
}

void* LargePageArena::AllocatePoisoned(std::size_t size, std::size_t alignment)
{
    // Each piece begins on a granule of the sanitizer's shadow (8 bytes), so the bytes
    // after its end are poisoned exactly.
    if (alignment < 8)
        alignment = 8;
    const std::size_t at = (m_Next + alignment - 1) & ~(alignment - 1);
    if (size != 0 && at >= m_Next && at <= m_End && m_End - at >= kRedZone && m_End - at - kRedZone >= size) {
        m_Next = at + size + kRedZone;
        m_HandedOut += size;
        ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<void*>(at), size);
        return reinterpret_cast<void*>(at);
    }
    return AllocateInNewBlock(size, alignment);
}

} // namespace platform
