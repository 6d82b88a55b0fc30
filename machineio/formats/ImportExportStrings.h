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
// ROM File and the ROM copier (with those of Write to PROM below).
inline constexpr UINT kStrSelectFolderFirst = 102;     // "Please select a folder." (nothing to save into)
inline constexpr UINT kStrInputRomFileName = 103;      // "Please input a ROM file name."
inline constexpr UINT kStrModelNotSupported = 2003;    // "This software don't support the machine model ..."
inline constexpr UINT kStrCopyModelMismatch = 2004;    // "Machine model mismatch. Can not copy rom data."
inline constexpr UINT kStrConvertedToBin = 2009;       // "The file which you have selected have been ..."
inline constexpr UINT kStrOverwriteBin = 2010;         // "The file you have selected will be converted ..."
inline constexpr UINT kStrSelectModelFirst = 2011;     // "Please select a machine model first."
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
// Messages of the UTP flows and the V355N output dialog.
inline constexpr UINT kStrFrameAreaExceeded = 192;   // "This data exceeds frame area! Can not export it."
inline constexpr UINT kStrFeedBetweenStitches = 194; // "These are feed data between stitch and stitch, ..."
inline constexpr UINT kStrFirstCutError = 195;       // "The first time cut Y coordinate error. ..."
inline constexpr UINT kStrMediaWriteError = 41463;   // "File write error. There is not enough space ..."
inline constexpr UINT kStrSizeOver = 41478;          // "Size over. Can not export this file."
// A program the UTP format cannot hold (a zigzag of no width, a move too long);
// this system's own text, in every language.
inline constexpr UINT kStrCannotEncodeProgram = 43890;
// A path the ROM writer's command file cannot carry (a line end, or characters outside
// the language's code page), with "%1" for the path; and an S-record copy that could
// not be written after a ROM write, with "%1" for its path. This system's own texts, in
// every language.
inline constexpr UINT kStrWriterCannotNamePath = 43940;
inline constexpr UINT kStrMotCopyNotWritten = 43941;
// A ROM image whose size does not fit its ROM type, refused before anything is written
// (the status kRomWrongImageSize); this system's own text, in every language.
inline constexpr UINT kStrRomWrongImageSize = 43942;
// A ROM image or its information file that is a symbolic link, with "%1" for the link:
// links are not followed, and nothing was changed. This system's own text, in every
// language.
inline constexpr UINT kStrRomImageIsLink = 43943;
// A UTP program file larger than any machine's program, refused unread (the status
// kUtpTooLarge). This system's own text, in every language.
inline constexpr UINT kStrUtpFileTooLarge = 43944;
// The window of a floppy-disk unit transfer: its caption, its text while the unit is
// talked to and its text once Cancel was pressed. This system's own texts, in every
// language.
inline constexpr UINT kStrXG855TransferTitle = 43960;
inline constexpr UINT kStrXG855Transferring = 43961;
inline constexpr UINT kStrXG855Stopping = 43962;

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

