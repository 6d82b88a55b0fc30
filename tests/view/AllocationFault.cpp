/*
 * Puts a counting gate in front of four throwing forms of operator new: plain, array and the
 * aligned version of both. The guard object fills one shared set of atomics, and each operator
 * asks Refuse before it calls the next definition in the lookup order. Because that state is
 * global, two guards must not overlap: the second would restart the first one's count, and its end
 * would disarm both.
 */
#include "AllocationFault.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

namespace allocation_fault {

std::atomic<bool> g_Armed{false};
std::atomic<pthread_t> g_Owner{};
std::atomic<long> g_Count{0};
std::atomic<long> g_FailAt{0};
std::atomic<bool> g_Refused{false};

// Counts an allocation of the owner's thread; true for the one to refuse.
bool Refuse()
{
    // The acquire load pairs with the constructor's release store, which comes last, so a thread
    // that sees the flag set also sees the owner, count and limit stored before it.
    if (!g_Armed.load(std::memory_order_acquire) || !pthread_equal(pthread_self(), g_Owner.load()))
        return false;
    // Numbering starts at 1, so a limit of 0 matches nothing. With a limit of 3 the third
    // allocation is refused and the fourth passes again.
    const long n = g_Count.fetch_add(1) + 1;
    if (n != g_FailAt.load())
        return false;
    g_Refused.store(true);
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

} // namespace allocation_fault

namespace af = allocation_fault;

ScopedAllocationFault::ScopedAllocationFault(long failAt)
{
    af::g_Owner.store(pthread_self());
    af::g_Count.store(0);
    af::g_FailAt.store(failAt);
    af::g_Refused.store(false);
    af::g_Armed.store(true, std::memory_order_release);
}

ScopedAllocationFault::~ScopedAllocationFault()
{
    af::g_Armed.store(false, std::memory_order_release);
}

long ScopedAllocationFault::Count() const
{
    return af::g_Count.load();
}

bool ScopedAllocationFault::Refused() const
{
    return af::g_Refused.load();
}

void* operator new(std::size_t size)
{
    // Looked up on the first call and kept. The lookup stands before Refuse, so it is done even
    // when that first call is the refused one.
    static const af::NewFunction next = af::NextDefinition<af::NewFunction>("_Znwm");
    if (af::Refuse())
        throw std::bad_alloc();
    return next(size);
}

void* operator new[](std::size_t size)
{
    static const af::NewFunction next = af::NextDefinition<af::NewFunction>("_Znam");
    if (af::Refuse())
        throw std::bad_alloc();
    return next(size);
}

void* operator new(std::size_t size, std::align_val_t align)
{
    static const af::AlignedNewFunction next =
        af::NextDefinition<af::AlignedNewFunction>("_ZnwmSt11align_val_t");
    if (af::Refuse())
        throw std::bad_alloc();
    return next(size, align);
}

void* operator new[](std::size_t size, std::align_val_t align)
{
    static const af::AlignedNewFunction next =
        af::NextDefinition<af::AlignedNewFunction>("_ZnamSt11align_val_t");
    if (af::Refuse())
        throw std::bad_alloc();
    return next(size, align);
}
