#include "platform/LargePageArena.h"
#include "platform/AddressSanitizer.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <set>
#include <utility>
#include <vector>

namespace {

bool Aligned(const void* p, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

} // namespace

// Every allocation is aligned as asked, lies apart from every other and keeps its bytes
// while later ones open new blocks: small ones, ones larger than any block so far and
// ones of a megabyte or more (the blocks of large pages).
TEST(LargePageArena, AllocationsAreAlignedApartAndKeepTheirBytes)
{
    platform::LargePageArena arena;
    struct Piece
    {
        unsigned char* p;
        std::size_t size;
        unsigned char fill;
    };
    std::vector<Piece> pieces;
    const std::size_t sizes[] = {1, 7, 24, 56, 3000, 70'000, 200'000, 1 << 20, (3 << 20) + 5, 9};
    const std::size_t alignments[] = {1, 8, 16, 4096};
    unsigned char fill = 1;
    for (int round = 0; round < 3; ++round) {
        for (const std::size_t size : sizes) {
            for (const std::size_t alignment : alignments) {
                auto* p = static_cast<unsigned char*>(arena.Allocate(size, alignment));
                ASSERT_NE(p, nullptr);
                EXPECT_TRUE(Aligned(p, alignment)) << size << " " << alignment;
                std::memset(p, fill, size);
                pieces.push_back({p, size, fill});
                fill = static_cast<unsigned char>(fill % 250 + 1);
            }
        }
    }
    // Apart: sorted by address, each ends before the next begins.
    std::set<std::pair<std::uintptr_t, std::size_t>> spans;
    for (const Piece& piece : pieces)
        spans.insert({reinterpret_cast<std::uintptr_t>(piece.p), piece.size});
    ASSERT_EQ(spans.size(), pieces.size());
    for (auto it = spans.begin(), next = std::next(it); next != spans.end(); ++it, ++next)
        EXPECT_LE(it->first + it->second, next->first);
    for (const Piece& piece : pieces) {
        EXPECT_EQ(piece.p[0], piece.fill);
        EXPECT_EQ(piece.p[piece.size - 1], piece.fill);
    }
}

// After a release the arena serves again, from a first block of the size asked; a
// request no system could meet fails as out of memory, never as a short block.
TEST(LargePageArena, ServesAgainAfterReleaseAndRefusesTheImpossible)
{
    platform::LargePageArena arena;
    std::memset(arena.Allocate(100, 8), 1, 100);
    arena.Release(5 << 20);
    auto* p = static_cast<unsigned char*>(arena.Allocate(4 << 20, 16));
    std::memset(p, 2, 4 << 20);
    auto* q = static_cast<unsigned char*>(arena.Allocate(100, 16));
    EXPECT_TRUE(q >= p + (4 << 20) || q + 100 <= p);
    EXPECT_THROW(arena.Allocate(std::size_t{1} << 62, 8), std::bad_alloc);
}

// Under the address sanitizer nothing the arena has not handed out can be touched
// unseen: the bytes after each piece, a block's unused rest, and every piece once
// released, while its addresses cannot be handed out again.
TEST(LargePageArena, WhatIsNotHandedOutIsPoisonedUnderTheSanitizer)
{
#ifndef QV_ADDRESS_SANITIZER
    GTEST_SKIP() << "only the address sanitizer sees poisoned bytes";
#else
    platform::LargePageArena arena;
    std::vector<std::pair<char*, std::size_t>> pieces;
    // Small pieces, unaligned sizes, one larger than the first block and one of large pages.
    for (const std::size_t size : {std::size_t{1}, std::size_t{13}, std::size_t{24}, std::size_t{100'000},
                                   std::size_t{5}, (std::size_t{3} << 20) + 3, std::size_t{7}})
        pieces.emplace_back(static_cast<char*>(arena.Allocate(size, 8)), size);
    std::size_t total = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto [p, size] = pieces[i];
        EXPECT_EQ(__asan_region_is_poisoned(p, size), nullptr) << size;
        EXPECT_TRUE(__asan_address_is_poisoned(p + size)) << "one past a piece of " << size;
        // Up to the next piece where it follows in the same block.
        if (i + 1 < pieces.size() && pieces[i + 1].first > p && pieces[i + 1].first - p < (1 << 20)) {
            for (char* q = p + size; q != pieces[i + 1].first; ++q)
                EXPECT_TRUE(__asan_address_is_poisoned(q)) << "after a piece of " << size;
        }
        total += size;
    }
    EXPECT_EQ(arena.HandedOut(), total);
    arena.Release();
    EXPECT_EQ(arena.HandedOut(), 0u);
    for (const auto& [p, size] : pieces)
        EXPECT_TRUE(__asan_address_is_poisoned(p)) << "a released piece of " << size;
    // New pieces never land on released ones.
    char* again = static_cast<char*>(arena.Allocate(13, 8));
    for (const auto& [p, size] : pieces)
        EXPECT_TRUE(again + 13 <= p || again >= p + size);
#endif
}

// A growing list's buffer: every byte usable, from the heap below a megabyte and from a
// mapping of its own above, which giving it back unmaps whole.
TEST(LargePageArena, LargePageBuffersAreUsableAndGivenBackWhole)
{
    for (const std::size_t size :
         {std::size_t{100}, (std::size_t{1} << 20) - 1, std::size_t{1} << 20, (std::size_t{3} << 20) + 5}) {
        auto* p = static_cast<unsigned char*>(platform::AllocateLargePages(size));
        std::memset(p, 0x5A, size);
        EXPECT_EQ(p[0], 0x5A);
        EXPECT_EQ(p[size - 1], 0x5A);
        const bool ownMapping = !platform::kAddressSanitizer && size >= (std::size_t{1} << 20);
        if (ownMapping) {
            EXPECT_TRUE(Aligned(p, std::size_t{2} << 20)) << size;
        }
        platform::FreeLargePages(p, size);
        if (ownMapping) {
            // No page of it is mapped any more.
            unsigned char resident[8];
            errno = 0;
            EXPECT_EQ(::mincore(p, 4096, resident), -1);
            EXPECT_EQ(errno, ENOMEM);
            EXPECT_EQ(::mincore(p + ((size - 1) & ~std::size_t{4095}), 4096, resident), -1);
        }
    }
    EXPECT_THROW(platform::AllocateLargePages(std::size_t{1} << 62), std::bad_alloc);
}
