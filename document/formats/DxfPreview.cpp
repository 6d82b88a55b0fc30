// CDXF::DrawPreview, apart from the conversion (DxfShapes.cpp) so that reading a
// drawing into shapes needs no device context and no Qt GUI.
#include "document/formats/Dxf.h"

#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "stitch/DrawingOutlines.h"

#include <new>

int CDXF::DrawPreview(const QString& path, CDC* dc, int x, int y, int cx, int cy)
{
    // The reading and the conversion answer a want of memory themselves; what drawing
    // takes besides ends the picture, never its caller.
    try {
        return DrawPreviewOf(path, dc, x, y, cx, cy);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int CDXF::DrawPreviewOf(const QString& path, CDC* dc, int x, int y, int cx, int cy)
{
    CDXF drawing;
    // A thumbnail draws a sample: what insertions make is read only up to a bound,
    // past which the drawing would make more outlines than a design holds anyway.
    drawing.LimitInsertions(kPreviewInsertedEntities);
    if (drawing.ReadFile(path) < 0)
        return 0;
    // A sample cut at that bound holds more entities than a design holds outlines.
    const bool cut = drawing.InsertionsPassedLimit();
    CRect frame(x, y, x + cx, y + cy);
    dc->FillSolidRect(frame, RGB(210, 210, 210));
    frame = CRect(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1);
    double unit = 0.05;
    CShapeList shapes;
    if (drawing.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes) < 0 || shapes.empty())
        return 0;
    drawing.Clear();
    // Drawn at a cost the thumbnail's pixels bound, whatever it holds; one that would make
    // more than a design may hold is marked so: its outlines are made as its open makes
    // them, one at a time and no further than the limit, and only counted.
    const int drawn = DrawShapeListPreview(dc, shapes, frame, GetShapesRect(shapes));
    if (cut || !FitsOneDesign({}, CountDrawingDesign(shapes, unit * 2.0)))
        DrawOverLimitMark(dc, frame);
    return drawn;
}
