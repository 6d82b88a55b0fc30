// What a file makes is counted, by the reader's own steps, before anything of it is made,
// against what one design may hold (model/DesignLimits.h): design files opened and
// imported, stitch files and IF2 programs, a generated pattern's records and stitches read
// from a machine. The counts are checked against what is then really built, for ordinary
// files and made-up ones; the limits are held exactly (at the limit taken, one past
// refused with its message, nothing kept).
#include "EmbTestFiles.h"
#include "document/DocumentFiles.h"
#include "document/DocumentStrings.h"
#include "document/EditorStringIds.h"
#include "document/QV518KDoc.h"
#include "document/formats/Dst.h"
#include "document/formats/EmbFile.h"
#include "document/formats/ImportedStitches.h"
#include "model/DesignLimits.h"
#include "model/StitchData.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/ChildCost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace {

CNeedlePoint Needle(int x, int y, WORD colour = 1, int kind = kNeedleStitch)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_Color = colour;
    p.m_StitchOrFeed = kind;
    return p;
}

// A stitch-only outline of `points` needle points 4 model units apart, in rows of 16,000.
COutline StitchRun(std::size_t points, int y = -30000, WORD colour = 1)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    o.m_Color = colour;
    o.m_NeedlePoints.resize(points);
    for (std::size_t i = 0; i < points; ++i)
        o.m_NeedlePoints[i] =
            Needle(-32000 + static_cast<int>(i % 16000) * 4, y + static_cast<int>(i / 16000) * 4, colour,
                   i == 0 ? kNeedleFeed : kNeedleStitch);
    o.UpdateGeometry();
    return o;
}

// A straight outline drawn from two punch points with the needle points given.
COutline Line(CPoint from, CPoint to, CNeedlePointArray needles)
{
    COutline o;
    o.m_PunchPoints = {CPunchPoint(from.x, from.y, PP_START), CPunchPoint(to.x, to.y, PP_LINE)};
    o.m_EndIndex = 1;
    o.m_NeedlePoints = std::move(needles);
    o.UpdateGeometry();
    return o;
}

// The design file a save writes of the outlines, each given `times` times over (the
// writer takes pointers, so a large file needs one outline in memory only).
std::vector<std::uint8_t> FileOf(const std::vector<const COutline*>& outlines, std::size_t times = 1)
{
    EmbWriteInput input;
    for (std::size_t t = 0; t < times; ++t)
        input.outlines.insert(input.outlines.end(), outlines.begin(), outlines.end());
    return BuildEmbFile(input);
}

// What the reader counts of a file; {SIZE_MAX, SIZE_MAX} when it refuses the file.
CDesignCount Counted(const std::vector<std::uint8_t>& bytes)
{
    int version = 0;
    EmbSections sections;
    EmbDesignHead head;
    CDesignCount made{SIZE_MAX, SIZE_MAX};
    if (ReadEmbHeads(bytes, version, sections, head) >= 0)
        CountEmbOutlineSection(bytes, version, sections, &made);
    return made;
}

bool WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

