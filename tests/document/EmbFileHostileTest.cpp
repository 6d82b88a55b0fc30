// The design-file reader on large hostile inputs, through the document as a file is
// opened: records sharing one stitch block, counts claiming more than the file holds,
// and many short records. Errors are clean, and time and memory follow the file's size.
#include "EmbTestFiles.h"
#include "document/QV518KDoc.h"
#include "document/formats/EmbFile.h"
#include "platform/ByteBuffer.h"
#include "platform/MessageBox.h"
#include "support/ChildCost.h"
#include "support/LeastTimes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kStitchOffsetField = 50; // file header: offset of the stitch section
constexpr std::size_t kCountsAt = kEmbFileHeaderSize + kEmbDesignInfoSize;

CNeedlePoint Needle(int x, int y, int kind = kNeedleStitch)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_Color = 1;
    return p;
}

// A design of `count` stitch-only outlines of `points` needle points each, written by
// the writer as a save would.
std::vector<std::uint8_t> StitchOutlinesFile(int count, int points)
{
    std::vector<COutline> outlines(static_cast<std::size_t>(count));
    EmbWriteInput input;
    for (int k = 0; k < count; ++k) {
        COutline& o = outlines[static_cast<std::size_t>(k)];
        o.m_DataType = COutline::kDataStitchOnly;
        o.m_Color = 1;
        for (int i = 0; i < points; ++i)
            o.m_NeedlePoints.push_back(
                Needle(i * 20 - 30000, (k % 3000) * 20 - 30000, i == 0 ? kNeedleFeed : kNeedleStitch));
        input.outlines.push_back(&o);
    }
    return BuildEmbFile(input);
}

// One stitch-only outline of `points` needle points whose colour changes at every
// point, so that reading it makes an outline of every stitch.
std::vector<std::uint8_t> ColourChangesFile(int points)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    for (int i = 0; i < points; ++i) {
        CNeedlePoint p =
            Needle((i % 1000) * 20 - 10000, (i / 1000) * 20 - 10000, i == 0 ? kNeedleFeed : kNeedleStitch);
        p.m_Color = static_cast<WORD>(1 + i % 2);
        o.m_NeedlePoints.push_back(p);
    }
    EmbWriteInput input;
    input.outlines.push_back(&o);
    return BuildEmbFile(input);
}

// A design of `count` straight outlines drawn from punch points, each with two stitches.
std::vector<std::uint8_t> LineOutlinesFile(int count)
{
    std::vector<COutline> outlines(static_cast<std::size_t>(count));
    EmbWriteInput input;
    for (int k = 0; k < count; ++k) {
        COutline& o = outlines[static_cast<std::size_t>(k)];
        const int y = (k % 3000) * 20 - 30000;
        CPunchPoint a;
        a.Set(-30000, y, PP_START);
        CPunchPoint b;
        b.Set(-29000, y, PP_LINE);
        o.m_PunchPoints = {a, b};
        o.m_EndIndex = 1;
        o.m_NeedlePoints = {Needle(-30000, y, kNeedleFeed), Needle(-29000, y)};
        input.outlines.push_back(&o);
    }
    return BuildEmbFile(input);
}

// `records` stitch-only records whose stitch data all are the one block of `points`
// needle points at the start of the stitch section.
std::vector<std::uint8_t> SharedBlockFile(int records, int points)
{
    const std::vector<std::uint8_t> one = StitchOutlinesFile(1, points);
    const std::size_t recordSize = kEmbRecordHeaderSize + kEmbStitchOnlyBodySize;
    const auto record = one.begin() + static_cast<std::ptrdiff_t>(kEmbSectionsOffset);
    const auto stitch = record + static_cast<std::ptrdiff_t>(recordSize);
    std::vector<std::uint8_t> bytes(one.begin(), record);
    for (int i = 0; i < records; ++i)
        bytes.insert(bytes.end(), record, stitch);
    bytes.insert(bytes.end(), stitch, one.end());
    // The section table: the outline section grew, the stitch section moved.
    const auto outlineSize = static_cast<std::uint32_t>(recordSize * static_cast<std::size_t>(records));
    const auto stitchOffset = static_cast<std::uint32_t>(kEmbSectionsOffset) + outlineSize;
    std::memcpy(&bytes[38], &outlineSize, 4);
    for (std::size_t at : {std::size_t{42}, kStitchOffsetField, std::size_t{58}})
        std::memcpy(&bytes[at], &stitchOffset, 4);
    return bytes;
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value)
{
    std::memcpy(&bytes[at], &value, 2);
}

