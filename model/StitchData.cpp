/*
 * Converts needle points to machine stitch records, records back to needle points, and records to
 * and from their 16-byte images. Writing goes through CStitchDataMaker, which turns each point
 * after the first into a relative move followed by the codes of the point reached; reading sums
 * the moves from a given start and applies each code to the point read last. AppendCodeRecords and
 * ApplyCode are two halves of one code table, so a code changed in one has to change in the other.
 * The maker needs its points in sewing order and then one Finish.
 */
#include "model/StitchData.h"

#include "model/NeedlePointList.h"
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

namespace {

// Records carry no colour, so each point read from them gets this same index.
constexpr WORD kColorOfReadPoints = 8;

// The displacement stays 0. A value above 32767 is stored as its 16-bit pattern: 40000 becomes
// -25536, and the cast to WORD in ApplyCode turns it back into 40000.
stStitchData CodeRecord(int code, int value = 0)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    r.value = static_cast<std::int16_t>(value);
    return r;
}

// Lowest set bit among the given bit numbers (in the given order), or -1.
template <std::size_t N> int FirstBit(unsigned word, const int (&order)[N])
{
    for (int bit : order) {
        if (word & (1u << bit))
            return bit;
    }
    return -1;
}

// Appends at most one record per level group, exclusive pair and trigger group, in a fixed order.
// A field that is not set appends nothing, so a plain point yields no record here.
void AppendCodeRecords(const CNeedlePoint& p, CStitchDataArray& out)
{
    static constexpr int kSpeedOrder[] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Bit 0 holds the highest level of these groups and is therefore tried last: a word with only
    // bit 3 gives deceleration code 303, one with only bit 0 gives 308, and one with both gives
    // 303.
    static constexpr int kLevel7Order[] = {1, 2, 3, 4, 5, 6, 7, 0};
    static constexpr int kTensionOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    const DWORD flags = p.m_CodeFlags;

    if (const int bit = FirstBit(p.m_Speed, kSpeedOrder); bit >= 0)
        out.push_back(CodeRecord(101 + bit));
    if (const int bit = FirstBit(p.m_Deceleration, kLevel7Order); bit >= 0)
        out.push_back(CodeRecord(bit == 0 ? 308 : 300 + bit));
    static constexpr struct
    {
        DWORD flag;
        int code;
    } kFlagsBeforeRelease[] = {{kCodeCutterOn, 200}, {kCodeOption1, 400}, {kCodeOption2, 500},
                               {kCodeOption3, 600},  {kCodeBaste, 700},   {kCodeSlidePocketClamp, 1000},
                               {kCodeTack, 1200}};
    for (const auto& f : kFlagsBeforeRelease) {
        if (flags & f.flag)
            out.push_back(CodeRecord(f.code));
    }
    // Should both flags of a pair be set, one side wins: release off over on here, a trigger
    // group's off over its on, and stop lower over stop upper.
    if (flags & kCodeThreadReleaseOff)
        out.push_back(CodeRecord(1302));
    else if (flags & kCodeThreadReleaseOn)
        out.push_back(CodeRecord(1301));
    if (flags & kCodeTwoStepTension)
        out.push_back(CodeRecord(1500));
    for (int k = 1; k <= kTriggerGroupCount; ++k) {
        // Group k sits at index k - 1, and its code is 1600 + 10k + 1 for on or + 2 for off, so
        // group 3 switched off gives 1632.
        const CTriggerGroup& g = p.m_Triggers[static_cast<std::size_t>(k - 1)];
        if (g.off)
            out.push_back(CodeRecord(1600 + 10 * k + 2, g.value));
        else if (g.on)
            out.push_back(CodeRecord(1600 + 10 * k + 1, g.value));
    }
    if (const int bit = FirstBit(p.m_Tension, kTensionOrder); bit >= 0)
        out.push_back(CodeRecord(bit == 0 ? 1810 : 1800 + bit));
    if (flags & kCodeTrim)
        out.push_back(CodeRecord(1700));
    if (const int bit = FirstBit(p.m_PresserFoot, kLevel7Order); bit >= 0)
        out.push_back(CodeRecord(bit == 0 ? 808 : 800 + bit));
    if (p.m_PresserHeightSet)
        out.push_back(CodeRecord(1900, p.m_PresserHeight));
    if (flags & kCodeStopLower)
        out.push_back(CodeRecord(1101));
    else if (flags & kCodeStopUpper)
        out.push_back(CodeRecord(1102));
    if (p.m_SewingSpeedSet)
        out.push_back(CodeRecord(2100, p.m_SewingSpeed));
    if (p.m_AbsTensionSet)
        out.push_back(CodeRecord(1811, p.m_AbsTension));
}

