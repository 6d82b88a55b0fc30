/*
 * Builds small DXF texts out of code and value pairs, has CDXF read them from a temporary file or
 * from memory, and compares the returned status and the entities with expected ones. Drawing,
 * Block and Insert assemble the text, and the fixture supplies the directory and one reader; tests
 * that need several independent reads make their own CDXF objects. The status carries both
 * outcomes: a failure code, or 0 and warning bits beside entities that were still read. Most
 * checks downcast an entity with As after its count is known, so a wrong count stops the test
 * before an index is used.
 */
#include "DxfTesting.h"

#include "platform/Resources.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

using namespace dxftesting;

namespace {

// The smallest whole drawing around an ENTITIES section of the given pairs.
QByteArray Drawing(const QByteArray& entities, const QByteArray& blocks = {}, const QByteArray& tables = {})
{
    // The sections come out as TABLES, BLOCKS, ENTITIES whatever the order of the arguments. An
    // empty argument leaves its section out altogether instead of writing an empty one, which is
    // how BlockKinds gets a drawing that has an INSERT but no BLOCKS section.
    QByteArray out;
    if (!tables.isEmpty())
        out += Pairs({"0", "SECTION", "2", "TABLES"}) + tables + Pairs({"0", "ENDSEC"});
    if (!blocks.isEmpty())
        out += Pairs({"0", "SECTION", "2", "BLOCKS"}) + blocks + Pairs({"0", "ENDSEC"});
    out += Pairs({"0", "SECTION", "2", "ENTITIES"}) + entities + Pairs({"0", "ENDSEC", "0", "EOF"});
    return out;
}

// A line from (1, 2) to (3, 4) on layer "0". The layer stands before the coordinates because the
// reader refuses an entity that gives a coordinate first, and 21 is the last required code, so the
// entity is complete with its final pair.
const QByteArray kLine = Pairs({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "3", "21", "4"});

// GoogleTest makes a new fixture object for each test, so the directory and the reader start out
// empty every time and no file or entity passes from one test to the next.
class DxfReaderTest : public ::testing::Test
{
protected:
    // Goes through a real file, so the extension and the opening are exercised along with the
    // parsing. Calls within a test that keep the default name write the same path and read into
    // the same dxf, so entities must be looked at before the next call.
    short Read(const QByteArray& text, const QString& name = QStringLiteral("d.dxf"))
    {
        return dxf.ReadFile(WriteText(dir, name, text));
    }
    QTemporaryDir dir;
    CDXF dxf;
};

TEST_F(DxfReaderTest, ExtensionIsCheckedWithoutRegardToCase)
{
    // The text is the same whole drawing each time, so the status can only depend on the name. The
    // near miss "d.dx" shows that a beginning of the extension is not enough.
    struct Case
    {
        const char* name;
        short status;
    } cases[] = {{"a.dxf", 0}, {"b.DXF", 0}, {"c.Dxf", 0}, {"d.dx", CDXF::kBadExtension}};
    for (const Case& c : cases) {
        CDXF d;
        EXPECT_EQ(d.ReadFile(WriteText(dir, QString::fromLatin1(c.name), Drawing(kLine))), c.status)
            << c.name;
    }
}

TEST_F(DxfReaderTest, OnlyRegularFilesAreOpened)
{
    EXPECT_EQ(dxf.ReadFile(dir.filePath(QStringLiteral("missing.dxf"))), CDXF::kCannotOpen);
    // A folder with the right extension passes the check of the name, so it is the kind of file
    // that has to be refused here.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.dxf")));
    EXPECT_EQ(dxf.ReadFile(dir.filePath(QStringLiteral("folder.dxf"))), CDXF::kCannotOpen);
    // A pipe with no writer would block a plain open for ever.
    const QString fifo = dir.filePath(QStringLiteral("pipe.dxf"));
    // If the reader opened the pipe and waited for a writer, this test would hang instead of
    // failing, as nothing here ever writes to it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(dxf.ReadFile(fifo), CDXF::kCannotOpen);
}

TEST_F(DxfReaderTest, BrokenStructureGivesBadData)
{
    // No "0"/"EOF" after the last section.
    EXPECT_EQ(Read(Pairs({"0", "SECTION", "2", "ENTITIES"}) + kLine + Pairs({"0", "ENDSEC"})),
              CDXF::kBadData);
    // A SECTION without its name.
    EXPECT_EQ(Read(Pairs({"0", "SECTION", "0", "EOF"})), CDXF::kBadData);
    // A coordinate before the layer of its entity.
    EXPECT_EQ(Read(Drawing(Pairs({"0", "LINE", "10", "1", "8", "0", "20", "2", "11", "3", "21", "4"}))),
              CDXF::kBadData);
    // A pair cut short before "EOF".
    EXPECT_EQ(Read(Pairs({"0", "SECTION", "2", "ENTITIES"}) + kLine + "0\r\n"), CDXF::kBadData);
}

// The reader doesn't wait for the next "0" pair to finish an entity. It ends a LINE as soon as the
// layer and all four coordinates have been seen, in whatever order the coordinates come.
TEST_F(DxfReaderTest, EntityEndsWhenItsLastRequiredCodeIsSeen)
{
    // The end point comes before the start point here, so the line is complete at code 20 and not
    // at 21. The colour 62 has to stand before that last coordinate to belong to the line.
    ASSERT_EQ(
        Read(Drawing(Pairs({"0", "LINE", "8", "L", "62", "3", "11", "3", "21", "4", "10", "1", "20", "2"}) +
                     Pairs({"0", "CIRCLE", "8", "0", "10", "5", "20", "6", "40", "7"}))),
        0);
    ASSERT_EQ(dxf.Entities().size(), 2u);
    const auto& line = As<CDXF::CDXFLine>(*dxf.Entities()[0]);
    EXPECT_EQ(line.m_Layer, QStringLiteral("L"));
    EXPECT_EQ(line.m_Colour, 3);
    EXPECT_EQ(line.x1, 1.0);
    EXPECT_EQ(line.y1, 2.0);
    EXPECT_EQ(line.x2, 3.0);
    EXPECT_EQ(line.y2, 4.0);
    // GetType tells the kinds apart by number: in these tests 1 is a line, 2 an arc, 3 a circle, 5
    // a polyline and 6 an inserted block.
    EXPECT_EQ(dxf.Entities()[1]->GetType(), 3);
}

TEST_F(DxfReaderTest, LayerTableTakesAbsoluteColoursAndSkipsLayersWithoutOne)
{
    // Each entry tries one rule. The line type X has a colour but sits in another table, so it
    // must not appear. OFF has -5 and is stored as 5. FIRST gives its colour before its name.
    // NOCOLOUR ends with the table without a colour and is left out, so two layers remain.
    const QByteArray tables = Pairs(
        {"0", "TABLE", "2", "LTYPE", "0", "LTYPE",    "2",  "X", "62", "9",     "0", "ENDTAB", "0",  "TABLE",
         "2", "LAYER", "0", "LAYER", "2", "OFF",      "70", "0", "62", "-5",    "0", "LAYER",  "62", "2",
         "2", "FIRST", "0", "LAYER", "2", "NOCOLOUR", "70", "0", "0",  "ENDTAB"});
    ASSERT_EQ(Read(Drawing(kLine, {}, tables)), 0);
    EXPECT_EQ(dxf.LayerTable().size(), 2);
    EXPECT_EQ(dxf.LayerTable().value(QStringLiteral("OFF")), 5);
    EXPECT_EQ(dxf.LayerTable().value(QStringLiteral("FIRST")), 2);
    EXPECT_FALSE(dxf.LayerTable().contains(QStringLiteral("X")));
}

TEST_F(DxfReaderTest, LightWeightPolylineVertexCount)
{
    // Count 3 with 3 vertices: the LINE after it is read as well.
    ASSERT_EQ(Read(Drawing(Pairs({"0", "LWPOLYLINE", "8",   "0",  "90", "3",  "70", "1",  "10", "1",  "20",
                                  "2", "42",         "0.5", "10", "3",  "20", "4",  "10", "5",  "20", "6"}) +
                           kLine)),
              0);
    // The polyline is over once its third vertex has both coordinates. Were the reader to look for
    // more vertices, the pairs 10 and 20 of the LINE behind it could be taken for one, and the
    // second entity would be lost.
    ASSERT_EQ(dxf.Entities().size(), 2u);
    const auto& p = As<CDXF::CDXFPolyline>(*dxf.Entities()[0]);
    EXPECT_EQ(p.closed, 1);
    ASSERT_EQ(p.vertices.size(), 3u);
    // A bulge (42) belongs to the vertex before it, so 0.5 goes to the first vertex and marks it
    // kBulge.
    EXPECT_EQ(p.vertices[0].flag, CDXF::CDXFVertex::kBulge);
    EXPECT_EQ(p.vertices[0].bulge, 0.5);
    EXPECT_EQ(p.vertices[2].x, 5.0);
    EXPECT_EQ(p.vertices[2].y, 6.0);
    EXPECT_EQ(dxf.Entities()[1]->GetType(), 1);

    // Count 4 with 3 vertices: a fourth at (0, 0).
    CDXF four;
    // The announced count wins over the vertices present as long as the file has enough pairs
    // left: the missing fourth vertex is made up with zero coordinates and the read still returns
    // 0.
    ASSERT_EQ(four.ReadFile(WriteText(dir, QStringLiteral("four.dxf"),
                                      Drawing(Pairs({"0", "LWPOLYLINE", "8", "0", "90", "4", "10", "1", "20",
                                                     "2", "10", "3", "20", "4", "10", "5", "20", "6"})))),
              0);
    const auto& q = As<CDXF::CDXFPolyline>(*four.Entities()[0]);
    ASSERT_EQ(q.vertices.size(), 4u);
    EXPECT_EQ(q.vertices[3].x, 0.0);
    EXPECT_EQ(q.vertices[3].y, 0.0);
}

TEST_F(DxfReaderTest, VertexCountIsBoundedByWhatTheFileHolds)
{
    // Two thousand million vertices announced, two present: the count never drives
    // the reader beyond the pairs that are left.
    ASSERT_EQ(Read(Drawing(Pairs({"0", "LWPOLYLINE", "8", "0", "90", "2147483647", "10", "1", "20", "2", "10",
                                  "3", "20", "4"}))),
              0);
    // Only a range is asked for here: both real vertices must be there, and the announced number
    // must not decide the size. The next test fixes the exact bound.
    const auto& p = As<CDXF::CDXFPolyline>(*dxf.Entities()[0]);
    EXPECT_GE(p.vertices.size(), 2u);
    EXPECT_LE(p.vertices.size(), 6u); // the pairs left after the first, and the first
}

TEST_F(DxfReaderTest, VertexCountStopsExactlyAtThePairsLeft)
{
    // After the first vertex's pair, five pairs are left (20, 10, 20, then ENDSEC and
    // EOF), so at most six vertices: the two present and four at (0, 0). A count is
    // believed up to there, whether the lines ahead are looked at or all counted.
    struct Case
    {
        // The counts lie on both sides of the bound of six: 5 and 6 are taken as they are, while 7
        // and everything above give 6. The largest is the greatest value of a 32-bit int, where
        // adding one to the count would overflow.
        const char* count;
        std::size_t vertices;
    } cases[] = {{"5", 5}, {"6", 6}, {"7", 6}, {"40", 6}, {"100", 6}, {"2147483647", 6}};
    for (const Case& c : cases) {
        CDXF d;
        const QString path = WriteText(dir, QStringLiteral("count.dxf"),
                                       Drawing(Pairs({"0", "LWPOLYLINE", "8", "0", "90", c.count, "10", "1",
                                                      "20", "2", "10", "3", "20", "4"})));
        ASSERT_EQ(d.ReadFile(path), 0) << c.count;
        const auto& p = As<CDXF::CDXFPolyline>(*d.Entities()[0]);
        ASSERT_EQ(p.vertices.size(), c.vertices) << c.count;
        // The bound limits the vertices made up, not those read: the second vertex still gets its
        // own y from the last pair of the polyline.
        EXPECT_EQ(p.vertices[1].y, 4.0);
        // A last vertex at 0 shows that the list was filled up behind the two real ones and that
        // ENDSEC and EOF were not read as coordinates.
        EXPECT_EQ(p.vertices.back().x, c.vertices > 2 ? 0.0 : 3.0);
    }
}

TEST_F(DxfReaderTest, LightWeightPolylineWithWidthIsDropped)
{
    // Code 40 gives a vertex a width, which the reader doesn't keep, so the whole polyline goes
    // and a warning is returned. The LINE behind it must survive, so the reader has to pass over
    // the second vertex without losing its place.
    EXPECT_EQ(Read(Drawing(Pairs({"0", "LWPOLYLINE", "8", "0", "90", "2", "10", "1", "20", "2", "40", "1",
                                  "10", "3", "20", "4"}) +
                           kLine)),
              CDXF::kWarnPolyline);
    ASSERT_EQ(dxf.Entities().size(), 1u);
    EXPECT_EQ(dxf.Entities()[0]->GetType(), 1);
}

TEST_F(DxfReaderTest, OldPolylineFlagsAndVertexKinds)
{
    // The first polyline has one vertex of each kind: a bulge, a 70 of 1 that marks it as fitted,
    // and neither. Its later vertices carry no layer, which is accepted. The other two are
    // dropped, one for 70 with 4 and one for 75 with 6, so each of these codes is enough by itself
    // to give kWarnSpline.
    ASSERT_EQ(Read(Drawing(Pairs({"0",      "POLYLINE", "8",  "P",  "66", "1",  "70",    "1",  "0",
                                  "VERTEX", "8",        "P",  "10", "1",  "20", "2",     "42", "1",
                                  "0",      "VERTEX",   "10", "3",  "20", "4",  "70",    "1",  "0",
                                  "VERTEX", "10",       "5",  "20", "6",  "0",  "SEQEND"}) +
                           Pairs({"0", "POLYLINE", "8", "0", "70", "4", "0", "VERTEX", "10", "1", "20", "1",
                                  "0", "SEQEND"}) +
                           Pairs({"0", "POLYLINE", "8", "0", "75", "6", "0", "VERTEX", "10", "1", "20", "1",
                                  "0", "SEQEND"}))),
              CDXF::kWarnSpline);
    ASSERT_EQ(dxf.Entities().size(), 1u);
    const auto& p = As<CDXF::CDXFPolyline>(*dxf.Entities()[0]);
    EXPECT_EQ(p.closed, 1);
    ASSERT_EQ(p.vertices.size(), 3u);
    EXPECT_EQ(p.vertices[0].flag, CDXF::CDXFVertex::kBulge);
    EXPECT_EQ(p.vertices[1].flag, CDXF::CDXFVertex::kFitted);
    EXPECT_EQ(p.vertices[2].flag, CDXF::CDXFVertex::kPlain);
    EXPECT_EQ(p.vertices[2].y, 6.0);
    // Without a layer before its first vertex.
    CDXF bad;
    // The rule that the layer comes first holds for the old form too: the POLYLINE must have given
    // its layer by the time its first VERTEX begins, and a break of it is bad data, not a warning.
    EXPECT_EQ(bad.ReadFile(WriteText(dir, QStringLiteral("bad.dxf"),
                                     Drawing(Pairs({"0", "POLYLINE", "70", "0", "0", "VERTEX", "10", "1",
                                                    "20", "1", "0", "SEQEND"})))),
              CDXF::kBadData);
}

TEST_F(DxfReaderTest, DroppedEntitiesWarn)
{
    // Warnings are bits combined with OR, so one status can report several kinds of dropped
    // entities. TEXT is dropped as well but sets no bit: the expected value has those of MLINE and
    // SPLINE alone.
    EXPECT_EQ(Read(Drawing(Pairs({"0", "MLINE", "8", "0", "0", "SPLINE", "8", "0", "0", "TEXT", "8", "0"}) +
                           kLine)),
              CDXF::kWarnMline | CDXF::kWarnSpline);
    EXPECT_EQ(dxf.Entities().size(), 1u);
}

TEST_F(DxfReaderTest, DrawingWithoutEntitiesSectionGivesNoData)
{
    // The file is whole up to its EOF and even holds a LINE, but inside a block that nothing
    // inserts. Such a line isn't an entity of the drawing, so the result is kNoData and not
    // kBadData.
    const QByteArray text =
        Pairs({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC"}) +
        Pairs({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B", "70", "0", "10", "0", "20",
               "0"}) +
        kLine + Pairs({"0", "ENDBLK", "0", "ENDSEC", "0", "EOF"});
    EXPECT_EQ(Read(text), CDXF::kNoData);
}

// A block definition: BLOCK head with name and base point, its entities, ENDBLK.
QByteArray Block(const char* name, const QByteArray& entities, const char* flags = "0")
{
    // The base point is (1, 1), unlike the insertion point that Insert writes, so a mix-up of the
    // two shows. The flags are the value of code 70, which BlockKinds varies.
    return Pairs({"0", "BLOCK", "8", "0", "2", name, "70", flags, "10", "1", "20", "1"}) + entities +
           Pairs({"0", "ENDBLK", "8", "0"});
}

QByteArray Insert(const char* name, const char* layer = "0")
{
    // Places the block at (10, 20): the first number of each couple is the group code, the second
    // its value.
    return Pairs({"0", "INSERT", "8", layer, "2", name, "10", "10", "20", "20"});
}

TEST_F(DxfReaderTest, InsertReadsItsBlockWhereverItIsDefined)
{
    // BLOCKS after ENTITIES: the search starts at the BLOCKS line.
    const QByteArray text = Pairs({"0", "SECTION", "2", "ENTITIES"}) + Insert("B", "INS") +
                            Pairs({"0", "ENDSEC", "0", "SECTION", "2", "BLOCKS"}) + Block("B", kLine) +
                            Pairs({"0", "ENDSEC", "0", "EOF"});
    ASSERT_EQ(Read(text), 0);
    ASSERT_EQ(dxf.Entities().size(), 1u);
    const auto& block = As<CDXF::CDXFBlock>(*dxf.Entities()[0]);
    EXPECT_EQ(block.name, QStringLiteral("B"));
    // The layer and the position come from the INSERT, the base point from the BLOCK head. The
    // head gives layer "0", so "INS" shows that the head's layer doesn't overwrite that of the
    // insertion.
    EXPECT_EQ(block.m_Layer, QStringLiteral("INS"));
    EXPECT_EQ(block.x, 10.0);
    EXPECT_EQ(block.baseX, 1.0);
    ASSERT_EQ(block.entities.size(), 1u);
    EXPECT_EQ(block.entities[0]->GetType(), 1);
}

// The entities live in their drawing's storage, read after read; a copy of one (a
// block with its entities, a polyline with its vertices) is its own and outlives the
// drawing, read anew or gone.
TEST_F(DxfReaderTest, CopiesOfEntitiesOutliveTheirDrawing)
{
    // Three vertices with the bulge on the middle one, so that a copy which loses or shifts the
    // vertex data is noticed below.
    const QByteArray polyline = Pairs({"0",  "LWPOLYLINE", "8",  "P", "90", "3",   "10", "1", "20", "2",
                                       "10", "3",          "20", "4", "42", "0.5", "10", "5", "20", "6"});
    using Copy = decltype(std::declval<const CDXF::CDXFObject&>().Clone());
    // Declared outside the inner scope so that both copies are still alive when the drawing they
    // came from has been destroyed.
    Copy block, line;
    {
        CDXF d;
        ASSERT_EQ(d.ReadFile(WriteText(dir, QStringLiteral("b.dxf"),
                                       Drawing(Insert("B", "INS"), Block("B", polyline)))),
                  0);
        ASSERT_EQ(d.Entities().size(), 1u);
        // The clone has to be taken before the second ReadFile, which replaces the entities of the
        // drawing. The checks after the scope then show that the copy took its nested polyline and
        // the vertices along instead of pointing into the old storage.
        block = d.Entities()[0]->Clone();
        // Read anew into the same drawing, then the drawing ends.
        ASSERT_EQ(d.ReadFile(WriteText(dir, QStringLiteral("l.dxf"), Drawing(kLine + polyline))), 0);
        line = d.Entities()[0]->Clone();
        const Copy copy = d.Entities()[1]->Clone();
        const auto& p = As<CDXF::CDXFPolyline>(*copy);
        // Copies the polyline twice, first by construction and then by assignment onto an object
        // that already holds the vertices. Assignment must replace them: the size stays 3, where
        // appending would give 6.
        auto again = std::make_unique<CDXF::CDXFPolyline>(p);
        *again = p;
        ASSERT_EQ(again->vertices.size(), 3u);
    }
    // From here on the drawing is gone, so every value read below has to come from the copies
    // themselves.
    const auto& b = As<CDXF::CDXFBlock>(*block);
    EXPECT_EQ(b.m_Layer, QStringLiteral("INS"));
    ASSERT_EQ(b.entities.size(), 1u);
    const auto& p = As<CDXF::CDXFPolyline>(*b.entities[0]);
    EXPECT_EQ(p.m_Layer, QStringLiteral("P"));
    ASSERT_EQ(p.vertices.size(), 3u);
    EXPECT_EQ(p.vertices[1].x, 3.0);
    EXPECT_EQ(p.vertices[1].bulge, 0.5);
    EXPECT_EQ(p.vertices[2].y, 6.0);
    // The copy's vertex list grows on the heap like any other.
    auto grown = p.vertices;
    // The list grows from 3 to 1003 vertices, which forces it to move its storage. Index 2 must
    // still be the original last vertex with x = 5, and index 1002, the last one added, repeats
    // the first with x = 1.
    for (int i = 0; i < 1000; ++i)
        grown.push_back(p.vertices[0]);
    EXPECT_EQ(grown[2].x, 5.0);
    EXPECT_EQ(grown[1002].x, 1.0);
    EXPECT_EQ(As<CDXF::CDXFLine>(*line).x2, 3.0);
}

TEST_F(DxfReaderTest, BlockIsFoundByItsOwnDefinition)
{
    // Block A, defined first, inserts B: its INSERT carries the pair 2/"B" before B's
    // own definition. The insertion of B in the drawing must read B's circle, not
    // A's remaining entities.
    const QByteArray blocks = Block("A", Insert("B") + kLine) +
                              Block("B", Pairs({"0", "CIRCLE", "8", "0", "10", "0", "20", "0", "40", "1"}));
    ASSERT_EQ(Read(Drawing(Insert("B"), blocks)), 0);
    ASSERT_EQ(dxf.Entities().size(), 1u);
    const auto& b = As<CDXF::CDXFBlock>(*dxf.Entities()[0]);
    ASSERT_EQ(b.entities.size(), 1u);
    // Type 3 is the circle of B. A search that stopped at the first pair 2/"B" would land inside A
    // and find the line that follows the INSERT there, type 1.
    EXPECT_EQ(b.entities[0]->GetType(), 3);
}

TEST_F(DxfReaderTest, SelfInsertingBlocksEndWithAWarning)
{
    // A inserts itself twice; C and D insert each other. Each insertion keeps its
    // block's line and drops the insertion that closes the circle.
    const QByteArray blocks = Block("A", kLine + Insert("A") + Insert("A")) +
                              Block("C", kLine + Insert("D")) + Block("D", kLine + Insert("C"));
    // The two chains are told apart below. A keeps its line alone, as both of its insertions of
    // itself go. C keeps its line and the insertion of D, while D keeps its line and loses the
    // insertion of C, because C is still being read at that point. The shared warning bit is set
    // once for all of them.
    EXPECT_EQ(Read(Drawing(Insert("A") + Insert("C"), blocks)), CDXF::kWarnInsert);
    ASSERT_EQ(dxf.Entities().size(), 2u);
    const auto& a = As<CDXF::CDXFBlock>(*dxf.Entities()[0]);
    ASSERT_EQ(a.entities.size(), 1u);
    EXPECT_EQ(a.entities[0]->GetType(), 1);
    const auto& c = As<CDXF::CDXFBlock>(*dxf.Entities()[1]);
    ASSERT_EQ(c.entities.size(), 2u);
    const auto& d = As<CDXF::CDXFBlock>(*c.entities[1]);
    EXPECT_EQ(d.name, QStringLiteral("D"));
    ASSERT_EQ(d.entities.size(), 1u);
}

TEST_F(DxfReaderTest, DeepNestingEndsAtTheDepthLimit)
{
    // B0 inserts B1 inserts ... B19: no circle, but deeper than the limit.
    QByteArray blocks;
    // The blocks B0 to B19 form one straight chain. No name comes twice on it, so the check for
    // circles can't end the reading and only the limit on depth can.
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back("B" + std::to_string(i));
    for (int i = 0; i < 20; ++i)
        blocks += Block(
            names[static_cast<std::size_t>(i)].c_str(),
            kLine + (i + 1 < 20 ? Insert(names[static_cast<std::size_t>(i) + 1].c_str()) : QByteArray()));
    EXPECT_EQ(Read(Drawing(Insert("B0"), blocks)), CDXF::kWarnInsert);
    int depth = 0;
    const CDXF::CDXFObject* e = dxf.Entities()[0].get();
    // Each block holds its line at index 0 and the nested insertion, if kept, at index 1. The walk
    // follows index 1 and stops at the block that has the line only, whose own insertion was
    // dropped. That block is counted too, so the insertion of B0 in the drawing is depth 1.
    while (e != nullptr && e->GetType() == 6) {
        ++depth;
        const auto& b = As<CDXF::CDXFBlock>(*e);
        e = b.entities.size() > 1 ? b.entities[1].get() : nullptr;
    }
    EXPECT_EQ(depth, CDXF::kMaxBlockDepth);
}

TEST_F(DxfReaderTest, BlockKinds)
{
    // The flag 2 warns but keeps the insertion, so two entities remain. The flags 4, 16 and 32
    // drop it and leave the LINE behind it as the only entity.
    struct Case
    {
        const char* flags;
        short status;
        std::size_t entities;
    } cases[] = {{"0", 0, 2},
                 {"2", CDXF::kWarnAttributes, 2},
                 {"4", CDXF::kWarnExternalBlock, 1},
                 {"16", CDXF::kWarnExternalBlock, 1},
                 {"32", CDXF::kWarnExternalBlock, 1}};
    for (const Case& c : cases) {
        CDXF d;
        const QString path =
            WriteText(dir, QStringLiteral("b.dxf"), Drawing(Insert("B") + kLine, Block("B", kLine, c.flags)));
        EXPECT_EQ(d.ReadFile(path), c.status) << c.flags;
        EXPECT_EQ(d.Entities().size(), c.entities) << c.flags;
    }
    // Undefined block; block without usable entity; INSERT without BLOCKS section.
    CDXF undefined;
    // A name that the BLOCKS section doesn't define makes the whole drawing bad, although a good
    // LINE follows. Compare the last case below, where the section itself is absent and the
    // insertion is merely dropped with a warning.
    EXPECT_EQ(undefined.ReadFile(
                  WriteText(dir, QStringLiteral("u.dxf"), Drawing(Insert("Z") + kLine, Block("B", kLine)))),
              CDXF::kBadData);
    CDXF empty;
    EXPECT_EQ(
        empty.ReadFile(WriteText(dir, QStringLiteral("e.dxf"),
                                 Drawing(Insert("B") + kLine, Block("B", Pairs({"0", "TEXT", "8", "0"}))))),
        0);
    // The block has nothing the reader keeps, so its insertion is left out without a warning and
    // the LINE is the one entity.
    EXPECT_EQ(empty.Entities().size(), 1u);
    CDXF noBlocks;
    EXPECT_EQ(noBlocks.ReadFile(WriteText(dir, QStringLiteral("n.dxf"), Drawing(Insert("B") + kLine))),
              CDXF::kWarnInsert);
}

TEST_F(DxfReaderTest, BlocksAreFoundByTheBytesOfTheirNames)
{
    // Names in the ANSI code page, not UTF-8: "BLÖCK" in Windows-1252 and "ブロック" in
    // Shift-JIS, read under the English and the Japanese language. Last, two names that
    // are no Shift-JIS text (both read as "A?"): each insertion still finds its own block.
    struct RestoreLanguage
    {
        // The language is shared by the whole process and chooses the code page for names. The
        // destructor puts it back however the test ends, also when a failed ASSERT returns early,
        // so later tests don't depend on this one.
        int language = GetLanguageIndex();
        ~RestoreLanguage() { SetLanguageIndex(language); }
    } restore;
    const QByteArray circle = Pairs({"0", "CIRCLE", "8", "0", "10", "0", "20", "0", "40", "1"});
    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // "\xD6" directly before "CK" would swallow the C. The same goes for the b in the Japanese
    // name below.
    const char* const cp1252 = "BL\xD6"
                               "CK";
    const char* const shiftJis = "\x83u\x83\x8D\x83"
                                 "b\x83N";
    const QString umlaut = QString::fromUtf8("BL\xC3\x96"
                                             "CK");
    const QString katakana = QString::fromUtf8("\xE3\x83\x96\xE3\x83\xAD\xE3\x83\x83\xE3\x82\xAF");
    struct Case
    {
        int language;
        const char* name;
        QString text; // empty: not checked
    } cases[] = {{1, cp1252, umlaut}, {2, shiftJis, katakana}, {1, shiftJis, {}}};
    // OTHER is defined first in each drawing and holds a line, so taking the first block of the
    // section instead of comparing names would give type 1 and not the circle's 3. The third case
    // reads the Japanese bytes under the English code page: the text comes out wrong, but the
    // block must still be found.
    for (const Case& c : cases) {
        SetLanguageIndex(c.language);
        CDXF d;
        const QString path =
            WriteText(dir, QStringLiteral("ansi.dxf"),
                      Drawing(Insert(c.name), Block("OTHER", kLine) + Block(c.name, circle)));
        ASSERT_EQ(d.ReadFile(path), 0) << c.language;
        ASSERT_EQ(d.Entities().size(), 1u);
        const auto& block = As<CDXF::CDXFBlock>(*d.Entities()[0]);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(block.name, c.text);
        }
        ASSERT_EQ(block.entities.size(), 1u);
        EXPECT_EQ(block.entities[0]->GetType(), 3);
    }

    SetLanguageIndex(2);
    // The block with the byte FE is defined first. If names were compared after decoding, all
    // three insertions would match it and give circles.
    const QString path = WriteText(dir, QStringLiteral("alike.dxf"),
                                   Drawing(Insert("A\xFF") + Insert("A\xFE") + Insert("A\xFF"),
                                           Block("A\xFE", circle) + Block("A\xFF", kLine)));
    ASSERT_EQ(dxf.ReadFile(path), 0);
    ASSERT_EQ(dxf.Entities().size(), 3u);
    // The insertions name FF, FE, FF, and FF is the block with the line, hence line, circle, line.
    // Asking for FF again after FE also shows that an earlier lookup doesn't answer for a name
    // that merely reads alike.
    const int kinds[] = {1, 3, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& block = As<CDXF::CDXFBlock>(*dxf.Entities()[i]);
        EXPECT_EQ(block.name, QStringLiteral("A?"));
        ASSERT_EQ(block.entities.size(), 1u);
        EXPECT_EQ(block.entities[0]->GetType(), kinds[i]) << i;
    }
}

TEST_F(DxfReaderTest, LongLinesAreReadWhole)
{
    // A layer name of 100000 characters: the value is never cut into the next one.
    const QByteArray name(100000, 'N');
    // The name is added by hand between two runs of pairs, as the value that belongs to the code 8
    // at the end of the first run.
    QByteArray text = Pairs({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8"}) + name + "\r\n" +
                      Pairs({"10", "1", "20", "2", "11", "3", "21", "4", "0", "ENDSEC", "0", "EOF"});
    ASSERT_EQ(Read(text), 0);
    ASSERT_EQ(dxf.Entities().size(), 1u);
    EXPECT_EQ(dxf.Entities()[0]->m_Layer.size(), 100000);
    // A value cut at some buffer size would leave its rest to be read as the next code and shift
    // every pair after it. The right x1 shows that codes and values are still in step.
    EXPECT_EQ(As<CDXF::CDXFLine>(*dxf.Entities()[0]).x1, 1.0);
}

TEST_F(DxfReaderTest, LayerNamesInUtf8OrTheAnsiCodePage)
{
    // "Ébauche" in UTF-8, "Brûlé" in Windows-1252 (the English code page).
    struct RestoreLanguage
    {
        int language = GetLanguageIndex();
        ~RestoreLanguage() { SetLanguageIndex(language); }
    } restore;
    // Windows-1252 must be in force for the second name. The first shows that valid UTF-8 goes
    // before the code page: its bytes C3 89 would also be two characters of Windows-1252. The byte
    // FB can't occur in UTF-8, so the second name falls back to the code page.
    SetLanguageIndex(1);
    ASSERT_EQ(Read(Drawing(Pairs({"0",
                                  "LINE",
                                  "8",
                                  "\xC3\x89"
                                  "bauche",
                                  "10",
                                  "1",
                                  "20",
                                  "2",
                                  "11",
                                  "3",
                                  "21",
                                  "4",
                                  "0",
                                  "LINE",
                                  "8",
                                  "Br\xFBl\xE9",
                                  "10",
                                  "1",
                                  "20",
                                  "2",
                                  "11",
                                  "3",
                                  "21",
                                  "4"}))),
              0);
    EXPECT_EQ(dxf.Entities()[0]->m_Layer, QString::fromUtf8("\xC3\x89"
                                                            "bauche"));
    EXPECT_EQ(dxf.Entities()[1]->m_Layer, QString::fromUtf8("Br\xC3\xBBl\xC3\xA9"));
}

TEST_F(DxfReaderTest, LayerNamesInFirstSeenOrderThroughBlocks)
{
    const QByteArray blocks =
        Block("B", Pairs({"0", "LINE", "8", "INNER", "10", "1", "20", "2", "11", "3", "21", "4"}) + kLine);
    // The order expected is that of a walk into each block where it is inserted: FIRST, then the
    // insertion's own layer INS, then INNER and "0" from inside the block. The last LINE is on "0"
    // again and adds nothing.
    ASSERT_EQ(Read(Drawing(Pairs({"0", "LINE", "8", "FIRST", "10", "1", "20", "2", "11", "3", "21", "4"}) +
                               Insert("B", "INS") + kLine,
                           blocks)),
              0);
    // Starts with an entry that is no layer, to show that a successful call replaces the list and
    // doesn't append to it.
    QStringList names{QStringLiteral("stale")};
    ASSERT_TRUE(dxf.GetLayerNames(names));
    EXPECT_EQ(names, (QStringList{"FIRST", "INS", "INNER", "0"}));
    // A reader that has read nothing returns false and must leave the caller's list as it was.
    CDXF none;
    QStringList kept{QStringLiteral("kept")};
    EXPECT_FALSE(none.GetLayerNames(kept));
    EXPECT_EQ(kept, QStringList{QStringLiteral("kept")});
}

// Drawings made by the peer, R12 and R2000, with every entity kind the reader takes.
TEST_F(DxfReaderTest, ReadsEzdxfDrawings)
{
    const QString r2000 = dir.filePath(QStringLiteral("r2000.dxf"));
    const QString r12 = dir.filePath(QStringLiteral("r12.dxf"));
    // The script gets the two paths as its arguments and saves one drawing to each. The values it
    // uses, such as 1.5 and 2.25, are mostly exact in binary, so the comparisons below can ask for
    // equality after the way through text.
    ASSERT_TRUE(RunPeer(QStringLiteral(R"(
d = ezdxf.new('R2000')
d.layers.add('RED', color=1)
d.layers.add('OFF', color=3).off()
m = d.modelspace()
m.add_line((1.5, 2.25), (10, -3), dxfattribs={'layer': 'RED'})
m.add_arc((5, 5), 2.5, 30, 120, dxfattribs={'layer': 'OFF', 'color': 4})
m.add_circle((-4, 1), 1.25)
m.add_ellipse((1, 2), major_axis=(4, 0), ratio=0.5)
m.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, 0), (10, 10, 0, 0, 0)], format='xyseb', close=True)
m.add_spline([(0, 0), (1, 1), (2, 0), (3, 1)])
b = d.blocks.new('PART', base_point=(1, 1))
b.add_line((1, 1), (3, 1))
b.add_circle((2, 2), 0.5, dxfattribs={'layer': 'RED'})
m.add_blockref('PART', (20, 30), dxfattribs={'layer': 'OFF'})
d.saveas(sys.argv[1])
r = ezdxf.new('R12')
mm = r.modelspace()
mm.add_line((0, 0), (1, 1))
mm.add_arc((0, 0), 2, 350, 10)
mm.add_circle((3, 3), 1)
mm.add_polyline2d([(0, 0), (4, 0), (4, 4)], close=True)
rb = r.blocks.new('R')
rb.add_line((0, 0), (0, 5))
mm.add_blockref('R', (7, 8))
r.saveas(sys.argv[2])
)"),
                        {r2000, r12})
                    .ok);

    // The script adds seven entities to the R2000 drawing. The spline is dropped with its warning,
    // so six are left in the order in which they were added, and the block insertion is at index
    // 5.
    ASSERT_EQ(dxf.ReadFile(r2000), CDXF::kWarnSpline);
    EXPECT_EQ(dxf.LayerTable().value(QStringLiteral("RED")), 1);
    // The layer was switched off after it was given colour 3. That state must not change the
    // colour in the table, just as with the -5 in the layer table test.
    EXPECT_EQ(dxf.LayerTable().value(QStringLiteral("OFF")), 3);
    const auto& e = dxf.Entities();
    ASSERT_EQ(e.size(), 6u);
    const auto& line = As<CDXF::CDXFLine>(*e[0]);
    EXPECT_EQ(line.m_Layer, QStringLiteral("RED"));
    // The script gives this line no colour of its own, and 256 is the DXF value for a colour taken
    // from the layer. The arc below has its own 4, which is kept although its layer has 3.
    EXPECT_EQ(line.m_Colour, 256);
    EXPECT_EQ(line.x1, 1.5);
    EXPECT_EQ(line.y1, 2.25);
    EXPECT_EQ(line.x2, 10.0);
    EXPECT_EQ(line.y2, -3.0);
    const auto& arc = As<CDXF::CDXFArc>(*e[1]);
    EXPECT_EQ(arc.m_Colour, 4);
    EXPECT_EQ(arc.radius, 2.5);
    EXPECT_EQ(arc.start, 30.0);
    EXPECT_EQ(arc.end, 120.0);
    EXPECT_EQ(As<CDXF::CDXFCircle>(*e[2]).radius, 1.25);
    const auto& ellipse = As<CDXF::CDXFEllipse>(*e[3]);
    EXPECT_EQ(ellipse.cx, 1.0);
    EXPECT_EQ(ellipse.majorX, 4.0);
    EXPECT_EQ(ellipse.ratio, 0.5);
    EXPECT_EQ(ellipse.start, 0.0);
    // The end parameter is a full turn, which has no exact decimal form, so it is compared with a
    // tolerance, unlike the other values.
    EXPECT_NEAR(ellipse.end, 2.0 * M_PI, 1e-9);
    const auto& poly = As<CDXF::CDXFPolyline>(*e[4]);
    EXPECT_EQ(poly.closed, 1);
    ASSERT_EQ(poly.vertices.size(), 3u);
    EXPECT_EQ(poly.vertices[0].bulge, 0.5);
    // In the format 'xyseb' the bulge is the fifth number, and only the first vertex has one that
    // isn't zero. The others must come out as kPlain.
    EXPECT_EQ(poly.vertices[0].flag, CDXF::CDXFVertex::kBulge);
    EXPECT_EQ(poly.vertices[1].flag, CDXF::CDXFVertex::kPlain);
    const auto& block = As<CDXF::CDXFBlock>(*e[5]);
    EXPECT_EQ(block.name, QStringLiteral("PART"));
    EXPECT_EQ(block.x, 20.0);
    EXPECT_EQ(block.y, 30.0);
    EXPECT_EQ(block.baseX, 1.0);
    ASSERT_EQ(block.entities.size(), 2u);
    EXPECT_EQ(block.entities[1]->m_Layer, QStringLiteral("RED"));

    CDXF old;
    ASSERT_EQ(old.ReadFile(r12), 0);
    ASSERT_EQ(old.Entities().size(), 5u);
    // The R12 polyline is written as POLYLINE with VERTEX entities, the one in R2000 as
    // LWPOLYLINE. Both become the same type 5, so code that uses the entities needs no second
    // case.
    const int kinds[] = {1, 2, 3, 5, 6};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(old.Entities()[static_cast<std::size_t>(i)]->GetType(), kinds[i]);
    const auto& r12poly = As<CDXF::CDXFPolyline>(*old.Entities()[3]);
    EXPECT_EQ(r12poly.closed, 1);
    ASSERT_EQ(r12poly.vertices.size(), 3u);
    EXPECT_EQ(r12poly.vertices[1].x, 4.0);
}

TEST_F(DxfReaderTest, ReadsEzdxfSelfInsertingBlocks)
{
    const QString path = dir.filePath(QStringLiteral("self.dxf"));
    ASSERT_TRUE(RunPeer(QStringLiteral(R"(
d = ezdxf.new('R2000')
a = d.blocks.new('A')
a.add_line((0, 0), (1, 1))
a.add_blockref('A', (1, 0))
m = d.modelspace()
m.add_blockref('A', (5, 5))
d.saveas(sys.argv[1])
)"),
                        {path})
                    .ok);
    // The insertion in the drawing is kept with the block's line, and only the one inside the
    // block that leads back to it is dropped, as with the texts written by hand above.
    EXPECT_EQ(dxf.ReadFile(path), CDXF::kWarnInsert);
    EXPECT_EQ(dxf.Entities().size(), 1u);
}

} // namespace

