// The shared context's bookkeeping: folder names and trees, machine names, the ROM
// writer's installation and error texts, the stitch-array tests and byte order.
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/UtpFile.h"
#include "model/MachineFiles.h"
#include "platform/Settings.h"
#include "support/PlatformSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Gives each test its own folder, with the program folder redirected into it. The member order
// matters: program takes its path from sandbox, so it has to be built after it and undone before
// it, and common is built with the redirection already in place.
class ContextBookkeepingTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    CIptEptCommonFun common;

    // Writes a model file into the Machine folder that the name lookups search. ASSERT_TRUE leaves
    // only this helper when it fails; the calling test runs on and fails at its lookups.
    void AddModel(const QString& fileName, const char* headName, int typeCode)
    {
        ASSERT_TRUE(machinefiles::Write(sandbox.Root() + "program/Machine/" + fileName,
                                        machinefiles::Make(headName, typeCode)));
    }
};

// Sets the code alone, which is all the move tests look at; a test that needs a displacement fills
// in dx and dy afterwards.
stStitchData Move(int code)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    return r;
}

} // namespace

TEST_F(ContextBookkeepingTest, FolderNamesHaveNoEmptyParts)
{
    // The old entry shows that the list is replaced and not added to.
    QStringList names{"left over"};
    CIptEptCommonFun::SplitFolderNames("C:\\DATA\\QV\\", names);
    EXPECT_EQ(names, (QStringList{"C:", "DATA", "QV"}));
    // After C++ escaping this is two backslashes, a, two backslashes, b: leading and doubled
    // separators must not give empty names.
    CIptEptCommonFun::SplitFolderNames("\\\\a\\\\b", names);
    EXPECT_EQ(names, (QStringList{"a", "b"}));
    CIptEptCommonFun::SplitFolderNames("/home/user/cards/", names);
    EXPECT_EQ(names, (QStringList{"home", "user", "cards"}));
    // Empty input must also clear the three names left from the call before.
    CIptEptCommonFun::SplitFolderNames("", names);
    EXPECT_TRUE(names.isEmpty());

    // Every level of the folder part is made; the file name is not.
    CIptEptCommonFun::CreateFolderTree(sandbox.Root() + "one/two/three/UTPS001.SEW");
    EXPECT_TRUE(QFileInfo(sandbox.Root() + "one/two/three").isDir());
    EXPECT_FALSE(QFileInfo::exists(sandbox.Root() + "one/two/three/UTPS001.SEW"));
}

// A model name is the file's name without its extension, and the head name is stored inside the
// file. Lookups work in both directions and also find files in subfolders. A name that is not
// found comes back unchanged, so callers get no separate sign of failure.
TEST_F(ContextBookkeepingTest, ModelAndHeadNamesMapBothWaysAndType110IsNotSupported)
{
    AddModel("VRT311.PRM", "VRT-311", 31);
    AddModel("sub/ROM110.PRM", "R110", 110);
    EXPECT_EQ(common.GetHeadNameOfModel("VRT311"), "VRT-311");
    EXPECT_EQ(common.GetHeadNameOfModel("vrt311"), "vrt311"); // case matters
    EXPECT_EQ(common.GetHeadNameOfModel("ROM110"), "R110");
    EXPECT_EQ(CIptEptCommonFun::GetModelNameOfHeadName("R110"), "ROM110");
    EXPECT_EQ(CIptEptCommonFun::GetModelNameOfHeadName("NONE"), "NONE");
    const QString machines = sandbox.Root() + "program/Machine/";
    // Support is decided by the type code in the file: 31 passes, 110 does not, and a file that is
    // missing counts as not supported.
    EXPECT_TRUE(common.IsModelSupported(machines + "VRT311.PRM"));
    EXPECT_FALSE(common.IsModelSupported(machines + "sub/ROM110.PRM"));
    EXPECT_FALSE(common.IsModelSupported(machines + "MISSING.PRM"));
}

