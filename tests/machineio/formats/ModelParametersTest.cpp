/*
 * Checks how a model's parameter file turns into the state of one CIptEptCommonFun object, and
 * what that object then does with it. The fixture writes machine files below a sandboxed program
 * folder, and LoadModelParameters reads one of them into the object's type code, media class,
 * media text and parameter blocks. MakeFolderPath builds on that loaded state and on the
 * parameters given to SetParam, so both come before it. The last settings are separate: they are
 * small text files in the work folder, named after the model and the direction.
 */
#include "machineio/formats/IptEptCommonFun.h"
#include "model/MachineFiles.h"
#include "support/PlatformSandbox.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class ModelParametersTest : public ::testing::Test
{
protected:
    // Declared before the override because the override's initializer asks for the sandbox root.
    // Destruction runs in reverse, so the override ends before the sandbox goes.
    PlatformSandbox sandbox;
    platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    CIptEptCommonFun common;

    QString MachineFolder() const { return sandbox.Root() + "program/Machine/"; }

    // A parameter file of the model under the program's "Machine" folder.
    void AddModel(const QString& fileName, const char* headName, int typeCode, int mediaCode = 2,
                  int sizeCode = 0x1000)
    {
        // The media code goes into both the floppy and the card block and the size code into the
        // PROM block, so one helper serves every type under test.
        CMachine m = machinefiles::Make(headName, typeCode);
        m.m_Floppy.mediaCode = mediaCode;
        m.m_Cf.mediaCode = mediaCode;
        m.m_Prom.sizeCode = sizeCode;
        // A failed assertion here leaves only this helper; the calling test records the failure
        // and runs on.
        ASSERT_TRUE(machinefiles::Write(MachineFolder() + fileName, m));
    }

    void SetUp() override { ASSERT_FALSE(common.GetTempFolder().isEmpty()); }

    // The marker text keeps an absent file apart from an empty one.
    QByteArray WorkFile(const QString& name) const
    {
        QFile f(common.m_strWorkFolder + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
};

} // namespace

TEST_F(ModelParametersTest, MediaClassAndTextFollowTheTypeCode)
{
    struct Case
    {
        const char* file;
        int type;
        int media;
        int size;
        int mediaClass;
        const char* text;
    };
    // Types 11 to 35 take their text from the media code, 41 and 42 give CF whatever it is, and
    // 101 to 105 go by the size code. A code without a text, such as media code 4 or size 0x0A00,
    // leaves the text empty but the class is still set.
    const Case cases[] = {
        {"F11.PRM", 11, 0, 0, kMediaClassFloppy, "3.5 2DD"},
        {"F12.PRM", 12, 3, 0, kMediaClassFloppy, "3.5 2HD"},
        {"F13.PRM", 13, 4, 0, kMediaClassFloppy, ""},
        {"C35.PRM", 35, 2, 0, kMediaClassCf, "3.5 2HD"},
        {"C31.PRM", 31, 1, 0, kMediaClassCf, "3.5 2DD"},
        {"U41.PRM", 41, 2, 0, kMediaClassUtp, "CF"},
        {"U42.PRM", 42, 0, 0, kMediaClassUtp, "CF"},
        {"R101.PRM", 101, 0, 0x0D00, kMediaClassRom, "PROM 64K"},
        {"R102.PRM", 102, 0, 0x1200, kMediaClassRom, "PROM 2M"},
        {"R103.PRM", 103, 0, 0, kMediaClassRom, "PROM ALL Type"},
        {"R104.PRM", 104, 0, 0xFFFF, kMediaClassRom, "Type Unmatch"},
        {"R105.PRM", 105, 0, 0x0A00, kMediaClassRom, ""},
    };
    for (const Case& c : cases)
        AddModel(c.file, "HEAD", c.type, c.media, c.size);
    // One object loads all the files in turn, so text left from the previous model would show: F13
    // must clear the "3.5 2HD" of F12, and R105 the "Type Unmatch" of R104.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(common.LoadModelParameters(MachineFolder() + c.file));
        EXPECT_EQ(common.GetTypeCode(), c.type);
        EXPECT_EQ(common.m_nMediaClass, c.mediaClass);
        EXPECT_EQ(common.m_strMediaText, c.text);
    }
    // The block of the type carries the head name.
    ASSERT_TRUE(common.LoadModelParameters(MachineFolder() + "R101.PRM"));
    EXPECT_STREQ(common.m_prom.name, "HEAD");
    EXPECT_EQ(common.m_prom.sizeCode, 0x0D00);
}

TEST_F(ModelParametersTest, HeadNameFindsItsParameterFile)
{
    // File name and head name differ on purpose. No VRT-311.PRM exists, so the load has to find
    // VRT311.PRM through the head name inside it. The look-up returns the bare file name without
    // extension, or the name asked for when no head matches.
    AddModel("VRT311.PRM", "VRT-311", 31);
    ASSERT_TRUE(common.LoadModelParameters(MachineFolder() + "VRT-311.PRM"));
    EXPECT_EQ(common.GetTypeCode(), 31);
    EXPECT_EQ(CIptEptCommonFun::FindModelPrmPath("VRT-311"), "VRT311");
    EXPECT_EQ(CIptEptCommonFun::FindModelPrmPath("NONE"), "NONE");
}

