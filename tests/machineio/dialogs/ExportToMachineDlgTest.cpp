// The Write To Machine Media dialog over fixture folders: start-up, the lists of each
// medium, the selection rules, the ALL pass, and the output and program-slot commands.
#include "machineio/dialogs/ExportToMachineDlg.h"
#include "MediaDialogTesting.h"
#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/RomNameDialogs.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/formats/ImportExportStrings.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace mediatest;

namespace {

// The dialog with its questions answered by the test.
class ScriptedExportDlg : public CExportToMachineDlg
{
public:
    QString folderAnswer;
    std::optional<QString> commentAnswer;
    std::optional<std::pair<QString, QString>> nameAnswer;
    QString askedComment;
    bool realNameDialog = false;
    int nameAsked = 0;
    // Called after the ALL pass read a row, as a click between two ticks would be.
    std::function<void(int)> afterPassRow;

protected:
    void PassRow(int row) override
    {
        CExportToMachineDlg::PassRow(row);
        if (afterPassRow)
            afterPassRow(row);
    }
    QString AskFolder(const QString&) override { return folderAnswer; }
    bool AskComment(QString& comment) override
    {
        askedComment = comment;
        if (!commentAnswer)
            return false;
        comment = *commentAnswer;
        return true;
    }
    bool AskNewRomName(QString& name, QString& comment) override
    {
        ++nameAsked;
        if (realNameDialog)
            return CExportToMachineDlg::AskNewRomName(name, comment);
        if (!nameAnswer)
            return false;
        name = nameAnswer->first;
        comment = nameAnswer->second;
        return true;
    }
};

class ExportToMachineDlgTest : public MediaDialogTest
{
protected:
    ScriptedExportDlg dlg;

