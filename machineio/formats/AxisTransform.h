#pragma once

#include <QByteArray>

#include <cstdint>

// Machine-axis transforms of the V985 family. Their machines place the needle by two
// rotary axes, A and B; a program position is a pair of 16-bit step counts. The
// transforms bring an intermediate stitch stream (ALL stream) to step counts and back,
// or snap it to a square machine grid.
//
// Geometry is in millimetres, in the transform frame: relative to the centre of the
// stream's sewing area, y pointing up (the stream's y points down). Angles are radians.

// Converter codes.
inline constexpr short kAxisConverter985 = 985;
inline constexpr short kAxisConverter989 = 989;
inline constexpr short kAxisConverter250 = 250;
inline constexpr short kAxisConverter251 = 251;
inline constexpr short kPitchConverter9857 = 9857;

// Results.
inline constexpr short kAxisDone = 0;
inline constexpr short kAxisOutOfRange = -774;    // out of the arms' reach, or not a finite number
inline constexpr short kAxisNoSolution = -775;    // negative discriminant
inline constexpr short kAxisDegenerate = -776;    // zero distance or denominator, zero unit length
inline constexpr short kAxisAmbiguous = -777;     // both angle solutions of code 985 are admissible
inline constexpr short kAxisStreamDamaged = -714; // the stream has no whole header ("ALL file data error.")

// Step sizes and angle ranges of an angle-based converter (985, 989, 251).
struct AxisParameters
{
    double stepA;
    double stepB;
    double minA;
    double maxA;
    double minB;
    double maxB;
    bool testsA; // code 985 leaves angle A untested
};
// Nothing for a code without an angle solution.
const AxisParameters* AxisParametersOf(short code);

// Truncates toward zero and keeps the low 16 bits as a signed value.
std::int16_t TruncTo16(double v);

// The point of two axis angles (codes 985, 989, 251).
short AxisAnglesToPoint(short code, double a, double b, double& x, double& y);
// The axis angles that reach a point (codes 985, 989, 251).
short PointToAxisAngles(short code, double x, double y, double& a, double& b);
// The step counts of the grid corner nearest the point among the four around its
// angles (codes 985, 989, 251).
short QuantiseAxisSteps(short code, double x, double y, double a, double b, std::int16_t& stepsA,
                        std::int16_t& stepsB);
// Point to step counts and back for any converter code.
short PointToAxisSteps(short code, double x, double y, std::int16_t& stepsA, std::int16_t& stepsB);
short AxisStepsToPoint(short code, int stepsA, int stepsB, double& x, double& y);

// The three stream transforms; each reads a whole ALL stream (header and records up
// to the end record) and gives a new one. An error leaves out as far as it was built.
short TransformAllToMachineAxes(short code, const QByteArray& all, QByteArray& out);
short TransformMachineAxesToAll(short code, const QByteArray& in, QByteArray& out);
short RoundAllToMachinePitch(const QByteArray& all, QByteArray& out, double pitch);
