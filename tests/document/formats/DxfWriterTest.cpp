#include "DxfTesting.h"

#include "platform/FileAccess.h"
#include "support/FileSizeLimit.h"
#include "support/SmallMedium.h"

#include <QDir>
#include <QFileInfo>

using namespace dxftesting;

namespace {

CNeedlePoint P(int x, int y, int kind = kNeedleStitch)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    return p;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The peer's view of a drawing: the extents, then one line per entity with its
// kind, layer and vertices.
const QString kDescribe = QStringLiteral(R"(
d = ezdxf.readfile(sys.argv[1])
h = d.header
print('EXT %.4f %.4f %.4f %.4f' % (h['$EXTMIN'][0], h['$EXTMIN'][1], h['$EXTMAX'][0], h['$EXTMAX'][1]))
print('LIM %.4f %.4f %.4f %.4f' % (h['$LIMMIN'][0], h['$LIMMIN'][1], h['$LIMMAX'][0], h['$LIMMAX'][1]))
for e in d.modelspace():
    pts = ' '.join('%.4f,%.4f' % (v.dxf.location[0], v.dxf.location[1]) for v in e.vertices)
    print(e.dxftype(), e.dxf.layer, len(e.vertices), pts)
)");

class DxfWriterTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("out.dxf"));
};

TEST_F(DxfWriterTest, EzdxfReadsRunsBetweenFeeds)
{
    // A feed and three stitches; a stitch connection into the next outline keeps one
    // run; a lone feed draws nothing; then a feed and one stitch.
    const CNeedlePointArray points = {
        P(0, 0, kNeedleFeed),      P(800, -400), P(800, 0), P(1600, 0), P(1600, 400, kNeedleFeed),
        P(-800, 400, kNeedleFeed), P(-800, 800)};
    CDXF dxf;
    ASSERT_EQ(dxf.WriteFile(path, 0.0125, points, true), 0);
    const PythonResult peer = RunPeer(kDescribe, {path});
    ASSERT_TRUE(peer.ok);
    const QStringList lines = peer.out.split(QLatin1Char('\n'));
    EXPECT_EQ(lines, (QStringList{
                         "EXT -10.0000 -10.0000 20.0000 5.0000",
                         "LIM -11.2500 -11.2500 21.2500 6.2500",
                         "POLYLINE 0 4 0.0000,0.0000 10.0000,5.0000 10.0000,0.0000 20.0000,0.0000",
                         "POLYLINE 0 2 -10.0000,-5.0000 -10.0000,-10.0000",
                     }));
}

TEST_F(DxfWriterTest, ValuesAndExtentsAsWritten)
{
    const CNeedlePointArray points = {P(-1000, -500, kNeedleFeed), P(1000, 500), P(800, -400)};
    CDXF dxf;
    ASSERT_EQ(dxf.WriteFile(path, 0.0125, points, true), 0);
    const QByteArray text = ReadAll(path);
    EXPECT_TRUE(text.startsWith(
        "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$EXTMIN\r\n10\r\n-12.500000\r\n20\r\n-6.250000\r\n"
        "30\r\n0.0\r\n9\r\n$EXTMAX\r\n10\r\n12.500000\r\n20\r\n6.250000\r\n"));
    EXPECT_TRUE(text.contains("0\r\nVERTEX\r\n8\r\n0\r\n10\r\n10.000000\r\n20\r\n5.000000\r\n30\r\n0.0\r\n"));
    EXPECT_TRUE(
        text.contains("0\r\nPOLYLINE\r\n8\r\n0\r\n66\r\n1\r\n10\r\n0.0\r\n20\r\n0.0\r\n30\r\n0.0\r\n"));
    EXPECT_TRUE(text.endsWith("0\r\nSEQEND\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n"));

    // Our own reader takes it back as one polyline of three vertices.
    CDXF back;
    ASSERT_EQ(back.ReadFile(path), 0);
    ASSERT_EQ(back.Entities().size(), 1u);
    EXPECT_EQ(As<CDXF::CDXFPolyline>(*back.Entities()[0]).vertices.size(), 3u);
}

