/*
 * Sets up the zigzag page's six number fields and copies them to and from the buttonhole block.
 * Values are rounded to their steps on the way in and written back as they stand, so the block
 * gets what the base page's cycle has checked. CheckStepRules adds the grid tests that a range
 * test cannot make.
 */
#include "patterns/dialogs/PageZigZag.h"

#include "patterns/PatternValueSteps.h"
#include "patterns/dialogs/PatternStrings.h"

using namespace pattern_text;

CPPageZigZag::CPPageZigZag() : CPPatternPage(103, PatternText(kTabZigzag))
{
    AddEdit(214, kBhCutterSize, 20, 1, &m_02);
    AddEdit(218, kBhZigzagPitch, 40, 3, &m_04);
    AddEdit(220, kBhZigzagWidth, 50, 1, &m_05);
    AddEdit(222, kBhKnifeXSpace, 60, 1, &m_06);
    AddEdit(224, kBhKnifeYSpace, 70, 2, &m_07);
    AddEdit(226, kBhWidthRatio, 100, 4, &m_10);
    const UINT units[][2] = {{214, 301}, {218, 305}, {220, 307}, {222, 309}, {224, 311}};
    for (const auto& [edit, unit] : units) {
        SetUnit(edit, unit, PatternText(kUnitMm));
    }
    AllowMinus(222);
    AddPicture();
    SetPicture(202);
    AddPreview(1001);
}

void CPPageZigZag::SetParameters(CPPattern& pattern)
{
    const stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    const std::pair<double*, double> fields[] = {{&m_02, block->p02}, {&m_04, block->p04},
                                                 {&m_05, block->p05}, {&m_06, block->p06},
                                                 {&m_07, block->p07}, {&m_10, block->p10}};
    // Runs parallel to the fields above and repeats the precision codes given to AddEdit, so a
    // field added or moved there needs the same change here.
    const int precisions[] = {1, 3, 1, 1, 2, 4};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        *fields[i].first = fields[i].second;
        RoundPatternValueToStep(*fields[i].first, precisions[i]);
    }
}

void CPPageZigZag::GetParameters(CPPattern& pattern)
{
    stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    block->p02 = m_02;
    block->p04 = m_04;
    block->p05 = m_05;
    block->p06 = m_06;
    block->p07 = m_07;
    block->p10 = m_10;
}

bool CPPageZigZag::CheckStepRules()
{
    // These two steps are coarser than the last decimal shown: a pitch of 0.525 passes (21 steps)
    // and 0.530 does not; a Y space of 0.15 passes and 0.12 does not.
    return PatternValueIsMultipleOf0025(m_04) && PatternValueIsMultipleOf005(m_07);
}
