#include "ScriptedVariants.h"

#include "platform/Resources.h"

namespace {

int Record(int language, stImportExportParam* param, CStitchDataArray* records)
{
    ScriptedImportExport& script = ScriptedImportExport::Instance();
    ScriptedImportExport::Call call;
    call.language = language;
    call.param = *param;
    call.records = *records;
    call.recordAddress = param;
    call.arrayAddress = records;
    script.calls.push_back(std::move(call));
    if (script.answer)
        script.answer(*param, *records);
    return script.result;
}

} // namespace

ScriptedImportExport& ScriptedImportExport::Instance()
{
    static ScriptedImportExport instance;
    return instance;
}

void ScriptedImportExport::Reset()
{
    Instance() = ScriptedImportExport();
}

int ImportExportMainENU(stImportExportParam* param, CStitchDataArray* records)
{
    return Record(kLanguageEnglish, param, records);
}
int ImportExportMainCHS(stImportExportParam* param, CStitchDataArray* records)
{
    return Record(kLanguageChinese, param, records);
}
int ImportExportMainJPN(stImportExportParam* param, CStitchDataArray* records)
{
    return Record(kLanguageJapanese, param, records);
}
int ImportExportMainFRA(stImportExportParam* param, CStitchDataArray* records)
{
    return Record(kLanguageFrench, param, records);
}
int ImportExportMainESP(stImportExportParam* param, CStitchDataArray* records)
{
    return Record(kLanguageSpanish, param, records);
}
