// Drawings of a few bytes that ask for millions of shapes: what they would make is
// counted before it is made, against what one design may hold (model/DesignLimits.h).
// Each is written by tests/support/hostile_dxf.py and opened, imported or previewed in
// a child process whose private memory may grow by a bound only, so a runaway ends the
// child, not the test program; the child reports what it saw and the parent checks it.
#include "DxfTestDrawings.h"
#include "document/DocumentFiles.h"
#include "document/DocumentStrings.h"
#include "document/DxfImportDialogs.h"
#include "document/EditorStringIds.h"
#include "document/QV518KDoc.h"
#include "document/formats/DrawingJoins.h"
#include "document/formats/DrawingOutlines.h"
#include "document/formats/Dxf.h"
#include "model/DesignLimits.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/ChildCost.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace designbudget {

using namespace dxfdrawings;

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

// What a child's private memory may grow by: room for a design of a million needle
// points that opens (the sanitizer keeping a quarter of a gigabyte of freed memory on
// top), far below the gigabytes a runaway takes.
constexpr std::size_t kHeadroom = std::size_t{3} << 29;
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

// Waits for the layer choice's marks to be counted and handed to the interface thread;
// false when they are not known after ten minutes, far past any loaded machine's count
// (a hang). Only the hand-overs are delivered, nothing is painted: in a child forked
// from a process whose painting started Qt's threads, painting waits for them forever.
bool WaitForLayerMarks(const CLayerSelDlg& dialog)
{
    QElapsedTimer waited;
    waited.start();
    while (!dialog.LayerMarksKnown()) {
        if (waited.elapsed() > 600000)
            return false;
        QThread::msleep(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    return true;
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
    if (list == nullptr || list->count() != 1 || !WaitForLayerMarks(dialog))
        return kOther;
    const QImage layer =
        list->item(0)->icon().pixmap(CLayerSelDlg::kPreviewSize, CLayerSelDlg::kPreviewSize).toImage();
    const bool a = CrossedOut(thumbnail), b = CrossedOut(layer);
    return a && b ? kRefused : !a && !b ? kOpened : kOther;
}

// Clicks OK in the layer dialog once it is the modal box, given `connect` with "Outlines
// are connected automatically" checked first; gives up after two minutes of looks, far
// past any loaded machine's wait (the watchdog then closes the dialog and fails the test).
void AcceptLayerDialog(bool connect = false)
{
    auto* timer = new QTimer;
    auto* tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, connect] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->objectName() == QString::number(CLayerSelDlg::IDD)) {
            if (connect)
                dialog->findChild<QCheckBox*>(QString::number(CLayerSelDlg::IDC_CONNECT_AUTO))
                    ->setChecked(true);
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
        // The block's 20,000 vertices in each insertion the reader keeps: their stitches,
        // as generated, fit a design (the count of lengths and pitches that refused it
        // counted more than were made).
        {"polyline-block", 5000, kOpened},
        {"polyline-block", 1000, kOpened},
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
        {"nested-circle", 0, kRefused},    {"circles", 40000, kRefused}, {"nested-line", 0, kRefused},
        {"polyline-block", 5000, kOpened}, {"circles", 1000, kOpened},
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

namespace designbudget {

// Polyline circles of radius 95 mm, each through the origin: 10,000 make a design of
// 2,000,029 needle points, past the limit only as its stitches are made.
QByteArray CirclesThroughTheOrigin(int count)
{
    QByteArray through;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / count;
        const double cx = 95.0 * std::cos(a), cy = 95.0 * std::sin(a);
        through += ClosedPolyline({{0.0, 0.0, 1.0}, {2.0 * cx, 2.0 * cy, 1.0}});
    }
    return through;
}

// The design the thumbnail and the layer choice count for the drawing: its shapes as
// the open reads them, at the scale the open takes.
CDesignCount CountAsPreviewed(const QString& path)
{
    double unit = 0.0125;
    CShapeList shapes;
    if (CDXF::ReadShapes(path, {QStringLiteral("0")}, {}, true, true, &unit, shapes) < 0)
        return {};
    const CDxfOpenSettings open;
    return CountDrawingDesign(shapes, unit * 2.0, open.maxPitch, open.minPitch);
}

} // namespace designbudget

// The count of a drawing's design is what its open makes, outline for outline and
// needle point for needle point, wherever its shapes lie: every kind of shape in each
// quadrant, near the origin and far from it (the closing record of a closed path is
// measured from its own first point), alone and together.
TEST(DxfDesignBudget, TheCountOfADrawingIsWhatItsOpenMakes)
{
    using namespace designbudget;
    designbudget::ClearChoice clear;
    QTemporaryDir dir;
    struct Drawing
    {
        std::string name;
        QByteArray entities;
    };
    std::vector<Drawing> drawings;
    const int quadrants[][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const auto& q : quadrants) {
        for (const double d : {40.0, 190.0}) {
            const double x = q[0] * d, y = q[1] * d;
            const std::string at =
                "(" + std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) + ")";
            drawings.push_back({"hole " + at, Hole(x, y, 2.0) + Line(0, 0, 1, 0)});
            drawings.push_back({"bulged square " + at, ClosedPolyline({{x, y, 0.5},
                                                                       {x + q[0] * 30, y, 0.0},
                                                                       {x + q[0] * 30, y + q[1] * 20, -0.3},
                                                                       {x, y + q[1] * 20, 0.0}})});
            drawings.push_back({"circle " + at, Circle(x, y, 15.0)});
            drawings.push_back({"arc " + at, Arc(x, y, 30.0, 10.0, 250.0)});
            drawings.push_back({"line " + at, Line(x, y, x + q[0] * 100, y - q[1] * 3)});
            drawings.push_back({"ellipse " + at, Ellipse(x, y, 80.0 * q[0], 0.3)});
            drawings.push_back({"curve " + at, CurvePolyline(x, y)});
        }
    }
    QByteArray all;
    for (const Drawing& d : drawings)
        all += d.entities;
    drawings.push_back({"all together", all});
    int i = 0;
    for (const Drawing& d : drawings) {
        const QString path = WriteDrawing(dir, QStringLiteral("drawing%1").arg(++i), d.entities);
        GetAppServices().m_DxfLayers = {QStringLiteral("0")};
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        ASSERT_GE(doc.ReadDxfFile(path), 0) << d.name;
        const CDesignCount made = CQV518KDoc::CountOutlines(doc.m_Outlines);
        const CDesignCount counted = CountAsPreviewed(path);
        EXPECT_GT(made.needlePoints, 0u) << d.name;
        EXPECT_EQ(counted.outlines, made.outlines) << d.name;
        EXPECT_EQ(counted.needlePoints, made.needlePoints) << d.name;
        std::printf("%-28s %zu outlines, %zu needle points made and counted %zu\n", d.name.c_str(),
                    made.outlines, made.needlePoints, counted.needlePoints);
    }
}

