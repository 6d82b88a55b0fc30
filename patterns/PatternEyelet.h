#pragma once

#include "patterns/Pattern.h"

#include <cstdint>

class PatternStitchWriter;

// Eyelet parameter block, 40 bytes in the parameter file (little-endian, diameters in mm).
struct EyeletParameters
{
    double a = 10.0;             // 0: outside diameter, 1.0 to 30.0
    double b = 2.0;              // 8: inside diameter, 0.0 to a
    double h = 3.0;              // 16: punched hole diameter, b to a
    std::uint16_t n = 40;        // 24: number of stitches, 15 to 300
    std::uint16_t s = 2;         // 26: start securing stitches, 0 to 3
    std::uint16_t t = 2;         // 28: end securing stitches, 0 to 3
    std::uint16_t laps = 1;      // 30: R, 1 to 3
    std::uint16_t startFeed = 0; // 32: 0 on, 1 off; six zero bytes follow

    static constexpr std::size_t kBytes = 40;
    bool operator==(const EyeletParameters&) const = default;
};

// Kind 1, parameter-file record 1: a ring of radial zigzag stitches between the outside and
// the inside circle around a punched hole, in one to three laps, with securing stitches at
// start and end and an optional feed from the centre. Axes: A is x, B is -y of the records;
// an angle runs from +B toward +A. Validate and GetRange indices: 0 a, 1 b, 2 h, 3 n, 4 s,
// 5 t; 6 and 7 take the whole block (laps, start feed).
class CPPatternEYELET : public CPPattern
{
public:
    bool Load(const QString& folder) override;
    bool Save(const QString& folder) override;
    bool Generate() override;
    bool Validate(int index) override;
    int SetDefaults() override;
    bool GetRange(int index, double& maximum, double& minimum) override;
    std::vector<std::uint8_t> RecordBytes() const override;

    EyeletParameters& Parameters() { return m_Parameters; }
    const EyeletParameters& Working() const { return m_Working; }

    // Whether a block read from the file keeps the eyelet's ranges and rules.
    static bool IsUsable(const EyeletParameters& block);

private:
    EyeletParameters m_Parameters;
    EyeletParameters m_Working;
};
