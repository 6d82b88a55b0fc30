// Mode 3 of the entry runs the library's own "Read From PROM " dialog with the record's
// writer port and baud.
#include "machineio/ImportExportEntry.h"
#include "machineio/dialogs/ReadFromRomDlg.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/variants/ImportExportMain.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/PlatformSandbox.h"
#include "support/ScriptedRomWriter.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

// Calls the library's entry functions from outside and checks what they open and which texts they
// register. In mode 3 the call blocks in a modal dialog, so a timer started beforehand watches for
// that dialog, notes its state and rejects it, which lets the call return. The second test calls
// five language variants in mode 0 and then looks up the ROM dialogs' texts by language.
TEST(ReadFromRomEntry, ModeThreeRunsTheReadFromPromDialog)
{
    PlatformSandbox sandbox;
    const ScriptedRomWriter writer;
    writer.Folder();
    CMessageBoxRecorder boxes;

    // Filled in while the dialog is open and checked after the entry has returned, when the timer
    // can no longer reach it.
    QString title;
    bool readEnabled = false;
    int port = 0, baud = 0;
    QTimer close;
    // The timer repeats, so a tick that comes before the dialog is up does nothing and the next
    // one looks again.
    close.setInterval(20);
    QObject::connect(&close, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CReadFromROMDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        readEnabled = dialog->Button(CReadFromROMDlg::IDC_READ)->isEnabled();
        port = dialog->Context().m_param.m_nWriterPort;
        baud = dialog->Context().m_param.m_lWriterBaud;
        dialog->reject();
    });
    // Must start before the entry is called: nothing after that call runs until the dialog is
    // closed.
    close.start();

    stImportExportParam param;
    param.m_wMode = 3;
    param.m_nWriterPort = 3;
    param.m_lWriterBaud = 57600;
    CStitchDataArray records;
    // The entry returns 1 even though the dialog was rejected, and the records stay empty.
    EXPECT_EQ(ImportExportMainENU(&param, &records), 1);
    close.stop();
    EXPECT_EQ(title, "Read From PROM ");
    EXPECT_TRUE(readEnabled);
    EXPECT_EQ(port, 3);
    EXPECT_EQ(baud, 57600);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(ReadFromRomEntry, EveryVariantTranslatesTheRomDialogsTexts)
{
    using Entry = int (*)(stImportExportParam*, CStitchDataArray*);
    CStitchDataArray records;
    for (Entry entry : {ImportExportMainENU, ImportExportMainCHS, ImportExportMainJPN, ImportExportMainFRA,
                        ImportExportMainESP}) {
        stImportExportParam param; // mode 0: only the texts are registered
        entry(&param, &records);
    }
    const QString module = QString::fromLatin1(kModuleMachineImportExport);
    // Module and language are passed explicitly, so the lookup does not depend on which variant
    // was called last.
    const auto text = [&](int language, UINT id) { return LoadString(ResourceModule{module, language}, id); };
    EXPECT_EQ(text(kLanguageEnglish, kStrDataAdded), "  data added!");
    EXPECT_EQ(text(kLanguageEnglish, kStrWhereFrom), "Where is ROM data to be copied from?");
    for (UINT id :
         {kStrSelectFolderFirst, kStrInputRomFileName, kStrCompleted, kStrInsertSourceRom, kStrInsertBlankRom,
          kStrModelNotSupported, kStrCopyModelMismatch, kStrSelectModelFirst, kStrFileWriteError,
          kStrWhereToStore, kStrWhereFrom, kStrWhereTo, kStrDataAdded, kStrDataOverwritten, kStrBlankRom})
        for (int language : {kLanguageChinese, kLanguageJapanese, kLanguageFrench, kLanguageSpanish}) {
            EXPECT_FALSE(text(language, id).isEmpty()) << id << " " << language;
            // A text equal to the English one counts as untranslated, so falling back to English
            // fails here too.
            EXPECT_NE(text(language, id), text(kLanguageEnglish, id)) << id << " " << language;
        }
    // The count stands before the added and overwritten texts: they keep their two
    // leading blanks.
    for (int language : {kLanguageChinese, kLanguageJapanese, kLanguageFrench, kLanguageSpanish}) {
        EXPECT_TRUE(text(language, kStrDataAdded).startsWith("  ")) << language;
        EXPECT_TRUE(text(language, kStrDataOverwritten).startsWith("  ")) << language;
    }
}
