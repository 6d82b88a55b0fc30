#include "machineio/dialogs/WriteToRomDlg.h"
#include "machineio/dialogs/EditCommentDlg.h"
#include "machineio/formats/FormatTesting.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/V985Stream.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "support/RomFixtures.h"
#include "support/ScriptedRomWriter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using romfixtures::MakeRomImage;
using romfixtures::ReadFile;
using romfixtures::RomModel;
using romfixtures::WriteFile;
using WriterRun = ScriptedRomWriter::Run;

namespace {

// The dialog with the two modal questions answered by the test.
class TestWriteToRomDlg : public CWriteToROMDlg
{
public:
    // Answers are set before the handler runs. An empty nextFolder stands for a cancelled folder
    // choice.
    QString nextComment;
    QString nextFolder;
    int commentsAsked = 0;
    // When true the question goes to the base class, which opens the real modal dialog; the test
    // must then have arranged for something to close it, or it blocks.
    bool realCommentDialog = false;

protected:
    // The scripted answer counts as OK, so it returns true. The counter lets a test prove that the
    // question was not asked at all.
    bool AskComment(QString& comment) override
    {
        if (realCommentDialog)
            return CWriteToROMDlg::AskComment(comment);
        ++commentsAsked;
        comment = nextComment;
        return true;
    }
    QString ChooseFolder(const QString&) override { return nextFolder; }
};

// A type-105 program of n stitches of (dx, dy) units.
QByteArray RomProgram(int n, int dx = 10, int dy = 0)
{
    using namespace formattesting;
    // Stream and machine head both use 0.1 mm units. The stitches run in a line from the start, so
    // the length must stay inside the area: 20 stitches of 10 units, the longest used here, end at
    // 200 of the 400 to the right.
    stAllHeader h;
    h.kindWord = kAllKindFromStitchData;
    h.unitLength = 0.1;
    h.areaLeft = -400;
    h.areaTop = -300;
    h.areaRight = 400;
    h.areaBottom = 300;
    std::vector<stAllRecord> records;
    for (int i = 0; i < n; ++i)
        records.push_back(R({0xC0}, dx, dy));
    // The closing record is not a stitch to the dialog's list: RomProgram(3) is shown there with a
    // count of 3.
    records.push_back(R({0x80}));
    stMachineParamHead head{};
    head.typeCode = 105;
    head.scaleX = 0.1f;
    head.scaleY = 0.1f;
    head.headValue24 = 100000;
    head.areaLeft = -500;
    head.areaTop = -250;
    head.areaRight = 500;
    head.areaBottom = 250;
    std::vector<std::uint8_t> program;
    // EXPECT and not ASSERT, since gtest's fatal checks need a function returning void. After a
    // failed conversion the test is marked and still goes on with whatever program holds.
    EXPECT_EQ(ConvertAllToV985(Stream(h, records), program, head), kV985Done);
    return ToQ(program);
}

class WriteToRomDlgTest : public ::testing::Test
{
protected:
    // The order of these members matters: the program folder is built from the sandbox's root, and
    // the dialog comes last so that it is destroyed while the writer, the recorder and the folders
    // still exist.
    PlatformSandbox sandbox;
    platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    ScriptedRomWriter writer;
    CMessageBoxRecorder boxes;
    // The two models differ in type word as well as in name and identification, so a test can tell
    // from the word alone which model an image was taken for.
    RomModel a{.head = "ROMA", .typeCode = 105, .sizeCode = 0x1000, .id = "ROMA-ID"};
    RomModel b{.head = "ROMB", .typeCode = 105, .sizeCode = 0x1300, .idOffset = 0x40, .id = "ROMB-ID"};
    std::unique_ptr<TestWriteToRomDlg> dialog;

    QString ProgramFolder() const { return sandbox.Root() + "program/"; }
    QString RomFolder() const { return ProgramFolder() + "ROM File/"; }

    void SetUp() override
    {
        // The model files have to be there before a dialog is opened, because its combo offers the
        // models found in them; a name without a file, such as "NOPE", leaves the combo without a
        // selection.
        ASSERT_TRUE(romfixtures::WriteRomModel(ProgramFolder(), "ROMA.PRM", a));
        ASSERT_TRUE(romfixtures::WriteRomModel(ProgramFolder(), "ROMB.PRM", b));
    }

    // An image of the model with its information file as the export writes it.
    void AddImage(const QString& folder, const QString& name, const RomModel& model,
                  const std::vector<QByteArray>& programs, int size = -1)
    {
        // A size of -1 leaves the length to MakeRomImage. Tests that compare with a chip's size
        // pass it outright, for example 0x10000 for 64 KiB.
        QByteArray image = MakeRomImage(model, programs, size);
        image[4] = 7; // version B07
        image[5] = 2;
        ASSERT_TRUE(WriteFile(folder + name + ".BIN", image));
        // The count comes from the programs themselves, so record and image agree. The two files
        // belong together by their base name, "A.BIN" with "A.ROM".
        const auto record =
            MakeRomInfoRecord(model.head, static_cast<int>(programs.size()), model.sizeCode, "");
        ASSERT_TRUE(WriteFile(folder + name + ".ROM",
                              QByteArray(reinterpret_cast<const char*>(record.data()), kRomInfoFileSize)));
    }

    void Open(const QString& model, std::int16_t port = 1, std::int32_t baud = 115200)
    {
        // Each call replaces the dialog, so selections, folder and counters start afresh, while
        // files, recorded boxes and the writer carry over.
        dialog = std::make_unique<TestWriteToRomDlg>();
        stImportExportParam param;
        param.m_strModel = model;
        param.m_dScale = 0.1;
        param.m_nWriterPort = port;
        param.m_lWriterBaud = baud;
        // Model and parameters go in before OnInitDialog, which fills the lists from them. The
        // port and baud rate reappear in the COMPORT line of the writer's commands.
        dialog->SetModel(model);
        dialog->Context().SetParam(param);
        ASSERT_TRUE(dialog->OnInitDialog());
    }

