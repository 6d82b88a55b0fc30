/*
 * Unit tests for a single needle point: its default state, the clearing of its function codes and
 * the merging of one point's codes into another. Clearing starts from a point with every field
 * filled, so that a field wrongly kept or wrongly wiped shows up. Merging runs through a table
 * whose rows give a source, a target and the expected target. Whole points are compared there, so
 * fields that a rule does not mention are checked as well.
 */
#include "model/NeedlePoint.h"

#include <gtest/gtest.h>

namespace {

// A point with every code field and every non-code field set.
CNeedlePoint FullyCoded()
{
    CNeedlePoint p;
    p.x = 120;
    p.y = -45;
    p.m_StitchOrFeed = kNeedleFeed;
    p.m_Color = 7;
    // All bits are set, also those without a code, to show that clearing spares them here and in
    // the level words below.
    p.m_CodeFlags = 0xFFFFFFFFu;
    p.m_Deceleration = 0xFFFF;
    p.m_Speed = 0xFFFF;
    p.m_PresserFoot = 0xFFFF;
    p.m_Tension = 0xFFFF;
    p.m_PresserHeightSet = 1;
    p.m_PresserHeight = -12;
    for (auto& g : p.m_Triggers)
        g = {1, 0, 33};
    p.m_SewingSpeedSet = 1;
    p.m_SewingSpeed = 2500;
    p.m_AbsTensionSet = 1;
    p.m_AbsTension = 140;
    p.m_Selected = 1;
    p.m_BasteConnection = 1;
    return p;
}

} // namespace

TEST(CNeedlePoint, DefaultCarriesNoCodeAndAllZero)
{
    // A const object without an initialiser compiles only if the type sets its own members, so the
    // zeros below do not depend on how the caller creates the point.
    const CNeedlePoint p;
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.m_StitchOrFeed, kNeedleStitch);
    EXPECT_EQ(p.m_CodeFlags, 0u);
    EXPECT_EQ(p.m_Speed, 0);
    EXPECT_EQ(p.m_Tension, 0);
    EXPECT_EQ(p.m_AbsTension, 0);
    EXPECT_EQ(p.m_Selected, 0);
    EXPECT_EQ(p.m_BasteConnection, 0);
    for (const auto& g : p.m_Triggers)
        EXPECT_EQ(g, CTriggerGroup{});
}

