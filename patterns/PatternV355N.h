#pragma once

#include "patterns/Pattern.h"

#include <QFile>
#include <QString>

#include <array>
#include <cstdint>

// One record of the machine-unit work files, 6 bytes little-endian.
struct WorkRecord
{
    std::uint8_t code = 0;  // bits 7-6 the kind (kWork*), bits 2-0 the speed class, 5-3 marks
    std::int8_t x = 0;      // 0.1 mm; absolute in the stitch file, difference in the move file
    std::int16_t y = 0;     // feed units (19.6224 per mm); absolute, or difference
    std::uint8_t flags = 0; // kWorkFlag*
    std::uint8_t reserved = 0;

    bool operator==(const WorkRecord&) const = default;
};

inline constexpr std::uint8_t kWorkOrigin = 0x00;
inline constexpr std::uint8_t kWorkStitch = 0x40;
inline constexpr std::uint8_t kWorkFeed = 0x80;
inline constexpr std::uint8_t kWorkEnd = 0xC0;
inline constexpr std::uint8_t kWorkKindMask = 0xC0;
inline constexpr std::uint8_t kWorkSpeedMask = 0x07;
inline constexpr std::uint8_t kWorkFlagTensionApply = 4;
inline constexpr std::uint8_t kWorkFlagTensionRelease = 8;
inline constexpr std::uint8_t kWorkFlagCutter = 16;

inline constexpr std::size_t kWorkRecordBytes = 6;
// Offset of the first record in the move file; its record count is a uint16 at 20.
inline constexpr std::size_t kMoveFileHeaderBytes = 32;
// The work files' names, appended to the pattern's folder.
inline constexpr const char* kStitchWorkFileName = "V355NXJ.tmp";
inline constexpr const char* kMoveWorkFileName = "V355NGK.tmp";
// A work file's whole path, with its terminator, fits this many characters; the
// machine's own tools keep their paths in buffers of this size.
inline constexpr int kWorkPathCharacters = 128;
// Unit of the series generators' records: 0.025 mm as a single-precision constant, widened.
inline constexpr double kSeriesPatternUnit = static_cast<double>(0.025f);
// Feed units per millimetre along the seam.
inline constexpr float kFeedUnitsPerMm = 19.6224f;

// Numeric helpers shared by the series generators, all single precision as the machine
// computes them.
struct PitchDivision
{
    float step = 0.0f;
    std::uint16_t count = 1;
};
// count = trunc(length / pitch + 0.5), at least 1, raised while length / count exceeds
// 6.001 mm (the machine's longest stitch); step = length / count. A pitch of 0 (or one
// that leaves no finite quotient) gives the count 1 before the 6.001 mm rule.
PitchDivision DividePitch(float length, float pitch);
// sin and cos of (i - 1) 180 / n degrees for n = 5..11, i = 1..n + 1, from tables of
// 4 decimals; other n give 0 and 1.
float HalfTurnSin(int n, int i);
float HalfTurnCos(int n, int i);
// sin and cos of 6 + (i - 1) 168 / (n - 1) degrees for n = 5..11, i = 1..n; other n give
// 0 and 1.
float InnerArcSin(int n, int i);
float InnerArcCos(int n, int i);
// The machine's square root: bisection on the argument scaled into 10..1000, stopping as
// soon as the square lies within 0.1 of it. 0 for 0, and for a negative or non-finite
// argument (callers pass sums of squares), which would otherwise never end.
double SquareRootByBisection(double x);
// trunc(v + 0.5) for v > 0, trunc(v - 0.5) otherwise, in single precision; saturated to
// the int range (callers check the field they store it in).
int RoundToMachineUnit(float v);

// Base of the series-number generators (the buttonhole engine; later the series bartack):
// the machine's parameter record 1..69, the derived values its writers read, and the
// sewing program written in machine units to a stitch file, converted into a move file
// of differences and read back as the pattern's EMBDATA result. Every generation uses the
// two work files folder + "V355NXJ.tmp" and folder + "V355NGK.tmp" (regular files, never
// through a link) and removes both at its end. Any failed open, seek, read or write, a
// path longer than the machine's 127 characters, or a coordinate or move that does not fit
// its work-record field fails the generation, which then delivers nothing.
class CPPatternV355N : public CPPattern
{
public:
    CPPatternV355N() = default;

    // Machine parameter n: 2..17 (but 12, 16) as 16-bit words, 18..68 (but 20, 27-30, 48,
    // 60-62) sign-extended bytes; other numbers leave value / the record unchanged.
    void GetParameter(int number, std::int16_t& value) const;
    void SetParameter(int number, std::int16_t value);
    // One step of the machine's editing grid within its hard limits: false (value kept)
    // at the limit. Numbers without limits report true and keep the value.
    static bool StepParameterDown(int number, std::int16_t& value);
    static bool StepParameterUp(int number, std::int16_t& value);
    // The hard limits of a parameter of the editing grid, in record units; false for a
    // number without limits.
    static bool HardLimits(int number, int& minimum, int& maximum);

