#pragma once

#include "model/PunchPoint.h"
#include "platform/Geometry.h"

// Cutting a punch-point path into elements. A path starts with a type-0 point;
// a tangent record (10) directly follows every vertex where a curve segment
// begins and every curve point; closing records (2, 4, 8) stand for point 0. A
// circle or ellipse array is its 2, 3 or 5 points of type 11, 12 or 13.
//
// The walkers return the index where the next element starts, or -1 when no
// element follows; callers loop from 0 until -1. A walker called with start 0
// checks the whole array first (IsValidPunchPointRun) and gives -1 and an empty
// element for an ill-formed one; every walk terminates. A start outside the array
// is a programming error (CInvalidArgumentException).

// An outline as stored: a circle or ellipse array, or a path as the layout rules
// require:
// - point 0 is of type 0, and no other point is;
// - a line end (1) may follow any vertex; an arc is its middle point (5) directly
//   followed by its end (3, or 4 for the closing arc);
// - a curve point (6, 7 or 8) sits between the tangent record of the vertex where
//   its segment begins and its own tangent record; a tangent record follows a
//   vertex and belongs to a curve point or starts a curve segment;
// - a curve corner (7) and its tangent are followed by the same position again as
//   a curve point (6) with its tangent and then by the next curve point: the
//   corner ends one curve segment and its copy starts the next;
// - a closing record (2, 4, 8) is the last vertex, followed only by the tangent
//   of a closing curve point;
// - every position lies in the model range, every tangent component in
//   -32767..32767 (so that running the path backwards, which negates tangents,
//   keeps them in range).
// Every path that comes from a file or from an edit must pass this check before
// it is walked, converted, reversed, rotated or stored: each reader and each edit
// calls it and refuses the outline when it fails. Reversal, rotation, the
// walkers and the shape conversions refuse an array that fails it.
bool IsValidPunchPointPath(const CPunchPointArray& points);

// A piece cut from a valid path by the walkers or the smooth runs, which the
// generators walk again: a valid path, or one that begins at a vertex of type 1,
// 3 or 6 (whose tangent may have been left behind) or ends at a curve corner with
// its incoming tangent (the copy that started the next segment was left behind).
bool IsValidPunchPointRun(const CPunchPointArray& points);

// One element: a straight run up to a corner (interior angle <= corner angle, in
// radians) or to a point of another kind, one arc, or one curve segment. Closing
// records come back as 1, 3, 6 with their stored coordinates; the element's first
// point gets type 0.
int GetNextElement(const CPunchPointArray& in, int start, double cornerAngle, CPunchPointArray& out);
// As GetNextElement, but a whole curve run up to a corner or to another kind.
int GetNextElementA(const CPunchPointArray& in, int start, double cornerAngle, CPunchPointArray& out);
// Cuts only at the corners of straight runs.
int GetNextElementB(const CPunchPointArray& in, int start, double cornerAngle, CPunchPointArray& out);
// The cuts of GetNextElementA without corners, at most 538 points; closing records
// keep their type and take point 0's position; the first point keeps its type.
int GetNextElementNoCorner(const CPunchPointArray& in, int start, CPunchPointArray& out);

// Joins single elements (segments, arcs, curve runs) while the interior angle at
// each joint is at least the vertex angle (radians).
int GetNextSmoothRun(const CPunchPointArray& in, int start, double vertexAngle, CPunchPointArray& out);

// Direction of travel at the start, and from the end back into the path, in
// [0, 2*pi]. They need at least two points and one point respectively.
double CalcOutlineStartAngle(const CPunchPointArray& points);
double CalcOutlineEndAngle(const CPunchPointArray& points);

// Elements of a record that may hold several shapes: each circle or ellipse group,
// and each run of other points between them.
int CountOutlineElements(const CPunchPointArray& points);
// Copies the element at start; a run that does not begin at index 0 gets (x, y) of
// type 0 in front. A circle or ellipse group cut short by the array's end gives -1
// and an empty element.
int ExtractOutlineElement(const CPunchPointArray& points, int start, int x, int y, CPunchPointArray& out);
