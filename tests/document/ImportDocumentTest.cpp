/*
 * Exercises how a document takes in stitches from outside: DST, IF2 and EMB files, generated
 * patterns and machine stitch records. Small helpers build points and DST bytes and write them to
 * a temporary folder, and each test passes the result to a fresh document. Import calls fill an
 * array owned by the caller and leave the design's outlines as they were, while the read calls
 * load a file into the document itself. Return codes, scales and end coordinates are checked as
 * exact numbers, so a change in unit conversion or range checking shows here.
 */
#include "document/DocumentTestSupport.h"
#include "document/QV518KDoc.h"
#include "document/formats/Dst.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

CNeedlePoint At(int x, int y, WORD color)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_Color = color;
    return p;
}

QString WriteBytes(const QTemporaryDir& dir, const QString& name, const std::vector<std::uint8_t>& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // EXPECT rather than ASSERT, since a fatal gtest assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // The file closes as the function returns, so the bytes are flushed before a reader opens the
    // path.
    return path;
}

// A DST file of a stitch on the start and n stitches of +12.1 mm in x.
std::vector<std::uint8_t> Dst(int n)
{
    std::vector<std::uint8_t> file(kDstHeaderBytes, 0x20);
    file[0] = 0x4C;
    file[1] = 0x41;
    file[2] = 0x3A;
    // Writes n + 1 records and no end record, so a reader must also accept the end of the file as
    // the end of the design.
    for (int i = 0; i <= n; ++i) {
        // The set bits add up to 1 + 9 + 3 + 27 + 81 = 121 tenths of a millimetre in x. The low
        // two bits of the third byte are set in both kinds of record, and the first record moves
        // nowhere.
        const std::uint8_t r[] = {static_cast<std::uint8_t>(i == 0 ? 0 : 0x05),
                                  static_cast<std::uint8_t>(i == 0 ? 0 : 0x05),
                                  static_cast<std::uint8_t>(i == 0 ? 0x03 : 0x07)};
        file.insert(file.end(), std::begin(r), std::end(r));
    }
    return file;
}

TEST(ImportDocumentTest, StitchImportsFillTheArrayAndLeaveTheDesign)
{
    CQV518KDoc doc;
    doc.AddOutline(MakeStitchOutline({{0, 0}, {100, 0}}), false);
    const CNeedlePointArray before = doc.m_Outlines[0]->m_NeedlePoints;

    COutlineArray array;
    doc.AddStitchOutlines({At(0, 0, 8), At(10, 0, 8), At(20, 0, 8), At(30, 0, 3), At(40, 0, 3)}, true, array);
    ASSERT_EQ(array.size(), 2u);
    EXPECT_EQ(array[0]->m_Color, 8);
    EXPECT_EQ(array[1]->m_Color, 3);
    // The second colour starts on the last point of the first, x = 20 rather than 30, so the two
    // outlines join without a gap.
    EXPECT_EQ(array[1]->m_NeedlePoints.front().x, 20);

    QTemporaryDir dir;
    array.clear();
    ASSERT_EQ(doc.ImportDst(WriteBytes(dir, "a.dst", Dst(2)), array), 0);
    ASSERT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0]->m_DataType, COutline::kDataStitchOnly);
    // 12.1 mm at 0.0125 mm per model unit is 968 units a stitch.
    EXPECT_EQ(array[0]->m_NeedlePoints.back().x, 2 * 968);
    // A design too large for the model range is refused and adds nothing.
    EXPECT_EQ(doc.ImportDst(WriteBytes(dir, "big.dst", Dst(200)), array), -9);
    EXPECT_EQ(array.size(), 1u);

    // Neither the successful imports nor the refused one may touch the design.
    ASSERT_EQ(doc.m_Outlines.size(), 1u);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints, before);
}

