// The previews of a drawing, the Open dialog's thumbnail and the layer choice's picture
// of a layer, look like the drawing: the picture the whole drawing gives, every path
// whole, however many segments it has.
#include "document/DxfImportDialogs.h"
#include "document/OpenDialog.h"
#include "document/formats/Dxf.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "support/PixelTesting.h"
#include "support/PlainRaster.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

namespace drawingpreview {

constexpr COLORREF kThumbnailFace = RGB(210, 210, 210);
constexpr COLORREF kWhite = RGB(255, 255, 255);

QString WriteDrawing(const QTemporaryDir& dir, const QString& name, const QByteArray& entities)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
               "0\nENDSEC\n0\nEOF\n");
    return path;
}

// A circle of radius 40 mm about (120, -80) mm as a closed LWPOLYLINE of n vertices, the
// way CAD programs often write one.
QByteArray PolylineCircle(int vertices)
{
    QByteArray out = "0\nLWPOLYLINE\n8\n0\n90\n" + QByteArray::number(vertices) + "\n70\n1\n";
    for (int i = 0; i < vertices; ++i) {
        const double a = 2.0 * std::numbers::pi * i / vertices;
        out += "10\n" + QByteArray::number(120.0 + 40.0 * std::cos(a), 'f', 6) + "\n20\n" +
               QByteArray::number(-80.0 + 40.0 * std::sin(a), 'f', 6) + "\n";
    }
    return out;
}

// The drawing's shapes as the previews convert them: as its open into a new design
// does (millimetres, fitted from 0.0125 mm a unit).
CShapeList ShapesOf(const QString& path)
{
    const CDxfOpenSettings open;
    double unit = open.unit;
    CDXF dxf;
    CShapeList shapes;
    if (dxf.ReadFile(path) >= 0)
        dxf.ConvertToShapes(nullptr, nullptr, open.millimetres, open.fitScale, &unit, shapes);
    return shapes;
}

QImage Thumbnail(const QString& path)
{
    QImage image = MakeImage(CEmbFileDialog::kThumbnailSize, CEmbFileDialog::kThumbnailSize);
    CDC dc(image);
    CEmbFileDialog::DrawDxfFileThumbnail(dc, path, CDxfOpenSettings{}, nullptr);
    return image;
}

const CRect kThumbnailTarget(1, 1, CEmbFileDialog::kThumbnailSize - 1, CEmbFileDialog::kThumbnailSize - 1);
const CRect kLayerTarget(5, 5, 123, 123);

// The thumbnail as a plain rasterisation of every shape draws it: the face, and the
// shapes in the frame inside its one-pixel edge.
QImage PlainThumbnail(const QString& path)
{
    const int size = CEmbFileDialog::kThumbnailSize;
    QImage image = MakeImage(size, size, kThumbnailFace);
    const CShapeList shapes = ShapesOf(path);
    PaintPlainShapes(image, shapes, kThumbnailTarget, CDXF::GetShapesRect(shapes));
    return image;
}

// The layer choice's picture of the drawing's one layer, on white.
QImage LayerPreview(const QString& path)
{
    CLayerSelDlg dialog;
    if (dialog.ReadDxfFile(path) < 0)
        return {};
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_LAYER_LIST));
    QImage image = MakeImage(CLayerSelDlg::kPreviewSize, CLayerSelDlg::kPreviewSize);
    if (list != nullptr && list->count() == 1) {
        QPainter painter(&image);
        list->item(0)->icon().paint(&painter, image.rect());
    }
    dialog.reject();
    return image;
}

// The same picture as a plain rasterisation draws it: white, the frame, the shapes.
QImage PlainLayerPreview(const QString& path)
{
    const int size = CLayerSelDlg::kPreviewSize;
    QImage image = MakeImage(size, size);
    {
        CDC dc(image);
        dc.Rectangle(0, 0, size, size);
    }
    const CShapeList shapes = ShapesOf(path);
    PaintPlainShapes(image, shapes, kLayerTarget, CDXF::GetShapesRect(shapes));
    return image;
}

