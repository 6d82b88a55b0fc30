#include "FrameTestSupport.h"
#include "document/AppServices.h"
#include "support/LargeDrawing.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The drawing both tests open: 60,000 lines of support/LargeDrawing.h (about 45 MB),
// whose read takes seconds in a checked build, a moment in an optimised one.
constexpr int kLargeDrawingLines = 60'000;

// The share of the screen in black: an unpainted window of the program shows black
// under the virtual server.
double BlackShare(const QImage& screen)
{
    qint64 black = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if ((screen.pixel(x, y) & 0xFFFFFF) == 0)
                ++black;
        }
    }
    return double(black) / (double(screen.width()) * screen.height());
}

// The shell function `progress`: the progress window is shown, the program's window of
// its name no higher than 200 pixels (the main window fills the screen, the splash is
// higher).
QString ProgressFunction()
{
    return QStringLiteral(
        "progress() { for w in $(xdotool search --onlyvisible --name '^QV518K$'); do "
        "h=$(xdotool getwindowgeometry $w | sed -n 's/.*Geometry: [0-9]*x\\([0-9]*\\).*/\\1/p'); "
        "[ -n \"$h\" ] && [ \"$h\" -lt 200 ] && return 0; done; return 1; }; ");
}

// The shell steps that answer the layer choice with Return until it closes: a loaded
// machine may take the first key before the window manager has activated the dialog.
QString AnswerLayerChoice()
{
    return QStringLiteral(
        "until_holds 'the layer choice' visible 'Import Layers' || { kill $pid; exit 4; }; "
        "for i in $(seq 120); do visible 'Import Layers' >/dev/null 2>&1 || break; "
        "xdotool search --onlyvisible --name 'Import Layers' windowactivate --sync >/dev/null 2>&1; "
        "xdotool key Return; sleep 1; done; ");
}

// The seconds this build takes to open the drawing (its layer "A", unjoined) with no
// window shown, on this thread: the program, of the same build, takes about as long
// for each of its two reads.
double PlainOpenSeconds(const QString& drawing)
{
    CAppServices& services = GetAppServices();
    services.m_DxfLayers = {QStringLiteral("A")};
    services.m_DxfConnect = false;
    QElapsedTimer clock;
    clock.start();
    CQV518KDoc doc;
    const short status = doc.ReadDxfFile(drawing);
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    services.m_DxfLayers.clear();
    EXPECT_EQ(status, 0);
    return seconds;
}

} // namespace

