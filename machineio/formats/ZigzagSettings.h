#pragma once

#include <array>
#include <cstdint>

// The 13 settings of the zigzag machines, signed bytes numbered 0 to 12; lengths in
// tenths of a millimetre. Settings 0, 1, 3 and 4 are reserved: machines read them,
// so the values given are always written.
using ZigzagSettings = std::array<std::int8_t, 13>;

inline constexpr int kZigzagReserved0 = 0;
inline constexpr int kZigzagReserved1 = 1;
inline constexpr int kZigzagSewingMode = 2; // 0 "NORMAL", 1 "AUTO"
inline constexpr int kZigzagReserved3 = 3;
inline constexpr int kZigzagReserved4 = 4;
inline constexpr int kZigzagStitchLength = 5;
inline constexpr int kZigzagWidth = 6;
inline constexpr int kZigzagFixedStitches = 7;
inline constexpr int kZigzagCondensedPitch = 8;
inline constexpr int kZigzagStartTackStitches = 9;
inline constexpr int kZigzagStartTackWidth = 10;
inline constexpr int kZigzagEndTackStitches = 11;
inline constexpr int kZigzagEndTackWidth = 12;

inline constexpr ZigzagSettings kDefaultZigzagSettings = {0, 0, 0, 50, 0, 5, 50, 0, 5, 0, 50, 0, 50};

// Fills the record with the defaults above and returns it.
inline ZigzagSettings& SetDefaultZigzagSettings(ZigzagSettings& settings)
{
    settings = kDefaultZigzagSettings;
    return settings;
}
