#include "document/formats/EmbFile.h"
#include "document/formats/EmbGoldenDesigns.h"
#include "platform/ByteBuffer.h"
#include "platform/DC.h"
#include "support/ChildCost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

namespace {

using namespace emb_golden;

// The default palette after the six-bit store: c -> (4 (c >> 2)) | ((c >> 2) / 16).
CColorArray WidenedDefaultPalette()
{
    CColorArray out;
    for (COLORREF c : kDefaultPalette) {
        COLORREF w = 0;
        for (int shift : {0, 8, 16}) {
            const unsigned s = ((c >> shift) & 0xFF) >> 2;
            w |= ((4 * s) | (s / 16)) << shift;
        }
        out.push_back(w);
    }
    return out;
}

int View(int model)
{
    return (model + 32768) / 2;
}

CRect ViewRectOfModel(int l, int t, int r, int b)
{
    return CRect(View(l), View(t), View(r), View(b));
}

std::vector<std::uint8_t> WriteDesign(const std::vector<const COutline*>& outlines, DWORD needles, CRect rect,
                                      EmbDesignHead head = DefaultHead())
{
    EmbWriteInput input;
    input.head = std::move(head);
    input.outlines = outlines;
    input.needleCount = needles;
    input.outlinesRect = rect;
    return BuildEmbFile(input);
}

struct Parsed
{
    short status = 0;
    int version = 0;
    EmbDesignHead head;
    std::vector<EmbFileRecord> records;
};

Parsed Parse(std::span<const std::uint8_t> data)
{
    Parsed p;
    p.status = ReadEmbVersion(data, &p.version);
    if (p.status < 0)
        return p;
    EmbSections sections;
    for (const auto& step : std::vector<std::function<short()>>{
             [&] { return ReadEmbFileHeader(data, p.version, sections); },
             [&] { return ReadEmbDesignInfo(data, p.version, p.head); },
             [&] { return ReadEmbOutlineSection(data, p.version, sections, 1000, p.records); }}) {
        const short s = step();
        if (s < 0) {
            p.status = s;
            return p;
        }
        p.status = static_cast<short>(p.status | s);
    }
    return p;
}

// A version-240 file of stitch-only records whose stitch ranges are given as (offset
// from the stitch section, size) pairs, over a stitch section of `stitch` bytes.
std::vector<std::uint8_t> StitchRecordsFile(const std::vector<std::pair<DWORD, DWORD>>& ranges,
                                            const std::vector<std::uint8_t>& stitch)
{
    ByteWriter records;
    for (const auto& [offset, size] : ranges) {
        stEMBAREA_PTNHEADER h;
        h.type = COutline::kDataStitchOnly;
        h.recordSize = kEmbRecordHeaderSize + kEmbStitchOnlyBodySize;
        h.stitchOffset = offset;
        h.stitchSize = size;
        WriteEmbRecordHeader(h, records);
        records.Zeros(kEmbStitchOnlyBodySize);
    }
    ByteWriter head;
    BuildEmbDesignInfo(DefaultHead(), head);
    BuildEmbCounts({}, 0, head);
    BuildEmbBoundingRect(CRect(), head);
    BuildEmbStartEnd(DefaultHead(), head);
    head.Zeros(kEmbThumbnailSize);
    ByteWriter file;
    BuildEmbFileHeader(file, head.Size(), records.Size(), stitch.size());
    file.Bytes(head.Data());
    file.Bytes(records.Data());
    file.Bytes(stitch);
    return file.Take();
}

// One stitch group of n points.
std::vector<std::uint8_t> StitchBlock(int n)
{
    CNeedlePointArray points;
    for (int i = 0; i < n; ++i)
        points.push_back(N(i % 500, i / 500, kNeedleStitch, 1));
    ByteWriter out;
    WriteEmbStitchData(points, &out);
    return out.Take();
}

} // namespace

TEST(EmbFile, EmptyDesignIsExactly2332Bytes)
{
    const auto bytes = WriteDesign({}, 0, CRect());
    ASSERT_EQ(bytes.size(), 2332u);
    ByteReader r(bytes);
    r.Seek(32);
    EXPECT_EQ(r.U16(), 240);
    for (std::uint32_t expected : {2332u, 0u, 2332u, 0u, 2332u, 0u, 2332u, 0u})
        EXPECT_EQ(r.U32(), expected);
    r.Seek(252);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.U16(), 0);
    EXPECT_EQ(r.U32(), 0u);
}

