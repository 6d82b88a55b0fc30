/*
 * Keeps a ROM image's program list in one row store, m_rows, shown through a stacked pair of
 * widgets, a report table and an icon grid, and drives the write dialog's commands on that list.
 * Row n of the store is item n of both widgets, so insertions and removals touch all three
 * together and RefreshRow copies stored values outward. The dialog handlers fill the list from the
 * image, read a program's details one row at a time, and refill everything after a deletion.
 * Drawing all programs is spread over repeated DrawNextOfAll steps, with controls locked between
 * OnAll and EndDrawingAll.
 */
#include "machineio/dialogs/ListColumns.h"
#include "machineio/dialogs/PreviewIcon.h"
#include "machineio/dialogs/RomImageLinks.h"
#include "machineio/dialogs/WriteToRomDlg.h"

#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/RomBookkeeping.h"
#include "platform/MessageBox.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPixmap>
#include <QTreeWidget>

namespace {

// Despite its name, this role holds the row's picture index on the icon item, as RefreshRow writes
// it, not the row number.
constexpr int kRowRole = Qt::UserRole + 1;

} // namespace

CRomDataListCtrl::CRomDataListCtrl(QWidget* parent)
    : QStackedWidget(parent), m_report(new QTreeWidget(this)), m_icons(new QListWidget(this))
{
    m_report->setColumnCount(kColumns);
    m_report->setHeaderLabels({LoadImportExportString(kStrProgram), LoadImportExportString(kStrEndCodeColumn),
                               LoadImportExportString(kStrStitchCountColumn),
                               LoadImportExportString(kStrMaskSizeColumn)});
    const int widths[kColumns] = {80, 80, 120, 250};
    for (int c = 0; c < kColumns; ++c)
        m_report->setColumnWidth(c, widths[c]);
    FitColumnsToTexts(*m_report);
    m_report->setRootIsDecorated(false);
    m_report->setSelectionMode(QAbstractItemView::SingleSelection);
    m_report->setIconSize(QSize(16, 16));
    m_icons->setViewMode(QListView::IconMode);
    m_icons->setIconSize(QSize(128, 128));
    m_icons->setGridSize(QSize(150, 150));
    m_icons->setMovement(QListView::Static);
    m_icons->setSelectionMode(QAbstractItemView::SingleSelection);
    // The order of these two calls fixes the page numbers SetIconView uses: 0 is the report, 1 the
    // icons.
    addWidget(m_report);
    addWidget(m_icons);
    const auto clicked = [this] {
        if (onClick)
            onClick();
    };
    connect(m_report, &QTreeWidget::itemClicked, this, clicked);
    connect(m_icons, &QListWidget::itemClicked, this, clicked);
}

// Out-of-range positions are clamped rather than refused: with 3 rows, -1 inserts at 0 and 9
// appends at 3. The position really used is returned, so callers should take that one for later
// calls.
int CRomDataListCtrl::InsertRow(int position, const QString& label)
{
    position = std::clamp(position, 0, RowCount());
    Row row;
    row.texts[0] = label;
    m_rows.insert(m_rows.begin() + position, row);
    // Both widgets need their item before RefreshRow runs, because it looks the items up by row
    // and writes through the pointers unchecked.
    m_report->insertTopLevelItem(position, new QTreeWidgetItem);
    m_icons->insertItem(position, new QListWidgetItem);
    RefreshRow(position);
    return position;
}

void CRomDataListCtrl::SetCellText(int row, int column, const QString& text)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= kColumns)
        return;
    m_rows[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(column)] = text;
    RefreshRow(row);
}

QString CRomDataListCtrl::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= kColumns)
        return {};
    return m_rows[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(column)];
}

// The index is stored even when the image list holds no such picture; RefreshRow decides whether
// there is something to draw.
void CRomDataListCtrl::SetPicture(int row, int picture)
{
    if (row < 0 || row >= RowCount())
        return;
    m_rows[static_cast<std::size_t>(row)].picture = picture;
    RefreshRow(row);
}

int CRomDataListCtrl::Picture(int row) const
{
    return row < 0 || row >= RowCount() ? -1 : m_rows[static_cast<std::size_t>(row)].picture;
}

