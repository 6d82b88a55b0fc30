/*
 * Turns outlines into the bytes of outline-section records, and turns those bytes back into heads
 * and punch points. On the way out, WriteEmbRecordBody picks a head by data type and adds geometry
 * blocks for shapes. The block writers take a null writer to mean "only measure", which lets
 * GetEmbRecordBodySize learn a size from the same code that later writes it. On the way in, the
 * record header, outline head and geometry are read separately, with the file version deciding
 * which fields exist. ReadEmbGeometry yields one flat point array, which ForEachEmbShape then
 * splits into shapes with a kind and start and end indices.
 */
#include "document/formats/EmbOutlineRecords.h"

#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"
#include "model/StraightLine.h"
#include "platform/ByteBuffer.h"

namespace {

// The byte that opens each geometry block. The writers here produce 0, 3, 4, 5 and 6; the reader
// knows 1, 2 and 7 only well enough to report them and stop.
constexpr std::uint8_t kTagLine = 0;
constexpr std::uint8_t kTagPolyline = 1;
constexpr std::uint8_t kTagRegularPolyline = 2;
constexpr std::uint8_t kTagCurve = 3;
constexpr std::uint8_t kTagCircle = 4;
constexpr std::uint8_t kTagArc = 5;
constexpr std::uint8_t kTagEllipse = 6;
constexpr std::uint8_t kTagEllipseArc = 7;
// A 3-byte block head and five points of 4 bytes: 3 + 5 * 4 = 23.
constexpr int kFiveUnitBlockSize = 23;

// The reader takes the values back as signed, so -5 is stored as 65531 and returns as -5. Only
// -32768 to 32767 survive the round trip.
void WritePoint(ByteWriter& out, int x, int y)
{
    // Coordinates are stored as their low 16 bits.
    out.U16(static_cast<std::uint16_t>(x));
    out.U16(static_cast<std::uint16_t>(y));
}

// An index past the end gives (0, 0), so a shape with too few points still fills its fixed-size
// block and the measured size stays right.
CPoint PointAt(const CPunchPointArray& points, std::size_t i)
{
    return i < points.size() ? CPoint(points[i].x, points[i].y) : CPoint(0, 0);
}

// Five points of a circle through three points: centre, rim point, the three points.
void WriteThreePointCircle(CPoint p1, CPoint p2, CPoint p3, ByteWriter& out)
{
    CPoint centre;
    UINT r = 0;
    const int result = CalcCircleFrom3Points(p1, p2, p3, &centre, &r);
    // The rim point lies straight to the right of the centre, at the radius found.
    if (result == kCircleFound) {
        WritePoint(out, centre.x, centre.y);
        WritePoint(out, centre.x + static_cast<int>(r), centre.y);
    } else {
        // Without a circle, centre and rim are the same point: (0, 0) for collinear points, (1, 0)
        // for other failures. For an arc, ReadEmbGeometry rebuilds the shape from the three points
        // that follow and ignores this pair.
        const int v = result == kCircleCollinear ? 0 : 1;
        WritePoint(out, v, 0);
        WritePoint(out, v, 0);
    }
    WritePoint(out, p1.x, p1.y);
    WritePoint(out, p2.x, p2.y);
    WritePoint(out, p3.x, p3.y);
}

void WriteBlockHead(ByteWriter& out, std::uint8_t tag, std::size_t units)
{
    out.U8(tag);
    out.U16(static_cast<std::uint16_t>(units));
}

} // namespace

// Writes 32 bytes, the layout ReadEmbRecordHeader expects from version 200 on.
void WriteEmbRecordHeader(const stEMBAREA_PTNHEADER& h, ByteWriter& out)
{
    out.U16(h.type);
    out.U32(h.recordSize);
    out.U32(h.stitchOffset);
    out.U32(h.stitchSize);
    out.U16(h.reserved);
    out.U8(h.connection);
    out.U8(h.stitchesEdited);
    out.Zeros(14);
}

