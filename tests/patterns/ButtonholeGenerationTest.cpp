// The buttonhole's generation through the machine-unit work files: the program, the
// records read back, the cut and its file, the work files' failures, the twenty shapes.
#include "patterns/PatternButtonholeShapes.h"
#include "patterns/PatternFactory.h"
#include "patterns/PatternParameterFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ButtonholeGenerationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_Folder = m_Dir.path() + QLatin1Char('/');
    }

    // A shape of that kind at its defaults, with one change, generated.
    std::unique_ptr<CPPatternANA> Make(int kind, void (*change)(stButtonholeParam&) = nullptr)
    {
        std::unique_ptr<CPPattern> made = CreateButtonholePattern(kind);
        std::unique_ptr<CPPatternANA> hole(static_cast<CPPatternANA*>(made.release()));
        hole->SetFolder(m_Folder);
        hole->SetDefaults();
        if (change)
            change(hole->Parameters());
        return hole;
    }

    bool WorkFilesGone() const
    {
        return !QFile::exists(m_Folder + QStringLiteral("V355NXJ.tmp")) &&
               !QFile::exists(m_Folder + QStringLiteral("V355NGK.tmp"));
    }

    QTemporaryDir m_Dir;
    QString m_Folder;
};

int CountCode(const std::vector<EMBDATA>& records, std::uint8_t code)
{
    return static_cast<int>(
        std::count_if(records.begin(), records.end(), [code](const EMBDATA& r) { return r.code == code; }));
}

} // namespace

TEST_F(ButtonholeGenerationTest, EveryShapeGeneratesWithItsDefaults)
{
    for (int kind = 4; kind <= 23; ++kind) {
        SCOPED_TRACE(kind);
        auto hole = Make(kind);
        ASSERT_TRUE(hole->Generate());
        const header head = hole->Header();
        EXPECT_EQ(head.format, 4);
        EXPECT_EQ(head.unit, 0.02500000037252903);
        EXPECT_EQ(head.length, static_cast<int>(30 * hole->Records().size()));
        EXPECT_EQ(hole->PreviewRecords().size(), hole->Records().size());
        EXPECT_GT(CountCode(hole->Records(), kEmbStitch), 20);
        // One cut, at the centre search's place, and no record for the end.
        int cuts = 0;
        for (const EMBDATA& r : hole->Records())
            cuts += r.code == kEmbFunction && r.flagA == 1;
        EXPECT_EQ(cuts, 1);
        EXPECT_TRUE(WorkFilesGone());
        // The program: origin, first feed, ..., the feed home, the end.
        const std::vector<WorkRecord>& program = hole->Program();
        ASSERT_GE(program.size(), 4u);
        EXPECT_EQ(program.front(), WorkRecord{});
        EXPECT_EQ(program[1].code, kWorkFeed);
        EXPECT_EQ(program.back().code, kWorkEnd);
        EXPECT_EQ(program[program.size() - 2].code, kWorkFeed);
        EXPECT_EQ(program[program.size() - 2].x, 0);
        EXPECT_EQ(program[program.size() - 2].y, 0);
    }
}

namespace {

// Records of the program by index, as (code, x, y, flags).
void ExpectRecord(const std::vector<WorkRecord>& program, std::size_t index, int code, int x, int y,
                  int flags = 0)
{
    ASSERT_LT(index, program.size());
    const WorkRecord& r = program[index];
    EXPECT_EQ(r.code, code) << "record " << index;
    EXPECT_EQ(r.x, x) << "record " << index;
    EXPECT_EQ(r.y, y) << "record " << index;
    EXPECT_EQ(r.flags, flags) << "record " << index;
}

} // namespace

