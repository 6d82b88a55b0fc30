#pragma once

#include "frame/dialogs/Dialog.h"
#include "model/Outline.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>

#include <optional>
#include <vector>

class CNumericEdit;
class CQV518KView;
class gxListCtrl;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// Input Outline (dialog 172): the points of an outline, or of a run of manual stitches
// or feeds, typed as millimetres (+Y up) into a list, absolute or relative to the
// previous point (RelativeOffset.h; a row whose angle disagrees with its axis gives the
// axis-only offset).
//
// New mode (m_bEditExisting FALSE, opened from a drawing tool): the filled rows go to
// the view's drawing input as clicks; Preview builds the outline into the view's
// drawing template (m_PreviewOnly set), Confirm adds it to the design and starts the
// next one, OK adds it and ends. Too few rows build nothing and add nothing.
// Edit mode (TRUE, the outline of the view's first selection entry): the rows show the
// outline's editable points ("+%.3f" for positive values); Preview moves the points of
// the rows that are filled in the template, OK puts the result into the design (its
// stitches generated again with Generate All, asking first when they were edited by
// hand). A filled row beyond the outline's editable points is refused with a message
// before anything is applied.
//
// Every change of the design takes one undo snapshot; Cancel keeps outlines already
// added with Confirm. The drawing template's own outline (the defaults of new outlines)
// comes back when the dialog ends.
class CInputOutlineDlg : public CDialog
{
public:
    static constexpr int IDD = 172;
    static constexpr int IDC_TYPE = 1000;
    static constexpr int IDC_INFO = 1002;
    static constexpr int IDC_CLOSE = 1003;
    static constexpr int IDC_OPEN = 1004;
    static constexpr int IDC_PREVIEW = 1005;
    static constexpr int IDC_CONFIRM = 1006;
    static constexpr int IDC_LIST = 1007;
    static constexpr int IDC_REF_X = 1009;
    static constexpr int IDC_REF_Y = 1010;
    static constexpr int IDC_REFERENCE = 1014;
    static constexpr int IDC_RELATIVE = 1015;
    static constexpr int IDC_ABSOLUTE = 1016;
    static constexpr int IDC_TYPE_GROUP = 1040;
    // Outline types: the rows of the type combo; -1 manual stitches or feeds, or a plain
    // path in edit mode.
    static constexpr int kTypeStraightLine = 0;
    static constexpr int kTypeSpline = 1;
    static constexpr int kTypeArc = 2;
    static constexpr int kTypeRectangle = 3;
    static constexpr int kTypePolygon = 4;
    static constexpr int kTypeCircle = 5;
    static constexpr int kTypeCenterCircle = 6;
    static constexpr int kTypeEllipse = 7;

    explicit CInputOutlineDlg(QWidget* parent = nullptr);
    ~CInputOutlineDlg() override;

    bool IsRowFilled(int row) const;
    // Deletes every row (re-inserting as many empty ones unless noRows) and every column.
    void ClearList(bool noRows);

    CNumericEdit* m_editRefY = nullptr;
    CNumericEdit* m_editRefX = nullptr;
    QComboBox* m_cmbReference = nullptr;
    QComboBox* m_cmbOutlineType = nullptr;
    gxListCtrl* m_listPoints = nullptr;
    int m_nCoordinateMode = 0;
    QString m_strInfo;
    int m_nCloseMode = 0;
    BOOL m_bEditExisting = FALSE;
    CPoint m_ptReference{0, 0};
    CPoint m_ptRunning{0, 0};
    int m_nOutlineType = 0;
    int m_nReferenceIndex = 0;
    double m_dScale = 0.025;
    CQV518KView* m_pView = nullptr;
    std::vector<UINT> m_arrVertexIndices;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void reject() override;

private:
    void OnOutlineTypeChange();
    void OnReferenceChange();
    void OnCoordinateMode(int mode);
    void OnAbsolute() { OnCoordinateMode(0); }
    void OnRelative() { OnCoordinateMode(1); }
    // False when a row was refused (nothing applied), or the outline's stitches would
    // pass what the design may hold (told once, nothing built).
    bool OnPreview();
    void OnConfirm();
    // Each false when the outline's stitches would pass what the design may hold (told).
    bool BuildPointOutline();
    bool BuildCenterCircle();
    bool BuildEllipse();
    void SetupPointColumns();
    void AddColumn(const QString& header, int width);
    void LoadOutlineForEdit();
    void ReloadAbsolute();
    void ReloadRelative();
    // Rows of the edited outline's points, absolute or as steps from the point before.
    void FillEditRows(bool relative);
    void ApplyEditModeEnables();
    void UpdateRadios();
    void EnableReference(bool enable);
    void ReadReference();
    // The point of a filled row in view units (relative rows advance m_ptRunning).
    CPoint RowPoint(int row, bool first);
    // Edit mode: a filled row without an editable point is refused with a message.
    bool CheckEditRows();
    // Adds the template to the design when it holds enough points.
    void AddPreviewToDocument();
    void ResetTemplatePoints();
    bool IsManualInput() const;
    QString Cell(int row, int column) const;

    QGroupBox* m_groupType = nullptr;
    QRadioButton* m_radioOpen = nullptr;
    QRadioButton* m_radioClose = nullptr;
    QRadioButton* m_radioAbsolute = nullptr;
    QRadioButton* m_radioRelative = nullptr;
    QPlainTextEdit* m_editInfo = nullptr;
    QPushButton* m_buttonConfirm = nullptr;
    COutline m_savedTemplate;
    WORD m_nOutline = 0;
};
