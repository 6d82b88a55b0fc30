// The Open dialog never waits for a drawing: it lists a folder, moves to another and
// closes on Cancel at once, whatever the drawings hold, and the thumbnails follow.
#include "EmbTestFiles.h"
#include "document/OpenDialog.h"
#include "document/QV518KDoc.h"
#include "document/formats/EmbFile.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace opendialogwait {

void Write(const QString& path, const QByteArray& entities)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
               "0\nENDSEC\n0\nEOF\n");
}

QByteArray Number(double v)
{
    return QByteArray::number(v, 'f', 6);
}

// The folder the dialog waited 15.5 s on: 40,000 circles of radius 400 mm on a grid,
// and two drawings of 10,000 polyline circles through the origin, each over the limit
// only as its stitches are counted.
void WriteFolder(const QString& folder)
{
    QByteArray circles;
    for (int i = 0; i < 40000; ++i)
        circles += "0\nCIRCLE\n8\n0\n10\n" + Number((i % 200) * 5.0) + "\n20\n" + Number((i / 200) * 5.0) +
                   "\n40\n400\n";
    Write(folder + QStringLiteral("/circles.dxf"), circles);
    for (const char* name : {"/through-a.dxf", "/through-b.dxf"}) {
        QByteArray through;
        for (int i = 0; i < 10000; ++i) {
            const double a = 2.0 * 3.14159265358979 * i / 10000;
            const double cx = 95.0 * std::cos(a), cy = 95.0 * std::sin(a);
            through += "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n1\n10\n0\n20\n0\n42\n1\n10\n" + Number(2.0 * cx) +
                       "\n20\n" + Number(2.0 * cy) + "\n42\n1\n";
        }
        Write(folder + QLatin1String(name), through);
    }
}

double Seconds(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e9;
}

// Waits for the listing's thumbnails; false after ten minutes (a hang).
bool WaitForThumbnails(const CEmbFileDialog& dialog)
{
    return QTest::qWaitFor([&] { return !dialog.ThumbnailsPending(); }, 600000);
}

struct Timings
{
    double listing = 0.0;     // the folder listed, the dialog shown
    double thumbnails = 0.0;  // every thumbnail come, from the listing on
    double longestTurn = 0.0; // the longest the event loop waited while they came
    double moving = 0.0;      // another folder listed while the thumbnails are made
    double back = 0.0;        // the folder listed again
    double cancel = 0.0;      // Cancel clicked 0.3 s after
    double gone = 0.0;        // the dialog and its thread gone
};

// Lists the folder of the file type in thumbnail mode, hands the list to check once every
// thumbnail has come, then lists it again, moves to another folder (through the file type
// whose folder is another) and back while the thumbnails are made, and cancels.
Timings ListMoveAndCancel(int type, int slot, const QString& folder,
                          const std::function<void(QListWidget& list)>& check)
{
    QTemporaryDir other;
    const int away = type == CEmbFileDialog::kTypeEmb ? CEmbFileDialog::kTypeDst : CEmbFileDialog::kTypeEmb;
    const int awaySlot =
        type == CEmbFileDialog::kTypeEmb ? CEmbFileDialog::kFolderDst : CEmbFileDialog::kFolderEmb;
    Timings t;
    {
        CEmbFileDialog dialog;
        dialog.SetThumbnails(true);
        dialog.SetFileType(type);
        dialog.SetFolder(slot, folder);
        QElapsedTimer timer;
        timer.start();
        dialog.show();
        t.listing = Seconds(timer);
        EXPECT_TRUE(dialog.ThumbnailsPending()) << "the listing waited for the thumbnails";
        // A timer every 5 ms tells how long the interface thread is ever kept from its
        // events while the thumbnails come.
        QElapsedTimer turn;
        turn.start();
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            t.longestTurn = std::max(t.longestTurn, Seconds(turn));
            turn.restart();
        });
        ticks.start(5);
        EXPECT_TRUE(WaitForThumbnails(dialog));
        ticks.stop();
        t.thumbnails = Seconds(timer);
        check(*dialog.ThumbnailList());
        dialog.reject();
    }
    QElapsedTimer closing;
    {
        CEmbFileDialog dialog;
        dialog.SetThumbnails(true);
        dialog.SetFileType(type);
        dialog.SetFolder(slot, folder);
        dialog.SetFolder(awaySlot, other.path());
        dialog.show();
        const int count = dialog.ThumbnailList()->count();
        QComboBox* types = dialog.FileTypeBox();
        QElapsedTimer timer;
        timer.start();
        types->setCurrentIndex(away);
        emit types->activated(away);
        t.moving = Seconds(timer);
        EXPECT_EQ(dialog.ThumbnailList()->count(), 0);
        timer.restart();
        types->setCurrentIndex(type);
        emit types->activated(type);
        t.back = Seconds(timer);
        EXPECT_EQ(dialog.ThumbnailList()->count(), count);
        EXPECT_TRUE(dialog.ThumbnailsPending());
        QTest::qWait(300);
        closing.start();
        dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
        t.cancel = Seconds(closing);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    t.gone = Seconds(closing);
    std::printf("listing %.3f s, thumbnails after %.1f s, longest turn %.3f s; another folder %.3f s, back "
                "%.3f s, Cancel %.3f s, "
                "dialog gone %.3f s\n",
                t.listing, t.thumbnails, t.longestTurn, t.moving, t.back, t.cancel, t.gone);
    return t;
}

