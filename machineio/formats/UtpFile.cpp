/*
 * Converts a sewing program between records in memory and the bytes of a UTP file, a header
 * followed by typed blocks. Reading checks the header, looks up each block by type and decodes the
 * stitch block last, because that step uses the pitch, attribute and zigzag settings the other
 * blocks supply. Writing goes the other way: the records are rescaled, marked and packed into
 * 16-bit command words, then wrapped in blocks with a check value and extents. Encoding changes
 * the held records and, for the zigzag type, the held attribute in place, so after a write they
 * are in file form and no longer as they were set.
 */
#include "machineio/formats/UtpFile.h"

#include "machineio/formats/MachineDataFiles.h"
#include "model/SafeConvert.h"
#include "platform/ByteBuffer.h"
#include "platform/TextCodec.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <random>

namespace {

constexpr int kTrim = 1700;
constexpr int kStopLower = 1101;
constexpr int kStopUpper = 1102;
// GatherOptions folds these three codes into one kOption1 record whose value holds bits 1, 2 and
// 4; DecodeFunctionRecord splits it again.
constexpr int kOption1 = 400;
constexpr int kOption2 = 500;
constexpr int kOption3 = 600;

bool IsFeed(const stStitchData& r)
{
    return r.code == kStitchCodeFeed;
}
bool IsStitch(const stStitchData& r)
{
    return r.code == kStitchCodeStitch;
}
bool IsMove(const stStitchData& r)
{
    return IsFeed(r) || IsStitch(r);
}
// A move in the sense of the feed marks: stitch, feed or end.
bool IsMoveOrEnd(const stStitchData& r)
{
    return IsMove(r) || r.code == kStitchCodeEnd;
}
bool IsOption(const stStitchData& r)
{
    return r.code == kOption1 || r.code == kOption2 || r.code == kOption3;
}

// code and value are cut to the 16 bits of their fields, so a value of 40000 is kept as -25536.
stStitchData Record(int code, std::int32_t dx = 0, std::int32_t dy = 0, int value = 0)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    r.dx = dx;
    r.dy = dy;
    r.value = static_cast<std::int16_t>(value);
    return r;
}

std::int32_t Saturate(std::int64_t v)
{
    return SaturateToInt(v);
}

// Negated in 64 bits, since the smallest 32-bit number has no positive counterpart in 32 bits.
std::int32_t Negate(std::int32_t v)
{
    return Saturate(-static_cast<std::int64_t>(v));
}

// Scales the moves by a / b, rounding each half away from zero and carrying what the
// rounding left to the next move of the same axis; a value between -1 and 0 gives 0.
void ScaleMovesCarried(CStitchDataArray& records, double a, double b)
{
    // Each axis has its own remainder. At a scale of 0.5 the steps 1, 1, 1 become 1, 0, 1: the
    // first 0.5 rounds up and leaves -0.5, which brings the second to 0. The path therefore stays
    // within rounding distance of its true position however many moves it has.
    double remainderX = 0.0;
    double remainderY = 0.0;
    const auto scale = [&](std::int32_t& value, double& remainder) {
        const double x = static_cast<double>(value) * a / b + remainder;
        const double t = std::trunc(x) < 0 ? x - 0.5 : x + 0.5;
        value = TruncToInt(t);
        remainder = x - static_cast<double>(value);
    };
    for (stStitchData& r : records) {
        if (!IsMove(r))
            continue;
        scale(r.dx, remainderX);
        scale(r.dy, remainderY);
    }
}

// p x 100 / w rounded to the nearest integer, halves away from zero (w > 0).
std::int64_t Percent(std::int64_t p, std::int64_t w)
{
    // The division drops the fraction and the remainder decides the rounding: p = -1 and w = 8
    // give -100 / 8 = -12 with remainder -4, and twice 4 reaches 8, so the result is -13.
    const std::int64_t n = p * 100;
    std::int64_t q = n / w;
    const std::int64_t r = n % w;
    if (2 * (r < 0 ? -r : r) >= w)
        q += n < 0 ? -1 : 1;
    return q;
}

// Feed marks: a 700 after each feed with no trim since the previous move; then,
// within one jump of several feeds, only the first trim stays.
CStitchDataArray MarkFeeds(const CStitchDataArray& in)
{
    // The two passes leave what ParseStitchBlock needs to restore the trims. In trim, feed, trim,
    // feed the second trim is dropped, but its feed has already been passed without a 700, so the
    // reader puts a trim back before it. Dropping trims before setting the marks would lose that.
    CStitchDataArray marked;
    marked.reserve(in.size() + in.size() / 2);
    bool trim = false;
    for (const stStitchData& r : in) {
        marked.push_back(r);
        if (r.code == kTrim)
            trim = true;
        if (!IsMoveOrEnd(r))
            continue;
        if (IsFeed(r) && !trim)
            marked.push_back(Record(kUtpCodeBaste));
        trim = false;
    }

    // Whether the next move after each index is a feed, looking past function records.
    std::vector<bool> nextMoveIsFeed(marked.size(), false);
    bool nextFeed = false;
    // Walks backwards and stores the state before looking at the record itself, so each entry
    // tells about what follows it. A trim whose next move is a stitch is thereby kept in the pass
    // below.
    for (std::size_t i = marked.size(); i-- > 0;) {
        nextMoveIsFeed[i] = nextFeed;
        if (IsMoveOrEnd(marked[i]))
            nextFeed = IsFeed(marked[i]);
    }
    CStitchDataArray out;
    out.reserve(marked.size());
    // kept says that the current jump already has its trim, and drop applies this to the records
    // after it. A stitch or a 700 ends the jump and clears both.
    bool drop = false;
    bool kept = false;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        const stStitchData& r = marked[i];
        if (r.code == kTrim && nextMoveIsFeed[i]) {
            if (drop)
                continue;
            kept = true;
        }
        out.push_back(r);
        if (IsStitch(r) || r.code == kUtpCodeBaste)
            drop = kept = false;
        else
            drop = kept;
    }
    return out;
}