TEST_F(DxfReaderTest, NumbersAreReadAsTheCRuntimeReadsThem)
{
    // One leading '+' is dropped, then the leading decimal number is read: expected
    // values as Python's float() rounds that number (correctly), 0 for none, for a
    // value that is not finite or out of range.
    struct Case
    {
        // Some cases show where reading stops: "12abc" gives 12, "1e" gives 1 because the exponent
        // has no digits, and "0x10" gives 0 because the x ends the number. "+-5" is -5 once the
        // plus is dropped, but "++5" still begins with a plus and gives 0. 9007199254740993 is
        // 2^53 + 1, halfway between two doubles, and goes to the even one, 2^53.
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5},
        {"+1.5", 1.5},
        {"  2.25\t", 2.25},
        {"-0.0", -0.0},
        {"0.1", 0x1.999999999999ap-4},
        {"-3.4", -0x1.b333333333333p+1},
        {"0.39999999999999997", 0x1.9999999999999p-2},
        {"0.30000000000000004", 0x1.3333333333334p-2},
        {"9007199254740992", 0x1p+53},
        {"9007199254740993", 0x1p+53},
        {"900719925474099.3", 0x1.999999999999ap+49},
        {"123456789012345678901234", 0x1.a249b1f10a06dp+76},
        {"0.0000000000000000000001", 0x1.e392010175ee6p-74},
        {"0.00000000000000000000001", 0x1.82db34012b251p-77},
        {"00000000000000000000000000012.5", 12.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"1E2", 100.0},
        {"2.5e-3", 0x1.47ae147ae147bp-9},
        {"12abc", 12.0},
        {"1.2.3", 0x1.3333333333333p+0},
        {"1e", 1.0},
        {"0x10", 0.0},
        {"1e400", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"-", 0.0},
        {"+-5", -5.0},
        {"++5", 0.0},
        {".", 0.0},
        {"", 0.0},
    };
    // All texts go into one drawing, each as the x1 of its own LINE, so entity i belongs to case
    // i. The size check before the loop makes sure that no odd text made the reader lose or add an
    // entity.
    QByteArray entities;
    for (const Case& c : cases)
        entities += Pairs({"0", "LINE", "8", "0", "10", c.text, "20", "0", "11", "0", "21", "0"});
    ASSERT_EQ(Read(Drawing(entities)), 0);
    ASSERT_EQ(dxf.Entities().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const double x = As<CDXF::CDXFLine>(*dxf.Entities()[i]).x1;
        EXPECT_EQ(x, cases[i].value) << '"' << cases[i].text << '"';
        // Equality can't tell -0.0 from 0.0, so the sign is compared separately. It matters for
        // "-0.0", which keeps its minus, and for "-", which has no number and must give a positive
        // zero.
        EXPECT_EQ(std::signbit(x), std::signbit(cases[i].value)) << '"' << cases[i].text << '"';
    }
}

