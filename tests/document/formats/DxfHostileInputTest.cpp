// Large hostile drawings: the fuzzers keep their inputs small, so the shapes that
// only hurt at size (millions of short lines, one huge line, one block inserted many
// times) are read here, each in a child process of its own so that its processor
// time and the growth of its peak resident size are its own.
#include "DxfTesting.h"
#include "support/ChildCost.h"
#include "support/LeastTimes.h"
#include "support/SettleHeap.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace dxftesting;

namespace {

struct ChildRead
{
    bool ok = false;
    short status = 0;
    std::size_t entities = 0;
    std::size_t shapes = 0;
    double seconds = 0; // processor time of the read
    long growthKiB = 0; // how far the read raised the peak resident size
};

double ProcessorSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reads the file (and converts it into shapes when asked) in a child process, which may
// take 2 GiB more than it had.
ChildRead ReadInChild(const QString& path, bool toShapes)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    SettleHeapForChild();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        close(fds[0]);
        LimitMemoryGrowth(std::size_t{2} << 30);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        ChildRead result;
        {
            CDXF dxf;
            result.status = dxf.ReadFile(path);
            result.entities = dxf.Entities().size();
            if (toShapes && result.status >= 0) {
                CShapeList shapes;
                double unit = 0.0125;
                if (dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes) >= 0)
                    result.shapes = shapes.size();
            }
        }
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        result.ok = true;
        result.seconds = ProcessorSeconds(after) - ProcessorSeconds(before);
        result.growthKiB = std::max(0L, after.ru_maxrss - before.ru_maxrss);
        const ssize_t written = write(fds[1], &result, sizeof result);
        _exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
    }
    close(fds[1]);
    ChildRead result;
    const ssize_t got = read(fds[0], &result, sizeof result);
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || got != static_cast<ssize_t>(sizeof result) || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    return result;
}

// Writes the drawing head, count copies of the repeated part, and the tail.
QString WriteRepeated(const QTemporaryDir& dir, const QString& name, const QByteArray& head,
                      const QByteArray& repeated, std::size_t count, const QByteArray& tail)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(head);
    QByteArray chunk;
    const std::size_t perChunk =
        std::max<std::size_t>(1, (1u << 20) / static_cast<std::size_t>(repeated.size()));
    for (std::size_t i = 0; i < std::min(count, perChunk); ++i)
        chunk += repeated;
    for (std::size_t done = 0; done < count; done += perChunk)
        file.write(done + perChunk <= count ? chunk
                                            : repeated.repeated(static_cast<qsizetype>(count - done)));
    file.write(tail);
    return path;
}

const QByteArray kHead = Pairs({"0", "SECTION", "2", "ENTITIES"});
const QByteArray kLineEntity = Pairs({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "3", "21", "4"});
const QByteArray kTail = kLineEntity + Pairs({"0", "ENDSEC", "0", "EOF"});

// Eight times the input within this many times the time (linear is 8, quadratic 64).
constexpr double kLinearLimit = 16.0;

// The time of the larger input within limit times the smaller's (compared as at least
// 50 ms, so noise cannot fail it), where a linear cost gives the inputs' ratio. The
// figures are printed for the log.
void ExpectLinearTime(const ChildRead& small, const ChildRead& large, double limit)
{
    std::printf("  small: %.3f s, peak +%ld KiB; large: %.3f s, peak +%ld KiB\n", small.seconds,
                small.growthKiB, large.seconds, large.growthKiB);
    EXPECT_LE(large.seconds / std::max(small.seconds, 0.05), limit)
        << "small " << small.seconds << " s, large " << large.seconds << " s";
}

