#include "document/formats/EmbFile.h"

#include "model/PlaneGeometry.h"
#include "model/ScaledPreview.h"
#include "platform/ByteBuffer.h"
#include "platform/DC.h"
#include "platform/TextCodec.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>

namespace {

void WritePoint(ByteWriter& out, CPoint p)
{
    out.U16(static_cast<std::uint16_t>(p.x));
    out.U16(static_cast<std::uint16_t>(p.y));
}

CPoint ReadPoint(ByteReader& r)
{
    CPoint p;
    p.x = r.I16();
    p.y = r.I16();
    return p;
}

std::uint8_t ColourComponent(std::uint8_t c)
{
    return static_cast<std::uint8_t>(((4 * c) % 256) | ((c % 64) / 16));
}

// The stitch ranges of the records read so far. Each outline owns its stitch data, so
// a range that repeats or overlaps another only comes from a damaged file; read twice,
// a few bytes could make any number of needle points.
class EmbStitchRanges
{
public:
    // False when [start, start + size) shares a byte with a range added before.
    bool Add(std::size_t start, std::size_t size)
    {
        if (size == 0)
            return true;
        const std::size_t end = start + size;
        const auto next = m_Ends.lower_bound(start);
        if (next != m_Ends.end() && next->first < end)
            return false;
        if (next != m_Ends.begin() && std::prev(next)->second > start)
            return false;
        m_Ends.emplace_hint(next, start, end);
        return true;
    }

private:
    std::map<std::size_t, std::size_t> m_Ends; // start -> end of each range
};

} // namespace

void BuildEmbFileHeader(ByteWriter& out, std::size_t headBlocksSize, std::size_t outlineSize,
                        std::size_t stitchSize)
{
    const auto sectionsOffset = static_cast<std::uint32_t>(kEmbFileHeaderSize + headBlocksSize);
    const auto stitchOffset = static_cast<std::uint32_t>(sectionsOffset + outlineSize);
    out.Zeros(32);
    out.U16(kEmbWriteVersion);
    out.U32(sectionsOffset);
    out.U32(static_cast<std::uint32_t>(outlineSize));
    out.U32(stitchOffset); // an empty section
    out.U32(0);
    out.U32(stitchOffset);
    out.U32(static_cast<std::uint32_t>(stitchSize));
    out.U32(stitchOffset); // a second empty section: the stitch offset again, not its end
    out.U32(0);
    out.Zeros(16);
}

void BuildEmbDesignInfo(const EmbDesignHead& head, ByteWriter& out)
{
    out.U16(kEmbWriteVersion);
    out.Bytes(EncodeAnsiField(head.designText, 38));
    out.Bytes(EncodeAnsiField(head.imageName.left(14), 14));
    for (int i = 0; i < kEmbPaletteSize; ++i) {
        const COLORREF c =
            i < static_cast<int>(head.palette.size()) ? head.palette[static_cast<std::size_t>(i)] : 0;
        out.U8(static_cast<std::uint8_t>((c & 0xFF) >> 2));
        out.U8(static_cast<std::uint8_t>(((c >> 8) & 0xFF) >> 2));
        out.U8(static_cast<std::uint8_t>(((c >> 16) & 0xFF) >> 2));
    }
    out.Double(head.scale * 0.5);
    out.Double(head.viewZoom * 2.0);
    WritePoint(out, ViewToModelPoint(head.viewOrigin));
    RECT area{head.sewingArea.left, head.sewingArea.top, head.sewingArea.right, head.sewingArea.bottom};
    ViewToModelRect(&area);
    out.U16(static_cast<std::uint16_t>(area.left));
    out.U16(static_cast<std::uint16_t>(area.top));
    out.U16(static_cast<std::uint16_t>(area.right - area.left));
    out.U16(static_cast<std::uint16_t>(area.bottom - area.top));
    out.Zeros(8);
    out.Bytes(EncodeAnsiField(head.machineName.left(10), 10));
    out.Zeros(6);
    WritePoint(out, ViewToModelPoint(head.hoopHome));
    WritePoint(out, ViewToModelPoint(CPoint(head.imageX, head.imageY)));
    WritePoint(out, ViewToModelPoint(CPoint(head.imageX + head.imageWidth, head.imageY + head.imageHeight)));
    out.U16(head.endCode);
    out.U16(0);
}

