#pragma once

class QWidget;

// The input-method members of the library's build of CIME, on the owner window's
// Qt::WA_InputMethodEnabled (the open status of its input method). No dialog of the
// library calls them.

// True when the window's input method is open.
bool LibraryImeIsOpen(const QWidget* owner);
// Opens the input method for off 0, closes it for any other value; true when the window
// exists.
bool LibrarySetImeOff(QWidget* owner, int off);
