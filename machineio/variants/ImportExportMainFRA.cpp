// The French variant of the library.
#include "machineio/ImportExportEntry.h"
#include "machineio/variants/ImportExportMain.h"

namespace {

// The plate captions 43821 to 43831 carry their sizes inside the text, and these follow one
// scheme. An outer X of 7.3, 6.8 or 5.4 goes with a sewing width of 6, 5.4 or 4, and an outer Y of
// 47, 36, 24.5 or 19 with a sewing length of 40, 32, 20 or 15. So 43827, with X 6.8 and Y 36,
// names an area of 5.4 by 32. Translate the words around the numbers, but keep id and sizes
// together, since a caption moved to another id would name the wrong plate.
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
    // Write to PROM.
    {186, "Terminé !"},
    {187, "Veuillez insérer dans le programmateur de ROM la ROM contenant les données à copier."},
    {188, "Veuillez insérer dans le programmateur de ROM une ROM ne contenant aucune donnée."},
    // The ROM dialogs and the ROM copier.
    {102, "Veuillez sélectionner un dossier."},
    {103, "Veuillez saisir un nom de fichier ROM."},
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
    // Write to PROM.
    {41477, "Échec de la conversion du fichier sélectionné en fichier MOT."},
    {42400, "Écrire dans la PROM"},
    {42401, "Modèle de machine"},
    {42402, "Type de support"},
    {42403, "Nom du dossier : "},
    {42404, "Parcourir"},
    {42405, "Fichier ROM"},
    {42406, "Afficher les fichiers ROM de tous les modèles"},
    {42407, "Modifier le commentaire"},
    {42408, "Écrire un fichier MOT"},
    {42409, "Écrire la ROM"},
    {42410, "Somme de contrôle"},
    {42411, "Données ROM"},
    {42412, "Nombre de données : "},
    {42413, "SUPPR"},
    {42414, "UN"},
    {42415, "TOUS"},
    {42416, "ARRÊT"},
    {42417, "LISTE"},
    {42418, "Copieur de ROM"},
    {42419, "Ajouter des données"},
    {42420, "Remplacer les données"},
    {42421, "Dupliquer la ROM"},
    {42422, "Fermer"},
    {42423, "Code de fin"},
    {42424, "Nb de points"},
    {42425, "Taille du motif"},
    // The zigzag and V355N dialogs and the UTP flows.
    {195, "Erreur de coordonnée Y de la première coupe. Impossible d’exporter ces données."},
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

// The table behind this entry also holds the zigzag parameter captions 43801 to 43820, many of
// which end in a blank, a colon and another blank. That ending is part of the caption, with the
// blank before the colon as French spelling wants it. The unit "mm" is a text of its own, 43820,
// so a label such as 43819 must not repeat it.
int ImportExportMainFRA(stImportExportParam* param, CStitchDataArray* records)
{
    // Registration passes the whole array, whatever the order of its groups, so an entry can be
    // added to the group where it fits. Before adding one, search the table for its id: the groups
    // are not sorted, and 186 to 188 stand apart from 102 and 103. The texts must be registered
    // before the next line runs, because messages such as 41457 can be needed from the start of a
    // run.
    RegisterVariantTexts(kLanguageFrench, kTexts);
    // The same constant as above ties this run to the French table. Param and records keep their
    // owner: nothing here copies, changes or frees them.
    return ImportExportMain(kLanguageFrench, param, records);
}
