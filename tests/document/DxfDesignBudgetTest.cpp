// Drawings of a few bytes that ask for millions of shapes: what they would make is
// counted before it is made, against what one design may hold (model/DesignLimits.h).
// Each is written by tests/support/hostile_dxf.py and opened, imported or previewed in
// a child process whose private memory may grow by a bound only, so a runaway ends the
// child, not the test program; the child reports what it saw and the parent checks it.
#include "document/DocumentFiles.h"
#include "document/DocumentStrings.h"
#include "document/DxfImportDialogs.h"
#include "document/DxfOutlines.h"
#include "document/EditorStringIds.h"
#include "document/QV518KDoc.h"
#include "document/formats/Dxf.h"
#include "model/DesignLimits.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "stitch/DesignEstimate.h"
#include "support/ChildCost.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>

namespace designbudget {

// Writes one of the script's drawings into the folder.
QString MakeDrawing(const QTemporaryDir& dir, const QString& kind, int count = 0)
{
    const QString path = dir.filePath(kind + QString::number(count) + QStringLiteral(".dxf"));
    QStringList args{QStringLiteral(QV_TEST_SUPPORT_DIR "/hostile_dxf.py"), kind, path};
    if (count > 0)
        args << QString::number(count);
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), args);
    EXPECT_TRUE(process.waitForFinished(600000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return path;
}

constexpr std::size_t kHeadroom = std::size_t{1} << 30;
// The peak an open may reach: the reader's own bound on what insertions make (32 MiB)
// and what the design it becomes holds, a few times over for the shapes, the punch
// points and the sanitizer's own share.
constexpr long kMostPeakKiB = 768 * 1024;

// The drawings' units are millimetres, whatever an earlier test left chosen, and no
// layer choice is left for the next test.
struct ClearChoice
{
    ClearChoice() { GetAppServices().m_DxfUnit = 0; }
    ~ClearChoice()
    {
        GetAppServices().m_DxfUnit = unit;
        GetAppServices().m_DxfLayers.clear();
        GetAppServices().m_DxfColours.clear();
    }
    int unit = GetAppServices().m_DxfUnit;
};

// What a child saw: 1 refused with the design's limit, 2 opened within it, 0 anything
// else (another status, another box, a design past the limit).
enum Outcome
{
    kOther = 0,
    kRefused = 1,
    kOpened = 2,
    kTooWide = 3, // refused with "Value overflowed. ", the drawing fitting no design's scale
};

int OpenAndTell(const QString& path)
{
    LimitMemoryGrowth(kHeadroom);
    RegisterDocumentStrings();
    CMessageBoxRecorder boxes;
    // The layer choice as the dialog's OK with layer "0" chosen gives it.
    GetAppServices().m_DxfLayers = {QStringLiteral("0")};
    CQV518KDoc doc;
    const bool opened = doc.OnOpenDocument(path);
    if (!opened) {
        if (boxes.Boxes().size() != 1 || !doc.m_Outlines.empty())
            return kOther;
        const QString text = boxes.Boxes()[0].text;
        return text == LoadString(kIdsDesignTooLarge) ? kRefused
               : text == LoadString(41482)            ? kTooWide
                                                      : kOther;
    }
    const CDesignCount held = CQV518KDoc::CountOutlines(doc.m_Outlines);
    return FitsOneDesign({}, held) ? kOpened : kOther;
}

struct TableCase
{
    const char* kind;
    int count;
    Outcome expected;
};

// Whether the preview is crossed out as over the limit: its centre, where the two
// strokes of the cross meet, is red.
bool CrossedOut(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2) == qRgb(255, 0, 0);
}

