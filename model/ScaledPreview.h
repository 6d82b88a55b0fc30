#pragma once

#include "model/NeedlePoint.h"
#include "model/OutlineShapes.h"
#include "model/Shape.h"
#include "model/StitchDrawing.h"
#include "platform/Geometry.h"

#include <atomic>
#include <cstddef>
#include <functional>

class CDC;

// Previews fitted into a rectangle: data in a source rectangle (usually its bounds)
// drawn into a target rectangle of the context's logical units with one uniform
// scale, the source centre on the target centre, so the whole source shows and keeps
// its aspect ratio.

// The uniform scale: the smaller of the height and width ratios target / source. A
// source axis without extent sets no limit; a source without any extent is drawn at
// scale 1 (only a single point can lie in it).
double GetPreviewScale(CRect target, CRect source);

// The point (source coordinates) in the target, rounded half away from zero.
CPoint MapPointToRect(int x, int y, CRect target, CRect source);

// Draws the shapes with solid one-pixel pens in their colours and no fill. 0 for an
// empty list, else the result of the last shape drawn; the drawing stops after the
// first shape that gives 0 (an ellipse that cannot be split).
int DrawShapeListScaled(CDC* dc, const CShapeList& shapes, CRect target, CRect source);
// The drawing's own picture at the preview's size, at a cost the preview's pixels bound
// whatever the drawing holds: a plain one-pixel rasterisation of every shape, mapped
// exactly (nothing rounded before the pixels are chosen). Each path, its curves
// flattened within an eighth of a pixel, crosses each column (or row, where it runs more
// along y) at the pixel nearest to it, both ends included; a circle passes through its
// extremes, and a curve only a pixel or two across sets every pixel it passes through,
// so a figure smaller than a pixel is a dot and many of them close together are a dense
// area. The shapes are walked from the last one back, each taking the pixels no later
// shape took (the last drawn over a pixel gives its colour; a shape repeated exactly is
// measured once), and the pixels are then painted, a run of one colour at a time, in
// copy mode whatever the raster operation: at most one shape a pixel shows (figures,
// when given, is set to how many do). Pixels more than two beyond the target (a
// caller's source smaller than the shapes) are left out, and a curve is cut into at
// most 65,536 chords. The result is DrawShapeListScaled's: 0 for an empty list or when
// an ellipse cannot be split (nothing after it is drawn), else 1. `stopped`, when given,
// is asked once a shape before it is measured (the caller spaces the asks of its stop):
// once it answers true the drawing ends there, nothing painted, and gives 0.
int DrawShapeListPreview(CDC* dc, const CShapeList& shapes, CRect target, CRect source,
                         std::size_t* figures = nullptr, const std::function<bool()>& stopped = {});
// Marks a preview whose drawing would make more than one design may hold
// (model/DesignLimits.h), so it is not opened only to be refused: a red cross from
// corner to corner of the frame, two pixels wide.
void DrawOverLimitMark(CDC* dc, CRect frame);

// One shape each, with the selected pen and brush.
bool DrawScaledLine(CDC* dc, CShape shape, CRect target, CRect source);
bool DrawScaledArc(CDC* dc, CShape shape, CRect target, CRect source);
bool DrawScaledCircle(CDC* dc, CShape shape, CRect target, CRect source);
bool DrawScaledCircle3(CDC* dc, CShape shape, CRect target, CRect source);
bool DrawScaledEllipse(CDC* dc, CShape shape, CRect target, CRect source);
bool DrawScaledCurve(CDC* dc, CShape shape, CRect target, CRect source);

// The needle points as a polyline in the palette colours of the segments' end points,
// solid stitches and dotted feeds; with marks, a circle of radius 80 logical units at
// every point. Fewer than two points draw nothing. A colour index the palette has no
// entry for draws in kColorOutsidePalette (PaletteColor). Without lines only the marks.
// A stop, when given and set, ends the lines within a few thousand points (a picture
// no longer wanted), without marks.
void DrawNeedlePointsScaled(CDC* dc, const CColorArray& palette, const CNeedlePointArray& points,
                            CRect target, CRect source, bool marks, bool lines = true,
                            const std::atomic<bool>* stop = nullptr);
