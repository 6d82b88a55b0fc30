#pragma once

#include "machineio/variants/ImportExportMain.h"
#include "patterns/StitchPatternsEntry.h"

#include <QString>

#include <functional>
#include <vector>

// The test build of the libraries' language variants: tests_view defines the entries
// the view calls itself (QV_SCRIPTED_VARIANTS), so the view's binding is the one the
// program has, and each entry records what it was given and answers as scripted.
struct ScriptedImportExport
{
    struct Call
    {
        int language = -1;         // the variant called (kLanguage*)
        stImportExportParam param; // the record as the view handed it in
        CStitchDataArray records;  // the array as the view handed it in
        const void* recordAddress = nullptr;
        const void* arrayAddress = nullptr;
    };
    std::vector<Call> calls;
    // The entry's result, and what it does to the caller's record and array first
    // (a library copies its results back on success).
    int result = 1;
    std::function<void(stImportExportParam&, CStitchDataArray&)> answer;

    // The one the entries use; Reset empties it.
    static ScriptedImportExport& Instance();
    static void Reset();
};

// The same for the pattern library's entries (StitchPatternsENU and its siblings), which
// the view reaches through CPStitchPatternsInterface.
struct ScriptedStitchPatterns
{
    struct Call
    {
        int language = -1;
        QString folder;
        double limit = 0.0;
        int lastRowIn = 0;
    };
    std::vector<Call> calls;
    // The result, the row given back, and the pattern delivered for results 1 and 2.
    int result = 0;
    int lastRowOut = 0;
    header head;
    std::vector<EMBDATA> records;

    static ScriptedStitchPatterns& Instance();
    static void Reset();
};