struct DesignLimitFiles : ::testing::Test
{
    void SetUp() override { RegisterDocumentStrings(); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

} // namespace

// The count of a design file is what opening it builds, outline for outline and point
// for point: the suite's own fixtures, outlines of several colours (one outline a run),
// a record of several shapes (one outline a shape), stitch records of one point (nothing),
// records of another kind (skipped), and a file before version 230 whose outline repeats
// the one before's end as its first needle point (merged into that outline).
TEST_F(DesignLimitFiles, TheCountOfADesignFileIsWhatOpeningItBuilds)
{
    std::vector<std::pair<QString, std::vector<std::uint8_t>>> files;
    const QDir fixtures(QStringLiteral(QV_TEST_DATA_DIR "/emb"));
    for (const QString& name : fixtures.entryList({QStringLiteral("*.emb")}, QDir::Files)) {
        QFile file(fixtures.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        files.emplace_back(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    ASSERT_GE(files.size(), 5u);

    COutline colours = StitchRun(40, 0);
    for (std::size_t i = 0; i < colours.m_NeedlePoints.size(); ++i)
        colours.m_NeedlePoints[i].m_Color = static_cast<WORD>(1 + (i / 3) % 4);
    const COutline one = StitchRun(1, 2000);
    const COutline plain = StitchRun(7, 4000);
    files.emplace_back(QStringLiteral("colour runs, a one-point record"), FileOf({&colours, &one, &plain}));
    files.emplace_back(QStringLiteral("thirty circles in one record"),
                       OneOutlineFile(COutline::kKindOpen, CircleBlocks(30)));
    {
        // A record of data type 7 between two stitch records: skipped.
        std::vector<std::uint8_t> bytes = FileOf({&plain, &plain, &plain});
        bytes[kEmbSectionsOffset + kEmbRecordHeaderSize + kEmbStitchOnlyBodySize] = 7;
        files.emplace_back(QStringLiteral("a record of another kind"), bytes);
    }
    const COutline first = Line({0, 0}, {1000, 0}, {Needle(0, 0), Needle(500, 0), Needle(1000, 0)});
    const COutline second =
        Line({2000, 0}, {3000, 0}, {Needle(1000, 0), Needle(2000, 0), Needle(2500, 0), Needle(3000, 0)});
    std::vector<std::uint8_t> older = FileOf({&first, &second});
    const std::uint16_t v220 = 220;
    std::memcpy(&older[32], &v220, 2);
    files.emplace_back(QStringLiteral("version 220, an outline repeating the end before"), older);

    for (const auto& [name, bytes] : files) {
        CMessageBoxRecorder boxes;
        for (int i = 0; i < 64; ++i)
            boxes.Reply(IDNO);
        CQV518KDoc doc;
        ASSERT_GE(doc.ParseEmbData(bytes), 0) << name.toStdString();
        const CDesignCount built = CQV518KDoc::CountOutlines(doc.m_Outlines);
        const CDesignCount counted = Counted(bytes);
        EXPECT_EQ(counted.outlines, built.outlines) << name.toStdString();
        EXPECT_EQ(counted.needlePoints, built.needlePoints) << name.toStdString();
        EXPECT_GT(built.outlines, 0u) << name.toStdString();
    }
    // Worked by hand: 40 points whose colour changes every third point are cut into 14
    // runs (3 points, twelve of 4 sharing their first with the run before, and a last of
    // 2), 53 points; the one-point record makes nothing; the merged point leaves 6 of the 7
    // stored.
    const CDesignCount runs = Counted(FileOf({&colours, &one, &plain}));
    EXPECT_EQ(runs.outlines, 14u + 1u);
    EXPECT_EQ(runs.needlePoints, 40u + 13u + 7u);
    EXPECT_EQ(Counted(older).needlePoints, 6u);
    EXPECT_EQ(Counted(OneOutlineFile(COutline::kKindOpen, CircleBlocks(30))).outlines, 30u);
}

// A design file of exactly what a design may hold opens; one needle point or one outline
// more is refused with the files' message, nothing of it kept. Made by the writer from a
// few outlines given many times over.
TEST_F(DesignLimitFiles, ADesignFileIsOpenedAtTheLimitsAndRefusedOnePast)
{
    const COutline quarter = StitchRun(kMaxDesignNeedlePoints / 4);
    const COutline third = StitchRun(kMaxDesignNeedlePoints / 3 + 1); // 666,667: three are one past
    const COutline pair = StitchRun(2, 1000);
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool opens;
        CDesignCount count;
    };
    const Case cases[] = {
        {"2,000,000 needle points", FileOf({&quarter}, 4), true, {4, kMaxDesignNeedlePoints}},
        {"2,000,001 needle points", FileOf({&third}, 3), false, {3, kMaxDesignNeedlePoints + 1}},
        {"65,535 outlines",
         FileOf({&pair}, kMaxDesignOutlines),
         true,
         {kMaxDesignOutlines, 2 * kMaxDesignOutlines}},
        {"65,536 outlines",
         FileOf({&pair}, kMaxDesignOutlines + 1),
         false,
         {kMaxDesignOutlines + 1, 2 * kMaxDesignOutlines + 2}},
    };
    for (const Case& c : cases) {
        const CDesignCount counted = Counted(c.bytes);
        EXPECT_EQ(counted.outlines, c.count.outlines) << c.name;
        EXPECT_EQ(counted.needlePoints, c.count.needlePoints) << c.name;
        const QString path = Path("limit.emb");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        EXPECT_EQ(doc.OnOpenDocument(path), c.opens) << c.name;
        if (c.opens) {
            EXPECT_TRUE(boxes.Boxes().empty()) << c.name;
            const CDesignCount built = CQV518KDoc::CountOutlines(doc.m_Outlines);
            EXPECT_EQ(built.outlines, c.count.outlines) << c.name;
            EXPECT_EQ(built.needlePoints, c.count.needlePoints) << c.name;
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u) << c.name;
            EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsDesignTooLarge)) << c.name;
            EXPECT_TRUE(doc.m_Outlines.empty()) << c.name;
            EXPECT_TRUE(doc.m_DesignText.isEmpty()) << c.name;
        }
    }
}

