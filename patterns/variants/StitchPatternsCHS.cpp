// The Chinese variant of the pattern library.
#include "patterns/StitchPatternsEntry.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/StitchPatternsRun.h"

int StitchPatternsCHS(const StitchPatternsCall* call)
{
    RegisterPatternTexts(kLanguageChinese, {});
    return StitchPatternsMain(kLanguageChinese, call);
}
