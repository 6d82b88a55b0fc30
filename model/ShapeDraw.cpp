// CShape::Draw, apart from the shape's geometry (Shape.cpp) so that code which only
// measures shapes needs no device context and no Qt GUI.
#include "model/Shape.h"

#include "model/CurveDrawing.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"

bool CShape::Draw(CDC* dc, int drawMode) const
{
    if (type == kNone)
        return true;
    CPoint v1 = p1, v2 = p2, v3 = p3, v4 = p4;
    ModelToView(&v1);
    ModelToView(&v3);
    // A curve's second and fourth points are tangents, not positions.
    if (type != kCurve) {
        ModelToView(&v2);
        ModelToView(&v4);
    }
    return DrawShapeSegment(dc, type, v1, v2, v3, v4, colour, drawMode);
}
