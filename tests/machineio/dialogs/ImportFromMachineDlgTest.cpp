// The Read From Machine Media dialog over fixture folders: the lists of each medium,
// Input, DELETE and the ALL pass.
#include "machineio/dialogs/ImportFromMachineDlg.h"
#include "MediaDialogTesting.h"
#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/dialogs/XG855TransferWindow.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/SRecord.h"
#include "platform/Settings.h"
#include "support/ScriptedXg855Unit.h"
#include "support/XG855WindowWatcher.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidgetItem>

#include <algorithm>
#include <ctime>
#include <functional>

using namespace mediatest;

namespace {

class ScriptedImportDlg : public CImportFromMachineDlg
{
public:
    QString folderAnswer;
    QString fileAnswer;
    std::function<void(int)> afterPassRow;

protected:
    QString AskFolder(const QString&) override { return folderAnswer; }
    QString AskRomTextFile(const QString&) override { return fileAnswer; }
    void PassRow(int row) override
    {
        CImportFromMachineDlg::PassRow(row);
        if (afterPassRow)
            afterPassRow(row);
    }
};

class ImportFromMachineDlgTest : public MediaDialogTest
{
protected:
    ScriptedImportDlg dlg;

    void Start(const QString& model, const QString& folder = QString(), const QString& rom = QString())
    {
        dlg.m_Common.GetTempFolder();
        if (!folder.isEmpty())
            dlg.m_Common.SaveLastSettings(model, folder, rom, true);
        dlg.m_strModel = model;
        ASSERT_TRUE(dlg.OnInitDialog());
    }
    QStringList Column(int column) const
    {
        QStringList out;
        for (int row = 0; row < dlg.ProgramList()->RowCount(); ++row)
            out << dlg.ProgramList()->Text(row, column);
        return out;
    }
    int RowOf(const QString& text) const { return static_cast<int>(Column(0).indexOf(text)); }
    void Select(int row)
    {
        dlg.ProgramList()->SelectRow(row);
        dlg.OnClickDataList();
    }
};

} // namespace

TEST_F(ImportFromMachineDlgTest, CardListsTwoDigitProgramFilesOnly)
{
    CompileModel("CARD31", kCardModel);
    const QString card = Folder("card");
    PutCardProgram(card + "VRT012.SEW", Loaded("CARD31"));
    PutCardProgram(card + "vrt003.sew", Loaded("CARD31"));
    PutCardProgram(card + "VRT0A1.SEW", Loaded("CARD31"));
    PutCardProgram(card + "VRT0123.SEW", Loaded("CARD31")); // its last two are "23"
    Start("CARD31", card);
    ASSERT_EQ(dlg.m_nMediaClass, kMediaClassCf);
    EXPECT_EQ(Column(0), QStringList({"03", "12", "23"}));
    EXPECT_EQ(dlg.m_nDataCount, 3);
    EXPECT_EQ(Column(2).value(RowOf("12")), "3");
    EXPECT_TRUE(dlg.IsControlEnabled(kIdcAll));
    EXPECT_FALSE(dlg.IsControlEnabled(kIdcInput));

    Select(RowOf("12"));
    EXPECT_TRUE(dlg.IsControlEnabled(kIdcInput));
    dlg.OnInput();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strSource, card + "12");
    EXPECT_EQ(dlg.m_strProgram, "12");
    EXPECT_EQ(dlg.m_Common.m_param.m_strResult, "Program : 12");
}

TEST_F(ImportFromMachineDlgTest, UtpFilesShowTheirSizeInMillimetres)
{
    CompileModel("UTP41", kUtpModel);
    const QString card = Folder("utp");
    PutUtpProgram(card, "UTPS0007", 200, 100, "seven");
    ASSERT_TRUE(QFile::rename(card + "UTPS0007.sew", card + "UTPS0007.SEW"));
    Start("UTP41");
    dlg.folderAnswer = card;
    dlg.OnBrowse();
    ASSERT_EQ(dlg.m_nMediaClass, kMediaClassUtp);
    ASSERT_EQ(Column(0), QStringList({"007"}));
    EXPECT_EQ(dlg.ProgramList()->Text(0, 1), "112");
    EXPECT_EQ(dlg.ProgramList()->Text(0, 3), "10.0 X 5.0");
    EXPECT_EQ(dlg.ProgramList()->Text(0, 4), "seven");
    EXPECT_NE(dlg.ProgramList()->Picture(0), 0);
    EXPECT_EQ(dlg.m_nDataCount, 1);
}

