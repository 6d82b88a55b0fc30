// A drawing's open of seconds runs apart from the interface thread while the program's
// windows are shown: timers fire and windows paint during the read, the progress window
// shows how far the read is, Cancel ends the open keeping and telling nothing, and what
// the open makes is what the plain read (with no window shown, on the calling thread)
// makes. Imports run apart the same way.
#include "document/AppServices.h"
#include "document/DocumentFiles.h"
#include "document/DxfImportDialogs.h"
#include "document/QV518KDoc.h"
#include "platform/MessageBox.h"
#include "platform/ProgressWindow.h"
#include "platform/WorkProgress.h"
#include "support/LargeDrawing.h"
#include "support/PlatformSandbox.h"
#include "support/StitchFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

// The drawing of `count` lines of support/LargeDrawing.h in the folder (joined in rows
// with `chained`), or empty when it cannot be written.
QString ManyLinesIn(const QTemporaryDir& dir, int count, bool chained)
{
    const QString path = dir.filePath(chained ? QStringLiteral("chained.dxf") : QStringLiteral("lines.dxf"));
    return WriteManyLines(path, count, chained) ? path : QString();
}

// The stored layer choice an open takes without asking (as File > Open after the
// layer choice's OK), cleared whatever the test's end.
struct StoredChoice
{
    explicit StoredChoice(bool connect)
    {
        GetAppServices().m_DxfLayers = {QStringLiteral("A")};
        GetAppServices().m_DxfColours = {};
        GetAppServices().m_DxfConnect = connect;
    }
    ~StoredChoice()
    {
        GetAppServices().m_DxfLayers.clear();
        GetAppServices().m_DxfColours.clear();
        GetAppServices().m_DxfConnect = false;
    }
};

// A shown window that counts its paints, as the editor's main window.
class CCountingWindow : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// What the interface thread saw while the open ran.
struct Seen
{
    int ticks = 0;
    int paints = 0;
    bool window = false;
    int mostPermille = -1;
};

// Runs `work` on this thread with the progress window shown as soon as its work starts
// and a counting window shown, and tells what a 10 ms timer saw meanwhile: its ticks,
// the window's paints, whether the progress window showed and the most of its bar.
Seen SeenWhile(const std::function<void()>& work)
{
    CCountingWindow shown;
    shown.resize(300, 200);
    shown.show();
    QApplication::processEvents();
    Seen seen;
    bool running = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!running)
            return;
        ++seen.ticks;
        shown.update();
        seen.paints = shown.paints;
        if (QDialog* window = platform::ShownProgressWindow()) {
            seen.window = seen.window || window->isVisible();
            auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
            if (bar != nullptr && bar->maximum() == 1000)
                seen.mostPermille = std::max(seen.mostPermille, bar->value());
        }
    });
    timer.start(10);
    const int paintsBefore = shown.paints;
    {
        // A fast machine does the work within the moment before the window would show.
        const platform::CScopedProgressWindowAtOnce atOnce;
        running = true;
        work();
        running = false;
    }
    timer.stop();
    seen.paints -= paintsBefore;
    return seen;
}

// The wait the tests add to each report of the read's share (every few thousand steps
// of the read), so a read of 30,000 lines lasts most of a second in any build.
constexpr int kPaceMicros = 4'000;

// Two lists of outlines, each a COutlineArray or a design's CDesignOutlines.
template <typename A, typename B> void ExpectSameOutlines(const A& a, const B& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const COutline& x = *a[i];
        const COutline& y = *b[i];
        ASSERT_EQ(x.m_Color, y.m_Color) << i;
        ASSERT_EQ(x.m_Kind, y.m_Kind) << i;
        ASSERT_EQ(x.m_PunchPoints.size(), y.m_PunchPoints.size()) << i;
        for (std::size_t k = 0; k < x.m_PunchPoints.size(); ++k) {
            ASSERT_EQ(CPoint(x.m_PunchPoints[k]), CPoint(y.m_PunchPoints[k])) << i << " " << k;
            ASSERT_EQ(x.m_PunchPoints[k].attribute, y.m_PunchPoints[k].attribute) << i << " " << k;
        }
        ASSERT_TRUE(x.m_NeedlePoints == y.m_NeedlePoints) << i;
    }
}

