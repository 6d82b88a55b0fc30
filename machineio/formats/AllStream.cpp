/*
 * Converts the ALL stream's header and records to and from bytes, scales moves, and measures
 * programs. Reading and writing go field by field, so the in-memory layout of the structs never
 * reaches the data. To measure, AllStreamWalker starts from the header's start point and takes
 * records from AllRecordCursor until an end record, the end of the bytes or a cut record. Its
 * extents then answer a query or go back into the header.
 */
#include "machineio/formats/AllStream.h"

#include "model/SafeConvert.h"
#include "platform/ByteBuffer.h"

#include <algorithm>

stAllRecord MakeAllEndRecord()
{
    stAllRecord end;
    end.code[0] = kAllKindEnd;
    return end;
}

namespace {

// Half away from zero on the integer part, saturating at the int range.
std::int32_t RoundCarried(double v)
{
    // The sign picks the offset because the cast truncates toward zero: 2.5 becomes 3 and -2.5
    // becomes -3, where adding 0.5 to both would give -2.
    return TruncToInt(v >= 0 ? v + 0.5 : v - 0.5);
}

void ScaleAxis(std::int32_t& d, double factor, double& carry)
{
    const double v = static_cast<double>(d) * factor + carry;
    const std::int32_t n = RoundCarried(v);
    d = n;
    // Four moves of 1 at factor 0.25 give 0, 1, 0, 0 with carries 0.25, -0.5, -0.25, 0: the sum is
    // the exact 1, where rounding each alone would give 0.
    carry = v - static_cast<double>(n);
}

} // namespace

void ScaleAllRecord(stAllRecord& record, AllScalingState& state)
{
    ScaleAxis(record.dx, state.factorX, state.carryX);
    ScaleAxis(record.dy, state.factorY, state.carryY);
}

void WriteAllHeader(ByteWriter& out, const stAllHeader& h)
{
    // This order is the layout and must match ReadAllHeader: 2 + 2 + 8 + 8 x 4 + 2 + 3 x 4 + 8 =
    // 66 bytes, kAllHeaderSize.
    out.U16(h.kindWord);
    out.U16(h.version);
    out.Double(h.unitLength);
    for (std::int32_t v :
         {h.startX, h.startY, h.originX, h.originY, h.areaLeft, h.areaTop, h.areaRight, h.areaBottom})
        out.I32(v);
    out.U16(h.endCode);
    out.I32(h.stitchCount);
    out.I32(h.width);
    out.I32(h.height);
    out.Bytes(h.reserved);
}

bool ReadAllHeader(ByteReader& in, stAllHeader& h)
{
    h.kindWord = in.U16();
    h.version = in.U16();
    h.unitLength = in.Double();
    for (std::int32_t* v :
         {&h.startX, &h.startY, &h.originX, &h.originY, &h.areaLeft, &h.areaTop, &h.areaRight, &h.areaBottom})
        *v = in.I32();
    h.endCode = in.U16();
    h.stitchCount = in.I32();
    h.width = in.I32();
    h.height = in.I32();
    in.ReadBytes(h.reserved);
    return in.Ok();
}

void WriteAllRecord(ByteWriter& out, const stAllRecord& r)
{
    out.Bytes(r.code);
    out.I32(r.dx);
    out.I32(r.dy);
}

bool ReadAllRecord(ByteReader& in, stAllRecord& r)
{
    in.ReadBytes(r.code);
    r.dx = in.I32();
    r.dy = in.I32();
    return in.Ok();
}

AllStreamWalker::AllStreamWalker(const stAllHeader& header) : m_x(header.startX), m_y(header.startY)
{
    // The start point itself counts, so a stream without moves has width and height 0.
    m_extents.minX = m_extents.maxX = header.startX;
    m_extents.minY = m_extents.maxY = header.startY;
}

