#pragma once

#include "frame/dialogs/Dialog.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

class CToolTipEdit;
class QCheckBox;
class QComboBox;
class QRadioButton;

// Option Setting (dialog 134): the stitch-length limits, the maximum length, the trace
// pitch and margin, the design's scale, the two machine devices' ports and baud rate,
// the CF card's folder, the S-record option, the language, the autosave interval and
// the DXF unit. The caller fills the members and reads them back after IDOK. Every
// range is shown in its field's tool tip; OK with a value out of range focuses and
// selects that field and stays, and a scale at which a rectangle of the design would
// leave the model range brings message 41509 and stays.
//
// The CF card is one of the mounted removable volumes, shown and stored by its mount
// folder. The port lists keep their six and nine entries, stored as their indices + 1.
class COptionDlg : public CDialog
{
public:
    static constexpr int IDD = 134;
    static constexpr int IDC_LANGUAGE = 1014;
    static constexpr int IDC_MIN_PITCH = 1016;
    static constexpr int IDC_MAX_PITCH = 1017;
    static constexpr int IDC_DEFAULT = 1020;
    static constexpr int IDC_AUTOSAVE = 1021;
    static constexpr int IDC_SCALE = 1022;
    static constexpr int IDC_TRACE_PITCH = 1024;
    static constexpr int IDC_TRACE_MARGIN = 1026;
    static constexpr int IDC_FLOPPY_PORT = 1028;
    static constexpr int IDC_ROM_PORT = 1029;
    static constexpr int IDC_BAUD = 1030;
    static constexpr int IDC_CF_DRIVE = 1031;
    static constexpr int IDC_MAX_LENGTH = 1034;
    static constexpr int IDC_MM = 1045;
    static constexpr int IDC_INCH = 1046;
    static constexpr int IDC_MOT = 1047;
    static constexpr UINT IDS_SCALE_OVERFLOW = 41509;

    // The mount folders of the removable volumes; tests set their own list.
    using VolumeLister = std::function<QStringList()>;
    static void SetVolumeLister(VolumeLister lister);
    static QStringList RemovableVolumes();

    explicit COptionDlg(QWidget* parent = nullptr);
    ~COptionDlg() override;

    int m_nDxfUnit = 0;
    BOOL m_bExportMot = FALSE;
    double m_dCurrentScale = 0.0;
    CRect m_rcSewingArea{0, 0, 0, 0};
    CRect m_rcPattern{0, 0, 0, 0};
    CRect m_rcImage{0, 0, 0, 0};
    int m_nFloppyPort = 1;
    int m_nRomWriterPort = 1;
    int m_nBaudrate = 115200;
    QString m_strCfDrive;
    int m_nAutosave = 5;
    double m_dMaxPitch = 12.7;
    double m_dMinPitch = 0.05;
    double m_dScale = 0.025;
    double m_dTraceMargin = 0.2;
    double m_dTracePitch = 2.0;
    double m_dMaxLength = 12.7;
    double m_dMachineMax = 12.7;
    double m_dMachineMin = 0.05;
    int m_nLanguage = 1;

    // The margin's upper bound for the pitch: half of it, at most 1.0.
    double MarginLimit() const;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void RefreshToolTips();
    void ClampPitchAndLength();
    void ClampMargin();
    void Refuse(CToolTipEdit* edit);
    void Show(CToolTipEdit* edit, const char* format, double value);

    CToolTipEdit* m_editMaxLength = nullptr;
    QComboBox* m_comboLanguage = nullptr;
    QComboBox* m_comboCfDrive = nullptr;
    CToolTipEdit* m_editTracePitch = nullptr;
    CToolTipEdit* m_editTraceMargin = nullptr;
    CToolTipEdit* m_editScale = nullptr;
    CToolTipEdit* m_editMinPitch = nullptr;
    CToolTipEdit* m_editMaxPitch = nullptr;
    CToolTipEdit* m_editAutosave = nullptr;
    QComboBox* m_comboRomPort = nullptr;
    QComboBox* m_comboBaud = nullptr;
    QComboBox* m_comboFloppyPort = nullptr;
    QRadioButton* m_radioMm = nullptr;
    QRadioButton* m_radioInch = nullptr;
    QCheckBox* m_checkMot = nullptr;
};
