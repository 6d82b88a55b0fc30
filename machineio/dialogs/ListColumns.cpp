#include "machineio/dialogs/ListColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

void FitColumnsToTexts(QTreeView& list)
{
    const QAbstractItemModel* model = list.model();
    if (model == nullptr)
        return;
    QHeaderView* header = list.header();
    // The view's own measure of its cells (public through the base class).
    const QAbstractItemView& view = list;
    int columns = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (list.isColumnHidden(c))
            continue;
        const int cells = model->rowCount() > 0 ? view.sizeHintForColumn(c) : 0;
        list.setColumnWidth(c, std::max({list.columnWidth(c), header->sectionSizeHint(c), cells}));
        columns += list.columnWidth(c);
    }
    const int frame = 2 * list.frameWidth();
    list.setMinimumWidth(columns + frame + list.verticalScrollBar()->sizeHint().width());
}
