/*
 * Pins down the 30-byte pattern record, its 16-byte header and the two conversions applied to
 * coordinates. One hand-written stitch record feeds the first three tests: it is copied straight
 * into memory, then passed through the byte reader and writer, then cut short or doubled to see
 * what gets refused. The last two tests work on numbers alone, one turning millimetres into 16-bit
 * units and the other turning units into tenths of a millimetre. The tests share nothing but that
 * constant array.
 */
#include "patterns/PatternRecords.h"
#include "platform/ByteBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>

namespace {

// A stitch record written by hand: code 0x20, kind 8, flags 0/0, value 0x0302, first point
// (-2, 300), reserved zero, second point (1000, -32768).
constexpr std::array<std::uint8_t, 30> kStitchBytes = {
    0x20, 0x08, 0x00, 0x00, 0x02, 0x03, 0xFE, 0xFF, 0x2C, 0x01, 0, 0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0xE8, 0x03, 0x00, 0x80};

TEST(PatternRecordsTest, RecordsHaveTheLibrarysLayout)
{
    // The in-memory layout is the interface: the editor copies records as they stand.
    EMBDATA record;
    static_assert(sizeof(record) == 30);
    // Copying past ReadEmbData checks the member offsets themselves: x1 must sit at byte 6 and x2
    // at byte 26, so padding or a reordered member would break the values below. It also relies on
    // a little-endian host, where E8 03 reads as 1000.
    std::memcpy(&record, kStitchBytes.data(), kStitchBytes.size());
    EXPECT_EQ(record.code, kEmbStitch);
    EXPECT_EQ(record.kind, kEmbMoveKind);
    EXPECT_EQ(record.value, 0x0302);
    // FlagC is the low byte of value, here 0x02 out of 0x0302.
    EXPECT_EQ(record.FlagC(), 0x02);
    EXPECT_EQ(record.x1, -2);
    EXPECT_EQ(record.y1, 300);
    EXPECT_EQ(record.x2, 1000);
    EXPECT_EQ(record.y2, -32768);
}

TEST(PatternRecordsTest, ByteFormsRoundTripAndMatchHandWrittenBytes)
{
    ByteReader in(kStitchBytes.data(), kStitchBytes.size());
    const EMBDATA record = ReadEmbData(in);
    ASSERT_TRUE(in.Ok());
    EXPECT_EQ(record.x2, 1000);
    ByteWriter out;
    WriteEmbData(out, record);
    EXPECT_EQ(out.Data(), std::vector<std::uint8_t>(kStitchBytes.begin(), kStitchBytes.end()));

    // Header: format 4, length 60, unit 0.025 as the single-precision constant widened.
    header head;
    head.format = 4;
    // The length counts bytes of record data, so 60 stands for two records of 30.
    head.length = 60;
    head.unit = static_cast<double>(0.025f);
    ByteWriter headOut;
    WriteHeader(headOut, head);
    ASSERT_EQ(headOut.Size(), 16u);
    EXPECT_EQ(headOut.Data()[0], 4);
    EXPECT_EQ(headOut.Data()[4], 60);
    ByteReader headIn(headOut.Data());
    const header back = ReadHeader(headIn);
    EXPECT_EQ(back.format, 4);
    EXPECT_EQ(back.length, 60);
    // Exact on purpose: a unit written as the double 0.025 would differ from the widened float and
    // fail here.
    EXPECT_EQ(back.unit, 0.02500000037252903);
}

TEST(PatternRecordsTest, ShortOrUnevenBytesAreRefused)
{
    // One byte short, so only y2 is incomplete. The x2 bytes are all there, yet x2 must still be
    // 0: a failed read gives a blank record, not a half-filled one.
    ByteReader in(kStitchBytes.data(), 29);
    const EMBDATA record = ReadEmbData(in);
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(record.code, 0);
    EXPECT_EQ(record.x2, 0);

    std::vector<std::uint8_t> two(kStitchBytes.begin(), kStitchBytes.end());
    two.insert(two.end(), kStitchBytes.begin(), kStitchBytes.end());
    const auto records = ReadEmbDataArray(two);
    ASSERT_TRUE(records.has_value());
    EXPECT_EQ(records->size(), 2u);
    // 59 bytes is not a multiple of 30, so the whole array is refused and the intact first record
    // is not returned. Empty input is different: it yields a valid array with no records.
    two.pop_back();
    EXPECT_FALSE(ReadEmbDataArray(two).has_value());
    EXPECT_TRUE(ReadEmbDataArray({})->empty());
}

TEST(PatternRecordsTest, MillimetresRoundHalfAwayAndRefuseWhatWouldWrap)
{
    struct Case
    {
        double mm;
        double unit;
        std::optional<std::int16_t> expected;
    };
    const Case cases[] = {
        {1.0, 0.025, 40},
        {0.0125, 0.025, 1}, // exactly half: away from zero
        {-0.0125, 0.025, -1},
        {0.0124, 0.025, 0},
        {0.0, 0.025, 0},
        {819.175, 0.025, 32767},
        {-819.2, 0.025, -32768},
        {819.2, 0.025, std::nullopt}, // 32768 does not fit
        {-819.225, 0.025, std::nullopt},
        {1.0, 0.0, std::nullopt},
        {1.0, -0.025, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), 0.025, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MillimetresToPatternUnits(c.mm, c.unit), c.expected) << c.mm << " / " << c.unit;
}

TEST(PatternRecordsTest, PreviewRecordsAreInTenthsOfAMillimetreTruncated)
{
    EMBDATA record;
    record.code = kEmbFeed;
    // A unit exact in binary, so the products are exact: 7 x 0.0625 x 10 = 4.375.
    record.x1 = 7;
    record.y1 = -7;
    record.x2 = 400;
    record.y2 = -32768;
    // Truncation goes toward zero, so -4.375 becomes -4, where rounding down would give -5.
    const EMBDATA preview = ToPreviewRecord(record, 0.0625);
    EXPECT_EQ(preview.code, kEmbFeed);
    EXPECT_EQ(preview.x1, 4);
    EXPECT_EQ(preview.y1, -4);
    EXPECT_EQ(preview.x2, 250);
    EXPECT_EQ(preview.y2, -20480);
}

} // namespace