// Worked by hand from the defaults: K 0.4 (Kl 0.2), W 1.5, zL = zR = fL = fR = 1.5,
// Lf = Lr = 1.0, the rear gap widened to 2.2 - Lf = 1.2, so Lz = 15.2 mm and the sides take
// DividePitch(15.2, 0.35) = 43 stitches (odd) of 0.3535 mm; x in 0.1 mm, y x 19.6224.
TEST_F(ButtonholeGenerationTest, DefaultRectangleProgram)
{
    auto hole = Make(4);
    ASSERT_TRUE(hole->Generate());
    const std::vector<WorkRecord>& p = hole->Program();
    ASSERT_EQ(p.size(), 122u);
    ExpectRecord(p, 1, 0x80, -2, 4);      // the first feed to the left inner edge
    ExpectRecord(p, 2, 0x42, -7, 4);      // start backtack, its first stitch in slow class 2
    ExpectRecord(p, 3, 0x47, -2, 10);     // 0.2 + 0.3 mm
    ExpectRecord(p, 4, 0x47, -15, 15, 4); // start run at 0.75 mm; S-Str apply (stitch type 1)
    ExpectRecord(p, 5, 0x47, -2, 20);
    ExpectRecord(p, 6, 0x47, -17, 27);   // left side: Lf + pz
    ExpectRecord(p, 48, 0x47, -17, 318); // odd side: outer at the top, 16.2 mm
    // The closing triangle moves the side's last point to (0, 16.45) and releases after it.
    ExpectRecord(p, 49, 0x47, 0, 323);
    ExpectRecord(p, 50, 0x46, -17, 328, 8); // apex at 16.7 mm
    ExpectRecord(p, 53, 0x46, 17, 338);     // the diagonal in 3 steps to (1.7, 17.2)
    ExpectRecord(p, 54, 0x46, -17, 339);    // one y-unit past the far end
    ExpectRecord(p, 55, 0x46, 17, 332);     // ladder down, 6 rungs of 1/3 mm
    ExpectRecord(p, 61, 0x46, 17, 319);
    ExpectRecord(p, 62, 0x46, 2, 318);     // closing point at the right inner edge
    ExpectRecord(p, 63, 0x47, 17, 318, 4); // odd right side starts outside; R-BT apply
    ExpectRecord(p, 106, 0x47, 2, 20, 8);  // its end at Lf; F-BT release
    ExpectRecord(p, 107, 0x45, 17, 20);    // front tack, from Lf down in thirds
    ExpectRecord(p, 109, 0x45, 17, 13);
    ExpectRecord(p, 113, 0x45, 17, 0);
    // End backtack: min(trunc(2 x 3.4) - 1, 4) = 4 stitches at j x 0.5 - 1.7, the edge, then
    // (-0.7, -0.5 mm). The cut lands on the last stitch at y >= Lf + gR - 2.2 = 0, which also
    // carries the S-End apply.
    ExpectRecord(p, 114, 0x45, 3, 0);
    ExpectRecord(p, 117, 0x45, -12, 0);
    ExpectRecord(p, 118, 0x45, -17, 0, 16 | 4);
    ExpectRecord(p, 119, 0x45, -7, -10);
    ExpectRecord(p, 120, 0x80, 0, 0);
    ExpectRecord(p, 121, 0xC0, 0, 0);

    // Read back: a feed, then a speed record before each change of class.
    const std::vector<EMBDATA>& r = hole->Records();
    ASSERT_GE(r.size(), 5u);
    EXPECT_EQ(r[0].code, kEmbFeed);
    EXPECT_EQ(r[0].flagA, 1);
    EXPECT_EQ(r[0].x2, -8); // -0.2 mm in 0.025 mm
    EXPECT_EQ(r[0].y2, -8); // 4 feed units x 0.05 mm, reversed
    EXPECT_EQ(r[1].code, kEmbSpeed);
    EXPECT_EQ(r[1].value, 5); // class 2
    EXPECT_EQ(r[2].code, kEmbStitch);
    EXPECT_EQ(r[2].value, 5);
    EXPECT_EQ(r[3].code, kEmbSpeed);
    EXPECT_EQ(r[3].value, 0); // class 7
    // 120 movements (records 1 to 120), speed records at classes 2, 7, 6, 7, 5, and five
    // function records (S-Str, R-BT release, R-BT apply, F-BT release, cut with S-End).
    EXPECT_EQ(CountCode(r, kEmbSpeed), 5);
    EXPECT_EQ(CountCode(r, kEmbFunction), 5);
    EXPECT_EQ(r.size(), 120u + 5u + 5u);
    EXPECT_EQ(hole->Header().length, 30 * 130);
}

