#include "model/Machine.h"
#include "model/MachineTable.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

#include <map>

namespace {

// The catalogue the build compiles into the program's "Machine" folder.
const QString kCatalogueFolder = QStringLiteral(QV_BUILD_DIR "/Machine/");

CMachineArray LoadCatalogue()
{
    CMachineArray table;
    ScanMachineFolder(kCatalogueFolder + "*.*", table);
    return table;
}

TEST(MachineCatalogue, EveryShippedFileLoads)
{
    const QStringList files = QDir(kCatalogueFolder).entryList({"*.PRM"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << "no catalogue in " << kCatalogueFolder.toStdString();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        CMachineArray table;
        ASSERT_TRUE(LoadMachineParamFile(kCatalogueFolder + file, table));
        const CMachine& m = table.front();
        EXPECT_EQ(m.m_ModelName + ".PRM", file);
        EXPECT_EQ(m.GetHeadName(), m.m_ModelName);
        EXPECT_GT(m.m_Head.scaleX, 0.0f);
        EXPECT_GT(m.m_Head.scaleY, 0.0f);
        EXPECT_GT(m.GetMaxStitchLength(), m.GetMinStitchLength());
        EXPECT_GT(m.GetMaxStitchCount(), 0);
        EXPECT_LT(m.m_Head.areaLeft, m.m_Head.areaRight);
        EXPECT_LT(m.m_Head.areaTop, m.m_Head.areaBottom);
        EXPECT_FALSE(m.m_MediaText.isEmpty());
        EXPECT_EQ(m.m_SewingAreaText.isEmpty(), !m.HasSewingArea());
        // The hoop fits the view at the default scale.
        const CPoint ul = m.GetUpperLeft(0.025), lr = m.GetLowerRight(0.025);
        EXPECT_LT(lr.x - ul.x, 32768);
        EXPECT_LT(lr.y - ul.y, 32768);
    }
    EXPECT_EQ(LoadCatalogue().size(), static_cast<std::size_t>(files.size()));
}

TEST(MachineCatalogue, CoversEveryMachineFamily)
{
    QSet<int> types;
    for (const CMachine& m : LoadCatalogue())
        types.insert(m.GetTypeCode());
    // Floppy, CF, UTP, the V985 ROM family, the zigzag ROM machine and the V355N.
    for (int type : {1, 2, 11, 12, 13, 14, 21, 31, 32, 33, 34, 41, 42, 101, 102, 103, 105, 120, 130})
        EXPECT_TRUE(types.contains(type)) << "type code " << type;
}

TEST(MachineCatalogue, NamedModelsAndTheirSeries)
{
    std::map<QString, CMachine> byName;
    for (const CMachine& m : LoadCatalogue())
        byName[m.m_ModelName] = m;
    for (const char* name : {"VRT811N", "VRT819N", "VRT820N", "VRT825N"}) {
        ASSERT_TRUE(byName.count(name)) << name;
        EXPECT_EQ(byName[name].GetTypeCode(), 31);
        EXPECT_EQ(byName[name].m_MediaText, "CF");
    }
    EXPECT_EQ(byName["VRT811N"].m_SewingAreaText, "110 x 60");
    EXPECT_TRUE(byName["VRT855L"].IsVrt855LSeries());
    EXPECT_TRUE(byName["VRT866W"].IsVrt855WSeries());
    EXPECT_FALSE(byName["VRT866W"].IsLcdVrt855WSeries());
    EXPECT_TRUE(byName["VRT877W"].IsLcdVrt855WSeries());
    EXPECT_TRUE(byName["VRT811W"].IsLargeVrt855WSeries());
    EXPECT_TRUE(byName["VRT866Q"].IsVrt855QSeries());
    EXPECT_TRUE(byName["MN985X"].IsMn985XSeries());
    EXPECT_TRUE(byName["MN985W"].IsMn985WSeries());
    for (const char* name : {"VRT855L", "VRT866W", "VRT877W", "VRT811W", "VRT866Q", "MN985X", "MN985W"})
        EXPECT_EQ(byName[name].GetTypeCode(), 41) << name;
    EXPECT_EQ(byName["V301N"].GetTypeCode(), 120);
    EXPECT_TRUE(byName["V301N"].m_SewingAreaText.isEmpty());
    EXPECT_EQ(byName["V355N"].GetTypeCode(), 130);
    EXPECT_EQ(byName["V985NPM7"].GetTypeCode(), 105);
    EXPECT_EQ(byName["MN985V"].GetTypeCode(), 101);
    EXPECT_EQ(byName["MN985V"].m_MediaText, "PROM 512KB");
}

} // namespace
