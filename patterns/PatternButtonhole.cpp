/*
 * Converts the buttonhole parameter block between its 304 file bytes, its fields in mm and the
 * integer machine record, and decides which values may be kept. Edits arrive in m_Parameters, are
 * checked one at a time against a searched range and accepted into m_Working, which BlockToRecord
 * turns into the record. Derive reads that record to lay out the hole, and StitchBudget and
 * CheckFeasible judge the result. The checks see the record and not the block, so BlockToRecord
 * has to run after a block change and before CheckFeasible. The shape flags 1, 20 and 30 live in
 * the record alone and must be set beforehand.
 */
#include "patterns/PatternButtonhole.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "patterns/PatternParameterFile.h"
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <cmath>

namespace {

// A length parameter of the block: its field and its scale into the machine record.
struct LengthField
{
    // The page number, which is also the parameter number in the machine record and, times 10, the
    // index used by Validate and GetRange.
    int number;
    double stButtonholeParam::*field;
    // Millimetres times scale give the record's integer: 13.0 mm at scale 10 is stored as 130, a
    // pitch of 0.35 mm at scale 1000 as 350.
    int scale;
};

// A count parameter of the block (one signed byte).
struct CountField
{
    int number;
    std::int8_t stButtonholeParam::*field;
};

using B = stButtonholeParam;

// Drives both conversion directions and IsUsable, so a length added to the block needs its row
// here. Number 3 is left out because its record value depends on own03; BlockToRecord handles it
// separately.
constexpr LengthField kLengths[] = {
    {2, &B::p02, 10},  {4, &B::p04, 1000}, {5, &B::p05, 10},   {6, &B::p06, 10},  {7, &B::p07, 100},
    {8, &B::p08, 10},  {9, &B::p09, 10},   {10, &B::p10, 100}, {21, &B::p21, 10}, {22, &B::p22, 100},
    {23, &B::p23, 10}, {25, &B::p25, 10},  {26, &B::p26, 10},  {31, &B::p31, 10}, {32, &B::p32, 100},
    {33, &B::p33, 10}, {35, &B::p35, 10},  {36, &B::p36, 10},  {41, &B::p41, 10}, {42, &B::p42, 100},
    {49, &B::p49, 10}, {50, &B::p50, 10},  {51, &B::p51, 10},  {52, &B::p52, 10}, {57, &B::p57, 10},
    {58, &B::p58, 10}, {68, &B::p68, 10},
};

// Number 11 is absent: it is converted by hand beside the loops over this table and has its own 0
// to 15 check.
constexpr CountField kCounts[] = {
    {24, &B::p24}, {34, &B::p34}, {37, &B::p37}, {38, &B::p38}, {39, &B::p39}, {40, &B::p40}, {43, &B::p43},
    {44, &B::p44}, {45, &B::p45}, {46, &B::p46}, {47, &B::p47}, {53, &B::p53}, {54, &B::p54}, {55, &B::p55},
    {56, &B::p56}, {59, &B::p59}, {63, &B::p63}, {64, &B::p64}, {65, &B::p65}, {66, &B::p66}, {67, &B::p67},
};

// Null for a number without a row. ValidateParameterCore dereferences the result unchecked, which
// holds as long as each number IsValidatedLength accepts also has a row in kLengths.
const LengthField* FindLength(int number)
{
    for (const LengthField& f : kLengths)
        if (f.number == number)
            return &f;
    return nullptr;
}

// The same contract as FindLength: the numbers in IsValidatedCount, and also 37 and 44, must keep
// their rows in kCounts because the caller does not test for null.
const CountField* FindCount(int number)
{
    for (const CountField& f : kCounts)
        if (f.number == number)
            return &f;
    return nullptr;
}

// Parameters the pages validate and ask ranges of.
bool IsValidatedLength(int n)
{
    // Numbers 8 and 9 are converted to the record but are not listed, so ValidateParameterCore
    // answers 1 for them and GetRangeCore gives no range.
    switch (n) {
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 21:
    case 22:
    case 23:
    case 25:
    case 26:
    case 31:
    case 32:
    case 33:
    case 35:
    case 36:
    case 41:
    case 42:
    case 49:
    case 50:
    case 51:
    case 52:
    case 57:
    case 58:
    case 68:
        return true;
    default:
        return false;
    }
}

bool IsValidatedCount(int n)
{
    // Numbers 37 and 44 are missing because ValidateParameterCore copies them across before it
    // gets to this test, without a range search.
    switch (n) {
    case 24:
    case 34:
    case 38:
    case 39:
    case 40:
    case 43:
    case 45:
    case 46:
    case 47:
    case 53:
    case 54:
    case 55:
    case 56:
    case 59:
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
        return true;
    default:
        return false;
    }
}

bool HasCountRange(int n)
{
    // Number 55 is still checked against a range when it is validated, but a caller asking for
    // that range gets -1.
    return IsValidatedCount(n) && n != 55;
}

// The grid a length must lie on, as the multiplier whose rounded product is a multiple
// of 10 (400: 0.025 mm, 200: 0.05 mm, 100: 0.1 mm); 0 for none.
int LengthGrid(int n)
{
    switch (n) {
    case 4:
        return 400;
    case 7:
    case 22:
    case 32:
    case 42:
    case 51:
        return 200;
    case 10:
        return 0;
    default:
        return 100;
    }
}

bool OnLengthGrid(int n, double value)
{
    // Rounding first absorbs the binary error of the decimal value. On grid 400, 0.35 gives 140, a
    // multiple of 10, and passes; 0.36 gives 144 and fails.
    const int grid = LengthGrid(n);
    if (grid == 0)
        return true;
    const double scaled = RoundHalfAway(value * grid);
    return std::fmod(scaled, 10.0) == 0.0;
}

// 1 odd, 2 even, 0 no rule.
int CountParity(int n)
{
    switch (n) {
    case 24:
    case 34:
        return 1;
    case 38:
    case 40:
    case 53:
        return 2;
    default:
        return 0;
    }
}

bool OnCountGrid(int n, int value)
{
    switch (CountParity(n)) {
    case 1:
        // Testing against 0 instead of 1 keeps the rule right for negative values too, since -3 %
        // 2 is -1 in C++.
        return value % 2 != 0;
    case 2:
        return value % 2 == 0;
    default:
        return true;
    }
}

// v x s moved 0.1 away from zero, truncated: how the pages compare against a range.
int Scaled(double v, int s)
{
    // The 0.1 makes up for products that land just under an integer: 0.29 x 100 is slightly below
    // 29 in a double and would truncate to 28, but 29.1 truncates to 29. A real excess below 0.9
    // of a unit is dropped, which leaves such values to the grid check.
    const double x = v * s;
    return TruncToInt(x >= 0.0 ? x + 0.1 : x - 0.1);
}

int ToMachine(double value, int scale)
{
    // Rounds to the nearest unit, where Scaled truncates, so the stored integer is the closest one
    // to the value in mm.
    return TruncToInt(RoundHalfAway(value * scale));
}

} // namespace

