#include "document/Picture.h"
#include "platform/DC.h"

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
