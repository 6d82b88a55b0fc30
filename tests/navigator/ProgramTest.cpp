#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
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
        ASSERT_TRUE(program.waitForStarted(10000)) << lang;
        const QDeadlineTimer deadline(60000);
        while (!CatchesSignal(program.processId(), SIGTERM) && !deadline.hasExpired() &&
               program.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_TRUE(CatchesSignal(program.processId(), SIGTERM)) << lang << ": never took charge of SIGTERM";
        // Still running after a while: the dialog is up and waiting for the user.
        EXPECT_FALSE(program.waitForFinished(1500)) << lang << ": ended on its own";
        program.terminate();
        if (!program.waitForFinished(20000)) {
            program.kill();
            program.waitForFinished(5000);
            FAIL() << lang << ": did not end when asked";
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << lang;
        EXPECT_EQ(program.exitCode(), 0) << lang;
    }
}
