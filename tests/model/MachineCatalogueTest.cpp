/*
 * Checks two things: the compiled machine catalogue holds values the rest of the program can work
 * with, and the tool that compiles a description accepts and refuses what it must. The catalogue
 * tests load the folder through the program's own scanner, then look machines up by model name or
 * go through them by type code. The tool tests write a description into a temporary folder, run
 * the tool as a separate process and judge it by exit code, error text and output file. The
 * catalogue and the tool must already be built in the build directory.
 */
#include "model/Machine.h"
#include "model/MachineTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// The catalogue the build compiles into the program's "Machine" folder.
const QString kCatalogueFolder = QStringLiteral(QV_BUILD_DIR "/Machine/");

// Returns a fresh table by value, so no test sees another's changes. A range-for over the call
// itself is fine, because the loop keeps the temporary table alive until it ends.
CMachineArray LoadCatalogue()
{
    CMachineArray table;
    ScanMachineFolder(kCatalogueFolder + "*.*", table);
    return table;
}

TEST(MachineCatalogue, EveryShippedFileLoads)
{
    const QStringList files = QDir(kCatalogueFolder).entryList({"*.PRM"}, QDir::Files);
    // Stops here on an empty folder, since the loop below would otherwise check nothing and still
    // pass.
    ASSERT_FALSE(files.isEmpty()) << "no catalogue in " << kCatalogueFolder.toStdString();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        CMachineArray table;
        ASSERT_TRUE(LoadMachineParamFile(kCatalogueFolder + file, table));
        const CMachine& m = table.front();
        EXPECT_EQ(m.m_ModelName + ".PRM", file);
        // The model name comes from the file name, the head name from inside the file. A file
        // renamed without recompiling its description fails here.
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
        // At 0.025 mm per view unit, 32768 units are 819.2 mm, so a larger area fails.
        EXPECT_LT(lr.x - ul.x, 32768);
        EXPECT_LT(lr.y - ul.y, 32768);
    }
    // The scan must find what the one-by-one loads found: no file dropped, doubled or added.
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
    // The count check has to come before the lookups, because operator[] inserts a default machine
    // for an unknown name. The lookups without a check rely on that too: a missing model has type
    // code 0 and empty texts, so it fails an expectation instead of crashing.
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
    // The zigzag models whose ROM images may be copied into each other.
    for (const char* name : {"V301N", "YN301R", "YN3035"}) {
        ASSERT_TRUE(byName.count(name)) << name;
        EXPECT_EQ(byName[name].GetTypeCode(), 120) << name;
        EXPECT_TRUE(byName[name].m_SewingAreaText.isEmpty()) << name;
        EXPECT_EQ(QString::fromLatin1(byName[name].m_Prom.text), name);
    }
    EXPECT_EQ(byName["V355N"].GetTypeCode(), 130);
    EXPECT_EQ(byName["V985NPM7"].GetTypeCode(), 105);
    EXPECT_EQ(byName["MN985V"].GetTypeCode(), 101);
    EXPECT_EQ(byName["MN985V"].m_MediaText, "PROM 512KB");
}

