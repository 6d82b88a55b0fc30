// The English variant of the library.
#include "machineio/ImportExportEntry.h"
#include "machineio/variants/ImportExportMain.h"

namespace {

// Entries are grouped by use and not sorted by id: 2012 stands before 41446 and 2009 after 41471.
// Some captions exist under two ids, such as "Machine Model" as 41452 and 42401 or "End Code" as
// 41456 and 42423, so a change of wording has to be made in both places. Trailing blanks and
// colons are part of a text, as in 41480, which reads as the start of a line that a number
// completes. Literals split over two source lines join with nothing between them, so the blank
// before the break must stay.
const StringResource kTexts[] = {
    {41453, "Program"},
    {41480, "Outputted a data to program number: "},
    {41457, "File open error. The file does not exist or access forbidden or there is no media. "},
    {41459, "Can not use the XG855 unit. Please check it. "},
    {143, "There is no sewing data. Cannot export it."},
    {185, "Maximum pitch over error. Can not export this data."},
    {41469, "Stitch over! Can not export this data"},
    {41472, "This data exceeds frame area! Do you really want to export this data?"},
    {41475, "There are some stitches which is less than the minimum stitch.\nDo you want to cancel exporting "
            "this data?"},
    // The media dialogs and Write to PROM.
    // Write to PROM.
    {186, "Completed!"},
    {187, "Please insert the ROM clip containing data to be copied in the ROM writer."},
    {188, "Please insert the ROM clip that does not contain data in the ROM writer."},
    {2005, "This file has already been existed."},
    {2012, "Do you sure you want to delete the selected data?"},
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
    {2009, "The file which you have selected have been converted to BIN file."},
    {2010, "The file you have selected will be converted to BIN file \nand there is a file "
           "with the same file name has already existed, \ndo you want to overwrite it?"},
    {41477, "Failed converting the selected file to MOT file."},
    {42400, "Write to PROM "},
    {42401, "Machine Model"},
    {42402, "Media Type"},
    {42403, "Folder Name: "},
    {42404, "Browse"},
    {42405, "ROM File"},
    {42406, "Display all model's ROM file"},
    {42407, "Edit Comment"},
    {42408, "Write to MOT File"},
    {42409, "Write ROM"},
    {42410, "Check Sum"},
    {42411, "ROM Data"},
    {42412, "Number of Data: "},
    {42413, "DELETE"},
    {42414, "ONE"},
    {42415, "ALL"},
    {42416, "STOP"},
    {42417, "REP"},
    {42418, "ROM Copier"},
    {42419, "Add Data"},
    {42420, "Overwrite Data"},
    {42421, "Duplicate ROM"},
    {42422, "Close"},
    {42423, "End Code"},
    {42424, "No. of Stitch"},
    {42425, "Mask Size"},
    // The ROM dialogs' and the media dialogs' captions.
    {42426, "Read From PROM "},
    {42427, "Read"},
    {42428, "Save"},
    {42429, "Read From ROM"},
    {42430, "Machine Model: "},
    {42431, "ROM Version: "},
    {42432, "Save To ROM File"},
    {42433, "ROM File: "},
    {42434, "Comment: "},
    {42435, "Select ROM or File "},
    {42436, "ROM"},
    {42437, "File"},
    {42438, "Save ROM File"},
    {42439, "Input New ROM File Name"},
    {42440, "New ROM File Name: "},
    {42441, "ROM File Comment: "},
    {42442, "Select ROM File"},
    {42443, "MOT,HEX"},
    {42444, "Write To Machine Media"},
    {42445, "Read From Machine Media"},
    {42446, "Default"},
    {42447, "Output As New File"},
    {42448, "Output"},
    {42449, "COMMENT"},
    {42450, "Machine ID: "},
    {42451, "End Code: "},
    {42452, "Data"},
    {42453, "Input"},
};

} // namespace

// The table has internal linkage, so each variant can call its own kTexts without a clash, and
// this function is the way its texts leave the file. The pointers are handed on as they come,
// without a null check.
int ImportExportMainENU(stImportExportParam* param, CStitchDataArray* records)
{
    // The table goes in without a count, so a new entry needs no change here. It has static
    // storage, so its address stays valid after this function returns.
    RegisterVariantTexts(kLanguageEnglish, kTexts);
    // The language given here must be the one used for registering, or the run would ask for texts
    // under a different key.
    return ImportExportMain(kLanguageEnglish, param, records);
}
