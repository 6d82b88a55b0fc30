#pragma once

#include "document/formats/JoinPaths.h"
#include "model/DesignLimits.h"
#include "model/Outline.h"
#include "model/OutlineShapes.h"
#include "model/PunchPoint.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CJoinStopAsks;

// A converted drawing's shapes as outlines: how the shapes are grouped into outlines
// and each outline is made, written once for the drawing's open and import, its image
// outlines and the count of the design a drawing would become (the thumbnail's and
// the layer choice's mark), so that what is counted is what an open makes.

// The groups an open makes outlines of at once (MakeDxfOutlines), and the punch points
// they may hold together: a batch is made once it has either.
inline constexpr std::size_t kDxfOutlineBatch = 4096;
inline constexpr std::size_t kDxfBatchPunchPoints = 1 << 18;

// One outline's worth of a converted drawing: its punch points and the colour of its
// first shape.
struct CDxfPunchGroup
{
    CPunchPointArray points;
    COLORREF colour = 0;
};

// Takes one group; false ends the grouping.
using CDxfPunchGroupTaker = std::function<bool(CDxfPunchGroup&&)>;

// Cuts a converted drawing's shapes into groups, in order, and hands each to `take`
// as it is made: a shape of attribute 10 alone, a run of attribute 20 or 30 up to its
// terminator; a terminator outside a run is passed over and a shape of any other
// attribute makes an empty group. Each group becomes punch points, simplified at scale
// (millimetres per view unit, collinear arcs kept); a group with nothing left is
// dropped. An open path whose last vertex lies beyond COutline::kMaxPunchIndex is cut
// into paths that fit, each handed on, when `cut` is set (*cut then tells whether one
// was). True when a group was dropped or the list was empty. With `asks`, the grouping
// asks its stop before each group is made, a group's step weighing as its shapes do,
// and ends once an ask finds it set (asks->Stopped()).
bool ForEachDxfPunchGroup(const CShapeList& shapes, double scale, const CDxfPunchGroupTaker& take,
                          bool* cut = nullptr, CJoinStopAsks* asks = nullptr);

// Every group of ForEachDxfPunchGroup, uncut, appended to groups.
bool DxfShapesToPunchGroups(const CShapeList& shapes, double scale, std::vector<CDxfPunchGroup>& groups);

// Cuts every open path whose last vertex lies beyond COutline::kMaxPunchIndex into
// paths that fit, in order, each taking the colour of the one it came from. True when
// a path was cut.
bool CutLongPunchGroups(std::vector<CDxfPunchGroup>& groups);

// The last end of a path: its last punch point, or the one before a trailing tangent
// record.
std::size_t LastPathEndIndex(const CPunchPointArray& points);

// Whether the outline MakeDxfOutline makes of the punch points is an open path (one the
// joins take), told from its first and last records.
bool IsDxfOpenPath(const CPunchPointArray& points);

// A data-type-1 outline of the punch points in the colour: its kind from the first
// point (a path is closed when its last point, before a trailing tangent record,
// closes it), start and end indices by kind, stitches generated with the limits and
// scale within the budget (COutline::GenerateStitches), geometry updated. *status
// receives the generator's result; on a negative one the outline keeps no stitches
// (the caller shows "Failed to generate stitches.", or refuses the drawing for
// kGenerateTooMany). An open path ends no later than COutline::kMaxPunchIndex
// (CutLongPunchGroups). Without stitches, none is generated and *status is 0.
COutline MakeDxfOutline(const CPunchPointArray& points, WORD colour, double maxPitch, double minPitch,
                        double scale, short* status = nullptr, bool stitches = true,
                        std::size_t budget = COutline::kNoBudget);

// The outline MakeDxfOutline makes of the punch points without stitches, not measured
// (no bounds, no hit lines): a path to be joined. The points are taken over.
COutline MakeDxfOutlineToJoin(CPunchPointArray&& points, WORD colour);

// The outlines a converted drawing's shapes become before they are joined ("Outlines are
// connected automatically"): each group of ForEachDxfPunchGroup, long paths cut, as
// MakeDxfOutline makes it without stitches but not measured (ConnectOutlines measures
// what the joins leave), in the palette index `colour` gives the group's colour; appended
// in order, with room made first for `expected` of them (their number when known, as
// CLeastJoinedOutlines::Outlines tells it, so the array of millions never grows by
// copies). True when a group was dropped or the list was empty; *cut tells whether a
// path was cut. Once *stop is set (from any thread) no more is made, asked every few
// thousand outlines (JoinStop.h).
bool MakeDxfOutlinesToJoin(const CShapeList& shapes, double scale,
                           const std::function<WORD(COLORREF)>& colour, std::vector<COutline>& outlines,
                           bool* cut, const std::atomic<bool>* stop = nullptr, std::size_t expected = 0);

// The paths of MakeDxfOutlinesToJoin, appended to `paths` as the joins take them: a plain
// path's records (CJoinPaths::IsPlain) in the one array of records, any other outline
// whole, so that a drawing of millions of short paths makes no outline before the joins.
// What it returns and tells, and how it heeds its stop, are MakeDxfOutlinesToJoin's.
bool MakeDxfPathsToJoin(const CShapeList& shapes, double scale, const std::function<WORD(COLORREF)>& colour,
                        CJoinPaths& paths, bool* cut, const std::atomic<bool>* stop = nullptr,
                        std::size_t expected = 0);

// The outlines of the groups, in order, each as MakeDxfOutline makes it in its colour,
// the needle points of them all held to the budget: made on the usable processors at
// once, each within a share of the budget it reserves first (one that needs more is made
// again after them, in order, with what is left, as is one of more than a thousand punch
// points, made alone for the memory its walks take), so no more than the budget is ever made
// and what is made is what making them one by one makes. Appends the outlines and each
// one's generator status; returns their needle points, or nothing (and appends nothing)
// once the budget would be passed.
std::optional<std::size_t> MakeDxfOutlines(const std::vector<CDxfPunchGroup>& groups,
                                           const std::vector<WORD>& colours, double maxPitch, double minPitch,
                                           double scale, std::size_t budget,
                                           std::vector<std::unique_ptr<COutline>>& outlines,
                                           std::vector<short>& statuses);

// The design a converted drawing's shapes become when opened at the scale
// (millimetres per view unit) with the open's stitch pitches (MakeDxfOutline's): grouped,
// cut and generated one outline at a time exactly as the open makes them, each outline's
// needle points counted and dropped. The count
// stops as soon as it passes `stopPast` in either count (the generation of the outline
// that passes it stops there too; the outlines are made a batch at a time as
// MakeDxfOutlines makes them), so a drawing far beyond the limit costs no more to count
// than one just beyond it; a count past `stopPast` is only known to be past it.
// A drawing of more shapes than `stopPast` allows outlines has its outlines counted
// first, without stitches (each outline takes a shape at least).
// Once *cancel is set (from any thread) the count ends within a few thousand shapes of
// its groupings (JoinStop.h), an outline of a batch or a few needle points of a
// generation, wherever it is, and returns a count that says it stopped
// (CDesignCount::stopped), its figures meaning nothing.
CDesignCount CountDrawingDesign(const CShapeList& shapes, double scale, double maxPitch, double minPitch,
                                CDesignCount stopPast = {kMaxDesignOutlines, kMaxDesignNeedlePoints},
                                const std::atomic<bool>* cancel = nullptr);
