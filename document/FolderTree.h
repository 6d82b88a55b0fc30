#pragma once

#include <QString>

class QFileSystemModel;
class QTreeView;

// The open dialog's folder tree: a tree view over the file system that shows folders
// (and links to folders) only, never files. Its top level holds the file system's
// roots; nodes open on demand into their sub-folders (the model reads a folder the
// first time it is expanded, and only once), siblings sorted by name as the file
// manager sorts them; the selected node gives the folder the dialog lists.

// Shows the file system's folder icons at the small icon size.
void ShellTreeSetImageList(QTreeView& tree);
// Gives the tree its folder-only model when it has none, empties its selection,
// expands the first top-level node and selects it, so the selection-changed signal
// reaches the tree's owner.
void ShellTreePopulate(QTreeView& tree);
// Opens the tree at folder: the nodes above it expanded from the top down, its own
// node expanded, current, selected and scrolled into view, and scrolled to again
// while the model's reading of the folders above it moves it (until the user picks
// another node). False, the tree unchanged, when folder is not an existing folder.
bool ShellTreeShowFolder(QTreeView& tree, const QString& folder);
// True and the folder's path (with "/" separators) when the selected node is a folder
// of the file system; false otherwise, path unchanged.
bool ShellTreeGetSelectedPath(const QTreeView& tree, QString& path);
// The tree's folder-only model, or null before ShellTreePopulate.
QFileSystemModel* ShellTreeModel(const QTreeView& tree);
