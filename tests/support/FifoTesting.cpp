/*
 * Runs a function on another thread under a time limit and, once that passes, fails the test and
 * frees blocked FIFO readers until the function returns.
 */
#include "support/FifoTesting.h"

#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <unistd.h>

void ExpectPrompt(const std::function<void()>& fn, const QStringList& fifos, const char* what)
{
    auto done = std::async(std::launch::async, fn);
    if (done.wait_for(std::chrono::seconds(120)) == std::future_status::ready)
        return done.get();
    ADD_FAILURE() << what << " blocked on a FIFO";
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const QString& fifo : fifos) {
            // Without O_NONBLOCK this open would itself wait for a reader.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    done.get();
}
