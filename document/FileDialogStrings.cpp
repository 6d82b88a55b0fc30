/*
 * Hands the file dialogs' English texts to the string table, once per process however many dialogs
 * are made.
 */
#include "document/FileDialogStrings.h"

#include "platform/Resources.h"

#include <mutex>

void RegisterFileDialogStrings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Static, so the array outlives this call.
        static const StringResource english[] = {
            {IDS_FILE_READONLY, "%s\nThis file is read-only. You must save to a different filename."},
            {IDS_OPEN_FILENAME, "File Name"},
            {IDS_OPEN_FILEDATE, "Date"},
        };
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, english);
    });
}
