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
};

} // namespace

int ImportExportMainENU(stImportExportParam* param, CStitchDataArray* records)
{
    RegisterVariantTexts(kLanguageEnglish, kTexts);
    return ImportExportMain(kLanguageEnglish, param, records);
}
