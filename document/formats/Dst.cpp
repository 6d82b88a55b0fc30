#include "document/formats/Dst.h"

#include "model/SafeConvert.h"
#include "platform/DC.h"
#include "platform/FileAccess.h"
#include "platform/GdiObjects.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace {

inline constexpr int kFirstColorIndex = 8;
inline constexpr int kPaletteSize = 16;

bool Bit(BYTE b, int n)
{
    return ((b >> n) & 1) != 0;
}

bool StartsWithMagic(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0x4C && bytes[1] == 0x41 && bytes[2] == 0x3A;
}

using Decoder = bool (*)(BYTE, BYTE, BYTE, int*, int*, int*);

Decoder DecoderOf(EStitchFileKind kind)
{
    switch (kind) {
    case EStitchFileKind::Dsb:
        return DecodeDsbRecord;
    case EStitchFileKind::Dsz:
        return DecodeDszRecord;
    case EStitchFileKind::Dst:
        break;
    }
    return DecodeDstRecord;
}

// Reads a whole regular file of at most kDstMaxFileBytes; false when it cannot be opened.
// A larger file gives true with tooLarge set.
bool ReadWholeFile(const QString& path, std::vector<std::uint8_t>& bytes, bool* tooLarge)
{
    *tooLarge = false;
    QFile file;
    if (!platform::OpenRegularFileForReading(path, file))
        return false;
    if (file.size() > static_cast<qint64>(kDstMaxFileBytes)) {
        *tooLarge = true;
        return true;
    }
    const QByteArray data = file.read(static_cast<qint64>(kDstMaxFileBytes) + 1);
    if (data.size() > static_cast<qsizetype>(kDstMaxFileBytes)) {
        *tooLarge = true;
        return true;
    }
    bytes.assign(data.begin(), data.end());
    return true;
}

// File position in 0.1 mm to model units, truncated toward zero.
int ToModel(std::int64_t v, double mmPerModelUnit)
{
    return TruncToInt(static_cast<double>(v) * 0.1 / mmPerModelUnit);
}

// The running box of file positions (file units, y in model direction).
struct Box
{
    std::int64_t maxX = -32767;
    std::int64_t maxY = -32767;
    std::int64_t minX = 32767;
    std::int64_t minY = 32767;

    void Widen(std::int64_t x, std::int64_t y)
    {
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
    }
};

int ClampToInt(std::int64_t v)
{
    return SaturateToInt(v);
}

} // namespace

bool DecodeDstRecord(BYTE b0, BYTE b1, BYTE b2, int* kind, int* dx, int* dy)
{
    int x = 0;
    int y = 0;
    x += Bit(b0, 0) ? 1 : 0;
    x -= Bit(b0, 1) ? 1 : 0;
    x += Bit(b0, 2) ? 9 : 0;
    x -= Bit(b0, 3) ? 9 : 0;
    y -= Bit(b0, 4) ? 9 : 0;
    y += Bit(b0, 5) ? 9 : 0;
    y -= Bit(b0, 6) ? 1 : 0;
    y += Bit(b0, 7) ? 1 : 0;
    x += Bit(b1, 0) ? 3 : 0;
    x -= Bit(b1, 1) ? 3 : 0;
    x += Bit(b1, 2) ? 27 : 0;
    x -= Bit(b1, 3) ? 27 : 0;
    y -= Bit(b1, 4) ? 27 : 0;
    y += Bit(b1, 5) ? 27 : 0;
    y -= Bit(b1, 6) ? 3 : 0;
    y += Bit(b1, 7) ? 3 : 0;
    x += Bit(b2, 2) ? 81 : 0;
    x -= Bit(b2, 3) ? 81 : 0;
    y -= Bit(b2, 4) ? 81 : 0;
    y += Bit(b2, 5) ? 81 : 0;

    const int low = b2 & 0xC3;
    const int colour = b2 & 0xF3;
    if (low == 0x03) {
        *kind = kDstStitch;
    } else if (low == 0x83) {
        *kind = kDstJump;
    } else if (colour == 0xC3 || colour == 0xD3 || colour == 0xE3) {
        *kind = kDstColorChange;
    } else if (Bit(b2, 0)) {
        *kind = kDstEnd;
        x = 0;
        y = 0;
    } else {
        return false;
    }
    *dx = x;
    *dy = -y;
    return true;
}