// A program whose last run ends in a stitch gets a trim before its end, or before
// the stop-needle records after its last stitch. A stop needle between stitches of
// that run is not a closing one: a trim there would cut the thread while sewing.
void AddClosingTrim(CStitchDataArray& records)
{
    if (records.size() < 2 || records.back().code != kStitchCodeEnd)
        return;
    bool stitchPassed = false;
    std::optional<std::size_t> earliestStop;
    // Goes back from the record before the end until a feed or a trim closes the run. Stop records
    // count only until the first stitch is met, which leaves the earliest of those after the last
    // stitch.
    for (std::size_t j = records.size() - 1; j-- > 0;) {
        const stStitchData& r = records[j];
        if (IsFeed(r) || r.code == kTrim)
            break;
        if (IsStitch(r))
            stitchPassed = true;
        else if (!stitchPassed && (r.code == kStopLower || r.code == kStopUpper))
            earliestStop = j;
    }
    if (!stitchPassed)
        return;
    // With stitch, 1101, end the trim goes in at index 1, giving stitch, trim, 1101, end; without
    // such a stop it goes right before the end.
    const std::size_t at = earliestStop ? *earliestStop : records.size() - 1;
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), Record(kTrim));
}

void RemoveRecords(CStitchDataArray& records, bool (*remove)(const stStitchData&))
{
    records.erase(std::remove_if(records.begin(), records.end(), remove), records.end());
}

// EncodeFunctionRecord names none of these codes, so they are taken out before the words are made.
bool IsStreamOnlyCode(const stStitchData& r)
{
    return (r.code >= 101 && r.code <= 109) || r.code == 200 || r.code == 1301 || r.code == 1302;
}

// A level code equal to the one last kept of its group says nothing new.
void RemoveRepeatedLevels(CStitchDataArray& records)
{
    // The starting values count as already in force, so a leading 308, 808 or 1810 is dropped. For
    // example 308, 305, 305, 308 leaves 305, 308.
    int deceleration = 308;
    int presser = 808;
    int tension = 1810;
    CStitchDataArray out;
    out.reserve(records.size());
    for (const stStitchData& r : records) {
        int* last = nullptr;
        if (r.code >= 301 && r.code <= 308)
            last = &deceleration;
        else if (r.code >= 801 && r.code <= 808)
            last = &presser;
        else if (r.code >= 1801 && r.code <= 1810)
            last = &tension;
        if (last) {
            if (*last == r.code)
                continue;
            *last = r.code;
        }
        out.push_back(r);
    }
    records = std::move(out);
}

// Takes option codes only: whatever is neither 400 nor 500 gives 4.
int OptionBit(int code)
{
    return code == kOption1 ? 1 : code == kOption2 ? 2 : 4;
}

// Options before one move become one 400 record with their mask; options after the
// last move keep their own codes.
void GatherOptions(CStitchDataArray& records)
{
    // Records are marked here and dropped in one go at the end, because erasing at once would
    // shift the indices held in first and later. Options 400 and 600 before a stitch become one
    // 400 with value 1 + 4 = 5.
    std::vector<bool> remove(records.size(), false);
    std::optional<std::size_t> first;
    std::vector<std::size_t> later;
    int mask = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        stStitchData& r = records[i];
        if (IsOption(r)) {
            if (!first)
                first = i;
            else
                later.push_back(i);
            mask |= OptionBit(r.code);
            continue;
        }
        // The end record closes a group like a move. A group that meets neither is not folded,
        // which leaves its records and codes as they were.
        if (!IsMoveOrEnd(r) || !first)
            continue;
        records[*first].code = kOption1;
        records[*first].value = static_cast<std::int16_t>(mask);
        for (std::size_t j : later)
            remove[j] = true;
        first.reset();
        later.clear();
        mask = 0;
    }
    CStitchDataArray out;
    out.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!remove[i])
            out.push_back(records[i]);
    records = std::move(out);
}

// Writes a move as up to four words, x before y, each axis as a multiple of 256 and a rest. The
// first word has the first kind and the others the next kind, which is how DecodeCommand finds
// where a command ends. An axis of 0 takes no word.
bool EncodeMove(const stStitchData& r, std::uint16_t first, std::uint16_t next,
                std::vector<std::uint16_t>& words)
{
    const std::int64_t dx = r.dx;
    const std::int64_t dy = r.dy;
    const auto magnitude = [](std::int64_t v) { return v < 0 ? -v : v; };
    // The multiple of 256 has one byte, so 65535 is the longest step an axis can hold. This is
    // tested before a word is added, so a refused move leaves words as they were.
    if (magnitude(dx) >= 65536 || magnitude(dy) >= 65536)
        return false;
    bool firstWord = true;
    const auto put = [&](std::uint16_t word) {
        words.push_back(static_cast<std::uint16_t>((firstWord ? first : next) | word));
        firstWord = false;
    };
    const auto axis = [&](std::int64_t d, std::uint16_t axisBits) {
        if (d == 0)
            return;
        const std::int64_t m = magnitude(d);
        const std::uint16_t bits = static_cast<std::uint16_t>(axisBits | (d < 0 ? kUtpNegative : 0));
        // A step of -600 gives two words with the sign bit: 2 times 256, then 88. A step of 512
        // needs only the first.
        if (m >= 256) {
            put(static_cast<std::uint16_t>(bits | kUtpTimes256 | (m / 256)));
            if (m % 256 != 0)
                put(static_cast<std::uint16_t>(bits | (m % 256)));
        } else {
            put(static_cast<std::uint16_t>(bits | m));
        }
    };
    axis(dx, 0);
    axis(dy, kUtpAxisY);
    return true;
}

// Negative values keep their two's complement byte: -5 gives 0xFB, which the reader of a signed
// byte turns back into -5.
std::uint16_t LowByte(int value)
{
    return static_cast<std::uint16_t>(value & 0xFF);
}

