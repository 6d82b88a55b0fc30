#include "model/MachineTable.h"
#include "MachineFiles.h"
#include "model/MachineSelecter.h"
#include "model/ProgramFolders.h"
#include "platform/Folders.h"
#include "support/FifoTesting.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A program folder and a per-user data folder of its own for each test; the machine
// table is put back as it was afterwards.
class MachineTableTest : public ::testing::Test
{
protected:
    MachineTableTest()
        : m_override(platform::ScopedFolderOverride::Folders{.program = m_program.path(),
                                                             .userData = m_data.path() + "/user"}),
          m_savedTable(g_MachineTable)
    {}
    ~MachineTableTest() override { g_MachineTable = m_savedTable; }

    void AddPrm(const QString& relativePath, const char* headName, int type = 31)
    {
        ASSERT_TRUE(
            machinefiles::Write(m_program.filePath(relativePath), machinefiles::Make(headName, type)));
    }

    QString ListPath() const { return GetDataFolder() + "MachineList.ml"; }

    QByteArray ListBytes() const
    {
        QFile f(ListPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void SetListBytes(const QByteArray& bytes) const
    {
        QFile f(ListPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QStringList List()
    {
        QStringList list;
        EXPECT_TRUE(ReadMachineList(list));
        return list;
    }

    QTemporaryDir m_program;
    QTemporaryDir m_data;
    platform::ScopedFolderOverride m_override;
    CMachineArray m_savedTable;
};

TEST_F(MachineTableTest, MissingListIsCreatedSortedIgnoringCase)
{
    AddPrm("b.PRM", "B");
    AddPrm("A.PRM", "A");
    AddPrm("c.prm", "C");
    AddPrm("notes.txt", "N");
    EXPECT_EQ(List(), QStringList({"A", "b", "c"}));
    EXPECT_EQ(ListBytes(), QByteArray("A\r\nb\r\nc\r\n"));
}

TEST_F(MachineTableTest, SyncDropsGoneNamesAndAppendsNewOnes)
{
    AddPrm("Y.PRM", "Y");
    AddPrm("Z.PRM", "Z");
    SetListBytes("X\r\nY\r\n");
    ASSERT_TRUE(SyncMachineList());
    EXPECT_EQ(ListBytes(), QByteArray("Y\r\nZ\r\n"));

    // Names match exactly: Y is gone when only y.PRM is left.
    QFile::remove(m_program.filePath("Y.PRM"));
    QFile::remove(m_program.filePath("Z.PRM"));
    AddPrm("y.PRM", "Y");
    SetListBytes("Y\r\n\r\n");
    ASSERT_TRUE(SyncMachineList());
    EXPECT_EQ(List(), QStringList({"y"}));
}

TEST_F(MachineTableTest, MoveToHead)
{
    AddPrm("Y.PRM", "Y");
    AddPrm("Z.PRM", "Z");
    SetListBytes("Y\r\nZ\r\n");
    ASSERT_TRUE(MoveMachineToListHead("Z"));
    EXPECT_EQ(List(), QStringList({"Z", "Y"}));
    ASSERT_TRUE(MoveMachineToListHead("Q"));
    EXPECT_EQ(List(), QStringList({"Q", "Z", "Y"}));
}

TEST_F(MachineTableTest, TableHoldsNoMachineFirstThenScanOrder)
{
    LoadMachineTable();
    ASSERT_EQ(g_MachineTable.size(), 1u);
    EXPECT_TRUE(g_MachineTable[0].m_ModelName.isEmpty());

    AddPrm("deep/er/FAR.PRM", "FAR");
    AddPrm("NEAR.PRM", "NEAR", 101);
    AddPrm("OLD.PRM", "OLD", 60); // type code with no loadable block
    LoadMachineTable();
    ASSERT_EQ(g_MachineTable.size(), 3u);
    QStringList names;
    for (const CMachine& m : g_MachineTable)
        names.append(m.m_ModelName);
    EXPECT_EQ(names, QStringList({"", "NEAR", "FAR"})); // names sort before folders here
    EXPECT_EQ(List(), QStringList({"NEAR", "FAR"}));    // new names in scan order
}

// A program folder holding parameter files of absurd values beside a sound one: only the
// sound machine is listed and loaded, and a design that names an absurd one selects no
// machine, so its values never become the hoop or the design's stitch limits.
TEST_F(MachineTableTest, MachinesOfAbsurdValuesAreNeitherListedNorSelected)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AddPrm("SOUND.PRM", "SOUND");
    const auto addAbsurd = [this](const char* name, const std::function<void(stMachineParamHead&)>& set) {
        CMachine m = machinefiles::Make(name, 11);
        set(m.m_Head);
        ASSERT_TRUE(machinefiles::Write(m_program.filePath(QString::fromLatin1(name) + ".PRM"), m));
    };
    addAbsurd("NANLONG", [nan](stMachineParamHead& h) { h.maxStitchLength = nan; });
    addAbsurd("ZEROLONG", [](stMachineParamHead& h) { h.maxStitchLength = 0.0f; });
    addAbsurd("NANSCALE", [nan](stMachineParamHead& h) { h.scaleY = nan; });
    addAbsurd("FARAREA", [](stMachineParamHead& h) { h.areaRight = 2147483647; });
    addAbsurd("MANY", [](stMachineParamHead& h) { h.maxStitchCount = -1; });

    ASSERT_EQ(LoadMachineTable(), MachineListSync::InStep);
    ASSERT_EQ(g_MachineTable.size(), 2u);
    EXPECT_EQ(g_MachineTable[1].m_ModelName, "SOUND");
    EXPECT_EQ(List(), QStringList({"SOUND"}));

    for (const char* name : {"NANLONG", "ZEROLONG", "NANSCALE", "FARAREA", "MANY"}) {
        SCOPED_TRACE(name);
        CMachineSelecter selection;
        EXPECT_FALSE(selection.SelectMachineByName(QString::fromLatin1(name), 0.025));
        EXPECT_FALSE(selection.IsMachineSelected());
        EXPECT_FLOAT_EQ(selection.GetMaxStitchLength(), 20.0f); // no machine's default
        EXPECT_EQ(selection.GetMaxStitchCount(), 100000);
    }
}

// Machine Model Setting reloads the table while designs stay open. A design whose machine
// file was removed since then answers as one without a machine, instead of reading past
// the table's end from its paint.
TEST_F(MachineTableTest, ASelectionWhoseFileWentAwayOnReloadIsNoMachine)
{
    AddPrm("A.PRM", "A");
    AddPrm("B.PRM", "B");
    ASSERT_EQ(LoadMachineTable(), MachineListSync::InStep);
    ASSERT_EQ(g_MachineTable.size(), 3u);
    CMachineSelecter selection;
    ASSERT_TRUE(selection.SelectMachineByName("B", 0.025));
    ASSERT_EQ(selection.GetMachineIndex(), 2);

    ASSERT_TRUE(QFile::remove(m_program.filePath("B.PRM")));
    ASSERT_EQ(LoadMachineTable(), MachineListSync::InStep);
    ASSERT_EQ(g_MachineTable.size(), 2u);
    EXPECT_FALSE(selection.IsMachineSelected());
    EXPECT_EQ(selection.GetModelName(), QString());
    EXPECT_EQ(selection.GetSewingRect(), CRect(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(selection.GetMaxStitchLength(), 20.0f);
}

TEST_F(MachineTableTest, LinkLoopsEndTheScan)
{
    AddPrm("Machine/LOOP.PRM", "LOOP");
    ASSERT_TRUE(QFile::link(m_program.filePath("Machine"), m_program.filePath("Machine/again")));
    ASSERT_TRUE(QFile::link(m_program.filePath("Machine/self"), m_program.filePath("Machine/self")));
    CMachineArray table;
    EXPECT_TRUE(ScanMachineFolder(GetProgramFolder() + "*.*", table));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].m_ModelName, "LOOP");
}

TEST_F(MachineTableTest, ScanOfAMissingFolderFindsNothing)
{
    CMachineArray table;
    EXPECT_TRUE(ScanMachineFolder(m_program.filePath("none") + "/*.*", table));
    EXPECT_TRUE(table.empty());
}

TEST_F(MachineTableTest, DamagedListIsRebuilt)
{
    AddPrm("B.PRM", "B");
    AddPrm("A.PRM", "A");
    const QByteArray damaged[] = {
        QByteArray("A\r\n\0\0\0\xff\xfe garbage", 17),
        QByteArray(3 << 20, 'A'), // far too large for a list of names
        QByteArray("B\r\nA\x01\r\n"),
    };
    for (const QByteArray& bytes : damaged) {
        SetListBytes(bytes);
        EXPECT_EQ(List(), QStringList({"A", "B"}));
        EXPECT_EQ(ListBytes(), QByteArray("A\r\nB\r\n"));
    }
    // Lines without CR, and a last line without a break, still read.
    SetListBytes("B\nA");
    EXPECT_EQ(List(), QStringList({"B", "A"}));
}

TEST_F(MachineTableTest, NamesOutsideAsciiKeepTheirPlace)
{
    AddPrm(QString::fromUtf8("Modèle.PRM"), "M");
    AddPrm("A.PRM", "A");
    ASSERT_TRUE(MoveMachineToListHead(QString::fromUtf8("Modèle")));
    ASSERT_TRUE(SyncMachineList());
    EXPECT_EQ(List(), QStringList({QString::fromUtf8("Modèle"), "A"}));
}

TEST_F(MachineTableTest, UnreadableListLeavesTheTableAlone)
{
    AddPrm("A.PRM", "A");
    LoadMachineTable();
    ASSERT_EQ(g_MachineTable.size(), 2u);
    AddPrm("B.PRM", "B");
    QFile::remove(ListPath());
    ASSERT_TRUE(QDir().mkpath(ListPath())); // a folder where the list belongs
    QStringList list{"kept"};
    EXPECT_FALSE(ReadMachineList(list));
    EXPECT_EQ(list, QStringList({"kept"}));
    EXPECT_FALSE(SyncMachineList());
    LoadMachineTable();
    EXPECT_EQ(g_MachineTable.size(), 2u);
}

TEST_F(MachineTableTest, CatalogueLoadsIntoTheTable)
{
    // The build's program folder layout: the catalogue in "Machine" below the program.
    const QDir catalogue(QStringLiteral(QV_BUILD_DIR "/Machine"));
    const QStringList files = catalogue.entryList({"*.PRM"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    ASSERT_TRUE(QDir(m_program.path()).mkdir("Machine"));
    for (const QString& file : files)
        ASSERT_TRUE(QFile::copy(catalogue.filePath(file), m_program.filePath("Machine/" + file)));
    LoadMachineTable();
    EXPECT_EQ(g_MachineTable.size(), static_cast<std::size_t>(files.size()) + 1);
    const QStringList list = List();
    EXPECT_EQ(list.size(), files.size());
    QStringList sorted;
    SortStringList(list, sorted);
    EXPECT_EQ(list, sorted); // a new list is in name order
    ASSERT_TRUE(MoveMachineToListHead("VRT811N"));
    EXPECT_EQ(List().front(), "VRT811N");
    LoadMachineTable();
    EXPECT_EQ(List().front(), "VRT811N");
}

// A linked list file is refused as a linked data folder is: it is never read, and a
// "damaged" target is never rebuilt through the link.
TEST_F(MachineTableTest, LinkedListIsNeitherReadNorWrittenThrough)
{
    AddPrm("A.PRM", "A");
    LoadMachineTable();
    ASSERT_EQ(g_MachineTable.size(), 2u);
    AddPrm("B.PRM", "B");

    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("precious.txt");
    const QByteArray precious("keep\x01 me\n"); // a control byte: "damaged" as a list
    ASSERT_TRUE(machinefiles::WriteBytes(outside, precious));
    QFile::remove(ListPath());
    ASSERT_TRUE(QFile::link(outside, ListPath()));

    QStringList list{"kept"};
    EXPECT_FALSE(ReadMachineList(list));
    EXPECT_EQ(list, QStringList({"kept"}));
    EXPECT_FALSE(WriteMachineList({"A"}));
    EXPECT_FALSE(SyncMachineList());
    EXPECT_FALSE(MoveMachineToListHead("B"));
    LoadMachineTable();
    EXPECT_EQ(g_MachineTable.size(), 2u); // kept as it was

    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), precious);
    EXPECT_TRUE(QFileInfo(ListPath()).isSymLink());

    // A dangling link creates nothing at its target.
    QFile::remove(outside);
    EXPECT_FALSE(ReadMachineList(list));
    EXPECT_FALSE(QFileInfo::exists(outside));
}

// A data folder that takes no new file while the list itself is writable: the list
// is rewritten in place instead of the table coming up empty.
TEST_F(MachineTableTest, ListIsWrittenInPlaceWhenNoTemporaryFileCanBeMade)
{
    AddPrm("A.PRM", "A");
    AddPrm("B.PRM", "B");
    SetListBytes("B\r\nA\r\n");
    {
        const CMachineListTempFileFailure noTemporaryFile;
        ASSERT_TRUE(MoveMachineToListHead("A"));
        EXPECT_EQ(ListBytes(), QByteArray("A\r\nB\r\n"));
        AddPrm("C.PRM", "C");
        LoadMachineTable();
        EXPECT_EQ(g_MachineTable.size(), 4u);
        EXPECT_EQ(ListBytes(), QByteArray("A\r\nB\r\nC\r\n"));

        // With no list to rewrite, nothing can be written.
        QFile::remove(ListPath());
        QStringList list;
        EXPECT_FALSE(ReadMachineList(list));
        EXPECT_FALSE(QFileInfo::exists(ListPath()));
    }
    EXPECT_EQ(List(), QStringList({"A", "B", "C"}));
}

// A list that cannot be written whole (a full disk, here a file-size limit) fails the
// write and leaves the old list byte for byte, whether it is replaced or, in a folder
// that takes no new file, rewritten in place.
TEST_F(MachineTableTest, AFailedWriteKeepsTheOldList)
{
    SetListBytes("B\r\nA\r\n");
    const QStringList longer = {"A", "B", "C"};
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "replaced");
        // In place, the limit must leave room for the old list to go back.
        for (const long limit : inPlace ? std::vector<long>{6, 7, 8} : std::vector<long>{0, 2, 7, 8}) {
            SCOPED_TRACE(limit);
            EXPECT_FALSE(RunUnderFileSizeLimit(limit, [&] {
                std::optional<CMachineListTempFileFailure> noTemporaryFile;
                if (inPlace)
                    noTemporaryFile.emplace();
                return WriteMachineList(longer);
            }));
            EXPECT_EQ(ListBytes(), QByteArray("B\r\nA\r\n"));
            EXPECT_EQ(QDir(GetDataFolder()).entryList({"MachineList*"}, QDir::Files | QDir::Hidden),
                      QStringList({"MachineList.ml"}));
        }
    }
    EXPECT_TRUE(RunUnderFileSizeLimit(9, [&] { return WriteMachineList(longer); }));
    EXPECT_EQ(ListBytes(), QByteArray("A\r\nB\r\nC\r\n"));
}

// The same through real permissions; root ignores them, so the seam above is what
// runs in CI.
TEST_F(MachineTableTest, ReadOnlyDataFolderKeepsAWritableListWorking)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: folder permissions do not stop root; "
                        "ListIsWrittenInPlaceWhenNoTemporaryFileCanBeMade covers the fallback";
    AddPrm("A.PRM", "A");
    AddPrm("B.PRM", "B");
    SetListBytes("B\r\nA\r\n");
    const QString folder = GetDataFolder();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    const std::unique_ptr<const char, std::function<void(const char*)>> restore(
        "", [&folder](const char*) { ::chmod(QFile::encodeName(folder).constData(), 0700); });
    ASSERT_TRUE(MoveMachineToListHead("A"));
    EXPECT_EQ(ListBytes(), QByteArray("A\r\nB\r\n"));
    LoadMachineTable();
    EXPECT_EQ(g_MachineTable.size(), 3u);
}