// The Open dialog's thumbnail and the layer choice's preview of the drawing's one layer,
// drawn in a child: 1 when both are crossed out, 2 when neither is, 0 otherwise.
int PreviewAndTell(const QString& path)
{
    LimitMemoryGrowth(kHeadroom);
    QImage thumbnail(128, 128, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    {
        CDC dc(thumbnail);
        if (CDXF::DrawPreview(path, &dc, 0, 0, 128, 128) == 0)
            return kOther;
    }
    CLayerSelDlg dialog;
    if (dialog.ReadDxfFile(path) < 0)
        return kOther;
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_LAYER_LIST));
    if (list == nullptr || list->count() != 1)
        return kOther;
    const QImage layer =
        list->item(0)->icon().pixmap(CLayerSelDlg::kPreviewSize, CLayerSelDlg::kPreviewSize).toImage();
    const bool a = CrossedOut(thumbnail), b = CrossedOut(layer);
    return a && b ? kRefused : !a && !b ? kOpened : kOther;
}

// Clicks OK in the layer dialog once it is the modal box; gives up after two minutes of
// looks, far past any loaded machine's wait (the watchdog then closes the dialog and
// fails the test).
void AcceptLayerDialog()
{
    auto* timer = new QTimer;
    auto* tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->objectName() == QString::number(CLayerSelDlg::IDD)) {
            dialog->findChild<QPushButton*>(QString::number(IDOK))->click();
        } else if (++*tries < 12000) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete tries;
    });
    timer->start(10);
}

} // namespace designbudget

using designbudget::kMostPeakKiB;
using designbudget::kOpened;
using designbudget::kRefused;
using designbudget::kTooWide;
using designbudget::TableCase;

// The drawings that ended the editor: each is refused with the limit's own message, or
// opens within the limit, and the open's peak stays far below what it used to take
// (gigabytes), in a child that may not take more than 1 GiB.
TEST(DxfDesignBudget, TheTableOfHostileDrawingsOpensOrIsRefusedWithinTheBound)
{
    designbudget::ClearChoice clear;
    QTemporaryDir dir;
    const TableCase cases[] = {
        // 10^6 circles asked, 129,279 kept, each of some 800 stitches.
        {"nested-circle", 0, kRefused},
        {"circles", 40000, kRefused},
        {"nested4-circle", 0, kRefused},
        // 125,413 lines: more outlines than a design file counts.
        {"nested-line", 0, kRefused},
        // The block's 20,000 vertices in each insertion the reader keeps.
        {"polyline-block", 5000, kRefused},
        {"polyline-block", 1000, kRefused},
        // Too wide for the scale a design takes: refused before anything is made (it
        // was made whole, 381 MB, and then refused with "Value overflowed. ").
        {"polyline-block-wide", 1000, kTooWide},
        // Small enough to hold: 1,000 circles of 400 mm.
        {"circles", 1000, kOpened},
    };
    for (const TableCase& c : cases) {
        const QString path = designbudget::MakeDrawing(dir, QString::fromLatin1(c.kind), c.count);
        int outcome = -1;
        const ChildCost cost = MeasureInChild([&] { return designbudget::OpenAndTell(path); }, &outcome);
        ASSERT_TRUE(cost.ok) << c.kind << " " << c.count << ": the child did not report";
        EXPECT_EQ(outcome, c.expected) << c.kind << " " << c.count;
        EXPECT_LT(cost.peakGrowthKiB, kMostPeakKiB) << c.kind << " " << c.count;
        std::printf("%s %d: outcome %d, %.1f s, peak +%ld MiB\n", c.kind, c.count, outcome, cost.seconds,
                    cost.peakGrowthKiB / 1024);
    }
}

