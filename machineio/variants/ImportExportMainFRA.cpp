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
    // The media dialogs.
    {41446, "Veuillez sélectionner un dossier."},
    {41447, "Nom du fichier ROM"},
    {41448, "Version"},
    {41449, "Nombre de programmes "},
    {41450, "Commentaire"},
    {41451, "Dernière modification"},
    {41452, "Modèle de machine"},
    {41454, "Nbre de points"},
    {41455, "Taille du motif"},
    {41456, "Code de fin"},
    {41460, "Le modèle de machine ne correspond pas : impossible d’exporter vers le fichier "
            "ROM sélectionné."},
    {41461, "Voulez-vous vraiment écraser les données ?"},
    {41462, "Veuillez saisir un nouveau nom de fichier ROM."},
    {41471, "Veuillez sélectionner un numéro de programme."},
    {2005, "Ce fichier existe déjà."},
    {2009, "Le fichier sélectionné a été converti en fichier BIN."},
    {2010, "Le fichier sélectionné va être converti en fichier BIN \net un fichier du même "
           "nom existe déjà, \nvoulez-vous le remplacer ?"},
    {2012, "Voulez-vous vraiment supprimer les données sélectionnées ?"},

    // The ROM dialogs and the ROM copier.
    {102, "Veuillez sélectionner un dossier."},
    {103, "Veuillez saisir un nom de fichier ROM."},
    {186, "Terminé !"},
    {187, "Veuillez insérer dans le programmateur de ROM la puce contenant les données à copier."},
    {188, "Veuillez insérer dans le programmateur de ROM une puce qui ne contient pas de données."},
    {2003, "Ce logiciel ne prend pas en charge le modèle de machine sélectionné."},
    {2004, "Les modèles de machine ne correspondent pas. Impossible de copier les données ROM."},
    {2011, "Veuillez d’abord sélectionner un modèle de machine."},
    {41463,
     "Erreur d’écriture du fichier. L’espace est insuffisant sur le support ou il n’y a pas de support."},
    {41465, "Où enregistrer les données ROM ?"},
    {41466, "D’où copier les données ROM ?"},
    {41467, "Où copier les données ROM ?"},
    {41473, "  données ajoutées !"},
    {41474, "  données remplacées !"},
    {41476, "Cette ROM est vierge."},
};

} // namespace

int ImportExportMainFRA(stImportExportParam* param, CStitchDataArray* records)
{
    RegisterVariantTexts(kLanguageFrench, kTexts);
    return ImportExportMain(kLanguageFrench, param, records);
}
