#pragma once

#include "frame/dialogs/Dialog.h"
#include "platform/WinTypes.h"

#include <QImage>

#include <array>

class CMachineSelecter;
class QComboBox;
class QLabel;
class QRadioButton;

// Machine Model Setting (dialog 130): the machine model the design is made for, chosen
// from the machine list (most recently chosen first, an empty first item for no
// machine), a preview of its sewing area, the four display colours and the reference
// point by which the view then places the sewing area. It changes nothing itself but
// the order of the machine list file, and that only on OK (a failure to rewrite it is
// silent).
class CHoopSettingDlg : public CDialog
{
public:
    static constexpr int IDD = 130;
    static constexpr int IDC_MACHINE = 1000;
    static constexpr int IDC_ORIGINAL_POSITION = 1003;
    static constexpr int IDC_CENTER = 1004;
    static constexpr int IDC_UPPER_LEFT = 1005;
    static constexpr int IDC_SEWING_AREA_COLOR = 1009;
    static constexpr int IDC_OTHER_AREA_COLOR = 1010;
    static constexpr int IDC_CENTER_LINE_COLOR = 1012;
    static constexpr int IDC_ORIGINAL_POSITION_COLOR = 1013;
    static constexpr int IDC_PREVIEW = 1014;
    static constexpr int IDC_RESET = 1015;
    static constexpr int IDC_SORT = 1020;
    static constexpr COLORREF kSewingAreaDefault = 0xFFFFFF;
    static constexpr COLORREF kOtherAreaDefault = 0xC8C8C8;
    static constexpr COLORREF kCenterLineDefault = 0x00FF00;
    static constexpr COLORREF kOriginalPositionDefault = 0x0000FF;

    explicit CHoopSettingDlg(const std::array<COLORREF, 16>& customColors, QWidget* parent = nullptr);
    ~CHoopSettingDlg() override;

    // The document's machine selection and the view's colours (sewing area, centre
    // line, other area, original position); rebuilds the machine table and puts the
    // selection's hoop back at its upper-left corner.
    void SetDisplayInfo(CMachineSelecter* selection, COLORREF sewingArea, COLORREF centerLine,
                        COLORREF otherArea, COLORREF originalPosition);
    // 1 Original Position, 2 Center, 3 Upper Left, 0 otherwise.
    int GetReferencePoint() const;
    // The machine list into the combo; false when the list cannot be read.
    bool FillMachineCombo();
    void OnSelchangeMachine();
    // The preview of the chosen model in the preview frame.
    void DrawPreview();
    const QImage& PreviewImage() const { return m_Preview; }

    int m_nReference = 1; // 0 Original Position, 1 Center, 2 Upper Left
    CMachineSelecter* m_pSelection = nullptr;
    COLORREF m_SewingAreaColor = kSewingAreaDefault;
    COLORREF m_OtherAreaColor = kOtherAreaDefault;
    COLORREF m_CenterLineColor = kCenterLineDefault;
    COLORREF m_OriginalPositionColor = kOriginalPositionDefault;
    int m_nMachineIndex = 0;
    std::array<COLORREF, 16> m_CustomColors{};

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void ChooseColour(COLORREF& colour);
    void ExchangeOut();

    QComboBox* m_MachineCombo = nullptr;
    QLabel* m_PreviewFrame = nullptr;
    QRadioButton* m_Radios[3] = {};
    QImage m_Preview;
};
