/*
 * Checks how sewing pattern parameters are kept in PatternParameters.vs, a file of 24 records of
 * 304 bytes with one record for each pattern kind. Each file test works in its own temporary
 * folder: it creates or hand-builds a file, lets a pattern load or save its record, and compares
 * bytes or parameters. Expected bytes come from RecordBuilder, so a mistake in the library's own
 * writer cannot confirm itself. The later tests feed in damaged, oversized and extreme records,
 * which must end in defaults or in a finished pattern within a time limit. A pattern needs its
 * defaults or a load before it is saved, and its limit set before stitches are generated.
 */
#include "patterns/PatternParameterFile.h"
#include "patterns/Pattern.h"
#include "patterns/PatternBartack.h"
#include "patterns/PatternButtonholeShapes.h"
#include "patterns/PatternEyelet.h"
#include "patterns/PatternFactory.h"
#include "patterns/PatternHalfMoon.h"
#include "support/FifoTesting.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// QTemporaryDir::path() has no slash at its end, while the library calls here are given the folder
// with one.
QString FolderOf(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike. Tests that depend on the difference check the size or existence as well.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A failed ASSERT leaves only this helper. The calling test goes on with the failure recorded.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Little-endian bytes of a record, built here independently of the library's writers.
struct RecordBuilder
{
    QByteArray bytes;
    RecordBuilder& Double(double v)
    {
        // Takes the bit pattern through memcpy and then shifts the bytes out from the lowest up,
        // so the result does not depend on the host's byte order. 1.0 gives six zero bytes, then
        // F0 and 3F.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            bytes.append(static_cast<char>((bits >> (8 * i)) & 0xFF));
        return *this;
    }
    // Low byte first: 300 is 0x012C and is stored as 2C 01.
    RecordBuilder& Word(std::uint16_t v)
    {
        bytes.append(static_cast<char>(v & 0xFF));
        bytes.append(static_cast<char>(v >> 8));
        return *this;
    }
    // Fills up with zeros to the fixed record size, so at most 304 bytes may have been added.
    // Tests that want a cut record use bytes instead.
    QByteArray Record() const { return bytes + QByteArray(304 - bytes.size(), '\0'); }
};

// Six doubles and three words take 54 bytes, and zeros fill the rest. The last word is the
// rotation.
QByteArray BartackDefaultRecord()
{
    return RecordBuilder{}
        .Double(16.0)
        .Double(2.0)
        .Double(14.0)
        .Double(3.6)
        .Double(1.0)
        .Double(1.2)
        .Word(41)
        .Word(0)
        .Word(0)
        .Record();
}

// Three doubles and five words, 34 bytes before the zeros. The words are the stitch count, two
// securing counts, the laps and the feed.
QByteArray EyeletDefaultRecord()
{
    return RecordBuilder{}
        .Double(10.0)
        .Double(2.0)
        .Double(3.0)
        .Word(40)
        .Word(2)
        .Word(2)
        .Word(1)
        .Word(0)
        .Record();
}

// Seven doubles and three words, 62 bytes before the zeros. Unlike in the bartack record, the
// rotation is the first word; the end stitch follows it.
QByteArray HalfMoonDefaultRecord()
{
    return RecordBuilder{}
        .Double(10.0)
        .Double(2.0)
        .Double(8.0)
        .Double(2.0)
        .Double(0.5)
        .Double(1.5)
        .Double(5.0)
        .Word(0)
        .Word(0)
        .Word(67)
        .Record();
}

} // namespace

