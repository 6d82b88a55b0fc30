// A design file read apart from any document (ReadEmbDesign, the Open dialog's read of a
// design without a stored picture) against the document's own open with the question
// answered No: the same status, outlines and picture, and no box; and its stop.
#include "DocumentTestSupport.h"
#include "EmbTestFiles.h"
#include "document/QV518KDoc.h"
#include "document/formats/EmbDesign.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Golden(const QString& name)
{
    QFile file(QStringLiteral(QV_TEST_DATA_DIR "/emb/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

CNeedlePointArray Zigzag(int count, int colours)
{
    CNeedlePointArray points(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CNeedlePoint& p = points[static_cast<std::size_t>(i)];
        p.x = -9000 + (i * 37) % 18000;
        p.y = (i % 2 == 0 ? -3000 : 3000) + (i / 50) * 11 % 4000;
        p.m_Color = static_cast<WORD>(1 + (i * colours / count));
        p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
    }
    return points;
}

// A design written by the editor's writer: outlines drawn from punch points with their
// stitches, and a stitch-only outline in three colour runs.
std::vector<std::uint8_t> WrittenDesign()
{
    std::vector<COutline> outlines(3);
    CPunchPoint a, b, c;
    a.Set(-8000, -8000, PP_START);
    b.Set(8000, -6000, PP_LINE);
    c.Set(0, 9000, PP_LINE);
    outlines[0].m_PunchPoints = {a, b, c};
    outlines[0].m_EndIndex = 2;
    outlines[0].m_Color = 2;
    outlines[0].m_NeedlePoints = Zigzag(200, 1);
    outlines[1].m_Kind = COutline::kKindCircle;
    CPunchPoint centre, edge;
    centre.Set(3000, 3000, PP_CIRCLE_CENTRE);
    edge.Set(5000, 3000, PP_CIRCLE_CENTRE);
    outlines[1].m_PunchPoints = {centre, edge};
    outlines[1].m_Color = 5;
    outlines[2].m_DataType = COutline::kDataStitchOnly;
    outlines[2].m_NeedlePoints = Zigzag(3000, 3);
    EmbWriteInput input;
    for (COutline& o : outlines) {
        o.UpdateGeometry();
        input.outlines.push_back(&o);
    }
    return BuildEmbFile(input);
}

struct Read
{
    short status = 0;
    CQV518KDoc doc;
};

QImage Picture(const std::function<void(CDC&)>& draw)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    CDC dc(image);
    draw(dc);
    return image;
}

} // namespace

// Every design, sound or damaged: the golden designs, an editor's design, records of
// several shapes with stitches and without, each cut short at several lengths. The
// document asks about several shapes with stitches (answered No); the read apart never
// asks and makes what the document made.
TEST(EmbDesignRead, ReadsEveryDesignAsTheOpenDoesWithTheStoredStitchesAndNeverAsks)
{
    CColorArray palette(kEmbPaletteSize, 0);
    for (int i = 0; i < kEmbPaletteSize; ++i)
        palette[static_cast<std::size_t>(i)] = RGB(i * 15, 200 - i * 11, (i * 53) % 256);
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    for (const QString& folder : {QString(), QStringLiteral("hostile/")}) {
        for (const QString& name :
             QDir(QStringLiteral(QV_TEST_DATA_DIR "/emb/") + folder).entryList({"*.emb"}, QDir::Files))
            files.emplace_back((folder + name).toStdString(), Golden(folder + name));
    }
    files.emplace_back("written", WrittenDesign());
    files.emplace_back("two shapes with stitches", TwoShapesFile(Zigzag(500, 2), palette));
    files.emplace_back("circles", OneOutlineFile(COutline::kKindOpen, CircleBlocks(40)));
    files.emplace_back("straight run", OneOutlineFile(COutline::kKindOpen, StraightBlocks(70000)));
    ASSERT_GE(files.size(), 15u);
    int asked = 0, opened = 0, refused = 0;
    for (const auto& [name, whole] : files) {
        ASSERT_FALSE(whole.empty()) << name;
        for (const std::size_t size : {whole.size(), whole.size() - 1, whole.size() / 2,
                                       kEmbSectionsOffset + 40, kEmbSectionsOffset, std::size_t{100}}) {
            SCOPED_TRACE(name + ", " + std::to_string(size) + " bytes");
            const std::span<const std::uint8_t> bytes(whole.data(), std::min(size, whole.size()));
            CQV518KDoc doc;
            short opens = 0;
            {
                CMessageBoxRecorder boxes;
                for (int i = 0; i < 8; ++i)
                    boxes.Reply(IDNO);
                opens = doc.ParseEmbData(bytes);
                asked += static_cast<int>(boxes.Boxes().size());
            }
            EmbDesign design;
            CMessageBoxRecorder boxes;
            EXPECT_EQ(ReadEmbDesign(bytes, design), opens);
            EXPECT_TRUE(boxes.Boxes().empty());
            if (opens < 0) {
                ++refused;
                EXPECT_TRUE(design.outlines.empty());
                continue;
            }
            ++opened;
            EXPECT_TRUE(SameOutlines(design.outlines, doc.m_Outlines));
            EXPECT_EQ(design.head.palette, CColorArray(doc.m_Palette.begin(), doc.m_Palette.end()));
            EXPECT_EQ(
                Picture([&](CDC& dc) { DrawEmbDesignThumbnail(dc, design.outlines, design.head.palette); }),
                Picture([&](CDC& dc) { doc.DrawThumbnail(&dc); }));
        }
    }
    // Both sides were reached (every whole design opens but the run past the last punch
    // index), and the document did ask where the read apart did not.
    EXPECT_GE(opened, 14);
    EXPECT_GT(refused, 40);
    EXPECT_EQ(asked, 1);
}

// A stop set ends every step: the count, the read, the outlines' making and the drawing,
// each giving the stopped status or drawing no more.
TEST(EmbDesignRead, AStopEndsTheReadAndTheDrawing)
{
    const std::vector<std::uint8_t> file = WrittenDesign();
    const std::span<const std::uint8_t> bytes(file);
    std::atomic<bool> stop{true};
    EmbDesign design;
    EXPECT_EQ(ReadEmbDesign(bytes, design, &stop), kEmbReadStopped);
    EXPECT_TRUE(design.outlines.empty());

    int version = 0;
    EmbSections sections;
    EmbDesignHead head;
    ASSERT_EQ(ReadEmbHeads(bytes, version, sections, head), 0);
    CDesignCount made;
    EXPECT_EQ(CountEmbOutlineSection(bytes, version, sections, &made, &stop), kEmbReadStopped);
    std::vector<EmbFileRecord> records;
    EXPECT_EQ(ReadEmbOutlineSection(bytes, version, sections, 500, records, &stop), kEmbReadStopped);
    ASSERT_EQ(ReadEmbOutlineSection(bytes, version, sections, 500, records), 0);
    COutlineArray built;
    EXPECT_EQ(BuildEmbOutlines(records, version, {}, EmbResewing{}, built, &stop), kEmbReadStopped);

    // Drawn with the stop set: the white frame alone.
    stop = false;
    ASSERT_EQ(ReadEmbDesign(bytes, design, &stop), 0);
    ASSERT_EQ(design.outlines.size(), 5u);
    stop = true;
    const QImage stopped =
        Picture([&](CDC& dc) { DrawEmbDesignThumbnail(dc, design.outlines, design.head.palette, &stop); });
    EXPECT_EQ(stopped,
              Picture([&](CDC& dc) { DrawEmbDesignThumbnail(dc, COutlineArray{}, design.head.palette); }));

    // A long run of needle points stops after its first 4,096 points.
    const CNeedlePointArray points = Zigzag(20000, 1);
    const CNeedlePointArray first(points.begin(), points.begin() + 4096);
    const CRect target(0, 0, 64, 64), source(-9000, -3000, 9000, 1000);
    const auto lines = [&](const CNeedlePointArray& drawn, const std::atomic<bool>* flag) {
        return Picture([&](CDC& dc) {
            dc.FillSolidRect(0, 0, 64, 64, RGB(255, 255, 255));
            DrawNeedlePointsScaled(&dc, design.head.palette, drawn, target, source, false, true, flag);
        });
    };
    EXPECT_EQ(lines(points, &stop), lines(first, nullptr));
    EXPECT_NE(lines(points, nullptr), lines(first, nullptr));
}
