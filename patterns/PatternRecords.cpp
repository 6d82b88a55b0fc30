/*
 * Converts pattern heads and movement records to and from bytes, and lengths and coordinates
 * between units. Each reader takes its fields in the order its writer puts them, so the two must
 * change together. The readers check for failure once, after the last field, and a record cut
 * short comes back wholly zero rather than half filled.
 */
#include "patterns/PatternRecords.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/ByteBuffer.h"

#include <cmath>

void WriteHeader(ByteWriter& out, const header& head)
{
    out.I32(head.format);
    out.I32(head.length);
    out.Double(head.unit);
}

header ReadHeader(ByteReader& in)
{
    header head;
    head.format = in.I32();
    head.length = in.I32();
    head.unit = in.Double();
    return in.Ok() ? head : header{};
}

void WriteEmbData(ByteWriter& out, const EMBDATA& record)
{
    out.U8(record.code);
    out.U8(record.kind);
    out.U8(record.flagA);
    out.U8(record.flagB);
    out.U16(record.value);
    out.I16(record.x1);
    out.I16(record.y1);
    out.Bytes(record.reserved);
    out.I16(record.x2);
    out.I16(record.y2);
}

EMBDATA ReadEmbData(ByteReader& in)
{
    EMBDATA record;
    record.code = in.U8();
    record.kind = in.U8();
    record.flagA = in.U8();
    record.flagB = in.U8();
    record.value = in.U16();
    record.x1 = in.I16();
    record.y1 = in.I16();
    in.ReadBytes(record.reserved);
    record.x2 = in.I16();
    record.y2 = in.I16();
    return in.Ok() ? record : EMBDATA{};
}

std::optional<std::vector<EMBDATA>> ReadEmbDataArray(std::span<const std::uint8_t> bytes)
{
    // With whole records assured, the loop ends exactly at the last byte: 60 bytes give two
    // records, 45 give nothing, and empty input gives an empty list.
    if (bytes.size() % kEmbDataBytes != 0)
        return std::nullopt;
    ByteReader in(bytes);
    std::vector<EMBDATA> records;
    records.reserve(bytes.size() / kEmbDataBytes);
    while (in.Remaining() > 0)
        records.push_back(ReadEmbData(in));
    if (!in.Ok())
        return std::nullopt;
    return records;
}

std::optional<std::int16_t> MillimetresToPatternUnits(double mm, double unit)
{
    if (!std::isfinite(unit) || unit <= 0.0 || !std::isfinite(mm))
        return std::nullopt;
    const double v = RoundHalfAway(mm / unit);
    // Checked before the cast, because converting an out-of-range double to a 16-bit integer is
    // undefined in C++. An infinite quotient is refused here too.
    if (v < -32768.0 || v > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(v);
}

EMBDATA ToPreviewRecord(const EMBDATA& record, double unit)
{
    EMBDATA preview = record;
    // With a unit of 0.05, a coordinate of 123 becomes 61.5 and is cut to 61.
    preview.x1 = TruncToShort(record.x1 * unit * 10.0);
    preview.y1 = TruncToShort(record.y1 * unit * 10.0);
    preview.x2 = TruncToShort(record.x2 * unit * 10.0);
    preview.y2 = TruncToShort(record.y2 * unit * 10.0);
    return preview;
}