TEST_F(ModelParametersTest, UnreadableModelLeavesTheLoadedOne)
{
    AddModel("F11.PRM", "F11", 11);
    ASSERT_TRUE(common.LoadModelParameters(MachineFolder() + "F11.PRM"));
    EXPECT_FALSE(common.LoadModelParameters(MachineFolder() + "MISSING.PRM"));
    EXPECT_EQ(common.GetTypeCode(), 11);
    // A folder with a parameter file's name exists but cannot be read as one, so it fails like a
    // missing file, and type code and media class stay those of F11.
    ASSERT_TRUE(QDir().mkpath(MachineFolder() + "DIR.PRM"));
    EXPECT_FALSE(common.LoadModelParameters(MachineFolder() + "DIR.PRM"));
    EXPECT_EQ(common.m_nMediaClass, kMediaClassFloppy);
}

TEST_F(ModelParametersTest, ScanListsParameterFilesByTheirLastThreeLetters)
{
    AddModel("A.PRM", "A", 11);
    AddModel("B.prm", "B", 31);
    AddModel("C.Prm", "C", 11);
    AddModel("sub/D.PRM", "D", 101);
    AddModel("sub/E.PRM", "E", 100);
    QStringList names;
    common.ScanPrmFolder(MachineFolder() + "*.*", false, names);
    // Sorted so that the check does not depend on the order in which the folders are read.
    names.sort();
    EXPECT_EQ(names, QStringList({"A", "B", "D", "E"}));

    // With the flag set only ROM models are listed. Type 101 counts as one and type 100 does not,
    // so E drops out although it sits beside D.
    QStringList rom;
    common.ScanPrmFolder(MachineFolder() + "*.*", true, rom);
    EXPECT_EQ(rom, QStringList({"D"}));
}

TEST_F(ModelParametersTest, LastSettingsPerModelAndDirection)
{
    // An empty second text writes no second line. Reading such a file returns false but still
    // fills the first text, so false alone does not mean that nothing was read.
    common.SaveLastSettings("VRT311", "E:\\PROGRAMS", "", false);
    EXPECT_EQ(WorkFile("VRT311_OUT.txt"), "E:\\PROGRAMS\r\n");
    QString first, second;
    EXPECT_FALSE(common.ReadLastSettings("VRT311", first, second, false));
    EXPECT_EQ(first, "E:\\PROGRAMS");

    common.SaveLastSettings("MN985X", "/media/card/", "ABC.BIN", true);
    EXPECT_EQ(WorkFile("MN985X_IN.txt"), "/media/card/\r\nABC.BIN\r\n");
    // The second text comes back without its extension, ABC.BIN as ABC. The next save replaces the
    // whole file.
    ASSERT_TRUE(common.ReadLastSettings("MN985X", first, second, true));
    EXPECT_EQ(first, "/media/card/");
    EXPECT_EQ(second, "ABC");
    common.SaveLastSettings("MN985X", "F:", "abc.bin", true);
    ASSERT_TRUE(common.ReadLastSettings("MN985X", first, second, true));
    EXPECT_EQ(second, "abc");
    // Texts go out in the code page of the language in effect.
    common.SaveLastSettings("V", "Dossier é", "", false);
    EXPECT_EQ(WorkFile("V_OUT.txt"), "Dossier \xE9\r\n");
    ASSERT_FALSE(common.ReadLastSettings("V", first, second, false));
    EXPECT_EQ(first, QString::fromUtf8("Dossier é"));

    EXPECT_FALSE(common.ReadLastSettings("NONE", first, second, true));
}

TEST_F(ModelParametersTest, LastSettingsStayInTheWorkFolder)
{
    // The name would lead one folder up from the work folder. Nothing appears there, and reading
    // under the same name fails.
    common.SaveLastSettings("../escape", "x", "", false);
    EXPECT_FALSE(QFile::exists(sandbox.Root() + "escape_OUT.txt"));
    QString first, second;
    EXPECT_FALSE(common.ReadLastSettings("../escape", first, second, false));
}

TEST_F(ModelParametersTest, FolderOfAUtpProgram)
{
    AddModel("U41.PRM", "U41", 41);
    ASSERT_TRUE(common.LoadModelParameters(MachineFolder() + "U41.PRM"));
    std::strcpy(common.m_cf.text, "\\UTP\\SEWABC\\X.SEW");
    stImportExportParam p;
    p.m_strMedia = "e";
    common.SetParam(p);
    // The directory part loses its last three characters, its final separator among them.
    EXPECT_EQ(common.MakeFolderPath("E:\\", "07"), "E:\\UTP\\SEWA07\\");
    EXPECT_EQ(common.MakeFolderPath("D:\\OTHER\\", "07"), "D:\\OTHER\\");
    p.m_strMedia = "/media/card";
    common.SetParam(p);
    EXPECT_EQ(common.MakeFolderPath("/media/card/", "07"), "/media/card/UTP/SEWA07/");
}
