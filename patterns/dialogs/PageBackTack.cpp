/*
 * Carries the backtack values between the pattern's buttonhole block and the page, and ties the
 * rear tack width to a check box. SetParameters derives m_use68 from the stored width,
 * ApplyPageStates shows that flag in the box and its edit, and a click changes it and runs the
 * edit's cycle. GetParameters writes the members back. Without a buttonhole block both transfers
 * change nothing.
 */
#include "patterns/dialogs/PageBackTack.h"

#include "controls/ToolTipEdit.h"
#include "patterns/PatternValueSteps.h"
#include "patterns/dialogs/PatternStrings.h"

#include <QCheckBox>
#include <QSignalBlocker>

using namespace pattern_text;

CPPageBackTack::CPPageBackTack() : CPPageBackTack(105, 207, 209) {}

CPPageBackTack::CPPageBackTack(UINT templateId, int picture, UINT previewId)
    : CPPatternPage(templateId, PatternText(pattern_text::kTabBacktack))
{
    AddEdit(251, kBhStartBacktack, 400, 0, &m_40, StitchRangeFormat());
    AddEdit(253, kBhStartBacktackWidth, 410, 1, &m_41);
    AddEdit(255, kBhStartBacktackPitch, 420, 2, &m_42);
    AddEdit(257, kBhEndBacktack, 430, 0, &m_43, StitchRangeFormat());
    AddEdit(258, kBhRearTackWidth, 680, 1, &m_68);
    SetUnit(251, 0, PatternText(kUnitStitch));
    SetUnit(253, 333, PatternText(kUnitMm));
    SetUnit(255, 335, PatternText(kUnitMm));
    SetUnit(257, 0, PatternText(kUnitStitch));
    SetUnit(258, 5044, PatternText(kUnitMm));
    SetStepText(251, kStep2);
    m_box = AddCheckBeside(258, 5048);
    // The width and its box start hidden; ShowControlsForKind only reveals them and never hides
    // them again.
    SetFieldVisible(258, false);
    m_box->setVisible(false);
    // The clicked signal is not emitted by setChecked, so the update in ApplyPageStates does not
    // come back here as a user's choice.
    connect(m_box, &QCheckBox::clicked, this, [this] { OnBoxClicked(); });
    AddPicture();
    SetPicture(picture);
    AddPreview(previewId);
}

void CPPageBackTack::ShowControlsForKind()
{
    if (m_kind == 4 || m_kind == 6 || m_kind == 9 || m_kind == 19) {
        SetFieldVisible(258, true);
        m_box->setVisible(true);
    }
}

void CPPageBackTack::SetParameters(CPPattern& pattern)
{
    const stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    m_40 = static_cast<BYTE>(block->p40);
    m_41 = block->p41;
    RoundPatternValueToStep(m_41, 1);
    m_42 = block->p42;
    // Rounding to 0.05 on loading also puts the pitch on the grid that CheckStepRules demands:
    // 1.13 becomes 1.15.
    RoundPatternValueToStep(m_42, 2);
    m_43 = static_cast<BYTE>(block->p43);
    m_use68 = block->p68 != 0.0;
    // With a stored 0.0 the page's m_68 stays as it was, so a width is ready when the box is
    // checked later.
    if (m_use68) {
        m_68 = block->p68;
        RoundPatternValueToStep(m_68, 1);
    }
}

void CPPageBackTack::GetParameters(CPPattern& pattern)
{
    stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    block->p40 = static_cast<std::int8_t>(m_40);
    block->p41 = m_41;
    block->p42 = m_42;
    block->p43 = static_cast<std::int8_t>(m_43);
    block->p68 = m_use68 ? m_68 : 0.0;
}

bool CPPageBackTack::FieldRange(int index, int precision, double& maximum, double& minimum)
{
    if (!CPPatternPage::FieldRange(index, precision, maximum, minimum)) {
        return false;
    }
    // The pattern's minimum 0.0 stands for "no rear tack width", which the box gives.
    if (index == 680) {
        minimum = 0.1;
    }
    return true;
}

bool CPPageBackTack::CheckStepRules()
{
    return m_40 % 2 == 0 && PatternValueIsMultipleOf005(m_42);
}

void CPPageBackTack::ApplyPageStates()
{
    const QSignalBlocker blocker(m_box);
    m_box->setChecked(m_use68);
    CToolTipEdit* edit = Edit(258);
    edit->setEnabled(m_use68);
    if (!m_use68) {
        // Only the text goes; m_68 keeps its number, and ReadsField excludes this edit while the
        // flag is off.
        edit->clear();
    }
}

void CPPageBackTack::OnBoxClicked()
{
    // The flag must change before the calls below, because ReadsField and RangeTestApplies decide
    // by it whether the width counts.
    m_use68 = m_box->isChecked();
    ExchangeValues(false);
    // The box's state is not among the values the cycle keeps: a refusal leaves it as
    // clicked, with the width the page held before.
    OnKillFocusEdit(*Edit(258));
}