// The file: a design file of 8,000,008 needle points (32 MB), which once opened
// into 1.1 GiB, is refused at the cost of reading its bytes: no needle point is stored.
TEST_F(DesignLimitFiles, AFileOfEightMillionNeedlePointsIsRefusedAtLowCost)
{
    const QString path = Path("eight-million.emb");
    {
        const COutline million = StitchRun(1'000'001);
        const std::vector<std::uint8_t> bytes = FileOf({&million}, 8);
        ASSERT_GT(bytes.size(), 32'000'000u);
        ASSERT_TRUE(WriteBytes(path, bytes));
    }
    static const bool warm = [] {
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        return doc.ParseEmbData(FileOf({})) >= 0;
    }();
    EXPECT_TRUE(warm);
    int status = 0;
    const ChildCost cost = MeasureInChild(
        [&] {
            CMessageBoxRecorder boxes;
            CQV518KDoc doc;
            return doc.ReadEmbFile(path) == kDesignTooLarge && doc.m_Outlines.empty() ? 1 : 0;
        },
        &status);
    ASSERT_TRUE(cost.ok);
    EXPECT_EQ(status, 1);
    // The file's own 32 MB and little more; built, its points alone would take 960 MB.
    EXPECT_LT(cost.peakGrowthKiB, 96 * 1024) << cost.peakGrowthKiB << " KiB";
    std::printf("refusing 8,000,008 needle points: %.3f s, %ld KiB\n", cost.seconds, cost.peakGrowthKiB);
}

