// The Japanese variant of the pattern library.
#include "patterns/StitchPatternsEntry.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/StitchPatternsRun.h"

int StitchPatternsJPN(const StitchPatternsCall* call)
{
    RegisterPatternTexts(kLanguageJapanese, {});
    return StitchPatternsMain(kLanguageJapanese, call);
}
