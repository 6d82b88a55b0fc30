#include "document/Picture.h"

#include "model/ProgramFolders.h"
#include "platform/DC.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <QSize>

#include <cmath>

namespace {
// The picture's size in HIMETRIC units (0.01 mm) as the platform gives it: pixels at
// the reference screen's 96 dots per inch.
constexpr int kReferenceDpi = 96;
constexpr int kHimetricPerInch = 2540;

int MulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = a * b;
    // Rounded half away from zero, as the system's MulDiv.
    const std::int64_t half = (c > 0 ? c : -c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// Dots per inch from the dots per metre the image reader gives; 0 when the file gives
// none. The reader has already rounded a file's dots per inch to whole dots per metre,
// so the nearest whole number is the file's own value (150 dpi reads as 5905 dots per
// metre, 149.99 dpi).
int DotsPerInch(int dotsPerMeter)
{
    return static_cast<int>(std::floor(dotsPerMeter * 0.0254 + 0.5));
}
} // namespace

CPicture::CPicture() = default;

CPicture::~CPicture() = default;

EPictureLoad CPicture::Load(const QString& path)
{
    Release();
    QFile file;
    if (!OpenRegularFileForReading(path, file))
        return EPictureLoad::Unreadable;
    // A file larger than any picture the background can hold is not read in: even at one
    // byte a pixel it would declare more than the limit allows.
    if (file.size() > kPictureMaxBytes)
        return EPictureLoad::TooLarge;
    // As much as the file holds and one byte more, so that a file grown since it was
    // measured is still refused; never room for the largest picture up front.
    const QByteArray bytes = file.read(file.size() + 1);
    file.close();
    if (bytes.isEmpty())
        return EPictureLoad::Unreadable;
    if (bytes.size() > kPictureMaxBytes)
        return EPictureLoad::TooLarge;
    const EPictureLoad loaded =
        LoadBuffer(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()));
    if (loaded != EPictureLoad::Loaded)
        return loaded;
    // A file that states no resolution keeps the screen's 96 dots per inch, so its
    // size never divides by zero.
    const int horizontal = DotsPerInch(m_Image.dotsPerMeterX());
    const int vertical = DotsPerInch(m_Image.dotsPerMeterY());
    m_HorzResolution = horizontal > 0 ? horizontal : kDefaultResolution;
    m_VertResolution = vertical > 0 ? vertical : kDefaultResolution;
    return EPictureLoad::Loaded;
}

EPictureLoad CPicture::LoadBuffer(const std::uint8_t* data, int size)
{
    if (!data || size <= 0)
        return EPictureLoad::Unreadable;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return EPictureLoad::Unreadable;
    // The size the file declares is checked before any pixel is decoded. A format that
    // declares none is decoded within the readers' allocation limit and checked after.
    const QSize declared = reader.size();
    if (declared.isValid() && !PictureSizeFits(declared, size))
        return EPictureLoad::TooLarge;
    QImage image;
    if (!reader.read(&image))
        return EPictureLoad::Unreadable;
    return TakeDecoded(std::move(image), size);
}

EPictureLoad CPicture::TakeDecoded(QImage image, std::int64_t fileBytes)
{
    if (image.isNull())
        return EPictureLoad::Unreadable;
    // A decoder may give another size than the header declared (a scaled or clipped
    // read, or a format that declares none); what is kept is held to the same limits.
    if (!PictureSizeFits(image.size(), fileBytes))
        return EPictureLoad::TooLarge;
    QImage underlay = ToUnderlayImage(std::move(image));
    if (underlay.isNull())
        return EPictureLoad::Unreadable;
    m_Image = std::move(underlay);
    return EPictureLoad::Loaded;
}

bool PictureSizeFits(const QSize& declared, std::int64_t fileBytes)
{
    if (!declared.isValid() || declared.isEmpty() || fileBytes <= 0)
        return false;
    if (declared.width() > kPictureMaxSide || declared.height() > kPictureMaxSide)
        return false;
    const std::int64_t pixels = std::int64_t{declared.width()} * declared.height();
    // The bytes the pixels need at the densest packing, rounded up: no product of the
    // file's size is formed, so no size can overflow it.
    const std::int64_t leastFileBytes =
        (pixels + kPictureMaxPixelsPerFileByte - 1) / kPictureMaxPixelsPerFileByte;
    return pixels * 4 <= kPictureMaxBytes && leastFileBytes <= fileBytes;
}

QImage ToUnderlayImage(QImage image)
{
    if (image.isNull() || image.width() > kPictureMaxSide || image.height() > kPictureMaxSide ||
        std::int64_t{image.width()} * image.height() * 4 > kPictureMaxBytes)
        return QImage();
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() == format)
        return image;
    // The conversion keeps the resolution the file stated.
    return image.convertToFormat(format);
}

bool CPicture::Render(CDC* dc, int x, int y, int cx, int cy) const
{
    if (!dc || m_Image.isNull())
        return false;
    const CRect rect(x, y, x + cx, y + cy);
    return dc->DrawImage(rect, m_Image);
}

CSize CPicture::GetSize(CDC* dc) const
{
    if (!dc || m_Image.isNull())
        return CSize(0, 0);
    const std::int64_t himetricWidth = MulDiv(m_Image.width(), kHimetricPerInch, kReferenceDpi);
    const std::int64_t himetricHeight = MulDiv(m_Image.height(), kHimetricPerInch, kReferenceDpi);
    const auto horizontal = static_cast<unsigned>(m_HorzResolution);
    const auto vertical = static_cast<unsigned>(m_VertResolution);
    const auto w = static_cast<std::int64_t>(std::trunc(himetricWidth * 25.4 / 0.025 / horizontal));
    const auto h = static_cast<std::int64_t>(std::trunc(himetricHeight * 25.4 / 0.025 / vertical));
    return CSize(MulDiv(w, dc->GetDeviceCaps(LOGPIXELSX), kHimetricPerInch),
                 MulDiv(h, dc->GetDeviceCaps(LOGPIXELSY), kHimetricPerInch));
}

void CPicture::Release()
{
    m_Image = QImage();
}
