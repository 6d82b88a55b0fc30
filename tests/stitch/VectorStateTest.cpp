#include "stitch/VectorState.h"
#include "model/PunchPoint.h"
#include "model/SewingProperty.h"
#include "stitch/GenerateNeedlePoints.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace {

#if defined(__x86_64__) && defined(__GNUC__)

// Whether the processor has the wider registers and tells which register states are in
// use (XGETBV with ECX = 1).
bool CanReadStatesInUse()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX))
        return false;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d))
        return false;
    return (a & (1u << 2)) != 0;
}

// These functions are compiled for the plain instruction set: the wider instructions are
// only in their assembly, so the compiler sees no use of the wider registers and puts no
// clear of its own in them (it does before leaving a function compiled for them, at any
// optimisation), and what one writes is still there when the next is called.

// The upper halves of the 256-bit registers 0-15 hold something (state bit 2).
__attribute__((noinline)) bool UpperHalvesInUse()
{
    unsigned lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & (1u << 2)) != 0;
}

// What parts of the Qt libraries leave behind: an upper half written and not cleared.
// Tells whether the write shows, read in the same assembly block.
__attribute__((noinline)) bool FillAnUpperHalf()
{
    unsigned lo = 0, hi = 0;
    asm volatile("vpcmpeqd %%ymm7, %%ymm7, %%ymm7\n\t"
                 "xgetbv"
                 : "=a"(lo), "=d"(hi)
                 : "c"(1)
                 : "xmm7");
    return (lo & (1u << 2)) != 0;
}

// Whether the processor tells a write and a clear of the upper halves apart (it may
// report a state as in use that is not): both read in one assembly block.
__attribute__((noinline)) bool StatesInUseFollowTheClear()
{
    unsigned filledLo = 0, clearedLo = 0, hi = 0;
    asm volatile("vpcmpeqd %%ymm7, %%ymm7, %%ymm7\n\t"
                 "xgetbv\n\t"
                 "movl %%eax, %0\n\t"
                 "vzeroupper\n\t"
                 "xgetbv"
                 : "=&r"(filledLo), "=a"(clearedLo), "=d"(hi)
                 : "c"(1)
                 : "xmm7");
    return (filledLo & (1u << 2)) != 0 && (clearedLo & (1u << 2)) == 0;
}

// Leaves an upper half in use right before the clear at a generation's start and reads
// the state right after it.
struct UpperHalvesWatch final : CVectorStateWatch
{
    void BeforeClear() override { filled = FillAnUpperHalf() && filled; }
    void AfterClear() override
    {
        ++clears;
        inUseAfter = UpperHalvesInUse() || inUseAfter;
    }
    bool filled = true;
    bool inUseAfter = false;
    int clears = 0;
};

#endif

} // namespace

// The generation clears the upper halves left in use before it walks, whatever ran
// before it, and its stitches are those of a generation started without them.
TEST(VectorState, GenerationStartsWithTheUpperHalvesClear)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (!CanReadStatesInUse())
        GTEST_SKIP() << "the processor does not tell which register states are in use";
    if (!StatesInUseFollowTheClear())
        GTEST_SKIP() << "the processor does not tell when the upper halves are cleared";

    const CPunchPointArray arc{{0, 0, PP_START}, {1000, 1000, PP_ARC_MIDDLE}, {2000, 0, PP_ARC_END}};
    CSewingProperty property;
    const auto generate = [&](CNeedlePointArray& out) {
        double used = 0.0;
        return GenerateNeedlePoints(arc, 0, 0, 2, 1, property, false, 0, 0.0, 0.0, 0.0125, out, &used);
    };
    CNeedlePointArray clean, dirty;
    ASSERT_EQ(generate(clean), kGenerateOk);
    {
        UpperHalvesWatch watch;
        ASSERT_EQ(generate(dirty), kGenerateOk);
        EXPECT_GE(watch.clears, 1) << "the generation does not clear the upper halves as it starts";
        ASSERT_TRUE(watch.filled) << "an upper half written did not show as in use";
        EXPECT_FALSE(watch.inUseAfter) << "the upper halves are still in use after the clear";
    }
    ASSERT_EQ(clean.size(), dirty.size());
    for (std::size_t i = 0; i < clean.size(); ++i)
        EXPECT_EQ(CPoint(clean[i].x, clean[i].y), CPoint(dirty[i].x, dirty[i].y)) << i;
#else
    GTEST_SKIP() << "no wider vector registers on this processor";
#endif
}