    // Starts the dialog on a model with the given folder remembered for its output.
    void Start(const QString& model, const QString& folder = QString(), const QString& rom = QString())
    {
        dlg.m_Common.GetTempFolder();
        if (!folder.isEmpty())
            dlg.m_Common.SaveLastSettings(model, folder, rom, false);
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
    void SelectRom(int row)
    {
        dlg.RomList()->setCurrentItem(dlg.RomList()->topLevelItem(row));
        dlg.OnClickRomList();
    }
};

} // namespace

TEST_F(ExportToMachineDlgTest, EndCodeOutsideItsRangeSelects111)
{
    CompileModel("CARD31", kCardModel);
    for (const auto& [given, text, index] :
         {std::tuple{WORD(114), "114", 3}, std::tuple{WORD(117), "111", 0}, std::tuple{WORD(0), "111", 0},
          std::tuple{WORD(116), "116", 5}}) {
        ScriptedExportDlg d;
        d.m_wEndCode = given;
        d.m_strModel = "CARD31";
        ASSERT_TRUE(d.OnInitDialog());
        EXPECT_EQ(static_cast<QComboBox*>(d.Control(kIdcEndCode))->currentText(), text) << given;
        EXPECT_EQ(d.m_Common.m_wEndCodeIndex, index) << given;
    }
}

TEST_F(ExportToMachineDlgTest, FloppySlotsAreNumberedAsTextWithTheZeroSlotFirst)
{
    CompileModel("FLOPPY11", kFloppyModel);
    Start("FLOPPY11");
    ASSERT_EQ(dlg.m_nMediaClass, kMediaClassFloppy);
    EXPECT_EQ(Column(0), QStringList({"01", "02", "03", "04", "05", "06"}));
    EXPECT_TRUE(dlg.IsControlEnabled(kIdcOutput));
    EXPECT_FALSE(dlg.IsControlEnabled(kIdcBrowse));

    // First number 1, 99 programs: with numbering flag 2 program 99 is "00" and sorts
    // first; with another flag it keeps its number, and a 100th sorts as text.
    dlg.m_nFirstProgram = 1;
    dlg.m_nProgramCount = 99;
    dlg.m_nNumberingFlag = 2;
    dlg.FillDataList();
    QStringList expected{"00"};
    for (int n = 1; n <= 98; ++n)
        expected << QString::asprintf("%02d", n);
    EXPECT_EQ(Column(0), expected);
    dlg.m_nNumberingFlag = 0;
    dlg.m_nProgramCount = 100;
    dlg.m_nFirstProgram = 1;
    dlg.FillDataList();
    ASSERT_EQ(dlg.ProgramList()->RowCount(), 100);
    EXPECT_EQ(RowOf("100"), RowOf("10") + 1);
    EXPECT_EQ(RowOf("11"), RowOf("100") + 1);
    EXPECT_EQ(RowOf("00"), -1);
}

TEST_F(ExportToMachineDlgTest, MasterFileIsTheFirstSixCharactersInAnyCase)
{
    for (const auto& [name, master] :
         {std::pair{"MASTER", true}, std::pair{"master01", true}, std::pair{"MaStEr", true},
          std::pair{"MASTE", false}, std::pair{"maste", false}, std::pair{"XMASTER", false},
          std::pair{"", false}}) {
        dlg.m_strRomName = name;
        EXPECT_EQ(dlg.IsMasterFile(), master) << name;
    }
}

TEST_F(ExportToMachineDlgTest, CardSlotsShowTheirProgramsWhateverTheNamesCase)
{
    CompileModel("CARD31", kCardModel);
    const QString card = Folder("card");
    PutCardProgram(card + "VRT002.sew", Loaded("CARD31"));
    PutCardProgram(card + "VRT005.SEW", Loaded("CARD31"));
    Start("CARD31", card);
    ASSERT_EQ(dlg.m_nMediaClass, kMediaClassCf);
    EXPECT_EQ(dlg.m_strFolder, card);
    EXPECT_EQ(Column(0), QStringList({"01", "02", "03", "04", "05", "06", "07", "08"}));
    // The design has three stitches (its two feeds are not counted).
    EXPECT_EQ(Column(2), QStringList({"", "3", "", "", "3", "", "", ""}));
    EXPECT_EQ(dlg.m_nDataCount, 2);
    EXPECT_NE(dlg.ProgramList()->Picture(RowOf("05")), 0);
    EXPECT_EQ(dlg.ProgramList()->Picture(RowOf("04")), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ExportToMachineDlgTest, StopDuringAllKeepsTheRowsReadAndCountsThem)
{
    CompileModel("CARD31", kCardModel);
    const QString card = Folder("card");
    for (const char* name : {"VRT001.sew", "VRT003.sew", "VRT007.sew"})
        PutCardProgram(card + name, Loaded("CARD31"));
    Start("CARD31", card);
    // Programs that appear after the list was filled are seen only by rows the pass reads.
    PutCardProgram(card + "VRT002.sew", Loaded("CARD31"));
    PutCardProgram(card + "VRT008.sew", Loaded("CARD31"));
    dlg.OnAll();
    EXPECT_TRUE(dlg.IsPassRunning());
    EXPECT_TRUE(dlg.IsControlEnabled(kIdcStop));
    for (const int id : {kIdcBrowse, kIdcExportDefault, kIdcDelete, kIdcOutput, kIdcOutputNew})
        EXPECT_FALSE(dlg.IsControlEnabled(id)) << id;
    // STOP while row 02 is read: the pass ends before row 03.
    std::vector<int> read;
    dlg.afterPassRow = [&](int row) {
        read.push_back(row);
        if (row == RowOf("02"))
            dlg.OnStop();
    };
    ASSERT_TRUE(ProcessUntil([&] { return !dlg.IsPassRunning(); }));
    EXPECT_EQ(read, std::vector<int>({0, 1}));
    EXPECT_EQ(Column(2).value(RowOf("02")), "3");
    EXPECT_EQ(dlg.m_nViewMode, 3);
    EXPECT_FALSE(dlg.IsControlEnabled(kIdcStop));
    EXPECT_TRUE(dlg.IsControlEnabled(kIdcBrowse));
    EXPECT_TRUE(dlg.m_bRun);
    // Row 08 was not read again: it still shows the free slot of the first fill.
    EXPECT_EQ(Column(2).value(RowOf("08")), "");
    EXPECT_EQ(dlg.m_nDataCount, 4);
    EXPECT_EQ(static_cast<QLineEdit*>(dlg.Control(kIdcDataCount))->text(), "4");
}

TEST_F(ExportToMachineDlgTest, ClosingDuringAllEndsThePass)
{
    CompileModel("CARD31", kCardModel);
    const QString card = Folder("card");
    PutCardProgram(card + "VRT001.sew", Loaded("CARD31"));
    auto* d = new ScriptedExportDlg;
    d->m_Common.GetTempFolder();
    d->m_Common.SaveLastSettings("CARD31", card, QString(), false);
    d->m_strModel = "CARD31";
    ASSERT_TRUE(d->OnInitDialog());
    d->OnAll();
    ASSERT_TRUE(d->IsPassRunning());
    d->reject();
    EXPECT_FALSE(d->IsPassRunning());
    delete d;
    // Nothing ticks for the dialog that went (the sanitizers would see it).
    QCoreApplication::processEvents();
}

TEST_F(ExportToMachineDlgTest, OutputIntoAUsedSlotAsksAndNoWritesNothing)
{
    CompileModel("CARD31", kCardModel);
    const QString card = Folder("card");
    PutCardProgram(card + "VRT003.sew", Loaded("CARD31"));
    Start("CARD31", card);
    Select(RowOf("03"));
    EXPECT_TRUE(dlg.IsControlEnabled(kIdcDelete));
    boxes.Reply(IDNO);
    dlg.OnOutput();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "Do you really want to overwrite the data?");
    EXPECT_TRUE(dlg.m_strTarget.isEmpty());
    EXPECT_EQ(dlg.m_nDataRow, -1);
    EXPECT_EQ(dlg.result(), 0);

    // A free slot goes without a question; the folder is remembered for the model.
    Select(RowOf("04"));
    dlg.m_strDesignText = "design";
    dlg.OnOutput();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strTarget, card + "04");
    EXPECT_EQ(dlg.m_strProgram, "04");
    EXPECT_EQ(dlg.m_Common.m_param.m_strResult, "Program : 04");
    EXPECT_EQ(FileBytes(dlg.m_Common.m_strWorkFolder + "CARD31_OUT.txt").split('\n').value(0).trimmed(),
              card.toLocal8Bit());
}

