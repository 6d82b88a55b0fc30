#include "document/DxfImportDialogs.h"
#include "document/formats/DxfTesting.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "support/ChildTestEnvironment.h"
#include "support/LeastTimes.h"

#include <QApplication>
#include <QBitmap>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QListWidget>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace dxftesting;

namespace {

// Layer A: a red line; layer B: a blue circle; layer C: only a line too short to
// draw, so it gets no preview.
QByteArray ThreeLayers()
{
    return Pairs({"0",  "SECTION", "2",  "ENTITIES", "0",  "LINE", "8",  "B",      "62", "5",
                  "10", "0",       "20", "0",        "11", "0",    "21", "0",      "0",  "CIRCLE",
                  "8",  "B",       "62", "5",        "10", "5",    "20", "5",      "40", "3",
                  "0",  "LINE",    "8",  "C",        "10", "1",    "20", "1",      "11", "1",
                  "21", "1",       "0",  "LINE",     "8",  "A",    "62", "1",      "10", "0",
                  "20", "0",       "11", "10",       "21", "10",   "0",  "ENDSEC", "0",  "EOF"});
}

QPushButton* Button(QDialog& dialog, int id)
{
    return dialog.findChild<QPushButton*>(QString::number(id));
}

// Closes the dialog on every way out of a test, so a failing test leaves no modal
// box behind.
struct CloseOnExit
{
    QDialog& dialog;
    ~CloseOnExit()
    {
        if (dialog.isVisible())
            dialog.reject();
    }
};

class LayerSelDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(dialog.ReadDxfFile(WriteText(dir, QStringLiteral("three.dxf"), ThreeLayers())), 0);
        dialog.show();
        layers = dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_LAYER_LIST));
        colours = dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_COLOUR_LIST));
        ASSERT_NE(layers, nullptr);
        ASSERT_NE(colours, nullptr);
    }

    QTemporaryDir dir;
    CLayerSelDlg dialog;
    CloseOnExit closer{dialog};
    QListWidget* layers = nullptr;
    QListWidget* colours = nullptr;
};

