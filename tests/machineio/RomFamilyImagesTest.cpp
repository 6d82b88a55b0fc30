// The images of every member of the type-101 family in the media dialogs and Write to
// PROM: normalisation records a member's images under the family name "V9" + its fourth
// and fifth characters + "NPM7" ("MN989V" -> "V989NPM7"); they must still list, pass the
// model check and take programs under the member's own model.
#include "dialogs/MediaDialogTesting.h"
#include "machineio/dialogs/ExportToMachineDlg.h"
#include "machineio/dialogs/ImportFromMachineDlg.h"
#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/dialogs/WriteToRomDlg.h"
#include "machineio/formats/RomBookkeeping.h"
#include "support/RomFixtures.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace mediatest;

namespace {

class FamilyReadDlg : public CImportFromMachineDlg
{
public:
    QString textFile;

protected:
    QString AskRomTextFile(const QString&) override { return textFile; }
};

// The thirteen members, each with the family name worked by hand from the rule.
struct SFamilyMember
{
    const char* model;
    const char* family;
};
constexpr SFamilyMember kFamilyMembers[] = {
    {"MN985V", "V985NPM7"}, {"MN985D", "V985NPM7"}, {"MN986V", "V986NPM7"}, {"MN986D", "V986NPM7"},
    {"MN987V", "V987NPM7"}, {"MN987D", "V987NPM7"}, {"MN988V", "V988NPM7"}, {"MN988D", "V988NPM7"},
    {"MN989V", "V989NPM7"}, {"MN989D", "V989NPM7"}, {"VN983V", "V983NPM7"}, {"VN983D", "V983NPM7"},
    {"MN939D", "V939NPM7"},
};

// A small design inside the reach of every member's axes: a zigzag across 4 mm.
const CStitchDataArray kFamilyDesign = {Rec(16, 0, 20),  Rec(32, 20, 10),  Rec(32, -40, 10),
                                        Rec(32, 40, 10), Rec(32, -20, 10), Rec(4)};

class RomFamilyImagesTest : public MediaDialogTest
{
protected:
    // The member's description: the shipped one where the catalogue has the member,
    // else the shipped "MN985V" under the member's name and identification.
    QByteArray Description(const QString& model) const
    {
        QFile shipped(QStringLiteral(QV_MACHINES_DIR "/") + model + ".txt");
        if (shipped.open(QIODevice::ReadOnly))
            return shipped.readAll();
        QFile base(QStringLiteral(QV_MACHINES_DIR "/MN985V.txt"));
        EXPECT_TRUE(base.open(QIODevice::ReadOnly));
        return base.readAll().replace("MN985V", model.toLatin1());
    }

    // The boxes shown, for a failure's message.
    std::string ShownText() const
    {
        QStringList texts;
        for (const QString& text : Shown())
            texts << text;
        return texts.join(" / ").toStdString();
    }

    // The editor's record for the model, as the write command fills it.
    stImportExportParam Record(const QString& model) const
    {
        const CIptEptCommonFun loaded = Loaded(model);
        stImportExportParam param;
        param.m_strModel = model;
        param.m_dScale = 0.1;
        param.m_dMaxStitch = 10.0;
        param.m_dMinStitch = 0.1;
        param.m_hoop.m_Left = loaded.m_head.areaLeft;
        param.m_hoop.m_Top = loaded.m_head.areaTop;
        param.m_hoop.m_Right = loaded.m_head.areaRight;
        param.m_hoop.m_Bottom = loaded.m_head.areaBottom;
        param.m_hoop.m_HomeX = loaded.m_head.homeX;
        param.m_hoop.m_HomeY = loaded.m_head.homeY;
        param.m_ptStart = CPoint(loaded.m_head.homeX, loaded.m_head.homeY);
        param.m_nStitchCount = 4;
        return param;
    }

