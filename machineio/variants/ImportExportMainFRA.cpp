// The French variant of the library.
#include "machineio/ImportExportEntry.h"
#include "machineio/variants/ImportExportMain.h"

namespace {

const StringResource kTexts[] = {
    {41453, "Programme"},
    {41480, "Données écrites dans le programme numéro : "},
    {41457, "Erreur d’ouverture de fichier. Le fichier n’existe pas, l’accès est interdit ou il n’y a pas de "
            "support. "},
    {41459, "Impossible d’utiliser l’unité XG855. Veuillez la vérifier. "},
    {143, "Il n’y a pas de données de couture. Exportation impossible."},
    {185, "Pas maximal dépassé. Impossible d’exporter ces données."},
    {41469, "Trop de points ! Impossible d’exporter ces données"},
    {41472, "Ces données dépassent la zone du cadre ! Voulez-vous vraiment les exporter ?"},
    {41475, "Certains points sont plus courts que le point minimal.\nVoulez-vous annuler l’exportation de "
            "ces données ?"},
};

} // namespace

int ImportExportMainFRA(stImportExportParam* param, CStitchDataArray* records)
{
    RegisterVariantTexts(kLanguageFrench, kTexts);
    return ImportExportMain(kLanguageFrench, param, records);
}
