// The ROM side's name and destination questions: which answers they offer, the values
// they start from, and the checks OK makes, in order.
#include "machineio/dialogs/RomNameDialogs.h"
#include "RomTesting.h"
#include "machineio/formats/ImportExportStrings.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using romtest::RomSandbox;

namespace {

// The writer's control program counts as installed while its uninstall entry is in the
// machine-wide settings.
class WriterInstalled
{
public:
    explicit WriterInstalled(const QString& root)
        : m_file(root + "machine.ini"),
          m_scope((romtest::WriteFile(m_file, "[\"SOFTWARE\\\\Microsoft\\\\Windows\\\\"
                                              "CurrentVersion\\\\Uninstall\\\\TZ6WinUS\"]\n"
                                              "UninstallString=\"/opt/tz6/uninst\"\n"),
                   m_file))
    {}

private:
    QString m_file;
    ScopedMachineSettingsFile m_scope;
};

class RomNameDialogsTest : public ::testing::Test
{
protected:
    RomSandbox sandbox;
    CMessageBoxRecorder boxes;
    // An empty machine-wide settings file: nothing installed.
    ScopedMachineSettingsFile machine{sandbox.Root() + "no-machine.ini"};

    void SetUp() override { RegisterImportExportStrings(); }

    std::vector<UINT> Shown() const
    {
        std::vector<UINT> texts;
        for (const auto& box : boxes.Boxes())
            texts.push_back(box.text == LoadImportExportString(kStrSelectFolderFirst)  ? kStrSelectFolderFirst
                            : box.text == LoadImportExportString(kStrSelectModelFirst) ? kStrSelectModelFirst
                            : box.text == LoadImportExportString(kStrInputNewRomFileName)
                                ? kStrInputNewRomFileName
                                : 0);
        return texts;
    }
};

// Runs the dialog modally and presses a key or a button in it.
template <typename Dialog, typename Act> int RunWith(Dialog& dialog, Act act)
{
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    return dialog.DoModal();
}

} // namespace

TEST_F(RomNameDialogsTest, SelDstOffersRomOnlyWithTheWriterAndEscapeCancels)
{
    {
        CSelDstDlg dialog;
        dialog.m_strPrompt = LoadImportExportString(kStrWhereFrom);
        dialog.InitialiseOnce();
        EXPECT_FALSE(dialog.Button(1023)->isEnabled());
        EXPECT_TRUE(dialog.Button(1024)->isEnabled());
        EXPECT_TRUE(dialog.Button(IDCANCEL)->isEnabled());
        EXPECT_EQ(dialog.findChild<QLabel*>("1092")->text(), "Where is ROM data to be copied from?");
    }
    const WriterInstalled writer(sandbox.Root());
    const auto press = [](int id) { return [id](CSelDstDlg& d) { d.Button(id)->click(); }; };
    for (const auto& [id, expected] :
         {std::pair{1023, 1999}, std::pair{1024, 2000}, std::pair{IDCANCEL, IDCANCEL}}) {
        CSelDstDlg dialog;
        EXPECT_EQ(RunWith(dialog, press(id)), expected) << id;
        EXPECT_TRUE(dialog.Button(1023)->isEnabled());
    }
    CSelDstDlg dialog;
    const int escaped = RunWith(dialog, [](CSelDstDlg& d) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &escape);
    });
    EXPECT_EQ(escaped, IDCANCEL);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(RomNameDialogsTest, SaveRomFileStartsFromTheModelsOutputFolderOrNone)
{
    romtest::Model a{.name = "YN3035", .id = "YN3035"};
    romtest::Model b{.name = "V985NPM7", .id = "V985NPM7"};
    sandbox.CompileRom(a);
    sandbox.CompileRom(b);
    sandbox.LastSettings("YN3035", "_OUT.txt", "/roms/yn/", "A.BIN");

    // Letter case aside the caller's model is found; its remembered folder replaces the
    // caller's.
    CSaveRomFileDlg known;
    known.m_strModel = "yn3035";
    known.m_strSaveFolder = "/elsewhere/";
    known.InitialiseOnce();
    EXPECT_EQ(known.ModelBox()->currentText(), "YN3035");
    EXPECT_EQ(known.m_strModel, "YN3035");
    EXPECT_EQ(known.m_strSaveFolder, "/roms/yn/");
    EXPECT_EQ(known.findChild<QLineEdit*>("1008")->text(), "/roms/yn/");

    // A model without remembered settings empties the caller's folder.
    CSaveRomFileDlg unremembered;
    unremembered.m_strModel = "V985NPM7";
    unremembered.m_strSaveFolder = "/elsewhere/";
    unremembered.InitialiseOnce();
    EXPECT_EQ(unremembered.m_strSaveFolder, "");

    // A model not in the box shows none and an empty folder; OK asks for the folder
    // first, then for a model.
    CSaveRomFileDlg unknown;
    unknown.m_strModel = "NOSUCH";
    unknown.m_strSaveFolder = "/elsewhere/";
    unknown.m_strRomName = "A";
    unknown.InitialiseOnce();
    EXPECT_EQ(unknown.SelectedModelIndex(), -1);
    EXPECT_EQ(unknown.m_strModel, "");
    EXPECT_EQ(unknown.m_strSaveFolder, "");
    unknown.OnOK();
    EXPECT_EQ(Shown(), std::vector<UINT>{kStrSelectFolderFirst});
    EXPECT_EQ(unknown.result(), 0);
    EXPECT_TRUE(boxes.Boxes().back().type == MB_OK);
}