TEST(PatternParameterFileTest, FirstRunWritesEveryRecordAtItsDefaults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CreatePatternParameterFile(FolderOf(dir)));
    const QByteArray file = ReadAll(dir.filePath("PatternParameters.vs"));
    // 24 records x 304 bytes. A record is found by its position alone, so the size is part of the
    // format.
    ASSERT_EQ(file.size(), 7296);
    EXPECT_EQ(file.mid(0, 304), BartackDefaultRecord());
    EXPECT_EQ(file.mid(304, 304), EyeletDefaultRecord());
    EXPECT_EQ(file.mid(608, 304), HalfMoonDefaultRecord());
    // The series bartack: length 13.0, pitch 0.8, ..., start backtack 2, end backtack 4,
    // slow start 1, then zeros.
    const QByteArray series = file.mid(912, 304);
    const double seriesLengths[] = {13.0, 0.8, 2.0, 11.0, 2.0, 1.0};
    for (int i = 0; i < 6; ++i) {
        double v = 0.0;
        std::memcpy(&v, series.constData() + 8 * i, 8);
        EXPECT_EQ(v, seriesLengths[i]) << i;
    }
    // The counts are small, so looking at the low byte of each is enough.
    EXPECT_EQ(series.at(48), 2);
    EXPECT_EQ(series.at(72), 4);
    EXPECT_EQ(series.at(96), 1);
    EXPECT_EQ(series.mid(104), QByteArray(200, '\0'));
    // The twenty buttonholes share their defaults: cutter size 13.0, then the sewing length.
    const QByteArray hole = file.mid(1216, 304);
    double cutter = 0.0;
    double sewing = 0.0;
    std::memcpy(&cutter, hole.constData(), 8);
    std::memcpy(&sewing, hole.constData() + 8, 8);
    EXPECT_EQ(cutter, 13.0);
    EXPECT_EQ(sewing, 15.0);
    EXPECT_EQ(hole.mid(288), QByteArray(16, '\0'));
    // Record 4 stands for the other nineteen: each must match it byte for byte, since the shapes
    // differ in flags that are not part of this block.
    for (int record = 5; record < 24; ++record)
        EXPECT_EQ(file.mid(304 * record, 304), hole) << record;
}

TEST(PatternParameterFileTest, RecordOrderIsTheListOrder)
{
    // A record's position is not its kind beyond the first four: record 4 belongs to kind 18, and
    // kind 4 is in record 18. Changing this order would make existing files load one shape's
    // values into another.
    const int kinds[24] = {0,  1, 2,  3, 18, 6,  10, 14, 22, 19, 11, 15,
                           23, 7, 16, 8, 12, 20, 4,  17, 9,  13, 21, 5};
    for (int record = 0; record < 24; ++record) {
        EXPECT_EQ(PatternKindOfRecord(record), kinds[record]);
        EXPECT_EQ(PatternRecordOfKind(kinds[record]), record);
    }
    // Out-of-range arguments give -1 in both directions, so callers must test for it before they
    // compute an offset.
    EXPECT_EQ(PatternRecordOfKind(24), -1);
    EXPECT_EQ(PatternKindOfRecord(-1), -1);
}

TEST(PatternParameterFileTest, FactoryMakesTheStandardPatternsAndTheButtonholes)
{
    CPPatternFactory factory;
    // The cast succeeds only for the expected class or one derived from it, so this checks the
    // type made and not just that something was made.
    EXPECT_NE(dynamic_cast<CPPatternBARTACK*>(factory.Create(0)), nullptr);
    EXPECT_NE(dynamic_cast<CPPatternEYELET*>(factory.Create(1)), nullptr);
    EXPECT_NE(dynamic_cast<CPPatternHALFMOON*>(factory.Create(2)), nullptr);
    EXPECT_NE(dynamic_cast<CPPattern_RECTANG*>(factory.Create(4)), nullptr);
    EXPECT_NE(dynamic_cast<CPPattern_RCT_RND*>(factory.Create(8)), nullptr);
    EXPECT_NE(dynamic_cast<CPPattern_RCT_RAD*>(factory.Create(16)), nullptr);
    EXPECT_NE(dynamic_cast<CPPattern_RAD_TPR*>(factory.Create(23)), nullptr);
    for (int kind = 4; kind <= 23; ++kind)
        EXPECT_TRUE(CPPatternFactory::IsPatternKindAvailable(kind)) << kind;
    EXPECT_TRUE(CPPatternFactory::IsPatternKindAvailable(3));
    for (int kind : {24, -1}) {
        // Makes a valid pattern first, so the null Pattern() below shows that a failed Create
        // drops the earlier pattern.
        factory.Create(0);
        EXPECT_EQ(factory.Create(kind), nullptr) << kind;
        EXPECT_EQ(factory.Pattern(), nullptr) << kind;
        EXPECT_FALSE(CPPatternFactory::IsPatternKindAvailable(kind));
    }
}

