#pragma once

#include "frame/dialogs/Dialog.h"
#include "platform/WinTypes.h"

#include <QString>

class CNumericEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;

// Search (dialog 135, Edit > Search...): what the view searches in the sewing data,
// either stitches of a kind ("Stitch", "Feed", or needle points carrying one machine
// function code chosen in the code list) or stitches whose length lies in a range
// ("less than 1mm", or From and To in millimetres, empty for no bound). The dialog only
// collects the choice; after IDOK the opener reads the members.
//
// Opens with "Stitch Length" and "Setting by User" checked, no stitch kind checked, the
// code list (sorted by text, each item's data its code number) disabled and nothing
// chosen. A radio click stores its group's value at once, so writing the members back
// (on "Stitch Type") keeps what the user checked. Choosing a code clears the criteria
// and sets the one code flag (bits 0-12 of the needle point's code flags) or group
// switch of that code; chosen code is the list index, -1 when none.
class CSearchDlg : public CDialog
{
public:
    static constexpr int IDD = 135;
    static constexpr int IDC_BY_STITCH_TYPE = 1029;
    static constexpr int IDC_BY_STITCH_LENGTH = 1030;
    static constexpr int IDC_STITCH = 1031;
    static constexpr int IDC_FEED = 1032;
    static constexpr int IDC_CODE = 1033;
    static constexpr int IDC_CODE_LIST = 1034;
    static constexpr int IDC_LESS_THAN_1MM = 1035;
    static constexpr int IDC_SETTING_BY_USER = 1036;
    static constexpr int IDC_FROM = 1037;
    static constexpr int IDC_TO = 1039;

    explicit CSearchDlg(QWidget* parent = nullptr);
    ~CSearchDlg() override;

    CNumericEdit* m_editTo = nullptr;
    CNumericEdit* m_editFrom = nullptr;
    QComboBox* m_cmbCode = nullptr;
    int m_nLengthMode = 1;  // 0 "less than 1mm", 1 "Setting by User"
    int m_nStitchKind = -1; // 0 "Stitch", 1 "Feed", 2 "Code", -1 none checked
    int m_nSearchBy = 1;    // 0 "Stitch Type", 1 "Stitch Length"
    QString m_strFrom;
    QString m_strTo;
    int m_nCode = -1; // the code list's selected index

    // The criteria of the chosen code.
    DWORD m_dwCodeFlags = 0;
    BOOL m_bDeceleration = FALSE;
    BOOL m_bChangeSpeed = FALSE;
    BOOL m_bPresserFootHeight = FALSE;
    BOOL m_bThreadTension = FALSE;
    BOOL m_bPresserFootHeightUtp = FALSE;
    BOOL m_bSewingSpeed = FALSE;
    BOOL m_bTriggerOn = FALSE;
    BOOL m_bTriggerOff = FALSE;
    BOOL m_bThreadTensionAbsolute = FALSE;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void ClearCriteria();
    void OnByStitchType();
    void OnByStitchLength();
    void OnSelectCode(int index);
    void EnableStitchKinds(bool enable);
    void EnableLengthControls(bool enable);
    // The members into the controls (radios, code list selection, From and To).
    void WriteControls();

    QButtonGroup* m_searchBy = nullptr;
    QButtonGroup* m_stitchKind = nullptr;
    QButtonGroup* m_lengthMode = nullptr;
};

// Show/Hide (dialog 20272, View > Show/Hide...): which kinds of objects the view draws.
// "Sewing Data" stands over Stitches, Feeds, Codes and Connections: it opens checked
// when one of them is, checking or unchecking it sets all four alike, and unchecking
// the last of them unchecks it (checking one of them does not check it). Sewing Area
// has a hidden, disabled box: its value only passes through. After IDOK the members
// hold the boxes.
class CShowHideDlg : public CDialog
{
public:
    static constexpr int IDD = 20272;
    static constexpr int IDC_CODES = 20292;
    static constexpr int IDC_CONNECTIONS = 20278;
    static constexpr int IDC_SEWING_AREA = 20282;
    static constexpr int IDC_IMAGE = 20279;
    static constexpr int IDC_FEEDS = 20284;
    static constexpr int IDC_STITCHES = 20283;
    static constexpr int IDC_OUTLINES = 20267;
    static constexpr int IDC_SEWING_DATA = 20285;
    static constexpr int IDC_START_END = 1053;

    explicit CShowHideDlg(QWidget* parent = nullptr);
    ~CShowHideDlg() override;

    BOOL m_bCodes = FALSE;
    BOOL m_bConnections = FALSE;
    BOOL m_bSewingArea = FALSE;
    BOOL m_bImage = FALSE;
    BOOL m_bFeeds = FALSE;
    BOOL m_bStitches = FALSE;
    BOOL m_bOutlines = FALSE;
    BOOL m_bSewingData = FALSE;
    BOOL m_bStartEnd = FALSE;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnSewingData();
    void OnSewingDataPart();
    void ReadBoxes();
    void WriteBoxes();

    // In the order of the members.
    QCheckBox* m_boxes[9] = {};
};

// Select Data Type (dialog 178): whether the numeric editing of a selected outline
// that has punch points works on its punch points (0) or its sewing data (1). A radio
// click stores its value at once; opens with 0.
class CSelShowDataTypeDlg : public CDialog
{
public:
    static constexpr int IDD = 178;
    static constexpr int IDC_PUNCH_POINTS = 1047;
    static constexpr int IDC_SEWING_DATA = 1048;

    explicit CSelShowDataTypeDlg(QWidget* parent = nullptr);
    ~CSelShowDataTypeDlg() override;

    int m_nChoice = 0;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    QRadioButton* m_radios[2] = {};
};
