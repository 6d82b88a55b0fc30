#pragma once

#include "document/EditorStringIds.h"

#include <QString>

// The English texts of the editor's strings that the document shows (file result
// messages and the names of the function-code summary). Other languages come from
// the language resource libraries; LoadString falls back to these.
void RegisterDocumentStrings();

// A text of the editor's string table, the document's English registered first: the
// document's dialogs and messages load theirs through it.
QString LoadDocumentString(UINT id);
