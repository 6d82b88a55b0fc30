#pragma once

#include "platform/PlatformExport.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class QByteArray;

// Reads little-endian (and, for the machine formats that need it, big-endian)
// values from a byte span it does not own.
//
// Failure is sticky: a read that would pass the end of the data reads nothing,
// returns zero (or an empty result), leaves the position where it was and marks
// the reader failed; every later read then fails the same way. A reader parses a
// whole record and checks Ok() once, instead of testing every field.
class QV_PLATFORM_EXPORT ByteReader
{
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> data) : m_data(data) {}
    ByteReader(const void* data, std::size_t size);
    // Views the array's bytes; the array must outlive the reader.
    explicit ByteReader(const QByteArray& data);
    explicit ByteReader(QByteArray&&) = delete;
    explicit ByteReader(std::vector<std::uint8_t>&&) = delete;

    bool Ok() const { return !m_failed; }
    bool Failed() const { return m_failed; }
    // Marks the reader failed, for a value that is present but unacceptable.
    void Fail() { m_failed = true; }

    std::size_t Size() const { return m_data.size(); }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_data.size() - m_pos; }
    // True when n more bytes can be read; does not change the state.
    bool CanRead(std::size_t n) const { return !m_failed && n <= Remaining(); }

    std::uint8_t U8();
    std::int8_t I8();
    std::uint16_t U16();
    std::int16_t I16();
    std::uint32_t U32();
    std::int32_t I32();
    std::uint64_t U64();
    std::int64_t I64();
    float Float();
    double Double();

    std::uint16_t U16BE();
    std::int16_t I16BE();
    std::uint32_t U32BE();
    std::int32_t I32BE();
    float FloatBE();
    double DoubleBE();

    // Copies out.size() bytes; on failure out is zero-filled.
    bool ReadBytes(std::span<std::uint8_t> out);
    // The next n bytes as a copy; empty on failure.
    std::vector<std::uint8_t> Bytes(std::size_t n);
    // The next n bytes without copying; empty on failure.
    std::span<const std::uint8_t> View(std::size_t n);
    // The next n bytes as a sub-reader with its own position and fail flag.
    ByteReader Sub(std::size_t n);

    bool Skip(std::size_t n);
    // Moves to an absolute offset; an offset past the end fails.
    bool Seek(std::size_t pos);

    // Bytes [Position(), Size()) without consuming them.
    std::span<const std::uint8_t> Rest() const { return m_data.subspan(m_pos); }

private:
    // The next n bytes, consumed, or nullptr after marking the failure.
    const std::uint8_t* Take(std::size_t n);
    template <class T> T ReadLE();
    template <class T> T ReadBE();

    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

// Appends little-endian (or big-endian) values to a byte vector it owns. Patch*
// overwrite a value written earlier, for lengths and counts known only at the
// end; patching outside what was written is a programming error and throws
// std::out_of_range.
class QV_PLATFORM_EXPORT ByteWriter
{
public:
    ByteWriter() = default;
    explicit ByteWriter(std::size_t reserve) { m_data.reserve(reserve); }

    // Reserves room for n bytes of a large output (a whole design file), its pages
    // mapped in one call before the first byte is written: fresh memory costs a fault at
    // the first touch of each 4 KiB page, which for a buffer of megabytes costs as much
    // as writing the bytes to a file. Elsewhere it reserves as usual. The bytes written
    // are the same either way.
    void ReserveLarge(std::size_t n);

    std::size_t Size() const { return m_data.size(); }
    // Drops the bytes written, keeping the room reserved for the next ones.
    void Clear() { m_data.clear(); }
    const std::vector<std::uint8_t>& Data() const { return m_data; }
    std::vector<std::uint8_t> Take() { return std::move(m_data); }
    QByteArray ToQByteArray() const;

    void U8(std::uint8_t v);
    void I8(std::int8_t v);
    void U16(std::uint16_t v);
    void I16(std::int16_t v);
    void U32(std::uint32_t v);
    void I32(std::int32_t v);
    void U64(std::uint64_t v);
    void I64(std::int64_t v);
    void Float(float v);
    void Double(double v);

    void U16BE(std::uint16_t v);
    void I16BE(std::int16_t v);
    void U32BE(std::uint32_t v);
    void I32BE(std::int32_t v);
    void FloatBE(float v);
    void DoubleBE(double v);

    void Bytes(std::span<const std::uint8_t> bytes);
    // Writes bytes into a field of exactly width bytes: cut when longer,
    // zero-padded when shorter.
    void FixedField(std::span<const std::uint8_t> bytes, std::size_t width);
    void Zeros(std::size_t n);
    // Zero-pads up to a multiple of alignment.
    void Align(std::size_t alignment);

    void PatchU8(std::size_t offset, std::uint8_t v);
    void PatchU16(std::size_t offset, std::uint16_t v);
    void PatchI16(std::size_t offset, std::int16_t v);
    void PatchU32(std::size_t offset, std::uint32_t v);
    void PatchI32(std::size_t offset, std::int32_t v);
    void PatchU16BE(std::size_t offset, std::uint16_t v);
    void PatchU32BE(std::size_t offset, std::uint32_t v);
    void PatchBytes(std::size_t offset, std::span<const std::uint8_t> bytes);

private:
    template <class T> void WriteLE(T v);
    template <class T> void WriteBE(T v);
    std::uint8_t* PatchSpot(std::size_t offset, std::size_t n);

    std::vector<std::uint8_t> m_data;
};
