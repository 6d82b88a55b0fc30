#pragma once

#include "document/formats/DrawingOutlines.h"
#include "document/formats/JoinPaths.h"
#include "model/DesignLimits.h"
#include "model/Outline.h"
#include "model/OutlineShapes.h"
#include "model/PunchPoint.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A drawing's outlines joined ("Outlines are connected automatically") and ordered: the
// steps of opening a drawing, importing it and loading it as the image outlines after
// its outlines are made (document/formats/DrawingOutlines.h), and the count of the design the joins
// leave, for the marks of its previews, made by the same joins. The document supplies
// its scale, stitch limits, palette choice and the reversal of an outline.

// Reverses an outline's sewing direction in place (the outline's own reversal).
using COutlineReverser = std::function<void(COutline&)>;
// The reversal the open and the count join with: the outline's own (ReverseDirection),
// which a path of lines and arcs not yet measured, as the joins make them, undergoes in
// place, left unmeasured.
void ReverseForJoin(COutline& outline);

// Orders the outlines so that each starts nearest to where the one before ends; the
// first stays first, ties keep array order, and with allowReverse an outline whose end
// is strictly nearer than the best so far is taken reversed. Only a distance under
// 65535 view units counts: when nothing is that near, the first outline left comes
// next. The sewing ends are searched through a k-d tree, so n outlines cost about
// n log n, in exactly the order the search of all pairs gives.
// Once *stop is set (from any thread) the ordering ends within a few thousand steps of
// whichever of its loops runs (JoinStop.h) and returns false, the order then meaning
// nothing and every outline still held once.
bool SortOutlinesByDistance(bool allowReverse, std::vector<COutline>& outlines,
                            const COutlineReverser& reverse, const std::atomic<bool>* stop = nullptr);
// Whether a's last end can meet b's first, after reversing b, a or both (in that
// order of trial); nothing changes when they cannot meet.
bool OrientForJoin(COutline& a, COutline& b, const COutlineReverser& reverse);
// Appends b's path after its first point to a, whose last end is b's first.
void AppendOutlinePoints(COutline& a, const COutline& b);
// What connecting found beyond its joins.
struct SConnectResult
{
    // Paths that met end to end were left apart, as one outline of them would pass
    // COutline::kMaxPunchIndex.
    bool joinsStopped = false;
    // Outlines whose stitches could not be generated again; each is left without
    // stitches.
    std::size_t stitchesFailed = 0;
    // The outlines joined passed the budget of outlines (before any stitch was made), or
    // the stitches generated again passed the budget of needle points (the regeneration
    // stopped there): the outlines are to be dropped.
    bool pastBudget = false;
    // The stop was set: the joins ended where they were and the outlines are to be
    // dropped.
    bool stopped = false;
};

// The fewest outlines the joins of ConnectOutlines can leave of an array: every outline
// that is not an open path with points stays one, and the paths that some chain of
// shared ends (of one colour) links together become one at best, as a join only ever
// meets two paths at an end of each and leaves the ends of its pieces. Known from the
// ends alone (16 bytes each, sorted once), so an array that could never fit is refused
// without a join.
class CLeastJoinedOutlines
{
public:
    // An outline of the array to be joined.
    void Add(const COutline& outline);
    // What a converted drawing's shapes add as MakeDxfOutlinesToJoin makes them (each
    // drawing colour in the palette index `colour` gives it), none made: whether a group
    // was dropped or the list was empty, and whether a path was cut, as it tells; nothing
    // once *stop is set.
    struct SDrawingGroups
    {
        bool dropped = false;
        bool cut = false;
    };
    std::optional<SDrawingGroups> AddDrawing(const CShapeList& shapes, double scale,
                                             const std::function<WORD(COLORREF)>& colour,
                                             const std::atomic<bool>* stop = nullptr);
    // The fewest outlines, counted once (the ends are then let go); nothing once *stop
    // is set.
    std::optional<std::size_t> Count(const std::atomic<bool>* stop = nullptr);
    // The outlines added: those the array or drawing makes before any join.
    std::size_t Outlines() const { return m_Paths + m_Apart; }

private:
    void AddPath(WORD colour, CPoint first, CPoint last);

    struct End
    {
        int x, y;
        std::uint32_t path;
        WORD colour;
    };
    std::vector<End> m_Ends;
    std::size_t m_Paths = 0;
    std::size_t m_Apart = 0;
};

