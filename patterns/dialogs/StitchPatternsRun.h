#pragma once

#include "patterns/PatternRecords.h"

#include <QString>

#include <vector>

class QWidget;

// The Pattern command inside the pattern library: the pattern list, then the wizard of
// the chosen pattern; cancelling the wizard reopens the list on the row chosen. The
// caller (a language variant's entry) makes the library the resource module first.
//
// folder: where "PatternParameters.vs" lives, ending in its separator. limit: the longest
// stitch in mm. lastRow: in, the row to select (outside the list selects nothing); out,
// the row last confirmed. Result: 0 the list was closed without a choice; 1 the wizard
// ended with OK and the record was saved; 2 OK but the record could not be written; -2
// the wizard could not be prepared (a kind without a pattern, or no parameter file and
// none can be made). With 1 and 2 head and records hold the generated pattern; otherwise
// they are left as they are.
int RunStitchPatterns(const QString& folder, double limit, int& lastRow, header& head,
                      std::vector<EMBDATA>& records, QWidget* parent = nullptr);

struct StitchPatternsCall;

// A variant entry's whole call in the library's language: that language's resource
// module for the call (the caller's back on every way out), the run, the result handed
// to the call's sink. Nothing is thrown out of it.
int StitchPatternsMain(int language, const StitchPatternsCall* call);
