#pragma once

#include "patterns/Pattern.h"

#include <cstdint>

class PatternStitchWriter;

// Half-moon parameter block, 64 bytes in the parameter file (little-endian, lengths in mm).
struct HalfMoonParameters
{
    double a = 10.0;             // 0: tack length, 3.0 to 30.0
    double b = 2.0;              // 8: tack width, 0.5 to 10.0
    double c = 8.0;              // 16: running length, 1.0 to a
    double d = 2.0;              // 24: running pitch, 0.1 to the smaller of the limit and c
    double g = 0.5;              // 32: zigzag pitch, 0.1 to a
    double e = 1.5;              // 40: half-moon pitch (stitch length on the arc), 0.1 to a
    double f = 5.0;              // 48: height, b + 1.0 to a/2 + b
    std::uint16_t rotation = 0;  // 56: quarter turns 0 to 3
    std::uint16_t endStitch = 0; // 58: end securing stitch, 0 or 1
    // 60: number of stitches, computed and shown only. The default 67 is never what the
    // defaults generate (65): the page shows the computed count after its first accepted
    // edit. Two zero bytes follow.
    std::uint16_t n = 67;

    static constexpr std::size_t kBytes = 64;
    bool operator==(const HalfMoonParameters&) const = default;
};

// Kind 2, parameter-file record 2: a short running line sewn forward and back, an arc
// rising from one end of the tack over its middle to the other, and a zigzag tack along
// the base, ended by a small securing stitch; turned as the bartack is. Validate and
// GetRange indices: 0 a, 1 b, 2 c, 3 d, 4 g, 5 e, 6 f, 7 the whole block (rotation),
// 8 end securing stitch.
class CPPatternHALFMOON : public CPPattern
{
public:
    bool Load(const QString& folder) override;
    bool Save(const QString& folder) override;
    bool Generate() override;
    bool Validate(int index) override;
    int SetDefaults() override;
    bool GetRange(int index, double& maximum, double& minimum) override;
    std::vector<std::uint8_t> RecordBytes() const override;

    HalfMoonParameters& Parameters() { return m_Parameters; }
    const HalfMoonParameters& Working() const { return m_Working; }

    // Whether a block read from the file keeps the half-moon's ranges and rules; n, being
    // computed, may hold anything.
    static bool IsUsable(const HalfMoonParameters& block);

private:
    // Running part, arc and tack on the working block (the running part may raise n);
    // returns the count, one more than the records written.
    int Run(PatternStitchWriter& writer);

    HalfMoonParameters m_Parameters;
    HalfMoonParameters m_Working;
};
