#include "platform/LargePageArena.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace platform {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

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
        ::madvise(data, rounded, MADV_HUGEPAGE);
    }
    return {mapping, mapped, data, rounded};
}

LargePageArena::LargePageArena(std::size_t firstBlock)
{
    Release(firstBlock);
}

LargePageArena::~LargePageArena()
{
    Release();
}

void LargePageArena::Release(std::size_t firstBlock)
{
    for (const Block& block : m_Blocks)
        ::munmap(block.mapping, block.size);
    m_Blocks.clear();
    m_Next = m_End = 0;
    m_NextBlock = firstBlock < kSmallestBlock ? kSmallestBlock : firstBlock;
}

void* LargePageArena::AllocateInNewBlock(std::size_t size, std::size_t alignment)
{
    if (alignment > kPage || size > (std::size_t{1} << 40))
        throw std::bad_alloc();
    if (size == 0)
        size = 1;
    m_Blocks.reserve(m_Blocks.size() + 1);
    const LargePageMapping block = MapLargePages(m_NextBlock > size ? m_NextBlock : size);
    m_Blocks.push_back({block.mapping, block.mapped});
    const auto begin = reinterpret_cast<std::uintptr_t>(block.data);
    m_Next = begin + size; // the block is page-aligned, so any alignment asked is met
    m_End = begin + block.capacity;
    m_NextBlock = block.capacity * 2;
    return block.data;
}

} // namespace platform
