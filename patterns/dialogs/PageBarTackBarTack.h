#pragma once

#include "patterns/dialogs/PatternPage.h"

// The bartack's page (template 202, tab "BARTACK"): a 201, b 202, c 205, d 207, e 209
// (0.1 mm), n 222 (stitches); the groups "Spec meth" (213, 214; index 4), "End securing
// shape" (215 to 217; index 7) and "Rotation" (218 to 221; index 8); the picture by
// rotation (230, 233, 231, 232) and the preview frame 5020. By pitch enables e and
// disables n, by number of stitches the reverse. The running pitch edit keeps its caret
// when it takes the focus; the tack length edit takes the focus when the page is shown.
class CPPageBarTackBarTack : public CPPatternPage
{
public:
    CPPageBarTackBarTack();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

    double m_a = 0.0;
    double m_b = 0.0;
    double m_c = 0.0;
    double m_d = 0.0;
    double m_e = 0.0;
    WORD m_n = 0;
    int m_method = 0;
    int m_shape = 0;
    int m_rotation = 0;

protected:
    void ApplyPageStates() override;
    UINT FirstFocusId() const override { return 201; }
    bool SelectsAllOnFocus(UINT id) const override { return id != 207; }
};
