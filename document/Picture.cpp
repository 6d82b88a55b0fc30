#include "document/Picture.h"

#include "model/ProgramFolders.h"
#include "platform/DC.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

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

bool CPicture::LoadFromFile(const QString& path)
{
    Release();
    QFile file;
    if (!OpenRegularFileForReading(path, file))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        return false;
    if (!LoadFromBuffer(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                        static_cast<int>(bytes.size())))
        return false;
    // A file that states no resolution keeps the screen's 96 dots per inch, so its
    // size never divides by zero.
    const int horizontal = DotsPerInch(m_Image.dotsPerMeterX());
    const int vertical = DotsPerInch(m_Image.dotsPerMeterY());
    m_HorzResolution = horizontal > 0 ? horizontal : kDefaultResolution;
    m_VertResolution = vertical > 0 ? vertical : kDefaultResolution;
    return true;
}

bool CPicture::LoadFromBuffer(const std::uint8_t* data, int size)
{
    if (!data || size <= 0)
        return false;
    QByteArray bytes(reinterpret_cast<const char*>(data), size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    m_Image = std::move(image);
    return true;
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