// True for 1611, 1621, 1631, 1641 and 1651; the matching off codes are one higher. The tens digit
// is the trigger's group, which the command word does not carry.
bool IsTriggerOn(int code)
{
    return code >= 1611 && code <= 1651 && (code - 1611) % 10 == 0;
}
bool IsTriggerOff(int code)
{
    return code >= 1612 && code <= 1652 && (code - 1612) % 10 == 0;
}

// High byte first. The caller makes sure that i + 1 is still inside data.
std::uint16_t Word(std::span<const std::uint8_t> data, std::size_t i)
{
    return static_cast<std::uint16_t>((data[i] << 8) | data[i + 1]);
}

// The id depends on the clock's second alone and lies between 0 and 32767.
std::uint32_t FreshFileId()
{
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    return generator() % 32768;
}

// The length in the head counts the data without the head itself, as FindBlock expects when it
// steps from block to block.
void PutBlock(ByteWriter& out, std::uint16_t type, std::span<const std::uint8_t> data)
{
    out.U8(kUtpBlockMarker0);
    out.U8(kUtpBlockMarker1);
    out.U32BE(static_cast<std::uint32_t>(data.size()));
    out.U16BE(type);
    out.U32BE(0);
    out.Bytes(data);
}

// Goes through an unsigned type so that negative numbers keep their two's complement bits: -3
// becomes 0xFFFD. Higher bits are cut off.
std::uint16_t Low16(std::int64_t v)
{
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFF);
}

// The getters of optional blocks: false, leaving out untouched, when the block is absent.
template <class T> bool CopyIfPresent(const std::optional<T>& block, T& out)
{
    if (!block)
        return false;
    out = *block;
    return true;
}

} // namespace

CUTPIdentity::CUTPIdentity() : m_fileId(FreshFileId()) {}

CUTPFileChidoriParameter::CUTPFileChidoriParameter() : CUTPFileChidoriParameter(kDefaultZigzagSettings) {}

CUTPFileChidoriParameter::CUTPFileChidoriParameter(const ZigzagSettings& settings)
{
    for (std::size_t i = 0; i < settings.size(); ++i)
        m_values[i] = settings[i];
}

ZigzagSettings& CUTPFileChidoriParameter::PackZigzagParameterBytes(ZigzagSettings& target) const
{
    // Keeps the low byte of each value and reads it as signed, so a value of 200 comes out as -56.
    for (std::size_t i = 0; i < target.size(); ++i)
        target[i] = static_cast<std::int8_t>(m_values[i] & 0xFF);
    return target;
}

CUTPFile::CUTPFile() = default;

// ParseFile starts here, so a block the new file lacks does not keep its old content. The pitch
// falls back to the file's own unit. The identity is not touched.
void CUTPFile::Clear()
{
    m_dPitchX = m_dPitchY = kUtpFileUnit;
    m_attribute.reset();
    m_stitches.clear();
    m_comment.reset();
    m_date = UtpDateTime{};
    m_chidori.reset();
}

void CUTPFile::GetPitch(double& x, double& y) const
{
    x = m_dPitchX;
    y = m_dPitchY;
}

void CUTPFile::SetPitch(double x, double y)
{
    m_dPitchX = x;
    m_dPitchY = y;
}

bool CUTPFile::GetAttribute(CUTPFileAttribute& attribute) const
{
    return CopyIfPresent(m_attribute, attribute);
}

void CUTPFile::SetAttribute(const CUTPFileAttribute& attribute)
{
    m_attribute = attribute;
}

bool CUTPFile::GetComment(QString& comment) const
{
    return CopyIfPresent(m_comment, comment);
}

void CUTPFile::SetComment(const QString& comment)
{
    m_comment = comment;
}

bool CUTPFile::GetStitchData(CStitchDataArray& records) const
{
    // An empty list counts as no stitch data, and the caller's records are then left alone.
    if (m_stitches.empty())
        return false;
    records = m_stitches;
    return true;
}

void CUTPFile::SetStitchData(const CStitchDataArray& records)
{
    m_stitches = records;
}

bool CUTPFile::GetChidoriParameter(CUTPFileChidoriParameter& parameter) const
{
    return CopyIfPresent(m_chidori, parameter);
}

void CUTPFile::SetChidoriParameter(const CUTPFileChidoriParameter& parameter)
{
    m_chidori = parameter;
}

bool CUTPFile::GetDateTime(UtpDateTime& date) const
{
    // Unlike the getters of the optional blocks, this one fills date in any case; the result tells
    // whether its year is set.
    date = m_date;
    return m_date.year >= 1;
}

// fallback stands in while there is no zigzag block. index is not checked and must lie within the
// block's values.
int CUTPFile::ZigzagSetting(int index, int fallback) const
{
    return m_chidori ? m_chidori->m_values[static_cast<std::size_t>(index)] : fallback;
}

bool CUTPFile::GetZigzagStepLengths(int& stitchStep, int& feedStep) const
{
    const int length = ZigzagSetting(kZigzagStitchLength, 5);
    const int pitch = ZigzagSetting(kZigzagCondensedPitch, 5);
    const int width = ZigzagSetting(kZigzagWidth, 50);
    if (width == 0) {
        // A zigzag of no width has no step in its units.
        stitchStep = feedStep = 0;
        return false;
    }
    // Lengths are in tenths and one step unit is a thousandth of the width setting. The fallbacks
    // 5 and 50 give 0.5 / 0.05 = 10; with a width of 30 the result 16.67 is cut to 16.
    stitchStep = TruncToInt((length / 10.0) / (width / 1000.0));
    feedStep = TruncToInt((pitch / 10.0) / (width / 1000.0));
    return true;
}