// Texts of the Write to PROM dialog and its writer steps.
inline constexpr UINT kStrRomTypeError = 114;          // "ROM type error or there is no ROM chip ..."
inline constexpr UINT kStrBlankCheckError = 115;       // "Blank check error."
inline constexpr UINT kStrCannotReadRomFile = 120;     // "Can not read ROM file."
inline constexpr UINT kStrCompleted = 186;             // "Completed!"
inline constexpr UINT kStrInsertSourceRom = 187;       // "Please insert the ROM clip containing data ..."
inline constexpr UINT kStrInsertBlankRom = 188;        // "Please insert the ROM clip that does not ..."
inline constexpr UINT kStrFileAlreadyExists = 2005;    // "This file has already been existed."
inline constexpr UINT kStrDeleteSelectedData = 2012;   // "Do you sure you want to delete the selected data?"
inline constexpr UINT kStrSelectFolder = 41446;        // "Please select a folder."
inline constexpr UINT kStrMotConversionFailed = 41477; // "Failed converting the selected file to MOT file."
// 41447 to 41452: the ROM file list's headings.
// The dialog's own captions.
inline constexpr UINT kStrWriteToRomTitle = 42400;
inline constexpr UINT kStrMachineModelGroup = 42401;
inline constexpr UINT kStrMediaTypeGroup = 42402;
inline constexpr UINT kStrFolderName = 42403;
inline constexpr UINT kStrBrowse = 42404;
inline constexpr UINT kStrRomFileGroup = 42405;
inline constexpr UINT kStrDisplayAllModels = 42406;
inline constexpr UINT kStrEditComment = 42407;
inline constexpr UINT kStrWriteToMotFile = 42408;
inline constexpr UINT kStrWriteRom = 42409;
inline constexpr UINT kStrCheckSumGroup = 42410;
inline constexpr UINT kStrRomDataGroup = 42411;
inline constexpr UINT kStrNumberOfData = 42412;
inline constexpr UINT kStrDeleteButton = 42413;
inline constexpr UINT kStrOneButton = 42414;
inline constexpr UINT kStrAllButton = 42415;
inline constexpr UINT kStrStopButton = 42416;
inline constexpr UINT kStrRepButton = 42417;
inline constexpr UINT kStrRomCopierGroup = 42418;
inline constexpr UINT kStrAddData = 42419;
inline constexpr UINT kStrOverwriteData = 42420;
inline constexpr UINT kStrDuplicateRom = 42421;
inline constexpr UINT kStrCloseButton = 42422;
inline constexpr UINT kStrEndCodeColumn = 42423;
inline constexpr UINT kStrStitchCountColumn = 42424;
inline constexpr UINT kStrMaskSizeColumn = 42425;
// Captions of the Read From PROM dialog, the ROM name and destination dialogs, Select
// ROM File, Edit Comment and the media dialogs (42426 to 42453).
inline constexpr UINT kStrReadFromPromTitle = 42426;
inline constexpr UINT kStrReadButton = 42427;
inline constexpr UINT kStrSaveButton = 42428;
inline constexpr UINT kStrReadFromRomGroup = 42429;
inline constexpr UINT kStrMachineModelLabel = 42430;
inline constexpr UINT kStrRomVersionLabel = 42431;
inline constexpr UINT kStrSaveToRomFileGroup = 42432;
inline constexpr UINT kStrRomFileLabel = 42433;
inline constexpr UINT kStrCommentLabel = 42434;
inline constexpr UINT kStrSelectRomOrFileTitle = 42435;
inline constexpr UINT kStrRomButton = 42436;
inline constexpr UINT kStrFileButton = 42437;
inline constexpr UINT kStrSaveRomFileTitle = 42438;
inline constexpr UINT kStrNewRomNameTitle = 42439;
inline constexpr UINT kStrNewRomFileNameLabel = 42440;
inline constexpr UINT kStrRomFileCommentLabel = 42441;
inline constexpr UINT kStrSelectRomFileTitle = 42442;
inline constexpr UINT kStrMotHexButton = 42443;
inline constexpr UINT kStrWriteToMediaTitle = 42444;
inline constexpr UINT kStrReadFromMediaTitle = 42445;
inline constexpr UINT kStrDefaultButton = 42446;
inline constexpr UINT kStrOutputAsNewFile = 42447;
inline constexpr UINT kStrOutputButton = 42448;
inline constexpr UINT kStrCommentButton = 42449;
inline constexpr UINT kStrMachineIdLabel = 42450;
inline constexpr UINT kStrEndCodeLabel = 42451;
inline constexpr UINT kStrDataGroup = 42452;
inline constexpr UINT kStrInputButton = 42453;

// Registers the English table of the library module; safe to call more than once.
void RegisterImportExportStrings();

// The text of a conversion, device or ROM status (a signed 16-bit code): from the
// library's string table in the current language, or the code in decimal when the
// table has no entry for it.
QString ConvertErrorText(short status);

// A string of the library's table in the language in effect (English when that
// language has no table of its own).
QString LoadImportExportString(UINT id);
