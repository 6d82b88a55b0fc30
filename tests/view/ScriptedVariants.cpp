/*
 * Stands in for the import/export and stitch pattern entries, one function per language, so tests
 * can script them. Each entry passes its language constant to a shared recorder, which logs the
 * call in a static script object, applies the scripted outputs and returns the scripted result.
 * Tests set up that object beforehand and read its calls afterwards.
 */
#include "ScriptedVariants.h"

#include "platform/Resources.h"

namespace {

int Record(int language, stImportExportParam* param, CStitchDataArray* records)
{
    ScriptedImportExport& script = ScriptedImportExport::Instance();
    ScriptedImportExport::Call call;
    call.language = language;
    // Copied before answer runs, because answer may change the caller's record and array in place.
    call.param = *param;
    call.records = *records;
    call.recordAddress = param;
    call.arrayAddress = records;
    script.calls.push_back(std::move(call));
    // Calling an empty std::function throws, so with no answer set the caller's data stays
    // untouched.
    if (script.answer)
        script.answer(*param, *records);
    return script.result;
}

int RecordPatterns(int language, const StitchPatternsCall* call)
{
    ScriptedStitchPatterns& script = ScriptedStitchPatterns::Instance();
    // Reads the incoming row before the next line overwrites it.
    script.calls.push_back({language, QString::fromUtf8(call->folderUtf8), call->limit, *call->lastRow});
    *call->lastRow = script.lastRowOut;
    // Any other result, such as the default 0, still sets the row but delivers no pattern.
    if (script.result == 1 || script.result == 2)
        call->deliver(call->context, &script.head, script.records.data(),
                      static_cast<int>(script.records.size()));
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
    // Assigns over the same object, so references from Instance stay valid, while references into
    // calls do not.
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

ScriptedStitchPatterns& ScriptedStitchPatterns::Instance()
{
    static ScriptedStitchPatterns instance;
    return instance;
}

void ScriptedStitchPatterns::Reset()
{
    // Puts result back to 0, so nothing is delivered until a test scripts 1 or 2.
    Instance() = ScriptedStitchPatterns();
}

int StitchPatternsENU(const StitchPatternsCall* call)
{
    return RecordPatterns(kLanguageEnglish, call);
}
int StitchPatternsCHS(const StitchPatternsCall* call)
{
    return RecordPatterns(kLanguageChinese, call);
}
int StitchPatternsJPN(const StitchPatternsCall* call)
{
    return RecordPatterns(kLanguageJapanese, call);
}
int StitchPatternsFRA(const StitchPatternsCall* call)
{
    return RecordPatterns(kLanguageFrench, call);
}
int StitchPatternsESP(const StitchPatternsCall* call)
{
    return RecordPatterns(kLanguageSpanish, call);
}