// Round holes written as CAD programs write them (a closed two-vertex polyline, each
// bulge 1) make seven needle points each, wherever they lie: 60 in a row away from the
// origin and a 1 mm line (two points) make 422, in either quadrant, and 9,000 on a
// grid 380 mm wide about the origin make 63,000; all open, and the previews are not
// crossed out.
TEST(DxfDesignBudget, RoundHolesAwayFromTheOriginOpenWithTheirOwnStitches)
{
    using namespace designbudget;
    designbudget::ClearChoice clear;
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        QByteArray entities;
        std::size_t outlines, needlePoints;
    };
    QByteArray row, mirrored, grid;
    for (int i = 0; i < 60; ++i) {
        const double at = 40.0 + 150.0 * i / 59.0;
        row += Hole(-at, at, 2.0);
        mirrored += Hole(at, at, 2.0);
    }
    row += Line(0, 0, 1, 0);
    mirrored += Line(0, 0, 1, 0);
    for (int i = 0; i < 9000; ++i)
        grid += Hole(-190.0 + 380.0 * (i % 90) / 89.0, -190.0 + 380.0 * (i / 90) / 99.0, 2.0);
    const Case cases[] = {
        {"row at (-40, 40)...(-190, 190)", row, 61, 422},
        {"row at (40, 40)...(190, 190)", mirrored, 61, 422},
        {"9,000 on a 380 mm grid", grid, 9000, 63000},
    };
    for (const Case& c : cases) {
        const QString path = WriteDrawing(dir, QString::fromLatin1(c.name).left(3), c.entities);
        GetAppServices().m_DxfLayers = {QStringLiteral("0")};
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        ASSERT_GE(doc.ReadDxfFile(path), 0) << c.name;
        const CDesignCount made = CQV518KDoc::CountOutlines(doc.m_Outlines);
        EXPECT_EQ(made.outlines, c.outlines) << c.name;
        EXPECT_EQ(made.needlePoints, c.needlePoints) << c.name;
        EXPECT_EQ(CountAsPreviewed(path).needlePoints, c.needlePoints) << c.name;
        int outcome = -1;
        ASSERT_TRUE(MeasureInChild([&] { return PreviewAndTell(path); }, &outcome).ok) << c.name;
        EXPECT_EQ(outcome, kOpened) << c.name;
    }
}

