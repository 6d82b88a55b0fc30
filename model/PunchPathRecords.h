#pragma once

#include "model/CheckedIndex.h"
#include "model/PunchPoint.h"

// Record kinds of a punch-point path, shared by the outline walkers and the
// shape-list conversions.
namespace punchpath {

inline bool IsClosingType(int t)
{
    return t == PP_CLOSING_LINE || t == PP_CLOSING_ARC || t == PP_CLOSING_CURVE;
}

inline bool IsCurveType(int t)
{
    return t == PP_CURVE || t == PP_CURVE_CORNER || t == PP_CLOSING_CURVE;
}

inline bool IsCircleType(int t)
{
    return t == PP_CIRCLE_CENTRE || t == PP_CIRCLE_3POINT || t == PP_ELLIPSE;
}

inline int CircleGroupSize(int t)
{
    return t == PP_CIRCLE_CENTRE ? 2 : t == PP_CIRCLE_3POINT ? 3 : 5;
}

inline int Size(const CPunchPointArray& points)
{
    return static_cast<int>(points.size());
}

inline const CPunchPoint& At(const CPunchPointArray& points, int i)
{
    return CheckedAt(points, i);
}

// The index of the array's last vertex (the point before a final tangent record).
inline int LastVertexIndex(const CPunchPointArray& points)
{
    const int n = Size(points);
    return n >= 2 && points.back().attribute == PP_TANGENT ? n - 2 : n - 1;
}

} // namespace punchpath
