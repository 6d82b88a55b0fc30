/*
 * Checks edits of a bartack and turns its parameter block into sewing records. Values pass from
 * the block through Apply into the machine record, and Derive brings them back as mm for the shape
 * checks and the stitch writer. Generation writes absolute positions to a stitch work file,
 * converts them to relative moves and reads those back as the pattern's result. Derive must run
 * before the start backtack is written, because it also fills the fields the shared writer uses.
 * Trial calculations borrow the machine record and put it back afterwards.
 */
#include "patterns/PatternSeriesBartack.h"

#include "model/PlaneGeometry.h"
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <cmath>

namespace {

// One parameter of the block: a length (scale: machine units per mm; grid: round(value x
// gridScale) must be a multiple of 10) or a count.
struct SeriesField
{
    int number;
    // Exactly one of the two member pointers is set in a table row; the helpers test count first
    // to choose between them.
    double stSeriesBartackParam::*length;
    std::int8_t stSeriesBartackParam::*count;
    double scale;
    double gridScale;
};

constexpr SeriesField kFields[] = {
    {13, &stSeriesBartackParam::p13, nullptr, 10.0, 100.0},
    {14, &stSeriesBartackParam::p14, nullptr, 10.0, 100.0},
    {15, &stSeriesBartackParam::p15, nullptr, 10.0, 100.0},
    {17, &stSeriesBartackParam::p17, nullptr, 10.0, 100.0},
    {18, &stSeriesBartackParam::p18, nullptr, 10.0, 100.0},
    {19, &stSeriesBartackParam::p19, nullptr, 10.0, 100.0},
    {40, nullptr, &stSeriesBartackParam::p40, 1.0, 0.0},
    {41, &stSeriesBartackParam::p41, nullptr, 10.0, 100.0},
    {42, &stSeriesBartackParam::p42, nullptr, 100.0, 200.0},
    {43, nullptr, &stSeriesBartackParam::p43, 1.0, 0.0},
    {51, &stSeriesBartackParam::p51, nullptr, 10.0, 200.0},
    {52, &stSeriesBartackParam::p52, nullptr, 10.0, 100.0},
    {59, nullptr, &stSeriesBartackParam::p59, 1.0, 0.0},
    {67, nullptr, &stSeriesBartackParam::p67, 1.0, 0.0},
    {68, &stSeriesBartackParam::p68, nullptr, 10.0, 100.0},
};

// Gives null for a number outside the table, which GetRange and Validate use to tell a field from
// any other index.
const SeriesField* FindField(int number)
{
    for (const SeriesField& f : kFields) {
        if (f.number == number) {
            return &f;
        }
    }
    return nullptr;
}

// The value of a field in machine units (round half away from zero); a value that is not
// finite counts as far outside every range.
double MachineValue(const SeriesField& f, const stSeriesBartackParam& block)
{
    if (f.count != nullptr) {
        return block.*f.count;
    }
    const double v = block.*f.length;
    // 1e9 is above any 16-bit limit, so a NaN or infinity fails the range tests and Apply can
    // still clamp it before its cast.
    return std::isfinite(v) ? RoundHalfAway(v * f.scale) : 1e9;
}

bool OnGrid(const SeriesField& f, const stSeriesBartackParam& block)
{
    if (f.count != nullptr) {
        // Of the counts only 40 has a grid: the start backtack is written in pairs of stitches.
        return f.number != 40 || block.*f.count % 2 == 0;
    }
    const double v = block.*f.length;
    // Rounding first removes binary noise, so fmod sees a whole number. For 42 (gridScale 200),
    // 0.35 gives 70 and passes, while 0.33 gives 66 and fails.
    return std::isfinite(v) && std::fmod(RoundHalfAway(v * f.gridScale), 10.0) == 0.0;
}

void CopyField(const SeriesField& f, stSeriesBartackParam& to, const stSeriesBartackParam& from)
{
    if (f.count != nullptr) {
        to.*f.count = from.*f.count;
    } else {
        to.*f.length = from.*f.length;
    }
}

} // namespace