// Each step returns within a tenth of the time the thumbnails take to come, the event loop
// turns as often while they come, and the dialog ends with its thread stopped as soon. A
// tenth is never taken under 0.1 s: an optimised build's thumbnails come within half a
// second, where a tenth is what a loaded machine's scheduling alone may take.
void ExpectNoWait(const Timings& t)
{
    const double bound = std::max(t.thumbnails / 10, 0.1);
    EXPECT_LT(t.listing, bound);
    EXPECT_LT(t.longestTurn, bound);
    EXPECT_LT(t.moving, bound);
    EXPECT_LT(t.back, bound);
    EXPECT_LT(t.cancel, bound);
    EXPECT_LT(t.gone, bound);
}

void WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// A design file of the outlines as the editor writes one, but storing no picture (all
// of it zero), as files of other writers do.
void WriteDesign(const QString& path, const std::vector<const COutline*>& outlines,
                 const CColorArray& palette)
{
    EmbWriteInput input;
    input.outlines = outlines;
    input.head.palette = palette;
    input.head.scale = 0.025;
    input.needleCount = 0;
    CRect rect;
    for (const COutline* o : outlines) {
        RECT r;
        o->GetViewRect(&r, true);
        UnionRectNonEmpty(&rect, rect, r);
        input.needleCount += static_cast<DWORD>(o->m_NeedlePoints.size());
    }
    input.outlinesRect = rect;
    WriteBytes(path, BuildEmbFile(input));
}

// Stitches through `count` points of a figure filling much of the model range, in
// `runs` runs of colours 1, 2, 3 ...
COutline Stitches(int count, int runs, double turn)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    o.m_Color = 1;
    o.m_NeedlePoints.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CNeedlePoint& p = o.m_NeedlePoints[static_cast<std::size_t>(i)];
        const double a = turn * i;
        p.x = static_cast<int>(std::lround(12000.0 * std::sin(a) * std::cos(a * 0.001)));
        p.y = static_cast<int>(std::lround(9000.0 * std::sin(a * 1.3 + 0.5)));
        p.m_Color = static_cast<WORD>(1 + (i * runs / count) % 15);
        p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
    }
    o.UpdateGeometry();
    return o;
}

// Three designs without a picture: one whose record holds several shapes with their
// stitches (opening it asks whether to sew them again), and two large ones: a record of
// 900,000 stitches in five colours and 300 outlines of 3,000.
void WriteDesignFolder(const QString& folder)
{
    CColorArray palette(kEmbPaletteSize, 0);
    for (int i = 0; i < kEmbPaletteSize; ++i)
        palette[static_cast<std::size_t>(i)] = RGB(i * 16, 255 - i * 16, (i * 97) % 256);
    palette[0] = RGB(255, 255, 255);

    WriteBytes(folder + QStringLiteral("/shapes.emb"),
               TwoShapesFile(Stitches(400, 2, 0.05).m_NeedlePoints, palette));

    const COutline one = Stitches(900000, 5, 0.0021);
    WriteDesign(folder + QStringLiteral("/one-outline.emb"), {&one}, palette);
    std::vector<COutline> many;
    for (int k = 0; k < 300; ++k) {
        many.push_back(Stitches(3000, 1, 0.011 + k * 0.00003));
        many.back().m_Color = static_cast<WORD>(1 + k % 15);
    }
    std::vector<const COutline*> outlines;
    for (const COutline& o : many)
        outlines.push_back(&o);
    WriteDesign(folder + QStringLiteral("/many-outlines.emb"), outlines, palette);
}