TEST_F(ButtonholeGenerationTest, CutterFileHoldsTheCutterSize)
{
    auto hole = Make(4);
    ASSERT_TRUE(hole->Generate());
    QFile file(m_Folder + QStringLiteral("V355N.CUT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray::fromHex("0000000000002a40"));
    file.close();
    EXPECT_TRUE(WorkFilesGone());
}

TEST_F(ButtonholeGenerationTest, CutterAfterIsTheReturnFeed)
{
    auto hole = Make(4, [](stButtonholeParam& b) { b.p44 = 1; });
    ASSERT_TRUE(hole->Generate());
    const std::vector<WorkRecord>& p = hole->Program();
    int cuts = 0;
    for (const WorkRecord& r : p)
        cuts += (r.flags & 16) != 0;
    EXPECT_EQ(cuts, 1);
    // gR keeps 1.0 for After: the feed at x 0, y = 1.0 + 1.0 - 2.2 = -0.2 mm.
    ExpectRecord(p, p.size() - 3, 0x80, 0, -4, 16);
}

TEST_F(ButtonholeGenerationTest, StitchTypeZeroHasOnlyTheEndMark)
{
    auto hole = Make(4, [](stButtonholeParam& b) {
        b.p11 = 0;
        b.stitchType = 0;
    });
    ASSERT_TRUE(hole->Generate());
    const std::vector<WorkRecord>& p = hole->Program();
    int tension = 0;
    for (const WorkRecord& r : p)
        tension += (r.flags & (4 | 8)) != 0;
    EXPECT_EQ(tension, 1);
    EXPECT_EQ(p[118].flags, 16 | 4);
}

TEST_F(ButtonholeGenerationTest, SideVariants)
{
    // Rectangle-vector rear (37 = 2) keeps the odd side's last two points at the top.
    auto plain = Make(4, [](stButtonholeParam& b) { b.p37 = 2; });
    ASSERT_TRUE(plain->Generate());
    ExpectRecord(plain->Program(), 48, 0x47, -17, 318);
    ExpectRecord(plain->Program(), 49, 0x47, -2, 318);
    // 2-cycle sewing, offset 0.3: cycle 1 sides 0.3 mm inside each edge of each bite.
    auto twice = Make(4, [](stButtonholeParam& b) { b.p55 = 1; });
    ASSERT_TRUE(twice->Generate());
    const std::vector<WorkRecord>& p = twice->Program();
    ExpectRecord(p, 6, 0x47, -14, 27);
    ExpectRecord(p, 7, 0x47, -5, 33);
    // The second round's left side (code g) uses the full bite.
    auto second = std::find_if(p.begin(), p.end(), [](const WorkRecord& r) { return r.code == 0x67; });
    ASSERT_NE(second, p.end());
    const auto outer = std::find_if(second, p.end(), [](const WorkRecord& r) { return r.x == -17; });
    ASSERT_NE(outer, p.end());
    EXPECT_EQ(outer->code, 0x67);
}

TEST_F(ButtonholeGenerationTest, EndBacktackIsLimitedByTheBite)
{
    // fL + fR + K = 1.0 + 1.0 - 0.1 = 1.9: trunc(3.8) - 1 = 2 stitches, whatever 43 says.
    auto hole = Make(4, [](stButtonholeParam& b) {
        b.p05 = 1.0;
        b.p06 = -0.1;
        b.p43 = 6;
    });
    ASSERT_TRUE(hole->Generate());
    const std::vector<WorkRecord>& p = hole->Program();
    const std::size_t end = p.size() - 1;
    ExpectRecord(p, end - 6, 0x45, 9, 0);           // front tack's last point, Kr + fR
    ExpectRecord(p, end - 5, 0x45, 0, 0);           // j = 2: 1.0 - 1.0 - 0
    ExpectRecord(p, end - 4, 0x45, -5, 0);          // j = 1
    ExpectRecord(p, end - 3, 0x45, -10, 0, 16 | 4); // the edge, -(fL + Kl)
    ExpectRecord(p, end - 2, 0x45, -3, -10);        // limited to -0.3 mm
}

TEST_F(ButtonholeGenerationTest, ShortRectangleTackIsOneStep)
{
    // 2-cycle offset 0.8 on a 0.8 mm front tack: the tack's length less the offset is 0, so
    // the ladder has k = 1 and no half: the length is sewn as one step at Lf.
    auto hole = Make(4, [](stButtonholeParam& b) {
        b.p55 = 1;
        b.p57 = 0.8;
        b.p21 = 0.8;
    });
    ASSERT_TRUE(hole->Validate(0));
    ASSERT_TRUE(hole->Generate());
    const std::vector<WorkRecord>& p = hole->Program();
    const auto front =
        std::find_if(p.begin() + 4, p.end(), [](const WorkRecord& r) { return r.code == 0x45; });
    ASSERT_NE(front, p.end());
    EXPECT_EQ(front->x, 9);  // Kr + fR - o2 = 0.9
    EXPECT_EQ(front->y, 16); // Lf = 0.8 mm
    EXPECT_EQ((front + 1)->x, -9);
    EXPECT_EQ((front + 1)->y, 16);
    EXPECT_EQ((front + 2)->y, 16); // then (xR, o2)
}

TEST_F(ButtonholeGenerationTest, UnderlayStartOfOneStitch)
{
    // Underlay start at the start backtack's extent (6 x 0.8 / 2 + 0.2 = 2.6): one stitch,
    // at the outer point -(min(fL, zL) - 0.2 + Kl) = -1.5 mm.
    auto hole = Make(4, [](stButtonholeParam& b) {
        b.p40 = 6;
        b.p42 = 0.8;
        b.p21 = 2.6;
        b.p51 = 2.6;
        b.p45 = 1;
    });
    ASSERT_TRUE(hole->Validate(0));
    ASSERT_TRUE(hole->Generate());
    const std::vector<WorkRecord>& p = hole->Program();
    ExpectRecord(p, 7, 0x44, -2, 51); // the backtack's last inner stitch, 6 x 0.8 / 2 + 0.2
    ExpectRecord(p, 8, 0x44, -15, 51);
}

TEST_F(ButtonholeGenerationTest, SawUnderlayWithoutWidthRunsOnTheMiddleLanes)
{
    auto hole = Make(4, [](stButtonholeParam& b) { b.p46 = 1; });
    ASSERT_TRUE(hole->Validate(0));
    ASSERT_TRUE(hole->Generate());
    const std::vector<WorkRecord>& p = hole->Program();
    // Start run: DividePitch(4.0 - 0.5, 1.0) = 4 stitches from index 4; the left run then
    // steps along the left middle lane -(0.75 + 0.2) from 4.0 mm.
    const PitchDivision left = DividePitch(1.0f + 15.2f + 1.0f - 4.0f, 2.0f);
    for (int i = 0; i <= left.count; ++i)
        EXPECT_EQ(p[8 + static_cast<std::size_t>(i)].x, -10) << i;
}

TEST_F(ButtonholeGenerationTest, CutBeforeMovesIntoTheReturnRun)
{
    auto hole = Make(4, [](stButtonholeParam& b) {
        b.p45 = 1;
        b.p44 = 2;
    });
    ASSERT_TRUE(hole->Validate(0));
    ASSERT_TRUE(hole->Generate());
    const std::vector<WorkRecord>& p = hole->Program();
    int cuts = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i].flags & 16) {
            ++cuts;
            at = i;
        }
    ASSERT_EQ(cuts, 1);
    // On the record just before a first-pass return-run stitch.
    ASSERT_LT(at + 1, p.size());
    EXPECT_EQ(p[at + 1].code, 0x64);
}