// The fields are placed purely by the order of these calls, 124 bytes in all. ReadEmbOutlineHead
// looks them up by offset, so a change of size or order here shifts every later field away from
// where it is read.
void WriteEmbOutlineHead(const COutline& o, int prevX, int prevY, ByteWriter& out)
{
    const CSewingProperty& f = o.m_Property;
    // A negative index means there is no such point and is stored as (0, 0).
    const auto at = [&](short index) {
        return index >= 0 ? PointAt(o.m_PunchPoints, static_cast<std::size_t>(index)) : CPoint(0, 0);
    };
    const CPoint start = at(o.m_StartIndex);
    const CPoint end = at(o.m_EndIndex);
    out.Zeros(8);
    out.U16(o.m_Color);
    out.I16(f.m_ZigzagPitch);
    // A running connection is stored as a stitch connection, so this word cannot tell the two
    // apart.
    out.U16(o.m_Connection == COutline::kConnectRunning ? COutline::kConnectStitch : o.m_Connection);
    WritePoint(out, prevX, prevY);
    out.U16(2);
    out.U16(2);
    out.I16(o.m_Kind);
    WritePoint(out, start.x, start.y);
    WritePoint(out, end.x, end.y);
    out.I16(f.m_StitchType);
    out.Zeros(26); // the WORD at 54 counts extra items after the head: none
    out.I16(f.m_BalancedWidth);
    out.I16(f.m_Width);
    out.I16(f.m_LeftWidth);
    out.I16(f.m_RightWidth);
    out.I16(f.m_Compensation);
    out.I16(f.m_Spare7);
    out.I16(f.m_StartSide);
    out.I16(f.m_Spare9);
    out.I16(f.m_Spare11);
    out.Zeros(2);
    out.I16(f.m_Division);
    // Bytes 82 and 84. The same two values follow again at 104 and 106, and that second copy is
    // the one ReadEmbOutlineHead uses.
    out.I16(f.m_VertexAngle);
    out.I16(f.m_RunningPitch);
    out.Zeros(8);
    out.I16(f.m_ZigzagPoint);
    out.Zeros(6);
    out.U16(f.m_Division != 0 ? 3 : 2); // the older form of the division
    out.I16(f.m_VertexAngle);
    out.I16(f.m_RunningPitch);
    out.Zeros(8);
    out.U8(static_cast<std::uint8_t>(f.m_StartTackMethod));
    out.U8(static_cast<std::uint8_t>(f.m_StartTackStitches));
    out.U8(static_cast<std::uint8_t>(f.m_EndTackMethod));
    out.U8(static_cast<std::uint8_t>(f.m_EndTackStitches));
    out.I16(f.m_ZigzagShape);
    // Byte 122, which the reader returns as the generator value, 0 or 1.
    out.U8(static_cast<std::uint8_t>(o.m_Reverse));
    out.U8(0);
}

void WriteEmbStitchOnlyHead(const EmbStitchCounts& counts, ByteWriter& out)
{
    // The total comes first, then its parts: 100 stitches, 3 feeds and 2 code points give 105.
    out.U32(static_cast<std::uint32_t>(counts.stitches + counts.feeds + counts.codePoints));
    out.Zeros(8);
    out.U32(static_cast<std::uint32_t>(counts.feeds));
    out.U32(static_cast<std::uint32_t>(counts.stitches));
    out.U32(static_cast<std::uint32_t>(counts.codePoints));
    out.Zeros(8);
}

// Returns the block's size whether or not it writes: two points take 3 + 4 * 2 = 11 bytes.
int WriteEmbLineBlock(std::uint8_t tag, const CPunchPointArray& element, ByteWriter* out)
{
    if (out) {
        WriteBlockHead(*out, tag, element.size());
        for (const CPunchPoint& p : element)
            WritePoint(*out, p.x, p.y);
    }
    return 3 + 4 * static_cast<int>(element.size());
}

int WriteEmbArcBlock(const CPunchPointArray& element, ByteWriter* out)
{
    if (out) {
        WriteBlockHead(*out, kTagArc, 5);
        WriteThreePointCircle(PointAt(element, 0), PointAt(element, 1), PointAt(element, 2), *out);
    }
    return kFiveUnitBlockSize;
}