TEST_F(LayerSelDlgTest, ShowsLayersThatDrawAndTicksEveryColour)
{
    ASSERT_EQ(layers->count(), 2);
    EXPECT_EQ(layers->item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(layers->item(1)->text(), QStringLiteral("B"));
    EXPECT_TRUE(layers->item(0)->isSelected());
    EXPECT_TRUE(layers->item(1)->isSelected());
    // Colours in first-seen order blue, red (the short lines give no shape and no
    // colour), each put in at the top.
    ASSERT_EQ(colours->count(), 2);
    EXPECT_EQ(colours->item(0)->data(Qt::UserRole).toUInt(), RGB(255, 0, 0));
    EXPECT_EQ(colours->item(1)->data(Qt::UserRole).toUInt(), RGB(0, 0, 255));
    for (int i = 0; i < colours->count(); ++i)
        EXPECT_EQ(colours->item(i)->checkState(), Qt::Checked);

    // Layer A's preview shows its red line on white, within the frame.
    const QImage preview = layers->item(0)->icon().pixmap(128, 128).toImage();
    int red = 0;
    for (int y = 5; y < 123; ++y)
        for (int x = 5; x < 123; ++x)
            red += (preview.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    EXPECT_GT(red, 100);
}

TEST_F(LayerSelDlgTest, OkNeedsALayerAndAColour)
{
    layers->clearSelection();
    Button(dialog, IDOK)->click();
    EXPECT_TRUE(dialog.isVisible());

    QTest::mouseClick(Button(dialog, CLayerSelDlg::IDC_SELECT_ALL), Qt::LeftButton);
    EXPECT_TRUE(layers->item(0)->isSelected() && layers->item(1)->isSelected());
    for (int i = 0; i < colours->count(); ++i)
        colours->item(i)->setCheckState(Qt::Unchecked);
    Button(dialog, IDOK)->click();
    EXPECT_TRUE(dialog.isVisible());

    layers->item(1)->setSelected(false);
    colours->item(0)->setCheckState(Qt::Checked);
    dialog.findChild<QCheckBox*>(QString::number(CLayerSelDlg::IDC_CONNECT_AUTO))->setChecked(true);
    Button(dialog, IDOK)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QStringList names{QStringLiteral("old")};
    std::vector<DWORD> chosen{1, 2, 3};
    dialog.GetSelectedLayers(names, chosen);
    EXPECT_EQ(names, QStringList{QStringLiteral("A")});
    EXPECT_EQ(chosen, std::vector<DWORD>{RGB(255, 0, 0)});
    EXPECT_TRUE(dialog.m_ConnectAuto);
}

TEST(LayerSelDlgModalTest, ExecEndsWithOkAndCancel)
{
    QTemporaryDir dir;
    const QString path = WriteText(dir, QStringLiteral("three.dxf"), ThreeLayers());
    for (const int button : {IDOK, IDCANCEL}) {
        CLayerSelDlg dialog;
        CloseOnExit closer{dialog};
        ASSERT_EQ(dialog.ReadDxfFile(path), 0);
        QTimer::singleShot(0, &dialog, [&dialog, button] { Button(dialog, button)->click(); });
        EXPECT_EQ(dialog.exec(), button == IDOK ? QDialog::Accepted : QDialog::Rejected);
        if (button == IDOK) {
            QStringList names;
            std::vector<DWORD> chosen;
            dialog.GetSelectedLayers(names, chosen);
            EXPECT_EQ(names, (QStringList{"A", "B"}));
            EXPECT_EQ(chosen.size(), 2u);
            EXPECT_FALSE(dialog.m_ConnectAuto);
        }
    }
}

TEST(LayerSelDlgReadTest, DrawingsWithoutShapesAreRefused)
{
    QTemporaryDir dir;
    CLayerSelDlg dialog;
    const QByteArray shortLine =
        Pairs({"0",  "SECTION", "2",  "ENTITIES", "0",  "LINE", "8", "C",      "10", "1",
               "20", "1",       "11", "1",        "21", "1",    "0", "ENDSEC", "0",  "EOF"});
    EXPECT_EQ(dialog.ReadDxfFile(WriteText(dir, QStringLiteral("short.dxf"), shortLine)), CDXF::kNoData);
    EXPECT_EQ(dialog.ReadDxfFile(WriteText(dir, QStringLiteral("short.dx"), shortLine)), CDXF::kBadExtension);
}

// A layer's preview as the dialog drew it, layer by layer, before it drew them from one
// conversion: the layer converted alone with the drawing's colours, drawn on white in a
// frame, white transparent.
QIcon PreviewOfLayerAlone(CDXF& dxf, const QString& layer, const std::vector<DWORD>& colours, bool* shown)
{
    const QStringList one{layer};
    double unit = CDxfOpenSettings{}.unit;
    CShapeList shapes;
    *shown = dxf.ConvertToShapes(&one, &colours, true, true, &unit, shapes) != CDXF::kNoData;
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(image);
        dc.FillSolidRect(0, 0, 128, 128, RGB(255, 255, 255));
        dc.Rectangle(0, 0, 128, 128);
        DrawShapeListPreview(&dc, shapes, CRect(5, 5, 123, 123), CDXF::GetShapesRect(shapes));
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
    return QIcon(pixmap);
}

QImage Painted(const QIcon& icon, QIcon::Mode mode)
{
    QImage canvas(140, 140, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    icon.paint(&painter, QRect(6, 6, 128, 128), Qt::AlignCenter, mode);
    return canvas;
}

QListWidget* LayerList(QDialog& dialog)
{
    return dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_LAYER_LIST));
}

// Every preview is the one of its layer converted alone, in each mode the list paints
// it, and the list as a whole paints as it did with those previews.
TEST(LayerSelDlgPreviewTest, PreviewsAreThoseOfEachLayerAlone)
{
    QTemporaryDir dir;
    const QString path = WriteText(dir, QStringLiteral("layers.dxf"), LayeredDrawing());
    CDXF dxf;
    ASSERT_GE(dxf.ReadFile(path), 0);
    QStringList names;
    std::vector<DWORD> colours;
    ASSERT_TRUE(dxf.GetLayerNames(names));
    ASSERT_TRUE(dxf.GetShapeColours(colours));
    QMap<QString, QIcon> alone; // by name, as the list sorts them
    for (const QString& name : names) {
        bool shown = false;
        const QIcon icon = PreviewOfLayerAlone(dxf, name, colours, &shown);
        if (shown)
            alone.insert(name, icon);
    }
    // Every layer but the one of a line too short to draw, by name.
    ASSERT_EQ(alone.keys(), (QStringList{"0", "Big", "Doors", "Nest", "Parts", "Tiny", "Walls"}));

    CLayerSelDlg dialog;
    CloseOnExit closer{dialog};
    ASSERT_EQ(dialog.ReadDxfFile(path), 0);
    dialog.show();
    QListWidget* layers = LayerList(dialog);
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->count(), alone.size());
    int row = 0;
    for (auto it = alone.cbegin(); it != alone.cend(); ++it, ++row) {
        SCOPED_TRACE(it.key().toStdString());
        const QListWidgetItem* item = layers->item(row);
        EXPECT_EQ(item->text(), it.key());
        EXPECT_TRUE(item->isSelected());
        const QIcon icon = item->icon();
        EXPECT_EQ(icon.actualSize(QSize(128, 128)), it.value().actualSize(QSize(128, 128)));
        EXPECT_EQ(icon.actualSize(QSize(64, 100)), it.value().actualSize(QSize(64, 100)));
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected, QIcon::Disabled, QIcon::Active}) {
            SCOPED_TRACE(static_cast<int>(mode));
            EXPECT_EQ(icon.pixmap(128, 128, mode).toImage(), it.value().pixmap(128, 128, mode).toImage());
            EXPECT_EQ(Painted(icon, mode), Painted(it.value(), mode));
        }
        // Something is drawn inside the frame: the comparison is not of two blanks.
        const QImage preview = icon.pixmap(128, 128).toImage();
        int drawn = 0;
        for (int y = 6; y < 122; ++y)
            for (int x = 6; x < 122; ++x)
                drawn += qAlpha(preview.pixel(x, y)) != 0;
        EXPECT_GT(drawn, 3);
    }

    // The list painted, then painted again with the previews of the layers alone.
    QApplication::processEvents();
    const QImage painted = layers->grab().toImage();
    layers->clear();
    for (auto it = alone.cbegin(); it != alone.cend(); ++it)
        layers->addItem(new QListWidgetItem(it.value(), it.key()));
    layers->selectAll();
    layers->setCurrentItem(layers->item(0), QItemSelectionModel::NoUpdate);
    QApplication::processEvents();
    EXPECT_EQ(painted, layers->grab().toImage());
}

