#pragma once

#include "frame/dialogs/Dialog.h"
#include "platform/WinTypes.h"

class CQV518KView;
class CToolTipEdit;
class QRadioButton;
class QToolButton;

// Rotate (dialog 258, Modify > Rotate > Other...): an angle of -359.9 to 359.9 degrees,
// clockwise or counterclockwise. The engine turns counterclockwise-positive, so a
// clockwise angle a is handed over as 360 - a (a clockwise 0 as 360). Apply rotates the
// view's selection at once and may be pressed again; each success is one undo
// snapshot. After IDOK m_dAngle is the converted angle and m_bApplied tells whether
// Apply already turned the selection by it (any edit of the angle or click on a
// direction clears it), so the opener rotates only when it is clear. Cancel keeps what
// Apply did.
//
// Typing beyond +-359.9 is limited at once (the limit written back and selected); the
// spin arrows step by 0.1 within the limits. A text that is no number brings the prompt
// kIdsEnterNumber on OK (which stays open) and on a spin arrow (which steps from the
// value the text last gave, 0 for such a text).
class CRotateDlg : public CDialog
{
public:
    static constexpr int IDD = 258;
    static constexpr int IDC_ANGLE = 252;
    static constexpr int IDC_CLOCKWISE = 237;
    static constexpr int IDC_COUNTERCLOCKWISE = 238;
    static constexpr int IDC_APPLY = 256;
    static constexpr int IDC_SPIN = 1095;
    // The spin's two arrows, buttons of their own.
    static constexpr int IDC_SPIN_UP = 10951;
    static constexpr int IDC_SPIN_DOWN = 10952;
    static constexpr double kLimit = 359.9;

    explicit CRotateDlg(QWidget* parent = nullptr);
    ~CRotateDlg() override;

    CToolTipEdit* m_editAngle = nullptr;
    int m_nDirection = 1; // 0 Clockwise, 1 Counterclockwise
    CQV518KView* m_pView = nullptr;
    BOOL m_bClockwise = FALSE;
    BOOL m_bApplied = FALSE;
    double m_dAngle = 0.0;

    void OnApply();
    // One spin step: delta > 0 up, < 0 down, 0 none.
    void OnSpin(int delta);

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnChangeAngle();
    // The radios and the angle text into the members; false (after the prompt) when
    // the text is no number, the angle then left as it was.
    bool ExchangeIn();
    void ExchangeOut();

    QRadioButton* m_clockwise = nullptr;
    QRadioButton* m_counterclockwise = nullptr;
};

// Offset (dialog 176): the distance of the parallel outlines, 0.1 to 10.0 mm, their
// side (Left(In) or Right(Out)) and what they keep (Pitch or Stitch Number). Opens with
// 5.0, Left(In) and Pitch every time. OK with a distance whose tenths (fraction
// dropped) are not 1 to 100 (text that is no number reads 0) keeps the dialog open
// with the text selected. After IDOK: m_dDistance, m_bInward, m_bKeepPitch.
class COffsetDlg : public CDialog
{
public:
    static constexpr int IDD = 176;
    static constexpr int IDC_DISTANCE = 1042;
    static constexpr int IDC_LEFT_IN = 1044;
    static constexpr int IDC_RIGHT_OUT = 1045;
    static constexpr int IDC_PITCH = 1046;
    static constexpr int IDC_STITCH_NUMBER = 1047;
    static constexpr int kMinTenths = 1;
    static constexpr int kMaxTenths = 100;

    explicit COffsetDlg(QWidget* parent = nullptr);
    ~COffsetDlg() override;

    double m_dDistance = 5.0;
    BOOL m_bInward = TRUE;
    BOOL m_bKeepPitch = TRUE;
    CToolTipEdit* m_editDistance = nullptr;
    int m_nSide = 0;     // 0 Left(In), 1 Right(Out)
    int m_nMaintain = 0; // 0 Pitch, 1 Stitch Number

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    QRadioButton* m_radios[4] = {};
};