TEST_F(DxfWriterTest, TooFewPointsWriteNothing)
{
    CDXF dxf;
    EXPECT_EQ(dxf.WriteFile(path, 0.0125, {}, true), CDXF::kWarnNoStitches);
    EXPECT_EQ(dxf.WriteFile(path, 0.0125, {P(1, 1)}, true), CDXF::kWarnNoStitches);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(DxfWriterTest, SaveIsAtomicAndRefusesLinks)
{
    const CNeedlePointArray points = {P(0, 0, kNeedleFeed), P(80, 0)};
    CDXF dxf;
    // A folder that does not exist: nothing is created.
    EXPECT_EQ(dxf.WriteFile(dir.filePath(QStringLiteral("no/such.dxf")), 0.0125, points, true),
              CDXF::kCannotOpen);

    // A link at the target is refused and its target kept.
    const QString victim = WriteText(dir, QStringLiteral("victim.txt"), "keep");
    const QString link = dir.filePath(QStringLiteral("link.dxf"));
    ASSERT_TRUE(QFile::link(victim, link));
    EXPECT_EQ(dxf.WriteFile(link, 0.0125, points, true), CDXF::kCannotOpen);
    EXPECT_EQ(ReadAll(victim), QByteArray("keep"));

    // An existing drawing is replaced whole, and no temporary file is left.
    WriteText(dir, QStringLiteral("out.dxf"), "old");
    ASSERT_EQ(dxf.WriteFile(path, 0.0125, points, true), 0);
    EXPECT_TRUE(ReadAll(path).startsWith("0\r\nSECTION"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);

    // A write that stops half way reports it and keeps the old drawing.
    const QByteArray before = ReadAll(path);
    {
        platform::ScopedSaveFailure failure(platform::SaveFailure::HalfWritten);
        EXPECT_EQ(dxf.WriteFile(path, 0.0125, {P(0, 0, kNeedleFeed), P(160, 0)}, true), CDXF::kCannotWrite);
    }
    EXPECT_EQ(ReadAll(path), before);
}

// A drawing of many blocks of text (60,000 points, some 4 MB, in blocks of 1 MiB) is
// written whole, as one of a few points is; a file-size limit that stops it part way, and
// a folder that takes no file, keep the old drawing and leave no other file.
TEST_F(DxfWriterTest, ADrawingOfManyBlocksIsWrittenWholeOrNotAtAll)
{
    CNeedlePointArray points;
    for (int i = 0; i < 60000; ++i)
        points.push_back(
            P((i % 600) * 40 - 12000, (i / 600) * 40 - 2000, i % 1000 == 0 ? kNeedleFeed : kNeedleStitch));
    CDXF dxf;
    ASSERT_EQ(dxf.WriteFile(path, 0.0125, points, true), 0);
    const QByteArray whole = ReadAll(path);
    EXPECT_GT(whole.size(), 3 << 20);
    EXPECT_TRUE(whole.endsWith("0\r\nEOF\r\n"));
    EXPECT_EQ(whole.count("VERTEX\r\n"), 60000);
    EXPECT_EQ(whole.count("SEQEND\r\n"), 60);

    WriteText(dir, QStringLiteral("out.dxf"), "old");
    EXPECT_FALSE(RunUnderFileSizeLimit(2 << 20, [&] {
        CDXF limited;
        return limited.WriteFile(path, 0.0125, points, true) == 0;
    }));
    EXPECT_EQ(ReadAll(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.dxf")});

    // A folder on a medium that was made read-only, where even root writes nothing.
    const QString medium = dir.filePath(QStringLiteral("medium"));
    ASSERT_TRUE(QDir().mkpath(medium));
    const std::optional<bool> kept = RunOnSmallMedium(medium, 16 << 20, [&] {
        const QString target = medium + QStringLiteral("/old.dxf");
        QFile old(target);
        if (!old.open(QIODevice::WriteOnly) || old.write("old") != 3)
            return false;
        old.close();
        if (!MakeMediumReadOnly(medium))
            return false;
        CDXF refused;
        return refused.WriteFile(target, 0.0125, points, true) == CDXF::kCannotOpen &&
               ReadAll(target) == QByteArray("old") && QDir(medium).entryList(QDir::Files).size() == 1;
    });
    if (kept) {
        EXPECT_TRUE(*kept);
    }
}

TEST_F(DxfWriterTest, InchesDivideByTheFactor)
{
    CDXF dxf;
    ASSERT_EQ(dxf.WriteFile(path, 0.0254, {P(0, 0, kNeedleFeed), P(1000, -2000)}, false), 0);
    EXPECT_TRUE(ReadAll(path).contains("10\r\n1.000000\r\n20\r\n2.000000\r\n30\r\n0.0\r\n0\r\nSEQEND"));
}

} // namespace