// OK takes the selected layers in the list's order, whatever order they were chosen in.
TEST(LayerSelDlgPreviewTest, OkTakesTheSelectionInListOrder)
{
    QTemporaryDir dir;
    CLayerSelDlg dialog;
    CloseOnExit closer{dialog};
    ASSERT_EQ(dialog.ReadDxfFile(WriteText(dir, QStringLiteral("layers.dxf"), LayeredDrawing())), 0);
    dialog.show();
    QListWidget* layers = LayerList(dialog);
    ASSERT_EQ(layers->count(), 7);
    layers->clearSelection();
    for (const int row : {6, 1, 4})
        layers->item(row)->setSelected(true);
    Button(dialog, IDOK)->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    QStringList names;
    std::vector<DWORD> chosen;
    dialog.GetSelectedLayers(names, chosen);
    EXPECT_EQ(names, (QStringList{"Big", "Parts", "Walls"}));
}

// A drawing of the given layers, each of the same number of lines in a colour number of
// its own, read in an order the list sorts anew.
QByteArray LayersOfLines(int layers, int linesEach)
{
    QByteArray out = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < layers; ++i) {
        const QByteArray name = "L" + QByteArray::number(layers - i);
        const QByteArray colour = QByteArray::number(1 + i % 200);
        for (int k = 0; k < linesEach; ++k)
            out += "0\nLINE\n8\n" + name + "\n62\n" + colour + "\n10\n" + QByteArray::number(k) +
                   "\n20\n0\n11\n" + QByteArray::number(k + 3) + "\n21\n" + QByteArray::number(i % 50 + 1) +
                   "\n";
    }
    return out + "0\nENDSEC\n0\nEOF\n";
}

// The pixels a preview draws inside its frame.
int DrawnInside(const QImage& preview)
{
    int drawn = 0;
    for (int y = 6; y < 122; ++y)
        for (int x = 6; x < 122; ++x)
            drawn += qAlpha(preview.pixel(x, y)) != 0;
    return drawn;
}

