#pragma once

#include "patterns/PatternV355N.h"

#include <cstdint>
#include <vector>

// The buttonhole parameter record, 304 bytes in the parameter file (little-endian, doubles
// in IEEE form), one per hole shape. Lengths in mm; the comment gives the page number of
// each field and its offset. Padding and unused bytes are always written as zeros.
struct stButtonholeParam
{
    double p02 = 13.0;           // 0: cutter size, 4.0 to 32.0
    double p03 = 15.0;           // 8: sewing length (02 + 2 x 07 while own03 is 0)
    double p04 = 0.35;           // 16: zigzag pitch, 0.100 to 2.000
    double p05 = 1.5;            // 24: zigzag width, 1.0 to 3.0
    double p06 = 0.4;            // 32: knife X space, -0.4 to 1.0
    double p07 = 1.0;            // 40: knife Y space, 0.00 to 2.00
    double p08 = 0.0;            // 48: sideways offset (area check only), -0.5 to 0.5
    double p09 = 0.0;            // 56: lengthwise shift of the cut, -0.8 to 0.8
    double p10 = 0.50;           // 64: left share of the zigzag width, 0.30 to 0.70
    std::int8_t p11 = 1;         // 72: stitch type 0 to 15
    std::int16_t own03 = 0;      // 74: non-zero: parameter 03 has its own value
    std::int16_t stitchType = 1; // 76: the stitch-type word index 110 checks
    std::int16_t reserved78 = 1; // 78
    std::int16_t reserved80 = 1; // 80
    double p21 = 1.0;            // 88: front tack length
    double p22 = 0.30;           // 96: front tack pitch
    double p23 = 0.0;            // 104: front tack width correction
    std::int8_t p24 = 7;         // 112: front tack stitches (odd)
    double p25 = 3.0;            // 120: taper tack length
    double p26 = 0.0;            // 128: front tack sideways correction
    double p31 = 1.0;            // 136: rear tack length
    double p32 = 0.30;           // 144: rear tack pitch
    double p33 = 0.0;            // 152: rear tack width correction
    std::int8_t p34 = 7;         // 160: rear tack stitches (odd)
    double p35 = 2.0;            // 168: eyelet radius
    double p36 = 0.0;            // 176: rear tack sideways correction
    std::int8_t p37 = 1;         // 184: rear tack vector shape 1 triangle, 2 rectangle, 3 sew-shape
    std::int8_t p38 = 4;         // 185: rear tack X stitches (even)
    std::int8_t p39 = 1;         // 186: rear tack Y stitches
    std::int8_t p40 = 2;         // 187: start backtack (even)
    double p41 = 0.5;            // 192: start backtack width
    double p42 = 0.30;           // 200: start backtack pitch
    std::int8_t p43 = 4;         // 208: end backtack
    std::int8_t p44 = 0;         // 209: cutter operation 0 center, 1 after, 2 before, 3 before + center
    std::int8_t p45 = 0;         // 210: close-shape underlays
    std::int8_t p46 = 0;         // 211: saw-shaped underlays
    std::int8_t p47 = 0;         // 212: rectangle-shape underlays
    double p49 = 2.0;            // 216: underlay feed pitch
    double p50 = 0.8;            // 224: underlay offset
    double p51 = 4.0;            // 232: underlay start length
    double p52 = 1.0;            // 240: underlay start pitch
    std::int8_t p53 = 4;         // 248: underlay bartack X stitches (even)
    std::int8_t p54 = 1;         // 249: underlay bartack Y stitches
    std::int8_t p55 = 0;         // 250: 2-cycle sewing 0 off, 1 double, 2 crossed double
    std::int8_t p56 = 2;         // 251: tacks sewn twice in 2-cycle sewing
    double p57 = 0.3;            // 256: first offset of 2-cycle sewing
    double p58 = 0.0;            // 264: underlay zigzag width
    std::int8_t p59 = 1;         // 272: slow start stitches
    std::int8_t p63 = 0;         // 273: S-Str tension apply timing
    std::int8_t p64 = 0;         // 274: R-BT tension release timing
    std::int8_t p65 = 0;         // 275: R-BT tension apply timing
    std::int8_t p66 = 0;         // 276: F-BT tension release timing
    std::int8_t p67 = 0;         // 277: S-End tension apply timing
    double p68 = 0.0;            // 280: rear tack width