TEST_F(ExportToMachineDlgTest, DeleteOnACardKeepsTheSlotEmptied)
{
    CompileModel("CARD31", kCardModel);
    const QString card = Folder("card");
    PutCardProgram(card + "VRT006.SEW", Loaded("CARD31"));
    Start("CARD31", card);
    Select(RowOf("06"));
    boxes.Reply(IDYES);
    dlg.OnDelete();
    EXPECT_FALSE(QFileInfo::exists(card + "VRT006.SEW"));
    EXPECT_EQ(Column(0), QStringList({"01", "02", "03", "04", "05", "06", "07", "08"}));
    EXPECT_EQ(Column(2).value(RowOf("06")), "");
    EXPECT_EQ(dlg.m_nDataCount, 0);
    EXPECT_FALSE(dlg.IsControlEnabled(kIdcDelete));
}

TEST_F(ExportToMachineDlgTest, UtpCommentColumnShowsWhatTheOutputWouldWrite)
{
    CompileModel("UTP41", kUtpModel);
    const QString folder = Folder("utp");
    PutUtpProgram(folder, "UTPS0002", 200, 100, "file two");
    PutUtpProgram(folder, "UTPS0003", 40, 20, "file three");
    dlg.m_strDesignText = "design";
    Start("UTP41", folder);
    ASSERT_EQ(dlg.m_nMediaClass, kMediaClassUtp);
    ASSERT_EQ(Column(0).mid(0, 3), QStringList({"001", "002", "003"}));
    EXPECT_EQ(Column(4).mid(0, 3), QStringList({"", "file two", "file three"}));
    EXPECT_EQ(Column(3).value(1), "10.0 X 5.0");

    // The selected row shows the design text, the row left its file's comment again.
    Select(1);
    EXPECT_EQ(Column(4).value(1), "design");
    EXPECT_TRUE(dlg.IsControlEnabled(kIdcComment));
    Select(2);
    EXPECT_EQ(Column(4).value(1), "file two");
    EXPECT_EQ(Column(4).value(2), "design");

    // COMMENT chooses what the output writes; the file keeps its own.
    dlg.commentAnswer = "mine";
    dlg.OnComment();
    EXPECT_EQ(dlg.askedComment, "design");
    EXPECT_EQ(Column(4).value(2), "mine");
    EXPECT_FALSE(dlg.IsControlEnabled(kIdcComment));
    boxes.Reply(IDYES);
    dlg.OnOutput();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strTarget, folder + "003");
    EXPECT_EQ(dlg.m_Common.m_param.m_strComment, "mine");
}