// An import is counted with the design it goes into: the design file, the stitch file and
// the IF2 program that fill it exactly are taken, and refused when it holds one point more.
TEST_F(DesignLimitFiles, ImportsAreCountedWithTheDesignTheyGoInto)
{
    const COutline ten = StitchRun(10, 2000);
    ASSERT_TRUE(WriteBytes(Path("ten.emb"), FileOf({&ten})));
    // A start and nine stitches of 0.1 mm: ten points.
    QByteArray dst(512, ' ');
    dst.replace(0, 3, "LA:");
    for (int i = 0; i < 9; ++i)
        dst.append("\x01\x00\x03", 3);
    dst.append("\x00\x00\xF3", 3);
    {
        QFile file(Path("ten.dst"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(dst);
    }
    {
        QFile file(Path("ten.if2"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%\nG0 X0\n");
        for (int i = 0; i < 9; ++i)
            file.write("G48 X1\n");
    }
    struct Import
    {
        const char* name;
        short (CQV518KDoc::*import)(const QString&, COutlineArray&);
    };
    const Import imports[] = {{"ten.emb", &CQV518KDoc::ImportEmb},
                              {"ten.dst", &CQV518KDoc::ImportDst},
                              {"ten.if2", &CQV518KDoc::ImportIf2}};
    // The design is made to hold exactly what is left for the file, found by importing it
    // into a design with room: then the import is taken, and with one point more refused.
    CQV518KDoc doc;
    doc.OnNewDocument();
    doc.AddOutline(StitchRun(kMaxDesignNeedlePoints - 100), false);
    CNeedlePointArray& held = doc.m_Outlines.Edit(0).m_NeedlePoints;
    for (const Import& import : imports) {
        CMessageBoxRecorder boxes;
        held.resize(kMaxDesignNeedlePoints - 100);
        COutlineArray waiting;
        ASSERT_GE((doc.*import.import)(Path(import.name), waiting), 0) << import.name;
        const std::size_t points = CQV518KDoc::CountOutlines(waiting).needlePoints;
        ASSERT_GE(points, 2u) << import.name;
        ASSERT_LE(points, 100u) << import.name;
        held.resize(kMaxDesignNeedlePoints - points);
        waiting.clear();
        ASSERT_GE((doc.*import.import)(Path(import.name), waiting), 0) << import.name;
        EXPECT_EQ(CQV518KDoc::CountOutlines(waiting).needlePoints, points) << import.name;
        held.emplace_back();
        waiting.clear();
        EXPECT_EQ((doc.*import.import)(Path(import.name), waiting), kDesignTooLarge) << import.name;
        EXPECT_TRUE(waiting.empty()) << import.name;
        EXPECT_TRUE(boxes.Boxes().empty()) << import.name;
    }
}

// A stitch file's measuring decoding counts the points its reading stores, and the open
// refuses a file whose points alone pass the room before storing any. Opening counts the
// outlines the points become (one a colour run, neighbouring runs sharing a point).
TEST_F(DesignLimitFiles, AStitchFileIsCountedByItsOwnDecoding)
{
    struct Case
    {
        const char* name;
        QByteArray records;
    };
    const QByteArray stitch("\x01\x00\x03", 3);
    const QByteArray nowhere("\x00\x00\x03", 3);
    const QByteArray jump("\x01\x00\x83", 3);
    const QByteArray colour("\x00\x00\xC3", 3);
    const Case cases[] = {
        {"stitches", stitch.repeated(12)},
        {"stitches that go nowhere", stitch + nowhere.repeated(5) + stitch},
        {"jumps into a trim", stitch + jump.repeated(4) + stitch.repeated(3)},
        {"colour changes", stitch.repeated(3) + colour + stitch.repeated(3) + colour + stitch.repeated(2)},
        {"no stitch", QByteArray()},
    };
    for (const Case& c : cases) {
        QByteArray file(512, ' ');
        file.replace(0, 3, "LA:");
        file += c.records + QByteArray("\x00\x00\xF3", 3);
        const std::vector<std::uint8_t> bytes(file.begin(), file.end());
        CDst measured;
        CRect bounds;
        std::size_t count = 0;
        ASSERT_EQ(measured.MeasureData(bytes, EStitchFileKind::Dst, 3, 0.0125, &bounds, &count), 0) << c.name;
        CDst read;
        ASSERT_EQ(read.ReadData(bytes, EStitchFileKind::Dst, 3, 0.0125), 0) << c.name;
        EXPECT_EQ(count + 1, read.GetNeedlePoints().size()) << c.name;

        const QString path = Path("case.dst");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        CNeedlePointArray points;
        double scale = 0;
        ASSERT_EQ(OpenDstDesign(path, 0.025, &scale, &points), 0) << c.name;
        CNeedlePointArray counted = points;
        const CDesignCount count2 = CountStitchOnlyOutlines(counted);
        const std::vector<COutline> outlines = MakeStitchOnlyOutlines(std::move(points));
        std::size_t made = 0;
        for (const COutline& o : outlines)
            made += o.m_NeedlePoints.size();
        EXPECT_EQ(count2.outlines, outlines.size()) << c.name;
        EXPECT_EQ(count2.needlePoints, made) << c.name;
        if (count >= 2) {
            EXPECT_EQ(OpenDstDesign(path, 0.025, &scale, &points, count), 0) << c.name;
            EXPECT_EQ(OpenDstDesign(path, 0.025, &scale, &points, count - 1), kImportTooLarge) << c.name;
            EXPECT_EQ(ImportDstDesign(path, 0.025, &points, count - 1), kImportTooLarge) << c.name;
        }
    }
}

// A generated pattern's records and a machine's stitch records are counted by the steps
// that make their outline.
TEST_F(DesignLimitFiles, PatternsAndMachineRecordsAreCountedAsTheyAreMade)
{
    header head;
    head.unit = 0.1;
    const auto record = [](BYTE code, int x1, int y1, int x2, int y2) {
        EMBDATA r{};
        r.code = code;
        r.x1 = static_cast<std::int16_t>(x1);
        r.y1 = static_cast<std::int16_t>(y1);
        r.x2 = static_cast<std::int16_t>(x2);
        r.y2 = static_cast<std::int16_t>(y2);
        return r;
    };
    const std::vector<EMBDATA> records{record(kEmbFeed, 0, 0, 10, 0),   record(kEmbStitch, 10, 0, 20, 0),
                                       record(kEmbTrim, 0, 0, 0, 0),    record(kEmbStitch, 20, 0, 30, 5),
                                       record(kEmbSpeed, 0, 0, 0, 0),   record(kEmbFeedPlain, 30, 5, 40, 5),
                                       record(kEmbFunction, 0, 0, 0, 0)};
    CQV518KDoc doc;
    doc.OnNewDocument();
    CDesignCount counted;
    ASSERT_TRUE(doc.CountGeneratedPattern(head, records, &counted));
    COutline made;
    ASSERT_TRUE(doc.AddGeneratedPattern(head, records, made));
    EXPECT_EQ(counted.outlines, 1u);
    EXPECT_EQ(counted.needlePoints, made.m_NeedlePoints.size());
    EXPECT_EQ(counted.needlePoints, 5u); // the starting feed and four moves

    CStitchDataArray machine;
    for (int i = 0; i < 6; ++i) {
        stStitchData r{};
        r.code = kStitchCodeStitch;
        r.dx = i == 3 ? 0 : 20; // one move that goes nowhere merges
        machine.push_back(r);
    }
    COutlineArray array;
    doc.AddMachineStitchData(0, 0, machine, true, doc.m_Scale, array);
    ASSERT_EQ(array.size(), 1u);
    const CDesignCount read = CQV518KDoc::CountMachineStitchData(0, 0, machine);
    EXPECT_EQ(read.outlines, 1u);
    EXPECT_EQ(read.needlePoints, array[0]->m_NeedlePoints.size());
    EXPECT_EQ(read.needlePoints, 6u);
}
