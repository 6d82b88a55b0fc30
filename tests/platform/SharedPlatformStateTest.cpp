#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "probe/ProbeEntry.h"

#include <gtest/gtest.h>

// The probe library is a hidden-visibility shared library built like the language
// variants. Had it a copy of the platform's state of its own, it would read the
// default language, find no string tables and show a real box the recorder misses.
TEST(SharedPlatformState, HiddenVisibilityLibrarySeesTheProgramsLanguageResourcesAndRecorder)
{
    const int previousLanguage = GetLanguageIndex();
    const ResourceModule previousModule = AfxGetResourceHandle();
    const StringResource english[] = {{kProbeStringId, "Insert the floppy disk."}};
    const StringResource french[] = {{kProbeStringId, "Insérez la disquette."}};
    RegisterStringTable(kModuleMachineImportExport, kLanguageEnglish, english);
    RegisterStringTable(kModuleMachineImportExport, kLanguageFrench, french);

    struct Case
    {
        int language;
        const char* text;
    };
    for (const Case c : {Case{kLanguageFrench, "Insérez la disquette."},
                         Case{kLanguageSpanish, "Insert the floppy disk."}}) {
        SCOPED_TRACE(c.language);
        SetLanguageIndex(c.language);
        CMessageBoxRecorder recorder;
        recorder.Reply(IDCANCEL);

        EXPECT_EQ(QvPlatformProbeEntry(), c.language);

        ASSERT_EQ(recorder.Boxes().size(), 1u);
        EXPECT_EQ(recorder.Boxes()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(recorder.Boxes()[0].stringId, kProbeStringId);
        EXPECT_EQ(recorder.Boxes()[0].type, MB_OKCANCEL);
        EXPECT_EQ(recorder.Boxes()[0].answer, IDCANCEL);
        EXPECT_EQ(recorder.PendingReplies(), 0u);
        EXPECT_EQ(AfxGetResourceHandle(), previousModule) << "the entry's resource scope is undone";
    }
    SetLanguageIndex(previousLanguage);
}