TEST(EmbFile, DesignInformationFields)
{
    EmbDesignHead head = DefaultHead();
    head.designText = QString(40, QLatin1Char('x'));
    head.palette[0] = 0xFFFFFF;
    head.endCode = 112;
    const auto bytes = WriteDesign({}, 0, CRect(), head);
    ByteReader r(bytes);
    r.Seek(84);
    const auto text = r.Bytes(38);
    EXPECT_EQ(text, std::vector<std::uint8_t>(38, 'x'));
    EXPECT_EQ(bytes[122], 0);
    EXPECT_EQ(bytes[136], 63);
    EXPECT_EQ(bytes[137], 63);
    EXPECT_EQ(bytes[138], 63);
    EXPECT_EQ(bytes[183], 17); // blue of entry 15 (0x464646): 0x46 >> 2
    r.Seek(184);
    EXPECT_EQ(r.Double(), 0.0125);
    EXPECT_EQ(r.Double(), 2.0);
    r.Seek(204);
    EXPECT_EQ(r.I16(), -32768);
    EXPECT_EQ(r.I16(), -32768);
    EXPECT_EQ(r.U16(), 0);
    EXPECT_EQ(r.U16(), 0);
    r.Seek(248);
    EXPECT_EQ(r.U16(), 112);
}

TEST(EmbFile, GoldenFilesReadBack)
{
    for (const Golden& g : GoldenDesigns()) {
        const Parsed p = Parse(LoadFixture(g.file));
        ASSERT_EQ(p.status, 0) << g.file;
        EXPECT_EQ(p.version, 240);
        EXPECT_EQ(p.head.designText, QStringLiteral("EMB"));
        EXPECT_EQ(p.head.palette, WidenedDefaultPalette());
        EXPECT_EQ(p.head.scale, 0.025);
        EXPECT_EQ(p.head.viewZoom, 1.0);
        EXPECT_EQ(p.head.endCode, 111);
        EXPECT_TRUE(p.head.startPointRead);
        EXPECT_EQ(p.head.startPoint, CPoint(16384, 16384));
        ASSERT_EQ(p.records.size(), 1u) << g.file;
        const EmbFileRecord& r = p.records[0];
        EXPECT_EQ(r.header.type, g.outline.m_DataType);
        EXPECT_EQ(r.header.connection, g.outline.m_Connection);
        EXPECT_EQ(r.header.stitchesEdited, g.outline.m_StitchesEdited ? 1 : 0);
        ASSERT_EQ(r.needlePoints.size(), g.outline.m_NeedlePoints.size()) << g.file;
        for (std::size_t i = 0; i < r.needlePoints.size(); ++i) {
            EXPECT_EQ(CPoint(r.needlePoints[i]), CPoint(g.outline.m_NeedlePoints[i]));
            EXPECT_EQ(r.needlePoints[i].m_Color, g.outline.m_NeedlePoints[i].m_Color);
        }
        if (g.outline.m_DataType != COutline::kDataOutline)
            continue;
        EXPECT_EQ(r.head.kind, g.outline.m_Kind);
        EXPECT_EQ(r.head.color, g.outline.m_Color);
        EXPECT_EQ(r.head.property, g.outline.m_Property);
        EXPECT_EQ(r.head.generator, g.outline.m_Reverse);
        const CPunchPointArray& want = g.outline.m_PunchPoints;
        ASSERT_EQ(r.punchPoints.size(), want.size()) << g.file;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(r.punchPoints[i].attribute, want[i].attribute) << g.file << " " << i;
            EXPECT_EQ(CPoint(r.punchPoints[i]), CPoint(want[i])) << g.file << " " << i;
        }
    }
}