    bool Enabled(int id) const { return dialog->Control(id)->isEnabled(); }
    // The enabled states of the buttons that follow the dialog's state, in this order:
    // Browse, Edit Comment, Write to MOT File, Write ROM, ONE, ALL, DELETE, STOP, REP.
    std::string States() const
    {
        std::string s;
        // One digit for each button, so a whole state compares as a string: "111111000" is an
        // image chosen without a program, and the seventh digit turns to 1 once a program row is
        // chosen.
        for (int id :
             {CWriteToROMDlg::IDC_BROWSE, CWriteToROMDlg::IDC_EDIT_COMMENT, CWriteToROMDlg::IDC_WRITE_MOT,
              CWriteToROMDlg::IDC_WRITE_ROM, CWriteToROMDlg::IDC_ONE, CWriteToROMDlg::IDC_ALL,
              CWriteToROMDlg::IDC_DELETE, CWriteToROMDlg::IDC_STOP, CWriteToROMDlg::IDC_REP})
            s += Enabled(id) ? '1' : '0';
        return s;
    }

    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < dialog->RomFileList().RowCount(); ++row)
            names << dialog->RomFileList().GetRowTexts(row).value(0);
        return names;
    }
    QStringList Labels() const
    {
        QStringList labels;
        // Joins the program's number and its stitch count, as in "02/5" for the second program
        // with 5 stitches, so a test sees both the numbering and which program took the number.
        for (int row = 0; row < dialog->RomDataList().RowCount(); ++row)
            labels << dialog->RomDataList().CellText(row, 0) + "/" + dialog->RomDataList().CellText(row, 2);
        return labels;
    }

    void ClickImage(const QString& name)
    {
        // Selecting an item in code is not a click, so the handler is called by hand afterwards. A
        // name that is not listed leaves nothing selected, and the handler still runs.
        CSortListCtrl& list = dialog->RomFileList();
        list.clearSelection();
        for (int row = 0; row < list.RowCount(); ++row)
            if (list.GetRowTexts(row).value(0) == name)
                list.topLevelItem(row)->setSelected(true);
        dialog->OnClickRomFileList();
    }
    void ClickProgram(int row)
    {
        dialog->RomDataList().SelectRow(row);
        dialog->OnClickRomDataList();
    }

    std::vector<UINT> BoxIds() const
    {
        std::vector<UINT> ids;
        for (const auto& box : boxes.Boxes()) {
            // A text outside the candidates stays 0. Tests that expect another message therefore
            // see a 0 in its place and check its text separately.
            UINT id = 0;
            for (UINT candidate : {kStrRomTypeError, kStrBlankCheckError, kStrCannotReadRomFile,
                                   kStrCompleted, kStrInsertSourceRom, kStrInsertBlankRom,
                                   kStrFileAlreadyExists, kStrDeleteSelectedData, kStrMotConversionFailed})
                if (box.text == LoadImportExportString(candidate))
                    id = candidate;
            ids.push_back(id);
        }
        return ids;
    }
};

} // namespace

TEST_F(WriteToRomDlgTest, ButtonStatesFollowModelImageAndProgram)
{
    AddImage(RomFolder(), "A", a, {RomProgram(3), RomProgram(5), RomProgram(7)});
    AddImage(RomFolder(), "E", a, {});
    AddImage(RomFolder(), "B", b, {RomProgram(2)});

    // A model the combo does not offer: nothing selected, empty lists, Browse off.
    Open("NOPE");
    EXPECT_EQ(dialog->ModelCombo().currentIndex(), -1);
    EXPECT_EQ(dialog->RomFileList().RowCount(), 0);
    EXPECT_EQ(States(), "000000000");

    Open("ROMA");
    EXPECT_EQ(dialog->ModelCombo().currentText(), "ROMA");
    EXPECT_EQ(dialog->RomFolder(), RomFolder());
    // "B" belongs to the other model and is left out until all models are shown.
    EXPECT_EQ(Names(), QStringList({"A", "E"}));
    EXPECT_EQ(States(), "100000000");
    EXPECT_TRUE(Enabled(CWriteToROMDlg::IDC_SHOW_ALL));
    EXPECT_TRUE(Enabled(CWriteToROMDlg::IDC_DUPLICATE));
    // The copier's buttons need no selection.
    EXPECT_TRUE(Enabled(CWriteToROMDlg::IDC_ADD_DATA));
    EXPECT_TRUE(Enabled(CWriteToROMDlg::IDC_OVERWRITE_DATA));
    // The last column is compared with itself, so it is not tested; only the first five are.
    EXPECT_EQ(dialog->RomFileList().GetRowTexts(0),
              QStringList({"A", "MN-B07", "03", "ROMA", "", dialog->RomFileList().GetRowTexts(0).value(5)}));

    ClickImage("A");
    EXPECT_EQ(States(), "111111000");
    EXPECT_EQ(dialog->DataCount(), 3u);
    EXPECT_EQ(Labels(), QStringList({"01/3", "02/5", "03/7"}));
    EXPECT_TRUE(boxes.Boxes().empty());

    ClickProgram(1);
    EXPECT_EQ(dialog->ProgramRow(), 1);
    EXPECT_EQ(States(), "111111100");

    ClickImage("E");
    // With no programs in the image ONE and ALL go off, but the actions on the image as a whole
    // stay on.
    EXPECT_EQ(States(), "111100000");
    EXPECT_EQ(dialog->RomDataList().RowCount(), 0);

    // Without the writer's entry Write ROM and Duplicate ROM stay off.
    ScriptedRomWriter uninstalled(false);
    Open("ROMA");
    ClickImage("A");
    // Only the fourth digit, Write ROM, differs from the state with the writer installed; the MOT
    // file does not need the writer.
    EXPECT_EQ(States(), "111011000");
    EXPECT_FALSE(Enabled(CWriteToROMDlg::IDC_DUPLICATE));
}