// The thumbnail as the list shows it (white pixels are the list's background) against
// the editor's own picture of the design: the file read into a document, the question
// answered No, and drawn by the document's thumbnail.
void ExpectTheEditorsPicture(const QString& path, const QImage& shown)
{
    CQV518KDoc doc;
    {
        CMessageBoxRecorder boxes;
        for (int i = 0; i < 4; ++i)
            boxes.Reply(IDNO);
        ASSERT_EQ(doc.ReadEmbFile(path), 0) << path.toStdString();
        ASSERT_FALSE(doc.m_Outlines.empty());
    }
    QImage drawn(64, 64, QImage::Format_RGB32);
    {
        CDC dc(drawn);
        doc.DrawThumbnail(&dc);
    }
    ASSERT_EQ(shown.size(), QSize(64, 64));
    int differ = 0, coloured = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QRgb want = drawn.pixel(x, y);
            const QRgb got = shown.pixel(x, y);
            const bool white = qRed(want) == 255 && qGreen(want) == 255 && qBlue(want) == 255;
            differ += white ? qAlpha(got) != 0
                            : (qAlpha(got) != 255 || qRgb(qRed(got), qGreen(got), qBlue(got)) != want);
            coloured += white ? 0 : 1;
        }
    }
    EXPECT_EQ(differ, 0) << path.toStdString();
    EXPECT_GT(coloured, 300) << path.toStdString() << ": the design drawn, not only its frame";
}

} // namespace opendialogwait

// Listing the folder, moving to another folder (here through the file type, whose
// folder is another) and back, and Cancel each return within a tenth of the time the
// thumbnails take to come, which is the marks' count, seconds; the thumbnails come
// after the listing, every one drawn and those over the limit crossed out.
TEST(OpenDialogWait, ListingMovingAndCancelNeverWaitForTheDrawings)
{
    using namespace opendialogwait;
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    WriteFolder(dir.path());
    ExpectNoWait(ListMoveAndCancel(
        CEmbFileDialog::kTypeDxf, CEmbFileDialog::kFolderDxf, dir.path(), [](QListWidget& list) {
            ASSERT_EQ(list.count(), 3);
            for (int i = 0; i < 3; ++i) {
                const QImage image = list.item(i)->icon().pixmap(64, 64).toImage();
                EXPECT_EQ(image.pixel(32, 32), qRgb(255, 0, 0)) << i << ": crossed out";
            }
        }));
}

// Designs that store no picture are read and drawn on the dialog's thread as the editor
// draws them, and never ask: a record of several shapes with stitches keeps them (the
// open's No) with no box shown. Listing, moving and Cancel never wait for them.
TEST(OpenDialogWait, DesignsWithoutAPictureAreDrawnAsTheEditorDrawsThemAndNeverAsk)
{
    using namespace opendialogwait;
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    WriteDesignFolder(dir.path());
    {
        // Opening the first asks.
        CQV518KDoc doc;
        CMessageBoxRecorder boxes;
        boxes.Reply(IDNO);
        ASSERT_EQ(doc.ReadEmbFile(dir.path() + QStringLiteral("/shapes.emb")), 0);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].stringId, 41613u);
        EXPECT_EQ(doc.m_Outlines.size(), 2u);
    }
    CMessageBoxRecorder boxes;
    const Timings t = ListMoveAndCancel(
        CEmbFileDialog::kTypeEmb, CEmbFileDialog::kFolderEmb, dir.path(), [&](QListWidget& list) {
            ASSERT_EQ(list.count(), 3);
            for (int i = 0; i < list.count(); ++i)
                ExpectTheEditorsPicture(dir.path() + QLatin1Char('/') + list.item(i)->text(),
                                        list.item(i)->icon().pixmap(64, 64).toImage());
        });
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().text.toStdString();
    ExpectNoWait(t);
}