// Record bytes ---------------------------------------------------------------------------

std::vector<std::uint8_t> stButtonholeParam::ToBytes() const
{
    // Every byte is written: padding and the unused tail as zeros, never stray memory.
    ByteWriter out(kBytes);
    // The pads stand where a field would otherwise miss its alignment: p11 fills byte 72 and one
    // zero follows, so own03 starts at 74. Their lengths have to match the Skip calls in
    // FromBytes, or each later field shifts.
    const auto pad = [&out](std::size_t n) { out.Bytes(std::vector<std::uint8_t>(n, 0)); };
    out.Double(p02);
    out.Double(p03);
    out.Double(p04);
    out.Double(p05);
    out.Double(p06);
    out.Double(p07);
    out.Double(p08);
    out.Double(p09);
    out.Double(p10);
    out.I8(p11);
    pad(1);
    out.I16(own03);
    out.I16(stitchType);
    out.I16(reserved78);
    out.I16(reserved80);
    pad(6);
    out.Double(p21);
    out.Double(p22);
    out.Double(p23);
    out.I8(p24);
    pad(7);
    out.Double(p25);
    out.Double(p26);
    out.Double(p31);
    out.Double(p32);
    out.Double(p33);
    out.I8(p34);
    pad(7);
    out.Double(p35);
    out.Double(p36);
    out.I8(p37);
    out.I8(p38);
    out.I8(p39);
    out.I8(p40);
    pad(4);
    out.Double(p41);
    out.Double(p42);
    out.I8(p43);
    out.I8(p44);
    out.I8(p45);
    out.I8(p46);
    out.I8(p47);
    pad(3);
    out.Double(p49);
    out.Double(p50);
    out.Double(p51);
    out.Double(p52);
    out.I8(p53);
    out.I8(p54);
    out.I8(p55);
    out.I8(p56);
    pad(4);
    out.Double(p57);
    out.Double(p58);
    out.I8(p59);
    out.I8(p63);
    out.I8(p64);
    out.I8(p65);
    out.I8(p66);
    out.I8(p67);
    pad(2);
    out.Double(p68);
    // p68 ends at byte 288, and these 16 zeros bring the record to kBytes.
    pad(16);
    return out.Take();
}