TEST(DxfHostileInput, MillionsOfShortLinesTakeLittleMoreThanTheFile)
{
    // Pairs of two-byte lines, the shortest a file can have, around one line entity.
    QTemporaryDir dir;
    const QByteArray pair = "5\nA\n";
    const std::size_t pairs = 4'000'000;
    const QString small = WriteRepeated(dir, QStringLiteral("small.dxf"), kHead, pair, pairs / 8, kTail);
    const QString large = WriteRepeated(dir, QStringLiteral("large.dxf"), kHead, pair, pairs, kTail);
    const auto [one, eight] = LeastTimes([&] { return ReadInChild(small, false); },
                                         [&] { return ReadInChild(large, false); }, kLinearLimit, 0.05);
    ASSERT_TRUE(one.ok && eight.ok);
    EXPECT_EQ(eight.status, 0);
    EXPECT_EQ(eight.entities, 1u);
    const long fileKiB = static_cast<long>(QFileInfo(large).size() / 1024);
    EXPECT_LE(eight.growthKiB, 3 * fileKiB) << "file " << fileKiB << " KiB";
    ExpectLinearTime(one, eight, kLinearLimit);
}

TEST(DxfHostileInput, OneHugeLineIsReadWholeInLinearTimeAndMemory)
{
    // A comment of 48 MiB on one line, and the same of 6 MiB.
    QTemporaryDir dir;
    const QByteArray head = kHead + "999\n";
    const QString small =
        WriteRepeated(dir, QStringLiteral("small.dxf"), head, "comment ", 6 << 17, "\n" + kTail);
    const QString large =
        WriteRepeated(dir, QStringLiteral("large.dxf"), head, "comment ", 6 << 20, "\n" + kTail);
    const auto [one, eight] = LeastTimes([&] { return ReadInChild(small, true); },
                                         [&] { return ReadInChild(large, true); }, kLinearLimit, 0.05);
    ASSERT_TRUE(one.ok && eight.ok);
    EXPECT_EQ(eight.status, 0);
    EXPECT_EQ(eight.entities, 1u);
    EXPECT_EQ(eight.shapes, 1u);
    const long fileKiB = static_cast<long>(QFileInfo(large).size() / 1024);
    EXPECT_LE(eight.growthKiB, 3 * fileKiB) << "file " << fileKiB << " KiB";
    ExpectLinearTime(one, eight, kLinearLimit);
}

