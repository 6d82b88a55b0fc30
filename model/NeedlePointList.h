#pragma once

#include "model/NeedlePoint.h"

#include <cstddef>
#include <list>
#include <vector>

// Operations on whole arrays of needle points (an outline's stitches, a stitch file's
// design, stitches read from a machine). Positions are model units. A point's kind
// (stitch or feed) describes the move from the previous point into it.

// Bounding rectangle of the points; all zero for fewer than two points.
CRect GetNeedlePointsRect(const CNeedlePointArray& points);

// Moves every point by (dx, dy) when every moved point stays in the model range;
// otherwise leaves the array as it was.
void OffsetNeedlePoints(int dx, int dy, CNeedlePointArray& points);

// Moves the array so that the centre of its bounds lies at the origin (range guarded).
void CenterNeedlePoints(CNeedlePointArray& points);

// Rotates every point about the centre (degrees, clockwise on the screen); kinds and codes
// stay. Arrays of fewer than two points are left as they are. The caller range-checks.
void RotateNeedlePoints(int cx, int cy, double degrees, CNeedlePointArray& points);

// Runs the sequence backwards; kinds and trim flags move with the moves they describe.
void ReverseNeedlePoints(CNeedlePointArray& points);

// Makes the closed sequence begin at index. Throws CInvalidArgumentException for an index
// outside the array.
void ChangeNeedleStartPoint(int index, CNeedlePointArray& points);

// Merges every point at the position of the point before it into that point.
void RemoveDuplicateNeedlePoints(CNeedlePointArray& points);
void RemoveDuplicateNeedlePointList(std::list<CNeedlePoint>& points);

// Copies the run of one colour that begins at start into run. Returns the index of the
// run's last point (where the next run begins) or -2 when the array is used up.
int ExtractNeedlePointGroup(const CNeedlePointArray& points, int start, CNeedlePointArray& run);

// The run ExtractNeedlePointGroup copies, found without copying: its points are
// [start, *end), and the return is the same. Throws CInvalidArgumentException for a
// negative start.
int FindNeedlePointGroup(const CNeedlePointArray& points, int start, std::size_t* end);

// What ExtractNeedlePointGroup makes of a run once copied: the first point takes the
// colour of the second and the last loses its trim. Runs of fewer than two points stay.
void FinishNeedlePointGroup(CNeedlePointArray& run);

// Every run ExtractNeedlePointGroup gives from index 0 on, in order, up to the first of
// fewer than two points. The points are taken over: one run is the array itself, and
// several are cut from a packed copy after the array is let go, so the points are never
// held twice in full.
std::vector<CNeedlePointArray> SplitNeedlePointGroups(CNeedlePointArray points);

// Index of the point nearest to (x, y), the first of equally near ones; 0 when the array is
// empty or every point is 40000 or more away.
int FindNearestNeedlePoint(const CNeedlePointArray& points, int x, int y);

// Trim, stop needle or a presser-foot level. Both tests are inline and take the point by
// reference: writers and counters ask them of every point of a design.
inline bool HasTrimStopOrPresserCode(const CNeedlePoint& point)
{
    return (point.m_CodeFlags & (kCodeTrim | kCodeStopUpper | kCodeStopLower)) != 0 ||
           (point.m_PresserFoot & kLevelMask) != 0;
}

// Any code except trim and the presser-foot level.
inline bool HasAnyFunctionCode(const CNeedlePoint& point)
{
    if ((point.m_Deceleration & kLevelMask) || (point.m_Speed & kLevelMask))
        return true;
    if (point.m_CodeFlags & (0x1F00u | 0x9Eu | 0x60u))
        return true;
    for (const CTriggerGroup& g : point.m_Triggers)
        if (g.on || g.off)
            return true;
    return (point.m_Tension & kTensionLevelMask) || point.m_PresserHeightSet || point.m_SewingSpeedSet ||
           point.m_AbsTensionSet;
}

// Whether a move next to the point at index is a feed / a stitch. A lone point has no move.
// Throw CInvalidArgumentException for an index outside the array.
bool IsFeedSegmentAt(const CNeedlePointArray& points, int index);
bool IsStitchSegmentAt(const CNeedlePointArray& points, int index);