void BuildEmbCounts(const std::vector<const COutline*>& outlines, DWORD needleCount, ByteWriter& out)
{
    const auto count = [&](WORD type) {
        return static_cast<std::uint16_t>(std::count_if(
            outlines.begin(), outlines.end(), [type](const COutline* o) { return o->m_DataType == type; }));
    };
    out.U16(count(COutline::kDataOutline));
    out.U16(0);
    out.U16(count(COutline::kDataStitchOnly));
    out.U16(static_cast<std::uint16_t>(outlines.size()));
    out.U32(needleCount);
}

void BuildEmbBoundingRect(const CRect& viewRect, ByteWriter& out)
{
    RECT r{viewRect.left, viewRect.top, viewRect.right, viewRect.bottom};
    ViewToModelRect(&r);
    out.U16(static_cast<std::uint16_t>(r.left));
    out.U16(static_cast<std::uint16_t>(r.top));
    out.U16(static_cast<std::uint16_t>(r.right));
    out.U16(static_cast<std::uint16_t>(r.bottom));
}

void BuildEmbStartEnd(const EmbDesignHead& head, ByteWriter& out)
{
    out.U16(1);
    WritePoint(out, ViewToModelPoint(head.startPoint));
    out.U16(1);
    WritePoint(out, ViewToModelPoint(head.endPoint));
}

namespace {

// Room for the stitch section of the outlines: four bytes a point with a group's head
// for every few hundred points and a little more for code records. A design heavy in
// codes outgrows it, and the buffer then grows as any vector does.
std::size_t StitchSectionEstimate(const std::vector<const COutline*>& outlines)
{
    std::size_t bytes = 0;
    for (const COutline* o : outlines) {
        const std::size_t n = o->m_NeedlePoints.size();
        if (n >= 2)
            bytes += 4 * n + n / 8 + 64;
    }
    return bytes;
}

} // namespace

std::vector<std::uint8_t> BuildEmbFile(const EmbWriteInput& input)
{
    // The whole file goes into one buffer reserved up front, and the needle points are
    // read once: the outline section is laid out from the geometry alone, the stitch
    // data follows it, and each record's stitch range (and a stitch-only head's counts)
    // is filled in once its data is written, the needle count and the file header last.
    const std::vector<const COutline*>& outlines = input.outlines;
    std::vector<std::size_t> recordSizes(outlines.size());
    std::size_t outlineSize = 0;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        recordSizes[i] = kEmbRecordHeaderSize + GetEmbRecordBodySize(*outlines[i]);
        outlineSize += recordSizes[i];
    }
    ByteWriter file;
    file.ReserveLarge(kEmbSectionsOffset + outlineSize + StitchSectionEstimate(outlines));
    file.Zeros(kEmbFileHeaderSize); // the file header, filled in when the sizes are known
    BuildEmbDesignInfo(input.head, file);
    const std::size_t countsAt = file.Size();
    BuildEmbCounts(outlines, input.needleCount, file);
    BuildEmbBoundingRect(input.outlinesRect, file);
    BuildEmbStartEnd(input.head, file);
    file.Bytes(input.thumbnail);
    const std::size_t headBlocksSize = file.Size() - kEmbFileHeaderSize;

    std::vector<stEMBAREA_PTNHEADER> headers(outlines.size());
    std::vector<std::size_t> recordAt(outlines.size());
    CPoint prev = ViewToModelPoint(input.head.startPoint);
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const COutline& o = *outlines[i];
        stEMBAREA_PTNHEADER& h = headers[i];
        h.type = o.m_DataType;
        h.recordSize = static_cast<DWORD>(recordSizes[i]);
        h.connection = static_cast<std::uint8_t>(o.m_Connection);
        h.stitchesEdited = o.m_StitchesEdited ? 1 : 0;
        recordAt[i] = file.Size();
        WriteEmbRecordHeader(h, file);
        WriteEmbRecordBody(o, prev.x, prev.y, EmbStitchCounts{}, file);
        if (o.m_NeedlePoints.size() >= 2)
            prev = o.m_NeedlePoints.back();
    }

    const std::size_t stitchesAt = file.Size();
    std::vector<std::size_t> positionChanges(outlines.size());
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const COutline& o = *outlines[i];
        const std::size_t dataAt = file.Size();
        EmbStitchCounts counts;
        if (o.m_NeedlePoints.size() >= 2)
            WriteEmbStitchData(o.m_NeedlePoints, &file, &counts);
        else
            o.CountStitchesFeedsCodes(&counts.stitches, &counts.feeds, &counts.codePoints);
        positionChanges[i] = counts.positionChanges;
        stEMBAREA_PTNHEADER& h = headers[i];
        h.stitchOffset = static_cast<DWORD>(dataAt - stitchesAt);
        h.stitchSize = static_cast<DWORD>(file.Size() - dataAt);
        ByteWriter record(kEmbRecordHeaderSize + kEmbStitchOnlyBodySize);
        WriteEmbRecordHeader(h, record);
        if (o.m_DataType == COutline::kDataStitchOnly)
            WriteEmbStitchOnlyHead(counts, record);
        file.PatchBytes(recordAt[i], record.Data());
    }

    if (input.needleCountFrom) {
        ByteWriter counts(kEmbCountsSize);
        BuildEmbCounts(outlines, input.needleCountFrom(positionChanges), counts);
        file.PatchBytes(countsAt, counts.Data());
    }

    ByteWriter header(kEmbFileHeaderSize);
    BuildEmbFileHeader(header, headBlocksSize, outlineSize, file.Size() - stitchesAt);
    file.PatchBytes(0, header.Data());
    return file.Take();
}