void AllStreamWalker::Take(const stAllRecord& r)
{
    AllStreamExtents& e = m_extents;
    if (e.complete)
        return;
    if (r.Kind() == kAllKindEnd) {
        e.complete = true;
        return;
    }
    // Leaves before the sums, so this kind's dx and dy never shift the position.
    if (r.Kind() == kAllKindOther)
        return;
    if (r.Kind() == kAllKindStitch)
        ++e.stitchCount;
    // Feeds move the position too, though only stitches are counted. Clamping keeps the later
    // casts lossless.
    m_x = std::clamp<std::int64_t>(m_x + r.dx, INT32_MIN, INT32_MAX);
    m_y = std::clamp<std::int64_t>(m_y + r.dy, INT32_MIN, INT32_MAX);
    if (m_x < e.minX)
        e.minX = static_cast<std::int32_t>(m_x);
    else if (m_x > e.maxX)
        e.maxX = static_cast<std::int32_t>(m_x);
    if (m_y < e.minY)
        e.minY = static_cast<std::int32_t>(m_y);
    else if (m_y > e.maxY)
        e.maxY = static_cast<std::int32_t>(m_y);
}

void AllStreamWalker::UpdateHeader(stAllHeader& header) const
{
    header.stitchCount = m_extents.stitchCount;
    // Subtracted in 64 bits, as the extents can lie up to 4294967295 apart.
    header.width = SaturateToInt(static_cast<std::int64_t>(m_extents.maxX) - m_extents.minX);
    header.height = SaturateToInt(static_cast<std::int64_t>(m_extents.maxY) - m_extents.minY);
}

std::optional<AllStreamExtents> WalkAllStream(std::span<const std::uint8_t> stream)
{
    ByteReader in(stream);
    stAllHeader header;
    if (!ReadAllHeader(in, header))
        return std::nullopt;
    AllStreamWalker walker(header);
    AllRecordCursor cursor(stream, kAllHeaderSize);
    stAllRecord r;
    // Testing complete first keeps the cursor from reading past the end record.
    while (!walker.Extents().complete && cursor.Next(r) == AllRecordCursor::Step::Record)
        walker.Take(r);
    return walker.Extents();
}

int GetAllStreamExtents(std::span<const std::uint8_t> stream, std::int32_t& minX, std::int32_t& maxY,
                        std::int32_t& maxX, std::int32_t& minY)
{
    const std::optional<AllStreamExtents> e = WalkAllStream(stream);
    // The four outputs stay untouched on -1.
    if (!e || !e->complete)
        return -1;
    minX = e->minX;
    maxY = e->maxY;
    maxX = e->maxX;
    minY = e->minY;
    return e->stitchCount;
}

bool UpdateAllHeader(std::vector<std::uint8_t>& stream)
{
    ByteReader in(stream);
    stAllHeader header;
    if (!ReadAllHeader(in, header))
        return false;
    AllStreamWalker walker(header);
    AllRecordCursor cursor(stream, kAllHeaderSize);
    stAllRecord r;
    while (!walker.Extents().complete && cursor.Next(r) == AllRecordCursor::Step::Record)
        walker.Take(r);
    walker.UpdateHeader(header);
    ByteWriter out(kAllHeaderSize);
    WriteAllHeader(out, header);
    // Fits because the header read above succeeded, so the stream holds at least 66 bytes.
    std::copy(out.Data().begin(), out.Data().end(), stream.begin());
    return true;
}

// Capping the offset keeps the subtraction in Next from wrapping below zero.
AllRecordCursor::AllRecordCursor(std::span<const std::uint8_t> stream, std::size_t offset)
    : m_stream(stream), m_pos(std::min(offset, stream.size()))
{}

AllRecordCursor::Step AllRecordCursor::Next(stAllRecord& record)
{
    const std::size_t left = m_stream.size() - m_pos;
    if (left == 0)
        return Step::End;
    if (left < kAllRecordSize) {
        // After a Cut, further calls return End.
        m_pos = m_stream.size();
        return Step::Cut;
    }
    ByteReader in(m_stream.subspan(m_pos, kAllRecordSize));
    ReadAllRecord(in, record);
    m_pos += kAllRecordSize;
    return Step::Record;
}

bool AllMemorySink::Append(std::span<const std::uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return true;
}

bool AllMemorySink::ReplaceHeader(std::span<const std::uint8_t> header)
{
    if (header.size() > m_bytes.size())
        return false;
    std::copy(header.begin(), header.end(), m_bytes.begin());
    return true;
}

void AllMemorySink::Expect(std::size_t size)
{
    // The cap bounds what a wrong estimate can reserve; Append can still grow past it.
    m_bytes.reserve(std::min(size, kLargestAllStream));
}
