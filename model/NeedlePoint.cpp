/*
 * Clears, draws and merges the machine codes a needle point carries. The codes come either as flag
 * bits in m_CodeFlags, as level words where one bit inside a mask marks the level, or as a set
 * mark with a value beside it. DrawCodeMarks turns whatever is present into icons, while
 * MergeFunctionCodes folds the codes of one point into another, as when two points at one position
 * become one. The merge keeps exclusive flag pairs apart by itself; the fields are public, so code
 * that sets a flag directly has to clear its partner too.
 */
#include "model/NeedlePoint.h"

#include "model/PlaneGeometry.h"
#include "platform/DrawIconMark.h"
#include "platform/IconIds.h"

#include <algorithm>

namespace {

// Keeps the bits of word outside mask and puts in the first bit of source & mask found in
// order; nothing changes when source has none of the mask's bits.
template <std::size_t N> void MergeLevel(WORD source, WORD mask, const int (&order)[N], WORD* target)
{
    // A source without a level must leave the target's level alone; without this return the mask
    // below would wipe it.
    if ((source & mask) == 0)
        return;
    WORD merged = static_cast<WORD>(*target & ~mask);
    // The first hit in order wins, so the target ends with one level bit even if the source has
    // several: 0x0003 gives 0x0002 with levelOrder but 0x0001 with speedOrder.
    for (int bit : order) {
        const WORD b = static_cast<WORD>(1u << bit);
        if (source & b) {
            merged = static_cast<WORD>(merged | b);
            break;
        }
    }
    *target = merged;
}

// Sets the source's bit in the target and clears the excluded partner bit.
void TakeExclusive(DWORD bit, DWORD partner, DWORD* flags)
{
    *flags = (*flags | bit) & ~partner;
}

} // namespace

CNeedlePoint::CNeedlePoint()
{
    ClearCodes();
}

void CNeedlePoint::ClearCodes()
{
    // Bits 13 and up lie outside the mask and survive, as do the bits of the level words above
    // their own masks.
    m_CodeFlags &= ~kCodeFlagsMask;
    m_Deceleration = static_cast<WORD>(m_Deceleration & ~kLevelMask);
    m_Speed = static_cast<WORD>(m_Speed & ~kLevelMask);
    m_PresserFoot = static_cast<WORD>(m_PresserFoot & ~kLevelMask);
    m_Tension = static_cast<WORD>(m_Tension & ~kTensionLevelMask);
    m_PresserHeightSet = 0;
    m_PresserHeight = 0;
    m_Triggers.fill(CTriggerGroup{});
    m_SewingSpeedSet = 0;
    m_SewingSpeed = 0;
    m_AbsTensionSet = 0;
}

