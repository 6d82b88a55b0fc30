// What a drawing costs to hold: counts that claim more than the file could hold are
// refused, nothing dropped or outgrown stays in the drawing's storage, insertions stop
// once their copies outgrow the file, and under the address sanitizer the storage's
// unused bytes are poisoned.
#include "DxfTesting.h"

#include "platform/AddressSanitizer.h"
#include "platform/DC.h"

#include <QImage>

#include <functional>

using namespace dxftesting;

// Named, as the test programs are built as one unit per several files.
namespace dxfstorage {

const QByteArray kLine = Pairs({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "3", "21", "4"});

QByteArray Entities(const QByteArray& entities, const QByteArray& blocks = {})
{
    QByteArray out;
    if (!blocks.isEmpty())
        out += Pairs({"0", "SECTION", "2", "BLOCKS"}) + blocks + Pairs({"0", "ENDSEC"});
    return out + Pairs({"0", "SECTION", "2", "ENTITIES"}) + entities + Pairs({"0", "ENDSEC", "0", "EOF"});
}

// A light-weight polyline announcing `count` vertices and giving `present`, at (i, i + 1).
QByteArray Announced(const char* count, int present)
{
    QByteArray out = Pairs({"0", "LWPOLYLINE", "8", "0", "90", count});
    for (int i = 0; i < present; ++i)
        out += "10\r\n" + QByteArray::number(i) + "\r\n20\r\n" + QByteArray::number(i + 1) + "\r\n";
    return out;
}

QByteArray OldPolyline(int vertices)
{
    QByteArray out = Pairs({"0", "POLYLINE", "8", "0", "66", "1", "70", "0"});
    for (int i = 0; i < vertices; ++i)
        out += "0\r\nVERTEX\r\n8\r\n0\r\n10\r\n" + QByteArray::number(i) + "\r\n20\r\n" +
               QByteArray::number(i % 7) + "\r\n";
    return out + Pairs({"0", "SEQEND"});
}

class DxfStorage : public ::testing::Test
{
protected:
    short Read(const QByteArray& text) { return dxf.ReadFile(WriteText(dir, QStringLiteral("d.dxf"), text)); }
    const CDXF::CDXFPolyline& Polyline(std::size_t i) const
    {
        return As<CDXF::CDXFPolyline>(*dxf.Entities()[i]);
    }
    QTemporaryDir dir;
    CDXF dxf;
};

// A count the file cannot back is made up at (0, 0) while the vertices made up across
// the drawing stay within the file's size in vertices (32 bytes each) and 4096 more;
// past that the drawing is refused as out of memory, however the claims are spread.
TEST_F(DxfStorage, CountsClaimingMoreThanTheFileAreRefused)
{
    struct Case
    {
        const char* what;
        int polylines;
        const char* count;
        int present;
        short status;
    } cases[] = {
        // 2,000 made up in a file of some 50 KB: kept, each polyline of three vertices.
        {"a few short counts", 1'000, "3", 1, 0},
        // 27,000 made up in some 120 KB.
        {"many short counts", 3'000, "10", 1, CDXF::kOutOfMemory},
        // The first alone would make up every pair after it, some 25,000.
        {"counts of two thousand million", 5'000, "2000000000", 1, CDXF::kOutOfMemory},
        // The largest int: the same.
        {"counts of the largest int", 5'000, "2147483647", 1, CDXF::kOutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray one = Announced(c.count, c.present);
        ASSERT_EQ(Read(Entities(one.repeated(c.polylines) + kLine)), c.status);
        if (c.status < 0)
            continue;
        ASSERT_EQ(dxf.Entities().size(), static_cast<std::size_t>(c.polylines) + 1);
        for (int i = 0; i < c.polylines; ++i) {
            const auto& p = Polyline(static_cast<std::size_t>(i));
            ASSERT_EQ(p.vertices.size(), 3u);
            EXPECT_EQ(p.vertices[0].y, 1.0);
            EXPECT_EQ(p.vertices[2].x, 0.0);
            EXPECT_EQ(p.vertices[2].y, 0.0);
        }
    }
}

// The open dialog's picture reads the same way: a refused drawing draws nothing, at
// once.
TEST_F(DxfStorage, PictureOfADrawingWhoseCountsLieIsNotDrawn)
{
    const QString path = WriteText(dir, QStringLiteral("lie.dxf"),
                                   Entities(Announced("2000000000", 1).repeated(5'000) + kLine));
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(image);
        EXPECT_EQ(CDXF::DrawPreview(path, &dc, 0, 0, 16, 16), 0);
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

// An entity goes into the storage only when it is kept: insertions that are refused or
// give nothing and polylines dropped (for a width, as spline-fit, for having no vertex)
// take at most the room the drawing's list keeps for each entity that could be kept (a
// pointer, for an insertion only where there are blocks), beside the one line kept.
TEST_F(DxfStorage, WhatIsDroppedTakesNoStorage)
{
    const QByteArray insert = Pairs({"0", "INSERT", "8", "0", "2", "B", "10", "10", "20", "20"});
    auto block = [](const char* flags, const QByteArray& entities) {
        return Pairs({"0", "BLOCK", "8", "0", "2", "B", "70", flags, "10", "0", "20", "0"}) + entities +
               Pairs({"0", "ENDBLK"});
    };
    const QByteArray text = Pairs({"0", "TEXT", "8", "0", "1", "T"});
    const QByteArray wide = Announced("41", 40) + Pairs({"10", "1", "20", "1", "40", "0.5"});
    const QByteArray splineFit =
        Pairs({"0", "POLYLINE", "8", "0", "70", "4", "0", "VERTEX", "10", "1", "20", "1", "0", "SEQEND"});
    struct Case
    {
        const char* what;
        QByteArray text;
        short status;
        int starts; // entities that could have been kept
    } cases[] = {
        {"insertions without blocks", Entities(insert.repeated(10'000) + kLine), CDXF::kWarnInsert, 0},
        {"insertions of an external block", Entities(insert.repeated(10'000) + kLine, block("4", kLine)),
         CDXF::kWarnExternalBlock, 10'000},
        {"insertions of a block of nothing usable",
         Entities(insert.repeated(10'000) + kLine, block("0", text)), 0, 10'000},
        {"polylines with a width", Entities(wide.repeated(1'000) + kLine), CDXF::kWarnPolyline, 1'000},
        {"spline-fit polylines", Entities(splineFit.repeated(1'000) + kLine), CDXF::kWarnSpline, 1'000},
        {"polylines without a vertex",
         Entities(Pairs({"0", "LWPOLYLINE", "8", "0", "90", "4"}).repeated(1'000) + kLine), 0, 1'000},
    };
    CDXF one;
    ASSERT_EQ(one.ReadFile(WriteText(dir, QStringLiteral("one.dxf"), Entities(kLine))), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Read(c.text), c.status);
        ASSERT_EQ(dxf.Entities().size(), 1u);
        EXPECT_EQ(dxf.Entities()[0]->GetType(), 1);
        EXPECT_LE(dxf.StorageBytes(), one.StorageBytes() + c.starts * sizeof(CDXF::CDXFObjectPtr));
    }
}

// A vertex list takes its vertices' room and no more: each list is stored at its exact
// size once read whole, so no outgrown copy of it stays; a list of more than 8 MiB is
// not copied but handed to its polyline as read.
TEST_F(DxfStorage, VertexListsTakeTheirOwnSize)
{
    ASSERT_EQ(Read(Entities(OldPolyline(40).repeated(1'000))), 0);
    ASSERT_EQ(dxf.Entities().size(), 1'000u);
    for (std::size_t i = 0; i < 1'000; ++i) {
        ASSERT_EQ(Polyline(i).vertices.size(), 40u);
        EXPECT_EQ(Polyline(i).vertices.capacity(), 40u);
    }
    // The vertices and, for each polyline, its entity and its place in the drawing's
    // list: far less than 512 bytes.
    EXPECT_GE(dxf.StorageBytes(), 1'000u * 40 * sizeof(CDXF::CDXFVertex));
    EXPECT_LE(dxf.StorageBytes(), 1'000u * (40 * sizeof(CDXF::CDXFVertex) + 512));

    ASSERT_EQ(Read(Entities(OldPolyline(100'000))), 0);
    const auto& p = Polyline(0);
    ASSERT_EQ(p.vertices.size(), 100'000u);
    EXPECT_EQ(p.vertices[99'999].x, 99'999.0);
    EXPECT_EQ(p.vertices[99'999].y, 4.0); // 99,999 = 7 x 14,285 + 4
    EXPECT_EQ(p.vertices.capacity(), 100'000u);
    EXPECT_GE(dxf.StorageBytes(), 100'000u * sizeof(CDXF::CDXFVertex));
    EXPECT_LE(dxf.StorageBytes(), 100'000u * sizeof(CDXF::CDXFVertex) + 512);

    ASSERT_EQ(Read(Entities(Announced("300000", 300'000))), 0);
    const auto& q = Polyline(0);
    ASSERT_EQ(q.vertices.size(), 300'000u);
    EXPECT_EQ(q.vertices[299'999].x, 299'999.0);
    EXPECT_EQ(q.vertices[299'999].y, 300'000.0);
    EXPECT_LE(dxf.StorageBytes(), 512u);
}

// Each insertion reads its block again, so a block of many vertices makes copies far
// beyond its file: insertions stop (warning 16) once their copies take more than 32 MiB
// here (four times the file being less). Each copy of a block of 10,000 vertices takes
// some 320,300 bytes: 104 of them take less than 32 MiB, so a 105th is read, and none
// after it.
TEST_F(DxfStorage, InsertionsStopOnceTheirCopiesOutgrowTheBound)
{
    const QByteArray block = Pairs({"0", "BLOCK", "8", "0", "2", "B", "70", "0", "10", "0", "20", "0"}) +
                             Announced("10000", 10'000) + Pairs({"0", "ENDBLK"});
    const QByteArray insert = Pairs({"0", "INSERT", "8", "0", "2", "B", "10", "10", "20", "20"});
    ASSERT_EQ(Read(Entities(insert.repeated(1'000), block)), CDXF::kWarnInsert);
    ASSERT_EQ(dxf.Entities().size(), 105u);
    const auto& copy = As<CDXF::CDXFBlock>(*dxf.Entities().back());
    ASSERT_EQ(copy.entities.size(), 1u);
    EXPECT_EQ(As<CDXF::CDXFPolyline>(*copy.entities[0]).vertices.size(), 10'000u);
}

// Under the address sanitizer a stored entity and its vertices are fenced by poisoned
// bytes, and once the drawing is read anew its old entities' bytes are poisoned too.
TEST_F(DxfStorage, StoredEntitiesAreFencedUnderTheSanitizer)
{
#ifndef QV_ADDRESS_SANITIZER
    GTEST_SKIP() << "only the address sanitizer sees poisoned bytes";
#else
    ASSERT_EQ(Read(Entities(kLine + Announced("3", 3))), 0);
    const auto* line = reinterpret_cast<const char*>(&As<CDXF::CDXFLine>(*dxf.Entities()[0]));
    const auto& vertices = Polyline(1).vertices;
    const auto* last = reinterpret_cast<const char*>(vertices.data() + vertices.size());
    EXPECT_EQ(__asan_region_is_poisoned(const_cast<char*>(line), sizeof(CDXF::CDXFLine)), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(line + sizeof(CDXF::CDXFLine)));
    EXPECT_FALSE(__asan_address_is_poisoned(last - 1));
    EXPECT_TRUE(__asan_address_is_poisoned(last));
    ASSERT_EQ(Read(Entities(kLine)), 0);
    EXPECT_TRUE(__asan_address_is_poisoned(line));
    EXPECT_TRUE(__asan_address_is_poisoned(last - 1));
#endif
}

} // namespace dxfstorage
