// The previews of a drawing, the Open dialog's thumbnail and the layer choice's picture
// of a layer, look like the drawing: the picture the whole drawing gives, every path
// whole, however many segments it has.
#include "document/DxfImportDialogs.h"
#include "document/OpenDialog.h"
#include "document/formats/Dxf.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "support/PixelTesting.h"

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

// The drawing's shapes as the previews convert them (millimetres, fitted).
CShapeList ShapesOf(const QString& path, double unit)
{
    CDXF dxf;
    CShapeList shapes;
    if (dxf.ReadFile(path) >= 0)
        dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes);
    return shapes;
}

QImage Thumbnail(const QString& path)
{
    QImage image = MakeImage(CEmbFileDialog::kThumbnailSize, CEmbFileDialog::kThumbnailSize);
    CDC dc(image);
    CEmbFileDialog::DrawDxfFileThumbnail(dc, path);
    return image;
}

// The thumbnail drawn from every shape, as the preview drew it before it drew a sample:
// the face, and the shapes in the frame inside its one-pixel edge.
QImage WholeThumbnail(const QString& path)
{
    const int size = CEmbFileDialog::kThumbnailSize;
    QImage image = MakeImage(size, size);
    CDC dc(image);
    dc.FillSolidRect(0, 0, size, size, kThumbnailFace);
    const CShapeList shapes = ShapesOf(path, 0.05);
    DrawShapeListScaled(&dc, shapes, CRect(1, 1, size - 1, size - 1), CDXF::GetShapesRect(shapes));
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

// The same picture drawn from every shape: white, the frame, the shapes inside it.
QImage WholeLayerPreview(const QString& path)
{
    const int size = CLayerSelDlg::kPreviewSize;
    QImage image = MakeImage(size, size);
    CDC dc(image);
    dc.Rectangle(0, 0, size, size);
    const CShapeList shapes = ShapesOf(path, 0.025);
    DrawShapeListScaled(&dc, shapes, CRect(5, 5, 123, 123), CDXF::GetShapesRect(shapes));
    return image;
}

// A polyline circle of 1,500 vertices was dashed in both previews, one of 3,000 a ring
// of dots: each segment is a shape, and they drew every second or third one. Now both
// are the whole drawing's ring, closed around the face inside it.
TEST(DrawingPreviews, PolylineCirclesAreWholeRings)
{
    QTemporaryDir dir;
    for (const int vertices : {1500, 3000}) {
        SCOPED_TRACE(vertices);
        const QString path =
            WriteDrawing(dir, QStringLiteral("ring%1.dxf").arg(vertices), PolylineCircle(vertices));
        const QImage thumbnail = Thumbnail(path);
        EXPECT_EQ(thumbnail, WholeThumbnail(path));
        EXPECT_TRUE(IsEnclosed(thumbnail, kThumbnailFace, 32, 32)) << Picture(thumbnail, kThumbnailFace);
        EXPECT_GT(PixelsNot(thumbnail, kThumbnailFace).size(), 150u);

        const QImage layer = LayerPreview(path);
        EXPECT_EQ(layer, WholeLayerPreview(path));
        // Inside the frame, the ring closes the middle in.
        const QImage inside = layer.copy(3, 3, 122, 122);
        EXPECT_TRUE(IsEnclosed(inside, kWhite, 61, 61)) << Picture(inside, kWhite);
    }
}

// A drawing of 15,000 lines in six colours lying over one another previews as the whole
// drawing does, pixel for pixel and colour for colour.
TEST(DrawingPreviews, ALargeDrawingPreviewsAsTheWholeDrawing)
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
    EXPECT_EQ(thumbnail, WholeThumbnail(path));
    EXPECT_GT(PixelsNot(thumbnail, kThumbnailFace).size(), 1000u);
    EXPECT_EQ(LayerPreview(path), WholeLayerPreview(path));
}

} // namespace drawingpreview