TEST(EmbFile, EveryHeadFieldRoundTrips)
{
    EmbDesignHead head = DefaultHead();
    head.designText = QStringLiteral("Design 7");
    head.imageName = QStringLiteral("12345678.jpg");
    head.palette[5] = 0x10FC40; // components 0x40, 0xFC, 0x10 survive the 6-bit store
    head.scale = 0.05;
    head.viewZoom = 2.5;
    head.viewOrigin = CPoint(100, 200);
    head.machineName = QStringLiteral("QV-518");
    head.hoopHome = CPoint(16000, 17000);
    head.imageX = 1000;
    head.imageY = 2000;
    head.imageWidth = 300;
    head.imageHeight = 400;
    head.endCode = 222;
    head.startPoint = CPoint(15000, 15001);
    head.endPoint = CPoint(18000, 18002);
    const auto bytes = WriteDesign({}, 0, CRect(), head);
    const Parsed p = Parse(bytes);
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.head.designText, head.designText);
    EXPECT_EQ(p.head.imageName, head.imageName);
    EXPECT_EQ(p.head.palette[5], 0x10FF41u); // 0x40 -> 16 -> 0x41, 0xFC -> 63 -> 0xFF
    EXPECT_EQ(p.head.scale, head.scale);
    EXPECT_EQ(p.head.viewZoom, head.viewZoom);
    EXPECT_EQ(p.head.viewOrigin, head.viewOrigin);
    EXPECT_EQ(p.head.machineName, head.machineName);
    EXPECT_EQ(p.head.hoopHome, head.hoopHome);
    EXPECT_EQ(p.head.imageX, 1000);
    EXPECT_EQ(p.head.imageY, 2000);
    EXPECT_EQ(p.head.imageWidth, 300);
    EXPECT_EQ(p.head.imageHeight, 400);
    EXPECT_EQ(p.head.endCode, 222);
    EXPECT_EQ(p.head.startPoint, head.startPoint);
    EXPECT_EQ(p.head.endPoint, head.endPoint);
}

TEST(EmbFile, PaletteComponentsWidenFromSixBits)
{
    std::vector<std::uint8_t> bytes(2332, 0);
    bytes[32] = 240;
    bytes[136] = 63;
    bytes[137] = 1;
    bytes[138] = 32;
    EXPECT_EQ(ReadEmbPalette(bytes, 240)[0], 0x8204FFu);
}

TEST(EmbFile, VersionsOutside100To299AreRefused)
{
    auto bytes = WriteDesign({}, 0, CRect());
    for (auto [version, status] :
         std::vector<std::pair<int, short>>{{99, -10}, {300, -10}, {100, 0}, {299, 0}}) {
        bytes[32] = static_cast<std::uint8_t>(version & 0xFF);
        bytes[33] = static_cast<std::uint8_t>(version >> 8);
        int read = 0;
        EXPECT_EQ(ReadEmbVersion(bytes, &read), status) << version;
        EXPECT_EQ(read, version);
    }
}

TEST(EmbFile, AcceptedOldVersionsParse)
{
    // 299 and 230 read the layout as written; 100 reads the old offsets of the same bytes.
    auto bytes = WriteDesign({}, 0, CRect());
    for (int version : {299, 230, 200}) {
        bytes[32] = static_cast<std::uint8_t>(version & 0xFF);
        bytes[33] = static_cast<std::uint8_t>(version >> 8);
        EXPECT_EQ(Parse(bytes).status, 0) << version;
    }
}

TEST(EmbFile, TruncatedFilesAreRefusedAtEveryRecordBoundary)
{
    std::vector<const COutline*> outlines;
    const auto designs = GoldenDesigns();
    for (const Golden& g : designs)
        outlines.push_back(&g.outline);
    const auto bytes = WriteDesign(outlines, 9, CRect());
    ASSERT_EQ(Parse(bytes).status, 0);
    ASSERT_EQ(Parse(bytes).records.size(), designs.size());
    // Block boundaries of the head, then every record start and end.
    std::vector<std::size_t> cuts{0, 33, 34, 82, 252, 264, 272, 284, 2332};
    ByteReader r(bytes);
    r.Seek(38);
    const std::size_t s1 = r.U32();
    std::size_t pos = 2332;
    while (pos < 2332 + s1) {
        r.Seek(pos + 2);
        pos += r.U32();
        cuts.push_back(pos - 1);
        cuts.push_back(pos);
    }
    cuts.push_back(bytes.size() - 1);
    for (std::size_t cut : cuts) {
        if (cut >= bytes.size())
            continue;
        const std::vector<std::uint8_t> shorter(bytes.begin(),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        const short status = Parse(shorter).status;
        EXPECT_EQ(status, -4) << "cut at " << cut;
    }
}

TEST(EmbFile, RecordsThatDoNotAdvanceOrOverrunAreRefused)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    auto bytes = WriteDesign({&o}, 0, CRect());
    ASSERT_EQ(Parse(bytes).status, 0);
    for (std::uint32_t size : {0u, 31u, 65u, 0xFFFFFFFFu}) {
        auto damaged = bytes;
        std::memcpy(&damaged[2332 + 2], &size, 4);
        EXPECT_EQ(Parse(damaged).status, -4) << size;
    }
}

