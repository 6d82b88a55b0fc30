#pragma once

#include "platform/Geometry.h"

class CDC;

// One hit-test element of an outline, points in model units. By type:
//   0 segment p1-p2
//   1 arc: p1 start, p2 middle, p3 end
//   2 circle: centre p1, radius x2 - x1 (p2 is the rim point straight to the
//     right of the centre, p3 is (0, 0))
// The hit tests take view units and measure in device pixels of the view's
// device context.
class CHitline
{
public:
    enum EType
    {
        kSegment = 0,
        kArc = 1,
        kCircle = 2,
    };

    CHitline() = default;

    void Set(int aType, int ax1, int ay1, int ax2, int ay2, int ax3, int ay3);

    // True, with the distance in device pixels, when q (view units) lies closer than
    // the tolerance (device pixels).
    bool HitTest(CDC* dc, CPoint q, int tolerance, double* distance) const;
    // True when the hit line crosses an edge of r (view units).
    bool IsCrossingRect(RECT r) const;
    static bool IsLineCrossingLine(int ax1, int ay1, int ax2, int ay2, int bx1, int by1, int bx2, int by2);
    // True when this arc crosses the segment (model units).
    bool IsArcCrossingLine(int ax1, int ay1, int ax2, int ay2) const;
    // The nearest point of the hit line to q, both in view units; (0, 0) for an
    // unknown type.
    CPoint GetNearestPoint(CPoint q) const;
    CPoint GetNearestPointOnLine(CPoint q) const;
    CPoint GetNearestPointOnArc(CPoint q) const;
    CPoint GetNearestPointOnCircle(CPoint q) const;

    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int x3 = 0;
    int y3 = 0;
    int type = kSegment;
};
