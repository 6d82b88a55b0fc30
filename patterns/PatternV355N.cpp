/*
 * Holds the parameter slots, rounding and arc helpers and the record writers that the patterns of
 * this machine share. Writers place absolute positions in a stitch work file, and WriteEndRecord
 * notes how many there are. ConvertToMoveFile then turns them into differences in a second file,
 * and ReadBackMoveFile adds these up again and appends the result records. This order is required,
 * and m_Files must be set throughout, since without it the writers do nothing. A file error or a
 * position out of range is remembered, and later file access is skipped.
 */
#include "patterns/PatternV355N.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/ByteBuffer.h"
#include "platform/FileAccess.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace {

struct StepLimits
{
    int minimum;
    int maximum;
    int step;
};

// The machine's own editing grid, in record units.
std::optional<StepLimits> LimitsOf(int number)
{
    // The unit depends on the number: 13 is in tenths of a mm, 42 in hundredths and 43 is a plain
    // count. Number 3 is served yet has no limits here.
    switch (number) {
    case 2:
        return StepLimits{40, 320, 1};
    case 4:
        return StepLimits{100, 2000, 25};
    case 5:
    case 35:
        return StepLimits{10, 30, 1};
    case 6:
        return StepLimits{-4, 10, 1};
    case 7:
        return StepLimits{0, 200, 5};
    case 8:
        return StepLimits{-5, 5, 1};
    case 9:
        return StepLimits{-8, 8, 1};
    case 10:
        return StepLimits{30, 70, 1};
    case 11:
        return StepLimits{0, 15, 1};
    case 13:
        return StepLimits{70, 400, 1};
    case 14:
    case 52:
        return StepLimits{2, 20, 1};
    case 15:
        return StepLimits{15, 60, 1};
    case 17:
        return StepLimits{30, 320, 1};
    case 18:
    case 25:
        return StepLimits{10, 50, 1};
    case 19:
    case 41:
        return StepLimits{5, 30, 1};
    case 21:
    case 31:
        return StepLimits{5, 50, 1};
    case 22:
    case 32:
        return StepLimits{5, 100, 5};
    case 23:
    case 33:
        return StepLimits{-20, 20, 1};
    case 24:
    case 34:
        return StepLimits{5, 11, 2};
    case 26:
    case 36:
        return StepLimits{-10, 10, 1};
    case 37:
        return StepLimits{1, 3, 1};
    case 44:
    case 46:
        return StepLimits{0, 3, 1};
    case 38:
    case 53:
        return StepLimits{2, 14, 2};
    case 39:
    case 54:
        return StepLimits{1, 5, 1};
    case 40:
        return StepLimits{0, 6, 2};
    case 42:
        return StepLimits{10, 80, 5};
    case 43:
        return StepLimits{1, 6, 1};
    case 45:
        return StepLimits{0, 1, 1};
    case 47:
        return StepLimits{0, 9, 1};
    case 49:
        return StepLimits{5, 60, 1};
    case 50:
        return StepLimits{3, 10, 1};
    case 51:
        return StepLimits{20, 100, 1};
    case 55:
        return StepLimits{0, 2, 1};
    case 56:
        return StepLimits{1, 2, 1};
    case 57:
        return StepLimits{0, 8, 1};
    case 58:
        return StepLimits{0, 30, 1};
    case 59:
        return StepLimits{0, 4, 1};
    case 63:
        return StepLimits{-4, 6, 1};
    case 64:
    case 65:
    case 66:
        return StepLimits{-4, 4, 1};
    case 67:
        return StepLimits{-5, 0, 1};
    case 68:
        return StepLimits{0, 15, 1};
    default:
        return std::nullopt;
    }
}

// Guards GetParameter and SetParameter only; Param and SetParam reach the slots directly, which is
// how number 1 and number 20 are written.
bool IsServed(int number)
{
    if (number < 2 || number > 68)
        return false;
    switch (number) {
    case 12:
    case 16:
    case 20:
    case 27:
    case 28:
    case 29:
    case 30:
    case 48:
    case 60:
    case 61:
    case 62:
        return false;
    default:
        return true;
    }
}

