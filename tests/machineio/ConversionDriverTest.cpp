// The conversion driver end to end: stitch records through the stream and the program
// file to the floppy-disk unit (the scripted unit on a pseudo-terminal pair) or a card
// folder, and back; its checks and messages.
#include "machineio/devices/XG855Link.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/FifoTesting.h"
#include "support/FileSizeLimit.h"
#include "support/PlatformSandbox.h"
#include "support/ScriptedXg855Unit.h"
#include "support/SmallMedium.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

// Takes plain int so the tables below need no casts; the code is narrowed to the 16 bits the
// record holds. The offsets default to 0, so Rec(4) makes an end record without movement.
stStitchData Rec(int code, int dx = 0, int dy = 0)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    r.dx = dx;
    r.dy = dy;
    return r;
}

// The raw string opens right before head_name, so the description has no blank first line.
// floppy_table has 63 entries, 65 to 127, one for each program number counted from
// first_program_number: program 7 is the seventh entry, 71.
constexpr const char* kFloppyModel = R"(head_name = FLOPPY11
type_code = 11
first_program_number = 1
table_base_flag = 0
max_stitch_count = 500
max_program_size = 32000
scale_x = 0.1
scale_y = 0.1
max_stitch_length = 12.7
min_stitch_length = 0.1
head_value_44 = 1.0
home = 0 0
area = -1100 -500 1100 500
media_code = 2
floppy_table = 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80 81 82 83 84 85 86 87 88 89 90 91 92 93 94 95 96 97 98 99 100 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115 116 117 118 119 120 121 122 123 124 125 126 127
floppy_values = 32 0 80 2 9 2 1
)";

// The limits the card tests work against: 500 stitches, and 12.7 mm, which is 127 units at a scale
// of 0.1. Changing either one moves the boundary values in the tests on stitch length and stitch
// count.
constexpr const char* kCfModel = R"(head_name = CARD31
type_code = 31
program_count = 99
first_program_number = 1
table_base_flag = 0
max_stitch_count = 500
max_program_size = 32000
scale_x = 0.1
scale_y = 0.1
max_stitch_length = 12.7
min_stitch_length = 0.1
head_value_44 = 1.0
home = 0 0
area = -1100 -500 1100 500
media_code = 1
cf_text = CF
)";

// A type code between the V985 family and the zigzag machine: no route.
constexpr const char* kUnroutedModel = R"(head_name = ROM115
type_code = 115
program_count = 99
first_program_number = 1
table_base_flag = 0
max_stitch_count = 500
max_program_size = 32768
scale_x = 0.1
scale_y = 0.1
max_stitch_length = 10.0
min_stitch_length = 0.1
head_value_44 = 1.0
home = 0 -150
area = -200 -150 200 150
prom_size_code = 0x1000
prom_directory_offset = 64
prom_data_end = 65536
prom_id_offset = 12
prom_id = ROM115
prom_id_length = 8
prom_version_type = 0
)";

// Feeds, stitches and the end; they come back from both program formats unchanged.
const CStitchDataArray kDesign = {
    Rec(16, 100, -50), Rec(32, 30, 30), Rec(32, -40, 20), Rec(16, 0, 200), Rec(32, 10, 10),
    Rec(32, 1, 1),     Rec(4)};