stButtonholeParam stButtonholeParam::FromBytes(const std::vector<std::uint8_t>& bytes,
                                               const stButtonholeParam& base)
{
    // Starting from base's own bytes means that whatever a short record does not reach is already
    // filled in. The copy length is the smaller of the two sizes, so surplus bytes of a long
    // record are ignored and an empty one yields base's fields.
    std::vector<std::uint8_t> data = base.ToBytes();
    std::copy_n(bytes.begin(), std::min(bytes.size(), data.size()), data.begin());
    // The reads follow the order of ToBytes exactly; a field moved in one function must move in
    // the other.
    ByteReader in(data);
    stButtonholeParam p;
    p.p02 = in.Double();
    p.p03 = in.Double();
    p.p04 = in.Double();
    p.p05 = in.Double();
    p.p06 = in.Double();
    p.p07 = in.Double();
    p.p08 = in.Double();
    p.p09 = in.Double();
    p.p10 = in.Double();
    p.p11 = in.I8();
    in.Skip(1);
    p.own03 = in.I16();
    p.stitchType = in.I16();
    p.reserved78 = in.I16();
    p.reserved80 = in.I16();
    in.Skip(6);
    p.p21 = in.Double();
    p.p22 = in.Double();
    p.p23 = in.Double();
    p.p24 = in.I8();
    in.Skip(7);
    p.p25 = in.Double();
    p.p26 = in.Double();
    p.p31 = in.Double();
    p.p32 = in.Double();
    p.p33 = in.Double();
    p.p34 = in.I8();
    in.Skip(7);
    p.p35 = in.Double();
    p.p36 = in.Double();
    p.p37 = in.I8();
    p.p38 = in.I8();
    p.p39 = in.I8();
    p.p40 = in.I8();
    in.Skip(4);
    p.p41 = in.Double();
    p.p42 = in.Double();
    p.p43 = in.I8();
    p.p44 = in.I8();
    p.p45 = in.I8();
    p.p46 = in.I8();
    p.p47 = in.I8();
    in.Skip(3);
    p.p49 = in.Double();
    p.p50 = in.Double();
    p.p51 = in.Double();
    p.p52 = in.Double();
    p.p53 = in.I8();
    p.p54 = in.I8();
    p.p55 = in.I8();
    p.p56 = in.I8();
    in.Skip(4);
    p.p57 = in.Double();
    p.p58 = in.Double();
    p.p59 = in.I8();
    p.p63 = in.I8();
    p.p64 = in.I8();
    p.p65 = in.I8();
    p.p66 = in.I8();
    p.p67 = in.I8();
    in.Skip(2);
    p.p68 = in.Double();
    return p;
}

// Conversions ----------------------------------------------------------------------------

void CPPatternANA::ApplyShapeFlags()
{
    // Pairs of parameter number and value in machine units, so {2, 130} is 13.0 mm and {4, 350} is
    // 0.35 mm. Numbers 1, 20 and 30 are not set here, and 13 to 19 and 69 have no field in the
    // block, so they exist in the record alone.
    static constexpr std::pair<int, int> kDefaults[] = {
        {2, 130},  {3, 0},   {4, 350}, {5, 15},  {6, 4},    {7, 100}, {8, 0},   {9, 0},   {10, 50}, {11, 1},
        {13, 130}, {14, 8},  {15, 20}, {16, 20}, {17, 110}, {18, 20}, {19, 10}, {21, 10}, {22, 30}, {23, 0},
        {24, 7},   {25, 30}, {26, 0},  {31, 10}, {32, 30},  {33, 0},  {34, 7},  {35, 20}, {36, 0},  {37, 1},
        {38, 4},   {39, 1},  {40, 2},  {41, 5},  {42, 30},  {43, 4},  {44, 0},  {45, 0},  {46, 0},  {47, 0},
        {49, 20},  {50, 8},  {51, 40}, {52, 10}, {53, 4},   {54, 1},  {55, 0},  {56, 2},  {57, 3},  {58, 0},
        {59, 1},   {63, 0},  {64, 0},  {65, 0},  {66, 0},   {67, 0},  {68, 0},  {69, 0},
    };
    for (const auto& [number, value] : kDefaults)
        SetParam(number, value);
}

