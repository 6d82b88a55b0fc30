// The values of a design file that later index, count or size something, at their
// hostile extremes (one past the end, the largest the field holds, negative where
// signed), read as a file is opened and drawn as the editor draws it: the outlines'
// drawing the view calls, the open dialog's thumbnail and the picture a save stores.
// Each design opens with a sound value or is refused as damaged (-4); no drawing throws.
#include "document/OpenDialog.h"
#include "document/QV518KDoc.h"
#include "document/formats/EmbFile.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace emb_file_values_test {

// Where the golden designs of tests/data/emb hold the values (see the README there).
constexpr std::size_t kScaleAt = 184;
constexpr std::size_t kZoomAt = 192;
constexpr std::size_t kCircleColourAt = 2372;      // circle.emb: the outline head's colour WORD
constexpr std::size_t kClosedGroupColourAt = 2512; // closed.emb: the stitch group's a1
constexpr std::size_t kStitchOnlyColourAt = 2400;  // stitchonly.emb: the stitch group's a1

QByteArray Golden(const char* name)
{
    QFile file(QStringLiteral(QV_TEST_DATA_DIR "/emb/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray WithWord(const char* name, std::size_t at, std::uint16_t value)
{
    QByteArray bytes = Golden(name);
    std::memcpy(bytes.data() + at, &value, 2);
    return bytes;
}

QByteArray WithByte(const char* name, std::size_t at, std::uint8_t value)
{
    QByteArray bytes = Golden(name);
    bytes[static_cast<qsizetype>(at)] = static_cast<char>(value);
    return bytes;
}

QByteArray WithDouble(std::size_t at, double value)
{
    QByteArray bytes = Golden("circle.emb");
    std::memcpy(bytes.data() + at, &value, 8);
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct Case
{
    std::string name;
    QByteArray bytes;
    short status;
    // What the opened design must hold (status 0 only).
    std::function<void(const CQV518KDoc&)> check;
};

// Every outline and every needle point in colour 8, as many outlines as the file's.
std::function<void(const CQV518KDoc&)> AllInColourEight(std::size_t outlines)
{
    return [outlines](const CQV518KDoc& doc) {
        ASSERT_EQ(doc.m_Outlines.size(), outlines);
        for (const auto& o : doc.m_Outlines) {
            EXPECT_EQ(o->m_Color, 8);
            for (const CNeedlePoint& p : o->m_NeedlePoints)
                EXPECT_EQ(p.m_Color, 8);
        }
    };
}

std::function<void(const CQV518KDoc&)> Scale(double scale)
{
    return [scale](const CQV518KDoc& doc) { EXPECT_EQ(doc.m_Scale, scale); };
}

std::function<void(const CQV518KDoc&)> Zoom(double zoom)
{
    return [zoom](const CQV518KDoc& doc) { EXPECT_EQ(doc.m_ViewZoom, zoom); };
}

std::string Name(double value)
{
    return QString::number(value, 'g', 6).toStdString();
}

std::vector<Case> Cases()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    std::vector<Case> cases;
    // A colour index outside the 16-entry palette reads as colour 8.
    for (std::uint16_t colour : {16, 512, 0xFFFF})
        cases.push_back({"outline colour " + std::to_string(colour),
                         WithWord("circle.emb", kCircleColourAt, colour), 0, [](const CQV518KDoc& doc) {
                             ASSERT_EQ(doc.m_Outlines.size(), 1u);
                             EXPECT_EQ(doc.m_Outlines[0]->m_Color, 8);
                             for (const CNeedlePoint& p : doc.m_Outlines[0]->m_NeedlePoints)
                                 EXPECT_EQ(p.m_Color, 2); // the group's own colour
                         }});
    for (std::uint8_t colour : {16, 255}) {
        cases.push_back({"stitch colour " + std::to_string(colour),
                         WithByte("closed.emb", kClosedGroupColourAt, colour), 0, AllInColourEight(1)});
        cases.push_back({"stitch-only colour " + std::to_string(colour),
                         WithByte("stitchonly.emb", kStitchOnlyColourAt, colour), 0, AllInColourEight(1)});
    }
    // The scale is stored as millimetres per model unit, half the document's.
    for (double stored : {0.0, -0.0, -0.0125, nan, inf, -inf, tiny, 1e-300, 1e300, 0.0004, 0.6})
        cases.push_back({"stored scale " + Name(stored), WithDouble(kScaleAt, stored), -4, {}});
    cases.push_back({"smallest scale", WithDouble(kScaleAt, 0.0005), 0, Scale(0.001)});
    cases.push_back({"largest scale", WithDouble(kScaleAt, 0.5), 0, Scale(1.0)});
    cases.push_back({"the editor's smallest scale", WithDouble(kScaleAt, 0.0025), 0, Scale(0.005)});
    // The zoom is stored doubled; one that is not a positive number reads as 1.
    for (double stored : {0.0, -2.0, nan, inf, -inf, tiny})
        cases.push_back({"stored zoom " + Name(stored), WithDouble(kZoomAt, stored), 0, Zoom(1.0)});
    cases.push_back({"stored zoom 5", WithDouble(kZoomAt, 5.0), 0, Zoom(2.5)});
    return cases;
}

// Draws the design as the editor does: each outline by the calls of the view's paint,
// the document's thumbnail, and the open dialog's thumbnail of the file.
void DrawLikeTheEditor(const CQV518KDoc& doc, const QString& path)
{
    QImage view(400, 400, QImage::Format_RGB32);
    CDC dc(view);
    const CColorArray palette(doc.m_Palette.begin(), doc.m_Palette.end());
    const double unit = doc.m_Scale / 2;
    for (const auto& o : doc.m_Outlines) {
        o->DrawOutline(&dc, palette);
        o->DrawOutlineEx(&dc, 0xAAAAAA, R2_COPYPEN);
        o->DrawStitchesAndFeeds(&dc, false, false);
        o->DrawSewingData(&dc, palette, doc.m_MaxPitch / unit, doc.m_MinPitch / unit, true, true, true);
        o->DrawStartEndPunchMarks(&dc);
        o->DrawStartEndNeedleMarks(&dc);
    }
    QImage thumbnail(64, 64, QImage::Format_RGB32);
    CDC tdc(thumbnail);
    doc.DrawThumbnail(&tdc);
    CEmbFileDialog::DrawEmbFileThumbnail(tdc, path);
}

TEST(EmbFileValues, HostileValuesOpenSoundOrAreRefusedAndNeverFailADrawing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/design.emb";
    const QString saved = dir.path() + "/saved.emb";
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        WriteFile(path, c.bytes);
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        ASSERT_EQ(doc.ReadEmbFile(path), c.status);
        if (c.status < 0) {
            EXPECT_TRUE(doc.m_Outlines.empty());
            EXPECT_EQ(doc.m_Scale, CQV518KDoc().m_Scale);
            EXPECT_NO_THROW(DrawLikeTheEditor(doc, path));
            continue;
        }
        c.check(doc);
        EXPECT_NO_THROW(DrawLikeTheEditor(doc, path));
        // Saved (which draws the stored picture) and opened again, the values stay.
        ASSERT_EQ(doc.WriteEmbFile(saved), 0);
        CQV518KDoc again;
        ASSERT_EQ(again.ReadEmbFile(saved), 0);
        c.check(again);
        EXPECT_EQ(again.m_Scale, doc.m_Scale);
        EXPECT_EQ(again.m_ViewZoom, doc.m_ViewZoom);
    }
}

// Imported into another design, the file gives the same status, and the outlines it
// adds have colours of the palette: colour 8 of the file's palette is black, which is
// entry 8 of the default one.
TEST(EmbFileValues, HostileValuesImportSoundOrAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/design.emb";
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        WriteFile(path, c.bytes);
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        COutlineArray imported;
        ASSERT_EQ(doc.ImportEmb(path, imported), c.status);
        if (c.status < 0)
            continue;
        ASSERT_FALSE(imported.empty());
        QImage image(400, 400, QImage::Format_RGB32);
        CDC dc(image);
        const CColorArray palette(doc.m_Palette.begin(), doc.m_Palette.end());
        for (const auto& o : imported) {
            EXPECT_LT(o->m_Color, 16);
            for (const CNeedlePoint& p : o->m_NeedlePoints)
                EXPECT_LT(p.m_Color, 16);
            EXPECT_NO_THROW(o->DrawOutline(&dc, palette));
            EXPECT_NO_THROW(o->DrawSewingData(&dc, palette, 1000.0, 0.0, true, true, true));
        }
    }
}

// The thumbnail of a design whose outline names colour 512 shows the design drawn from
// its outlines: the picture of the same design in colour 8.
TEST(EmbFileValues, ThumbnailOfAColourOutsideThePaletteIsTheDesignInColourEight)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto thumbnail = [&](const QByteArray& bytes) {
        const QString path = dir.path() + "/design.emb";
        WriteFile(path, bytes);
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
        CDC dc(image);
        CMessageBoxRecorder boxes;
        EXPECT_NO_THROW(CEmbFileDialog::DrawEmbFileThumbnail(dc, path));
        return image;
    };
    const QImage eight = thumbnail(WithWord("circle.emb", kCircleColourAt, 8));
    EXPECT_EQ(thumbnail(WithWord("circle.emb", kCircleColourAt, 512)), eight);
    // Drawn from the design: white inside its frame, the circle in black (entry 8).
    EXPECT_EQ(eight.pixel(5, 5), qRgb(255, 255, 255));
    int black = 0;
    for (int y = 2; y < 62; ++y)
        for (int x = 2; x < 62; ++x)
            black += eight.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(black, 20);
}

} // namespace emb_file_values_test
