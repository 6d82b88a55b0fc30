/*
 * Measures work in a forked child: the child samples its own resource usage on both sides of the
 * call and sends one Report through a pipe. The parent reads it, reaps the child and fills in the
 * cost only when the report is whole and the exit status is 0. The memory limit is separate and
 * acts on whichever process calls it.
 */
#include "ChildCost.h"
#include "support/SettleHeap.h"

#include <QByteArray>
#include <QFile>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Report
{
    double seconds;
    long peakGrowthKiB;
    int result;
};

double ProcessorSeconds(const rusage& usage)
{
    // Whole seconds and microseconds are summed apart, so no carry is needed: 1 s 700000 us user
    // and 0 s 600000 us system give 1 + 1.3 = 2.3.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

ChildCost MeasureInChild(const std::function<int()>& work, int* result)
{
    ChildCost cost;
    int fds[2];
    if (pipe(fds) != 0)
        return cost;
    SettleHeapForChild();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return cost;
    }
    if (pid == 0) {
        close(fds[0]);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const int value = work();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const Report report{ProcessorSeconds(after) - ProcessorSeconds(before),
                            after.ru_maxrss - before.ru_maxrss, value};
        const ssize_t written = write(fds[1], &report, sizeof report);
        _exit(written == static_cast<ssize_t>(sizeof report) ? 0 : 1);
    }
    // The parent must drop its write end first, or a child that dies without reporting would leave
    // the read waiting instead of at end of file.
    close(fds[1]);
    Report report{};
    const ssize_t got = read(fds[0], &report, sizeof report);
    close(fds[0]);
    int status = 0;
    // waitpid stands first so that the child is reaped even when the report is short.
    if (waitpid(pid, &status, 0) != pid || got != static_cast<ssize_t>(sizeof report) || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return cost;
    cost.ok = true;
    cost.seconds = report.seconds;
    cost.peakGrowthKiB = report.peakGrowthKiB;
    if (result)
        *result = report.result;
    return cost;
}

void LimitMemoryGrowth(std::size_t headroom)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("VmData:"))
            continue;
        // The figure is in kB: "VmData: 2048 kB" gives 2048 * 1024 = 2097152 bytes.
        const rlim_t now = static_cast<rlim_t>(line.mid(7).trimmed().split(' ').front().toULongLong()) * 1024;
        rlimit limit{};
        if (getrlimit(RLIMIT_DATA, &limit) == 0 &&
            (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > now + headroom)) {
            limit.rlim_cur = now + headroom;
            setrlimit(RLIMIT_DATA, &limit);
        }
    }
}
