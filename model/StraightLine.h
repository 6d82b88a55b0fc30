#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <type_traits>

// A segment from (x1, y1) to (x2, y2), or the infinite line through it, in model
// units unless a caller says otherwise.
class CStraightLine
{
public:
    enum ECrossStatus
    {
        kCrossFound = 0,
        kCrossParallel = 1,
        kCrossOutOfRange = 2,
    };

    CStraightLine() = default;
    CStraightLine(int ax1, int ay1, int ax2, int ay2) : x1(ax1), y1(ay1), x2(ax2), y2(ay2) {}

    void Set(int ax1, int ay1, int ax2, int ay2);

    // True when the two segments intersect or touch.
    bool IsCrossing(CStraightLine other) const;
    // Intersection of the two infinite lines, truncated toward zero: 0 found, 1
    // parallel (out untouched), 2 outside the model range (out written).
    int GetCrossPoint(CStraightLine other, CPoint* out) const;
    // How many times (0, 1 or 2) the segment crosses the circle; the crossings go
    // to q1 and q2.
    int GetCrossPointsWithCircle(int cx, int cy, UINT r, CPoint* q1, CPoint* q2) const;
    // The crossing between an end inside and an end outside the circle.
    void GetOneCircleCrossPoint(int cx, int cy, UINT r, CPoint inner, CPoint outer, CPoint* q) const;
    // The two crossings of a segment whose ends both lie outside the circle.
    void GetTwoCircleCrossPoints(int cx, int cy, UINT r, CPoint a, CPoint b, CPoint* qa, CPoint* qb) const;
    double GetDistanceToPoint(int px, int py) const;
    // Reflects p in place across the infinite line; true when it stays in the model range.
    bool MirrorPoint(CPoint* p) const;
    CPoint* GetMidPoint(CPoint* out) const;
    double GetLength() const;
    bool GetPointAtDistance(double d, CPoint* out) const;
    bool GetPerpendicularFoot(int px, int py, CPoint* out) const;

    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

static_assert(std::is_trivially_copyable_v<CStraightLine>);