// Drawings of ordinary size open whole (each a design of tens of thousands of
// outlines), and one whose stitches pass the limit only as they are made (11,000
// polyline circles of radius 95 mm, each through the origin: a tenth past the limit, as
// 10,000 make 2,000,029 needle points) is refused with the limit's message the moment it
// passes it, at a cost of the limit at most (its previews count it as its open makes it:
// see the table above).
TEST(DxfDesignBudget, LargeDrawingsOpenWholeOrAreRefusedAtTheLimit)
{
    using namespace designbudget;
    designbudget::ClearChoice clear;
    QTemporaryDir dir;
    QByteArray small;
    for (int i = 0; i < 50000; ++i)
        small += Circle(-190.0 + 380.0 * (i % 250) / 249.0, -190.0 + 380.0 * (i / 250) / 199.0, 1.0);
    const QString smallPath = WriteDrawing(dir, QStringLiteral("small"), small);
    const QString throughPath = WriteDrawing(dir, QStringLiteral("through"), CirclesThroughTheOrigin(11000));
    // The speed check's drawing (bench/dxf_vs_ezdxf.py, make_drawing): mostly lines,
    // then circles, short polylines with a bulge, arcs and ellipses, 1.7 by 1.3 mm apart.
    QByteArray mix;
    for (int i = 0; i < 50000; ++i) {
        const double x = (i % 250) * 1.7, y = (i / 250) * 1.3;
        const int kind = i % 10;
        if (kind < 4) {
            mix += Line(x, y, x + 1.2, y + 0.7 - 0.3 * kind);
        } else if (kind < 6) {
            mix += Circle(x, y, 0.5);
        } else if (kind < 8) {
            QByteArray text = "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n" + QByteArray(kind == 7 ? "1" : "0") + "\n";
            const double v[][3] = {
                {x, y, 0.4}, {x + 0.6, y + 0.2, 0}, {x + 1.0, y + 0.9, 0}, {x + 0.3, y + 1.1, 0}};
            for (const auto& p : v) {
                text += "10\n" + Num(p[0]) + "\n20\n" + Num(p[1]) + "\n";
                if (p[2] != 0.0)
                    text += "42\n" + Num(p[2]) + "\n";
            }
            mix += text;
        } else if (kind == 8) {
            mix += Arc(x, y, 0.6, 15, 200);
        } else {
            mix += "0\nELLIPSE\n8\n0\n10\n" + Num(x) + "\n20\n" + Num(y) +
                   "\n11\n0.8\n21\n0.2\n40\n0.5\n41\n0\n42\n6.283185\n";
        }
    }
    const QString benchPath = WriteDrawing(dir, QStringLiteral("bench"), mix);
    struct Case
    {
        const char* name;
        QString path;
        Outcome expected;
    };
    const Case cases[] = {
        {"50,000 circles of radius 1 mm", smallPath, kOpened},
        {"the speed check's 50,000 entities", benchPath, kOpened},
        {"11,000 polyline circles through the origin", throughPath, kRefused},
    };
    for (const Case& c : cases) {
        int outcome = -1;
        const ChildCost cost = MeasureInChild([&] { return OpenAndTell(c.path); }, &outcome);
        ASSERT_TRUE(cost.ok) << c.name << ": the child did not report";
        EXPECT_EQ(outcome, c.expected) << c.name;
        EXPECT_LT(cost.peakGrowthKiB, kMostPeakKiB) << c.name;
        std::printf("%s: outcome %d, %.1f s, peak +%ld MiB\n", c.name, outcome, cost.seconds,
                    cost.peakGrowthKiB / 1024);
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

// The open counts what it makes as it makes it: a drawing whose outlines and their
// stitches (and, when the choice joins paths, the joined outlines' stitches made again)
// come to exactly what the design may hold opens, and with one needle point or one
// outline less room it is refused (kDesignTooLarge, whose text the open shows), nothing
// kept. The limit is lowered here to the drawing's own count, found by opening it with
// room to spare, so both sides of it take milliseconds.
TEST(DxfDesignBudget, TheOpenIsRefusedTheMomentWhatItMakesPassesTheLimit)
{
    using namespace designbudget;
    designbudget::ClearChoice clear;
    QTemporaryDir dir;
    // Three circles away from the origin, a bulged closed polyline and two lines that
    // meet end to end (one outline when joined).
    const QString path =
        WriteDrawing(dir, QStringLiteral("few"),
                     Circle(-120, 80, 10) + Circle(150, -60, 4) + Circle(30, 30, 25) +
                         ClosedPolyline({{-60, -60, 0.4}, {-20, -60, 0.0}, {-20, -20, 0.0}}) +
                         Line(100, 100, 160, 100) + Line(160, 100, 160, 150));
    CMessageBoxRecorder boxes;
    const auto open = [&](bool connect, CDesignCount limit, CDesignCount* made) {
        GetAppServices().m_DxfLayers = {QStringLiteral("0")};
        GetAppServices().m_DxfConnect = connect;
        CQV518KDoc doc;
        doc.m_DrawingLimit = limit;
        const short status = doc.ReadDxfFile(path);
        GetAppServices().m_DxfConnect = false;
        *made = CQV518KDoc::CountOutlines(doc.m_Outlines);
        return status;
    };
    CDesignCount apart, joined, made;
    ASSERT_GE(open(false, {kMaxDesignOutlines, kMaxDesignNeedlePoints}, &apart), 0);
    ASSERT_GE(open(true, {kMaxDesignOutlines, kMaxDesignNeedlePoints}, &joined), 0);
    EXPECT_EQ(apart.outlines, 6u);
    EXPECT_EQ(joined.outlines, 5u);

    EXPECT_GE(open(false, apart, &made), 0);
    EXPECT_EQ(made.needlePoints, apart.needlePoints);
    EXPECT_EQ(open(false, {apart.outlines, apart.needlePoints - 1}, &made), kDesignTooLarge);
    EXPECT_EQ(made.outlines, 0u);
    EXPECT_EQ(open(false, {apart.outlines - 1, apart.needlePoints}, &made), kDesignTooLarge);
    EXPECT_EQ(made.outlines, 0u);
    // Joined: what the join leaves is counted, its outlines and their stitches.
    EXPECT_GE(open(true, joined, &made), 0);
    EXPECT_EQ(made.outlines, joined.outlines);
    EXPECT_EQ(made.needlePoints, joined.needlePoints);
    EXPECT_EQ(open(true, {joined.outlines, joined.needlePoints - 1}, &made), kDesignTooLarge);
    EXPECT_EQ(made.outlines, 0u);
    EXPECT_EQ(open(true, {joined.outlines - 1, joined.needlePoints}, &made), kDesignTooLarge);
    EXPECT_EQ(made.outlines, 0u);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A drawing of many outlines has them made a batch at a time on the usable processors,
// each within a share of what is left: the outlines are those made one by one in order
// (each made alone here, with no budget), and the open is taken at exactly its needle
// points and refused one less, where outlines needing more than their share are made
// again in order with what is left.
TEST(DxfDesignBudget, OutlinesMadeTogetherAreThoseMadeOneByOne)
{
    using namespace designbudget;
    designbudget::ClearChoice clear;
    QTemporaryDir dir;
    QByteArray entities;
    for (int i = 0; i < 3000; ++i) {
        const double x = -180.0 + 360.0 * (i % 60) / 59.0, y = -180.0 + 360.0 * (i / 60) / 49.0;
        entities += i % 3 == 0   ? Circle(x, y, 0.5 + (i % 7) * 0.4)
                    : i % 3 == 1 ? Hole(x, y, 0.6 + (i % 5) * 0.3)
                                 : Line(x, y, x + 2.0 + (i % 4), y + 1.0);
    }
    const QString path = WriteDrawing(dir, QStringLiteral("many"), entities);
    CMessageBoxRecorder boxes;
    const auto open = [&](std::size_t points, CQV518KDoc& doc) {
        GetAppServices().m_DxfLayers = {QStringLiteral("0")};
        doc.m_DrawingLimit = {kMaxDesignOutlines, points};
        return doc.ReadDxfFile(path);
    };
    CQV518KDoc whole;
    ASSERT_GE(open(kMaxDesignNeedlePoints, whole), 0);
    ASSERT_EQ(whole.m_Outlines.size(), 3000u);
    // Each outline alone, in the drawing's order.
    double unit = whole.m_Scale * 0.5;
    CShapeList shapes;
    ASSERT_GE(CDXF::ReadShapes(path, {QStringLiteral("0")}, {}, true, false, &unit, shapes), 0);
    std::vector<CDxfPunchGroup> groups;
    DxfShapesToPunchGroups(shapes, whole.m_Scale, groups);
    ASSERT_EQ(groups.size(), whole.m_Outlines.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const COutline alone =
            MakeDxfOutline(groups[i].points, whole.m_Outlines[i]->m_Color, 0.0, 0.0, whole.m_Scale);
        EXPECT_EQ(alone.m_NeedlePoints, whole.m_Outlines[i]->m_NeedlePoints) << i;
        total += alone.m_NeedlePoints.size();
    }
    EXPECT_EQ(CQV518KDoc::CountOutlines(whole.m_Outlines).needlePoints, total);
    {
        CQV518KDoc exact;
        EXPECT_GE(open(total, exact), 0);
        EXPECT_EQ(CQV518KDoc::CountOutlines(exact.m_Outlines).needlePoints, total);
    }
    {
        CQV518KDoc past;
        EXPECT_EQ(open(total - 1, past), kDesignTooLarge);
        EXPECT_TRUE(past.m_Outlines.empty());
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

namespace designbudget {

// The red pixels of an image: the over-the-limit mark's strokes (no preview draws red
// here, the drawings being of colour 7).
int RedPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixel(x, y) == qRgb(255, 0, 0);
    return red;
}

// Pixels of the list neither white nor its frame's grey: what the previews drew.
int DarkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 64;
    return dark;
}

// Opens the drawing through the layer choice, clicking the button as soon as the dialog
// is up: what it saw, as OpenAndTell tells it, kCancelledOpen for an open cancelled
// without a box; kOther when the click was to be made while the marks were being counted
// and they were known by then (a drawing within the limit may be counted at once).
constexpr int kCancelledOpen = 4;

int OpenThroughTheChoiceAndTell(const QString& path, int button, bool whileCounting)
{
    RegisterDocumentStrings();
    CMessageBoxRecorder boxes;
    GetAppServices().m_DxfLayers.clear();
    GetAppServices().m_DxfColours.clear();
    bool countingAtClick = false;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button, &countingAtClick] {
        auto* dialog = dynamic_cast<CLayerSelDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != QString::number(CLayerSelDlg::IDD))
            return;
        countingAtClick = !dialog->LayerMarksKnown();
        dialog->findChild<QPushButton*>(QString::number(button))->click();
        timer->stop();
    });
    timer->start(10);
    CQV518KDoc doc;
    const bool opened = doc.OnOpenDocument(path);
    delete timer;
    if (whileCounting && !countingAtClick)
        return kOther;
    if (!opened && boxes.Boxes().empty() && doc.m_Outlines.empty())
        return kCancelledOpen;
    if (!opened) {
        return boxes.Boxes().size() == 1 && doc.m_Outlines.empty() &&
                       boxes.Boxes()[0].text == LoadString(kIdsDesignTooLarge)
                   ? kRefused
                   : kOther;
    }
    return FitsOneDesign({}, CQV518KDoc::CountOutlines(doc.m_Outlines)) ? kOpened : kOther;
}

} // namespace designbudget

