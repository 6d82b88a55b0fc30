#pragma once

#include "model/Machine.h"
#include "model/StraightLine.h"
#include "platform/Geometry.h"

#include <QStringList>

#include <cstdint>

// The import/export library's own build of the shared geometry works on 16-bit machine
// coordinates: results count only in 0..32767 (the view range) and are stored as signed
// 16-bit values. These are those functions, named apart from the editor's (model/), which
// keeps its own behaviour. Nothing in the library's dialogs or conversions calls them;
// they are kept so that the library's behaviour at the edges of the range is on record.

// --- library-only functions ---
// The square (x - r, y - r, x + r, y + r) with r = |x2 - x|.
RECT GetSquareAroundPointToX(int x, int y, int x2);
// Turns the vector by degrees and makes it 20000 long (rounded half away from zero); a
// zero vector stays. True when both components fit 16 bits, which a length of 20000
// always does.
bool RotateTangentDegrees(double degrees, CPoint* vector);
// ((x + 32768) / 2, (y + 32768) / 2), truncated, as signed 16-bit values.
CPoint ModelToViewPoint(int x, int y);
int ModelToViewValue(std::int16_t v);

// --- the library's variants of the editor's functions ---
// As the editor's angle of a vector, but not a number for the zero vector.
double LibraryCalcVectorAngle(double dx, double dy);
// p + d (cos a, sin a), rounded half away from zero; true and written (as 16-bit values)
// only when both coordinates lie in 0..32767. The editor writes it in every case.
bool LibraryOffsetPointPolar(CPoint p, double d, double angle, CPoint* out);
// The point d along p1 -> p2, the differences taken as 16-bit values; false for equal
// points (the editor gives p1) and outside 0..32767, where nothing is written.
bool LibraryGetPointAlongSegment(CPoint p1, CPoint p2, double d, CPoint* out);
// The polar point truncated toward zero (the editor rounds), as 16-bit values.
void LibraryPolarToPoint(CPoint* out, CPoint centre, UINT r, double angle);
// Rotates p about centre; the rounded results are stored as 16-bit values, true only
// when both lie in 0..32767.
bool LibraryRotatePointDegrees(CPoint centre, double degrees, CPoint* p);

// --- CStraightLine members of the library's build ---
// A line from four signed 16-bit values, sign-extended.
CStraightLine MakeStraightLine16(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void SetStraightLinePoints16(CStraightLine& line, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                             std::int16_t y2);
// The same two end points, in the same or the reversed order.
bool IsSameLine(const CStraightLine& a, const CStraightLine& b);
inline bool IsOtherLine(const CStraightLine& a, const CStraightLine& b)
{
    return !IsSameLine(a, b);
}
// The editor's reflection across the line, kept only when both coordinates lie in
// 0..32767; false and p unchanged otherwise (and for a line of one point, whose angle is
// no number here).
bool LibraryMirrorPoint(const CStraightLine& line, CPoint* p);
// The crossing of the two infinite lines in doubles: 1 for parallel lines (nothing
// written), else the point is written and the result is 2 when it leaves 0..32767, 0
// otherwise.
int GetCrossPointDouble(const CStraightLine& line, CStraightLine other, CPoint* out);

// --- machines ---
// Centre of the sewing area, halves truncated toward zero.
CPoint GetAreaCenter(const CMachine& machine);
// The sewing area in view units about its centre: GetUpperLeft to GetLowerRight.
CRect GetSewingRect(const CMachine& machine, double unit);
// The names of the machine list, in order; false (names unchanged) when it cannot be read.
bool GetMachineListArray(QStringList& names);