    // Any parameter 1..69 without the access rules (shape flags, derivations).
    int Param(int number) const;
    void SetParam(int number, int value);

    // The whole MachineRecord, for save and restore.
    struct MachineRecord
    {
        std::array<std::int16_t, 18> words{}; // 1..17
        std::array<std::int8_t, 70> bytes{};  // 18..69
        bool operator==(const MachineRecord&) const = default;
    };
    const MachineRecord& Machine() const { return m_Machine; }
    void SetMachine(const MachineRecord& record) { m_Machine = record; }

    // The stitch file of the last successful generation, records 0 to the end record, as
    // converted (flags and slow start applied): what the machine is sent, in its units.
    const std::vector<WorkRecord>& Program() const { return m_Program; }

    static constexpr float kSewingLimitX = 120.0f;
    static constexpr float kSewingLimitY = 120.0f;

protected:
    // The two work files of one generation; closed and removed with the object.
    class WorkFiles
    {
    public:
        WorkFiles() = default;
        ~WorkFiles();
        WorkFiles(const WorkFiles&) = delete;
        WorkFiles& operator=(const WorkFiles&) = delete;

        // Opens (creating, not truncating) both files in folder. False when a path is too
        // long or either file cannot be opened as a regular file.
        bool Open(const QString& folder);
        bool Failed() const { return m_Failed; }
        void Fail() { m_Failed = true; }

        void WriteStitch(int index, const WorkRecord& record);
        WorkRecord ReadStitch(int index);
        void WriteMove(std::size_t offset, const std::vector<std::uint8_t>& bytes);
        std::vector<std::uint8_t> ReadMove(std::size_t offset, std::size_t size);

    private:
        void WriteAt(QFile& file, qint64 offset, const std::vector<std::uint8_t>& bytes);
        std::vector<std::uint8_t> ReadAt(QFile& file, qint64 offset, std::size_t size);

        QFile m_Stitch;
        QFile m_Move;
        QString m_StitchPath;
        QString m_MovePath;
        bool m_Failed = false;
    };

    // Writers of the stitch file; each returns the index after its last record.
    int WriteStartRecords(int index);
    int WritePlainStart(int index);
    int WriteRadialStart(int index);
    int WriteStartBacktack(int index);
    int WriteReturnRecords(int index);
    int WriteEndRecord(int index);
    // A record at index from millimetres: x x 10 and y x 19.6224 rounded; a coordinate
    // outside its field fails the generation.
    void WriteRecordMm(int index, std::uint8_t code, float xMm, float yMm, std::uint8_t flags = 0);
    void WriteRecordUnits(int index, std::uint8_t code, int x, int y, std::uint8_t flags = 0);
    WorkRecord ReadRecord(int index);
    void WriteRecord(int index, const WorkRecord& record);

    void MarkTensionApply(int index) { OrFlag(index, kWorkFlagTensionApply); }
    void MarkTensionRelease(int index) { OrFlag(index, kWorkFlagTensionRelease); }
    void MarkCutter(int index) { OrFlag(index, kWorkFlagCutter); }
    void MarkEndTensionApply();

    // Slow start, then the move file of differences (a difference that leaves its field
    // fails the generation).
    void ConvertToMoveFile();
    // Reads the move file back into the result list; returns the movements kept (the end
    // is not counted) plus the speed and function records: the header length is 30 x it.
    int ReadBackMoveFile();
    // Appends the speed, movement and function records of one move; true at the end.
    bool AppendMoveAsRecords(double x, double y, std::uint8_t previousCode, std::uint8_t code,
                             std::uint8_t flags);

    MachineRecord m_Machine;
    std::vector<WorkRecord> m_Program;
    WorkFiles* m_Files = nullptr; // set while a generation runs
    int m_TieOffIndex = 0;
    int m_RecordCount = 0;
    bool m_CutterRecordWritten = false;
    std::array<int, 5> m_TensionIndex{}; // S-Str, R-BT release, R-BT apply, F-BT release, S-End

    // Derived values the shared writers read (mm unless a count).
    float m_ZigzagWidth = 0.0f;
    float m_KnifeXSpace = 0.0f;
    float m_HalfKnifeXSpace = 0.0f;
    float m_LeftZigzagWidth = 0.0f;
    float m_FrontTackLength = 0.0f;
    int m_FrontTackStitches = 0;
    float m_CutterYOffset = 0.0f;
    int m_StartBacktackStitches = 0;
    float m_StartBacktackWidth = 0.0f;
    float m_StartBacktackPitch = 0.0f;

private:
    void OrFlag(int index, std::uint8_t flag);
    double m_BackX = 0.0;
    double m_BackY = 0.0;
    int m_SpeedRecords = 0;
    int m_FunctionRecords = 0;
};
