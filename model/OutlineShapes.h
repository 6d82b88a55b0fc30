#pragma once

#include "model/PunchPoint.h"
#include "model/Shape.h"
#include "model/ShapeNodes.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <list>

// Conversions between punch-point outlines and shape lists, and outline bounds.
// They take what IsValidPunchPointPath (model/OutlineElements.h) accepts: paths
// that begin with their start point, and circle and ellipse arrays.

// An outline as drawable shapes, in path order; the nodes come from the shape pool
// (model/ShapeNodes.h).
using CShapeList = std::list<CShape, CShapeNodeAllocator<CShape>>;

// Converts a path, circle or ellipse array into shapes of the given colour; each
// shape's attribute tells the kind of the whole outline (10 circle or ellipse, 20
// open, 30 closed path). An array of fewer than two points leaves the list as it
// is. FALSE, with the list unchanged, for an ill-formed array.
bool OutlineToShapes(COLORREF colour, const CPunchPointArray& points, CShapeList& shapes);
// The inverse: a path (closed when the first shape's attribute is 30, its last
// shape closing it), circle or ellipse. FALSE, with the array unchanged, for an
// empty list, and with the array emptied when no shape gave a point.
bool ShapesToOutline(const CShapeList& shapes, CPunchPointArray& points);
// Replaces degenerate and very small arcs and curves of a path by lines, for a
// scale in millimetres per unit; with splitCollinearArcs an arc through three
// collinear points becomes two lines. Circle and ellipse arrays stay and give TRUE.
// FALSE when nothing is left (the array is then empty) or the array is ill-formed
// (it stays as it was).
bool SimplifyOutlineShapes(CPunchPointArray& points, double scale, bool splitCollinearArcs);
// Bounding rectangle in model units; precise samples curves, otherwise their
// control points count. All zero for fewer than two points or an ill-formed array.
CRect GetOutlineBoundingRect(const CPunchPointArray& points, bool precise);
// Both rectangles at once: a circle's or an ellipse's, which do not depend on the
// precision, measured once.
void GetOutlineBoundingRects(const CPunchPointArray& points, CRect* precise, CRect* control);