class ExportToRomTest : public ExportToMachineDlgTest
{
protected:
    QString roms;
    void SetUp() override
    {
        CompileModel("ROM115", RomModel("ROM115", 115));
        CompileModel("ROM116", RomModel("ROM116", 116));
        roms = Folder("roms");
        PutRomImage(roms, "ABC", "ROM115", 5, "own");
        PutRomImage(roms, "OTHER", "ROM116", 2, "theirs");
    }
};

TEST_F(ExportToRomTest, OutputWithoutARowAppendsAfterTheUsedPrograms)
{
    Start("ROM115", roms, "ABC");
    ASSERT_EQ(dlg.m_nMediaClass, kMediaClassRom);
    ASSERT_EQ(dlg.RomList()->RowCount(), 1);
    ASSERT_EQ(dlg.m_nRomRow, 0);
    EXPECT_EQ(Column(0), QStringList({"01", "02", "03", "04", "05"}));
    EXPECT_TRUE(dlg.IsControlEnabled(kIdcOutputNew));
    dlg.OnOutput();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strProgram, "06");
    EXPECT_EQ(dlg.m_strTarget, "ABC");
    EXPECT_EQ(dlg.m_Common.m_param.m_strResult, "ABC Program : 06");
}

// An image that is a symbolic link and has no information file is listed with its own
// programs, but nothing is made beside it (nor where it leads); Output names the link
// and changes nothing.
TEST_F(ExportToRomTest, ALinkedImageIsListedWithoutAFileMadeBesideItAndOutputIsRefused)
{
    const QString elsewhere = Folder("elsewhere");
    ASSERT_TRUE(QFile::rename(roms + "ABC.BIN", elsewhere + "ABC.BIN"));
    ASSERT_TRUE(QFile::remove(roms + "ABC.ROM"));
    ASSERT_TRUE(QFile::link(elsewhere + "ABC.BIN", roms + "ABC.BIN"));
    PutRomImage(roms, "REG", "ROM115", 1, "kept");
    const QByteArray image = FileBytes(elsewhere + "ABC.BIN");
    Start("ROM115", roms, "REG");
    ASSERT_EQ(dlg.RomList()->RowCount(), 2);
    const int row = dlg.RomList()->GetRowTexts(0).value(0) == "ABC" ? 0 : 1;
    EXPECT_EQ(dlg.RomList()->GetRowTexts(row).value(2), "05");
    SelectRom(row);
    ASSERT_EQ(dlg.m_nRomRow, row);
    EXPECT_EQ(Column(0), QStringList({"01", "02", "03", "04", "05"}));
    EXPECT_TRUE(Shown().empty());
    dlg.OnOutput();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Shown(),
              std::vector<QString>{LoadImportExportString(kStrRomImageIsLink).arg(roms + "ABC.BIN")});
    EXPECT_EQ(QDir(roms).entryList(QDir::Files, QDir::Name),
              QStringList({"ABC.BIN", "OTHER.BIN", "OTHER.ROM", "REG.BIN", "REG.ROM"}));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList({"ABC.BIN"}));
    EXPECT_EQ(FileBytes(elsewhere + "ABC.BIN"), image);
}