TEST_F(ButtonholeGenerationTest, EveryUnderlayAndTwoCycleVariantGenerates)
{
    for (int kind = 4; kind <= 23; ++kind) {
        for (int variant = 0; variant < 6; ++variant) {
            SCOPED_TRACE(kind * 10 + variant);
            auto hole = Make(kind);
            stButtonholeParam& b = hole->Parameters();
            b.p45 = variant == 1 ? 1 : 0;
            b.p46 = variant == 2 ? 1 : (variant == 3 ? 3 : 0);
            b.p47 = variant == 4 ? 9 : (variant == 3 ? 2 : 0);
            b.p55 = variant == 5 ? 2 : 0;
            b.p37 = static_cast<std::int8_t>(1 + variant % 3);
            if (!hole->Validate(0))
                continue;
            EXPECT_TRUE(hole->Generate());
            EXPECT_FALSE(hole->Records().empty());
            EXPECT_TRUE(WorkFilesGone());
        }
    }
}

namespace {

// A program of its own through the work files, to test the base's conversion and read-back.
class WorkFileProbe : public CPPatternV355N
{
public:
    bool Load(const QString&) override { return false; }
    bool Save(const QString&) override { return false; }
    bool Generate() override { return false; }
    bool Validate(int) override { return false; }
    int SetDefaults() override { return 0; }
    bool GetRange(int, double&, double&) override { return false; }
    std::vector<std::uint8_t> RecordBytes() const override { return {}; }

