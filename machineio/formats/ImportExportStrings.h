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
// Messages of the UTP flows and the V355N output dialog.
inline constexpr UINT kStrFrameAreaExceeded = 192;   // "This data exceeds frame area! Can not export it."
inline constexpr UINT kStrFeedBetweenStitches = 194; // "These are feed data between stitch and stitch, ..."
inline constexpr UINT kStrFirstCutError = 195;       // "The first time cut Y coordinate error. ..."
inline constexpr UINT kStrMediaWriteError = 41463;   // "File write error. There is not enough space ..."
inline constexpr UINT kStrSizeOver = 41478;          // "Size over. Can not export this file."
// A program the UTP format cannot hold (a zigzag of no width, a move too long);
// this system's own text, in every language.
inline constexpr UINT kStrCannotEncodeProgram = 43890;

// Texts of the zigzag and V355N dialogs; this system's own ids.
inline constexpr UINT kStrPatternConfirmation = 43801;     // caption of the zigzag input dialog
inline constexpr UINT kStrPatternParameterSetting = 43802; // caption of the zigzag output dialog
inline constexpr UINT kStrImportButton = 43803;
inline constexpr UINT kStrExportButton = 43804;
inline constexpr UINT kStrCancelButton = 43805;
inline constexpr UINT kStrOkButton = 43806;
inline constexpr UINT kStrSewingModeLabel = 43807; // labels of the controls 201/211 to 209
inline constexpr UINT kStrStitchLengthLabel = 43808;
inline constexpr UINT kStrZigzagWidthLabel = 43809;
inline constexpr UINT kStrFixedStitchesLabel = 43810;
inline constexpr UINT kStrCondensedPitchLabel = 43811;
inline constexpr UINT kStrStartTackStitchesLabel = 43812;
inline constexpr UINT kStrStartTackWidthLabel = 43813;
inline constexpr UINT kStrEndTackStitchesLabel = 43814;
inline constexpr UINT kStrEndTackWidthLabel = 43815;
inline constexpr UINT kStrOutputParameterSetting = 43816; // caption of the V355N output dialog
inline constexpr UINT kStrNeedlePlateSize = 43817;
inline constexpr UINT kStrWorkClampSize = 43818;
inline constexpr UINT kStrCutterSizeLabel = 43819;
inline constexpr UINT kStrMillimetreUnit = 43820;
// The needle plates 0 and 1, then the work clamps 0 to 8.
inline constexpr UINT kStrNeedlePlate0 = 43821;
inline constexpr UINT kStrWorkClamp0 = 43823;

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