// Each stitch range is read once: records whose ranges repeat or overlap would make
// needle points out of bytes the file holds once.
TEST(EmbFile, StitchRangesThatRepeatOrOverlapAreRefused)
{
    const std::vector<std::uint8_t> block = StitchBlock(20); // 18 + 80 bytes
    const DWORD size = static_cast<DWORD>(block.size());
    std::vector<std::uint8_t> twice = block;
    twice.insert(twice.end(), block.begin(), block.end());
    struct Case
    {
        const char* name;
        std::vector<std::pair<DWORD, DWORD>> ranges;
        short status;
        std::size_t points;
    };
    const std::vector<Case> cases{
        {"apart", {{0, size}, {size, size}}, 0, 40},
        {"apart, in reverse order", {{size, size}, {0, size}}, 0, 40},
        {"empty ranges anywhere", {{0, 0}, {0, size}, {size, 0}, {3, 0}, {size, size}}, 0, 40},
        {"the same block twice", {{0, size}, {0, size}}, -4, 0},
        {"the second starts inside the first", {{0, size}, {size - 1, size}}, -4, 0},
        {"the second holds the first", {{size, size}, {0, 2 * size}}, -4, 0},
        {"the first repeats after others", {{0, size}, {size, size}, {0, size}}, -4, 0},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(StitchRecordsFile(c.ranges, twice));
        EXPECT_EQ(p.status, c.status) << c.name;
        std::size_t points = 0;
        for (const EmbFileRecord& r : p.records)
            points += r.needlePoints.size();
        if (c.status >= 0) {
            EXPECT_EQ(points, c.points) << c.name;
        }
    }
}

// The hostile shape: a small file whose records all point at one large block. Refused
// at the second record, before the block is read again.
TEST(EmbFile, ManyRecordsSharingOneBlockAreRefusedQuicklyInLittleMemory)
{
    const std::vector<std::uint8_t> block = StitchBlock(5000);
    const std::vector<std::pair<DWORD, DWORD>> ranges(200, {0, static_cast<DWORD>(block.size())});
    const std::vector<std::uint8_t> bytes = StitchRecordsFile(ranges, block);
    ASSERT_LT(bytes.size(), 40000u);
    int status = 0;
    const ChildCost cost = MeasureInChild([&] { return static_cast<int>(Parse(bytes).status); }, &status);
    ASSERT_TRUE(cost.ok);
    EXPECT_EQ(status, -4);
    EXPECT_LT(cost.seconds, 1.0);
    EXPECT_LT(cost.peakGrowthKiB, 24 * 1024); // the shared block read 200 times would take hundreds
}

// Records whose stitch ranges are apart but whose point lists run on past their own
// bytes: each range holds only a stitch group's attributes and the head of a list whose
// count reaches the section's end, over the ranges after it. A thousand 14-byte ranges
// would make some two million needle points of 16 KB; a block must end within its
// record's stitch data, so the first one is refused.
TEST(EmbFile, PointListsRunningPastTheirRecordsStitchDataAreRefused)
{
    constexpr std::size_t kRecords = 1000;
    constexpr std::size_t kStride = 16;
    std::vector<std::uint8_t> stitch(kStride * kRecords + 2, 0);
    std::vector<std::pair<DWORD, DWORD>> ranges;
    for (std::size_t k = 0; k < kRecords; ++k) {
        std::uint8_t* b = &stitch[k * kStride];
        b[0] = kEmbTagAttributes; // two units: a0 a stitch group, a1 colour 1
        b[1] = 2;
        b[3] = kEmbGroupStitch;
        b[4] = 1;
        b[11] = kEmbTagPointList;
        const std::size_t units = (stitch.size() - (k * kStride + 14)) / 4;
        b[12] = static_cast<std::uint8_t>(units);
        b[13] = static_cast<std::uint8_t>(units >> 8);
        ranges.emplace_back(static_cast<DWORD>(k * kStride), 14);
    }
    const std::vector<std::uint8_t> bytes = StitchRecordsFile(ranges, stitch);
    ASSERT_LT(bytes.size(), 100000u);
    int status = 0;
    const ChildCost cost = MeasureInChild([&] { return static_cast<int>(Parse(bytes).status); }, &status);
    ASSERT_TRUE(cost.ok);
    EXPECT_EQ(status, -4);
    EXPECT_LT(cost.seconds, 1.0);
    EXPECT_LT(cost.peakGrowthKiB, 16 * 1024);

    // The same lists each within a range of their own read back whole.
    const std::vector<std::uint8_t> block = StitchBlock(300);
    const Parsed whole = Parse(StitchRecordsFile({{0, static_cast<DWORD>(block.size())}}, block));
    EXPECT_EQ(whole.status, 0);
    ASSERT_EQ(whole.records.size(), 1u);
    EXPECT_EQ(whole.records[0].needlePoints.size(), 300u);
    const Parsed cut = Parse(StitchRecordsFile({{0, static_cast<DWORD>(block.size() - 1)}}, block));
    EXPECT_EQ(cut.status, -4);
}

