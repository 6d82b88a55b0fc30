#pragma once

#include "model/SafeConvert.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <cmath>
#include <numbers>

// Model and view units and the plane geometry every outline operation shares.
//
// Model units: signed 16-bit values (-32768..32767) held in ints, designs centred
// on 0. View units: the view's logical coordinates 0..32767; view = (model +
// 32768) / 2 truncated, model = view * 2 - 32768. One view unit is two model units.
// +x runs right and +y runs down in both. Geometric angles are radians in
// [0, 2*pi), measured from +x toward +y, so a growing angle turns clockwise on the
// screen. Results that are rounded use half away from zero unless a function says
// it truncates.
//
// Producers of model coordinates write what they computed and report by their
// result whether it still lies in the model range.

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kHalfPi = std::numbers::pi / 2.0;
inline constexpr double kThreeHalfPi = std::numbers::pi * 1.5;
inline constexpr double kTwoPi = std::numbers::pi * 2.0;

// Conversions and range tests.
void ModelToView(CPoint* p);
void ModelToViewRect(RECT* r);
void ViewToModel(CPoint* p);
void ViewToModelRect(RECT* r);
// The same conversions of one point, returning the converted copy.
CPoint ModelToViewPoint(CPoint p);
CPoint ViewToModelPoint(CPoint p);
bool IsViewPointInRange(int x, int y);
bool IsViewValueInRange(int v);
bool IsModelPointInRange(int x, int y);
bool IsModelValueInRange(int v);
// Asked before a design is rescaled by a / b: whether r (view units) still fits.
bool IsScaledRectInRange(double a, double b, RECT r);
// The one rounding to whole units: half away from zero (trunc(x + 0.5) for x >= 0,
// trunc(x - 0.5) otherwise).
inline double RoundHalfAway(double x)
{
    return x >= 0.0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
}

// TruncToInt(RoundHalfAway(v)) bit for bit: where the rounded value fits an int, the plain
// conversion of v + 0.5 (v - 0.5 below zero), which truncates as trunc does.
inline int RoundedToInt(double v)
{
    if (v >= 0.0) {
        const double u = v + 0.5;
        if (u < 2147483647.0)
            return static_cast<int>(u);
    } else {
        const double u = v - 0.5;
        if (u > -2147483648.0)
            return static_cast<int>(u);
    }
    return TruncToInt(RoundHalfAway(v));
}

