#pragma once

#include "patterns/dialogs/PageBackTack.h"
#include "patterns/dialogs/PatternPage.h"

// The series bartack's three pages (kind 3), in this order. Every field's index is its
// parameter number x 10; the pages check the range only (the backtack page also its two
// rules), and the pattern decides the rest: a value off its grid comes back as the
// previous one without a beep.
//
// CPPageBarTack355BarTack (template 110, tab "BARTACK"): bartack length 13, pitch 14 and
// width 15, running length 17, pitch 18 and width 19 (edits 201 to 206, 0.1 mm); preview
// frame 5021, picture 209; edit 201 takes the focus when the page is shown.
class CPPageBarTack355BarTack : public CPPatternPage
{
public:
    CPPageBarTack355BarTack();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

    double m_13 = 0.0;
    double m_14 = 0.0;
    double m_15 = 0.0;
    double m_17 = 0.0;
    double m_18 = 0.0;
    double m_19 = 0.0;

protected:
    UINT FirstFocusId() const override { return 201; }
};

// CPPageBackTack355BarTack (template 108, tab "BACKTACK"): the buttonhole's backtack page
// on the series bartack's block: start backtack 40 (even), its width 41 and pitch 42 (on
// 0.05), end backtack 43 and the rear tack width 68 with its box, always shown; a new page
// holds the width 0.0, so checking the box on a bartack without a rear tack is refused
// (minimum 0.1) and the box stays checked. Preview frame 5022, picture 210.
class CPPageBackTack355BarTack : public CPPageBackTack
{
public:
    CPPageBackTack355BarTack();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

protected:
    void ShowControlsForKind() override;
};

// CPPageExtra355BarTack (template 111, tab "EXTRA"): underlay run length 51 and pitch 52
// (edits 215, 217, 0.1 mm), slow start stitches 59 (298) and the end tension apply timing
// 67 (221, negative allowed); preview frame 229, picture 201; edit 215 takes the focus.
class CPPageExtra355BarTack : public CPPatternPage
{
public:
    CPPageExtra355BarTack();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

    double m_51 = 0.0;
    double m_52 = 0.0;
    BYTE m_59 = 0;
    short m_67 = 0;

protected:
    UINT FirstFocusId() const override { return 215; }
};
