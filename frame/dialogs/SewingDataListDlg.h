#pragma once

#include "frame/dialogs/Dialog.h"
#include "model/NeedlePoint.h"
#include "model/Outline.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CQV518KView;
class gxListCtrl;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Sewing Data List (dialog 132): the needle points of the outline named by the view's
// first selection entry, one row each in sewing order, with the position in
// millimetres (+Y up) and the point's function codes as texts. Positions are typed
// over, absolute or relative to the previous point; codes are removed by emptying
// their cells (columns 3 on are clear-only). Preview shows the typed positions in the
// view's drawing template (m_PreviewOnly); OK writes them into the document's outline
// with one undo snapshot; Cancel leaves the document as it was. The drawing template
// gets its own outline back when the dialog ends.
//
// Rows keep their exact model positions unless their X or Y text was changed: a two-
// decimal text cannot hold every position (odd model units, scales of 0.01 and below),
// so an X or Y reads back from its text only when the user typed into it. In relative mode
// a typed row moves that point and, since each later point keeps its difference from
// the one before, every later point by the same amount. A position that would leave
// the model range (-32768..32767) is refused: the dialog stays open with that cell's
// editor open. OK that changes nothing takes no snapshot and leaves the document
// unmodified.
class CDispSewingDataDlg : public CDialog
{
public:
    static constexpr int IDD = 132;
    static constexpr int IDC_LIST = 1001;
    static constexpr int IDC_PREVIEW = 1005;
    static constexpr int IDC_REF_X = 1009;
    static constexpr int IDC_REF_Y = 1010;
    static constexpr int IDC_ABSOLUTE = 1046;
    static constexpr int IDC_RELATIVE = 1047;
    // Columns: number, X, Y, then the code texts (the fifth and later share the last).
    static constexpr int kColumnX = 1;
    static constexpr int kColumnY = 2;
    static constexpr int kFirstCodeColumn = 3;
    static constexpr int kLastCodeColumn = 7;

    explicit CDispSewingDataDlg(QWidget* parent = nullptr);
    ~CDispSewingDataDlg() override;

    // The code texts of a point for columns 3 to 7: the first four one each, the fifth
    // and every later one in c5, joined by " | ".
    static void FormatCodeColumns(CNeedlePoint point, QString* c1, QString* c2, QString* c3, QString* c4,
                                  QString* c5);
    // Removes from point each code whose cell in the row was emptied; true when one was.
    bool ReadBackCodes(CNeedlePoint& point, int row) const;

    gxListCtrl* m_List = nullptr;
    QString m_strRefX;
    QString m_strRefY;
    int m_nCoordMode = 1;
    CQV518KView* m_pView = nullptr;
    double m_dScale = 0.025;
    CPoint m_ptRef{0, 0};
    int m_nCurRow = -1;
    int m_nPrevRow = -1;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void reject() override;

private:
    void FillList();
    // Widens each column to its heading and to the widest text its rows show (never
    // below its usual width), and the list and the dialog to the columns, OK and Cancel
    // staying at the list's right end: no code name is cut, in any language.
    void FitListColumns(const std::array<int, 8>& widestTexts);
    void OnAbsoluteCoordinate();
    void OnRelativeCoordinate();
    void SetCoordMode(int mode);
    void OnPreview();
    void OnCellEdited(int row, int column);
    void OnCellClicked(int row);
    // The model positions the rows stand for, or nothing (the offending cell's editor
    // opened) when one leaves the model range.
    std::optional<std::vector<CPoint>> ReadPositions();
    void SetMark(int row, int value);
    void ClearMarks();
    void UpdateReferenceTexts();
    // The needle points the rows were filled from: the document's outline, or the work
    // copy once previewed.
    const CNeedlePointArray& ListedPoints() const;

    // The usual left edges of OK and Cancel, by id: a wider list moves them right.
    QHash<int, int> m_okCancelX;
    QLineEdit* m_editRefX = nullptr;
    QLineEdit* m_editRefY = nullptr;
    QRadioButton* m_radioAbsolute = nullptr;
    QRadioButton* m_radioRelative = nullptr;
    QPushButton* m_buttonPreview = nullptr;
    // Per row, the X (1) and Y (2) cells typed into since the rows were filled or last
    // previewed: only those read back from their texts.
    std::vector<std::uint8_t> m_edited;
    WORD m_nOutline = 0;
    // The work copy in the drawing template exists (made by Preview).
    bool m_bPreviewed = false;
    // The view's drawing template as it was before it became the work copy: it holds the
    // defaults of new outlines and comes back when the dialog ends.
    COutline m_savedTemplate;
};
