/*
 * Reads and writes binary data in a byte order fixed by shifts, so the result does not depend on
 * the machine. Reads go through Take, which checks the bounds, advances the position and keeps a
 * failure flag that makes later reads fail too; a caller can therefore read a run of fields and
 * check once at the end. The writer appends to a growing vector, and its Patch methods overwrite
 * bytes already written, such as a length known only later, after a bounds check in PatchSpot.
 */
#include "platform/ByteBuffer.h"

#include <QByteArray>

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace {

// The unsigned integer of the same width, so floats travel as their bit patterns.
template <class T> struct UnsignedOf;
template <> struct UnsignedOf<std::uint8_t>
{
    using type = std::uint8_t;
};
template <> struct UnsignedOf<std::int8_t>
{
    using type = std::uint8_t;
};
template <> struct UnsignedOf<std::uint16_t>
{
    using type = std::uint16_t;
};
template <> struct UnsignedOf<std::int16_t>
{
    using type = std::uint16_t;
};
template <> struct UnsignedOf<std::uint32_t>
{
    using type = std::uint32_t;
};
template <> struct UnsignedOf<std::int32_t>
{
    using type = std::uint32_t;
};
template <> struct UnsignedOf<std::uint64_t>
{
    using type = std::uint64_t;
};
template <> struct UnsignedOf<std::int64_t>
{
    using type = std::uint64_t;
};
// Mapped by width, not by value: 1.0f travels as 0x3F800000.
template <> struct UnsignedOf<float>
{
    using type = std::uint32_t;
};
template <> struct UnsignedOf<double>
{
    using type = std::uint64_t;
};

} // namespace

// Borrows the memory without copying, so it must outlive the reader. A null pointer gives an empty
// reader whatever the size says.
ByteReader::ByteReader(const void* data, std::size_t size)
    : m_data(static_cast<const std::uint8_t*>(data), data ? size : 0)
{}

ByteReader::ByteReader(const QByteArray& data)
    : m_data(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()))
{}

// Compares n with what remains instead of adding it to the position, so a huge n cannot wrap
// round. With 10 bytes and the position at 8, Take(4) sets the flag and leaves the position at 8;
// even a Take(1) that would fit fails after that.
const std::uint8_t* ByteReader::Take(std::size_t n)
{
    if (m_failed || n > Remaining()) {
        m_failed = true;
        return nullptr;
    }
    const std::uint8_t* p = m_data.data() + m_pos;
    m_pos += n;
    return p;
}

// The bytes 34 12 give 0x1234. A failed read gives zero, which only the failure flag tells from a
// stored zero.
template <class T> T ByteReader::ReadLE()
{
    using U = typename UnsignedOf<T>::type;
    const std::uint8_t* p = Take(sizeof(T));
    if (!p)
        return T{};
    U u = 0;
    // The byte is widened to U before the shift: as a plain int, a shift of 32 or more for the
    // 64-bit types would be undefined.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u = static_cast<U>(u | static_cast<U>(static_cast<U>(p[i]) << (8 * i)));
    // Keeps the bits as they are: 0xFFFE becomes -2 as an int16, and a float gets its stored
    // pattern back.
    return std::bit_cast<T>(u);
}

// The first byte is the highest: for two bytes the shifts are 8 then 0, so 12 34 gives 0x1234.
template <class T> T ByteReader::ReadBE()
{
    using U = typename UnsignedOf<T>::type;
    const std::uint8_t* p = Take(sizeof(T));
    if (!p)
        return T{};
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u = static_cast<U>(u | static_cast<U>(static_cast<U>(p[i]) << (8 * (sizeof(T) - 1 - i))));
    return std::bit_cast<T>(u);
}

std::uint8_t ByteReader::U8()
{
    return ReadLE<std::uint8_t>();
}
std::int8_t ByteReader::I8()
{
    return ReadLE<std::int8_t>();
}
std::uint16_t ByteReader::U16()
{
    return ReadLE<std::uint16_t>();
}
std::int16_t ByteReader::I16()
{
    return ReadLE<std::int16_t>();
}
std::uint32_t ByteReader::U32()
{
    return ReadLE<std::uint32_t>();
}
std::int32_t ByteReader::I32()
{
    return ReadLE<std::int32_t>();
}
std::uint64_t ByteReader::U64()
{
    return ReadLE<std::uint64_t>();
}
std::int64_t ByteReader::I64()
{
    return ReadLE<std::int64_t>();
}
float ByteReader::Float()
{
    return ReadLE<float>();
}
double ByteReader::Double()
{
    return ReadLE<double>();
}
std::uint16_t ByteReader::U16BE()
{
    return ReadBE<std::uint16_t>();
}
std::int16_t ByteReader::I16BE()
{
    return ReadBE<std::int16_t>();
}
std::uint32_t ByteReader::U32BE()
{
    return ReadBE<std::uint32_t>();
}
std::int32_t ByteReader::I32BE()
{
    return ReadBE<std::int32_t>();
}
float ByteReader::FloatBE()
{
    return ReadBE<float>();
}
double ByteReader::DoubleBE()
{
    return ReadBE<double>();
}

