#include "document/Picture.h"
#include "platform/DC.h"
#include "support/ChildCost.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A picture file of the given size and resolution (dots per inch).
QString WritePicture(const QTemporaryDir& dir, const QString& name, int width, int height, int dpi)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

// A 154-byte bitmap whose header declares width x height pixels of 24 bits: 54 bytes of
// headers and 100 of pixels, far fewer than it declares.
QByteArray LyingBitmap(int width, int height)
{
    QByteArray bytes(154, '\0');
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 154);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;  // planes
    bytes[28] = 24; // bits a pixel
    return bytes;
}

QImage ScreenImage(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dots per inch
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}
} // namespace

TEST(Picture, SizeComesFromTheFilesResolution)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : {QStringLiteral("p.png"), QStringLiteral("p.jpg"), QStringLiteral("p.bmp")}) {
        CPicture picture;
        ASSERT_TRUE(picture.LoadFromFile(WritePicture(dir, name, 300, 150, 150))) << name.toStdString();
        EXPECT_EQ(picture.GetHorizontalResolution(), 150);
        EXPECT_EQ(picture.GetVerticalResolution(), 150);
        QImage screen = ScreenImage(8);
        CDC dc(screen);
        const CSize size = picture.GetSize(&dc);
        // 2 by 1 inches in units of 0.025 mm, within one unit of rounding.
        EXPECT_NEAR(size.cx, 2032, 1) << name.toStdString();
        EXPECT_NEAR(size.cy, 1016, 1) << name.toStdString();
    }
}