std::vector<std::uint8_t> stSeriesBartackParam::ToBytes() const
{
    ByteWriter out(304);
    const auto pad = [&out](std::size_t n) { out.Bytes(std::vector<std::uint8_t>(n, 0)); };
    out.Double(p13);
    out.Double(p14);
    out.Double(p15);
    out.Double(p17);
    out.Double(p18);
    out.Double(p19);
    out.I8(p40);
    // Fills 49 to 55 so that the next double starts at offset 56; the two counts at 96 and 97 need
    // only six bytes to reach 104.
    pad(7);
    out.Double(p41);
    out.Double(p42);
    out.I8(p43);
    pad(7);
    out.Double(p51);
    out.Double(p52);
    out.I8(p59);
    out.I8(p67);
    pad(6);
    out.Double(p68);
    pad(304 - kBytes);
    return out.Data();
}

stSeriesBartackParam stSeriesBartackParam::FromBytes(const std::vector<std::uint8_t>& bytes,
                                                     const stSeriesBartackParam& base)
{
    // The base's bytes are laid down first and the record copied over them. A record of 56 bytes
    // thus sets p13 to p40, and p41 onwards comes from base.
    std::vector<std::uint8_t> data = base.ToBytes();
    std::copy_n(bytes.begin(), std::min(bytes.size(), kBytes), data.begin());
    ByteReader in(data);
    stSeriesBartackParam p;
    // The reads must follow the order and the gaps of ToBytes exactly, since the position in the
    // data is all that identifies a field.
    p.p13 = in.Double();
    p.p14 = in.Double();
    p.p15 = in.Double();
    p.p17 = in.Double();
    p.p18 = in.Double();
    p.p19 = in.Double();
    p.p40 = in.I8();
    in.Skip(7);
    p.p41 = in.Double();
    p.p42 = in.Double();
    p.p43 = in.I8();
    in.Skip(7);
    p.p51 = in.Double();
    p.p52 = in.Double();
    p.p59 = in.I8();
    p.p67 = in.I8();
    in.Skip(6);
    p.p68 = in.Double();
    return p;
}

bool CPPattern_BARTACK::Load(const QString& folder)
{
    // A folder that is already set stays; BuildStitchList needs one for its work files.
    if (Folder().isEmpty()) {
        SetFolder(folder);
    }
    // Comes before the read, so that a failed read leaves defaults and a short record is completed
    // from them.
    SetDefaults();
    const std::optional<QByteArray> bytes =
        ReadParameterRecord(folder, kRecord, stSeriesBartackParam::kBytes);
    if (!bytes) {
        return false;
    }
    const std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
    const stSeriesBartackParam block = stSeriesBartackParam::FromBytes(data, m_Parameters);
    // A record off the machine's limits or grids, or one whose bartack cannot be sewn,
    // is not taken: the defaults stand.
    if (IsUsable(block)) {
        m_Parameters = block;
    }
    Generate();
    return true;
}

bool CPPattern_BARTACK::Save(const QString& folder)
{
    return WriteParameterRecord(folder, kRecord);
}

std::vector<std::uint8_t> CPPattern_BARTACK::RecordBytes() const
{
    return m_Parameters.ToBytes();
}

int CPPattern_BARTACK::SetDefaults()
{
    m_Working = stSeriesBartackParam{};
    m_Parameters = m_Working;
    Apply();
    return 0;
}

void CPPattern_BARTACK::Apply()
{
    // The value 4 makes the shared writers take their series branch: the backtack's inner stitches
    // lie at x 0 and no cutter record is written.
    SetParam(1, 4);
    for (const SeriesField& f : kFields) {
        // The clamp keeps the cast to 16 bits defined even for the 1e9 of a value that is not
        // finite.
        const double v = std::clamp(MachineValue(f, m_Working), -32768.0, 32767.0);
        SetParameter(f.number, static_cast<std::int16_t>(v));
    }
    // The shared start writers also read the underlay counts, the front tack shape and
    // the knife space, which a bartack has not: zero gives the plain start at x 0 that
    // matches the bartack's own start backtack.
    for (int number : {20, 44, 45, 46, 47}) {
        // SetParam is needed here because SetParameter ignores number 20.
        SetParam(number, 0);
    }
    m_HalfKnifeXSpace = 0.0f;
    m_KnifeXSpace = 0.0f;
}

