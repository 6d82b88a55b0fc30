#pragma once

#include "patterns/Pattern.h"

#include <cstdint>

class PatternStitchWriter;

// Bartack parameter block, 56 bytes in the parameter file (little-endian, lengths in mm).
struct BartackParameters
{
    double a = 16.0;            // 0: tack length, 3.0 to 40.0
    double b = 2.0;             // 8: tack width, 0.5 to 10.0
    double c = 14.0;            // 16: running length, 1.0 to a
    double d = 3.6;             // 24: running pitch, 0.1 to the smaller of the limit and c
    double method = 1.0;        // 32: 0.0 zigzag by pitch, any other value by number of stitches
    double e = 1.2;             // 40: zigzag pitch, 0.1 to a
    std::uint16_t n = 41;       // 48: number of stitches, 10 to 300
    std::uint16_t shape = 0;    // 50: end securing shape 0 to 2
    std::uint16_t rotation = 0; // 52: quarter turns 0 to 3; two zero bytes follow

    static constexpr std::size_t kBytes = 56;
    bool operator==(const BartackParameters&) const = default;
};

// Kind 0, parameter-file record 0: a running line sewn forward, back and forward again,
// covered by a zigzag tack and ended by a small securing shape, turned by a quarter-turn
// rotation. Records in kStandardPatternUnit; x along the tack and y across it at rotation 0.
// Validate and GetRange indices: 0 a, 1 b, 2 c, 3 d, 4 method, 5 e, 6 n, 7 shape,
// 8 rotation.
class CPPatternBARTACK : public CPPattern
{
public:
    CPPatternBARTACK();

    bool Load(const QString& folder) override;
    bool Save(const QString& folder) override;
    bool Generate() override;
    bool Validate(int index) override;
    int SetDefaults() override;
    bool GetRange(int index, double& maximum, double& minimum) override;
    std::vector<std::uint8_t> RecordBytes() const override;

    // The parameter block, edited by the page.
    BartackParameters& Parameters() { return m_Parameters; }
    const BartackParameters& Working() const { return m_Working; }

    // Whether a block read from the file keeps the ranges and rules the generator relies
    // on: every value that the page or the generator's own adjustments can store.
    static bool IsUsable(const BartackParameters& block);

private:
    // Running part and zigzag on the working block (which they adjust: d to the pitch
    // used, e to the zigzag's pitch or 1.0 when it fails, n to the count); returns the
    // count. Writes records when the writer has an output.
    int Run(PatternStitchWriter& writer);

    BartackParameters m_Parameters;
    BartackParameters m_Working;
};
