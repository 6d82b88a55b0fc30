#include "document/FolderTree.h"
#include "support/BytesRead.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <sys/stat.h>

namespace {
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The names of the node's children once the model has read the folder.
QStringList ChildNames(QTreeView& tree, const QString& folder)
{
    QFileSystemModel* model = ShellTreeModel(tree);
    const QModelIndex node = model->index(folder);
    tree.expand(node);
    if (model->canFetchMore(node))
        model->fetchMore(node);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return model->rowCount(node) > 0 && !model->canFetchMore(node); }, 120000));
    QTest::qWait(100); // let the model's reader settle
    QStringList names;
    for (int row = 0; row < model->rowCount(node); ++row)
        names << model->index(row, 0, node).data().toString();
    return names;
}
} // namespace

TEST(FolderTree, ShowsFoldersOnlySortedByName)
{
    QTemporaryDir dir;
    for (const char* name : {"beta", "Alpha", "gamma"})
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(name)));
    Touch(dir.path() + "/file.emb");
    Touch(dir.path() + "/aaa.dxf");
    ASSERT_TRUE(QFile::link(dir.path() + "/file.emb", dir.path() + "/link-to-file.emb"));
    ASSERT_TRUE(QFile::link(dir.path() + "/beta", dir.path() + "/link-to-folder"));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.path() + "/pipe.emb").constData(), 0600), 0);

    QTreeView tree;
    ShellTreePopulate(tree);
    tree.show();
    const QStringList names = ChildNames(tree, dir.path());
    EXPECT_EQ(names, QStringList({"Alpha", "beta", "gamma", "link-to-folder"}));

    // Opening the node again adds nothing.
    tree.collapse(ShellTreeModel(tree)->index(dir.path()));
    EXPECT_EQ(ChildNames(tree, dir.path()), names);
}

TEST(FolderTree, PopulatingSelectsTheFirstTopLevelFolder)
{
    QTreeView tree;
    ShellTreePopulate(tree);
    ShellTreeSetImageList(tree);
    QString path = QStringLiteral("unchanged");
    ASSERT_TRUE(ShellTreeGetSelectedPath(tree, path));
    EXPECT_EQ(path, QDir::rootPath());
    EXPECT_TRUE(tree.isExpanded(tree.selectionModel()->currentIndex()));
}

TEST(FolderTree, TheSelectedNodeGivesItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("designs"));
    QTreeView tree;
    QString path;
    EXPECT_FALSE(ShellTreeGetSelectedPath(tree, path)); // no model yet
    ShellTreePopulate(tree);
    tree.selectionModel()->setCurrentIndex(ShellTreeModel(tree)->index(dir.path() + "/designs"),
                                           QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(ShellTreeGetSelectedPath(tree, path));
    EXPECT_EQ(path, dir.path() + "/designs");
    tree.selectionModel()->clear();
    path.clear();
    EXPECT_FALSE(ShellTreeGetSelectedPath(tree, path));
    EXPECT_TRUE(path.isEmpty());
}

// A folder of many files of no known kind beside the folders: listing it opens no file
// (the tree's icons come from what a folder is, not from the files' heads), and its
// folders still show the desktop's folder icon.
TEST(FolderTree, ListingAFolderReadsNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("designs")));
    const QByteArray bytes(64 * 1024, '\x9c');
    constexpr int kFiles = 200;
    for (int i = 0; i < kFiles; ++i) {
        QFile file(dir.path() + QStringLiteral("/drawing%1.qvx").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QTreeView tree;
    ShellTreePopulate(tree);
    ShellTreeSetImageList(tree);
    tree.show();
    const qint64 before = BytesReadSoFar();
    ASSERT_GE(before, 0) << "the process's read count";
    EXPECT_EQ(ChildNames(tree, dir.path()), QStringList({QStringLiteral("designs")}));
    const qint64 read = BytesReadSoFar() - before;
    // The default icons would have read 32 KB or more of each of the 200 files.
    EXPECT_LT(read, 1024 * 1024) << "bytes read to list a folder of " << kFiles << " files of 64 KB";
    const QModelIndex designs = ShellTreeModel(tree)->index(dir.path() + QStringLiteral("/designs"));
    EXPECT_FALSE(designs.data(Qt::DecorationRole).value<QIcon>().isNull());
}
