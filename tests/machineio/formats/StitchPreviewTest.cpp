// The program lists' stitch pictures: scales, centring, what is drawn and counted, and
// whole records read whatever their kind.
#include "machineio/formats/StitchPreview.h"
#include "FormatTesting.h"
#include "machineio/formats/AllStream.h"
#include "machineio/formats/IptEptCommonFun.h"

#include <gtest/gtest.h>

using namespace formattesting;

namespace {

constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kGrey = qRgb(127, 127, 127);

stAllHeader PreviewHeader(int width, int height, int startX = 0, int startY = 0)
{
    stAllHeader h;
    h.kindWord = kAllKindFromStitchData;
    h.unitLength = 0.1;
    h.startX = startX;
    h.startY = startY;
    h.width = width;
    h.height = height;
    return h;
}

stAllRecord PreviewStitch(int dx, int dy)
{
    return R({0xC0, 0, 0, 0}, dx, dy);
}
stAllRecord PreviewFeed(int dx, int dy)
{
    return R({0x00, 0, 0, 0}, dx, dy);
}

// Opaque colour of a picture's pixel; white shows as transparent.
QRgb At(const CPreviewImageList& list, int index, int x, int y)
{
    const QRgb p = list.GetImage(index).pixel(x, y);
    return qAlpha(p) == 0 ? qRgb(255, 255, 255) : (p | 0xFF000000u);
}

int BluePixels(const CPreviewImageList& list, int index)
{
    int n = 0;
    for (int y = 1; y < 127; ++y)
        for (int x = 1; x < 127; ++x)
            n += At(list, index, x, y) == kBlue;
    return n;
}

} // namespace