// Turns machine units back into mm, so the stitches follow the rounded machine values and not the
// doubles of the block. Number 42 alone is in hundredths: 30 becomes 0.30 mm.
CPPattern_BARTACK::Derived CPPattern_BARTACK::Derive()
{
    Derived d;
    d.L = static_cast<float>(Param(13)) / 10.0f;
    d.P = static_cast<float>(Param(14)) / 10.0f;
    d.W = static_cast<float>(Param(15)) / 10.0f;
    d.R = static_cast<float>(Param(17)) / 10.0f;
    d.Q = static_cast<float>(Param(18)) / 10.0f;
    d.V = static_cast<float>(Param(19)) / 10.0f;
    d.nS = Param(40);
    d.wS = static_cast<float>(Param(41)) / 10.0f;
    d.pS = static_cast<float>(Param(42)) / 100.0f;
    d.nE = Param(43);
    d.U = static_cast<float>(Param(51)) / 10.0f;
    d.pU = static_cast<float>(Param(52)) / 10.0f;
    d.T = static_cast<float>(Param(68)) / 10.0f;
    // WriteStartBacktack reads these members and takes no Derived, so they must be refreshed
    // whenever the machine record changes.
    m_StartBacktackStitches = d.nS;
    m_StartBacktackWidth = d.wS;
    m_StartBacktackPitch = d.pS;
    return d;
}

bool CPPattern_BARTACK::ShapeHolds()
{
    const Derived d = Derive();
    constexpr float e = 0.001f;
    // The running fits in the length, the underlay ends before the running's far end, the start
    // backtack ends before U, and the backtack and the running stay within the width. With the
    // defaults: 11 <= 13, 4 <= 12, 0.5 <= 4, 0.5 <= 1 and 1 <= 2. The 0.001 lets equal values pass
    // despite float rounding.
    return !(d.R - e > d.L) && !(d.U - e > (d.R + d.L) * 0.5f) &&
           !(static_cast<float>(d.nS) * d.pS * 0.5f + 0.2f - e > d.U) && !(d.wS - e > d.W * 0.5f) &&
           !(d.V - e > d.W);
}

bool CPPattern_BARTACK::FullCheck()
{
    const Derived d = Derive();
    constexpr float e = 0.001f;
    // The running is passed three times: up, diagonally back and up again. The defaults give 2 +
    // 16 + 3 x 6 = 36.
    const auto stitches =
        static_cast<std::uint16_t>(d.nS + DividePitch(d.L, d.P).count + 3 * DividePitch(d.R, d.Q).count);
    if (stitches > 680) {
        return false;
    }
    if (d.L > kSewingLimitY + e) {
        return false;
    }
    if (d.R - e > d.L || d.U - e > (d.R + d.L) * 0.5f ||
        static_cast<float>(d.nS) * d.pS * 0.5f + 0.2f - e > d.U) {
        return false;
    }
    // x is measured from the middle of the tack, so half the width is what counts.
    if (d.W * 0.5f > kSewingLimitX + e) {
        return false;
    }
    return !(d.wS - e > d.W * 0.5f) && !(d.V - e > d.W);
}

// Walks from the current value one grid step at a time and stops at the first value that breaks
// the shape. With the defaults, number 17 runs from 30, its hard limit, to 130, where the running
// is as long as the tack. The number must have step limits, as the numbers in kFields do: for
// others the step functions report success without moving v.
void CPPattern_BARTACK::SearchRange(int number, std::int16_t& low, std::int16_t& high)
{
    const MachineRecord saved = Machine();
    std::int16_t current = 0;
    GetParameter(number, current);
    low = current;
    high = current;
    for (std::int16_t v = current; StepParameterDown(number, v);) {
        SetParameter(number, v);
        if (!ShapeHolds()) {
            break;
        }
        low = v;
    }
    SetMachine(saved);
    for (std::int16_t v = current; StepParameterUp(number, v);) {
        SetParameter(number, v);
        if (!ShapeHolds()) {
            break;
        }
        high = v;
    }
    SetMachine(saved);
    // The trials left the start backtack members at the last value tried; this sets them from the
    // restored record.
    Derive();
}

