// Mode 4 of the entry runs the library's own "Write to PROM " dialog.
#include "machineio/ImportExportEntry.h"
#include "machineio/variants/ImportExportMain.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "support/RomFixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

// The test starts a blocking call and steers it from inside. The entry does not return while its
// dialog is open, so a timer started beforehand looks for the modal dialog, records its title and
// selected model, and rejects it. The parameter file must be on disk first, for the model to be
// there to select.
TEST(WriteToRomEntry, ModeFourRunsTheWriteToPromDialog)
{
    PlatformSandbox sandbox;
    platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    romfixtures::RomModel model{.head = "ROMA", .typeCode = 105};
    ASSERT_TRUE(romfixtures::WriteRomModel(sandbox.Root() + "program/", "ROMA.PRM", model));
    CMessageBoxRecorder boxes;

    QString title;
    QString selectedModel;
    QTimer close;
    close.setInterval(20);
    QObject::connect(&close, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The first ticks may come before the dialog is up; the timer repeats, so a later one
        // finds it.
        if (!dialog)
            return;
        title = dialog->windowTitle();
        if (auto* combo = dialog->findChild<QComboBox*>("1000"))
            selectedModel = combo->currentText();
        dialog->reject();
    });
    close.start();

    stImportExportParam param;
    param.m_wMode = 4;
    param.m_strModel = "ROMA";
    CStitchDataArray records;
    EXPECT_EQ(ImportExportMainENU(&param, &records), 1);
    close.stop();
    EXPECT_EQ(title, "Write to PROM ");
    EXPECT_EQ(selectedModel, "ROMA");
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(boxes.Boxes().empty());
}
