#pragma once

#include "patterns/PatternButtonhole.h"
#include "patterns/dialogs/PatternPage.h"
#include "patterns/dialogs/PatternStrings.h"

#include <QString>

// What the six buttonhole pages share: the parameter block of the pattern they edit (null
// for a pattern that is not a buttonhole, which a page then leaves alone) and the tip
// formats of their whole-number fields.
inline stButtonholeParam* ButtonholeBlock(CPPattern& pattern)
{
    auto* buttonhole = dynamic_cast<CPPatternANA*>(&pattern);
    return buttonhole != nullptr ? &buttonhole->Parameters() : nullptr;
}

inline QString StitchRangeFormat()
{
    return PatternText(pattern_text::kTipStitchRange);
}

inline QString CountRangeFormat()
{
    return PatternText(pattern_text::kTipCountRange);
}