bool CPPattern_BARTACK::GetRange(int index, double& maximum, double& minimum)
{
    // An index is the parameter number times ten: 170 means number 17, and 175 means no field. On
    // failure the two outputs stay untouched.
    const SeriesField* f = index % 10 == 0 ? FindField(index / 10) : nullptr;
    if (f == nullptr) {
        return false;
    }
    std::int16_t low = 0;
    std::int16_t high = 0;
    SearchRange(f->number, low, high);
    if (f->count != nullptr) {
        minimum = low;
        maximum = high;
    } else {
        // The small margin keeps a limit such as 3.0 inside its own range when doubles are
        // compared.
        minimum = low / f->scale - 0.000001;
        maximum = high / f->scale + 0.000001;
    }
    return true;
}

bool CPPattern_BARTACK::Validate(int index)
{
    if (const SeriesField* f = index % 10 == 0 ? FindField(index / 10) : nullptr) {
        std::int16_t low = 0;
        std::int16_t high = 0;
        // The machine record still holds the last working values here, so the range is searched
        // around the old value and not around the edit.
        SearchRange(f->number, low, high);
        const double value = MachineValue(*f, m_Parameters);
        // A refusal comes before anything is copied, so the working block stays as it was.
        if (value < low || value > high) {
            return false;
        }
        m_Previous = m_Working;
        CopyField(*f, m_Working, m_Parameters);
        Apply();
        // Off its grid: the previous value comes back, which is no refusal.
        if (!OnGrid(*f, m_Working)) {
            m_Working = m_Previous;
        }
        Apply();
        // Shows the edited block what was really taken. If 42 goes from 0.30 to 0.33, the value is
        // in range but off the grid, and 0.30 comes back.
        CopyField(*f, m_Parameters, m_Working);
    }
    // The whole edited block is taken over here, so the full check also covers fields other than
    // the one just edited.
    m_Working = m_Parameters;
    Apply();
    return FullCheck();
}

bool CPPattern_BARTACK::IsUsable(const stSeriesBartackParam& block)
{
    for (const SeriesField& f : kFields) {
        int minimum = 0;
        int maximum = 0;
        const double v = MachineValue(f, block);
        // HardLimits comes first because it fills the two limits the comparisons use.
        if (!HardLimits(f.number, minimum, maximum) || v < minimum || v > maximum || !OnGrid(f, block)) {
            return false;
        }
    }
    // Only a trial: the block passes through the working block and the machine record, and both
    // are restored whatever the outcome.
    const stSeriesBartackParam working = m_Working;
    const MachineRecord machine = Machine();
    m_Working = block;
    Apply();
    const bool sewable = FullCheck();
    m_Working = working;
    SetMachine(machine);
    return sewable;
}

bool CPPattern_BARTACK::Generate()
{
    m_Result.clear();
    m_Preview.clear();
    m_Working = m_Parameters;
    Apply();
    int count = 0;
    // On failure neither a partial result nor an old header is left behind.
    if (BuildStitchList(count) != 0) {
        m_Result.clear();
        m_Header = header{};
        return false;
    }
    FinishGeneration(count * static_cast<std::int32_t>(kEmbDataBytes), kSeriesPatternUnit);
    return true;
}

int CPPattern_BARTACK::BuildStitchList(int& count)
{
    m_Result.clear();
    WorkFiles files;
    if (Folder().isEmpty() || !files.Open(Folder())) {
        return -1;
    }
    // The pointer refers to a local object, so it must be cleared before this function returns.
    m_Files = &files;
    m_CutterRecordWritten = false;
    WriteStitchSequence();
    ConvertToMoveFile();
    count = ReadBackMoveFile();
    m_Files = nullptr;
    // A failure in any earlier step is remembered by the files, so one test after the last step is
    // enough.
    if (files.Failed()) {
        m_Result.clear();
        return -1;
    }
    return 0;
}

