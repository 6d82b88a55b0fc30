#pragma once

#include "frame/dialogs/Dialog.h"
#include "platform/WinTypes.h"

#include <QString>

#include <optional>

class CNumericCombo;
class CNumericEdit;
class CQV518KView;
class CToolTipEdit;
class QCheckBox;
class QComboBox;
class QRadioButton;

// Resize (dialog 282): new width and height of the view's selected outlines or image,
// as sizes in millimetres or percentages (of the whole, or of width and height
// apart), keeping the stitch number or the pitch or re-dividing at a given pitch.
//
// Only the user's edits make a resize pending (m_bChanged with the factors
// m_dScaleX, m_dScaleY); texts the dialog writes itself never do. Apply resizes at once
// through the view's engine (one undo snapshot per success) and shows the new size,
// with nothing pending after it; OK leaves what is pending to the opener (AskResize's
// answer). A pitch out of the document's stitch range, or a percentage of 0 (typed, or
// an emptied field), is refused at Apply and OK by focusing its field with the text
// selected; negative percentages are taken.
//
// The opener sets m_pView, m_dWidth and m_dHeight (the selection's size in mm).
class CResizeDlg : public CDialog
{
public:
    static constexpr int IDD = 282;
    static constexpr int IDC_PITCH = 258;
    static constexpr int IDC_HEIGHT = 288;
    static constexpr int IDC_WIDTH = 255;
    static constexpr int IDC_WIDTH_PERCENT = 296;
    static constexpr int IDC_WHOLE_PERCENT = 295;
    static constexpr int IDC_HEIGHT_PERCENT = 300;
    static constexpr int IDC_ASPECT = 267;
    static constexpr int IDC_BY_SIZE = 298;
    static constexpr int IDC_BY_PERCENTAGE = 299;
    static constexpr int IDC_STITCH_NUMBER = 1070;
    static constexpr int IDC_MAINTAIN_PITCH = 1071;
    static constexpr int IDC_WHOLE = 237;
    static constexpr int IDC_WIDTH_MODE = 238;
    static constexpr int IDC_SPECIFY_PITCH = 1072;
    static constexpr int IDC_APPLY = 256;
    static constexpr int IDC_RESET = 257;

    explicit CResizeDlg(QWidget* parent = nullptr);
    ~CResizeDlg() override;

    // The factor of the percentage list's item index ("10" .. "500").
    static double PercentIndexToFactor(int index);
    // The pitch (mm) against the document's minimum and maximum stitch length, compared
    // in hundredths below and in tenths above.
    bool IsPitchInRange(double pitch) const;
    void OnApply();
    void OnReset();

    CToolTipEdit* m_editPitch = nullptr;
    CNumericEdit* m_editHeight = nullptr;
    CNumericEdit* m_editWidth = nullptr;
    CNumericCombo* m_cmbWidthPercent = nullptr;
    CNumericCombo* m_cmbWholePercent = nullptr;
    CNumericCombo* m_cmbHeightPercent = nullptr;
    BOOL m_bMaintainAspect = FALSE;
    int m_nResizeBy = 0;  // 0 Size, 1 Percentage
    int m_nMaintain = 1;  // 0 Stitch Number, 1 Pitch
    int m_nPercentBy = 0; // 0 Whole, 1 Width and height
    BOOL m_bSpecifyPitch = FALSE;
    CQV518KView* m_pView = nullptr;
    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    BOOL m_bChanged = FALSE;
    QString m_strWidth;
    QString m_strHeight;
    double m_dPitch = 0.0;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    bool IsImageSelection() const;
    double DocumentScale() const;
    QString FormatSize(double mm) const;
    // Writes a field's text as the dialog's own: no change notification counts.
    void SetOwnText(QWidget* field, const QString& text);
    void ShowCombosAtHundred();
    void NothingPending();
    void SetPending();
    void ShowCurrentSize();
    void EnableSizeControls();
    void EnablePercentControls();
    void EnableMaintain();
    void FillControls();

    void OnWidthEdited();
    void OnHeightEdited();
    void OnPercentChosen(QComboBox* combo, int index);
    void OnPercentTyped(QComboBox* combo);
    void OnAspect();
    void OnSpecifyPitch();
    void OnPitchEdited();
    void OnResizeBy(int by);
    void OnPercentBy(int by);
    // The pitch of the edit, checked; false after the edit was refused.
    bool CheckPitch(double* pitch);
    // False after refusing the combo that set a factor of 0.
    bool CheckPercentages();

    QCheckBox* m_aspectCheck = nullptr;
    QCheckBox* m_specifyPitchCheck = nullptr;
    QRadioButton* m_radios[6] = {}; // Size, Percentage, Stitch Number, Pitch, Whole, Width
    // The combo each pending factor came from, when it came from one.
    QComboBox* m_sourceX = nullptr;
    QComboBox* m_sourceY = nullptr;
    int m_ownWrites = 0;
};

// The scale dialog (dialog 177) after a measurement: the length (mm) the measured line
// really has. It opens with the measured length rounded up at the third decimal, shown
// with two.
class CScaleResizeDlg : public CDialog
{
public:
    static constexpr int IDD = 177;
    static constexpr int IDC_SIZE = 1042;

    CScaleResizeDlg(double lengthMm, int x1, int y1, int x2, int y2, QWidget* parent = nullptr);
    ~CScaleResizeDlg() override;

    // The new document scale (mm per view unit): the length over the line's length in
    // view units. False when the line has no length, or the scale is not 0.005 to 0.5
    // (thousandths, fraction dropped, 5 to 500).
    BOOL GetScale(double& scale) const;

    double m_dLength = 0.0;
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 0;
    int m_y2 = 0;
    CToolTipEdit* m_editSize = nullptr;

protected:
    void OnInitDialog() override;
};

// The view's resize after a measurement, end to end: the scale dialog, then the
// question 41538 (OK/Cancel), then the scale; a refused scale shows 41539. The new
// document scale, or nothing when cancelled or refused.
std::optional<double> AskScaleFromMeasurement(QWidget* parent, double lengthMm, int x1, int y1, int x2,
                                              int y2);
