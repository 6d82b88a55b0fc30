#include "document/FolderTree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QStyle>
#include <QTreeView>

namespace {
// A file system model listing folders only: a file, a link to a file or any special
// file never becomes a node.
QFileSystemModel* MakeFolderModel(QTreeView& tree)
{
    auto* model = new QFileSystemModel(&tree);
    model->setObjectName(QStringLiteral("folderTreeModel"));
    model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model->setReadOnly(true);
    model->setRootPath(QString());
    return model;
}
} // namespace

QFileSystemModel* ShellTreeModel(const QTreeView& tree)
{
    return qobject_cast<QFileSystemModel*>(tree.model());
}

void ShellTreeSetImageList(QTreeView& tree)
{
    // The model's own provider gives the desktop's folder icons; the tree shows them
    // at the small icon size.
    const int small = tree.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &tree);
    tree.setIconSize(QSize(small, small));
}

void ShellTreePopulate(QTreeView& tree)
{
    QFileSystemModel* model = ShellTreeModel(tree);
    if (!model) {
        model = MakeFolderModel(tree);
        tree.setModel(model);
        tree.setHeaderHidden(true);
        for (int column = 1; column < model->columnCount(); ++column)
            tree.hideColumn(column);
        tree.setSortingEnabled(false);
        tree.setRootIsDecorated(true);
        tree.setSelectionMode(QAbstractItemView::SingleSelection);
    }
    model->sort(0, Qt::AscendingOrder);
    tree.setRootIndex(model->index(model->rootPath()));
    tree.collapseAll();
    tree.selectionModel()->clear();

    // The model reads folders in the background; the file system's root is the top
    // level's first node even before that reading has ended.
    QModelIndex first = model->index(0, 0, tree.rootIndex());
    if (!first.isValid())
        first = model->index(QDir::rootPath());
    if (!first.isValid())
        return;
    tree.expand(first);
    tree.selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
}

bool ShellTreeGetSelectedPath(const QTreeView& tree, QString& path)
{
    const QFileSystemModel* model = ShellTreeModel(tree);
    if (!model || !tree.selectionModel())
        return false;
    const QModelIndex current = tree.selectionModel()->currentIndex();
    if (!current.isValid() || !model->isDir(current))
        return false;
    const QString found = model->filePath(current);
    if (found.isEmpty())
        return false;
    path = found;
    return true;
}
