#pragma once

#include "patterns/dialogs/PageButtonhole.h"

class QButtonGroup;

// The buttonhole's second page, front and rear tacks (tab "BARTACK"). Both classes load
// and store all their parameters whatever the kind, but show only the fields the kind
// uses (hidden until the page is first shown, then shown once and never hidden again)
// and a picture of the kind (static 5018). The page rules test every field, shown or not.
//
// CPPageBarTackRct (template 104), every buttonhole kind but _RADIAL (7) and _EYE_RAD (18):
// parameters 21, 22, 23, 24, 25, 26, 31, 32, 33, 34, 35, 36, the rear tack vector shape 37
// (radio index 0 Triangle, 1 Rectangle, 2 Sew-shape for the stored 1, 2, 3; its group is
// checked with index 0, the whole pattern) and the rear tack's X and Y stitch numbers 38
// and 39, which are usable only with "Sew-shape". Rules: 22 and 32 on the 0.05 grid, 24
// and 34 odd, 38 even.
class CPPageBarTackRct : public CPPatternPage
{
public:
    CPPageBarTackRct();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

    double m_21 = 0.0;
    double m_22 = 0.0;
    double m_23 = 0.0;
    BYTE m_24 = 0;
    double m_25 = 0.0;
    double m_26 = 0.0;
    double m_31 = 0.0;
    double m_32 = 0.0;
    double m_33 = 0.0;
    BYTE m_34 = 0;
    double m_35 = 0.0;
    double m_36 = 0.0;
    int m_37 = 0;
    WORD m_38 = 0;
    WORD m_39 = 0;

    // The bitmap of a kind on this page; 0 for a kind without one.
    static int PictureOfKind(int kind);

protected:
    bool CheckStepRules() override;
    void ApplyPageStates() override;
    void ShowControlsForKind() override;
    UINT FirstFocusId() const override { return 228; }

private:
    QButtonGroup* m_shapeGroup = nullptr;
};

// CPPageBarTackRad (template 5001), for _RADIAL (7) and _EYE_RAD (18): parameters 21, 24,
// 31 (shown for 7), 34 and 35 (shown for 18). Rule: 24 and 34 odd.
class CPPageBarTackRad : public CPPatternPage
{
public:
    CPPageBarTackRad();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

    double m_21 = 0.0;
    BYTE m_24 = 0;
    double m_31 = 0.0;
    BYTE m_34 = 0;
    double m_35 = 0.0;

protected:
    bool CheckStepRules() override;
    void ApplyPageStates() override;
    void ShowControlsForKind() override;
    UINT FirstFocusId() const override { return 228; }
};
