#pragma once

#include "frame/dialogs/Dialog.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>

class CNumericEdit;
class CToolTipEdit;
class QCheckBox;

// Input Point (dialog 175): one point typed in millimetres, absolute from the design
// origin (+Y up) or, with Relative Coordinate, an offset from the previous point by X
// and Y, or (mode 1) by X, Y or a length with a direction angle (RelativeOffset.h).
// The opener sets m_nMode and m_dScale (in mode 4 may preset m_strX and m_strY), runs
// DoModal and on IDOK with m_bValid uses m_ptResult: in absolute mode a position in
// view units, in relative mode an offset (dy positive downward). OK always ends the
// dialog; an incomplete or contradictory relative input only clears m_bValid.
//
// Modes: 0 relative, Relative switchable, no length and angle; 1 the same with length
// and angle while relative; 2 absolute only; 3 relative only; 4 absolute at start,
// switchable, X and Y prefilled from m_strX and m_strY when not empty.
class CInputPointDlg : public CDialog
{
public:
    static constexpr int IDD = 175;
    static constexpr int IDC_X = 1009;
    static constexpr int IDC_Y = 1010;
    static constexpr int IDC_RELATIVE = 1013;
    static constexpr int IDC_LENGTH = 1014;
    static constexpr int IDC_ANGLE = 252;

    explicit CInputPointDlg(QWidget* parent = nullptr);
    ~CInputPointDlg() override;

    CNumericEdit* m_editY = nullptr;
    CNumericEdit* m_editX = nullptr;
    CNumericEdit* m_editLength = nullptr;
    CNumericEdit* m_editAngle = nullptr;
    BOOL m_bRelative = FALSE;
    int m_nMode = 0;
    // Degrees, millimetres per view unit, then millimetres; each distance and the angle
    // follow their field's text as _wtof reads it (0 for a field never changed).
    double m_dAngle = 0.0;
    double m_dScale = 0.025;
    double m_dLength = 0.0;
    double m_dX = 0.0;
    double m_dY = 0.0;
    BOOL m_bValid = FALSE;
    CPoint m_ptResult{0, 0};
    QString m_strAngle;
    QString m_strLength;
    QString m_strX;
    QString m_strY;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnRelative();
    void EnableLengthAndAngle();

    QCheckBox* m_relativeCheck = nullptr;
};

// Input Stitch Number (dialog 196): a whole number of stitches from 1 to 30000. OK
// with a number outside the range (an empty field reads 0) keeps the dialog open with
// the text selected; otherwise m_nStitchNumber takes it and the dialog ends with IDOK.
class CInputPointNumDlg : public CDialog
{
public:
    static constexpr int IDD = 196;
    static constexpr int IDC_NUMBER = 1042;
    static constexpr int kMinStitches = 1;
    static constexpr int kMaxStitches = 30000;

    explicit CInputPointNumDlg(QWidget* parent = nullptr);
    ~CInputPointNumDlg() override;

    int m_nStitchNumber = 0;
    CToolTipEdit* m_editNumber = nullptr;

protected:
    void OnInitDialog() override;
    void OnOK() override;
};
