// The Spanish variant of the pattern library: its texts, the others fall back to English.
// The pattern names (the list and the tabs) are the same in every language.
#include "patterns/StitchPatternsEntry.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/StitchPatternsRun.h"

namespace {

// Each text is found by its number, so the numbers must match those of the other variants. 5101 to
// 5104 and 5130 to 5133 differ only in the space before the letter, yet they are separate entries:
// a change of wording has to be made in both. The accented letters need the file kept in the
// encoding the compiler reads.
const StringResource kTexts[] = {
    {5190, "Selección de patrón"},
    {5001, "Ajuste de parámetros del patrón"},
    {5191, "Aceptar"},
    {5192, "Cancelar"},
    {5035, "Paso 1"},
    {5036, "Paso 2"},
    {5037, "Paso 0.1"},
    {5038, "Paso 0.05"},
    {5039, "Paso 0.025"},
    {5040, "Paso 0.01"},
    {5101, "Longitud de presilla(a)"},
    {5102, "Anchura de presilla(b)"},
    {5103, "Longitud de pespunte(c)"},
    {5104, "Paso de pespunte(d)"},
    {5105, "Método"},
    {5106, "PASO"},
    {5107, "N.º puntadas"},
    {5108, "Paso de zigzag(e)"},
    {5109, "N.º de puntadas"},
    {5110, "Forma de remate final"},
    {5111, "Rotación"},
    {5112, "0 grados"},
    {5113, "90 grados"},
    {5114, "180 grados"},
    {5115, "270 grados"},
    {5120, "Diámetro ext.(a)"},
    {5121, "Diámetro int.(b)"},
    {5122, "Diámetro del orificio"},
    {5123, "Puntadas de remate inicial"},
    {5124, "Puntadas de remate final"},
    {5125, "N.º de vueltas"},
    {5126, "Avance inicial"},
    {5127, "SÍ"},
    {5128, "NO"},
    {5130, "Longitud de presilla (a)"},
    {5131, "Anchura de presilla (b)"},
    {5132, "Longitud de pespunte (c)"},
    {5133, "Paso de pespunte (d)"},
    {5134, "Paso de zigzag(g)"},
    {5135, "Paso de media luna (e)"},
    {5136, "Altura (f)"},
};

} // namespace

// A null call still registers the texts; StitchPatternsMain then answers it with -2.
int StitchPatternsESP(const StitchPatternsCall* call)
{
    // Comes first because the next call does not return until its dialogs have closed.
    RegisterPatternTexts(kLanguageSpanish, kTexts);
    // The same language constant goes into both calls, so the module selected is the one the texts
    // were registered for.
    return StitchPatternsMain(kLanguageSpanish, call);
}
