// The French variant of the pattern library: its texts, the others fall back to English.
// The pattern names (the list and the tabs) are the same in every language.
#include "patterns/StitchPatternsEntry.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/StitchPatternsRun.h"

namespace {

// The numbers are the keys and must stay as they are; only the wording is French. The step texts
// 5035 to 5040 write their value with a decimal point, not the French comma. 5107 is a shortened
// form of 5109, so the two are kept apart.
const StringResource kTexts[] = {
    {5190, "Sélection du motif"},
    {5001, "Réglage des paramètres du motif"},
    {5191, "OK"},
    {5192, "Annuler"},
    {5035, "Pas de 1"},
    {5036, "Pas de 2"},
    {5037, "Pas de 0.1"},
    {5038, "Pas de 0.05"},
    {5039, "Pas de 0.025"},
    {5040, "Pas de 0.01"},
    {5101, "Longueur de bride(a)"},
    {5102, "Largeur de bride(b)"},
    {5103, "Longueur du point droit(c)"},
    {5104, "Pas du point droit(d)"},
    {5105, "Méthode"},
    {5106, "PAS"},
    {5107, "Nb de points"},
    {5108, "Pas du zigzag(e)"},
    {5109, "Nombre de points"},
    {5110, "Forme d'arrêt final"},
    {5111, "Rotation"},
    {5112, "0 degré"},
    {5113, "90 degrés"},
    {5114, "180 degrés"},
    {5115, "270 degrés"},
    {5120, "Diamètre ext.(a)"},
    {5121, "Diamètre int.(b)"},
    {5122, "Diamètre du trou"},
    {5123, "Points d'arrêt au début"},
    {5124, "Points d'arrêt à la fin"},
    {5125, "Nb de tours"},
    {5126, "Entraînement initial"},
    {5127, "OUI"},
    {5128, "NON"},
    {5130, "Longueur de bride (a)"},
    {5131, "Largeur de bride (b)"},
    {5132, "Longueur du point droit (c)"},
    {5133, "Pas du point droit (d)"},
    {5134, "Pas du zigzag(g)"},
    {5135, "Pas de la demi-lune (e)"},
    {5136, "Hauteur (f)"},
};

} // namespace

// Holds no state of its own: the table is constant, and the list, the wizard and the result are
// handled inside StitchPatternsMain, whose result code is returned unchanged.
int StitchPatternsFRA(const StitchPatternsCall* call)
{
    // Registered before the run, since the dialogs are opened and closed within the next call.
    RegisterPatternTexts(kLanguageFrench, kTexts);
    // Must name the language registered above; with another one the run would select a module
    // these texts were not registered for.
    return StitchPatternsMain(kLanguageFrench, call);
}