EmbThumbnail PackEmbThumbnail(const std::array<std::uint8_t, 64 * 64>& indices)
{
    EmbThumbnail planes{};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t index = indices[static_cast<std::size_t>(y * 64 + x)];
            for (int k = 0; k < 4; ++k)
                if (index & (1 << k))
                    planes[static_cast<std::size_t>(k * 512 + y * 8 + x / 8)] |=
                        static_cast<std::uint8_t>(1 << (7 - x % 8));
        }
    }
    return planes;
}

std::array<std::uint8_t, 64 * 64> UnpackEmbThumbnail(std::span<const std::uint8_t, kEmbThumbnailSize> planes)
{
    std::array<std::uint8_t, 64 * 64> indices{};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (int k = 0; k < 4; ++k)
                if (planes[static_cast<std::size_t>(k * 512 + y * 8 + x / 8)] & (1 << (7 - x % 8)))
                    indices[static_cast<std::size_t>(y * 64 + x)] |= static_cast<std::uint8_t>(1 << k);
    return indices;
}

namespace {

// At most this many needle points are looked at for the stored picture of a design.
constexpr std::size_t kThumbnailPointBudget = std::size_t{1} << 14;

// How many steps ahead the sampling of a large design asks for the points it will read:
// its points lie far apart, each a miss of the caches, and asked for early they arrive
// together instead of one after another.
constexpr std::size_t kThumbnailPrefetchSteps = 8;

// The needle points the picture draws of each outline, copied with what the drawing
// reads of them (place, kind and colour).
// - A design of at most the budget's points: every point but one on the picture pixel
//   of the point kept before it, within a run of points of one kind and colour (it
//   would draw a line of no pixels). The first point of every run is kept, so each line
//   is drawn with the pen it had: the picture is the same as drawing every point.
// - A larger one: pairs of neighbouring points at even steps (each pair one of the
//   design's own lines, joined to the next pair), its first and last points, so at
//   most the budget's points are looked at and drawn, and saving stays fast beside the
//   file's own write whatever the design.
std::vector<CNeedlePointArray> ThumbnailPoints(const std::vector<const COutline*>& outlines, CRect target,
                                               CRect source)
{
    std::size_t total = 0;
    for (const COutline* o : outlines)
        total += o->m_NeedlePoints.size();
    const std::size_t step = total <= kThumbnailPointBudget
                                 ? 1
                                 : 2 * ((total + kThumbnailPointBudget - 1) / kThumbnailPointBudget);
    std::vector<CNeedlePointArray> kept(outlines.size());
    for (std::size_t o = 0; o < outlines.size(); ++o) {
        const CNeedlePointArray& points = outlines[o]->m_NeedlePoints;
        if (points.size() < 2)
            continue;
        CNeedlePointArray& drawn = kept[o];
        const auto keep = [&drawn](const CNeedlePoint& p) {
            CNeedlePoint light;
            light.x = p.x;
            light.y = p.y;
            light.m_StitchOrFeed = p.m_StitchOrFeed;
            light.m_Color = p.m_Color;
            drawn.push_back(light);
        };
        CPoint last = MapPointToRect(points[0].x, points[0].y, target, source);
        keep(points[0]);
        std::size_t before = 0;
        const auto look = [&](std::size_t i) {
            const CNeedlePoint& p = points[i];
            const CPoint at = MapPointToRect(p.x, p.y, target, source);
            const bool sameRun =
                p.m_StitchOrFeed == points[before].m_StitchOrFeed && p.m_Color == points[before].m_Color;
            before = i;
            if (at == last && sameRun)
                return;
            keep(p);
            last = at;
        };
        if (step == 1) {
            for (std::size_t i = 1; i < points.size(); ++i)
                look(i);
            continue;
        }
        drawn.reserve(2 * (points.size() / step) + 3);
        look(1);
        for (std::size_t i = step; i + 1 < points.size(); i += step) {
            const std::size_t ahead = i + kThumbnailPrefetchSteps * step;
            if (ahead + 1 < points.size()) {
                // The pair's two points, which may straddle a cache line.
                __builtin_prefetch(&points[ahead]);
                __builtin_prefetch(&points[ahead + 1].m_Color);
            }
            look(i);
            look(i + 1);
        }
        if (before + 1 != points.size())
            look(points.size() - 1);
    }
    return kept;
}

} // namespace