// Values the machine formats bound: the V985 converters reach only their machines' areas
// (a point outside is refused on export), the V355N frame is that of its largest work
// clamp with the start 1 mm above its bottom edge, and its stitches are at most 12 mm.
TEST(MachineCatalogue, AreasTheMachineFormatsReach)
{
    std::map<QString, CMachine> byName;
    for (const CMachine& m : LoadCatalogue())
        byName[m.m_ModelName] = m;
    struct Case
    {
        const char* model;
        const char* areaText;
        float maxStitchLength;
    };
    const Case cases[] = {
        {"MN985V", "40 x 30", 10.0f},   {"MN985D", "40 x 30", 10.0f}, {"MN989V", "100 x 60", 10.0f},
        {"MN939D", "130 x 100", 10.0f}, {"V355N", "6 x 41", 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ASSERT_TRUE(byName.count(c.model));
        const CMachine& m = byName[c.model];
        EXPECT_EQ(m.m_SewingAreaText.toStdString(), c.areaText);
        EXPECT_EQ(m.GetMaxStitchLength(), c.maxStitchLength);
        // The home position lies inside the area.
        EXPECT_GE(m.m_Head.homeX, m.m_Head.areaLeft);
        EXPECT_LE(m.m_Head.homeX, m.m_Head.areaRight);
        EXPECT_GE(m.m_Head.homeY, m.m_Head.areaTop);
        EXPECT_LE(m.m_Head.homeY, m.m_Head.areaBottom);
    }
    const CMachine& v355n = byName["V355N"];
    // Integer division, so an odd sum of the edges drops its half unit; the home position must
    // match the truncated centre.
    EXPECT_EQ(v355n.m_Head.homeX, (v355n.m_Head.areaLeft + v355n.m_Head.areaRight) / 2);
    EXPECT_EQ(v355n.m_Head.areaBottom - v355n.m_Head.homeY, 10);
}

// A stitch the editor accepts must fit the machine's program records: the largest move
// per axis, in machine units, of the record formats of each family.
TEST(MachineCatalogue, StitchLengthFitsTheProgramRecords)
{
    // Type codes absent from this map are skipped by the loop below, so a new family is checked
    // only once it is entered here.
    const std::map<int, int> unitsPerAxis = {{1, 63},   {2, 63},   {11, 127}, {12, 127},
                                             {21, 127}, {13, 240}, {14, 240}, {31, 255},
                                             {32, 255}, {33, 255}, {34, 255}, {105, 100}};
    int checked = 0;
    for (const CMachine& m : LoadCatalogue()) {
        const auto it = unitsPerAxis.find(m.GetTypeCode());
        if (it == unitsPerAxis.end())
            continue;
        ++checked;
        SCOPED_TRACE(m.m_ModelName.toStdString());
        // The axis with the finer scale covers less distance with the same number of units, so it
        // sets the limit. The tolerance absorbs float rounding: 63 units at 0.1f give 6.30000009,
        // while 6.3f is stored as 6.30000019 and would fail a bare comparison.
        const double scale = std::min(m.m_Head.scaleX, m.m_Head.scaleY);
        EXPECT_LE(m.GetMaxStitchLength(), it->second * scale + 1e-4);
    }
    // Keeps the test from passing when the type codes in the map match few or none of the
    // catalogue's machines.
    EXPECT_GE(checked, 12);
}

// Every ROM model can go onto a chip the ROM writer recognises (it names 64 KiB to 1 MiB
// chips by the size codes 0x1000 to 0x1400), its usable space fits that chip and the
// 256 KiB image limit, and its identification bytes lie before the program directory.
TEST(MachineCatalogue, RomModelsFitTheirChips)
{
    int romModels = 0;
    for (const CMachine& m : LoadCatalogue()) {
        if (m.GetTypeCode() < kFirstPromTypeCode)
            continue;
        ++romModels;
        SCOPED_TRACE(m.m_ModelName.toStdString());
        const stPromParam& prom = m.m_Prom;
        // These two must stop the test, because the shift below is undefined for a negative count
        // and meaningless past the last code.
        ASSERT_GE(prom.sizeCode, 0x1000);
        ASSERT_LE(prom.sizeCode, 0x1400);
        EXPECT_EQ(prom.sizeCode & 0xFF, 0);
        // Each step of 0x100 doubles the chip: 0x1000 shifts by 0 for 64 KiB, 0x1200 by 2 for 256
        // KiB, 0x1400 by 4 for 1 MiB. The shift drops the low byte, which is why it must be 0.
        const long long chipBytes = 0x10000LL << ((prom.sizeCode - 0x1000) >> 8);
        EXPECT_LE(prom.values[1], chipBytes);
        EXPECT_LE(prom.values[1], 0x40000);
        // values[2] is where the identification bytes start and word1 how many there are; their
        // end may touch the directory at values[0] but not pass it.
        EXPECT_LE(prom.values[2] + prom.word1, prom.values[0]);
        EXPECT_GE(prom.word1, static_cast<int>(strnlen(prom.text, 10)));
        // The directory (count byte, spare byte, one more address than programs) fits.
        EXPECT_LT(prom.values[0] + 2 + 4 * (m.m_Head.floppyTableCount + 1), prom.values[1]);
    }
    EXPECT_GT(romModels, 0);
}

// The build tool that compiles a description into a parameter file.
class MachineCatalogueTool : public ::testing::Test
{
protected:
    struct Run
    {
        int exitCode;
        QString message;
    };

    Run Compile(const QByteArray& description, const QString& output)
    {
        // The tool puts this file name in its messages, so the expected texts starting with
        // "M.txt:" depend on it.
        const QString input = m_dir.filePath("M.txt");
        QFile f(input);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(description);
        f.close();
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // In a build with the address sanitizer, a leak report would change the exit code and the
        // error text that the tests compare.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(QV_BUILD_DIR "/qv_prmc"), {input, output});
        // The exit code and error text are complete only once the process has ended; the wait
        // gives up after ten minutes.
        EXPECT_TRUE(tool.waitForFinished(600000));
        return {tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardError())};
    }

    QTemporaryDir m_dir;
};

