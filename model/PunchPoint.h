#pragma once

#include "platform/Geometry.h"

#include <type_traits>
#include <vector>

// Point attribute codes of a punch-point path. Closing records (2, 4, 8) stand for
// point 0 and hold (0, 0); a curve corner is stored as 7 + tangent, then 6 + tangent.
enum PunchPointAttribute : int
{
    PP_START = 0,
    PP_LINE = 1,
    PP_CLOSING_LINE = 2,
    PP_ARC_END = 3,
    PP_CLOSING_ARC = 4,
    PP_ARC_MIDDLE = 5,
    PP_CURVE = 6,
    PP_CURVE_CORNER = 7,
    PP_CLOSING_CURVE = 8,
    PP_TANGENT = 10,
    PP_CIRCLE_CENTRE = 11,
    PP_CIRCLE_3POINT = 12,
    PP_ELLIPSE = 13,
};

// Length of a tangent record's vector (a unit vector scaled and truncated).
inline constexpr int kTangentLength = 20000;

// One outline vertex or construction record. x and y are model units, or the
// tangent vector for a tangent record. Comparing two punch points with == compares
// positions only (the CPoint operator), as the path code means it.
class CPunchPoint : public CPoint
{
public:
    int attribute = PP_START;
    int selected = 0; // 1 while the view has the point selected

    CPunchPoint() = default;
    CPunchPoint(int px, int py, int attr) : CPoint(px, py), attribute(attr) {}

    // Position and attribute; the selected flag stays.
    void Set(int px, int py, int attr);
};

// Arrays of points are copied and moved as plain memory.
static_assert(std::is_trivially_copyable_v<CPunchPoint>);

using CPunchPointArray = std::vector<CPunchPoint>;