// At most a hundredth of the target's pixels may differ from the plain rasterisation
// by more than a pixel (model/ScaledPreviewTest.cpp says why).
void ExpectPlain(const QImage& picture, const QImage& plain, CRect target, COLORREF paper)
{
    const QRgb background = qRgb(GetRValue(paper), GetGValue(paper), GetBValue(paper));
    EXPECT_LE(PictureMismatches(picture, plain, picture.rect(), background),
              target.Width() * target.Height() / 100)
        << MismatchPicture(picture, plain, picture.rect(), background);
}

// A polyline circle of 1,500 vertices was dashed in both previews, one of 3,000 a ring
// of dots: each segment is a shape, and they drew every second or third one. Now both
// are the plain rasterisation's ring, closed around the face inside it.
TEST(DrawingPreviews, PolylineCirclesAreWholeRings)
{
    QTemporaryDir dir;
    for (const int vertices : {1500, 3000}) {
        SCOPED_TRACE(vertices);
        const QString path =
            WriteDrawing(dir, QStringLiteral("ring%1.dxf").arg(vertices), PolylineCircle(vertices));
        const QImage thumbnail = Thumbnail(path);
        ExpectPlain(thumbnail, PlainThumbnail(path), kThumbnailTarget, kThumbnailFace);
        EXPECT_TRUE(IsEnclosed(thumbnail, kThumbnailFace, 32, 32)) << Picture(thumbnail, kThumbnailFace);
        EXPECT_GT(PixelsNot(thumbnail, kThumbnailFace).size(), 150u);

        const QImage layer = LayerPreview(path);
        ExpectPlain(layer, PlainLayerPreview(path), kLayerTarget, kWhite);
        // Inside the frame, the ring closes the middle in.
        const QImage inside = layer.copy(3, 3, 122, 122);
        EXPECT_TRUE(IsEnclosed(inside, kWhite, 61, 61)) << Picture(inside, kWhite);
    }
}

// A drawing of 15,000 lines in six colours lying over one another previews as a plain
// rasterisation draws it, colour for colour.
TEST(DrawingPreviews, ALargeDrawingPreviewsAsItsPlainRasterisation)
{
    QByteArray lines;
    unsigned state = 72;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % 20000);
    };
    for (int i = 0; i < 15000; ++i) {
        const QByteArray colour = QByteArray::number(1 + i % 6);
        const int x = next(), y = next();
        const int length = i % 10 == 0 ? 20000 : 200;
        lines += "0\nLINE\n8\n0\n62\n" + colour + "\n10\n" + QByteArray::number(x / 100.0) + "\n20\n" +
                 QByteArray::number(y / 100.0) + "\n11\n" +
                 QByteArray::number((x + next() % length) / 100.0) + "\n21\n" +
                 QByteArray::number((y + next() % length) / 100.0) + "\n";
    }
    QTemporaryDir dir;
    const QString path = WriteDrawing(dir, QStringLiteral("lines.dxf"), lines);
    const QImage thumbnail = Thumbnail(path);
    ExpectPlain(thumbnail, PlainThumbnail(path), kThumbnailTarget, kThumbnailFace);
    EXPECT_GT(PixelsNot(thumbnail, kThumbnailFace).size(), 1000u);
    ExpectPlain(LayerPreview(path), PlainLayerPreview(path), kLayerTarget, kWhite);
}