// A preview the list paints before it is drawn (past those the read drew, or dropped
// from the last 128 kept) shows its empty frame meanwhile, is drawn off the interface
// thread and is then the one of its layer alone: each of 200 layers asked in turn, the
// list scrolled to its end, and two of the first again once the others were drawn.
TEST(LayerSelDlgPreviewTest, PreviewsNotDrawnYetAreDrawnApartThenShown)
{
    QTemporaryDir dir;
    const QString path = WriteText(dir, QStringLiteral("many.dxf"), LayersOfLines(200, 3));
    CDXF dxf;
    ASSERT_GE(dxf.ReadFile(path), 0);
    std::vector<DWORD> colours;
    ASSERT_TRUE(dxf.GetShapeColours(colours));
    CLayerSelDlg dialog;
    CloseOnExit closer{dialog};
    ASSERT_EQ(dialog.ReadDxfFile(path), 0);
    dialog.show();
    QListWidget* layers = LayerList(dialog);
    ASSERT_EQ(layers->count(), 200);
    layers->scrollToBottom();
    QApplication::processEvents();
    // Whether the row's preview was not drawn when first asked; `shown` is set when it
    // then showed (a minute at most, a hang).
    bool shownAfter = true;
    const auto blankFirst = [&](int row) {
        const QListWidgetItem* item = layers->item(row);
        bool shown = false;
        const QImage alone = PreviewOfLayerAlone(dxf, item->data(Qt::UserRole).toString(), colours, &shown)
                                 .pixmap(128)
                                 .toImage();
        EXPECT_TRUE(shown);
        const QImage first = item->icon().pixmap(128).toImage();
        const bool blank = first != alone;
        if (blank)
            EXPECT_EQ(DrawnInside(first), 0) << row << ": neither the frame alone nor the preview";
        QElapsedTimer waited;
        waited.start();
        while (item->icon().pixmap(128).toImage() != alone && waited.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        shownAfter = item->icon().pixmap(128).toImage() == alone;
        EXPECT_TRUE(shownAfter) << row;
        return blank;
    };
    std::vector<int> blanks;
    for (int row = 0; row < 200 && shownAfter; ++row) {
        if (blankFirst(row))
            blanks.push_back(row);
    }
    ASSERT_TRUE(shownAfter);
    // The first rows were drawn by the read; a hundred and more after them were not.
    ASSERT_FALSE(blanks.empty());
    EXPECT_GT(blanks.front(), 0);
    EXPECT_GE(blanks.size(), 100u);
    // Dropped once 128 others were drawn after them: the one the read drew and the
    // first one drawn apart are drawn again.
    EXPECT_TRUE(blankFirst(0));
    EXPECT_TRUE(blankFirst(blanks.front()));
}

// Choosing layers and importing them, as the user does: the dialog reads the drawing,
// opens and paints, OK takes every layer and colour, and the drawing is read and
// converted with that choice. Gives the number of shapes imported, negative on failure.
int ChooseAndImport(const QString& path, int layers)
{
    CLayerSelDlg dialog;
    CloseOnExit closer{dialog};
    if (dialog.ReadDxfFile(path) != 0)
        return -1;
    dialog.show();
    QApplication::processEvents();
    (void)dialog.grab();
    QListWidget* list = LayerList(dialog);
    if (list == nullptr || list->count() != layers)
        return -2;
    Button(dialog, IDOK)->click();
    QStringList names;
    std::vector<DWORD> colours;
    dialog.GetSelectedLayers(names, colours);
    if (dialog.result() != QDialog::Accepted || names.size() != layers)
        return -3;
    double unit = 0.025;
    CShapeList shapes;
    const short status = CDXF::ReadShapes(path, names, colours, true, true, &unit, shapes);
    return status < 0 ? status : static_cast<int>(shapes.size());
}

constexpr char kScalingChild[] = "QV_DXF_LAYERS_CHILD";
constexpr char kScalingChildLayers[] = "QV_DXF_LAYERS_CHILD_COUNT";
// The processor time a child may take: a choice whose cost grows with layers times
// entities is stopped here instead of running for hours.
constexpr rlim_t kScalingChildSeconds = 30;

double ProcessorSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A size in KiB from this process's status ("VmRSS", "VmHWM"), -1 when not found.
long StatusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Starts the peak resident size anew from the present one (the start-up's peak would
// hide the work's), and gives the present one.
long ResetPeakKiB()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    return StatusKiB("VmRSS");
}

// The scaling test's work, run by it in a fresh copy of this program: a forked one
// would inherit the painter's worker threads as stale entries of their pool and wait
// for them forever. Prints the processor time (every thread's) and the growth of the
// peak resident size that choosing and importing cost, and the shapes imported.
TEST(LayerSelDlgScalingChild, ChoosesAndImports)
{
    if (!qEnvironmentVariableIsSet(kScalingChild))
        GTEST_SKIP() << "run by LayerSelDlgScalingTest in a child process";
    const rlimit limit{kScalingChildSeconds, kScalingChildSeconds + 5};
    ASSERT_EQ(setrlimit(RLIMIT_CPU, &limit), 0);
    const long residentKiB = ResetPeakKiB();
    ASSERT_GT(residentKiB, 0) << "the peak resident size cannot be started anew";
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const int shapes = ChooseAndImport(qEnvironmentVariable(kScalingChild),
                                       qEnvironmentVariableIntValue(kScalingChildLayers));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const long peakKiB = StatusKiB("VmHWM");
    ASSERT_GE(shapes, 0);
    std::printf("cost %.6f %ld %d\n", ProcessorSeconds(after) - ProcessorSeconds(before),
                peakKiB - residentKiB, shapes);
    std::fflush(stdout);
}

struct ChooserCost
{
    bool ok = false;
    double seconds = 0;
    long peakGrowthKiB = 0;
    int shapes = 0;
};

ChooserCost ChooseAndImportInChild(const QString& path, int layers)
{
    QProcess child;
    QProcessEnvironment env = ChildTestEnvironment();
    env.insert(QString::fromLatin1(kScalingChild), path);
    env.insert(QString::fromLatin1(kScalingChildLayers), QString::number(layers));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LayerSelDlgScalingChild.*")});
    // Its processor time is limited; the wall clock only guards against a child that
    // waits for nothing.
    if (!child.waitForFinished(static_cast<int>(kScalingChildSeconds) * 20000)) {
        child.kill();
        child.waitForFinished();
    }
    const QString out = QString::fromLocal8Bit(child.readAll());
    ChooserCost cost;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^cost (\\S+) (-?\\d+) (\\d+)$"),
                                                         QRegularExpression::MultilineOption)
                                          .match(out);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !m.hasMatch()) {
        ADD_FAILURE() << "the child for " << layers << " layers "
                      << (child.exitStatus() == QProcess::NormalExit
                              ? "failed"
                              : "was stopped (its processor time is limited to " +
                                    std::to_string(kScalingChildSeconds) + " s)")
                      << ":\n"
                      << out.toStdString();
        return cost;
    }
    cost.ok = true;
    cost.seconds = m.captured(1).toDouble();
    cost.peakGrowthKiB = m.captured(2).toLong();
    cost.shapes = m.captured(3).toInt();
    return cost;
}

