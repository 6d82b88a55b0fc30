/*
 * Writes points and rectangles to a stream as bracketed coordinates.
 */
#pragma once

#include "platform/Geometry.h"

#include <ostream>

// Readable failure messages for the geometry value types.
inline void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

inline void PrintTo(const RECT& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

inline void PrintTo(const CRect& r, std::ostream* os)
{
    // The cast selects the RECT overload; without it this function would call itself endlessly.
    PrintTo(static_cast<const RECT&>(r), os);
}