void ExpectSameDesign(const CQV518KDoc& a, const CQV518KDoc& b)
{
    EXPECT_EQ(a.m_Scale, b.m_Scale);
    EXPECT_EQ(a.m_StartPoint, b.m_StartPoint);
    EXPECT_EQ(a.m_DisplaySwitches, b.m_DisplaySwitches);
    ExpectSameOutlines(a.m_Outlines, b.m_Outlines);
}

} // namespace

// Unjoined and joined: the open of a drawing of 30,000 lines, paced to last most of a
// second, keeps the event loop turning (a 10 ms timer and the window's paints all along), shows the progress
// window with the share of the file read, and makes what the plain read makes.
TEST(DrawingOpenProgress, TheWindowsKeepPaintingTheProgressShowsAndTheOpenEqualsThePlainRead)
{
    QTemporaryDir dir;
    for (const bool connect : {false, true}) {
        const QString path = ManyLinesIn(dir, 30'000, connect);
        ASSERT_FALSE(path.isEmpty());
        CMessageBoxRecorder boxes;
        // The plain read: no window shown, so it runs at once on this thread.
        CQV518KDoc plain;
        {
            const StoredChoice choice(connect);
            ASSERT_EQ(plain.ReadDxfFile(path), 0) << connect;
        }
        // An outline a line, or joined, one a row of 500 lines that meet end to end.
        ASSERT_EQ(plain.m_Outlines.size(), connect ? 60U : 30'000U);

        CQV518KDoc doc;
        short status = 0;
        const Seen seen = SeenWhile([&] {
            const platform::CScopedWorkPace pace(kPaceMicros);
            const StoredChoice choice(connect);
            status = doc.ReadDxfFile(path);
        });
        ASSERT_EQ(status, 0) << connect;
        EXPECT_GT(seen.ticks, 20) << connect;
        EXPECT_GT(seen.paints, 5) << connect;
        EXPECT_TRUE(seen.window) << connect;
        EXPECT_GT(seen.mostPermille, 0) << connect;
        EXPECT_TRUE(boxes.Boxes().empty()) << connect;
        ExpectSameDesign(doc, plain);
        EXPECT_EQ(platform::ShownProgressWindow(), nullptr);
    }
}

// Cancel in the progress window, during the layer choice's read (File > Open asking the
// layers) or during the open's read after the choice: the open gives false, tells
// nothing and keeps no outline; the layer choice never shows after a cancelled read.
TEST(DrawingOpenProgress, CancelEndsTheOpenKeepingAndTellingNothing)
{
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString path = ManyLinesIn(dir, 30'000, false);
    ASSERT_FALSE(path.isEmpty());
    CCountingWindow shown;
    shown.resize(300, 200);
    shown.show();
    // The window shows as the read starts, so Cancel lands within the read's first ticks.
    const platform::CScopedProgressWindowAtOnce atOnce;
    const platform::CScopedWorkPace pace(kPaceMicros);
    for (const bool stored : {false, true}) {
        bool cancelled = false;
        bool layerChoice = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal->objectName() == QString::number(CLayerSelDlg::IDD)) {
                // Shown only when Cancel came too late: noted, and closed so the test ends.
                layerChoice = true;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                return;
            }
            QDialog* window = platform::ShownProgressWindow();
            if (window == nullptr || !window->isVisible() || cancelled)
                return;
            window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
            cancelled = true;
        });
        timer.start(10);
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        bool opened = true;
        if (stored) {
            const StoredChoice choice(false);
            opened = doc.OnOpenDocument(path);
        } else {
            opened = doc.OnOpenDocument(path);
        }
        timer.stop();
        EXPECT_TRUE(cancelled) << stored;
        EXPECT_FALSE(opened) << stored;
        EXPECT_TRUE(boxes.Boxes().empty()) << stored;
        EXPECT_FALSE(doc.HasOutlines()) << stored;
        EXPECT_FALSE(layerChoice) << stored;
        EXPECT_TRUE(GetAppServices().m_DxfLayers.isEmpty());
    }
}