TEST_F(ExportToRomTest, DisplayAllKeepsAStillListedSelection)
{
    Start("ROM115", roms, "ABC");
    ASSERT_EQ(dlg.m_nRomRow, 0);
    dlg.OnDisplayAllRom();
    EXPECT_TRUE(dlg.m_bShowAllRom);
    EXPECT_EQ(dlg.RomList()->RowCount(), 2);
    ASSERT_GE(dlg.m_nRomRow, 0);
    EXPECT_EQ(dlg.RomList()->GetRowTexts(dlg.m_nRomRow).value(0), "ABC");
    dlg.OnDisplayAllRom();
    EXPECT_FALSE(dlg.m_bShowAllRom);
    EXPECT_EQ(dlg.RomList()->RowCount(), 1);
    EXPECT_EQ(dlg.m_nRomRow, 0);

    // Another model's image chosen under Display all is gone when it is switched off.
    dlg.OnDisplayAllRom();
    const int other = dlg.RomList()->GetRowTexts(0).value(0) == "OTHER" ? 0 : 1;
    SelectRom(other);
    EXPECT_EQ(dlg.m_strRomName, "OTHER");
    EXPECT_EQ(dlg.ProgramList()->RowCount(), 0); // its model is not the dialog's
    dlg.OnDisplayAllRom();
    EXPECT_EQ(dlg.m_nRomRow, -1);
    EXPECT_EQ(dlg.ProgramList()->RowCount(), 0);
}

TEST_F(ExportToRomTest, EditCommentKeepsAnotherModelsImageItsModel)
{
    Start("ROM115", roms, "ABC");
    dlg.OnDisplayAllRom();
    const int other = dlg.RomList()->GetRowTexts(0).value(0) == "OTHER" ? 0 : 1;
    SelectRom(other);
    const QByteArray before = FileBytes(roms + "OTHER.ROM");
    dlg.commentAnswer = "new words";
    dlg.OnEditRomComment();
    EXPECT_EQ(dlg.askedComment, "theirs");
    const QByteArray after = FileBytes(roms + "OTHER.ROM");
    ASSERT_EQ(after.size(), kRomInfoFileSize);
    // The model bytes are the image's own; only the comment changed.
    EXPECT_EQ(after.left(kRomInfoModelBytes), before.left(kRomInfoModelBytes));
    EXPECT_EQ(ReadRomInfoFile(roms + "OTHER.BIN")->modelName, "ROM116");
    EXPECT_EQ(ReadRomInfoFile(roms + "OTHER.BIN")->comment, "new words");
    EXPECT_EQ(dlg.RomList()->GetRowTexts(other).value(4), "new words");
}

