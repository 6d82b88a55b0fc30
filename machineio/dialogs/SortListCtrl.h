#pragma once

#include "platform/WinTypes.h"

#include <QHeaderView>
#include <QStringList>
#include <QTreeWidget>

#include <cstdint>
#include <span>
#include <vector>

// The sortable report list of the library's dialogs: it keeps its own copy of every
// cell's text beside the widget, sorts by a clicked column as numbers, day-month-year
// dates or text, shows the sort column's arrow in its heading, and keeps its column
// widths in the profile section "ListCtrls".

// --- the comparison, on the two texts of the sort column ---
// Empty, or decimal digits only.
bool IsDigitsOnly(const QString& text);
// Exactly "dd/mm/yyyy": ten characters, digits but for "/" at 2 and 5.
bool IsDayMonthYear(const QString& text);
// Year, then month, then day: -1, 0 or 1.
int CompareDayMonthYear(const QString& a, const QString& b);
// -1, 0 or 1 by the texts' integer values as the C library reads them (leading blanks
// and a sign, digits up to the first other character, none giving 0).
int CompareAsIntegers(const QString& a, const QString& b);
int TextToInt(const QString& text);
// The list's answer for one pair of rows (-1, 0 or 1; negative puts the first row
// first). Descending swaps the texts first; then the kind comes from the first text
// alone: digits only compares numbers, a day-month-year text dates, anything else the
// locale's case-sensitive text order. Judging by one side only, it is no strict weak
// order ("12" and "abc" each come after the other), so the list never hands it to
// std::sort: MergeSortOrder below keeps each pair's answer and stays in bounds.
int CompareSortTexts(QString t1, QString t2, bool ascending);
// A stable merge sort of the indices 0..count-1: in each merge the right run's row goes
// first only when compare(left row, right row) is positive. Any answers give a
// permutation, in n log n comparisons.
template <typename Compare> std::vector<int> MergeSortOrder(int count, Compare compare)
{
    std::vector<int> order(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::vector<int> merged(order.size());
    for (std::size_t width = 1; width < order.size(); width *= 2) {
        for (std::size_t lo = 0; lo < order.size(); lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, order.size());
            const std::size_t hi = std::min(lo + 2 * width, order.size());
            std::size_t l = lo, r = mid, out = lo;
            while (l < mid && r < hi)
                merged[out++] = compare(order[l], order[r]) > 0 ? order[r++] : order[l++];
            while (l < mid)
                merged[out++] = order[l++];
            while (r < hi)
                merged[out++] = order[r++];
        }
        order.swap(merged);
    }
    return order;
}

// The heading bar: draws an arrow in the sort column's heading.
class CSortHeaderCtrl : public QHeaderView
{
public:
    explicit CSortHeaderCtrl(QWidget* parent = nullptr);

    // Stores both and repaints.
    void SetSortArrow(int column, bool ascending);
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsAscending() const { return m_bAscending; }

    // The widths as stored: the column count, then each width, 32-bit little-endian.
    std::vector<std::uint8_t> SaveWidths() const;
    // Applies stored widths only when their count is the current column count; false
    // (and nothing changed) otherwise, or when the bytes are cut short.
    bool LoadWidths(std::span<const std::uint8_t> bytes);

    // Where a heading's text goes: with d a quarter of the height, the sort column
    // gives 3d on the right to its arrow, and every heading d on each side; a pressed
    // heading moves by (1, 2).
    static QRect TextRect(const QRect& item, bool sortColumn, bool pressed);
    // The arrow's two strokes, highlight then shadow, as polylines.
    static std::vector<std::vector<QPoint>> ArrowStrokes(const QRect& item, bool ascending);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    // A heading asks for room for its whole text beside the arrow, whichever column is
    // sorted: sorting by a column never cuts its title short.
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    int m_nSortColumn = -1;
    bool m_bAscending = true;
};

class CSortListCtrl : public QTreeWidget
{
public:
    explicit CSortListCtrl(QWidget* parent = nullptr);
    ~CSortListCtrl() override;

    CSortHeaderCtrl& Header() { return *m_header; }
    int GetColumnCount() const { return m_nColumnCount; }

    // "name,width;name,width": one left-aligned column per definition (a width that is
    // no number gives 0). True also for a text without a comma, which adds nothing.
    bool AddColumnsFromText(const QString& text);
    bool AddColumnsFromResource(UINT id);

    // One text per column (missing ones empty, extra ones dropped); the new row's index.
    int AppendRow(const QStringList& texts);
    bool SetCellText(int row, int column, const QString& text);
    bool SetRowData(int row, DWORD value);
    DWORD GetRowData(int row) const;
    QStringList GetRowTexts(int row) const;
    void RemoveRow(int row);
    void RemoveAllRows();
    int RowCount() const { return static_cast<int>(m_rows.size()); }

    void SortByColumn(int column, bool ascending);
    // A heading click: the sort column again flips the direction, another column sorts
    // ascending.
    void OnColumnClick(int column);
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsAscending() const { return m_bAscending; }

    // The widths in the profile, section "ListCtrls", value named by the control id.
    void SaveColumnWidths(int controlId) const;
    void LoadColumnWidths(int controlId);

private:
    struct RowRecord
    {
        QStringList texts;
        DWORD data = 0;
    };

    CSortHeaderCtrl* m_header;
    int m_nColumnCount = 0;
    int m_nSortColumn = -1;
    bool m_bAscending = true;
    std::vector<RowRecord> m_rows; // in the order shown
};
