/*
 * Draws small pictures of sewing programs and turns a program's header into list text. A picture
 * comes either from a stream of records or from a record array. Both ways first fix a scale and a
 * centre, then walk the moves, adding each scaled step to a running position that a canvas paints
 * on a square bitmap. At the end the canvas closes its painter and hands the bitmap to a list,
 * which makes the mask colour transparent, keeps the picture in a compact form where it can and
 * returns its index. A result of -1 means no picture was added.
 */
#include "machineio/formats/StitchPreview.h"

#include "machineio/formats/AllStream.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/ByteBuffer.h"
#include "platform/DC.h"
#include "platform/GdiObjects.h"

#include <algorithm>

namespace {

constexpr COLORREF kFrameColour = RGB(127, 127, 127);
constexpr COLORREF kLineColour = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Positions far outside the picture are held here, so a hostile stream's moves never
// overflow and the painter only clips.
constexpr double kPositionLimit = 1 << 20;

int Pixel(double position)
{
    return TruncToInt(RoundHalfAway(std::clamp(position, -kPositionLimit, kPositionLimit)));
}

// Pixels per unit along one axis: a size of 256 gives 0.5 and a size of 64 gives 2.0, so a small
// pattern is enlarged. The 0 case keeps a pattern without extent from dividing by zero.
double FitScale(std::int64_t size)
{
    return size == 0 ? 1.0 : static_cast<double>(kStitchPreviewSize) / static_cast<double>(size);
}

// One picture being drawn: the bitmap, its context and the two line pens.
class PreviewCanvas
{
public:
    // When the bitmap cannot be made, m_dc stays null and Ok() is false; the drawing members use
    // m_dc unchecked, so callers must ask Ok() first.
    PreviewCanvas() : m_image(kStitchPreviewSize, kStitchPreviewSize, QImage::Format_RGB32)
    {
        if (m_image.isNull())
            return;
        m_dc = std::make_unique<CDC>(m_image);
        m_dc->FillSolidRect(0, 0, kStitchPreviewSize, kStitchPreviewSize, kWhite);
        const CPen frame(PS_SOLID, 1, kFrameColour);
        m_dc->SelectObject(frame);
        // Rectangle fills its inside with the selected brush; the null brush leaves the white
        // ground as it is.
        m_dc->SelectObject(GetStockObject(NULL_BRUSH));
        m_dc->Rectangle(0, 0, kStitchPreviewSize, kStitchPreviewSize);
        // The frame pen ends with this constructor, so a pen that lives as long as the canvas
        // takes its place in the context.
        m_dc->SelectObject(m_solid);
    }
    bool Ok() const { return m_dc != nullptr; }
    void MoveTo(double x, double y) { m_dc->MoveTo(Pixel(x), Pixel(y)); }
    void LineTo(bool stitch, double x, double y)
    {
        m_dc->SelectObject(stitch ? m_solid : m_dotted);
        m_dc->LineTo(Pixel(x), Pixel(y));
    }
    int AddTo(CPreviewImageList& list)
    {
        // The context must be finished with the bitmap before the list reads it. After this the
        // canvas has no context, so AddTo comes last.
        m_dc.reset();
        return list.Add(m_image, kWhite);
    }

private:
    QImage m_image;
    // Declared after m_image, so it is destroyed before the bitmap it was built on.
    std::unique_ptr<CDC> m_dc;
    CPen m_solid{PS_SOLID, 1, kLineColour};
    CPen m_dotted{PS_DOT, 1, kLineColour};
};

} // namespace