bool DecodeDsbRecord(BYTE b0, BYTE b1, BYTE b2, int* kind, int* dx, int* dy)
{
    const int flag = b0;
    int fileY = b1 & 0x7F;
    int x = b2 & 0x7F;
    if (Bit(b0, 5))
        x = -x;
    if (Bit(b0, 6))
        fileY = -fileY;
    int k = 0;
    const int code = flag & 0x9F;
    if (!Bit(b0, 7)) {
        k = kDstEnd;
    } else if (code == 0x80 || code == 0x82 || code == 0x84) {
        k = kDstStitch;
    } else if (code == 0x81 || code == 0x83 || code == 0x85 || code == 0x97) {
        k = kDstJump;
    } else if (code == 0x86 || code == 0x87) {
        k = kDstTrim;
    } else if (code >= 0x88 && code <= 0x92) {
        k = kDstColorChange;
    } else if ((code >= 0x93 && code <= 0x96) || code == 0x9F) {
        k = kDstSkip;
    } else if (code == 0x98) {
        k = kDstEnd;
    } else {
        return false;
    }
    if (k == kDstEnd) {
        x = 0;
        fileY = 0;
    }
    *kind = k;
    *dx = x;
    *dy = -fileY;
    return true;
}

bool DecodeDszRecord(BYTE b0, BYTE b1, BYTE b2, int* kind, int* dx, int* dy)
{
    int fileY = b0 & 0x7F;
    int x = b1 & 0x7F;
    if (Bit(b2, 6))
        x = -x;
    if (Bit(b2, 5))
        fileY = -fileY;
    if (!Bit(b2, 7))
        return false;
    const int code = b2 & 0x9F;
    int k = 0;
    if (code == 0x80) {
        k = kDstStitch;
    } else if (code == 0x81) {
        k = kDstJump;
    } else if ((code >= 0x82 && code <= 0x8F) || code == 0x92 || code == 0x93) {
        k = kDstColorChange;
    } else if (code == 0x90 || code == 0x91) {
        k = kDstEnd;
        x = 0;
        fileY = 0;
    } else if (code == 0x96 || code == 0x97 || code == 0x9A || code == 0x9B) {
        k = kDstTrim;
    } else {
        // 0x94, 0x95, 0x98, 0x99, 0x9C to 0x9F: every code left over is a skip.
        k = kDstSkip;
    }
    *kind = k;
    *dx = x;
    *dy = -fileY;
    return true;
}

bool IsEqualToAnsiText(const QString& string, const char* text)
{
    return string == QString::fromLatin1(text);
}

bool StitchFileKindOfPath(const QString& path, EStitchFileKind* kind)
{
    const QString ending = path.right(4).toUpper();
    if (IsEqualToAnsiText(ending, ".DST"))
        *kind = EStitchFileKind::Dst;
    else if (IsEqualToAnsiText(ending, ".DSB"))
        *kind = EStitchFileKind::Dsb;
    else if (IsEqualToAnsiText(ending, ".DSZ"))
        *kind = EStitchFileKind::Dsz;
    else
        return false;
    return true;
}

short ReadStitchFileBytes(const QString& path, std::vector<std::uint8_t>& bytes, EStitchFileKind* kind)
{
    bool tooLarge = false;
    if (!ReadWholeFile(path, bytes, &tooLarge))
        return kDstCannotOpen;
    if (tooLarge)
        return kDstIncorrectFile;
    if (!StartsWithMagic(bytes))
        return kDstIncorrectFile;
    if (!StitchFileKindOfPath(path, kind))
        return kDstIncorrectFile;
    return kDstReadOk;
}

short CDst::ReadFile(const QString& path, BYTE jumpsForTrim, double mmPerModelUnit)
{
    std::vector<std::uint8_t> bytes;
    EStitchFileKind kind{};
    if (const short status = ReadStitchFileBytes(path, bytes, &kind); status < 0)
        return status;
    return ReadData(bytes, kind, jumpsForTrim, mmPerModelUnit);
}

