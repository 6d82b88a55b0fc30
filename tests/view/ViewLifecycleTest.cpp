#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "support/PlatformSandbox.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <iostream>

#include <QApplication>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

COutline StitchLine(int x0, int y0, int x1, int y1, WORD color)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = color;
    // Stitches of a tenth of the line each, short enough for the pitch limits.
    for (int i = 0; i <= 10; ++i) {
        CNeedlePoint np;
        np.x = x0 + (x1 - x0) * i / 10;
        np.y = y0 + (y1 - y0) * i / 10;
        np.m_Color = color;
        np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(np);
    }
    outline.UpdateGeometry();
    return outline;
}

struct ViewFixture : ::testing::Test
{
    void SetUp() override
    {
        CZoomView::SetScreenMillimetresPerPixel(0.25);
        doc.OnNewDocument();
        doc.SetTitle(QStringLiteral("Design"));
    }
    void TearDown() override
    {
        CQV518KView::SetAutosaveWriter({});
        CZoomView::SetScreenMillimetresPerPixel(0);
    }
    std::unique_ptr<CQV518KView> MakeView(CQV518KDoc& d)
    {
        auto v = std::make_unique<CQV518KView>(d);
        v->resize(400, 300);
        v->show();
        v->OnInitialUpdate();
        return v;
    }

    PlatformSandbox sandbox;
    CQV518KDoc doc;
};

TEST_F(ViewFixture, AutosaveWritesAtTheIntervalOnlyWhenModified)
{
    QStringList written;
    CQV518KView::SetAutosaveWriter([&](CQV518KDoc&, const QString& path) {
        written << path;
        return true;
    });
    auto view = MakeView(doc);
    view->SetAutosaveMinutes(3);

    doc.SetModifiedFlag(false);
    for (int i = 0; i < 3; ++i)
        view->OnAutosaveTick();
    EXPECT_TRUE(written.isEmpty()) << "unmodified at the third tick";

    // Modified after that check: saved at the sixth tick, not before.
    doc.SetModifiedFlag(true);
    view->OnAutosaveTick();
    view->OnAutosaveTick();
    EXPECT_TRUE(written.isEmpty());
    view->OnAutosaveTick();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0], doc.GetAutosavePath());

    view->SetAutosaveMinutes(0);
    for (int i = 0; i < 20; ++i)
        view->OnAutosaveTick();
    EXPECT_EQ(written.size(), 1) << "interval 0 never writes";
}

// While the sewing area is being placed the design's machine is held aside: no copy is
// written then; the first tick after the placing ends writes it.
TEST_F(ViewFixture, AutosaveWaitsForAPlacingOfTheSewingAreaToEnd)
{
    QStringList written;
    CQV518KView::SetAutosaveWriter([&](CQV518KDoc&, const QString& path) {
        written << path;
        return true;
    });
    auto view = MakeView(doc);
    view->SetAutosaveMinutes(2);
    doc.SetModifiedFlag(true);
    view->m_PlacingStart = CQV518KView::SPlacingStart{doc.m_Scale, doc.m_MachineSelecter};
    view->m_ToolState.m_ToolMode = CToolState::kModePlaceHoop;
    for (int i = 0; i < 5; ++i)
        view->OnAutosaveTick();
    EXPECT_TRUE(written.isEmpty());
    view->GiveUpHoopPlacing();
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    view->OnAutosaveTick();
    EXPECT_EQ(written.size(), 1);
}

TEST_F(ViewFixture, TwoDesignsOfOneTitleAutosaveToTwoFiles)
{
    CQV518KDoc other;
    other.OnNewDocument();
    other.SetTitle(QStringLiteral("Design"));
    QStringList written;
    CQV518KView::SetAutosaveWriter([&](CQV518KDoc&, const QString& path) {
        written << path;
        return true;
    });
    auto first = MakeView(doc);
    auto second = MakeView(other);
    for (auto* v : {first.get(), second.get()}) {
        v->SetAutosaveMinutes(1);
        v->GetDocument()->SetModifiedFlag(true);
        v->OnAutosaveTick();
    }
    ASSERT_EQ(written.size(), 2);
    EXPECT_NE(written[0], written[1]);
    EXPECT_TRUE(written[0].endsWith(QStringLiteral("Autosaved_Design.ema")));
}