// Walks the chain of blocks from behind the file header and copies the first one of the wanted
// type, head included. Cut means that the block was found but runs past the end of the file, which
// the caller treats as damage, while NotFound is normal for an optional block.
UtpBlockSearch CUTPFile::FindBlock(std::uint16_t type, std::span<const std::uint8_t> image,
                                   std::vector<std::uint8_t>& block)
{
    std::size_t pos = kUtpHeaderSize;
    // Written as a subtraction after the test of pos, so neither side can wrap. Each turn moves on
    // by at least a block head, so the walk ends.
    while (pos < image.size() && image.size() - pos >= kUtpBlockHeadSize) {
        ByteReader head(image.subspan(pos, kUtpBlockHeadSize));
        const std::uint8_t marker0 = head.U8();
        const std::uint8_t marker1 = head.U8();
        const std::uint32_t length = head.U32BE();
        const std::uint16_t blockType = head.U16BE();
        const std::size_t present = image.size() - pos - kUtpBlockHeadSize;
        if (marker0 == kUtpBlockMarker0 && marker1 == kUtpBlockMarker1 && blockType == type) {
            // The length is the file's word: checked against what is there before copying.
            if (length > present)
                return UtpBlockSearch::Cut;
            const auto whole = image.subspan(pos, kUtpBlockHeadSize + length);
            block.assign(whole.begin(), whole.end());
            return UtpBlockSearch::Found;
        }
        // A block of another type that claims more than is left ends the search, since no next
        // head can be located behind it.
        if (length > present)
            break;
        pos += kUtpBlockHeadSize + length;
    }
    return UtpBlockSearch::NotFound;
}

bool CUTPFile::EncodeStitch(const stStitchData& record, std::vector<std::uint16_t>& words)
{
    return EncodeMove(record, kUtpStitchFirst, kUtpStitchNext, words);
}

bool CUTPFile::EncodeFeed(const stStitchData& record, std::vector<std::uint16_t>& words)
{
    return EncodeMove(record, kUtpFeedFirst, kUtpFeedNext, words);
}

void CUTPFile::EncodeFunctionRecord(const stStitchData& record, std::vector<std::uint16_t>& words)
{
    const int code = record.code;
    // A function's value is the low 16 bits of the record's value field, signed: a
    // negative tension is one word, its low byte, never a second word.
    const int value = static_cast<std::int16_t>(record.value);
    const auto put = [&](int group, int byte) {
        words.push_back(static_cast<std::uint16_t>(kUtpFunctionFirst | (group << 8) | (byte & 0xFF)));
    };
    if (code == 2100) {
        put(0x0E, LowByte(value));
    } else if (code == 1811) {
        // A value of 300 is 0x012C: the first word carries 0x2C and a following word 0x01, and
        // reading gives 44 + 256 = 300. Values up to 255 take one word.
        put(0x0F, LowByte(value));
        if (value >= 255 && (value >> 8) != 0)
            words.push_back(static_cast<std::uint16_t>(kUtpFunctionNext | 0x0F00 | LowByte(value >> 8)));
    } else if (code == 1900) {
        put(0x10, LowByte(value));
    } else if (code >= 1801 && code <= 1810) {
        // The highest level, 1810, is written as 0 and 1801 to 1809 as 1 to 9. The 800 and 300
        // groups below treat 808 and 308 the same way.
        put(0x11, code == 1810 ? 0 : code - 1800);
    } else if (code == kUtpCodeZigzagFeed) {
        put(0x12, 0);
    } else if (IsTriggerOn(code)) {
        // Bit 0x40 tells on from off and the low six bits hold the value, so 70 is written as 6.
        put(0x13, 0x40 + (value & 63));
    } else if (IsTriggerOff(code)) {
        put(0x13, value & 63);
    } else if (code == kUtpCodeBaste) {
        put(0x14, 0);
    } else if (code >= 801 && code <= 808) {
        put(0x1A, code == 808 ? 0 : code - 800);
    } else if (code >= 301 && code <= 308) {
        put(0x1B, code == 308 ? 0 : code - 300);
    } else if (code == kOption1) {
        put(0x1C, LowByte(value));
    } else if (code == kTrim) {
        put(0x1D, 0);
    } else if (code == kStopLower || code == kStopUpper) {
        put(0x1E, code == kStopLower ? 1 : 0);
    } else if (code == kStitchCodeEnd) {
        put(0x1F, 0);
    } else {
        // A code the machines have no word for.
        words.push_back(kUtpFunctionFirst);
    }
}

// The inverse of EncodeFunctionRecord, for a command of at least one word. A group without a case
// adds no record. The end group does not arrive here, because DecodeCommand handles it first.
void CUTPFile::DecodeFunctionRecord(std::span<const std::uint16_t> command, CStitchDataArray& out)
{
    const std::uint16_t first = command[0];
    const int group = (first >> 8) & 0x1F;
    const int byte = first & 0xFF;
    switch (group) {
    case 0x0E:
        // A byte outside 2 to 28 is read as 2.
        out.push_back(Record(2100, 0, 0, byte >= 2 && byte <= 28 ? byte : 2));
        break;
    case 0x0F: {
        const int high = command.size() > 1 ? (command[1] & 0xFF) : 0;
        out.push_back(Record(1811, 0, 0, byte + 256 * high));
        break;
    }
    case 0x10:
        out.push_back(Record(1900, 0, 0, static_cast<std::int8_t>(byte)));
        break;
    case 0x11:
        out.push_back(Record(byte == 0 ? 1810 : byte <= 9 ? 1800 + byte : 0));
        break;
    case 0x12:
        out.push_back(Record(kUtpCodeZigzagFeed));
        break;
    case 0x13: {
        const bool on = (byte & 0x40) != 0;
        int value = byte & 63;
        if (value == 0)
            value = 1;
        // Groups come from the order of appearance; the machines know five.
        const int trigger = m_wTriggerCounter;
        // Held at its largest value, because wrapping round would bring it back into the range of
        // valid groups.
        if (m_wTriggerCounter < std::numeric_limits<std::uint16_t>::max())
            ++m_wTriggerCounter;
        // The group sets the tens: for trigger 2 an on word gives 1601 + 20 = 1621 and an off word
        // 1622. From the sixth on the record has code 0.
        if (trigger <= 5)
            out.push_back(Record((on ? 1601 : 1602) + 10 * trigger, 0, 0, value));
        else
            out.push_back(Record(0));
        break;
    }
    case 0x14:
        out.push_back(Record(kUtpCodeBaste));
        break;
    case 0x1A:
        out.push_back(Record((byte & 7) == 0 ? 808 : 800 + (byte & 7)));
        break;
    case 0x1B:
        out.push_back(Record((byte & 7) == 0 ? 308 : 300 + (byte & 7)));
        break;
    case 0x1C:
        // One word can give several records: a mask of 5 yields 400 and then 600.
        if (byte & 1)
            out.push_back(Record(kOption1));
        if (byte & 2)
            out.push_back(Record(kOption2));
        if (byte & 4)
            out.push_back(Record(kOption3));
        break;
    case 0x1D:
        out.push_back(Record(kTrim));
        break;
    case 0x1E:
        out.push_back(Record((byte & 1) ? kStopLower : kStopUpper));
        break;
    default:
        break;
    }
}

