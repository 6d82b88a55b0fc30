// The French variant of the pattern library.
#include "patterns/StitchPatternsEntry.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/StitchPatternsRun.h"

int StitchPatternsFRA(const StitchPatternsCall* call)
{
    RegisterPatternTexts(kLanguageFrench, {});
    return StitchPatternsMain(kLanguageFrench, call);
}
