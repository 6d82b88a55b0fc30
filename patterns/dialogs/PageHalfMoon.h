#pragma once

#include "patterns/dialogs/PatternPage.h"

// The half-moon's page (template 5004, tab "HALFMOON"): a 201, b 202, c 205, d 207,
// g 209, e 213, f 215 (0.1 mm), the end securing stitch 211, n 222 (read-only, the
// count the pattern computed); the group "Rotation" (218 to 221; index 7); the picture
// by rotation (236 to 239) and the preview frame 223. The tack length edit takes the
// focus when the page is shown.
class CPPageHalfMoon : public CPPatternPage
{
public:
    CPPageHalfMoon();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

    double m_a = 0.0;
    double m_b = 0.0;
    double m_c = 0.0;
    double m_d = 0.0;
    double m_g = 0.0;
    double m_e = 0.0;
    double m_f = 0.0;
    WORD m_endStitch = 0;
    WORD m_n = 0;
    int m_rotation = 0;

protected:
    void ApplyPageStates() override;
    UINT FirstFocusId() const override { return 201; }
};