// Fixture for the driver tests. Members are built in the order they are declared and destroyed in
// reverse, so the sandbox comes first and outlives everything that uses a path inside it.
class ConversionDriverTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    // Reads sandbox.Root() while it is being built, so it has to stay below the sandbox. LoadModel
    // puts its compiled models under this program folder.
    platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    ScopedXG855Timeouts fast{{.readTotal = 700, .readInterval = 100, .writeTotal = 1000}, 5};
    CMessageBoxRecorder boxes;
    CIptEptCommonFun common;
    // Starts at a value that is neither the 0 nor the 1 the tests expect, so a call that leaves
    // the flag unset does not pass for one that set it.
    int warning = -1;

    // A fatal failure here keeps the test body from running, so no test goes on to build work
    // paths without a temporary folder.
    void SetUp() override { ASSERT_FALSE(common.GetTempFolder().isEmpty()); }

    // Compiles the description with qv_prmc and loads it with the editor's record.
    void LoadModel(const QString& name, const char* description)
    {
        const QString machines = sandbox.Root() + "program/Machine/";
        ASSERT_TRUE(QDir().mkpath(machines));
        const QString text = sandbox.Root() + name + ".txt";
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(description);
        // Closing flushes the text to disk before the compiler, a separate process, opens it.
        f.close();
        QProcess prmc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // In a build with the address sanitizer, a leak found when the compiler exits would change
        // its exit code, and the check below would take that for a failed compilation.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        prmc.setProcessEnvironment(env);
        prmc.start(QV_PRMC_PROGRAM, {text, machines + name + ".PRM"});
        // The limit is in milliseconds, ten minutes. The call also gives false when the program
        // could not be started at all.
        ASSERT_TRUE(prmc.waitForFinished(600000));
        ASSERT_EQ(prmc.exitCode(), 0) << prmc.readAllStandardError().constData();
        // Has to come before the parameters are filled in, because the hoop below is copied from
        // the head values this loads.
        ASSERT_TRUE(common.LoadModelParameters(machines + name + ".PRM"));

        stImportExportParam param;
        param.m_dScale = 0.1;
        param.m_dMaxStitch = 12.7;
        param.m_dMinStitch = 0.1;
        param.m_hoop.m_Left = common.m_head.areaLeft;
        param.m_hoop.m_Top = common.m_head.areaTop;
        param.m_hoop.m_Right = common.m_head.areaRight;
        param.m_hoop.m_Bottom = common.m_head.areaBottom;
        // A fixed rectangle, not one worked out from the records: the offsets of kDesign add up to
        // (101, 211), which lies outside it. A test with another design does not have to change
        // it.
        param.m_rcExtent = CRect(-100, -100, 100, 100);
        // Also a fixed number: kDesign has four records of code 32. The stitch limit is tested by
        // changing this field and not by making a long design.
        param.m_nStitchCount = 5;
        // Port 3 goes with the "COM3" entry that the floppy tests write to the "Serial Ports"
        // profile section. The two must name the same port.
        param.m_wFloppyPort = 3;
        param.m_strMedia = sandbox.Root() + "card";
        common.SetParam(param);
    }

    QString Work(const QString& name) const { return common.m_strWorkFolder + name; }
    // Read back from the driver instead of being built again from the sandbox. LoadModel sets the
    // folder without a trailing separator, yet the tests append file names straight to this value.
    QString Card() const { return common.m_param.m_strMedia; }

    QString Text(UINT id) const { return LoadImportExportString(id); }
    // Texts in the order the boxes came up. Comparing the whole vector checks the wording and, at
    // the same time, that no other box was shown.
    std::vector<QString> Shown() const
    {
        std::vector<QString> out;
        for (const auto& b : boxes.Boxes())
            out.push_back(b.text);
        return out;
    }

    // The file is flushed and closed when f goes out of scope, so the bytes are on disk on return.
    // A failed ASSERT leaves just this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void PutFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

TEST_F(ConversionDriverTest, ExportThenImportThroughTheFloppyUnit)
{
    // The unit has to be running before the profile entry is written, because the device name of
    // the port comes from it.
    ScriptedXg855Unit unit({}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM3", unit.HostDevice()));
    ASSERT_NO_FATAL_FAILURE(LoadModel("FLOPPY11", kFloppyModel));

    // ExportData takes a pointer to a changeable array, so the constant design is copied first.
    // The later comparison with kDesign then has an untouched original.
    CStitchDataArray design = kDesign;
    ASSERT_TRUE(common.ExportData(Card(), "", "07", &design, &warning));
    EXPECT_EQ(warning, 0);
    EXPECT_TRUE(Shown().empty());
    // The stream is gone after success, the program stays in the work folder.
    EXPECT_FALSE(QFile::exists(Work("07.all")));
    EXPECT_TRUE(QFile::exists(Work("07.vrt")));

    CStitchDataArray read;
    // The export has removed its stream, so these records have to come back from the unit's disk
    // through a new stream.
    ASSERT_TRUE(common.ImportData(Card(), "", "07", &read, &warning));
    EXPECT_EQ(warning, 0);
    EXPECT_EQ(read, kDesign);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(QFile::exists(Work("07.all")));

    // Program 7's file code (the table starts at program 1: 65 + 6) and drive byte 1
    // for media code 2.
    const auto frames = unit.Frames();
    const auto closes = ScriptedXg855Unit::Commands(frames, 3, 21);
    // One such frame for the export and the import together, so the file code checked next belongs
    // to the program that was written.
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]["payload"].toArray()[1].toInt(), 71);
    for (const QJsonObject& drive : ScriptedXg855Unit::Commands(frames, 3, 17))
        EXPECT_EQ(drive["payload"].toArray()[1].toInt(), 1);
}

