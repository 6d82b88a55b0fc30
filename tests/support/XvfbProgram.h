#pragma once

// Whole programs driven under a virtual X server (xvfb-run) by shell scripts with
// xdotool.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>

// Shell functions for the scripts. They wait for what the program shows rather than for
// a fixed time, so that a run holds on a loaded machine, where a sanitizer build may take
// many seconds to start or to answer a click. Each wait gives up after ten minutes, far
// past the slowest loaded figure, so only a hang meets it, saying on stderr what it waited
// for, and returns 1; the test's own checks then tell what went wrong.
//   until_holds WHAT CMD...   waits until CMD succeeds
//   visible RE / invisible RE a window titled as RE is shown / none is
//   windows                   the number of shown windows
//   start_wm                  starts IceWM ($wm) and waits until it manages the screen
inline QString XvfbWaitFunctions()
{
    return QStringLiteral(
        "until_holds() { what=$1; shift; end=$(($(date +%s) + 600)); "
        "until \"$@\" >/dev/null 2>&1; do "
        "if [ $(date +%s) -ge $end ]; then echo \"gave up waiting for $what\" >&2; return 1; fi; sleep 0.1; "
        "done; }; "
        "visible() { xdotool search --onlyvisible --name \"$1\"; }; "
        "invisible() { ! xdotool search --onlyvisible --name \"$1\"; }; "
        "windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }; "
        // IceWM can lose its start on a loaded machine and never take the screen: one that
        // has not within a minute is started again, up to three times.
        "start_wm() { for try in 1 2 3; do icewm >/dev/null 2>&1 & wm=$!; end=$(($(date +%s) + 60)); "
        "until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do "
        "if [ $(date +%s) -ge $end ]; then kill $wm 2>/dev/null; continue 2; fi; sleep 0.1; done; return 0; "
        "done; "
        "echo 'gave up waiting for the window manager' >&2; return 1; }; ");
}

// The display from which xvfb-run -a looks for a free one. It takes the first free
// display from there with no lock between runs: test programs started together (the
// shards, or two test runs on one machine) would race for one display and run on each
// other's server. Each process starts its search elsewhere, and each run of it too.
inline int XvfbSearchStart()
{
    static std::atomic<int> runs{0};
    return 100 + static_cast<int>((QCoreApplication::applicationPid() % 400) * 20 + runs++ % 20);
}

// Starts script under xvfb-run on a screen of 1024 x 768, or of the size given
// (serverOptions added to the server's), with $1 the program and $2.. args. The program
// sees the X server, not the offscreen platform of the test, and per-user folders of the
// test's own in dir.
inline void StartUnderXvfb(QProcess& run, const QTemporaryDir& dir, const QString& script,
                           const QString& program, const QStringList& args, const QString& serverOptions = {},
                           QSize screen = QSize(1024, 768))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    run.setProcessEnvironment(env);
    QStringList all{QStringLiteral("-a"),
                    QStringLiteral("-n"),
                    QString::number(XvfbSearchStart()),
                    QStringLiteral("-s"),
                    QStringLiteral("-screen 0 %1x%2x24").arg(screen.width()).arg(screen.height()) +
                        serverOptions,
                    QStringLiteral("sh"),
                    QStringLiteral("-c"),
                    script,
                    QStringLiteral("sh"),
                    program};
    all << args;
    run.start(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")), all);
}