TEST_F(ContextBookkeepingTest, WriterInstallationAndErrorTexts)
{
    const QString file = sandbox.Root() + "machine.ini";
    const ScopedMachineSettingsFile machine(file);
    // The settings file does not exist yet, which must read as not installed.
    EXPECT_FALSE(common.IsWriterProgramInstalled());
    {
        // The inner block closes the file, and so flushes it, before the next query reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TZ6WinUS]\n"
                "DisplayName=TZ6Win\n");
    }
    EXPECT_FALSE(common.IsWriterProgramInstalled()); // the key without its value
    {
        QFile f(file);
        // Appending keeps the new line inside the group written above, since that is the last one
        // in the file.
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("UninstallString=/opt/tz6win/uninstall\n");
    }
    EXPECT_TRUE(common.IsWriterProgramInstalled());

    EXPECT_EQ(common.GetWriterErrorText(1), "\"HFZ-6.IN\" file open error.");
    EXPECT_EQ(common.GetWriterErrorText(2), "Can not find the file \"TZ6Win.exe\".");
    EXPECT_EQ(common.GetWriterErrorText(3), "File \"HFZ-6.OUT\" open error.");
    EXPECT_EQ(common.GetWriterErrorText(4), "File \"HFZ-6.OUT\" read error.");
    EXPECT_EQ(common.GetWriterErrorText(10),
              "ROM type error or there is no ROM chip in the ROM writer .Set right size ROM chip please.");
    EXPECT_EQ(common.GetWriterErrorText(16), "Can not read ROM file.");
    // These lie just outside 1 to 16, the lowest and highest codes checked above, and get the
    // general text.
    for (int other : {0, 17, -1})
        EXPECT_EQ(common.GetWriterErrorText(other), "HFZ-6 error.");
}

// Both searches start beside the given index and stop at the nearest feed or stitch, passing over
// other codes. A stitch found going backwards always counts as sewn; a feed counts only if no trim
// was passed on the way to it. Finding no move gives false in both directions.
TEST_F(ContextBookkeepingTest, NextAndPreviousMovesLookPastFunctionCodes)
{
    // 0 feed, 1 needle stop, 2 stitch, 3 trim, 4 speed, 5 feed, 6 stitch, 7 end
    const CStitchDataArray records = {Move(16),   Move(1811), Move(32), Move(1700),
                                      Move(1900), Move(16),   Move(32), Move(4)};
    struct Case
    {
        int index;
        bool nextFeed;
        bool previousSewn;
    };
    const Case cases[] = {
        {0, false, false}, // next is the stitch at 2; nothing before 0
        {1, false, true},  // the feed at 0, no trim between
        {2, false, true},  // the feed at 0
        {3, true, true},   // the stitch at 2
        {4, true, true},   // the stitch at 2
        {5, false, true},  // the stitch at 2 is the nearest move; the trim lies after it
        {6, false, true},  // the feed at 5
        {7, false, true},  // the stitch at 6
        {8, false, true},
    };
    // The last case has index 8, one past the final record: nothing follows it, and the backward
    // search passes over the end code at 7 to reach the stitch at 6.
    for (const Case& c : cases) {
        EXPECT_EQ(CIptEptCommonFun::IsNextMoveFeed(c.index, records), c.nextFeed) << c.index;
        EXPECT_EQ(CIptEptCommonFun::IsPreviousMoveSewn(c.index, records), c.previousSewn) << c.index;
    }
    // A feed with a trim after it does not count as sewn.
    const CStitchDataArray trimmed = {Move(32), Move(16), Move(1700), Move(1900), Move(32)};
    // Going back from 3, the search passes the trim at 2 before it reaches the feed at 1. From 2
    // it meets that feed at once, so the next check gives true.
    EXPECT_FALSE(CIptEptCommonFun::IsPreviousMoveSewn(3, trimmed));
    EXPECT_TRUE(CIptEptCommonFun::IsPreviousMoveSewn(2, trimmed));
    EXPECT_TRUE(CIptEptCommonFun::IsNextMoveFeed(0, trimmed));
    // Only a trim lies before index 1, so no move is found.
    EXPECT_FALSE(CIptEptCommonFun::IsPreviousMoveSewn(1, {Move(1700), Move(32)}));
    EXPECT_FALSE(CIptEptCommonFun::IsNextMoveFeed(0, {Move(4)}));
}

