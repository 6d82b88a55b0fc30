#include "FrameTestSupport.h"
#include "support/PlatformSandbox.h"
#include "support/XvfbProgram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>

// The real program started under a virtual X server: what a start does before and
// around its first window.
namespace startup_program_test {

struct ProgramRun
{
    bool ended = false;
    int exitCode = -1;
    QString out;
};

// Runs script under a virtual X server of its own with $1 the program and $2.. the
// arguments; the per-user folders and the runtime folder are the test's own. With
// defaultFileSizeSignal the processes start with SIGXFSZ at its default action (ending
// the process), not ignored as this test program has it, so only the program itself can
// ignore it.
ProgramRun RunUnderX(const QTemporaryDir& dir, const QString& script, const QStringList& args,
                     bool defaultFileSizeSignal = false)
{
    XvfbRun run;
    if (defaultFileSizeSignal)
        run.RestoreDefaultFileSizeSignal();
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    run.SetEnvironmentValue(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    run.setProcessChannelMode(QProcess::MergedChannels);
    ProgramRun result;
    if (!run.Start(dir, script, QStringLiteral(QV518K_PROGRAM), args)) {
        result.out = QStringLiteral("the X server did not start: ") + run.ServerLog();
        return result;
    }
    result.ended = run.Finish();
    result.exitCode = run.exitCode();
    result.out = QString::fromLocal8Bit(run.readAll());
    return result;
}

// Lists the shown windows (id, title, window type), for a failure's message.
const QString kDescribeWindows =
    QStringLiteral("describe() { for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do "
                   "echo \"$w '$(xdotool getwindowname $w)' $(xprop -id $w _NET_WM_WINDOW_TYPE 2>/dev/null | "
                   "sed 's/.*= //')\"; "
                   "done; }; ");

bool Tools()
{
    return XvfbToolsInstalled({QStringLiteral("xdotool")});
}

QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// While the first run shows its window (its new design open, titling the main window,
// its splash closed by a click first and seen gone, so that the splash's own time-out
// cannot change the count, and its windows holding still for two seconds), a second
// start ends at once, without a window of its own and without a word; the first one
// runs on.
TEST(StartupProgram, ASecondStartEndsAtOnceWithoutAWindow)
{
    if (!Tools())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(design));
    const QString report = dir.filePath(QStringLiteral("report"));
    const QString script =
        XWaitFunctions() + kDescribeWindows +
        QStringLiteral("\"$1\" & pid=$!; started 700 600 || exit 3; "
                       "prev=-1; same=0; i=0; while [ $same -lt 3 ] && [ $i -lt 1200 ]; do sleep 0.5; "
                       "c=$(windows); "
                       "if [ \"$c\" = \"$prev\" ]; then same=$((same+1)); else same=0; fi; prev=$c; "
                       "i=$((i+1)); done; before=$prev; describe >\"$3.before\"; "
                       "start=$(date +%s%N); \"$1\" \"$2\" >\"$3.out\" 2>&1; rc=$?; end=$(date +%s%N); "
                       "after=$(windows); describe >\"$3.after\"; "
                       "kill -0 $pid; alive=$?; "
                       "echo \"$rc $(( (end - start) / 1000000 )) $before $after $alive\" >\"$3\"; "
                       "kill $pid; wait $pid; exit 0");
    const ProgramRun run = RunUnderX(dir, script, {design, report});
    ASSERT_TRUE(run.ended) << run.out.toStdString();
    const QStringList fields = ReadText(report).simplified().split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 5) << run.out.toStdString();
    EXPECT_EQ(fields[0], QStringLiteral("0")) << "ends without an error";
    // Loading the program and its ten libraries is all it does: well within the time a
    // sanitizer build takes on a loaded machine.
    EXPECT_LT(fields[1].toInt(), 15000) << "ends at once, ms: " << fields[1].toStdString();
    EXPECT_EQ(fields[2], fields[3]) << "no window more or less; before:\n"
                                    << ReadText(report + QStringLiteral(".before")).toStdString()
                                    << "after:\n"
                                    << ReadText(report + QStringLiteral(".after")).toStdString()
                                    << run.out.toStdString();
    EXPECT_EQ(fields[4], QStringLiteral("0")) << "the first run goes on";
    EXPECT_EQ(ReadText(report + QStringLiteral(".out")), QString()) << "no word";
}