void CPPatternANA::BlockToRecord()
{
    const stButtonholeParam& w = m_Working;
    for (const LengthField& f : kLengths)
        SetParam(f.number, ToMachine(w.*f.field, f.scale));
    // A 0 in parameter 3 stands for a sewing length without its own value; p03 is then merely the
    // derived length and is not sent.
    SetParam(3, w.own03 != 0 ? ToMachine(w.p03, 10) : 0);
    SetParam(11, w.p11);
    for (const CountField& f : kCounts)
        SetParam(f.number, w.*f.field);
}

void CPPatternANA::RecordToBlock()
{
    // p03, own03 and stitchType are not read back, so they keep what the working block held before
    // the call.
    stButtonholeParam& w = m_Working;
    for (const LengthField& f : kLengths)
        w.*f.field = static_cast<double>(Param(f.number)) / f.scale;
    w.p11 = static_cast<std::int8_t>(Param(11));
    for (const CountField& f : kCounts)
        w.*f.field = static_cast<std::int8_t>(Param(f.number));
}

int CPPatternANA::SetDefaults()
{
    // The block is reset first because RecordToBlock leaves some fields alone. ApplyShapeFlags is
    // virtual, so a shape can put its flags in before the record is read back. The closing
    // BlockToRecord then makes the record agree with the block that was stored.
    SetBaseDefaults();
    ApplyShapeFlags();
    RecordToBlock();
    m_Parameters = m_Working;
    BlockToRecord();
    return 0;
}

std::vector<std::uint8_t> CPPatternANA::RecordBytes() const
{
    return m_Parameters.ToBytes();
}

bool CPPatternANA::IsUsable(const stButtonholeParam& block)
{
    int minimum = 0;
    int maximum = 0;
    for (const LengthField& f : kLengths) {
        // The finite test comes first, and the limits are compared as doubles, so a huge value
        // from a file is refused without ever being converted to an int.
        const double v = block.*f.field;
        if (!std::isfinite(v) || !OnLengthGrid(f.number, v) || !HardLimits(f.number, minimum, maximum))
            return false;
        const double scaled = RoundHalfAway(v * f.scale);
        if (scaled < minimum || scaled > maximum)
            return false;
    }
    for (const CountField& f : kCounts) {
        const int v = block.*f.field;
        if (!HardLimits(f.number, minimum, maximum) || v < minimum || v > maximum ||
            !OnCountGrid(f.number, v))
            return false;
    }
    if (block.p11 < 0 || block.p11 > 15 || block.stitchType < 0 || block.stitchType > 15)
        return false;
    // With its own value, p03 times 10 has to fit a signed 16-bit number. While own03 is 0 the
    // field is not sent to the record, so its content does not matter.
    if (block.own03 != 0 && !(std::isfinite(block.p03) && std::fabs(block.p03 * 10.0) <= 32767.0))
        return false;
    // CheckFeasible works on the object's own record, so the candidate is put in temporarily and
    // both the working block and the record are restored afterwards. The shape flags stay those of
    // the current record, which means the answer holds for this hole shape.
    const stButtonholeParam working = m_Working;
    const MachineRecord machine = Machine();
    m_Working = block;
    BlockToRecord();
    const bool feasible = CheckFeasible() == 1;
    m_Working = working;
    SetMachine(machine);
    return feasible;
}

// Validation and ranges ------------------------------------------------------------------