// Joins open paths of one colour that meet end to end, regenerates every outline's
// stitches and orders the whole array. The paths are ordered by distance, then three
// passes each join every path to those after it while they meet and order again;
// last, each path in turn takes every later one of its colour meeting its ends, found
// through an index of the ends. No join makes a path whose last vertex lies beyond
// COutline::kMaxPunchIndex. A path being joined is neither copied nor measured again
// at each join (see CGrowingPath, OpenPathJoins.cpp), so a chain of n pieces costs about
// n log n; a joined outline takes its bounds and hit lines once, with its stitches.
// Without stitches, every outline is left without any and none is generated. The
// outlines the joins leave are counted against mostOutlines before any stitch is made
// (an array whose fewest outlines, CLeastJoinedOutlines, pass it is refused before any
// join), and their needle points together are held to the budget as they are made
// again. The outlines are moved, never copied: the array, its paths joined in place,
// is all the joins hold beside 16 to 50 bytes an end for their indexes. Once *stop is set
// (from any thread) the joins end as the count's do and the result says so (stopped).
// With fewestCounted the caller has held the fewest outlines of these very outlines to
// mostOutlines already (as the open does before it makes them), so they are not counted
// again.
SConnectResult ConnectOutlines(std::vector<COutline>& outlines, double maxPitch, double minPitch,
                               double scale, const COutlineReverser& reverse, bool stitches = true,
                               std::size_t budget = COutline::kNoBudget,
                               std::size_t mostOutlines = COutline::kNoBudget,
                               const std::atomic<bool>* stop = nullptr, bool fewestCounted = false);

// ConnectOutlines of the paths (MakeDxfPathsToJoin, the design's outlines held whole
// before them), joined with ReverseForJoin, their fewest outlines already held to
// mostOutlines: the outlines the joins leave, sewn and ordered, in `outlines`. No outline
// is made of a plain path before the joins end, and a stopped join lets its paths go at
// once. With `apart` the caller knows that no two paths of one colour share an end
// (their fewest outlines, CLeastJoinedOutlines, are as many as they are): nothing can
// join, and only the ordering runs.
SConnectResult ConnectOutlines(CJoinPaths& paths, std::vector<COutline>& outlines, double maxPitch,
                               double minPitch, double scale, bool stitches = true,
                               std::size_t budget = COutline::kNoBudget,
                               std::size_t mostOutlines = COutline::kNoBudget,
                               const std::atomic<bool>* stop = nullptr, bool apart = false);

// The design the outlines make once joined and sewn as ConnectOutlines joins and sews them
// (with stitches): the joins made, the outlines they leave counted, and each outline's
// stitches made as ConnectOutlines makes them and only counted, none kept. The count stops
// as soon as it passes stopPast in either count (the outlines before any stitch is made,
// the needle points within the generation that passes them); a count past it is only
// known to be past it; so is a count whose fewest outlines the joins can leave
// (CLeastJoinedOutlines) are past it already, counted so without a join. Once *stop is
// set (from any thread) the count ends within a few thousand steps of whichever of its
// parts runs (the sorts of the ends, the orderings, the joins, the outlines' stitches,
// within a few needle points of a generation) and returns a count that says it stopped
// (CDesignCount::stopped), its figures meaning nothing.
CDesignCount CountJoinedDesign(std::vector<COutline> outlines, double maxPitch, double minPitch, double scale,
                               CDesignCount stopPast = {kMaxDesignOutlines, kMaxDesignNeedlePoints},
                               const std::atomic<bool>* stop = nullptr);

// The design a converted drawing's shapes become when opened with "Outlines are connected
// automatically": made to be joined as the open makes them (MakeDxfOutlinesToJoin, each
// drawing colour given the palette index `colour` gives it), then joined and counted
// (CountJoinedDesign), with its stop. A drawing whose paths' ends alone show more
// outlines than stopPast allows is counted so before any outline is made of them.
CDesignCount CountJoinedDrawingDesign(const CShapeList& shapes, double scale, double maxPitch,
                                      double minPitch, const std::function<WORD(COLORREF)>& colour,
                                      CDesignCount stopPast = {kMaxDesignOutlines, kMaxDesignNeedlePoints},
                                      const std::atomic<bool>* stop = nullptr);
