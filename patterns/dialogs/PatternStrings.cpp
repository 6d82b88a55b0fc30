/*
 * Holds the pattern library's built-in English texts and answers lookups by id.
 * RegisterPatternTexts puts this table, and a translation if one is given, into the shared string
 * tables under one module name; PatternText reads through LoadString. Registration therefore has
 * to come before the dialogs ask for their captions and labels.
 */
#include "patterns/dialogs/PatternStrings.h"

namespace {

// Ids 5003 to 5026 are tied to the pattern kinds by their offset: kind 7 is 5010, "_RADIAL".
// Renumbering one breaks the selection list, which derives the kind from the id.
const StringResource kEnglishPatternTexts[] = {
    {5190, "Pattern Select"},
    {5001, "Pattern Parameters Setting"},
    {5191, "OK"},
    {5003, "BARTACK"},
    {5004, "EYELET"},
    {5005, "HALFMOON"},
    {5006, "_BARTACK(355Series)"},
    {5007, "_RECTANG"},
    {5008, "_ROUND"},
    {5009, "_EYE_RCT"},
    {5010, "_RADIAL"},
    {5011, "_RCT_RND"},
    {5012, "_RND_RCT"},
    {5013, "_EYE_RND"},
    {5014, "_RAD_RND"},
    {5015, "_RCT_TCK"},
    {5016, "_RND_TCK"},
    {5017, "_EYE_TCK"},
    {5018, "_RAD_TCK"},
    {5019, "_RCT_RAD"},
    {5020, "_RND_RAD"},
    {5021, "_EYE_RAD"},
    {5022, "_RAD_RCT"},
    {5023, "_RCT_TPR"},
    {5024, "_RND_TPR"},
    {5025, "_EYE_TPR"},
    {5026, "_RAD_TPR"},
    {5192, "Cancel"},
    {5035, "1 Step"},
    {5036, "2 Step"},
    {5037, "0.1 Step"},
    {5038, "0.05 Step"},
    {5039, "0.025 Step"},
    {5040, "0.01 Step"},
    {5101, "Tack length(a)"},
    {5102, "Tack width(b)"},
    {5103, "Running length(c)"},
    {5104, "Running pitch(d)"},
    {5105, "Spec meth"},
    {5106, "PITCH"},
    {5107, "#Stitches"},
    {5108, "Zigzag pitch(e)"},
    {5109, "No. of  stitches"},
    {5110, "End securing shape"},
    {5111, "Rotation"},
    {5112, "0 Degree"},
    {5113, "90 Degree"},
    {5114, "180 Degree"},
    {5115, "270 Degree"},
    {5120, "Outside dia.(a)"},
    {5121, "Inside dia.(b)"},
    {5122, "Punched hole dia."},
    {5123, "Start securing stitches"},
    {5124, "End securing stitches"},
    {5125, "#Rotation"},
    {5126, "Start feed"},
    {5127, "ON"},
    {5128, "OFF"},
    {5130, "Tack length (a)"},
    {5131, "Tack width (b)"},
    {5132, "Running length (c)"},
    {5133, "Running pitch (d)"},
    {5134, "Zigzag pitch(g)"},
    {5135, "Half-moon pitch (e)"},
    {5136, "Height (f)"},
};

} // namespace

void RegisterPatternTexts(int language, std::span<const StringResource> texts)
{
    const QString module = QString::fromLatin1(kModuleStitchPatterns);
    // Keeps repeated calls, such as one per language, from registering the English table again.
    if (!HasStringTable(module, kLanguageEnglish)) {
        RegisterStringTable(module, kLanguageEnglish, kEnglishPatternTexts);
    }
    // An empty span means there is no translation, which leaves just the English table registered.
    if (!texts.empty()) {
        RegisterStringTable(module, language, texts);
    }
}

QString PatternText(UINT id)
{
    return LoadString(id);
}
