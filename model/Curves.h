#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <vector>

// Curves and ellipses of outlines.
//
// A point-and-tangent array holds an even number of entries: entry 2k is the k-th
// curve point (model units), entry 2k + 1 its tangent, a unit vector scaled by
// 20000 and truncated per component to a signed 16-bit value. Curve segment n
// (1-based) runs from entry 2n - 2 to entry 2n as a cubic Hermite segment whose
// tangents are scaled by the chord length.
//
// An ellipse array holds five entries: centre, the ends of the first and second
// axis and their mirrors; only the first three are read. The second axis is
// taken at the first axis's angle plus pi/2.
//
// The integrations use one Simpson panel over an integrand object that carries its
// own parameters, so that any number of them may run side by side.

inline constexpr int kTangentScale = 20000;

// Recomputes the tangents of the last points: 1 fewer than 3 points (all tangents
// zeroed), 0 done, -1 bad array or unsolvable, -2 a chord shorter than 0.01; no memory
// for the solution throws std::bad_alloc.
int CalcSplineTangents(std::vector<CPoint>& points);
// Thomas algorithm on rows of (sub, diagonal, super): 0 solved, -1 fewer than 3
// rows or a zero pivot, -2 no memory for the work array.
int SolveTridiagonal(int n, const double (*rows)[3], const double* rhs, double* out);
// Rewrites (P0, T0, P1, T1) in place into the Bezier control points (P0, C1, C2, P1).
bool HermiteToBezier(CPoint* p0, CPoint* t0, CPoint* p1, CPoint* t1);
// The per-axis cubic a t^3 + b t^2 + c t + d of segment n over [0, 1] and its chord
// length; -1 when n < 1. A segment past the array's end is a caller's error.
int GetCurveSegmentCoefficients(const std::vector<CPoint>& points, int n, double* ax, double* ay, double* bx,
                                double* by, double* cx, double* cy, double* dx, double* dy, double* length);
// The length of the cubic (a t^3 + b t^2 + c t per axis) from t0 to t1.
double CalcBezierLength(double ax, double bx, double cx, double ay, double by, double cy, double t0,
                        double t1);
// The speed |(x'(t), y'(t))| of that cubic: the square root of a quartic in t.
struct CCurveSpeed
{
    CCurveSpeed(double ax, double bx, double cx, double ay, double by, double cy);
    double operator()(double t) const;
    double c4, c3, c2, c1, c0;
};
// One Simpson panel of f over [a, b]; f is any callable taking and giving a double.
template <class F> double SimpsonIntegrate(const F& f, double a, double b)
{
    return (b - a) / 6.0 * (f(a) + 4.0 * f((a + b) / 2.0) + f(b));
}
// 0, or -1 for an empty or odd array or a segment number outside 1..N-1.
int CalcCurveSegmentLength(const std::vector<CPoint>& points, int n, double* length);
// Appends segment n sampled at k parameter values: 0, 1 when a point was clamped
// to the model range, -1 when k < 3, or the coefficient status.
int SampleCurveSegment(const std::vector<CPoint>& points, int n, int k, int* added, std::vector<CPoint>* out);
// Empties out and appends every segment sampled at about the pitch: 0, or -1 for
// an odd array, fewer than 4 entries or a pitch that is not positive.
int SplitCurveIntoPoints(const std::vector<CPoint>& points, double pitch, std::vector<CPoint>* out);

// Axis angles in [0, 2*pi) and semi-axis lengths of an ellipse array of at least
// three entries; -1 when an axis vector is (0, 0).
int GetEllipseAxes(const std::vector<CPoint>& points, double* theta1, double* theta2, double* a, double* b);
// Truncates to ints clamped to -32768..32767; -1 when it clamped, else 0.
int ClampToShortPoint(double x, double y, CPoint* out);
double CalcEllipseArcLengthSimpson(double a, double b, double t0, double t1);
// The perimeter; -1 unless the array has exactly 5 entries with non-zero axes.
int CalcEllipseLength(const std::vector<CPoint>& points, double* length);
// k points around the ellipse from a start angle: 0, 1 when a point was clamped,
// -1 bad input.
int SplitEllipseArcIntoPoints(const std::vector<CPoint>& points, int k, double startAngle, int* added,
                              std::vector<CPoint>* out);
// The ellipse divided at a pitch from the point (sx, sy): the worker's status, or
// -1 when the ellipse cannot be measured or the pitch is not positive.
int SplitEllipseIntoPoints(const std::vector<CPoint>& points, double pitch, int sx, int sy,
                           std::vector<CPoint>* out);
