// Large inputs of hostile shapes for the stitch-file (DST, DSB, DSZ) and NC-program (IF2)
// readers, beyond what the fuzzers try: each is read at 1x and 8x its size in a child
// process, and the reading's processor time and peak memory must grow no faster than the
// input.
#include "document/formats/Dst.h"
#include "document/formats/If2Reader.h"
#include "support/LeastTimes.h"
#include "support/SettleHeap.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct ChildCost
{
    bool ok = false;
    double seconds = 0; // what the child's work reported
    long peakKiB = 0;   // the child's peak resident size
};

// Runs work in a forked child: its own peak memory, untouched by what earlier tests left.
ChildCost RunInChild(const std::function<double()>& work)
{
    ChildCost cost;
    int fds[2];
    if (pipe(fds) != 0)
        return cost;
    SettleHeapForChild();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return cost;
    }
    if (pid == 0) {
        close(fds[0]);
        const double took = work();
        const ssize_t written = write(fds[1], &took, sizeof took);
        _exit(written == static_cast<ssize_t>(sizeof took) ? 0 : 1);
    }
    close(fds[1]);
    double took = -1;
    const ssize_t got = read(fds[0], &took, sizeof took);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || got != static_cast<ssize_t>(sizeof took) ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return cost;
    cost.ok = true;
    cost.seconds = took;
    cost.peakKiB = usage.ru_maxrss;
    return cost;
}

struct HostileCase
{
    const char* id; // the test's name
    const char* name;
    std::function<Bytes(int scale)> make;
    // Reads the input and checks its result; the check fails the child, not the test.
    std::function<bool(std::span<const std::uint8_t>, int scale)> read;
};

// The reading's processor time and its peak memory above a child that only made the input.
ChildCost ReadingCost(const HostileCase& c, int scale)
{
    const ChildCost base = RunInChild([&] {
        const Bytes input = c.make(scale);
        return static_cast<double>(input.size());
    });
    ChildCost cost = RunInChild([&] {
        const Bytes input = c.make(scale);
        const double start = ProcessorSeconds();
        const bool right = c.read(input, scale);
        const double took = ProcessorSeconds() - start;
        return right ? took : -1.0;
    });
    cost.ok = base.ok && cost.ok && cost.seconds >= 0;
    cost.peakKiB = std::max(0L, cost.peakKiB - base.peakKiB);
    return cost;
}

// 8x the input may take at most 20x the time and 12x the memory of 1x (linear is 8x; a
// quadratic reader takes 64x), and under 8 s in the sanitizer build. Small figures count as
// 50 ms and 16 MiB, so noise passes; a pair a loaded machine slowed is measured again.
void ExpectLinearCost(const HostileCase& c)
{
    SCOPED_TRACE(c.name);
    const auto [one, eight] =
        LeastTimes([&] { return ReadingCost(c, 1); }, [&] { return ReadingCost(c, 8); }, 20.0, 0.05);
    ASSERT_TRUE(one.ok) << "the 1x read failed or gave a wrong result";
    ASSERT_TRUE(eight.ok) << "the 8x read failed or gave a wrong result";
    std::printf("%s: 1x %.3f s %ld KiB, 8x %.3f s %ld KiB\n", c.name, one.seconds, one.peakKiB, eight.seconds,
                eight.peakKiB);
    EXPECT_LE(eight.seconds, 20.0 * std::max(one.seconds, 0.05)) << one.seconds << " s at 1x";
    EXPECT_LE(eight.peakKiB, 12 * std::max(one.peakKiB, 16L * 1024)) << one.peakKiB << " KiB at 1x";
    EXPECT_LT(eight.seconds, 8.0);
}

// ---- Stitch files ---------------------------------------------------------------------

Bytes StitchFileOf(std::size_t records, const std::function<void(std::size_t i, std::uint8_t* r)>& fill)
{
    Bytes file(kDstHeaderBytes + 3 * records, 0x20);
    std::memcpy(file.data(), "LA:", 3);
    for (std::size_t i = 0; i < records; ++i)
        fill(i, file.data() + kDstHeaderBytes + 3 * i);
    return file;
}

void Put(std::uint8_t* r, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2)
{
    r[0] = b0;
    r[1] = b1;
    r[2] = b2;
}

// 40,000 records at 1x (120 kB), 320,000 at 8x.
constexpr std::size_t kRecords = 40000;