// Level words are masked, not zeroed. Speed, deceleration and presser foot lose their low eight
// bits, so 0xFFFF becomes 0xFF00; tension loses ten and becomes 0xFC00.
TEST(CNeedlePoint, ClearCodesKeepsNonCodeBitsAndAbsoluteTensionValue)
{
    CNeedlePoint p = FullyCoded();
    p.ClearCodes();
    EXPECT_EQ(p.x, 120);
    EXPECT_EQ(p.y, -45);
    EXPECT_EQ(p.m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(p.m_Color, 7);
    EXPECT_EQ(p.m_Selected, 1);
    EXPECT_EQ(p.m_CodeFlags, 0xFFFFE000u); // bits 13-31 carry no code and stay
    EXPECT_EQ(p.m_Deceleration, 0xFF00);
    EXPECT_EQ(p.m_Speed, 0xFF00);
    EXPECT_EQ(p.m_PresserFoot, 0xFF00);
    EXPECT_EQ(p.m_Tension, 0xFC00);
    EXPECT_EQ(p.m_PresserHeightSet, 0);
    EXPECT_EQ(p.m_PresserHeight, 0);
    for (const auto& g : p.m_Triggers)
        EXPECT_EQ(g, CTriggerGroup{});
    // Sewing speed loses flag and value, while absolute tension loses only its flag.
    EXPECT_EQ(p.m_SewingSpeedSet, 0);
    EXPECT_EQ(p.m_SewingSpeed, 0);
    EXPECT_EQ(p.m_AbsTensionSet, 0);
    // Setting the flag again brings the last absolute tension back.
    EXPECT_EQ(p.m_AbsTension, 140);
}

struct MergeCase
{
    const char* name;
    CNeedlePoint source;
    CNeedlePoint target;
    CNeedlePoint expected;
};

namespace {

CNeedlePoint WithFlags(DWORD flags)
{
    CNeedlePoint p;
    p.m_CodeFlags = flags;
    return p;
}

// The callable gets a point at its defaults, so a row states only the fields that differ.
template <class F> CNeedlePoint With(F set)
{
    CNeedlePoint p;
    set(p);
    return p;
}

// The two needle stops exclude each other, as do the thread release codes, so the source's choice
// replaces the target's; a source with both stops yields the lower one. Plain flags are joined
// instead. A presser height flag of 5 arrives as 1, so the flag is normalised, not copied.
std::vector<MergeCase> MergeCases()
{
    // An empty source level leaves the target's alone. With several source bits set, speed takes
    // the lowest, so 0x24 gives 0x04, while deceleration, presser foot and tension take the
    // highest, so 0x09 gives 0x08. Only the level bits are replaced: speed 0x0101 merged into
    // 0x0202 gives 0x0201.
    return {
        {"stop needle lower wins over upper", WithFlags(kCodeStopLower), WithFlags(kCodeStopUpper),
         WithFlags(kCodeStopLower)},
        {"stop needle upper replaces lower", WithFlags(kCodeStopUpper), WithFlags(kCodeStopLower),
         WithFlags(kCodeStopUpper)},
        {"source with both stops gives lower", WithFlags(kCodeStopUpper | kCodeStopLower), WithFlags(0),
         WithFlags(kCodeStopLower)},
        {"thread release off wins over on", WithFlags(kCodeThreadReleaseOff), WithFlags(kCodeThreadReleaseOn),
         WithFlags(kCodeThreadReleaseOff)},
        {"thread release on replaces off", WithFlags(kCodeThreadReleaseOn), WithFlags(kCodeThreadReleaseOff),
         WithFlags(kCodeThreadReleaseOn)},
        {"plain flags are added", WithFlags(kCodeTrim | kCodeCutterOn | kCodeTack | kCodeOption2),
         WithFlags(kCodeBaste | kCodeTwoStepTension),
         WithFlags(kCodeTrim | kCodeCutterOn | kCodeTack | kCodeOption2 | kCodeBaste | kCodeTwoStepTension)},
        {"flag bits without a code are not merged", WithFlags(0xFFFFE000u), WithFlags(kCodeTrim),
         WithFlags(kCodeTrim)},
        {"speed bits 2 and 5 give 2", With([](CNeedlePoint& p) { p.m_Speed = 0x24; }),
         With([](CNeedlePoint& p) { p.m_Speed = 0x80; }), With([](CNeedlePoint& p) { p.m_Speed = 0x04; })},
        {"speed keeps target's high byte", With([](CNeedlePoint& p) { p.m_Speed = 0x0101; }),
         With([](CNeedlePoint& p) { p.m_Speed = 0x0202; }),
         With([](CNeedlePoint& p) { p.m_Speed = 0x0201; })},
        {"deceleration bits 0 and 3 give 3", With([](CNeedlePoint& p) { p.m_Deceleration = 0x09; }),
         With([](CNeedlePoint& p) { p.m_Deceleration = 0x40; }),
         With([](CNeedlePoint& p) { p.m_Deceleration = 0x08; })},
        {"deceleration bit 0 alone is taken", With([](CNeedlePoint& p) { p.m_Deceleration = 0x01; }),
         With([](CNeedlePoint& p) { p.m_Deceleration = 0x40; }),
         With([](CNeedlePoint& p) { p.m_Deceleration = 0x01; })},
        {"presser foot bits 0 and 7 give 7", With([](CNeedlePoint& p) { p.m_PresserFoot = 0x81; }),
         CNeedlePoint{}, With([](CNeedlePoint& p) { p.m_PresserFoot = 0x80; })},
        {"tension bits 0 and 9 give 9", With([](CNeedlePoint& p) { p.m_Tension = 0x201; }),
         With([](CNeedlePoint& p) { p.m_Tension = 0x002; }),
         With([](CNeedlePoint& p) { p.m_Tension = 0x200; })},
        {"empty levels leave the target's", CNeedlePoint{},
         With([](CNeedlePoint& p) { p.m_Speed = 0x10, p.m_Tension = 0x100; }),
         With([](CNeedlePoint& p) { p.m_Speed = 0x10, p.m_Tension = 0x100; })},
        {"trigger off wins and carries the value", With([](CNeedlePoint& p) {
             p.m_Triggers[1] = {1, 1, 9};
         }),
         With([](CNeedlePoint& p) {
             p.m_Triggers[1] = {1, 0, 4};
         }),
         With([](CNeedlePoint& p) {
             // The source has both on and off set; off wins, so the target's on is cleared and 9
             // replaces its 4.
             p.m_Triggers[1] = {0, 1, 9};
         })},
        {"trigger on replaces off", With([](CNeedlePoint& p) {
             p.m_Triggers[4] = {1, 0, 2};
         }),
         With([](CNeedlePoint& p) {
             p.m_Triggers[4] = {0, 1, 5};
         }),
         With([](CNeedlePoint& p) {
             p.m_Triggers[4] = {1, 0, 2};
         })},
        {"idle trigger group leaves the target's", With([](CNeedlePoint& p) { p.m_Triggers[0].value = 8; }),
         With([](CNeedlePoint& p) {
             p.m_Triggers[0] = {0, 1, 5};
         }),
         With([](CNeedlePoint& p) {
             // Unchanged, because the source group has a value but neither on nor off, and a value
             // alone is no code.
             p.m_Triggers[0] = {0, 1, 5};
         })},
        {"presser height is taken when set",
         With([](CNeedlePoint& p) { p.m_PresserHeightSet = 5, p.m_PresserHeight = -30; }),
         With([](CNeedlePoint& p) { p.m_PresserHeight = 7; }),
         With([](CNeedlePoint& p) { p.m_PresserHeightSet = 1, p.m_PresserHeight = -30; })},
        {"presser height unset leaves the target's", With([](CNeedlePoint& p) { p.m_PresserHeight = 4; }),
         With([](CNeedlePoint& p) { p.m_PresserHeightSet = 1, p.m_PresserHeight = 7; }),
         With([](CNeedlePoint& p) { p.m_PresserHeightSet = 1, p.m_PresserHeight = 7; })},
        {"sewing speed and absolute tension untouched", With([](CNeedlePoint& p) {
             // These two settings are not carried over even with their flags set, so the target
             // keeps 100 and 20 with both flags clear.
             p.m_SewingSpeedSet = 1, p.m_SewingSpeed = 900, p.m_AbsTensionSet = 1, p.m_AbsTension = 60;
         }),
         With([](CNeedlePoint& p) { p.m_SewingSpeed = 100, p.m_AbsTension = 20; }),
         With([](CNeedlePoint& p) { p.m_SewingSpeed = 100, p.m_AbsTension = 20; })},
        {"position, kind, colour and selection of the target stay", With([](CNeedlePoint& p) {
             p.x = 1, p.y = 2, p.m_StitchOrFeed = kNeedleFeed, p.m_Color = 3, p.m_Selected = 1;
         }),
         With([](CNeedlePoint& p) { p.x = 10, p.y = 20, p.m_Color = 5; }),
         With([](CNeedlePoint& p) { p.x = 10, p.y = 20, p.m_Color = 5; })},
    };
}

} // namespace

TEST(MergeFunctionCodes, RulesTable)
{
    for (const MergeCase& c : MergeCases()) {
        SCOPED_TRACE(c.name);
        CNeedlePoint target = c.target;
        MergeFunctionCodes(c.source, &target);
        EXPECT_EQ(target, c.expected);
    }
}

TEST(MergeFunctionCodes, NullTargetIsIgnored)
{
    // There is nothing to compare; the test passes if the call returns without using the null
    // pointer.
    MergeFunctionCodes(WithFlags(kCodeTrim), nullptr);
}
