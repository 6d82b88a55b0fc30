#pragma once

#include "machineio/variants/ImportExportMain.h"

#include <optional>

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