// Expects a valid row and existing items in both widgets; the public setters check the range
// before calling it.
void CRomDataListCtrl::RefreshRow(int row)
{
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    QTreeWidgetItem* item = m_report->topLevelItem(row);
    for (int c = 0; c < kColumns; ++c) {
        item->setText(c, r.texts[static_cast<std::size_t>(c)]);
        FitColumnToCell(*m_report, m_report->model()->index(row, c));
    }
    QListWidgetItem* icon = m_icons->item(row);
    icon->setText(r.texts[0]);
    // An index outside the image list leaves the item's present icon in place instead of clearing
    // it.
    if (m_images && r.picture >= 0 && r.picture < m_images->GetImageCount())
        icon->setIcon(PreviewIcon(m_images->GetImage(r.picture)));
    icon->setData(kRowRole, r.picture);
}

void CRomDataListCtrl::RemoveAllRows()
{
    m_rows.clear();
    m_report->clear();
    m_icons->clear();
}

void CRomDataListCtrl::SetIconView(bool icons)
{
    setCurrentIndex(icons ? 1 : 0);
}

// Only the visible view is asked, since a click changes the selection in that view alone. The two
// can differ until SelectRow sets both; -1 means nothing is selected.
int CRomDataListCtrl::SelectedRow() const
{
    if (IsIconView()) {
        const QList<QListWidgetItem*> items = m_icons->selectedItems();
        return items.isEmpty() ? -1 : m_icons->row(items.first());
    }
    const QList<QTreeWidgetItem*> items = m_report->selectedItems();
    return items.isEmpty() ? -1 : m_report->indexOfTopLevelItem(items.first());
}

// Clearing comes before the range check, so a call with -1 serves to deselect in both views.
void CRomDataListCtrl::SelectRow(int row)
{
    m_report->clearSelection();
    m_icons->clearSelection();
    if (row < 0 || row >= RowCount())
        return;
    m_report->topLevelItem(row)->setSelected(true);
    m_icons->item(row)->setSelected(true);
}

// --- the dialog's ROM data group ---

void CWriteToROMDlg::FillRomDataList()
{
    const short count =
        m_strRomFileName.isEmpty() ? short{0} : GetRomDataCount(m_common, ImagePathOf(m_strRomFileName));
    RestoreLoadedParams();
    m_nDataCount = static_cast<unsigned>(count);
    UpdateData();
    // Program numbers start at headWord14, while rows start at 0. With a first number of 1 and a
    // count of 3, k runs 1 to 3 and rows 0 to 2 get the labels "01", "02" and "03".
    const int first = m_modelParams.head.headWord14;
    for (int k = first; k < first + count; ++k) {
        // The label must be in column 0 before ShowProgramRow, which reads it back to tell which
        // program to load.
        m_listRomData->InsertRow(k - first, QString::asprintf("%02d", k));
        ShowProgramRow(k - first);
    }
    if (m_listRomData->RowCount() > 0)
        Enable({IDC_ONE, IDC_ALL}, true);
}

// Rereads one program from the image and writes its end code, stitch count and size into columns 1
// to 3, even when the read fails. The picture goes into the dialog's shared image list and the row
// keeps only its index.
void CWriteToROMDlg::ShowProgramRow(int row)
{
    QString endCode, count, size, error;
    int picture = 0;
    int notAvailable = 0;
    const bool ok =
        m_common.ReadProgramForPreview(ImagePathOf(m_strRomFileName), m_listRomData->CellText(row, 0),
                                       *m_pImageList, endCode, count, size, &picture, error, &notAvailable);
    m_listRomData->SetCellText(row, 1, endCode);
    m_listRomData->SetCellText(row, 2, count);
    m_listRomData->SetCellText(row, 3, size);
    // Index 0 is the starting value and counts as no picture, so the row then keeps the one it
    // had.
    if (picture > 0)
        m_listRomData->SetPicture(row, picture);
    // Mode 3 is the run over all programs; a message box for each unreadable one would hold it up,
    // so errors are shown only in the other modes.
    if (!ok && m_nViewMode != 3)
        AfxMessageBox(error, MB_OK);
}

void CWriteToROMDlg::OnClickRomDataList()
{
    // Clicks are dropped during a run over all rows, so that one cannot change the current row or
    // enable DELETE halfway.
    if (IsDrawingAll())
        return;
    m_nProgramRow = m_listRomData->SelectedRow();
    if (m_nProgramRow < 0) {
        Enable({IDC_DELETE}, false);
        return;
    }
    Enable({IDC_DELETE}, true);
    ShowProgramRow(m_nProgramRow);
    UpdateData();
}

void CWriteToROMDlg::OnOne()
{
    Enable({IDC_REP, IDC_ALL}, true);
    Enable({IDC_STOP, IDC_ONE, IDC_DELETE}, false);
    m_listRomData->SetIconView(true);
    m_nViewMode = 2;
    m_bRunning = true;
    // Switching the view drops the current row, and DELETE is disabled with it, until the next
    // click selects a program again.
    m_nProgramRow = -1;
}