TEST_F(WriteToRomDlgTest, DeletingTheFirstProgramMovesTheOthersDown)
{
    AddImage(RomFolder(), "A", a, {RomProgram(3), RomProgram(5), RomProgram(7)});
    Open("ROMA");
    ClickImage("A");
    ASSERT_EQ(Labels(), QStringList({"01/3", "02/5", "03/7"}));

    // No keeps everything.
    ClickProgram(0);
    // The reply has to be queued before the handler runs, because the question is answered inside
    // OnDelete.
    boxes.Reply(IDNO);
    dialog->OnDelete();
    EXPECT_EQ(Labels(), QStringList({"01/3", "02/5", "03/7"}));

    boxes.Reply(IDYES);
    dialog->OnDelete();
    // The survivors are renumbered from 01: the program of 5 stitches was 02 and is now 01.
    EXPECT_EQ(Labels(), QStringList({"01/5", "02/7"}));
    EXPECT_EQ(dialog->RomFileList().GetRowTexts(0).value(2), "02");
    // The row is deselected after a deletion, so DELETE is off and a second press cannot remove
    // the program that moved up. This is why the next part clicks a row again.
    EXPECT_EQ(dialog->ProgramRow(), -1);
    EXPECT_FALSE(Enabled(CWriteToROMDlg::IDC_DELETE));
    // The count in the information file must follow the image, or the two would disagree when next
    // listed.
    EXPECT_EQ(ReadRomInfoFile(RomFolder() + "A.BIN")->programCount, 2);
    EXPECT_EQ(BoxIds(), (std::vector<UINT>{kStrDeleteSelectedData, kStrDeleteSelectedData}));

    // A deletion that cannot be saved is reported as the write error it is, and the image
    // stays as it was.
    const QByteArray before = ReadFile(RomFolder() + "A.BIN");
    ClickProgram(0);
    boxes.Clear();
    boxes.Reply(IDYES);
    {
        // The failure lasts for this block only, so the reads that check the image afterwards are
        // not affected.
        platform::ScopedSaveFailure failure(platform::SaveFailure::HalfWritten);
        dialog->OnDelete();
    }
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, "File write error.");
    EXPECT_EQ(Labels(), QStringList({"01/5", "02/7"}));
    EXPECT_EQ(ReadFile(RomFolder() + "A.BIN"), before);
}

TEST_F(WriteToRomDlgTest, TheRememberedImageIsSelectedWithItsTypeWord)
{
    const QString folder = sandbox.Root() + "roms/";
    AddImage(folder, "A", a, {RomProgram(4)});
    {
        // The settings object is gone before the dialog opens, so the dialog can only know the
        // folder and image from what was saved. The name is given with its extension here and
        // without it in other tests; both find the row.
        CIptEptCommonFun settings;
        settings.GetTempFolder();
        settings.SaveLastSettings("ROMA", folder, "A.BIN", false);
    }
    Open("ROMA");
    EXPECT_EQ(dialog->RomFolder(), folder);
    EXPECT_EQ(dialog->RomFileRow(), 0);
    EXPECT_EQ(dialog->RomFileName(), "A");
    EXPECT_EQ(dialog->RomFileType(), 0x1000); // not clicked, yet taken
    EXPECT_EQ(Labels(), QStringList({"01/4"}));
    EXPECT_EQ(States(), "111111000");

    // "Display all" selects it again and takes its type word again.
    AddImage(folder, "B", b, {});
    // The list is read again from the folder, so "B", added while the dialog was open, now appears
    // although the model chosen is still ROMA.
    dialog->OnShowAllModels();
    EXPECT_TRUE(dialog->ShowAllModels());
    EXPECT_EQ(Names(), QStringList({"A", "B"}));
    EXPECT_EQ(dialog->RomFileRow(), 0);
    EXPECT_EQ(dialog->RomFileType(), 0x1000);
}

TEST_F(WriteToRomDlgTest, EditCommentKeepsTheImagesOwnModelAndTypeWord)
{
    AddImage(RomFolder(), "A", a, {RomProgram(2)});
    AddImage(RomFolder(), "B", b, {RomProgram(2)});
    Open("ROMA");
    dialog->OnShowAllModels();
    ASSERT_EQ(Names(), QStringList({"A", "B"}));
    // The model column shows the machine's model name.
    EXPECT_EQ(dialog->RomFileList().GetRowTexts(1).value(3), "ROMB");

    ClickImage("B");
    const QByteArray before = ReadFile(RomFolder() + "B.ROM");
    dialog->nextComment = "new words";
    dialog->OnEditComment();
    const QByteArray after = ReadFile(RomFolder() + "B.ROM");
    ASSERT_EQ(after.size(), kRomInfoFileSize);
    // The first 16 bytes are two zeros, ten bytes of model name, two of program count and two of
    // type word. The comment starts at byte 16, so a change confined to it leaves these bytes
    // alone even with ROMA chosen and a ROMB image edited.
    EXPECT_EQ(after.left(16), before.left(16)); // zeros, model, count, type word
    EXPECT_EQ(after.mid(16, 9), "new words");
    EXPECT_EQ(dialog->RomFileList().GetRowTexts(1).value(4), "new words");

    // The same comment again writes nothing.
    QFile::remove(RomFolder() + "B.ROM");
    dialog->OnEditComment();
    EXPECT_FALSE(QFile::exists(RomFolder() + "B.ROM"));
}

