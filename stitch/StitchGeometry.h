#pragma once

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/Geometry.h"

#include <cmath>

// Small geometry the stitch walks repeat for every needle point, kept inline.

// Distance between two points of whole units: the correctly rounded square root of
// the exact sum of squares.
inline double IntDistance(CPoint a, CPoint b)
{
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// GetPointAlongSegment for many distances along one segment: the segment's length is
// measured once.
class CSegmentFrame
{
public:
    CSegmentFrame(CPoint a, CPoint b)
        : m_A(a), m_Dx(static_cast<double>(b.x) - a.x), m_Dy(static_cast<double>(b.y) - a.y),
          m_Length(CalcDistance(a.x, a.y, b.x, b.y))
    {}

    double Length() const { return m_Length; }

    // The point at distance d from a toward b, rounded half away from zero.
    CPoint At(double d) const
    {
        if (m_Length == 0.0)
            return m_A;
        const double f = d / m_Length;
        return {TruncToInt(RoundHalfAway(m_A.x + m_Dx * f)), TruncToInt(RoundHalfAway(m_A.y + m_Dy * f))};
    }

private:
    CPoint m_A;
    double m_Dx;
    double m_Dy;
    double m_Length;
};