TEST(EmbFile, UnknownRecordTypesAreSkippedWithAWarning)
{
    COutline a;
    a.m_DataType = 2;
    COutline b;
    b.m_DataType = COutline::kDataStitchOnly;
    b.m_NeedlePoints = {N(0, 0, kNeedleStitch, 1), N(5, 5, kNeedleStitch, 1)};
    const auto bytes = WriteDesign({&a, &b}, 2, CRect());
    const Parsed p = Parse(bytes);
    EXPECT_EQ(p.status, 1);
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].needlePoints.size(), 2u);
}

TEST(EmbFile, GeometryWarningsAndErrors)
{
    struct Case
    {
        std::vector<std::uint8_t> geometry;
        short status;
        std::size_t points;
    };
    const std::vector<Case> cases{
        {{0, 2, 0, 1, 0, 2, 0, 3, 0, 4, 0, 1, 9, 9, 9}, 64, 2}, // polyline skips the rest
        {{2, 0, 0}, 128, 0},
        {{7, 0, 0}, 2, 0},
        {{8, 0, 0}, -4, 0},
        {{4, 4, 0}, -4, 0},             // circle count not 5
        {{0, 0, 0x80}, -4, 0},          // count of 32768
        {{0, 3, 0, 1, 0, 2, 0}, -4, 0}, // points past the end
        {{0, 1, 0, 1, 0, 2, 0}, 0, 1},  // no end byte: ends at the record end
    };
    for (const Case& c : cases) {
        CPunchPointArray points;
        EXPECT_EQ(ReadEmbGeometry(c.geometry, 0, c.geometry.size(), points), c.status);
        if (c.status >= 0) {
            EXPECT_EQ(points.size(), c.points);
        }
    }
}

TEST(EmbFile, ThumbnailPlanesPackTopRowFirstMostSignificantBitLeft)
{
    std::array<std::uint8_t, 64 * 64> indices{};
    indices[0] = 0x1;            // (0, 0): plane 0, byte 0, bit 7
    indices[63 * 64 + 63] = 0x8; // (63, 63): plane 3, byte 511, bit 0
    indices[1 * 64 + 9] = 0x6;   // (9, 1): planes 1 and 2, byte 9, bit 6
    const EmbThumbnail planes = PackEmbThumbnail(indices);
    EXPECT_EQ(planes[0], 0x80);
    EXPECT_EQ(planes[3 * 512 + 511], 0x01);
    EXPECT_EQ(planes[512 + 9], 0x40);
    EXPECT_EQ(planes[1024 + 9], 0x40);
    int set = 0;
    for (std::uint8_t b : planes)
        set += std::popcount(b);
    EXPECT_EQ(set, 4);
    EXPECT_EQ(UnpackEmbThumbnail(planes), indices);
}

TEST(EmbFile, ThumbnailOfAnEmptyDesignIsPaletteColourZero)
{
    const EmbThumbnail planes = BuildEmbThumbnail({}, kDefaultPalette, CRect());
    EXPECT_EQ(planes, EmbThumbnail{});
    CColorArray palette = kDefaultPalette;
    palette[0] = 0x0000FF; // also entry 2: the first equal entry wins
    palette[2] = 0x123456;
    const EmbThumbnail red = BuildEmbThumbnail({}, palette, CRect());
    EXPECT_EQ(red, EmbThumbnail{});
}

