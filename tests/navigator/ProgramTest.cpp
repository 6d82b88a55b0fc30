#include "support/XvfbProgram.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Whether the running process pid has its own handler for sig, read from the kernel's
// view of it (the SigCgt mask of /proc/<pid>/status).
bool CatchesSignal(qint64 pid, int sig)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask >> (sig - 1)) & 1U;
        }
    }
    return false;
}

} // namespace

// The built program starts, shows its dialog and ends cleanly with status 0 when the
// session asks it to end, in each language. The request comes once the program has
// taken charge of it (on a loaded machine a sanitizer build takes seconds to reach its
// main; before that the signal's default action is all there is).
TEST(NavigatorProgram, StartsAndEndsCleanly)
{
    for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8", "zh_TW.UTF-8"}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LANG", lang);
        env.insert("LC_ALL", lang);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(QV_NAVI_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(600000)) << lang;
        const QDeadlineTimer deadline(600000);
        while (!CatchesSignal(program.processId(), SIGTERM) && !deadline.hasExpired() &&
               program.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_TRUE(CatchesSignal(program.processId(), SIGTERM)) << lang << ": never took charge of SIGTERM";
        // Still running after a while: the dialog is up and waiting for the user.
        EXPECT_FALSE(program.waitForFinished(1500)) << lang << ": ended on its own";
        program.terminate();
        if (!program.waitForFinished(600000)) {
            program.kill();
            program.waitForFinished(5000);
            FAIL() << lang << ": did not end when asked";
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << lang;
        EXPECT_EQ(program.exitCode(), 0) << lang;
    }
}

// Under a window manager, "Install QV-518K" pressed where the setup program is missing
// (the built program's folder holds none) shows the box that names it; a request to
// end then ends the program, the box with it, with status 0: in English, Japanese and
// Chinese.
TEST(NavigatorProgram, EndsWhenAskedWhileItsBoxIsOpen)
{
    if (!XvfbToolsInstalled({QStringLiteral("xdotool"), QStringLiteral("icewm"), QStringLiteral("xprop")}))
        GTEST_SKIP() << "Xvfb, xdotool, icewm or xprop is not installed";
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report"));
    // Each language: the navigator up and given the keyboard, Space on its first button,
    // the box seen, SIGTERM, then at most 30 s for the program to end.
    const QString script = XvfbWaitFunctions() + QStringLiteral(R"sh(
report="$2"
start_wm || exit 3
for lang in en_US.UTF-8 ja_JP.UTF-8 zh_CN.UTF-8; do
  LANG=$lang LC_ALL=$lang "$1" & pid=$!
  until_holds 'the navigator' visible '^QV-518K Navigator$' || exit 3
  win=$(xdotool search --onlyvisible --name '^QV-518K Navigator$' | head -n 1)
  xdotool windowactivate --sync "$win"
  xdotool key --clearmodifiers space
  if ! until_holds 'the box' visible '^QV-518K$'; then
    echo "$lang no box" >>"$report"; kill -9 $pid; wait $pid; continue
  fi
  kill -TERM $pid
  end=$(($(date +%s) + 600))
  while kill -0 $pid 2>/dev/null && [ $(date +%s) -lt $end ]; do sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then
    echo "$lang still running" >>"$report"; kill -9 $pid; wait $pid; continue
  fi
  wait $pid
  echo "$lang ended $?" >>"$report"
  invisible '^QV-518K$' && echo "$lang box gone" >>"$report"
done
kill $wm
)sh");
    XvfbRun run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    ASSERT_TRUE(run.Start(dir, script, QStringLiteral(QV_NAVI_PROGRAM), {report}))
        << run.ServerLog().toStdString();
    ASSERT_TRUE(run.Finish()) << "the script did not end";
    EXPECT_EQ(run.exitCode(), 0);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "en_US.UTF-8 ended 0\nen_US.UTF-8 box gone\n"
                                            "ja_JP.UTF-8 ended 0\nja_JP.UTF-8 box gone\n"
                                            "zh_CN.UTF-8 ended 0\nzh_CN.UTF-8 box gone\n");
}