TEST_F(ConversionDriverTest, ExportThenImportThroughACardFolder)
{
    ASSERT_NO_FATAL_FAILURE(LoadModel("CARD31", kCfModel));
    ASSERT_TRUE(QDir().mkpath(Card()));
    CStitchDataArray design = kDesign;
    // Written with end code 114 (index 3), read by a context that holds 111.
    common.GetEndCodeText(3, true);
    ASSERT_TRUE(common.ExportData(Card(), "", "07", &design, &warning));
    // The program number "07" becomes three digits in the card's file name.
    EXPECT_TRUE(QFile::exists(Card() + "VRT007.sew"));
    EXPECT_FALSE(QFile::exists(Work("07.all")));
    // Overwrites the end code the export used. The 114 expected after the import can then have
    // come only from the program file, not from a value left in the context.
    common.m_param.m_wEndCode = 111;
    CStitchDataArray read;
    ASSERT_TRUE(common.ImportData(Card(), "", "07", &read, &warning));
    EXPECT_EQ(read, kDesign);
    EXPECT_EQ(common.m_param.m_wEndCode, 114);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ConversionDriverTest, EmptyDesignShows143AndLeavesNoFile)
{
    ASSERT_NO_FATAL_FAILURE(LoadModel("CARD31", kCfModel));
    ASSERT_TRUE(QDir().mkpath(Card()));
    CStitchDataArray empty;
    EXPECT_FALSE(common.ExportData(Card(), "", "07", &empty, &warning));
    EXPECT_EQ(Shown(), std::vector<QString>{"There is no sewing data. Cannot export it."});
    // The pattern covers both the stream 07.all and the program 07.vrt, so an empty design must be
    // turned away without leaving either one.
    EXPECT_EQ(QDir(common.m_strWorkFolder).entryList({"07*"}), QStringList());
    EXPECT_EQ(QDir(Card()).entryList(QDir::Files), QStringList());
}

TEST_F(ConversionDriverTest, StitchLengthLimitsInHundredths)
{
    ASSERT_NO_FATAL_FAILURE(LoadModel("CARD31", kCfModel));
    ASSERT_TRUE(QDir().mkpath(Card()));
    // 12.7 mm at 0.1 mm per unit: 127 units is the longest stitch; feeds are not
    // measured.
    CStitchDataArray longest = {Rec(16, 600, 0), Rec(32, 127, 0), Rec(32, 0, -127), Rec(4)};
    // Both directions are at the limit, 127 x 0.1 = 12.7 mm, one along x and one along negative y,
    // so the length has to be taken without its sign. The feed of 600 units is 60 mm and still
    // passes.
    EXPECT_TRUE(common.ExportData(Card(), "", "01", &longest, &warning));
    EXPECT_TRUE(Shown().empty());
    // 12.71 mm: 0.01 mm more.
    common.m_param.m_dScale = 0.1 * 12.71 / 12.7;
    // The same 127 units now measure 127 x 0.1 x 12.71 / 12.7 = 12.71 mm. The scale is changed
    // because one more unit would jump to 12.8 mm, too coarse to test a hundredth.
    CStitchDataArray longer = {Rec(32, 127, 0), Rec(4)};
    EXPECT_FALSE(common.ExportData(Card(), "", "02", &longer, &warning));
    EXPECT_EQ(Shown(), std::vector<QString>{"Maximum pitch over error. Can not export this data."});
    EXPECT_FALSE(QFile::exists(Card() + "VRT002.sew"));
}

