#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;

// One drawable element of an outline, points in model units. By type:
//   10 straight line: p1 start, p2 end
//   20 arc through three points: p1 start, p2 middle, p3 end
//   30 circle by centre: p1 centre, p2 a rim point
//   40 circle through three points: p1, p2, p3 on the circle
//   50 ellipse: p1 centre, p2 end of one axis, p3 end of the other
//   60 curve segment (cubic Hermite): p1 start, p2 start tangent, p3 end, p4 end
//      tangent; tangents are unit vectors * 20000
// 0 is no shape.
class CShape
{
public:
    enum EType : BYTE
    {
        kNone = 0,
        kLine = 10,
        kArc = 20,
        kCircle = 30,
        kCircle3Points = 40,
        kEllipse = 50,
        kCurve = 60,
    };
    // Set by the outline-to-shapes conversion and read back by its inverse.
    enum EAttribute : BYTE
    {
        kAttrCircleOrEllipse = 10,
        kAttrOpenPath = 20,
        kAttrClosedPath = 30,
    };

    CShape() = default;

    // Draws in view units through the device context; type 0 draws nothing and is TRUE.
    // (ShapeDraw.cpp: the rest of the shape needs no Qt GUI.)
    bool Draw(CDC* dc, int drawMode) const;
    // The bounding rectangle in model units; curves are exact when precise, else the
    // box of their Bezier control points. Three collinear points (types 20 and 40)
    // are bounded as they are drawn: the polyline through them, the line p1-p3.
    CRect GetBoundingRect(bool precise) const;
    // Bounding rectangle of an ellipse, by sampling.
    CRect GetEllipseRect() const;
    // Bounding rectangle of the four Bezier points of a curve segment.
    CRect GetCurveControlRect() const;
    // Exact bounding rectangle of a curve segment.
    CRect GetCurveRect() const;

    BYTE type = kNone;
    BYTE attribute = 0;
    CPoint p1;
    CPoint p2;
    CPoint p3;
    CPoint p4;
    COLORREF colour = 0;
};

// The stationary points of a t^3 + b t^2 + c t + d in [0, 1] with their values
// clamped to the signed 16-bit range; returns how many (0 to 2).
int CalcCubicExtremaOnSegment(const double* a, const double* b, const double* c, const double* d, double t[2],
                              double v[2]);
// Widens [lo, hi] by the cubic's stationary values on [0, 1]; returns 0.
int ExtendRangeByCubicExtrema(double a, double b, double c, double d, short* lo, short* hi);
