#include "document/formats/EmbStitchSection.h"

#include "model/NeedlePointList.h"
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr int kAttributeBlockSize = 11;
constexpr int kSinglePointSize = 7;
constexpr int kCodeRecordSize = kAttributeBlockSize + kSinglePointSize;
constexpr std::uint8_t kCodeTrimRecord = 1;
constexpr std::uint8_t kCodeTackRecord = 2;
constexpr std::uint8_t kCodeDecelerationRecord = 3;
constexpr std::uint8_t kCodeStopRecord = 5;
constexpr std::uint8_t kCodeAbsTensionRecord = 6;
constexpr std::uint8_t kCodeGeneralRecord = 15;

// The lowest set bit n of value among bits from..to, or -1.
int LowestBit(unsigned value, int from, int to)
{
    for (int n = from; n <= to; ++n)
        if (value & (1u << n))
            return n;
    return -1;
}

// A level stored as n for bits 1..7 (or 1..9), 0 standing for bit 0 alone.
std::uint8_t LevelOf(unsigned value, int last)
{
    const int n = LowestBit(value, 1, last);
    return static_cast<std::uint8_t>(n < 0 ? 0 : n);
}

void WriteStitchPoint(ByteWriter& out, const CPoint& p)
{
    out.U16(static_cast<std::uint16_t>(p.x));
    out.U16(static_cast<std::uint16_t>(p.y));
}

void WriteAttributes(ByteWriter& out, const std::array<std::uint8_t, 8>& a)
{
    out.U8(kEmbTagAttributes);
    out.U16(2);
    out.Bytes(a);
}

void WriteCodeRecord(ByteWriter* out, const std::array<std::uint8_t, 8>& a, const CPoint& p, int& size)
{
    size += kCodeRecordSize;
    if (!out)
        return;
    WriteAttributes(*out, a);
    out->U8(kEmbTagPoint);
    out->U16(1);
    WriteStitchPoint(*out, p);
}

// The points of a group as the file stores them, each as the low 16 bits of x and of y,
// little-endian. A group's points go to the buffer in blocks rather than one value at a
// time: the point lists are nearly all of a design file.
void WriteStitchPoints(ByteWriter& out, std::span<const CNeedlePoint> points)
{
    constexpr std::size_t kBlockPoints = 64;
    std::array<std::uint8_t, 4 * kBlockPoints> block;
    while (!points.empty()) {
        const std::size_t n = std::min(points.size(), kBlockPoints);
        std::uint8_t* at = block.data();
        for (const CNeedlePoint& p : points.first(n)) {
            const auto x = static_cast<std::uint16_t>(p.x);
            const auto y = static_cast<std::uint16_t>(p.y);
            at[0] = static_cast<std::uint8_t>(x);
            at[1] = static_cast<std::uint8_t>(x >> 8);
            at[2] = static_cast<std::uint8_t>(y);
            at[3] = static_cast<std::uint8_t>(y >> 8);
            at += 4;
        }
        out.Bytes(std::span(block).first(4 * n));
        points = points.subspan(n);
    }
}

int WriteGroup(std::span<const CNeedlePoint> group, const std::array<std::uint8_t, 8>& a, WORD marker,
               ByteWriter* out)
{
    const int n = static_cast<int>(group.size());
    if (out) {
        WriteAttributes(*out, a);
        out->U8(kEmbTagPointList);
        out->U16(static_cast<std::uint16_t>(n + 1));
        out->U16(0);
        out->U16(marker);
        WriteStitchPoints(*out, group);
    }
    return 18 + 4 * n;
}

} // namespace

int WriteEmbStitchGroup(std::span<const CNeedlePoint> group, ByteWriter* out)
{
    const CNeedlePoint& tail = group.back();
    std::array<std::uint8_t, 8> a{};
    a[0] = kEmbGroupStitch;
    a[1] = static_cast<std::uint8_t>(tail.m_Color);
    a[2] = (tail.m_CodeFlags & kCodeStopLower) ? 1 : 0;
    a[3] = (tail.m_CodeFlags & (kCodeStopLower | kCodeStopUpper)) ? 1 : 0;
    return WriteGroup(group, a, 0xFFFF, out);
}