TEST(ImportDocumentTest, AWideStitchFileImportsAndIsPlacedIntoTheModelRange)
{
    // 42 x 12.1 mm at this design's 0.0125 mm per model unit: 0..40656 as read, centred
    // -20328..20328.
    QTemporaryDir dir;
    CQV518KDoc doc;
    COutlineArray array;
    ASSERT_EQ(doc.ImportDst(WriteBytes(dir, "wide.dst", Dst(42)), array), 0);
    ASSERT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0]->m_NeedlePoints.back().x, 40656);
    // Placing moves it into the range (view units are half model units); a place that
    // leaves the range is refused.
    EXPECT_FALSE(array[0]->CanMoveBy(0, 0));
    // -10164 view units are -20328 model units, which centres the outline. The -20000 below would
    // put its left end at -40000, under -32768.
    EXPECT_TRUE(array[0]->CanMoveBy(-10164, 0));
    EXPECT_FALSE(array[0]->CanMoveBy(-20000, 0));
}

TEST(ImportDocumentTest, AStitchFileOfOnlyItsStartOpensAndImportsEmpty)
{
    QTemporaryDir dir;
    std::vector<std::uint8_t> endFirst = Dst(0);
    // Turns the third byte of the only record into the DST end code, so the file ends before any
    // stitch.
    endFirst[kDstHeaderBytes + 2] = 0xF3;
    const QString path = WriteBytes(dir, "end.dst", endFirst);
    CQV518KDoc doc;
    EXPECT_EQ(doc.ReadDstFile(path), 0);
    EXPECT_TRUE(doc.m_Outlines.empty());
    COutlineArray array;
    // An empty design counts as success, not as an error, so callers must cope with an array that
    // gained nothing.
    EXPECT_EQ(doc.ImportDst(path, array), 0);
    EXPECT_TRUE(array.empty());
}

