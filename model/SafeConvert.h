#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Conversions from computed doubles to stored integers. A plain cast of a value
// outside the target type is undefined, so every geometric producer goes through
// these: they truncate toward zero and saturate, and NaN becomes 0.

inline int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

inline std::int16_t TruncToShort(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 32767.0)
        return 32767;
    if (v <= -32768.0)
        return -32768;
    return static_cast<std::int16_t>(v);
}

inline unsigned int TruncToUInt(double v)
{
    if (std::isnan(v) || v <= 0.0)
        return 0;
    if (v >= 4294967295.0)
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(v);
}

inline int SaturateToInt(std::int64_t v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Wide enough for every product of two int differences, so signs and
// intersections stay exact whatever a caller hands in.
__extension__ typedef __int128 WideInt;

// True when a computed coordinate lies in the signed 16-bit model range.
inline bool IsModelDoubleInRange(double v)
{
    return v >= -32768.0 && v <= 32767.0;
}
