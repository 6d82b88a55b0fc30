// Read From PROM against the scripted stand-in of the writer's control program, which
// SAVEs a fixture image: the rows and their numbering, the checksum, a blank chip, the
// retry at 38400 baud, saving (over a file, into a file's own folder, a failed copy),
// and the ALL pass with nothing else running meanwhile.
#include "machineio/dialogs/ReadFromRomDlg.h"
#include "RomTesting.h"
#include "machineio/formats/ImportExportStrings.h"
#include "platform/MessageBox.h"
#include "support/ScriptedRomWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using romtest::RomSandbox;
using WriterRun = ScriptedRomWriter::Run;

namespace {

// Drives the read dialog by calling its handlers directly, with real files in a sandbox, a
// scripted writer program and a recorder that takes the message boxes. A read is prepared by
// writing a chip image with Chip(), queuing the writer's answers, building the dialog with
// Dialog() and calling OnRead. In the usual script that read takes two writer runs: the first
// reports the chip's type, the second its checksum and saves the image. The tests then compare the
// rows, fields, buttons, box texts and files with what that chip should give.
const romtest::Model kFromOne{.name = "YN3035", .firstProgram = 1, .id = "YN3035"};
const romtest::Model kFromZero{.name = "ZERO", .firstProgram = 0, .id = "ZEROID"};

// Answers the file chooser without opening one. While file is unset the caller gets an empty
// optional, so no path is chosen.
struct FolderShell : CRomShell
{
    std::optional<QString> file;
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&) override { return file; }
};

class ReadFromRomDlgTest : public ::testing::Test
{
protected:
    RomSandbox sandbox;
    CMessageBoxRecorder boxes;
    // Optional so that a test can take the scripted writer away before it builds the dialog.
    std::optional<ScriptedRomWriter> writer{std::in_place};
    FolderShell shell;
    // Built from shell, so it has to be declared after it: members are destroyed in reverse order,
    // and shell then outlives it.
    ScopedRomShell scopedShell{shell};

    // Only these two models get a parameter file. The row test relies on that when it uses a chip
    // whose model has none.
    void SetUp() override
    {
        RegisterImportExportStrings();
        sandbox.CompileRom(kFromOne);
        sandbox.CompileRom(kFromZero);
    }

    // The chip: an image of the model with n programs, SAVEd by the stand-in.
    QString Chip(const romtest::Model& model, int n)
    {
        // The path is the same for each call, so a second Chip() replaces the image of the first.
        // Compare a saved file with the chip before making another one.
        const QString path = sandbox.Root() + "chip.bin";
        romtest::WriteFile(path, romtest::Image(model, std::vector<QByteArray>(n, romtest::Program('p'))));
        return path;
    }

    void ScriptRead(const QString& chip, const QString& checksum)
    {
        // One entry per writer run, in the order the dialog starts them. The checksum ends the
        // second answer, and the image at chip is what that run saves.
        writer->Script(
            {WriterRun{QStringLiteral("TYPE OK x 03FFFF")}, WriterRun{"VERIFY OK " + checksum, 0, chip}});
    }

    // Port and baud are set before InitialiseOnce; the retry test finds them again in the first
    // COMPORT line. The dialog is not run modally, so result() stays 0 until a handler ends it.
    std::unique_ptr<CReadFromROMDlg> Dialog()
    {
        auto dialog = std::make_unique<CReadFromROMDlg>();
        dialog->Context().m_param.m_nWriterPort = 1;
        dialog->Context().m_param.m_lWriterBaud = 115200;
        dialog->InitialiseOnce();
        return dialog;
    }

    static QStringList Rows(const CReadFromROMDlg& d)
    {
        QStringList rows;
        for (int r = 0; r < d.List()->topLevelItemCount(); ++r)
            rows << d.List()->topLevelItem(r)->text(0);
        return rows;
    }

    // Lists the box texts in the order shown. Comparing the whole list also proves that no other
    // box appeared.
    QStringList Texts() const
    {
        QStringList out;
        for (const auto& box : boxes.Boxes())
            out << box.text;
        return out;
    }
};

} // namespace

