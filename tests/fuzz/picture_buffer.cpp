// Feeds arbitrary bytes to the background picture's own handling, around Qt's decoders
// (which are not instrumented, so their branches teach the fuzzer nothing):
//  - the loader, as before: every input is refused or gives a picture whose size and
//    drawing are safe to take;
//  - the check of a declared size against the file's bytes, on a size and byte count
//    taken from the input, against the limits worked out here independently;
//  - the checks after decoding and the conversion to the background's pixels, on an
//    image of any format, size, colour table and resolution made from the input, which
//    then is sized and drawn.
#include "document/Picture.h"
#include "platform/DC.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reads the input from its front; zeros once it runs out.
class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint32_t U32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | Byte();
        return v;
    }
    std::uint64_t U64() { return (std::uint64_t{U32()} << 32) | U32(); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The limits of PictureSizeFits, worked in 128 bits.
bool ExpectedFit(int width, int height, std::int64_t fileBytes)
{
    if (width <= 0 || height <= 0 || fileBytes <= 0)
        return false;
    if (width > kPictureMaxSide || height > kPictureMaxSide)
        return false;
    const __int128 pixels = static_cast<__int128>(width) * height;
    return pixels * 4 <= kPictureMaxBytes &&
           pixels <= static_cast<__int128>(fileBytes) * kPictureMaxPixelsPerFileByte;
}

void CheckDeclaredSize(Input& in)
{
    const auto width = static_cast<int>(in.U32());
    const auto height = static_cast<int>(in.U32());
    const auto fileBytes = static_cast<std::int64_t>(in.U64());
    if (PictureSizeFits(QSize(width, height), fileBytes) != ExpectedFit(width, height, fileBytes))
        __builtin_trap();
}

// An image of a format, size and content the input chooses, taken as a decoded picture.
void CheckDecodedImage(Input& in, QImage& target)
{
    const int formatCount = QImage::NImageFormats - 1; // every format but Invalid
    const auto format = static_cast<QImage::Format>(1 + in.Byte() % formatCount);
    const int width = 1 + in.Byte() % 48;
    const int height = 1 + in.Byte() % 48;
    QImage image(width, height, format);
    if (image.isNull())
        return;
    const int colours = in.Byte() % 257;
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        QList<QRgb> table;
        for (int i = 0; i < colours; ++i)
            table.push_back(in.U32());
        image.setColorTable(table);
    }
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
            line[i] = in.Byte();
    }
    image.setDotsPerMeterX(static_cast<int>(in.U32()));
    image.setDotsPerMeterY(static_cast<int>(in.U32()));
    // The file's size as the decoded image's claim is held to: from one byte up.
    const std::int64_t fileBytes = 1 + in.Byte() * 256 + in.Byte();

    CPicture picture;
    const EPictureLoad taken = picture.TakeDecoded(image, fileBytes);
    if ((taken == EPictureLoad::TooLarge) == ExpectedFit(width, height, fileBytes))
        __builtin_trap();
    if (taken != EPictureLoad::Loaded)
        return;
    const QImage& kept = picture.GetImage();
    if (kept.size() != image.size() ||
        (kept.format() != QImage::Format_RGB32 && kept.format() != QImage::Format_ARGB32_Premultiplied))
        __builtin_trap();
    CDC dc(target);
    const CSize size = picture.GetSize(&dc);
    (void)(static_cast<std::int64_t>(size.cx) + size.cy);
    picture.Render(&dc, static_cast<int>(in.U32() % 64) - 32, static_cast<int>(in.U32() % 64) - 32,
                   1 + in.Byte(), 1 + in.Byte());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static QImage target(16, 16, QImage::Format_RGB32);
    // Decoding stays within a small budget, so a huge declared size is refused quickly.
    QImageReader::setAllocationLimit(64);
    if (size > (1u << 20))
        return 0;
    CPicture picture;
    if (picture.LoadFromBuffer(data, static_cast<int>(size))) {
        const QImage& kept = picture.GetImage();
        if (!PictureSizeFits(kept.size(), static_cast<std::int64_t>(size)) ||
            (kept.format() != QImage::Format_RGB32 && kept.format() != QImage::Format_ARGB32_Premultiplied))
            __builtin_trap();
        CDC dc(target);
        picture.GetSize(&dc);
        picture.Render(&dc, 0, 0, 16, 16);
    }
    Input in(data, size);
    CheckDeclaredSize(in);
    CheckDecodedImage(in, target);
    return 0;
}
