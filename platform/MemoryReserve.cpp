#include "platform/MemoryReserve.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace platform {

namespace {

// The reserve is plain memory from the C allocator: operator new's own, so handing it
// back makes room for the failed request. Its pages are never touched, so holding it
// costs address space only.
std::atomic<void*> g_Reserve{nullptr};
std::atomic<bool> g_RanShort{false};
std::atomic<int> g_Depth{0};
std::atomic<std::thread::id> g_Owner{};
std::atomic<std::size_t> g_ReserveBytes{kMemoryReserveBytes};

// Gives back the reserve held while no edit holds it.
void ReleaseIdleReserve() noexcept
{
    if (g_Depth.load() == 0)
        std::free(g_Reserve.exchange(nullptr));
}

void HandOutReserve()
{
    if (g_Depth.load() > 0 && g_Owner.load() == std::this_thread::get_id()) {
        if (void* reserve = g_Reserve.exchange(nullptr)) {
            std::free(reserve);
            g_RanShort.store(true);
            return; // operator new tries again, now with the reserve's room
        }
    }
    throw std::bad_alloc();
}

} // namespace

CMemoryReserveScope::CMemoryReserveScope()
{
    if (g_Depth.load() > 0) {
        g_Depth.fetch_add(1);
        return;
    }
    // Without room for the reserve the edit runs without one: a failure in it then throws
    // std::bad_alloc, as it would with none.
    if (g_Reserve.load() == nullptr)
        g_Reserve.store(std::malloc(g_ReserveBytes.load()));
    g_RanShort.store(false);
    g_Owner.store(std::this_thread::get_id());
    std::set_new_handler(HandOutReserve);
    g_Depth.store(1);
}

CMemoryReserveScope::~CMemoryReserveScope()
{
    if (g_Depth.fetch_sub(1) == 1)
        std::set_new_handler(nullptr);
}

bool MemoryRanShort()
{
    return g_RanShort.load();
}

ScopedMemoryReserveSize::ScopedMemoryReserveSize(std::size_t bytes)
    : m_previous(g_ReserveBytes.exchange(bytes))
{
    ReleaseIdleReserve();
}

ScopedMemoryReserveSize::~ScopedMemoryReserveSize()
{
    g_ReserveBytes.store(m_previous);
    ReleaseIdleReserve();
}

} // namespace platform