// x is already in tenths of a mm, while y comes in mm and is scaled here: 13.0 mm becomes 255.
void CPPattern_BARTACK::PutC(int index, std::uint8_t code, int x, float yMm)
{
    WriteRecordUnits(index, code, x, RoundToMachineUnit(yMm * kFeedUnitsPerMm));
}

void CPPattern_BARTACK::WriteStitchSequence()
{
    constexpr std::uint8_t C = 0x43;
    constexpr std::uint8_t G = 0x47;
    const Derived d = Derive();
    // From here on i is the index of the next free record, and the helper writers return it
    // advanced.
    int i = WriteStartRecords(0);
    i = WriteStartBacktack(i);

    // Underlay run from the end of the start backtack to U, zigzagging to the left.
    const float backtackEnd = static_cast<float>(d.nS) * d.pS * 0.5f + 0.2f;
    // The length starts where WriteStartBacktack put its last inner stitch, 0.5 mm with the
    // defaults.
    const PitchDivision under = DividePitch(d.U - static_cast<float>(d.nS) * d.pS * 0.5f - 0.2f, d.pU);
    // Stays 0.2 mm inside the tack's left edge: -8 for a width of 2.0.
    const int underX = RoundToMachineUnit(-10.0f * (d.W * 0.5f - 0.2f));
    for (int k = 1; k <= under.count; ++k) {
        PutC(i++, C, k % 2 != 0 ? underX : 0, backtackEnd + static_cast<float>(k) * under.step);
    }
    // Running up the left side to the far end of the running.
    const int leftX = RoundToMachineUnit(-10.0f * d.V * 0.5f);
    const int rightX = RoundToMachineUnit(10.0f * d.V * 0.5f);
    // Runs from U to (L + R) / 2. With the defaults that is 8 mm in 4 steps of 2 mm; counting from
    // 0 also puts a stitch at U itself.
    const PitchDivision first = DividePitch((d.L - d.R) * 0.5f + d.R - d.U, d.Q);
    for (int k = 0; k <= first.count; ++k) {
        PutC(i++, C, leftX, d.U + static_cast<float>(k) * first.step);
    }
    // Diagonally back across, then up the right side.
    const PitchDivision run = DividePitch(d.R, d.Q);
    for (int k = 1; k <= run.count; ++k) {
        // x grows in proportion to the way covered, so the last step lands on the right side. With
        // the defaults it goes from -5 to 5 while y falls from 12 to 1.
        const int x = RoundToMachineUnit(10.0f * (d.V / d.R) * run.step * static_cast<float>(k)) + leftX;
        PutC(i++, C, x, (d.L + d.R) * 0.5f - static_cast<float>(k) * run.step);
    }
    for (int k = 1; k <= run.count; ++k) {
        PutC(i++, C, rightX, (d.L - d.R) * 0.5f + static_cast<float>(k) * run.step);
    }
    // Spread out to the tack's far corner.
    if (d.L == d.R) {
        // The running already ends at the far end here, and the division by half below would be by
        // zero.
        PutC(i++, C, RoundToMachineUnit(10.0f * d.W * 0.5f), d.L);
    } else {
        // The part of the tack beyond the running. The defaults give 1 mm, covered in one step
        // from x 5 to x 10.
        const float half = (d.L - d.R) * 0.5f;
        const PitchDivision spread = DividePitch(half, d.Q);
        for (int k = 1; k <= spread.count; ++k) {
            const int x = RoundToMachineUnit(10.0f * ((d.W - d.V) * 0.5f / half) * spread.step *
                                             static_cast<float>(k)) +
                          rightX;
            PutC(i++, C, x, (d.L + d.R) * 0.5f + static_cast<float>(k) * spread.step);
        }
    }
    // The zigzag tack from the far end back to the start line, an odd number of steps so
    // that it ends on the right.
    PitchDivision zigzag = DividePitch(d.L, d.P);
    if (zigzag.count % 2 == 0) {
        // The defaults give 16 steps, which become 17 of about 0.76 mm. Step 0 lies on the left,
        // so an odd last step lies on the right, where both end tacks start from.
        zigzag.count = static_cast<std::uint16_t>(zigzag.count + 1);
        zigzag.step = d.L / static_cast<float>(zigzag.count);
    }
    const int tackRight = RoundToMachineUnit(10.0f * d.W * 0.5f);
    const int tackLeft = RoundToMachineUnit(-10.0f * d.W * 0.5f);
    for (int k = 0; k <= zigzag.count; ++k) {
        PutC(i++, G, k % 2 != 0 ? tackRight : tackLeft, d.L - static_cast<float>(k) * zigzag.step);
    }
    i = Param(68) == 0 ? WriteEndBacktack(i, d) : WriteRearTack(i, d);
    i = WriteReturnRecords(i);
    WriteEndRecord(i);
    // Uses the tension index stored by the end tack, so it must follow that, and it must precede
    // the conversion that copies the flags.
    MarkEndTensionApply();
}

