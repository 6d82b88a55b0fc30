/*
 * Holds the texts the machine import/export library shows and finds one by string id or by
 * conversion status. A status goes through ConvertErrorText, which turns it into an id and hands
 * it to LoadImportExportString; that function has the tables registered, gets module and language
 * from LibraryModule and leaves the lookup to LoadString. The English table covers the one id that
 * the Chinese, Japanese, French and Spanish tables translate, plus all the rest. The tables are
 * constant, so the state kept between calls is the once flag in RegisterImportExportStrings.
 */
#include "machineio/formats/ImportExportStrings.h"

#include "platform/Resources.h"

#include <iterator>
#include <mutex>

namespace {

// The rows are grouped by use and not sorted by id: 2005 follows 41471, and 102 follows 41480.
// Many ids are written as plain numbers although the header names them, 41453 being kStrProgram,
// so renumbering a constant there means changing its row here too. The plates and clamps are
// addressed as base plus index: the plates take 43821 and 43822 and the clamps 43823 to 43831, so
// a third plate would land on the first clamp's id. Leading and trailing spaces, line breaks and
// "%1" are part of a text; nothing in this file trims or fills them.
const StringResource kEnglish[] = {
    {107, "File \"HFZ-6.OUT\" open error."},
    {108, "File \"HFZ-6.OUT\" read error."},
    {109, "Command error."},
    {110, "HFZ-6 is not connected."},
    {111, "Port number error."},
    {112, "Baud rate error."},
    {113, "Com port error."},
    {114, "ROM type error or there is no ROM chip in the ROM writer .Set right size ROM chip please."},
    {115, "Blank check error."},
    {116, "Can not save to PROM."},
    {117, "PROM read error."},
    {118, "Verify error."},
    {119, "PROM write error."},
    {120, "Can not read ROM file."},
    {121, "HFZ-6 error."},
    {123, "XG855 control error."},
    {124, "XG855 is not connected."},
    {125, "Sending failure."},
    {126, "Receiving failure."},
    {127, "Cannot read data."},
    {130, "Cannot write data."},
    {131, "No disk in XG855."},
    {132, "Disk of XG855 is write-protected."},
    {133, "XG855 is not connected."},
    {134, "XG855 control error."},
    {135, "Stitch number exceeded."},
    {136, "XG855 internal error."},
    {137, "XG855 internal error."},
    {138, "XG855 internal error."},
    {139, "Parameter file error."},
    {140, "Input file failure."},
    {141, "Output file failure."},
    {142, "No file exists."},
    {143, "There is no sewing data. Cannot export it."},
    {144, "There is no file name."},
    {145, "Specified directory does not exist."},
    {146, "There is no data exist."},
    {147, "Incorrect program number."},
    {148, "ROM data error."},
    {149, "There is no ROM data."},
    {150, "Insufficient ROM space available."},
    {152, "No disk in drive A."},
    {153, "The floppy disk is not formatted."},
    {154, "The floppy disk is write-protected."},
    {155, "This data is read only."},
    {157, "First cut position error."},
    {159, "ROM version error."},
    {163, "Data error."},
    {165, "Incorrect model."},
    {166, "Processing error."},
    {167, "Incorrect work directory."},
    {168, "Insufficient memory. This operation is stopped."},
    {169, "No data file exists."},
    {171, "File read error."},
    {172, "File write error."},
    {173, "VRT file open error."},
    {174, "VRT file read error."},
    {175, "VRT file write error."},
    {176, "VRT file data error."},
    {177, "VRT file seek error."},
    {178, "ALL file open error."},
    {179, "ALL file read error."},
    {180, "ALL file write error."},
    {181, "ALL file data error."},
    {182, "ALL file seek error."},
    {183, "Keyword error."},
    {184, "Change type error."},
    {185, "Maximum pitch over error. Can not export this data."},
    {192, "This data exceeds frame area! Can not export it."},
    {193, "The file version is mismatched. Can not read this file."},
    {194, "These are feed data between stitch and stitch, can not export this data."},
    {195, "The first time cut Y coordinate error. Can not export this data."},
    {2002, "\"HFZ-6.IN\" file open error."},
    // The media dialogs.
    {41446, "Please select a folder."},
    {41447, "ROM File Name"},
    {41448, "Version"},
    {41449, "Number of Programs "},
    {41450, "Comment"},
    {41451, "Last Modify Date"},
    {41452, "Machine Model"},
    {41454, "No. of Stitch"},
    {41455, "Mask Size"},
    {41456, "End Code"},
    {41460, "Machine model mismatch, can not export to the ROM file which you have selected."},
    {41461, "Do you really want to overwrite the data?"},
    {41462, "Please input a new ROM file name."},
    {41471, "Please select a program number."},
    {2005, "This file has already been existed."},
    {2009, "The file which you have selected have been converted to BIN file."},
    {2010, "The file you have selected will be converted to BIN file \nand there is a file "
           "with the same file name has already existed, \ndo you want to overwrite it?"},
    {2012, "Do you sure you want to delete the selected data?"},
    {41453, "Program"},
    {41457, "File open error. The file does not exist or access forbidden or there is no media. "},
    {41458, "Can not find the file \"TZ6Win.exe\"."},
    {41459, "Can not use the XG855 unit. Please check it. "},
    {41463, "File write error. There is not enough space in the media or there is no media."},
    {41469, "Stitch over! Can not export this data"},
    {41472, "This data exceeds frame area! Do you really want to export this data?"},
    {41475,
     "There are some stitches which is less than the minimum stitch.\nDo you want to cancel exporting this "
     "data?"},
    {41480, "Outputted a data to program number: "},
    {102, "Please select a folder."},
    {103, "Please input a ROM file name."},
    {186, "Completed!"},
    {187, "Please insert the ROM clip containing data to be copied in the ROM writer."},
    {188, "Please insert the ROM clip that does not contain data in the ROM writer."},
    {2003, "This software don't support the machine model which you selected."},
    {2004, "Machine model mismatch. Can not copy rom data."},
    {2011, "Please select a machine model first."},
    {41465, "Where is ROM data to be stored?"},
    {41466, "Where is ROM data to be copied from?"},
    {41467, "Where is ROM data to be copied to?"},
    {41473, "  data added!"},
    {41474, "  data overwritten!"},
    {41476, "This is a blank ROM."},
    {41477, "Failed converting the selected file to MOT file."},
    {kStrWriteToRomTitle, "Write to PROM "},
    {kStrMachineModelGroup, "Machine Model"},
    {kStrMediaTypeGroup, "Media Type"},
    {kStrFolderName, "Folder Name: "},
    {kStrBrowse, "Browse"},
    {kStrRomFileGroup, "ROM File"},
    {kStrDisplayAllModels, "Display all model's ROM file"},
    {kStrEditComment, "Edit Comment"},
    {kStrWriteToMotFile, "Write to MOT File"},
    {kStrWriteRom, "Write ROM"},
    {kStrCheckSumGroup, "Check Sum"},
    {kStrRomDataGroup, "ROM Data"},
    {kStrNumberOfData, "Number of Data: "},
    {kStrDeleteButton, "DELETE"},
    {kStrOneButton, "ONE"},
    {kStrAllButton, "ALL"},
    {kStrStopButton, "STOP"},
    {kStrRepButton, "REP"},
    {kStrRomCopierGroup, "ROM Copier"},
    {kStrAddData, "Add Data"},
    {kStrOverwriteData, "Overwrite Data"},
    {kStrDuplicateRom, "Duplicate ROM"},
    {kStrCloseButton, "Close"},
    {kStrEndCodeColumn, "End Code"},
    {kStrStitchCountColumn, "No. of Stitch"},
    {kStrMaskSizeColumn, "Mask Size"},
    {kStrReadFromPromTitle, "Read From PROM "},
    {kStrReadButton, "Read"},
    {kStrSaveButton, "Save"},
    {kStrReadFromRomGroup, "Read From ROM"},
    {kStrMachineModelLabel, "Machine Model: "},
    {kStrRomVersionLabel, "ROM Version: "},
    {kStrSaveToRomFileGroup, "Save To ROM File"},
    {kStrRomFileLabel, "ROM File: "},
    {kStrCommentLabel, "Comment: "},
    {kStrSelectRomOrFileTitle, "Select ROM or File "},
    {kStrRomButton, "ROM"},
    {kStrFileButton, "File"},
    {kStrSaveRomFileTitle, "Save ROM File"},
    {kStrNewRomNameTitle, "Input New ROM File Name"},
    {kStrNewRomFileNameLabel, "New ROM File Name: "},
    {kStrRomFileCommentLabel, "ROM File Comment: "},
    {kStrSelectRomFileTitle, "Select ROM File"},
    {kStrMotHexButton, "MOT,HEX"},
    {kStrWriteToMediaTitle, "Write To Machine Media"},
    {kStrReadFromMediaTitle, "Read From Machine Media"},
    {kStrDefaultButton, "Default"},
    {kStrOutputAsNewFile, "Output As New File"},
    {kStrOutputButton, "Output"},
    {kStrCommentButton, "COMMENT"},
    {kStrMachineIdLabel, "Machine ID: "},
    {kStrEndCodeLabel, "End Code: "},
    {kStrDataGroup, "Data"},
    {kStrInputButton, "Input"},
    {41478, "Size over. Can not export this file."},
    {kStrPatternConfirmation, "Pattern Confirmation"},
    {kStrPatternParameterSetting, "Pattern Parameter Setting "},
    {kStrImportButton, "Import"},
    {kStrExportButton, "Export"},
    {kStrCancelButton, "Cancel"},
    {kStrOkButton, "OK"},
    {kStrSewingModeLabel, "Sewing Mode: "},
    {kStrStitchLengthLabel, "Stitch Length: "},
    {kStrZigzagWidthLabel, "Zigzag Width: "},
    {kStrFixedStitchesLabel, "No. of Fixed Stitches: "},
    {kStrCondensedPitchLabel, "Condensed Stitch Pitch: "},
    {kStrStartTackStitchesLabel, "No. of Start Back Tack Stitches: "},
    {kStrStartTackWidthLabel, "Start Back Tack Width: "},
    {kStrEndTackStitchesLabel, "No. of End Back Tack Stitches: "},
    {kStrEndTackWidthLabel, "End Back Tack Width: "},
    {kStrOutputParameterSetting, "Output Parameter Setting"},
    {kStrNeedlePlateSize, "Needle Plate Size"},
    {kStrWorkClampSize, "Work Clamp Size"},
    {kStrCutterSizeLabel, "Cutter Size: "},
    {kStrMillimetreUnit, "mm"},
    {kStrNeedlePlate0, "X_5.4mm(Sewing Area  X_4mm)"},
    {kStrNeedlePlate0 + 1, "X_7.3mm(Sewing Area  X_6mm)"},
    {kStrWorkClamp0, "X_7.3-Y_47mm  (Sewing Area  X_6mm - Y_40mm)"},
    {kStrWorkClamp0 + 1, "X_7.3-Y_36mm  (Sewing Area  X_6mm - Y_32mm)"},
    {kStrWorkClamp0 + 2, "X_7.3-Y_24.5mm(Sewing Area  X_6mm - Y_20mm)"},
    {kStrWorkClamp0 + 3, "X_6.8-Y_47mm  (Sewing Area  X_5.4mm-Y_40mm)"},
    {kStrWorkClamp0 + 4, "X_6.8-Y_36mm  (Sewing Area  X_5.4mm-Y_32mm)"},
    {kStrWorkClamp0 + 5, "X_6.8-Y_24.5mm(Sewing Area  X_5.4mm-Y_20mm)"},
    {kStrWorkClamp0 + 6, "X_5.4-Y_36mm   (Sewing Area  X_4mm - Y_32mm)"},
    {kStrWorkClamp0 + 7, "X_5.4-Y_24.5mm(Sewing Area  X_4mm - Y_20mm)"},
    {kStrWorkClamp0 + 8, "X_5.4-Y_19mm   (Sewing Area  X_4mm - Y_15mm)"},
    {kStrCannotEncodeProgram,
     "This data cannot be written in the program format of this machine. Can not export "
     "this file."},
    {kStrModelCannotBeConverted, "The data of this machine model cannot be converted."},
    {kStrWriterCannotNamePath, "This path cannot be passed to the ROM writer, because it holds a line end or "
                               "characters outside the character set of the language in use:\n%1"},
    {kStrMotCopyNotWritten,
     "The program was written into the ROM file, but its MOT file could not be written "
     "and does not match the ROM file:\n%1"},
    {kStrRomWrongImageSize, "The size of this ROM file does not fit the ROM type of its machine model: it is "
                            "cut short or too long. Nothing was written; the file is as it was."},
    {kStrRomImageIsLink, "This file is a symbolic link, and links are not followed. Nothing was "
                         "changed:\n%1"},
    {kStrUtpFileTooLarge, "This program file is larger than the program of any machine model (262144 "
                          "bytes). It cannot be read."},
    {kStrXG855TransferTitle, "XG855 Floppy-Disk Unit"},
    {kStrXG855Transferring, "Communicating with the XG855 unit. Please wait."},
    {kStrXG855Stopping, "Stopping the transfer. Please wait."},
};

// The library's texts that are this system's own have their translations here; the
// other ids fall back to English.
const StringResource kChinese[] = {
    {kStrModelCannotBeConverted, "无法转换此机型的数据。"},
};
// The row uses the same id as the English one, which is what makes it a translation of that text.
// The literals of these tables hold characters outside ASCII, so the file has to stay in the
// encoding the compiler is told to expect, or the texts come out garbled.
const StringResource kJapanese[] = {
    {kStrModelCannotBeConverted, "この機種のデータは変換できません。"},
};
// A further translation is one more row under the id it has in kEnglish. The table cannot be
// emptied, because C++ has no arrays without elements; dropping its last row means dropping its
// registration as well.
const StringResource kFrench[] = {
    {kStrModelCannotBeConverted, "Les données de ce modèle de machine ne peuvent pas être converties."},
};
const StringResource kSpanish[] = {
    {kStrModelCannotBeConverted, "Los datos de este modelo de máquina no se pueden convertir."},
};

// One row of the status table. Several statuses may share an id, as -217 and -212 do with 192 and
// -720 and -10 do with 185, so a shown text does not tell which status caused it.
struct StatusText
{
    // Same type as the parameter of ConvertErrorText, so the two compare without loss of range.
    // Each status stands in one row; a second row for it would never be reached, because the
    // search stops at the first match.
    short status;
    // Needs more than a signed 16-bit type: status -221 maps to 43942 (kStrRomWrongImageSize),
    // beyond the 32767 such a type can hold.
    UINT id;
};

// Status to string id. The ids 160 to 162 have no text in any table, so their
// statuses show an empty text.
constexpr StatusText kStatusTexts[] = {
    {-764, 138}, {-763, 137}, {-762, 136}, {-761, 135}, {-760, 134}, {-759, 133}, {-758, 130},   {-757, 127},
    {-756, 132}, {-755, 131}, {-754, 126}, {-753, 125}, {-752, 124}, {-751, 123}, {-726, 184},   {-725, 183},
    {-720, 185}, {-716, 182}, {-714, 181}, {-713, 180}, {-712, 179}, {-711, 178}, {-706, 177},   {-704, 176},
    {-703, 175}, {-702, 174}, {-701, 173}, {-232, 162}, {-231, 161}, {-230, 160}, {-221, 43942}, {-220, 194},
    {-219, 157}, {-218, 159}, {-217, 192}, {-216, 155}, {-215, 154}, {-214, 153}, {-213, 152},   {-212, 192},
    {-211, 150}, {-210, 149}, {-209, 148}, {-208, 147}, {-207, 146}, {-206, 145}, {-205, 144},   {-204, 143},
    {-203, 142}, {-202, 141}, {-201, 140}, {-200, 139}, {-10, 185},  {-9, 169},   {-8, 168},     {-7, 167},
    {-6, 166},   {-5, 165},   {-4, 163},   {-3, 172},   {-2, 171},   {-1, 41457},
};

// Works out the module and language for a lookup anew on each call and keeps nothing, so a change
// of the current module or of the language index counts from the next text on.
ResourceModule LibraryModule()
{
    // Inside an entry call the current module is the calling variant's; elsewhere the
    // language in effect picks the table.
    const ResourceModule current = AfxGetResourceHandle();
    // The handle goes back whole, not just its module name, so the language it carries stays in
    // force even when GetLanguageIndex() would give another one.
    if (current.module == QLatin1String(kModuleMachineImportExport))
        return current;
    // Reached when the current module is some other one, for example when a text is asked for
    // outside an entry call. Using that module's handle would search its strings under this
    // library's ids.
    return {QString::fromLatin1(kModuleMachineImportExport), GetLanguageIndex()};
}

} // namespace

