// The Spanish variant of the library.
#include "machineio/ImportExportEntry.h"
#include "machineio/variants/ImportExportMain.h"

namespace {

const StringResource kTexts[] = {
    {41453, "Programa"},
    {41480, "Datos escritos en el programa número: "},
    {41457, "Error al abrir el archivo. El archivo no existe, el acceso está prohibido o no hay soporte. "},
    {41459, "No se puede usar la unidad XG855. Compruébela. "},
    {143, "No hay datos de costura. No se pueden exportar."},
    {185, "Se ha superado la puntada máxima. No se pueden exportar estos datos."},
    {41469, "¡Demasiadas puntadas! No se pueden exportar estos datos"},
    {41472, "¡Estos datos exceden el área del bastidor! ¿Desea realmente exportarlos?"},
    {41475, "Hay puntadas más cortas que la puntada mínima.\n¿Desea cancelar la exportación de estos datos?"},
};

} // namespace

int ImportExportMainESP(stImportExportParam* param, CStitchDataArray* records)
{
    RegisterVariantTexts(kLanguageSpanish, kTexts);
    return ImportExportMain(kLanguageSpanish, param, records);
}