TEST(PatternParameterFileTest, SavingOnePatternRewritesItsRecordOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PatternParameters.vs");
    QByteArray before(7296, '\0');
    // A pattern without long runs of equal bytes, wrapping at 256. Since 304 is not a multiple of
    // 256, neighbouring records differ, and a shifted or cleared record would show.
    for (int i = 0; i < before.size(); ++i)
        before[i] = static_cast<char>(i * 7 + 3);
    WriteAll(path, before);

    CPPatternEYELET eyelet;
    eyelet.SetDefaults();
    eyelet.Parameters().a = 12.5;
    ASSERT_TRUE(eyelet.Save(FolderOf(dir)));
    const QByteArray after = ReadAll(path);
    ASSERT_EQ(after.size(), 7296);
    // Record 1 covers bytes 304 to 607. The bytes on both sides must survive even though they hold
    // no valid parameters.
    EXPECT_EQ(after.left(304), before.left(304));
    EXPECT_EQ(after.mid(608), before.mid(608));
    // The whole record is replaced, including its tail, where zeros take the place of the filler.
    EXPECT_EQ(after.mid(304, 304), RecordBuilder{}
                                       .Double(12.5)
                                       .Double(2.0)
                                       .Double(3.0)
                                       .Word(40)
                                       .Word(2)
                                       .Word(2)
                                       .Word(1)
                                       .Word(0)
                                       .Record());
}

TEST(PatternParameterFileTest, SaveNeedsAnExistingRegularFileAndNeverWritesThroughALink)
{
    QTemporaryDir dir;
    CPPatternBARTACK bartack;
    bartack.SetDefaults();
    // No file: Save does not create one.
    EXPECT_FALSE(bartack.Save(FolderOf(dir)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("PatternParameters.vs")));

    // A link to a parameter file elsewhere: the target is left as it was.
    QTemporaryDir other;
    ASSERT_TRUE(CreatePatternParameterFile(FolderOf(other)));
    const QByteArray target = ReadAll(other.filePath("PatternParameters.vs"));
    // QFile::link takes the target first and the name of the new link second.
    ASSERT_TRUE(QFile::link(other.filePath("PatternParameters.vs"), dir.filePath("PatternParameters.vs")));
    // The target already holds the defaults, so without a changed value a write through the link
    // would leave the same bytes and go unnoticed.
    bartack.Parameters().a = 20.0;
    EXPECT_FALSE(bartack.Save(FolderOf(dir)));
    EXPECT_EQ(ReadAll(other.filePath("PatternParameters.vs")), target);
}

TEST(PatternParameterFileTest, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CreatePatternParameterFile(FolderOf(dir)));
    const QByteArray before = ReadAll(dir.filePath("PatternParameters.vs"));
    CPPatternHALFMOON halfMoon;
    halfMoon.SetDefaults();
    // Changed from the default, so that a save that did go through would alter the file.
    halfMoon.Parameters().a = 20.0;
    // The atomic save's temporary file cannot grow to the file's size.
    EXPECT_FALSE(RunUnderFileSizeLimit(4096, [&] { return halfMoon.Save(FolderOf(dir)); }));
    EXPECT_EQ(ReadAll(dir.filePath("PatternParameters.vs")), before);
}

TEST(PatternParameterFileTest, LoadTakesRegularFilesOnlyAndNeverWaits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PatternParameters.vs");
    // Opening a FIFO for reading normally blocks until a writer appears. Load must therefore
    // recognise it without waiting.
    ASSERT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    CPPatternBARTACK bartack;
    ExpectPrompt([&] { EXPECT_FALSE(bartack.Load(FolderOf(dir))); }, {path}, "Load on a FIFO");
    // A failed Load still leaves the pattern with usable defaults.
    EXPECT_EQ(bartack.Parameters(), BartackParameters{});
    EXPECT_FALSE(bartack.Save(FolderOf(dir)));
}

