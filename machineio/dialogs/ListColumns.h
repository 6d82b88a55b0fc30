#pragma once

class QModelIndex;
class QTreeView;

// Gives a report list's columns the room their texts need in the language and face in
// effect: each column is widened to its title (margins and sort arrow included) and to
// the cells listed, never narrowed, and the list asks for at least the width of all its
// shown columns with its frame and a vertical scroll bar, so its dialog's layout makes
// room for them. Called when the columns are set and again when rows are listed.
void FitColumnsToTexts(QTreeView& list);

// Widens the column of a cell just given a text to hold it, as FitColumnsToTexts would,
// without measuring the other rows again: so filling a list row by row costs what its
// rows cost.
void FitColumnToCell(QTreeView& list, const QModelIndex& cell);