TEST_F(DxfReaderTest, GroupCodesAreReadAsTheCRuntimeReadsThem)
{
    // A code is the line's leading integer (sign, digits, saturated to an int) kept to
    // 16 bits. The case's code comes where the last required code of a LINE, 21, is
    // due: read as 21 it ends the line with y2 = 7, otherwise the later 21 gives 4.
    struct Case
    {
        // 65557 is 65536 + 21 and -65515 is -65536 + 21, so the low 16 bits of both are 21.
        // 4294967317 is 2^32 + 21 and 2147483669 is 2^31 + 21: wrapped they would also give 21,
        // but they are saturated to the largest int first, whose low 16 bits are all ones. Leading
        // zeros don't count towards that overflow.
        const char* code;
        bool is21;
    } cases[] = {
        {"21", true},          {"  21", true},
        {" \t21 \t", true},    {"+21", true},
        {"0021", true},        {"21abc", true},
        {"65557", true},       {"-65515", true},
        {"00000000021", true}, {"000000000065557", true},
        {"-21", false},        {"+ 21", false},
        {"4294967317", false}, {"2147483669", false},
        {"", false},           {"x21", false},
    };
    QByteArray entities;
    // When the code under test ends the line, the pair 21/4 is left over between two entities. It
    // must be passed over without effect, or the number of entities checked below would be wrong.
    for (const Case& c : cases)
        entities += Pairs({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "3", c.code, "7", "21", "4"});
    ASSERT_EQ(Read(Drawing(entities)), 0);
    ASSERT_EQ(dxf.Entities().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(As<CDXF::CDXFLine>(*dxf.Entities()[i]).y2, cases[i].is21 ? 7.0 : 4.0)
            << '"' << cases[i].code << '"';
    }
}

