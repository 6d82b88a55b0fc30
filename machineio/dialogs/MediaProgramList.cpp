/*
 * Keeps one table of programs and shows it through two stacked views, a report tree and an icon
 * view, that share one item model and one selection model, so a row chosen in one is chosen in the
 * other. InsertRow places rows by their text and returns the row number that the text and picture
 * calls then take. Pictures are indexes into the preview image list handed to the constructor. A
 * press or double click in either view ends in the same two members.
 */
#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/ListColumns.h"
#include "machineio/dialogs/PreviewIcon.h"

#include "machineio/formats/StitchPreview.h"

#include <QHeaderView>
#include <QListView>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// The picture's index is stored on the column 0 item beside its icon, so Picture can read back the
// number.
constexpr int kPictureRole = Qt::UserRole + 1;

} // namespace

CMediaProgramList::CMediaProgramList(CPreviewImageList& list, QWidget* parent)
    : QStackedWidget(parent), m_images(list), m_model(new QStandardItemModel(0, 5, this)),
      m_report(new QTreeView(this)), m_icons(new QListView(this))
{
    m_report->setModel(m_model);
    m_report->setRootIsDecorated(false);
    m_report->setUniformRowHeights(true);
    m_report->setSelectionMode(QAbstractItemView::SingleSelection);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->setIconSize(QSize(16, 16));
    m_icons->setModel(m_model);
    // Has to follow both setModel calls, because setModel gives a view a new selection model of
    // its own.
    m_icons->setSelectionModel(m_report->selectionModel());
    // The icon view shows one column only; its click selects the whole row, as the
    // report's does, since the selected program is the row with all its columns.
    m_icons->setSelectionMode(QAbstractItemView::SingleSelection);
    m_icons->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_icons->setViewMode(QListView::IconMode);
    m_icons->setIconSize(QSize(kStitchPreviewSize, kStitchPreviewSize));
    m_icons->setGridSize(QSize(150, 150));
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setMovement(QListView::Static);
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addWidget(m_report);
    addWidget(m_icons);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_icons)}) {
        connect(view, &QAbstractItemView::pressed, this, &CMediaProgramList::Clicked);
        connect(view, &QAbstractItemView::doubleClicked, this, &CMediaProgramList::DoubleClicked);
    }
}

void CMediaProgramList::SetColumns(const QStringList& titles, const QList<int>& widths)
{
    m_model->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < widths.size(); ++i)
        m_report->setColumnWidth(i, widths[i]);
    FitColumnsToTexts(*m_report);
}

void CMediaProgramList::ReserveColumnsFor(const QList<QStringList>& rows)
{
    // Measured as the view measures its cells: the rows are listed, fitted and taken out.
    const int first = m_model->rowCount();
    for (const QStringList& texts : rows) {
        QList<QStandardItem*> items;
        for (int c = 0; c < m_model->columnCount(); ++c)
            items.append(new QStandardItem(texts.value(c)));
        m_model->appendRow(items);
        // The icon takes up width in column 0, so the sample rows need one to be measured like
        // real rows.
        SetPicture(m_model->rowCount() - 1, 0);
    }
    FitColumnsToTexts(*m_report);
    // The samples were appended, so existing rows keep their numbers: with 3 rows and 2 samples,
    // rows 3 and 4 go again.
    m_model->removeRows(first, m_model->rowCount() - first);
}

// Equal texts go behind those already listed: "03" into "01", "03", "05" moves lo to 2, then hi to
// 2, and becomes row 2. The comparison is by character, so "10" sorts before "9". Row numbers from
// the insertion point on shift by one.
int CMediaProgramList::InsertRow(const QString& programText)
{
    // Binary search for the first row whose text sorts after the new one.
    int lo = 0, hi = m_model->rowCount();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(Text(mid, 0), programText) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    QList<QStandardItem*> items;
    // Every cell gets an item, even an empty one, since SetText ignores a cell without one.
    for (int c = 0; c < 5; ++c)
        items.append(new QStandardItem(c == 0 ? programText : QString()));
    m_model->insertRow(lo, items);
    SetPicture(lo, 0);
    return lo;
}

void CMediaProgramList::DeleteAllRows()
{
    // Unlike the model's clear(), this keeps the column titles.
    m_model->removeRows(0, m_model->rowCount());
}

void CMediaProgramList::DeleteRow(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        m_model->removeRow(row);
}

int CMediaProgramList::RowCount() const
{
    return m_model->rowCount();
}

QString CMediaProgramList::Text(int row, int column) const
{
    const QStandardItem* item = m_model->item(row, column);
    return item ? item->text() : QString();
}

void CMediaProgramList::SetText(int row, int column, const QString& text)
{
    if (QStandardItem* item = m_model->item(row, column)) {
        item->setText(text);
        FitColumnToCell(*m_report, item->index());
    }
}

void CMediaProgramList::SetPicture(int row, int index)
{
    QStandardItem* item = m_model->item(row, 0);
    // A bad row or index changes nothing, so the stored index and the icon stay in step.
    if (!item || index < 0 || index >= m_images.GetImageCount())
        return;
    item->setData(index, kPictureRole);
    item->setIcon(PreviewIcon(m_images.GetImage(index)));
}

int CMediaProgramList::Picture(int row) const
{
    const QStandardItem* item = m_model->item(row, 0);
    // An item with no stored index gives 0, the same as picture 0; -1 means there is no such row.
    return item ? item->data(kPictureRole).toInt() : -1;
}

int CMediaProgramList::SelectedRow() const
{
    // selectedRows counts only rows selected across all columns, which is why both views select
    // whole rows.
    const QModelIndexList rows = m_report->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CMediaProgramList::SelectRow(int row)
{
    QItemSelectionModel* selection = m_report->selectionModel();
    // Any row out of range, such as -1, means no selection.
    if (row < 0 || row >= m_model->rowCount()) {
        selection->clearSelection();
        return;
    }
    // The Rows flag extends the selection from column 0 to the full row, as SelectedRow needs.
    selection->setCurrentIndex(m_model->index(row, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CMediaProgramList::SetReportView(bool report)
{
    setCurrentWidget(report ? static_cast<QWidget*>(m_report) : static_cast<QWidget*>(m_icons));
}

bool CMediaProgramList::IsReportView() const
{
    return currentWidget() == m_report;
}
