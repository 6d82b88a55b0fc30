// The marks of the Open dialog's thumbnail and of the layer choice say what the open
// will do: a drawing the open refuses as more than a design holds is crossed out in
// both, and one it opens is not, in millimetres and in inches alike.
#include "document/DxfImportDialogs.h"
#include "document/OpenDialog.h"
#include "document/QV518KDoc.h"
#include "document/formats/Dxf.h"
#include "model/DesignLimits.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QThread>

namespace drawingmarks {

// n circles of the radius about one centre, in drawing units.
QString WriteCircles(const QTemporaryDir& dir, const QString& name, int n, double radius)
{
    QByteArray entities;
    const QByteArray one =
        "0\nCIRCLE\n8\n0\n10\n20\n20\n30\n40\n" + QByteArray::number(radius, 'f', 6) + "\n";
    for (int i = 0; i < n; ++i)
        entities += one;
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n");
    return path;
}

// Opens the drawing into a new design as the editor does, layer "0" chosen: its needle
// points, or nothing when the open is refused.
std::optional<std::size_t> Open(const QString& path)
{
    CMessageBoxRecorder boxes;
    GetAppServices().m_DxfLayers = {QStringLiteral("0")};
    CQV518KDoc doc;
    const bool opened = doc.OnOpenDocument(path);
    GetAppServices().m_DxfLayers.clear();
    GetAppServices().m_DxfColours.clear();
    if (!opened)
        return std::nullopt;
    return CQV518KDoc::CountOutlines(doc.m_Outlines).needlePoints;
}

bool CrossedOut(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2) == qRgb(255, 0, 0);
}

bool ThumbnailMarked(const QString& path)
{
    QImage image(CEmbFileDialog::kThumbnailSize, CEmbFileDialog::kThumbnailSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(image);
    CEmbFileDialog::DrawDxfFileThumbnail(dc, path);
    return CrossedOut(image);
}

// The layer choice as the open shows it, its mark waited for (ten minutes at most, a
// hang).
bool LayerMarked(const QString& path)
{
    CLayerSelDlg dialog;
    CQV518KDoc doc;
    CAppServices& app = GetAppServices();
    app.LoadSettings();
    CDxfOpenSettings open;
    open.unit = doc.m_Scale * 0.5;
    open.millimetres = app.m_DxfUnit != 1;
    open.maxPitch = app.m_MaxPitch;
    open.minPitch = app.m_MinPitch;
    dialog.SetOpenSettings(open);
    EXPECT_EQ(dialog.ReadDxfFile(path), 0);
    dialog.show();
    QElapsedTimer waited;
    waited.start();
    while (!dialog.LayerMarksKnown() && waited.elapsed() < 600000) {
        QThread::msleep(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    auto* list = dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_LAYER_LIST));
    const bool marked =
        list != nullptr && list->count() == 1 &&
        CrossedOut(
            list->item(0)->icon().pixmap(CLayerSelDlg::kPreviewSize, CLayerSelDlg::kPreviewSize).toImage());
    dialog.reject();
    return marked;
}

} // namespace drawingmarks

// Circles of radius 40 mm about one centre: the count at which the open refuses is
// found by the open itself (one circle's needle points, then the largest number the
// limit takes opened and one more refused), and both marks change exactly there. They
// crossed out 15,504 to 15,625 such circles, which opened: they counted from twice the
// open's scale and without its pitches. The same drawing in inches, with the DXF unit
// set to inches, is marked at the same count, where millimetres made it 25.4 times
// smaller and never marked.
TEST(DrawingMarks, TheMarksChangeWhereTheOpenRefuses)
{
    using namespace drawingmarks;
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const int unit = GetAppServices().m_DxfUnit;
    for (const bool inches : {false, true}) {
        SCOPED_TRACE(inches ? "inches" : "millimetres");
        ASSERT_TRUE(WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("DXF Unit"), inches ? 1 : 0));
        const double radius = inches ? 40.0 / 25.4 : 40.0;
        const auto one = Open(WriteCircles(dir, QStringLiteral("one.dxf"), 1, radius));
        ASSERT_TRUE(one.has_value());
        ASSERT_GT(*one, 2u);
        const int most = static_cast<int>(kMaxDesignNeedlePoints / *one);
        const QString within = WriteCircles(dir, QStringLiteral("within.dxf"), most, radius);
        const QString past = WriteCircles(dir, QStringLiteral("past.dxf"), most + 1, radius);
        ASSERT_TRUE(Open(within).has_value()) << most << " circles";
        ASSERT_FALSE(Open(past).has_value()) << most + 1 << " circles";
        EXPECT_FALSE(ThumbnailMarked(within));
        EXPECT_TRUE(ThumbnailMarked(past));
        EXPECT_FALSE(LayerMarked(within));
        EXPECT_TRUE(LayerMarked(past));
    }
    GetAppServices().m_DxfUnit = unit;
}