bool ReadStitches(std::span<const std::uint8_t> bytes, EStitchFileKind kind, std::size_t expectedPoints)
{
    CDst dst;
    return dst.ReadData(bytes, kind, 3, 0.05) == kDstReadOk && dst.GetNeedlePoints().size() == expectedPoints;
}

const HostileCase kStitchFileCases[] = {
    // Stitches to and fro of 12.1 mm: a point each.
    {"DstStitches", "DST stitches",
     [](int scale) {
         return StitchFileOf(kRecords * scale, [](std::size_t i, std::uint8_t* r) {
             Put(r, 0x05 << (i % 2), 0x05 << (i % 2), i % 2 == 0 ? 0x07 : 0x0B);
         });
     },
     [](std::span<const std::uint8_t> b, int scale) {
         return ReadStitches(b, EStitchFileKind::Dst, kRecords * scale + 1);
     }},
    // Only jumps: one run that ends with the file, its last jump the only point.
    {"DstOneRunOfJumps", "DST one run of jumps",
     [](int scale) {
         return StitchFileOf(kRecords * scale, [](std::size_t i, std::uint8_t* r) {
             Put(r, i % 2 == 0 ? 0x01 : 0x02, 0x00, 0x83);
         });
     },
     [](std::span<const std::uint8_t> b, int) { return ReadStitches(b, EStitchFileKind::Dst, 2); }},
    // Two jumps and a stitch, over and over: every stitch becomes a feed. Both sizes end
    // on a jump or two, kept as one more feed.
    {"DstJumpsTooShortForATrim", "DST jumps too short for a trim",
     [](int scale) {
         return StitchFileOf(kRecords * scale, [](std::size_t i, std::uint8_t* r) {
             Put(r, 0x01, 0x00, i % 3 == 2 ? 0x03 : 0x83);
         });
     },
     [](std::span<const std::uint8_t> b, int scale) {
         return ReadStitches(b, EStitchFileKind::Dst, kRecords * scale / 3 + 2);
     }},
    // DSB skips of 12.7 mm, all one way: the position runs far off, nothing is added.
    {"DsbSkipsRunningAway", "DSB skips running away",
     [](int scale) {
         return StitchFileOf(kRecords * scale,
                             [](std::size_t, std::uint8_t* r) { Put(r, 0x93, 0x7F, 0x7F); });
     },
     [](std::span<const std::uint8_t> b, int) { return ReadStitches(b, EStitchFileKind::Dsb, 1); }},
    // DSZ colour changes only: one feed at the origin, the colour wrapping round.
    {"DszColourChanges", "DSZ colour changes",
     [](int scale) {
         return StitchFileOf(kRecords * scale,
                             [](std::size_t, std::uint8_t* r) { Put(r, 0x00, 0x00, 0x82); });
     },
     [](std::span<const std::uint8_t> b, int) { return ReadStitches(b, EStitchFileKind::Dsz, 2); }},
};

TEST(StitchFileHostileTest, AHeaderClaimingMoreThanTheFileHoldsReadsWhatIsThere)
{
    // The header's counts and extents are not read: a claim of millions of stitches over two
    // records reads the two, and over none reads the start alone.
    Bytes file = StitchFileOf(2, [](std::size_t, std::uint8_t* r) { Put(r, 0x05, 0x00, 0x03); });
    const char claim[] = "LA:HOSTILE       \rST:9999999\rCO:999\r+X:99999\r-X:99999\r+Y:99999\r-Y:99999\r";
    std::memcpy(file.data(), claim, sizeof claim - 1);
    CDst dst;
    ASSERT_EQ(dst.ReadData(file, EStitchFileKind::Dst, 3, 0.05), kDstReadOk);
    EXPECT_EQ(dst.GetNeedlePoints().size(), 3u);
    EXPECT_EQ(dst.GetWidth(), 20);
    file.resize(kDstHeaderBytes + 4); // a record and a third of one
    ASSERT_EQ(dst.ReadData(file, EStitchFileKind::Dst, 3, 0.05), kDstReadOk);
    EXPECT_EQ(dst.GetNeedlePoints().size(), 2u);
    file.resize(kDstHeaderBytes);
    ASSERT_EQ(dst.ReadData(file, EStitchFileKind::Dst, 3, 0.05), kDstReadOk);
    EXPECT_EQ(dst.GetNeedlePoints().size(), 1u);
}

