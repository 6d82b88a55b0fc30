#pragma once

#include "platform/WinTypes.h"

#include <QString>

// The machine import/export library's own string table (English; the other language
// variants register theirs under the same ids) and the texts of its conversion and
// device statuses.

// Texts of the entry's runners and the media dialogs.
inline constexpr UINT kStrProgram = 41453;            // "Program"
inline constexpr UINT kStrOutputtedToProgram = 41480; // "Outputted a data to program number: "

// Message ids the conversions show besides the status texts.
inline constexpr UINT kStrFileVersionMismatch = 193;  // "The file version is mismatched. ..."
inline constexpr UINT kStrNoSewingData = 143;         // "There is no sewing data. Cannot export it."
inline constexpr UINT kStrMaximumPitchOver = 185;     // "Maximum pitch over error. ..."
inline constexpr UINT kStrFileOpenError = 41457;      // "File open error. ..."
inline constexpr UINT kStrCannotUseXG855 = 41459;     // "Can not use the XG855 unit. Please check it. "
inline constexpr UINT kStrStitchOver = 41469;         // "Stitch over! Can not export this data"
inline constexpr UINT kStrExceedsFrameArea = 41472;   // "This data exceeds frame area! ..." (Yes/No)
inline constexpr UINT kStrBelowMinimumStitch = 41475; // "There are some stitches ... cancel ...?" (Yes/No)
// A model whose type code has no conversion route; the only text of the library with
// its own translations in every language.
inline constexpr UINT kStrModelCannotBeConverted = 41800;

// Registers the English table of the library module; safe to call more than once.
void RegisterImportExportStrings();

// The text of a conversion, device or ROM status (a signed 16-bit code): from the
// library's string table in the current language, or the code in decimal when the
// table has no entry for it.
QString ConvertErrorText(short status);

// A string of the library's table in the language in effect (English when that
// language has no table of its own).
QString LoadImportExportString(UINT id);