// Registers all five language tables under the library's module name. Both LoadImportExportString
// and the constructor of CIptEptCommonFun call it, so whichever comes first does the work and
// later calls return without registering again.
void RegisterImportExportStrings()
{
    // The flag has to be static: a fresh one in each call would let every call register the tables
    // again.
    static std::once_flag once;
    // Threads that arrive during the first registration wait here until it is finished, so none
    // goes on to a lookup with half of the tables in place. If the registration throws, the flag
    // stays unset and the next call tries again.
    std::call_once(once, [] {
        // The same constant that LibraryModule compares with and returns; tables registered under
        // another name would not belong to the module the lookups ask for.
        const QString module = QString::fromLatin1(kModuleMachineImportExport);
        RegisterStringTable(module, kLanguageEnglish, kEnglish);
        RegisterStringTable(module, kLanguageChinese, kChinese);
        RegisterStringTable(module, kLanguageJapanese, kJapanese);
        RegisterStringTable(module, kLanguageFrench, kFrench);
        RegisterStringTable(module, kLanguageSpanish, kSpanish);
    });
}

// Looks up one id in the module and language that LibraryModule picks. With French in effect,
// kStrModelCannotBeConverted (41800) gives the French sentence, while kStrOkButton has no French
// row and gives the English "OK".
QString LoadImportExportString(UINT id)
{
    // Comes before the lookup so that a text can also be loaded when no CIptEptCommonFun has been
    // constructed yet.
    RegisterImportExportStrings();
    return LoadString(LibraryModule(), id);
}

// Maps the status to a string id and loads that id's text. Status -5 finds id 165 and gives
// "Incorrect model."; -221 finds 43942, the text about a ROM file of the wrong size. A status with
// a row whose id has no text is still a match, so it does not reach the decimal form at the end.
QString ConvertErrorText(short status)
{
    // A plain search from the top is enough for a table this short, and it does not depend on the
    // order of the rows.
    for (const StatusText& entry : kStatusTexts)
        if (entry.status == status)
            return LoadImportExportString(entry.id);
    // No row matched, so the number itself is the text: -300 gives "-300". Zero and positive
    // statuses have no rows and also end here, so a caller should test for success before asking
    // for a text.
    return QString::asprintf("%d", status);
}