// Decodes the command that starts at pos, which must be inside words, and returns the position
// after it. That is at least pos + 1 even for a word that starts no command, so the caller's loop
// moves forward on any input.
std::size_t CUTPFile::DecodeCommand(std::span<const std::uint16_t> words, std::size_t pos,
                                    CStitchDataArray& out, bool& end)
{
    end = false;
    const std::uint16_t kind = words[pos] & kUtpKindMask;
    std::uint16_t next = 0;
    if (kind == kUtpFeedFirst)
        next = kUtpFeedNext;
    else if (kind == kUtpStitchFirst)
        next = kUtpStitchNext;
    else if (kind == kUtpFunctionFirst)
        next = kUtpFunctionNext;
    else
        return pos + 1; // a following word without its first word, or kind 100 or 101
    std::size_t after = pos + 1;
    // A command reaches as far as the words of its own following kind; a word of any other kind
    // starts something new.
    while (after < words.size() && (words[after] & kUtpKindMask) == next)
        ++after;
    const std::span<const std::uint16_t> command = words.subspan(pos, after - pos);
    if (kind == kUtpFunctionFirst) {
        if (((command[0] >> 8) & 0x1F) == 0x1F) {
            end = true;
            out.push_back(Record(kStitchCodeEnd));
        } else {
            DecodeFunctionRecord(command, out);
        }
        return after;
    }
    // Sums in 64 bits: a file may hold any number of following words.
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    for (std::uint16_t w : command) {
        // The inverse of EncodeMove: negative words of 2 times 256 and 88 add up to -600. Words of
        // one axis are summed, and a word whose axis bits are neither x nor y adds nothing.
        std::int64_t part = (w & 0xFF) * ((w & kUtpTimes256) ? 256 : 1);
        if (w & kUtpNegative)
            part = -part;
        if ((w & kUtpAxisMask) == 0)
            dx += part;
        else if ((w & kUtpAxisMask) == kUtpAxisY)
            dy += part;
    }
    out.push_back(
        Record(kind == kUtpFeedFirst ? kStitchCodeFeed : kStitchCodeStitch, Saturate(dx), Saturate(dy)));
    return after;
}