// Ten times the layers and entities cost about ten times the time, not a hundred: the
// previews, the selection and the import each take the drawing once, not once a layer.
TEST(LayerSelDlgScalingTest, ChoosingLayersCostsTimeLinearInTheDrawing)
{
    QTemporaryDir dir;
    constexpr int kLinesEach = 40;
    const QString small = WriteText(dir, QStringLiteral("small.dxf"), LayersOfLines(200, kLinesEach));
    const QString large = WriteText(dir, QStringLiteral("large.dxf"), LayersOfLines(2000, kLinesEach));
    const auto [one, ten] = LeastTimes([&] { return ChooseAndImportInChild(small, 200); },
                                       [&] { return ChooseAndImportInChild(large, 2000); }, 20.0, 0.05);
    std::printf("  200 layers: %.3f s, peak +%ld KiB; 2000 layers: %.3f s, peak +%ld KiB\n", one.seconds,
                one.peakGrowthKiB, ten.seconds, ten.peakGrowthKiB);
    ASSERT_TRUE(one.ok && ten.ok);
    EXPECT_EQ(one.shapes, 200 * kLinesEach);
    EXPECT_EQ(ten.shapes, 2000 * kLinesEach);
    EXPECT_LE(ten.seconds, 20.0 * std::max(one.seconds, 0.05));
    EXPECT_LE(ten.peakGrowthKiB, 20 * std::max(one.peakGrowthKiB, 16L * 1024));
}

// Two lines, one on layer "0" and one on a layer of the given name.
QByteArray TwoLinesOneOnLayer(const QByteArray& name)
{
    return "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n30\n21\n40\n0\nLINE\n8\n" + name +
           "\n10\n5\n20\n2\n11\n50\n21\n20\n0\nENDSEC\n0\nEOF\n";
}

// A drawing of at least `bytes` bytes of ordinary lines on layer "0", a few hundred
// units each, across a square of 100 units.
QByteArray OrdinaryLines(qsizetype bytes)
{
    QByteArray out = "0\nSECTION\n2\nENTITIES\n";
    for (int k = 0; out.size() < bytes; ++k)
        out += "0\nLINE\n8\n0\n10\n" + QByteArray::number(k % 100) + "\n20\n2\n11\n" +
               QByteArray::number(k % 100 + 5) + "\n21\n40\n";
    return out + "0\nENDSEC\n0\nEOF\n";
}

