#pragma once

#include "model/NeedlePoint.h"
#include "platform/LargePageArena.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Needle points held compactly and given back exactly: position, kind, colour and code
// flags take 20 bytes a point, and a point with any other value set is kept whole beside
// them. Most points of a design carry nothing else, so a stored copy (an undo snapshot,
// the design between reading and splitting it into outlines) costs about a sixth of the
// array it came from. The 20-byte records of a large array live in a mapping of their
// own, and the pages of records dropped are kept a while for the next snapshot: a fault
// at each first touch of a fresh page costs more than the packing.
class CPackedNeedlePoints
{
public:
    CPackedNeedlePoints() = default;
    // Packs the points [first, last) of points; with unselect, every point is kept as
    // if its selection mark were cleared.
    CPackedNeedlePoints(const CNeedlePointArray& points, std::size_t first, std::size_t last, bool unselect);
    explicit CPackedNeedlePoints(const CNeedlePointArray& points, bool unselect = false)
        : CPackedNeedlePoints(points, 0, points.size(), unselect)
    {}
    // Moved, the points go with the copy and leave this one empty.
    CPackedNeedlePoints(CPackedNeedlePoints&& other) noexcept;
    CPackedNeedlePoints& operator=(CPackedNeedlePoints&& other) noexcept;

    std::size_t size() const { return m_Size; }

    // Appends the packed points [first, last) to out, each equal to the point packed.
    void AppendTo(std::size_t first, std::size_t last, CNeedlePointArray& out) const;
    // All the points, equal to the array packed.
    CNeedlePointArray Unpack() const;
    // The points written over out's, in out's room: nothing is allocated while its
    // capacity holds them all.
    void UnpackInto(CNeedlePointArray& out) const;
    // The memory the packed points hold.
    std::size_t Bytes() const;
    // True when packing points now (with the same unselect) would give back what these
    // give back: then these can stand for them. Reads every point once and allocates
    // nothing.
    bool Holds(const CNeedlePointArray& points, bool unselect) const;
    // The same for the points [first, last) alone (last taken at most the size), which
    // must both be there; a large array can so be checked in runs, by several threads.
    bool Holds(const CNeedlePointArray& points, std::size_t first, std::size_t last, bool unselect) const;

private:
    struct Plain
    {
        int x = 0;
        int y = 0;
        int kind = kNeedleStitch;
        DWORD codeFlags = 0;
        WORD color = 0;
    };
    // Frees the records: a mapping when they were mapped (kept a while for the next
    // records of about its size), else the heap block (no mapping). Value-initialised,
    // as the empty pointer holds it, it names none.
    struct PlainRelease
    {
        platform::LargePageMapping mapping;
        void operator()(Plain* plain) const;
    };
    std::unique_ptr<Plain[], PlainRelease> m_Plain;
    std::size_t m_Size = 0;
    // The points that carry more than Plain holds, by index, in ascending order.
    std::vector<std::pair<std::size_t, CNeedlePoint>> m_Whole;
};