// A FIFO named like a parameter file or the list never blocks the scan, the
// file-exists test, the parameter reader or the list.
TEST_F(MachineTableTest, FifosAreNotWaitedOn)
{
    AddPrm("A.PRM", "A");
    ASSERT_TRUE(QDir(m_program.path()).mkpath("sub"));
    const QStringList fifos = {m_program.filePath("F.PRM"), m_program.filePath("sub/G.prm")};
    for (const QString& fifo : fifos)
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    CMachineArray table;
    ExpectPrompt([&] { ScanMachineFolder(GetProgramFolder() + "*.*", table); }, fifos, "the scan");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].m_ModelName, "A");

    bool exists = true;
    ExpectPrompt([&] { exists = FileExists(fifos[0]); }, fifos, "FileExists");
    EXPECT_FALSE(exists);
    short read = kPrmRead;
    ExpectPrompt([&] { read = ReadMachineParamFile(fifos[1]); }, fifos, "ReadMachineParamFile");
    EXPECT_EQ(read, kPrmCannotRead);

    QFile::remove(ListPath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(ListPath()).constData(), 0600), 0);
    bool listRead = true;
    bool listWritten = true;
    ExpectPrompt(
        [&] {
            QStringList list;
            listRead = ReadMachineList(list);
            listWritten = WriteMachineList({"A"});
        },
        {ListPath()}, "the list");
    EXPECT_FALSE(listRead);
    EXPECT_FALSE(listWritten);
}

TEST(MachineNames, CompareIgnoringCase)
{
    EXPECT_EQ(CompareNameNoCase("abc", "ABC"), 0);
    EXPECT_LT(CompareNameNoCase("A", "b"), 0);
    EXPECT_GT(CompareNameNoCase("VRT9", "vrt811"), 0);
    EXPECT_LT(CompareNameNoCase("VRT", "VRT8"), 0);
    QStringList sorted{"x"};
    SortStringList({"b", "C", "a", "B"}, sorted);
    EXPECT_EQ(sorted, QStringList({"a", "b", "B", "C"}));
}

} // namespace
