#pragma once

#include "model/NeedlePoint.h"
#include "model/OutlineShapes.h"
#include "model/Shape.h"
#include "model/StitchDrawing.h"
#include "platform/Geometry.h"

#include <cstddef>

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
// The same picture at a cost the preview's pixels bound, whatever the drawing holds:
// every shape is seen, but only what shows is drawn. Each path is reduced to the
// device pixels it covers (its points that fall in the pixel of the point before are
// merged with it; arcs, circles and curves are flattened at the target's scale as the
// whole drawing flattens them), and a segment, circle or curve is drawn only when it
// sets a pixel that no figure drawn after it covers. So at most one figure a pixel is
// drawn (figures, when given, is set to how many were), the pixels and their colours
// are those DrawShapeListScaled gives with copying pens, and the result is its result.
// A figure repeated at the target's scale is measured once. Pixels more than two beyond
// the target (a caller's source smaller than the shapes) are left out; what the preview
// keeps besides the shapes is a stamp a pixel and a fixed table of figures seen.
int DrawShapeListPreview(CDC* dc, const CShapeList& shapes, CRect target, CRect source,
                         std::size_t* figures = nullptr);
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
void DrawNeedlePointsScaled(CDC* dc, const CColorArray& palette, const CNeedlePointArray& points,
                            CRect target, CRect source, bool marks, bool lines = true);
