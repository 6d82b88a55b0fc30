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

// The rule that cuts a sequence of needle points into runs of one colour, applied point by
// point as they come: a run holds at least two points and ends before the first later point
// whose colour differs from the point before it, and the next run starts at the point
// before that (neighbouring runs share it). FindNeedlePointGroup and SplitNeedlePointGroups
// cut with it, and a reader counts with it what a sequence will become before storing any
// point of it.
class CNeedlePointRuns
{
public:
    // The runs of a sequence whose first point has index first (0 by default).
    CNeedlePointRuns() = default;
    explicit CNeedlePointRuns(std::size_t first) : m_Start(first), m_Next(first) {}
    // The next point's colour; true when a run ended just before this point, as
    // [the start before the call, this point's index).
    bool Add(WORD colour)
    {
        const bool ends = m_Next >= m_Start + 2 && colour != m_Previous;
        if (ends) {
            ++m_Ended;
            m_EndedPoints += m_Next - m_Start;
            m_Start = m_Next - 1;
        }
        m_Previous = colour;
        ++m_Next;
        return ends;
    }
    // The index of the run being cut's first point, and of the next point to come.
    std::size_t Start() const { return m_Start; }
    std::size_t Next() const { return m_Next; }
    // The runs the points added so far make, the last one included when it holds two
    // points or more, and the points they hold together (shared points once per run).
    std::size_t Count() const { return m_Ended + (LastHoldsARun() ? 1 : 0); }
    std::size_t Points() const { return m_EndedPoints + (LastHoldsARun() ? m_Next - m_Start : 0); }

private:
    bool LastHoldsARun() const { return m_Next >= m_Start + 2; }

    std::size_t m_Start = 0;
    std::size_t m_Next = 0;
    WORD m_Previous = 0;
    std::size_t m_Ended = 0;
    std::size_t m_EndedPoints = 0;
};

// What ExtractNeedlePointGroup makes of a run once copied: the first point takes the
// colour of the second and the last loses its trim. Runs of fewer than two points stay.
void FinishNeedlePointGroup(CNeedlePointArray& run);

// Every run ExtractNeedlePointGroup gives from index 0 on, in order, up to the first of
// fewer than two points. The points are taken over: one run is the array itself, and
// several are cut from a packed copy after the array is let go, so the points are never
// held twice in full.
std::vector<CNeedlePointArray> SplitNeedlePointGroups(CNeedlePointArray points);

// The runs SplitNeedlePointGroups cuts the points into (their number and the points they
// hold), counted without cutting them.
CNeedlePointRuns CountNeedlePointGroups(const CNeedlePointArray& points);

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
