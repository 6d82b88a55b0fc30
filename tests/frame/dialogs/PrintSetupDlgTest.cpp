// Print Setup, driven through its boxes and lists, with the printers through the
// dialog's seam (a scripted set) and once through the system's own list.

#include "DialogTestSupport.h"

#include "frame/dialogs/PrintSetupDlg.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>

#include <tuple>

namespace print_setup_dlg_test {

using dialog_test::Click;
using dialog_test::Control;
using dialog_test::RunModal;

// Two printers: "Alpha", the default, ready, with A4 and Letter, fed automatically or
// by hand; "Beta", paused and out of paper at once (a status word of two states), with
// A5 from the lower tray, in landscape.
struct ScriptedPrinters : ::testing::Test
{
    void SetUp() override
    {
        CPrintSetupDlg::SetPrinterSource(
            [] {
                CPrintSetupDlg::SPrinter alpha;
                alpha.name = QStringLiteral("Alpha");
                alpha.type = QStringLiteral("Alpha Laser");
                alpha.where = QStringLiteral("ipp://alpha");
                alpha.comment = QStringLiteral("first floor");
                alpha.state = 0;
                alpha.papers = {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter)};
                alpha.sources = {QPrinter::Auto, QPrinter::Manual};
                CPrintSetupDlg::SPrinter beta;
                beta.name = QStringLiteral("Beta");
                beta.state = 1 | 16;
                beta.landscape = true;
                beta.papers = {QPageSize(QPageSize::A5)};
                beta.sources = {QPrinter::Lower};
                return std::vector<CPrintSetupDlg::SPrinter>{alpha, beta};
            },
            [] { return QStringLiteral("Alpha"); });
    }
    void TearDown() override { CPrintSetupDlg::SetPrinterSource(nullptr, nullptr); }
    QPrinter printer{QPrinter::HighResolution};
};

