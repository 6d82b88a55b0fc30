#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What a person sees of a window's controls, measured: each label, button, check box,
// radio button, group box title, combo box and filled field holds its text in the room
// the style gives it; every list (report, tree at each level, table, plain list, picture
// list) holds each heading and each cell's text in its column, and its columns fit its
// width; no two visible controls of one parent overlap; each control lies inside its
// parent; a combo box is one line high; a label shows no literal mnemonic "&". Each
// fault is one line naming the control and the numbers.
namespace window_fit {

QStringList FitFaults(const QWidget& window);

// Saves the window's picture as folder/name.png when folder is not empty (the
// screenshot script sets it); false when it could not be saved.
bool SaveScreenshot(QWidget& window, const QString& folder, const QString& name);

} // namespace window_fit