void CWriteToROMDlg::OnRep()
{
    Enable({IDC_ONE, IDC_ALL}, true);
    Enable({IDC_DELETE, IDC_REP, IDC_STOP}, false);
    SetReportView();
    m_nViewMode = 1;
    m_bRunning = true;
    m_nProgramRow = -1;
}

void CWriteToROMDlg::OnAll()
{
    if (IsDrawingAll())
        return;
    // These buttons are enabled before the loop below records states. ONE and REP are therefore
    // recorded as enabled and come back that way in EndDrawingAll, while ALL and DELETE are not in
    // the loop and stay disabled after the run.
    Enable({IDC_REP, IDC_STOP, IDC_ONE}, true);
    Enable({IDC_ALL, IDC_DELETE}, false);
    m_listRomData->SetIconView(true);
    m_nViewMode = 3;
    m_bRunning = true;
    m_nProgramRow = -1;

    // Nothing that could change the lists or the image runs meanwhile; STOP stays.
    m_disabledByAll.clear();
    for (int id :
         {IDC_MODEL, IDC_BROWSE, IDC_SHOW_ALL, IDC_ROM_FILES, IDC_EDIT_COMMENT, IDC_WRITE_ROM, IDC_WRITE_MOT,
          IDC_ADD_DATA, IDC_OVERWRITE_DATA, IDC_DUPLICATE, IDC_ONE, IDC_REP, IDC_ROM_DATA}) {
        QWidget* control = Control(id);
        // The state is saved before disabling, so that a control which was already disabled is not
        // switched on by the restore.
        m_disabledByAll.emplace_back(control, control->isEnabled());
        control->setEnabled(false);
    }
    m_nAllRow = 0;
    m_allTimer.start();
}

// Handles one row per call, which leaves the event loop free between programs for a click on STOP.
// The run ends on the call after the last row, or on the first call after OnStop cleared
// m_bRunning.
void CWriteToROMDlg::DrawNextOfAll()
{
    if (!m_bRunning || m_nAllRow >= m_listRomData->RowCount()) {
        EndDrawingAll();
        return;
    }
    ShowProgramRow(m_nAllRow++);
}

void CWriteToROMDlg::EndDrawingAll()
{
    m_allTimer.stop();
    for (const auto& [control, enabled] : m_disabledByAll)
        control->setEnabled(enabled);
    m_disabledByAll.clear();
    Enable({IDC_STOP}, false);
    // The flag goes back to true after a stopped run too, so it is false only between OnStop and
    // the next step.
    m_bRunning = true;
    UpdateData();
}

// Only raises the request; the timer, the locked controls and the STOP button are dealt with by
// EndDrawingAll at the next step.
void CWriteToROMDlg::OnStop()
{
    m_bRunning = false;
}

void CWriteToROMDlg::OnDelete()
{
    // The link check comes last because it can show a box, which should appear only when there is
    // a program to delete and no run is going on.
    if (m_nProgramRow < 0 || IsDrawingAll() || RefuseRomImageLink(ImagePathOf(m_strRomFileName)))
        return;
    if (AfxMessageBox(LoadImportExportString(kStrDeleteSelectedData), MB_YESNO) != IDYES)
        return;
    // The transfer wants an index from 0, so the first number is subtracted again: label "03" with
    // a first number of 1 gives 2. The label has to be read before the rows are removed below.
    const int program = m_listRomData->CellText(m_nProgramRow, 0).toInt();
    RestoreLoadedParams();
    QByteArray unused;
    const short status =
        TransferRomProgram(kRomDelete, ImagePathOf(m_strRomFileName), program - m_modelParams.head.headWord14,
                           unused, RomParamsOfContext(m_common));
    if (status != kRomDone)
        AfxMessageBox(RomTransferErrorText(status, ImagePathOf(m_strRomFileName)), MB_OK);
    // The list is rebuilt from the image whatever the status was, so it shows what the image now
    // holds. FillRomDataList also renews m_nDataCount, which the file list's count column takes
    // next.
    m_listRomData->RemoveAllRows();
    FillRomDataList();
    if (m_nRomFileRow >= 0)
        m_listRomFile->SetCellText(m_nRomFileRow, 2, QString::asprintf("%02u", m_nDataCount));
    m_nProgramRow = -1;
    Enable({IDC_DELETE}, false);
    UpdateData();
}
