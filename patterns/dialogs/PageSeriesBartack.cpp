/*
 * Edits a series bartack on three pages: the tack itself, its backtacks, and the underlay, slow
 * start and timing. All of them reach the same parameter block through SeriesBlock, and each page
 * loads and stores only its own parameters there. A pattern of another type yields no block, and
 * the pages then change nothing.
 */
#include "patterns/dialogs/PageSeriesBartack.h"

#include "controls/ToolTipEdit.h"
#include "patterns/PatternSeriesBartack.h"
#include "patterns/PatternValueSteps.h"
#include "patterns/dialogs/PageButtonhole.h"
#include "patterns/dialogs/PatternStrings.h"

#include <QCheckBox>

using namespace pattern_text;

namespace {

// Returns a pointer into the pattern itself, not a copy, so what GetParameters writes through it
// changes the pattern at once.
stSeriesBartackParam* SeriesBlock(CPPattern& pattern)
{
    auto* bartack = dynamic_cast<CPPattern_BARTACK*>(&pattern);
    return bartack != nullptr ? &bartack->Parameters() : nullptr;
}

} // namespace

CPPageBarTack355BarTack::CPPageBarTack355BarTack() : CPPatternPage(110, PatternText(kTabBartack))
{
    // One row per field: edit id, label, index and member. All six are millimetre values with one
    // decimal, so the loop can treat them alike.
    const std::tuple<UINT, UINT, int, double*> fields[] = {
        {201, kSbLength, 130, &m_13},       {202, kSbPitch, 140, &m_14},
        {203, kSbWidth, 150, &m_15},        {204, kSbRunningLength, 170, &m_17},
        {205, kSbRunningPitch, 180, &m_18}, {206, kSbRunningWidth, 190, &m_19}};
    for (const auto& [id, label, index, member] : fields) {
        AddEdit(id, label, index, 1, member);
        SetUnit(id, 0, PatternText(kUnitMm));
    }
    AddPicture();
    SetPicture(209);
    AddPreview(5021);
}

void CPPageBarTack355BarTack::SetParameters(CPPattern& pattern)
{
    const stSeriesBartackParam* block = SeriesBlock(pattern);
    if (block == nullptr) {
        return;
    }
    m_13 = block->p13;
    m_14 = block->p14;
    m_15 = block->p15;
    m_17 = block->p17;
    m_18 = block->p18;
    m_19 = block->p19;
    for (double* v : {&m_13, &m_14, &m_15, &m_17, &m_18, &m_19}) {
        RoundPatternValueToStep(*v, 1);
    }
}

void CPPageBarTack355BarTack::GetParameters(CPPattern& pattern)
{
    stSeriesBartackParam* block = SeriesBlock(pattern);
    if (block == nullptr) {
        return;
    }
    block->p13 = m_13;
    block->p14 = m_14;
    block->p15 = m_15;
    block->p17 = m_17;
    block->p18 = m_18;
    block->p19 = m_19;
}

CPPageBackTack355BarTack::CPPageBackTack355BarTack() : CPPageBackTack(108, 210, 5022)
{
    // Set in the body because m_68 is inherited and cannot stand in this constructor's initializer
    // list.
    m_68 = 0.0;
}

// There is no test of the kind, as this page serves a single one; the width field and its box are
// simply shown.
void CPPageBackTack355BarTack::ShowControlsForKind()
{
    SetFieldVisible(258, true);
    RearTackWidthBox()->setVisible(true);
}

void CPPageBackTack355BarTack::SetParameters(CPPattern& pattern)
{
    const stSeriesBartackParam* block = SeriesBlock(pattern);
    if (block == nullptr) {
        return;
    }
    m_40 = static_cast<BYTE>(block->p40);
    m_41 = block->p41;
    RoundPatternValueToStep(m_41, 1);
    m_42 = block->p42;
    // The pitch is rounded with precision 2, unlike the width above, because it lies on the 0.05
    // grid.
    RoundPatternValueToStep(m_42, 2);
    m_43 = static_cast<BYTE>(block->p43);
    // An unchecked box leaves the page's width as it was.
    m_use68 = block->p68 != 0.0;
    // A stored 0.0 means no rear tack, so it clears the box and is not copied. With 1.5 stored,
    // the box is checked and the width becomes 1.5.
    if (m_use68) {
        m_68 = block->p68;
    }
}

void CPPageBackTack355BarTack::GetParameters(CPPattern& pattern)
{
    stSeriesBartackParam* block = SeriesBlock(pattern);
    if (block == nullptr) {
        return;
    }
    block->p40 = static_cast<std::int8_t>(m_40);
    block->p41 = m_41;
    block->p42 = m_42;
    block->p43 = static_cast<std::int8_t>(m_43);
    // Clearing the box stores 0.0, which the next SetParameters reads as an unchecked box; m_68
    // itself keeps its number.
    block->p68 = m_use68 ? m_68 : 0.0;
}

CPPageExtra355BarTack::CPPageExtra355BarTack() : CPPatternPage(111, PatternText(kTabExtra))
{
    AddEdit(215, kBhUlStartLength, 510, 1, &m_51);
    AddEdit(217, kBhUlStartPitch, 520, 1, &m_52);
    AddEdit(298, kBhSlowStart, 590, 0, &m_59, StitchRangeFormat());
    AddEdit(221, kBhTiming67, 670, 0, &m_67, StitchRangeFormat());
    SetUnit(215, 0, PatternText(kUnitMm));
    SetUnit(217, 0, PatternText(kUnitMm));
    SetUnit(298, 0, PatternText(kUnitStitch));
    SetUnit(221, 0, PatternText(kUnitStitch));
    AllowMinus(221);
    AddPicture();
    SetPicture(201);
    AddPreview(229);
}

void CPPageExtra355BarTack::SetParameters(CPPattern& pattern)
{
    const stSeriesBartackParam* block = SeriesBlock(pattern);
    if (block == nullptr) {
        return;
    }
    m_51 = block->p51;
    m_52 = block->p52;
    RoundPatternValueToStep(m_51, 1);
    RoundPatternValueToStep(m_52, 1);
    m_59 = static_cast<BYTE>(block->p59);
    // Loaded without the BYTE cast used for 59, since the timing may be negative: a stored -3 must
    // stay -3 and not become 253.
    m_67 = block->p67;
}

void CPPageExtra355BarTack::GetParameters(CPPattern& pattern)
{
    stSeriesBartackParam* block = SeriesBlock(pattern);
    if (block == nullptr) {
        return;
    }
    block->p51 = m_51;
    block->p52 = m_52;
    block->p59 = static_cast<std::int8_t>(m_59);
    // The mask keeps the low byte and the cast restores its sign: -3 becomes 253 and then -3
    // again.
    block->p67 = static_cast<std::int8_t>(m_67 & 0xFF);
}