TEST_F(WriteToRomDlgTest, EditCommentAsksThroughTheEditCommentDialog)
{
    AddImage(RomFolder(), "A", a, {RomProgram(2)});
    Open("ROMA");
    ClickImage("A");
    const QString old = dialog->RomFileList().GetRowTexts(0).value(4);
    dialog->realCommentDialog = true;
    QString preset;
    QString shownTitle;
    // OnEditComment blocks in a modal loop, so the answer is queued as a timer first and fires
    // inside that loop. The button and text are captured by value because this lambda has returned
    // by then; the two results are captured by reference and outlive the call.
    const auto answer = [&](const char* button, const QString& typed) {
        QTimer::singleShot(0, [&preset, &shownTitle, button, typed] {
            auto* box = dynamic_cast<CEditCommentDlg*>(QApplication::activeModalWidget());
            if (!box) {
                // Not the comment dialog: close whatever it is so the test cannot hang.
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    other->reject();
                return;
            }
            // The preset has to be read before setText replaces it.
            preset = box->CommentEdit()->text();
            shownTitle = box->windowTitle();
            box->CommentEdit()->setText(typed);
            // The buttons are found by object name: "2" cancels and "1" accepts.
            box->findChild<QPushButton*>(button)->click();
        });
    };

    // Cancel keeps the image's comment.
    answer("2", "dropped");
    dialog->OnEditComment();
    EXPECT_EQ(preset, old);
    EXPECT_EQ(shownTitle, "Edit Comment");
    EXPECT_EQ(dialog->RomFileList().GetRowTexts(0).value(4), old);

    answer("1", "typed here");
    dialog->OnEditComment();
    EXPECT_EQ(ReadFile(RomFolder() + "A.ROM").mid(16, 10), "typed here");
    EXPECT_EQ(dialog->RomFileList().GetRowTexts(0).value(4), "typed here");
}

TEST_F(WriteToRomDlgTest, WriteRomChecksTheChipTypeFirst)
{
    AddImage(RomFolder(), "A", a, {RomProgram(2)}, 0x10000);
    Open("ROMA");
    ClickImage("A");

    // A 128 KiB chip for a 64 KiB image: 114, and the chip is not even blank-checked.
    writer.Script({WriterRun{"TYPE OK x 01FFFF"}, WriterRun{"BLANK OK"}});
    dialog->OnOK();
    EXPECT_EQ(BoxIds(), std::vector<UINT>{kStrRomTypeError});
    EXPECT_FALSE(writer.CommandLog().contains("BLANK"));
    EXPECT_TRUE(writer.ExchangeFilesGone());

    // Code 9 at the record's baud, then the chip at 38400: the write goes on there.
    boxes.Clear();
    // One entry is used for each start of the writer: the refused port, the type, the blank check
    // and the burn. Commands and Loaded take the same index from 0, so 1 is the repeated type
    // check and 3 the burn.
    writer.Script({WriterRun{"COMPORT NG 1 115200 OK"}, WriterRun{"TYPE OK x 00FFFF"}, WriterRun{"BLANK OK"},
                   WriterRun{"VERIFY OK 1A2"}});
    dialog->OnOK();
    EXPECT_EQ(BoxIds(), std::vector<UINT>{kStrCompleted});
    // A success is told in an information box, not under the warning sign.
    EXPECT_EQ(boxes.Boxes().back().type, MB_OK | MB_ICONINFORMATION);
    // The writer's "1A2" is padded to four digits for display.
    EXPECT_EQ(dialog->CheckSum(), "01A2");
    EXPECT_EQ(static_cast<QLineEdit*>(dialog->Control(CWriteToROMDlg::IDC_CHECKSUM))->text(), "01A2");
    EXPECT_TRUE(writer.Commands(1).startsWith("COMPORT = 1 , 38400\r\n"));
    EXPECT_TRUE(writer.Commands(3).startsWith("COMPORT = 1 , 38400\r\n"));
    EXPECT_EQ(writer.Loaded(3), ReadFile(RomFolder() + "A.BIN"));

    // A chip that is not blank: 115, nothing written.
    boxes.Clear();
    writer.Script({WriterRun{"TYPE OK x 00FFFF"}, WriterRun{"BLANK NG"}});
    dialog->OnOK();
    EXPECT_EQ(BoxIds(), std::vector<UINT>{kStrBlankCheckError});
    EXPECT_EQ(boxes.Boxes().back().type & MB_ICONMASK, 0u) << "a failure keeps the warning sign";
    // Runs counts from the last Script call: type and blank check, and no third run that would
    // burn.
    EXPECT_EQ(writer.Runs(), 2);
}

