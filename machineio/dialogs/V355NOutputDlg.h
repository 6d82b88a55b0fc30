#pragma once

#include "machineio/dialogs/ConversionDialogs.h"
#include "machineio/formats/PreviewRecords.h"
#include "platform/WinTypes.h"

#include <QString>

#include <array>

class CNumericEdit;
class CPreICON;
class QButtonGroup;
class QPushButton;
class QRadioButton;

// Control ids of the V355N output dialog (each control's objectName is its id).
inline constexpr int kIdNeedlePlate0 = 201;
inline constexpr int kIdNeedlePlate1 = 202;
// The work clamps' buttons, by index 0 to 8.
inline constexpr std::array<int, 9> kIdWorkClamps = {203, 209, 210, 204, 211, 213, 206, 205, 207};
inline constexpr int kIdCutterSize = 208;
inline constexpr int kIdV355NPreview = 212;

inline constexpr int kV355NPreviewWidth = 150;
inline constexpr int kV355NPreviewHeight = 350;

// The frame of a needle plate and work clamp, mm: width 4.0 for plate 0; for plate 1
// 6.0, 5.4 or 4.0 by the clamp's group of three; height 41.0, 33.0, 21.0 (and 16.0
// for clamp 8). An index outside its range leaves the value it would set unchanged.
void SetV355NFrame(int needlePlate, int workClamp, stV355NPreviewParam& param);

// "Output Parameter Setting": the needle plate and work clamp fitted on a V355N
// machine and the cutter size, with a preview of the program in the resulting frame.
// The caller sets the preview parameters (defaults with the saved indices), the two
// indices, the cutter size, the preview's file name and sizes and the stream file
// before the run, and reads the indices and the cutter size after OK.
//
// Every change redraws the preview from the stream into "drawdata.tmp" of the work
// folder and checks its flags: a first-cut error shows 195 only, else feeds between
// stitches 194, else a frame error 192; OK is enabled only while none is set. The
// preview takes a typed cutter size only when it lies on the 0.1 mm grid (size x
// 100, rounded half away from zero, a multiple of 10), keeping the size taken
// before otherwise; while the typed size is off the grid OK stays disabled too, so
// the size handed back is always the size the preview checked.
class V355NOutputDlg : public CConversionDialog
{
public:
    explicit V355NOutputDlg(QWidget* parent = nullptr);
    ~V355NOutputDlg() override;

    int m_nWorkClamp = -1; // -1: no button selected
    int m_nNeedlePlate = -1;
    QString m_strAllPath; // the intermediate stream to preview
    stV355NPreviewParam m_param;
    double m_dCutterSize = 0.0; // mm, as typed
    BYTE m_bError = 0;

    void OnInitDialog() override;
    // Takes the button selections back and closes with OK.
    void OnOK() override;

    // Accepts a cutter size into the preview parameters (the grid rule above).
    void AcceptCutterSize(double size);
    // Whether the typed cutter size is the one the preview holds.
    bool IsCutterSizeOnGrid() const { return m_bCutterOnGrid; }

    CPreICON& Preview() { return *m_preview; }
    CNumericEdit* CutterEdit() const { return m_cutter; }
    QRadioButton* NeedlePlateButton(int index) const;
    QRadioButton* WorkClampButton(int index) const;
    QPushButton* OkButton() const { return m_ok; }

private:
    void OnSelectionChange();
    void OnCutterChange();
    void Redraw();
    void CheckFlags();

    CNumericEdit* m_cutter;
    CPreICON* m_preview;
    QButtonGroup* m_plates;
    QButtonGroup* m_clamps;
    QPushButton* m_ok;
    bool m_bCutterOnGrid = true;
    bool m_bConnected = false;
};