TEST_F(ViewFixture, StitchesAreDrawnAtTheDevicePixelsOfTheMapping)
{
    doc.m_MachineSelecter = CMachineSelecter();
    // Model (-2000, 0)..(2000, 0) is view (15384, 16384)..(17384, 16384).
    doc.AddOutline(StitchLine(-2000, 0, 2000, 0, 3), false);
    // The design's start point and its mark stand 1000 view units below the line's start.
    doc.m_StartPoint = CPoint(15384, 17384);
    auto view = MakeView(doc);
    view->SetZoomScale(16384, 16384, 0.125, false);
    CPoint scroll;
    view->GetDeviceScrollPosition(scroll);
    const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Device = view x 4096 / 32767 (the extents), rounded half away from zero, less the scroll.
    const auto dev = [](int v) { return int(std::int64_t(v) * 4096 * 2 / 32767 + 1) / 2; };
    const int y = dev(16384) - scroll.y;
    const int x0 = dev(15384) - scroll.x;
    const int x1 = dev(17384) - scroll.x;
    const QRgb line =
        qRgb(GetRValue(doc.m_Palette[3]), GetGValue(doc.m_Palette[3]), GetBValue(doc.m_Palette[3]));
    ASSERT_GE(x0, 0);
    ASSERT_LT(x1, image.width());
    const int mid = (x0 + x1) / 2;
    EXPECT_EQ(image.pixel(mid, y), line) << mid << "," << y;
    EXPECT_EQ(image.pixel(x0 + 5, y), line);
    // A document without a machine: the whole window in the hoop colour (white), but for
    // the grid, whose centre column (view 16384) runs through mid.
    EXPECT_EQ(image.pixel(mid + 2, y - 6), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(x0 - 6, y), line);
}

TEST_F(ViewFixture, PrintedPageCarriesTheHeader)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    doc.AddOutline(StitchLine(-2000, -1000, 2000, 1000, 1), false);
    doc.m_DesignText = QStringLiteral("Sample");
    auto view = MakeView(doc);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        view->PrintPage(writer);
    }
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(600000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("File Name:Design"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Date:"))) << out.toStdString();
    // 4000 model units = 2000 view units of 0.025 mm: 50.0 mm by 25.0 mm.
    // pdftotext gives one space where the header has two.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Mask Size: 50.0mm X +25.0mm"))))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Sample"))) << out.toStdString();
    QProcess info;
    info.start(pdfinfo, {pdf});
    ASSERT_TRUE(info.waitForFinished(600000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << infoText.toStdString();
    EXPECT_TRUE(infoText.contains(QStringLiteral("(A4)"))) << infoText.toStdString();
}

// The header is printed in the context's first font, the system font of a fixed
// 16-pixel cell on a 96-dpi screen: 1/6 inch, 12 points on paper, whatever the page's
// mapping or the printer's resolution. pdftotext -bbox gives each word's box in points.
TEST_F(ViewFixture, PrintedHeaderIsTwelvePointsTall)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    doc.AddOutline(StitchLine(-2000, -1000, 2000, 1000, 1), false);
    auto view = MakeView(doc);
    QTemporaryDir dir;
    for (const int dpi : {300, 1200}) {
        const QString pdf = dir.filePath(QStringLiteral("page%1.pdf").arg(dpi));
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setResolution(dpi);
            view->PrintPage(writer);
        }
        QProcess text;
        text.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(600000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                           "yMax=\"([0-9.]+)\">Name:Design</word>"));
        const QRegularExpressionMatch found = word.match(out);
        ASSERT_TRUE(found.hasMatch()) << out.toStdString();
        const double height = found.captured(4).toDouble() - found.captured(2).toDouble();
        // The font's ascent and descent make up the cell; poppler's box is the font's
        // own ascent to descent, within a point of it.
        EXPECT_NEAR(height, 12.0, 1.0) << dpi << " dpi";
        std::cout << dpi << " dpi: header word " << height << " pt tall\n";
        // At the top of the page, within the writer's margin.
        EXPECT_LT(found.captured(2).toDouble(), 30.0) << dpi << " dpi";
    }
}