// DXF text of a circle and a line, in millimetres.
QByteArray CircleEntity(double x, double y, double r)
{
    return "0\nCIRCLE\n8\n0\n10\n" + QByteArray::number(x, 'f', 4) + "\n20\n" +
           QByteArray::number(y, 'f', 4) + "\n40\n" + QByteArray::number(r, 'f', 4) + "\n";
}
QByteArray LineEntity(double x1, double y1, double x2, double y2)
{
    return "0\nLINE\n8\n0\n10\n" + QByteArray::number(x1, 'f', 4) + "\n20\n" +
           QByteArray::number(y1, 'f', 4) + "\n11\n" + QByteArray::number(x2, 'f', 4) + "\n21\n" +
           QByteArray::number(y2, 'f', 4) + "\n";
}
QByteArray Insert(const char* block, double x, double y)
{
    return QByteArray("0\nINSERT\n8\n0\n2\n") + block + "\n10\n" + QByteArray::number(x, 'f', 4) + "\n20\n" +
           QByteArray::number(y, 'f', 4) + "\n";
}
QByteArray Block(const char* name, const QByteArray& entities)
{
    return QByteArray("0\nBLOCK\n8\n0\n2\n") + name + "\n70\n0\n10\n0\n20\n0\n" + entities +
           "0\nENDBLK\n8\n0\n";
}

// A drawing with blocks: the BLOCKS section, then the entities.
QString WriteBlockDrawing(const QTemporaryDir& dir, const QString& name, const QByteArray& blocks,
                          const QByteArray& entities)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks +
               "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n");
    return path;
}

// Repeated figures and dense areas, in the Open dialog's thumbnail and the layer
// choice's preview, are their plain rasterisation's: a block of 10 x 10 circles (radius
// 1.2 mm, 3 mm apart) inserted 10 times in a row 32 mm apart and that row 10 times
// upward (about thirteen black bars before, with 58 blank columns), a block of 100
// circles inserted 10 x 10 times, 40,000 short lines on a grid (the same bars), and
// 2,000 concentric circles (a disc speckled with white).
TEST(DrawingPreviews, RepeatedFiguresAndDenseAreasAreDrawnAsTheyAre)
{
    QTemporaryDir dir;
    QByteArray hundred;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            hundred += CircleEntity(3.0 * j, 3.0 * i, 1.2);
    QByteArray row, rows, grid, lines, rings;
    for (int k = 0; k < 10; ++k) {
        row += Insert("FIGURES", 32.0 * k, 0.0);
        rows += Insert("ROW", 0.0, 32.0 * k);
        for (int m = 0; m < 10; ++m)
            grid += Insert("FIGURES", 40.0 * m, 40.0 * k);
    }
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j)
            lines += LineEntity(1.5 * j, 1.5 * i, 1.5 * j + 1.0, 1.5 * i);
    for (int i = 1; i <= 2000; ++i)
        rings += CircleEntity(0.0, 0.0, 0.05 * i);
    const QString paths[] = {
        WriteBlockDrawing(dir, QStringLiteral("nested.dxf"), Block("FIGURES", hundred) + Block("ROW", row),
                          rows),
        WriteBlockDrawing(dir, QStringLiteral("blocks.dxf"), Block("FIGURES", hundred), grid),
        WriteDrawing(dir, QStringLiteral("lines.dxf"), lines),
        WriteDrawing(dir, QStringLiteral("rings.dxf"), rings),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_GE(ShapesOf(path).size(), 2000u);
        ExpectPlain(Thumbnail(path), PlainThumbnail(path), kThumbnailTarget, kThumbnailFace);
        ExpectPlain(LayerPreview(path), PlainLayerPreview(path), kLayerTarget, kWhite);
    }
    // The nested grid is dense both ways: no column or row inside the frame is blank.
    const QImage nested = LayerPreview(paths[0]);
    for (int i = 8; i < 120; ++i) {
        int column = 0, line = 0;
        for (int j = 6; j < 122; ++j) {
            column += PixelAt(nested, i, j) != kWhite ? 1 : 0;
            line += PixelAt(nested, j, i) != kWhite ? 1 : 0;
        }
        EXPECT_GT(column, 0) << "column " << i;
        EXPECT_GT(line, 0) << "row " << i;
    }
}

} // namespace drawingpreview
