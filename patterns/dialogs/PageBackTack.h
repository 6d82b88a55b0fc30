#pragma once

#include "patterns/dialogs/PageButtonhole.h"

class QCheckBox;

// The buttonhole's third page (template 105, tab "BACKTACK"): start backtack 40 (edit 251,
// stitches, even), its width 41 (253, 0.1 mm) and pitch 42 (255, 0.05 mm), end backtack 43
// (257, stitches) and, shown for _RECTANG, _EYE_RCT, _RND_RCT and _RAD_RCT only, the rear
// tack width 68 (edit 258) with its check box 5048. A stored width of 0.0 means no rear
// tack width: the box is cleared and edit 258 empty and disabled; the page keeps its own
// width meanwhile (0.5 on a new page). Checking the box fills the edit and submits the
// width at once through the edit's cycle; clearing it stores 0.0. The width is checked
// only while the box is checked, with a minimum of 0.1 (the pattern's 0.0 means "none").
class CPPageBackTack : public CPPatternPage
{
public:
    CPPageBackTack();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

    QCheckBox* RearTackWidthBox() const { return m_box; }

    BYTE m_40 = 0;
    double m_41 = 0.0;
    double m_42 = 0.0;
    BYTE m_43 = 0;
    double m_68 = 0.5;
    bool m_use68 = false;

protected:
    // The page on another template (the series bartack's), with its picture and frame.
    CPPageBackTack(UINT templateId, int picture, UINT previewId);

    bool CheckStepRules() override;
    void ApplyPageStates() override;
    void ShowControlsForKind() override;
    bool FieldRange(int index, int precision, double& maximum, double& minimum) override;
    bool RangeTestApplies(int index) const override { return index != 680 || m_use68; }
    bool ReadsField(UINT id) const override { return id != 258 || m_use68; }
    UINT FirstFocusId() const override { return 251; }

private:
    void OnBoxClicked();

    QCheckBox* m_box = nullptr;
};