int CPPattern_BARTACK::WriteEndBacktack(int index, const Derived& d)
{
    constexpr std::uint8_t G = 0x47;
    // One less than the half millimetres in the width: 2.0 mm gives 3. The 0.001 stops a product
    // just under a whole number from losing a step.
    int m = static_cast<int>(std::trunc(2.0f * d.W + 0.001f)) - 1;
    if (static_cast<std::int16_t>(m) > static_cast<std::int16_t>(d.nE)) {
        m = d.nE;
    }
    // Moves left in 0.5 mm steps: with m = 3 and a width of 2.0 the stitches lie at 5, 0 and -5,
    // and the record after the loop reaches -10.
    for (int j = m; j >= 1; --j) {
        WriteRecordUnits(index++, G, RoundToMachineUnit((static_cast<float>(j) * 0.5f - d.W * 0.5f) * 10.0f),
                         0);
    }
    m_TensionIndex[4] = index;
    WriteRecordUnits(index++, G, RoundToMachineUnit(-10.0f * d.W * 0.5f), 0);
    // The lock, 0.5 mm behind the start line and at least 0.3 mm left of the middle.
    const int lockX = std::min(RoundToMachineUnit((1.0f - d.W * 0.5f) * 10.0f), -3);
    m_TieOffIndex = index;
    WriteRecordUnits(index++, G, lockX, RoundToMachineUnit(-9.8112f));
    return index;
}

int CPPattern_BARTACK::WriteRearTack(int index, const Derived& d)
{
    constexpr std::uint8_t G = 0x47;
    // Keeps the points at least 0.3 mm left of the middle. For a width of 2.0 and T of 0.5, a is
    // -7 and b would be -2, so it becomes -3.
    const auto xOf = [](float mm) { return mm <= -0.3f ? RoundToMachineUnit(10.0f * mm) : -3; };
    const int a = xOf(0.3f - d.W * 0.5f);
    const int b = xOf(d.T + 0.3f - d.W * 0.5f);
    const int y1 = RoundToMachineUnit(9.8112f);
    const int y2 = RoundToMachineUnit(4.9056f);
    WriteRecordUnits(index++, G, RoundToMachineUnit(-10.0f * d.W * 0.5f), 0);
    std::vector<std::pair<int, int>> points;
    // The left edge stitch just written counts as the first of nE, so nE - 1 points follow, up to
    // five; larger counts sew the same as 6.
    switch (d.nE) {
    case 1:
        break;
    case 2:
        points = {{a, y1}};
        break;
    case 3:
        points = {{b, y1}, {a, y1}};
        break;
    case 4:
        points = {{a, y1}, {b, y1}, {a, y1}};
        break;
    case 5:
        points = {{a, y1}, {b, y1}, {a, y1}, {b, y2}};
        break;
    default:
        if (d.nE >= 6) {
            points = {{a, y1}, {b, y1}, {a, y1}, {b, y2}, {a, y2}};
        }
        break;
    }
    for (const auto& [x, y] : points) {
        WriteRecordUnits(index++, G, x, y);
    }
    // Marks the last stitch before the tie-off, which is the left edge stitch when nE is 1.
    m_TensionIndex[4] = index - 1;
    m_TieOffIndex = index;
    WriteRecordUnits(index++, G, b, 0);
    return index;
}