TEST(StitchPreviewTest, ScalesFitTheLargerSide)
{
    EXPECT_DOUBLE_EQ(StreamPreviewScale(200, 100), 0.64);
    EXPECT_DOUBLE_EQ(StreamPreviewScale(64, 32), 2.0);
    EXPECT_DOUBLE_EQ(StreamPreviewScale(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(StreamPreviewScale(0, 256), 0.5);
    EXPECT_DOUBLE_EQ(ArrayPreviewScale(CRect(0, 0, 118, 54)), 1.0);
    EXPECT_DOUBLE_EQ(ArrayPreviewScale(CRect(0, 0, 54, 246)), 0.5);
    EXPECT_DOUBLE_EQ(ArrayPreviewScale(CRect(5, 5, -5, -5)), 1.0); // sizes of 0
}

TEST(StitchPreviewTest, StreamIsCentredFramedAndDrawnAtItsScale)
{
    // 64 x 32 at scale 2: moves from (0, 0) to (64, 0) cover x 0..64, centre (32, 0), so
    // the pen starts at (0, 64) and the stitch runs to (128, 64).
    CIptEptCommonFun common;
    CPreviewImageList list;
    int count = 5;
    const auto stream = Stream(PreviewHeader(64, 32), {PreviewStitch(64, 0), MakeAllEndRecord()});
    EXPECT_EQ(CIptEptCommonFun::GetAllStreamCentre(stream), CPoint(32, 0));
    ASSERT_EQ(common.DrawStitchPreview(stream, list, &count), 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(At(list, 0, 64, 64), kBlue);
    EXPECT_EQ(At(list, 0, 64, 63), qRgb(255, 255, 255));
    EXPECT_EQ(At(list, 0, 64, 0), kGrey);
    EXPECT_EQ(At(list, 0, 0, 20), kGrey);
    EXPECT_EQ(At(list, 0, 127, 20), kGrey);
    EXPECT_EQ(qAlpha(list.GetImage(0).pixel(64, 63)), 0); // white is transparent

    // 200 x 100 at 0.64: a stitch of 100 units across the middle is 64 pixels long.
    const auto wide = Stream(PreviewHeader(200, 100, 0, 0),
                             {PreviewFeed(-100, 0), PreviewStitch(100, 0), PreviewStitch(100, 0)});
    ASSERT_EQ(common.DrawStitchPreview(wide, list, &count), 1);
    EXPECT_EQ(count, 8);
    int row = 0;
    for (int x = 1; x < 127; ++x)
        row += At(list, 1, x, 64) == kBlue;
    EXPECT_GE(row, 126 - 2); // the feed dotted, both stitches solid: 128 pixels less the frame
    EXPECT_EQ(At(list, 1, 100, 64), kBlue);
    EXPECT_EQ(At(list, 1, 32, 64), kBlue);
}

TEST(StitchPreviewTest, ZigzagMachinesFirstMoveIsCountedNotDrawn)
{
    // Two stitches of 32 units; 64 x 64: scale 2. Centre of 0..64 is 32: the pen starts
    // at (0, 64), the first move goes to (64, 64), the second draws to (128, 64).
    const auto stream =
        Stream(PreviewHeader(64, 64), {PreviewStitch(32, 0), PreviewStitch(32, 0), MakeAllEndRecord()});
    for (int type : {11, 120}) {
        CIptEptCommonFun common;
        common.m_head.typeCode = type;
        CPreviewImageList list;
        int count = 0;
        ASSERT_EQ(common.DrawStitchPreview(stream, list, &count), 0);
        EXPECT_EQ(count, 2) << type;
        EXPECT_EQ(At(list, 0, 32, 64), type == 120 ? qRgb(255, 255, 255) : kBlue) << type;
        EXPECT_EQ(At(list, 0, 96, 64), kBlue) << type;
    }
}

TEST(StitchPreviewTest, RecordsOfOtherKindsArePassedOverWhole)
{
    // A function record (kind 0x40) whose second byte is a stitch kind: read a byte at a
    // time its second byte would begin a stitch record, drawn and counted.
    const stAllRecord function = R({0x40, 0xC0, 0xC0, 0xC0}, 0x00C0C0C0, 0x40);
    const auto stream = Stream(PreviewHeader(0, 0), {PreviewStitch(10, 0), function, function,
                                                     PreviewStitch(0, 10), MakeAllEndRecord()});
    CIptEptCommonFun common;
    CPreviewImageList list;
    int count = 0;
    EXPECT_EQ(CIptEptCommonFun::GetAllStreamCentre(stream), CPoint(5, 5));
    ASSERT_EQ(common.DrawStitchPreview(stream, list, &count), 0);
    // The two stitches only, 10 pixels each.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(BluePixels(list, 0), 20);
}

TEST(StitchPreviewTest, APictureThatCannotBeMadeIsMinusOne)
{
    CIptEptCommonFun common;
    CPreviewImageList list;
    int count = 3;
    std::vector<std::uint8_t> shortStream(kAllHeaderSize - 1, 0);
    EXPECT_EQ(common.DrawStitchPreview(shortStream, list, &count), -1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(list.GetImageCount(), 0);
    // A record cut short ends the drawing; the whole ones before it count.
    auto cut = Stream(PreviewHeader(0, 0), {PreviewStitch(3, 0), PreviewStitch(3, 0)});
    cut.resize(cut.size() - 5);
    EXPECT_EQ(common.DrawStitchPreview(cut, list, &count), 0);
    EXPECT_EQ(count, 4);
    // Moves far out of any range are clipped, never overflowing.
    const auto huge = Stream(PreviewHeader(1, 1),
                             {PreviewStitch(INT32_MAX, INT32_MIN), PreviewStitch(INT32_MAX, INT32_MAX)});
    EXPECT_EQ(common.DrawStitchPreview(huge, list, &count), 1);
}

TEST(StitchPreviewTest, ArrayPictureDrawsMovesOnly)
{
    // Extents (0, 0, 118, 54): scale 1, centre (59, 27); start (59, 27) is the middle.
    CIptEptCommonFun common;
    CPreviewImageList list;
    int count = 0;
    const CStitchDataArray records = {S(16, -20, 0),     S(1700),      S(32, 40, 0),
                                      S(1811, 500, 500), S(32, 0, 10), S(4)};
    ASSERT_EQ(common.DrawStitchArrayPreview(records, list, CRect(0, 0, 118, 54), CPoint(59, 27), &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(At(list, 0, 64, 64), kBlue);         // the stitch from (44, 64) to (84, 64)
    EXPECT_EQ(At(list, 0, 84, 70), kBlue);         // the stitch down to (84, 74)
    EXPECT_NE(At(list, 0, 84 + 1, 74 + 1), kBlue); // the function record moved nothing

    ASSERT_EQ(common.DrawStitchArrayPreview({}, list, CRect(), CPoint(), &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(BluePixels(list, 1), 0);
}

TEST(StitchPreviewTest, ListTextsFromTheStreamHeader)
{
    CIptEptCommonFun common;
    stAllHeader header = PreviewHeader(400, 200);
    header.unitLength = 0.0125;
    header.endCode = 2;
    header.stitchCount = 1234;
    const auto stream = Stream(header, {MakeAllEndRecord()});
    QString endCode, count, size;
    common.FormatDataSizeText(stream, endCode, count, size);
    EXPECT_EQ(endCode, "113");
    EXPECT_EQ(count, "1234");
    EXPECT_EQ(size, "5.0  x  2.5  (mm)");
    common.m_wEndCodeIndex = 4;
    header.endCode = 6;
    common.FormatDataSizeText(Stream(header, {}), endCode, count, size);
    EXPECT_EQ(endCode, "");
    EXPECT_EQ(common.m_wEndCodeIndex, 4); // not stored

    const std::vector<std::uint8_t> cut(stream.begin(), stream.begin() + kAllHeaderSize - 1);
    common.FormatDataSizeText(cut, endCode, count, size);
    EXPECT_EQ(endCode, "-----");
    EXPECT_EQ(count, "-----");
    EXPECT_EQ(size, "----------");
}

TEST(StitchPreviewTest, LargeHostileStreamsStayLinear)
{
    // A million records read whole: half moves far out of the picture, half of other
    // kinds; and one stream of half a million stitches back and forth across the picture.
    CIptEptCommonFun common;
    CPreviewImageList list;
    int count = 0;
    ByteWriter out;
    WriteAllHeader(out, PreviewHeader(1, 1));
    for (int i = 0; i < 500000; ++i) {
        WriteAllRecord(out, PreviewStitch(i % 2 ? 2000000000 : -2000000000, 7));
        WriteAllRecord(out, R({0x40, 0xC0, 0xC0, 0xC0}, 1, 1));
    }
    const std::vector<std::uint8_t> far = out.Take();
    EXPECT_EQ(common.DrawStitchPreview(far, list, &count), 0);
    EXPECT_EQ(count, 500000);

    ByteWriter across;
    WriteAllHeader(across, PreviewHeader(128, 128));
    for (int i = 0; i < 500000; ++i)
        WriteAllRecord(across, PreviewStitch(i % 2 ? 128 : -128, i % 2 ? 1 : 0));
    const std::vector<std::uint8_t> dense = across.Take();
    EXPECT_EQ(common.DrawStitchPreview(dense, list, &count), 1);
    EXPECT_EQ(count, 1000000);
}

TEST(StitchPreviewTest, AddedPicturesKeepEveryPixelAndLoseOnlyTheMaskColour)
{
    // Three colours (a stitch picture's) and 300 colours (more than an 8-bit table holds):
    // each pixel reads back as it was drawn, white (the mask) as transparent 0.
    for (const int colours : {3, 300}) {
        QImage image(128, 128, QImage::Format_RGB32);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const int n = (y * 128 + x) % colours;
                image.setPixel(x, y, n == 0 ? qRgb(255, 255, 255) : qRgb(n % 256, n / 256, 255));
            }
        CPreviewImageList list;
        ASSERT_EQ(list.Add(image, RGB(255, 255, 255)), 0);
        const QImage& kept = list.GetImage(0);
        ASSERT_EQ(kept.size(), QSize(128, 128));
        int wrong = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const int n = (y * 128 + x) % colours;
                const QRgb expected = n == 0 ? 0u : qRgb(n % 256, n / 256, 255);
                wrong += kept.pixel(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0) << colours << " colours";
        // A listing keeps thousands: a few colours are held in a byte a pixel.
        if (colours <= 256) {
            EXPECT_LE(kept.sizeInBytes(), 128 * 128) << colours << " colours";
        }
    }
}
