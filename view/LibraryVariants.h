#pragma once

#include "machineio/variants/ImportExportMain.h"
#include "patterns/PatternRecords.h"

#include <QString>

#include <optional>
#include <vector>

// The two libraries of the suite as the editor view calls them: one variant per
// interface language, each a shared library the editor is linked with, so the loader
// refuses to start the editor when one is missing. The language is the one in effect
// for the run (GetLanguageIndex, set at start-up): 0 CHS, 1 ENU, 2 JPN, 3 FRA, 4 ESP.
// Any other index calls nothing. Only plain records cross an entry, passed by
// reference: the parameter record, the stitch array and the pattern records.

// The import/export library's entry of the language's variant (ImportExportMainCHS
// and its siblings) with the record and the array; its result (non-zero on success),
// nothing when the language has no variant.
std::optional<int> CallImportExportVariant(int language, stImportExportParam& param,
                                           CStitchDataArray& records);

// One run of the pattern library's interface of the language's variant
// (CPStitchPatternsInterfaceCHS and its siblings): StartStitchPatterns with the folder,
// the length limit (mm) and the last row, which comes back changed; for a result above
// 0 the generated header and records are taken with GetSewingData. The result, nothing
// when the language has no variant.
std::optional<int> RunStitchPatternsVariant(int language, const QString& folder, double limit, int& lastRow,
                                            header& head, std::vector<EMBDATA>& records);