    // An empty image of the model, as a chip read or a conversion leaves it: the
    // member's identification at 12, no program, its information file as written then.
    void PutEmptyImage(const QString& folder, const QString& title, const QString& model)
    {
        CIptEptCommonFun common = Loaded(model);
        const romfixtures::RomModel rom{.directoryOffset = common.m_prom.values[0],
                                        .imageEnd = common.m_prom.values[1],
                                        .idOffset = 12,
                                        .id = model.toLatin1().leftJustified(8, '\0')};
        PutFile(folder + title + ".BIN", romfixtures::MakeRomImage(rom, {}));
        ASSERT_TRUE(CreateRomInfoFile(common, folder + title + ".BIN"));
        ASSERT_EQ(ReadRomInfoFile(folder + title + ".BIN")->modelName, model);
    }

    // The write dialog run as the write command runs it, the image remembered.
    std::unique_ptr<CExportToMachineDlg> OpenWrite(const QString& model, const QString& folder,
                                                   const QString& image)
    {
        auto dialog = std::make_unique<CExportToMachineDlg>();
        dialog->m_Common.GetTempFolder();
        dialog->m_Common.SaveLastSettings(model, folder, image, false);
        dialog->m_Common.SetParam(Record(model));
        dialog->m_strModel = model;
        EXPECT_TRUE(dialog->OnInitDialog());
        return dialog;
    }

    // Output in the dialog, then the export the runner makes with its three answers.
    void OutputAndExport(CExportToMachineDlg& dialog, const QString& program)
    {
        dialog.OnOutput();
        ASSERT_EQ(dialog.result(), QDialog::Accepted)
            << (Shown().empty() ? "" : Shown().back().toStdString());
        EXPECT_EQ(dialog.m_strProgram, program);
        CStitchDataArray design = kFamilyDesign;
        int flag = 0;
        ASSERT_TRUE(dialog.m_Common.ExportData(dialog.m_strFolder, dialog.m_strTarget, dialog.m_strProgram,
                                               &design, &flag))
            << ShownText();
    }
};

bool RunSrecCat(const QStringList& args)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "srec_cat is not installed (tools/deps.sh installs it)";
        return false;
    }
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

// Every member's image is listed and chosen in Write To Machine Media under the member's
// model once its names were made current, passes the model check, and takes the new
// program after its used ones; the export records it under the member again (image and
// information file), and the next listing under the family name.
TEST_F(RomFamilyImagesTest, EveryMembersImageListsAndTakesAProgramInWriteToMachineMedia)
{
    for (const SFamilyMember& member : kFamilyMembers) {
        SCOPED_TRACE(member.model);
        const QString model = QString::fromLatin1(member.model);
        ASSERT_NO_FATAL_FAILURE(CompileModel(model, Description(model)));
        const QString roms = Folder(QStringLiteral("roms-") + model);
        ASSERT_NO_FATAL_FAILURE(PutEmptyImage(roms, "FAM", model));
        boxes.Clear();

        auto write = OpenWrite(model, roms, "FAM");
        EXPECT_EQ(ReadRomInfoFile(roms + "FAM.BIN")->modelName, member.family);
        ASSERT_EQ(write->RomList()->RowCount(), 1);
        EXPECT_EQ(write->m_nRomRow, 0);
        EXPECT_EQ(write->RomList()->GetRowTexts(0).value(3), member.family);
        ASSERT_NO_FATAL_FAILURE(OutputAndExport(*write, "01"));
        const std::optional<stRomInfo> info = ReadRomInfoFile(roms + "FAM.BIN");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->programCount, 1);
        EXPECT_EQ(info->modelName, model);
        EXPECT_EQ(FileBytes(roms + "FAM.BIN").mid(12, 8), model.toLatin1().leftJustified(8, '\0'));

        // Opened again, the image lists with its program, and the next one goes after it.
        write = OpenWrite(model, roms, "FAM");
        EXPECT_EQ(ReadRomInfoFile(roms + "FAM.BIN")->modelName, member.family);
        ASSERT_EQ(write->m_nRomRow, 0);
        EXPECT_EQ(write->RomList()->GetRowTexts(0).value(2), "01");
        EXPECT_EQ(write->ProgramList()->RowCount(), 1);
        ASSERT_NO_FATAL_FAILURE(OutputAndExport(*write, "02"));
        EXPECT_EQ(ReadRomInfoFile(roms + "FAM.BIN")->programCount, 2);
        EXPECT_TRUE(Shown().empty()) << ShownText();
    }
}

