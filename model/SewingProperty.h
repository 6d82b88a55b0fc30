#pragma once

#include <cstdint>

// How an outline is sewn: twenty signed 16-bit fields, lengths in 0.1 mm and
// angles in degrees. Users read and write the fields directly (by name, or by
// their stored number through Field); the getters convert lengths to model units.
class CSewingProperty
{
public:
    static constexpr int kFieldCount = 20;

    std::int16_t m_StitchType;        // 0: 50 running, 20 border (zigzag)
    std::int16_t m_BalancedWidth;     // 1: 1 one width, 2 left and right widths
    std::int16_t m_Width;             // 2
    std::int16_t m_LeftWidth;         // 3
    std::int16_t m_RightWidth;        // 4
    std::int16_t m_Compensation;      // 5: border corner angle, degrees
    std::int16_t m_ZigzagPitch;       // 6
    std::int16_t m_Spare7;            // 7: kept and stored only
    std::int16_t m_StartSide;         // 8: 1 or 2, side of the first zigzag
    std::int16_t m_Spare9;            // 9: kept and stored only
    std::int16_t m_ZigzagPoint;       // 10: needle points per zigzag stitch
    std::int16_t m_Spare11;           // 11: kept and stored only
    std::int16_t m_ZigzagShape;       // 12: 3 N shape, 4 V shape
    std::int16_t m_Division;          // 13: 0 equal, 1 pitch
    std::int16_t m_VertexAngle;       // 14: degrees
    std::int16_t m_RunningPitch;      // 15
    std::int16_t m_StartTackMethod;   // 16: 0 none, 1 overlap, 2 N back, 3 V back
    std::int16_t m_StartTackStitches; // 17: 1 to 9
    std::int16_t m_EndTackMethod;     // 18: as 16
    std::int16_t m_EndTackStitches;   // 19: 1 to 9

    static constexpr std::int16_t kStitchTypeRunning = 50;
    static constexpr std::int16_t kStitchTypeBorder = 20;

    CSewingProperty();

    friend bool operator==(const CSewingProperty&, const CSewingProperty&) = default;

    void SetDefaults();

    // Field by its stored number 0..19; other numbers raise CInvalidArgumentException.
    std::int16_t& Field(int number);
    std::int16_t Field(int number) const;

    // Lengths in model units for a scale in millimetres per model unit.
    double GetWidth(double mmPerUnit) const;
    double GetLeftWidth(double mmPerUnit) const;
    double GetRightWidth(double mmPerUnit) const;
    double GetZigzagPitch(double mmPerUnit) const;
    double GetRunningPitch(double mmPerUnit) const;
};
