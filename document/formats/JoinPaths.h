#pragma once

#include "model/Outline.h"
#include "model/PunchPoint.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

// The outlines a join (document/formats/DrawingJoins.h) works on, held compactly: a
// drawing's millions of short paths are runs of one array of records (points and
// attributes) with their colour, and no outline is made of any of them until the joins
// have left what the design gets. A path held so is "plain": an open path of lines and
// arcs of at least two records, sewn from its first record to its last, not measured
// (no stitches, bounds or hit lines), every point in the model range and none selected:
// the outline MakeDxfOutlineToJoin (DrawingOutlines.h) makes of the records, which the
// joins' reversal (ReverseForJoin) reverses in place and leaves unmeasured. Any other outline
// is held whole. However many paths it holds, letting it go frees a few arrays, so a
// stopped join returns at once.
class CJoinPaths
{
public:
    static constexpr std::uint32_t kPlain = std::numeric_limits<std::uint32_t>::max();

    // One path: a run of the records (whole == kPlain), or the outline wholes[whole].
    struct Path
    {
        std::size_t at = 0;
        std::uint32_t count = 0;
        std::uint32_t whole = kPlain;
        WORD colour = 0;
    };

    // Whether the records may be held as a plain path.
    static bool IsPlain(const CPunchPointArray& points);

    // Appends an outline, held whole.
    void AddWhole(COutline&& outline);
    // The outlines, each held whole, as the paths of paths that hold none yet; `outlines`
    // is left empty. False once *stop is set (asked every few thousand outlines).
    bool HoldWhole(std::vector<COutline>&& outlines, const std::atomic<bool>* stop);
    // Appends the plain path of the records (IsPlain) in the colour.
    void AddPlain(const CPunchPointArray& points, WORD colour);
    // Room for `paths` paths of `records` records in all.
    void Reserve(std::size_t paths, std::size_t records);

    std::size_t Size() const { return m_Paths.size(); }

    // The outline the path stands for: moved out when held whole, else made of its
    // records as MakeDxfOutlineToJoin makes it.
    COutline TakeOutline(const Path& path);
    // Every path's outline, in order, into `outlines`; the paths are then let go. False
    // once *stop is set (asked every few thousand paths, JoinStop.h).
    bool TakeOutlines(std::vector<COutline>& outlines, const std::atomic<bool>* stop);

    std::vector<Path> m_Paths;
    std::vector<CPunchPoint> m_Records;
    std::vector<COutline> m_Wholes;
};

// Whether the outline is an open path, one the joins take.
inline bool IsOpenPath(const COutline& o)
{
    return o.m_DataType == COutline::kDataOutline && o.m_Kind == COutline::kKindOpen;
}

// Records of a path of straight lines and arcs only, which reverse one element at a
// time (see CGrowingPath, OpenPathJoins.cpp).
bool IsPlainPath(const CPunchPointArray& points);

// The plain path's records, reversed in place as ReverseForJoin reverses the outline
// made of them: its elements run backwards, no point selected.
void ReversePlainRecords(CPunchPoint* records, std::size_t count);