// ---- NC programs ----------------------------------------------------------------------

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Reads the program at 0.0125 mm per model unit; true when it reads into that many points.
bool ReadProgram(std::span<const std::uint8_t> bytes, std::size_t points)
{
    CSatra reader;
    return reader.ReadData(bytes, 0.0125) == kIf2ReadOk && reader.GetNeedlePoints().size() == points;
}

const HostileCase kProgramCases[] = {
    // One line of 50,000 move and pitch words (400,000 at 8x), none with coordinates.
    {"OneLineOfWordsWithoutCoordinates", "one line of words without coordinates",
     [](int scale) { return Text("%\nG0 X0\n" + Repeat("G0 G1 G48 G99 ", 12500 * scale) + "\nG48 X10\n"); },
     [](std::span<const std::uint8_t> b, int) { return ReadProgram(b, 1); }},
    // One line of pitch words with a Y at its end that every one of them meets.
    {"OneLineOfPitchWordsBeforeAY", "one line of pitch words before a Y",
     [](int scale) { return Text("%\nG0 X0\n" + Repeat("G99 ", 50000 * scale) + "Y10\nG48 X10\n"); },
     [](std::span<const std::uint8_t> b, int) { return ReadProgram(b, 1); }},
    // One line of 1 MiB (8 MiB) of blanks between a move and its coordinate.
    {"OneHugeLine", "one huge line",
     [](int scale) {
         return Text("%\nG0 X0\nG48" +
                     std::string((std::size_t{1} << 20) * static_cast<std::size_t>(scale), ' ') + "X10\n");
     },
     [](std::span<const std::uint8_t> b, int) { return ReadProgram(b, 1); }},
    // A number of half a million digits (four million).
    {"OneHugeNumber", "one huge number",
     [](int scale) {
         return Text("%\nG0 X0\nG48 X" + std::string(500000 * static_cast<std::size_t>(scale), '0') + "10\n");
     },
     [](std::span<const std::uint8_t> b, int) { return ReadProgram(b, 1); }},
    // 200,000 short lines (1.6 million).
    {"MillionsOfShortLines", "millions of short lines",
     [](int scale) { return Text("%\nG0 X0\n" + Repeat("G0\n", 200000 * scale) + "G48 X10\n"); },
     [](std::span<const std::uint8_t> b, int) { return ReadProgram(b, 1); }},
    // Code words on one line, each on the last point.
    {"ManyCodeWordsOnALine", "many code words on a line",
     [](int scale) { return Text("%\nG0 X0\nG48 X10\n" + Repeat("L67 L71 M20 M1 ", 25000 * scale) + "\n"); },
     [](std::span<const std::uint8_t> b, int) { return ReadProgram(b, 1); }},
    // A stitch a line: 20,000 points (160,000).
    {"AStitchALine", "a stitch a line",
     [](int scale) { return Text("%\nG0 X0\n" + Repeat("G48 X1\nG48 X-1\n", 10000 * scale) + "\n"); },
     [](std::span<const std::uint8_t> b, int scale) {
         return ReadProgram(b, 20000 * static_cast<std::size_t>(scale));
     }},
    // A curve opened and never closed, its lines adding no point: dropped at the end.
    {"ACurveTheFileNeverCloses", "a curve the file never closes",
     [](int scale) { return Text("%\nG0 X0\nG7\n" + Repeat("X0 Y0\n", 100000 * scale)); },
     [](std::span<const std::uint8_t> b, int) { return ReadProgram(b, 0); }},
    // Short curves, one after another: each one costs the same.
    {"ManyShortCurves", "many short curves",
     [](int scale) { return Text("%\nG0 X0\n" + Repeat("G7\nX10\nG7\nX-10\n", 250 * scale) + "G7\n"); },
     [](std::span<const std::uint8_t> b, int) {
         CSatra reader;
         return reader.ReadData(b, 0.0125) == kIf2ReadOk && !reader.GetNeedlePoints().empty();
     }},
};

class HostileInputTest : public ::testing::TestWithParam<HostileCase>
{};

TEST_P(HostileInputTest, ReadsInLinearTimeAndMemory)
{
    ExpectLinearCost(GetParam());
}

std::string CaseName(const ::testing::TestParamInfo<HostileCase>& info)
{
    return info.param.id;
}

INSTANTIATE_TEST_SUITE_P(StitchFile, HostileInputTest, ::testing::ValuesIn(kStitchFileCases), CaseName);
INSTANTIATE_TEST_SUITE_P(If2, HostileInputTest, ::testing::ValuesIn(kProgramCases), CaseName);

} // namespace