TEST_F(ConversionDriverTest, ShortStitchesAskOnceAndTooManyStitchesAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(LoadModel("CARD31", kCfModel));
    ASSERT_TRUE(QDir().mkpath(Card()));
    // Two stitches of length 0 with a good one between them: the question has to come once for the
    // whole design and not once for each short stitch.
    CStitchDataArray design = {Rec(32, 0, 0), Rec(32, 30, 0), Rec(32, 0, 0), Rec(4)};
    boxes.Reply(IDNO);
    // The answer No does not stop the export; it still succeeds.
    EXPECT_TRUE(common.ExportData(Card(), "", "03", &design, &warning));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, Text(kStrBelowMinimumStitch));
    // The mask drops the icon and default-button bits, so the check is on the set of buttons
    // alone.
    EXPECT_EQ(boxes.Boxes()[0].type & MB_TYPEMASK, MB_YESNO);

    boxes.Clear();
    // One over the model's 500. The design still has three stitches, so the refusal follows the
    // count in the parameters and not the length of the array.
    common.m_param.m_nStitchCount = 501;
    EXPECT_FALSE(common.ExportData(Card(), "", "04", &design, &warning));
    EXPECT_EQ(Shown(), std::vector<QString>{"Stitch over! Can not export this data"});
}

TEST_F(ConversionDriverTest, CardFileThatCannotBeMadeShows41457AndKeepsTheStream)
{
    ASSERT_NO_FATAL_FAILURE(LoadModel("CARD31", kCfModel));
    // The card folder does not exist: the program file cannot be created.
    CStitchDataArray design = kDesign;
    EXPECT_FALSE(common.ExportData(Card(), "", "07", &design, &warning));
    EXPECT_EQ(Shown(), std::vector<QString>{Text(kStrFileOpenError)});
    // Unlike a successful export, which removes the stream, a failed one leaves it in the work
    // folder.
    EXPECT_TRUE(QFile::exists(Work("07.all")));
}

TEST_F(ConversionDriverTest, MissingCardProgramFailsTheImportWithoutRecords)
{
    ASSERT_NO_FATAL_FAILURE(LoadModel("CARD31", kCfModel));
    ASSERT_TRUE(QDir().mkpath(Card()));
    // A stream of that number left in the work folder by an earlier export.
    CStitchDataArray design = kDesign;
    ASSERT_TRUE(common.ExportData(Card(), "", "07", &design, &warning));
    ASSERT_TRUE(QFile::copy(Card() + "VRT007.sew", Card() + "VRT008.sew"));
    // Runs the reading half alone, which makes 08.all and leaves it there. With the card program
    // removed afterwards, a valid stream for number 08 remains that the import must not pick up.
    ASSERT_TRUE(common.ConvertMachineData(1, "08", "", Card(), &warning));
    ASSERT_TRUE(QFile::exists(Work("08.all")));
    ASSERT_TRUE(QFile::remove(Card() + "VRT008.sew"));

    CStitchDataArray read;
    EXPECT_FALSE(common.ImportData(Card(), "", "08", &read, &warning));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(warning, 1);
    EXPECT_EQ(Shown(), std::vector<QString>{Text(kStrFileOpenError)});
}

TEST_F(ConversionDriverTest, FloppyWorkFileThatCannotBeMadeFailsTheImport)
{
    ASSERT_NO_FATAL_FAILURE(LoadModel("FLOPPY11", kFloppyModel));
    // A folder where the program file goes, and an old stream of that number.
    ASSERT_TRUE(QDir().mkpath(Work("07.vrt")));
    // The directory above keeps 07.vrt from being opened as a file. No port is set up in this
    // test, so the file error has to be the one message, with none about the unit.
    ASSERT_NO_FATAL_FAILURE(PutFile(Work("07.all"), QByteArray(200, '\x01')));
    CStitchDataArray read;
    EXPECT_FALSE(common.ImportData(Card(), "", "07", &read, &warning));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(Shown(), std::vector<QString>{Text(kStrFileOpenError)});
}

