/*
 * Pins how ByteReader and ByteWriter turn values into bytes and back in both byte orders, and what
 * a reader does once its input runs out. A reader's failure is sticky and shows in Ok(), so the
 * reader tests look at results, position and Ok() together. The writer tests either read back what
 * was written or compare it with bytes spelled out by hand, which also catches a mistake made
 * alike on both sides. The last tests cover large buffers, and one of them reads the kernel's
 * smaps, so it needs Linux.
 */
#include "platform/ByteBuffer.h"
#include "platform/LargePageArena.h"

#include <sys/mman.h>

#include <QByteArray>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

TEST(ByteReader, ReadsLittleAndBigEndianValues)
{
    // Consumed in order as 1, 2, 2, 4, 2, 2 and 1 bytes, 14 in all, so nothing remains. FE FF with
    // the low byte first is 0xFFFE, or -2 when signed, and the final 0x80 is -128.
    const std::array<std::uint8_t, 14> bytes{0x01, 0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56,
                                             0x34, 0x12, 0x12, 0x34, 0xFF, 0xFF, 0x80};
    ByteReader r(bytes);
    EXPECT_EQ(r.U8(), 0x01);
    EXPECT_EQ(r.U16(), 0x1234);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.U32(), 0x12345678u);
    EXPECT_EQ(r.U16BE(), 0x1234);
    EXPECT_EQ(r.I16BE(), -1);
    EXPECT_EQ(r.I8(), -128);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Remaining(), 0u);
}

// A read past the end fails cleanly: zero result, position unchanged, and every
// later read fails too, so a parser can check Ok() once per record.
TEST(ByteReader, ReadingPastTheEndFailsAndStaysFailed)
{
    const std::array<std::uint8_t, 3> bytes{1, 2, 3};
    ByteReader r(bytes);
    EXPECT_EQ(r.U16(), 0x0201);
    // Two of the three bytes are used, so a four-byte read finds only one and fails without moving
    // the position.
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Position(), 2u);
    EXPECT_EQ(r.U8(), 0) << "the one byte left is not handed out after a failure";
    // Even a skip of nothing, which needs no input, is refused after a failure.
    EXPECT_FALSE(r.Skip(0));
}

TEST(ByteReader, EveryWidthFailsOnShortInputWithoutUB)
{
    const std::array<std::uint8_t, 7> bytes{1, 2, 3, 4, 5, 6, 7};
    // Each width is tried on every too-short tail of the input.
    for (std::size_t len = 0; len < 8; ++len) {
        // The cap at 7 is needed because first(8) on a span of seven bytes is undefined; the last
        // round therefore repeats the full length.
        const auto data = std::span<const std::uint8_t>(bytes).first(std::min<std::size_t>(len, 7));
        // True when the outcome is the right one for the length, success included: with four bytes
        // the reads of width 2 and 4 must succeed and those of 5 and 8 must fail. Each call gets a
        // new reader, since a failed one would spoil the next check.
        auto fails = [&](auto read, std::size_t width) {
            ByteReader r(data);
            read(r);
            return r.Ok() == (width <= data.size());
        };
        EXPECT_TRUE(fails([](ByteReader& r) { r.U16(); }, 2));
        EXPECT_TRUE(fails([](ByteReader& r) { r.I32BE(); }, 4));
        EXPECT_TRUE(fails([](ByteReader& r) { r.Double(); }, 8));
        EXPECT_TRUE(fails([](ByteReader& r) { r.FloatBE(); }, 4));
        EXPECT_TRUE(fails([](ByteReader& r) { r.Bytes(5); }, 5));
    }
}

TEST(ByteReader, HugeLengthsFromAFileDoNotOverflow)
{
    const std::array<std::uint8_t, 4> bytes{1, 2, 3, 4};
    ByteReader r(bytes);
    // Moves off position 0 on purpose: a bounds check that added position and length would then
    // wrap from 1 plus the maximum to 0 and take the request as fitting.
    r.Skip(1);
    EXPECT_TRUE(r.View(std::numeric_limits<std::size_t>::max()).empty());
    EXPECT_FALSE(r.Ok());

    ByteReader s(bytes);
    EXPECT_FALSE(s.Seek(5));
    EXPECT_FALSE(s.Ok());

    ByteReader t(bytes);
    // Seeking to the very end is allowed, while one byte further, as above, is a failure.
    EXPECT_TRUE(t.Seek(4));
    EXPECT_EQ(t.Remaining(), 0u);
    // CanRead only asks: a negative answer does not put the reader into its failed state, as the
    // Ok() after it shows.
    EXPECT_FALSE(t.CanRead(1));
    EXPECT_TRUE(t.Ok());
}

