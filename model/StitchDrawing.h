#pragma once

#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <list>
#include <vector>

class CDC;

// Drawing of needle-point sequences and punch-point outlines through a device context
// whose mapping takes view units. Positions are model units; with convertModelToView
// every position goes through ModelToView before it is drawn. Each function makes its
// own cosmetic pens and gives the context back its previous pen (and drawing mode,
// where it changes it).

// Colours of the document's palette, indexed by a needle point's colour index.
using CColorArray = std::vector<COLORREF>;

// What an index the palette has no entry for is drawn in: black, as the slow draw
// shows it.
inline constexpr COLORREF kColorOutsidePalette = 0x000000;

// The palette's colour of a colour index; kColorOutsidePalette for an index the
// palette has no entry for. Every drawing reads the palette through it: a colour index
// comes from a file or an edit, and a drawing must never fail on one.
COLORREF PaletteColor(const CColorArray& palette, std::size_t index);

// Stitch and feed drawing colours that stand out from the view's background.
inline constexpr COLORREF kNeutralStitchColor = 0xAAAAAA;
inline constexpr COLORREF kStitchOutOfLimitsColor = 0x0000FF;
// White would vanish on the white view, so outline and colour-coded drawing use this.
inline constexpr COLORREF kVisibleWhite = 0xF5F5F5;

// White drawn as kVisibleWhite; every other colour unchanged.
COLORREF VisibleColor(COLORREF colour);

// The points as one polyline: a segment is solid when its end point is a stitch and
// dotted when it is a feed. R2_XORPEN draws as R2_NOTXORPEN. Fewer than two points
// draw nothing.
void DrawNeedlePoints(CDC* dc, COLORREF colour, int rasterOperation, const CNeedlePointArray& points,
                      bool convertModelToView);
void DrawNeedlePointList(CDC* dc, COLORREF colour, int rasterOperation, const std::list<CNeedlePoint>& points,
                         bool convertModelToView);

// The sewing data in the palette colours of the segments' end points, stitches whose
// length lies outside [minimum, maximum] in red. Hidden stitches or feeds only move
// the pen. The drawing mode stays. A colour index the palette has no entry for (entry 0
// included, which the pens start with) draws in kColorOutsidePalette.
void DrawColoredNeedlePoints(CDC* dc, const CColorArray& palette, double maximumLength, double minimumLength,
                             const CNeedlePointArray& points, bool drawStitches, bool drawFeeds,
                             bool convertModelToView);

// Whether the distance a-b lies within [minimum, maximum], compared in hundredths of
// a unit with 0.1 added against representation error.
bool IsStitchLengthInRange(CNeedlePoint a, CNeedlePoint b, double maximum, double minimum);

// Every stitch move as a solid, every feed move as a dotted line in kNeutralStitchColor.
void DrawStitchSegments(CDC* dc, const CNeedlePointArray& points, bool convertModelToView);
void DrawFeedSegments(CDC* dc, const CNeedlePointArray& points, bool convertModelToView);

// The outline as its shapes (lines, arcs, curves, circles, ellipses) in the colour
// (white as kVisibleWhite, inverted for R2_XORPEN so it shows on white). pointsInView
// says the positions are view units. FALSE for fewer than two points, an ill-formed
// path or a shape that could not be drawn (the walk stops there).
bool DrawOutlinePunchPoints(CDC* dc, COLORREF colour, int rasterOperation, bool pointsInView,
                            const CPunchPointArray& points);
