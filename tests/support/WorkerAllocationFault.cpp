/*
 * Replaces the throwing forms of the global operator new, which ask one shared switch whether to
 * throw or to pass the request on. The constructor records its thread and arms the switch; the
 * destructor disarms it. The state is global, so only one object may live at a time: a second
 * would take over the owner and the count, and its end would disarm both.
 */
#include "support/WorkerAllocationFault.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

namespace worker_allocation_fault {

// Constant-initialised, so they are ready for allocations made before main.
std::atomic<bool> g_Armed{false};
std::atomic<pthread_t> g_Owner{};
std::atomic<long> g_Refused{0};

bool Refuse()
{
    // Acquire pairs with the release store in the constructor: a thread that sees the switch armed
    // also sees the owner.
    if (!g_Armed.load(std::memory_order_acquire) || pthread_equal(pthread_self(), g_Owner.load()))
        return false;
    g_Refused.fetch_add(1);
    return true;
}

// The definition this program's replaces: the next one in the lookup order.
template <typename Fn> Fn NextDefinition(const char* name)
{
    void* found = ::dlsym(RTLD_NEXT, name);
    if (found == nullptr)
        std::abort();
    return reinterpret_cast<Fn>(found);
}

using NewFunction = void* (*)(std::size_t);
using AlignedNewFunction = void* (*)(std::size_t, std::align_val_t);

} // namespace worker_allocation_fault

namespace waf = worker_allocation_fault;

ScopedWorkerAllocationFault::ScopedWorkerAllocationFault()
{
    waf::g_Owner.store(pthread_self());
    waf::g_Refused.store(0);
    // Armed last, once owner and count are set.
    waf::g_Armed.store(true, std::memory_order_release);
}

ScopedWorkerAllocationFault::~ScopedWorkerAllocationFault()
{
    waf::g_Armed.store(false, std::memory_order_release);
}

long ScopedWorkerAllocationFault::Refused() const
{
    return waf::g_Refused.load();
}

void* operator new(std::size_t size)
{
    // The mangled name of operator new(unsigned long).
    static const waf::NewFunction next = waf::NextDefinition<waf::NewFunction>("_Znwm");
    if (waf::Refuse())
        throw std::bad_alloc();
    return next(size);
}

void* operator new[](std::size_t size)
{
    static const waf::NewFunction next = waf::NextDefinition<waf::NewFunction>("_Znam");
    if (waf::Refuse())
        throw std::bad_alloc();
    return next(size);
}

void* operator new(std::size_t size, std::align_val_t align)
{
    // The compiler picks this form for types aligned beyond the default, such as alignas(64).
    static const waf::AlignedNewFunction next =
        waf::NextDefinition<waf::AlignedNewFunction>("_ZnwmSt11align_val_t");
    if (waf::Refuse())
        throw std::bad_alloc();
    return next(size, align);
}

void* operator new[](std::size_t size, std::align_val_t align)
{
    static const waf::AlignedNewFunction next =
        waf::NextDefinition<waf::AlignedNewFunction>("_ZnamSt11align_val_t");
    if (waf::Refuse())
        throw std::bad_alloc();
    return next(size, align);
}