// Print Preview shows the design as it will print: the stitch line drawn in black
// is dark on the previewed page, not a pale trace.
TEST_F(ViewFixture, PrintPreviewShowsTheStitchesDark)
{
    // Palette colour 8 is black.
    doc.AddOutline(StitchLine(-8000, -8000, 8000, 8000, 8), false);
    auto view = MakeView(doc);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&](QPrinter* p) { view->PrintPage(*p); });
    preview.resize(600, 800);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.updatePreview();
    preview.fitInView();
    QApplication::processEvents();
    const QImage shot = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The design fills the middle of the page, away from the header at its top and the
    // page's frame and shadow.
    int darkest = 255;
    for (int y = shot.height() / 3; y < shot.height() * 2 / 3; ++y)
        for (int x = shot.width() / 3; x < shot.width() * 2 / 3; ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    std::cout << "darkest grey level of the previewed stitches: " << darkest << "\n";
    EXPECT_LT(darkest, 100);
}

} // namespace

namespace {

// The view's command routing never reads a command id as a point-choice candidate:
// Help (32875) is not the view's and goes on to its own handler, whatever the view
// holds; Rotate +45 (32868) is the view's own command and, with nothing selected,
// turns nothing.
TEST_F(ViewFixture, CommandsFrom32865UpKeepTheirOwnMeaning)
{
    doc.AddOutline(StitchLine(-2000, 0, 2000, 0, 3), false);
    auto view = MakeView(doc);
    const double zoom = view->GetZoomScale();
    for (int id : {32865, 32900}) {
        EXPECT_FALSE(view->OnCommand(id)) << id;
        EXPECT_FALSE(view->IsCommandEnabled(id)) << id;
    }
    // 32875 is Help: it opens the help file and changes nothing else.
    QStringList opened;
    CQV518KView::SetHelpOpener([&opened](const QString& path) { opened << path; });
    EXPECT_TRUE(view->OnCommand(32875));
    CQV518KView::SetHelpOpener(nullptr);
    EXPECT_EQ(opened.size(), 1);
    // 32868 is the view's Rotate +45: nothing selected, it runs and changes nothing.
    EXPECT_FALSE(view->IsCommandEnabled(32868));
    EXPECT_TRUE(view->OnCommand(32868));
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), zoom);
    EXPECT_FALSE(doc.IsModified());
}

} // namespace

namespace {

// Listed candidates are chosen only through the point-choice menu's own item: with two
// candidates listed in Select Point mode, command 32866 (the second item's id of the
// old numbering) changes nothing, while choosing item 1 selects that point alone.
TEST_F(ViewFixture, PointCandidatesAreChosenOnlyFromTheirMenu)
{
    doc.AddOutline(StitchLine(-2000, 0, 2000, 0, 3), false);
    auto view = MakeView(doc);
    view->m_ToolState.m_ToolMode = 3;
    CSelectObject candidates(CSelectObject::kNeedlePoints, 0);
    candidates.m_pIndices = CUIntArray{4, 7};
    view->m_Selecter.m_aCandidates.push_back(candidates);

    EXPECT_FALSE(view->OnCommand(32866));
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());

    ASSERT_TRUE(view->ChoosePointCandidate(1));
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    const CSelectObject& chosen = view->m_Selecter.m_aSelection[0];
    EXPECT_EQ(chosen.m_nKind, CSelectObject::kNeedlePoints);
    ASSERT_TRUE(chosen.m_pIndices.has_value());
    EXPECT_EQ(*chosen.m_pIndices, CUIntArray{7});
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[7].m_Selected, 1);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[4].m_Selected, 0);
    EXPECT_FALSE(view->ChoosePointCandidate(2)) << "only two candidates";

    view->m_ToolState.m_ToolMode = 1;
    EXPECT_FALSE(view->ChoosePointCandidate(0)) << "not a select-point mode";
}

} // namespace
