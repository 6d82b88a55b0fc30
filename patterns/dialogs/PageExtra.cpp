/*
 * Edits a buttonhole's cutter operation, 2-cycle sewing and slow start. The constructor binds the
 * controls to the members, SetParameters fills those from the pattern's block and GetParameters
 * writes them back. ApplyPageStates keeps two edits in step with the 2-cycle choice.
 */
#include "patterns/dialogs/PageExtra.h"

#include "controls/ToolTipEdit.h"
#include "patterns/PatternValueSteps.h"
#include "patterns/dialogs/PatternStrings.h"

#include <QRadioButton>

using namespace pattern_text;

CPPageExtra::CPPageExtra() : CPPatternPage(140, PatternText(kTabExtra))
{
    // A choice's index is its place in this list, not its id order: 5033 gives 2 and 5032 gives 3.
    // Reordering the entries would change what a stored number means.
    AddRadioGroup(
        kBhCutterOperation, 440, &m_44,
        {{5030, kBhCutCenter}, {5031, kBhCutAfter}, {5033, kBhCutBefore}, {5032, kBhCutBeforeCenter}});
    Radio(5032)->setVisible(false);
    Radio(5032)->setEnabled(false);
    AddRadioGroup(kBhTwoCycle, 550, &m_55,
                  {{5034, kBhNoDouble}, {5035, kBhDouble}, {5036, kBhCrossedDouble}});
    AddEdit(294, kBhTwoCycleTacks, 560, 0, &m_56);
    AddEdit(296, kBhTwoCycleOffset, 570, 1, &m_57);
    AddEdit(298, kBhSlowStart, 590, 0, &m_59, StitchRangeFormat());
    SetUnit(294, 0, PatternText(kUnitCount));
    SetUnit(296, 345, PatternText(kUnitMm));
    SetUnit(298, 0, PatternText(kUnitStitch));
    // Matches the initial m_55 of 0 until ApplyPageStates runs.
    Edit(294)->setEnabled(false);
    Edit(296)->setEnabled(false);
    AddPicture();
    SetPicture(203);
    AddPreview(209);
}

void CPPageExtra::SetParameters(CPPattern& pattern)
{
    const stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    m_44 = static_cast<BYTE>(block->p44);
    m_55 = static_cast<BYTE>(block->p55);
    m_56 = static_cast<BYTE>(block->p56);
    m_57 = block->p57;
    RoundPatternValueToStep(m_57, 1);
    m_59 = static_cast<BYTE>(block->p59);
}

void CPPageExtra::GetParameters(CPPattern& pattern)
{
    stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    block->p44 = static_cast<std::int8_t>(m_44);
    block->p55 = static_cast<std::int8_t>(m_55);
    block->p56 = static_cast<std::int8_t>(m_56);
    block->p57 = m_57;
    block->p59 = static_cast<std::int8_t>(m_59);
}

// Disabling only blocks input: GetParameters still stores 56 and 57, so their values outlast a
// switch to index 0.
void CPPageExtra::ApplyPageStates()
{
    Edit(294)->setEnabled(m_55 != 0);
    Edit(296)->setEnabled(m_55 != 0);
}