TEST_F(WriteToRomDlgTest, DuplicateRomOnANonBlankTarget)
{
    Open("ROMA");
    QTemporaryDir chips;
    const QString source = chips.path() + "/source.bin";
    ASSERT_TRUE(WriteFile(source, MakeRomImage(a, {RomProgram(2)}, 0x10000)));
    // Four starts of the writer: type and content of the source chip, then type and blank check of
    // the target. The file named in the second run is what the writer hands over as the chip's
    // content.
    writer.Script({WriterRun{"TYPE OK x 00FFFF"}, WriterRun{"VERIFY OK 0", 0, source},
                   WriterRun{"TYPE OK x 00FFFF"}, WriterRun{"BLANK NG"}});
    boxes.Reply(IDOK);     // 187: the source is in
    boxes.Reply(IDOK);     // 188: the blank is in
    boxes.Reply(IDOK);     // 115
    boxes.Reply(IDOK);     // 188, OK only
    boxes.Reply(IDCANCEL); // 188 again: give up
    dialog->OnDuplicateRom();
    EXPECT_EQ(BoxIds(), (std::vector<UINT>{kStrInsertSourceRom, kStrInsertBlankRom, kStrBlankCheckError,
                                           kStrInsertBlankRom, kStrInsertBlankRom}));
    ASSERT_EQ(boxes.Boxes().size(), 5u);
    // After a failed blank check the request for another chip offers OK only; the round then
    // starts again with the usual box, which can be cancelled.
    EXPECT_EQ(boxes.Boxes()[3].type & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(boxes.Boxes()[4].type & MB_TYPEMASK, MB_OKCANCEL);
    // The source was read in full and its model recognised from the identification in it, although
    // the copy itself was given up.
    EXPECT_EQ(ReadFile(dialog->TempRom(1) + ".BIN"), ReadFile(source));
    EXPECT_EQ(ReadRomInfoFile(dialog->TempRom(1) + ".BIN")->modelName, "ROMA");
}

TEST_F(WriteToRomDlgTest, AnUnidentifiedSourceChipKeepsTheTypeTheWriterReported)
{
    Open("ROMB"); // loads a model of 0x1300
    QTemporaryDir chips;
    const QString source = chips.path() + "/source.bin";
    // The same byte throughout, so no model's identification can match. The length of 0x20000
    // agrees with the 01FFFF the writer reports.
    ASSERT_TRUE(WriteFile(source, QByteArray(0x20000, '\x11')));
    writer.Script({WriterRun{"TYPE OK x 01FFFF"}, WriterRun{"VERIFY OK 0", 0, source}});
    ASSERT_TRUE(dialog->ReadRomForCopy(dialog->TempRom(1)));
    const auto info = ReadRomInfoFile(dialog->TempRom(1) + ".BIN");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->modelName, "Other");
    // The type word follows the size the writer reported and not the 0x1300 of the model chosen in
    // the dialog; with the latter the copy would ask for another kind of chip.
    EXPECT_EQ(info->romTypeCode, 0x1100);

    // So the copy goes to a blank chip of the source's size.
    writer.Script({WriterRun{"TYPE OK x 01FFFF"}, WriterRun{"BLANK OK"}, WriterRun{"VERIFY OK 0"}});
    EXPECT_TRUE(dialog->WriteRomCopy(dialog->TempRom(1)));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(writer.Loaded(2), ReadFile(source));
}

TEST_F(WriteToRomDlgTest, MotFileConvertsBackToTheImagePaddedToItsType)
{
    // The dot in the folder's name checks that only the file's own extension is replaced: the
    // output must be "A.MOT" inside this folder.
    const QString folder = sandbox.Root() + "dotted.folder/";
    AddImage(folder, "A", a, {RomProgram(20), RomProgram(9)}, 0x6000);
    {
        CIptEptCommonFun settings;
        settings.GetTempFolder();
        settings.SaveLastSettings("ROMA", folder, "A", false);
    }
    Open("ROMA");
    ASSERT_EQ(dialog->RomFileRow(), 0);
    dialog->OnWriteToMotFile();
    EXPECT_EQ(BoxIds(), std::vector<UINT>{kStrCompleted});
    EXPECT_EQ(boxes.Boxes().back().type, MB_OK | MB_ICONINFORMATION);

    const QString back = sandbox.Root() + "back.bin";
    // The file is converted back by the srec_cat program, which has to be installed, so the
    // S-records are judged by something other than the code that wrote them.
    QProcess srec;
    srec.start("srec_cat", {folder + "A.MOT", "-Motorola", "-o", back, "-Binary"});
    ASSERT_TRUE(srec.waitForFinished(600000));
    ASSERT_EQ(srec.exitCode(), 0) << srec.readAllStandardError().toStdString();
    QByteArray expected = ReadFile(folder + "A.BIN");
    // The image is 0x6000 bytes and its type covers 0x10000, so 0xA000 bytes of 0xFF are expected
    // behind it.
    expected.append(QByteArray(0x10000 - expected.size(), '\xFF'));
    EXPECT_EQ(ReadFile(back), expected);

    // An existing file answered No is left alone.
    boxes.Clear();
    ASSERT_TRUE(WriteFile(folder + "A.MOT", "old"));
    boxes.Reply(IDNO);
    dialog->OnWriteToMotFile();
    EXPECT_EQ(BoxIds(), std::vector<UINT>{kStrFileAlreadyExists});
    EXPECT_EQ(ReadFile(folder + "A.MOT"), "old");
}