    static constexpr std::size_t kBytes = 304;
    bool operator==(const stButtonholeParam&) const = default;

    std::vector<std::uint8_t> ToBytes() const;
    // From the bytes of a record; a short record keeps base's values for what it lacks.
    static stButtonholeParam FromBytes(const std::vector<std::uint8_t>& bytes, const stButtonholeParam& base);
};

// Codes of the buttonhole's work records: the speed class in bits 2-0, the mark 0x10 on a
// point the cutter search skips, the mark 0x20 on a stitch of the first pass over the cut.
inline constexpr std::uint8_t kBhCodeD = 0x44;    // underlays, class 4
inline constexpr std::uint8_t kBhCodeLowD = 0x64; // underlay return run, first pass
inline constexpr std::uint8_t kBhCodeE = 0x45;    // front tack and end backtack, class 5
inline constexpr std::uint8_t kBhCodeLowE = 0x65; // run between rounds, first pass
inline constexpr std::uint8_t kBhCodeU = 0x55;    // front tack point the cutter search skips
inline constexpr std::uint8_t kBhCodeF = 0x46;    // rear tack, class 6
inline constexpr std::uint8_t kBhCodeG = 0x47;    // sides, class 7
inline constexpr std::uint8_t kBhCodeLowG = 0x67; // left side of the last cycle, first pass

// Values the buttonhole is laid out from, derived from the MachineRecord in single
// precision (mm unless a count). x runs across the hole (0 mid-knife, left negative), y
// along it from the front tack (0) through the sides (Lf to Lf + Lz) to the rear tack.
struct ButtonholeGeometry
{
    int front = 0; // parameter 20: 0 rectangle, 1 radial, 2 round, 3 tack, 4 taper
    int rear = 0;  // parameter 30: 0 rectangle, 1 radial, 2 round, 3 eye
    float C = 0, p = 0, W = 0, K = 0, Kl = 0, Kr = 0, Ky = 0, X8 = 0, Y9 = 0, r = 0;
    int nS = 0;
    float wS = 0, pS = 0;
    int nE = 0;
    float wR68 = 0;
    float Lf = 0, pf = 0, cf = 0, sf = 0;
    int nF = 0;
    float Lr = 0, pr = 0, cr = 0, sr = 0;
    int nR = 0;
    float LU = 0, pU = 0, oU = 0, fU = 0, o2 = 0, w58 = 0;
    float zL = 0, zR = 0, fL = 0, fR = 0, rL = 0, rR = 0;
    float gF = 0, gR = 0, Lz = 0, T = 0;
};

// The buttonhole engine: the parameter record, its conversion to and from the machine
// record, per-parameter validation and range search, the feasibility check and the stitch
// generation, shared by the twenty hole shapes (which only set the shape flags 01, 20, 30
// and their record of the parameter file). Parameters are named by their page number; the
// index of validation and ranges is that number x 10.
class CPPatternANA : public CPPatternV355N
{
public:
    bool Load(const QString& folder) override;
    bool Save(const QString& folder) override;
    bool Generate() override;
    // ValidateParameterCore on the parameter block, then the whole-pattern check.
    bool Validate(int index) override;
    int SetDefaults() override;
    bool GetRange(int index, double& maximum, double& minimum) override;
    std::vector<std::uint8_t> RecordBytes() const override;

    // The engine's default machine record; each shape writes its flags first.
    virtual void ApplyShapeFlags();

    stButtonholeParam& Parameters() { return m_Parameters; }
    const stButtonholeParam& Working() const { return m_Working; }
    void SetWorking(const stButtonholeParam& block) { m_Working = block; }

