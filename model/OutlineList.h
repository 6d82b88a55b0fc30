#pragma once

#include "model/StoredOutline.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

// The outlines of one version of a design, in order: an immutable list of stored
// outlines. It is cut into chunks of kChunk slots, and a list made from another shares
// every chunk whose slots it keeps (CDesignOutlines::PrepareSeal), so a version costs the
// outlines and chunks its edit changed and a table of chunk pointers, not the design.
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

private:
    // The live outlines seal themselves into a list, sharing the chunks of the one before.
    friend class CDesignOutlines;
    using Chunk = std::array<CStoredOutlinePtr, kChunk>;
    // A chunk with its shared pointer's control block, about.
    static constexpr std::size_t kChunkBytes = sizeof(Chunk) + 32;
    using ChunkTable = std::vector<std::shared_ptr<const Chunk>>;
    // Shared, so that a copy of the list (a version, the sealed list of the design) costs
    // a pointer.
    std::shared_ptr<const ChunkTable> m_Chunks;
    std::size_t m_Size = 0;
};