EmbThumbnail BuildEmbThumbnail(const std::vector<const COutline*>& outlines, const CColorArray& palette,
                               const CRect& viewRect)
{
    // The design rectangle is in view units; the outlines' points are in model units.
    RECT modelSource{viewRect.left, viewRect.top, viewRect.right, viewRect.bottom};
    ViewToModelRect(&modelSource);
    const RECT target{1, 1, 63, 63};
    const std::vector<CNeedlePointArray> drawn = ThumbnailPoints(outlines, CRect(target), CRect(modelSource));

    QImage image(64, 64, QImage::Format_RGB32);
    {
        CDC dc(image);
        const COLORREF background = palette.empty() ? 0 : palette[0];
        dc.FillSolidRect(0, 0, 64, 64, background);
        for (std::size_t o = 0; o < outlines.size(); ++o) {
            const COutline& outline = *outlines[o];
            outline.DrawOutlineScaled(&dc, palette, modelSource, target);
            DrawNeedlePointsScaled(&dc, palette, drawn[o], CRect(target), CRect(modelSource), false);
        }
    }
    std::array<std::uint8_t, 64 * 64> indices{};
    for (int y = 0; y < 64; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < 64; ++x) {
            const QRgb rgb = row[x];
            const COLORREF c = RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
            const auto found = std::find(palette.begin(), palette.end(), c);
            const auto index = found == palette.end() ? 0 : found - palette.begin();
            indices[static_cast<std::size_t>(y * 64 + x)] = static_cast<std::uint8_t>(index < 16 ? index : 0);
        }
    }
    return PackEmbThumbnail(indices);
}

short ReadEmbVersion(std::span<const std::uint8_t> data, int* version)
{
    ByteReader r(data);
    r.Seek(32);
    const int v = r.U16();
    if (!r.Ok())
        return kEmbErrorIncorrect;
    *version = v;
    return (v / 100 == 1 || v / 100 == 2) ? 0 : kEmbErrorVersion;
}

short ReadEmbFileHeader(std::span<const std::uint8_t> data, int version, EmbSections& sections)
{
    ByteReader r(data);
    r.Seek(version >= 200 ? 34 : 0);
    for (DWORD& d : sections.dwords)
        d = r.U32();
    return r.Ok() ? 0 : kEmbErrorIncorrect;
}

CColorArray ReadEmbPalette(std::span<const std::uint8_t> data, int version)
{
    CColorArray palette(kEmbPaletteSize, 0);
    ByteReader r(data);
    r.Seek(version >= 200 ? 136 : 86);
    for (COLORREF& c : palette) {
        const std::uint8_t red = ColourComponent(r.U8());
        const std::uint8_t green = ColourComponent(r.U8());
        const std::uint8_t blue = ColourComponent(r.U8());
        c = static_cast<COLORREF>(red + 256 * green + 65536 * blue);
    }
    return r.Ok() ? palette : CColorArray(kEmbPaletteSize, 0);
}

bool IsUsableEmbScale(double scale)
{
    // NaN fails both comparisons.
    return scale >= kEmbMinScale && scale <= kEmbMaxScale;
}