// All or nothing: when too few bytes remain, none are copied and the whole output is zeroed, so no
// old content is left in it.
bool ByteReader::ReadBytes(std::span<std::uint8_t> out)
{
    const std::uint8_t* p = Take(out.size());
    if (!p) {
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        return false;
    }
    if (!out.empty())
        std::memcpy(out.data(), p, out.size());
    return true;
}

// The length is checked before the vector is made, so an absurd count from a damaged file
// allocates nothing.
std::vector<std::uint8_t> ByteReader::Bytes(std::size_t n)
{
    const std::uint8_t* p = Take(n);
    if (!p)
        return {};
    return std::vector<std::uint8_t>(p, p + n);
}

// Points into the reader's source without a copy, so the view is valid only as long as that
// memory.
std::span<const std::uint8_t> ByteReader::View(std::size_t n)
{
    const std::uint8_t* p = Take(n);
    if (!p)
        return {};
    return {p, n};
}

// This reader moves past the n bytes at once, however much of them the sub-reader uses. A later
// failure in the sub-reader stays there; if the n bytes are not available, both are marked failed.
ByteReader ByteReader::Sub(std::size_t n)
{
    const std::uint8_t* p = Take(n);
    ByteReader sub;
    if (!p)
        sub.m_failed = true;
    else
        sub.m_data = std::span<const std::uint8_t>(p, n);
    return sub;
}

bool ByteReader::Skip(std::size_t n)
{
    return Take(n) != nullptr;
}

// The position counts from the start, and the one just past the last byte is allowed. Seeking does
// not clear an earlier failure.
bool ByteReader::Seek(std::size_t pos)
{
    if (m_failed || pos > m_data.size()) {
        m_failed = true;
        return false;
    }
    m_pos = pos;
    return true;
}

QByteArray ByteWriter::ToQByteArray() const
{
    return QByteArray(reinterpret_cast<const char*>(m_data.data()), static_cast<qsizetype>(m_data.size()));
}

// n is the total capacity wanted, not an addition to the present size. The size itself does not
// change.
void ByteWriter::ReserveLarge(std::size_t n)
{
    constexpr std::size_t kLarge = std::size_t{2} << 20;
    // Must be taken before reserve, after which the capacity is at least n. Without growth there
    // is no new memory to map.
    const bool grows = m_data.capacity() < n;
    m_data.reserve(n);
    if (n < kLarge || !grows)
        return;
#ifdef MADV_POPULATE_WRITE
    // The pages the n bytes will take are mapped in one call, which costs far less than a
    // fault at each first touch. It is only advice: where the system does not take it,
    // pages fault as usual. Large pages are not asked for: where a machine hands its free
    // memory back to its host, their first touch may cost several times that of small
    // pages (LargePageArena.h).
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(m_data.data());
    // madvise needs a start on a page boundary, so the address is rounded down and the length
    // extended by the same amount: a start ending in 0x010 moves back 16 bytes, and the range
    // still ends at begin + n.
    const std::uintptr_t first = begin & ~(kPage - 1);
    ::madvise(reinterpret_cast<void*>(first), begin + n - first, MADV_POPULATE_WRITE);
#endif
}

