// A worker thread keeps what its work throws for the thread that waits for it: nothing
// leaves the worker (which would end the program), and the waiting thread gets it.
#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <thread>

TEST(WorkerThread, WhatTheWorkThrowsIsThrownAgainByJoinOnTheWaitingThread)
{
    std::thread::id ranOn;
    platform::CWorkerThread worker([&] {
        ranOn = std::this_thread::get_id();
        // What an array whose size overflows throws: std::bad_array_new_length, a
        // std::bad_alloc (thrown here, as a sanitizer's allocator would end the program
        // over the size instead).
        throw std::bad_array_new_length();
    });
    while (!worker.Done())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_THROW(worker.Join(), std::bad_alloc);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    // Thrown once: a second Join has nothing to tell.
    EXPECT_NO_THROW(worker.Join());
}

TEST(WorkerThread, WorkThatReturnsJoinsQuietlyAndAnUnjoinedFailureIsDropped)
{
    std::atomic<int> runs{0};
    {
        platform::CWorkerThread worker([&] { ++runs; });
        EXPECT_NO_THROW(worker.Join());
        EXPECT_TRUE(worker.Done());
    }
    {
        // Never joined: the worker's end waits for the work and drops its failure.
        platform::CWorkerThread worker([&] {
            ++runs;
            throw std::runtime_error("dropped");
        });
    }
    EXPECT_EQ(runs.load(), 2);
    EXPECT_EQ(platform::RunCatching([] {}), nullptr);
    const std::exception_ptr caught = platform::RunCatching([] { throw std::out_of_range("x"); });
    EXPECT_THROW(std::rethrow_exception(caught), std::out_of_range);
}