double ReadEmbScale(std::span<const std::uint8_t> data, int version)
{
    ByteReader r(data);
    r.Seek(version >= 200 ? 184 : 134);
    const double scale = r.Double() * 2.0;
    return r.Ok() && IsUsableEmbScale(scale) ? scale : 0.0;
}

short ReadEmbHeads(std::span<const std::uint8_t> data, int& version, EmbSections& sections,
                   EmbDesignHead& head)
{
    short status = ReadEmbVersion(data, &version);
    if (status < 0)
        return status;
    status = ReadEmbFileHeader(data, version, sections);
    if (status < 0)
        return status;
    return ReadEmbDesignInfo(data, version, head);
}

short ReadEmbDesignInfo(std::span<const std::uint8_t> data, int version, EmbDesignHead& head)
{
    ByteReader r(data);
    r.Seek(version >= 200 ? kEmbFileHeaderSize : 32);
    r.Skip(2);
    head.designText = ReadAnsiField(r, 38);
    head.imageName = ReadAnsiField(r, 14);
    head.palette = ReadEmbPalette(data, version);
    r.Skip(48);
    head.scale = r.Double() * 2.0;
    const double zoom = r.Double() * 0.5;
    head.viewZoom = std::isfinite(zoom) && zoom > 0.0 ? zoom : 1.0;
    head.viewOrigin = ModelToViewPoint(ReadPoint(r));
    r.Skip(16);
    if (version >= 200) {
        head.machineName = ReadAnsiField(r, 10);
        r.Skip(6);
        head.hoopHome = ModelToViewPoint(ReadPoint(r));
        if (version >= 230) {
            const CPoint a = ModelToViewPoint(ReadPoint(r));
            const CPoint b = ModelToViewPoint(ReadPoint(r));
            head.imageX = a.x;
            head.imageY = a.y;
            head.imageWidth = b.x - a.x;
            head.imageHeight = b.y - a.y;
            if (version >= 240)
                head.endCode = r.U16();
            else
                r.Skip(2);
            r.Skip(2);
        } else {
            r.Skip(12);
        }
    }
    if (!r.Ok() || !IsUsableEmbScale(head.scale))
        return kEmbErrorIncorrect;
    if (version >= 230)
        return ReadEmbStartEnd(
            data, kEmbFileHeaderSize + kEmbDesignInfoSize + kEmbCountsSize + kEmbBoundingRectSize, head);
    return 0;
}

short ReadEmbStartEnd(std::span<const std::uint8_t> data, std::size_t pos, EmbDesignHead& head)
{
    ByteReader r(data);
    r.Seek(pos);
    for (int i = 0; i < 2; ++i) {
        const WORD flag = r.U16();
        const CPoint p = ModelToViewPoint(ReadPoint(r));
        if (flag == 1 && r.Ok()) {
            (i == 0 ? head.startPoint : head.endPoint) = p;
            (i == 0 ? head.startPointRead : head.endPointRead) = true;
        }
    }
    return r.Ok() ? 0 : kEmbErrorIncorrect;
}