bool IsMove(const stStitchData& r)
{
    return r.code == kStitchCodeStitch || r.code == kStitchCodeFeed;
}

// Two's-complement sum and difference, as the 32-bit record fields hold them.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The arithmetic is unsigned because signed overflow is undefined in C++; here 2147483647 - (-1)
// simply wraps to -2147483648.
std::int32_t WrappingSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Sets one level bit in the word, replacing the level held before, so that the word
// keeps holding one level at most: of two codes of one level group read for the same
// point, the later one holds.
void SetLevel(WORD& word, WORD mask, int bit)
{
    word = static_cast<WORD>((word & ~mask) | (1u << bit));
}

void SetExclusive(DWORD& flags, DWORD set, DWORD partner)
{
    flags = (flags | set) & ~partner;
}

// Undoes AppendCodeRecords for one record, changing only the field its code belongs to. The ranges
// are tested before the switch; 1811 lies just past the tension levels and so reaches its own
// case.
void ApplyCode(const stStitchData& r, CNeedlePoint& p)
{
    const int code = r.code;
    if (code >= 101 && code <= 108) {
        SetLevel(p.m_Speed, kLevelMask, code - 101);
    } else if (code >= 301 && code <= 308) {
        SetLevel(p.m_Deceleration, kLevelMask, code == 308 ? 0 : code - 300);
    } else if (code >= 801 && code <= 808) {
        SetLevel(p.m_PresserFoot, kLevelMask, code == 808 ? 0 : code - 800);
    } else if (code >= 1801 && code <= 1810) {
        SetLevel(p.m_Tension, kTensionLevelMask, code == 1810 ? 0 : code - 1800);
    } else if (code >= 1611 && code <= 1652 && (code % 10 == 1 || code % 10 == 2) && (code / 10) % 10 >= 1 &&
               (code / 10) % 10 <= 5) {
        // The tens digit picks the group and the last digit the state: 1632 gives (1632 - 1600) /
        // 10 - 1 = index 2, switched off. Codes such as 1620 or 1613 fail the last-digit test and
        // end up in the default case.
        CTriggerGroup& g = p.m_Triggers[static_cast<std::size_t>((code - 1600) / 10 - 1)];
        const bool on = code % 10 == 1;
        g.on = on ? 1 : 0;
        g.off = on ? 0 : 1;
        g.value = static_cast<WORD>(r.value);
    } else {
        switch (code) {
        case 200:
            p.m_CodeFlags |= kCodeCutterOn;
            break;
        case 400:
            p.m_CodeFlags |= kCodeOption1;
            break;
        case 500:
            p.m_CodeFlags |= kCodeOption2;
            break;
        case 600:
            p.m_CodeFlags |= kCodeOption3;
            break;
        case 700:
            p.m_CodeFlags |= kCodeBaste;
            break;
        case 1000:
            p.m_CodeFlags |= kCodeSlidePocketClamp;
            break;
        case 1101:
            SetExclusive(p.m_CodeFlags, kCodeStopLower, kCodeStopUpper);
            break;
        case 1102:
            SetExclusive(p.m_CodeFlags, kCodeStopUpper, kCodeStopLower);
            break;
        case 1200:
            p.m_CodeFlags |= kCodeTack;
            break;
        case 1301:
            SetExclusive(p.m_CodeFlags, kCodeThreadReleaseOn, kCodeThreadReleaseOff);
            break;
        case 1302:
            SetExclusive(p.m_CodeFlags, kCodeThreadReleaseOff, kCodeThreadReleaseOn);
            break;
        case 1500:
            p.m_CodeFlags |= kCodeTwoStepTension;
            break;
        case 1700:
            p.m_CodeFlags |= kCodeTrim;
            break;
        case 1900:
            p.m_PresserHeightSet = 1;
            p.m_PresserHeight = r.value;
            break;
        case 2100:
            p.m_SewingSpeedSet = 1;
            p.m_SewingSpeed = static_cast<WORD>(r.value);
            break;
        case 1811:
            p.m_AbsTensionSet = 1;
            p.m_AbsTension = static_cast<WORD>(r.value);
            break;
        default:
            break; // the end record and codes of no meaning here
        }
    }
}

