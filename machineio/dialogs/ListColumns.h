#pragma once

class QTreeView;

// Gives a report list's columns the room their titles need in the language and face in
// effect: each column is widened to its title (margins and sort arrow included), never
// narrowed, and the list asks for at least the width of all its shown columns with its
// frame and a vertical scroll bar, so its dialog's layout makes room for them.
void FitColumnsToTitles(QTreeView& list);
