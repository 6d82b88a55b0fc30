#include "document/FolderTree.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <vector>

namespace {
// The tree's property naming the folder ShellTreeShowFolder opened it at.
constexpr const char* kShownFolder = "qvShownFolder";

// The tree's icons: a folder's as the desktop gives it; a file (which the tree never
// shows, but the model gathers) gets the plain file icon without being opened. The
// default provider reads the head of every file of every folder listed to tell its
// type, tens of kilobytes a file in each folder along the shown path.
class CFolderIconProvider : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo& info) const override
    {
        return info.isDir() ? QFileIconProvider::icon(info)
                            : QFileIconProvider::icon(QFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override
    {
        return info.isDir() ? QFileIconProvider::type(info) : QStringLiteral("File");
    }
};

// Keeps the provider of a tree's model: made after the model as the tree's child, so it
// is deleted after the model (and the model's gathering thread) is.
class CFolderIconHolder : public QObject
{
public:
    explicit CFolderIconHolder(QObject* parent) : QObject(parent) {}
    CFolderIconProvider provider;
};

// A file system model listing folders only: a file, a link to a file or any special
// file never becomes a node.
QFileSystemModel* MakeFolderModel(QTreeView& tree)
{
    auto* model = new QFileSystemModel(&tree);
    model->setIconProvider(&(new CFolderIconHolder(&tree))->provider);
    model->setObjectName(QStringLiteral("folderTreeModel"));
    model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model->setReadOnly(true);
    model->setRootPath(QString());
    // The model fills and sorts folders in the background, each one above the shown
    // folder adding rows before it: the shown node is brought back into view after
    // every such change, until the user scrolls, opens or closes a node, or picks
    // another one.
    const auto follow = [&tree, model] {
        QTimer::singleShot(0, &tree, [&tree, model] {
            const QString shown = tree.property(kShownFolder).toString();
            const QModelIndex current =
                tree.selectionModel() ? tree.selectionModel()->currentIndex() : QModelIndex();
            if (shown.isEmpty())
                return;
            if (!current.isValid() || model->filePath(current) != shown) {
                tree.setProperty(kShownFolder, QString());
                return;
            }
            tree.scrollTo(current, QAbstractItemView::PositionAtCenter);
        });
    };
    QObject::connect(model, &QFileSystemModel::rowsInserted, &tree, follow);
    QObject::connect(model, &QFileSystemModel::layoutChanged, &tree, follow);
    const auto stop = [&tree] { tree.setProperty(kShownFolder, QString()); };
    QObject::connect(tree.verticalScrollBar(), &QScrollBar::actionTriggered, &tree, stop);
    QObject::connect(&tree, &QTreeView::expanded, &tree, stop);
    QObject::connect(&tree, &QTreeView::collapsed, &tree, stop);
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
    tree.setProperty(kShownFolder, QString());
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

bool ShellTreeShowFolder(QTreeView& tree, const QString& folder)
{
    QFileSystemModel* model = ShellTreeModel(tree);
    const QFileInfo info(folder);
    if (!model || folder.isEmpty() || !info.isDir())
        return false;
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    const QModelIndex node = model->index(path);
    if (!node.isValid())
        return false;
    // From the top down, so each node opens inside an open parent.
    std::vector<QModelIndex> above;
    for (QModelIndex up = node.parent(); up.isValid() && up != tree.rootIndex(); up = up.parent())
        above.push_back(up);
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        tree.expand(*it);
    tree.expand(node);
    tree.setProperty(kShownFolder, model->filePath(node));
    tree.selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    tree.scrollTo(node, QAbstractItemView::PositionAtCenter);
    return true;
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