// Angles and distances.
inline double CalcVectorAngle(double dx, double dy)
{
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    double a = 0.0;
    if (dx >= 0.0 && dy >= 0.0)
        a = dx > dy ? std::atan(dy / dx) : kHalfPi - std::atan(dx / dy);
    else if (dx <= 0.0 && dy >= 0.0)
        a = dy > -dx ? kHalfPi + std::atan(-dx / dy) : kPi - std::atan(-dy / dx);
    else if (dx <= 0.0 && dy <= 0.0)
        a = -dx > -dy ? kPi + std::atan(dy / dx) : kThreeHalfPi - std::atan(dx / dy);
    else
        a = -dy > dx ? kThreeHalfPi + std::atan(-dx / dy) : kTwoPi - std::atan(-dy / dx);
    // A vanishing negative dy would otherwise give exactly 2*pi.
    return a >= kTwoPi ? 0.0 : a;
}
double CalcVectorAngleInt(int dx, int dy);
inline double CalcLineAngle(int x1, int y1, int x2, int y2)
{
    return CalcVectorAngle(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
}
// The angle of the ray from -> to: the one angle of two points for all code.
inline double CalcLineAngle(CPoint from, CPoint to)
{
    return CalcLineAngle(from.x, from.y, to.x, to.y);
}
double CalcCornerAngle(CPoint p1, CPoint vertex, CPoint p3);
// hypot of the differences: the one distance of two points for all code.
inline double CalcDistance(int x1, int y1, int x2, int y2)
{
    return std::hypot(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
}
inline double CalcDistance(CPoint a, CPoint b)
{
    return CalcDistance(a.x, a.y, b.x, b.y);
}
double CalcDistanceToSegment(CPoint p1, CPoint p2, CPoint q);
double CalcDistanceToCircle(CPoint c, CPoint p, CPoint q);
// Three points in a line measure to the polyline start-middle-end.
double CalcDistanceToArc(CPoint start, CPoint middle, CPoint end, CPoint q);
// Foot of the perpendicular from p onto the line p1-p2, truncated; true when it
// lies on the segment.
bool CalcPerpendicularFoot(int x1, int y1, int x2, int y2, int px, int py, CPoint* foot);

// Circles and arcs.
void CalcMidPoint(CPoint* out, int x1, int y1, int x2, int y2);

enum ECircleStatus
{
    kCircleFound = 0,
    kCircleCollinear = 1,
    kCircleOutOfRange = 2,
};
// 0 found, 1 collinear (centre (0, 0)), 2 the centre leaves the model range.
// Centre and radius are written in every case.
int CalcCircleFrom3Points(CPoint p1, CPoint p2, CPoint p3, CPoint* centre, UINT* radius);
bool CalcCircleByDiameter(CPoint p1, CPoint p2, CPoint* rim);
// Orders start and end so that growing angle from start passes middle before
// end; true when it swapped them.
bool NormalizeArcDirection(CPoint centre, CPoint* start, CPoint* middle, CPoint* end);
int CalcArcLength(CPoint start, CPoint middle, CPoint end);
bool CalcArcBoundingRect(CPoint start, CPoint middle, CPoint end, RECT* out);
void GetArcQuadrantCrossings(double a0, double a1, bool* at90, bool* at180, bool* at270, bool* at0);
bool NormalizeEllipseAxes(CPoint centre, CPoint* axis1, CPoint* axis2);
double CalcPolygonSideLength(UINT r, short n);
void CalcPointOnCircleAtChord(CPoint* out, CPoint centre, UINT r, CPoint from, double chord);

// Polar points, offsets, rotation and rectangles.
// r*cos(a) and r*sin(a), each taken of an angle reduced to [0, pi/2] with the
// sign applied by quadrant, so mirrored angles give mirrored points exactly.
inline void PolarTerms(double r, double angle, double* cosTerm, double* sinTerm)
{
    double reduced = angle;
    double sx = 1.0, sy = 1.0;
    if (angle <= kHalfPi) {
        reduced = angle;
    } else if (angle <= kPi) {
        reduced = kPi - angle;
        sx = -1.0;
    } else if (angle <= kThreeHalfPi) {
        reduced = angle - kPi;
        sx = -1.0;
        sy = -1.0;
    } else {
        reduced = kTwoPi - angle;
        sy = -1.0;
    }
    *cosTerm = sx * r * std::cos(reduced);
    *sinTerm = sy * r * std::sin(reduced);
}
// The point at angle a and distance r from centre, rounded (PolarToPoint's).
inline CPoint PolarPoint(CPoint centre, UINT r, double angle)
{
    double cosTerm = 0.0, sinTerm = 0.0;
    PolarTerms(r, angle, &cosTerm, &sinTerm);
    return {RoundedToInt(centre.x + cosTerm), RoundedToInt(centre.y + sinTerm)};
}
void PolarToPoint(CPoint* out, CPoint centre, UINT r, double angle);
// The one form with y = cy - r sin a, used by the circle and ellipse stitch paths.
void PolarToPointYDown(CPoint* out, CPoint centre, UINT r, double angle);
bool OffsetPointPolar(CPoint p, double d, double angle, CPoint* out);
bool GetPointAlongSegment(CPoint p1, CPoint p2, double d, CPoint* out);
// Right of the segment's angle, which on the screen is the left of travel.
bool OffsetSegmentRight(CPoint p1, CPoint p2, double d, CPoint* q1, CPoint* q2);
bool OffsetSegmentLeft(CPoint p1, CPoint p2, double d, CPoint* q1, CPoint* q2);
// Turns by 90, 180 or 270 degrees toward growing angle; other values give the centre.
CPoint RotatePointRightAngle(CPoint centre, CPoint p, int degrees);
bool RotatePointDegrees(CPoint centre, double degrees, CPoint* p);
void GetSquareAroundPoint(RECT* out, int x, int y, int r);
// An all-zero rectangle counts as empty.
void UnionRectNonEmpty(RECT* out, RECT a, RECT b);
void FitRectKeepAspect(RECT reference, RECT* target);
// Millimetres per view unit for a design of the given size in millimetres.
double ChooseDesignScale(double widthMm, double heightMm);