int CPPatternANA::SearchParameterRange(int number, std::int16_t& low, std::int16_t& high)
{
    // Without a feasible starting point there is nothing to widen from, and low and high keep the
    // caller's values.
    if (CheckFeasible() == 0)
        return 0;
    const MachineRecord saved = Machine();
    std::int16_t current = 0;
    GetParameter(number, current);
    // The search walks outwards from the current value and stops at the first step that fails, so
    // it finds the unbroken feasible run around that value. Feasible values beyond a gap are not
    // reported, and the limits move when other parameters change.
    std::int16_t lo = current;
    std::int16_t hi = current;
    // A number without limits "steps" without moving: the search ends there.
    for (std::int16_t v = current;;) {
        const std::int16_t before = v;
        if (!StepParameterDown(number, v) || v == before)
            break;
        SetParameter(number, v);
        if (CheckFeasible() == 0)
            break;
        lo = v;
    }
    // The last step tried may have left an infeasible value in the record, so it is restored
    // before the upward walk and again at the end.
    SetMachine(saved);
    for (std::int16_t v = current;;) {
        const std::int16_t before = v;
        if (!StepParameterUp(number, v) || v == before)
            break;
        SetParameter(number, v);
        if (CheckFeasible() == 0)
            break;
        hi = v;
    }
    SetMachine(saved);
    low = lo;
    high = hi;
    return 1;
}

void CPPatternANA::GetLengthRange(int number, double& minimum, double& maximum)
{
    BlockToRecord();
    int hardMin = 0;
    int hardMax = 0;
    HardLimits(number, hardMin, hardMax);
    // Parameters that already fail the check find no range: the hard limits stand, so
    // the user can still edit the way out.
    std::int16_t low = static_cast<std::int16_t>(hardMin);
    std::int16_t high = static_cast<std::int16_t>(hardMax);
    SearchParameterRange(number, low, high);
    const LengthField* f = FindLength(number);
    const double scale = f ? f->scale : 10.0;
    // The margin keeps the limits themselves inside the range after the division. For a low of 40
    // at scale 10 the minimum is 3.999999, which Scaled turns back into 40.
    minimum = low / scale - 0.000001;
    maximum = high / scale + 0.000001;
}

void CPPatternANA::GetCountRange(int number, std::int8_t& minimum, std::int8_t& maximum)
{
    BlockToRecord();
    int hardMin = 0;
    int hardMax = 0;
    HardLimits(number, hardMin, hardMax);
    std::int16_t low = static_cast<std::int16_t>(hardMin);
    std::int16_t high = static_cast<std::int16_t>(hardMax);
    SearchParameterRange(number, low, high);
    minimum = static_cast<std::int8_t>(low);
    maximum = static_cast<std::int8_t>(high);
}

int CPPatternANA::GetRangeCore(int index, double& minimum, double& maximum)
{
    // An index is the page number times 10, so 20 means parameter 2 and 25 belongs to none.
    if (index % 10 != 0)
        return -1;
    const int number = index / 10;
    if (IsValidatedLength(number)) {
        GetLengthRange(number, minimum, maximum);
        return 0;
    }
    if (HasCountRange(number)) {
        std::int8_t low = 0;
        std::int8_t high = 0;
        GetCountRange(number, low, high);
        minimum = low;
        maximum = high;
        return 0;
    }
    return -1;
}

bool CPPatternANA::GetRange(int index, double& maximum, double& minimum)
{
    // The two functions take minimum and maximum in opposite order, hence the swap.
    return GetRangeCore(index, minimum, maximum) == 0;
}