// The ROM copier presets the destination's name and comment: the dialog opens showing
// them (only the folder is the model's remembered one), and OK keeps them.
TEST_F(RomNameDialogsTest, SaveRomFileOpensWithTheCallersNameAndComment)
{
    sandbox.CompileRom({.name = "YN3035", .id = "YN3035"});
    sandbox.LastSettings("YN3035", "_OUT.txt", sandbox.Files(), "A");
    CSaveRomFileDlg dialog;
    dialog.m_strModel = "YN3035";
    dialog.m_strSaveFolder = "/elsewhere/";
    dialog.m_strRomName = "DEST";
    dialog.m_strComment = "destination's comment";
    dialog.InitialiseOnce();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1006")->text(), "DEST");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1013")->text(), "destination's comment");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1008")->text(), sandbox.Files());
    dialog.OnOK();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.m_strRomName, "DEST");
    EXPECT_EQ(dialog.m_strComment, "destination's comment");

    // Picking another model keeps what is typed; only the folder follows the model.
    CSaveRomFileDlg again;
    again.m_strModel = "YN3035";
    again.m_strRomName = "DEST";
    again.InitialiseOnce();
    again.findChild<QLineEdit*>("1006")->setText("TYPED");
    again.OnSelchangeModel();
    EXPECT_EQ(again.findChild<QLineEdit*>("1006")->text(), "TYPED");
    EXPECT_EQ(again.m_strRomName, "TYPED");
}

TEST_F(RomNameDialogsTest, SaveRomFileAsksForAPickedModelAndAUsableName)
{
    sandbox.CompileRom({.name = "YN3035", .id = "YN3035"});
    sandbox.LastSettings("YN3035", "_OUT.txt", sandbox.Files(), "A");
    CSaveRomFileDlg dialog;
    dialog.m_strModel = "YN3035";
    dialog.InitialiseOnce();
    // A model typed into the box's edit field is no picked entry.
    dialog.ModelBox()->setEditText("YN303");
    dialog.findChild<QLineEdit*>("1006")->setText("NEW");
    dialog.OnOK();
    EXPECT_EQ(Shown(), std::vector<UINT>{kStrSelectModelFirst});
    dialog.ModelBox()->setCurrentIndex(0);
    dialog.ModelBox()->setEditText("YN3035");

    // Names that would leave the folder or break a line of the writer's command file are
    // refused as an empty one is.
    for (const char* bad : {"", "../A", "a/b", "a\\b", "..", "A\rB", "A\nB", "A,B"}) {
        boxes.Clear();
        dialog.findChild<QLineEdit*>("1006")->setText(bad);
        dialog.OnOK();
        EXPECT_EQ(Shown(), std::vector<UINT>{kStrInputNewRomFileName}) << bad;
        EXPECT_EQ(dialog.result(), 0) << bad;
    }
    boxes.Clear();
    dialog.findChild<QLineEdit*>("1006")->setText("ABC.BIN");
    dialog.findChild<QLineEdit*>("1013")->setText("note");
    dialog.OnOK();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.m_strRomName, "ABC.BIN");
    EXPECT_EQ(dialog.m_strComment, "note");
    EXPECT_EQ(dialog.m_strModel, "YN3035");
    EXPECT_EQ(dialog.m_strSaveFolder, sandbox.Files());
}

TEST_F(RomNameDialogsTest, SaveRomFileBrowseStartsInTheDocumentsFolderAndKeepsItOnCancel)
{
    struct Shell : CRomShell
    {
        QString start;
        std::optional<QString> answer;
        std::optional<QString> BrowseForFolder(QWidget*, const QString& title, const QString& s) override
        {
            EXPECT_EQ(title, "Please select a folder.");
            start = s;
            return answer;
        }
    } shell;
    const ScopedRomShell scoped(shell);
    CSaveRomFileDlg dialog;
    dialog.InitialiseOnce();
    dialog.OnBrowse();
    EXPECT_EQ(shell.start, platform::DocumentsFolder());
    EXPECT_EQ(dialog.m_strSaveFolder, platform::DocumentsFolder());
    shell.answer = sandbox.Root() + "roms";
    dialog.OnBrowse();
    EXPECT_EQ(dialog.m_strSaveFolder, sandbox.Files());
}

TEST_F(RomNameDialogsTest, NewRomNameNeedsAUsableNameButNoComment)
{
    CNewRomNameDlg dialog;
    dialog.InitialiseOnce();
    for (const char* bad : {"", "x/y", "..", "A,B", "A\nB"}) {
        boxes.Clear();
        dialog.findChild<QLineEdit*>("1091")->setText(bad);
        dialog.OnOK();
        EXPECT_EQ(Shown(), std::vector<UINT>{kStrInputNewRomFileName}) << bad;
        EXPECT_EQ(dialog.result(), 0);
    }
    boxes.Clear();
    dialog.findChild<QLineEdit*>("1091")->setText("NEW ROM");
    dialog.OnOK();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.m_strRomName, "NEW ROM");
    EXPECT_EQ(dialog.m_strComment, "");
}