int WriteEmbFeedGroup(std::span<const CNeedlePoint> group, ByteWriter* out)
{
    const CNeedlePoint& head = group.front();
    const CNeedlePoint& tail = group.back();
    std::array<std::uint8_t, 8> a{};
    a[0] = kEmbGroupFeed;
    a[1] = static_cast<std::uint8_t>(tail.m_Color);
    a[2] = (head.m_CodeFlags & kCodeTrim) ? 0 : 1;
    a[3] = (tail.m_CodeFlags & kCodeStopUpper) ? 1 : 0;
    a[4] = LevelOf(head.m_PresserFoot & kLevelMask, 7);
    return WriteGroup(group, a, 0x6666, out);
}

int WriteEmbCodeRecords(const CNeedlePoint& p, int index, ByteWriter* out)
{
    int size = 0;
    const DWORD f = p.m_CodeFlags;
    auto general = [&](std::uint8_t a5, std::uint8_t a6, std::uint8_t a7) {
        std::array<std::uint8_t, 8> a{kCodeGeneralRecord, 0, 0, 0, 0, a5, a6, a7};
        WriteCodeRecord(out, a, p, size);
    };
    if (f & kCodeTrim)
        WriteCodeRecord(out, {kCodeTrimRecord}, p, size);
    if (f & kCodeTack)
        WriteCodeRecord(out, {kCodeTackRecord}, p, size);
    if (p.m_Deceleration & kLevelMask)
        WriteCodeRecord(out, {kCodeDecelerationRecord, 0, 0, 0, LevelOf(p.m_Deceleration & kLevelMask, 7)}, p,
                        size);
    if (f & (kCodeOption1 | kCodeOption2 | kCodeOption3)) {
        std::array<std::uint8_t, 8> a{kCodeGeneralRecord};
        a[2] = (f & kCodeOption1) ? 1 : 0;
        a[3] = (f & kCodeOption2) ? 1 : 0;
        a[4] = (f & kCodeOption3) ? 1 : 0;
        WriteCodeRecord(out, a, p, size);
    }
    if (p.m_Speed & kLevelMask)
        general(1, 0, static_cast<std::uint8_t>(LowestBit(p.m_Speed & kLevelMask, 0, 7)));
    if (f & (kCodeThreadReleaseOn | kCodeThreadReleaseOff))
        general(2, 0, (f & kCodeThreadReleaseOff) ? 0 : 1);
    // Baste goes in the record form the reader takes back (kind 3), so a save keeps it.
    if (f & kCodeBaste)
        general(3, 0, 0);
    if (f & kCodeTwoStepTension)
        general(4, 0, 0);
    if (f & kCodeSlidePocketClamp)
        general(5, 0, 0);
    if (f & kCodeCutterOn)
        general(6, 0, 0);
    for (const CTriggerGroup& g : p.m_Triggers)
        if (g.on || g.off)
            general(7, static_cast<std::uint8_t>(g.value), g.off ? 0 : 1);
    if ((p.m_Tension & 0xFF) || (p.m_Tension & 0x300))
        general(8, 0, LevelOf(p.m_Tension & kTensionLevelMask, 9));
    if (p.m_PresserHeightSet)
        general(9, 0, static_cast<std::uint8_t>(p.m_PresserHeight));
    // The stop needle travels in the attributes of the group the point ends, but no group
    // ends at the first point and a feed group holds the upper stop only.
    const bool stopLowerOnFeed = p.m_StitchOrFeed == kNeedleFeed && (f & kCodeStopLower);
    if ((index == 0 || stopLowerOnFeed) && (f & (kCodeStopUpper | kCodeStopLower))) {
        std::array<std::uint8_t, 8> a{kCodeStopRecord};
        a[2] = ((f & kCodeStopLower) && !(f & kCodeStopUpper)) ? 1 : 0;
        WriteCodeRecord(out, a, p, size);
    }
    if (p.m_SewingSpeedSet)
        general(10, 0, static_cast<std::uint8_t>(p.m_SewingSpeed));
    if (p.m_AbsTensionSet) {
        std::array<std::uint8_t, 8> a{kCodeAbsTensionRecord};
        a[2] = static_cast<std::uint8_t>(p.m_AbsTension & 0xFF);
        a[3] = static_cast<std::uint8_t>(p.m_AbsTension >> 8);
        WriteCodeRecord(out, a, p, size);
    }
    return size;
}

