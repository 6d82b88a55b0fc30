// A window's background job: its work runs off the interface thread with a stop that
// reaches it, its results come on the interface thread only while the run is wanted, a
// new run or the job's end stops the old one, and nothing the work throws leaves it.
#include "platform/BackgroundJob.h"
#include "support/AllocationFault.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Runs the event loop until `done` holds; false after a minute (a hang, not a slow run).
template <typename Done> bool PumpUntil(Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

TEST(BackgroundJob, ResultsComeOnTheInterfaceThreadInTheOrderPosted)
{
    QObject context;
    std::vector<int> got;
    std::atomic<bool> sameThread{true};
    const std::thread::id interface = std::this_thread::get_id();
    std::atomic<bool> workedElsewhere{false};
    {
        platform::CBackgroundJob job(&context);
        ASSERT_TRUE(job.Start([&](const std::atomic<bool>&, const platform::CBackgroundJob::Post& post) {
            workedElsewhere = std::this_thread::get_id() != interface;
            for (int i = 0; i < 3; ++i)
                post([&, i] {
                    sameThread = sameThread && std::this_thread::get_id() == interface;
                    got.push_back(i);
                });
        }));
        ASSERT_TRUE(PumpUntil([&] { return got.size() == 3; }));
    }
    EXPECT_TRUE(workedElsewhere);
    EXPECT_TRUE(sameThread);
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2}));
}

// A run blocked in its work until its stop is seen: a new Start returns at once (the
// interface thread never waits for it), the old run sees its stop, its result posted
// afterwards never arrives, and the new run's does. Stop waits for the thread.
TEST(BackgroundJob, ANewRunStopsTheOldWithoutWaitingAndDropsItsResults)
{
    QObject context;
    std::vector<int> got;
    std::atomic<bool> firstRunning{false}, firstSawStop{false}, release{false};
    platform::CBackgroundJob job(&context);
    ASSERT_TRUE(job.Start([&](const std::atomic<bool>& stop, const platform::CBackgroundJob::Post& post) {
        firstRunning = true;
        while (!stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        firstSawStop = true;
        // Held until the test lets it go, so its result is posted after the new run began.
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        post([&] { got.push_back(1); });
    }));
    ASSERT_TRUE(PumpUntil([&] { return firstRunning.load(); }));
    ASSERT_TRUE(job.Start([&](const std::atomic<bool>& stop, const platform::CBackgroundJob::Post& post) {
        if (!stop.load())
            post([&] { got.push_back(2); });
    }));
    // Start did not wait: the old run is still held.
    EXPECT_FALSE(release.load());
    ASSERT_TRUE(PumpUntil([&] { return firstSawStop.load(); }));
    release = true;
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    job.Stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(got, std::vector<int>{2});
}

// Stop waits for a run that is under way and drops its results, even those already posted
// and not yet delivered; Cancel drops a run not yet begun; the job runs again afterwards.
TEST(BackgroundJob, StopWaitsForTheRunAndDropsWhatItPosted)
{
    QObject context;
    std::vector<int> got;
    platform::CBackgroundJob job(&context);
    std::atomic<bool> posted{false}, ended{false};
    ASSERT_TRUE(job.Start([&](const std::atomic<bool>& stop, const platform::CBackgroundJob::Post& post) {
        post([&] { got.push_back(1); });
        posted = true;
        while (!stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ended = true;
    }));
    // Posted before it is stopped, with no event loop to deliver it meanwhile.
    while (!posted.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    job.Stop();
    EXPECT_TRUE(ended);
    QCoreApplication::processEvents();
    EXPECT_TRUE(got.empty());

    ASSERT_TRUE(job.Start([&](const std::atomic<bool>&, const platform::CBackgroundJob::Post& post) {
        post([&] { got.push_back(3); });
    }));
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<int>{3});
    job.Cancel();
    job.Stop();
}

// A run that fails ends that run only, whether its work throws or the memory for setting
// the run up (its posting of results) cannot be had: the next Start runs its work and its
// result comes, with no Stop between. Each failing run is waited for until it has met its
// fault, so a next Start cannot replace it before it runs.
TEST(BackgroundJob, AThrowOrAFailedAllocationEndsOnlyItsRun)
{
    QObject context;
    std::vector<int> got;
    platform::CBackgroundJob job(&context);
    const auto posting = [&](int value) {
        return [&got, value](const std::atomic<bool>&, const platform::CBackgroundJob::Post& post) {
            post([&got, value] { got.push_back(value); });
        };
    };
    // The thread is made, and has run once, before either fault.
    ASSERT_TRUE(job.Start(posting(1)));
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }));

    std::atomic<bool> threw{false};
    ASSERT_TRUE(job.Start([&](const std::atomic<bool>&, const platform::CBackgroundJob::Post&) {
        threw = true;
        throw std::runtime_error("one run's fault");
    }));
    ASSERT_TRUE(PumpUntil([&] { return threw.load(); }));
    ASSERT_TRUE(job.Start(posting(2)));
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; })) << "the run after a throw never came";

    // Every allocation off this thread fails while the fault lives: the first the job's
    // thread makes for the next run is its posting of results, before the work is called.
    std::atomic<bool> ranUnderFault{false};
    {
        const ScopedWorkerAllocationFault fault;
        ASSERT_TRUE(job.Start(
            [&](const std::atomic<bool>&, const platform::CBackgroundJob::Post&) { ranUnderFault = true; }));
        ASSERT_TRUE(PumpUntil([&] { return fault.Refused() > 0; }));
    }
    ASSERT_TRUE(job.Start(posting(3)));
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 3; })) << "the run after a failed allocation never came";
    EXPECT_FALSE(ranUnderFault);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    job.Stop();
}