TEST_F(DxfReaderTest, PairsAreReadAlikeWhereverTheirLinesFall)
{
    // A comment of every length before a line, so that each of its pairs begins at every
    // place relative to any block of bytes the reader looks at together, with either
    // line end, and with the last line ending the file with or without its newline.
    for (const char* newline : {"\n", "\r\n"}) {
        // The 71 lengths in a row move the pairs through every offset of any block of up to 71
        // bytes. Length 0 also gives a comment whose value is an empty line.
        for (int pad = 0; pad <= 70; ++pad) {
            for (const bool lastNewline : {true, false}) {
                QByteArray text;
                auto add = [&](std::initializer_list<const char*> items) {
                    for (const char* item : items)
                        text += QByteArray(item) + newline;
                };
                add({"0", "SECTION", "2", "ENTITIES", "999"});
                text += QByteArray(pad, 'c') + newline;
                // The coordinates are exact in binary, so they can be compared for equality. They
                // differ in sign and length, so a value cut or joined at the edge of a block would
                // change the result.
                add({"0", "LINE", "8", "L", "10", "1.25", "20", "-2", "11", "300000.125", "21", "4", "0",
                     "ENDSEC"});
                // The last code is written with leading spaces, and the final newline is optional:
                // without it the value EOF ends with the text itself and must still be accepted.
                text += QByteArray("  0") + newline + "EOF" + (lastNewline ? newline : "");
                CDXF d;
                ASSERT_EQ(d.ReadBytes(text.toStdString()), 0) << pad;
                ASSERT_EQ(d.Entities().size(), 1u) << pad;
                const auto& line = As<CDXF::CDXFLine>(*d.Entities()[0]);
                EXPECT_EQ(line.m_Layer, QStringLiteral("L")) << pad;
                EXPECT_EQ(line.x1, 1.25) << pad;
                EXPECT_EQ(line.y1, -2.0) << pad;
                EXPECT_EQ(line.x2, 300000.125) << pad;
                EXPECT_EQ(line.y2, 4.0) << pad;
                // The same text cut inside its last pair has no "EOF" and is bad.
                text.chop(lastNewline ? 4 + static_cast<int>(std::strlen(newline)) : 4);
                // Besides any final newline, four characters are cut: the three of "EOF" and the
                // "\n" before them. The text then ends in its last code, with a lone "\r" behind
                // it for the longer line end, and that code has no value.
                CDXF cut;
                EXPECT_EQ(cut.ReadBytes(text.toStdString()), CDXF::kBadData) << pad;
            }
        }
    }
}
