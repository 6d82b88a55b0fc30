#include "support/ChildTestEnvironment.h"
#include "support/XvfbProgram.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <memory>
#include <vector>

// The virtual X servers of the whole-program tests: each run has a display of its own,
// and nothing a run starts outlives it, however the run or its test program ends.
namespace xvfb_run_test {

QStringList ReadLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool Alive(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 &&
           !ReadLines(QStringLiteral("/proc/%1/status").arg(pid)).filter(QStringLiteral("State:\tZ")).size();
}

// Waits until none of pids runs and the display's lock is gone (the server ended and
// gave the display back); true when that came within the limit, far above the watcher's
// second on a loaded machine.
bool AllGone(const QList<qint64>& pids, const QString& display)
{
    const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(display.mid(1));
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        bool any = QFileInfo::exists(lock);
        for (qint64 pid : pids)
            any = any || Alive(pid);
        if (!any)
            return true;
        QThread::msleep(50);
    }
    return false;
}

// A script that leaves a process behind (a sleep in the background), notes its pid and the
// display in $2, and then runs on only if $3 says so.
const QString kLeavesASleep = QStringLiteral(
    "sleep 1000 & echo $! >\"$2\"; echo \"$DISPLAY\" >>\"$2\"; [ \"$3\" = hang ] && sleep 1000; exit 0");

// Runs started together each get a display of their own, which their clients reach and a
// client without the run's key does not, and which a server started on it by hand does
// not take.
TEST(XvfbRun, RunsStartedTogetherEachHaveADisplayOfTheirOwn)
{
    if (!XvfbToolsInstalled({QStringLiteral("xdotool")}))
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir dir;
    constexpr int kRuns = 8;
    std::vector<std::unique_ptr<XvfbRun>> runs;
    for (int i = 0; i < kRuns; ++i) {
        runs.push_back(std::make_unique<XvfbRun>());
        const QString report = dir.filePath(QStringLiteral("report%1").arg(i));
        ASSERT_TRUE(runs.back()->Start(dir,
                                       QStringLiteral("echo \"$DISPLAY\" >\"$2\"; "
                                                      "xdotool getdisplaygeometry >>\"$2\" 2>&1; sleep 2; "
                                                      "XAUTHORITY=/nonexistent xdotool getdisplaygeometry "
                                                      ">/dev/null 2>&1 || echo refused >>\"$2\"; "
                                                      "Xvfb \"$DISPLAY\" -nolisten tcp >/dev/null 2>&1 || "
                                                      "echo second server refused >>\"$2\"; "
                                                      "xdotool getdisplaygeometry >>\"$2\" 2>&1"),
                                       QStringLiteral("true"), {report}, {}, QSize(640, 480)))
            << runs.back()->ServerLog().toStdString();
    }
    QSet<QString> displays;
    for (int i = 0; i < kRuns; ++i) {
        ASSERT_TRUE(runs[i]->Finish());
        const QStringList lines = ReadLines(dir.filePath(QStringLiteral("report%1").arg(i)));
        ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines[0], runs[i]->Display());
        EXPECT_EQ(lines[1], QStringLiteral("640 480")) << "the run's own client reaches its server";
        EXPECT_EQ(lines[2], QStringLiteral("refused")) << "a client without the run's key is refused";
        // A server started on the display by hand (or by xvfb-run) finds it taken.
        EXPECT_EQ(lines[3], QStringLiteral("second server refused"));
        EXPECT_EQ(lines[4], QStringLiteral("640 480")) << "and leaves it to the run";
        displays.insert(lines[0]);
    }
    EXPECT_EQ(displays.size(), kRuns);
}

// What a script leaves behind ends with the run, and so does the server; a script that
// hangs is ended at the run's limit with all it started.
TEST(XvfbRun, NothingARunStartedOutlivesIt)
{
    if (!XvfbToolsInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir dir;
    for (const QString& mode : {QStringLiteral("end"), QStringLiteral("hang")}) {
        const QString report = dir.filePath(QStringLiteral("report-") + mode);
        XvfbRun run;
        ASSERT_TRUE(run.Start(dir, kLeavesASleep, QStringLiteral("true"), {report, mode}))
            << run.ServerLog().toStdString();
        const bool ended = run.Finish(mode == QStringLiteral("hang") ? 5000 : kXvfbRunLimitMs);
        EXPECT_EQ(ended, mode == QStringLiteral("end")) << mode.toStdString();
        const QStringList lines = ReadLines(report);
        ASSERT_EQ(lines.size(), 2) << mode.toStdString();
        EXPECT_EQ(lines[1], run.Display());
        EXPECT_TRUE(AllGone({lines[0].toLongLong()}, lines[1])) << mode.toStdString();
    }
}

// A test program ended in the middle of a run (as a time limit ends it, with SIGKILL)
// takes the run's server and processes with it.
TEST(XvfbRun, ARunEndsWithItsTestProgram)
{
    if (qEnvironmentVariableIsSet("QV_XVFB_RUN_CHILD")) {
        // The child: a run that hangs until the parent ends this program.
        QTemporaryDir dir;
        XvfbRun run;
        ASSERT_TRUE(run.Start(dir, kLeavesASleep, QStringLiteral("true"),
                              {qEnvironmentVariable("QV_XVFB_RUN_CHILD"), QStringLiteral("hang")}));
        run.Finish();
        return;
    }
    if (!XvfbToolsInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report"));
    QProcess child;
    QProcessEnvironment env = ChildTestEnvironment();
    env.insert(QStringLiteral("QV_XVFB_RUN_CHILD"), report);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=XvfbRun.ARunEndsWithItsTestProgram")});
    ASSERT_TRUE(child.waitForStarted(600000));
    const QDeadlineTimer deadline(600000);
    while (ReadLines(report).size() < 2 && child.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(50);
    const QStringList lines = ReadLines(report);
    child.kill();
    child.waitForFinished(600000);
    ASSERT_EQ(lines.size(), 2) << "the child's run did not start";
    EXPECT_TRUE(AllGone({lines[0].toLongLong()}, lines[1]));
}

} // namespace xvfb_run_test