// The real program opening a large drawing named on its command line: while the layer
// choice reads it, and again while the drawing is read and converted after the choice's
// OK (where the choice's dialog closed), the progress window is up and the main window
// is painted around it, not black; the design window comes with the drawing's name. A
// build that reads the drawing within the moment before a progress window shows goes
// from the read to what follows it: its screen is taken then, and must be painted too.
TEST(DrawingOpenProgram, TheMainWindowStaysPaintedWhileALargeDrawingIsRead)
{
    const bool xvfb = XvfbToolsInstalled();
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (!xvfb || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString drawing = dir.filePath(QStringLiteral("large.dxf"));
    ASSERT_TRUE(WriteManyLines(drawing, kLargeDrawingLines, false));
    // Each read of the program then lasts well past the moment before its window shows.
    const bool slow = PlainOpenSeconds(drawing) >= 2.5;
    const QString reading = dir.filePath(QStringLiteral("reading.png"));
    const QString converting = dir.filePath(QStringLiteral("converting.png"));
    const QString script =
        XvfbWaitFunctions() + ProgressFunction() +
        QStringLiteral("progress_or() { progress || visible \"$1\"; }; "
                       "now() { echo $(($(date +%s%N) / 1000000)); }; "
                       "t0=$(now); \"$1\" \"$2\" & pid=$!; "
                       "until_holds 'the progress of the read' progress_or 'Import Layers' || "
                       "{ kill $pid; exit 3; }; "
                       "echo $(($(now) - t0)) >\"$4.ms\"; "
                       "if progress >/dev/null 2>&1; then touch \"$4.progress\"; sleep 1; fi; "
                       "\"$3\" shot \"$4\"; ") +
        AnswerLayerChoice() +
        QStringLiteral(
            "t0=$(now); "
            "until_holds 'the progress of the conversion' progress_or 'large' || { kill $pid; exit 5; }; "
            "echo $(($(now) - t0)) >\"$5.ms\"; "
            "if progress >/dev/null 2>&1; then touch \"$5.progress\"; sleep 1; fi; "
            "\"$3\" shot \"$5\"; "
            "until_holds 'the design window' visible 'large' || { kill $pid; exit 6; }; "
            "kill $pid; wait $pid; exit 0");
    XvfbRun run;
    ASSERT_TRUE(
        StartProgramUnderX(run, dir, script, {drawing, QStringLiteral(QV_SCREEN_TOOL), reading, converting}))
        << run.ServerLog().toStdString();
    const bool ended = run.Finish(1200000);
    ASSERT_TRUE(ended) << "the program did not end";
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    ASSERT_EQ(run.exitCode(), 0) << errors.toStdString();
    for (const QString& shot : {reading, converting}) {
        const QImage screen = QImage(shot).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(screen.isNull()) << shot.toStdString();
        EXPECT_LT(BlackShare(screen), 0.02) << shot.toStdString();
        // A build whose read takes seconds shows the progress window for each read (from
        // 0.4 s on). It is required where this build's plain open takes seconds and the
        // script also waited that long for the window or what follows it in this run: a
        // loaded machine may slow the plain open, timed apart, while the program's read
        // goes fast, before the script first looks.
        QFile lasted(shot + QStringLiteral(".ms"));
        ASSERT_TRUE(lasted.open(QIODevice::ReadOnly)) << shot.toStdString();
        const int ms = QString::fromLatin1(lasted.readAll()).trimmed().toInt();
        if (slow && ms >= 2500)
            EXPECT_TRUE(QFile::exists(shot + QStringLiteral(".progress")))
                << shot.toStdString() << ": " << ms;
    }
}

// Under a window manager (IceWM) the real program opens the large drawing: from the
// layer choice's OK until the design window has stood a while, screenshots taken one
// after another find no black, also where the progress window of the read closed while
// the first picture of the design was drawn (it stays up, finished, until it is). A
// build that reads the drawing within a moment shows no progress window then: the
// screen must stay painted all the same.
TEST(DrawingOpenProgram, NothingStaysBlackWhereTheProgressWindowClosesUnderAWindowManager)
{
    const bool xvfb = XvfbToolsInstalled();
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString icewm = QStandardPaths::findExecutable(QStringLiteral("icewm"));
    if (!xvfb || xdotool.isEmpty() || icewm.isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool or icewm is not installed";
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString drawing = dir.filePath(QStringLiteral("large.dxf"));
    ASSERT_TRUE(WriteManyLines(drawing, kLargeDrawingLines, false));
    const QString shots = dir.filePath(QStringLiteral("shots"));
    ASSERT_TRUE(QDir().mkpath(shots));
    // After the layer choice, shots as fast as they come, until ten were taken with the
    // design window up (bounded, for a hang).
    const QString script =
        XvfbWaitFunctions() +
        QStringLiteral("start_wm || exit 2; "
                       "\"$1\" \"$2\" & pid=$!; ") +
        AnswerLayerChoice() +
        QStringLiteral("i=0; after=0; while [ $after -lt 10 ] && [ $i -lt 3000 ]; do i=$((i+1)); "
                       "\"$3\" shot \"$4/shot$i.png\" || { kill $pid; exit 7; }; "
                       "visible 'large' >/dev/null 2>&1 && after=$((after+1)); done; "
                       "[ $after -ge 10 ] || { kill $pid; exit 6; }; "
                       "kill $pid; wait $pid; exit 0");
    XvfbRun run;
    ASSERT_TRUE(StartProgramUnderX(run, dir, script, {drawing, QStringLiteral(QV_SCREEN_TOOL), shots}))
        << run.ServerLog().toStdString();
    const bool ended = run.Finish(1200000);
    ASSERT_TRUE(ended) << "the program did not end";
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    ASSERT_EQ(run.exitCode(), 0) << errors.toStdString();
    const QStringList files = QDir(shots).entryList({QStringLiteral("shot*.png")}, QDir::Files);
    ASSERT_GE(files.size(), 10);
    // In the order taken. A window that closes leaves its place black until the window
    // under it has answered the server's call to paint it, which a shot taken at that
    // moment of a loaded machine may catch; a place left black while a picture is drawn
    // is black in shot after shot (seven to nine of them when the progress window closed
    // before the drawing).
    int longest = 0, blackRun = 0;
    QString worst;
    for (int i = 1; i <= files.size(); ++i) {
        const QString name = QStringLiteral("shot%1.png").arg(i);
        const QImage screen = QImage(QDir(shots).filePath(name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(screen.isNull()) << name.toStdString();
        blackRun = BlackShare(screen) < 0.02 ? 0 : blackRun + 1;
        if (blackRun > longest) {
            longest = blackRun;
            worst = name;
        }
    }
    EXPECT_LE(longest, 2) << longest << " shots in a row were black, the last " << worst.toStdString();
}
