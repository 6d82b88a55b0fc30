#include "FrameTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

// The real program under a virtual X server with a window manager (IceWM), given
// designs whose colour indices lie outside the palette (tests/data/emb/hostile), which
// once ended the editor from its drawing: from the command line, File > Open and the
// open dialog's thumbnails, and as an autosaved copy at start-up. Each is read with a
// sound colour and shown; the editor stays up with every other design and ends
// normally; recovered work is asked about at Exit and outlives a crash. (A drawing that
// still fails is caught in the view: tests/view/ViewDrawingFaultTest.cpp.)
namespace drawing_fault_program_test {

QString Hostile(const char* name)
{
    return QStringLiteral(QV_TEST_DATA_DIR "/emb/hostile/") + QLatin1String(name);
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ProgramTools()
{
    return XvfbToolsInstalled({QStringLiteral("xdotool"), QStringLiteral("icewm"), QStringLiteral("xprop")});
}

// The shell functions the scripts below use, after XWaitFunctions. $1 is the program,
// $2 the report file; the program's process is $pid.
//   start ARGS...      starts the program, waits for its main window and the splash gone
//   answer WHAT [KEY]  answers each message box with KEY (Return) until none comes for
//                      three seconds; reports "boxes WHAT N", N the boxes seen
//   alive WHAT         reports "alive WHAT" while the program runs
//   shown NAME         reports "shown NAME" once the main window's title names the
//                      design NAME (the active design, its window maximized)
//   opendialog         Ctrl+O and the open dialog shown; reports "dialog"
//   firstfile Y        double-clicks the first file of the open dialog's list, Y pixels
//                      below the list's top (below the report list's header, or on the
//                      first thumbnail)
//   saveas NAME        types NAME into the Save As dialog, made the active window first
//                      (a loaded machine may not have focused it yet), and Return; again,
//                      up to three times, while the dialog stays
//   quit KEY           Exit (Ctrl+Q), each save question answered with KEY; reports
//                      "ended STATUS" once the program has ended (killed when it
//                      does not end within a minute)
const QString kDriver = QStringLiteral(R"sh(
prog="$1"; report="$2"
managed() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
start_wm || exit 3
mine() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null; }
typed() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "$2"; }
box() { for w in $(mine); do
  [ "$(xdotool getwindowname "$w")" = QV518K ] && typed "$w" DIALOG && { echo "$w"; return 0; }; done; return 1; }
nosplash() { for w in $(mine); do typed "$w" SPLASH && return 1; done; return 0; }
ended() { ! kill -0 "$pid" 2>/dev/null; }
start() { "$prog" "$@" >>"$report.out" 2>&1 & pid=$!
  until_holds 'the main window' visible '^QV518K - \[' && until_holds 'the splash to close' nosplash; }
answer() { n=0; quiet=0; last=
  while [ $quiet -lt 30 ] && ! ended; do w=$(box)
    if [ -n "$w" ]; then [ "$w" != "$last" ] && n=$((n+1)); last=$w
      xdotool windowactivate --sync "$w" >/dev/null 2>&1; xdotool key "${2:-Return}"; sleep 1; quiet=0
    else quiet=$((quiet+1)); sleep 0.1; fi
  done; echo "boxes $1 $n" >>"$report"; }
alive() { ended || echo "alive $1" >>"$report"; }
shown() { until_holds "the design $1" visible "^QV518K - \\[$1" && echo "shown $1" >>"$report"; }
mainwin() { xdotool search --onlyvisible --pid "$pid" --name '^QV518K - \[' | head -1; }
opendialog() { xdotool windowactivate --sync "$(mainwin)" >/dev/null 2>&1; xdotool key ctrl+o
  until_holds 'the open dialog' visible '^Open QV-518K File$' && echo dialog >>"$report"; }
firstfile() { w=$(xdotool search --onlyvisible --name '^Open QV-518K File$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool mousemove $((X + WIDTH * 168 / 495 + 40)) $((Y + HEIGHT * 41 / 380 + $1)) click --repeat 2 --delay 80 1; }
quit() { if ! ended; then xdotool windowactivate --sync "$(mainwin)" >/dev/null 2>&1; xdotool key ctrl+q
  answer exit "$1"; until_holds 'the program to end' ended || kill -KILL "$pid"; fi
  wait "$pid"; echo "ended $?" >>"$report"; }
finish() { kill $wm; wait $wm; exit 0; }
saveas() { for try in 1 2 3; do w=$(xdotool search --onlyvisible --name '^Save As$' | head -1)
    [ -z "$w" ] && return 0
    xdotool windowactivate --sync "$w" >/dev/null 2>&1; xdotool key ctrl+a; xdotool type --delay 20 "$1"
    xdotool key Return; for i in $(seq 3000); do invisible '^Save As$' >/dev/null 2>&1 && return 0; sleep 0.1; done
  done; echo "gave up saving as $1" >&2; return 1; }
)sh");

// Runs body (after the driver's functions) under a virtual X server with the program, the report
// and args; returns the report's lines as "word rest" pairs, in order.
struct ProgramReport
{
    bool ran = false;
    QStringList lines;
    QString log;
    bool Has(const QString& line) const { return lines.contains(line); }
    // The number after "boxes what", or -1.
    int Boxes(const QString& what) const
    {
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("boxes ") + what + QLatin1Char(' ')))
                return line.section(QLatin1Char(' '), 2).toInt();
        return -1;
    }
    std::string Say() const
    {
        return (lines.join(QLatin1Char('\n')) + QStringLiteral("\n") + log).toStdString();
    }
};