    // origin, feed, the stitches (mm), feed home, end; false when the generation fails.
    bool Run(const std::vector<std::pair<float, float>>& stitches)
    {
        m_Result.clear();
        WorkFiles files;
        if (!files.Open(Folder()))
            return false;
        m_Files = &files;
        int index = WritePlainStart(0);
        for (const auto& [x, y] : stitches)
            WriteRecordMm(index++, 0x47, x, y);
        index = WriteReturnRecords(index);
        WriteEndRecord(index);
        ConvertToMoveFile();
        m_Count = ReadBackMoveFile();
        m_Files = nullptr;
        return !files.Failed();
    }
    int Count() const { return m_Count; }

private:
    int m_Count = 0;
};

} // namespace

TEST_F(ButtonholeGenerationTest, ReadBackCountsAFeedUnitAsAFiftiethOfAMillimetre)
{
    WorkFileProbe probe;
    probe.SetFolder(m_Folder);
    ASSERT_TRUE(probe.Run({{1.0f, 13.0f}}));
    ExpectRecord(probe.Program(), 2, 0x47, 10, 255);
    const std::vector<EMBDATA>& r = probe.Records();
    // feed (0, 4 units), speed record, the stitch, the feed home.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[2].code, kEmbStitch);
    EXPECT_EQ(r[2].x2, 40);
    EXPECT_EQ(r[2].y2, -510);
    EXPECT_EQ(r[3].code, kEmbFeed);
    EXPECT_EQ(probe.Count(), 4);
    EXPECT_TRUE(WorkFilesGone());
}

TEST_F(ButtonholeGenerationTest, MovesThatWouldWrapFailTheGeneration)
{
    WorkFileProbe probe;
    probe.SetFolder(m_Folder);
    // 13.0 mm across does not fit the signed byte of 0.1 mm.
    EXPECT_FALSE(probe.Run({{13.0f, 1.0f}}));
    // Each position fits, but the move from -12 to +12 mm does not.
    EXPECT_FALSE(probe.Run({{-12.0f, 1.0f}, {12.0f, 1.0f}}));
    EXPECT_TRUE(probe.Run({{-6.0f, 1.0f}, {6.0f, 1.0f}}));
    EXPECT_TRUE(WorkFilesGone());
}

TEST_F(ButtonholeGenerationTest, StaleLongerWorkFilesAreReused)
{
    auto hole = Make(4);
    ASSERT_TRUE(hole->Generate());
    const std::vector<EMBDATA> fresh = hole->Records();
    for (const char* name : {"V355NXJ.tmp", "V355NGK.tmp"}) {
        QFile stale(m_Folder + QLatin1String(name));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(20000, '\x55'));
    }
    ASSERT_TRUE(hole->Generate());
    EXPECT_EQ(hole->Records().size(), fresh.size());
    EXPECT_EQ(std::memcmp(hole->Records().data(), fresh.data(), fresh.size() * sizeof(EMBDATA)), 0);
    EXPECT_TRUE(WorkFilesGone());
}

