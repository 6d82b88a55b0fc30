#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

// The scripted floppy-disk unit (tests/machineio/devices/xg855_unit.py) on one side of
// a socat pseudo-terminal pair; the link under test opens the other side. Both
// processes are started here and ended by their ids when the object goes, whatever
// the test's outcome. The host side is kept open by the object as well, so socat does
// not end when the link closes and reopens its port.
class ScriptedXg855Unit
{
public:
    explicit ScriptedXg855Unit(const QStringList& unitArgs, const char* script)
    {
        const QString dir = m_dir.path();
        m_host = dir + "/host";
        const QString unitSide = dir + "/unit";
        m_log = dir + "/frames.log";
        m_socat = Spawn({"socat", "pty,raw,echo=0,link=" + m_host, "pty,raw,echo=0,link=" + unitSide});
        if (!WaitFor([&] { return QFileInfo::exists(m_host) && QFileInfo::exists(unitSide); }))
            return;
        m_hostFd = ::open(QFile::encodeName(m_host).constData(), O_RDWR | O_NOCTTY);
        // The Debian interpreter, which python3-serial is installed for.
        QStringList args{"/usr/bin/python3", QString::fromUtf8(script), "--port", unitSide, "--log", m_log};
        args += unitArgs;
        m_unit = Spawn(args);
        m_ready = m_unit > 0 && m_hostFd >= 0 && WaitFor([&] { return QFileInfo::exists(m_log); });
    }

    ~ScriptedXg855Unit()
    {
        End(m_unit);
        End(m_socat);
        if (m_hostFd >= 0)
            ::close(m_hostFd);
    }

    ScriptedXg855Unit(const ScriptedXg855Unit&) = delete;
    ScriptedXg855Unit& operator=(const ScriptedXg855Unit&) = delete;

    bool Ready() const { return m_ready; }
    // The device the link opens.
    QString HostDevice() const { return m_host; }

    // The frames the unit received, in order, once its log has settled.
    std::vector<QJsonObject> Frames() const
    {
        qint64 last = -1;
        for (int i = 0; i < 40; ++i) {
            const qint64 size = QFileInfo(m_log).size();
            if (size == last)
                break;
            last = size;
            QThread::msleep(60);
        }
        std::vector<QJsonObject> frames;
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return frames;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                frames.push_back(QJsonDocument::fromJson(line).object());
        return frames;
    }

    // The frames the unit received once done holds for them (a unit that stalls logs
    // what came meanwhile only when it reads again), or after half a minute: a loaded
    // machine slows the scripted unit's logging far more than the transfer itself.
    template <class Done> std::vector<QJsonObject> FramesWhen(Done done) const
    {
        std::vector<QJsonObject> frames;
        for (int i = 0; i < 600; ++i) {
            frames = Frames();
            if (done(frames))
                break;
            QThread::msleep(50);
        }
        return frames;
    }

    // The command frames (group, code) among them.
    static std::vector<QJsonObject> Commands(const std::vector<QJsonObject>& frames, int group, int code)
    {
        std::vector<QJsonObject> out;
        for (const QJsonObject& f : frames)
            if (f["kind"].toInt() == 1 && f["group"].toInt() == group && f["code"].toInt() == code)
                out.push_back(f);
        return out;
    }
    static std::vector<QJsonObject> OfKind(const std::vector<QJsonObject>& frames, int kind)
    {
        std::vector<QJsonObject> out;
        for (const QJsonObject& f : frames)
            if (f["kind"].toInt() == kind)
                out.push_back(f);
        return out;
    }

private:
    // Starts the program with its output in the log folder; it is ended by the kernel
    // should this test program end without its destructor (a crash), so it never
    // outlives the run or holds the run's output open.
    pid_t Spawn(const QStringList& args) const
    {
        std::vector<std::string> storage;
        for (const QString& a : args)
            storage.push_back(a.toStdString());
        std::vector<char*> argv;
        for (std::string& s : storage)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        const std::string output = (m_dir.path() + "/output.txt").toStdString();
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127);
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (out >= 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(out, STDERR_FILENO);
            }
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }

    static void End(pid_t pid)
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid)
                return;
            QThread::msleep(20);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    template <class Condition> static bool WaitFor(Condition condition)
    {
        for (int i = 0; i < 250; ++i) {
            if (condition())
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QString m_host;
    QString m_log;
    pid_t m_socat = -1;
    pid_t m_unit = -1;
    int m_hostFd = -1;
    bool m_ready = false;
};