// Checks one field of block against a range searched around m_Working and, if it fits, copies it
// there. On -1 the block still holds the refused value and m_Working the previous one. An accepted
// value reaches the record at the next BlockToRecord, which ValidateWhole performs.
int CPPatternANA::ValidateParameterCore(int index, stButtonholeParam& block)
{
    const int number = index % 10 == 0 ? index / 10 : -1;
    if (number == 11) {
        if (block.stitchType < 0 || block.stitchType > 15)
            return -1;
        m_Working.stitchType = block.stitchType;
        m_Working.p11 = static_cast<std::int8_t>(block.stitchType & 0xFF);
        BlockToRecord();
        return 0;
    }
    if (number == 37 || number == 44) {
        // These two are taken over as they are; their values are not compared with a range at this
        // point.
        const CountField* f = FindCount(number);
        m_Working.*f->field = block.*f->field;
        BlockToRecord();
        return 0;
    }
    if (IsValidatedLength(number)) {
        const LengthField* f = FindLength(number);
        double minimum = 0.0;
        double maximum = 0.0;
        GetLengthRange(number, minimum, maximum);
        const double value = block.*f->field;
        if (!std::isfinite(value))
            return -1;
        // All three numbers go through Scaled so that they are compared in whole machine units.
        // With a maximum of 32.0 at scale 10, a value of 32.05 becomes 320 and passes here; the
        // grid check then sees 3205, no multiple of 10, and puts the previous value back.
        const int m = Scaled(minimum, f->scale);
        const int v = Scaled(value, f->scale);
        const int M = Scaled(maximum, f->scale);
        if (m > v || v > M)
            return -1;
        m_Backup = m_Working;
        m_Working.*f->field = value;
        if (!OnLengthGrid(number, value)) {
            // Off the grid: the previous value comes back, and that is no refusal.
            m_Working = m_Backup;
            BlockToRecord();
        }
        // Writes the outcome back, so after an off-grid entry the caller's block shows the value
        // that was kept.
        block.*f->field = m_Working.*f->field;
        // While the sewing length has no value of its own it follows the cutter size and knife Y
        // space: 13.0 + 2 x 1.0 gives 15.0.
        if ((number == 2 || number == 7) && m_Working.own03 == 0)
            block.p03 = m_Working.p02 + 2.0 * m_Working.p07;
        return 0;
    }
    if (IsValidatedCount(number)) {
        const CountField* f = FindCount(number);
        std::int8_t minimum = 0;
        std::int8_t maximum = 0;
        GetCountRange(number, minimum, maximum);
        const std::int8_t value = block.*f->field;
        if (value < minimum || value > maximum)
            return -1;
        m_Backup = m_Working;
        m_Working.*f->field = value;
        // For example, 6 entered for parameter 24, which must be odd, returns 0 with the former
        // count back in the block.
        if (!OnCountGrid(number, value)) {
            m_Working = m_Backup;
            BlockToRecord();
        }
        block.*f->field = m_Working.*f->field;
        return 0;
    }
    return 1;
}

bool CPPatternANA::ValidateWhole()
{
    // Takes over every field, including those ValidateParameterCore did not look at, so the check
    // covers the combination. If it fails, m_Working and the record already hold the failing
    // values.
    m_Working = m_Parameters;
    BlockToRecord();
    return CheckFeasible() == 1;
}

bool CPPatternANA::Validate(int index)
{
    // Only a negative result stops here. An index without a parameter gives 1 and still leads to
    // the whole-pattern check.
    if (ValidateParameterCore(index, m_Parameters) < 0)
        return false;
    return ValidateWhole();
}

// Geometry and feasibility ---------------------------------------------------------------

