/*
 * Forks a child that lowers its own file size limit, runs the function and turns its answer into
 * an exit status. The parent polls for that status until a deadline, then kills the child. Both
 * public functions share this path and differ only in whether SIGXFSZ is ignored.
 */
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Kept apart from 0, 1 and the 2 of a failed setrlimit, so that another way of exiting is not
// taken for the function's answer.
constexpr int kReturnedTrue = 10;
constexpr int kReturnedFalse = 11;
constexpr auto kChildTimeLimit = std::chrono::seconds(600);

bool RunInLimitedChild(long limit, bool ignoreSignal, const std::function<bool()>& fn)
{
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    if (child == 0) {
        if (ignoreSignal)
            std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
            ::_exit(2);
        // _exit: the child must not run the parent's exit handlers or flush its streams.
        ::_exit(fn() ? kReturnedTrue : kReturnedFalse);
    }
    const auto deadline = std::chrono::steady_clock::now() + kChildTimeLimit;
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which lets the loop check the deadline
        // between sleeps of 5 ms.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the child under a file size limit did not finish";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status) ||
        (WEXITSTATUS(status) != kReturnedTrue && WEXITSTATUS(status) != kReturnedFalse)) {
        // The false that follows comes with a test failure, which tells it from a false that fn
        // returned.
        ADD_FAILURE() << "the child under a file size limit ended abnormally, status " << status;
        return false;
    }
    return WEXITSTATUS(status) == kReturnedTrue;
}

} // namespace

bool RunUnderFileSizeLimit(long limit, const std::function<bool()>& fn)
{
    return RunInLimitedChild(limit, true, fn);
}

bool RunUnderFileSizeLimitAsTheProgramIs(long limit, const std::function<bool()>& fn)
{
    return RunInLimitedChild(limit, false, fn);
}
