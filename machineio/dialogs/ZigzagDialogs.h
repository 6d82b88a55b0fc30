#pragma once

#include "machineio/dialogs/ConversionDialogs.h"
#include "machineio/formats/ZigzagSettings.h"

#include <QString>

#include <array>

class CPreICON;
class CToolTipEdit;
class QComboBox;
class QLineEdit;

// Control ids of the zigzag dialogs (each control's objectName is its id).
inline constexpr int kIdZigzagSewingModeText = 201;
inline constexpr int kIdZigzagStitchLength = 202;
inline constexpr int kIdZigzagWidth = 203;
inline constexpr int kIdZigzagFixedStitches = 204;
inline constexpr int kIdZigzagCondensedPitch = 205;
inline constexpr int kIdZigzagStartTackStitches = 206;
inline constexpr int kIdZigzagStartTackWidth = 207;
inline constexpr int kIdZigzagEndTackStitches = 208;
inline constexpr int kIdZigzagEndTackWidth = 209;
inline constexpr int kIdZigzagInputPreview = 210;
inline constexpr int kIdZigzagSewingModeList = 211;
inline constexpr int kIdZigzagOutputPreview = 212;

// Both previews are 128 x 400 pixels, the drawing origin at their centre, matching
// the drawing rectangle (-64, -200, 64, 200) the callers draw the program into.
inline constexpr int kZigzagPreviewWidth = 128;
inline constexpr int kZigzagPreviewHeight = 400;

// "Pattern Confirmation": the settings of a zigzag program being read, read-only,
// with its preview. "Import" is OK. The caller fills the members and the preview's
// file name and sizes before the run.
class C301NInputDlg : public CConversionDialog
{
public:
    explicit C301NInputDlg(QWidget* parent = nullptr);
    ~C301NInputDlg() override;

    QString m_strSewingMode;
    double m_dStitchLength = 0.0;
    double m_dZigzagWidth = 0.0;
    int m_nFixedStitches = 0;
    double m_dCondensedPitch = 0.0;
    int m_nStartTackStitches = 0;
    double m_dStartTackWidth = 0.0;
    int m_nEndTackStitches = 0;
    double m_dEndTackWidth = 0.0;

    // Sizes the preview to 128 x 400 and shows the values (numbers in their shortest
    // form: 0.5, 5).
    void OnInitDialog() override;
    void OnOK() override;

    CPreICON& Preview() { return *m_preview; }
    QLineEdit* Edit(int id) const;

private:
    CPreICON* m_preview;
    std::array<QLineEdit*, 9> m_edits{}; // ids 201 to 209
};

// "Pattern Parameter Setting ": the settings of a zigzag program about to be
// written, with a preview redrawn at every change. "Export" is OK.
//
// As the user types, a value out of its range is replaced at once by the nearer
// bound and selected: stitch length 0.0 to 5.0, the widths 0.0 to 10.0, condensed
// pitch -5.0 to the stitch length, counts 0 to 99 (lengths compared in tenths,
// truncated). Lowering the stitch length below the condensed pitch lowers the pitch
// with it and its tool tip's upper bound. Leaving an edit rewrites its text in its
// normal form. The working settings follow every change and the preview is redrawn
// from the program file into "drawdata.tmp" of the work folder; a program file that
// cannot be read gives an empty drawing.
class C301NOutputDlg : public CConversionDialog
{
public:
    explicit C301NOutputDlg(QWidget* parent = nullptr);
    ~C301NOutputDlg() override;

    double m_dZigzagWidth = 0.0;
    double m_dStartTackWidth = 0.0;
    double m_dCondensedPitch = 0.0;
    double m_dStitchLength = 0.0;
    double m_dEndTackWidth = 0.0;
    int m_nStartTackStitches = 0;
    int m_nFixedStitches = 0;
    int m_nEndTackStitches = 0;
    int m_nSewingMode = 0;
    QString m_strProgramFile; // the zigzag program the preview redraws from

    // The working settings the preview is drawn with, tenths of a millimetre.
    ZigzagSettings m_settings = kDefaultZigzagSettings;

    void OnInitDialog() override;
    // Reads every edit (an empty one is 0) and the list into the members.
    void OnOK() override;

    CPreICON& Preview() { return *m_preview; }
    CToolTipEdit* Edit(int id) const;
    QComboBox* SewingModeList() const { return m_mode; }

private:
    void OnEditChange(int id);
    void OnEditKillFocus(int id);
    void OnModeChange(int index);
    void SetToolTips();
    void RedrawPreview();
    bool eventFilter(QObject* watched, QEvent* event) override;

    CPreICON* m_preview;
    QComboBox* m_mode;
    std::array<CToolTipEdit*, 8> m_edits{}; // ids 202 to 209
    bool m_bInitialised = false;
};
