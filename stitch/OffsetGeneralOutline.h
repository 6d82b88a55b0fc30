#pragma once

#include "model/PunchPoint.h"
#include "model/StraightLine.h"

#include <vector>

class CSewingProperty;

// Offset of paths made of lines, three-point arcs and curves, open or closed: the
// path becomes a dense polyline, every polyline segment is moved sideways, the
// moved segments are mitred, and each punch point takes the matching corner so the
// new outline keeps the old one's punch-point structure. side and distance as for
// CalcOffsetPunchPoints.

// One polyline point with what it belongs to.
struct CPointAtrb
{
    enum : int
    {
        kLine = 0,       // point of a line element
        kArcInner = 1,   // inner point of an arc
        kArcLast = 2,    // last point of an arc
        kCurveInner = 3, // inner point of a curve
        kCurveJoint = 4, // where one curve segment ends and the next begins
    };
    int x = 0;
    int y = 0;
    int attribute = kLine;
};
using CPointAtrbArray = std::vector<CPointAtrb>;

// Curve segments whose chord reaches this many model units are split once.
inline constexpr double kLongCurveSegment = 1000.0;
// Corners sharper than this (radians) are left unmitred by the general offset.
inline constexpr double kOffsetCornerAngle = 0.2;

// 0 done, -1 failed (an arc smaller than the distance on its inner side, a moved
// segment leaving the model range, a failed join, nothing to offset, or a zigzag
// pitch that gives a polyline step below one model unit). An arc whose chord walk
// leaves the model range throws CWalkOutOfModelRange (stitch/StitchSink.h).
short OffsetGeneralOutline(const CPunchPointArray& points, CSewingProperty property, double scale, bool side,
                           double distance, CPunchPointArray& result);

// out = in with every curve segment whose chord is at least kLongCurveSegment split
// once at its middle.
void SplitLongCurveSegments(const CPunchPointArray& in, CPunchPointArray& out);

// segment = P0, T0, P1, T1. True and the middle point (attribute 6) and its tangent
// record (attribute 10) when the segment can be halved.
bool SplitCurveSegmentInHalf(const CPunchPoint segment[4], CPunchPoint* middle, CPunchPoint* tangent);

// The dense polyline of a path at the given step; false when an arc is too small
// for the distance on its inner side (or the path is malformed).
bool BuildOffsetPolyline(CPunchPointArray& points, bool side, double distance, double step,
                         CPointAtrbArray& polyline);

// Moves and mitres the polyline and maps the corners back onto the punch points.
// points may grow (a line vertex is inserted where two arcs meet). 0 done, -1 failed.
short BuildOffsetPunchPoints(CPunchPointArray& points, CPointAtrbArray& polyline, bool closed, bool side,
                             double distance, CPunchPointArray& result);

// Replaces the three points of an arc by those of the offset arc (its chord's offset
// when the points are collinear or the arc is smaller than the distance).
void OffsetArcPoints(CPoint* start, CPoint* middle, CPoint* end, bool side, double distance);

// Mitres consecutive lines at their crossings (corners sharper than angle radians
// stay as they are). closed also joins the last line to the first. 1 done, 0 a
// crossing left the model range (the lines after it stay unjoined).
int JoinOffsetLines(const std::vector<CStraightLine>& in, double angle, bool closed,
                    std::vector<CStraightLine>& out);
