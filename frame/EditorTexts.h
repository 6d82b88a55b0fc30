#pragma once

#include "document/EditorStringIds.h"
#include "platform/WinTypes.h"

#include <QFont>
#include <QString>

// A menu's or menu item's text (the menu table, document/EditorStringIds.h) in the
// language in effect, else English.
QString MenuText(UINT id);

// A text of the frame's own table (the status bar's idle text, the tool bar's title,
// About), from the editor's string table.
QString LoadFrameString(UINT id);

// The font the program shows a language's texts in: the language's own face for
// Chinese and Japanese (view/ViewStrings.h, ControlFontFace), which the start-up makes
// the application's font; the system's font for the others.
QFont InterfaceFont(int language);

// Registers every English table of the editor (frame, dialogs, view, document, the menu
// table and the tool-bar tips) at once; each table is registered once however often
// this runs. The start-up calls it before loading the language library, so what a
// library registers is never replaced by a table registered later, and a walk over
// the editor's ids sees them all.
void RegisterEditorEnglishTexts();

// The English tables that dialogs keep beside their code.
void RegisterGridlineTexts();
void RegisterSewingListTexts();
void RegisterSearchTexts();
void RegisterOutlineInputTexts();
