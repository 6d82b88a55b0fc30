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
    // The zigzag and V355N dialogs and the UTP flows.
    {195, "Erreur de coordonnée Y de la première coupe. Impossible d’exporter ces données."},
    {41463, "Erreur d’écriture de fichier. Le support manque d’espace ou il n’y a pas de support."},
    {41478, "Taille dépassée. Impossible d’exporter ce fichier."},
    {43890, "Ces données ne peuvent pas être écrites dans le format de programme de cette machine. "
            "Impossible d’exporter ce fichier."},
    {43801, "Confirmation du motif"},
    {43802, "Réglage des paramètres du motif "},
    {43803, "Importer"},
    {43804, "Exporter"},
    {43805, "Annuler"},
    {43806, "OK"},
    {43807, "Mode de couture : "},
    {43808, "Longueur de point : "},
    {43809, "Largeur du zigzag : "},
    {43810, "Nombre de points fixes : "},
    {43811, "Pas des points serrés : "},
    {43812, "Nombre de points d’arrêt au début : "},
    {43813, "Largeur de l’arrêt au début : "},
    {43814, "Nombre de points d’arrêt à la fin : "},
    {43815, "Largeur de l’arrêt à la fin : "},
    {43816, "Réglage des paramètres de sortie"},
    {43817, "Taille de la plaque à aiguille"},
    {43818, "Taille du serre-pièce"},
    {43819, "Taille du couteau : "},
    {43820, "mm"},
    {43821, "X_5.4mm(Zone de couture  X_4mm)"},
    {43822, "X_7.3mm(Zone de couture  X_6mm)"},
    {43823, "X_7.3-Y_47mm  (Zone de couture  X_6mm - Y_40mm)"},
    {43824, "X_7.3-Y_36mm  (Zone de couture  X_6mm - Y_32mm)"},
    {43825, "X_7.3-Y_24.5mm(Zone de couture  X_6mm - Y_20mm)"},
    {43826, "X_6.8-Y_47mm  (Zone de couture  X_5.4mm-Y_40mm)"},
    {43827, "X_6.8-Y_36mm  (Zone de couture  X_5.4mm-Y_32mm)"},
    {43828, "X_6.8-Y_24.5mm(Zone de couture  X_5.4mm-Y_20mm)"},
    {43829, "X_5.4-Y_36mm   (Zone de couture  X_4mm - Y_32mm)"},
    {43830, "X_5.4-Y_24.5mm(Zone de couture  X_4mm - Y_20mm)"},
    {43831, "X_5.4-Y_19mm   (Zone de couture  X_4mm - Y_15mm)"},
};

} // namespace

int ImportExportMainFRA(stImportExportParam* param, CStitchDataArray* records)
{
    RegisterVariantTexts(kLanguageFrench, kTexts);
    return ImportExportMain(kLanguageFrench, param, records);
}
