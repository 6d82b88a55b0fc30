#pragma once

#include "patterns/dialogs/PageButtonhole.h"

// The buttonhole's first page (template 103, tab "ZIAZAG"): cutter size 02 (edit 214,
// 0.1 mm), zigzag pitch 04 (218, 0.025 mm, three decimals), zigzag width 05 (220, 0.1 mm),
// knife X space 06 (222, 0.1 mm, may be negative), knife Y space 07 (224, 0.05 mm) and the
// left share of the zigzag width 10 (226, 0.01, no unit). Every check also holds the page
// rules: the pitch on the 0.025 grid and the Y space on the 0.05 grid, whichever field
// changed. Preview frame 1001; edit 214 takes the focus when the page is shown.
class CPPageZigZag : public CPPatternPage
{
public:
    CPPageZigZag();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

    double m_02 = 0.0;
    double m_04 = 0.0;
    double m_05 = 0.0;
    double m_06 = 0.0;
    double m_07 = 0.0;
    double m_10 = 0.0;

protected:
    bool CheckStepRules() override;
    UINT FirstFocusId() const override { return 214; }
};
