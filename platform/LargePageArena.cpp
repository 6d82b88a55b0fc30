#include "platform/LargePageArena.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace platform {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

} // namespace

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
    m_FirstBlock = firstBlock < kSmallestBlock ? kSmallestBlock : firstBlock;
    m_NextBlock = m_FirstBlock;
}

void* LargePageArena::AllocateInNewBlock(std::size_t size, std::size_t alignment)
{
    if (alignment > kPage || size > (std::size_t{1} << 40))
        throw std::bad_alloc();
    if (size == 0)
        size = 1;
    std::size_t wanted = m_NextBlock > size ? m_NextBlock : size;
    // A block of a megabyte or more is whole large pages, aligned within a mapping one
    // large page longer.
    const bool large = wanted >= kLargePage / 2;
    wanted =
        large ? (wanted + kLargePage - 1) / kLargePage * kLargePage : (wanted + kPage - 1) / kPage * kPage;
    const std::size_t mapped = large ? wanted + kLargePage : wanted;
    m_Blocks.reserve(m_Blocks.size() + 1);
    void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    m_Blocks.push_back({mapping, mapped});
    auto begin = reinterpret_cast<std::uintptr_t>(mapping);
    if (large) {
        begin = (begin + kLargePage - 1) & ~std::uintptr_t{kLargePage - 1};
        ::madvise(reinterpret_cast<void*>(begin), wanted, MADV_HUGEPAGE);
    }
    m_Next = begin + size; // the block is page-aligned, so any alignment asked is met
    m_End = begin + wanted;
    m_NextBlock = wanted * 2;
    return reinterpret_cast<void*>(begin);
}

} // namespace platform