namespace {

// Where the records' points go while they are decoded. StoredPoints keeps them after a slot
// for the start point, which comes first but is known only at the end (so it is never
// inserted in front of a million points); PointBounds keeps only their extremes and the last
// one, which is all that measuring a design needs.
class StoredPoints
{
public:
    explicit StoredPoints(std::size_t capacity)
    {
        m_points.reserve(capacity + 1);
        m_points.emplace_back();
    }
    bool empty() const { return m_points.size() == 1; }
    CNeedlePoint& back() { return m_points.back(); }
    void push_back(const CNeedlePoint& point) { m_points.push_back(point); }
    CNeedlePointArray& points() { return m_points; }

private:
    CNeedlePointArray m_points;
};

class PointBounds
{
public:
    bool empty() const { return !m_any; }
    CNeedlePoint& back() { return m_last; }
    void push_back(const CNeedlePoint& point)
    {
        if (!m_any) {
            m_minX = m_maxX = point.x;
            m_minY = m_maxY = point.y;
        }
        m_any = true;
        m_minX = std::min(m_minX, point.x);
        m_maxX = std::max(m_maxX, point.x);
        m_minY = std::min(m_minY, point.y);
        m_maxY = std::max(m_maxY, point.y);
        m_last = point;
        ++m_count;
    }
    std::size_t count() const { return m_count; }
    int minX() const { return m_minX; }
    int maxX() const { return m_maxX; }
    int minY() const { return m_minY; }
    int maxY() const { return m_maxY; }

private:
    bool m_any = false;
    int m_minX = 0;
    int m_maxX = 0;
    int m_minY = 0;
    int m_maxY = 0;
    CNeedlePoint m_last;
    std::size_t m_count = 0;
};

// Decodes the records into points (done, S), the box of the file positions and the last
// feed (B), whose colour the start point takes. False on a record no encoding knows.
template <class Points>
bool DecodeRecords(std::span<const std::uint8_t> bytes, Decoder decode, std::size_t trimCount,
                   double mmPerModelUnit, Points& done, Box& box, CNeedlePoint& feed)
{
    std::int64_t px = 0;
    std::int64_t py = 0;
    int colour = kFirstColorIndex;
    // The run of jumps not yet ended (F): only its length and its last jump are used.
    std::size_t jumpCount = 0;
    CNeedlePoint lastJump;
    CNeedlePoint stitch; // A
    stitch.m_StitchOrFeed = kNeedleStitch;
    stitch.m_Color = static_cast<WORD>(colour);
    feed.m_StitchOrFeed = kNeedleFeed;
    feed.m_Color = static_cast<WORD>(colour);

    auto keep = [&](const CNeedlePoint& point) {
        if (!done.empty() && static_cast<const CPoint&>(done.back()) == static_cast<const CPoint&>(point))
            MergeFunctionCodes(point, &done.back());
        else
            done.push_back(point);
    };
    // Marks a trim where a run of jumps long enough ends.
    auto markTrimAfterJumps = [&] {
        CNeedlePoint& target = done.empty() ? lastJump : done.back();
        target.m_CodeFlags |= kCodeTrim;
    };

    for (std::size_t at = kDstHeaderBytes; at + 3 <= bytes.size(); at += 3) {
        int recordKind = 0;
        int dx = 0;
        int dy = 0;
        if (!decode(bytes[at], bytes[at + 1], bytes[at + 2], &recordKind, &dx, &dy))
            return false;
        if (recordKind == kDstEnd)
            break;
        px += dx;
        py += dy;
        const int mx = ToModel(px, mmPerModelUnit);
        const int my = ToModel(py, mmPerModelUnit);

        bool recordDone = false;
        if (recordKind == kDstJump) {
            feed.x = mx;
            feed.y = my;
            lastJump = feed;
            ++jumpCount;
            box.Widen(px, py);
            recordDone = true;
        } else if (jumpCount > 0) {
            if (jumpCount >= trimCount) {
                markTrimAfterJumps();
                keep(lastJump);
            } else if (recordKind == kDstStitch) {
                // Too few jumps for a trim: the stitch becomes a feed to its position.
                feed.x = mx;
                feed.y = my;
                keep(feed);
                box.Widen(px, py);
                recordDone = true;
            } else {
                keep(feed);
            }
            jumpCount = 0;
        }

        if (!recordDone) {
            switch (recordKind) {
            case kDstStitch:
                stitch.x = mx;
                stitch.y = my;
                keep(stitch);
                box.Widen(px, py);
                break;
            case kDstColorChange:
                if (done.empty()) {
                    CNeedlePoint origin = feed;
                    origin.x = 0;
                    origin.y = 0;
                    done.push_back(origin);
                }
                colour = (colour + 1) % kPaletteSize;
                box.Widen(px, py);
                break;
            case kDstTrim:
                if (done.empty()) {
                    CNeedlePoint origin = feed;
                    origin.x = 0;
                    origin.y = 0;
                    done.push_back(origin);
                }
                done.back().m_CodeFlags |= kCodeTrim;
                box.Widen(px, py);
                break;
            default: // a skip only moves the position
                break;
            }
        }
        stitch.m_Color = static_cast<WORD>(colour);
        feed.m_Color = static_cast<WORD>(colour);
    }

    if (jumpCount > 0) {
        if (jumpCount >= trimCount)
            markTrimAfterJumps();
        keep(lastJump);
    }
    return true;
}

// Width, height and offsets (minus the smallest coordinate) in model units from the box of
// file positions.
struct Extent
{
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
};

Extent ExtentOf(const Box& box, double mmPerModelUnit)
{
    const int maxX = ToModel(box.maxX, mmPerModelUnit);
    const int maxY = ToModel(box.maxY, mmPerModelUnit);
    const int minX = ToModel(box.minX, mmPerModelUnit);
    const int minY = ToModel(box.minY, mmPerModelUnit);
    return Extent{ClampToInt(static_cast<std::int64_t>(maxX) - minX),
                  ClampToInt(static_cast<std::int64_t>(maxY) - minY),
                  ClampToInt(-static_cast<std::int64_t>(minX)), ClampToInt(-static_cast<std::int64_t>(minY))};
}

} // namespace