// The layer choice of a drawing at the limit paints its previews at once, before the
// count that marks it is known (it makes the limit's stitches, seconds, and was made
// inside the paint, leaving the dialog black and deaf meanwhile); the mark appears when
// the count ends. OK and Cancel during the count end the dialog at once, the count
// stopped, and the open after them is refused, or cancelled, as before; a drawing within
// the limit opens through the choice and is never marked.
TEST(DxfDesignBudget, TheLayerChoicePaintsAtOnceAndMarksTheLayerWhenItsCountEnds)
{
    using namespace designbudget;
    designbudget::ClearChoice clear;
    QTemporaryDir dir;
    // A tenth past the limit, so the preview's scale (finer than the open's) marks it too.
    const QString through = WriteDrawing(dir, QStringLiteral("through"), CirclesThroughTheOrigin(11000));
    QByteArray few;
    for (int i = 0; i < 40; ++i)
        few += Circle(-150.0 + 7.5 * i, 60.0 - 3.0 * i, 2.0 + (i % 5));
    const QString fits = WriteDrawing(dir, QStringLiteral("fits"), few);

    double countSeconds = 0.0;
    for (const QString& path : {through, fits}) {
        const bool over = path == through;
        SCOPED_TRACE(over ? "at the limit" : "within it");
        CLayerSelDlg dialog;
        ASSERT_EQ(dialog.ReadDxfFile(path), 0);
        QElapsedTimer counting;
        counting.start();
        dialog.show();
        auto* list = dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_LAYER_LIST));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        // Unselected, the preview is painted as drawn, not tinted.
        list->clearSelection();
        const QImage first = list->grab().toImage();
        if (over) {
            EXPECT_FALSE(dialog.LayerMarksKnown()) << "the paint waited for the count";
        }
        EXPECT_GT(DarkPixels(first), 100);
        EXPECT_EQ(RedPixels(first), 0);
        ASSERT_TRUE(WaitForLayerMarks(dialog));
        countSeconds = over ? counting.elapsed() / 1000.0 : countSeconds;
        const QImage marked = list->grab().toImage();
        EXPECT_GT(DarkPixels(marked), 100);
        EXPECT_EQ(RedPixels(marked) > 100, over);
        EXPECT_EQ(CrossedOut(list->item(0)->icon().pixmap(CLayerSelDlg::kPreviewSize).toImage()), over);
        dialog.reject();
    }
    std::printf("the count of the drawing at the limit: %.1f s\n", countSeconds);

    // OK and Cancel while the count runs: the dialog ends, its count stopped, within a
    // small part of the count's own time.
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        CLayerSelDlg dialog;
        ASSERT_EQ(dialog.ReadDxfFile(through), 0);
        dialog.show();
        QApplication::processEvents();
        ASSERT_FALSE(dialog.LayerMarksKnown());
        QElapsedTimer closing;
        closing.start();
        dialog.findChild<QPushButton*>(QString::number(button))->click();
        const double seconds = closing.elapsed() / 1000.0;
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), button == IDOK ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_LT(seconds, countSeconds / 4) << "the count was waited for";
        EXPECT_FALSE(dialog.LayerMarksKnown());
        std::printf("%s during the count: %.3f s\n", button == IDOK ? "OK" : "Cancel", seconds);
    }

    struct Case
    {
        const char* name;
        QString path;
        int button;
        int expected;
    };
    const Case cases[] = {
        {"OK, at the limit", through, IDOK, kRefused},
        {"Cancel, at the limit", through, IDCANCEL, kCancelledOpen},
        {"OK, within it", fits, IDOK, kOpened},
    };
    for (const Case& c : cases) {
        // In this process: the dialog paints, which a forked child cannot do once Qt's
        // painting threads have started here.
        EXPECT_EQ(OpenThroughTheChoiceAndTell(c.path, c.button, c.path == through), c.expected) << c.name;
    }
}

