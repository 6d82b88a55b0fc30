// The marks of the Open dialog's thumbnail and of the layer choice say what the open
// will do: a drawing the open refuses as more than a design holds is crossed out in
// both, and one it opens is not, in millimetres and in inches alike.
#include "DxfTestDrawings.h"
#include "document/DxfImportDialogs.h"
#include "document/OpenDialog.h"
#include "document/QV518KDoc.h"
#include "document/formats/Dxf.h"
#include "model/DesignLimits.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "stitch/StitchSink.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <optional>
#include <utility>

namespace drawingmarks {

using namespace dxfdrawings;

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

// Opens the drawing into a new design as the editor does, layer "0" chosen and its paths
// joined or not: its outlines and needle points, or nothing when the open is refused.
std::optional<CDesignCount> OpenJoinedOrNot(const QString& path, bool connect)
{
    CMessageBoxRecorder boxes;
    CAppServices& app = GetAppServices();
    app.m_DxfLayers = {QStringLiteral("0")};
    app.m_DxfConnect = connect;
    CQV518KDoc doc;
    const bool opened = doc.OnOpenDocument(path);
    app.m_DxfLayers.clear();
    app.m_DxfColours.clear();
    app.m_DxfConnect = false;
    if (!opened)
        return std::nullopt;
    return CQV518KDoc::CountOutlines(doc.m_Outlines);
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

// The thumbnail as the Open dialog lists it after a layer choice that joined, or did not.
bool JoinedThumbnailMarked(const QString& path, bool connect)
{
    GetAppServices().m_DxfConnect = connect;
    const bool marked = ThumbnailMarked(path);
    GetAppServices().m_DxfConnect = false;
    return marked;
}

// Waits for the layer choice's marks (ten minutes at most, a hang).
void WaitForMarks(const CLayerSelDlg& dialog)
{
    QElapsedTimer waited;
    waited.start();
    while (!dialog.LayerMarksKnown() && waited.elapsed() < 600000) {
        QThread::msleep(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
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
    WaitForMarks(dialog);
    auto* list = dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_LAYER_LIST));
    const bool marked =
        list != nullptr && list->count() == 1 &&
        CrossedOut(
            list->item(0)->icon().pixmap(CLayerSelDlg::kPreviewSize, CLayerSelDlg::kPreviewSize).toImage());
    dialog.reject();
    return marked;
}

// The layer choice's mark of the drawing's one layer as it first shows (joined as the
// owner chose, `connect`), then once "Outlines are connected automatically." is clicked
// and the marks are counted again.
std::pair<bool, bool> LayerMarkedBeforeAndAfterTheClick(const QString& path, bool connect)
{
    CLayerSelDlg dialog;
    dialog.m_ConnectAuto = connect;
    EXPECT_EQ(dialog.ReadDxfFile(path), 0);
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_LAYER_LIST));
    auto* box = dialog.findChild<QCheckBox*>(QString::number(CLayerSelDlg::IDC_CONNECT_AUTO));
    const auto marked = [&] {
        WaitForMarks(dialog);
        return list != nullptr && list->count() == 1 &&
               CrossedOut(list->item(0)
                              ->icon()
                              .pixmap(CLayerSelDlg::kPreviewSize, CLayerSelDlg::kPreviewSize)
                              .toImage());
    };
    const bool before = marked();
    EXPECT_EQ(box->isChecked(), connect);
    box->click();
    EXPECT_FALSE(dialog.LayerMarksKnown()) << "the marks are counted again";
    const bool after = marked();
    dialog.reject();
    return {before, after};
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

// With "Outlines are connected automatically" the open counts the outlines the join
// leaves, and so do both marks, by the same joins: the thumbnail after a layer choice
// that joined, and the layer choice while its box is ticked (ticking or clearing it
// counts the marks again). 19,802 lines of 200 mm in pairs open joined (9,901 outlines
// of 201 needle points, 1,990,101) and are refused apart (2,000,002 needle points);
// 9,950 pairs and a line of 100 mm are one needle point past the limit joined, and with
// a line of 98 mm instead exactly at it. Each mark is crossed out exactly where the open
// refuses, joined and (the pairs) apart.
TEST(DrawingMarks, JoinedDrawingsAreMarkedAsTheirJoinedOpenTakesThem)
{
    using namespace drawingmarks;
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QByteArray full = RowsOfLines(9950, 2, 200.0, 0.04);
    const QString pairs = WriteDrawing(dir, QStringLiteral("pairs"), RowsOfLines(9901, 2, 200.0, 0.04));
    const QString past = WriteDrawing(dir, QStringLiteral("past"), full + Line(-50, 0.02, 50, 0.02));
    const QString limit = WriteDrawing(dir, QStringLiteral("limit"), full + Line(-49, 0.02, 49, 0.02));
    struct Case
    {
        const char* name;
        QString path;
        std::optional<CDesignCount> joined;
        // The layer choice shown joined first (then apart), or apart first.
        bool shownJoined;
        bool apartToo;
    };
    const Case cases[] = {
        {"19,802 lines of 200 mm in pairs", pairs, CDesignCount{9901, 1990101}, false, true},
        {"joined, one needle point past the limit", past, std::nullopt, false, false},
        {"joined, at the limit", limit, CDesignCount{9951, kMaxDesignNeedlePoints}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        const std::optional<CDesignCount> joined = OpenJoinedOrNot(c.path, true);
        ASSERT_EQ(joined.has_value(), c.joined.has_value());
        if (joined) {
            EXPECT_EQ(joined->outlines, c.joined->outlines);
            EXPECT_EQ(joined->needlePoints, c.joined->needlePoints);
        }
        EXPECT_EQ(JoinedThumbnailMarked(c.path, true), !joined.has_value());
        if (c.apartToo) {
            // Apart, every one of them passes the limit.
            ASSERT_FALSE(OpenJoinedOrNot(c.path, false).has_value());
            EXPECT_TRUE(JoinedThumbnailMarked(c.path, false));
        }
        const auto [first, second] = LayerMarkedBeforeAndAfterTheClick(c.path, c.shownJoined);
        EXPECT_EQ(c.shownJoined ? first : second, !joined.has_value());
        // Apart, all three pass the limit.
        EXPECT_TRUE(c.shownJoined ? second : first);
        std::printf("%s: %.1f s\n", c.name, timer.elapsed() / 1000.0);
    }
}

// The thumbnail's joined count heeds the listing's stop: set by the count's own progress
// once its stitches reach 100,000 needle points (CGenerationStopAt), it ends there, no
// further stitch made, and the box is left white.
TEST(DrawingMarks, TheJoinedCountEndsAtTheListingsStop)
{
    using namespace drawingmarks;
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString pairs = WriteDrawing(dir, QStringLiteral("pairs"), RowsOfLines(9901, 2, 200.0, 0.04));
    CDxfOpenSettings settings = CEmbFileDialog::NewDesignDxfSettings();
    settings.connect = true;
    constexpr std::size_t kAt = 100'000;
    std::atomic<bool> stop{false};
    QImage image(CEmbFileDialog::kThumbnailSize, CEmbFileDialog::kThumbnailSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        CGenerationStopAt at(&stop, kAt);
        CDC dc(image);
        CEmbFileDialog::DrawDxfFileThumbnail(dc, pairs, settings, &stop);
        EXPECT_TRUE(stop);
        EXPECT_EQ(at.Counted(), kAt);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << ", " << y;
    // A stop already set when the count begins ends it before any stitch is made.
    CDXF drawing;
    ASSERT_GE(drawing.ReadFile(pairs), 0);
    double unit = settings.unit;
    CShapeList shapes;
    ASSERT_GE(drawing.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes), 0);
    ASSERT_FALSE(shapes.empty());
    CGenerationStopAt at(&stop, kAt);
    CDXF::PassesLimit(shapes, unit, settings, &stop);
    EXPECT_EQ(at.Counted(), 0u);
}