template <class T> void ByteWriter::WriteLE(T v)
{
    using U = typename UnsignedOf<T>::type;
    // Copies the bits rather than converting the value; a cast would turn 1.5f into 1.
    const U u = std::bit_cast<U>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        m_data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

template <class T> void ByteWriter::WriteBE(T v)
{
    using U = typename UnsignedOf<T>::type;
    const U u = std::bit_cast<U>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        m_data.push_back(static_cast<std::uint8_t>(u >> (8 * (sizeof(T) - 1 - i))));
}

void ByteWriter::U8(std::uint8_t v)
{
    m_data.push_back(v);
}
void ByteWriter::I8(std::int8_t v)
{
    m_data.push_back(static_cast<std::uint8_t>(v));
}
void ByteWriter::U16(std::uint16_t v)
{
    WriteLE(v);
}
void ByteWriter::I16(std::int16_t v)
{
    WriteLE(v);
}
void ByteWriter::U32(std::uint32_t v)
{
    WriteLE(v);
}
void ByteWriter::I32(std::int32_t v)
{
    WriteLE(v);
}
void ByteWriter::U64(std::uint64_t v)
{
    WriteLE(v);
}
void ByteWriter::I64(std::int64_t v)
{
    WriteLE(v);
}
void ByteWriter::Float(float v)
{
    WriteLE(v);
}
void ByteWriter::Double(double v)
{
    WriteLE(v);
}
void ByteWriter::U16BE(std::uint16_t v)
{
    WriteBE(v);
}
void ByteWriter::I16BE(std::int16_t v)
{
    WriteBE(v);
}
void ByteWriter::U32BE(std::uint32_t v)
{
    WriteBE(v);
}
void ByteWriter::I32BE(std::int32_t v)
{
    WriteBE(v);
}
void ByteWriter::FloatBE(float v)
{
    WriteBE(v);
}
void ByteWriter::DoubleBE(double v)
{
    WriteBE(v);
}

// The span must not point into this writer's own buffer, which the insert may reallocate.
void ByteWriter::Bytes(std::span<const std::uint8_t> bytes)
{
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
}

// Writes exactly width bytes: 5 bytes in a width of 8 get 3 zeros, while 10 are cut to 8. Input
// that fills the width gets no closing zero.
void ByteWriter::FixedField(std::span<const std::uint8_t> bytes, std::size_t width)
{
    const std::size_t n = std::min(bytes.size(), width);
    Bytes(bytes.first(n));
    Zeros(width - n);
}

void ByteWriter::Zeros(std::size_t n)
{
    m_data.insert(m_data.end(), n, std::uint8_t{0});
}

// Pads relative to the start of the buffer: at size 13 an alignment of 8 adds 3 zeros. An
// alignment of 0 or 1 adds nothing, and the first test also keeps 0 out of the modulo.
void ByteWriter::Align(std::size_t alignment)
{
    if (alignment > 1 && m_data.size() % alignment != 0)
        Zeros(alignment - m_data.size() % alignment);
}

// Patches never extend the buffer; a range past its end throws. The second test subtracts only
// once offset is known to fit, so neither test can wrap. The pointer holds only until the next
// append, which may move the buffer.
std::uint8_t* ByteWriter::PatchSpot(std::size_t offset, std::size_t n)
{
    if (offset > m_data.size() || n > m_data.size() - offset)
        throw std::out_of_range("ByteWriter: patch outside the written bytes");
    return m_data.data() + offset;
}

void ByteWriter::PatchU8(std::size_t offset, std::uint8_t v)
{
    *PatchSpot(offset, 1) = v;
}

void ByteWriter::PatchU16(std::size_t offset, std::uint16_t v)
{
    std::uint8_t* p = PatchSpot(offset, 2);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void ByteWriter::PatchI16(std::size_t offset, std::int16_t v)
{
    PatchU16(offset, static_cast<std::uint16_t>(v));
}

// Lowest byte first, as U32 writes it, so a placeholder written with U32 can be filled in here.
void ByteWriter::PatchU32(std::size_t offset, std::uint32_t v)
{
    std::uint8_t* p = PatchSpot(offset, 4);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void ByteWriter::PatchI32(std::size_t offset, std::int32_t v)
{
    PatchU32(offset, static_cast<std::uint32_t>(v));
}

void ByteWriter::PatchU16BE(std::size_t offset, std::uint16_t v)
{
    std::uint8_t* p = PatchSpot(offset, 2);
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

// Pairs with U32BE: the shifts run 24, 16, 8, 0. Patching a U32 field with this would reverse its
// bytes.
void ByteWriter::PatchU32BE(std::size_t offset, std::uint32_t v)
{
    std::uint8_t* p = PatchSpot(offset, 4);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}

void ByteWriter::PatchBytes(std::size_t offset, std::span<const std::uint8_t> bytes)
{
    std::uint8_t* p = PatchSpot(offset, bytes.size());
    if (!bytes.empty())
        std::memcpy(p, bytes.data(), bytes.size());
}