namespace {

// The trim and presser-foot level of point c, which ends a group, when the group it
// heads is a stitch group: only a feed group's attributes hold them. The trim goes as
// a trim record (unless the point's code records hold it already), the level as a
// one-point feed group, the form the reader takes back for the last point.
int WriteHeadCodes(const CNeedlePointArray& points, std::size_t c, ByteWriter* out)
{
    const CNeedlePoint& p = points[c];
    if (c + 1 >= points.size() || points[c + 1].m_StitchOrFeed == kNeedleFeed)
        return 0;
    int size = 0;
    if ((p.m_CodeFlags & kCodeTrim) && !HasAnyFunctionCode(p))
        WriteCodeRecord(out, {kCodeTrimRecord}, p, size);
    if (LevelOf(p.m_PresserFoot & kLevelMask, 7) != 0)
        size += WriteEmbFeedGroup(std::span(&p, 1), out);
    return size;
}

// True when no code field of the point is set at all: then it has no function code,
// trim, stop or presser-foot level (each of those tests reads a part of one of these
// fields). Plain loads and ORs without a branch, so the run of plain points between
// codes, nearly all of a design, is scanned at the speed of reading the points.
bool CarriesNoCode(const CNeedlePoint& p)
{
    unsigned fields = p.m_CodeFlags | p.m_Deceleration | p.m_Speed | p.m_PresserFoot | p.m_Tension;
    int set = p.m_PresserHeightSet | p.m_SewingSpeedSet | p.m_AbsTensionSet;
    for (const CTriggerGroup& g : p.m_Triggers)
        set |= g.on | g.off;
    return (fields | static_cast<unsigned>(set)) == 0;
}

} // namespace

