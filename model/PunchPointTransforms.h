#pragma once

#include "model/PunchPoint.h"

#include <vector>

class CDC;

// Whole-path transforms of punch-point arrays. Angles are in degrees, turning in
// the direction of growing geometric angle (clockwise on the screen). Arrays are
// checked with IsValidPunchPointPath (model/OutlineElements.h) first; an
// ill-formed one is refused and left as it was.

// Runs the path backwards: types are rewritten so every element ends where it
// began, tangent records stay after their vertex and are negated, and a closed
// path stays closed at the same point 0. FALSE, and the array unchanged, for a
// circle or ellipse array or an ill-formed path.
bool ReverseOutlinePoints(CPunchPointArray& points);

// Appends the source, reversed, to the destination and joins them at the seam: a
// straight segment when the ends differ, a curve corner when a curve meets a
// curve, else the repeated point is dropped. FALSE, and the destination unchanged,
// when either array is not a path or the destination is closed.
bool CopyReversedOutline(const CPunchPointArray& source, CPunchPointArray& destination);

// Cuts an open path whose last vertex lies beyond record lastIndex into open paths
// that each end at a vertex no later than that, in order, each beginning where the
// one before ends (so an outline's 16-bit end index can name every piece's end). A
// cut falls after a straight line or an arc, or at a curve point, whose tangent
// record then goes with both pieces. A path that fits, a closed path and a circle or
// ellipse are the one piece. FALSE, pieces empty, for an ill-formed path or one with
// no such place to cut within reach.
bool CutOpenPath(const CPunchPointArray& path, int lastIndex, std::vector<CPunchPointArray>& pieces);

// Records whose position moves with the outline; closing records stay (0, 0) and
// tangent records hold a direction.
bool IsMovingPunchPoint(int attribute);

// Turns every positional point about the centre (exactly for 90, 180 and 270) and
// every tangent record by the angle; closing records keep (0, 0). Results are not
// range-tested here. FALSE, and the array unchanged, for an ill-formed array.
bool RotatePunchPoints(int cx, int cy, double angle, CPunchPointArray& points);

// Turns a tangent record and renormalises it to length 20000; (0, 0) stays. TRUE
// when the result lies in the model range.
bool RotateTangent(double angle, CPunchPoint* tangent);

// The drag handle of a tangent: the point `length` device pixels from the vertex
// (x, y, model units) along the tangent, whatever the zoom. The tangent record's x
// and y are replaced by that position in model units; TRUE when it lies in the
// model range.
bool TangentToHandlePoint(const CDC* dc, short length, int x, int y, CPunchPoint* tangent);