// Two autosaved copies come back and stay as their designs' own autosaves (the program
// is killed with the recovered work unsaved: the next start finds it again); a copy cut
// short is set aside and the start goes on; the design named on the command line waits
// (it never reaches the recent-file list, which every opened design enters).
TEST(StartupProgram, AutosavedCopiesAreReopenedAndACutOneIsSetAside)
{
    if (!Tools())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data/QV-518K/"));
    ASSERT_TRUE(QDir().mkpath(data));
    QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(WriteCornerDesign(data + QStringLiteral("Autosaved_one.ema")));
    ASSERT_TRUE(WriteCornerDesign(data + QStringLiteral("Autosaved_two.ema")));
    ASSERT_TRUE(WriteCornerDesign(data + QStringLiteral("Autosaved_cut.ema")));
    QByteArray cut;
    {
        QFile f(data + QStringLiteral("Autosaved_cut.ema"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        cut = f.read(50);
        f.resize(50);
    }
    const QString requested = dir.filePath(QStringLiteral("requested.emb"));
    ASSERT_TRUE(WriteCornerDesign(requested));
    const QString report = dir.filePath(QStringLiteral("report"));
    // Each message box is answered with Return over the screen's middle (keys go to
    // the window under the pointer without a window manager); the first key closes
    // the splash. The program is alive at the end.
    const QString script =
        XvfbWaitFunctions() +
        QStringLiteral(
            "\"$1\" \"$2\" & pid=$!; until_holds 'a window of the program' named '^QV518K'; sleep 2; "
            "xdotool mousemove 512 384; i=0; while [ $i -lt 6 ]; do xdotool key Return; sleep "
            "0.7; i=$((i+1)); done; "
            "kill -0 $pid; alive=$?; ls \"$4\" >\"$3\"; echo \"alive $alive\" >>\"$3\"; "
            "kill $pid; wait $pid; exit 0");
    const ProgramRun run = RunUnderX(dir, script, {requested, report, data});
    ASSERT_TRUE(run.ended) << run.out.toStdString();
    const QString listing = ReadText(report);
    EXPECT_TRUE(listing.contains(QStringLiteral("alive 0")))
        << listing.toStdString() << run.out.toStdString();
    const QStringList left =
        QDir(data).entryList({QStringLiteral("Autosaved_*")}, QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(left.join(QLatin1Char(' ')),
              QStringLiteral("Autosaved_cut.ema.unreadable Autosaved_one.ema Autosaved_two.ema"))
        << listing.toStdString();
    QFile aside(data + QStringLiteral("Autosaved_cut.ema.unreadable"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), cut);
    const QString settings =
        ReadText(dir.filePath(QStringLiteral("config/Tavrik Industries, Ltd./QV518K.ini")));
    EXPECT_FALSE(settings.contains(QStringLiteral("requested.emb"))) << settings.toStdString();

    // With nothing left to recover, the next start opens the command line's design.
    ASSERT_TRUE(QFile::remove(data + QStringLiteral("Autosaved_one.ema")));
    ASSERT_TRUE(QFile::remove(data + QStringLiteral("Autosaved_two.ema")));
    // The main window takes the maximised design's name once it is open.
    const QString script2 =
        XvfbWaitFunctions() +
        QStringLiteral("\"$1\" \"$2\" & pid=$!; until_holds 'the design requested' named "
                       "'^QV518K - \\[requested\\]'; sleep 1; kill $pid; wait $pid; exit 0");
    const ProgramRun second = RunUnderX(dir, script2, {requested});
    ASSERT_TRUE(second.ended);
    EXPECT_TRUE(ReadText(dir.filePath(QStringLiteral("config/Tavrik Industries, Ltd./QV518K.ini")))
                    .contains(QStringLiteral("requested.emb")));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("Autosaved_cut.ema.unreadable")));
}

// A start in French takes the French library beside the program: Alt+O opens the
// French Tools menu ("&Outils"; English has none on O) and O its "&Options..." item,
// whose dialog is titled "Options" (English "Option Setting").
TEST(StartupProgram, AStartInFrenchShowsTheFrenchMenus)
{
    if (!Tools())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config/Tavrik Industries, Ltd."));
    ASSERT_TRUE(QDir().mkpath(config));
    {
        QFile ini(config + QStringLiteral("/QV518K.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\nLanguage=3\n");
    }
    const QString report = dir.filePath(QStringLiteral("report"));
    // The first key closes the splash; the main window (titled with its maximised
    // design's name) is given the focus (no window manager does it) so that its menu bar
    // takes Alt.
    const QString script =
        XvfbWaitFunctions() +
        QStringLiteral("\"$1\" & pid=$!; until_holds 'a window of the program' named '^QV518K'; sleep 2; "
                       "xdotool mousemove 512 384; xdotool key Escape; sleep 0.5; "
                       "w=$(xdotool search --onlyvisible --name '^QV518K( - |$)' | head -1); xdotool "
                       "windowfocus --sync $w; "
                       "sleep 0.3; xdotool key alt+o; sleep 0.7; "
                       "xdotool key o; sleep 1.5; xdotool search --name '^Options$' | wc -l >\"$2\"; "
                       "xdotool search --name '^Option Setting$' | wc -l >>\"$2\"; "
                       "kill $pid; wait $pid; exit 0");
    const ProgramRun run = RunUnderX(dir, script, {report});
    ASSERT_TRUE(run.ended) << run.out.toStdString();
    const QStringList counts = ReadText(report).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(counts.size(), 2) << run.out.toStdString();
    EXPECT_GE(counts[0].trimmed().toInt(), 1) << "the French Options dialog";
    EXPECT_EQ(counts[1].trimmed().toInt(), 0) << "no English title";
}

// Under a file-size limit too small for the machine list (prlimit --fsize=200) the
// editor starts and shows its window: the list's write fails and is reported by the
// file access, where SIGXFSZ would end the program (exit status 153), and the data
// folder is left without a temporary file.
TEST(StartupProgram, AFileSizeLimitFailsTheWritesButNotTheStart)
{
    if (!Tools() || QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool or prlimit is not installed";
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report"));
    const QString script =
        XvfbWaitFunctions() +
        QStringLiteral("prlimit --fsize=200 \"$1\" & pid=$!; "
                       "until_holds 'a window of the program' named '^QV518K'; found=$?; sleep 1; "
                       "kill -0 $pid; alive=$?; echo \"$found $alive\" >\"$2\"; "
                       "kill $pid; wait $pid; exit 0");
    const ProgramRun run = RunUnderX(dir, script, {report}, true);
    ASSERT_TRUE(run.ended) << run.out.toStdString();
    EXPECT_EQ(ReadText(report).trimmed(), QStringLiteral("0 0"))
        << "window shown, program alive; " << run.out.toStdString();
    const QString data = dir.filePath(QStringLiteral("data/QV-518K"));
    const QStringList left = QDir(data).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_TRUE(left.filter(QRegularExpression(QStringLiteral("\\.[A-Za-z0-9]{6}$"))).isEmpty())
        << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(left.contains(QStringLiteral("MachineList.ml"))) << "the list could not be written whole";
}

// A drawing of three lines of layer "A" that meet end to end, (0,0) (20,0) (20,20) (0,20):
// opened with "Outlines are connected automatically." ticked they become one outline,
// otherwise three.
bool WriteThreeLineDrawing(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "0\nSECTION\n2\nENTITIES\n";
    const int ends[][4] = {{0, 0, 20, 0}, {20, 0, 20, 20}, {20, 20, 0, 20}};
    for (const auto& e : ends)
        text += QStringLiteral("0\nLINE\n8\nA\n10\n%1.0\n20\n%2.0\n30\n0.0\n11\n%3.0\n21\n%4.0\n31\n0.0\n")
                    .arg(e[0])
                    .arg(e[1])
                    .arg(e[2])
                    .arg(e[3])
                    .toLatin1();
    text += "0\nENDSEC\n0\nEOF\n";
    return file.write(text) == text.size();
}

// Under a window manager (IceWM) a drawing named on the command line asks its layer
// choice while the splash still stands below it: the user's first click, on the
// choice's check box, ticks it (the splash closes too), and the drawing opens joined.
// The script waits for what the program shows: the choice, the splash gone after the
// click, the choice gone after OK, the design window, Save As, the saved file. Clicks
// land by the dialog's layout in dialog units: 443 x 136, the check box at (113, 118)
// 13 high, its square at its left; OK at (311, 116) 50 x 14. Where a loaded machine
// brought the choice up only after the splash's six seconds there is no splash to
// click through, and the test says so.
TEST(StartupProgram, TheFirstClickOnTheLayerChoiceOverTheSplashTicksItsBox)
{
    if (!Tools() || QStandardPaths::findExecutable(QStringLiteral("icewm")).isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool or icewm is not installed";
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString drawing = dir.filePath(QStringLiteral("drawing.dxf"));
    ASSERT_TRUE(WriteThreeLineDrawing(drawing));
    const QString saved = dir.filePath(QStringLiteral("saved.emb"));
    const QString script =
        XvfbWaitFunctions() + kDescribeWindows +
        QStringLiteral(
            // The splash: the program's window of the picture's size.
            "splash_up() { for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do "
            "[ \"$(xdotool getwindowname $w 2>/dev/null)\" = QV518K ] && "
            "xdotool getwindowgeometry $w 2>/dev/null | grep -q 'Geometry: 456x342' && return 0; done; "
            "return 1; }; "
            "splash_gone() { ! splash_up; }; "
            // The screen point of window $1 at half dialog units ($2, $3) of 886 x 272.
            "at() { eval $(xdotool getwindowgeometry --shell \"$1\"); "
            "echo $((X + WIDTH * $2 / 886)) $((Y + HEIGHT * $3 / 272)); }; "
            "fail() { describe >&2; kill $pid; exit $1; }; "
            "start_wm || exit 2; "
            "\"$1\" \"$2\" & pid=$!; "
            "until_holds 'the layer choice' visible 'Import Layers' || fail 3; "
            "d=$(visible 'Import Layers' | head -1); "
            "splash_up && touch \"$3.splash\"; "
            "xdotool mousemove $(at $d 233 249) click 1; "
            "until_holds 'the splash to close' splash_gone || fail 4; "
            "xdotool mousemove $(at $d 672 246) click 1; "
            "until_holds 'the layer choice to close' invisible 'Import Layers' || fail 5; "
            "until_holds 'the design window' visible '^QV518K - \\[drawing\\]' || fail 6; "
            "m=$(visible '^QV518K - \\[drawing\\]' | head -1); "
            // Ctrl+S again while no Save As comes: the window manager may give the main
            // window the keyboard only after the first key.
            "for i in $(seq 120); do visible '^Save As$' >/dev/null 2>&1 && break; "
            "xdotool windowactivate --sync $m >/dev/null 2>&1; xdotool key ctrl+s; "
            "for j in $(seq 50); do visible '^Save As$' >/dev/null 2>&1 && break; sleep 0.1; done; done; "
            "until_holds 'Save As' visible '^Save As$' || fail 7; "
            "xdotool windowactivate --sync $(visible '^Save As$' | head -1) >/dev/null 2>&1; "
            "xdotool key ctrl+a; xdotool type --delay 20 \"$3\"; xdotool key Return; "
            "until_holds 'the saved design' test -s \"$3\" || fail 8; "
            "kill $pid; wait $pid; exit 0");
    const ProgramRun run = RunUnderX(dir, script, {drawing, saved});
    ASSERT_TRUE(run.ended) << run.out.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    if (!QFileInfo::exists(saved + QStringLiteral(".splash")))
        GTEST_SKIP() << "the splash had closed before the layer choice showed";
    CQV518KDoc doc;
    ASSERT_EQ(doc.ReadEmbFile(saved), 0) << run.out.toStdString();
    EXPECT_EQ(doc.m_Outlines.size(), 1u) << "the first click ticked the box: the lines joined";
}

} // namespace startup_program_test
