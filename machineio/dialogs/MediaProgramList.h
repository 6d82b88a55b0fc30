#pragma once

#include <QStackedWidget>
#include <QString>

class CPreviewImageList;
class QListView;
class QStandardItemModel;
class QTreeView;

// The program list of the media dialogs: one row per program, five columns (program,
// end code, stitch count, size, comment), shown either as a report (REP) or as large
// preview icons (ONE, ALL). Both views share one model and one selection, so switching
// keeps the rows, their pictures and the selected row. Rows stay sorted ascending by
// their program text (as text: "00" before "01", "100" between "10" and "11").
class CMediaProgramList : public QStackedWidget
{
    Q_OBJECT
public:
    // The pictures come from list, whose picture 0 is the blank preview.
    CMediaProgramList(CPreviewImageList& list, QWidget* parent = nullptr);

    void SetColumns(const QStringList& titles, const QList<int>& widths);
    // Widens the columns to hold the cells of these rows (each a picture and its texts
    // by column) before any row is listed, so listing the widest cells a program can
    // show later asks its window for no more room.
    void ReserveColumnsFor(const QList<QStringList>& rows);

    // Inserts a row with only its program text at its sorted place; its index.
    int InsertRow(const QString& programText);
    void DeleteAllRows();
    void DeleteRow(int row);
    int RowCount() const;

    QString Text(int row, int column) const;
    void SetText(int row, int column, const QString& text);
    // Shows picture index of the image list (0: blank).
    void SetPicture(int row, int index);
    int Picture(int row) const;

    // The selected row, -1 for none.
    int SelectedRow() const;
    void SelectRow(int row);

    void SetReportView(bool report);
    bool IsReportView() const;

signals:
    // A click (also one that leaves no row selected) and a double click in either view.
    void Clicked();
    void DoubleClicked();

private:
    CPreviewImageList& m_images;
    QStandardItemModel* m_model;
    QTreeView* m_report;
    QListView* m_icons;
};
