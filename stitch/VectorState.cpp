/*
 * Clears the upper halves of the vector registers where the build is x86-64 GCC or Clang and the
 * processor supports AVX; elsewhere the clear does nothing. Watches nest per thread through tWatch
 * and m_Outer, and only the innermost is called.
 */
#include "stitch/VectorState.h"

namespace {

thread_local CVectorStateWatch* tWatch = nullptr;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

__attribute__((target("avx"))) void ZeroUpperHalves()
{
    __builtin_ia32_vzeroupper();
}

bool HasUpperHalves()
{
    // The processor and the system both keep the wider registers (GCC's test reads both).
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return has;
}

#else

void ZeroUpperHalves() {}

bool HasUpperHalves()
{
    return false;
}

#endif

} // namespace

void ClearUpperVectorState()
{
    const bool has = HasUpperHalves();
    CVectorStateWatch* const watch = tWatch;
    if (watch != nullptr)
        watch->BeforeClear();
    if (has)
        ZeroUpperHalves();
    if (watch != nullptr)
        watch->AfterClear();
}

CVectorStateWatch::CVectorStateWatch() : m_Outer(tWatch)
{
    tWatch = this;
}

CVectorStateWatch::~CVectorStateWatch()
{
    // Watches must end in reverse order of creation, on their own thread.
    tWatch = m_Outer;
}