// The road of the report: an image of the shipped "MN989V" machine turned into
// S-records by srec_cat is converted back in Read From Machine Media and renamed
// "V989NPM7" by the listing; it still lists and shows its programs there, in Write To
// Machine Media (also with "Display all model's ROM file") and in Write to PROM, and
// takes a program.
TEST_F(RomFamilyImagesTest, AConvertedMN989VImageListsInEveryDialogAndTakesAProgram)
{
    ASSERT_NO_FATAL_FAILURE(CompileModel("MN989V", Description("MN989V")));
    const QString made = Folder("made");
    ASSERT_NO_FATAL_FAILURE(PutEmptyImage(made, "SRC", "MN989V"));
    CIptEptCommonFun common = Loaded("MN989V");
    common.SetParam(Record("MN989V"));
    for (const char* number : {"01", "02"}) {
        CStitchDataArray design = kFamilyDesign;
        int flag = 0;
        ASSERT_TRUE(common.ExportData(made, "SRC", number, &design, &flag));
    }
    const QString texts = Folder("texts");
    ASSERT_TRUE(RunSrecCat(
        {made + "SRC.BIN", "-binary", "-o", texts + "SRC.MOT", "-motorola", "-execution-start-address=0"}));

    FamilyReadDlg read;
    read.m_Common.GetTempFolder();
    read.m_Common.SetParam(Record("MN989V"));
    read.m_strModel = "MN989V";
    ASSERT_TRUE(read.OnInitDialog());
    read.textFile = texts + "SRC.MOT";
    boxes.Clear();
    read.OnMotHex();
    ASSERT_EQ(Shown(),
              std::vector<QString>{"The file which you have selected have been converted to BIN file."})
        << ShownText();
    ASSERT_TRUE(ReadRomInfoFile(texts + "SRC.BIN"));
    EXPECT_EQ(ReadRomInfoFile(texts + "SRC.BIN")->modelName, "V989NPM7");
    EXPECT_EQ(FileBytes(texts + "SRC.BIN").mid(12, 8), QByteArray("V989NPM7"));
    ASSERT_EQ(read.RomList()->RowCount(), 1);
    EXPECT_EQ(read.m_nRomRow, 0);
    EXPECT_EQ(read.m_strRomName, "SRC");
    EXPECT_EQ(read.ProgramList()->RowCount(), 2);
    EXPECT_EQ(read.ProgramList()->Text(1, 0), "02");
    // The rows read their programs with the member's parameters.
    EXPECT_NE(read.ProgramList()->Text(1, 2), "-----");
    EXPECT_FALSE(read.ProgramList()->Text(1, 2).isEmpty());

    auto write = OpenWrite("MN989V", texts, "SRC");
    ASSERT_EQ(write->m_nRomRow, 0);
    EXPECT_EQ(write->ProgramList()->RowCount(), 2);
    write->OnDisplayAllRom();
    ASSERT_EQ(write->RomList()->RowCount(), 1);
    EXPECT_EQ(write->m_nRomRow, 0);
    write->OnDisplayAllRom();
    ASSERT_NO_FATAL_FAILURE(OutputAndExport(*write, "03"));
    EXPECT_EQ(ReadRomInfoFile(texts + "SRC.BIN")->programCount, 3);

    CWriteToROMDlg prom;
    stImportExportParam param = Record("MN989V");
    prom.SetModel("MN989V");
    prom.Context().SetParam(param);
    prom.Context().GetTempFolder();
    prom.Context().SaveLastSettings("MN989V", texts, "SRC", false);
    ASSERT_TRUE(prom.OnInitDialog());
    ASSERT_EQ(prom.RomFileList().RowCount(), 1);
    EXPECT_EQ(prom.RomFileList().GetRowTexts(0).value(0), "SRC");
    EXPECT_EQ(prom.RomFileList().GetRowTexts(0).value(2), "03");
    EXPECT_EQ(prom.RomDataList().RowCount(), 3);
    EXPECT_EQ(Shown().size(), 1u);
}