const QByteArray kFloppyDescription = "# a test machine\n"
                                      "head_name = TESTM\n"
                                      "type_code = 1\n"
                                      "first_program_number = 1\n"
                                      "table_base_flag = 0\n"
                                      "max_stitch_count = 20000\n"
                                      "max_program_size = 32000\n"
                                      "scale_x = 0.1\n"
                                      "scale_y = 0.05\n"
                                      "max_stitch_length = 6.3\n"
                                      "min_stitch_length = 0.1\n"
                                      "head_value_44 = 1.0\n"
                                      "home = 0 -100\n"
                                      "area = -500 -300 500 300\n"
                                      "media_code = 2\n"
                                      "floppy_table = 65 66 67\n"
                                      "floppy_values = 32 0 80 2 9 2 1\n";

TEST_F(MachineCatalogueTool, CompilesADescription)
{
    const QString prm = m_dir.filePath("TESTM.PRM");
    const Run run = Compile(kFloppyDescription, prm);
    ASSERT_EQ(run.exitCode, 0) << run.message.toStdString();
    CMachineArray table;
    ASSERT_TRUE(LoadMachineParamFile(prm, table));
    const CMachine& m = table.front();
    EXPECT_EQ(m.GetHeadName(), "TESTM");
    EXPECT_EQ(m.GetTypeCode(), 1);
    EXPECT_EQ(m.m_Head.floppyTableCount, 3);
    // With a base flag of 0 the three entries go to slots 1 to 3 and slot 0 stays empty.
    EXPECT_EQ(m.m_Floppy.table[0], 0);
    EXPECT_EQ(m.m_Floppy.table[1], 65);
    EXPECT_EQ(m.m_Floppy.table[3], 67);
    EXPECT_EQ(m.m_Floppy.values[4], 9);
    EXPECT_EQ(m.m_Head.scaleY, 0.05f);
    EXPECT_EQ(m.m_Head.homeY, -100);
    // 1000 units at 0.1 mm by 600 units at 0.05 mm.
    EXPECT_EQ(m.m_SewingAreaText, "100 x 30");
    EXPECT_EQ(m.m_MediaText, "3.5 2HD");
}

TEST_F(MachineCatalogueTool, RefusesFaultyDescriptionsNamingTheLine)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"media_code = 2\n", "media_code = 2\nprom_size_code = 0x1000\n", "M.txt:16: key prom_size_code"},
        {"media_code = 2\n", "media_code = 2\nmedia_code = 3\n", "M.txt:16: repeated key media_code"},
        {"media_code = 2\n", "", "missing key media_code"},
        {"type_code = 1\n", "type_code = 70000\n", "M.txt:3: type_code must be"},
        {"type_code = 1\n", "type_code = 50\n", "type code 50"},
        {"head_name = TESTM\n", "head_name = M\xc3\x9cLLER\n", "head_name must be ASCII"},
        {"head_name = TESTM\n", "head_name = ABCDEFGHIJK\n", "head_name is longer than 10"},
        {"floppy_values = 32 0 80 2 9 2 1\n", "floppy_values = 32 0 80\n", "M.txt:17: floppy_values"},
        // Values the program would refuse to read.
        {"scale_x = 0.1\n", "scale_x = nan\n", "the X scale is not a positive number"},
        {"scale_y = 0.05\n", "scale_y = 0\n", "the Y scale is not a positive number"},
        {"max_stitch_length = 6.3\n", "max_stitch_length = inf\n", "the maximum stitch length"},
        {"min_stitch_length = 0.1\n", "min_stitch_length = 7\n", "the minimum stitch length"},
        {"area = -500 -300 500 300\n", "area = -500 -300 500 100000\n", "the sewing area reaches beyond"},
        {"home = 0 -100\n", "home = 0 -40000\n", "the home position lies beyond"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        QByteArray description = kFloppyDescription;
        // Without this, a case whose text no longer occurs in the description would compile the
        // sound one unchanged.
        ASSERT_TRUE(description.contains(c.from));
        description.replace(c.from, c.to);
        const QString prm = m_dir.filePath("BAD.PRM");
        // Clears any output of the case before, so the last check speaks of this run alone.
        QFile::remove(prm);
        const Run run = Compile(description, prm);
        // Exactly 1 is the refusal; a crash or another code fails the test.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.message.contains(QString::fromUtf8(c.message))) << run.message.toStdString();
        EXPECT_FALSE(QFile::exists(prm));
    }
}

} // namespace
