#pragma once

// Whole programs driven under a virtual X server of their own (Xvfb) by shell scripts
// with xdotool.

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The longest one wait of a script may take: far past the slowest loaded figure, so only
// a hang meets it.
inline constexpr int kXvfbWaitSeconds = 600;
// A whole run's limit, above one wait's, so that a script whose wait gave up still says
// what it waited for before the run is ended.
inline constexpr int kXvfbRunLimitMs = 900000;

// Shell functions for the scripts. They wait for what the program shows rather than for
// a fixed time, so that a run holds on a loaded machine, where a sanitizer build may take
// many seconds to start or to answer a click. A wait gives up at once when the program
// it waits for has ended (the script's $pid, where it set one), and after
// kXvfbWaitSeconds otherwise, saying on stderr what it waited for, and returns 1; the
// test's own checks then tell what went wrong.
//   until_holds WHAT CMD...   waits until CMD succeeds
//   running PID               the process runs (not ended, not a zombie)
//   named RE                  a window titled as RE exists, shown or not
//   visible RE / invisible RE a window titled as RE is shown / none is
//   windows                   the number of shown windows
//   start_wm                  starts IceWM ($wm) and waits until it manages the screen
QString XvfbWaitFunctions();

// Whether Xvfb is installed with every other program named.
bool XvfbToolsInstalled(const QStringList& others = {});

// A shell script run under a virtual X server of its own: the QProcess of the script,
// which also owns the server and everything the script starts.
//
// The server takes a display that none holds through the system's lock of each display,
// which every server started on a display honours (a server choosing its own display,
// Xvfb -displayfd, takes no lock, so one started on the same number by xvfb-run or by
// hand would take the display from under it); it and the script's processes share one
// random key (an X authority file of the run's own), so a client of one run cannot
// reach another's server. The script runs only once its own server listens. The server
// never resets (-noreset): a server resets when its last client leaves, and a client
// connecting meanwhile (the program starting while a wait's xdotool comes and goes) is
// refused. The script
// runs in a process group of its own; its end (Finish, or the destructor) ends the whole
// group and then the server, and a test program that is itself ended takes them with it:
// the server and the script are ended by the kernel when their parent goes, and a
// watcher in the script's group ends the group when the script has gone.
class XvfbRun : public QProcess
{
public:
    XvfbRun() = default;
    XvfbRun(const XvfbRun&) = delete;
    XvfbRun& operator=(const XvfbRun&) = delete;
    ~XvfbRun() override;

    // Before Start: a variable of the script's environment, and SIGXFSZ at its default
    // action (ending the process) in the script and what it starts, where this test
    // program ignores it.
    void SetEnvironmentValue(const QString& name, const QString& value);
    void RestoreDefaultFileSizeSignal();

    // Starts the server on a screen of the size given (serverOptions added to its
    // options), and, once it takes connections, `sh -c script` with $1 the program and
    // $2.. args. The programs see the X server, not the offscreen platform of the test,
    // and per-user folders of the test's own in dir. False when the server did not
    // start (ServerLog says why); the script is not started then.
    bool Start(const QTemporaryDir& dir, const QString& script, const QString& program,
               const QStringList& args, const QString& serverOptions = {}, QSize screen = QSize(1024, 768));

    // Waits up to limitMs for the script to end, then ends everything the run started
    // (left behind or, at the limit, hung). True when the script ended by itself.
    bool Finish(int limitMs = kXvfbRunLimitMs);

    // The server's display (":N") and what it wrote on stderr.
    QString Display() const { return m_display; }
    QString ServerLog() const;

private:
    void EndAll();

    QTemporaryDir m_own;
    QProcess m_server;
    QString m_display;
    QProcessEnvironment m_extra;
    bool m_defaultFileSizeSignal = false;
    qint64 m_group = 0;
};
