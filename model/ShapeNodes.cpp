#include "model/ShapeNodes.h"

#include "platform/LargePageArena.h"

#include <mutex>

namespace shapenodes {

namespace {

// Freed nodes are linked through their first bytes.
struct Pool
{
    std::mutex lock;
    void* freed = nullptr;
    // The first block of two megabytes, mapped of its own.
    platform::LargePageArena blocks{std::size_t{2} << 20};
};

// Made once and never destroyed: lists in static objects give their nodes back while
// the program ends.
Pool& ThePool()
{
    static Pool* const pool = new Pool;
    return *pool;
}

} // namespace

void* Take()
{
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    if (pool.freed != nullptr) {
        void* node = pool.freed;
        pool.freed = *static_cast<void**>(node);
        return node;
    }
    return pool.blocks.Allocate(kNodeSize, 16);
}

void Give(void* node) noexcept
{
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    *static_cast<void**>(node) = pool.freed;
    pool.freed = node;
}

} // namespace shapenodes
