#include "XvfbProgram.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <array>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

QString XvfbWaitFunctions()
{
    return QStringLiteral(
               "running() { kill -0 \"$1\" 2>/dev/null && ! grep -q '^State:[[:space:]]*Z' "
               "\"/proc/$1/status\" "
               "2>/dev/null; }; "
               "until_holds() { what=$1; shift; end=$(($(date +%s) + %1)); "
               "until \"$@\" >/dev/null 2>&1; do "
               "if [ -n \"${pid:-}\" ] && ! running \"$pid\"; then "
               "echo \"gave up waiting for $what: the program has ended\" >&2; return 1; fi; "
               "if [ $(date +%s) -ge $end ]; then echo \"gave up waiting for $what\" >&2; return 1; fi; "
               "sleep 0.1; "
               "done; }; "
               "named() { xdotool search --name \"$1\"; }; "
               "visible() { xdotool search --onlyvisible --name \"$1\"; }; "
               "invisible() { ! xdotool search --onlyvisible --name \"$1\"; }; "
               "windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }; "
               // IceWM can lose its start on a loaded machine and never take the screen: one
               // that has not within a minute is started again, up to three times.
               "start_wm() { for try in 1 2 3; do icewm >/dev/null 2>&1 & wm=$!; end=$(($(date +%s) + 60)); "
               "until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do "
               "if [ $(date +%s) -ge $end ]; then kill $wm 2>/dev/null; continue 2; fi; sleep 0.1; done; "
               "return 0; "
               "done; "
               "echo 'gave up waiting for the window manager' >&2; return 1; }; ")
        .arg(kXvfbWaitSeconds);
}

bool XvfbToolsInstalled(const QStringList& others)
{
    for (const QString& tool : QStringList{QStringLiteral("Xvfb")} + others)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    return true;
}

namespace {

// Where the displays tried start: above those of xvfb-run (99 up) and of the servers that
// choose their own (0 up).
constexpr int kFirstDisplay = 1000;
constexpr int kDisplays = 8000;

// An X authority file of one entry that any display of this machine takes (family
// "wild", no display number): the server is given it before it has chosen its display.
bool WriteAuthority(const QString& path)
{
    QByteArray entry;
    const auto field = [&entry](const QByteArray& bytes) {
        entry.append(static_cast<char>(bytes.size() >> 8)).append(static_cast<char>(bytes.size() & 0xff));
        entry.append(bytes);
    };
    entry.append('\xff').append('\xff');
    field({});
    field({});
    field("MIT-MAGIC-COOKIE-1");
    std::array<quint32, 4> key{};
    QRandomGenerator::system()->fillRange(key.data(), key.size());
    field(QByteArray(reinterpret_cast<const char*>(key.data()), sizeof key));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(entry) == entry.size();
}

// Whether a server has display n: its lock, or its socket in the file system or in the
// abstract namespace.
bool DisplayInUse(int n)
{
    if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
        QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
        return true;
    QFile sockets(QStringLiteral("/proc/net/unix"));
    if (!sockets.open(QIODevice::ReadOnly))
        return false;
    const QByteArray name = QStringLiteral(" @/tmp/.X11-unix/X%1\n").arg(n).toLatin1();
    return sockets.readAll().contains(name);
}

// Whether the server of pid holds display n's lock and listens on its socket.
bool ServerListens(int n, qint64 pid)
{
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(n));
    return lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == pid &&
           QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n));
}

} // namespace

void XvfbRun::SetEnvironmentValue(const QString& name, const QString& value)
{
    m_extra.insert(name, value);
}

void XvfbRun::RestoreDefaultFileSizeSignal()
{
    m_defaultFileSizeSignal = true;
}

bool XvfbRun::Start(const QTemporaryDir& dir, const QString& script, const QString& program,
                    const QStringList& args, const QString& serverOptions, QSize screen)
{
    const QString authority = m_own.filePath(QStringLiteral("authority"));
    if (!m_own.isValid() || !WriteAuthority(authority))
        return false;
    const pid_t parent = ::getpid();
    m_server.setStandardErrorFile(m_own.filePath(QStringLiteral("server.log")));
    m_server.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
    });
    const QDeadlineTimer deadline(kXvfbWaitSeconds * 1000);
    // Displays are tried upward from a random one, each taken only through the server's
    // own lock, which every server started on a display honours.
    int display = kFirstDisplay + static_cast<int>(QRandomGenerator::system()->bounded(kDisplays));
    for (int tries = 0; tries < 100 && m_display.isEmpty() && !deadline.hasExpired(); ++tries, ++display) {
        if (DisplayInUse(display))
            continue;
        m_server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                       QStringList{QStringLiteral(":%1").arg(display), QStringLiteral("-noreset"),
                                   QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                   QStringLiteral("-auth"), authority, QStringLiteral("-screen"),
                                   QStringLiteral("0"),
                                   QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())} +
                           QProcess::splitCommand(serverOptions));
        if (!m_server.waitForStarted(static_cast<int>(deadline.remainingTime())))
            break;
        // Ours once its lock names it and it listens; a server that ends first lost the
        // display to another.
        while (!deadline.hasExpired() && !ServerListens(display, m_server.processId()) &&
               !m_server.waitForFinished(20)) {
        }
        if (m_server.state() == QProcess::Running && ServerListens(display, m_server.processId()))
            m_display = QStringLiteral(":%1").arg(display);
    }
    if (m_display.isEmpty()) {
        EndAll();
        return false;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("XAUTHORITY"), authority);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    // The program's runtime files (its single start's lock) go with the run's folder.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    // The virtual session has no message bus: without an address the bus library starts
    // one for the display (dbus-launch, where installed), which would outlive the run, and
    // a program ending while it waits for that start leaves its read behind.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/dev/null/no-session-bus"));
    env.insert(m_extra);
    setProcessEnvironment(env);
    const bool defaultFileSizeSignal = m_defaultFileSizeSignal;
    setChildProcessModifier([parent, defaultFileSizeSignal] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        if (defaultFileSizeSignal)
            ::signal(SIGXFSZ, SIG_DFL);
    });
    // The watcher: once the script has gone (ended, or killed with this test program),
    // it ends whatever is left of the script's group.
    const QString watcher = QStringLiteral(
        "( while kill -0 $$ 2>/dev/null; do sleep 1; done; kill -KILL 0 ) </dev/null >/dev/null 2>&1 &\n");
    start(QStringLiteral("/bin/sh"),
          QStringList{QStringLiteral("-c"), watcher + script, QStringLiteral("sh"), program} + args);
    if (!waitForStarted(static_cast<int>(deadline.remainingTime()))) {
        EndAll();
        return false;
    }
    m_group = processId();
    return true;
}

bool XvfbRun::Finish(int limitMs)
{
    const bool ended = waitForFinished(limitMs);
    EndAll();
    return ended;
}

QString XvfbRun::ServerLog() const
{
    QFile log(m_own.filePath(QStringLiteral("server.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

void XvfbRun::EndAll()
{
    if (m_group > 0) {
        const pid_t group = static_cast<pid_t>(m_group);
        ::kill(-group, SIGKILL);
        waitForFinished(10000);
        // Its other members are reaped by whoever takes orphans in.
        const QDeadlineTimer deadline(10000);
        while (::kill(-group, 0) == 0 && !deadline.hasExpired())
            QThread::msleep(10);
        m_group = 0;
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished(10000);
        }
    }
}

XvfbRun::~XvfbRun()
{
    EndAll();
}
