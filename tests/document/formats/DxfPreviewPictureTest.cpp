// A drawing's preview against a plain rasterisation of its shapes (support/PlainRaster.h)
// by the rule every one-pixel picture of them keeps, whatever they are: the DXF reader
// fuzzer's check, here on its seeds at several sizes, and shown to catch wrong pictures.
#include "document/formats/Dxf.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "support/PlainRaster.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <string>

namespace {

const QString kSeeds = QStringLiteral(QV_TEST_DATA_DIR "/../fuzz/seeds/dxf_reader/");

// The shapes of a drawing as the fuzzer converts them for its picture: fitted from
// 0.05 mm a unit.
CShapeList ShapesOf(const QString& name)
{
    QFile file(kSeeds + name);
    CShapeList shapes;
    if (!file.open(QIODevice::ReadOnly))
        return shapes;
    CDXF dxf;
    double unit = 0.05;
    if (dxf.ReadBytes(file.readAll().toStdString()) < 0 ||
        dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes) < 0)
        shapes.clear();
    return shapes;
}

QImage Preview(const CShapeList& shapes, int size, CRect source)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(image);
    EXPECT_EQ(DrawShapeListPreview(&dc, shapes, CRect(1, 1, size - 1, size - 1), source), 1);
    return image;
}

} // namespace

// Every seed of the reader's fuzzer that makes shapes previews within a pixel of the
// plain rasterisation at a thumbnail's size, the fuzzer's and a small one. A hatch of
// lines two to three pixels apart (hatch.dxf) fills the sampled picture and leaves
// one-pixel holes between the preview's thin lines: beyond the tolerance of
// PictureMismatches, within the rule.
TEST(DxfPreviewPicture, EveryReaderSeedPreviewsWithinAPixelOfItsPlainRasterisation)
{
    int drawn = 0;
    for (const QString& name : QDir(kSeeds).entryList(QDir::Files)) {
        const CShapeList shapes = ShapesOf(name);
        if (shapes.empty())
            continue;
        ++drawn;
        const CRect source = CDXF::GetShapesRect(shapes);
        for (const int size : {64, 48, 16}) {
            SCOPED_TRACE(name.toStdString() + " at " + std::to_string(size));
            const CRect target(1, 1, size - 1, size - 1);
            const CShapeList held = ShapesHeldToThePixel(shapes, target, source);
            if (held.empty())
                continue;
            std::string breaks;
            EXPECT_EQ(OnePixelRuleBreaks(Preview(held, size, source), held, target, source, &breaks), 0)
                << breaks;
        }
    }
    EXPECT_GE(drawn, 4);

    const CShapeList hatch = ShapesOf(QStringLiteral("hatch.dxf"));
    ASSERT_GT(hatch.size(), 10u);
    const CRect source = CDXF::GetShapesRect(hatch);
    const CRect target(1, 1, 47, 47);
    QImage plain(48, 48, QImage::Format_RGB32);
    plain.fill(Qt::white);
    PaintPlainShapes(plain, hatch, target, source);
    EXPECT_GT(PictureMismatches(Preview(hatch, 48, source), plain, plain.rect()),
              target.Width() * target.Height() / 100);
}

// The rule catches what a wrong preview shows: the drawing moved by two pixels, a figure
// left out, a figure in another colour.
TEST(DxfPreviewPicture, TheRuleCatchesAMovedMissingOrRecolouredFigure)
{
    const CShapeList hatch = ShapesOf(QStringLiteral("hatch.dxf"));
    ASSERT_FALSE(hatch.empty());
    const CRect source = CDXF::GetShapesRect(hatch);
    const CRect target(1, 1, 47, 47);
    const double unitsPerPixel = 1.0 / GetPreviewScale(target, source);
    const int two = static_cast<int>(2.0 * unitsPerPixel + 0.5);
    CRect moved = source;
    moved.OffsetRect(two, two);
    EXPECT_GT(OnePixelRuleBreaks(Preview(hatch, 48, moved), hatch, target, source), 20);

    CShapeList fewer = hatch;
    fewer.pop_front(); // the long base line
    EXPECT_GT(OnePixelRuleBreaks(Preview(fewer, 48, source), hatch, target, source), 20);

    CShapeList recoloured = hatch;
    recoloured.back().colour = RGB(0, 0, 255);
    EXPECT_GT(OnePixelRuleBreaks(Preview(recoloured, 48, source), hatch, target, source), 5);
}
