#include "machineio/dialogs/ListColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

namespace {

// The list asks its layout for the width of its shown columns, its frame and a vertical
// scroll bar.
void AskForColumnsWidth(QTreeView& list)
{
    int columns = 0;
    for (int c = 0; c < list.header()->count(); ++c)
        if (!list.isColumnHidden(c))
            columns += list.columnWidth(c);
    list.setMinimumWidth(columns + 2 * list.frameWidth() + list.verticalScrollBar()->sizeHint().width());
}

} // namespace

void FitColumnsToTexts(QTreeView& list)
{
    const QAbstractItemModel* model = list.model();
    if (model == nullptr)
        return;
    QHeaderView* header = list.header();
    // The view's own measure of its cells (public through the base class).
    const QAbstractItemView& view = list;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (list.isColumnHidden(c))
            continue;
        const int cells = model->rowCount() > 0 ? view.sizeHintForColumn(c) : 0;
        list.setColumnWidth(c, std::max({list.columnWidth(c), header->sectionSizeHint(c), cells}));
    }
    AskForColumnsWidth(list);
}

void FitColumnToCell(QTreeView& list, const QModelIndex& cell)
{
    if (!cell.isValid() || list.isColumnHidden(cell.column()))
        return;
    // The view's own measure of the cell: its text, picture and margins.
    const QAbstractItemView& view = list;
    const int needed = view.sizeHintForIndex(cell).width();
    if (needed <= list.columnWidth(cell.column()))
        return;
    list.setColumnWidth(cell.column(), needed);
    AskForColumnsWidth(list);
}
