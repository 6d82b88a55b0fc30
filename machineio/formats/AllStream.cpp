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
    return TruncToInt(v >= 0 ? v + 0.5 : v - 0.5);
}

void ScaleAxis(std::int32_t& d, double factor, double& carry)
{
    const double v = static_cast<double>(d) * factor + carry;
    const std::int32_t n = RoundCarried(v);
    d = n;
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

std::optional<AllStreamExtents> WalkAllStream(std::span<const std::uint8_t> stream)
{
    ByteReader in(stream);
    stAllHeader header;
    if (!ReadAllHeader(in, header))
        return std::nullopt;
    AllStreamExtents e;
    // Sums in 64 bits and saturated: a damaged stream may move anywhere.
    std::int64_t x = header.startX;
    std::int64_t y = header.startY;
    e.minX = e.maxX = header.startX;
    e.minY = e.maxY = header.startY;
    AllRecordCursor cursor(stream, kAllHeaderSize);
    stAllRecord r;
    while (cursor.Next(r) == AllRecordCursor::Step::Record) {
        if (r.Kind() == kAllKindEnd) {
            e.complete = true;
            break;
        }
        if (r.Kind() == kAllKindOther)
            continue;
        if (r.Kind() == kAllKindStitch)
            ++e.stitchCount;
        x = std::clamp<std::int64_t>(x + r.dx, INT32_MIN, INT32_MAX);
        y = std::clamp<std::int64_t>(y + r.dy, INT32_MIN, INT32_MAX);
        if (x < e.minX)
            e.minX = static_cast<std::int32_t>(x);
        else if (x > e.maxX)
            e.maxX = static_cast<std::int32_t>(x);
        if (y < e.minY)
            e.minY = static_cast<std::int32_t>(y);
        else if (y > e.maxY)
            e.maxY = static_cast<std::int32_t>(y);
    }
    return e;
}

int GetAllStreamExtents(std::span<const std::uint8_t> stream, std::int32_t& minX, std::int32_t& maxY,
                        std::int32_t& maxX, std::int32_t& minY)
{
    const std::optional<AllStreamExtents> e = WalkAllStream(stream);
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
    const std::optional<AllStreamExtents> e = WalkAllStream(stream);
    if (!e)
        return false;
    ByteReader in(stream);
    stAllHeader header;
    ReadAllHeader(in, header);
    header.stitchCount = e->stitchCount;
    header.width = SaturateToInt(static_cast<std::int64_t>(e->maxX) - e->minX);
    header.height = SaturateToInt(static_cast<std::int64_t>(e->maxY) - e->minY);
    ByteWriter out(kAllHeaderSize);
    WriteAllHeader(out, header);
    std::copy(out.Data().begin(), out.Data().end(), stream.begin());
    return true;
}

AllRecordCursor::AllRecordCursor(std::span<const std::uint8_t> stream, std::size_t offset)
    : m_stream(stream), m_pos(std::min(offset, stream.size()))
{}

AllRecordCursor::Step AllRecordCursor::Next(stAllRecord& record)
{
    const std::size_t left = m_stream.size() - m_pos;
    if (left == 0)
        return Step::End;
    if (left < kAllRecordSize) {
        m_pos = m_stream.size();
        return Step::Cut;
    }
    ByteReader in(m_stream.subspan(m_pos, kAllRecordSize));
    ReadAllRecord(in, record);
    m_pos += kAllRecordSize;
    return Step::Record;
}