int WriteEmbStitchData(const CNeedlePointArray& points, ByteWriter* out, EmbStitchCounts* counts)
{
    // A group is always a run of consecutive points, so it is kept as a first index and
    // a count instead of copies.
    const std::size_t n = points.size();
    int size = 0;
    EmbStitchCounts counted;
    std::size_t groupStart = 0;
    std::size_t groupCount = 0;
    const CNeedlePoint none;
    const CNeedlePoint* prev = &none;
    std::size_t i = 0;
    auto writeGroup = [&](std::size_t last) {
        if (groupCount > 1) {
            const std::span<const CNeedlePoint> group(points.data() + groupStart, groupCount);
            size += points[last].m_StitchOrFeed == kNeedleFeed ? WriteEmbFeedGroup(group, out)
                                                               : WriteEmbStitchGroup(group, out);
        }
    };
    // Writes the group ending at point c (and c's code records when asked) and starts
    // the next group at c.
    auto close = [&](std::size_t c, bool withCodes) {
        writeGroup(c);
        if (withCodes)
            size += WriteEmbCodeRecords(points[c], static_cast<int>(c), out);
        groupStart = c;
        groupCount = 1;
        prev = &points[c];
        i = c + 1;
    };
    while (i < n) {
        // A run of plain points of the group's kind and colour joins the group as the
        // steps below would add them one by one: only counted. It stops short of the
        // point that fills the group, which the steps below close it at.
        if (groupCount >= 1 && !(prev->m_CodeFlags & kCodeTrim)) {
            const int kind = prev->m_StitchOrFeed;
            const WORD colour = prev->m_Color;
            const std::size_t end = std::min(n, i + (kEmbMaxGroupPoints - 1 - groupCount));
            std::size_t j = i;
            std::size_t changes = 0;
            CPoint at = points[i - 1];
            for (; j < end; ++j) {
                const CNeedlePoint& p = points[j];
                if (p.m_StitchOrFeed != kind || p.m_Color != colour || !CarriesNoCode(p))
                    break;
                changes += p.x != at.x || p.y != at.y ? 1 : 0;
                at.x = p.x;
                at.y = p.y;
            }
            const std::size_t run = j - i;
            if (run != 0) {
                groupCount += run;
                if (kind == kNeedleStitch)
                    counted.stitches += static_cast<int>(run);
                else if (kind == kNeedleFeed)
                    counted.feeds += static_cast<int>(run);
                counted.positionChanges += changes;
                prev = &points[j - 1];
                i = j;
                if (i == n)
                    break;
            }
        }
        const CNeedlePoint& cur = points[i];
        if (groupCount > 1 && (cur.m_StitchOrFeed != prev->m_StitchOrFeed || cur.m_Color != prev->m_Color)) {
            close(i - 1, false);
            continue;
        }
        // Every point passes here exactly once, so it is counted here.
        if (groupCount == 0)
            groupStart = i;
        ++groupCount;
        const bool codes = HasAnyFunctionCode(cur);
        if (i >= 1 && cur.m_StitchOrFeed == kNeedleStitch)
            ++counted.stitches;
        if (i >= 1 && cur.m_StitchOrFeed == kNeedleFeed)
            ++counted.feeds;
        if (codes)
            ++counted.codePoints;
        if (i >= 1 && (cur.x != points[i - 1].x || cur.y != points[i - 1].y))
            ++counted.positionChanges;
        if (codes || HasTrimStopOrPresserCode(cur)) {
            close(i, codes);
            size += WriteHeadCodes(points, i - 1, out);
            continue;
        }
        if (((prev->m_CodeFlags & kCodeTrim) && !(cur.m_CodeFlags & kCodeTrim)) ||
            groupCount == kEmbMaxGroupPoints) {
            close(i, false);
            continue;
        }
        prev = &cur;
        ++i;
    }
    if (counts)
        *counts = counted;
    if (n == 0)
        return 0;
    writeGroup(n - 1);
    const CNeedlePoint& last = points[n - 1];
    if (HasTrimStopOrPresserCode(last)) {
        const std::span<const CNeedlePoint> single(&last, 1);
        if (last.m_CodeFlags & kCodeStopLower)
            size += WriteEmbStitchGroup(single, out);
        if ((last.m_CodeFlags & (kCodeTrim | kCodeStopUpper)) || (last.m_PresserFoot & kLevelMask))
            size += WriteEmbFeedGroup(single, out);
    }
    return size;
}