int WriteEmbCircleBlock(const COutline& o, ByteWriter* out)
{
    if (!out)
        return kFiveUnitBlockSize;
    const CPunchPointArray& pts = o.m_PunchPoints;
    WriteBlockHead(*out, kTagCircle, 5);
    if (o.m_Kind == COutline::kKindCircle3Points) {
        WriteThreePointCircle(PointAt(pts, 0), PointAt(pts, 1), PointAt(pts, 2), *out);
        return kFiveUnitBlockSize;
    }
    // Only the radius of the rim point is kept, not its direction: centre (10, 10) and rim (13,
    // 14) give radius 5 and a stored rim of (15, 10).
    const CPoint c = PointAt(pts, 0);
    const CPoint rim = PointAt(pts, 1);
    const int r = static_cast<int>(RoundHalfAway(CalcDistance(c.x, c.y, rim.x, rim.y)));
    WritePoint(*out, c.x, c.y);
    WritePoint(*out, c.x + r, c.y);
    // Three points of (0, 0). They are how the reader tells a circle given by centre and rim from
    // one given by three points.
    out->Zeros(12);
    return kFiveUnitBlockSize;
}

int WriteEmbEllipseBlock(const COutline& o, ByteWriter* out)
{
    if (out) {
        WriteBlockHead(*out, kTagEllipse, 5);
        for (std::size_t i = 0; i < 3; ++i) {
            const CPoint p = PointAt(o.m_PunchPoints, i);
            WritePoint(*out, p.x, p.y);
        }
        // The last two of the five points stay zero; the reader works them out by mirroring the
        // second and third.
        out->Zeros(8);
    }
    return kFiveUnitBlockSize;
}

int WriteEmbPathBlocks(const COutline& o, ByteWriter* out)
{
    int size = 0;
    int index = 0;
    for (;;) {
        CPunchPointArray element;
        const int next = GetNextElementNoCorner(o.m_PunchPoints, index, element);
        if (element.size() >= 2) {
            // The second point decides the block type, as the first is merely where the element
            // starts. An element with any other attribute, or with fewer than two points, writes
            // nothing and adds nothing to the size.
            const int attribute = element[1].attribute;
            if (attribute == PP_LINE || attribute == PP_CLOSING_LINE)
                size += WriteEmbLineBlock(kTagLine, element, out);
            else if (attribute == PP_ARC_MIDDLE)
                size += WriteEmbArcBlock(element, out);
            else if (attribute == PP_TANGENT)
                size += WriteEmbLineBlock(kTagCurve, element, out);
        }
        // An index that does not move forward also ends the walk, which would otherwise repeat the
        // same element for ever.
        if (next < 0 || next <= index)
            break;
        index = next;
    }
    return size;
}

// An outline of a kind not listed gets just the end tag, a size of 1.
int WriteEmbGeometry(const COutline& o, ByteWriter* out)
{
    int size = 0;
    switch (o.m_Kind) {
    case COutline::kKindClosed:
    case COutline::kKindOpen:
        size = WriteEmbPathBlocks(o, out);
        break;
    case COutline::kKindCircle:
    case COutline::kKindCircle3Points:
        size = WriteEmbCircleBlock(o, out);
        break;
    case COutline::kKindEllipse:
        size = WriteEmbEllipseBlock(o, out);
        break;
    default:
        break;
    }
    if (out)
        out->U8(kEmbGeometryEnd);
    return size + 1;
}

// Must branch on the data type exactly as WriteEmbRecordBody does, or the size would not match the
// bytes written. A type that is neither outline nor stitch-only has an empty body.
std::size_t GetEmbRecordBodySize(const COutline& o)
{
    if (o.m_DataType == COutline::kDataOutline)
        return kEmbOutlineHeadSize + static_cast<std::size_t>(WriteEmbGeometry(o, nullptr));
    if (o.m_DataType == COutline::kDataStitchOnly)
        return kEmbStitchOnlyBodySize;
    return 0;
}

void WriteEmbRecordBody(const COutline& o, int prevX, int prevY, const EmbStitchCounts& counts,
                        ByteWriter& out)
{
    if (o.m_DataType == COutline::kDataOutline) {
        WriteEmbOutlineHead(o, prevX, prevY, out);
        WriteEmbGeometry(o, &out);
    } else if (o.m_DataType == COutline::kDataStitchOnly) {
        WriteEmbStitchOnlyHead(counts, out);
    }
}

