#include "machineio/dialogs/ListColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

void FitColumnsToTitles(QTreeView& list)
{
    const QAbstractItemModel* model = list.model();
    if (model == nullptr)
        return;
    QHeaderView* header = list.header();
    int columns = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (list.isColumnHidden(c))
            continue;
        list.setColumnWidth(c, std::max(list.columnWidth(c), header->sectionSizeHint(c)));
        columns += list.columnWidth(c);
    }
    const int frame = 2 * list.frameWidth();
    list.setMinimumWidth(columns + frame + list.verticalScrollBar()->sizeHint().width());
}
