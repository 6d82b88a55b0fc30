// The real program under a virtual X server and a window manager (IceWM, which frames
// windows with title bars and keeps a task bar at the screen's foot): where Slow Draw
// opens, and the icon of the windows that open without an owner of their own, as the
// user sees them.
#include "FrameTestSupport.h"
#include "platform/Resources.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

namespace dialog_windows_program_test {

bool HaveWindowManagerTools()
{
    for (const char* tool : {"Xvfb", "xdotool", "icewm", "xwininfo", "xprop", "md5sum"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    }
    return true;
}

// The script's report: per line a name and its words.
std::map<QString, QStringList> ReadDialogReport(const QString& path)
{
    std::map<QString, QStringList> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : f.readAll().split('\n')) {
        QStringList words = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2)
            continue;
        const QString name = words.takeFirst();
        lines[name] = words;
    }
    return lines;
}

// A window's client area and frame extents as reported: "x y width height left right top
// bottom"; the frame around the client area.
QRect ReportedFrame(const QStringList& w)
{
    if (w.size() != 8)
        return {};
    const int x = w[0].toInt(), y = w[1].toInt(), width = w[2].toInt(), height = w[3].toInt();
    const int left = w[4].toInt(), right = w[5].toInt(), top = w[6].toInt(), bottom = w[7].toInt();
    return QRect(QPoint(x - left, y - top), QPoint(x + width + right - 1, y + height + bottom - 1));
}

QRect ReportedClient(const QStringList& w)
{
    return w.size() == 8 ? QRect(w[0].toInt(), w[1].toInt(), w[2].toInt(), w[3].toInt()) : QRect();
}

// The shell functions of the scripts below, after the wait functions: the manager's
// check, a window's client area and frame extents, whether it is framed, the windows of
// the program ($pid) and those new since $before, and a digest of a window's icon
// ("none" without one).
QString DialogWindowFunctions()
{
    return XWaitFunctions() + QStringLiteral(R"sh(
managed() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q =; }
place() { echo "$(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /  Width:/{w=$2} /  Height:/{h=$2} END{print x, y, w, h}') $(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //' | tr -d ',')"; }
mine() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }
newwin() { for c in $(mine | grep -vxF "$before"); do
  xwininfo -id "$c" | grep -q 'Override Redirect State: no' && { echo "$c"; return 0; }; done; return 1; }
icon() { if xprop -id "$1" _NET_WM_ICON | grep -q =; then xprop -id "$1" _NET_WM_ICON | sed 's/^[^=]*= //' | md5sum | cut -c1-16; else echo none; fi; }
start() {
  start_wm || exit 3
  "$1" "$2" & pid=$!
  until_holds 'the main window' visible '^QV518K - \[' || exit 3
  sleep 1; xdotool key Escape
  until_holds 'the splash to close' invisible '^QV518K$' || exit 3
  sleep 2
  main=$(xdotool search --onlyvisible --name '^QV518K - \[' | head -1)
  xdotool windowactivate --sync "$main"; sleep 0.5
  echo "area $(xprop -root _NET_WORKAREA | sed 's/.*= //' | tr -d ',' | cut -d' ' -f1-4)" >>"$report"
  echo "main $(place "$main")" >>"$report"
}
stop() { kill $pid; wait $pid; kill $wm; wait $wm; }
)sh");
}

struct DialogWindowsProgram : ::testing::Test
{
    void SetUp() override
    {
        if (!HaveWindowManagerTools())
            GTEST_SKIP() << "Xvfb, xdotool, icewm, xwininfo, xprop or md5sum is not installed";
        ASSERT_TRUE(WriteCornerDesign(dir.filePath(QStringLiteral("corner.emb"))));
        const QString config = dir.filePath(QStringLiteral("config/Tavrik Industries, Ltd."));
        ASSERT_TRUE(QDir().mkpath(config));
        QFile ini(config + QStringLiteral("/QV518K.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Settings]\nLanguage=%1\n").arg(kLanguageEnglish).toUtf8());
    }