void CNeedlePoint::DrawCodeMarks(CDC* dc) const
{
    // A copy is converted to view units, so the point itself keeps its model coordinates.
    CPoint at(x, y);
    ModelToView(&at);
    const auto mark = [&](UINT iconId) { DrawIconMark(dc, at, iconId, 32, 32, kIconAnchorCenter); };
    const auto has = [this](DWORD flag) { return (m_CodeFlags & flag) != 0; };

    if (has(kCodeCutterOn))
        mark(IDI_MARK_CUTTER_ON);
    if (m_Speed & kLevelMask)
        mark(IDI_MARK_SPEED);
    if (m_Deceleration & kLevelMask)
        mark(IDI_MARK_DECELERATION);
    if (has(kCodeOption1))
        mark(IDI_MARK_OPTION1);
    if (has(kCodeOption2))
        mark(IDI_MARK_OPTION2);
    if (has(kCodeOption3))
        mark(IDI_MARK_OPTION3);
    if (has(kCodeBaste))
        mark(IDI_MARK_BASTE);
    if (m_PresserFoot & kLevelMask)
        mark(IDI_MARK_PRESSER_FOOT);
    if (has(kCodeSlidePocketClamp))
        mark(IDI_MARK_SLIDE_POCKET_CLAMP);
    if (has(kCodeStopUpper | kCodeStopLower))
        mark(IDI_MARK_STOP_NEEDLE);
    if (has(kCodeTack))
        mark(IDI_MARK_TACK);
    // The two release marks exclude each other; off wins, as it does in the merge.
    if (has(kCodeThreadReleaseOff))
        mark(IDI_MARK_THREAD_RELEASE_OFF);
    else if (has(kCodeThreadReleaseOn))
        mark(IDI_MARK_THREAD_RELEASE_ON);
    if (has(kCodeTwoStepTension))
        mark(IDI_MARK_TWO_STEP_TENSION);
    if (std::any_of(m_Triggers.begin(), m_Triggers.end(),
                    [](const CTriggerGroup& g) { return g.on == 1 || g.off == 1; }))
        mark(IDI_MARK_TRIGGER);
    if (has(kCodeTrim))
        mark(IDI_MARK_TRIM);
    if (m_Tension & kTensionLevelMask)
        mark(IDI_MARK_TENSION);
    if (m_PresserHeightSet != 0)
        mark(IDI_MARK_PRESSER_HEIGHT);
    // This is the icon of a speed level as well, so a point with both codes shows one mark drawn
    // twice in the same place.
    if (m_SewingSpeedSet == 1)
        mark(IDI_MARK_SPEED);
    if (m_AbsTensionSet != 0)
        mark(IDI_MARK_TENSION);
}

void MergeFunctionCodes(CNeedlePoint source, CNeedlePoint* target)
{
    if (target == nullptr)
        return;
    DWORD& flags = target->m_CodeFlags;
    const DWORD src = source.m_CodeFlags;

    flags |= src & (kCodeCutterOn | kCodeOption1 | kCodeOption2 | kCodeOption3 | kCodeBaste |
                    kCodeSlidePocketClamp);

    // Lower is tested first: a source holding both stop bits (0x60) leaves only kCodeStopLower
    // (0x40) in the target.
    if (src & kCodeStopLower)
        TakeExclusive(kCodeStopLower, kCodeStopUpper, &flags);
    else if (src & kCodeStopUpper)
        TakeExclusive(kCodeStopUpper, kCodeStopLower, &flags);

    flags |= src & kCodeTack;

    if (src & kCodeThreadReleaseOff)
        TakeExclusive(kCodeThreadReleaseOff, kCodeThreadReleaseOn, &flags);
    else if (src & kCodeThreadReleaseOn)
        TakeExclusive(kCodeThreadReleaseOn, kCodeThreadReleaseOff, &flags);

    flags |= src & kCodeTwoStepTension;

    for (int k = 0; k < kTriggerGroupCount; ++k) {
        const CTriggerGroup& s = source.m_Triggers[static_cast<std::size_t>(k)];
        CTriggerGroup& t = target->m_Triggers[static_cast<std::size_t>(k)];
        // The group is replaced as a whole so that the value stays with its switch. A source group
        // that is neither on nor off leaves the target's group unchanged.
        if (s.off)
            t = {0, 1, s.value};
        else if (s.on)
            t = {1, 0, s.value};
    }

    flags |= src & kCodeTrim;

    static constexpr int speedOrder[] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Bit 0 comes last in this order and the next, so it is taken only when no other level bit is
    // set.
    static constexpr int levelOrder[] = {1, 2, 3, 4, 5, 6, 7, 0};
    static constexpr int tensionOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    MergeLevel(source.m_Speed, kLevelMask, speedOrder, &target->m_Speed);
    MergeLevel(source.m_Deceleration, kLevelMask, levelOrder, &target->m_Deceleration);
    MergeLevel(source.m_PresserFoot, kLevelMask, levelOrder, &target->m_PresserFoot);
    MergeLevel(source.m_Tension, kTensionLevelMask, tensionOrder, &target->m_Tension);

    if (source.m_PresserHeightSet != 0) {
        target->m_PresserHeightSet = 1;
        target->m_PresserHeight = source.m_PresserHeight;
    }
}