// An item shows the start of a long layer name, the choice takes the whole name: the
// first 255 characters and an ellipsis, one fewer where the 255th would split a
// character beyond the basic plane in two.
TEST(LayerSelDlgNamesTest, ALongNameShowsItsStartAndIsChosenWhole)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    struct Case
    {
        QString name;
        QString shown;
    } cases[] = {
        {QString(255, QChar('A')), QString(255, QChar('A'))},
        {QString(300, QChar('A')), QString(255, QChar('A')) + QChar(0x2026)},
        {QString(254, QChar('A')) + smile + QString(9, QChar('B')), QString(254, QChar('A')) + QChar(0x2026)},
        {QString(253, QChar('A')) + smile + QString(9, QChar('B')),
         QString(253, QChar('A')) + smile + QChar(0x2026)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        QTemporaryDir dir;
        CLayerSelDlg dialog;
        CloseOnExit closer{dialog};
        ASSERT_EQ(dialog.ReadDxfFile(
                      WriteText(dir, QStringLiteral("long.dxf"), TwoLinesOneOnLayer(c.name.toUtf8()))),
                  0);
        dialog.show();
        QListWidget* layers = LayerList(dialog);
        ASSERT_EQ(layers->count(), 2);
        EXPECT_EQ(layers->item(0)->text(), QStringLiteral("0"));
        EXPECT_EQ(layers->item(1)->text().toStdString(), c.shown.toStdString());
        Button(dialog, IDOK)->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        QStringList names;
        std::vector<DWORD> colours;
        dialog.GetSelectedLayers(names, colours);
        EXPECT_TRUE(names == (QStringList{QStringLiteral("0"), c.name})) << names.size();
    }
}

// A layer of a name of a megabyte costs its drawing's layer choice and import no more
// than a megabyte of ordinary lines costs theirs: its item lays out the start of the
// name only (the whole name took the list seconds to lay out and again to paint).
TEST(LayerSelDlgScalingTest, ALongLayerNameCostsNoMoreThanOrdinaryLines)
{
    QTemporaryDir dir;
    const QString named =
        WriteText(dir, QStringLiteral("named.dxf"), TwoLinesOneOnLayer(QByteArray(1 << 20, 'L')));
    const QString ordinary = WriteText(dir, QStringLiteral("ordinary.dxf"), OrdinaryLines(1 << 20));
    const auto [lines, name] = LeastTimes([&] { return ChooseAndImportInChild(ordinary, 1); },
                                          [&] { return ChooseAndImportInChild(named, 2); }, 1.0, 0.05);
    std::printf("  1 MiB of lines: %.3f s; a name of 1 MiB: %.3f s\n", lines.seconds, name.seconds);
    ASSERT_TRUE(lines.ok && name.ok);
    // Both lines imported: the choice held the whole name.
    EXPECT_EQ(name.shapes, 2);
    EXPECT_LE(name.seconds, std::max(lines.seconds, 0.05));
}

TEST(ImportDesignDlgTest, ButtonsSetTheModeAndEndTheDialog)
{
    struct Case
    {
        int button;
        int result;
        int mode;
    } cases[] = {{CImportDesignDlg::IDC_OVERWRITE, QDialog::Accepted, 0},
                 {CImportDesignDlg::IDC_IMPORT, QDialog::Accepted, 1},
                 {IDCANCEL, QDialog::Rejected, 0}};
    for (const Case& c : cases) {
        CImportDesignDlg dialog;
        CloseOnExit closer{dialog};
        QTimer::singleShot(0, &dialog, [&dialog, &c] { Button(dialog, c.button)->click(); });
        EXPECT_EQ(dialog.exec(), c.result) << c.button;
        EXPECT_EQ(dialog.m_ImportMode, c.mode) << c.button;
    }
    // The OK button is there but hidden; Enter ends the dialog with OK and mode 0.
    CImportDesignDlg dialog;
    CloseOnExit closer{dialog};
    ASSERT_NE(Button(dialog, IDOK), nullptr);
    QTimer::singleShot(0, &dialog, [&dialog] {
        EXPECT_FALSE(Button(dialog, IDOK)->isVisible());
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_ImportMode, 0);
}

} // namespace