TEST_F(WriteToRomDlgTest, AllDrawsOneRowPerTurnAndStopEndsIt)
{
    std::vector<QByteArray> programs;
    for (int i = 0; i < 6; ++i)
        programs.push_back(RomProgram(i + 1));
    AddImage(RomFolder(), "A", a, programs);
    Open("ROMA");
    ClickImage("A");
    // The number of pictures before any drawing. Pictures are only added in this test, so later
    // counts are taken as differences from it.
    const int pictures = dialog->ImageList().GetImageCount();

    // OnAll only starts the work and returns; the rows are drawn from the event loop, which is why
    // the test has to pump events for anything to appear.
    dialog->OnAll();
    EXPECT_TRUE(dialog->IsDrawingAll());
    EXPECT_EQ(dialog->ViewMode(), 3);
    // Nothing that could change the lists runs meanwhile; STOP does.
    EXPECT_FALSE(Enabled(CWriteToROMDlg::IDC_MODEL));
    EXPECT_FALSE(Enabled(CWriteToROMDlg::IDC_ROM_FILES));
    EXPECT_FALSE(Enabled(CWriteToROMDlg::IDC_BROWSE));
    EXPECT_TRUE(Enabled(CWriteToROMDlg::IDC_STOP));
    QApplication::processEvents();
    QApplication::processEvents();
    dialog->OnStop();
    QElapsedTimer t;
    t.start();
    // STOP may take effect a turn later, so events are pumped until the drawing ends. The limit of
    // 5 seconds turns a run that does not stop into a failure instead of a hang.
    while (dialog->IsDrawingAll() && t.elapsed() < 5000)
        QApplication::processEvents();
    EXPECT_FALSE(dialog->IsDrawingAll());
    const int drawn = dialog->ImageList().GetImageCount() - pictures;
    // The bounds are loose because the number of rows drawn in two rounds of events is not fixed;
    // what counts is that drawing began and did not reach all six.
    EXPECT_GE(drawn, 1);
    EXPECT_LT(drawn, 6);
    EXPECT_EQ(dialog->RomDataList().RowCount(), 6);
    EXPECT_TRUE(Enabled(CWriteToROMDlg::IDC_MODEL));
    EXPECT_TRUE(Enabled(CWriteToROMDlg::IDC_ROM_FILES));
    EXPECT_FALSE(Enabled(CWriteToROMDlg::IDC_STOP));
    // ALL stays off after a stop until REP returns the dialog to its starting view.
    EXPECT_FALSE(Enabled(CWriteToROMDlg::IDC_ALL));
    EXPECT_TRUE(Enabled(CWriteToROMDlg::IDC_REP));

    // In the one-picture view a click redraws only that row's picture.
    dialog->OnRep();
    dialog->OnOne();
    EXPECT_EQ(dialog->ViewMode(), 2);
    const int before = dialog->ImageList().GetImageCount();
    ClickProgram(4);
    EXPECT_EQ(dialog->ImageList().GetImageCount(), before + 1);
    // The new picture goes to the end of the image list, so its index equals the count before the
    // click.
    EXPECT_EQ(dialog->RomDataList().Picture(4), before);
    EXPECT_FALSE(Enabled(CWriteToROMDlg::IDC_ONE));
    EXPECT_TRUE(Enabled(CWriteToROMDlg::IDC_DELETE));
    const int drawnBefore = dialog->ImageList().GetImageCount() - pictures;

    // Run to the end, then once more and close the dialog under it.
    dialog->OnRep();
    dialog->OnAll();
    t.restart();
    while (dialog->IsDrawingAll() && t.elapsed() < 5000)
        QApplication::processEvents();
    // A complete run adds one picture for each of the six programs, on top of those left by the
    // stopped run and the single click.
    EXPECT_EQ(dialog->ImageList().GetImageCount() - pictures, drawnBefore + 6);
    dialog->OnRep();
    dialog->OnAll();
    // Closing must end the drawing at once. The events pumped after the dialog is destroyed would
    // reach it if a turn were still queued.
    dialog->reject();
    EXPECT_FALSE(dialog->IsDrawingAll());
    dialog.reset();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(WriteToRomDlgTest, BrowseListsTheChosenFolder)
{
    // Given without a trailing slash, as a folder chooser returns it; the dialog adds the slash,
    // since file names are appended directly to the folder.
    const QString folder = sandbox.Root() + "chosen";
    AddImage(folder + "/", "C", a, {RomProgram(1)});
    Open("ROMA");
    dialog->nextFolder = folder;
    dialog->OnBrowse();
    EXPECT_EQ(dialog->RomFolder(), folder + "/");
    EXPECT_EQ(Names(), QStringList({"C"}));
    // The new list starts without a selection, so only Browse is left on.
    EXPECT_EQ(States(), "100000000");
    // Cancelled: nothing changes.
    dialog->nextFolder.clear();
    dialog->OnBrowse();
    EXPECT_EQ(dialog->RomFolder(), folder + "/");
}

// The image's path goes into the writer's LOAD line: a folder the language's code page
// cannot write ("漢字" under English) would lose that line and burn nothing while the
// writer answers success. It is refused with a message before the writer runs.
TEST_F(WriteToRomDlgTest, WriteRomRefusesAPathTheWriterCannotBeGiven)
{
    const QString folder = sandbox.Root() + QString::fromUtf8("\u6f22\u5b57");
    AddImage(folder + "/", "A", a, {RomProgram(2)}, 0x10000);
    Open("ROMA");
    dialog->nextFolder = folder;
    dialog->OnBrowse();
    ClickImage("A");
    ASSERT_EQ(dialog->RomFileRow(), 0);
    // The script would let the whole job succeed, so zero runs can only come from the dialog
    // refusing the path beforehand.
    writer.Script({WriterRun{"TYPE OK x 00FFFF"}, WriterRun{"BLANK OK"}, WriterRun{"VERIFY OK 1A2"}});
    dialog->OnOK();
    EXPECT_EQ(writer.Runs(), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(
        boxes.Boxes()[0].text,
        "This path cannot be passed to the ROM writer, because it holds a line end or characters outside "
        "the character set of the language in use:\n" +
            folder + "/A.BIN");
    EXPECT_EQ(dialog->CheckSum(), "");
}

// A chip of no known size is read without a SAVE line: the work image of the chip read
// before must not be taken for it and burnt into the blank chip.
TEST_F(WriteToRomDlgTest, DuplicateRomOfAChipOfUnknownTypeBurnsNothing)
{
    Open("ROMA");
    // This plants a complete work image, with its information file, as an earlier copy would have
    // left it. The type 0x1000 and the 64 KiB fit the blank chip scripted below, so nothing but
    // the failed read would keep it from being burnt.
    ASSERT_TRUE(WriteFile(dialog->TempRom(1) + ".BIN", MakeRomImage(a, {RomProgram(2)}, 0x10000)));
    const auto record = MakeRomInfoRecord("ROMA", 1, 0x1000, "");
    ASSERT_TRUE(WriteFile(dialog->TempRom(1) + ".ROM",
                          QByteArray(reinterpret_cast<const char*>(record.data()), kRomInfoFileSize)));
    QTemporaryDir chips;
    const QString source = chips.path() + "/source.bin";
    ASSERT_TRUE(WriteFile(source, MakeRomImage(b, {RomProgram(3)}, 0x10000)));
    // 003FFF stands for 16 KiB, a size with no known type. The last three runs are there so that a
    // copy that went ahead would succeed and show up as a LOAD line.
    writer.Script({WriterRun{"TYPE OK x 003FFF"}, WriterRun{"VERIFY OK 0", 0, source},
                   WriterRun{"TYPE OK x 00FFFF"}, WriterRun{"BLANK OK"}, WriterRun{"VERIFY OK 0"}});
    boxes.Reply(IDOK);     // 187: the source is in
    boxes.Reply(IDOK);     // the read's failure
    boxes.Reply(IDCANCEL); // 187 again: give up
    dialog->OnDuplicateRom();
    ASSERT_GE(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[1].text, "Can not save to PROM.");
    EXPECT_EQ(BoxIds(), (std::vector<UINT>{kStrInsertSourceRom, 0, kStrInsertSourceRom}));
    // Only the type check and the read took place; the three runs for the blank chip were not
    // used.
    EXPECT_EQ(writer.Runs(), 2);
    EXPECT_FALSE(writer.CommandLog().contains("LOAD"));
    // The old work image is gone after the failed read, so a later step cannot pick it up either.
    EXPECT_FALSE(QFile::exists(dialog->TempRom(1) + ".BIN"));
}

// Images the MOT/HEX import makes are 256 KB: their S-record copy is the range of the
// ROM type, as for the 64 KB image of the same programs.
TEST_F(WriteToRomDlgTest, MotFileOfAnImportedImageIsTheRangeOfItsType)
{
    const QString folder = sandbox.Root() + "imported/";
    AddImage(folder, "A", a, {RomProgram(20), RomProgram(9)}, 0x40000);
    {
        CIptEptCommonFun settings;
        settings.GetTempFolder();
        settings.SaveLastSettings("ROMA", folder, "A", false);
    }
    Open("ROMA");
    ASSERT_EQ(dialog->RomFileRow(), 0);
    dialog->OnWriteToMotFile();
    EXPECT_EQ(BoxIds(), std::vector<UINT>{kStrCompleted});

    const QString back = sandbox.Root() + "back.bin";
    QProcess srec;
    srec.start("srec_cat", {folder + "A.MOT", "-Motorola", "-o", back, "-Binary"});
    ASSERT_TRUE(srec.waitForFinished(600000));
    ASSERT_EQ(srec.exitCode(), 0) << srec.readAllStandardError().toStdString();
    // Of the 0x40000 bytes only the first 0x10000, the range of type 0x1000, reach the S-records.
    EXPECT_EQ(ReadFile(back), ReadFile(folder + "A.BIN").left(0x10000));
}

// Browsing to a folder while another model is chosen must not recount an image's
// programs with that model's directory: the count is the image's own model's.
TEST_F(WriteToRomDlgTest, BrowsingUnderAnotherModelKeepsTheImagesProgramCount)
{
    // The two models keep their program directory and identification in different places, so
    // reading this image with the layout of V301N would give a wrong count.
    const RomModel family{
        .head = "V985NPM7", .typeCode = 105, .sizeCode = 0x1000, .idOffset = 12, .id = "V985NPM7"};
    const RomModel other{
        .head = "V301N", .typeCode = 120, .directoryOffset = 0x20, .idOffset = 0x60, .id = "V301"};
    ASSERT_TRUE(romfixtures::WriteRomModel(ProgramFolder(), "V985NPM7.PRM", family));
    ASSERT_TRUE(romfixtures::WriteRomModel(ProgramFolder(), "V301N.PRM", other));
    const QString folder = sandbox.Root() + "family/";
    const QByteArray image = MakeRomImage(family, {RomProgram(3), RomProgram(5)}, 0x8000);
    ASSERT_TRUE(WriteFile(folder + "F.BIN", image));
    // The record deliberately carries a name other than the identification in the image, so that
    // browsing has something to correct.
    const auto record = MakeRomInfoRecord("MN985D", 2, 0x1000, "two");
    ASSERT_TRUE(WriteFile(folder + "F.ROM",
                          QByteArray(reinterpret_cast<const char*>(record.data()), kRomInfoFileSize)));

    Open("V301N");
    dialog->nextFolder = folder;
    dialog->OnBrowse();
    const QByteArray info = ReadFile(folder + "F.ROM");
    // The name has been replaced by that of the model the image identifies, padded with zeros to
    // ten bytes. The count, low byte first, and the comment are kept.
    EXPECT_EQ(info.mid(2, 10), QByteArray("V985NPM7\0\0", 10));
    EXPECT_EQ(info.mid(12, 2), QByteArray("\x02\x00", 2));
    EXPECT_EQ(info.mid(16, 3), "two");
    EXPECT_EQ(ReadFile(folder + "F.BIN"), image);

    // The same folder under the image's own model: the corrected name makes it listed, and the
    // count of 2 agrees with the programs found.
    Open("V985NPM7");
    dialog->nextFolder = folder;
    dialog->OnBrowse();
    ASSERT_EQ(Names(), QStringList({"F"}));
    EXPECT_EQ(dialog->RomFileList().GetRowTexts(0).value(2), "02");
    ClickImage("F");
    EXPECT_EQ(dialog->DataCount(), 2u);
    EXPECT_EQ(States(), "111111000");
}

// A family image that normalisation recorded under "V989NPM7" lists for the "MN989V"
// machine, and Edit Comment stamps the machine's identification into it, as it does
// into "V985NPM7" images for every family model; the recorded name and type stay.
TEST_F(WriteToRomDlgTest, AFamilyImageListsForItsMemberAndEditCommentStampsTheMember)
{
    // The programs are those of the pitch-grid converter (type 105) the other tests use.
    const RomModel member{.head = "MN989V",
                          .typeCode = 105,
                          .sizeCode = 0x1100,
                          .idOffset = 12,
                          .id = QByteArray("MN989V\0\0", 8)};
    ASSERT_TRUE(romfixtures::WriteRomModel(ProgramFolder(), "MN989V.PRM", member));
    const QString folder = sandbox.Root() + "family/";
    QByteArray image = MakeRomImage(member, {RomProgram(3), RomProgram(4)}, 0x10000);
    // Eight bytes replace eight, so the image keeps its length and the programs behind the
    // identification do not move.
    image.replace(12, 8, "V989NPM7");
    ASSERT_TRUE(WriteFile(folder + "F.BIN", image));
    const auto record = MakeRomInfoRecord("V989NPM7", 2, 0x1100, "old");
    ASSERT_TRUE(WriteFile(folder + "F.ROM",
                          QByteArray(reinterpret_cast<const char*>(record.data()), kRomInfoFileSize)));
    {
        CIptEptCommonFun settings;
        settings.GetTempFolder();
        settings.SaveLastSettings("MN989V", folder, "F", false);
    }
    Open("MN989V");
    ASSERT_EQ(Names(), QStringList({"F"}));
    EXPECT_EQ(dialog->RomFileRow(), 0);
    EXPECT_EQ(dialog->RomFileList().GetRowTexts(0).value(3), "V989NPM7");
    EXPECT_EQ(Labels(), QStringList({"01/3", "02/4"}));

    dialog->nextComment = "new words";
    dialog->OnEditComment();
    QByteArray expected = image;
    // The explicit length keeps the two zeros at the end; without it the array would stop after
    // six characters, and the replacement would shorten the image by two bytes.
    expected.replace(12, 8, QByteArray("MN989V\0\0", 8));
    EXPECT_EQ(ReadFile(folder + "F.BIN"), expected);
    const auto info = ReadRomInfoFile(folder + "F.BIN");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->modelName, "V989NPM7");
    EXPECT_EQ(info->romTypeCode, 0x1100);
    EXPECT_EQ(info->comment, "new words");
    EXPECT_TRUE(boxes.Boxes().empty());
}

// DELETE and Edit Comment on an image whose ".BIN" or ".ROM" file is a symbolic link
// name the link in a box saying links are not followed, ask nothing else, and change
// neither the link nor what it leads to.
TEST_F(WriteToRomDlgTest, DeleteAndEditCommentOnALinkedImageAreNamedAndChangeNothing)
{
    const QString elsewhere = sandbox.Root() + "elsewhere/";
    for (const char* linked : {"A.BIN", "A.ROM"}) {
        SCOPED_TRACE(linked);
        // Clears both names for the second round, where one of them is still the link of the
        // first; removing a link leaves its target alone.
        QFile::remove(RomFolder() + "A.BIN");
        QFile::remove(RomFolder() + "A.ROM");
        AddImage(RomFolder(), "A", a, {RomProgram(3), RomProgram(5)});
        QDir().mkpath(elsewhere);
        // QFile::rename does not overwrite, so the target name has to be free.
        QFile::remove(elsewhere + linked);
        ASSERT_TRUE(QFile::rename(RomFolder() + linked, elsewhere + linked));
        ASSERT_TRUE(QFile::link(elsewhere + linked, RomFolder() + linked));
        // Read through the link, so the comparison at the end covers the file the link leads to.
        const QByteArray image = ReadFile(RomFolder() + "A.BIN");
        const QByteArray info = ReadFile(RomFolder() + "A.ROM");
        Open("ROMA");
        ClickImage("A");
        ASSERT_EQ(Labels(), QStringList({"01/3", "02/5"}));
        ClickProgram(0);
        boxes.Clear();
        // A Yes is kept ready so that, if the deletion were asked about after all, it would go
        // through and the checks below would notice.
        boxes.Reply(IDYES);
        dialog->OnDelete();
        dialog->nextComment = "new words";
        dialog->OnEditComment();
        const QString shown = LoadImportExportString(kStrRomImageIsLink).arg(RomFolder() + linked);
        // One box from each of the two handlers, both naming the linked file and not its target.
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_EQ(boxes.Boxes()[0].text, shown);
        EXPECT_EQ(boxes.Boxes()[1].text, shown);
        // The dialog is new in each round, so the counter covers this round's attempt only.
        EXPECT_EQ(dialog->commentsAsked, 0);
        EXPECT_EQ(Labels(), QStringList({"01/3", "02/5"}));
        EXPECT_TRUE(QFileInfo(RomFolder() + linked).isSymLink());
        EXPECT_EQ(ReadFile(RomFolder() + "A.BIN"), image);
        EXPECT_EQ(ReadFile(RomFolder() + "A.ROM"), info);
    }
}