TEST(PatternParameterFileTest, MissingFileLoadsDefaultsAndReportsIt)
{
    QTemporaryDir dir;
    CPPatternEYELET eyelet;
    // False tells the caller that nothing was read, while the parameters are set to the defaults
    // all the same.
    EXPECT_FALSE(eyelet.Load(FolderOf(dir)));
    EXPECT_EQ(eyelet.Parameters(), EyeletParameters{});
}

TEST(PatternParameterFileTest, ShortFileKeepsTheDefaultsOfWhatItLacks)
{
    QTemporaryDir dir;
    // The bartack's record cut after a = 20.0 and b = 3.0.
    WriteAll(dir.filePath("PatternParameters.vs"), RecordBuilder{}.Double(20.0).Double(3.0).bytes);
    CPPatternBARTACK bartack;
    EXPECT_TRUE(bartack.Load(FolderOf(dir)));
    BartackParameters expected;
    expected.a = 20.0;
    expected.b = 3.0;
    EXPECT_EQ(bartack.Parameters(), expected);
    CPPatternEYELET eyelet;
    // The file is 16 bytes long and the eyelet's record would start at 304. Load still returns
    // true, so true does not mean that the values came from the file.
    EXPECT_TRUE(eyelet.Load(FolderOf(dir)));
    EXPECT_EQ(eyelet.Parameters(), EyeletParameters{});
}

// The records store rotations of 3 and 2, and both load as 0. Only that field is reset: the
// half-moon's end stitch of 1 differs from its default 0 and is kept.
TEST(PatternParameterFileTest, LoadedRotationIsAlwaysZero)
{
    QTemporaryDir dir;
    QByteArray file(7296, '\0');
    file.replace(0, 304,
                 RecordBuilder{}
                     .Double(16.0)
                     .Double(2.0)
                     .Double(14.0)
                     .Double(3.6)
                     .Double(1.0)
                     .Double(1.2)
                     .Word(41)
                     .Word(0)
                     .Word(3)
                     .Record());
    file.replace(608, 304,
                 RecordBuilder{}
                     .Double(10.0)
                     .Double(2.0)
                     .Double(8.0)
                     .Double(2.0)
                     .Double(0.5)
                     .Double(1.5)
                     .Double(5.0)
                     .Word(2)
                     .Word(1)
                     .Word(67)
                     .Record());
    WriteAll(dir.filePath("PatternParameters.vs"), file);
    CPPatternBARTACK bartack;
    ASSERT_TRUE(bartack.Load(FolderOf(dir)));
    EXPECT_EQ(bartack.Parameters().rotation, 0);
    CPPatternHALFMOON halfMoon;
    ASSERT_TRUE(halfMoon.Load(FolderOf(dir)));
    EXPECT_EQ(halfMoon.Parameters().rotation, 0);
    EXPECT_EQ(halfMoon.Parameters().endStitch, 1);
}

