// The Spanish variant of the pattern library.
#include "patterns/StitchPatternsEntry.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/StitchPatternsRun.h"

int StitchPatternsESP(const StitchPatternsCall* call)
{
    RegisterPatternTexts(kLanguageSpanish, {});
    return StitchPatternsMain(kLanguageSpanish, call);
}
