// The English variant of the library.
#include "machineio/ImportExportEntry.h"
#include "machineio/variants/ImportExportMain.h"

namespace {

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
};

} // namespace

int ImportExportMainENU(stImportExportParam* param, CStitchDataArray* records)
{
    RegisterVariantTexts(kLanguageEnglish, kTexts);
    return ImportExportMain(kLanguageEnglish, param, records);
}
