#pragma once

#include "platform/PlatformExport.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <vector>

// Pixel geometry behind the device context: which device pixels a figure covers.
// Everything is in device pixels; pixel (x, y) is the one with that index, and a
// figure's path runs through pixel positions. Clip rectangles are inclusive.
namespace raster {

// One row of pixels from x0 to x1, both included.
struct QV_PLATFORM_EXPORT Span
{
    int y;
    int x0;
    int x1;
    friend bool operator==(const Span&, const Span&) = default;
};

// The on/off pattern of a dashed pen and the position reached along it, in pixels.
// An empty pattern is always on.
class QV_PLATFORM_EXPORT Pattern
{
public:
    Pattern() = default;
    explicit Pattern(std::vector<int> onOff, std::int64_t position = 0);
    bool IsOn() const;
    void Advance(std::int64_t steps);
    bool IsSolid() const { return m_period == 0; }
    std::int64_t Position() const { return m_position; }

private:
    std::vector<int> m_onOff;
    std::int64_t m_period = 0;
    std::int64_t m_position = 0;
};

// Appends the pixels of the one-pixel line from a to b without b's own pixel, one per
// step along the major axis, that lie inside clip and where the pattern is on. The
// pattern advances by every step, drawn or clipped.
QV_PLATFORM_EXPORT void AddLine(QPoint a, QPoint b, const QRect& clip, Pattern& pattern,
                                std::vector<QPoint>& out);

// Appends the pixels of a line of the given width (more than 1) with round ends:
// those whose centres lie within half the width of the segment a-b.
QV_PLATFORM_EXPORT void AddWideSegment(QPointF a, QPointF b, int width, const QRect& clip,
                                       std::vector<QPoint>& out);

// A wide line with a dash pattern: the on parts become round-ended pieces. The
// pattern advances along the major axis like a one-pixel line.
QV_PLATFORM_EXPORT void AddWideLine(QPoint a, QPoint b, int width, const QRect& clip, Pattern& pattern,
                                    std::vector<QPoint>& out);

// The cubic from p0 through controls c1, c2 to p3, flattened to device points within
// a quarter pixel; the first point is p0 and the last p3, no two neighbours equal.
QV_PLATFORM_EXPORT std::vector<QPoint> FlattenBezier(QPoint p0, QPoint c1, QPoint c2, QPoint p3);

// Sorts and removes repeated pixels, then joins neighbours of a row into spans.
QV_PLATFORM_EXPORT std::vector<Span> ToSpans(std::vector<QPoint>& pixels);

// Removes from spans every pixel of the sorted, distinct list (as left by ToSpans's
// sort: by row, then column).
QV_PLATFORM_EXPORT std::vector<Span> Subtract(const std::vector<Span>& spans,
                                              const std::vector<QPoint>& sortedPixels);

// Pixels of an ellipse inscribed in box (inclusive bounds). The region is every pixel
// whose position lies inside the ellipse through the box's pixel extremes; its
// outline is each region pixel with a 4-neighbour outside it, and the interior the
// rest. Rows and columns outside clip are left out.
struct QV_PLATFORM_EXPORT EllipsePixels
{
    std::vector<QPoint> outline;
    std::vector<Span> interior;
};
QV_PLATFORM_EXPORT EllipsePixels Ellipse(const QRect& box, const QRect& clip);

// A ring for a wide pen: the region of box grown by width / 2 less the region of box
// shrunk by the rest of the width; the interior is the shrunk region.
QV_PLATFORM_EXPORT EllipsePixels EllipseRing(const QRect& box, int width, const QRect& clip);

// The angle of pixel p about the box's centre, counter-clockwise as seen on the
// device, in [0, 2 pi).
QV_PLATFORM_EXPORT double AngleAbout(const QRect& box, QPointF p);

// Interior of a closed polygon by the alternate (even-odd) rule, sampled at pixel
// centres, so a square from (0, 0) to (10, 10) fills pixels 0..9.
QV_PLATFORM_EXPORT std::vector<Span> PolygonFill(const std::vector<QPoint>& polygon, const QRect& clip);

// Every pixel of the rectangle's border (inclusive bounds), each once.
QV_PLATFORM_EXPORT void AddRectBorder(const QRect& rect, const QRect& clip, std::vector<QPoint>& out);

} // namespace raster