TEST(Picture, FailedLoadLeavesNoPicture)
{
    QTemporaryDir dir;
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromFile(WritePicture(dir, QStringLiteral("p.png"), 4, 4, 96)));
    EXPECT_TRUE(picture.IsLoaded());

    QFile junk(dir.filePath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image at all");
    junk.close();
    EXPECT_FALSE(picture.LoadFromFile(junk.fileName()));
    EXPECT_FALSE(picture.IsLoaded());

    QFile empty(dir.filePath(QStringLiteral("empty.png")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_FALSE(picture.LoadFromFile(empty.fileName()));
    EXPECT_FALSE(picture.LoadFromFile(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_FALSE(picture.LoadFromFile(dir.path())); // a folder is no picture

    QImage screen = ScreenImage(8);
    CDC dc(screen);
    EXPECT_EQ(picture.GetSize(&dc), CSize(0, 0));
}

TEST(Picture, RenderStretchesTheWholeImageIntoTheRectangle)
{
    QTemporaryDir dir;
    QImage target = ScreenImage(20);
    CDC dc(target);
    CPicture picture;
    EXPECT_FALSE(picture.Render(&dc, 0, 0, 10, 10));
    EXPECT_EQ(target.pixelColor(5, 5), QColor(Qt::white)); // nothing drawn without a picture

    ASSERT_TRUE(picture.LoadFromFile(WritePicture(dir, QStringLiteral("p.png"), 3, 2, 96)));
    EXPECT_TRUE(picture.Render(&dc, 2, 4, 10, 6));
    EXPECT_EQ(target.pixelColor(2, 4), QColor(255, 0, 0));
    EXPECT_EQ(target.pixelColor(11, 9), QColor(255, 0, 0));
    EXPECT_EQ(target.pixelColor(12, 9), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(11, 10), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(1, 4), QColor(Qt::white));
}

TEST(Picture, BufferLoadKeepsTheResolutionAndReleaseEmpties)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }
    CPicture picture;
    EXPECT_FALSE(picture.LoadFromBuffer(nullptr, 0));
    ASSERT_TRUE(picture.LoadFromBuffer(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<int>(bytes.size())));
    EXPECT_EQ(picture.GetHorizontalResolution(), 96);
    picture.Release();
    EXPECT_FALSE(picture.IsLoaded());
}

// The sizes the background holds, worked from its limits: four bytes a pixel within
// 128 MiB (33,554,432 pixels), no side past 32767, and no more than 16384 pixels a byte
// of the file.
TEST(Picture, DeclaredSizesTheBackgroundHolds)
{
    constexpr std::int64_t kLarge = std::int64_t{1} << 30;
    const struct
    {
        int width;
        int height;
        std::int64_t fileBytes;
        bool fits;
    } cases[] = {
        {5000, 5000, 154, false},      // 25,000,000 pixels > 154 x 16384 = 2,523,136
        {6000, 4000, 2'000'000, true}, // a photo: 96,000,000 bytes
        {5792, 5792, kLarge, true},    // 134,189,056 bytes
        {5793, 5793, kLarge, false},   // 134,235,396 bytes > 134,217,728
        {32767, 1, 2, true},           // the widest side
        {32768, 1, kLarge, false},     //
        {1, 32768, kLarge, false},     //
        {1000, 1000, 62, true},        // 1,015,808 pixels a file of 62 bytes may hold
        {1000, 1000, 61, false},       // 999,424
        {0, 10, kLarge, false},        // empty
        {-1, -1, kLarge, false},       // not declared
        {10, 10, 0, false},            // no file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(PictureSizeFits(QSize(c.width, c.height), c.fileBytes), c.fits);
    }
}

// A 154-byte bitmap declaring 5000 x 5000 pixels is refused as too large before it is
// decoded: its load costs next to nothing (it used to be taken, at some 90 MB) and leaves
// no picture. The same header declaring 8 x 8 pixels is a picture.
TEST(Picture, APictureDeclaringMoreThanTheBackgroundHoldsIsRefusedBeforeDecoding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString lying = write(QStringLiteral("lying.bmp"), LyingBitmap(5000, 5000));
    const QString small = write(QStringLiteral("small.bmp"), LyingBitmap(8, 8));
    // The image readers' plugins are loaded here first, so the child measures the load.
    CPicture warm;
    ASSERT_EQ(warm.Load(small), EPictureLoad::Loaded);
    int result = -1;
    const ChildCost cost = MeasureInChild(
        [&] {
            CPicture picture;
            const EPictureLoad loaded = picture.Load(lying);
            return static_cast<int>(loaded) * 2 + (picture.IsLoaded() ? 1 : 0);
        },
        &result);
    ASSERT_TRUE(cost.ok);
    RecordProperty("peakGrowthKiB", static_cast<int>(cost.peakGrowthKiB));
    EXPECT_EQ(result, static_cast<int>(EPictureLoad::TooLarge) * 2);
    EXPECT_LT(cost.peakGrowthKiB, 8 * 1024);

    CPicture picture;
    ASSERT_EQ(picture.Load(small), EPictureLoad::Loaded);
    EXPECT_EQ(picture.GetImage().size(), QSize(8, 8));
    // Kept as 32-bit pixels the view draws directly.
    EXPECT_EQ(picture.GetImage().format(), QImage::Format_RGB32);
    const QByteArray bytes = LyingBitmap(5000, 5000);
    EXPECT_EQ(picture.LoadBuffer(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                 static_cast<int>(bytes.size())),
              EPictureLoad::TooLarge);
    EXPECT_EQ(picture.Load(dir.filePath(QStringLiteral("missing.bmp"))), EPictureLoad::Unreadable);
}

// The background keeps 32-bit pixels whatever the file's depth: an indexed picture is
// converted, a transparent one keeps its transparency premultiplied, and the resolution
// the file stated stays.
TEST(Picture, PicturesAreKeptAsThirtyTwoBitPixels)
{
    QImage indexed(4, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    indexed.fill(1);
    indexed.setDotsPerMeterX(5906);
    indexed.setDotsPerMeterY(5906);
    const QImage opaque = ToUnderlayImage(indexed);
    EXPECT_EQ(opaque.format(), QImage::Format_RGB32);
    EXPECT_EQ(opaque.pixel(3, 1), qRgb(0, 0, 255));
    EXPECT_EQ(opaque.dotsPerMeterX(), 5906);

    QImage clear(2, 2, QImage::Format_ARGB32);
    clear.fill(qRgba(255, 255, 255, 0));
    EXPECT_EQ(ToUnderlayImage(clear).format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(ToUnderlayImage(QImage()).isNull());
}