void CPPatternANA::Derive(ButtonholeGeometry& g)
{
    // A single-shape hole sews the same shape at both ends.
    const int type = Param(1);
    if (type != 0) {
        const int shape = type == 2 ? 1 : (type == 3 ? 2 : 0);
        SetParam(20, shape);
        SetParam(30, shape);
    }
    const auto mm = [this](int number, float scale) { return static_cast<float>(Param(number)) / scale; };
    g.front = Param(20);
    g.rear = Param(30);
    g.C = mm(2, 10.0f);
    g.p = mm(4, 1000.0f);
    g.W = mm(5, 10.0f);
    g.K = mm(6, 10.0f);
    // The integer division keeps the left half on whole 0.1 mm units and leaves the remainder to
    // the right: a space of 5 units becomes 0.2 on the left and 0.3 on the right.
    g.Kl = static_cast<float>(Param(6) / 2) / 10.0f;
    g.Kr = g.K - g.Kl;
    g.Ky = mm(7, 100.0f);
    g.X8 = mm(8, 10.0f);
    g.Y9 = mm(9, 10.0f);
    // An eye at the rear fixes the left share at one half, whatever parameter 10 says.
    g.r = g.rear == 3 ? 0.5f : mm(10, 100.0f);
    g.nS = Param(40);
    g.wS = mm(41, 10.0f);
    g.pS = mm(42, 100.0f);
    g.nE = Param(43);
    g.wR68 = mm(68, 10.0f);

    g.Lf = g.front == 4 ? mm(25, 10.0f) : mm(21, 10.0f);
    // Values that the chosen shape does not use are set to 0. A pitch of 0 must therefore not be
    // divided by, which is why the stitch counts for radial and eye ends come from nF and nR.
    g.pf = g.front == 1 ? 0.0f : mm(22, 100.0f);
    g.cf = g.front == 1 ? 0.0f : mm(23, 10.0f);
    g.sf = g.front == 0 ? mm(26, 10.0f) : 0.0f;
    g.nF = g.front == 1 ? Param(24) : 0;

    const bool spokes = g.rear == 1 || g.rear == 3;
    g.Lr = g.rear == 3 ? mm(35, 10.0f) : mm(31, 10.0f);
    g.pr = spokes ? 0.0f : mm(32, 100.0f);
    g.cr = spokes ? 0.0f : mm(33, 10.0f);
    g.sr = g.rear == 0 ? mm(36, 10.0f) : 0.0f;
    g.nR = spokes ? Param(34) : 0;

    g.LU = mm(51, 10.0f);
    g.pU = mm(52, 10.0f);
    g.oU = mm(50, 10.0f);
    g.fU = mm(49, 10.0f);
    g.o2 = Param(55) != 0 ? mm(57, 10.0f) : 0.0f;
    g.w58 = mm(58, 10.0f);

    // The left side gets the share r of twice the width and the right side the rest, so the sum
    // stays constant: W 1.5 and r 0.3 give 0.9 and 2.1.
    g.zL = 2.0f * g.W * g.r;
    g.zR = 2.0f * g.W - g.zL;
    // The sideways correction is taken from the left part and reappears in the right one, moving
    // the tack without changing its full width. With W 1.5, cf 0.1, r 0.5 and sf 0.2 the parts are
    // 1.4 and 1.8, together 3.2.
    g.fL = 2.0f * (g.W + g.cf) * g.r - g.sf;
    g.fR = 2.0f * (g.W + g.cf) - g.fL;
    g.rL = 2.0f * (g.W + g.cr) * g.r - g.sr;
    g.rR = 2.0f * (g.W + g.cr) - g.rL;
    g.gF = g.Ky - g.Y9;
    g.gR = g.Ky + g.Y9;
    // Front tack and gap together are brought up to 2.2 mm unless parameter 44 is 1. With Ky 1.0,
    // Y9 0 and Lf 1.0 the sum is 2.0, so gR grows from 1.0 to 1.2 and the sides of a 13.0 mm
    // cutter become 15.2 mm long instead of 15.0.
    if (g.gR + g.Lf - 2.2f < -0.001f && Param(44) != 1)
        g.gR = 2.2f - g.Lf;
    g.Lz = g.C + g.gR + g.gF;
    g.T = g.Lf - (g.zL - 2.0f * g.cf);
}

void CPPatternANA::ComputeGeometry()
{
    // Refreshes m_Geo and the members copied from it. The feasibility and budget checks derive
    // into local copies, so they leave these values alone, and this has to be called again after
    // the record changes.
    Derive(m_Geo);
    const ButtonholeGeometry& g = m_Geo;
    m_ZigzagWidth = g.W;
    m_KnifeXSpace = g.K;
    m_HalfKnifeXSpace = g.Kl;
    m_LeftZigzagWidth = g.zL;
    m_FrontTackLength = g.Lf;
    m_FrontTackStitches = g.nF;
    m_CutterYOffset = g.gR;
    m_StartBacktackStitches = g.nS;
    m_StartBacktackWidth = g.wS;
    m_StartBacktackPitch = g.pS;
}

int CPPatternANA::StitchBudget()
{
    ButtonholeGeometry g;
    Derive(g);
    const auto count = [](float length, float pitch) {
        return static_cast<int>(DividePitch(length, pitch).count);
    };
    int front = 0;
    // A radial front has its count given directly. Shape 3 divides the full tack width by the
    // pitch, the remaining shapes the tack length.
    if (g.front == 1)
        front = g.nF;
    else if (g.front == 3)
        front = 4 * count(2.0f * (g.W + g.cf), g.pf);
    else
        front = 4 * count(g.Lf, g.pf);
    const int rear = (g.rear == 1 || g.rear == 3) ? g.nR : 4 * count(g.Lr, g.pr);
    // With 2-cycle sewing on, parameter 56 decides what is doubled: from 1 up the sides count
    // twice, and at 2 both tacks do as well. With it off, m is 0 and nothing doubles.
    const int m = Param(55) != 0 ? Param(56) : 0;
    int sum = front + rear;
    if (m == 2)
        sum *= 2;
    int sides = 2 * count(g.Lz, g.p);
    if (m >= 1)
        sides *= 2;
    sum += sides;
    // The start length is counted once if there is any underlay, however many of the three kinds
    // are in use.
    if (Param(45) > 0 || Param(46) > 0 || Param(47) > 0)
        sum += count(g.LU, g.pU);
    if (Param(45) > 0)
        sum += Param(45) * 2 * count(g.Lz + g.Lf + g.Lr / 2.0f, g.fU);
    if (Param(46) > 0)
        sum += 2 * count(g.Lz + g.Lf + g.Lr, g.fU) + 2 * Param(53) * Param(54);
    if (Param(47) > 0)
        sum += Param(47) * 2 * count(g.Lz + g.Lf + g.Lr / 2.0f, g.fU);
    sum += g.nE + g.nS;
    return static_cast<std::uint16_t>(sum);
}