ProgramReport RunProgram(const QTemporaryDir& dir, const QString& body, const QStringList& args)
{
    const QString report = dir.filePath(QStringLiteral("report"));
    QFile::remove(report);
    XvfbRun run;
    // What a wait gave up on goes to stderr: it is part of the log.
    run.setProcessChannelMode(QProcess::MergedChannels);
    ProgramReport result;
    if (!StartProgramUnderX(run, dir, XWaitFunctions() + kDriver + body, QStringList{report} + args)) {
        result.log = QStringLiteral("the X server did not start: ") + run.ServerLog();
        return result;
    }
    // Above the script's own waits (a hang meets one of them first).
    result.ran = run.Finish(1200000);
    result.lines = QString::fromUtf8(ReadBytes(report)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    result.log = QString::fromLocal8Bit(run.readAll()) + QString::fromLocal8Bit(ReadBytes(report + ".out"));
    return result;
}

// The settings file of the program's runs in dir.
void WriteSettings(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString folder = dir.filePath(QStringLiteral("config/Tavrik Industries, Ltd."));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile ini(folder + QStringLiteral("/QV518K.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(text);
}

// The program's data folder in dir (the autosaved copies' folder), made.
QString DataFolder(const QTemporaryDir& dir)
{
    const QString data = dir.filePath(QStringLiteral("data/QV-518K/"));
    QDir().mkpath(data);
    QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return data;
}

// The three hostile designs named with a good one: each opens without a message, the
// editor stays up and ends with Exit as usual.
TEST(DrawingFaultProgram, HostileDesignsOnTheCommandLineLeaveTheEditorUp)
{
    if (!ProgramTools())
        GTEST_SKIP() << "Xvfb, xdotool, icewm or xprop is not installed";
    QTemporaryDir dir;
    const QString corner = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(corner));
    const ProgramReport run =
        RunProgram(dir,
                   QStringLiteral("start \"$3\" \"$4\" \"$5\" \"$6\"; answer open; shown outline-colour-512; "
                                  "alive open; quit n; finish"),
                   {corner, Hostile("closed-needle-colour-16.emb"),
                    Hostile("stitchonly-needle-colour-16.emb"), Hostile("outline-colour-512.emb")});
    ASSERT_TRUE(run.ran) << run.Say();
    EXPECT_EQ(run.Boxes(QStringLiteral("open")), 0) << "read with a sound colour: no message; " << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("shown outline-colour-512"))) << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("alive open"))) << run.Say();
    EXPECT_EQ(run.Boxes(QStringLiteral("exit")), 0) << "nothing changed: no question; " << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("ended 0"))) << run.Say();
}

// File > Open of a hostile design while another design holds unsaved work (all of it
// selected and deleted): the design opens, and Exit still asks about that work.
TEST(DrawingFaultProgram, FileOpenOfAHostileDesignKeepsTheUnsavedWork)
{
    if (!ProgramTools())
        GTEST_SKIP() << "Xvfb, xdotool, icewm or xprop is not installed";
    QTemporaryDir dir;
    const QString corner = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(corner));
    const QString folder = dir.filePath(QStringLiteral("designs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(Hostile("closed-needle-colour-16.emb"), folder + QStringLiteral("/hostile.emb")));
    WriteSettings(dir, "[Folder Info]\nThumbnails=FALSE\nEMB=" + folder.toUtf8() + "\n");
    const ProgramReport run = RunProgram(
        dir,
        QStringLiteral(
            "start \"$3\"; answer start; xdotool key ctrl+a; sleep 1; xdotool key Delete; sleep 1; "
            "opendialog; firstfile 32; answer open; shown hostile; alive open; quit n; finish"),
        {corner});
    ASSERT_TRUE(run.ran) << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("dialog"))) << run.Say();
    EXPECT_EQ(run.Boxes(QStringLiteral("open")), 0) << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("shown hostile"))) << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("alive open"))) << run.Say();
    EXPECT_EQ(run.Boxes(QStringLiteral("exit")), 1) << "the changed design's save question; " << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("ended 0"))) << run.Say();
}