int Open(const std::vector<std::uint8_t>& bytes)
{
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    return doc.ParseEmbData(bytes);
}

// Opens in a child, after one open in this process, so that what a first open sets up
// once (strings, tables) is not counted as the cost of the input.
ChildCost MeasureOpen(const std::vector<std::uint8_t>& bytes, int* status)
{
    static const int warm = Open(StitchOutlinesFile(2, 3));
    EXPECT_EQ(warm, 0);
    return MeasureInChild([&] { return Open(bytes); }, status);
}

} // namespace

// The 107 KB shape that once made ten million needle points: a thousand records over
// one block of 12,000 points. Refused as damaged, at once and in little memory.
TEST(EmbFileHostile, RecordsSharingOneBlockAreRefusedQuickly)
{
    const std::vector<std::uint8_t> bytes = SharedBlockFile(1000, 12000);
    ASSERT_LT(bytes.size(), 120000u);
    int status = 0;
    const ChildCost cost = MeasureOpen(bytes, &status);
    ASSERT_TRUE(cost.ok);
    EXPECT_EQ(status, -4);
    EXPECT_LT(cost.seconds, 1.0);
    EXPECT_LT(cost.peakGrowthKiB, 16 * 1024);
}

// Counts and sizes that claim more than the file holds are refused before anything
// of that size is made; counts the reader does not need are ignored.
TEST(EmbFileHostile, CountsClaimingMoreThanTheFileHoldsAreRefusedCleanly)
{
    const std::vector<std::uint8_t> design = LineOutlinesFile(3);
    ASSERT_EQ(Open(design), 0);
    ByteReader r(design);
    r.Seek(kStitchOffsetField);
    const std::size_t stitchSection = r.U32();
    const std::size_t firstRecord = kEmbSectionsOffset;
    const std::size_t firstGeometry = firstRecord + kEmbRecordHeaderSize + kEmbOutlineHeadSize;
    struct Case
    {
        const char* name;
        void (*damage)(std::vector<std::uint8_t>&, std::size_t record, std::size_t geometry,
                       std::size_t stitch);
        int status;
    };
    const std::vector<Case> cases{
        {"outline section size", [](auto& b, auto, auto, auto) { PutU32(b, 38, 0xFFFFFFF0u); }, -4},
        {"outline section offset", [](auto& b, auto, auto, auto) { PutU32(b, 34, 0xFFFFFFF0u); }, -4},
        {"record size", [](auto& b, auto rec, auto, auto) { PutU32(b, rec + 2, 0xFFFFFFF0u); }, -4},
        {"record stitch size", [](auto& b, auto rec, auto, auto) { PutU32(b, rec + 10, 0xFFFFFFF0u); }, -4},
        {"record stitch offset", [](auto& b, auto rec, auto, auto) { PutU32(b, rec + 6, 0xFFFFFFF0u); }, -4},
        {"stitch section offset",
         [](auto& b, auto, auto, auto) { PutU32(b, kStitchOffsetField, 0xFFFFFFF0u); }, -4},
        {"geometry point count", [](auto& b, auto, auto geo, auto) { PutU16(b, geo + 1, 0xFFFF); }, -4},
        {"point list count", [](auto& b, auto, auto, auto st) { PutU16(b, st + 12, 0xFFFF); }, -4},
        {"attribute block count", [](auto& b, auto, auto, auto st) { PutU16(b, st + 1, 0xFFFF); }, -4},
        {"needle and outline counts",
         [](auto& b, auto, auto, auto) {
             PutU16(b, kCountsAt + 6, 0xFFFF);
             PutU32(b, kCountsAt + 8, 0xFFFFFFFFu);
         },
         0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = design;
        c.damage(bytes, firstRecord, firstGeometry, stitchSection);
        int status = 1;
        const ChildCost cost = MeasureOpen(bytes, &status);
        ASSERT_TRUE(cost.ok) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_LT(cost.seconds, 1.0) << c.name;
        EXPECT_LT(cost.peakGrowthKiB, 16 * 1024) << c.name;
    }
}

// An open path's end index is 16 bits wide: a path of 32,768 punch points (end index
// 32,767) opens; one of a point more never came from a writer and is refused, before a
// wrapped index could name a record. A closed path has end index 0 and opens however
// long.
TEST(EmbFileHostile, OpenPathsLongerThanTheEndIndexAreRefused)
{
    struct Case
    {
        short kind;
        int points;
        int status;
    };
    for (const Case& c : {Case{COutline::kKindOpen, 32768, 0}, Case{COutline::kKindOpen, 32769, -4},
                          Case{COutline::kKindOpen, 70000, -4}, Case{COutline::kKindClosed, 70000, 0}}) {
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        EXPECT_EQ(doc.ParseEmbData(OneOutlineFile(c.kind, StraightBlocks(c.points))), c.status)
            << c.kind << " " << c.points;
        if (c.status == 0) {
            ASSERT_EQ(doc.m_Outlines.size(), 1u);
            const COutline& o = *doc.m_Outlines[0];
            EXPECT_EQ(o.m_PunchPoints.size(), static_cast<std::size_t>(c.points));
            EXPECT_EQ(o.m_EndIndex, c.kind == COutline::kKindOpen ? 32767 : 0);
        } else {
            EXPECT_TRUE(doc.m_Outlines.empty());
        }
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

// Many short records: ten times the records cost at most about ten times the time and
// memory (the smaller run's figures are taken as at least 50 ms and 4 MiB, so noise
// cannot fail the check).
TEST(EmbFileHostile, ManyShortRecordsCostLinearTimeAndMemory)
{
    struct Shape
    {
        const char* name;
        std::vector<std::uint8_t> (*make)(int count);
        int count;
    };
    const std::vector<Shape> shapes{
        {"stitch-only records", [](int n) { return StitchOutlinesFile(n, 2); }, 2000},
        {"line outline records", LineOutlinesFile, 1000},
        {"one closed path", [](int n) { return OneOutlineFile(COutline::kKindClosed, StraightBlocks(n)); },
         20000},
        {"one stitch-only record of colour changes", ColourChangesFile, 4000},
        {"one record of circles", [](int n) { return OneOutlineFile(COutline::kKindOpen, CircleBlocks(n)); },
         1000},
    };
    for (const Shape& shape : shapes) {
        const std::vector<std::uint8_t> small = shape.make(shape.count);
        const std::vector<std::uint8_t> large = shape.make(shape.count * 10);
        int statuses[2] = {-1, -1};
        const auto [one, ten] = LeastTimes([&] { return MeasureOpen(small, &statuses[0]); },
                                           [&] { return MeasureOpen(large, &statuses[1]); }, 20.0, 0.05);
        const ChildCost costs[2] = {one, ten};
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(costs[i].ok) << shape.name;
            EXPECT_EQ(statuses[i], 0) << shape.name << " x" << (i == 0 ? 1 : 10);
        }
        EXPECT_LE(costs[1].seconds, 20 * std::max(costs[0].seconds, 0.05))
            << shape.name << ": " << costs[0].seconds << " s, then " << costs[1].seconds << " s";
        EXPECT_LE(costs[1].peakGrowthKiB, 15 * std::max(costs[0].peakGrowthKiB, 4096L))
            << shape.name << ": " << costs[0].peakGrowthKiB << " KiB, then " << costs[1].peakGrowthKiB
            << " KiB";
        std::printf("%s: x1 %.3f s %ld KiB, x10 %.3f s %ld KiB\n", shape.name, costs[0].seconds,
                    costs[0].peakGrowthKiB, costs[1].seconds, costs[1].peakGrowthKiB);
    }
}