TEST_F(ExportToRomTest, OutputAsNewFileCopiesWritableUnderACheckedName)
{
    Start("ROM115", roms, "ABC");
    QFile::setPermissions(roms + "ABC.BIN", QFileDevice::ReadOwner);
    QFile::setPermissions(roms + "ABC.ROM", QFileDevice::ReadOwner);

    // Names that climb out of the folder are refused as an empty one is.
    for (const char* bad : {"../escape", "sub/name", "a\\b", ".."}) {
        boxes.Clear();
        dlg.nameAnswer = std::pair{QString(bad), QString("c")};
        dlg.OnOutputNewFile();
        EXPECT_EQ(Shown(), std::vector<QString>{"Please input a new ROM file name."}) << bad;
        EXPECT_EQ(dlg.result(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(sandbox.Root() + "escape.BIN"));

    // An image of that name, in any case, exists already.
    boxes.Clear();
    dlg.nameAnswer = std::pair{QString("abc.bin"), QString("c")};
    dlg.OnOutputNewFile();
    EXPECT_EQ(Shown(), std::vector<QString>{"This file has already been existed."});

    boxes.Clear();
    dlg.nameAnswer = std::pair{QString("Copy.Bin"), QString("copied")};
    dlg.OnOutputNewFile();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strTarget, "Copy");
    EXPECT_EQ(dlg.m_strProgram, "06");
    EXPECT_EQ(FileBytes(roms + "Copy.BIN"), FileBytes(roms + "ABC.BIN"));
    EXPECT_TRUE(QFileInfo(roms + "Copy.BIN").permissions() & QFileDevice::WriteOwner);
    EXPECT_TRUE(QFileInfo(roms + "Copy.ROM").permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(ReadRomInfoFile(roms + "Copy.BIN")->comment, "copied");
    EXPECT_EQ(dlg.m_Common.m_param.m_strResult, "Copy Program : 06");
}

TEST_F(ExportToRomTest, AFailedCopyIsReportedAndEndsTheCommand)
{
    Start("ROM115", roms, "ABC");
    // A folder stands where the copy's information file goes: that copy fails.
    ASSERT_TRUE(QDir().mkpath(roms + "Copy.ROM"));
    dlg.nameAnswer = std::pair{QString("Copy"), QString("c")};
    dlg.OnOutputNewFile();
    EXPECT_EQ(Shown(), std::vector<QString>{LoadImportExportString(kStrFileOpenError)});
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_TRUE(dlg.m_strTarget.isEmpty());
}

TEST_F(ExportToRomTest, OutputAsNewFileAsksThroughTheNewRomNameDialog)
{
    Start("ROM115", roms, "ABC");
    dlg.realNameDialog = true;
    QString presetName;
    QString presetComment;
    const auto answer = [&](int button, const QString& name) {
        QTimer::singleShot(0, [&presetName, &presetComment, button, name] {
            auto* box = dynamic_cast<CNewRomNameDlg*>(QApplication::activeModalWidget());
            if (!box) {
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    other->reject();
                return;
            }
            presetName = box->findChild<QLineEdit*>("1091")->text();
            presetComment = box->findChild<QLineEdit*>("1092")->text();
            box->findChild<QLineEdit*>("1091")->setText(name);
            box->findChild<QPushButton*>(QString::number(button))->click();
        });
    };

    // Cancel ends the command; the comment starts as the selected image's.
    answer(IDCANCEL, "Unused");
    dlg.OnOutputNewFile();
    EXPECT_EQ(presetName, "");
    EXPECT_EQ(presetComment, "own");
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_FALSE(QFileInfo::exists(roms + "Unused.BIN"));

    answer(IDOK, "Fresh");
    dlg.OnOutputNewFile();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strTarget, "Fresh");
    EXPECT_EQ(FileBytes(roms + "Fresh.BIN"), FileBytes(roms + "ABC.BIN"));
    EXPECT_EQ(ReadRomInfoFile(roms + "Fresh.BIN")->comment, "own");
}

// An image whose ".BIN" or ".ROM" file is a symbolic link is never written through:
// Output (appending or into a used slot), DELETE, Edit Comment and Output As New File
// onto a link's name each name the link in a box saying links are not followed, ask
// nothing else, and change neither the link nor the file it leads to.
TEST_F(ExportToRomTest, ALinkedImageIsNamedAndNothingChanges)
{
    const QString elsewhere = Folder("elsewhere");
    const QString linkText = LoadImportExportString(kStrRomImageIsLink);
    for (const char* linked : {"ABC.BIN", "ABC.ROM"}) {
        SCOPED_TRACE(linked);
        QFile::remove(roms + "ABC.BIN");
        QFile::remove(roms + "ABC.ROM");
        PutRomImage(roms, "ABC", "ROM115", 5, "own");
        const QString target = elsewhere + linked;
        QFile::remove(target);
        ASSERT_TRUE(QFile::rename(roms + linked, target));
        ASSERT_TRUE(QFile::link(target, roms + linked));
        const QByteArray image = FileBytes(roms + "ABC.BIN");
        const QByteArray info = FileBytes(roms + "ABC.ROM");

        ScriptedExportDlg write;
        write.m_Common.GetTempFolder();
        write.m_Common.SaveLastSettings("ROM115", roms, "ABC", false);
        write.m_strModel = "ROM115";
        ASSERT_TRUE(write.OnInitDialog());
        ASSERT_EQ(write.m_nRomRow, 0);
        ASSERT_EQ(write.ProgramList()->RowCount(), 5);
        boxes.Clear();
        write.OnOutput();
        write.ProgramList()->SelectRow(1);
        write.OnClickDataList();
        write.OnOutput();
        write.ProgramList()->SelectRow(1);
        write.OnClickDataList();
        write.OnDelete();
        write.commentAnswer = "changed";
        write.OnEditRomComment();
        const QString shown = linkText.arg(roms + linked);
        EXPECT_EQ(Shown(), std::vector<QString>(4, shown));
        EXPECT_EQ(write.result(), 0);
        EXPECT_TRUE(write.askedComment.isEmpty());
        EXPECT_TRUE(QFileInfo(roms + linked).isSymLink());
        EXPECT_EQ(FileBytes(roms + "ABC.BIN"), image);
        EXPECT_EQ(FileBytes(roms + "ABC.ROM"), info);
        EXPECT_EQ(write.ProgramList()->RowCount(), 5);
    }

    // A new image's name that a link holds, even one leading nowhere.
    Start("ROM115", roms, "ABC");
    ASSERT_TRUE(QFile::link(elsewhere + "nowhere.BIN", roms + "NEW.BIN"));
    boxes.Clear();
    dlg.nameAnswer = std::pair{QString("NEW"), QString("c")};
    dlg.OnOutputNewFile();
    EXPECT_EQ(Shown(), std::vector<QString>{linkText.arg(roms + "NEW.BIN")});
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "nowhere.BIN"));
    EXPECT_FALSE(QFileInfo::exists(roms + "NEW.ROM"));
}