// Before version 200 the header is just the first 14 bytes. h is overwritten even when the result
// is false, so use it only after success.
bool ReadEmbRecordHeader(std::span<const std::uint8_t> data, int version, std::size_t pos,
                         stEMBAREA_PTNHEADER& h)
{
    ByteReader r(data);
    r.Seek(pos);
    h = stEMBAREA_PTNHEADER{};
    h.type = r.U16();
    h.recordSize = r.U32();
    h.stitchOffset = r.U32();
    h.stitchSize = r.U32();
    if (version >= 200) {
        h.reserved = r.U16();
        const std::uint8_t connection = r.U8();
        const std::uint8_t edited = r.U8();
        // Versions 200 to 229 have these bytes too, but their values are dropped and h keeps its
        // initial ones.
        if (version >= 230)
            h.connection = connection;
        if (version >= 240)
            h.stitchesEdited = edited;
        r.Skip(14);
    }
    return r.Ok();
}

bool ReadEmbOutlineHead(std::span<const std::uint8_t> data, int version, std::size_t pos,
                        EmbOutlineHeadValues& h)
{
    const bool v2 = version >= 200;
    const std::size_t headSize = v2 ? kEmbOutlineHeadSize : kEmbOutlineHeadSizeV1;
    // The position is tested first because the unsigned subtraction would wrap round if pos lay
    // beyond the data.
    if (pos > data.size() || data.size() - pos < headSize)
        return false;
    ByteReader r(data.subspan(pos, headSize));
    const int shift = v2 ? 0 : 2; // the older head lacks the first two bytes
    // Offsets are given as in the newer head; for the older one, word(8) reads at byte 6.
    const auto word = [&](std::size_t offset) {
        r.Seek(offset - static_cast<std::size_t>(shift));
        return r.I16();
    };
    // Applies no shift, so it suits only the newer head; it is called from version 230 on.
    const auto byte = [&](std::size_t offset) {
        r.Seek(offset);
        return static_cast<std::int16_t>(r.U8());
    };
    h = EmbOutlineHeadValues{};
    CSewingProperty& f = h.property;
    h.color = EmbPaletteIndex(static_cast<std::uint16_t>(word(8)));
    f.m_ZigzagPitch = word(10);
    h.kind = word(22);
    h.start.x = word(24);
    h.start.y = word(26);
    f.m_StitchType = word(32);
    const unsigned extra = static_cast<std::uint16_t>(word(54));
    f.m_BalancedWidth = word(60);
    f.m_Width = word(62);
    f.m_LeftWidth = word(64);
    f.m_RightWidth = word(66);
    f.m_Compensation = word(68);
    f.m_Spare7 = word(70);
    if (v2) {
        f.m_StartSide = word(72);
        f.m_Spare9 = word(74);
        f.m_Spare11 = word(76);
        f.m_ZigzagPoint = word(94);
        f.m_VertexAngle = word(104);
        f.m_RunningPitch = word(106);
    } else {
        // The older head also lacks the three words at 72 to 76, so from here its offsets are 6
        // lower: 88 for 94, 98 for 104, 100 for 106.
        f.m_ZigzagPoint = word(88);
        f.m_VertexAngle = word(98);
        f.m_RunningPitch = word(100);
    }
    if (version >= 230) {
        f.m_Division = word(80);
        f.m_StartTackMethod = byte(116);
        f.m_StartTackStitches = byte(117);
        f.m_EndTackMethod = byte(118);
        f.m_EndTackStitches = byte(119);
        const std::int16_t shape = word(120);
        // Any shape other than 3 or 4 becomes 4.
        f.m_ZigzagShape = (shape == 3 || shape == 4) ? shape : 4;
        h.generator = byte(122) != 0 ? 1 : 0;
    } else {
        // The older form of the division: 2 means 0 and 3 means 1. Any other value leaves the
        // property's initial division.
        const std::int16_t older = word(v2 ? 102 : 96);
        if (older == 2)
            f.m_Division = 0;
        else if (older == 3)
            f.m_Division = 1;
        // Versions 200 to 229 get these fixed values; a version below 200 keeps the property's
        // initial ones.
        if (v2) {
            f.m_StartTackMethod = 0;
            f.m_StartTackStitches = 3;
            f.m_EndTackMethod = 0;
            f.m_EndTackStitches = 3;
            f.m_ZigzagShape = 4;
        }
    }
    // Where the geometry starts, counted from pos. The extra items are not checked against the
    // data here, so the size may reach beyond it.
    h.size = headSize + static_cast<std::size_t>(extra) * (v2 ? 30 : 22);
    return r.Ok();
}

