#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

class CColourPickerCB;
class COutline;
class CQV518KView;
class CToolTipEdit;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The three pages of the Property window. Each holds its values, -1 (-1.0 for lengths)
// where a value is not shown: it differs between the selected outlines or does not
// apply. A value not shown leaves a blank control, and Apply leaves that value of every
// outline as it is. Take reads the controls into the values (an empty edit leaves its
// value), Fill writes the values into the controls.

// "Attribute" (104): colour, connection, stitch type and the tacks at both ends.
class CPageAttribute : public QWidget
{
public:
    explicit CPageAttribute(QWidget* parent = nullptr);
    void ClearValues();
    void Take();
    void Fill();
    void EnableControls(bool enable);

    // Colour index 0..15, connection index (connection - 1), tack methods 0..3, tack
    // stitch indices (count - 1), stitch type 0 Running, 1 Border.
    int m_nColour = -1;
    int m_nConnection = -1;
    int m_nStartMethod = -1;
    int m_nEndMethod = -1;
    int m_nEndStitch = -1;
    int m_nStartStitch = -1;
    int m_nStitchType = -1;

    CColourPickerCB* m_cbColour = nullptr; // 1072
    QComboBox* m_cbConnection = nullptr;   // 1015
    QComboBox* m_cbStartMethod = nullptr;  // 1044
    QComboBox* m_cbStartStitch = nullptr;  // 1045
    QComboBox* m_cbEndMethod = nullptr;    // 1046
    QComboBox* m_cbEndStitch = nullptr;    // 1047
    QRadioButton* m_rbRunning = nullptr;   // 1043
    QRadioButton* m_rbBorder = nullptr;    // 1070
};

// "Running" (105): pitch (mm), division, vertex angle (degrees).
class CPageRunningAttribute : public QWidget
{
public:
    explicit CPageRunningAttribute(QWidget* parent = nullptr);
    void ClearValues();
    void Take();
    void Fill();
    void EnableControls(bool enable);

    double m_dPitch = -1.0;
    short m_nVertexAngle = -1;
    int m_nDivision = -1;

    CToolTipEdit* m_editVertexAngle = nullptr; // 1066
    CToolTipEdit* m_editPitch = nullptr;       // 1064
    QComboBox* m_cbDivision = nullptr;         // 1009
};

// "Border" (107): widths (mm), zigzag pitch (mm), zigzag point, compensation (degrees),
// Balanced Width (1 checked, 0 unchecked, 2 indeterminate) and the zigzag shape.
class CPageBorderAttribute : public QWidget
{
public:
    explicit CPageBorderAttribute(QWidget* parent = nullptr);
    void ClearValues();
    void Take();
    // The Width edit is filled only with Balanced Width checked, Left and Right only
    // unchecked; otherwise they are emptied.
    void Fill();
    void EnableControls(bool enable);

    double m_dWidth = -1.0;
    double m_dRightWidth = -1.0;
    double m_dLeftWidth = -1.0;
    double m_dZigzagPitch = -1.0;
    short m_nZigzagPoint = -1;
    short m_nCompensation = -1;
    int m_nBalanced = -1;
    int m_nZigzagShape = -1;

    CToolTipEdit* m_editZigzagPoint = nullptr;  // 1048
    CToolTipEdit* m_editZigzagPitch = nullptr;  // 1056
    CToolTipEdit* m_editWidth = nullptr;        // 1040
    CToolTipEdit* m_editRightWidth = nullptr;   // 1058
    CToolTipEdit* m_editLeftWidth = nullptr;    // 1060
    CToolTipEdit* m_editCompensation = nullptr; // 1049
    QCheckBox* m_checkBalanced = nullptr;       // 1027
    QComboBox* m_cbZigzagShape = nullptr;       // 1050
};

// The Property tool window (173, "Property"): the sewing properties of the selected
// outlines or, with nothing selected, of the outline the drawing tools make next, on
// three tabs, with "Apply", "Default" and "Close".
//
// A refresh (UpdateProperty) shows the values common to the selected outlines; a
// selection holding anything but outlines shows every control blank and disabled; a
// stitch-only outline allows only Color and Connection. Apply checks the values (a
// value out of range is refused by selecting its tab and its text, no message: the
// field's tip tells the range), writes the shown values into every selected outline and
// the drawing template, regenerates the stitches when a value that needs them changed
// (Generate All on), and takes one undo snapshot. With nothing selected Apply sets only
// the drawing template: a shape or stitch run drawn so far and complete is committed
// first with the properties it was drawn with, and drawing goes on from its end.
class CTabPropertyDlg : public QDialog
{
public:
    static constexpr int IDC_TAB = 1040;
    static constexpr int IDC_DEFAULT = 1020;

    // tab: the page to show first (the one shown when the window last closed).
    CTabPropertyDlg(QWidget* parent, int tab);
    ~CTabPropertyDlg() override;

    void SetView(CQV518KView* view) { m_pView = view; }
    CQV518KView* View() const { return m_pView; }
    // Refreshes every page from the view's selection or drawing template.
    void UpdateProperty();
    int CurrentTab() const;

    CPageAttribute* Attribute() const { return m_Attribute; }
    CPageRunningAttribute* Running() const { return m_Running; }
    CPageBorderAttribute* Border() const { return m_Border; }
    QTabWidget* Tabs() const { return m_Tabs; }
    QPushButton* ApplyButton() const { return m_btnApply; }
    QPushButton* DefaultButton() const { return m_btnDefault; }
    // Set while a value that needs new stitches changed since the last refresh.
    bool IsChanged() const { return m_bChanged; }
    bool IsNoSelection() const { return m_bNoSelection; }
    bool IsStitchOnly() const { return m_bStitchOnly; }

    // Apply (the button, or Enter while it is enabled).
    void OnOK();
    void OnDefault();

protected:
    void closeEvent(QCloseEvent* event) override;
    void accept() override;
    void reject() override;

private:
    void LoadFromDrawOutline();
    void LoadFromSelection();
    bool ValidateInput();
    void ApplyProperty();
    void ApplyToOutline(COutline& outline) const;
    void UpdateRangeTips();
    void BalanceWidths();
    void FillAll();
    void TakeAll();
    void EnableApply(bool changed);
    void OnPageShown(int index);
    void OnStitchTypeClicked(int type);
    void OnTackMethod(bool start);
    void OnDivision();
    void OnBalanced();
    void ConnectPageSignals();

    QPointer<CQV518KView> m_pView;
    CPageAttribute* m_Attribute = nullptr;
    CPageRunningAttribute* m_Running = nullptr;
    CPageBorderAttribute* m_Border = nullptr;
    bool m_bCreated = false;
    bool m_bNoSelection = true;
    bool m_bStitchOnly = false;
    bool m_bChanged = false;
    // Set while the controls are filled from the values: their change signals are no
    // user's edits.
    bool m_bFilling = false;
    QTabWidget* m_Tabs = nullptr;
    QPushButton* m_btnApply = nullptr;
    QPushButton* m_btnDefault = nullptr;
};