// Rewrites m_stitches step by step into file form, then packs it into big-endian words. The order
// matters: moves are rescaled before percentages are taken, and the y axis is turned only after
// the zigzag step has set its own y values. On false the list may already be changed.
bool CUTPFile::EncodeStitchData(int type, std::vector<std::uint8_t>& data, std::uint16_t& checkValue)
{
    CStitchDataArray& list = m_stitches;
    // 1. Moves into 0.05 mm units.
    ScaleMovesCarried(list, m_dPitchX, kUtpFileUnit);
    // 2., 3. Feed marks and the closing trim.
    list = MarkFeeds(list);
    AddClosingTrim(list);

    // 4. The zigzag form: x as percent of the path's width, y in fixed steps.
    if (type == kUtpTypeZigzag) {
        // The zigzag form has no room for trims, levels or 700 marks; feeds get their own mark
        // further down.
        RemoveRecords(list, [](const stStitchData& r) { return !IsMoveOrEnd(r); });
        int stitchStep = 0;
        int feedStep = 0;
        if (!GetZigzagStepLengths(stitchStep, feedStep))
            return false;
        // The start point in percent is stored here, and BuildFile reads it back from the
        // attribute.
        if (!m_attribute)
            m_attribute = CUTPFileAttribute{};
        // The start is kept in record units; the moves are in file units by now.
        const std::int64_t start = TruncToInt(m_attribute->m_startX * m_dPitchX / kUtpFileUnit);
        std::int64_t x = start;
        std::int64_t smallest = x;
        std::int64_t largest = x;
        for (const stStitchData& r : list) {
            if (!IsMove(r))
                continue;
            x += r.dx;
            smallest = std::min(smallest, x);
            largest = std::max(largest, x);
        }
        const std::int64_t centre = (smallest + largest) / 2;
        const std::int64_t width = largest - smallest;
        // Without any sideways extent there is nothing to take a percentage of.
        if (width == 0)
            return false;
        std::int64_t p = start - centre;
        std::int64_t previous = Percent(p, width);
        const std::int64_t p0 = previous;
        std::int64_t sum = 0;
        for (stStitchData& r : list) {
            if (!IsMove(r))
                continue;
            p += r.dx;
            // Positions are rounded, not steps, and each step is the difference of two rounded
            // positions. A path of three steps of 1 has a width of 3 and a centre of 1, so it
            // passes -33, 0, 33 and 67: the steps are 33, 33 and 34 and add up to exactly 100.
            const std::int64_t rounded = Percent(p, width);
            r.dx = Saturate(rounded - previous);
            r.dy = IsStitch(r) ? stitchStep : feedStep;
            sum += r.dx;
            previous = rounded;
        }
        m_attribute->m_startX = static_cast<std::int16_t>(p0);
        m_attribute->m_startY = 0;
        // A last feed that brings the path back to its start can be worked out from the other
        // moves. It is left out, and a mark at the very front tells the reader to rebuild it.
        if (list.size() >= 2 && IsFeed(list[list.size() - 2]) && sum == 0) {
            list.erase(list.end() - 2);
            list.insert(list.begin(), Record(kUtpCodeZigzagFeed));
        }
        CStitchDataArray zigzag;
        zigzag.reserve(list.size() * 2);
        for (const stStitchData& r : list) {
            if (IsFeed(r)) {
                // A feed is written as a stitch with the mark behind it; ParseStitchBlock turns
                // the stitch before a mark back into a feed.
                zigzag.push_back(Record(kStitchCodeStitch, r.dx, r.dy));
                zigzag.push_back(Record(kUtpCodeZigzagFeed));
            } else if (IsStitch(r) || r.code == kStitchCodeEnd || r.code == kUtpCodeZigzagFeed) {
                zigzag.push_back(r);
            }
        }
        list = std::move(zigzag);
    }

    // 5. to 8.
    RemoveRecords(list, IsStreamOnlyCode);
    RemoveRepeatedLevels(list);
    // The file's y axis points the other way; ParseStitchBlock turns it back.
    for (stStitchData& r : list)
        r.dy = Negate(r.dy);
    GatherOptions(list);

    // 9. Command words.
    std::vector<std::uint16_t> words;
    words.reserve(list.size() * 2);
    for (const stStitchData& r : list) {
        if (IsStitch(r)) {
            if (!EncodeStitch(r, words))
                return false;
        } else if (IsFeed(r)) {
            if (!EncodeFeed(r, words))
                return false;
        } else {
            EncodeFunctionRecord(r, words);
        }
    }
    // 10. The check value makes the words add up to 0.
    std::uint16_t sum = 0;
    data.clear();
    data.reserve(words.size() * 2);
    for (std::uint16_t w : words) {
        sum = static_cast<std::uint16_t>(sum + w);
        data.push_back(static_cast<std::uint8_t>(w >> 8));
        data.push_back(static_cast<std::uint8_t>(w & 0xFF));
    }
    // The sum is kept modulo 65536: a sum of 0x1234 gives 0xEDCC, and a sum of 0 gives 0.
    checkValue = static_cast<std::uint16_t>(0x10000 - sum);
    return true;
}

// Undoes the steps of EncodeStitchData in reverse. The zigzag settings, pitch and attribute must
// already be in place, since the closing feed, the scale and the extents are taken from them.
void CUTPFile::ParseStitchBlock(int type, std::span<const std::uint8_t> data)
{
    // 1. Commands up to the end word.
    m_stitches.clear();
    std::vector<std::uint16_t> words;
    words.reserve(data.size() / 2);
    // A last odd byte makes no word and is ignored.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        words.push_back(Word(data, i));
    CStitchDataArray decoded;
    for (std::size_t pos = 0; pos < words.size();) {
        bool end = false;
        pos = DecodeCommand(words, pos, decoded, end);
        if (end)
            break;
    }
    words = std::vector<std::uint16_t>();
    // 2. Back to the records' y axis.
    for (stStitchData& r : decoded)
        r.dy = Negate(r.dy);

    // 3. Feed marks: a feed without its 700 mark was trimmed.
    std::vector<bool> marked(decoded.size(), false);
    bool markSeen = false;
    // Going backwards, a mark belongs to the nearest move before it, because the writer puts each
    // 700 after its feed.
    for (std::size_t i = decoded.size(); i-- > 0;) {
        if (decoded[i].code == kUtpCodeBaste)
            markSeen = true;
        else if (IsMoveOrEnd(decoded[i])) {
            marked[i] = markSeen;
            markSeen = false;
        }
    }
    CStitchDataArray list;
    list.reserve(decoded.size() + decoded.size() / 2);
    bool trim = false;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const stStitchData& r = decoded[i];
        if (r.code == kUtpCodeBaste)
            continue;
        if (r.code == kTrim)
            trim = true;
        // A trim that is still there since the previous move is not doubled. The marks themselves
        // have done their work here and are not copied.
        if (IsFeed(r) && !marked[i] && !trim)
            list.push_back(Record(kTrim));
        list.push_back(r);
        if (IsMoveOrEnd(r))
            trim = false;
    }
    // What the steps before made is let go before the steps after make their copies.
    decoded = CStitchDataArray();
    marked = std::vector<bool>();

    // 4. Zigzag feed marks.
    if (!list.empty() && list.front().code == kUtpCodeZigzagFeed) {
        list.erase(list.begin());
        // The front mark stands for a feed back to the start, so its x is the negated sum of the
        // other moves: steps that add up to 40 need a closing -40.
        std::int64_t sum = 0;
        for (const stStitchData& r : list)
            if (IsMove(r))
                sum += r.dx;
        int stitchStep = 0;
        int feedStep = 0;
        GetZigzagStepLengths(stitchStep, feedStep);
        CStitchDataArray closed;
        closed.reserve(list.size() + 1);
        for (const stStitchData& r : list) {
            if (r.code == kStitchCodeEnd)
                closed.push_back(Record(kStitchCodeFeed, Saturate(-sum), feedStep));
            closed.push_back(r);
        }
        list = std::move(closed);
    }
    CStitchDataArray unmarked;
    unmarked.reserve(list.size());
    // Indices of the stitches in unmarked, used as a stack: a mark turns the latest one into a
    // feed and takes it off, so a second mark directly behind reaches the stitch before it. A mark
    // with no stitch left is simply dropped.
    std::vector<std::size_t> stitches;
    for (const stStitchData& r : list) {
        if (r.code == kUtpCodeZigzagFeed) {
            if (!stitches.empty()) {
                unmarked[stitches.back()].code = kStitchCodeFeed;
                stitches.pop_back();
            }
            continue;
        }
        if (IsStitch(r))
            stitches.push_back(unmarked.size());
        unmarked.push_back(r);
    }
    list = std::move(unmarked);

    // 5. Percent units into file units.
    if (type == kUtpTypeZigzag)
        ScaleMovesCarried(list, ZigzagSetting(kZigzagWidth, 50) / 1000.0, m_dPitchX);

    // 6. Extents over the start point and the moves.
    if (m_attribute) {
        // The extents are computed afresh from the start point and the moves and replace those
        // read from the attribute block.
        std::int64_t x = m_attribute->m_startX;
        std::int64_t y = m_attribute->m_startY;
        std::int64_t left = x, right = x, top = y, bottom = y;
        for (const stStitchData& r : list) {
            if (!IsMove(r))
                continue;
            x += r.dx;
            y += r.dy;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        m_attribute->m_left = Saturate(left);
        m_attribute->m_top = Saturate(top);
        m_attribute->m_right = Saturate(right);
        m_attribute->m_bottom = Saturate(bottom);
    }
    m_stitches = std::move(list);
}