void AddEmbCodeRecord(const std::array<std::uint8_t, 8>& a, int maxAbsTension, EmbPendingCodes& pending)
{
    switch (a[0]) {
    case kCodeTrimRecord:
        pending.flags |= kCodeTrim;
        break;
    case kCodeTackRecord:
        pending.flags |= kCodeTack;
        break;
    case kCodeDecelerationRecord:
        pending.decelerationLevel = a[4];
        break;
    case kCodeStopRecord:
        pending.flags |= a[2] == 0 ? kCodeStopUpper : kCodeStopLower;
        break;
    case kCodeAbsTensionRecord: {
        const int value = a[2] + 256 * a[3];
        if (value <= maxAbsTension) {
            pending.absTensionSet = true;
            pending.absTension = static_cast<WORD>(value);
        }
        break;
    }
    case kCodeGeneralRecord:
        if (a[2] == 0 && a[3] == 0 && a[4] == 0) {
            switch (a[5]) {
            case 1:
                pending.speedLevel = a[7];
                break;
            case 2:
                pending.flags |= a[7] == 1 ? kCodeThreadReleaseOn : kCodeThreadReleaseOff;
                break;
            case 3:
                pending.flags |= kCodeBaste;
                break;
            case 4:
                pending.flags |= kCodeTwoStepTension;
                break;
            case 5:
                pending.flags |= kCodeSlidePocketClamp;
                break;
            case 6:
                pending.flags |= kCodeCutterOn;
                break;
            case 7:
                // The group number is not stored: slots fill in order.
                for (EmbTriggerSlot& slot : pending.triggers) {
                    if (slot.on || slot.off)
                        continue;
                    slot.on = a[7] == 1;
                    slot.off = a[7] != 1;
                    slot.value = (a[6] == 0 || a[6] > 24) ? 1 : a[6];
                    break;
                }
                break;
            case 8:
                pending.tensionLevel = a[7];
                break;
            case 9:
                pending.presserHeightSet = true;
                pending.presserHeight = static_cast<std::int8_t>(a[7]);
                break;
            case 10:
                // One byte is stored; read unsigned so speeds up to 255 come back whole.
                pending.sewingSpeedSet = true;
                pending.sewingSpeed = a[7];
                break;
            default:
                break;
            }
        } else {
            if (a[2] == 1)
                pending.flags |= kCodeOption1;
            if (a[3] == 1)
                pending.flags |= kCodeOption2;
            if (a[4] == 1)
                pending.flags |= kCodeOption3;
        }
        break;
    default:
        break;
    }
}

void ApplyEmbPendingCodes(EmbPendingCodes& pending, CNeedlePoint& p)
{
    p.m_CodeFlags |=
        pending.flags & (kCodeCutterOn | kCodeOption1 | kCodeOption2 | kCodeOption3 | kCodeBaste |
                         kCodeSlidePocketClamp | kCodeTack | kCodeTwoStepTension | kCodeTrim);
    if (pending.flags & kCodeThreadReleaseOn)
        p.m_CodeFlags |= kCodeThreadReleaseOn;
    else if (pending.flags & kCodeThreadReleaseOff)
        p.m_CodeFlags |= kCodeThreadReleaseOff;
    for (std::size_t k = 0; k < pending.triggers.size(); ++k) {
        const EmbTriggerSlot& slot = pending.triggers[k];
        if (!slot.on && !slot.off)
            continue;
        p.m_Triggers[k].on = slot.on ? 1 : 0;
        p.m_Triggers[k].off = slot.on ? 0 : 1;
        p.m_Triggers[k].value = slot.value;
    }
    if (pending.presserHeightSet) {
        p.m_PresserHeightSet = 1;
        p.m_PresserHeight = pending.presserHeight;
    }
    if (pending.sewingSpeedSet) {
        p.m_SewingSpeedSet = 1;
        p.m_SewingSpeed = pending.sewingSpeed;
    }
    if (pending.absTensionSet) {
        p.m_AbsTensionSet = 1;
        p.m_AbsTension = pending.absTension;
    }
    if (pending.flags & kCodeStopLower)
        p.m_CodeFlags = (p.m_CodeFlags & ~kCodeStopUpper) | kCodeStopLower;
    else if (pending.flags & kCodeStopUpper)
        p.m_CodeFlags = (p.m_CodeFlags & ~kCodeStopLower) | kCodeStopUpper;
    // Levels beyond the word's bits carry no code and are dropped.
    if (pending.decelerationLevel >= 0 && pending.decelerationLevel <= 7)
        p.m_Deceleration |= static_cast<WORD>(1u << pending.decelerationLevel);
    if (pending.speedLevel >= 0 && pending.speedLevel <= 7)
        p.m_Speed |= static_cast<WORD>(1u << pending.speedLevel);
    if (pending.tensionLevel >= 0 && pending.tensionLevel <= 9)
        p.m_Tension |= static_cast<WORD>(1u << pending.tensionLevel);
    pending = EmbPendingCodes{};
}