int CPreviewImageList::Add(const QImage& image, COLORREF mask)
{
    // Each pixel of the mask colour becomes transparent (0); the rest keep their colour.
    const QRgb key = qRgb(mask & 0xFF, (mask >> 8) & 0xFF, (mask >> 16) & 0xFF) & 0xFFFFFF;
    // Four bytes a pixel with an alpha channel: the loops below can treat each line as QRgb
    // values, and 0 can stand for transparent.
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    const int width = masked.width(), height = masked.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < width; ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    // A listing holds one picture a row, thousands on a full medium: a picture of at most
    // 256 colours (a stitch picture has three) is kept as 8-bit indices into its colours,
    // a quarter of the size; its pixels read back the same.
    QImage indexed(width, height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    bool fits = !indexed.isNull();
    for (int y = 0; fits && y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(masked.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        // The index of the previous pixel's colour. Runs of one colour, which fill most of a line
        // drawing, then need no search in the colour list.
        qsizetype last = -1;
        for (int x = 0; x < width; ++x) {
            if (last < 0 || colours[last] != in[x]) {
                last = colours.indexOf(in[x]);
                if (last < 0) {
                    // A 257th colour has no 8-bit index: the attempt stops and the 32-bit picture
                    // is stored instead.
                    if (colours.size() == 256) {
                        fits = false;
                        break;
                    }
                    last = colours.size();
                    colours.push_back(in[x]);
                }
            }
            out[x] = static_cast<uchar>(last);
        }
    }
    if (fits) {
        indexed.setColorTable(colours);
        m_images.push_back(std::move(indexed));
    } else {
        m_images.push_back(std::move(masked));
    }
    return static_cast<int>(m_images.size()) - 1;
}

double StreamPreviewScale(std::int32_t width, std::int32_t height)
{
    return std::min(FitScale(width), FitScale(height));
}

double ArrayPreviewScale(const CRect& extents)
{
    // Ten extra units keep the pattern off the frame: extents 246 wide count as 256 and give 0.5.
    // The subtraction is done in 64 bits because two 32-bit edges can lie further apart than 32
    // bits hold.
    return std::min(FitScale(std::int64_t{extents.right} - extents.left + 10),
                    FitScale(std::int64_t{extents.bottom} - extents.top + 10));
}

// Takes the middle of the box around the start point and each position the moves reach. Starting
// at 0 with steps of 100 and -40, the box runs from 0 to 100 and the centre is 50. An unreadable
// header gives 0, 0.
CPoint CIptEptCommonFun::GetAllStreamCentre(std::span<const std::uint8_t> stream)
{
    ByteReader in(stream);
    stAllHeader header;
    if (!ReadAllHeader(in, header))
        return CPoint(0, 0);
    std::int64_t x = header.startX, y = header.startY;
    std::int64_t minX = x, maxX = x, minY = y, maxY = y;
    AllRecordCursor cursor(stream, kAllHeaderSize);
    stAllRecord record;
    // Whole records only: every record is twelve bytes, whatever its kind.
    while (cursor.Next(record) == AllRecordCursor::Step::Record) {
        if (!record.IsMove())
            continue;
        x += record.dx;
        y += record.dy;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return CPoint(SaturateToInt((minX + maxX) / 2), SaturateToInt((minY + maxY) / 2));
}

int CIptEptCommonFun::DrawStitchPreview(std::span<const std::uint8_t> stream, CPreviewImageList& list,
                                        int* stitchCount) const
{
    ByteReader in(stream);
    stAllHeader header;
    if (!ReadAllHeader(in, header))
        return -1;
    const double scale = StreamPreviewScale(header.width, header.height);
    const CPoint centre = GetAllStreamCentre(stream);
    const int half = kStitchPreviewSize / 2;
    // Puts the centre of the path on pixel 64: with the start at 0, the centre at 50 and a scale
    // of 0.5, drawing begins at -25 + 64 = 39. From here on x and y keep their fractions and only
    // the painted points are rounded, so rounding errors do not add up along the path.
    double x = RoundHalfAway((static_cast<double>(header.startX) - centre.x) * scale) + half;
    double y = RoundHalfAway((static_cast<double>(header.startY) - centre.y) * scale) + half;

    PreviewCanvas canvas;
    if (!canvas.Ok())
        return -1;
    canvas.MoveTo(x, y);
    // The zigzag machine's first move carries the start point: moved to, not drawn.
    bool firstMove = GetTypeCode() == 120;
    int stitches = 0;
    AllRecordCursor cursor(stream, kAllHeaderSize);
    stAllRecord record;
    while (cursor.Next(record) == AllRecordCursor::Step::Record) {
        if (!record.IsMove())
            continue;
        // A first move that is skipped in the drawing below still counts when it is a stitch.
        const bool stitch = record.Kind() == kAllKindStitch;
        x += record.dx * scale;
        y += record.dy * scale;
        if (firstMove)
            canvas.MoveTo(x, y);
        else
            canvas.LineTo(stitch, x, y);
        firstMove = false;
        if (stitch)
            ++stitches;
    }
    // Added to the caller's number, not stored over it, so the caller sets the starting value;
    // null means no count is wanted.
    if (stitchCount)
        *stitchCount += stitches;
    return canvas.AddTo(list);
}

int CIptEptCommonFun::DrawStitchArrayPreview(const CStitchDataArray& records, CPreviewImageList& list,
                                             CRect extents, CPoint start, int* stitchCount) const
{
    const double scale = ArrayPreviewScale(extents);
    const int half = kStitchPreviewSize / 2;
    // The centre comes from the caller's extents, not from the records; in 64 bits the sum of two
    // edges cannot overflow.
    const std::int64_t cx = (std::int64_t{extents.left} + extents.right) / 2;
    const std::int64_t cy = (std::int64_t{extents.top} + extents.bottom) / 2;
    double x = RoundHalfAway(static_cast<double>(start.x - cx) * scale) + half;
    double y = RoundHalfAway(static_cast<double>(start.y - cy) * scale) + half;
    PreviewCanvas canvas;
    if (!canvas.Ok())
        return -1;
    canvas.MoveTo(x, y);
    int stitches = 0;
    for (const stStitchData& r : records) {
        if (r.code != kStitchCodeFeed && r.code != kStitchCodeStitch)
            continue;
        const bool stitch = r.code == kStitchCodeStitch;
        x += r.dx * scale;
        y += r.dy * scale;
        canvas.LineTo(stitch, x, y);
        if (stitch)
            ++stitches;
    }
    if (stitchCount)
        *stitchCount += stitches;
    return canvas.AddTo(list);
}

void CIptEptCommonFun::FormatDataSizeText(std::span<const std::uint8_t> stream, QString& endCode,
                                          QString& count, QString& size)
{
    ByteReader in(stream);
    stAllHeader header;
    if (!ReadAllHeader(in, header)) {
        endCode = count = QStringLiteral("-----");
        size = QStringLiteral("----------");
        return;
    }
    endCode = GetEndCodeText(header.endCode, false);
    count = QString::asprintf("%d", header.stitchCount);
    // Header sizes are in stream units: 1000 units of 0.05 read as 50.0.
    size = QString::asprintf("%.1f  x  %.1f  (mm)", header.width * header.unitLength,
                             header.height * header.unitLength);
}