int CPPatternANA::CheckFeasible()
{
    ButtonholeGeometry g;
    Derive(g);
    // This tolerance lets values that sit exactly on a limit pass despite single-precision
    // rounding. The conditions are written as negated comparisons, so a NaN would fail them too.
    constexpr float e = 0.001f;
    const float A = kSewingLimitX;
    if (!(g.LU <= g.Lz + g.Lf + g.Lr / 2.0f + e))
        return 0;
    if (g.front == 4 && !(g.Lf >= g.zL + g.Kl - 2.0f * g.cf - e))
        return 0;
    // Half the start backtack's stitches times their pitch, plus 0.2 mm, must fit in the front
    // tack: 2 stitches at 0.30 need 0.5 mm.
    if (!(static_cast<float>(g.nS) * g.pS / 2.0f + 0.2f <= g.Lf + e))
        return 0;
    if (!(g.Lf >= g.o2 - e) || !(g.Lr >= g.o2 - e))
        return 0;
    if (g.rear == 3 && (!(g.Lr <= A + e) || !(g.Lr - g.Kl >= g.W - e)))
        return 0;
    int front = 0;
    if (g.front == 1)
        front = g.nF;
    else if (g.front == 3)
        front = 4 * DividePitch(2.0f * (g.W + g.cf), g.pf).count;
    else
        front = 4 * DividePitch(g.Lf, g.pf).count;
    const int rear = (g.rear == 1 || g.rear == 3) ? g.nR : 4 * DividePitch(g.Lr, g.pr).count;
    // The start backtack may take at most half the front tack's stitches, so 12 allow 6. A radial
    // front is exempt.
    if (g.front != 1 && !(g.nS <= front / 2))
        return 0;
    if (!(rear >= 2))
        return 0;
    if (!(StitchBudget() <= 680))
        return 0;
    const float X8 = g.X8;
    // Edges are measured from mid-knife and moved by X8, then held within the sewing limit on
    // either side. With Kl and Kr 0.2, both tack halves 1.5 and X8 0.5, the tack runs from -1.2 to
    // 2.2.
    if (!(X8 - (g.Kl + g.fL) >= -A - e) || !(g.Kr + g.fR + X8 <= A + e) || !(X8 - (g.Kl + g.zL) >= -A - e) ||
        !(g.Kr + g.zR + X8 <= A + e) || !(X8 - (g.Kl + g.rL) >= -A - e) || !(g.Kr + g.rR + X8 <= A + e) ||
        !(-(g.Kl + g.wS) >= -A - e))
        return 0;
    // Each half, measured from mid-knife, has to be at least as wide as the 2-cycle offset. With
    // 2-cycle sewing off, o2 is 0.
    const float o = g.o2 - e;
    if (!(g.Kl + g.fL >= o) || !(g.Kr + g.fR >= o) || !(g.Kl + g.zL >= o) || !(g.Kr + g.zR >= o) ||
        !(g.Kl + g.rL >= o) || !(g.Kr + g.rR >= o))
        return 0;
    if (!(g.Lz + g.Lf + g.Lr <= kSewingLimitY + e))
        return 0;
    // The cut may shift down to -1.0 mm with a radial front or a non-zero parameter 68, otherwise
    // down to -0.5 mm.
    if (g.front == 1 || g.wR68 != 0.0f) {
        if (!(g.Y9 >= -1.001f))
            return 0;
    } else if (!(g.Y9 - 0.5f >= -1.001f)) {
        return 0;
    }
    return 1;
}