// The previews pay for none of it: the thumbnail and the layer preview draw at most a
// figure a pixel (model/ScaledPreview.h), and a drawing over the limit is crossed out in both, counted
// no further than the limit. Time and memory are the reader's own (its bounds on what
// insertions make), and the child may not take more than 1 GiB.
TEST(DxfDesignBudget, PreviewsOfTheHostileDrawingsAreBoundedAndCrossedOutOverTheLimit)
{
    designbudget::ClearChoice clear;
    QTemporaryDir dir;
    const TableCase cases[] = {
        {"nested-circle", 0, kRefused},     {"circles", 40000, kRefused}, {"nested-line", 0, kRefused},
        {"polyline-block", 5000, kRefused}, {"circles", 1000, kOpened},
    };
    for (const TableCase& c : cases) {
        const QString path = designbudget::MakeDrawing(dir, QString::fromLatin1(c.kind), c.count);
        int outcome = -1;
        const ChildCost cost = MeasureInChild([&] { return designbudget::PreviewAndTell(path); }, &outcome);
        ASSERT_TRUE(cost.ok) << c.kind << " " << c.count << ": the child did not report";
        EXPECT_EQ(outcome, c.expected) << c.kind << " " << c.count;
        EXPECT_LT(cost.peakGrowthKiB, kMostPeakKiB) << c.kind << " " << c.count;
        std::printf("preview %s %d: outcome %d, %.1f s, peak +%ld MiB\n", c.kind, c.count, outcome,
                    cost.seconds, cost.peakGrowthKiB / 1024);
    }
}

// The count made before anything is generated follows what the generation then makes,
// for every kind of shape a drawing gives: never less than half of it (a walk that
// shortens its pitch makes up to twice the estimate), and not far above it (one point
// a vertex and the tacks' room beyond the points a pitch, and a quarter more where a
// curve's measure runs longer than the walk along it).
TEST(DxfDesignBudget, TheEstimateFollowsTheStitchesEachShapeMakes)
{
    designbudget::ClearChoice clear;
    QTemporaryDir dir;
    const QByteArray entities[] = {
        "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n",
        "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n3\n21\n4\n",
        "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n40\n",
        "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n400\n",
        "0\nARC\n8\n0\n10\n0\n20\n0\n40\n30\n50\n10\n51\n250\n",
        "0\nELLIPSE\n8\n0\n10\n0\n20\n0\n11\n80\n21\n0\n40\n0.3\n41\n0\n42\n6.283185\n",
        "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n42\n0."
        "5\n10\n30\n20\n0\n10\n30\n20\n20\n10\n0\n20\n20\n",
        // Curve-fitted: the flagged vertices make curves.
        "0\nPOLYLINE\n8\n0\n66\n1\n70\n2\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n70\n0\n0\nVERTEX\n8\n0\n10\n10\n20\n"
        "20\n"
        "70\n1\n0\nVERTEX\n8\n0\n10\n20\n20\n0\n70\n0\n0\nVERTEX\n8\n0\n10\n30\n20\n20\n70\n1\n0\nVERTEX\n8\n"
        "0\n10\n40\n20\n"
        "0\n70\n0\n0\nSEQEND\n8\n0\n",
    };
    int i = 0;
    for (const QByteArray& entity : entities) {
        const QString path = dir.filePath(QStringLiteral("shape%1.dxf").arg(++i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                   entity + "0\nENDSEC\n0\nEOF\n");
        file.close();
        GetAppServices().m_DxfLayers = {QStringLiteral("0")};
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        ASSERT_GE(doc.ReadDxfFile(path), 0) << entity.toStdString();
        ASSERT_FALSE(doc.m_Outlines.empty()) << entity.toStdString();
        for (const auto& o : doc.m_Outlines) {
            const std::size_t made = o->m_NeedlePoints.size();
            const std::size_t estimate =
                EstimateNeedlePoints(o->m_PunchPoints, o->m_Property, doc.m_Scale * 0.5);
            EXPECT_LE(made, 2 * estimate) << entity.toStdString();
            EXPECT_LE(estimate, made + made / 4 + o->m_PunchPoints.size() + 48) << entity.toStdString();
            std::printf("made %zu, estimated %zu\n", made, estimate);
        }
    }
}

// An import counts what the design and the waiting outlines already hold: a drawing of
// 1,000 lines joins a design of 65,000 outlines only up to the 65,535 a design file
// counts, so it is refused and the design and the waiting outlines stay as they were.
// The picture import makes no stitches, so it counts none: 40,000 circles, whose
// stitches would pass the limit, come in as image outlines without any; a drawing of
// more outlines than a design holds is refused with the same text and keeps the image
// outlines there are.
TEST(DxfDesignBudget, ImportsCountWhatTheDesignHoldsAndKeepItWhenRefused)
{
    designbudget::ClearChoice clear;
    QTemporaryDir dir;
    QByteArray lines = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 1000; ++i)
        lines += "0\nLINE\n8\n0\n10\n" + QByteArray::number(i * 0.05) + "\n20\n0\n11\n" +
                 QByteArray::number(i * 0.05) + "\n21\n10\n";
    lines += "0\nENDSEC\n0\nEOF\n";
    const QString linesPath = dir.filePath(QStringLiteral("lines.dxf"));
    {
        QFile file(linesPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }
    RegisterDocumentStrings();
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    for (int i = 0; i < 64000; ++i)
        doc.m_Outlines.push_back(std::make_unique<COutline>());
    COutlineArray waiting;
    for (int i = 0; i < 1000; ++i)
        waiting.push_back(std::make_unique<COutline>());
    designbudget::AcceptLayerDialog();
    EXPECT_EQ(doc.ImportDxf(linesPath, waiting), kDesignTooLarge);
    EXPECT_EQ(doc.m_Outlines.size(), 64000u);
    EXPECT_EQ(waiting.size(), 1000u);
    // With room for them, the same lines come in.
    waiting.resize(500);
    designbudget::AcceptLayerDialog();
    EXPECT_GE(doc.ImportDxf(linesPath, waiting), 0);
    EXPECT_EQ(waiting.size(), 1500u);

    const QString circles = designbudget::MakeDrawing(dir, QStringLiteral("circles"), 40000);
    CQV518KDoc picture;
    picture.m_ImageOutlines.push_back(std::make_unique<COutline>());
    boxes.Clear();
    designbudget::AcceptLayerDialog();
    EXPECT_TRUE(picture.ImportDxfAsImage(circles));
    EXPECT_EQ(picture.m_ImageOutlines.size(), 40000u);
    EXPECT_EQ(CQV518KDoc::CountOutlines(picture.m_ImageOutlines).needlePoints, 0u);
    EXPECT_TRUE(boxes.Boxes().empty());

    const QString more = designbudget::MakeDrawing(dir, QStringLiteral("circles"), 65536);
    designbudget::AcceptLayerDialog();
    EXPECT_FALSE(picture.ImportDxfAsImage(more));
    EXPECT_EQ(picture.m_ImageOutlines.size(), 40000u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsDesignTooLarge));
}