TEST_F(ButtonholeGenerationTest, WorkFilePathsFitTheMachinesLimit)
{
    // folder + "V355NXJ.tmp" with its terminator must fit 128 characters: a folder of 116
    // characters works, one of 117 does not.
    QString base = m_Folder;
    const auto folderOf = [&](int length) {
        QString folder = base;
        while (folder.size() < length - 1)
            folder += QLatin1Char('d');
        folder += QLatin1Char('/');
        return folder;
    };
    const QString ok = folderOf(116);
    const QString tooLong = folderOf(117);
    ASSERT_EQ(ok.size(), 116);
    ASSERT_TRUE(QDir().mkpath(ok));
    ASSERT_TRUE(QDir().mkpath(tooLong));
    auto hole = Make(4);
    hole->SetFolder(ok);
    EXPECT_TRUE(hole->Generate());
    hole->SetFolder(tooLong);
    EXPECT_FALSE(hole->Generate());
    EXPECT_TRUE(hole->Records().empty());
    EXPECT_TRUE(hole->PreviewRecords().empty());
    EXPECT_FALSE(QFile::exists(tooLong + QStringLiteral("V355NXJ.tmp")));
}

TEST_F(ButtonholeGenerationTest, WorkFilesThatCannotBeWrittenFailTheGeneration)
{
    // The files cannot grow past 100 bytes: the stitch file's writes fail part way.
    auto hole = Make(4);
    EXPECT_TRUE(RunUnderFileSizeLimit(100, [&] { return !hole->Generate() && hole->Records().empty(); }));
    EXPECT_TRUE(WorkFilesGone());
    // A link at a work file's path is not written through; a FIFO is not waited on.
    QFile target(m_Folder + QStringLiteral("target"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("keep");
    target.close();
    ASSERT_EQ(::symlink(QFile::encodeName(target.fileName()).constData(),
                        QFile::encodeName(m_Folder + QStringLiteral("V355NGK.tmp")).constData()),
              0);
    EXPECT_FALSE(hole->Generate());
    EXPECT_TRUE(hole->Records().empty());
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("keep"));
    target.close();
    ASSERT_TRUE(QFile::remove(m_Folder + QStringLiteral("V355NGK.tmp")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_Folder + QStringLiteral("V355NXJ.tmp")).constData(), 0600), 0);
    EXPECT_FALSE(hole->Generate());
    ASSERT_TRUE(QFile::remove(m_Folder + QStringLiteral("V355NXJ.tmp")));
    EXPECT_TRUE(hole->Generate());
}

TEST_F(ButtonholeGenerationTest, RecordsLieAtTheirShapesPlace)
{
    ASSERT_TRUE(CreatePatternParameterFile(m_Folder));
    const QString path = PatternParameterFilePath(m_Folder);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray before = file.readAll();
    file.close();
    const struct
    {
        int kind;
        int offset;
    } shapes[] = {{4, 5472}, {5, 6992}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.kind);
        auto hole = Make(shape.kind);
        hole->Parameters().p02 = 20.0;
        ASSERT_TRUE(hole->Save(m_Folder));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        file.close();
        ASSERT_EQ(after.size(), 7296);
        EXPECT_EQ(after.left(shape.offset), before.left(shape.offset));
        EXPECT_EQ(after.mid(shape.offset + 304), before.mid(shape.offset + 304));
        double cutter = 0.0;
        std::memcpy(&cutter, after.constData() + shape.offset, 8);
        EXPECT_EQ(cutter, 20.0);
        auto loaded = Make(shape.kind);
        ASSERT_TRUE(loaded->Load(m_Folder));
        EXPECT_EQ(loaded->Parameters().p02, 20.0);
        EXPECT_FALSE(loaded->Records().empty());
        before = after;
    }
}

