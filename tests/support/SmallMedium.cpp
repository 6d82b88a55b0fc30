/*
 * Forks a child that mounts a tmpfs over one folder and runs the test's function there, then
 * brings the outcome back through the child's exit code alone. The parent polls for the child and
 * turns its status into true, false, no value, or a recorded test failure. Variables the function
 * sets stay in the child's copy of memory, so it must report through its result. The two smaller
 * functions act on the mounts of whichever process calls them.
 */
#include "support/SmallMedium.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Kept apart from 0 and 1, so a child that leaves through an ordinary exit is not mistaken for one
// that reported.
constexpr int kMediumReturnedTrue = 10;
constexpr int kMediumReturnedFalse = 11;
constexpr int kMediumCannotMount = 12;
constexpr auto kMediumChildTimeLimit = std::chrono::seconds(600);

} // namespace

std::optional<bool> RunOnSmallMedium(const QString& folder, long bytes, const std::function<bool()>& fn)
{
    const QByteArray target = QFile::encodeName(folder);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    if (child == 0) {
        // The mounts are the child's own and go with it; nothing reaches the machine's.
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        // The order matters: first a namespace of its own, then private propagation, since under a
        // shared "/" the tmpfs would also appear in the parent's namespace.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            ::_exit(kMediumCannotMount);
        ::_exit(fn() ? kMediumReturnedTrue : kMediumReturnedFalse);
    }
    const auto deadline = std::chrono::steady_clock::now() + kMediumChildTimeLimit;
    int status = 0;
    // WNOHANG keeps the wait from blocking, so the time limit can be checked between polls.
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the child on a small medium did not finish";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Tested first, because the check below counts this code as an abnormal end.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kMediumCannotMount)
        return std::nullopt;
    if (!WIFEXITED(status) ||
        (WEXITSTATUS(status) != kMediumReturnedTrue && WEXITSTATUS(status) != kMediumReturnedFalse)) {
        ADD_FAILURE() << "the child on a small medium ended abnormally, status " << status;
        return false;
    }
    return WEXITSTATUS(status) == kMediumReturnedTrue;
}

bool FillMedium(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    static const char block[4096] = {};
    for (;;) {
        const ssize_t n = ::write(fd, block, sizeof block);
        if (n > 0)
            continue;
        // Noted before the one-byte writes and the close, which can change errno.
        const bool full = n < 0 && errno == ENOSPC;
        if (n < 0 && errno == EINTR)
            continue;
        // Smaller pieces take the last bytes of a page.
        if (full) {
            while (::write(fd, block, 1) == 1) {
            }
        }
        ::close(fd);
        return full;
    }
}

bool MakeMediumReadOnly(const QString& folder)
{
    const QByteArray target = QFile::encodeName(folder);
    // A remount sets the flags anew, so nosuid and nodev are given again to keep them.
    return ::mount(nullptr, target.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                   nullptr) == 0;
}
