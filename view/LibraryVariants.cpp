#include "view/LibraryVariants.h"

std::optional<int> CallImportExportVariant(int language, stImportExportParam& param,
                                           CStitchDataArray& records)
{
    switch (language) {
    case 0:
        return ImportExportMainCHS(&param, &records);
    case 1:
        return ImportExportMainENU(&param, &records);
    case 2:
        return ImportExportMainJPN(&param, &records);
    case 3:
        return ImportExportMainFRA(&param, &records);
    case 4:
        return ImportExportMainESP(&param, &records);
    default:
        return std::nullopt;
    }
}
