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

// The upper halves of the 256-bit registers 0-15 hold something (state bit 2).
bool UpperHalvesInUse()
{
    unsigned lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & (1u << 2)) != 0;
}

// What parts of the Qt libraries leave behind: an upper half written and not cleared.
__attribute__((target("avx"))) void FillAnUpperHalf()
{
    asm volatile("vpcmpeqd %%ymm7, %%ymm7, %%ymm7" ::: "xmm7");
}

#endif

} // namespace

// The generation clears the upper halves left in use before it walks, whatever ran
// before it, and its stitches are those of a generation started without them.
TEST(VectorState, GenerationStartsWithTheUpperHalvesClear)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (!CanReadStatesInUse())
        GTEST_SKIP() << "the processor does not tell which register states are in use";
    FillAnUpperHalf();
    ASSERT_TRUE(UpperHalvesInUse());
    ClearUpperVectorState();
    EXPECT_FALSE(UpperHalvesInUse());

    const CPunchPointArray arc{{0, 0, PP_START}, {1000, 1000, PP_ARC_MIDDLE}, {2000, 0, PP_ARC_END}};
    CSewingProperty property;
    const auto generate = [&](CNeedlePointArray& out) {
        double used = 0.0;
        return GenerateNeedlePoints(arc, 0, 0, 2, 1, property, false, 0, 0.0, 0.0, 0.0125, out, &used);
    };
    CNeedlePointArray clean, dirty;
    ASSERT_EQ(generate(clean), kGenerateOk);
    FillAnUpperHalf();
    ASSERT_EQ(generate(dirty), kGenerateOk);
    EXPECT_FALSE(UpperHalvesInUse());
    ASSERT_EQ(clean.size(), dirty.size());
    for (std::size_t i = 0; i < clean.size(); ++i)
        EXPECT_EQ(CPoint(clean[i].x, clean[i].y), CPoint(dirty[i].x, dirty[i].y)) << i;
#else
    GTEST_SKIP() << "no wider vector registers on this processor";
#endif
}