    void SetBaseDefaults() { m_Working = stButtonholeParam{}; }
    void BlockToRecord();
    void RecordToBlock();

    // -1 rejected, 0 accepted (or kept at its previous value when off its grid), 1 no
    // parameter has that index.
    int ValidateParameterCore(int index, stButtonholeParam& block);
    // 0 with the range, -1 for an index without one. When the current parameters already
    // fail the feasibility check the range is the parameter's hard limits.
    int GetRangeCore(int index, double& minimum, double& maximum);
    // 1 with the range in machine units; 0 (outputs untouched) when the current record
    // fails CheckFeasible. The MachineRecord is left as found.
    int SearchParameterRange(int number, std::int16_t& low, std::int16_t& high);
    void GetLengthRange(int number, double& minimum, double& maximum);
    void GetCountRange(int number, std::int8_t& minimum, std::int8_t& maximum);
    // The whole parameter block into the working block, BlockToRecord, CheckFeasible.
    bool ValidateWhole();

    // 1 when the MachineRecord can be sewn: inside the sewing area, within the 680-stitch
    // budget and with shapes that close.
    int CheckFeasible();
    // The stitch budget of the current record (as CheckFeasible counts it).
    int StitchBudget();
    const ButtonholeGeometry& Geometry() const { return m_Geo; }
    void ComputeGeometry();

    // 0 done, -1 failed (a work file, a field that would wrap): nothing delivered.
    int GenerateCore(const stButtonholeParam& block);

    // Whether a record read from the file is a usable one.
    bool IsUsable(const stButtonholeParam& block);

    // The record of this shape in the parameter file; -1 for the bare engine.
    virtual int RecordIndex() const { return -1; }

protected:
    int BuildStitchList(int& count);
    void WriteStitchSequence();
    void PlaceCut();
    void WriteCutFile(double cutterSize);

    // Element writers (from index, returning the index after their last record).
    int WriteFrontStartRun(int index);
    int WriteLeftSide(int index, int cycle, bool crossed);
    int WriteRightSide(int index, int cycle, bool crossed);
    int WriteRunBetweenRounds(int index);
    int WriteRunAfterFirstSides(int index);
    int WriteEndBacktack(int index);
    int WriteFrontTack(int index, int cycle);
    int WriteRearTack(int index, int cycle, bool closing);
    int WriteUnderlays(int index);
    // From the last underlay point at ye up the left inner edge to Lf (or, for a radial
    // front, the left half of its tack).
    int WriteReturnRun(int index, float ye);

    // One record at index from millimetres (x in mm, y in mm) or with x in 0.1 mm units;
    // both return index + 1.
    int PutMm(int index, std::uint8_t code, float x, float y, std::uint8_t flags = 0);
    int PutX(int index, std::uint8_t code, int xUnits, float y, std::uint8_t flags = 0);
    static int Units(float mm) { return RoundToMachineUnit(mm * 10.0f); }
    static int Feed(float mm) { return RoundToMachineUnit(mm * kFeedUnitsPerMm); }
    // The edges of the sides in 0.1 mm, narrowed by the 2-cycle offset in cycle 1.
    struct SideEdges
    {
        int leftOuter, leftInner, rightInner, rightOuter;
    };
    SideEdges Edges(int cycle) const;

    // Mirrored (left half) and plain radial front points, and the radial front's spokes.
    void RadialFrontPoint(int spoke, bool rim, bool mirrored, float& x, float& y) const;

    stButtonholeParam m_Parameters;
    stButtonholeParam m_Working;
    stButtonholeParam m_Backup;
    ButtonholeGeometry m_Geo;

    // Indices noted while writing.
    int m_SewingStart = 0;
    int m_LeftSideEnd = 0;
    int m_RearTackEnd = 0;
    int m_RightSideEnd = 0;
    int m_SideCount = 0;
    float m_SidePitch = 0.0f;

private:
    void Derive(ButtonholeGeometry& g);
    void ApplyMarks(int round, bool withStart);
    int WriteRound(int index, int cycle, bool withStartMark);
};
