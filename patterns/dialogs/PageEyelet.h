#pragma once

#include "patterns/dialogs/PatternPage.h"

// The eyelet's page (template 5003, tab "EYELET"): a 201, b 202, h 205 (0.1 mm), n 222,
// s 211, t 207 (stitches); the groups "Start feed" (215, 216; index 7) and "#Rotation"
// (218 to 220, laps - 1; index 6); the picture by start feed (234 on, 235 off) and the
// preview frame 214. The outside diameter edit takes the focus when the page is shown.
class CPPageEyelet : public CPPatternPage
{
public:
    CPPageEyelet();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

    double m_a = 0.0;
    double m_b = 0.0;
    double m_h = 0.0;
    WORD m_n = 0;
    WORD m_s = 0;
    WORD m_t = 0;
    int m_startFeed = 0;
    int m_laps = 0; // laps - 1

protected:
    void ApplyPageStates() override;
    UINT FirstFocusId() const override { return 201; }
};