TEST(EmbFile, ThumbnailShowsTheDesignInItsColour)
{
    COutline line;
    line.m_Color = 1;
    line.m_PunchPoints = {emb_golden::P(0, 0, PP_START), emb_golden::P(1000, 1000, PP_LINE)};
    line.m_EndIndex = 1;
    const EmbThumbnail planes =
        BuildEmbThumbnail({&line}, kDefaultPalette, ViewRectOfModel(0, 0, 1000, 1000));
    const auto indices = UnpackEmbThumbnail(planes);
    int coloured = 0;
    for (std::uint8_t i : indices) {
        EXPECT_TRUE(i == 0 || i == 1);
        coloured += i == 1;
    }
    EXPECT_GT(coloured, 30);
    EXPECT_EQ(indices[0], 0); // the corner stays the background colour
}

namespace {

// The picture as the layout draws it: palette colour 0, then each outline's shapes and
// every one of its needle points fitted into (1, 1)-(63, 63), each pixel the index of
// the first palette colour equal to it.
EmbThumbnail PictureOfEveryPoint(const std::vector<const COutline*>& outlines, const CColorArray& palette,
                                 CRect modelRect)
{
    QImage image(64, 64, QImage::Format_RGB32);
    {
        CDC dc(image);
        dc.FillSolidRect(0, 0, 64, 64, palette[0]);
        const RECT target{1, 1, 63, 63};
        for (const COutline* o : outlines) {
            o->DrawOutlineScaled(&dc, palette, modelRect, target);
            o->DrawNeedlePointsScaled(&dc, palette, modelRect, target, false);
        }
    }
    std::array<std::uint8_t, 64 * 64> indices{};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb rgb = image.pixel(x, y);
            const auto found =
                std::find(palette.begin(), palette.end(), RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)));
            indices[static_cast<std::size_t>(y * 64 + x)] =
                static_cast<std::uint8_t>(found == palette.end() ? 0 : found - palette.begin());
        }
    return PackEmbThumbnail(indices);
}

CNeedlePoint Needle(int x, int y, int kind, WORD colour)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_Color = colour;
    return p;
}

} // namespace

// Needle points that fall on the pixel of the point before them draw nothing, and the
// picture of a design of up to 16,384 points leaves them out: a meander of 16,000
// stitches of 7 units (about 15 to a pixel) with colour changes, dotted feeds of
// several points and an outline of punch points gives the same picture as drawing
// every point.
TEST(EmbFile, ThumbnailOfManySmallStitchesIsThePictureOfEveryPoint)
{
    COutline meander;
    meander.m_DataType = COutline::kDataStitchOnly;
    for (int i = 0; i < 16000; ++i) {
        const int row = i / 1000, along = i % 1000;
        const int x = (row % 2 == 0 ? along : 999 - along) * 7;
        const int kind = i % 1777 < 40 ? kNeedleFeed : kNeedleStitch;
        // Colours change inside a pixel as well as between pixels.
        const WORD colour = static_cast<WORD>(1 + (i / 2500) % 3 + (i % 3999 == 7 ? 9 : 0));
        meander.m_NeedlePoints.push_back(Needle(x, row * 200, kind, colour));
    }
    COutline line;
    line.m_Color = 4;
    line.m_PunchPoints = {emb_golden::P(0, 0, PP_START), emb_golden::P(6993, 5800, PP_LINE)};
    line.m_EndIndex = 1;
    line.m_NeedlePoints = {Needle(0, 0, kNeedleFeed, 4), Needle(3000, 2000, kNeedleStitch, 4),
                           Needle(3003, 2001, kNeedleStitch, 4), Needle(6993, 5800, kNeedleFeed, 6)};
    const std::vector<const COutline*> outlines{&meander, &line};
    const CRect model(0, 0, 6993, 5800);
    const EmbThumbnail expected = PictureOfEveryPoint(outlines, kDefaultPalette, model);
    EXPECT_EQ(BuildEmbThumbnail(outlines, kDefaultPalette, ViewRectOfModel(0, 0, 6993, 5800)), expected);
    int drawn = 0;
    for (std::uint8_t i : UnpackEmbThumbnail(expected))
        drawn += i != 0;
    EXPECT_GT(drawn, 1000);
}