namespace {

// NaN makes every ordered comparison false, so a check that rejects values below or above a limit
// lets it pass. A range check has to ask whether the value lies inside.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct DamagedRecord
{
    const char* what;
    // Serves both as the position in the file and as the kind given to the factory, which works
    // because records 0 to 3 hold kinds 0 to 3.
    int record;
    QByteArray bytes;
};

std::vector<DamagedRecord> DamagedRecords()
{
    // The method comes between d and e in the record. Rows with a bad zigzag pitch set it to 0,
    // where the pitch is used as given; with method 1 a very small stored e can be valid, as in
    // RecordsThePagesCanStoreLoadAsThemselves.
    const auto bartack = [](double a, double b, double c, double d, double method, double e, std::uint16_t n,
                            std::uint16_t shape) {
        return RecordBuilder{}
            .Double(a)
            .Double(b)
            .Double(c)
            .Double(d)
            .Double(method)
            .Double(e)
            .Word(n)
            .Word(shape)
            .Word(0)
            .Record();
    };
    const auto eyelet = [](double a, double b, double h, std::uint16_t n, std::uint16_t s, std::uint16_t t,
                           std::uint16_t laps, std::uint16_t feed) {
        return RecordBuilder{}
            .Double(a)
            .Double(b)
            .Double(h)
            .Word(n)
            .Word(s)
            .Word(t)
            .Word(laps)
            .Word(feed)
            .Record();
    };
    // The arguments are in record order, where g comes before e. The rows with a height just above
    // the width aim at a difference so small that dividing by it would give huge values.
    const auto halfMoon = [](double a, double b, double c, double d, double g, double e, double f,
                             std::uint16_t end) {
        return RecordBuilder{}
            .Double(a)
            .Double(b)
            .Double(c)
            .Double(d)
            .Double(g)
            .Double(e)
            .Double(f)
            .Word(0)
            .Word(end)
            .Word(67)
            .Record();
    };
    // Each row starts from the defaults and spoils one value or a pair that only fails together,
    // so a failure points to one rule.
    return {
        {"bartack NaN length", 0, bartack(kNaN, 2, 14, 3.6, 1, 1.2, 41, 0)},
        {"bartack infinite width", 0, bartack(16, kInf, 14, 3.6, 1, 1.2, 41, 0)},
        {"bartack zero pitch", 0, bartack(16, 2, 14, 0.0, 1, 1.2, 41, 0)},
        {"bartack tiny pitch", 0, bartack(16, 2, 14, 1e-300, 1, 1.2, 41, 0)},
        {"bartack zero zigzag pitch by pitch", 0, bartack(16, 2, 14, 3.6, 0, 0.0, 41, 0)},
        {"bartack tiny zigzag pitch by pitch", 0, bartack(40, 2, 14, 3.6, 0, 1e-9, 41, 0)},
        {"bartack huge count", 0, bartack(16, 2, 14, 3.6, 1, 1.2, 65535, 0)},
        {"bartack running longer than tack", 0, bartack(16, 2, 30, 3.6, 1, 1.2, 41, 0)},
        {"bartack method NaN", 0, bartack(16, 2, 14, 3.6, kNaN, 1.2, 41, 0)},
        {"bartack shape 9", 0, bartack(16, 2, 14, 3.6, 1, 1.2, 41, 9)},
        {"bartack huge length", 0, bartack(1e300, 2, 1e300, 3.6, 1, 1.2, 41, 0)},
        {"eyelet zero laps", 1, eyelet(10, 2, 3, 40, 2, 2, 0, 0)},
        {"eyelet huge count", 1, eyelet(10, 2, 3, 65535, 2, 2, 1, 0)},
        {"eyelet securing stitches above the count", 1, eyelet(10, 2, 3, 15, 300, 300, 1, 0)},
        {"eyelet NaN hole", 1, eyelet(10, 2, kNaN, 40, 2, 2, 1, 0)},
        {"eyelet inside above outside", 1, eyelet(10, 12, 12, 40, 2, 2, 1, 0)},
        {"eyelet infinite outside", 1, eyelet(kInf, 2, 3, 40, 2, 2, 1, 0)},
        {"half-moon zero running pitch", 2, halfMoon(10, 2, 8, 0.0, 0.5, 1.5, 5, 0)},
        {"half-moon zero arc pitch", 2, halfMoon(10, 2, 8, 2, 0.5, 0.0, 5, 0)},
        {"half-moon tiny zigzag pitch", 2, halfMoon(10, 2, 8, 2, 1e-12, 1.5, 5, 0)},
        {"half-moon height equal to width", 2, halfMoon(10, 2, 8, 2, 0.5, 1.5, 2.0, 0)},
        {"half-moon height a hair above width", 2, halfMoon(10, 2, 8, 2, 0.5, 1.5, 2.0 + 1e-12, 0)},
        {"half-moon height far above", 2, halfMoon(10, 2, 8, 2, 0.5, 1.5, 1e6, 0)},
        {"half-moon NaN height", 2, halfMoon(10, 2, 8, 2, 0.5, 1.5, kNaN, 0)},
        {"half-moon infinite length", 2, halfMoon(kInf, 2, 8, 2, 0.5, 1.5, 5, 0)},
        {"half-moon end stitch 7", 2, halfMoon(10, 2, 8, 2, 0.5, 1.5, 5, 7)},
    };
}

} // namespace

