/*
 * Shows one message box with the machine import/export module in the current language selected,
 * then returns that language's index.
 */
#include "ProbeCode.h"

#include "ProbeEntry.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

int ShowProbeBoxInLanguage()
{
    const int language = GetLanguageIndex();
    const CResourceModuleScope scope(
        ResourceModule{QString::fromLatin1(kModuleMachineImportExport), language});
    AfxMessageBox(kProbeStringId, MB_OKCANCEL);
    return language;
}