namespace {

// Return pressed where the focus is, as the keyboard does it.
void ReturnOn(QWidget* widget)
{
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Return);
}

// The dialog shown, hidden again whatever the test's outcome.
struct ShownExportDlg
{
    explicit ShownExportDlg(CExportToMachineDlg& d) : dialog(d) { dialog.show(); }
    ~ShownExportDlg() { dialog.hide(); }
    CExportToMachineDlg& dialog;
};

} // namespace

// The keys of the dialog as of any dialog of the system: Return on a push button with
// the focus presses that button; elsewhere it presses the default button, Output As
// New File (a ROM image selected), which asks for the new image's name.
TEST_F(ExportToRomTest, ReturnPressesTheFocusedButtonElseTheDefaultOne)
{
    Start("ROM115", roms, "ABC");
    ASSERT_TRUE(dlg.IsControlEnabled(kIdcOutputNew));
    const ShownExportDlg shown(dlg);
    ReturnOn(dlg.Control(kIdcFolder));
    EXPECT_EQ(dlg.nameAsked, 1) << "Output As New File";
    EXPECT_EQ(dlg.result(), 0);
    ReturnOn(dlg.ProgramList());
    EXPECT_EQ(dlg.nameAsked, 2);

    ReturnOn(dlg.Control(kIdcOutput));
    EXPECT_EQ(dlg.nameAsked, 2);
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << "Output appends program 06";
    EXPECT_EQ(dlg.m_strProgram, "06");
    EXPECT_EQ(dlg.m_strTarget, "ABC");

    dlg.setResult(0);
    dlg.show();
    ReturnOn(dlg.Control(kIdcCancel));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.nameAsked, 2);
}

// On a card Output As New File is disabled: Return on the list does nothing, Return on
// Output outputs (here it asks for a program number first). The folder field takes no
// typing (the folder comes from Browse, Default or the machine ID) and is drawn as a
// read-only field is, on the dialog's face.
TEST_F(ExportToMachineDlgTest, ReturnOnACardPressesOutputWhenItHasTheFocus)
{
    CompileModel("CARD31", kCardModel);
    const QString card = Folder("card");
    Start("CARD31", card);
    ASSERT_FALSE(dlg.IsControlEnabled(kIdcOutputNew));
    const ShownExportDlg shown(dlg);
    ReturnOn(dlg.ProgramList());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(dlg.result(), 0);
    ReturnOn(dlg.Control(kIdcOutput));
    EXPECT_EQ(Shown(), std::vector<QString>{"Please select a program number."});
    EXPECT_EQ(dlg.result(), 0);

    auto* folder = static_cast<QLineEdit*>(dlg.Control(kIdcFolder));
    folder->setFocus();
    QTest::keyClicks(folder, "/elsewhere");
    EXPECT_EQ(folder->text(), card);
    EXPECT_EQ(dlg.m_strFolder, card);
    const QImage face = folder->grab().toImage();
    const QColor inside = face.pixelColor(face.width() - 4, face.height() / 2);
    EXPECT_EQ(inside, dlg.palette().color(QPalette::Window));
    EXPECT_NE(inside, dlg.palette().color(QPalette::Base));
}