bool CUTPFile::CheckIdentity(std::span<const std::uint8_t> image, int& status)
{
    ByteReader in(image);
    const std::uint32_t magic = in.U32BE();
    const std::uint16_t version = in.U16BE();
    const std::int16_t value = in.I16BE();
    const std::uint32_t id = in.U32BE();
    // Beyond the four fields read above, four more header bytes must be present; BuildFile writes
    // them as 0. The magic and version are tested before the value, so a foreign file is not
    // reported as too new.
    if (!in.CanRead(4) || magic != kUtpMagic || version != kUtpVersion) {
        status = kUtpNotUtpFile;
        return false;
    }
    if (value >= kUtpHeaderValueLimit) {
        status = kUtpHeaderTooNew;
        return false;
    }
    // Stored only after all checks have passed, so a refused file leaves the identity as it was.
    m_identity.m_magic = magic;
    m_identity.m_version = version;
    m_identity.m_value = value;
    m_identity.m_fileId = id;
    return true;
}

// Looks up each block from the start of the file, so their order in the file does not matter; the
// order of the calls here does. A missing block keeps the default that Clear has set, and a cut or
// short block makes the whole file fail at the end.
int CUTPFile::ParseFile(int type, std::span<const std::uint8_t> image)
{
    Clear();
    if (image.size() > kUtpLargestFile)
        return kUtpTooLarge;
    int status = kUtpOk;
    if (!CheckIdentity(image, status))
        return status;

    // The data of a block present in the file; false for a block cut short or
    // shorter than its fields.
    std::vector<std::uint8_t> block;
    std::span<const std::uint8_t> data;
    bool damaged = false;
    const auto find = [&](std::uint16_t blockType, std::size_t needed) {
        const UtpBlockSearch found = FindBlock(blockType, image, block);
        if (found == UtpBlockSearch::NotFound)
            return false;
        if (found == UtpBlockSearch::Cut || block.size() - kUtpBlockHeadSize < needed) {
            damaged = true;
            return false;
        }
        // data points into block, which the next find call may overwrite, so each block is used up
        // before the next is sought.
        data = std::span<const std::uint8_t>(block).subspan(kUtpBlockHeadSize);
        return true;
    };

    if (find(kUtpBlockPitch, 8)) {
        ByteReader in(data);
        const std::uint16_t xNum = in.U16BE();
        const std::uint16_t xDen = in.U16BE();
        const std::uint16_t yNum = in.U16BE();
        const std::uint16_t yDen = in.U16BE();
        // A pitch of 0 has no length: every later division by it would fail.
        if (xNum == 0 || xDen == 0 || yNum == 0 || yDen == 0)
            return kUtpNotUtpFile;
        // The fractions are in tenths: 500 / 1000, the pair BuildFile writes, gives 0.05.
        m_dPitchX = static_cast<double>(xNum) / xDen * 0.1;
        m_dPitchY = static_cast<double>(yNum) / yDen * 0.1;
    }
    if (find(kUtpBlockAttribute, 18)) {
        ByteReader in(data);
        CUTPFileAttribute a;
        a.m_checkValue = in.U16BE();
        a.m_startX = in.I16BE();
        // The start point's y is mirrored like the moves, so that both share the records' axis.
        a.m_startY = static_cast<std::int16_t>(-in.I16BE());
        a.m_endCode = in.U16BE();
        a.m_reserved = in.I16BE();
        a.m_right = in.I16BE();
        a.m_left = in.I16BE();
        a.m_bottom = in.I16BE();
        a.m_top = in.I16BE();
        m_attribute = a;
    }
    if (find(kUtpBlockComment, 0)) {
        const std::size_t limit = std::min(data.size(), kUtpCommentReadLimit);
        const auto text = data.first(limit);
        // The text ends at the first zero byte, or at the limit when there is none.
        const auto zero = std::find(text.begin(), text.end(), std::uint8_t{0});
        m_comment = DecodeAnsi(QByteArray(reinterpret_cast<const char*>(text.data()), zero - text.begin()));
    }
    if (find(kUtpBlockDate, 12)) {
        ByteReader in(data);
        m_date.year = in.I16BE();
        m_date.month = in.I16BE();
        m_date.day = in.I16BE();
        m_date.hour = in.I16BE();
        m_date.minute = in.I16BE();
        // Seconds are stored halved, so an odd second comes back one lower: 59 is written as 29
        // and read as 58.
        m_date.second = in.I16BE() * 2;
    }
    if (find(kUtpBlockZigzag, 26)) {
        ByteReader in(data);
        CUTPFileChidoriParameter parameter;
        for (std::int16_t& v : parameter.m_values)
            v = in.I16BE();
        m_chidori = parameter;
    }
    if (find(kUtpBlockStitches, 0))
        ParseStitchBlock(type, data);
    // Checked after all blocks have been tried; clearing keeps a half-read program from being
    // taken for a whole one.
    if (damaged) {
        Clear();
        return kUtpNotUtpFile;
    }
    return kUtpOk;
}