TEST(PatternParameterFileTest, DamagedRecordsLoadAsDefaultsAndGenerateQuickly)
{
    for (const DamagedRecord& damaged : DamagedRecords()) {
        SCOPED_TRACE(damaged.what);
        QTemporaryDir dir;
        QByteArray file(7296, '\0');
        file.replace(304 * damaged.record, 304, damaged.bytes);
        WriteAll(dir.filePath("PatternParameters.vs"), file);
        const QByteArray before = ReadAll(dir.filePath("PatternParameters.vs"));

        CPPatternFactory factory;
        CPPattern* pattern = factory.Create(damaged.record);
        // The limit is set before Load because Load also generates the stitches: the records are
        // compared below without a call to Generate on this pattern.
        pattern->SetLimit(12.7);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(pattern->Load(FolderOf(dir)));
        // The limit is wide, so a slow machine does not fail. It catches runaway work, such as
        // stepping along 14 mm at a pitch of 1e-300.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        // The defaults stand in for the whole record, and generate their own pattern.
        CPPatternFactory fresh;
        CPPattern* defaults = fresh.Create(damaged.record);
        defaults->SetDefaults();
        // Compares whole records, so the valid fields of a damaged record must give way to the
        // defaults too.
        EXPECT_EQ(pattern->RecordBytes(), defaults->RecordBytes());
        defaults->SetLimit(12.7);
        // SetDefaults is followed by an explicit Generate here, to get a stitch count to compare
        // with.
        defaults->Generate();
        EXPECT_EQ(pattern->Records().size(), defaults->Records().size());
        // The file changes only at the next save.
        EXPECT_EQ(ReadAll(dir.filePath("PatternParameters.vs")), before);
    }
}

TEST(PatternParameterFileTest, RecordsThePagesCanStoreLoadAsThemselves)
{
    // Values the patterns' own adjustments store: a pitch c / m just below 0.1, a
    // zigzag pitch 2a / (k + 1) far below 0.1, n raised to the running count, a height
    // below width + 1.0 after the width was edited.
    QTemporaryDir dir;
    QByteArray file(7296, '\0');
    // The values sit just outside simple limits: 1.05 / 11 is about 0.0955, and with a = 3.0 and a
    // count of 300 the zigzag pitch is 6.0 / 301, about 0.02. A plain minimum of 0.1 for each
    // pitch would throw this record away.
    file.replace(0, 304,
                 RecordBuilder{}
                     .Double(3.0)
                     .Double(2.0)
                     .Double(1.05)
                     .Double(1.05 / 11)
                     .Double(1.0)
                     .Double(6.0 / 301)
                     .Word(300)
                     .Word(0)
                     .Word(0)
                     .Record());
    // The height 5.0 is only 0.5 above the width 4.5, yet the record must not be taken for a
    // damaged one.
    file.replace(608, 304,
                 RecordBuilder{}
                     .Double(10.0)
                     .Double(4.5)
                     .Double(8.0)
                     .Double(2.0)
                     .Double(0.5)
                     .Double(1.5)
                     .Double(5.0)
                     .Word(0)
                     .Word(0)
                     .Word(65)
                     .Record());
    WriteAll(dir.filePath("PatternParameters.vs"), file);
    CPPatternBARTACK bartack;
    ASSERT_TRUE(bartack.Load(FolderOf(dir)));
    // Exact comparison is right here, since a double written and read as its 8 bytes comes back
    // unchanged.
    EXPECT_EQ(bartack.Parameters().d, 1.05 / 11);
    EXPECT_EQ(bartack.Parameters().e, 6.0 / 301);
    CPPatternHALFMOON halfMoon;
    ASSERT_TRUE(halfMoon.Load(FolderOf(dir)));
    EXPECT_EQ(halfMoon.Parameters().b, 4.5);
}