TEST(ImportDocumentTest, OpeningAStitchFileChoosesTheScale)
{
    QTemporaryDir dir;
    CQV518KDoc doc;
    ASSERT_EQ(doc.ReadDstFile(WriteBytes(dir, "a.dst", Dst(10))), 0);
    EXPECT_EQ(doc.m_Scale, 0.01);
    ASSERT_EQ(doc.m_Outlines.size(), 1u);
    // Opening a file must not count as an edit, though it fills the design and sets its scale.
    EXPECT_FALSE(doc.IsModified());
    CQV518KDoc big;
    // 200 stitches are 2420 mm, or 96800 units even at 0.025 mm each, wider than a 16-bit range
    // can hold wherever the design is placed.
    EXPECT_EQ(big.ReadDstFile(WriteBytes(dir, "big.dst", Dst(200))), -9);
    EXPECT_EQ(big.m_Scale, 0.025);
    EXPECT_TRUE(big.m_Outlines.empty());

    QFile program(dir.filePath("a.if2"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("%\nG0 X0\nG1 X100\n");
    // Closed here so that the buffered text is on disk before the reader opens the same path.
    program.close();
    CQV518KDoc nc;
    ASSERT_EQ(nc.ReadIf2File(program.fileName()), 0);
    EXPECT_EQ(nc.m_Scale, 0.005); // a 10 mm design
    ASSERT_EQ(nc.m_Outlines.size(), 1u);
    COutlineArray array;
    EXPECT_EQ(nc.ImportIf2(program.fileName(), array), 0);
    EXPECT_EQ(array.size(), 1u);
}

TEST(ImportDocumentTest, StartPointAndGeneratedPatterns)
{
    CQV518KDoc doc;
    EXPECT_TRUE(doc.SetStartPoint(100, 200));
    // 32768 is one past the largest 16-bit value; the refused call must leave the earlier start
    // point in place.
    EXPECT_FALSE(doc.SetStartPoint(32768, 0));
    EXPECT_EQ(doc.m_StartPoint, CPoint(100, 200));

    header head;
    head.format = 4;
    head.unit = 0.025;
    EMBDATA stitch;
    stitch.code = kEmbStitch;
    stitch.x2 = 100;
    COutline outline;
    ASSERT_TRUE(doc.AddGeneratedPattern(head, {stitch}, outline));
    ASSERT_EQ(outline.m_NeedlePoints.size(), 2u);
    // 100 units of 0.025 mm are 2.5 mm, which is 200 model units of 0.0125 mm.
    EXPECT_EQ(outline.m_NeedlePoints[1].x, 200);
    stitch.x2 = 30000; // 60000 model units
    EXPECT_FALSE(doc.AddGeneratedPattern(head, {stitch}, outline));
    // The refused pattern leaves the outline from the successful call intact.
    EXPECT_EQ(outline.m_NeedlePoints[1].x, 200);
    // Converting a single point clamps to the range limit instead of refusing, so callers can't
    // detect overflow from its result.
    EXPECT_EQ(doc.MakeGeneratedNeedlePoint(head, stitch).x, 32767);
}

TEST(ImportDocumentTest, MachineStitchDataBecomesOneStitchOutline)
{
    CQV518KDoc doc;
    doc.AddOutline(MakeStitchOutline({{5, 5}, {10, 10}}), false);
    CStitchDataArray records(3);
    records[0].code = kStitchCodeFeed;
    records[0].dx = 100;
    records[1].code = kStitchCodeStitch;
    records[1].dx = 50;
    records[2].code = kStitchCodeStitch;
    records[2].dy = 50;
    // Added to the design at twice this design's scale: coordinates double.
    COutlineArray array;
    doc.AddMachineStitchData(0, 0, records, true, 0.05, array);
    ASSERT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0]->m_DataType, COutline::kDataStitchOnly);
    EXPECT_EQ(array[0]->m_Color, 8);
    // The outline opens on a stitch although the first record is a feed.
    EXPECT_EQ(array[0]->m_NeedlePoints.front().m_StitchOrFeed, kNeedleStitch);
    // Records hold relative moves: (100 + 50) * 2 = 300 in x and 50 * 2 = 100 in y.
    EXPECT_EQ(array[0]->m_NeedlePoints.back().x, 300);
    EXPECT_EQ(array[0]->m_NeedlePoints.back().y, 100);
    EXPECT_EQ(doc.m_Outlines.size(), 1u);
    // Overwriting: straight into the design from the given start.
    CQV518KDoc fresh;
    fresh.AddMachineStitchData(10, 20, records, false, 0.05, array);
    ASSERT_EQ(fresh.m_Outlines.size(), 1u);
    // 10 + 100 + 50 = 160: the moves are added to the start undoubled, although the same 0.05 is
    // passed.
    EXPECT_EQ(fresh.m_Outlines[0]->m_NeedlePoints.back().x, 160);
    // No records: nothing is added.
    fresh.AddMachineStitchData(0, 0, {}, false, 0.05, array);
    EXPECT_EQ(fresh.m_Outlines.size(), 1u);
}

TEST(ImportDocumentTest, DesignFilesImportInThisDesignsScale)
{
    QTemporaryDir dir;
    CQV518KDoc source;
    source.m_Scale = 0.05;
    source.AddOutline(MakeStitchOutline({{0, 0}, {1000, -500}}, 3), false);
    const QString path = dir.filePath("a.emb");
    ASSERT_EQ(source.WriteEmbFile(path), 0);

    CQV518KDoc doc;
    doc.AddOutline(MakeStitchOutline({{5, 5}, {10, 10}}), false);
    COutlineArray array;
    // Success is any result from 0 up; the failures below are negative.
    ASSERT_GE(doc.ImportEmb(path, array), 0);
    ASSERT_EQ(array.size(), 1u);
    // Saved at scale 0.05, x = 1000 arrives as 2000 because this design's scale is half as large;
    // the physical size stays the same.
    EXPECT_EQ(array[0]->m_NeedlePoints[1].x, 2000);
    EXPECT_EQ(array[0]->m_NeedlePoints[1].y, -1000);
    EXPECT_EQ(array[0]->m_Color, 3);
    EXPECT_EQ(doc.m_Outlines.size(), 1u);
    EXPECT_EQ(doc.ImportEmb(dir.filePath("none.emb"), array), -3);
    QFile empty(dir.filePath("empty.emb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A file that exists but holds no bytes gives its own code, distinct from the -3 of a missing
    // one.
    EXPECT_EQ(doc.ImportEmb(empty.fileName(), array), -5);
}

} // namespace