namespace {

CPunchPoint MakePunch(CPoint p, int attribute)
{
    CPunchPoint q;
    q.Set(p.x, p.y, attribute);
    return q;
}

} // namespace

short ReadEmbGeometry(std::span<const std::uint8_t> data, std::size_t pos, std::size_t end,
                      CPunchPointArray& points)
{
    points.clear();
    if (end > data.size())
        end = data.size();
    // Cutting the data at end keeps a block with a wrong count from reading into the bytes after
    // this record.
    ByteReader r(data.first(end));
    if (!r.Seek(pos))
        return kEmbErrorIncorrect;
    short bits = 0;
    const auto readPoint = [&r] {
        CPoint p;
        p.x = r.I16();
        p.y = r.I16();
        return p;
    };
    // Reaching the end without an end tag is accepted as well.
    while (r.Position() < end) {
        const std::uint8_t tag = r.U8();
        if (tag == kEmbGeometryEnd)
            break;
        if (tag == kTagPolyline || tag == kTagRegularPolyline || tag == kTagEllipseArc) {
            // The points read so far are kept and the rest of the record is given up, with a
            // warning bit instead of an error.
            bits |= tag == kTagPolyline          ? kEmbWarnPolyline
                    : tag == kTagRegularPolyline ? kEmbWarnRegularPolyline
                                                 : kEmbWarnEllipseArc;
            break;
        }
        const unsigned n = r.U16();
        // The whole block must fit before any of it is read. A count of 0 passes, and adds no
        // points for a line or curve.
        if (!r.Ok() || n >= 32768 || !r.CanRead(static_cast<std::size_t>(n) * 4))
            return kEmbErrorIncorrect;
        switch (tag) {
        case kTagLine:
            for (unsigned i = 0; i < n; ++i) {
                const CPoint p = readPoint();
                // A block's first point repeats the end of the block before, so it is stored only
                // when the array is empty. Blocks (0, 0)-(10, 0) and (10, 0)-(10, 5) give three
                // points, not four. Closing lines come back as plain lines.
                if (i > 0)
                    points.push_back(MakePunch(p, PP_LINE));
                else if (points.empty())
                    points.push_back(MakePunch(p, PP_START));
            }
            break;
        case kTagCurve:
            for (unsigned i = 0; i < n; ++i) {
                const CPoint p = readPoint();
                if (i == 0) {
                    const std::size_t m = points.size();
                    if (m == 0) {
                        points.push_back(MakePunch(p, PP_START));
                    } else if (m >= 2 && points[m - 1].attribute == PP_TANGENT &&
                               points[m - 2].attribute == PP_CURVE) {
                        // A corner between two curve runs: 7 + incoming tangent, then 6.
                        points[m - 2].attribute = PP_CURVE_CORNER;
                        // Two blocks of four points give start, tangent, corner, tangent, curve,
                        // tangent, curve, tangent. In any other case the first point is dropped as
                        // a repeat.
                        points.push_back(MakePunch(p, PP_CURVE));
                    }
                    continue;
                }
                // Odd positions are tangents and even ones curve points.
                points.push_back(MakePunch(p, i % 2 == 1 ? PP_TANGENT : PP_CURVE));
            }
            break;
        case kTagCircle:
        case kTagArc:
        case kTagEllipse: {
            if (n != 5)
                return kEmbErrorIncorrect;
            CPoint p[5];
            for (CPoint& q : p)
                q = readPoint();
            if (tag == kTagCircle) {
                if (p[2] == CPoint(0, 0) && p[3] == CPoint(0, 0) && p[4] == CPoint(0, 0)) {
                    points.push_back(MakePunch(p[0], PP_CIRCLE_CENTRE));
                    points.push_back(MakePunch(p[1], PP_CIRCLE_CENTRE));
                } else {
                    for (int i = 2; i < 5; ++i)
                        points.push_back(MakePunch(p[i], PP_CIRCLE_3POINT));
                }
            } else if (tag == kTagArc) {
                // The stored centre and rim are ignored; the arc is its start, middle and end.
                if (points.empty())
                    points.push_back(MakePunch(p[2], PP_START));
                points.push_back(MakePunch(p[3], PP_ARC_MIDDLE));
                points.push_back(MakePunch(p[4], PP_ARC_END));
            } else {
                // Each axis point is mirrored across the line from the centre to the other. Centre
                // (0, 0) with (10, 0) and (0, 5) gives (-10, 0) and (0, -5).
                CPoint a1 = p[1];
                CPoint a2 = p[2];
                CStraightLine(p[0].x, p[0].y, p[2].x, p[2].y).MirrorPoint(&a1);
                CStraightLine(p[0].x, p[0].y, p[1].x, p[1].y).MirrorPoint(&a2);
                for (CPoint q : {p[0], p[1], p[2], a1, a2})
                    points.push_back(MakePunch(q, PP_ELLIPSE));
            }
            break;
        }
        default:
            return kEmbErrorIncorrect;
        }
        if (!r.Ok())
            return kEmbErrorIncorrect;
    }
    return r.Ok() ? bits : kEmbErrorIncorrect;
}

