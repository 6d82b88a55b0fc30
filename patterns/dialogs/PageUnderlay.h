#pragma once

#include "patterns/dialogs/PageButtonhole.h"

// The buttonhole's fourth page (template 106, tab "UNDERLAY"): close-shape underlays 45
// (edit 259) and rectangle-shape underlays 47 (275), the saw-shaped underlays 46 (radios
// 5042 to 5045, the stored value is the index), feed pitch 49 (263), offset 50 (265), start
// length 51 (267) and pitch 52 (269), the underlay bartack's X and Y stitches 53 (271, even)
// and 54 (273) and the underlay zigzag width 58 (274). Fields no chosen underlay uses are
// disabled (UpdateEnables); the rule on 53 holds on every check, also while its edit is
// disabled. Preview frame 214; edit 259 takes the focus when the page is shown.
class CPPageUnderlay : public CPPatternPage
{
public:
    CPPageUnderlay();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

    BYTE m_45 = 0;
    int m_46 = 0;
    BYTE m_47 = 0;
    double m_49 = 0.0;
    double m_50 = 0.0;
    double m_51 = 0.0;
    double m_52 = 0.0;
    BYTE m_53 = 0;
    BYTE m_54 = 0;
    double m_58 = 0.0;

protected:
    bool CheckStepRules() override { return m_53 % 2 == 0; }
    void ApplyPageStates() override { UpdateEnables(); }
    UINT FirstFocusId() const override { return 259; }

private:
    void UpdateEnables();
};
