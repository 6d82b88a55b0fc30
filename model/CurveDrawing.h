#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;

// Drawing of the shapes of outlines (the maths is in model/Curves.h).
//
// Drawing of single shape segments. Points are in view units, tangents stay unit
// vectors * 20000.
// Draws one shape of a type of CShape with a solid pen of width 0, no fill and the
// drawing mode, and restores them; false for a type it does not draw.
bool DrawShapeSegment(CDC* dc, BYTE type, CPoint p1, CPoint p2, CPoint p3, CPoint p4, COLORREF colour,
                      int drawMode);
bool DrawLineSegment(CDC* dc, CPoint a, CPoint b);
bool DrawArcThrough3Points(CDC* dc, CPoint start, CPoint middle, CPoint end);
bool DrawCircleByRadiusPoint(CDC* dc, CPoint centre, CPoint rim);
bool DrawEllipseAsPolyline(CDC* dc, CPoint centre, CPoint axis1, CPoint axis2);
bool DrawCurveSegment(CDC* dc, CPoint p0, CPoint t0, CPoint p1, CPoint t1);