// A check box is clicked on its box: its click area is the box and its text only.
void ClickBox(const QWidget& dialog, int id)
{
    auto* box = Control<QCheckBox>(dialog, id);
    ASSERT_NE(box, nullptr) << id;
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// A radio button likewise, on its circle.
void ClickRadio(const QWidget& dialog, int id)
{
    auto* radio = Control<QRadioButton>(dialog, id);
    ASSERT_NE(radio, nullptr) << id;
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
}

QString Text(const QWidget& dialog, int id)
{
    return Control<QLabel>(dialog, id)->text();
}

TEST_F(ScriptedPrinters, ShowsTheDefaultPrinterAndItsLists)
{
    CPrintSetupDlg dialog(printer);
    QString status, type, where, comment, size, source, printerName;
    RunModal(dialog, [&] {
        printerName = Control<QComboBox>(dialog, CPrintSetupDlg::IDC_PRINTER)->currentText();
        status = Text(dialog, CPrintSetupDlg::IDC_STATUS);
        type = Text(dialog, CPrintSetupDlg::IDC_TYPE);
        where = Text(dialog, CPrintSetupDlg::IDC_WHERE);
        comment = Text(dialog, CPrintSetupDlg::IDC_COMMENT);
        size = Control<QComboBox>(dialog, CPrintSetupDlg::IDC_SIZE)->currentText();
        source = Control<QComboBox>(dialog, CPrintSetupDlg::IDC_SOURCE)->currentText();
        Click(dialog, IDOK);
    });
    EXPECT_EQ(printerName, QStringLiteral("Alpha"));
    EXPECT_EQ(status, QStringLiteral("The printer is ready."));
    EXPECT_EQ(type, QStringLiteral("Alpha Laser"));
    EXPECT_EQ(where, QStringLiteral("ipp://alpha"));
    EXPECT_EQ(comment, QStringLiteral("first floor"));
    EXPECT_EQ(size, QPageSize(QPageSize::A4).name());
    EXPECT_EQ(source, CPrintSetupDlg::SourceName(QPrinter::Auto));
    EXPECT_EQ(dialog.m_nResult, 0);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(ScriptedPrinters, AnotherPrinterBecomesTheApplicationsUntilCancel)
{
    CPrintSetupDlg dialog(printer);
    QString status, size;
    bool landscape = false;
    const int result = RunModal(dialog, [&] {
        auto* combo = Control<QComboBox>(dialog, CPrintSetupDlg::IDC_PRINTER);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        status = Text(dialog, CPrintSetupDlg::IDC_STATUS);
        size = Control<QComboBox>(dialog, CPrintSetupDlg::IDC_SIZE)->currentText();
        landscape = Control<QAbstractButton>(dialog, CPrintSetupDlg::IDC_LANDSCAPE)->isChecked();
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // Two states at once show no status.
    EXPECT_EQ(status, QString());
    EXPECT_EQ(size, QPageSize(QPageSize::A5).name());
    EXPECT_TRUE(landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(ScriptedPrinters, PointsNeedStitch)
{
    CPrintSetupDlg dialog(printer);
    dialog.m_bStitch = TRUE;
    dialog.m_bPoints = TRUE;
    bool pointsChecked = true, pointsEnabled = true, enabledAgain = false;
    RunModal(dialog, [&] {
        ClickBox(dialog, CPrintSetupDlg::IDC_STITCH);
        auto* points = Control<QCheckBox>(dialog, CPrintSetupDlg::IDC_POINTS);
        pointsChecked = points->isChecked();
        pointsEnabled = points->isEnabled();
        ClickBox(dialog, CPrintSetupDlg::IDC_STITCH);
        enabledAgain = points->isEnabled();
        ClickBox(dialog, CPrintSetupDlg::IDC_POINTS);
        Click(dialog, IDOK);
    });
    EXPECT_FALSE(pointsChecked);
    EXPECT_FALSE(pointsEnabled);
    EXPECT_TRUE(enabledAgain);
    EXPECT_TRUE(dialog.m_bStitch);
    EXPECT_TRUE(dialog.m_bPoints);
}

TEST_F(ScriptedPrinters, PrintAndPreviewEndWithOk)
{
    for (const auto& [button, result] :
         {std::pair{CPrintSetupDlg::IDC_PRINT, 1}, std::pair{CPrintSetupDlg::IDC_PREVIEW, 2}}) {
        CPrintSetupDlg dialog(printer);
        EXPECT_EQ(RunModal(dialog, [&, id = button] { Click(dialog, id); }), IDOK);
        EXPECT_EQ(dialog.m_nResult, result);
    }
}

// The orientation pictures as the user sees them: the name of each picture control that
// shows, followed by "?" when the dialog's pixels under it are not its resource's
// picture (an upright or a lying page) drawn at its own size in the control's middle.
QString ShownPictures(CPrintSetupDlg& dialog)
{
    const QImage face = dialog.grab().toImage();
    QString shown;
    for (const auto& [id, resource, name] :
         {std::tuple{CPrintSetupDlg::IDC_PORTRAIT_PICTURE, ":/icons/1060.png", "portrait"},
          std::tuple{CPrintSetupDlg::IDC_LANDSCAPE_PICTURE, ":/icons/1061.png", "landscape"}}) {
        const auto* label = Control<QLabel>(dialog, id);
        if (!label->isVisible())
            continue;
        const QImage picture(QString::fromLatin1(resource));
        const QRect at = label->geometry();
        const QPoint origin =
            at.topLeft() + QPoint((at.width() - picture.width()) / 2, (at.height() - picture.height()) / 2);
        bool same = !picture.isNull();
        for (int y = 0; same && y < picture.height(); ++y)
            for (int x = 0; same && x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) == 255)
                    same = face.pixel(origin + QPoint(x, y)) == picture.pixel(x, y);
        shown += QString::fromLatin1(name) + (same ? "" : "?") + " ";
    }
    return shown.trimmed();
}

// Only the picture of the orientation shows: at the start, after each orientation
// click, and when another printer brings its own orientation.
TEST_F(ScriptedPrinters, OnlyThePictureOfTheOrientationShows)
{
    CPrintSetupDlg dialog(printer);
    // The pictures are a page upright and a page on its side (the compiled resources,
    // registered by the dialog's first use).
    const QImage portrait(QStringLiteral(":/icons/1060.png"));
    const QImage landscape(QStringLiteral(":/icons/1061.png"));
    EXPECT_LT(portrait.width(), portrait.height());
    EXPECT_GT(landscape.width(), landscape.height());
    QStringList seen; // what shows at each step
    RunModal(dialog, [&] {
        seen << ShownPictures(dialog);
        ClickRadio(dialog, CPrintSetupDlg::IDC_LANDSCAPE);
        seen << ShownPictures(dialog);
        ClickRadio(dialog, CPrintSetupDlg::IDC_PORTRAIT);
        seen << ShownPictures(dialog);
        auto* combo = Control<QComboBox>(dialog, CPrintSetupDlg::IDC_PRINTER);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down); // "Beta", in landscape
        seen << ShownPictures(dialog);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(seen.join(", ").toStdString(), "portrait, landscape, portrait, landscape");
}

TEST(PrintSetupStatus, OnlyOneKnownStateHasAText)
{
    EXPECT_EQ(CPrintSetupDlg::StatusText(1), QStringLiteral("The printer is paused."));
    EXPECT_EQ(CPrintSetupDlg::StatusText(16777216), QStringLiteral("The printer is in power save mode."));
    EXPECT_EQ(CPrintSetupDlg::StatusText(3), QString());
    EXPECT_EQ(CPrintSetupDlg::StatusText(33554432), QString());
}

// The system's own list (often empty here): the dialog opens, lists exactly those
// printers and the PDF printer after them, and closes.
TEST(PrintSetupSystem, ListsTheSystemsPrintersAndThePdfPrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    CPrintSetupDlg dialog(printer);
    QStringList listed;
    RunModal(dialog, [&] {
        auto* combo = Control<QComboBox>(dialog, CPrintSetupDlg::IDC_PRINTER);
        for (int i = 0; i < combo->count(); ++i)
            listed << combo->itemText(i);
        Click(dialog, IDOK);
    });
    QStringList expected;
    for (const CPrintSetupDlg::SPrinter& p : CPrintSetupDlg::ListPrinters())
        expected << p.name;
    expected << QStringLiteral("Print to File (PDF)");
    EXPECT_EQ(listed, expected);
}

// A machine without a printer: the PDF printer, as the Print dialog names it, is listed
// and chosen, ready, with the ten papers of a desktop's PDF printer (Letter, Tabloid,
// Legal, Statement, Executive, A3, A4, A5, JIS B4 and B5), the application printer's own
// first, and one source. What is set for it goes into the application's printer, which
// prints to PDF; opened again, the dialog shows the paper and orientation set. A paper
// of the printer's that the ten do not have heads them.
struct NoSystemPrinter : ::testing::Test
{
    void SetUp() override
    {
        CPrintSetupDlg::SetPrinterSource([] { return std::vector<CPrintSetupDlg::SPrinter>{}; },
                                         [] { return QString(); });
    }
    void TearDown() override { CPrintSetupDlg::SetPrinterSource(nullptr, nullptr); }
    QPrinter printer{QPrinter::HighResolution};
};

TEST_F(NoSystemPrinter, ThePdfPrintersPaperAndOrientationAreSet)
{
    // Another page size and orientation first, as a printer of the system would leave.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    CPrintSetupDlg dialog(printer);
    QStringList printers;
    QString status, type, where, firstSize, source;
    QStringList sizes;
    RunModal(dialog, [&] {
        auto* combo = Control<QComboBox>(dialog, CPrintSetupDlg::IDC_PRINTER);
        for (int i = 0; i < combo->count(); ++i)
            printers << combo->itemText(i);
        printers << QStringLiteral("shown: ") + combo->currentText();
        status = Text(dialog, CPrintSetupDlg::IDC_STATUS);
        type = Text(dialog, CPrintSetupDlg::IDC_TYPE);
        where = Text(dialog, CPrintSetupDlg::IDC_WHERE);
        auto* size = Control<QComboBox>(dialog, CPrintSetupDlg::IDC_SIZE);
        for (int i = 0; i < size->count(); ++i)
            sizes << size->itemText(i);
        firstSize = size->currentText();
        source = Control<QComboBox>(dialog, CPrintSetupDlg::IDC_SOURCE)->currentText();
        size->setCurrentIndex(size->findText(QPageSize(QPageSize::A3).name()));
        ClickRadio(dialog, CPrintSetupDlg::IDC_LANDSCAPE);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(printers, QStringList({"Print to File (PDF)", "shown: Print to File (PDF)"}));
    EXPECT_EQ(status, QStringLiteral("The printer is ready."));
    EXPECT_EQ(type, QStringLiteral("Write PDF file"));
    EXPECT_EQ(where, QStringLiteral("Local file"));
    EXPECT_EQ(firstSize, QPageSize(QPageSize::Letter).name());
    EXPECT_EQ(sizes.size(), 10);
    EXPECT_EQ(sizes.value(0), QPageSize(QPageSize::Letter).name());
    for (const QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::JisB5})
        EXPECT_TRUE(sizes.contains(QPageSize(id).name())) << QPageSize(id).name().toStdString();
    EXPECT_EQ(source, CPrintSetupDlg::SourceName(QPrinter::Auto));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A3);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    CPrintSetupDlg again(printer);
    bool landscape = false;
    QString paper;
    RunModal(again, [&] {
        landscape = Control<QAbstractButton>(again, CPrintSetupDlg::IDC_LANDSCAPE)->isChecked();
        paper = Control<QComboBox>(again, CPrintSetupDlg::IDC_SIZE)->currentText();
        Click(again, IDCANCEL);
    });
    EXPECT_TRUE(landscape);
    EXPECT_EQ(paper, QPageSize(QPageSize::A3).name());
    // Cancel leaves the PDF printer, the default here.
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);

    printer.setPageSize(QPageSize(QPageSize::B5));
    CPrintSetupDlg other(printer);
    QStringList otherSizes;
    RunModal(other, [&] {
        auto* size = Control<QComboBox>(other, CPrintSetupDlg::IDC_SIZE);
        for (int i = 0; i < size->count(); ++i)
            otherSizes << size->itemText(i);
        Click(other, IDCANCEL);
    });
    EXPECT_EQ(otherSizes.size(), 11);
    EXPECT_EQ(otherSizes.value(0), QPageSize(QPageSize::B5).name());
    EXPECT_EQ(otherSizes.mid(1), sizes);
}

} // namespace print_setup_dlg_test