TEST_F(ButtonholeGenerationTest, UnusableRecordsFallBackToTheDefaults)
{
    ASSERT_TRUE(CreatePatternParameterFile(m_Folder));
    const stButtonholeParam defaults = Make(4)->Parameters();
    const auto loadWith = [&](void (*change)(stButtonholeParam&)) {
        auto hole = Make(4);
        change(hole->Parameters());
        EXPECT_TRUE(hole->Save(m_Folder));
        auto loaded = Make(4);
        EXPECT_TRUE(loaded->Load(m_Folder));
        EXPECT_FALSE(loaded->Records().empty());
        return loaded->Parameters();
    };
    // Fails the feasibility check (start backtack longer than the front tack).
    EXPECT_EQ(loadWith([](stButtonholeParam& b) {
                  b.p40 = 6;
                  b.p42 = 0.8;
              }),
              defaults);
    // Outside a hard limit, off its grid, an even count that must be odd, not a number.
    EXPECT_EQ(loadWith([](stButtonholeParam& b) { b.p02 = 40.0; }), defaults);
    EXPECT_EQ(loadWith([](stButtonholeParam& b) { b.p04 = 0.36; }), defaults);
    EXPECT_EQ(loadWith([](stButtonholeParam& b) { b.p24 = 8; }), defaults);
    EXPECT_EQ(loadWith([](stButtonholeParam& b) { b.p05 = std::nan(""); }), defaults);
    EXPECT_EQ(loadWith([](stButtonholeParam& b) { b.stitchType = 99; }), defaults);
    // A usable record is taken as it stands.
    EXPECT_EQ(loadWith([](stButtonholeParam& b) { b.p02 = 20.0; }).p02, 20.0);
}

TEST_F(ButtonholeGenerationTest, RadialFrontOfSevenSpokes)
{
    // Rectangle rear, radial front (kind 16), 7 spokes: h = 3. The start sews the left half:
    // nS / 2 = 1 stitch toward the inner point of spoke 3 and back to its rim point, the inner
    // point, then spokes 2 and 1 (rim, inner); the round ends with 7 - 3 = 4 spoke pairs, each
    // inner point marked for the cutter search to skip.
    auto hole = Make(16);
    ASSERT_TRUE(hole->Generate());
    const std::vector<WorkRecord>& p = hole->Program();
    EXPECT_EQ(p[1].code, 0x80);
    for (std::size_t i = 2; i <= 8; ++i)
        EXPECT_EQ(p[i].code & 0x07, i == 2 ? 2 : 5) << i; // the first in slow class 2
    EXPECT_EQ(p[9].code, 0x47);
    ExpectRecord(p, 1, 0x80, -5, 1);
    ExpectRecord(p, 3, 0x45, -5, 1); // back at the rim point of spoke 3
    int inner = 0;
    for (const WorkRecord& r : p)
        inner += r.code == 0x55;
    EXPECT_EQ(inner, 4);
}

TEST_F(ButtonholeGenerationTest, NoFolderNoWorkFiles)
{
    auto hole = Make(4);
    hole->SetFolder(QString());
    EXPECT_FALSE(hole->Generate());
    EXPECT_TRUE(hole->Records().empty());
    // Load takes its folder for the work files when none is set.
    ASSERT_TRUE(CreatePatternParameterFile(m_Folder));
    auto loaded = std::unique_ptr<CPPattern>(CreateButtonholePattern(4));
    ASSERT_TRUE(loaded->Load(m_Folder));
    EXPECT_FALSE(loaded->Records().empty());
    EXPECT_EQ(loaded->Folder(), m_Folder);
}

TEST_F(ButtonholeGenerationTest, SlowStartAndEndTensionTiming)
{
    const struct
    {
        int slow;
        int endTiming;
        int slowRecords;
        std::size_t endMark;
    } cases[] = {{0, 0, 0, 118}, {1, 0, 1, 118}, {4, -5, 4, 113}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slow);
        auto hole = Make(4, [](stButtonholeParam&) {});
        hole->Parameters().p59 = static_cast<std::int8_t>(c.slow);
        hole->Parameters().p67 = static_cast<std::int8_t>(c.endTiming);
        ASSERT_TRUE(hole->Validate(0));
        ASSERT_TRUE(hole->Generate());
        const std::vector<WorkRecord>& p = hole->Program();
        // Records 2 .. slow + 1 take class 2 (0x47 becomes 0x42); the rest keep theirs.
        for (std::size_t i = 2; i < 8; ++i)
            EXPECT_EQ(p[i].code, static_cast<int>(i) <= c.slow + 1 ? 0x42 : 0x47) << i;
        EXPECT_NE(p[c.endMark].flags & 4, 0);
        if (c.endMark != 118) {
            EXPECT_EQ(p[118].flags & 4, 0);
        }
    }
}

