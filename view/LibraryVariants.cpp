/*
 * Picks the variant of a library entry by language index. Both functions use the same numbering, 0
 * to 4, so a new language needs a case in each. The import/export entry is a single call, whereas
 * a pattern run creates one object, lets it generate and then asks the same object for its data.
 */
#include "view/LibraryVariants.h"

#include "patterns/variants/StitchPatternsInterface.h"

#include <memory>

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

std::optional<int> RunStitchPatternsVariant(int language, const QString& folder, double limit, int& lastRow,
                                            header& head, std::vector<EMBDATA>& records)
{
    std::unique_ptr<CPStitchPatternsInterface> patterns;
    switch (language) {
    case 0:
        patterns = std::make_unique<CPStitchPatternsInterfaceCHS>();
        break;
    case 1:
        patterns = std::make_unique<CPStitchPatternsInterfaceENU>();
        break;
    case 2:
        patterns = std::make_unique<CPStitchPatternsInterfaceJPN>();
        break;
    case 3:
        patterns = std::make_unique<CPStitchPatternsInterfaceFRA>();
        break;
    case 4:
        patterns = std::make_unique<CPStitchPatternsInterfaceESP>();
        break;
    default:
        return std::nullopt;
    }
    const int result = patterns->StartStitchPatterns(folder, limit, lastRow);
    // For a result of 0 or less, head and records keep what the caller passed in.
    if (result > 0)
        patterns->GetSewingData(head, records);
    return result;
}