// With thumbnails on, a folder holding a hostile design: the open dialog shows with its
// thumbnail, and the design opens from it.
TEST(DrawingFaultProgram, TheOpenDialogShowsAHostileDesignsThumbnailAndOpensIt)
{
    if (!ProgramTools())
        GTEST_SKIP() << "Xvfb, xdotool, icewm or xprop is not installed";
    QTemporaryDir dir;
    const QString corner = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(corner));
    const QString folder = dir.filePath(QStringLiteral("designs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(Hostile("outline-colour-512.emb"), folder + QStringLiteral("/hostile.emb")));
    WriteSettings(dir, "[Folder Info]\nThumbnails=TRUE\nEMB=" + folder.toUtf8() + "\n");
    const ProgramReport run =
        RunProgram(dir,
                   QStringLiteral("start \"$3\"; answer start; opendialog; answer thumbnails; "
                                  "visible '^Open QV-518K File$' >/dev/null && echo still >>\"$report\"; "
                                  "firstfile 40; answer open; shown hostile; alive open; quit n; finish"),
                   {corner});
    ASSERT_TRUE(run.ran) << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("dialog"))) << "the dialog shows; " << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("still"))) << "and stays once the fault is told; " << run.Say();
    EXPECT_EQ(run.Boxes(QStringLiteral("thumbnails")), 0) << run.Say();
    EXPECT_EQ(run.Boxes(QStringLiteral("open")), 0) << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("shown hostile"))) << "opened from the dialog; " << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("alive open"))) << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("ended 0"))) << run.Say();
}

// A design recovered from its autosaved copy counts as changed: Exit asks, and Yes saves
// it where the user says; the copy, its work now saved, is gone.
TEST(RecoveryProgram, ARecoveredDesignIsAskedAboutAtExitAndSaved)
{
    if (!ProgramTools())
        GTEST_SKIP() << "Xvfb, xdotool, icewm or xprop is not installed";
    QTemporaryDir dir;
    const QString data = DataFolder(dir);
    const QString copy = data + QStringLiteral("Autosaved_work.ema");
    ASSERT_TRUE(WriteCornerDesign(copy));
    const QString kept = dir.filePath(QStringLiteral("kept.emb"));
    const ProgramReport run = RunProgram(
        dir,
        QStringLiteral("start; answer start; alive start; xdotool windowactivate --sync \"$(mainwin)\"; "
                       "xdotool key ctrl+q; until_holds 'the save question' box && echo asked >>\"$report\"; "
                       "xdotool windowactivate --sync \"$(box)\"; xdotool key Return; "
                       "until_holds 'the save dialog' visible '^Save As$' && saveas \"$3\"; quit n; finish"),
        {kept});
    ASSERT_TRUE(run.ran) << run.Say();
    EXPECT_EQ(run.Boxes(QStringLiteral("start")), 1) << "\"Read auto saved file.\"; " << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("asked"))) << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("ended 0"))) << run.Say();
    CQV518KDoc saved;
    ASSERT_EQ(saved.ReadEmbFile(kept), 0) << run.Say();
    EXPECT_EQ(saved.m_Outlines.size(), 2u);
    EXPECT_EQ(saved.m_DesignText, QStringLiteral("Corner"));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// A design recovered from its autosaved copy (a hostile one): the start goes on, and the
// copy stays byte for byte as the design's own autosave, so a crash right after the start
// loses none of the recovered work.
TEST(RecoveryProgram, ARecoveredCopyOutlivesACrashAfterTheStart)
{
    if (!ProgramTools())
        GTEST_SKIP() << "Xvfb, xdotool, icewm or xprop is not installed";
    QTemporaryDir dir;
    const QString data = DataFolder(dir);
    const QString copy = data + QStringLiteral("Autosaved_bad.ema");
    ASSERT_TRUE(QFile::copy(Hostile("closed-needle-colour-16.emb"), copy));
    const QByteArray bytes = ReadBytes(copy);
    const ProgramReport run = RunProgram(
        dir, QStringLiteral("start; answer start; alive start; sleep 2; kill -KILL $pid; wait $pid; finish"),
        {});
    ASSERT_TRUE(run.ran) << run.Say();
    EXPECT_EQ(run.Boxes(QStringLiteral("start")), 1) << "\"Read auto saved file.\"; " << run.Say();
    EXPECT_TRUE(run.Has(QStringLiteral("alive start"))) << run.Say();
    EXPECT_EQ(ReadBytes(copy), bytes) << run.Say();
}

} // namespace drawing_fault_program_test