// The picture import of 40,000 circles of 400 mm, some 33 million stitches as a
// design, takes only what the drawing and its outlines take: no stitch is made, not
// even for a while, in a child that may not take more than 1 GiB.
TEST(DxfDesignBudget, ThePictureImportMakesNoStitches)
{
    designbudget::ClearChoice clear;
    QTemporaryDir dir;
    const QString circles = designbudget::MakeDrawing(dir, QStringLiteral("circles"), 40000);
    int outlines = -1;
    const ChildCost cost = MeasureInChild(
        [&] {
            LimitMemoryGrowth(designbudget::kHeadroom);
            RegisterDocumentStrings();
            CMessageBoxRecorder boxes;
            CQV518KDoc picture;
            designbudget::AcceptLayerDialog();
            if (!picture.ImportDxfAsImage(circles) || !boxes.Boxes().empty() ||
                CQV518KDoc::CountOutlines(picture.m_ImageOutlines).needlePoints != 0)
                return -1;
            return static_cast<int>(picture.m_ImageOutlines.size());
        },
        &outlines);
    ASSERT_TRUE(cost.ok);
    EXPECT_EQ(outlines, 40000);
    EXPECT_LT(cost.peakGrowthKiB, 256 * 1024);
    std::printf("picture import of 40000 circles: %.1f s, peak +%ld MiB\n", cost.seconds,
                cost.peakGrowthKiB / 1024);
}
