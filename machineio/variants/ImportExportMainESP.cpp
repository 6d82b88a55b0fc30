// The Spanish variant of the library.
#include "machineio/ImportExportEntry.h"
#include "machineio/variants/ImportExportMain.h"

namespace {

// Several captions occur under two ids, and their texts need not agree: 41454 and 42424 both read
// "N.º de puntadas", while 41455 speaks of the pattern and 42425 of the mask. Check both ids
// before changing one. 41465, 41466 and 41467 ask where to save, where to copy from and where to
// copy to, so they must not be swapped. 2009 reports a conversion that is done, 2010 announces one
// and asks about overwriting. Accented letters and opening marks lie outside ASCII, so their bytes
// depend on the encoding the file is compiled with.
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
    // The media dialogs.
    {41446, "Seleccione una carpeta."},
    {41447, "Nombre del archivo ROM"},
    {41448, "Versión"},
    {41449, "Número de programas "},
    {41450, "Comentario"},
    {41451, "Última modificación"},
    {41452, "Modelo de máquina"},
    {41454, "N.º de puntadas"},
    {41455, "Tamaño del patrón"},
    {41456, "Código final"},
    {41460, "El modelo de máquina no coincide: no se puede exportar al archivo ROM seleccionado."},
    {41461, "¿Desea realmente sobrescribir los datos?"},
    {41462, "Introduzca un nuevo nombre de archivo ROM."},
    {41471, "Seleccione un número de programa."},
    {2005, "Este archivo ya existe."},
    {2009, "El archivo seleccionado se ha convertido en archivo BIN."},
    {2010, "El archivo seleccionado se convertirá en archivo BIN \ny ya existe un archivo "
           "con el mismo nombre, \n¿desea sobrescribirlo?"},
    {2012, "¿Desea realmente eliminar los datos seleccionados?"},
    // The ROM dialogs and the ROM copier.
    {102, "Seleccione una carpeta."},
    {103, "Introduzca un nombre de archivo ROM."},
    {186, "¡Completado!"},
    {187, "Inserte en el grabador de ROM el chip que contiene los datos que se van a copiar."},
    {188, "Inserte en el grabador de ROM un chip que no contenga datos."},
    {2003, "Este software no admite el modelo de máquina seleccionado."},
    {2004, "Los modelos de máquina no coinciden. No se pueden copiar los datos de la ROM."},
    {2011, "Seleccione primero un modelo de máquina."},
    {41463, "Error al escribir el archivo. No hay espacio suficiente en el soporte o no hay soporte."},
    {41465, "¿Dónde se guardan los datos de la ROM?"},
    {41466, "¿De dónde se copian los datos de la ROM?"},
    {41467, "¿Adónde se copian los datos de la ROM?"},
    {41473, "  datos añadidos."},
    {41474, "  datos sobrescritos."},
    {41476, "Esta ROM está en blanco."},
    // Write to PROM.
    {41477, "No se pudo convertir el archivo seleccionado en archivo MOT."},
    {42400, "Escribir en PROM"},
    {42401, "Modelo de máquina"},
    {42402, "Tipo de soporte"},
    {42403, "Nombre de carpeta: "},
    {42404, "Examinar"},
    {42405, "Archivo ROM"},
    {42406, "Mostrar los archivos ROM de todos los modelos"},
    {42407, "Editar comentario"},
    {42408, "Escribir archivo MOT"},
    {42409, "Escribir ROM"},
    {42410, "Suma de comprobación"},
    {42411, "Datos de la ROM"},
    {42412, "Número de datos: "},
    {42413, "BORRAR"},
    {42414, "UNO"},
    {42415, "TODOS"},
    {42416, "PARAR"},
    {42417, "LISTA"},
    {42418, "Copiadora de ROM"},
    {42419, "Añadir datos"},
    {42420, "Sobrescribir datos"},
    {42421, "Duplicar ROM"},
    {42422, "Cerrar"},
    {42423, "Código final"},
    {42424, "N.º de puntadas"},
    {42425, "Tamaño de máscara"},
};

} // namespace

// This adds only the language and its texts to the call. The work on param and records happens in
// ImportExportMain, so a change of behaviour for one language does not belong in the table.
int ImportExportMainESP(stImportExportParam* param, CStitchDataArray* records)
{
    // This runs on each call and not once per process, and it has to precede the line below, which
    // may need a text at once.
    RegisterVariantTexts(kLanguageSpanish, kTexts);
    // The status is returned as it is, so a caller sees the same values whichever variant it
    // calls.
    return ImportExportMain(kLanguageSpanish, param, records);
}
