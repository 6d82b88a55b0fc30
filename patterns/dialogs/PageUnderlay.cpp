/*
 * Lays out the underlay fields, moves their values between the pattern's parameter block and the
 * page, and greys out those the chosen underlays do not use. The constructor registers every edit
 * and the radio group with a pointer to its member, and the base page reads, checks and writes the
 * members through these pointers. SetParameters and GetParameters do nothing when ButtonholeBlock
 * gives null. UpdateEnables follows the members, not the edits, so they must be current before it
 * runs.
 */
#include "patterns/dialogs/PageUnderlay.h"

#include "controls/ToolTipEdit.h"
#include "patterns/PatternValueSteps.h"
#include "patterns/dialogs/PatternStrings.h"

using namespace pattern_text;

CPPageUnderlay::CPPageUnderlay() : CPPatternPage(106, PatternText(kTabUnderlay))
{
    AddEdit(259, kBhUlCloseShapes, 450, 0, &m_45, CountRangeFormat());
    AddEdit(275, kBhUlRectangleShapes, 470, 0, &m_47, CountRangeFormat());
    AddEdit(263, kBhUlFeedPitch, 490, 1, &m_49);
    AddEdit(265, kBhUlOffset, 500, 1, &m_50);
    AddEdit(267, kBhUlStartLength, 510, 1, &m_51);
    AddEdit(269, kBhUlStartPitch, 520, 1, &m_52);
    AddEdit(271, kBhUlXStitches, 530, 0, &m_53, StitchRangeFormat());
    AddEdit(273, kBhUlYStitches, 540, 0, &m_54, StitchRangeFormat());
    AddEdit(274, kBhUlZigzagWidth, 580, 1, &m_58);
    AddRadioGroup(kBhSawUnderlays, 460, &m_46,
                  {{5042, kBhSawNone}, {5043, kBhSawFrontRear}, {5044, kBhSawRear}, {5045, kBhSawFront}});
    SetUnit(259, 0, PatternText(kUnitCount));
    SetUnit(275, 0, PatternText(kUnitCount));
    const UINT mmUnits[][2] = {{263, 337}, {265, 339}, {267, 341}, {269, 343}, {274, 5047}};
    for (const auto& [edit, unit] : mmUnits) {
        SetUnit(edit, unit, PatternText(kUnitMm));
    }
    SetUnit(271, 0, PatternText(kUnitStitch));
    SetUnit(273, 0, PatternText(kUnitStitch));
    // The count 53 must be even, while precision 0 on its own would give the tip a step of 1.
    SetStepText(271, kStep2);
    for (UINT id : {263u, 265u, 267u, 269u, 271u, 273u, 274u}) {
        Edit(id)->setEnabled(false);
    }
    // The underlay's runs (49 to 54) and, beside them, its shapes (45, 46, 47 and 58).
    AddPicture();
    SetPicture(205);
    AddFixedPicture(206);
    AddPreview(214);
}

void CPPageUnderlay::SetParameters(CPPattern& pattern)
{
    const stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    // Counts are unsigned on the page and written back as signed bytes: 200 goes out as -56 and
    // comes in as 200 again.
    m_45 = static_cast<BYTE>(block->p45);
    m_46 = static_cast<BYTE>(block->p46);
    m_47 = static_cast<BYTE>(block->p47);
    m_49 = block->p49;
    m_50 = block->p50;
    m_51 = block->p51;
    m_52 = block->p52;
    m_58 = block->p58;
    for (double* v : {&m_49, &m_50, &m_51, &m_52, &m_58}) {
        RoundPatternValueToStep(*v, 1);
    }
    m_53 = static_cast<BYTE>(block->p53);
    m_54 = static_cast<BYTE>(block->p54);
}

void CPPageUnderlay::GetParameters(CPPattern& pattern)
{
    stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    block->p45 = static_cast<std::int8_t>(m_45);
    block->p46 = static_cast<std::int8_t>(m_46);
    block->p47 = static_cast<std::int8_t>(m_47);
    block->p49 = m_49;
    block->p50 = m_50;
    block->p51 = m_51;
    block->p52 = m_52;
    block->p53 = static_cast<std::int8_t>(m_53);
    block->p54 = static_cast<std::int8_t>(m_54);
    block->p58 = m_58;
}

void CPPageUnderlay::UpdateEnables()
{
    // Touches an edit only when its state changes. Edit(id) is used without a null test, so each
    // id passed here must have been added in the constructor.
    const auto set = [this](UINT id, bool enabled) {
        if (CToolTipEdit* edit = Edit(id); edit->isEnabled() != enabled) {
            edit->setEnabled(enabled);
        }
    };
    // Index 0 (none) and -1 (no button checked) both count as no saw underlay.
    const bool saw = m_46 >= 1;
    if (m_45 == 0 && !saw && m_47 == 0) {
        for (UINT id : {263u, 267u, 269u, 271u, 273u, 265u, 274u}) {
            set(id, false);
        }
        return;
    }
    // With 45 at 2 and both 46 and 47 at 0, these three edits open while 265, 271, 273 and 274
    // stay disabled.
    for (UINT id : {263u, 267u, 269u}) {
        set(id, true);
    }
    set(271, saw);
    set(273, saw);
    set(265, m_47 != 0);
    set(274, saw || m_47 != 0);
}