// A design of more points than the picture looks at (a zigzag of 400,000 stitches
// across the whole width) is drawn from pairs of neighbouring points at even steps: the
// zigzag still fills its band, from its first row to its last.
TEST(EmbFile, ThumbnailOfAVeryLargeDesignIsDrawnFromASubset)
{
    COutline zigzag;
    zigzag.m_DataType = COutline::kDataStitchOnly;
    constexpr int kPoints = 400000;
    for (int i = 0; i < kPoints; ++i)
        zigzag.m_NeedlePoints.push_back(Needle(i % 2 == 0 ? 0 : 6000, i / 100, kNeedleStitch, 2));
    const auto indices =
        UnpackEmbThumbnail(BuildEmbThumbnail({&zigzag}, kDefaultPalette, ViewRectOfModel(0, 0, 6000, 3999)));
    // The band runs from row 11 to row 53 (4000 units high at 62 / 6000 a unit, about
    // the middle row 32).
    for (int y : {12, 32, 52})
        for (int x : {2, 32, 61})
            EXPECT_EQ(indices[static_cast<std::size_t>(y * 64 + x)], 2) << x << "," << y;
    EXPECT_EQ(indices[static_cast<std::size_t>(5 * 64 + 32)], 0);
}

TEST(EmbFile, VersionOneLayoutReadsItsOwnOffsets)
{
    // A version-150 file laid out by hand: header DWORDs at 0, design information at 32,
    // counts at 170, one record of 14-byte header and 100-byte head at 182.
    ByteWriter w;
    const std::uint32_t recordSize = 14 + 100 + 11 + 1;
    for (std::uint32_t v : {182u, recordSize, 182u + recordSize, 0u, 182u + recordSize, 0u, 0u, 0u})
        w.U32(v);
    w.U16(150);
    w.Bytes(std::vector<std::uint8_t>{'O', 'L', 'D'});
    w.Zeros(35 + 14);
    for (int i = 0; i < 16; ++i) {
        w.U8(63);
        w.U8(0);
        w.U8(static_cast<std::uint8_t>(i));
    }
    w.Double(0.025);
    w.Double(0.5);
    w.I16(0);
    w.I16(2);
    w.Zeros(16 + 12);
    ASSERT_EQ(w.Size(), 182u);
    w.U16(1);
    w.U32(recordSize);
    w.U32(0);
    w.U32(0);
    std::vector<std::uint8_t> head(100, 0);
    const auto put = [&head](std::size_t offset, int v) {
        head[offset] = static_cast<std::uint8_t>(v & 0xFF);
        head[offset + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    put(6, 5);    // colour
    put(8, 33);   // zigzag pitch
    put(20, 2);   // open path
    put(30, 20);  // border
    put(58, 2);   // balanced width off
    put(68, 21);  // field 7
    put(86, 3);   // zigzag point
    put(94, 3);   // older division: 3 means pitch
    put(96, 150); // vertex angle
    put(98, 30);  // running pitch
    w.Bytes(head);
    w.U8(0);
    w.U16(2);
    w.I16(-5);
    w.I16(7);
    w.I16(100);
    w.I16(-200);
    w.U8(255);
    const auto bytes = w.Take();
    const Parsed p = Parse(bytes);
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.version, 150);
    EXPECT_EQ(p.head.designText, QStringLiteral("OLD"));
    EXPECT_EQ(p.head.palette[2], 0x0800FFu);
    EXPECT_EQ(p.head.scale, 0.05);
    EXPECT_EQ(p.head.viewZoom, 0.25);
    EXPECT_EQ(p.head.viewOrigin, CPoint(16384, 16385));
    EXPECT_FALSE(p.head.startPointRead);
    ASSERT_EQ(p.records.size(), 1u);
    const EmbOutlineHeadValues& h = p.records[0].head;
    EXPECT_EQ(h.color, 5);
    EXPECT_EQ(h.kind, COutline::kKindOpen);
    CSewingProperty want;
    want.m_ZigzagPitch = 33;
    want.m_StitchType = 20;
    want.m_BalancedWidth = 2;
    want.m_Spare7 = 21;
    want.m_ZigzagPoint = 3;
    want.m_Division = 1;
    want.m_VertexAngle = 150;
    want.m_RunningPitch = 30;
    want.m_Width = 0;
    want.m_LeftWidth = 0;
    want.m_RightWidth = 0;
    want.m_Compensation = 0;
    EXPECT_EQ(h.property, want); // fields the old head lacks keep their defaults
    ASSERT_EQ(p.records[0].punchPoints.size(), 2u);
    EXPECT_EQ(CPoint(p.records[0].punchPoints[1]), CPoint(100, -200));
}
