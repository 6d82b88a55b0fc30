// The English variant of the pattern library.
#include "patterns/StitchPatternsEntry.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/StitchPatternsRun.h"

int StitchPatternsENU(const StitchPatternsCall* call)
{
    RegisterPatternTexts(kLanguageEnglish, {});
    return StitchPatternsMain(kLanguageEnglish, call);
}
