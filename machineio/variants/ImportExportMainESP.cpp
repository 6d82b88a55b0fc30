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
    // The zigzag and V355N dialogs and the UTP flows.
    {195, "Error en la coordenada Y del primer corte. No se pueden exportar estos datos."},
    {41463, "Error de escritura del archivo. No hay espacio suficiente en el soporte o no hay soporte."},
    {41478, "Tamaño excedido. No se puede exportar este archivo."},
    {43890, "Estos datos no se pueden escribir en el formato de programa de esta máquina. No se puede "
            "exportar este archivo."},
    {43801, "Confirmación del patrón"},
    {43802, "Ajuste de parámetros del patrón "},
    {43803, "Importar"},
    {43804, "Exportar"},
    {43805, "Cancelar"},
    {43806, "Aceptar"},
    {43807, "Modo de costura: "},
    {43808, "Longitud de puntada: "},
    {43809, "Ancho de zigzag: "},
    {43810, "N.º de puntadas fijas: "},
    {43811, "Paso de puntada densa: "},
    {43812, "N.º de puntadas de remate inicial: "},
    {43813, "Ancho del remate inicial: "},
    {43814, "N.º de puntadas de remate final: "},
    {43815, "Ancho del remate final: "},
    {43816, "Ajuste de parámetros de salida"},
    {43817, "Tamaño de la placa de aguja"},
    {43818, "Tamaño de la pinza de trabajo"},
    {43819, "Tamaño de la cuchilla: "},
    {43820, "mm"},
    {43821, "X_5.4mm(Área de costura  X_4mm)"},
    {43822, "X_7.3mm(Área de costura  X_6mm)"},
    {43823, "X_7.3-Y_47mm  (Área de costura  X_6mm - Y_40mm)"},
    {43824, "X_7.3-Y_36mm  (Área de costura  X_6mm - Y_32mm)"},
    {43825, "X_7.3-Y_24.5mm(Área de costura  X_6mm - Y_20mm)"},
    {43826, "X_6.8-Y_47mm  (Área de costura  X_5.4mm-Y_40mm)"},
    {43827, "X_6.8-Y_36mm  (Área de costura  X_5.4mm-Y_32mm)"},
    {43828, "X_6.8-Y_24.5mm(Área de costura  X_5.4mm-Y_20mm)"},
    {43829, "X_5.4-Y_36mm   (Área de costura  X_4mm - Y_32mm)"},
    {43830, "X_5.4-Y_24.5mm(Área de costura  X_4mm - Y_20mm)"},
    {43831, "X_5.4-Y_19mm   (Área de costura  X_4mm - Y_15mm)"},
};

} // namespace

int ImportExportMainESP(stImportExportParam* param, CStitchDataArray* records)
{
    RegisterVariantTexts(kLanguageSpanish, kTexts);
    return ImportExportMain(kLanguageSpanish, param, records);
}