    // Runs the steps between start and stop on a screen of that size; the report's lines.
    std::map<QString, QStringList> Run(const QString& steps, QSize screen)
    {
        const QString report = dir.filePath(QStringLiteral("report-%1").arg(screen.width()));
        const QString script = DialogWindowFunctions() +
                               QStringLiteral("report=\"$3\"\nstart \"$1\" \"$2\"\n") + steps +
                               QStringLiteral("\nstop\nexit 0\n");
        XvfbRun run;
        if (!StartProgramUnderX(run, dir, script, {dir.filePath(QStringLiteral("corner.emb")), report}, {},
                                screen)) {
            ADD_FAILURE() << "the X server did not start: " << run.ServerLog().toStdString();
            return {};
        }
        const bool ended = run.Finish();
        errors = QString::fromLocal8Bit(run.readAllStandardError()).toStdString();
        EXPECT_TRUE(ended) << "the program did not end; " << errors;
        EXPECT_EQ(run.exitCode(), 0) << errors;
        return ReadDialogReport(report);
    }

    PlatformSandbox sandbox;
    QTemporaryDir dir;
    std::string errors;
};

// Tools > Slow Draw... opens the dialog 400 pixels right of and 40 above where a dialog
// of the main window appears (its client area centred over the main window's), its
// whole frame, title bar included, inside the work area. On a wide screen nothing moves
// it back; on 1024 x 768 the offset would take it past the right edge, so it stands at
// that edge, still 40 above the middle. Once it was placed at (400, -40) whatever the
// main window, with its title bar above the screen.
TEST_F(DialogWindowsProgram, SlowDrawOpensBesideWhereADialogAppearsInsideTheWorkArea)
{
    const QString steps = QStringLiteral(R"sh(
xdotool key alt+t; sleep 0.8; xdotool key s
until_holds 'Slow Draw' visible '^Slow Draw$' || exit 3
w=$(xdotool search --onlyvisible --name '^Slow Draw$' | head -1)
until_holds 'the frame of Slow Draw' framed "$w" || exit 3
sleep 1
echo "slowdraw $(place "$w")" >>"$report"
xdotool key Escape
until_holds 'Slow Draw to close' invisible '^Slow Draw$' || exit 3
)sh");
    for (const QSize screen : {QSize(1600, 1000), QSize(1024, 768)}) {
        std::map<QString, QStringList> report = Run(steps, screen);
        const QStringList a = report[QStringLiteral("area")];
        ASSERT_EQ(a.size(), 4) << screen.width() << "; " << errors;
        const QRect work(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
        const QRect main = ReportedClient(report[QStringLiteral("main")]);
        const QStringList slowDraw = report[QStringLiteral("slowdraw")];
        const QRect frame = ReportedFrame(slowDraw);
        const QRect client = ReportedClient(slowDraw);
        ASSERT_FALSE(main.isEmpty()) << screen.width() << "; " << errors;
        ASSERT_FALSE(frame.isEmpty()) << screen.width() << "; " << errors;
        EXPECT_GT(client.top(), frame.top()) << "the manager gave Slow Draw a title bar";
        EXPECT_TRUE(work.contains(frame))
            << screen.width() << ": Slow Draw's frame " << frame.x() << ", " << frame.y() << ", "
            << frame.width() << " x " << frame.height() << " leaves the work area";
        // Where a dialog appears: its client area centred over the main window's.
        const QPoint meant =
            main.center() + QPoint(400, -40) - QPoint(client.width() / 2, client.height() / 2);
        const QPoint shift = meant - client.topLeft();
        // Qt centres a dialog by the frame margins it takes from the main window's, and
        // halves sizes: a pixel or two either way.
        constexpr int kGuess = 3;
        EXPECT_LE(std::abs(shift.y()), kGuess)
            << screen.width() << ": meant " << meant.y() << ", at " << client.y();
        if (meant.x() + client.width() + (frame.right() - client.right()) <= work.right())
            EXPECT_LE(std::abs(shift.x()), kGuess)
                << screen.width() << ": meant " << meant.x() << ", at " << client.x();
        else
            EXPECT_EQ(frame.right(), work.right()) << screen.width();
    }
}

// The windows that open without an owner window carry the program's icon as the main
// window does: File > Save As... (the document's dialog) and the box with Search's
// result, which comes while no window is active (the Search dialog has just gone and
// the manager has not yet given the main window the focus back).
TEST_F(DialogWindowsProgram, SaveAsAndSearchResultCarryTheProgramsIcon)
{
    const QString steps = QStringLiteral(R"sh(
echo "mainicon $(icon "$main")" >>"$report"
before=$(mine)
xdotool key alt+f; sleep 0.8; xdotool key a
until_holds 'Save As' newwin || exit 3
w=$(newwin)
until_holds 'the frame of Save As' framed "$w" || exit 3
echo "saveasicon $(icon "$w") $(xdotool getwindowname "$w")" >>"$report"
xdotool key Escape
until_holds 'Save As to close' sh -c "! xwininfo -id $w | grep -q IsViewable"
sleep 1
xdotool windowactivate --sync "$main"; sleep 0.5
xdotool key alt+e; sleep 0.8; xdotool key s
until_holds 'Search' visible '^Search$' || exit 3
sleep 0.5
before=$(mine)
# Tab to "less than 1mm", check it, OK: the search runs and its result shows.
xdotool key Tab; sleep 0.3; xdotool key space; sleep 0.3; xdotool key Return
until_holds 'the result box' newwin || exit 3
w=$(newwin)
until_holds 'the frame of the result box' framed "$w" || exit 3
echo "searchresulticon $(icon "$w") $(xdotool getwindowname "$w")" >>"$report"
xdotool key Return
)sh");
    std::map<QString, QStringList> report = Run(steps, QSize(1024, 768));
    const QString main = report[QStringLiteral("mainicon")].value(0);
    ASSERT_FALSE(main.isEmpty()) << errors;
    EXPECT_NE(main, QStringLiteral("none")) << "the main window's icon";
    for (const char* window : {"saveasicon", "searchresulticon"}) {
        const QStringList shown = report[QString::fromLatin1(window)];
        ASSERT_FALSE(shown.isEmpty()) << window << "; " << errors;
        EXPECT_EQ(shown.value(0).toStdString(), main.toStdString())
            << window << " (" << shown.mid(1).join(QLatin1Char(' ')).toStdString() << ")";
    }
}

// The note of recovered work comes while the program starts, before any window is
// active: it carries the program's icon as the main window does (one icon for the whole
// program, whichever window shows it).
TEST_F(DialogWindowsProgram, TheStartUpNoteOfRecoveredWorkCarriesTheProgramsIcon)
{
    const QString data = dir.filePath(QStringLiteral("data/QV-518K/"));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(WriteCornerDesign(data + QStringLiteral("Autosaved_one.ema")));
    const QString report = dir.filePath(QStringLiteral("report-note"));
    const QString script = DialogWindowFunctions() + QStringLiteral(R"sh(
report="$2"
dialog() { xprop -id "$1" _NET_WM_WINDOW_TYPE | grep -q DIALOG; }
note() { for c in $(mine); do dialog "$c" && { echo "$c"; return 0; }; done; return 1; }
start_wm || exit 3
"$1" & pid=$!
until_holds 'the main window' visible '^QV518K - \[' || exit 3
until_holds 'the note' note || exit 3
w=$(note)
until_holds 'the frame of the note' framed "$w" || exit 3
main=$(xdotool search --onlyvisible --name '^QV518K - \[' | head -1)
echo "mainicon $(icon "$main")" >>"$report"
echo "noteicon $(icon "$w") $(xdotool getwindowname "$w")" >>"$report"
kill $pid; wait $pid; kill $wm; wait $wm
exit 0
)sh");
    XvfbRun run;
    ASSERT_TRUE(StartProgramUnderX(run, dir, script, {report}, {}, QSize(1024, 768)))
        << run.ServerLog().toStdString();
    const bool ended = run.Finish();
    errors = QString::fromLocal8Bit(run.readAllStandardError()).toStdString();
    ASSERT_TRUE(ended) << "the program did not end; " << errors;
    EXPECT_EQ(run.exitCode(), 0) << errors;
    std::map<QString, QStringList> lines = ReadDialogReport(report);
    const QString main = lines[QStringLiteral("mainicon")].value(0);
    ASSERT_FALSE(main.isEmpty()) << errors;
    EXPECT_NE(main, QStringLiteral("none")) << "the main window's icon";
    const QStringList note = lines[QStringLiteral("noteicon")];
    ASSERT_FALSE(note.isEmpty()) << errors;
    EXPECT_EQ(note.value(0).toStdString(), main.toStdString())
        << note.mid(1).join(QLatin1Char(' ')).toStdString();
}

} // namespace dialog_windows_program_test