TEST(DxfHostileInput, CountsThatLieCostNoMoreThanTheirFile)
{
    // Light-weight polylines each announcing 2,000,000,000 vertices and giving one: 25,000
    // of them (some 1 MB) and 200,000 (8.4 MB, which took more than 20 GB when every
    // count was believed up to the pairs left in the file, as each made up vertices for
    // the whole rest of it). The drawing is refused at once.
    QTemporaryDir dir;
    const QByteArray lying = Pairs({"0", "LWPOLYLINE", "8", "0", "90", "2000000000", "10", "1", "20", "2"});
    const QString small = WriteRepeated(dir, QStringLiteral("small.dxf"), kHead, lying, 25'000, kTail);
    const QString large = WriteRepeated(dir, QStringLiteral("large.dxf"), kHead, lying, 200'000, kTail);
    const auto [one, eight] = LeastTimes([&] { return ReadInChild(small, true); },
                                         [&] { return ReadInChild(large, true); }, kLinearLimit, 0.05);
    ASSERT_TRUE(one.ok && eight.ok);
    EXPECT_EQ(one.status, CDXF::kOutOfMemory);
    EXPECT_EQ(eight.status, CDXF::kOutOfMemory);
    const long fileKiB = static_cast<long>(QFileInfo(large).size() / 1024);
    EXPECT_LE(eight.growthKiB, 3 * fileKiB) << "file " << fileKiB << " KiB";
    ExpectLinearTime(one, eight, kLinearLimit);
}

// The BLOCKS section of one block named B holding the entities.
QByteArray OneBlock(const QByteArray& entities)
{
    return Pairs({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B", "70", "0", "10", "0", "20",
                  "0"}) +
           entities + Pairs({"0", "ENDBLK", "8", "0", "0", "ENDSEC"});
}

const QByteArray kInsert = Pairs({"0", "INSERT", "8", "0", "2", "B", "10", "5", "20", "5"});

TEST(DxfHostileInput, OneBlockInsertedManyTimesCostsWhatItsInsertionsHold)
{
    // A block of 40 lines inserted by every INSERT of the drawing: each insertion reads
    // the block again, so the work follows the entities the insertions make.
    QTemporaryDir dir;
    const QByteArray head = OneBlock(kLineEntity.repeated(40)) + kHead;
    const QString small = WriteRepeated(dir, QStringLiteral("small.dxf"), head, kInsert, 300, kTail);
    const QString large = WriteRepeated(dir, QStringLiteral("large.dxf"), head, kInsert, 2'400, kTail);
    const auto [one, eight] = LeastTimes([&] { return ReadInChild(small, true); },
                                         [&] { return ReadInChild(large, true); }, kLinearLimit, 0.05);
    ASSERT_TRUE(one.ok && eight.ok);
    EXPECT_EQ(eight.status, 0);
    EXPECT_EQ(eight.entities, 2'401u);
    EXPECT_EQ(eight.shapes, 2'400u * 40 + 1);
    ExpectLinearTime(one, eight, kLinearLimit);
    EXPECT_LE(eight.growthKiB, 16 * std::max(one.growthKiB, 4096L));
}

TEST(DxfHostileInput, InsertionsBeyondTheBoundOnPairsReadAgainAreDropped)
{
    // Each insertion of a block of one line and 989 comments reads 1,000 pairs again:
    // the head's three after its name, the line's six (its first, which ends the head,
    // read twice), the comments and ENDBLK. Once more than 8,000,000 pairs have been
    // read, each further insertion of the 100,000 is dropped with warning 16 at the cost
    // of its own pairs: 8,001 are read in all.
    QTemporaryDir dir;
    const QByteArray head = OneBlock(kLineEntity + Pairs({"999", "comment"}).repeated(989)) + kHead;
    const QString path = WriteRepeated(dir, QStringLiteral("bound.dxf"), head, kInsert, 100'000, kTail);
    const ChildRead capped = ReadInChild(path, false);
    ASSERT_TRUE(capped.ok);
    EXPECT_EQ(capped.status, CDXF::kWarnInsert);
    EXPECT_EQ(capped.entities, 8'001u + 1);
    // Reading 100,000 insertions in full would take 100 million pairs.
    EXPECT_LE(capped.seconds, 20.0);
}

// A long line in a block (a layer's name) is read again by every insertion: half of a
// file of 4 MiB a name, the other half insertions, would read the name some 50,000
// times. Once the bytes read again pass CDXF::kMaxBlockBytes (256,000,000), further
// insertions are dropped with warning 16, so the drawing costs no more than a file of
// ordinary lines as large. Each insertion reads the name's 2,097,152 bytes and some
// pairs of a few bytes: after 122 of them the bytes stay within the bound, after 123
// they pass it, so 123 are read, each one block of one line, beside the line after them.
TEST(DxfHostileInput, ALongLineInABlockIsReadAgainWithinTheBytesBound)
{
    QTemporaryDir dir;
    const QByteArray name(2 << 20, 'L');
    const QByteArray head =
        OneBlock(Pairs({"0", "LINE", "8", name.constData(), "10", "1", "20", "2", "11", "3", "21", "4"})) +
        kHead;
    const QString inserted = WriteRepeated(dir, QStringLiteral("inserted.dxf"), head, kInsert, 40'000, kTail);
    const std::size_t size = static_cast<std::size_t>(QFileInfo(inserted).size());
    const QString ordinary = WriteRepeated(dir, QStringLiteral("ordinary.dxf"), kHead, kLineEntity,
                                           size / static_cast<std::size_t>(kLineEntity.size()), kTail);
    const auto [lines, blocks] = LeastTimes([&] { return ReadInChild(ordinary, true); },
                                            [&] { return ReadInChild(inserted, true); }, 1.0, 0.05);
    ASSERT_TRUE(lines.ok && blocks.ok);
    EXPECT_EQ(blocks.status, CDXF::kWarnInsert);
    EXPECT_EQ(blocks.entities, 123u + 1);
    EXPECT_EQ(blocks.shapes, 123u + 1);
    std::printf("  ordinary lines: %.3f s; insertions: %.3f s\n", lines.seconds, blocks.seconds);
    EXPECT_LE(blocks.seconds, std::max(lines.seconds, 0.05));
}

} // namespace
