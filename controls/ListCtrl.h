#pragma once

#include "controls/NumericEdit.h"
#include "platform/WinTypes.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTableWidget>

class gxListCtrl;

// The in-place editor of one gxListCtrl cell: a numeric field (two decimals, the minus
// sign as the list allows) laid over the cell, ended by losing the focus, which stores
// its text through the list (unless Escape cancelled it) and deletes it.
//
// Keys, spreadsheet-like: Tab and Shift+Tab go to the next and the previous cell
// (wrapping over rows, nothing before the first cell), Enter stores the text and opens
// column 0 of the next row, Left and Right go to the neighbouring cell (wrapping over
// rows), Up and Down to the cell above and below, Control+Home and Control+End to the
// first and the last row, Page Up and Page Down a page of rows (stopping at the first
// and the last row), Escape ends the edit keeping the old text. A move beyond the last
// row opens nothing and this editor stays open. Enter, Escape and Tab never reach the
// dialog, so they neither close it nor move its focus. Other keys go through the
// numeric controls' filter.
class gxEditCell : public CNumericEdit
{
public:
    gxEditCell(gxListCtrl* list, int item, int subItem, QString initText);
    ~gxEditCell() override;

    // Hands the text to the list as an ended edit (none after Escape).
    void SetListText();

    gxListCtrl* m_pListCtrl;
    int m_nItem;
    int m_nSubItem;
    int m_nColumns;
    int m_nItems;
    QString m_strInitText;
    BOOL m_bEscape = FALSE;

protected:
    bool PreTranslateMessage(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class gxListCtrl;
    // Opens the editor of another cell of the list (nothing when it has none there).
    void MoveTo(int row, int column);
    void OnTab(bool back);
    void WidenToText();
    // Ends the edit once: stores (unless cancelled or silent), hides, deletes later.
    void End(bool notify);

    bool m_bEnded = false;
};

// A report list whose cells are edited in place, one numeric cell at a time (gxEditCell):
// a left click on a cell signals CellClicked, then (with label editing on) opens the
// editor there. The list keeps texts only; its owner gives them meaning.
//
// An ended edit is taken when its text is not empty and its column lies below
// m_nEditColumnLimit (the first clear-only column), or when it is empty and its column
// lies at or after it: so a list can let some columns be typed into and others only be
// emptied. A taken text is set into the cell and CellChanged signalled; any other text
// (a cancelled edit included) leaves the cell as it was and signals nothing.
class gxListCtrl : public QTableWidget
{
    Q_OBJECT

public:
    explicit gxListCtrl(QWidget* parent = nullptr);
    ~gxListCtrl() override;

    // The editor over a cell, or null when the column lies outside the header or is
    // narrower than 6 pixels, or the row is not a row of the list. A column scrolled
    // partly out of sight is scrolled so that it starts at the left border.
    gxEditCell* EditSubLabel(int row, int column);
    // The row under a point of the viewport, or -1; *column (when given) the column,
    // a pixel on the border between two columns counting for the left one.
    int HitTestEx(QPoint point, int* column) const;
    // A row of empty cells at after + 1.
    void InsertEmptyRow(int after);
    // The text of a cell, empty for a cell never written.
    QString GetItemText(int row, int column) const;
    void SetItemText(int row, int column, const QString& text);
    // Whether a click opens the cell editor (label editing).
    void SetEditLabels(bool on) { m_bEditLabels = on; }
    // The open editor, or null.
    gxEditCell* GetEditCell() const { return m_editor.data(); }
    // Ends an open edit without storing its text (the owner closing).
    void DiscardEdit();
    // Rows per page of the viewport (at least 1).
    int GetCountPerPage() const;

    int m_nColumns = 0;
    int m_nEditColumnLimit = 10;
    BOOL m_bAllowMinus = TRUE;

signals:
    void CellChanged(int row, int column);
    void CellClicked(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class gxEditCell;
    // The end of an edit: text is null after Escape.
    void OnEndLabelEdit(int row, int column, const QString* text);
    void TakeFocusForScroll();

    QPointer<gxEditCell> m_editor;
    bool m_bEditLabels = true;
    bool m_bClosing = false;
};