namespace designbudget {

// Opens the drawing with "Outlines are connected automatically" as chosen: its status,
// and what the design holds after it.
short OpenJoined(const QString& path, bool connect, CDesignCount* made)
{
    GetAppServices().m_DxfLayers = {QStringLiteral("0")};
    GetAppServices().m_DxfConnect = connect;
    CQV518KDoc doc;
    const short status = doc.ReadDxfFile(path);
    GetAppServices().m_DxfConnect = false;
    *made = CQV518KDoc::CountOutlines(doc.m_Outlines);
    return status;
}

} // namespace designbudget

// With "Outlines are connected automatically" what is counted is what the join leaves,
// counted by the join itself, not the paths before it. Lines of a whole number of 2 mm
// stitches (the default pitch, no tacks) sew a stitch every 2 mm and one at the start:
// - 70,000 lines of 2 mm end to end in 700 rows: apart, 70,000 outlines, more than a
//   design holds; joined, 700 rows of 200 mm, 101 needle points each: 70,700.
// - 19,802 lines of 200 mm in 9,901 rows of two: apart, 101 needle points each,
//   2,000,002; joined, 9,901 rows of 400 mm, 201 each: 1,990,101.
// - 9,950 rows of two (1,999,950 joined) and a line of 100 mm (51): 2,000,001, one past
//   the limit; with a line of 98 mm (50) instead, 2,000,000 exactly.
TEST(DxfDesignBudget, JoinedDrawingsAreCountedAsTheJoinLeavesThem)
{
    using namespace designbudget;
    designbudget::ClearChoice clear;
    RegisterDocumentStrings();
    CMessageBoxRecorder boxes;
    QTemporaryDir dir;
    const QString rows = WriteDrawing(dir, QStringLiteral("rows"), RowsOfLines(700, 100, 2.0, 0.5));
    const QString pairs = WriteDrawing(dir, QStringLiteral("pairs"), RowsOfLines(9901, 2, 200.0, 0.04));
    const QByteArray fullRows = RowsOfLines(9950, 2, 200.0, 0.04);
    const QString past = WriteDrawing(dir, QStringLiteral("past"), fullRows + Line(-50, 0.02, 50, 0.02));
    const QString limit = WriteDrawing(dir, QStringLiteral("limit"), fullRows + Line(-49, 0.02, 49, 0.02));
    struct Case
    {
        const char* name;
        QString path;
        bool connect;
        short status;
        CDesignCount made;
    };
    const Case cases[] = {
        {"70,000 short lines apart", rows, false, kDesignTooLarge, {}},
        {"70,000 short lines joined", rows, true, 0, {700, 70700}},
        {"19,802 long lines apart", pairs, false, kDesignTooLarge, {}},
        {"19,802 long lines joined", pairs, true, 0, {9901, 1990101}},
        {"joined, one needle point past the limit", past, true, kDesignTooLarge, {}},
        {"joined, at the limit", limit, true, 0, {9951, kMaxDesignNeedlePoints}},
    };
    for (const Case& c : cases) {
        QElapsedTimer timer;
        timer.start();
        CDesignCount made;
        EXPECT_EQ(OpenJoined(c.path, c.connect, &made), c.status) << c.name;
        EXPECT_EQ(made.outlines, c.made.outlines) << c.name;
        EXPECT_EQ(made.needlePoints, c.made.needlePoints) << c.name;
        std::printf("%s: %zu outlines, %zu needle points, %.1f s\n", c.name, made.outlines, made.needlePoints,
                    timer.elapsed() / 1000.0);
    }
    EXPECT_TRUE(boxes.Boxes().empty());

    // Imported joined into a design of outlines without stitches: 700 more fit one of
    // 64,835 (65,535 then), not one of 64,836; refused, the design and the waiting
    // outlines stay as they were.
    for (const bool fits : {true, false}) {
        CQV518KDoc doc;
        for (std::size_t i = 0; i < kMaxDesignOutlines - 700 + (fits ? 0 : 1); ++i)
            doc.m_Outlines.push_back(std::make_unique<COutline>());
        const std::size_t held = doc.m_Outlines.size();
        COutlineArray waiting;
        designbudget::AcceptLayerDialog(true);
        const short status = doc.ImportDxf(rows, waiting);
        EXPECT_EQ(doc.m_Outlines.size(), held);
        if (fits) {
            EXPECT_GE(status, 0);
            EXPECT_EQ(CQV518KDoc::CountOutlines(waiting).outlines, 700u);
            EXPECT_EQ(CQV518KDoc::CountOutlines(waiting).needlePoints, 70700u);
        } else {
            EXPECT_EQ(status, kDesignTooLarge);
            EXPECT_TRUE(waiting.empty());
        }
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}