// Takes 64-bit coordinates and clamps them to the int range, since a plain narrowing cast could
// turn a far position into one on the opposite side.
CNeedlePoint ReadPoint(long long x, long long y, int kind)
{
    constexpr long long lo = std::numeric_limits<int>::min();
    constexpr long long hi = std::numeric_limits<int>::max();
    CNeedlePoint p;
    p.x = static_cast<int>(std::clamp(x, lo, hi));
    p.y = static_cast<int>(std::clamp(y, lo, hi));
    p.m_StitchOrFeed = kind;
    p.m_Color = kColorOfReadPoints;
    return p;
}

} // namespace

int MakeStitchData(std::list<CNeedlePoint>& points, CStitchDataArray& records)
{
    if (points.size() < 2)
        return 0;
    auto second = std::next(points.begin());
    // Add clears the trim only in its own copy of the first point, so it is cleared here as well
    // to keep the caller's list in step with the records.
    if (second->m_StitchOrFeed == kNeedleStitch)
        points.front().m_CodeFlags &= ~kCodeTrim;
    CStitchDataMaker maker(records);
    for (const CNeedlePoint& p : points)
        maker.Add(p);
    return maker.Finish();
}

void CStitchDataMaker::Add(const CNeedlePoint& point)
{
    if (m_Count == 0) {
        // Nothing is appended yet, which is why Finish can return 0 for a single point and leave
        // the records as they were.
        m_First = point;
    } else {
        // The first point's own move is left out: its codes apply to the starting
        // position, without its trim when the second point is a stitch.
        if (m_Count == 1) {
            if (point.m_StitchOrFeed == kNeedleStitch)
                m_First.m_CodeFlags &= ~kCodeTrim;
            AppendCodeRecords(m_First, m_Records);
        }
        stStitchData move;
        move.code = point.m_StitchOrFeed == kNeedleStitch ? kStitchCodeStitch : kStitchCodeFeed;
        move.dx = WrappingSub(point.x, m_Previous.x);
        move.dy = WrappingSub(point.y, m_Previous.y);
        m_Records.push_back(move);
        AppendCodeRecords(point, m_Records);
    }
    m_Previous = CPoint(point.x, point.y);
    ++m_Count;
}

int CStitchDataMaker::Finish()
{
    if (m_Count < 2)
        return 0;
    m_Records.push_back(CodeRecord(kStitchCodeEnd));
    return 1;
}