namespace {

// Milliseconds of processor time the calling thread has used.
double ListingThreadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

// A card folder is read once per listing, whatever the case of its names: a UTP folder
// of programs in lower case ("utps0...sew", found for "UTPS0....SEW") lists each of them
// with its details, and listing 4 times the files costs about 4 times as much (each
// row's look-up reading the whole folder again made it 16 times). Thread processor time,
// best of three runs taken in turns.
TEST_F(ImportFromMachineDlgTest, ListingAFolderGrowsLinearlyWithItsFiles)
{
    CompileModel("UTP41", kUtpModel);
    const QString small = Folder("small"), large = Folder("large");
    PutUtpProgram(small, "UTPS0007", 200, 100, "seven");
    ASSERT_TRUE(QFile::rename(small + "UTPS0007.sew", small + "utps0007.sew"));
    ASSERT_TRUE(QFile::copy(small + "utps0007.sew", large + "utps0007.sew"));
    // Rows whose files are not programs: listed without details.
    const auto fill = [](const QString& folder, int count) {
        for (int n = 1; n < count; ++n)
            PutFile(folder + QString::asprintf("utps0%04d.sew", 1000 + n), QByteArray(20, 'x'));
    };
    fill(small, 500);
    fill(large, 2000);
    Start("UTP41");
    dlg.folderAnswer = small;
    dlg.OnBrowse();
    ASSERT_EQ(dlg.m_nMediaClass, kMediaClassUtp);
    ASSERT_EQ(dlg.ProgramList()->RowCount(), 500);
    const int seven = RowOf("007");
    ASSERT_GE(seven, 0);
    EXPECT_EQ(dlg.ProgramList()->Text(seven, 3), "10.0 X 5.0");
    EXPECT_EQ(dlg.ProgramList()->Text(seven, 4), "seven");

    const auto list = [&](const QString& folder, int rows) {
        dlg.m_strFolder = folder;
        const double start = ListingThreadMilliseconds();
        dlg.FillDataList();
        const double took = ListingThreadMilliseconds() - start;
        EXPECT_EQ(dlg.ProgramList()->RowCount(), rows);
        return took;
    };
    double smallBest = 1e9, largeBest = 1e9;
    for (int run = 0; run < 3; ++run) {
        smallBest = std::min(smallBest, list(small, 500));
        largeBest = std::min(largeBest, list(large, 2000));
    }
    EXPECT_EQ(dlg.ProgramList()->Text(RowOf("007"), 4), "seven");
    RecordProperty("ms_500_files", static_cast<int>(smallBest));
    RecordProperty("ms_2000_files", static_cast<int>(largeBest));
    // Linear growth is 4; a few milliseconds of the small listing are allowed for noise.
    EXPECT_LT(largeBest, 8.0 * std::max(smallBest, 5.0))
        << "500 files: " << smallBest << " ms, 2000 files: " << largeBest << " ms";
}

TEST_F(ImportFromMachineDlgTest, DeleteOfACardProgramThatFailsKeepsItsRow)
{
    CompileModel("CARD31", kCardModel);
    const QString card = Folder("card");
    PutCardProgram(card + "VRT004.sew", Loaded("CARD31"));
    PutCardProgram(card + "VRT005.sew", Loaded("CARD31"));
    Start("CARD31", card);
    // The card lost program 04 behind the dialog's back: removing it fails.
    ASSERT_TRUE(QFile::remove(card + "VRT004.sew"));
    Select(RowOf("04"));
    boxes.Clear();
    boxes.Reply(IDYES);
    dlg.OnDelete();
    EXPECT_EQ(Shown().back(), LoadImportExportString(kStrFileOpenError));
    EXPECT_EQ(Column(0), QStringList({"04", "05"}));
    EXPECT_EQ(dlg.m_nDataCount, 2);

    Select(RowOf("05"));
    boxes.Reply(IDYES);
    dlg.OnDelete();
    EXPECT_FALSE(QFileInfo::exists(card + "VRT005.sew"));
    EXPECT_EQ(Column(0), QStringList({"04"}));
    EXPECT_EQ(dlg.m_nDataCount, 1);
    EXPECT_FALSE(dlg.IsControlEnabled(kIdcDelete));
}

TEST_F(ImportFromMachineDlgTest, AFailedFloppyDeletionKeepsTheRow)
{
    CompileModel("FLOPPY11", kFloppyModel);
    Start("FLOPPY11");
    ASSERT_EQ(dlg.m_nMediaClass, kMediaClassFloppy);
    ASSERT_EQ(Column(0), QStringList({"01", "02", "03", "04", "05", "06"}));
    // No unit behind the port.
    dlg.m_Common.m_param.m_wFloppyPort = 12;
    dlg.ProgramList()->SelectRow(RowOf("03"));
    boxes.Reply(IDYES);
    dlg.OnDelete();
    EXPECT_EQ(Shown().back(), "Can not use the XG855 unit. Please check it. ");
    EXPECT_EQ(Column(0).size(), 6);

    // A unit that refuses the deletion.
    ScriptedXg855Unit unit({"--fault", "refuse:3,22"}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM2", unit.HostDevice()));
    dlg.m_Common.m_param.m_wFloppyPort = 2;
    dlg.ProgramList()->SelectRow(RowOf("03"));
    boxes.Reply(IDYES);
    dlg.OnDelete();
    EXPECT_EQ(ScriptedXg855Unit::Commands(unit.Frames(), 3, 22).size(), 1u);
    EXPECT_EQ(Column(0).size(), 6);
    EXPECT_EQ(dlg.m_nDataCount, 0);
}

class ImportFromRomTest : public ImportFromMachineDlgTest
{
protected:
    QString roms;
    void SetUp() override
    {
        CompileModel("ROM115", RomModel("ROM115", 115));
        roms = Folder("roms");
        PutRomImage(roms, "ABC", "ROM115", 6);
    }
};

TEST_F(ImportFromRomTest, InputNamesTheImageAndTheProgram)
{
    Start("ROM115", roms, "ABC");
    ASSERT_EQ(dlg.m_nMediaClass, kMediaClassRom);
    ASSERT_EQ(dlg.m_nRomRow, 0);
    EXPECT_EQ(Column(0), QStringList({"01", "02", "03", "04", "05", "06"}));
    Select(RowOf("05"));
    dlg.OnInput();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_Common.m_param.m_strResult, "ABC Program : 05");
    EXPECT_EQ(dlg.m_strSource, "ABC");
    EXPECT_EQ(dlg.m_strProgram, "05");
}

TEST_F(ImportFromRomTest, DeleteOnAnImageRebuildsTheListAndItsCount)
{
    Start("ROM115", roms, "ABC");
    ASSERT_EQ(dlg.RomList()->GetRowTexts(0).value(2), "06");
    Select(RowOf("02"));
    boxes.Reply(IDYES);
    dlg.OnDelete();
    EXPECT_EQ(Column(0), QStringList({"01", "02", "03", "04", "05"}));
    EXPECT_EQ(dlg.m_nDataCount, 5);
    EXPECT_EQ(dlg.RomList()->GetRowTexts(0).value(2), "05");
    EXPECT_EQ(ReadRomInfoFile(roms + "ABC.BIN")->programCount, 5);
}

// Picking a ROM row fills the program list; the dialog keeps its size and place while
// its lists fill, whichever image is picked.
TEST_F(ImportFromRomTest, PickingARomRowKeepsTheDialogsSizeAndPlace)
{
    PutRomImage(roms, "SECOND", "ROM115", 12, "a comment the row shows");
    // The image remembered is gone: the dialog opens with no row picked, its program
    // list empty.
    Start("ROM115", roms, "GONE");
    ASSERT_LT(dlg.m_nRomRow, 0);
    ASSERT_EQ(dlg.ProgramList()->RowCount(), 0);
    ASSERT_EQ(dlg.RomList()->RowCount(), 2);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QApplication::processEvents();
    const QRect before = dlg.geometry();
    for (const int row : {0, 1, 0}) {
        SCOPED_TRACE(row);
        QTreeWidgetItem* item = dlg.RomList()->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(dlg.RomList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          dlg.RomList()->visualItemRect(item).center());
        QApplication::processEvents();
        ASSERT_EQ(dlg.m_nRomRow, row);
        EXPECT_GT(dlg.ProgramList()->RowCount(), 0);
        EXPECT_EQ(dlg.geometry(), before) << dlg.geometry().width() << " x " << dlg.geometry().height()
                                          << ", was " << before.width() << " x " << before.height();
    }
    dlg.reject();

    // A row of the widest texts a program shows (the size of the largest area the model
    // range holds), listed as a picked image's rows are: the dialog still keeps its size.
    CMediaProgramList& list = *dlg.ProgramList();
    const int row = list.InsertRow("99");
    list.SetText(row, 1, "116");
    list.SetText(row, 2, "99999");
    list.SetText(row, 3, "1638.4  x  1638.4  (mm)");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QApplication::processEvents();
    EXPECT_EQ(dlg.geometry().size(), before.size());
    dlg.reject();
}

// DELETE on an image whose ".BIN" or ".ROM" file is a symbolic link names the link in a
// box saying links are not followed, asks nothing else and changes nothing.
TEST_F(ImportFromRomTest, DeleteOnALinkedImageIsNamedAndChangesNothing)
{
    const QString elsewhere = Folder("elsewhere");
    for (const char* linked : {"ABC.BIN", "ABC.ROM"}) {
        SCOPED_TRACE(linked);
        QFile::remove(roms + "ABC.BIN");
        QFile::remove(roms + "ABC.ROM");
        PutRomImage(roms, "ABC", "ROM115", 6);
        QFile::remove(elsewhere + linked);
        ASSERT_TRUE(QFile::rename(roms + linked, elsewhere + linked));
        ASSERT_TRUE(QFile::link(elsewhere + linked, roms + linked));
        const QByteArray image = FileBytes(roms + "ABC.BIN");
        const QByteArray info = FileBytes(roms + "ABC.ROM");
        ScriptedImportDlg read;
        read.m_Common.GetTempFolder();
        read.m_Common.SaveLastSettings("ROM115", roms, "ABC", true);
        read.m_strModel = "ROM115";
        ASSERT_TRUE(read.OnInitDialog());
        ASSERT_EQ(read.ProgramList()->RowCount(), 6);
        read.ProgramList()->SelectRow(1);
        read.OnClickDataList();
        boxes.Clear();
        boxes.Reply(IDYES);
        read.OnDelete();
        EXPECT_EQ(Shown(),
                  std::vector<QString>{LoadImportExportString(kStrRomImageIsLink).arg(roms + linked)});
        EXPECT_EQ(read.ProgramList()->RowCount(), 6);
        EXPECT_EQ(read.RomList()->GetRowTexts(0).value(2), "06");
        EXPECT_TRUE(QFileInfo(roms + linked).isSymLink());
        EXPECT_EQ(FileBytes(roms + "ABC.BIN"), image);
        EXPECT_EQ(FileBytes(roms + "ABC.ROM"), info);
    }
}

TEST_F(ImportFromMachineDlgTest, AllPassLocksTheListsAndStopKeepsWhatItRead)
{
    CompileModel("CARD31", kCardModel);
    const QString card = Folder("card");
    for (const char* name : {"VRT001.sew", "VRT002.sew", "VRT003.sew", "VRT004.sew"})
        PutCardProgram(card + name, Loaded("CARD31"));
    Start("CARD31", card);
    // Pictures go back to blank so the rows the pass reads are seen.
    for (int row = 0; row < 4; ++row)
        dlg.ProgramList()->SetPicture(row, 0);
    std::vector<int> read;
    dlg.afterPassRow = [&](int row) {
        read.push_back(row);
        // Whatever could empty the lists is locked while rows are read.
        for (const int id : {kIdcModel, kIdcBrowse, kIdcImportDefault, kIdcRomList, kIdcDelete, kIdcInput})
            EXPECT_FALSE(dlg.IsControlEnabled(id)) << id;
        EXPECT_TRUE(dlg.IsControlEnabled(kIdcStop));
        if (row == 1)
            dlg.OnStop();
    };
    dlg.OnAll();
    ASSERT_TRUE(ProcessUntil([&] { return !dlg.IsPassRunning(); }));
    EXPECT_EQ(read, std::vector<int>({0, 1}));
    EXPECT_NE(dlg.ProgramList()->Picture(1), 0);
    EXPECT_EQ(dlg.ProgramList()->Picture(2), 0);
    EXPECT_EQ(dlg.m_nViewMode, 3);
    EXPECT_FALSE(dlg.IsControlEnabled(kIdcStop));
    EXPECT_TRUE(dlg.IsControlEnabled(kIdcBrowse));
    EXPECT_TRUE(dlg.IsControlEnabled(kIdcModel));
    EXPECT_EQ(Column(0).size(), 4);
}

TEST_F(ImportFromMachineDlgTest, CancelDuringAllEndsThePassAndTheDialogCanGo)
{
    CompileModel("CARD31", kCardModel);
    const QString card = Folder("card");
    for (const char* name : {"VRT001.sew", "VRT002.sew", "VRT003.sew"})
        PutCardProgram(card + name, Loaded("CARD31"));
    auto* d = new ScriptedImportDlg;
    d->m_Common.GetTempFolder();
    d->m_Common.SaveLastSettings("CARD31", card, QString(), true);
    d->m_strModel = "CARD31";
    ASSERT_TRUE(d->OnInitDialog());
    int rows = 0;
    d->afterPassRow = [&](int) {
        ++rows;
        d->reject(); // Cancel pressed between two rows
    };
    d->OnAll();
    ASSERT_TRUE(ProcessUntil([&] { return !d->IsPassRunning(); }));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(d->ProgramList()->RowCount(), 3);
    delete d;
    QCoreApplication::processEvents();
}

class MotHexTest : public ImportFromRomTest
{
protected:
    // An S-record file of an image of count programs whose identification bytes are
    // id; the image itself is gone.
    QString MotOf(const QString& folder, const QString& id, int count)
    {
        PutRomImage(folder, "SRC", "ROM115", count);
        QByteArray bytes = FileBytes(folder + "SRC.BIN");
        bytes.replace(12, 8, id.toLatin1().leftJustified(8, '\0'));
        PutFile(folder + "SRC.BIN", bytes);
        EXPECT_EQ(ConvertBinToMot(folder + "SRC.BIN", 0x1000), 0);
        QFile::remove(folder + "SRC.BIN");
        QFile::remove(folder + "SRC.ROM");
        return MotPathOf(folder + "SRC.BIN");
    }
};

TEST_F(MotHexTest, ConversionWritesTheIdentifiedModelsImageAndListsIt)
{
    Start("ROM115", roms, "ABC");
    const QString folder = Folder("mot");
    dlg.fileAnswer = MotOf(folder, "ROM115", 3);
    boxes.Clear();
    dlg.OnMotHex();
    EXPECT_EQ(Shown(),
              std::vector<QString>{"The file which you have selected have been converted to BIN file."});
    ASSERT_TRUE(QFileInfo::exists(folder + "SRC.BIN"));
    EXPECT_EQ(ReadRomInfoFile(folder + "SRC.BIN")->modelName, "ROM115");
    EXPECT_EQ(dlg.m_strFolder, folder);
    ASSERT_EQ(dlg.m_nRomRow, 0);
    EXPECT_EQ(dlg.m_strRomName, "SRC");
    EXPECT_EQ(Column(0), QStringList({"01", "02", "03"}));
}

TEST_F(MotHexTest, AFailedConversionShowsTheOpenErrorAndChangesNothing)
{
    Start("ROM115", roms, "ABC");
    const QString folder = Folder("mot");
    PutFile(folder + "BAD.MOT", "S1 this is no record\n");
    dlg.fileAnswer = folder + "BAD.MOT";
    boxes.Clear();
    dlg.OnMotHex();
    EXPECT_EQ(Shown(), std::vector<QString>{LoadImportExportString(kStrFileOpenError)});
    EXPECT_FALSE(QFileInfo::exists(folder + "BAD.BIN"));
    EXPECT_EQ(dlg.m_strFolder, roms);
    EXPECT_EQ(dlg.m_strRomName, "ABC");
    EXPECT_EQ(Column(0).size(), 6);
}

TEST_F(MotHexTest, AnImageOfNoModelIsRecordedAsOther)
{
    Start("ROM115", roms, "ABC");
    const QString folder = Folder("mot");
    dlg.fileAnswer = MotOf(folder, "NOBODY", 2);
    dlg.OnMotHex();
    EXPECT_EQ(ReadRomInfoFile(folder + "SRC.BIN")->modelName, "Other");
    // Its model is none of the list's: the folder and name are taken, nothing listed.
    EXPECT_EQ(dlg.m_strFolder, folder);
    EXPECT_EQ(dlg.m_strRomName, "SRC");
    EXPECT_EQ(dlg.RomList()->RowCount(), 0);
    EXPECT_EQ(dlg.ProgramList()->RowCount(), 0);
}

TEST_F(ImportFromMachineDlgTest, AllOnTheFloppyUnitCountsTheSlotsThatHoldAProgram)
{
    CompileModel("FLOPPY11", kFloppyModel);
    ScriptedXg855Unit unit({}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM2", unit.HostDevice()));
    // Programs 02 and 05 on the unit's disk.
    ASSERT_NO_FATAL_FAILURE(PutFloppyPrograms(2, Loaded("FLOPPY11"), {2, 5}));

    dlg.m_Common.GetTempFolder();
    dlg.m_Common.m_param.m_wFloppyPort = 2;
    dlg.m_Common.m_param.m_dScale = 0.1;
    dlg.m_strModel = "FLOPPY11";
    ASSERT_TRUE(dlg.OnInitDialog());
    ASSERT_EQ(Column(0), QStringList({"01", "02", "03", "04", "05", "06"}));
    EXPECT_EQ(Column(1), QStringList({"", "", "", "", "", ""})); // not read until asked
    dlg.OnAll();
    ASSERT_TRUE(ProcessUntil([&] { return !dlg.IsPassRunning(); }));
    EXPECT_EQ(Column(2), QStringList({"-----", "3", "-----", "-----", "3", "-----"}));
    EXPECT_EQ(dlg.m_nDataCount, 2);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ImportFromMachineDlgTest, AllOnTheFloppyUnitWaitsBehindTheWindowAndItsCancelEndsThePass)
{
    CompileModel("FLOPPY11", kFloppyModel);
    // Slot 03's read waits: the unit keeps its answer to the third open for 2 s.
    ScriptedXg855Unit unit({"--fault", "stall=1.0:3,20@3"}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM2", unit.HostDevice()));
    const ScopedXG855Timeouts slow{{.readTotal = 5000, .readInterval = 100, .writeTotal = 1000}, 5};
    // Program 02 on the unit's disk.
    ASSERT_NO_FATAL_FAILURE(PutFloppyPrograms(2, Loaded("FLOPPY11"), {2}));

    CXG855TransferWindow window;
    const ScopedXG855Waiter waiter(window);
    dlg.m_Common.GetTempFolder();
    dlg.m_Common.m_param.m_wFloppyPort = 2;
    dlg.m_Common.m_param.m_dScale = 0.1;
    dlg.m_strModel = "FLOPPY11";
    ASSERT_TRUE(dlg.OnInitDialog());
    ASSERT_EQ(Column(0), QStringList({"01", "02", "03", "04", "05", "06"}));
    XG855WindowWatcher watcher(500, 3);
    dlg.OnAll();
    ASSERT_TRUE(ProcessUntil([&] { return !dlg.IsPassRunning(); }));
    // Each row read once behind its own window, none skipped while a window waited;
    // Cancel in the third ended the pass there: that slot and the ones after it stay
    // unread, and no box tells of it.
    EXPECT_EQ(watcher.shown, 3);
    EXPECT_EQ(watcher.cancelled, 1);
    EXPECT_EQ(Column(2), QStringList({"-----", "3", "", "", "", ""}));
    EXPECT_EQ(dlg.m_nDataCount, 1);
    EXPECT_TRUE(dlg.m_bRun);
    EXPECT_FALSE(dlg.IsControlEnabled(kIdcStop));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(ScriptedXg855Unit::Commands(unit.Frames(), 3, 20).size(), 3u);
}

// The image a conversion would write is not written through a link: the link is named,
// nothing is asked or converted, and what it leads to stays as it was.
TEST_F(MotHexTest, AConversionOntoALinkedImageIsNamedAndChangesNothing)
{
    Start("ROM115", roms, "ABC");
    const QString folder = Folder("mot");
    dlg.fileAnswer = MotOf(folder, "ROM115", 3);
    const QString elsewhere = Folder("elsewhere");
    PutFile(elsewhere + "SRC.BIN", "kept");
    ASSERT_TRUE(QFile::link(elsewhere + "SRC.BIN", folder + "SRC.BIN"));
    boxes.Clear();
    dlg.OnMotHex();
    EXPECT_EQ(Shown(),
              std::vector<QString>{LoadImportExportString(kStrRomImageIsLink).arg(folder + "SRC.BIN")});
    EXPECT_EQ(FileBytes(elsewhere + "SRC.BIN"), "kept");
    EXPECT_TRUE(QFileInfo(folder + "SRC.BIN").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(folder + "SRC.ROM"));
    EXPECT_EQ(dlg.m_strFolder, roms);
    EXPECT_EQ(dlg.m_strRomName, "ABC");
}