namespace {

void SetPresserLevel(CNeedlePoint& p, std::uint8_t level)
{
    if (level >= 1 && level <= 7)
        p.m_PresserFoot |= static_cast<WORD>(1u << level);
}

// One point list with the group attributes a and unit count u (the reader stands after
// the count). False when the block runs past the outline's stitch data.
template <class Points>
bool ReadEmbPointBlock(ByteReader& r, const std::array<std::uint8_t, 8>& a, unsigned u,
                       EmbPendingCodes& pending, bool& hasPending, Points& list, short& bits)
{
    const std::size_t bytes = static_cast<std::size_t>(u) * 4;
    if (!r.CanRead(bytes))
        return false;
    const bool feed = a[0] == kEmbGroupFeed;
    if (u == 2 && !list.empty()) {
        // The writer's one-point groups after an outline's last point.
        if (feed) {
            if (a[2] == 0)
                list.back().m_CodeFlags |= kCodeTrim;
            SetPresserLevel(list.back(), a[4]);
        }
        return r.Skip(bytes);
    }
    if (a[0] == 48)
        bits |= kEmbWarnRun;
    else if (a[0] == 49)
        bits |= kEmbWarnRunArc;
    else if (a[0] >= 64 && a[0] <= 67)
        bits |= kEmbWarnBlock;
    if ((!feed && a[0] != kEmbGroupStitch) || u == 0)
        return r.Skip(bytes);
    r.Skip(4); // marker unit
    for (unsigned j = 1; j < u; ++j) {
        CNeedlePoint p;
        p.x = r.I16();
        p.y = r.I16();
        p.m_StitchOrFeed = feed ? kNeedleFeed : kNeedleStitch;
        p.m_Color = EmbPaletteIndex(a[1]);
        if (j == 1) {
            CNeedlePoint& target = list.empty() ? p : list.back();
            if (hasPending) {
                ApplyEmbPendingCodes(pending, target);
                hasPending = false;
            }
            if (feed) {
                if (a[2] == 0)
                    target.m_CodeFlags |= kCodeTrim;
                SetPresserLevel(target, a[4]);
            }
            if (list.empty())
                list.push_back(p);
            continue;
        }
        if (feed && a[2] == 0)
            list.back().m_CodeFlags |= kCodeTrim;
        list.push_back(p);
    }
    if (a[3] == 1 && !list.empty()) {
        DWORD& f = list.back().m_CodeFlags;
        if (!feed && a[2] == 1)
            f = (f & ~kCodeStopUpper) | kCodeStopLower;
        else
            f = (f & ~kCodeStopLower) | kCodeStopUpper;
    }
    return r.Ok();
}

// The most needle points the point-list blocks in [start, end) can give: each holds its
// points in the file, so the count never exceeds the bytes read. Reserving it keeps a
// large outline from being copied as its array grows. Counting stops at the first block
// that does not fit; reading reports it.
std::size_t CountEmbBlockPoints(std::span<const std::uint8_t> file, std::size_t start, std::size_t end)
{
    ByteReader r(file);
    r.Seek(start);
    std::size_t count = 0;
    while (r.Position() < end) {
        const std::uint8_t tag = r.U8();
        const unsigned u = r.U16();
        if (!r.Ok() || !r.Skip(static_cast<std::size_t>(u) * 4))
            break;
        if (tag == kEmbTagPointList && u > 1)
            count += u - 1;
    }
    return count;
}

// The stitch data's blocks read into points (the array, or a tally of what it would hold).
template <class Points>
short ReadStitchBlocks(std::span<const std::uint8_t> file, std::size_t start, std::size_t size,
                       int maxAbsTension, Points& points, EmbPendingCodes* leftover, bool* hasLeftover,
                       const std::atomic<bool>* stop)
{
    if (hasLeftover)
        *hasLeftover = false;
    if (start > file.size() || size > file.size() - start)
        return kEmbErrorIncorrect;
    const std::size_t end = start + size;
    // Every block lies within the outline's own bytes.
    ByteReader r(file.first(end));
    r.Seek(start);
    if constexpr (std::is_same_v<Points, CNeedlePointArray>)
        points.reserve(CountEmbBlockPoints(file.first(end), start, end));
    EmbPendingCodes pending;
    bool hasPending = false;
    std::array<std::uint8_t, 8> group{};
    short bits = 0;
    while (r.Position() < end) {
        if (stop && stop->load(std::memory_order_relaxed))
            return kEmbReadStopped;
        const std::uint8_t tag = r.U8();
        const unsigned u = r.U16();
        if (!r.Ok())
            return kEmbErrorIncorrect;
        const std::size_t bytes = static_cast<std::size_t>(u) * 4;
        bool ok = true;
        if (tag == 0 || tag == 15) {
            ok = r.Skip(bytes);
        } else if (tag == kEmbTagPointList) {
            ok = ReadEmbPointBlock(r, group, u, pending, hasPending, points, bits);
        } else if (tag == 9) {
            ok = r.Skip(bytes);
            bits |= kEmbWarnRunArc;
        } else if (tag >= 10 && tag <= 13) {
            ok = r.Skip(bytes);
            bits |= kEmbWarnBlock;
        } else if (tag == kEmbTagAttributes) {
            std::array<std::uint8_t, 8> a{};
            const std::size_t take = u >= 2 ? 8 : bytes;
            ok = r.CanRead(bytes) && r.ReadBytes(std::span(a.data(), take)) && r.Skip(bytes - take);
            const bool code = a[1] == 0 && ((a[0] >= 1 && a[0] <= 6) || a[0] == kCodeGeneralRecord);
            if (code) {
                AddEmbCodeRecord(a, maxAbsTension, pending);
                hasPending = true;
            } else {
                group = a;
            }
        } else {
            return kEmbErrorIncorrect;
        }
        if (!ok || !r.Ok())
            return kEmbErrorIncorrect;
    }
    if (hasPending) {
        if (!points.empty()) {
            ApplyEmbPendingCodes(pending, points.back());
        } else if (leftover && hasLeftover) {
            *leftover = pending;
            *hasLeftover = true;
        }
    }
    return bits;
}

// Tallies what a record's stitch data holds as ReadEmbStitchData would store it. Codes
// land on the last point, which counts nothing: a scratch point stands for it.
class TalliedPoints
{
public:
    explicit TalliedPoints(EmbStitchTally& tally) : m_Tally(tally) {}
    bool empty() const { return m_Tally.points == 0; }
    CNeedlePoint& back() { return m_Scratch; }
    void push_back(const CNeedlePoint& point)
    {
        if (m_Tally.points == 0)
            m_Tally.first = point;
        else if (m_Tally.points == 1)
            m_Tally.second = point;
        m_Tally.runs.Add(point.m_Color);
        ++m_Tally.points;
    }

private:
    EmbStitchTally& m_Tally;
    CNeedlePoint m_Scratch;
};

} // namespace

short ReadEmbStitchData(std::span<const std::uint8_t> file, std::size_t start, std::size_t size,
                        int maxAbsTension, CNeedlePointArray& points, EmbPendingCodes* leftover,
                        bool* hasLeftover, const std::atomic<bool>* stop)
{
    points.clear();
    return ReadStitchBlocks(file, start, size, maxAbsTension, points, leftover, hasLeftover, stop);
}

short TallyEmbStitchData(std::span<const std::uint8_t> file, std::size_t start, std::size_t size,
                         EmbStitchTally& tally, const std::atomic<bool>* stop)
{
    tally = EmbStitchTally{};
    TalliedPoints points(tally);
    return ReadStitchBlocks(file, start, size, 0, points, nullptr, nullptr, stop);
}