TEST_F(ConversionDriverTest, FifosInPlaceOfProgramFilesAreNeverWaitedOn)
{
    ASSERT_NO_FATAL_FAILURE(LoadModel("CARD31", kCfModel));
    ASSERT_TRUE(QDir().mkpath(Card()));
    const QString cardFifo = Card() + "VRT007.sew";
    // Opening a FIFO normally waits for the other end, and nothing ever opens it here. Mode 0600
    // lets the owner read and write, so a failure is not one of permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(cardFifo).constData(), 0600), 0);
    CStitchDataArray read;
    ExpectPrompt([&] { EXPECT_FALSE(common.ImportData(Card(), "", "07", &read, &warning)); }, {cardFifo},
                 "card import from a FIFO");
    EXPECT_TRUE(read.empty());
    CStitchDataArray design = kDesign;
    ExpectPrompt([&] { EXPECT_FALSE(common.ExportData(Card(), "", "07", &design, &warning)); }, {cardFifo},
                 "card export onto a FIFO");
    EXPECT_EQ(Shown(), (std::vector<QString>{Text(kStrFileOpenError), Text(kStrFileOpenError)}));
    // The FIFO stays as it was.
    EXPECT_TRUE(QFileInfo(cardFifo).exists());
    // Still not a regular file, so the export neither replaced the FIFO nor wrote a program under
    // its name.
    EXPECT_FALSE(QFileInfo(cardFifo).isFile());
}

TEST_F(ConversionDriverTest, CardThatFillsUpShows41457AndKeepsNoProgram)
{
    ASSERT_NO_FATAL_FAILURE(LoadModel("CARD31", kCfModel));
    ASSERT_TRUE(QDir().mkpath(Card()));
    // The stream (66 + 7 x 12 bytes) fits; the card program (176 bytes of header and
    // more) does not.
    const bool ok = RunUnderFileSizeLimit(170, [&] {
        // The stream takes 66 + 84 = 150 bytes, under the limit of 170, while the card program's
        // header alone takes 176. So the conversion gets through and the failure falls on the card
        // file.
        CStitchDataArray design = kDesign;
        const bool exported = common.ExportData(Card(), "", "07", &design, &warning);
        return !exported && Shown() == std::vector<QString>{Text(kStrFileOpenError)} &&
               QFile::exists(Work("07.all")) && !QFile::exists(Card() + "VRT007.sew");
    });
    EXPECT_TRUE(ok);
}

// A program written into a used slot of a card that is full, or that takes no new file,
// fails as a file that cannot be made, and leaves the slot's old program whole with
// nothing beside it: the new program is written beside the old one and renamed over it
// only when whole. A real medium where the system allows a mount (a small tmpfs, full,
// then read-only); a file-size limit everywhere.
TEST_F(ConversionDriverTest, AFailedWriteKeepsTheOldProgramWhole)
{
    ASSERT_NO_FATAL_FAILURE(LoadModel("CARD31", kCfModel));
    ASSERT_TRUE(QDir().mkpath(Card()));
    const CStitchDataArray old = {Rec(16, 10, 10), Rec(32, 5, 5), Rec(4)};
    // Compares the bytes and the full folder listing. Hidden and system entries are included so
    // that a temporary file left beside the program is noticed under whatever name it has.
    const auto oldProgramKept = [&](const QByteArray& before, const QStringList& entries) {
        const std::optional<QByteArray> now = ReadRegularFile(Card() + "VRT007.sew");
        return now && *now == before &&
               QDir(Card()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name) == entries;
    };
    // Exports the design into slot 07: refused with "File open error." alone.
    const auto exportFails = [&] {
        // The check runs several times and compares the whole list of boxes, so those of an
        // earlier run must go first.
        boxes.Clear();
        CStitchDataArray design = kDesign;
        return !common.ExportData(Card(), "", "07", &design, &warning) &&
               Shown() == std::vector<QString>{Text(kStrFileOpenError)};
    };

    const std::optional<bool> medium = RunOnSmallMedium(Card(), 64 * 1024, [&] {
        CStitchDataArray first = old;
        // The old program has to be on the medium before it is filled, since afterwards there is
        // no room for it.
        if (!common.ExportData(Card(), "", "07", &first, &warning) || !FillMedium(Card()))
            return false;
        const std::optional<QByteArray> before = ReadRegularFile(Card() + "VRT007.sew");
        // In the order QDir::Name gives, where capital letters sort before small ones.
        const QStringList entries{"VRT007.sew", "filler"};
        if (!before || !exportFails() || !oldProgramKept(*before, entries))
            return false;
        return MakeMediumReadOnly(Card()) && exportFails() && oldProgramKept(*before, entries);
    });
    // Empty where the system allows no mount. That part is then passed over, and the file-size
    // limit below still covers the failed write.
    if (medium) {
        EXPECT_TRUE(*medium) << "on a full, then read-only, tmpfs";
    }

    // The stream (66 + 7 x 12 bytes) fits under the limit; the card program (176 bytes of
    // header and more) does not.
    CStitchDataArray first = old;
    ASSERT_TRUE(common.ExportData(Card(), "", "07", &first, &warning));
    const std::optional<QByteArray> before = ReadRegularFile(Card() + "VRT007.sew");
    ASSERT_TRUE(before);
    EXPECT_TRUE(RunUnderFileSizeLimit(170, exportFails));
    EXPECT_TRUE(oldProgramKept(*before, {"VRT007.sew"}));
}

