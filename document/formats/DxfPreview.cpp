// CDXF::DrawPreview, apart from the conversion (DxfShapes.cpp) so that reading a
// drawing into shapes needs no device context and no Qt GUI.
#include "document/formats/Dxf.h"

#include "document/formats/DrawingJoins.h"
#include "document/formats/DrawingOutlines.h"
#include "document/formats/JoinStop.h"
#include "model/DesignLimits.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"

#include <new>
#include <optional>

namespace {

bool Stopped(const std::atomic<bool>* stop)
{
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

} // namespace

bool CDXF::PassesLimit(const CShapeList& shapes, double unit, const CDxfOpenSettings& settings,
                       const std::atomic<bool>* stop)
{
    const CDesignCount room = DesignRoom(settings.held, settings.limit);
    if (settings.held.outlines > settings.limit.outlines ||
        settings.held.needlePoints > settings.limit.needlePoints)
        return true;
    const double scale = unit * 2.0;
    if (!settings.stitches) {
        // An image's outlines, cut as its open cuts them, and only counted.
        std::size_t outlines = 0;
        bool cut = false;
        CJoinStopAsks asks(stop, "image's outlines counted");
        ForEachDxfPunchGroup(
            shapes, scale, [&](CDxfPunchGroup&&) { return ++outlines <= room.outlines; }, &cut, &asks);
        return outlines > room.outlines;
    }
    // Joined paths are counted as the joins leave them, by the open's own joins.
    const CDesignCount count =
        settings.connect
            ? CountJoinedDrawingDesign(
                  shapes, scale, settings.maxPitch, settings.minPitch,
                  [&settings](COLORREF colour) { return settings.ColourIndex(colour); }, room, stop)
            : CountDrawingDesign(shapes, scale, settings.maxPitch, settings.minPitch, room, stop);
    return count.outlines > room.outlines || count.needlePoints > room.needlePoints;
}

int CDXF::DrawPreview(const QString& path, CDC* dc, int x, int y, int cx, int cy,
                      const CDxfOpenSettings& settings, const std::atomic<bool>* stop)
{
    // The reading and the conversion answer a want of memory themselves; what drawing
    // takes besides ends the picture, never its caller.
    try {
        return DrawPreviewOf(path, dc, x, y, cx, cy, settings, stop);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int CDXF::DrawPreviewOf(const QString& path, CDC* dc, int x, int y, int cx, int cy,
                        const CDxfOpenSettings& settings, const std::atomic<bool>* stop)
{
    CDXF drawing;
    // A thumbnail draws a sample: what insertions make is read only up to a bound,
    // past which the drawing would make more outlines than a design holds anyway.
    drawing.LimitInsertions(kPreviewInsertedEntities);
    // Its read and conversion of a large drawing take seconds: both heed the stop.
    drawing.SetStop(stop);
    if (drawing.ReadFile(path) < 0 || Stopped(stop))
        return 0;
    // A sample cut at that bound holds more entities than a design holds outlines.
    const bool cut = drawing.InsertionsPassedLimit();
    // Converted as its open converts it, so that the mark counts what the open makes.
    double unit = settings.unit;
    CShapeList shapes;
    if (drawing.ConvertToShapes(nullptr, nullptr, settings.millimetres, settings.fitScale, &unit, shapes) <
            0 ||
        shapes.empty() || Stopped(stop))
        return 0;
    drawing.Clear();
    CRect frame(x, y, x + cx, y + cy);
    dc->FillSolidRect(frame, RGB(210, 210, 210));
    frame = CRect(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1);
    // Drawn at a cost the thumbnail's pixels bound, whatever it holds; one that would make
    // more than a design may hold is marked so: its outlines are made as its open makes
    // them, one at a time and no further than the limit, and only counted. The bounds and
    // the drawing walk every shape: both ask the stop as they go.
    const std::optional<CRect> bounds = GetShapesRect(shapes, stop);
    if (!bounds)
        return 0;
    CJoinStopAsks shapesDrawn(stop, "shapes drawn");
    const int drawn = DrawShapeListPreview(dc, shapes, frame, *bounds, nullptr,
                                           [&shapesDrawn] { return shapesDrawn.Step(); });
    if (shapesDrawn.Stopped())
        return 0;
    const bool over = cut || PassesLimit(shapes, unit, settings, stop);
    if (Stopped(stop))
        return 0;
    if (over)
        DrawOverLimitMark(dc, frame);
    return drawn;
}
