#pragma once

#include "patterns/PatternRecords.h"
#include "platform/PlatformExport.h"

// The entries of the pattern library's language variants, one per shared library
// StitchPatterns{ENU,CHS,JPN,FRA,ESP}: the same code, each showing its texts in its
// language. Each exports this one C function and nothing else; no object or exception of
// the library crosses it, only the plain records below and pointers. The editor calls it
// through CPStitchPatternsInterface<LANG> (patterns/variants/StitchPatternsInterface.h).
extern "C" {

// Receives the generated pattern during the call: the header and count records of 30
// bytes. The pointers are valid only during the call.
typedef void (*StitchPatternsResultSink)(void* context, const header* head, const EMBDATA* records,
                                         int count);

struct StitchPatternsCall
{
    const char* folderUtf8;           // folder of "PatternParameters.vs", ending in its separator
    double limit;                     // the longest stitch, mm
    int* lastRow;                     // in: the list row to select; out: the row last confirmed
    void* context;                    // handed to deliver
    StitchPatternsResultSink deliver; // called once, only when the result is 1 or 2
};

// The pattern list, then the wizard (RunStitchPatterns, patterns/dialogs/StitchPatternsRun.h):
// 0 closed without a choice, 1 OK and saved, 2 OK but the record was not written, -2 the
// wizard could not be prepared; -2 too for a null call or argument.
QV_LIBRARY_ENTRY int StitchPatternsENU(const StitchPatternsCall* call);
QV_LIBRARY_ENTRY int StitchPatternsCHS(const StitchPatternsCall* call);
QV_LIBRARY_ENTRY int StitchPatternsJPN(const StitchPatternsCall* call);
QV_LIBRARY_ENTRY int StitchPatternsFRA(const StitchPatternsCall* call);
QV_LIBRARY_ENTRY int StitchPatternsESP(const StitchPatternsCall* call);
}