// A wrong extension or a file that cannot be opened leaves the held program untouched, while one
// that is too large clears it, as ParseFile does.
int CUTPFile::ReadFile(int type, const QString& path)
{
    if (!path.endsWith(QLatin1String(".sew"), Qt::CaseInsensitive))
        return kUtpNotUtpFile;
    QFile file;
    if (!OpenRegularFile(path, file))
        return kUtpCannotOpen;
    if (file.size() > static_cast<qint64>(kUtpLargestFile)) {
        Clear();
        return kUtpTooLarge;
    }
    // Read to one byte past the size: a file that grew since its size was asked is read
    // to that byte and refused when it is past the limit, never cut.
    const QByteArray bytes = file.read(file.size() + 1);
    if (file.error() != QFileDevice::NoError)
        return kUtpCannotOpen;
    const std::span<const std::uint8_t> image(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                              static_cast<std::size_t>(bytes.size()));
    return ParseFile(type, image);
}

// Builds the whole file in memory and gives image its new content only on success. The stitches
// are encoded first, because the attribute block in front of them needs their check value and
// extents.
int CUTPFile::BuildFile(int type, const UtpDateTime& now, std::vector<std::uint8_t>& image)
{
    if (m_stitches.empty())
        return kUtpWriteFailed;
    std::vector<std::uint8_t> stitchBlock;
    std::uint16_t checkValue = 0;
    if (!EncodeStitchData(type, stitchBlock, checkValue))
        return kUtpCannotEncode;

    // Taken after the encoding, which may create the attribute or change its start point for the
    // zigzag type.
    const CUTPFileAttribute attribute = m_attribute.value_or(CUTPFileAttribute{});
    std::int64_t startX = 0;
    std::int64_t startY = 0;
    // The zigzag start is already in percent. For the other types it is converted like the moves:
    // at a pitch of 0.1 a start of 20 becomes 40 units of 0.05, and y is mirrored.
    if (type == kUtpTypeZigzag) {
        startX = attribute.m_startX;
    } else {
        startX = TruncToInt(attribute.m_startX * m_dPitchX / kUtpFileUnit);
        startY = -static_cast<std::int64_t>(TruncToInt(attribute.m_startY * m_dPitchY / kUtpFileUnit));
    }
    // The moves are in file form by now, so the start point must be too, or the extents would mix
    // two scales and two directions of y.
    std::int64_t x = startX, y = startY;
    std::int64_t left = x, right = x, top = y, bottom = y;
    for (const stStitchData& r : m_stitches) {
        if (!IsMove(r))
            continue;
        x += r.dx;
        y += r.dy;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }

    ByteWriter out;
    out.U32BE(kUtpMagic);
    out.U16BE(kUtpVersion);
    out.I16BE(kUtpHeaderValue);
    // Each build takes a new id; the one kept in m_identity from reading is not written.
    out.U32BE(FreshFileId());
    out.U32BE(0);

    ByteWriter pitch;
    // A fixed pitch whatever the program came with, since the encoder has already rescaled the
    // moves to the file's unit.
    for (std::uint16_t v : {500, 1000, 500, 1000})
        pitch.U16BE(v);
    PutBlock(out, kUtpBlockPitch, pitch.Data());

    ByteWriter attr;
    attr.U16BE(checkValue);
    attr.U16BE(Low16(startX));
    attr.U16BE(Low16(startY));
    attr.U16BE(attribute.m_endCode);
    attr.U16BE(0xFFFF);
    // The extents go out as right, left, bottom, top, the order in which ParseFile takes them.
    attr.U16BE(Low16(right));
    attr.U16BE(Low16(left));
    attr.U16BE(Low16(bottom));
    attr.U16BE(Low16(top));
    PutBlock(out, kUtpBlockAttribute, attr.Data());

    PutBlock(out, kUtpBlockStitches, stitchBlock);
    if (m_comment)
        PutBlock(out, kUtpBlockComment, EncodeAnsiField(*m_comment, kUtpCommentSize));

    ByteWriter date;
    for (int v : {now.year, now.month, now.day, now.hour, now.minute, now.second / 2})
        date.U16BE(Low16(v));
    PutBlock(out, kUtpBlockDate, date.Data());

    if (m_chidori) {
        ByteWriter zigzag;
        for (std::int16_t v : m_chidori->m_values)
            zigzag.I16BE(v);
        PutBlock(out, kUtpBlockZigzag, zigzag.Data());
    }
    PutBlock(out, kUtpBlockEnd, {});
    image = out.Take();
    return kUtpOk;
}

// folder and name are joined as they are, so folder must end in its own separator. Nothing is
// saved unless the file was built and fits.
int CUTPFile::WriteFile(int type, std::uint32_t sizeLimit, const QString& folder, const QString& name)
{
    const QDateTime now = QDateTime::currentDateTime();
    UtpDateTime stamp;
    stamp.year = now.date().year();
    stamp.month = now.date().month();
    stamp.day = now.date().day();
    stamp.hour = now.time().hour();
    stamp.minute = now.time().minute();
    stamp.second = now.time().second();
    std::vector<std::uint8_t> image;
    if (const int status = BuildFile(type, stamp, image); status != kUtpOk)
        return status;
    // The limit itself is already too much: with 1000 allowed, a file of 999 bytes is the largest
    // saved.
    if (image.size() >= sizeLimit)
        return kUtpSizeOver;
    const QByteArray bytes(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    return SaveFileAtomically(folder + name + QStringLiteral(".sew"), bytes) ? kUtpOk : kUtpWriteFailed;
}