void CDst::SetExtent(int width, int height, int xOffset, int yOffset)
{
    m_Width = width;
    m_Height = height;
    m_XOffset = xOffset;
    m_YOffset = yOffset;
}

short CDst::ReadData(std::span<const std::uint8_t> bytes, EStitchFileKind kind, BYTE jumpsForTrim,
                     double mmPerModelUnit)
{
    if (!StartsWithMagic(bytes))
        return kDstIncorrectFile;
    const Decoder decode = DecoderOf(kind);

    // Stored points are bounded by the records that move the needle, not by the records:
    // a point at the position of the point before it is merged into that point (as the
    // design merges it), so a file of moves that go nowhere stores nothing for them. Each
    // new position needs a moving record; the first point and an origin made by a colour
    // change or trim come on top (the start point has a slot of its own).
    std::size_t moving = 0;
    for (std::size_t at = kDstHeaderBytes; at + 3 <= bytes.size(); at += 3) {
        int recordKind = 0;
        int dx = 0;
        int dy = 0;
        if (!decode(bytes[at], bytes[at + 1], bytes[at + 2], &recordKind, &dx, &dy))
            return kDstIncorrectFile;
        if (recordKind == kDstEnd)
            break;
        if (dx != 0 || dy != 0)
            ++moving;
    }

    StoredPoints done(moving + 2);
    Box box;
    CNeedlePoint feed; // B
    if (!DecodeRecords(bytes, decode, jumpsForTrim, mmPerModelUnit, done, box, feed))
        return kDstIncorrectFile;
    const Extent extent = ExtentOf(box, mmPerModelUnit);
    SetExtent(extent.width, extent.height, extent.xOffset, extent.yOffset);

    CNeedlePointArray& points = done.points();
    for (std::size_t i = 1; i < points.size(); ++i) {
        points[i].x = ClampToInt(static_cast<std::int64_t>(points[i].x) + m_XOffset);
        points[i].y = ClampToInt(static_cast<std::int64_t>(points[i].y) + m_YOffset);
    }
    CNeedlePoint& start = points.front();
    start = feed;
    start.x = m_XOffset;
    start.y = m_YOffset;
    m_NeedlePoints = std::move(points);
    return kDstReadOk;
}

