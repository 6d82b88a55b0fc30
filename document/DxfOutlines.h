#pragma once

#include "model/Outline.h"
#include "model/OutlineShapes.h"
#include "model/PunchPoint.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <functional>
#include <vector>

// DXF drawings as outlines: the steps of opening a drawing, importing it and loading
// it as the image outlines that need no document. The document supplies its scale,
// stitch limits, palette choice and the reversal of an outline.

// One outline's worth of a converted drawing: its punch points and the colour of its
// first shape.
struct CDxfPunchGroup
{
    CPunchPointArray points;
    COLORREF colour = 0;
};

// Cuts a converted drawing's shapes into groups: a shape of attribute 10 alone, a run
// of attribute 20 or 30 up to its terminator; a terminator outside a run is passed
// over and a shape of any other attribute makes an empty group. Each group becomes
// punch points, simplified at scale (millimetres per view unit, collinear arcs kept);
// a group with nothing left is dropped. True when a group was dropped or the list was
// empty.
bool DxfShapesToPunchGroups(const CShapeList& shapes, double scale, std::vector<CDxfPunchGroup>& groups);

// A data-type-1 outline of the punch points in the colour: its kind from the first
// point (a path is closed when its last point, before a trailing tangent record,
// closes it), start and end indices by kind, stitches generated with the limits and
// scale, geometry updated. *status receives the generator's result; on a negative one
// the outline keeps no stitches and the caller shows "Failed to generate stitches.".
// An open path ends no later than COutline::kMaxPunchIndex (CutLongPunchGroups).
// Without stitches, none is generated and *status is 0.
COutline MakeDxfOutline(const CPunchPointArray& points, WORD colour, double maxPitch, double minPitch,
                        double scale, short* status = nullptr, bool stitches = true);

// Reverses an outline's sewing direction in place (the outline's own reversal).
using COutlineReverser = std::function<void(COutline&)>;

// Orders the outlines so that each starts nearest to where the one before ends; the
// first stays first, ties keep array order, and with allowReverse an outline whose end
// is strictly nearer than the best so far is taken reversed. Only a distance under
// 65535 view units counts: when nothing is that near, the first outline left comes
// next. The sewing ends are searched through a k-d tree, so n outlines cost about
// n log n, in exactly the order the search of all pairs gives.
void SortOutlinesByDistance(bool allowReverse, std::vector<COutline>& outlines,
                            const COutlineReverser& reverse);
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
};

// Joins open paths of one colour that meet end to end, regenerates every outline's
// stitches and orders the whole array. The paths are ordered by distance, then three
// passes each join every path to those after it while they meet and order again;
// last, each path in turn takes every later one of its colour meeting its ends, found
// through an index of the ends. No join makes a path whose last vertex lies beyond
// COutline::kMaxPunchIndex. A path being joined is neither copied nor measured again
// at each join (see CGrowingPath in the source), so a chain of n pieces costs about
// n log n; a joined outline takes its bounds and hit lines once, with its stitches.
// Without stitches, every outline is left without any and none is generated.
SConnectResult ConnectOutlines(std::vector<COutline>& outlines, double maxPitch, double minPitch,
                               double scale, const COutlineReverser& reverse, bool stitches = true);

// Cuts every open path whose last vertex lies beyond COutline::kMaxPunchIndex into
// paths that fit, in order, each taking the colour of the one it came from. True when
// a path was cut.
bool CutLongPunchGroups(std::vector<CDxfPunchGroup>& groups);
