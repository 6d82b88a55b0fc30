#pragma once

#include "model/StoredOutline.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

// The outlines of one version of a design, in order: an immutable list of stored
// outlines. It is cut into chunks of kChunk slots, and a list made from another shares
// every chunk whose slots it keeps, so a version costs the outlines and chunks its edit
// changed and a table of chunk pointers, not the design.
class COutlineList
{
public:
    static constexpr std::size_t kChunk = 64;

    std::size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    const CStoredOutlinePtr& operator[](std::size_t i) const
    {
        return (*(*m_Chunks)[i / kChunk])[i % kChunk];
    }
    // Whether the two lists are one (the same chunk table): a list compared with a copy.
    bool IsSameList(const COutlineList& other) const { return m_Chunks == other.m_Chunks; }

    // The list of slots, sharing each chunk of previous (when given) whose slots are the
    // same; a new one for the rest. slot(i) gives the i-th stored outline (a reference).
    // *madeBytes, when given, is set to the memory the list holds of its own: its chunk
    // table and the chunks it made.
    template <typename Slot>
    static COutlineList Make(std::size_t size, const COutlineList* previous, Slot slot,
                             std::size_t* madeBytes = nullptr);

private:
    using Chunk = std::array<CStoredOutlinePtr, kChunk>;
    // A chunk with its shared pointer's control block, about.
    static constexpr std::size_t kChunkBytes = sizeof(Chunk) + 32;
    using ChunkTable = std::vector<std::shared_ptr<const Chunk>>;
    // Shared, so that a copy of the list (a version, the sealed list of the design) costs
    // a pointer.
    std::shared_ptr<const ChunkTable> m_Chunks;
    std::size_t m_Size = 0;
};

template <typename Slot>
COutlineList COutlineList::Make(std::size_t size, const COutlineList* previous, Slot slot,
                                std::size_t* madeBytes)
{
    COutlineList list;
    std::size_t made = 0;
    list.m_Size = size;
    const std::size_t chunks = (size + kChunk - 1) / kChunk;
    auto table = std::make_shared<ChunkTable>();
    table->reserve(chunks);
    const ChunkTable* old = previous != nullptr ? previous->m_Chunks.get() : nullptr;
    for (std::size_t c = 0; c < chunks; ++c) {
        const std::size_t first = c * kChunk;
        const std::size_t count = std::min(kChunk, size - first);
        // A chunk of the previous list is taken over when each of its slots is the one
        // wanted here (its slots past the end stay empty, so the last chunk compares too).
        if (old != nullptr && c < old->size()) {
            const Chunk& before = *(*old)[c];
            bool same = true;
            for (std::size_t k = 0; k < kChunk && same; ++k)
                same = k < count ? before[k] == slot(first + k) : before[k] == nullptr;
            if (same) {
                table->push_back((*old)[c]);
                continue;
            }
        }
        auto chunk = std::make_shared<Chunk>();
        for (std::size_t k = 0; k < count; ++k)
            (*chunk)[k] = slot(first + k);
        table->push_back(std::move(chunk));
        ++made;
    }
    if (madeBytes != nullptr)
        *madeBytes = sizeof(ChunkTable) + table->capacity() * sizeof(table->front()) + made * kChunkBytes;
    list.m_Chunks = std::move(table);
    return list;
}
