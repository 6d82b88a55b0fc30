#pragma once

#include "patterns/PatternRecords.h"

#include <vector>

// Unit of the standard generators' records: 0.0025 mm as a single-precision constant,
// widened, so the records match those the machines were programmed with.
inline constexpr double kStandardPatternUnit = static_cast<double>(0.0025f);

// Writes needle positions, given in millimetres on the record axes, as a chain of movement
// records starting at (0, 0). Each position is rounded half away from zero to record units
// (saturated to 16 bits). A movement longer than the limit (compared in units, with
// 0.005 units of slack), or one asked for as a feed, becomes a feed record; any other a
// stitch record. With no output list it is a dry run: positions advance, nothing is kept.
class PatternStitchWriter
{
public:
    PatternStitchWriter(double limitMm, std::vector<EMBDATA>* out);

    // Moves the previous position without writing anything.
    void SetPosition(double x, double y);
    void Write(double x, double y, bool feed = false);

private:
    double m_LimitUnits;
    std::vector<EMBDATA>* m_Out;
    double m_X = 0.0;
    double m_Y = 0.0;
};

// Position (along, across) turned by rotation r quarter turns (0 to 3) to record axes:
// x = cos p along + sin p across, y = cos p across - sin p along, p = r pi/2.
void RotatePatternPosition(int rotation, double along, double across, double& x, double& y);

// Whether a finite v has a fractional part.
bool HasFraction(double v);