short CDst::MeasureData(std::span<const std::uint8_t> bytes, EStitchFileKind kind, BYTE jumpsForTrim,
                        double mmPerModelUnit, CRect* pointsRect, std::size_t* pointsAfterStart)
{
    if (!StartsWithMagic(bytes))
        return kDstIncorrectFile;
    PointBounds bounds;
    Box box;
    CNeedlePoint feed;
    if (!DecodeRecords(bytes, DecoderOf(kind), jumpsForTrim, mmPerModelUnit, bounds, box, feed))
        return kDstIncorrectFile;
    const Extent extent = ExtentOf(box, mmPerModelUnit);
    SetExtent(extent.width, extent.height, extent.xOffset, extent.yOffset);
    if (pointsAfterStart)
        *pointsAfterStart = bounds.count();
    // As GetNeedlePointsRect of what ReadData gives: no extent for the start point alone;
    // otherwise the start point and every point moved by the offsets.
    if (bounds.empty()) {
        *pointsRect = CRect(0, 0, 0, 0);
        return kDstReadOk;
    }
    const auto moved = [](int v, int offset) { return ClampToInt(static_cast<std::int64_t>(v) + offset); };
    *pointsRect = CRect(std::min(m_XOffset, moved(bounds.minX(), m_XOffset)),
                        std::min(m_YOffset, moved(bounds.minY(), m_YOffset)),
                        std::max(m_XOffset, moved(bounds.maxX(), m_XOffset)),
                        std::max(m_YOffset, moved(bounds.maxY(), m_YOffset)));
    return kDstReadOk;
}

void CDst::DrawThumbnail(const QString& path, CDC* dc, const COLORREF* palette, int x, int y, int cx, int cy)
{
    std::vector<std::uint8_t> bytes;
    bool tooLarge = false;
    EStitchFileKind kind{};
    if (!ReadWholeFile(path, bytes, &tooLarge) || tooLarge || !StitchFileKindOfPath(path, &kind))
        return;
    DrawThumbnailData(bytes, kind, dc, palette, x, y, cx, cy);
}

void CDst::DrawThumbnailData(std::span<const std::uint8_t> bytes, EStitchFileKind kind, CDC* dc,
                             const COLORREF* palette, int x, int y, int cx, int cy)
{
    if (dc == nullptr || palette == nullptr || !StartsWithMagic(bytes))
        return;
    const Decoder decode = DecoderOf(kind);

    // Measuring pass: any rejected record means nothing is drawn.
    std::int64_t px = 0;
    std::int64_t py = 0;
    Box box;
    for (std::size_t at = kDstHeaderBytes; at + 3 <= bytes.size(); at += 3) {
        int recordKind = 0;
        int dx = 0;
        int dy = 0;
        if (!decode(bytes[at], bytes[at + 1], bytes[at + 2], &recordKind, &dx, &dy))
            return;
        if (recordKind == kDstEnd)
            break;
        px += dx;
        py += dy;
        if (recordKind != kDstSkip)
            box.Widen(px, py);
    }
    m_Width = ClampToInt(box.maxX - box.minX);
    m_Height = ClampToInt(box.maxY - box.minY);
    const int extent = std::max(m_Width, m_Height);
    // A design without extent (or without any point) has no scale to draw at.
    if (extent <= 0)
        return;
    const double ratio = static_cast<double>(std::max(cx, cy)) / extent;

    auto map = [&](std::int64_t vx, std::int64_t vy) {
        const double sx = static_cast<double>(vx - box.minX) * ratio;
        const double sy = static_cast<double>(vy - box.minY) * ratio;
        return CPoint(SaturateToInt(static_cast<std::int64_t>(x) + TruncToInt(sx)),
                      SaturateToInt(static_cast<std::int64_t>(y) + TruncToInt(sy)));
    };

    int colour = kFirstColorIndex;
    const CPen oldPen = dc->SelectObject(CPen(PS_SOLID, 1, palette[colour]));
    dc->MoveTo(map(0, 0));
    px = 0;
    py = 0;
    for (std::size_t at = kDstHeaderBytes; at + 3 <= bytes.size(); at += 3) {
        int recordKind = 0;
        int dx = 0;
        int dy = 0;
        decode(bytes[at], bytes[at + 1], bytes[at + 2], &recordKind, &dx, &dy);
        if (recordKind == kDstEnd)
            break;
        px += dx;
        py += dy;
        const CPoint to = map(px, py);
        if (recordKind == kDstStitch) {
            dc->LineTo(to);
        } else {
            dc->MoveTo(to);
            if (recordKind == kDstColorChange) {
                colour = (colour + 1) % kPaletteSize;
                dc->SelectObject(CPen(PS_SOLID, 1, palette[colour]));
            }
        }
    }
    dc->SelectObject(oldPen);
}