namespace {

// The first point's attribute outranks the kind in the head, which only chooses between closed and
// open paths.
short KindOfElement(const CPunchPointArray& element, short headKind)
{
    switch (element.empty() ? -1 : element.front().attribute) {
    case PP_CIRCLE_CENTRE:
        return COutline::kKindCircle;
    case PP_CIRCLE_3POINT:
        return COutline::kKindCircle3Points;
    case PP_ELLIPSE:
        return COutline::kKindEllipse;
    default:
        // A path is closed or open whatever else a damaged head says.
        return headKind == COutline::kKindClosed ? COutline::kKindClosed : COutline::kKindOpen;
    }
}

// The start and end index of a shape of the kind. None for an open path whose end
// lies beyond the 16-bit end index: no writer makes one, and a wrapped index would name
// a record before the end, or none.
bool SetStartEnd(EmbShape& shape)
{
    switch (shape.kind) {
    case COutline::kKindOpen: {
        const CPunchPointArray& points = shape.points;
        // Needs at least one point, or the subtraction wraps; ForEachEmbShape passes shapes of two
        // or more.
        const std::size_t last = points.size() - 1;
        // A trailing tangent is no place on the path, so the end is the point before it: start,
        // tangent, curve, tangent ends at index 2.
        const std::size_t end = last > 0 && points[last].attribute == PP_TANGENT ? last - 1 : last;
        if (end > static_cast<std::size_t>(COutline::kMaxPunchIndex))
            return false;
        shape.start = 0;
        shape.end = static_cast<short>(end);
        return true;
    }
    case COutline::kKindCircle:
    case COutline::kKindEllipse:
        shape.start = 1;
        shape.end = 1;
        return true;
    default:
        shape.start = 0;
        shape.end = 0;
        return true;
    }
}

} // namespace

// False means a shape that cannot be used. True covers both a finished walk and one that fn ended
// by returning false, so a caller that must tell them apart has to note it in fn.
bool ForEachEmbShape(const CPunchPointArray& points, short headKind,
                     const std::function<bool(EmbShape&&)>& fn)
{
    int index = 0;
    CPoint from(0, 0);
    for (;;) {
        EmbShape shape;
        const int next = ExtractOutlineElement(points, index, from.x, from.y, shape.points);
        // An element of a single point is passed over and leaves the previous end as it was.
        if (shape.points.size() > 1) {
            shape.kind = KindOfElement(shape.points, headKind);
            if (!SetStartEnd(shape) || !IsValidPunchPointPath(shape.points))
                return false;
            // Taken before the shape is moved into fn, since its points may be gone afterwards.
            // The next element is extracted with this end as its previous point.
            from = CPoint(shape.points[static_cast<std::size_t>(shape.end)]);
            if (!fn(std::move(shape)))
                return true;
        }
        if (next < 0 || next <= index)
            return true;
        index = next;
    }
}

// With start (50, 20), the points (10, 10), (50, 20), (60, 20) give true: the first is left over
// from the outline before. If the first point is itself the start, nothing is repeated.
bool RepeatsPreviousEnd(int version, std::size_t count, CPoint first, CPoint second, CPoint start)
{
    return version < 230 && count > 2 && first != start && second == start;
}
