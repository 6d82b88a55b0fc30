// The layer choice never keeps the interface thread over a large drawing: it paints at
// once as it opens (what its lists show was made off the interface thread, by the read),
// and ticking or clearing "Outlines are connected automatically." while the marks are
// counted answers at once (the count under way stopped and begun again on its thread, the
// previews' marks put on what was drawn, nothing drawn again). What the interface thread
// spends is measured in its own processor time, which other programs on a loaded machine
// do not add to.
#include "document/DxfImportDialogs.h"
#include "document/formats/Dxf.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "support/ThreadTime.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// 60,000 lines on layer "A", each across the whole drawing and each its own (2.6 MB):
// the preview of the layer draws every one across the picture, most of a second in a
// checked build, where a drawing of short lines costs its preview little beside its read.
// Joined ("Outlines are connected automatically."), the count of its mark takes seconds.
QString WriteCrossingLines(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("crossing.dxf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 60'000; ++i)
        text += "0\nLINE\n8\nA\n62\n1\n10\n" + QByteArray::number(i % 1000) + "\n20\n" +
                QByteArray::number(i / 1000) + "\n11\n" + QByteArray::number(999 - i % 1000) + "\n21\n" +
                QByteArray::number(1000 + i / 1000) + "\n";
    text += "0\nENDSEC\n0\nEOF\n";
    return file.write(text) == text.size() ? path : QString();
}

// The interface thread's processor time for drawing the layer's preview alone, as the
// list shows it: the least the dialog's lists take to make.
double PreviewMilliseconds(const QString& path)
{
    CDXF dxf;
    if (dxf.ReadFile(path) < 0)
        return 0.0;
    const CDxfOpenSettings open;
    double unit = open.unit;
    CShapeList shapes;
    if (dxf.ConvertToShapes(nullptr, nullptr, open.millimetres, open.fitScale, &unit, shapes) < 0)
        return 0.0;
    QImage image(CLayerSelDlg::kPreviewSize, CLayerSelDlg::kPreviewSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(image);
    const double start = ThreadMilliseconds();
    DrawShapeListPreview(&dc, shapes, CRect(5, 5, 123, 123), CDXF::GetShapesRect(shapes));
    return ThreadMilliseconds() - start;
}

// Counts the paints of a widget.
class CPaintCount : public QObject
{
public:
    explicit CPaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The interface thread's processor time until the widget has painted past `before`
// paints, the event loop turning (a minute of the wall clock at most, a hang).
double MillisecondsUntilPainted(const CPaintCount& count, int before, double start)
{
    QElapsedTimer waited;
    waited.start();
    while (count.paints <= before && waited.elapsed() < 60000)
        QApplication::processEvents();
    return ThreadMilliseconds() - start;
}

// Closes the dialog on every way out of a test.
struct ChoiceClosedOnExit
{
    QDialog& dialog;
    ~ChoiceClosedOnExit()
    {
        if (dialog.isVisible())
            dialog.reject();
    }
};

} // namespace

// Over a drawing whose layer's preview takes most of a second, the dialog's first paint
// (its lists and the preview in them included) takes the interface thread a small part
// of the preview's time: it drew the preview in its paint, keeping the place where the
// read's progress window stood black meanwhile. A build that draws the preview within
// a moment is held to 0.1 s.
TEST(LayerChoiceAnswers, TheDialogPaintsAtOnceOverALargeDrawing)
{
    QTemporaryDir dir;
    const QString path = WriteCrossingLines(dir);
    ASSERT_FALSE(path.isEmpty());
    const double preview = PreviewMilliseconds(path);
    ASSERT_GT(preview, 0.0);
    CLayerSelDlg dialog;
    ChoiceClosedOnExit closer{dialog};
    ASSERT_EQ(dialog.ReadDxfFile(path), 0);
    auto* list = dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_LAYER_LIST));
    ASSERT_NE(list, nullptr);
    const CPaintCount listPaints(list->viewport());
    const double start = ThreadMilliseconds();
    dialog.show();
    const double firstPaint = MillisecondsUntilPainted(listPaints, 0, start);
    ASSERT_GT(listPaints.paints, 0) << "the list never painted";
    ASSERT_EQ(list->count(), 1);
    // The layer's preview, not an empty frame, is what the first paint showed.
    const QImage shown = list->item(0)->icon().pixmap(CLayerSelDlg::kPreviewSize).toImage();
    int drawn = 0;
    for (int y = 6; y < 122; ++y)
        for (int x = 6; x < 122; ++x)
            drawn += qAlpha(shown.pixel(x, y)) != 0;
    EXPECT_GT(drawn, 1000);
    std::printf("the preview alone: %.0f ms; the dialog's first paint: %.0f ms\n", preview, firstPaint);
    EXPECT_LT(firstPaint, std::max(preview / 4, 100.0));
}

// Ticking and clearing the box while the marks are counted (the joined count of the
// crossing lines, seconds) comes back to the event loop, the list repainted, within 0.1 s
// of the interface thread's time each: it drew the layer's preview again every time.
// The marks are counted again after each click, with the join as the box now chooses.
TEST(LayerChoiceAnswers, TickingTheBoxAnswersAtOnceWhileTheMarksAreCounted)
{
    QTemporaryDir dir;
    const QString path = WriteCrossingLines(dir);
    ASSERT_FALSE(path.isEmpty());
    CLayerSelDlg dialog;
    ChoiceClosedOnExit closer{dialog};
    dialog.m_ConnectAuto = true;
    ASSERT_EQ(dialog.ReadDxfFile(path), 0);
    auto* list = dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_LAYER_LIST));
    auto* box = dialog.findChild<QCheckBox*>(QString::number(CLayerSelDlg::IDC_CONNECT_AUTO));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(box, nullptr);
    const CPaintCount listPaints(list->viewport());
    dialog.show();
    (void)MillisecondsUntilPainted(listPaints, 0, ThreadMilliseconds());
    ASSERT_TRUE(box->isChecked());
    // Cleared while the joined count runs, ticked while the plain one may still run,
    // cleared again while the joined one runs.
    for (const bool joinedCounting : {true, false, true}) {
        SCOPED_TRACE(box->isChecked() ? "clearing" : "ticking");
        if (joinedCounting)
            ASSERT_FALSE(dialog.LayerMarksKnown()) << "the joined count ended before the click";
        const int before = listPaints.paints;
        const double start = ThreadMilliseconds();
        box->click();
        const double answered = MillisecondsUntilPainted(listPaints, before, start);
        EXPECT_GT(listPaints.paints, before);
        EXPECT_FALSE(dialog.LayerMarksKnown()) << "the marks are counted again";
        std::printf("%s: %.0f ms\n", box->isChecked() ? "ticked" : "cleared", answered);
        EXPECT_LT(answered, 100.0);
    }
    EXPECT_FALSE(box->isChecked());
}
