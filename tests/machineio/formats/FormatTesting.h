/*
 * Builds inputs for the format tests and turns outputs back into something comparable. Stream
 * writes a header and records through the production writers, and Records reads them back through
 * the production cursor, so tests can state expectations as records instead of byte offsets. The
 * PrintTo overloads make failed comparisons readable.
 */
#pragma once

#include "machineio/formats/AllStream.h"
#include "model/StitchData.h"
#include "platform/ByteBuffer.h"

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

// Helpers of the machine format tests: stitch records, stream images and bytes.
namespace formattesting {

// Takes plain ints so that tests need no casts; code and value are narrowed to 16 bits.
inline stStitchData S(int code, int dx = 0, int dy = 0, int value = 0)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    r.dx = dx;
    r.dy = dy;
    r.value = static_cast<std::int16_t>(value);
    return r;
}

// The list must not be longer than the record's code array, as the index is not checked; bytes not
// listed keep their initial value.
inline stAllRecord R(std::initializer_list<int> code, int dx = 0, int dy = 0)
{
    stAllRecord r;
    int i = 0;
    for (int c : code)
        r.code[i++] = static_cast<std::uint8_t>(c);
    r.dx = dx;
    r.dy = dy;
    return r;
}

inline std::vector<std::uint8_t> U8s(std::initializer_list<int> bytes)
{
    std::vector<std::uint8_t> out;
    for (int b : bytes)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// A stream of the header and the records.
inline std::vector<std::uint8_t> Stream(const stAllHeader& header, const std::vector<stAllRecord>& records)
{
    ByteWriter out;
    WriteAllHeader(out, header);
    for (const stAllRecord& r : records)
        WriteAllRecord(out, r);
    return out.Take();
}

// The records after the header; a record cut short is left out.
inline std::vector<stAllRecord> Records(const std::vector<std::uint8_t>& stream)
{
    // The loop ends at the first step that yields no record, so a damaged tail shortens the result
    // without an error.
    std::vector<stAllRecord> out;
    AllRecordCursor cursor(stream, kAllHeaderSize);
    stAllRecord r;
    while (cursor.Next(r) == AllRecordCursor::Step::Record)
        out.push_back(r);
    return out;
}

inline QByteArray ToQ(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

inline std::vector<std::uint8_t> FromQ(const QByteArray& bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

} // namespace formattesting

// googletest finds PrintTo through the argument's namespace, so both overloads stand outside
// formattesting.
inline void PrintTo(const stStitchData& r, std::ostream* os)
{
    *os << "{" << r.code << ", " << r.dx << ", " << r.dy << ", v" << r.value << "}";
}

// The casts to int matter: a uint8_t would be printed as a character.
inline void PrintTo(const stAllRecord& r, std::ostream* os)
{
    *os << std::hex << "{" << int(r.code[0]) << " " << int(r.code[1]) << " " << int(r.code[2]) << " "
        << int(r.code[3]) << std::dec << " | " << r.dx << ", " << r.dy << "}";
}