// A read from the unit that fails keeps nothing of what came: the program file of that
// number is written only once the program has arrived whole, so a damaged data reply,
// a program the disk does not hold or a unit that cannot be used leaves no program file
// where there was none and an older one byte for byte, and nothing else in the work
// folder.
TEST_F(ConversionDriverTest, AFailedFloppyReadLeavesNoProgramFileAndKeepsAnOlderOne)
{
    struct Case
    {
        const char* name;
        bool unitOnPort;
        QStringList unitArgs;
        bool unitHoldsProgram;
        QString shown;
    };
    const Case cases[] = {
        {"damaged data reply", true, {"--fault", "badsum:2,20"}, true, "Receiving failure."},
        {"no such program on the disk", true, {}, false, "Cannot read data."},
        {"unit that cannot be used", false, {}, false, "Can not use the XG855 unit. Please check it. "},
    };
    ASSERT_NO_FATAL_FAILURE(LoadModel("FLOPPY11", kFloppyModel));
    const QByteArray older("the older program of number 07");
    // The whole work folder, hidden entries included, so a partly received file under another name
    // would show up in the comparison.
    const auto workEntries = [&] {
        return QDir(common.m_strWorkFolder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    };
    // Six runs, each of the three failures with and without an older file. The trace names the
    // pair, since the failure lines are the same for all of them.
    for (const Case& c : cases) {
        for (const bool olderFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (olderFile ? ", older file" : ", no file"));
            std::unique_ptr<ScriptedXg855Unit> unit;
            if (c.unitOnPort) {
                unit = std::make_unique<ScriptedXg855Unit>(c.unitArgs, QV_XG855_UNIT_SCRIPT);
                ASSERT_TRUE(unit->Ready());
                ASSERT_TRUE(WriteProfileString("Serial Ports", "COM3", unit->HostDevice()));
            } else {
                ASSERT_TRUE(WriteProfileString("Serial Ports", "COM3", sandbox.Root() + "no-such-device"));
            }
            if (c.unitHoldsProgram) {
                CStitchDataArray design = kDesign;
                // Puts program 7 on this run's disk. It has to succeed in the damaged-reply case
                // too, where the fault must strike at the read.
                ASSERT_TRUE(common.ExportData(Card(), "", "07", &design, &warning));
            }
            // The export above leaves its own 07.vrt in the work folder. Removing it makes
            // olderFile alone decide whether the import finds one.
            QFile::remove(Work("07.vrt"));
            if (olderFile) {
                ASSERT_NO_FATAL_FAILURE(PutFile(Work("07.vrt"), older));
            }
            // Taken after all preparation, so a difference after the import is the import's own
            // doing.
            const QStringList before = workEntries();
            boxes.Clear();

            CStitchDataArray read;
            EXPECT_FALSE(common.ImportData(Card(), "", "07", &read, &warning));
            EXPECT_TRUE(read.empty());
            EXPECT_EQ(Shown(), std::vector<QString>{c.shown});
            EXPECT_EQ(workEntries(), before);
            if (olderFile) {
                EXPECT_EQ(ReadRegularFile(Work("07.vrt")), std::optional<QByteArray>(older));
            } else {
                EXPECT_FALSE(QFileInfo(Work("07.vrt")).exists());
            }
        }
    }
}