TEST(ByteReader, FixedFieldsAndSubReaders)
{
    const QByteArray data("ABCDEFGH", 8);
    ByteReader r(data);
    std::array<std::uint8_t, 3> field{};
    EXPECT_TRUE(r.ReadBytes(field));
    EXPECT_EQ(field[2], 'C');
    // Sub takes D to G out of the parent and moves it past them, which is why the parent's next
    // byte is H.
    ByteReader sub = r.Sub(4);
    EXPECT_EQ(sub.Size(), 4u);
    EXPECT_EQ(sub.U8(), 'D');
    // One byte of the four is used, so three are left for a four-byte read.
    EXPECT_EQ(sub.U32(), 0u);
    EXPECT_FALSE(sub.Ok());
    EXPECT_TRUE(r.Ok()) << "a failed sub-reader leaves its parent alone";
    EXPECT_EQ(r.U8(), 'H');
    // Filled with nines so that the zero found after the failed read shows the field was cleared,
    // not left as it was.
    std::array<std::uint8_t, 2> tooLong{9, 9};
    EXPECT_FALSE(r.ReadBytes(tooLong));
    EXPECT_EQ(tooLong[0], 0);
    // A sub-reader taken from a failed parent starts out failed.
    EXPECT_FALSE(r.Sub(1).Ok());
}

TEST(ByteWriter, RoundTripsEveryWidth)
{
    ByteWriter w;
    w.U8(0xAB);
    w.I8(-3);
    w.U16(0xBEEF);
    w.I16(-12345);
    w.U32(0xDEADBEEF);
    w.I32(std::numeric_limits<std::int32_t>::min());
    w.U64(0x0102030405060708ull);
    w.I64(-2);
    w.Float(1.5f);
    w.Double(-0.1);
    w.U16BE(0x1234);
    w.I16BE(-2);
    w.U32BE(0xCAFEBABE);
    w.I32BE(-70000);
    w.FloatBE(-2.25f);
    // The next double after 1.0 differs from it in the lowest bit only, so a dropped byte or a
    // detour through float would show.
    w.DoubleBE(std::nextafter(1.0, 2.0));

    ByteReader r(w.Data());
    EXPECT_EQ(r.U8(), 0xAB);
    EXPECT_EQ(r.I8(), -3);
    EXPECT_EQ(r.U16(), 0xBEEF);
    EXPECT_EQ(r.I16(), -12345);
    EXPECT_EQ(r.U32(), 0xDEADBEEFu);
    EXPECT_EQ(r.I32(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(r.U64(), 0x0102030405060708ull);
    EXPECT_EQ(r.I64(), -2);
    EXPECT_EQ(r.Float(), 1.5f);
    EXPECT_EQ(r.Double(), -0.1);
    EXPECT_EQ(r.U16BE(), 0x1234);
    EXPECT_EQ(r.I16BE(), -2);
    EXPECT_EQ(r.U32BE(), 0xCAFEBABEu);
    EXPECT_EQ(r.I32BE(), -70000);
    EXPECT_EQ(r.FloatBE(), -2.25f);
    EXPECT_EQ(r.DoubleBE(), std::nextafter(1.0, 2.0));
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteWriter, ByteOrderOnTheWire)
{
    ByteWriter w;
    w.U32(0x11223344);
    w.U32BE(0x11223344);
    w.Double(1.0);
    // The two words are mirror images of each other. 1.0 is 0x3FF0000000000000, so its
    // low-byte-first form ends in F0 3F.
    const std::vector<std::uint8_t> expected{0x44, 0x33, 0x22, 0x11, 0x11, 0x22, 0x33, 0x44,
                                             0,    0,    0,    0,    0,    0,    0xF0, 0x3F};
    EXPECT_EQ(w.Data(), expected);
}

TEST(ByteWriter, FixedFieldsPaddingAndPatches)
{
    ByteWriter w;
    w.U32(0); // length, known later
    const std::array<std::uint8_t, 5> name{'H', 'E', 'L', 'L', 'O'};
    // FixedField cuts or pads to the given width: 3 keeps HEL, and 7 writes HELLO and two zeros.
    // With the length word that makes 4 + 3 + 7 = 14 bytes, which Align brings to 16.
    w.FixedField(name, 3);
    w.FixedField(name, 7);
    w.Align(4);
    EXPECT_EQ(w.Size(), 16u);
    w.PatchU32(0, static_cast<std::uint32_t>(w.Size()));
    // Overwrites the two alignment bytes at 14 and 15, high byte first.
    w.PatchU16BE(14, 0x0102);

    const std::vector<std::uint8_t> expected{16, 0, 0, 0, 'H', 'E', 'L', 'H', 'E', 'L', 'L', 'O', 0, 0, 1, 2};
    EXPECT_EQ(w.Data(), expected);
    // Four bytes from 13 would reach index 16, one past the last. A patch changes existing bytes
    // and throws instead of growing the buffer.
    EXPECT_THROW(w.PatchU32(13, 1), std::out_of_range);
    EXPECT_THROW(w.PatchU8(16, 1), std::out_of_range);
    EXPECT_EQ(w.ToQByteArray().size(), 16);
}

namespace {

// The VmFlags line of the mapping that holds address, from /proc/self/smaps; empty
// when no mapping holds it.
std::string VmFlagsOf(std::uintptr_t address)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char dash = 0;
        std::istringstream range(line);
        // A mapping starts with a line such as "1000-2000 rw-p ...", two hex numbers joined by a
        // dash, with a space before any colon. Lines such as "Size: 4 kB" fail this test. Each new
        // mapping line sets inside afresh, so only the flags of the mapping that holds the address
        // are returned.
        if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(' ') != std::string::npos &&
            line.find(':') > line.find(' '))
            inside = address >= from && address < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    // Also reached when smaps cannot be opened, so an empty answer does not prove that the address
    // is unmapped.
    return {};
}

} // namespace