// Each dropped displacement is added to an earlier move, so the path still ends at the same place.
// Feeds are never dropped but can receive a stitch's displacement. Codes that followed a dropped
// stitch stay, and so now belong to the point of the move before it.
void MergeShortStitches(double minimum, CStitchDataArray& records)
{
    // Both sides are cut to whole hundredths, so a stitch equal to the minimum is kept: with
    // minimum 5, a stitch of (3, 4) gives 500 against a limit of 500, while (3, 3) gives 424 and
    // is merged.
    const double limit = std::trunc(100 * minimum);
    // One pass that keeps records in place: a short stitch hands its displacement to the
    // nearest move kept before it and is dropped.
    std::size_t kept = 0;
    // An index into the compacted front part of the array, not the position at which the move was
    // read.
    std::optional<std::size_t> lastMove;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const stStitchData r = records[i];
        const bool isShort =
            r.code == kStitchCodeStitch && std::trunc(100 * std::hypot(double(r.dx), double(r.dy))) < limit;
        // The first move of all has nothing to hand its displacement to; it stays as it is.
        if (isShort && lastMove) {
            // With minimum 2, a stitch (1, 1) after a stitch (10, 0) measures 141 against 200, so
            // the earlier one becomes (11, 1). The receiver is not measured again, and the next
            // stitch is tested on its own displacement alone.
            stStitchData& receiver = records[*lastMove];
            receiver.dx = WrappingAdd(receiver.dx, r.dx);
            receiver.dy = WrappingAdd(receiver.dy, r.dy);
            continue;
        }
        if (IsMove(r))
            lastMove = kept;
        records[kept++] = r;
    }
    records.resize(kept);
}

void StitchDataToNeedlePoints(int x, int y, const CStitchDataArray& records, CNeedlePointArray& points)
{
    CNeedlePointArray read;
    read.reserve(records.size() + 1);
    // Kept in 64 bits and unclamped to int, so an excursion past the int range is not lost: from
    // 2000000000, a dx of 1000000000 stores 2147483647, yet a following dx of -1000000000 returns
    // to exactly 2000000000.
    long long px = x, py = y;
    read.push_back(ReadPoint(px, py, kNeedleFeed));
    // The running position stays within what the points can hold, whatever a file gives.
    constexpr long long limit = 1LL << 40;
    for (const stStitchData& r : records) {
        if (IsMove(r)) {
            px = std::clamp(px + r.dx, -limit, limit);
            py = std::clamp(py + r.dy, -limit, limit);
            read.push_back(ReadPoint(px, py, r.code == kStitchCodeStitch ? kNeedleStitch : kNeedleFeed));
        } else {
            // The starting feed is already in the array, so back() is valid even when codes come
            // before the first move; those codes are the first point's own, as Add writes them.
            ApplyCode(r, read.back());
        }
    }
    points = std::move(read);
    // Runs after the codes are applied; merging points earlier would change which point is last
    // when a code arrives.
    RemoveDuplicateNeedlePoints(points);
}

QByteArray StitchDataToBytes(const CStitchDataArray& records)
{
    ByteWriter out(records.size() * kStitchDataSize);
    for (const stStitchData& r : records) {
        out.I16(r.code);
        out.U16(0);
        out.I32(r.dx);
        out.I32(r.dy);
        out.I16(r.value);
        out.U16(0);
    }
    return out.ToQByteArray();
}

// Empty input is valid and gives an empty array.
bool StitchDataFromBytes(const QByteArray& bytes, CStitchDataArray& out)
{
    // With whole records assured, the loop ends exactly at the last byte; 40 bytes leave a
    // remainder of 8 and are refused before anything is read.
    if (bytes.size() % static_cast<qsizetype>(kStitchDataSize) != 0)
        return false;
    ByteReader in(bytes);
    // Filled aside and moved into out only after the Failed check, so a failure leaves the
    // caller's records as they were.
    CStitchDataArray records;
    records.reserve(bytes.size() / kStitchDataSize);
    while (in.Remaining() > 0) {
        stStitchData r;
        r.code = in.I16();
        in.Skip(2);
        r.dx = in.I32();
        r.dy = in.I32();
        r.value = in.I16();
        in.Skip(2);
        records.push_back(r);
    }
    if (in.Failed())
        return false;
    out = std::move(records);
    return true;
}