TEST_F(ConversionDriverTest, UnitPortThatDoesNotOpenShows41459)
{
    ASSERT_NO_FATAL_FAILURE(LoadModel("FLOPPY11", kFloppyModel));
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM3", sandbox.Root() + "no-such-device"));
    CStitchDataArray design = kDesign;
    EXPECT_FALSE(common.ExportData(Card(), "", "07", &design, &warning));
    EXPECT_EQ(Shown(), std::vector<QString>{"Can not use the XG855 unit. Please check it. "});
    // Both files are there although the export failed: the conversion is finished before the port
    // is opened.
    EXPECT_TRUE(QFile::exists(Work("07.all")));
    EXPECT_TRUE(QFile::exists(Work("07.vrt")));

    boxes.Clear();
    CStitchDataArray read;
    EXPECT_FALSE(common.ImportData(Card(), "", "07", &read, &warning));
    EXPECT_TRUE(read.empty()); // the stream left by the export is not taken
    EXPECT_EQ(warning, 1);
    EXPECT_EQ(Shown(), std::vector<QString>{"Can not use the XG855 unit. Please check it. "});
}

TEST_F(ConversionDriverTest, UnitFaultIsShownAndWarned)
{
    ScriptedXg855Unit unit({"--status", "7"}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM3", unit.HostDevice()));
    ASSERT_NO_FATAL_FAILURE(LoadModel("FLOPPY11", kFloppyModel));
    CStitchDataArray design = kDesign;
    // A fault the unit reports does not make the export return false; the flag and the message
    // carry it. A port that cannot be opened, by contrast, gives false.
    EXPECT_TRUE(common.ExportData(Card(), "", "07", &design, &warning));
    EXPECT_EQ(warning, 1);
    EXPECT_EQ(Shown(), std::vector<QString>{"Disk of XG855 is write-protected."});
}

TEST_F(ConversionDriverTest, ProgramTheConverterRefusesIsShownOnceAndWarned)
{
    ScriptedXg855Unit unit({}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM3", unit.HostDevice()));
    ASSERT_NO_FATAL_FAILURE(LoadModel("FLOPPY11", kFloppyModel));
    // Program 7 on the disk is not a program file.
    ASSERT_TRUE(XG855OpenPort(3, 9600));
    CXG855MemorySource garbage(QByteArray(300, '\x33'));
    ASSERT_EQ(XG855WriteFile(garbage, 7, common.m_head, common.m_floppy), 0);
    XG855ClosePort();

    CStitchDataArray read;
    EXPECT_FALSE(common.ImportData(Card(), "", "07", &read, &warning));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(warning, 1);
    EXPECT_EQ(Shown(), std::vector<QString>{"VRT file data error."});
}

TEST_F(ConversionDriverTest, TypeCodeWithoutARouteIsReported)
{
    ASSERT_NO_FATAL_FAILURE(LoadModel("ROM115", kUnroutedModel));
    // Confirms the loaded code first; with another code the refusals below would say nothing about
    // a missing route.
    ASSERT_EQ(common.GetTypeCode(), 115);
    CStitchDataArray design = kDesign;
    EXPECT_FALSE(common.ExportData(Card(), "", "01", &design, &warning));
    EXPECT_EQ(Shown(), std::vector<QString>{"The data of this machine model cannot be converted."});
    boxes.Clear();
    CStitchDataArray read;
    EXPECT_FALSE(common.ImportData(Card(), "", "01", &read, &warning));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(Shown(), std::vector<QString>{"The data of this machine model cannot be converted."});
}

TEST(ConversionDriverTexts, ModelCannotBeConvertedInEveryLanguage)
{
    // There is no fixture here and no driver call, so the texts have to be registered by hand
    // before they are looked up.
    RegisterImportExportStrings();
    const QString english = "The data of this machine model cannot be converted.";
    QStringList seen;
    for (int language :
         {kLanguageChinese, kLanguageEnglish, kLanguageJapanese, kLanguageFrench, kLanguageSpanish}) {
        CResourceModuleScope scope({QString::fromLatin1(kModuleMachineImportExport), language});
        const QString text = LoadImportExportString(kStrModelCannotBeConverted);
        EXPECT_FALSE(text.isEmpty());
        // Works in both directions: the English text must match, and each other language must
        // differ from it, so a translation that falls back to English fails.
        EXPECT_EQ(text == english, language == kLanguageEnglish) << language;
        seen << text;
    }
    seen.removeDuplicates();
    // Five distinct texts remain after duplicates are dropped, so no two languages share one.
    EXPECT_EQ(seen.size(), 5);
}
