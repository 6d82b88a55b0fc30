#pragma once

#include "machineio/formats/ImportExportParam.h"
#include "model/StitchData.h"
#include "platform/PlatformExport.h"

// The exported entries of the library's language variants, one per shared library
// QV518KMachineImportExport{ENU,CHS,JPN,FRA,ESP}: the same code, each with its texts in
// its language. The editor calls the one of its language with the record of one of its
// four machine commands (the record's m_wMode) and the stitch array; the result is 0 or
// 1 (ImportExportMain, machineio/ImportExportEntry.h). Each variant's texts are in its
// entry source.
extern "C" {
QV_LIBRARY_ENTRY int ImportExportMainENU(stImportExportParam* param, CStitchDataArray* records);
QV_LIBRARY_ENTRY int ImportExportMainCHS(stImportExportParam* param, CStitchDataArray* records);
QV_LIBRARY_ENTRY int ImportExportMainJPN(stImportExportParam* param, CStitchDataArray* records);
QV_LIBRARY_ENTRY int ImportExportMainFRA(stImportExportParam* param, CStitchDataArray* records);
QV_LIBRARY_ENTRY int ImportExportMainESP(stImportExportParam* param, CStitchDataArray* records);
}
