#pragma once

#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "model/StitchDrawing.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;

// The drawing of one outline: its punch-point outline, its stitches, its scaled
// previews, the icons of its points and of its sewing start and end, and the handles
// of a curve point. They read the outline's parts (model units) and change nothing;
// the outline record's drawing members hand them its fields. The device context maps
// view units (the view's, or a thumbnail's memory context).

// Data types of an outline, as the outline record stores them.
inline constexpr WORD kOutlineDataOutline = 1;
inline constexpr WORD kOutlineDataStitchOnly = 4;

// Length of a tangent handle, and half the side of the square at its end, in device
// pixels.
inline constexpr int kTangentHandleLength = 60;
inline constexpr int kTangentHandleBox = 4;

// The punch-point outline in the colour and drawing mode; a stitch-only outline draws
// nothing. TRUE.
bool DrawOutlinePunchPath(CDC* dc, WORD dataType, const CPunchPointArray& punchPoints, COLORREF colour,
                          int drawMode);
// The outline's shapes in the colour, mapped from source (model units) into target.
// FALSE when a shape could not be drawn or the path is ill-formed.
bool DrawOutlineShapesScaled(CDC* dc, COLORREF colour, const CPunchPointArray& punchPoints, CRect source,
                             CRect target);
// The stitches and feeds in palette colours (stitch lengths outside minimum..maximum,
// model units, in red) and, with codes, every needle point's code marks.
void DrawOutlineSewingData(CDC* dc, const CColorArray& palette, const CNeedlePointArray& needlePoints,
                           double maximumPitch, double minimumPitch, bool stitches, bool feeds, bool codes);
// The neutral drawing of the kinds that are not shown in colour: stitches unless
// stitchesShown, then feeds unless feedsShown.
void DrawOutlineStitchesAndFeeds(CDC* dc, const CNeedlePointArray& needlePoints, bool stitchesShown,
                                 bool feedsShown);
// Every needle point's code marks.
void DrawOutlineCodeMarks(CDC* dc, const CNeedlePointArray& needlePoints);
// The stitch that ends at needle point index (none for index 0) with a solid pen two
// device pixels wide. Throws CInvalidArgumentException for an index outside the array.
void DrawOutlineStitch(CDC* dc, const CNeedlePointArray& needlePoints, COLORREF colour, WORD index);

// Whether the needle point at index touches a stitch / a feed by the moves next to it:
// point 0 by the kind of point 1, the last by its own kind, any other by its own and
// the next point's kind; a single point touches nothing.
bool NeedlePointTouchesStitch(const CNeedlePointArray& needlePoints, WORD index);
bool NeedlePointTouchesFeed(const CNeedlePointArray& needlePoints, WORD index);

// The needle point's mark (142 selected, else 143) centred on it, when it touches a
// shown stitch or a shown feed. TRUE.
bool DrawOutlineNeedlePointIcon(CDC* dc, const CNeedlePointArray& needlePoints, WORD index,
                                bool stitchesShown, bool feedsShown, bool selected);
// Whether the record at index is a point of the outline that carries a mark: attribute
// 0, 1, 3, 5, 6 or 12, or 11 or 13 past index 0 (the centre of a circle or ellipse has
// none; closing and tangent records none). Throws CInvalidArgumentException for an index
// outside the array.
bool IsPunchPointMarked(const CPunchPointArray& punchPoints, WORD index);
// Data type 1 only: the punch point's mark (142 selected, else 144) centred on a
// record that IsPunchPointMarked. TRUE.
bool DrawOutlinePunchPointIcon(CDC* dc, WORD dataType, const CPunchPointArray& punchPoints, WORD index,
                               bool selected);
// Data type 1: icon 214 at the start punch point anchored bottom-right, icon 216 at
// the end punch point anchored bottom.
void DrawOutlineStartEndPunchMarks(CDC* dc, WORD dataType, const CPunchPointArray& punchPoints,
                                   short startIndex, short endIndex);
// With needle points: icon 215 at the first anchored bottom-right, icon 213 at the
// last anchored bottom.
void DrawOutlineStartEndNeedleMarks(CDC* dc, const CNeedlePointArray& needlePoints);

// The handle(s) of the curve point at punch index: a line 60 pixels along the tangent
// ending in an 8 x 8 white-filled square, in NOT-XOR, so drawing it twice removes it.
// A curve point right after a corner first shows the corner's handle, and point 0 of
// a closed path the closing point's handle, both in the inverted colour. FALSE when
// the index has no handle.
bool DrawOutlineTangentHandle(CDC* dc, const CPunchPointArray& punchPoints, bool closedPath, COLORREF colour,
                              int index);
