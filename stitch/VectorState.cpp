#include "stitch/VectorState.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

namespace {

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

} // namespace

void ClearUpperVectorState()
{
    if (HasUpperHalves())
        ZeroUpperHalves();
}

#else

void ClearUpperVectorState() {}

#endif