// Table values keep 4 decimals, as the machine's tables do.
float FourDecimals(double v)
{
    return static_cast<float>(std::round(v * 10000.0) / 10000.0);
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

// Divides a length into equal steps near the wanted pitch, so the last step ends exactly on the
// length. 13.0 at 0.8 gives 16.25, hence 16 steps of 0.8125.
PitchDivision DividePitch(float length, float pitch)
{
    PitchDivision d;
    // The added half makes the later truncation round to the nearest count; a length under half a
    // pitch still gets one step.
    const float quotient = length / pitch + 0.5f;
    // A zero pitch gives no finite quotient: one step, before the longest-stitch rule.
    if (pitch != 0.0f && std::isfinite(quotient) && quotient >= 1.0f)
        d.count = quotient >= 65535.0f ? 65535 : static_cast<std::uint16_t>(quotient);
    d.step = length / static_cast<float>(d.count);
    // Adds steps until none is longer than 6 mm, with 0.001 for float rounding. A length of 40
    // with a zero pitch starts as one step and ends as 7 of about 5.71.
    while (d.step > 6.001f && d.count < 65535) {
        ++d.count;
        d.step = length / static_cast<float>(d.count);
    }
    return d;
}

float HalfTurnSin(int n, int i)
{
    // Outside 5 to 11 points the sine is 0 and the cosine 1, the values of an angle of zero.
    if (n < 5 || n > 11)
        return 0.0f;
    // The machine's table holds 0.7558 for 3 x 180 / 11 degrees (0.75575 rounded up).
    if (n == 11 && (i == 4 || i == 9))
        return 0.7558f;
    // i counts from 1, so i = 1 is 0 degrees and i = n + 1 is 180. For n = 5, i = 2 is 36 degrees
    // and gives 0.5878.
    return FourDecimals(std::sin(Radians((i - 1) * 180.0 / n)));
}

float HalfTurnCos(int n, int i)
{
    if (n < 5 || n > 11)
        return 1.0f;
    return FourDecimals(std::cos(Radians((i - 1) * 180.0 / n)));
}

float InnerArcSin(int n, int i)
{
    if (n < 5 || n > 11)
        return 0.0f;
    // Spreads n points from 6 to 174 degrees, both ends included: n = 5 gives 6, 48, 90, 132 and
    // 174. The guard on n also keeps n - 1 from being zero.
    return FourDecimals(std::sin(Radians(6.0 + (i - 1) * 168.0 / (n - 1))));
}

float InnerArcCos(int n, int i)
{
    if (n < 5 || n > 11)
        return 1.0f;
    return FourDecimals(std::cos(Radians(6.0 + (i - 1) * 168.0 / (n - 1))));
}

// Finds an approximate root by halving steps. The input is first brought to between 10 and 1000 by
// factors of 100, which shift the root by factors of 10 that are undone at the end. For 2 the
// search runs on 200, stops near 14.14 and returns about 1.414.
double SquareRootByBisection(double x)
{
    // The negated test also catches NaN, which would otherwise never meet the end condition.
    if (!(x > 0.0) || !std::isfinite(x))
        return 0.0;
    int scale = 0;
    while (x < 10.0) {
        x *= 100.0;
        ++scale;
    }
    while (x > 1000.0) {
        x /= 100.0;
        --scale;
    }
    // With x at least 10 the root lies between 0 and x, so starting in the middle with halved
    // steps can reach it.
    double r = x / 2.0;
    double step = x / 2.0;
    for (;;) {
        step /= 2.0;
        // The search ends once the square is within 0.1 of the scaled value, so the result is no
        // exact root.
        if (r * r - x > 0.1)
            r -= step;
        else if (x - r * r > 0.1)
            r += step;
        else
            break;
    }
    for (; scale > 0; --scale)
        r /= 10.0;
    for (; scale < 0; ++scale)
        r *= 10.0;
    return r;
}

// Rounds half away from zero on both sides: 9.8112 gives 10 and -9.8112 gives -10.
int RoundToMachineUnit(float v)
{
    return TruncToInt(v > 0.0f ? std::trunc(v + 0.5f) : std::trunc(v - 0.5f));
}

void CPPatternV355N::GetParameter(int number, std::int16_t& value) const
{
    // For a number that is not served the output keeps its old value, so callers must set it
    // beforehand.
    if (IsServed(number))
        value = static_cast<std::int16_t>(Param(number));
}

void CPPatternV355N::SetParameter(int number, std::int16_t value)
{
    if (IsServed(number))
        SetParam(number, value);
}

bool CPPatternV355N::HardLimits(int number, int& minimum, int& maximum)
{
    const std::optional<StepLimits> limits = LimitsOf(number);
    if (!limits)
        return false;
    minimum = limits->minimum;
    maximum = limits->maximum;
    return true;
}

bool CPPatternV355N::StepParameterDown(int number, std::int16_t& value)
{
    // A number without limits reports success and leaves the value alone, so a loop on this result
    // needs another way to end.
    const std::optional<StepLimits> limits = LimitsOf(number);
    if (!limits)
        return true;
    // Tested before the step, so a value on the grid stops exactly at the limit: 42 goes from 15
    // to 10 and is then refused.
    if (value <= limits->minimum)
        return false;
    value = static_cast<std::int16_t>(value - limits->step);
    return true;
}

bool CPPatternV355N::StepParameterUp(int number, std::int16_t& value)
{
    const std::optional<StepLimits> limits = LimitsOf(number);
    if (!limits)
        return true;
    if (value >= limits->maximum)
        return false;
    value = static_cast<std::int16_t>(value + limits->step);
    return true;
}

// Numbers up to 17 live in 16-bit words and those from 18 in signed bytes; a number outside both
// reads as 0.
int CPPatternV355N::Param(int number) const
{
    if (number >= 1 && number <= 17)
        return m_Machine.words[static_cast<std::size_t>(number)];
    if (number >= 18 && number <= 69)
        return m_Machine.bytes[static_cast<std::size_t>(number)];
    return 0;
}

// From number 18 on a value must lie within -128 to 127 to survive. The top of 51, 100, does,
// while 200 would read back as -56.
void CPPatternV355N::SetParam(int number, int value)
{
    // The slots keep the low 16 or 8 bits, as the machine's record does.
    if (number >= 1 && number <= 17)
        m_Machine.words[static_cast<std::size_t>(number)] = static_cast<std::int16_t>(value);
    else if (number >= 18 && number <= 69)
        m_Machine.bytes[static_cast<std::size_t>(number)] = static_cast<std::int8_t>(value);
}

// Work files ----------------------------------------------------------------------------

CPPatternV355N::WorkFiles::~WorkFiles()
{
    // The files are closed before they are removed. A path is stored only after its file was
    // opened, so a half-finished Open removes just the file it got.
    m_Stitch.close();
    m_Move.close();
    if (!m_StitchPath.isEmpty())
        platform::RemoveWorkFile(m_StitchPath);
    if (!m_MovePath.isEmpty())
        platform::RemoveWorkFile(m_MovePath);
}

bool CPPatternV355N::WorkFiles::Open(const QString& folder)
{
    const QString stitch = folder + QLatin1String(kStitchWorkFileName);
    const QString move = folder + QLatin1String(kMoveWorkFileName);
    // Both paths are measured before either file is opened, so a path that is too long leaves
    // nothing on disk.
    if (stitch.size() + 1 > kWorkPathCharacters || move.size() + 1 > kWorkPathCharacters)
        return false;
    if (!platform::OpenRegularFileForUpdate(stitch, m_Stitch))
        return false;
    m_StitchPath = stitch;
    if (!platform::OpenRegularFileForUpdate(move, m_Move))
        return false;
    m_MovePath = move;
    return true;
}

void CPPatternV355N::WorkFiles::WriteAt(QFile& file, qint64 offset, const std::vector<std::uint8_t>& bytes)
{
    // After the first failure nothing more is written, and callers need only test Failed once at
    // the end.
    if (m_Failed)
        return;
    if (!file.seek(offset) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        m_Failed = true;
}

std::vector<std::uint8_t> CPPatternV355N::WorkFiles::ReadAt(QFile& file, qint64 offset, std::size_t size)
{
    // The buffer has the full size even on failure, so the decoding that follows never runs short
    // of bytes.
    std::vector<std::uint8_t> bytes(size, 0);
    if (m_Failed)
        return bytes;
    if (!file.seek(offset) || file.read(reinterpret_cast<char*>(bytes.data()), static_cast<qint64>(size)) !=
                                  static_cast<qint64>(size))
        m_Failed = true;
    return bytes;
}

void CPPatternV355N::WorkFiles::WriteStitch(int index, const WorkRecord& record)
{
    // A negative index would give an offset before the start of the file.
    if (index < 0) {
        m_Failed = true;
        return;
    }
    ByteWriter out(kWorkRecordBytes);
    out.U8(record.code);
    out.I8(record.x);
    out.I16(record.y);
    out.U8(record.flags);
    out.U8(record.reserved);
    // Records have a fixed size, so the index alone gives the offset and a record can be rewritten
    // later, as OrFlag does.
    WriteAt(m_Stitch, static_cast<qint64>(kWorkRecordBytes) * index, out.Data());
}

WorkRecord CPPatternV355N::WorkFiles::ReadStitch(int index)
{
    if (index < 0) {
        m_Failed = true;
        return {};
    }
    const std::vector<std::uint8_t> bytes =
        ReadAt(m_Stitch, static_cast<qint64>(kWorkRecordBytes) * index, kWorkRecordBytes);
    ByteReader in(bytes);
    WorkRecord record;
    // The fields must be read in the order in which WriteStitch wrote them.
    record.code = in.U8();
    record.x = in.I8();
    record.y = in.I16();
    record.flags = in.U8();
    record.reserved = in.U8();
    return record;
}

void CPPatternV355N::WorkFiles::WriteMove(std::size_t offset, const std::vector<std::uint8_t>& bytes)
{
    WriteAt(m_Move, static_cast<qint64>(offset), bytes);
}

std::vector<std::uint8_t> CPPatternV355N::WorkFiles::ReadMove(std::size_t offset, std::size_t size)
{
    return ReadAt(m_Move, static_cast<qint64>(offset), size);
}

// Writers -------------------------------------------------------------------------------

void CPPatternV355N::WriteRecord(int index, const WorkRecord& record)
{
    if (m_Files)
        m_Files->WriteStitch(index, record);
}

WorkRecord CPPatternV355N::ReadRecord(int index)
{
    return m_Files ? m_Files->ReadStitch(index) : WorkRecord{};
}

void CPPatternV355N::WriteRecordUnits(int index, std::uint8_t code, int x, int y, std::uint8_t flags)
{
    // A position outside its field would wrap into a wrong program: fail instead.
    if (x < -128 || x > 127 || y < -32768 || y > 32767) {
        if (m_Files)
            m_Files->Fail();
        // The record is left out, but the failure is kept, so the generation that owns the files
        // can discard its result.
        return;
    }
    WorkRecord record;
    record.code = code;
    record.x = static_cast<std::int8_t>(x);
    record.y = static_cast<std::int16_t>(y);
    record.flags = flags;
    WriteRecord(index, record);
}

void CPPatternV355N::WriteRecordMm(int index, std::uint8_t code, float xMm, float yMm, std::uint8_t flags)
{
    // The axes have different scales: 0.5 mm is 5 units in x but 10 in y.
    WriteRecordUnits(index, code, RoundToMachineUnit(xMm * 10.0f), RoundToMachineUnit(yMm * kFeedUnitsPerMm),
                     flags);
}

void CPPatternV355N::OrFlag(int index, std::uint8_t flag)
{
    // Reads the record back first, so its code, position and earlier flags survive.
    WorkRecord record = ReadRecord(index);
    record.flags = static_cast<std::uint8_t>(record.flags | flag);
    WriteRecord(index, record);
}

int CPPatternV355N::WriteStartRecords(int index)
{
    // The radial start needs number 20 at 1 and no underlay; a bartack sets these numbers to zero
    // and so gets the plain start.
    if (Param(45) == 0 && Param(46) == 0 && Param(47) == 0 && Param(20) == 1)
        return WriteRadialStart(index);
    return WritePlainStart(index);
}

int CPPatternV355N::WritePlainStart(int index)
{
    WriteRecord(index, WorkRecord{});
    // Record 0 is the point the first difference is taken from. The feed goes to 4 units, which is
    // the 0.2 mm at which the start backtack begins.
    WriteRecordUnits(index + 1, kWorkFeed, RoundToMachineUnit(-10.0f * m_HalfKnifeXSpace), 4);
    return index + 2;
}

int CPPatternV355N::WriteRadialStart(int index)
{
    WriteRecord(index, WorkRecord{});
    const int n = m_FrontTackStitches;
    const int j = n / 2;
    const float s = InnerArcSin(n, j);
    const float c = InnerArcCos(n, j);
    const float a = m_HalfKnifeXSpace + m_LeftZigzagWidth;
    const float b = m_FrontTackLength;
    const float bc = b * c;
    const float as = a * s;
    const float r = static_cast<float>(
        SquareRootByBisection(static_cast<double>(bc * bc) + static_cast<double>(as * as)));
    // dx and dy give the point where a ray at the chosen angle meets an ellipse with half axes a
    // across and b along. r is the square root of (b cos)^2 + (a sin)^2.
    const float dx = a * b * c / r;
    const float dy = a * b * s / r;
    // The two roundings are summed in the 8-bit field, as the machine does.
    const int x =
        static_cast<std::int8_t>(RoundToMachineUnit(-10.0f * dx) +
                                 RoundToMachineUnit(10.0f * (m_KnifeXSpace / 2.0f + m_ZigzagWidth - a)));
    WriteRecordUnits(index + 1, kWorkFeed, x, RoundToMachineUnit((b - dy) * kFeedUnitsPerMm));
    return index + 2;
}

int CPPatternV355N::WriteStartBacktack(int index)
{
    const bool series = Param(1) == 4;
    const bool underlays = Param(45) != 0 || Param(46) != 0 || Param(47) != 0;
    const std::uint8_t code = series ? 0x43 : (underlays ? 0x44 : 0x47);
    int outer = 0;
    int inner = 0;
    if (series) {
        // In the series case the inner stitches stay at x 0; otherwise both sides are moved out by
        // half the knife space.
        outer = RoundToMachineUnit(-10.0f * m_StartBacktackWidth);
    } else {
        outer = RoundToMachineUnit(-10.0f * (m_StartBacktackWidth + m_HalfKnifeXSpace));
        inner = RoundToMachineUnit(-10.0f * m_HalfKnifeXSpace);
    }
    const float p = m_StartBacktackPitch;
    // Writes an outer and an inner stitch per pass, so an odd count is rounded up: 3 gives 4
    // records.
    for (int i = 1; i <= m_StartBacktackStitches; i += 2) {
        // The outer stitch lies level with the inner one before it, and the inner one then
        // advances by a pitch. With 2 stitches at 0.3 they lie at 0.2 and 0.5 mm, or 4 and 10
        // units.
        const float yOuter = (static_cast<float>((i + 1) / 2 - 1) * p + 0.2f) * kFeedUnitsPerMm;
        const float yInner = (static_cast<float>(i + 1) * p / 2.0f + 0.2f) * kFeedUnitsPerMm;
        WriteRecordUnits(index++, code, outer, RoundToMachineUnit(yOuter));
        WriteRecordUnits(index++, code, inner, RoundToMachineUnit(yInner));
    }
    return index;
}

int CPPatternV355N::WriteReturnRecords(int index)
{
    // The series machine gets no cutter record even when 44 is 1.
    if (Param(44) == 1 && Param(1) != 4) {
        WriteRecordUnits(index++, kWorkFeed, 0,
                         RoundToMachineUnit((m_CutterYOffset + m_FrontTackLength - 2.2f) * kFeedUnitsPerMm),
                         kWorkFlagCutter);
        m_CutterRecordWritten = true;
    }
    WriteRecordUnits(index++, kWorkFeed, 0, 0);
    return index;
}

int CPPatternV355N::WriteEndRecord(int index)
{
    WorkRecord end;
    end.code = kWorkEnd;
    WriteRecord(index, end);
    // Records run from 0 to this index, so it is also the number of moves between them.
    m_RecordCount = index;
    return index + 1;
}

void CPPatternV355N::MarkEndTensionApply()
{
    // Number 67 is 0 or negative within its limits, so the mark moves up to 5 records ahead of the
    // end tack's own.
    MarkTensionApply(m_TensionIndex[4] + Param(67));
}

// Conversion and read-back ----------------------------------------------------------------

void CPPatternV355N::ConvertToMoveFile()
{
    if (!m_Files)
        return;
    const int slow = Param(59);
    // Skips the two start records and takes the first stitches after them.
    for (int i = 2; i <= slow + 1; ++i) {
        WorkRecord record = ReadRecord(i);
        // Sets the low three bits to 2 whatever they held: 0x43 and 0x47 both become 0x42. It must
        // happen before the records are copied below.
        record.code = static_cast<std::uint8_t>((record.code & 0xFA) | 2);
        WriteRecord(i, record);
    }
    const int n = m_RecordCount;
    m_Program.clear();
    for (int i = 0; i <= n; ++i)
        m_Program.push_back(ReadRecord(i));
    ByteWriter out(kMoveFileHeaderBytes + kWorkRecordBytes * static_cast<std::size_t>(n));
    out.Bytes(std::vector<std::uint8_t>(20, 0));
    // The count lies at offset 20, where ReadBackMoveFile looks for it.
    out.U16(static_cast<std::uint16_t>(n));
    out.Bytes(std::vector<std::uint8_t>(10, 0));
    WorkRecord previous = ReadRecord(0);
    for (int k = 0; k < n; ++k) {
        const WorkRecord next = ReadRecord(k + 1);
        // A swing from -10 to 10 is a move of 20; two positions that each fit their field can
        // still be too far apart for one move.
        const int dx = next.x - previous.x;
        const int dy = next.y - previous.y;
        // A difference outside its field would wrap into a wrong move.
        if (dx < -128 || dx > 127 || dy < -32768 || dy > 32767)
            m_Files->Fail();
        // A move carries the code and flags of the record it leads to, not of the one it leaves.
        out.U8(next.code);
        out.I8(static_cast<std::int8_t>(dx));
        out.I16(static_cast<std::int16_t>(dy));
        out.U8(next.flags);
        out.U8(0);
        previous = next;
        // The end record itself is written before the loop stops, because the read-back needs it
        // as its stop mark.
        if ((next.code & kWorkKindMask) == kWorkEnd)
            break;
    }
    m_Files->WriteMove(0, out.Data());
}

int CPPatternV355N::ReadBackMoveFile()
{
    m_SpeedRecords = 0;
    m_FunctionRecords = 0;
    m_BackX = 0.0;
    m_BackY = 0.0;
    if (!m_Files)
        return 0;
    const std::vector<std::uint8_t> countBytes = m_Files->ReadMove(20, 2);
    ByteReader countReader(countBytes);
    int n = countReader.U16();
    const std::vector<std::uint8_t> bytes = m_Files->ReadMove(kMoveFileHeaderBytes, kWorkRecordBytes * n);
    if (m_Files->Failed())
        return 0;
    ByteReader in(bytes);
    // Starting from the first move's own code means that no speed record is made for that move.
    std::uint8_t previousCode = n > 0 ? bytes[0] : 0;
    // The read-back counts a feed unit as 0.05 mm, though the files use 19.6224 units per
    // mm (13.0 mm comes back as 12.75 mm): the machine's programs were made this way, and
    // the stitch counts and lengths the editor shows for them rely on it.
    double x = 0.0;
    double y = 0.0;
    for (int k = 1; k <= n; ++k) {
        const std::uint8_t code = in.U8();
        const std::int8_t dx = in.I8();
        const std::int16_t dy = in.I16();
        const std::uint8_t flags = in.U8();
        in.U8();
        x += static_cast<double>(static_cast<float>(dx) * 0.1f);
        // The sign is turned, so a feed away from the start gives a falling y in the result.
        y -= static_cast<double>(static_cast<float>(dy) * 0.05f);
        if (AppendMoveAsRecords(x, y, previousCode, code, flags)) {
            // The end record is not counted.
            n = k - 1;
            break;
        }
        previousCode = code;
    }
    // Equals the number of records appended to the result, since a move adds one and may bring a
    // speed and a function record with it.
    return n + m_SpeedRecords + m_FunctionRecords;
}

bool CPPatternV355N::AppendMoveAsRecords(double x, double y, std::uint8_t previousCode, std::uint8_t code,
                                         std::uint8_t flags)
{
    // Rounds the summed position and not the single move, so errors do not build up and a record
    // starts where the last one ended.
    const auto units = [](double mm) { return TruncToShort(RoundHalfAway(mm / kSeriesPatternUnit)); };
    const std::int16_t x1 = units(m_BackX);
    const std::int16_t y1 = units(m_BackY);
    const std::int16_t x2 = units(x);
    const std::int16_t y2 = units(y);
    const std::uint8_t kind = code & kWorkKindMask;
    if (kind == kWorkEnd)
        return true;
    EMBDATA move;
    move.x1 = x1;
    move.y1 = y1;
    move.x2 = x2;
    move.y2 = y2;
    const int speed = code & kWorkSpeedMask;
    // A change of speed is entered as a record of its own ahead of the stitch. Feeds make none,
    // but their code still counts as the previous one for the next stitch.
    if (kind == kWorkStitch && speed != (previousCode & kWorkSpeedMask)) {
        EMBDATA record = move;
        record.code = kEmbSpeed;
        record.value = static_cast<std::uint16_t>(7 - speed);
        m_Result.push_back(record);
        ++m_SpeedRecords;
        move.value = record.value;
    }
    if (kind == kWorkStitch) {
        move.code = kEmbStitch;
        move.kind = kEmbMoveKind;
    } else if (kind == kWorkFeed) {
        move.code = kEmbFeed;
        move.kind = kEmbMoveKind;
        move.flagA = 1;
    }
    m_Result.push_back(move);
    // If any of these bits is set, one function record follows the move. It lies at the move's end
    // point and carries the cutter and tension settings together.
    if ((flags & 0x1C) != 0) {
        EMBDATA function;
        function.code = kEmbFunction;
        function.flagA = (flags & kWorkFlagCutter) != 0 ? 1 : 0;
        function.flagB = (flags & kWorkFlagTensionRelease) != 0 ? 1 : 0;
        function.value = (flags & kWorkFlagTensionApply) != 0 ? 1 : 0;
        function.x1 = x2;
        function.y1 = y2;
        function.x2 = x2;
        function.y2 = y2;
        m_Result.push_back(function);
        ++m_FunctionRecords;
    }
    // Kept in mm, unrounded, as the start of the next record.
    m_BackX = x;
    m_BackY = y;
    return false;
}
