#include "frame/dialogs/FileDialogStrings.h"

#include "platform/Resources.h"

#include <mutex>

namespace dialogs {

namespace {

const StringResource kFileDialogEnglish[] = {
    {kIdsLastVersionFormat, "%H:%M:%S, %B %d, %Y"},
    {kIdsStepRange, "(%d - %d)"},
};

} // namespace

QString LoadFileDialogString(UINT id)
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kFileDialogEnglish);
    });
    return LoadString(id);
}

} // namespace dialogs