TEST_F(ContextBookkeepingTest, BigEndianBytes)
{
    BYTE bytes[4] = {};
    CIptEptCommonFun::WriteBigEndian32(0x12345678u, bytes);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[3], 0x78);
    // The top bit is set, so a reader that went through a signed value could go wrong here while
    // passing with 0x12345678.
    const BYTE high[4] = {0xFE, 0xDC, 0xBA, 0x98};
    EXPECT_EQ(CIptEptCommonFun::ReadBigEndian32(high), 0xFEDCBA98u);
}

TEST_F(ContextBookkeepingTest, ZigzagFileValuesForTheList)
{
    // A file written by the zigzag-file class and read back with the model's type code.
    CUTPFile file;
    file.SetPitch(0.1, 0.1);
    CUTPFileAttribute attribute;
    attribute.m_startX = 5;
    attribute.m_startY = -7;
    attribute.m_endCode = 3;
    file.SetAttribute(attribute);
    file.SetComment("TEST");
    stStitchData feed = Move(16), stitch = Move(32);
    feed.dx = 10;
    stitch.dx = 20;
    stitch.dy = 30;
    file.SetStitchData({feed, stitch, Move(4)});
    // GetUtpFileInfo takes no type code as an argument, so the one in the shared head has to match
    // the type the file is written with.
    common.m_head.typeCode = 42;
    ASSERT_EQ(file.WriteFile(42, 1u << 20, sandbox.Root(), "UTPS001"), 0);

    CStitchDataArray records;
    CRect extents;
    CPoint start;
    QString comment;
    WORD value = 0;
    // Starts at a value other than 0 so that the check below proves the call wrote it.
    int flag = 7;
    common.GetUtpFileInfo(sandbox.Root() + "UTPS001.sew", records, extents, start, comment, value, &flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(comment, "TEST");
    // The values are the attribute block's as the file holds it.
    CUTPFile read;
    // The file is read a second time directly, and the expected start, extents and records come
    // from that, so the test does not depend on how writing may have adjusted them.
    ASSERT_EQ(read.ReadFile(42, sandbox.Root() + "UTPS001.sew"), 0);
    CUTPFileAttribute stored;
    read.GetAttribute(stored);
    CStitchDataArray storedRecords;
    read.GetStitchData(storedRecords);
    EXPECT_EQ(start, CPoint(stored.m_startX, stored.m_startY));
    EXPECT_EQ(extents, CRect(stored.m_left, stored.m_top, stored.m_right, stored.m_bottom));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(records, storedRecords);
    EXPECT_FALSE(records.empty());

    // A file that cannot be read changes nothing.
    const CRect before = extents;
    // Emptied first so that a failed read that still delivered records would be seen.
    records.clear();
    common.GetUtpFileInfo(sandbox.Root() + "MISSING.sew", records, extents, start, comment, value, &flag);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(extents, before);
}

TEST_F(ContextBookkeepingTest, FolderBrowserStartsAtTheCurrentFolderAndShowsTheSelection)
{
    // Records each call as a line of text, so the single comparison at the end checks the calls,
    // their order and that there were no others.
    struct Browser : CFolderBrowserHost
    {
        QStringList calls;
        void SetSelection(const QString& folder) override { calls << "select " + folder; }
        void SetStatusText(const QString& text) override { calls << "status " + text; }
    } browser;
    // The text passed with this message is not used: the selection goes to the current folder
    // instead.
    EXPECT_EQ(CIptEptCommonFun::BrowseFolderCallback(&browser, kBrowseInitialized, "ignored"), 0);
    EXPECT_EQ(CIptEptCommonFun::BrowseFolderCallback(&browser, kBrowseSelectionChanged, "/media/card"), 0);
    // Message 3 must leave no entry in calls, and the null host on the next line must be
    // tolerated; both still return 0.
    EXPECT_EQ(CIptEptCommonFun::BrowseFolderCallback(&browser, 3, "/other"), 0);
    EXPECT_EQ(CIptEptCommonFun::BrowseFolderCallback(nullptr, kBrowseInitialized, ""), 0);
    EXPECT_EQ(browser.calls, (QStringList{"select " + QDir::currentPath(), "status /media/card"}));
}