TEST_F(ButtonholeGenerationTest, RunsBetweenRounds)
{
    // Two full rounds (55 = 1, 56 = 2): round 1's front tack ends at (Kr + fR - o2, o2) =
    // (1.4, 0.3) = (14, 6 units); the run goes to x 0, then k = (20 - 6) / 10 + 1 = 2 steps
    // to the left inner edge at Lf: (14 - 16 / 2, 6 + 14 / 2) = (6, 13), then (-2, 20).
    auto twice = Make(4, [](stButtonholeParam& b) { b.p55 = 1; });
    ASSERT_TRUE(twice->Generate());
    const std::vector<WorkRecord>& p = twice->Program();
    const auto run = std::find_if(p.begin(), p.end(), [](const WorkRecord& r) { return r.code == 0x65; });
    ASSERT_NE(run, p.end());
    const std::size_t at = static_cast<std::size_t>(run - p.begin());
    ExpectRecord(p, at - 1, 0x45, 14, 6, p[at - 1].flags);
    ExpectRecord(p, at, 0x65, 0, 6);
    // The second round's sewing start lies two records before its left side: its S-Str
    // apply (stitch type 1) lands on the run.
    ExpectRecord(p, at + 1, 0x65, 6, 13, 4);
    ExpectRecord(p, at + 2, 0x65, -2, 20);
    EXPECT_EQ(p[at + 3].code, 0x67); // the second round's left side

    // One pair of sides first (56 = 1), cutter Center: one stitch to (xLi, yLf - 4 units).
    auto once = Make(4, [](stButtonholeParam& b) {
        b.p55 = 1;
        b.p56 = 1;
    });
    ASSERT_TRUE(once->Generate());
    const std::vector<WorkRecord>& q = once->Program();
    const auto second = std::find_if(q.begin(), q.end(), [](const WorkRecord& r) { return r.code == 0x67; });
    ASSERT_NE(second, q.end());
    const std::size_t join = static_cast<std::size_t>(second - q.begin()) - 1;
    ExpectRecord(q, join, 0x47, -2, 16, q[join].flags);
}

TEST_F(ButtonholeGenerationTest, SewShapeRearTack)
{
    // Vector shape 3 with ny = 1, nx = 4: one stitch up the left at -(0.2 + 1.5 - 0.4) and
    // 16.2 + 0.7 + 0.1 mm; a serpentine over 4 columns 0.65 mm apart from -1.3 mm, its tops at
    // 17.0 mm and bottoms at 16.3 mm; the far corners (-1.7, 17.2), (1.7, 17.2); the ladder of
    // 6 rungs down; and, after the odd left side, the closing point at the right inner edge.
    auto hole = Make(4, [](stButtonholeParam& b) { b.p37 = 3; });
    ASSERT_TRUE(hole->Generate());
    const std::vector<WorkRecord>& p = hole->Program();
    ExpectRecord(p, 49, 0x47, -2, 318);
    ExpectRecord(p, 50, 0x46, -13, 334, 8);
    EXPECT_EQ(p[51].y, 320);
    ExpectRecord(p, 52, 0x46, 0, 334);
    EXPECT_EQ(p[53].y, 320);
    ExpectRecord(p, 54, 0x46, 13, 334);
    ExpectRecord(p, 55, 0x46, -17, 338);
    ExpectRecord(p, 56, 0x46, 17, 338);
    ExpectRecord(p, 57, 0x46, -17, 332);
    ExpectRecord(p, 62, 0x46, 17, 319);
    ExpectRecord(p, 63, 0x46, 2, 318);
}