// A large reserve writes the same bytes as any writer and keeps what was written before
// it.
TEST(ByteWriter, LargeReserveWritesTheSameBytes)
{
    constexpr std::size_t kSize = std::size_t{6} << 20;
    ByteWriter plain;
    ByteWriter large;
    // Written before the reserve so that there is content for it to carry over.
    large.U16(0xBEEF);
    large.ReserveLarge(kSize);
    plain.U16(0xBEEF);
    for (std::size_t i = 0; i < kSize / 4; ++i) {
        // Multiplying the index gives neighbouring words different values, so a lost or shifted
        // stretch cannot compare equal by chance.
        plain.U32(static_cast<std::uint32_t>(i * 2654435761u));
        large.U32(static_cast<std::uint32_t>(i * 2654435761u));
    }
    EXPECT_EQ(large.Data(), plain.Data());
    EXPECT_GE(large.Data().capacity(), kSize);

    ByteWriter small;
    // A small request through the same call must work as well, and it reserves without adding any
    // bytes to the data.
    small.ReserveLarge(100);
    small.U8(7);
    EXPECT_EQ(small.Data(), std::vector<std::uint8_t>{7});
}

// No large buffer asks the system for huge pages: where a machine hands its free memory
// back to its host, their first touch costs several times that of small pages, and on a
// busy machine an open or a save took three times its usual system time for them.
TEST(ByteWriter, LargeBuffersDoNotAskForHugePages)
{
    constexpr std::size_t kSize = std::size_t{6} << 20;
    ByteWriter writer;
    writer.ReserveLarge(kSize);
    const platform::LargePageMapping block = platform::MapLargePages(kSize);
    void* const buffer = platform::AllocateLargePages(kSize);
    for (const auto* at : {static_cast<const void*>(writer.Data().data()),
                           static_cast<const void*>(block.data), static_cast<const void*>(buffer)}) {
        // Looks 3 MiB in, the middle of the 6 MiB, so the page asked about lies well inside the
        // buffer and not at an edge that may belong to another mapping.
        const std::string flags = VmFlagsOf(reinterpret_cast<std::uintptr_t>(at) + (std::size_t{3} << 20));
        if (platform::kAddressSanitizer && at == buffer)
            continue; // from the heap there
        // Without this check, an address not found in smaps would pass the next one, since an
        // empty text holds no flag.
        ASSERT_FALSE(flags.empty());
        // "hg" is the kernel's mark for a mapping advised to use huge pages. The leading space
        // ties the match to the start of a flag.
        EXPECT_EQ(flags.find(" hg"), std::string::npos) << flags;
    }
    // Needs the size again. The mapped block below is released by its whole mapping and mapped
    // length, which are held separately from its data pointer.
    platform::FreeLargePages(buffer, kSize);
    ::munmap(block.mapping, block.mapped);
}
