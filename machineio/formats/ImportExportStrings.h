#pragma once

#include "platform/WinTypes.h"

#include <QString>

// The machine import/export library's own string table (English; the other language
// variants register theirs under the same ids) and the texts of its conversion and
// device statuses.

// Texts of the entry's runners and the media dialogs.
inline constexpr UINT kStrProgram = 41453;            // "Program"
inline constexpr UINT kStrOutputtedToProgram = 41480; // "Outputted a data to program number: "

// Texts of the ROM dialogs: Read From PROM, the name and destination dialogs, Select
// ROM File and the ROM copier.
inline constexpr UINT kStrSelectFolder = 102;          // "Please select a folder."
inline constexpr UINT kStrInputRomFileName = 103;      // "Please input a ROM file name."
inline constexpr UINT kStrCompleted = 186;             // "Completed!"
inline constexpr UINT kStrInsertSourceRom = 187;       // "Please insert the ROM clip containing data ..."
inline constexpr UINT kStrInsertBlankRom = 188;        // "Please insert the ROM clip that does not ..."
inline constexpr UINT kStrModelNotSupported = 2003;    // "This software don't support the machine model ..."
inline constexpr UINT kStrModelMismatch = 2004;        // "Machine model mismatch. Can not copy rom data."
inline constexpr UINT kStrFileExists = 2005;           // "This file has already been existed."
inline constexpr UINT kStrConvertedToBin = 2009;       // "The file which you have selected have been ..."
inline constexpr UINT kStrOverwriteBin = 2010;         // "The file you have selected will be converted ..."
inline constexpr UINT kStrSelectModelFirst = 2011;     // "Please select a machine model first."
inline constexpr UINT kStrBrowseFolderTitle = 41446;   // "Please select a folder."
inline constexpr UINT kStrColRomFileName = 41447;      // "ROM File Name"
inline constexpr UINT kStrColVersion = 41448;          // "Version"
inline constexpr UINT kStrColProgramCount = 41449;     // "Number of Programs "
inline constexpr UINT kStrColComment = 41450;          // "Comment"
inline constexpr UINT kStrColLastModified = 41451;     // "Last Modify Date"
inline constexpr UINT kStrColMachineModel = 41452;     // "Machine Model"
inline constexpr UINT kStrColStitchCount = 41454;      // "No. of Stitch"
inline constexpr UINT kStrColMaskSize = 41455;         // "Mask Size"
inline constexpr UINT kStrColEndCode = 41456;          // "End Code"
inline constexpr UINT kStrInputNewRomFileName = 41462; // "Please input a new ROM file name."
inline constexpr UINT kStrFileWriteError = 41463;      // "File write error. ..."
inline constexpr UINT kStrWhereToStore = 41465;        // "Where is ROM data to be stored?"
inline constexpr UINT kStrWhereFrom = 41466;           // "Where is ROM data to be copied from?"
inline constexpr UINT kStrWhereTo = 41467;             // "Where is ROM data to be copied to?"
inline constexpr UINT kStrDataAdded = 41473;           // "  data added!"
inline constexpr UINT kStrDataOverwritten = 41474;     // "  data overwritten!"
inline constexpr UINT kStrBlankRom = 41476;            // "This is a blank ROM."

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
