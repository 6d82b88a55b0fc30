#pragma once

#include "patterns/dialogs/PageButtonhole.h"

// The buttonhole's last page (template 140, tab "EXTRA"): the cutter operation 44 (radios
// 5030 "0: Center", 5031 "1: After", 5033 "2: Before" and the hidden, disabled 5032 "3:
// Before + Center", which still counts as index 3: a stored 3 checks it and shows none of
// the visible three checked), the 2-cycle sewing 55 (5034 to 5036), its tack count 56 (edit
// 294) and first offset 57 (296, 0.1 mm), usable only while 2-cycle sewing is chosen, and
// the slow-start stitches 59 (298). A refused choice springs back with a beep. The page
// does not move the focus when shown.
class CPPageExtra : public CPPatternPage
{
public:
    CPPageExtra();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

    int m_44 = 0;
    int m_55 = 0;
    BYTE m_56 = 0;
    double m_57 = 0.0;
    BYTE m_59 = 0;

protected:
    void ApplyPageStates() override;
};
