#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class COutline;
class CDesignOutlines;

// What one design may hold. The design file counts its outlines in 16 bits, so no more
// outlines can be saved. The largest program any machine model takes is 1,000,000
// needle points (the NC program reader's own limit); a design holds twice that, room for
// the feeds, trims and tacks a program of that size needs around its stitches, and at
// 120 bytes a needle point its points take 240 MB, its design file 8 MB of stitch data.
// What a drawing or any other outside source makes is counted against these before it
// is made.
inline constexpr std::size_t kMaxDesignOutlines = 65'535;
inline constexpr std::size_t kMaxDesignNeedlePoints = 2'000'000;

// The outlines and needle points of a design, or of what would be added to one.
struct CDesignCount
{
    std::size_t outlines = 0;
    std::size_t needlePoints = 0;
    // A count ended by its stop before it was known: the figures mean nothing.
    bool stopped = false;
};

// The room a limit leaves beside what is held: none at or past the limit, so a count
// saturates and never wraps. Every room of a design, a drawing's open and a generation's
// budget is this one rule; by default the needle points a design holding `held` has room for.
constexpr std::size_t NeedlePointRoom(std::size_t held, std::size_t limit = kMaxDesignNeedlePoints)
{
    return held < limit ? limit - held : 0;
}

// The outlines and needle points a design holding `held` has room for within `limit`.
constexpr CDesignCount DesignRoom(CDesignCount held,
                                  CDesignCount limit = {kMaxDesignOutlines, kMaxDesignNeedlePoints})
{
    return {NeedlePointRoom(held.outlines, limit.outlines),
            NeedlePointRoom(held.needlePoints, limit.needlePoints)};
}

// The needle points a design of `outlines` has room for beside the outlines an edit
// replaces (indices, each once; one out of range is none): what the edit makes in their
// place is made within it, as their own needle points go with them.
std::size_t NeedlePointRoomBeside(const std::vector<std::unique_ptr<COutline>>& outlines,
                                  const std::vector<std::size_t>& replaced);
std::size_t NeedlePointRoomBeside(const CDesignOutlines& outlines, const std::vector<std::size_t>& replaced);

// Whether a design holding `held` can take `added` as well (counts saturate, never wrap).
inline bool FitsOneDesign(CDesignCount held, CDesignCount added)
{
    return held.outlines <= kMaxDesignOutlines && added.outlines <= kMaxDesignOutlines - held.outlines &&
           held.needlePoints <= kMaxDesignNeedlePoints &&
           added.needlePoints <= kMaxDesignNeedlePoints - held.needlePoints;
}
