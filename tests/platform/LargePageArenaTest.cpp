#include "platform/LargePageArena.h"

#include <gtest/gtest.h>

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
