#include "patterns/PatternPreview.h"
#include "patterns/PatternBartack.h"
#include "platform/DC.h"

#include <QImage>

#include <chrono>

#include <gtest/gtest.h>

namespace {

EMBDATA PreviewMove(std::uint8_t code, int x1, int y1, int x2, int y2)
{
    EMBDATA r;
    r.code = code;
    r.kind = kEmbMoveKind;
    r.flagA = code == kEmbFeed ? 1 : 0;
    r.x1 = static_cast<std::int16_t>(x1);
    r.y1 = static_cast<std::int16_t>(y1);
    r.x2 = static_cast<std::int16_t>(x2);
    r.y2 = static_cast<std::int16_t>(y2);
    return r;
}

TEST(PatternPreviewStream, StitchRunsAreSolidFeedRunsDashedOtherRecordsSkipped)
{
    EMBDATA speed;
    speed.code = kEmbSpeed;
    const std::vector<EMBDATA> list = {
        PreviewMove(kEmbStitch, 0, 0, 10, 0), speed, PreviewMove(kEmbStitch, 10, 0, 10, -5),
        PreviewMove(kEmbFeed, 10, -5, 40, -5), PreviewMove(kEmbStitch, 40, -5, 41, 2)};
    const std::vector<std::uint8_t> s = BuildPreviewStream(list);
    // Run 1: two stitches (the speed record between them is skipped, so they are one
    // run): head, then 0x08, N = 4, 0, 0, 0xFFFF, 3 points.
    const std::vector<std::uint8_t> expected = {
        0x0E, 0x02, 0x00, 0x20, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // head
        0x08, 0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF,                         // polyline, N 4
        0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x0A, 0x00, 0xFB, 0xFF, 0x0E, 0x02, 0x00, 0x10, 0x08,
        0x00, 0x00, 0x00, 0x00, 0x01, 0x00,       // feed head
        0x08, 0x03, 0x00, 0x00, 0x00, 0x66, 0x66, // N 3, dashed
        0x0A, 0x00, 0xFB, 0xFF, 0x28, 0x00, 0xFB, 0xFF, 0x0E, 0x02, 0x00, 0x20, 0x08, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x08, 0x03, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x28, 0x00, 0xFB, 0xFF, 0x29, 0x00, 0x02, 0x00,
    };
    EXPECT_EQ(s, expected);
    const CRect box = CalcPreviewExtent(s);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 41);
    EXPECT_EQ(box.top, -5);
    EXPECT_EQ(box.bottom, 2);
    EXPECT_TRUE(BuildPreviewStream({}).empty());
}

TEST(PatternPreviewStream, ExtentWalkStopsAtAnUnknownByteOrATruncatedBlock)
{
    std::vector<std::uint8_t> s = BuildPreviewStream({PreviewMove(kEmbStitch, 0, 0, 10, 20)});
    s.push_back(0x55);
    s.push_back(0x08);
    EXPECT_EQ(CalcPreviewExtent(s).right, 10);
    // A block that claims more points than the stream holds widens nothing.
    const std::vector<std::uint8_t> cut = {0x08, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 1, 0};
    EXPECT_EQ(CalcPreviewExtent(cut).left, 32400);
}

TEST(PatternPreviewDraw, MapsCentredAndScaledSinglePointAtScaleOneInTheMiddle)
{
    const CRect rect(10, 10, 110, 60); // 100 x 50
    // Extent 0..20 x 0..5: scale min(100/20, 50/5) = 5; the centre (10, 2) on (60, 35).
    EXPECT_EQ(MapPreviewPoint(20, 5, rect, CRect(0, 0, 20, 5)).x, 110);
    EXPECT_EQ(MapPreviewPoint(20, 5, rect, CRect(0, 0, 20, 5)).y, 50);
    // No height: the width alone sets the scale (100 / 20).
    EXPECT_EQ(MapPreviewPoint(0, 7, rect, CRect(0, 7, 20, 7)).x, 10);
    EXPECT_EQ(MapPreviewPoint(0, 7, rect, CRect(0, 7, 20, 7)).y, 35);
    // A single point has no scale of its own: scale 1, in the middle.
    const CPoint one = MapPreviewPoint(300, -400, rect, CRect(300, -400, 300, -400));
    EXPECT_EQ(one.x, 60);
    EXPECT_EQ(one.y, 35);
}

TEST(PatternPreviewDraw, FillsTheFrameAndDrawsASinglePointAsADotInTheMiddle)
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(image);
        EXPECT_EQ(DrawPreviewStream(dc, CRect(0, 0, 60, 40), {}), 0);
    }
    EXPECT_EQ(image.pixel(5, 5), qRgb(212, 208, 200));
    EXPECT_EQ(image.pixel(4, 4), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(30, 20), qRgb(212, 208, 200));

    const std::vector<std::uint8_t> point = BuildPreviewStream({PreviewMove(kEmbStitch, 7, 7, 7, 7)});
    {
        CDC dc(image);
        EXPECT_EQ(DrawPreviewStream(dc, CRect(0, 0, 60, 40), point), 0);
    }
    // Inner rectangle (10, 10)-(50, 30): its middle (30, 20).
    EXPECT_EQ(image.pixel(30, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(31, 20), qRgb(212, 208, 200));
}

TEST(PatternPreviewDraw, AStyleOfNoKnownPenEndsTheDrawing)
{
    std::vector<std::uint8_t> s = BuildPreviewStream({PreviewMove(kEmbStitch, 0, 0, 10, 10)});
    s[11 + 5] = 0x34; // the polyline's style
    s[11 + 6] = 0x12;
    QImage image(60, 40, QImage::Format_RGB32);
    CDC dc(image);
    EXPECT_EQ(DrawPreviewStream(dc, CRect(0, 0, 60, 40), s), -1);
}

} // namespace

namespace {

TEST(PatternPreviewStream, TheDefaultBartackIsOneStitchRun)
{
    // 40 stitch records (no feed at a 10 mm limit): one head block of 11 bytes and one
    // polyline of N = 42, 3 + 4 x 42 = 171 bytes.
    CPPatternBARTACK bartack;
    bartack.SetLimit(10.0);
    bartack.SetDefaults();
    ASSERT_TRUE(bartack.Generate());
    ASSERT_EQ(bartack.PreviewRecords().size(), 40u);
    const std::vector<std::uint8_t> s = BuildPreviewStream(bartack.PreviewRecords());
    ASSERT_EQ(s.size(), 182u);
    EXPECT_EQ(s[11], 0x08);
    EXPECT_EQ(s[12] | (s[13] << 8), 42);
}

TEST(PatternPreviewStream, ManyShortRunsCostLinearTime)
{
    // 100 000 records alternating stitch and feed: every record is a run of its own, the
    // stream 26 bytes per record; building, measuring and drawing take a fraction of a
    // second, and the time limit, far above that on a loaded machine, guards a hang only.
    std::vector<EMBDATA> list;
    list.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        list.push_back(
            PreviewMove(i % 2 ? kEmbFeed : kEmbStitch, i % 300, i % 7, (i + 1) % 300, (i + 1) % 7));
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::uint8_t> s = BuildPreviewStream(list);
    EXPECT_EQ(s.size(), 100000u * 26u);
    EXPECT_EQ(CalcPreviewExtent(s).right, 299);
    QImage image(120, 90, QImage::Format_RGB32);
    CDC dc(image);
    EXPECT_EQ(DrawPreviewStream(dc, CRect(0, 0, 120, 90), s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
}

} // namespace
