#pragma once

#include "platform/WinTypes.h"

// The editor's strings that the file dialogs show, by id.
inline constexpr UINT IDS_FILE_READONLY = 41659; // "%s\nThis file is read-only. ..."
inline constexpr UINT IDS_OPEN_FILENAME = 41669; // "File Name"
inline constexpr UINT IDS_OPEN_FILEDATE = 41670; // "Date"

// Registers their English texts once (other languages come from the language
// resource libraries; LoadString falls back to these).
void RegisterFileDialogStrings();