TEST_F(ReadFromRomDlgTest, RowsAreNumberedFromTheModelsFirstProgramOrFromZero)
{
    const struct
    {
        const char* name;
        // The image is made from this model, whether or not a parameter file for it exists. The
        // third case starts at 5, yet its rows must start at 00, because that number cannot be
        // looked up.
        romtest::Model model;
        QStringList rows;
        const char* recorded;
    } cases[] = {
        {"first program 1", kFromOne, {"01", "02", "03", "04"}, "YN3035"},
        {"first program 0", kFromZero, {"00", "01", "02", "03"}, "ZERO"},
        // No parameter file names the chip: its model is "Other", numbered from 0.
        {"no parameter file",
         {.name = "GONE", .firstProgram = 5, .id = "GONE"},
         {"00", "01", "02", "03"},
         "Other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Texts() compares the whole list, so boxes left from an earlier case would fail this one.
        boxes.Clear();
        ScriptRead(Chip(c.model, 4), "1A2B");
        auto dialog = Dialog();
        dialog->OnRead();
        EXPECT_EQ(Texts(), QStringList{});
        EXPECT_EQ(Rows(*dialog), c.rows);
        EXPECT_EQ(dialog->m_strCheckSum, "1A2B");
        EXPECT_EQ(dialog->findChild<QLineEdit*>("1014")->text(), "1A2B");
        // The recorded model is the parameter file's name, not the identification in the image:
        // the second chip carries "ZEROID" and is recorded as "ZERO".
        EXPECT_EQ(dialog->m_strModel, c.recorded);
        EXPECT_EQ(dialog->m_nDataCount, 4);
        // The saving test expects the same value in the information record it reads back.
        EXPECT_EQ(dialog->m_nRomType, 0x1200);
        EXPECT_TRUE(dialog->Button(CReadFromROMDlg::IDC_ALL)->isEnabled());
        // A read alone does not enable OK. The test that chooses an image sees it enabled once a
        // folder and a file name are in.
        EXPECT_FALSE(dialog->Button(IDOK)->isEnabled());
    }
}

TEST_F(ReadFromRomDlgTest, ABlankChipShowsItsChecksumAndNothingElse)
{
    // The image holds four programs, so it is the checksum of 0 that makes the chip count as
    // blank, not an empty directory.
    ScriptRead(Chip(kFromOne, 4), "0");
    auto dialog = Dialog();
    dialog->OnRead();
    EXPECT_EQ(Texts(), QStringList{"This is a blank ROM."});
    // The field pads the writer's "0" to four digits.
    EXPECT_EQ(dialog->findChild<QLineEdit*>("1014")->text(), "0000");
    EXPECT_EQ(dialog->List()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog->m_strModel, "");
    EXPECT_FALSE(dialog->Button(CReadFromROMDlg::IDC_ALL)->isEnabled());
}

TEST_F(ReadFromRomDlgTest, APortErrorIsTriedAgainAt38400AndTheReadUsesIt)
{
    // Three runs are needed: the type query that fails on the port, the same query at the lower
    // rate, and the verify run that saves the image.
    writer->Script({WriterRun{QStringLiteral("COMPORT NG 1 115200 OK")},
                    WriterRun{QStringLiteral("TYPE OK x 03FFFF")},
                    WriterRun{"VERIFY OK 00C4", 0, Chip(kFromOne, 2)}});
    auto dialog = Dialog();
    dialog->OnRead();
    EXPECT_EQ(Texts(), QStringList{});
    EXPECT_EQ(writer->Runs(), 3);
    EXPECT_TRUE(writer->Commands(0).startsWith("COMPORT = 1 , 115200\r\n"));
    EXPECT_TRUE(writer->Commands(1).startsWith("COMPORT = 1 , 38400\r\n"));
    // The rate that worked is kept for the rest of the read; the verify run does not go back to
    // 115200.
    EXPECT_TRUE(writer->Commands(2).startsWith("COMPORT = 1 , 38400\r\n"));
    EXPECT_EQ(Rows(*dialog), (QStringList{"01", "02"}));
    EXPECT_EQ(dialog->m_strCheckSum, "00C4");
}

TEST_F(ReadFromRomDlgTest, WithoutTheControlProgramReadIsDisabled)
{
    // The first scripted writer has to go before the next object is made, and the dialog is built
    // after both, since the button is checked without any read.
    writer.reset();
    const ScriptedRomWriter absent(false);
    auto dialog = Dialog();
    EXPECT_FALSE(dialog->Button(CReadFromROMDlg::IDC_READ)->isEnabled());
    EXPECT_TRUE(dialog->Button(CReadFromROMDlg::IDC_CLOSE)->isEnabled());
}

TEST_F(ReadFromRomDlgTest, SavingOverAFileAsksAndYesReplacesBoth)
{
    const QString chip = Chip(kFromOne, 3);
    ScriptRead(chip, "1A2B");
    auto dialog = Dialog();
    dialog->OnRead();
    // Both files of the pair exist beforehand with known contents, so a replacement of just one of
    // them would show.
    romtest::WriteFile(sandbox.Files() + "OLD.BIN", "old image");
    romtest::WriteFile(sandbox.Files() + "OLD.ROM", "old info");
    // The fields are found by object name: 1009 takes the folder, 1011 the file name and 1013 the
    // comment.
    dialog->findChild<QLineEdit*>("1009")->setText(sandbox.Files());
    dialog->findChild<QLineEdit*>("1011")->setText("OLD");
    dialog->findChild<QPlainTextEdit*>("1013")->setPlainText("saved");

    // Replies are queued before the handler runs, because the question is asked and answered
    // inside OnOK.
    boxes.Reply(IDNO);
    dialog->OnOK();
    EXPECT_EQ(Texts(), QStringList{"This file has already been existed."});
    // The mask strips the icon bits, so only the set of buttons is compared.
    EXPECT_EQ(boxes.Boxes()[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(romtest::ReadFile(sandbox.Files() + "OLD.BIN"), "old image");
    EXPECT_EQ(dialog->result(), 0);

    boxes.Clear();
    boxes.Reply(IDYES);
    // The same dialog is used again: answering No must have left the work files usable, or this
    // save would have nothing to copy.
    dialog->OnOK();
    EXPECT_EQ(Texts(), (QStringList{"This file has already been existed.", "Completed!"}));
    // The success is an information box; the question before it keeps its own icon.
    EXPECT_EQ(boxes.Boxes()[1].type, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(romtest::ReadFile(sandbox.Files() + "OLD.BIN"), romtest::ReadFile(chip));
    // The record carries the three programs of the chip and the comment typed above, and nothing
    // of the old file.
    EXPECT_EQ(romtest::ReadFile(sandbox.Files() + "OLD.ROM"),
              romtest::InfoRecord("YN3035", 3, 0x1200, "saved"));
    // A completed save removes the work image, while a failed one keeps it.
    EXPECT_FALSE(QFile::exists(dialog->TempImage()));
    EXPECT_EQ(dialog->result(), IDOK);
    // The folder and file name used are noted in the work folder under the model's name, each
    // ended by CR LF.
    EXPECT_EQ(romtest::ReadFile(sandbox.Work() + "YN3035_IN.txt"),
              (sandbox.Files() + "\r\nOLD\r\n").toLatin1());
}

TEST_F(ReadFromRomDlgTest, ANameIsUsedAsTypedButMustStayInTheFolder)
{
    ScriptRead(Chip(kFromOne, 1), "1A2B");
    auto dialog = Dialog();
    dialog->OnRead();
    dialog->findChild<QLineEdit*>("1009")->setText(sandbox.Files());
    // The first two names would lead to another folder. The third holds a comma, which is refused
    // as well although it is no separator.
    for (const char* bad : {"../A", "A/B", "A,B"}) {
        boxes.Clear();
        dialog->findChild<QLineEdit*>("1011")->setText(bad);
        dialog->OnOK();
        EXPECT_EQ(Texts(), QStringList{"Please input a ROM file name."}) << bad;
    }
    boxes.Clear();
    dialog->findChild<QLineEdit*>("1011")->setText("ABC.BIN");
    dialog->OnOK();
    EXPECT_EQ(Texts(), QStringList{"Completed!"});
    // The typed name is not stripped of its extension, so "ABC.BIN" gives "ABC.BIN.BIN" and
    // "ABC.BIN.ROM".
    EXPECT_TRUE(QFile::exists(sandbox.Files() + "ABC.BIN.BIN"));
    EXPECT_TRUE(QFile::exists(sandbox.Files() + "ABC.BIN.ROM"));
}

TEST_F(ReadFromRomDlgTest, AFailedCopyOfTheInformationFileIsShownAndNotCompleted)
{
    ScriptRead(Chip(kFromOne, 1), "1A2B");
    auto dialog = Dialog();
    dialog->OnRead();
    // Something that is no file stands where the information file goes.
    ASSERT_TRUE(QDir().mkpath(sandbox.Files() + "B.ROM"));
    dialog->findChild<QLineEdit*>("1009")->setText(sandbox.Files());
    dialog->findChild<QLineEdit*>("1011")->setText("B");
    dialog->OnOK();
    // The image's own name is free, so the failure comes from the information file alone, and
    // "Completed!" must not follow it.
    EXPECT_EQ(Texts(),
              QStringList{"File write error. There is not enough space in the media or there is no media."});
    EXPECT_EQ(dialog->result(), 0);
    // The work files stay for another try.
    EXPECT_TRUE(QFile::exists(dialog->TempImage()));
}

// Saving over an image or information file that is a symbolic link names the link in a
// box saying links are not followed, before asking anything, and writes nothing: the
// link, what it leads to and the work files stay as they were.
TEST_F(ReadFromRomDlgTest, SavingOverALinkIsNamedAndWritesNothing)
{
    ScriptRead(Chip(kFromOne, 1), "1A2B");
    auto dialog = Dialog();
    dialog->OnRead();
    // Taken before the attempts, to show that a refused save does not write the new comment into
    // the work information file.
    const QByteArray workInfo = romtest::ReadFile(dialog->TempBase() + ".ROM");
    const QString elsewhere = sandbox.Root() + "elsewhere/";
    QDir().mkpath(elsewhere);
    dialog->findChild<QLineEdit*>("1009")->setText(sandbox.Files());
    dialog->findChild<QPlainTextEdit*>("1013")->setPlainText("saved");
    for (const char* linked : {"L.BIN", "L.ROM"}) {
        SCOPED_TRACE(linked);
        romtest::WriteFile(elsewhere + linked, "kept");
        // QFile::link does not replace an existing file, so the name has to be free first.
        QFile::remove(sandbox.Files() + linked);
        ASSERT_TRUE(QFile::link(elsewhere + linked, sandbox.Files() + linked));
        dialog->findChild<QLineEdit*>("1011")->setText("L");
        boxes.Clear();
        dialog->OnOK();
        EXPECT_EQ(Texts(),
                  QStringList{LoadImportExportString(kStrRomImageIsLink).arg(sandbox.Files() + linked)});
        EXPECT_EQ(dialog->result(), 0);
        EXPECT_EQ(romtest::ReadFile(elsewhere + linked), "kept");
        EXPECT_TRUE(QFileInfo(sandbox.Files() + linked).isSymLink());
        EXPECT_TRUE(QFile::exists(dialog->TempImage()));
        EXPECT_EQ(romtest::ReadFile(dialog->TempBase() + ".ROM"), workInfo);
        // Clears the link, so that in the second round L.ROM is the only one of the pair that is a
        // link.
        QFile::remove(sandbox.Files() + linked);
    }
}

TEST_F(ReadFromRomDlgTest, ChoosingAnImageTakesItsOwnFolderAndName)
{
    // Folder and file share one name on purpose: looking for "A" from the front of the path would
    // find the outer folder and give the wrong split.
    ASSERT_TRUE(QDir().mkpath(sandbox.Files() + "A/A"));
    romtest::WriteFile(sandbox.Files() + "A/A/A.bin", "x");
    romtest::WriteFile(sandbox.Files() + "A/A/A.ROM",
                       romtest::InfoRecord("YN3035", 0, 0x1000, "its comment"));
    ScriptRead(Chip(kFromOne, 1), "1A2B");
    auto dialog = Dialog();
    dialog->OnRead();
    shell.file = sandbox.Files() + "A/A/A.bin";
    dialog->OnBrowseFile();
    EXPECT_EQ(dialog->m_strSaveFolder, sandbox.Files() + "A/A/");
    EXPECT_EQ(dialog->m_strRomFile, "A");
    EXPECT_EQ(dialog->m_strComment, "its comment");
    EXPECT_TRUE(dialog->Button(IDOK)->isEnabled());
}

TEST_F(ReadFromRomDlgTest, TheAllPassRunsAloneAndStopsOnStop)
{
    ScriptRead(Chip(kFromOne, 4), "1A2B");
    auto dialog = Dialog();
    dialog->OnRead();
    const int runs = writer->Runs();
    dialog->OnAll();
    // The pass is still running after OnAll has returned: it advances in turns of the event loop,
    // which is why the test has to process events below.
    ASSERT_TRUE(dialog->IsDrawingAll());
    // While it runs nothing can read another chip, save or change the list.
    for (int id : std::initializer_list<int>{CReadFromROMDlg::IDC_READ, CReadFromROMDlg::IDC_ONE,
                                             CReadFromROMDlg::IDC_REP, IDOK})
        EXPECT_FALSE(dialog->Button(id)->isEnabled()) << id;
    EXPECT_FALSE(dialog->List()->isEnabled());
    EXPECT_TRUE(dialog->Button(CReadFromROMDlg::IDC_STOP)->isEnabled());
    // Calling the handler directly gets past the disabled button, so OnRead itself must refuse
    // during the pass.
    dialog->OnRead();
    EXPECT_EQ(writer->Runs(), runs);
    QElapsedTimer clock;
    clock.start();
    // The time limit turns a pass that never ends into a failed check instead of a hanging test.
    while (dialog->IsDrawingAll() && clock.elapsed() < 5000)
        QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->IsDrawingAll());
    EXPECT_EQ(Rows(*dialog), (QStringList{"01", "02", "03", "04"}));
    // Every row was shown (these programs do not convert: dashes, and no message).
    for (int r = 0; r < 4; ++r)
        EXPECT_FALSE(dialog->List()->topLevelItem(r)->text(1).isEmpty()) << r;
    EXPECT_EQ(Texts(), QStringList{});
    EXPECT_TRUE(dialog->Button(CReadFromROMDlg::IDC_READ)->isEnabled());
    EXPECT_FALSE(dialog->Button(CReadFromROMDlg::IDC_STOP)->isEnabled());

    // STOP before the next turn: no further row is shown.
    for (int r = 0; r < 4; ++r)
        dialog->List()->topLevelItem(r)->setText(1, QString());
    dialog->OnAll();
    dialog->OnStop();
    // Events are processed twice so that a turn still queued when STOP came would get its chance
    // to run and show a row.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->IsDrawingAll());
    EXPECT_TRUE(dialog->List()->topLevelItem(0)->text(1).isEmpty());
}

// A chip the writer reports of no known size gets no SAVE line, so the read makes no
// image: the previous chip's work image must never be shown (or saved) for it.
TEST_F(ReadFromRomDlgTest, AChipOfUnknownTypeShowsNothingOfThePreviousChip)
{
    // A good read comes first, so that there are rows, a checksum and work files that could
    // wrongly survive the second one.
    ScriptRead(Chip(kFromOne, 4), "1A2B");
    auto dialog = Dialog();
    dialog->OnRead();
    ASSERT_EQ(Rows(*dialog), (QStringList{"01", "02", "03", "04"}));
    ASSERT_TRUE(QFile::exists(dialog->TempImage()));

    writer->Script({WriterRun{QStringLiteral("TYPE OK x 003FFF")},
                    WriterRun{QStringLiteral("VERIFY OK 5678"), 0, Chip(kFromZero, 2)}});
    boxes.Clear();
    dialog->OnRead();
    EXPECT_FALSE(writer->Commands(1).contains("SAVE"));
    EXPECT_EQ(Texts(), QStringList{"Can not save to PROM."});
    EXPECT_EQ(Rows(*dialog), QStringList{});
    EXPECT_EQ(dialog->m_strModel, "");
    // The writer did answer with checksum 5678, but a read that ends without an image keeps none
    // of its results.
    EXPECT_EQ(dialog->m_strCheckSum, "");
    EXPECT_EQ(dialog->m_nDataCount, 0);
    EXPECT_FALSE(dialog->Button(CReadFromROMDlg::IDC_ALL)->isEnabled());
    EXPECT_FALSE(dialog->Button(IDOK)->isEnabled());
    EXPECT_FALSE(QFile::exists(dialog->TempImage()));
    EXPECT_FALSE(QFile::exists(sandbox.Work() + "ROM_TEMP.ROM"));
}

// The work folder's path goes into the writer's SAVE line: one the language's code page
// cannot write is refused with a message before the writer is started at all.
TEST_F(ReadFromRomDlgTest, AWorkFolderTheWriterCannotBeGivenIsRefusedBeforeItRuns)
{
    const QString data = sandbox.Root() + QString::fromUtf8("\u6f22\u5b57/");
    // Has to be in force before the dialog is built, and the assertion on TempImage() confirms
    // that the dialog took this folder.
    const platform::ScopedFolderOverride folders({.userData = data});
    ScriptRead(Chip(kFromOne, 4), "1A2B");
    auto dialog = Dialog();
    ASSERT_TRUE(dialog->TempImage().startsWith(data));
    dialog->OnRead();
    // The script would have allowed a full read, so a count of 0 shows that the check comes before
    // even the type query.
    EXPECT_EQ(writer->Runs(), 0);
    EXPECT_EQ(Texts(),
              QStringList{"This path cannot be passed to the ROM writer, because it holds a line end or "
                          "characters outside the character set of the language in use:\n" +
                          dialog->TempImage()});
    EXPECT_EQ(Rows(*dialog), QStringList{});
    EXPECT_FALSE(dialog->Button(CReadFromROMDlg::IDC_ALL)->isEnabled());
}
