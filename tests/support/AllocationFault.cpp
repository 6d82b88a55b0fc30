#include "support/AllocationFault.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__)
#define QV_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_LEAK_CHECK 1
#endif
#endif
#if defined(QV_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace allocation_fault {

enum class Mode
{
    Off,
    OtherThreads, // every allocation off the owner's thread
    OwnersNth,    // the failAt-th allocation on the owner's thread
};

std::atomic<Mode> g_Mode{Mode::Off};
std::atomic<pthread_t> g_Owner{};
std::atomic<long> g_Count{0};
std::atomic<long> g_FailAt{0};
std::atomic<long> g_Refused{0};
std::atomic<bool> g_PastAnyReserve{false};

void Arm(Mode mode, long failAt)
{
    g_Owner.store(pthread_self());
    g_Count.store(0);
    g_FailAt.store(failAt);
    g_Refused.store(0);
    g_Mode.store(mode, std::memory_order_release);
}

void Disarm()
{
    g_Mode.store(Mode::Off, std::memory_order_release);
}

// True for an allocation the armed scope refuses (counted as refused).
bool Refuse()
{
    const Mode mode = g_Mode.load(std::memory_order_acquire);
    if (mode == Mode::Off)
        return false;
    const bool owners = pthread_equal(pthread_self(), g_Owner.load()) != 0;
    if (mode == Mode::OtherThreads) {
        if (owners)
            return false;
    } else {
        if (!owners || g_Count.fetch_add(1) + 1 != g_FailAt.load())
            return false;
    }
    g_Refused.fetch_add(1);
    return true;
}

// What operator new does when it finds no memory: it calls the new-handler, which may
// make room (and the allocation is then made), or else throws std::bad_alloc. Past any
// reserve the room made is never enough, and the handler is called until it throws or
// none is left.
void AsNoMemory()
{
    do {
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    } while (g_PastAnyReserve.load());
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

ScopedWorkerAllocationFault::ScopedWorkerAllocationFault()
{
    af::Arm(af::Mode::OtherThreads, 0);
}

ScopedWorkerAllocationFault::~ScopedWorkerAllocationFault()
{
    af::Disarm();
}

long ScopedWorkerAllocationFault::Refused() const
{
    return af::g_Refused.load();
}

ScopedAllocationFault::ScopedAllocationFault(long failAt, Want want)
{
    af::g_PastAnyReserve.store(want == kPastAnyReserve);
    af::Arm(af::Mode::OwnersNth, failAt);
}

ScopedAllocationFault::~ScopedAllocationFault()
{
    af::Disarm();
    af::g_PastAnyReserve.store(false);
}

long ScopedAllocationFault::Count() const
{
    return af::g_Count.load();
}

bool ScopedAllocationFault::Refused() const
{
    return af::g_Refused.load() > 0;
}

void* operator new(std::size_t size)
{
    static const af::NewFunction next = af::NextDefinition<af::NewFunction>("_Znwm");
    if (af::Refuse())
        af::AsNoMemory();
    return next(size);
}

void* operator new[](std::size_t size)
{
    static const af::NewFunction next = af::NextDefinition<af::NewFunction>("_Znam");
    if (af::Refuse())
        af::AsNoMemory();
    return next(size);
}

void* operator new(std::size_t size, std::align_val_t align)
{
    static const af::AlignedNewFunction next =
        af::NextDefinition<af::AlignedNewFunction>("_ZnwmSt11align_val_t");
    if (af::Refuse())
        af::AsNoMemory();
    return next(size, align);
}

void* operator new[](std::size_t size, std::align_val_t align)
{
    static const af::AlignedNewFunction next =
        af::NextDefinition<af::AlignedNewFunction>("_ZnamSt11align_val_t");
    if (af::Refuse())
        af::AsNoMemory();
    return next(size, align);
}

ScopedLeakCheckPause::ScopedLeakCheckPause(bool pause) : m_pause(pause)
{
#if defined(QV_LEAK_CHECK)
    if (m_pause)
        __lsan_disable();
#endif
}

ScopedLeakCheckPause::~ScopedLeakCheckPause()
{
#if defined(QV_LEAK_CHECK)
    if (m_pause)
        __lsan_enable();
#endif
}
