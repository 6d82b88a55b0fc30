#pragma once

#include "patterns/PatternV355N.h"

#include <cstdint>
#include <vector>

// The series bartack's parameter record: the first 112 bytes of record 3 of the parameter
// file (little-endian, doubles in IEEE form), then zeros to 304. Lengths in mm; each field
// is named by its machine parameter number.
struct stSeriesBartackParam
{
    double p13 = 13.0;   // 0: straight bartack length, 7.0 to 40.0
    double p14 = 0.8;    // 8: straight bartack pitch, 0.2 to 2.0
    double p15 = 2.0;    // 16: straight bartack width, 1.5 to 6.0
    double p17 = 11.0;   // 24: running length, 3.0 to 32.0
    double p18 = 2.0;    // 32: running pitch, 1.0 to 5.0
    double p19 = 1.0;    // 40: running width, 0.5 to 3.0
    std::int8_t p40 = 2; // 48: start backtack stitches, 0 to 6, even
    double p41 = 0.5;    // 56: start backtack width, 0.5 to 3.0
    double p42 = 0.3;    // 64: start backtack pitch, 0.10 to 0.80 on 0.05
    std::int8_t p43 = 4; // 72: end backtack stitches, 1 to 6
    double p51 = 4.0;    // 80: underlay run length, 2.0 to 10.0 on 0.05 (sewn on 0.1)
    double p52 = 1.0;    // 88: underlay run pitch, 0.2 to 2.0
    std::int8_t p59 = 1; // 96: slow start stitches, 0 to 4
    std::int8_t p67 = 0; // 97: end tension apply timing, -5 to 0
    double p68 = 0.0;    // 104: rear tack width, 0.0 (none: end backtack) to 1.5

    static constexpr std::size_t kBytes = 112;
    bool operator==(const stSeriesBartackParam&) const = default;

    // The record's 304 bytes: the block, the reserved bytes and the tail as zeros.
    std::vector<std::uint8_t> ToBytes() const;
    // From the bytes of a record; a short record keeps base's values for what it lacks.
    static stSeriesBartackParam FromBytes(const std::vector<std::uint8_t>& bytes,
                                          const stSeriesBartackParam& base);
};

// The straight bartack of the series-number machine (kind 3, record 3, "_BARTACK(355Series)"),
// written in machine units through the work files: the start, a start backtack, an
// underlay run, a running stitch up one side, diagonally back and up the other, a zigzag
// tack over it from its far end back to the start line, then an end backtack (68 = 0) or a
// small rear tack, the return and the end.
//
// Three blocks: the parameter block (the file's record, edited by the pages), the working
// block the machine record is built from, and the previous working block (to undo a value
// off its grid). Ranges are the stretch of the machine's grid around the current value
// over which the bartack keeps its shape; Validate refuses a value outside it, silently
// puts back one off its grid (0.1 mm; 0.05 mm for 42 and 51; 40 even), and refuses a
// bartack over the 680-stitch budget or the 120 mm sewing limits.
class CPPattern_BARTACK : public CPPatternV355N
{
public:
    CPPattern_BARTACK() = default;

    // Defaults, then record 3 when it holds a usable bartack (else the defaults stand),
    // then a generation. True when the file could be opened.
    bool Load(const QString& folder) override;
    bool Save(const QString& folder) override;
    bool Generate() override;
    bool Validate(int index) override;
    int SetDefaults() override;
    bool GetRange(int index, double& maximum, double& minimum) override;
    std::vector<std::uint8_t> RecordBytes() const override;

    stSeriesBartackParam& Parameters() { return m_Parameters; }
    const stSeriesBartackParam& Working() const { return m_Working; }

    // Whether a record read from the file is one the pattern can take: finite values on
    // their grids within the machine's limits, and a bartack that passes the full check.
    bool IsUsable(const stSeriesBartackParam& block);
    // The range search of parameter n in machine units; the MachineRecord is left as found.
    void SearchRange(int number, std::int16_t& low, std::int16_t& high);
    // 1 when the shape conditions hold for the current MachineRecord.
    bool ShapeHolds();
    // The stitch budget, the sewing limits and the shape conditions, in that order.
    bool FullCheck();

    static constexpr int kRecord = 3;

private:
    struct Derived
    {
        float L = 0, P = 0, W = 0, R = 0, Q = 0, V = 0;
        int nS = 0;
        float wS = 0, pS = 0;
        int nE = 0;
        float U = 0, pU = 0, T = 0;
    };
    // The working block into the MachineRecord (and the inputs of the shared start
    // writers that the bartack does not use, set to zero: the plain start at x 0).
    void Apply();
    Derived Derive();
    int BuildStitchList(int& count);
    void WriteStitchSequence();
    int WriteEndBacktack(int index, const Derived& d);
    int WriteRearTack(int index, const Derived& d);
    void PutC(int index, std::uint8_t code, int x, float yMm);

    stSeriesBartackParam m_Parameters;
    stSeriesBartackParam m_Working;
    stSeriesBartackParam m_Previous;
};