// Under the hold of a command that draws what it opened (the frame's open, the view's
// imports), the layer choice's read leaves its finished window up; the choice closes it
// before it shows, so it stands alone, not under a finished read's modal window. The
// open then goes on to read the layers chosen (here Cancel ends it).
TEST(DrawingOpenProgress, TheLayerChoiceClosesTheReadsHeldWindowBeforeItShows)
{
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString path = ManyLinesIn(dir, 30'000, false);
    ASSERT_FALSE(path.isEmpty());
    CCountingWindow shown;
    shown.resize(300, 200);
    shown.show();
    const platform::CScopedProgressWindowAtOnce atOnce;
    const platform::CScopedWorkPace pace(kPaceMicros);
    bool readWindow = false, layerChoice = false;
    QDialog* windowAtTheChoice = nullptr;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->objectName() == QString::number(CLayerSelDlg::IDD)) {
            if (!layerChoice)
                windowAtTheChoice = platform::ShownProgressWindow();
            layerChoice = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        readWindow = readWindow || platform::ShownProgressWindow() != nullptr;
    });
    timer.start(10);
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    bool opened = true;
    {
        const platform::CScopedProgressWindowHold hold;
        opened = doc.OnOpenDocument(path);
    }
    timer.stop();
    EXPECT_TRUE(readWindow);
    EXPECT_TRUE(layerChoice);
    EXPECT_EQ(windowAtTheChoice, nullptr) << "the read's window was still up";
    EXPECT_FALSE(opened);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(platform::ShownProgressWindow(), nullptr);
}

// The imports run apart as well: a design file's, a stitch file's and a drawing's taken
// as the image (after its layer choice's OK) each keep the event loop turning (a 10 ms
// timer and the window's paints), show the progress window, and make what the plain
// import makes.
TEST(DrawingOpenProgress, ImportsKeepTheWindowsPaintingAndEqualThePlainImport)
{
    QTemporaryDir dir;
    const QString dst = WriteBackAndForthDst(dir, 1'500'000);
    ASSERT_FALSE(dst.isEmpty());
    const QString drawing = ManyLinesIn(dir, 30'000, false);
    ASSERT_FALSE(drawing.isEmpty());
    // A design of the stitch file's one outline, written as a design file.
    const QString emb = dir.filePath(QStringLiteral("many.emb"));
    {
        CQV518KDoc source;
        COutlineArray imported;
        ASSERT_EQ(source.ImportDst(dst, imported), 0);
        source.AddOutlines(std::move(imported));
        ASSERT_EQ(source.WriteEmbFile(emb), 0);
    }
    struct Import
    {
        const char* name;
        std::function<short(CQV518KDoc& doc, COutlineArray& made)> run;
    };
    const Import imports[] = {
        {"design file", [&](CQV518KDoc& doc, COutlineArray& made) { return doc.ImportEmb(emb, made); }},
        {"stitch file", [&](CQV518KDoc& doc, COutlineArray& made) { return doc.ImportDst(dst, made); }},
        {"image drawing",
         [&](CQV518KDoc& doc, COutlineArray& made) {
             const bool taken = doc.ImportDxfAsImage(drawing);
             for (const COutline* outline : doc.m_ImageOutlines)
                 made.push_back(std::make_unique<COutline>(*outline));
             return static_cast<short>(taken ? 0 : -1);
         }},
    };
    // The layer choice's OK, whenever it asks.
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog != nullptr && dialog->objectName() == QString::number(CLayerSelDlg::IDD))
            dialog->findChild<QPushButton*>(QString::number(IDOK))->click();
    });
    chooser.start(10);
    for (const Import& import : imports) {
        CMessageBoxRecorder boxes;
        // The plain import: no window shown, so it runs at once on this thread.
        COutlineArray plain;
        {
            CQV518KDoc doc;
            ASSERT_EQ(import.run(doc, plain), 0) << import.name;
            ASSERT_FALSE(plain.empty()) << import.name;
        }
        COutlineArray made;
        short status = 0;
        const Seen seen = SeenWhile([&] {
            CQV518KDoc doc;
            status = import.run(doc, made);
        });
        ASSERT_EQ(status, 0) << import.name;
        EXPECT_GT(seen.ticks, 2) << import.name;
        EXPECT_GT(seen.paints, 1) << import.name;
        EXPECT_TRUE(seen.window) << import.name;
        EXPECT_TRUE(boxes.Boxes().empty()) << import.name;
        ExpectSameOutlines(made, plain);
        EXPECT_EQ(platform::ShownProgressWindow(), nullptr);
    }
}