TEST(PatternParameterFileTest, LargeFilesAreReadOnlyWhereTheRecordIs)
{
    // A 64 MiB file: Load reads its own record and nothing more; Save leaves a file that
    // is not this library's as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath("PatternParameters.vs");
    {
        // The inner block closes the file, so the buffered bytes are written before Load opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Growing the file fills it with zeros, so the unpadded record written below still has a
        // zero tail.
        ASSERT_TRUE(file.resize(64LL << 20));
        ASSERT_TRUE(file.seek(304));
        file.write(RecordBuilder{}
                       .Double(12.0)
                       .Double(2.0)
                       .Double(3.0)
                       .Word(40)
                       .Word(2)
                       .Word(2)
                       .Word(2)
                       .Word(0)
                       .bytes);
    }
    CPPatternEYELET eyelet;
    eyelet.SetLimit(12.7);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(eyelet.Load(FolderOf(dir)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    // 12.0 and 2 laps differ from the defaults 10.0 and 1, so they can only have come from the
    // file.
    EXPECT_EQ(eyelet.Parameters().a, 12.0);
    EXPECT_EQ(eyelet.Parameters().laps, 2);
    // Save needs more than a readable record at the right place: this file is far larger than 7296
    // bytes and is refused.
    EXPECT_FALSE(eyelet.Save(FolderOf(dir)));
    EXPECT_EQ(QFileInfo(path).size(), 64LL << 20);
}

TEST(PatternParameterFileTest, DensestValidPatternsGenerateQuickly)
{
    // The longest runs the ranges allow: a 40 mm bartack at 0.1 mm pitches, a 300-stitch
    // eyelet, a 30 mm half-moon at 0.1 mm pitches.
    CPPatternBARTACK bartack;
    bartack.SetDefaults();
    bartack.SetLimit(12.7);
    // The order is that of the record. Method 0 makes the pitch of 0.1 decide the zigzag, so 40 mm
    // needs hundreds of stitches and the count of 300 does not limit them.
    bartack.Parameters() = {40, 10, 40, 0.1, 0, 0.1, 300, 2, 1};
    CPPatternEYELET eyelet;
    eyelet.SetDefaults();
    eyelet.SetLimit(12.7);
    eyelet.Parameters() = {30, 0, 0, 300, 0, 0, 3, 0};
    CPPatternHALFMOON halfMoon;
    halfMoon.SetDefaults();
    halfMoon.SetLimit(12.7);
    halfMoon.Parameters() = {30, 0.5, 30, 0.1, 0.1, 0.1, 15.5, 0, 1, 67};
    const auto start = std::chrono::steady_clock::now();
    bartack.Generate();
    eyelet.Generate();
    halfMoon.Generate();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(bartack.Records().size(), 1996u); // running 1 + 390 + 400 + 400, zigzag 799 + 6
    // The count is a total and not a number per lap: 3 laps with 300 stitches still give 300
    // records.
    EXPECT_EQ(eyelet.Records().size(), 300u);
    EXPECT_GT(halfMoon.Records().size(), 1000u);
}

// Root writes any file, so this runs only for other users; FailedSaveKeepsTheOldFile
// shows the failure path under root.
TEST(PatternParameterFileTest, ReadOnlyFileIsNotSaved)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: file permissions do not stop root";
    QTemporaryDir dir;
    ASSERT_TRUE(CreatePatternParameterFile(FolderOf(dir)));
    const QString path = dir.filePath("PatternParameters.vs");
    const QByteArray before = ReadAll(path);
    // Write permission is taken away only after the file has been created. Replacing a file by a
    // rename needs rights on the folder, not on the file, so the refusal has to come from a look
    // at the file itself.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    CPPatternBARTACK bartack;
    bartack.SetDefaults();
    // Differs from the stored default, so a save that got through would change the bytes compared
    // below.
    bartack.Parameters().a = 20.0;
    EXPECT_FALSE(bartack.Save(FolderOf(dir)));
    EXPECT_EQ(ReadAll(path), before);
}
