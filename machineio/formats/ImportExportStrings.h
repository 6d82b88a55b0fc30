#pragma once

#include "platform/WinTypes.h"

#include <QString>

// The machine import/export library's own string table (English; the other language
// variants register theirs under the same ids) and the texts of its conversion and
// device statuses.

// Message ids the conversions show besides the status texts.
inline constexpr UINT kStrFileVersionMismatch = 193; // "The file version is mismatched. ..."

// Registers the English table of the library module; safe to call more than once.
void RegisterImportExportStrings();

// The text of a conversion, device or ROM status (a signed 16-bit code): from the
// library's string table in the current language, or the code in decimal when the
// table has no entry for it.
QString ConvertErrorText(short status);

// A string of the library's table in the language in effect (English when that
// language has no table of its own).
QString LoadImportExportString(UINT id);