namespace {

// Walks the outline section's records as the reader reads them: each record's header, head
// and geometry are read here, its stitch data by readStitches(record, start, size) (stored,
// or only counted), and the record is then handed to take(record), which returns a negative
// status to stop. Returns the OR of the warning bits, or the first error.
template <class ReadStitches, class Take>
short WalkOutlineSection(std::span<const std::uint8_t> data, int version, const EmbSections& sections,
                         ReadStitches&& readStitches, Take&& take)
{
    const std::size_t begin = sections.OutlineOffset();
    const std::size_t size = sections.OutlineSize();
    if (begin > data.size() || size > data.size() - begin)
        return kEmbErrorIncorrect;
    const std::size_t end = begin + size;
    const std::size_t headerSize = version >= 200 ? kEmbRecordHeaderSize : kEmbRecordHeaderSizeV1;
    short bits = 0;
    EmbStitchRanges stitchRanges;
    std::size_t pos = begin;
    while (pos != end) {
        EmbFileRecord record;
        if (!ReadEmbRecordHeader(data, version, pos, record.header))
            return kEmbErrorIncorrect;
        const std::size_t recordSize = record.header.recordSize;
        // A record must hold its header and end within the section: anything else
        // would loop or run outside the file data.
        if (recordSize < headerSize || recordSize > end - pos)
            return kEmbErrorIncorrect;
        const std::size_t recordEnd = pos + recordSize;
        const WORD type = record.header.type;
        if (type != COutline::kDataOutline && type != COutline::kDataStitchOnly) {
            bits |= kEmbWarnCharacters;
            pos = recordEnd;
            continue;
        }
        if (type == COutline::kDataOutline) {
            if (!ReadEmbOutlineHead(data, version, pos + headerSize, record.head))
                return kEmbErrorIncorrect;
            const std::size_t geometryStart = pos + headerSize + record.head.size;
            if (geometryStart > recordEnd)
                return kEmbErrorIncorrect;
            const short result = ReadEmbGeometry(data, geometryStart, recordEnd, record.punchPoints);
            if (result < 0)
                return result;
            bits |= result;
            CPunchPointArray& pts = record.punchPoints;
            if (pts.size() > 1) {
                if (record.head.kind == COutline::kKindClosed) {
                    CPunchPoint& last = pts.back();
                    if (last.attribute == PP_LINE)
                        last.attribute = PP_CLOSING_LINE;
                    else if (last.attribute == PP_ARC_END)
                        last.attribute = PP_CLOSING_ARC;
                    else if (last.attribute == PP_TANGENT)
                        pts[pts.size() - 2].attribute = PP_CLOSING_CURVE;
                } else if (record.head.kind == COutline::kKindCircle) {
                    pts[1].x = record.head.start.x;
                    pts[1].y = record.head.start.y;
                }
            }
        }
        const std::size_t stitchStart =
            static_cast<std::size_t>(sections.StitchOffset()) + record.header.stitchOffset;
        if (!stitchRanges.Add(stitchStart, record.header.stitchSize))
            return kEmbErrorIncorrect;
        const short result = readStitches(record, stitchStart, record.header.stitchSize);
        if (result < 0)
            return result;
        bits |= result;
        if (const short taken = take(record); taken < 0)
            return taken;
        pos = recordEnd;
    }
    return bits;
}

} // namespace

short ReadEmbOutlineSection(std::span<const std::uint8_t> data, int version, const EmbSections& sections,
                            int maxAbsTension, std::vector<EmbFileRecord>& records,
                            const std::atomic<bool>* stop)
{
    records.clear();
    return WalkOutlineSection(
        data, version, sections,
        [&](EmbFileRecord& record, std::size_t start, std::size_t size) {
            return ReadEmbStitchData(data, start, size, maxAbsTension, record.needlePoints, &record.leftover,
                                     &record.hasLeftover, stop);
        },
        [&](EmbFileRecord& record) {
            if (stop && stop->load(std::memory_order_relaxed))
                return kEmbReadStopped;
            records.push_back(std::move(record));
            return short{0};
        });
}

short CountEmbOutlineSection(std::span<const std::uint8_t> data, int version, const EmbSections& sections,
                             CDesignCount* made, const std::atomic<bool>* stop)
{
    CDesignCount count;
    EmbStitchTally tally;
    const short status = WalkOutlineSection(
        data, version, sections,
        [&](EmbFileRecord&, std::size_t start, std::size_t size) {
            return TallyEmbStitchData(data, start, size, tally, stop);
        },
        [&](EmbFileRecord& record) {
            if (stop && stop->load(std::memory_order_relaxed))
                return kEmbReadStopped;
            if (record.header.type == COutline::kDataOutline && record.punchPoints.size() > 1) {
                // One outline a shape; the first takes the record's needle points.
                std::size_t shapes = 0;
                CPoint start;
                const bool sound =
                    ForEachEmbShape(record.punchPoints, record.head.kind, [&](EmbShape&& shape) {
                        if (shapes++ == 0)
                            start = shape.points[static_cast<std::size_t>(shape.start)];
                        return true;
                    });
                if (!sound)
                    return kEmbErrorIncorrect;
                count.outlines += shapes;
                if (shapes > 0)
                    count.needlePoints +=
                        tally.points -
                        (RepeatsPreviousEnd(version, tally.points, tally.first, tally.second, start) ? 1 : 0);
            } else if (record.header.type == COutline::kDataStitchOnly && tally.points > 1) {
                // One outline a run of one colour.
                count.outlines += tally.runs.Count();
                count.needlePoints += tally.runs.Points();
            }
            return short{0};
        });
    if (status < 0)
        return status;
    *made = count;
    return status;
}
