#pragma once

#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "platform/WinTypes.h"
#include "stitch/GeneratorState.h"

#include <cstddef>
#include <vector>

class CSewingProperty;

// Border (zigzag) stitches: a zigzag between two offset lines of the outline, one on
// each side, at the zigzag pitch. The outline is cut at corners sharper than the
// compensation angle; straight runs are zigzagged here, arcs, curves, circles and
// ellipses by GenerateBorderAlongCurve. A side word carries the zigzag's side from
// one piece to the next. The left half width goes to the line on the left of travel
// as seen on the screen (y running down), the right half width to the right.

// The left and right half widths in model units: half the width each when the
// width is balanced, else the left and right widths.
void GetBorderHalfWidths(const CSewingProperty& property, double mmPerUnit, double* left, double* right);
// A border needs a width: no negative half width and not both zero.
bool IsBorderWidthUsable(double left, double right);

// Results of GenerateBorderStitches; GenerateNeedlePoints gives each its own result.
inline constexpr int kBorderOk = 0;
// The border of a whole circle or ellipse failed.
inline constexpr int kBorderCircleFailed = -1;
// A piece or the closed border's offsets failed (out keeps what was made), or the
// outline is too short or its indices lie outside it.
inline constexpr int kBorderPieceFailed = -2;
// The zigzag point count is above kMaxZigzagPoint; nothing is appended.
inline constexpr int kBorderBadZigzagPoint = -3;
// The border has no length: the outline gave no needle point.
inline constexpr int kBorderNoLength = -4;

// The largest zigzag point count the property window accepts (it offers 2 to 4).
inline constexpr int kMaxZigzagPoint = 4;

// Appends the border's needle points for the cleaned punch points w; one of the
// results above.
int GenerateBorderStitches(CGeneratorState& state, CPunchPointArray& w, int start, int end, WORD colour,
                           CSewingProperty property, double mmPerUnit, CNeedlePointArray& out);

// Inserts line vertices at a quarter and three quarters of every segment at least
// limit long (an open run's first segment gets only the three-quarter point, its
// last only the quarter point).
void InsertQuarterPoints(const CGeneratorState& state, double limit, CPunchPointArray& run);

// Zigzag of one straight run; 0 or -2. The double is not read.
int GenerateBorderLineRun(const CGeneratorState& state, bool firstPiece, bool lastPiece,
                          CPunchPointArray& run, double unused, WORD colour, CSewingProperty property,
                          double mmPerUnit, CNeedlePointArray& out, int* sideWord);

// The run as a point list through GenerateZigzagAlongPolyline; 0 or -2.
int GenerateBorderPolyline(const CGeneratorState& state, bool firstPiece, bool lastPiece,
                           CPunchPointArray& run, WORD colour, CSewingProperty property, double mmPerUnit,
                           CNeedlePointArray& out, int* sideWord);

// The zigzag between the mitred offset lines of a point list; 0, or -1 when a
// segment ended with fewer than two needle points in out, the zigzag pitch is below
// one model unit or the border has no width. The third argument is not read.
int GenerateZigzagAlongPolyline(const CGeneratorState& state, bool firstPiece, bool lastPiece, bool unused,
                                std::vector<CPoint>& points, WORD colour, CSewingProperty property,
                                double mmPerUnit, CNeedlePointArray& out, int* sideWord);

// Empties out and copies the positions; the two doubles are not read.
void PunchPointsToPoints(const CPunchPointArray& in, double unused1, double unused2,
                         std::vector<CPoint>& out);

// Removes stitches that run out and straight back (a, b, a keeps the later a).
void RemoveBackAndForthPoints(CNeedlePointArray& points);

// Gives the same result as calling RemoveBackAndForthPoints on a growing array after
// each append, but passes again only over what can have changed since the last
// call, so that a border of many pieces stays linear in its length.
class CBackAndForthFilter
{
public:
    void Apply(CNeedlePointArray& points);

private:
    std::size_t m_Clean = 1;  // no out-and-back is found at an index below this
    std::size_t m_Passed = 0; // size of the array after the last pass
};

// Splits every stitch into (zigzag point - 1) equal parts; the new needle points copy
// the first needle point's data.
void SubdivideZigzagStitches(CSewingProperty property, CNeedlePointArray& points);
