// The routes of the ROM machines (the V985 family, the zigzag and V355N machines) and
// of the UTP machines, end to end through ROM images and card folders, with their
// dialogs answered by a script.
#include "controls/ToolTipEdit.h"
#include "machineio/ImportExportEntry.h"
#include "machineio/dialogs/ConversionDialogs.h"
#include "machineio/dialogs/EditCommentDlg.h"
#include "machineio/dialogs/ExportToMachineDlg.h"
#include "machineio/dialogs/ImportFromMachineDlg.h"
#include "machineio/dialogs/PreICON.h"
#include "machineio/dialogs/ReadFromRomDlg.h"
#include "machineio/dialogs/RomNameDialogs.h"
#include "machineio/dialogs/SelectRomFileDlg.h"
#include "machineio/dialogs/V355NOutputDlg.h"
#include "machineio/dialogs/ZigzagDialogs.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/OutputSettings.h"
#include "machineio/formats/RomImage.h"
#include "machineio/formats/SRecord.h"
#include "machineio/formats/UtpFile.h"
#include "machineio/variants/ImportExportMain.h"
#include "platform/ByteBuffer.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/PlatformSandbox.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QSet>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <typeinfo>

namespace {

// Narrows the code to the record's 16 bits and leaves the offsets at 0 unless given, as the end
// record needs.
stStitchData RouteRec(int code, int dx = 0, int dy = 0)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    r.dx = dx;
    r.dy = dy;
    return r;
}

// Stitches and feeds inside every test model's area; a zigzag across 4 mm.
const CStitchDataArray kRouteDesign = {RouteRec(16, 0, -20),  RouteRec(32, 20, -10),  RouteRec(32, -40, -10),
                                       RouteRec(32, 40, -10), RouteRec(32, -20, -10), RouteRec(4)};

// The member of the family on a square pitch grid (converter 9857).
constexpr const char* kV985Model = R"(head_name = MN985D
type_code = 105
program_count = 99
first_program_number = 1
table_base_flag = 0
max_stitch_count = 20000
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
prom_id = MN985D
prom_id_length = 8
prom_version_type = 0
)";

// The directory starts at byte 32 here and at 64 in the other two ROM models. PutEmptyImage takes
// the offset from the loaded model, so one helper serves them all.
constexpr const char* kZigzagRomModel = R"(head_name = V301N
type_code = 120
program_count = 99
first_program_number = 1
table_base_flag = 0
max_stitch_count = 20000
max_program_size = 32768
scale_x = 0.1
scale_y = 0.1
max_stitch_length = 12.7
min_stitch_length = 0.1
head_value_44 = 1.0
home = 0 0
area = -200 -100 200 100
prom_size_code = 0x1000
prom_directory_offset = 32
prom_data_end = 65536
prom_id_offset = 12
prom_id = V301N
prom_id_length = 8
prom_version_type = 1
)";

// A narrow, deep area, 6 mm wide and 41 mm high, with y running from -410 to 0. The data range
// ends at 131072, twice that of the other ROM models.
constexpr const char* kV355NModel = R"(head_name = V355N
type_code = 130
program_count = 99
first_program_number = 1
table_base_flag = 0
max_stitch_count = 30000
max_program_size = 32768
scale_x = 0.1
scale_y = 0.1
max_stitch_length = 12.0
min_stitch_length = 0.1
head_value_44 = 1.0
home = 0 -10
area = -30 -410 30 0
prom_size_code = 0x1100
prom_directory_offset = 64
prom_data_end = 131072
prom_id_offset = 12
prom_id = V355N
prom_id_length = 8
prom_version_type = 0
)";

// The UTP models; the size limit of their program files is max_program_size.
QByteArray UtpModel(int type, int sizeLimit)
{
    // The first arg() fills both places marked %1, the name and the type code, and the second
    // fills %2. The doubled backslashes are C++ escapes, so the description holds single ones.
    return QStringLiteral("head_name = UTP%1\ntype_code = %1\nprogram_count = 99\nfirst_program_number = 1\n"
                          "table_base_flag = 0\nmax_stitch_count = 20000\nmax_program_size = %2\n"
                          "scale_x = 0.1\nscale_y = 0.1\nmax_stitch_length = 12.7\nmin_stitch_length = 0.1\n"
                          "head_value_44 = 1.0\nhome = 0 0\narea = -200 -100 200 100\nmedia_code = 3\n"
                          "cf_text = C:\\UTPDATA\\00\\\n")
        .arg(type)
        .arg(sizeLimit)
        .toLatin1();
}

// Answers the routes' dialogs: each is initialised as its modal run would, then the
// test's hook may change it, then it is answered.
struct RouteDialogScript : CConversionDialogRunner
{
    // Applies to each dialog until the test changes it, so a test that sets IDCANCEL has to set
    // IDOK again before a step that needs a confirmation.
    int answer = IDOK;
    std::function<void(CConversionDialog&)> hook;
    std::vector<QString> titles;
    // What the dialogs were given.
    double inputWidth = -1, outputWidth = -1, v355nCutter = -1;
    // Filled in by Run before the hook acts, so they hold what the dialog came up with and not
    // what the test made of it.
    QString inputMode, outputProgram, v355nAllPath, previewFile;
    // No test expects -2, so a comparison also fails when the dialog never ran.
    int v355nPlate = -2, v355nClamp = -2;

    // Takes the place of the modal loop: initialise, record, let the hook edit, then answer.
    // Recording before the hook lets a test see the default width of 5.0 even when its hook enters
    // 3.0.
    int Run(CConversionDialog& dialog) override
    {
        // Has to come first: the title, the values recorded below and the controls a hook edits
        // are read after the dialog has been set up.
        dialog.OnInitDialog();
        titles.push_back(dialog.windowTitle());
        if (auto* in = dynamic_cast<C301NInputDlg*>(&dialog)) {
            inputWidth = in->m_dZigzagWidth;
            inputMode = in->m_strSewingMode;
            previewFile = in->Preview().m_strFileName;
        } else if (auto* out = dynamic_cast<C301NOutputDlg*>(&dialog)) {
            outputWidth = out->m_dZigzagWidth;
            outputProgram = out->m_strProgramFile;
            previewFile = out->Preview().m_strFileName;
        } else if (auto* v = dynamic_cast<V355NOutputDlg*>(&dialog)) {
            v355nCutter = v->m_dCutterSize;
            v355nPlate = v->m_nNeedlePlate;
            v355nClamp = v->m_nWorkClamp;
            v355nAllPath = v->m_strAllPath;
            previewFile = v->Preview().m_strFileName;
        }
        // An empty std::function must not be called, and tests clear the hook when the dialog
        // should stay as it came up.
        if (hook)
            hook(dialog);
        // Edits made by the hook are taken over through OnOK. With another answer it is not
        // called, so a cancelled dialog leaves them behind.
        if (answer == IDOK)
            dialog.OnOK();
        return answer;
    }
};

// Fixture for the ROM, UTP and card routes. The sandbox is built first because the program folder
// lies inside it, and it is destroyed last.
class ConversionRoutesTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    CMessageBoxRecorder boxes;
    RouteDialogScript script;
    // Holds on to the script above, which is therefore declared first and outlives it. While this
    // object exists, the dialogs are answered by the script.
    ScopedConversionDialogRunner runner{script};
    CIptEptCommonFun common;
    int warning = -1;

    void SetUp() override { ASSERT_FALSE(common.GetTempFolder().isEmpty()); }

    // Compiles and loads a model, then sets a fresh set of parameters. It may be called again
    // within one test; changes made to common.m_param before that are replaced.
    void LoadRouteModel(const QString& name, const QByteArray& description, bool exportMot = false)
    {
        const QString machines = sandbox.Root() + "program/Machine/";
        ASSERT_TRUE(QDir().mkpath(machines));
        const QString text = sandbox.Root() + name + ".txt";
        PutFile(text, description);
        QProcess prmc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A leak report from the compiler in a sanitizer build would otherwise turn up as a
        // failing exit code.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        prmc.setProcessEnvironment(env);
        prmc.start(QV_PRMC_PROGRAM, {text, machines + name + ".PRM"});
        ASSERT_TRUE(prmc.waitForFinished(600000));
        ASSERT_EQ(prmc.exitCode(), 0) << prmc.readAllStandardError().constData();
        // The hoop, home and start point below are copied from the head this loads, so the order
        // matters.
        ASSERT_TRUE(common.LoadModelParameters(machines + name + ".PRM"));

        stImportExportParam param;
        param.m_strModel = name;
        param.m_dScale = 0.1;
        param.m_dMaxStitch = 12.0;
        param.m_dMinStitch = 0.1;
        param.m_hoop.m_Left = common.m_head.areaLeft;
        param.m_hoop.m_Top = common.m_head.areaTop;
        param.m_hoop.m_Right = common.m_head.areaRight;
        param.m_hoop.m_Bottom = common.m_head.areaBottom;
        param.m_hoop.m_HomeX = common.m_head.homeX;
        param.m_hoop.m_HomeY = common.m_head.homeY;
        // The pattern starts at the machine's home unless a test moves it.
        param.m_ptStart = CPoint(common.m_head.homeX, common.m_head.homeY);
        // Fits kRouteDesign: its offsets add up to x values from -20 to 20 and y values down to
        // -60. The four stitches below are its records of code 32.
        param.m_rcExtent = CRect(-20, -60, 20, -10);
        param.m_nStitchCount = 4;
        param.m_bExportMot = exportMot;
        param.m_strMedia = Media();
        common.SetParam(param);
    }

    QString Media() const { return sandbox.Root() + "media/"; }
    QString Work(const QString& name) const { return common.m_strWorkFolder + name; }

    // An empty ROM image of the loaded model at media + name.
    void PutEmptyImage(const QString& name)
    {
        // Size and directory offset come from the loaded model, so LoadRouteModel has to run
        // first.
        const RomParams p = RomParamsOf(common.m_head, common.m_prom);
        // The image is filled with 0xFF and just the byte at the directory offset is cleared. The
        // first export into such an image brings the program count to 1.
        QByteArray image(static_cast<qsizetype>(p.imageSize), '\xFF');
        image[static_cast<qsizetype>(p.directoryOffset)] = 0;
        ASSERT_TRUE(QDir().mkpath(Media()));
        PutFile(Media() + name, image);
    }

    // Truncates, so a shorter text leaves no tail of an older file. The data is flushed when f is
    // destroyed, before the caller goes on.
    void PutFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // A file that cannot be opened gives an empty array, the same as an empty file. Tests that
    // compare two results check a size first where that difference counts.
    QByteArray FileBytes(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::vector<QString> Shown() const
    {
        std::vector<QString> out;
        for (const auto& b : boxes.Boxes())
            out.push_back(b.text);
        return out;
    }

    // Files only, sorted by name with capitals before small letters. Folders are left out, so a
    // directory standing in for a file does not appear.
    QStringList MediaEntries() const { return QDir(Media()).entryList(QDir::Files, QDir::Name); }
};

// A UTP file without its blocks of one type (blocks from byte 16: 0xCD 0x0C, a 32-bit
// length, a 16-bit type, 4 more bytes, then the data).
QByteArray WithoutUtpBlock(const QByteArray& file, std::uint16_t removed)
{
    QByteArray out = file.left(16);
    // Goes on while a whole 12-byte block head is left; a shorter tail is dropped. The length
    // field does not count the head, so a block of length 8 starting at 16 takes 20 bytes and the
    // next one starts at 36.
    for (qsizetype pos = 16; pos + 12 <= file.size();) {
        ByteReader head(reinterpret_cast<const std::uint8_t*>(file.constData()) + pos, 12);
        // Read just to step over the two marker bytes. The reader moves forward with each call, so
        // these three reads must stay in this order.
        head.U16BE();
        const std::uint32_t length = head.U32BE();
        const std::uint16_t type = head.U16BE();
        if (type != removed)
            out += file.mid(pos, 12 + static_cast<qsizetype>(length));
        // Steps over the block whether it was copied or not; without this on both paths the loop
        // would never get past a removed block.
        pos += 12 + static_cast<qsizetype>(length);
    }
    return out;
}

// This form of last_write_time throws when the file does not exist, so callers make sure of the
// file first.
std::filesystem::file_time_type ModifiedAt(const QString& path)
{
    return std::filesystem::last_write_time(std::filesystem::path(QFile::encodeName(path).toStdString()));
}

} // namespace

// --- ROM machines ---

TEST_F(ConversionRoutesTest, RomWriteRewritesTheInformationFileThenMakesTheSRecordCopy)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("MN985D", kV985Model, true));
    ASSERT_NO_FATAL_FAILURE(PutEmptyImage("ROMA.BIN"));
    // Starts the record with a count of 0 and a comment. The export has to raise the one and keep
    // the other, which shows that it updates the file instead of making a new one.
    const auto record = MakeRomInfoRecord("MN985D", 0, 0x1000, "kept comment");
    PutFile(Media() + "ROMA.ROM", QByteArray(reinterpret_cast<const char*>(record.data()), kRomInfoFileSize));

    CStitchDataArray design = kRouteDesign;
    ASSERT_TRUE(common.ExportData(Media(), "ROMA", "01", &design, &warning))
        << Shown().size() << (Shown().empty() ? std::string() : Shown().front().toStdString());
    EXPECT_EQ(warning, 0);
    EXPECT_TRUE(Shown().empty());
    // The information file counts the new program and keeps its comment.
    const std::optional<stRomInfo> info = ReadRomInfoFile(Media() + "ROMA.BIN");
    // The image's name is passed, yet the comment that comes back is the one stored in ROMA.ROM.
    // An empty result must stop the test before it is dereferenced.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->programCount, 1);
    EXPECT_EQ(info->comment, "kept comment");
    EXPECT_EQ(info->modelName, "MN985D");
    // Then the copy, of the whole 64 KB range.
    ASSERT_TRUE(QFile::exists(Media() + "ROMA.MOT"));
    // Equal times are allowed, because two files written in quick succession can carry the same
    // time stamp.
    EXPECT_LE(ModifiedAt(Media() + "ROMA.ROM"), ModifiedAt(Media() + "ROMA.MOT"));
    EXPECT_EQ(FileBytes(Media() + "ROMA.MOT").count("\r\n"), 2 + 65536 / 16);
    EXPECT_FALSE(QFile::exists(Work("01.all")));

    // Without the flag no copy is made; the second program goes in after the first.
    QFile::remove(Media() + "ROMA.MOT");
    // Changed directly in the driver's parameters. Calling LoadRouteModel again would reset the
    // rest of them as well.
    common.m_param.m_bExportMot = false;
    design = kRouteDesign;
    ASSERT_TRUE(common.ExportData(Media(), "ROMA", "02", &design, &warning));
    EXPECT_EQ(ReadRomInfoFile(Media() + "ROMA.BIN")->programCount, 2);
    // The complete listing shows that no copy was made and that the second program went into the
    // same image.
    EXPECT_EQ(MediaEntries(), (QStringList{"ROMA.BIN", "ROMA.ROM"}));

    // Read back: the records come back and the stream's end code is written out.
    QFile::remove(Work("endcode.txt"));
    CStitchDataArray read;
    ASSERT_TRUE(common.ImportData(Media(), "ROMA", "02", &read, &warning));
    EXPECT_EQ(warning, 0);
    EXPECT_FALSE(read.empty());
    // The file was removed before the import, so it must have been written by the import and not
    // by an earlier step.
    EXPECT_TRUE(QFile::exists(Work("endcode.txt")));
}

// The program goes into the image, but an S-record copy that cannot be written leaves
// an old ".MOT" that no longer matches it: that is shown, and the export's success box
// does not follow (the out-flag), though the program was written.
TEST_F(ConversionRoutesTest, ARomWriteWhoseSRecordCopyCannotBeWrittenSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("MN985D", kV985Model, true));
    ASSERT_NO_FATAL_FAILURE(PutEmptyImage("ROMA.BIN"));
    // Something that is no file stands where the copy goes.
    ASSERT_TRUE(QDir().mkpath(Media() + "ROMA.MOT"));
    CStitchDataArray design = kRouteDesign;
    // The result is still true because the program is in the image; the flag and the message
    // report the failed copy.
    ASSERT_TRUE(common.ExportData(Media(), "ROMA", "01", &design, &warning));
    EXPECT_EQ(warning, 1);
    EXPECT_EQ(Shown(), std::vector<QString>{
                           "The program was written into the ROM file, but its MOT file could not be written "
                           "and does not match the ROM file:\n" +
                           Media() + "ROMA.MOT"});
    EXPECT_EQ(ReadRomInfoFile(Media() + "ROMA.BIN")->programCount, 1);
}

// Every image the MOT/HEX import makes is 256 KB; a ROM write into one makes its
// S-record copy of the ROM type's range like any other image.
TEST_F(ConversionRoutesTest, ARomWriteIntoAnImportedImageMakesItsSRecordCopy)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("MN985D", kV985Model, true));
    ASSERT_NO_FATAL_FAILURE(PutEmptyImage("EMPTY.BIN"));
    // Makes the text file that the next step imports. An image as PutEmptyImage builds it would
    // not have the size this test needs.
    ASSERT_EQ(ConvertBinToMot(Media() + "EMPTY.BIN", 0x1000), kMotWritten);
    ASSERT_TRUE(ConvertRomTextToBin(Media() + "EMPTY.MOT", Media() + "ROMA.BIN"));
    // 0x40000 is 262144 bytes, four times the 64 KB range of this ROM type, so the copy made later
    // must stop well before the end of the image.
    ASSERT_EQ(QFileInfo(Media() + "ROMA.BIN").size(), 0x40000);
    QFile::remove(Media() + "EMPTY.MOT");
    CStitchDataArray design = kRouteDesign;
    ASSERT_TRUE(common.ExportData(Media(), "ROMA", "01", &design, &warning));
    EXPECT_EQ(warning, 0);
    EXPECT_TRUE(Shown().empty());
    ASSERT_TRUE(QFile::exists(Media() + "ROMA.MOT"));
    // srec_cat turns the copy back into the image's first 64 KB.
    QProcess srec;
    // An independent reader of the format, found through the search path, so an error shared by
    // this program's own writer and reader would still be noticed.
    srec.start("srec_cat", {Media() + "ROMA.MOT", "-Motorola", "-o", Media() + "back.bin", "-Binary"});
    ASSERT_TRUE(srec.waitForFinished(600000));
    ASSERT_EQ(srec.exitCode(), 0) << srec.readAllStandardError().toStdString();
    // Compares every byte of the range, the new program included, with the 65536 bytes at the
    // start of the image.
    EXPECT_EQ(FileBytes(Media() + "back.bin"), FileBytes(Media() + "ROMA.BIN").left(0x10000));
}

// Writing a program into an image and deleting one change the image and its information
// file together (the file records the count). While either is a symbolic link (here the
// information file, which a dialog's own look before may have missed), neither changes:
// the link is named in the link message and the operation fails, never reported as done.
TEST_F(ConversionRoutesTest, ARomPairHoldingALinkIsRefusedByExportAndDelete)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("MN985D", kV985Model));
    ASSERT_NO_FATAL_FAILURE(PutEmptyImage("ROMA.BIN"));
    CStitchDataArray design = kRouteDesign;
    // Makes an intact pair holding program 1, so the deletion further down has something to delete
    // and can fail only because of the link.
    ASSERT_TRUE(common.ExportData(Media(), "ROMA", "01", &design, &warning));
    const QByteArray image = FileBytes(Media() + "ROMA.BIN");
    const QString target = sandbox.Root() + "elsewhere.ROM";
    // The information file moves out of the media folder and a link takes its old name. Its
    // contents can still be reached, so a write that followed the link would change the file
    // elsewhere.
    ASSERT_TRUE(QFile::rename(Media() + "ROMA.ROM", target));
    const QByteArray record = FileBytes(target);
    // FileBytes gives an empty array for a missing file; without this check, comparing two empty
    // results later would prove nothing.
    ASSERT_EQ(record.size(), kRomInfoFileSize);
    const QString link = Media() + "ROMA.ROM";
    ASSERT_TRUE(QFile::link(target, link));
    const QString refusal = LoadImportExportString(kStrRomImageIsLink).arg(link);

    design = kRouteDesign;
    EXPECT_FALSE(common.ExportData(Media(), "ROMA", "02", &design, &warning));
    EXPECT_EQ(Shown(), std::vector<QString>{refusal});
    EXPECT_FALSE(common.DeleteProgram(QString(), Media() + "ROMA.BIN", 1));
    EXPECT_EQ(Shown(), (std::vector<QString>{refusal, refusal}));
    EXPECT_TRUE(FileBytes(Media() + "ROMA.BIN") == image) << "the image is unchanged";
    EXPECT_EQ(FileBytes(target), record);
    // Still a link, so it was not replaced by a new file of the same name either.
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // An image that is a link itself is named the same way.
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::rename(Media() + "ROMA.BIN", sandbox.Root() + "elsewhere.BIN"));
    ASSERT_TRUE(QFile::link(sandbox.Root() + "elsewhere.BIN", Media() + "ROMA.BIN"));
    design = kRouteDesign;
    EXPECT_FALSE(common.ExportData(Media(), "ROMA", "02", &design, &warning));
    EXPECT_FALSE(common.DeleteProgram(QString(), Media() + "ROMA.BIN", 1));
    const QString imageRefusal = LoadImportExportString(kStrRomImageIsLink).arg(Media() + "ROMA.BIN");
    // The boxes are not cleared between the two halves, so the list grows to four: two naming the
    // information file, then two naming the image.
    EXPECT_EQ(Shown(), (std::vector<QString>{refusal, refusal, imageRefusal, imageRefusal}));
    EXPECT_TRUE(FileBytes(sandbox.Root() + "elsewhere.BIN") == image);
    // The image link is the one entry, so neither refused operation created an information file.
    EXPECT_EQ(MediaEntries(), QStringList{"ROMA.BIN"});
}

TEST_F(ConversionRoutesTest, RomImageIsFoundWhateverTheCaseOfItsName)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("MN985D", kV985Model, true));
    ASSERT_NO_FATAL_FAILURE(PutEmptyImage("roma.bin"));
    CStitchDataArray design = kRouteDesign;
    ASSERT_TRUE(common.ExportData(Media(), "ROMA", "01", &design, &warning));
    EXPECT_TRUE(Shown().empty());
    // The image's own name serves the information file and the copy; no second image.
    EXPECT_EQ(MediaEntries(), (QStringList{"roma.ROM", "roma.bin", "roma.mot"}));
}

TEST_F(ConversionRoutesTest, FailedRomReadEndsAsAFailedImportEvenWithAStaleStream)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("MN985D", kV985Model));
    ASSERT_NO_FATAL_FAILURE(PutEmptyImage("ROMA.BIN"));
    // A stream an earlier export left behind under the same number.
    ByteWriter out;
    // The header has to go out before the records to make a valid stream. An import that fell back
    // on this file would succeed, which is what the test must be able to see.
    common.WriteAllStartHeader(out);
    common.WriteAllFile(out, kRouteDesign);
    const std::vector<std::uint8_t> stale = out.Take();
    PutFile(Work("05.all"), QByteArray(reinterpret_cast<const char*>(stale.data()), qsizetype(stale.size())));

    CStitchDataArray read;
    // The image is empty, so program 5 cannot be found in it, while a readable 05.all lies in the
    // work folder.
    EXPECT_FALSE(common.ImportData(Media(), "ROMA", "05", &read, &warning));
    EXPECT_TRUE(read.empty());
    // The transfer's own message, once.
    EXPECT_EQ(Shown(), std::vector<QString>{"There is no data exist."});
}

TEST_F(ConversionRoutesTest, ZigzagReadCancelledSetsTheRetryFlag)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("V301N", kZigzagRomModel));
    ASSERT_NO_FATAL_FAILURE(PutEmptyImage("ZZ.BIN"));
    // Written with the width set to 3.0 in the parameter dialog.
    script.hook = [](CConversionDialog& dialog) {
        // The hook is called for every dialog, so the cast picks out the one with the field to
        // change and leaves others alone.
        if (auto* out = dynamic_cast<C301NOutputDlg*>(&dialog))
            out->Edit(kIdZigzagWidth)->setText("3.0");
    };
    CStitchDataArray design = kRouteDesign;
    ASSERT_TRUE(common.ExportData(Media(), "ZZ", "01", &design, &warning));
    EXPECT_EQ(script.outputWidth, 5.0); // the defaults: no settings file yet
    EXPECT_EQ(script.outputProgram, Work("01.vrt"));
    EXPECT_EQ(script.previewFile, Work(kDrawDataFileName));
    // The settings file keeps tenths of a millimetre: 3.0 in the dialog is stored as 30. The value
    // recorded before the edit was 5.0, so the edit was taken over.
    EXPECT_EQ(ParseZigzagSettingsText(FileBytes(Work(kZigzagSettingsFileName)))[kZigzagWidth], 30);
    EXPECT_EQ(ReadRomInfoFile(Media() + "ZZ.BIN")->programCount, 1);

    // Read: the confirmation shows the program's settings; Cancel asks for a retry.
    script.hook = nullptr;
    script.answer = IDCANCEL;
    // Cleared first so that a true afterwards can come only from the import that is cancelled
    // here.
    common.m_bRetry = false;
    CStitchDataArray read;
    EXPECT_FALSE(common.ImportData(Media(), "ZZ", "01", &read, &warning));
    EXPECT_TRUE(common.m_bRetry);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(script.inputWidth, 3.0);
    EXPECT_EQ(script.inputMode, "NORMAL");
    EXPECT_EQ(script.titles.back(), "Pattern Confirmation");

    // Import: the records come back and the settings read are remembered.
    script.answer = IDOK;
    common.m_bRetry = false;
    // The export saved a width of 30 as well. With that file gone, the 30 found after the import
    // has to come from the program in the image.
    QFile::remove(Work(kZigzagSettingsFileName));
    ASSERT_TRUE(common.ImportData(Media(), "ZZ", "01", &read, &warning));
    EXPECT_FALSE(common.m_bRetry);
    EXPECT_FALSE(read.empty());
    EXPECT_EQ(ParseZigzagSettingsText(FileBytes(Work(kZigzagSettingsFileName)))[kZigzagWidth], 30);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ConversionRoutesTest, ZigzagWriteCancelledWritesNothing)
{
    // The S-record copy is asked for, so the listing below also shows that a cancelled dialog
    // prevents the copy.
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("V301N", kZigzagRomModel, true));
    ASSERT_NO_FATAL_FAILURE(PutEmptyImage("ZZ.BIN"));
    const QByteArray before = FileBytes(Media() + "ZZ.BIN");
    script.answer = IDCANCEL;
    CStitchDataArray design = kRouteDesign;
    EXPECT_FALSE(common.ExportData(Media(), "ZZ", "01", &design, &warning));
    EXPECT_EQ(FileBytes(Media() + "ZZ.BIN"), before);
    EXPECT_EQ(MediaEntries(), QStringList{"ZZ.BIN"});
    // A cancelled dialog does not save its values either, so the next one does not come up with
    // settings that were never confirmed.
    EXPECT_FALSE(QFile::exists(Work(kZigzagSettingsFileName)));
}

TEST_F(ConversionRoutesTest, V355NWriteTakesTheDialogsChoicesAndSavesThem)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("V355N", kV355NModel));
    ASSERT_NO_FATAL_FAILURE(PutEmptyImage("CUT.BIN"));
    // Changes the clamp and the cutter and leaves the needle plate alone, so the saved settings
    // must hold two new values and one default.
    script.hook = [](CConversionDialog& dialog) {
        if (auto* v = dynamic_cast<V355NOutputDlg*>(&dialog)) {
            v->WorkClampButton(0)->click();
            v->CutterEdit()->setText("13.2");
        }
    };
    // Starting from home at y = -10, the records go down to y = -170 and out to x = 5, inside this
    // model's narrow area.
    const CStitchDataArray design = {RouteRec(16, 0, -100), RouteRec(32, 5, -50), RouteRec(32, 0, -10),
                                     RouteRec(4)};
    CStitchDataArray records = design;
    // LoadRouteModel set 4 for kRouteDesign; this design has two stitches.
    common.m_param.m_nStitchCount = 2;
    ASSERT_TRUE(common.ExportData(Media(), "CUT", "01", &records, &warning)) << Shown().size();
    // Saved plate 1, clamp 1, 13.5 mm without a settings file.
    EXPECT_EQ(script.v355nPlate, 1);
    EXPECT_EQ(script.v355nClamp, 1);
    EXPECT_DOUBLE_EQ(script.v355nCutter, 13.5);
    EXPECT_EQ(script.v355nAllPath, Work("01.all"));
    EXPECT_EQ(script.titles, std::vector<QString>{"Output Parameter Setting"});
    V355NOutputSettings saved;
    ParseV355NSettingsText(FileBytes(Work(kV355NSettingsFileName)), saved);
    EXPECT_EQ(saved.needlePlate, 1);
    // Clamp 0 is the button the hook pressed, while the dialog came up with 1. The plate above
    // stayed at its default.
    EXPECT_EQ(saved.workClamp, 0);
    EXPECT_DOUBLE_EQ(saved.cutterSize, 13.2);
    EXPECT_EQ(ReadRomInfoFile(Media() + "CUT.BIN")->programCount, 1);

    // Cancelled: nothing is written.
    const QByteArray before = FileBytes(Media() + "CUT.BIN");
    script.hook = nullptr;
    script.answer = IDCANCEL;
    records = design;
    EXPECT_FALSE(common.ExportData(Media(), "CUT", "02", &records, &warning));
    EXPECT_EQ(FileBytes(Media() + "CUT.BIN"), before);

    // Read back: the end code is read.
    CStitchDataArray read;
    // The script still answers IDCANCEL here and the import succeeds all the same, so this read
    // does not hang on a dialog's answer.
    ASSERT_TRUE(common.ImportData(Media(), "CUT", "01", &read, &warning));
    EXPECT_FALSE(read.empty());
    EXPECT_TRUE(QFile::exists(Work("endcode.txt")));
}

// --- UTP machines ---

TEST_F(ConversionRoutesTest, UtpExportNamesTheFileByNumberAndMakesTheFolder)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("UTP41", UtpModel(41, 262144)));
    const QString folder = Media() + "UTPDATA/00/";
    CStitchDataArray design = kRouteDesign;
    // The folder does not exist yet, so the export has to create both levels. The file name is
    // "UTPS0" followed by the number text as given: "7" makes UTPS07, while "01" in the tests
    // below makes UTPS001.
    ASSERT_TRUE(common.ExportData(folder, "", "7", &design, &warning));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"UTPS07.sew"});

    // Read back, whatever the case of the name on the card.
    ASSERT_TRUE(QFile::rename(folder + "UTPS07.sew", folder + "utps07.SEW"));
    CStitchDataArray read;
    ASSERT_TRUE(common.ImportData(folder, "", "7", &read, &warning));
    EXPECT_FALSE(read.empty());
    // Written again: the old copy of other case is replaced, not kept beside it.
    design = kRouteDesign;
    ASSERT_TRUE(common.ExportData(folder, "", "7", &design, &warning));
    // One entry: on a file system that tells case apart, the renamed copy would otherwise stay
    // beside the new file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"UTPS07.sew"});
}

TEST_F(ConversionRoutesTest, UtpFileAtTheSizeLimitIsRefused)
{
    // The limit is the size of the file this design makes: reaching it is over.
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("UTP41", UtpModel(41, 262144)));
    CStitchDataArray design = kRouteDesign;
    // A first export under a generous limit, made to measure the file. Taking the limit from that
    // size keeps the test right when the format or the design changes.
    ASSERT_TRUE(common.ExportData(Media(), "", "01", &design, &warning));
    const qint64 size = QFileInfo(Media() + "UTPS001.sew").size();
    ASSERT_GT(size, 0);
    // Removed so that the empty folder checked after the refusal shows that nothing was written.
    QFile::remove(Media() + "UTPS001.sew");

    // The limit equals the size and is refused; one byte more, further down, is accepted. Together
    // they fix the comparison exactly at the boundary.
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("UTP41S", UtpModel(41, static_cast<int>(size))));
    design = kRouteDesign;
    EXPECT_FALSE(common.ExportData(Media(), "", "01", &design, &warning));
    EXPECT_EQ(Shown(), std::vector<QString>{"Size over. Can not export this file."});
    EXPECT_TRUE(MediaEntries().isEmpty());

    boxes.Clear();
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("UTP41T", UtpModel(41, static_cast<int>(size) + 1)));
    design = kRouteDesign;
    EXPECT_TRUE(common.ExportData(Media(), "", "01", &design, &warning));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ConversionRoutesTest, UtpFileWithoutAttributeReadsWithStartZeroAndEndCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("UTP41", UtpModel(41, 262144)));
    // At the model's scale of 0.1 this is 3 mm and 4 mm. The import switches the driver to a scale
    // of 0.05, in which the same point is (60, 80).
    common.m_param.m_ptStart = CPoint(30, 40);
    common.GetEndCodeText(2, true);
    CStitchDataArray design = kRouteDesign;
    ASSERT_TRUE(common.ExportData(Media(), "", "02", &design, &warning));
    // As written: start relative to the area's centre (which is 0, 0), end code 111 +
    // 2; read back in the file's 0.05 mm: 3 mm and 4 mm are 60 and 80.
    CStitchDataArray read;
    ASSERT_TRUE(common.ImportData(Media(), "", "02", &read, &warning));
    EXPECT_DOUBLE_EQ(common.m_param.m_dScale, 0.05);
    EXPECT_EQ(common.m_param.m_ptStart, CPoint(60, 80));
    EXPECT_EQ(common.m_param.m_wEndCode, 113);

    // The same file with its attribute block taken out.
    const QByteArray file = FileBytes(Media() + "UTPS002.sew");
    const QByteArray stripped = WithoutUtpBlock(file, kUtpBlockAttribute);
    // Makes sure a block was really taken out; otherwise the second import would read the same
    // file again.
    ASSERT_LT(stripped.size(), file.size());
    PutFile(Media() + "UTPS002.sew", stripped);
    read.clear();
    ASSERT_TRUE(common.ImportData(Media(), "", "02", &read, &warning));
    // The import before this one left (60, 80) and 113 in the parameters, so the zeros show that
    // missing values are reset and not carried over from the last file.
    EXPECT_EQ(common.m_param.m_ptStart, CPoint(0, 0));
    EXPECT_EQ(common.m_param.m_wEndCode, 0);
    EXPECT_EQ(common.m_param.m_rcExtent, CRect(0, 0, 0, 0));
    EXPECT_FALSE(read.empty());
}

// A card program larger than any machine's program is refused unread with a message that
// says so; the same program within the size reads.
TEST_F(ConversionRoutesTest, UtpFileLargerThanAnyMachinesProgramIsRefusedWithAMessage)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("UTP41", UtpModel(41, 262144)));
    CStitchDataArray design = kRouteDesign;
    ASSERT_TRUE(common.ExportData(Media(), "", "03", &design, &warning));
    QByteArray file = FileBytes(Media() + "UTPS003.sew");
    ASSERT_GT(file.size(), 0);
    CStitchDataArray read;
    // Shows that the program is readable at its own size, so the refusal below is due to the
    // padding and not to the contents.
    ASSERT_TRUE(common.ImportData(Media(), "", "03", &read, &warning));
    ASSERT_FALSE(read.empty());

    // Pads with zero bytes to one byte over the limit, the smallest size that has to be refused.
    file.append(QByteArray(static_cast<qsizetype>(kUtpLargestFile) + 1 - file.size(), '\0'));
    PutFile(Media() + "UTPS003.sew", file);
    read.clear();
    EXPECT_FALSE(common.ImportData(Media(), "", "03", &read, &warning));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(Shown(),
              std::vector<QString>{"This program file is larger than the program of any machine model "
                                   "(262144 bytes). It cannot be read."});
}

TEST_F(ConversionRoutesTest, UtpMediumThatTakesNoFileShowsTheWriteError)
{
    // The card's folder is a file: nothing can be made below it.
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("UTP41", UtpModel(41, 262144)));
    ASSERT_TRUE(QDir().mkpath(Media()));
    // A regular file under the folder's name makes every path below it impossible to create,
    // whatever rights the test runs with.
    PutFile(Media() + "CARD", "not a folder");
    CStitchDataArray design = kRouteDesign;
    EXPECT_FALSE(common.ExportData(Media() + "CARD/", "", "01", &design, &warning));
    EXPECT_EQ(Shown(), std::vector<QString>{
                           "File write error. There is not enough space in the media or there is no media."});
    EXPECT_EQ(FileBytes(Media() + "CARD"), "not a folder");

    // A missing or damaged file fails the import without a message and without records.
    boxes.Clear();
    CStitchDataArray read;
    // Nothing of that number is on the card yet. The damaged file is put there afterwards, so the
    // two imports cover the two cases in turn.
    EXPECT_FALSE(common.ImportData(Media(), "", "01", &read, &warning));
    PutFile(Media() + "UTPS001.SEW", "VUI damaged");
    EXPECT_FALSE(common.ImportData(Media(), "", "01", &read, &warning));
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ConversionRoutesTest, UtpZigzagImportCancelledSetsTheRetryFlag)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("UTP42", UtpModel(42, 32768)));
    CStitchDataArray design = kRouteDesign;
    ASSERT_TRUE(common.ExportData(Media(), "", "03", &design, &warning));
    // One dialog for the whole export. The confirmation title further down belongs to the import.
    EXPECT_EQ(script.titles, std::vector<QString>{"Pattern Parameter Setting "});
    // A confirmed export leaves no work files but the drawing.
    EXPECT_FALSE(QFile::exists(Work("tmp.all")));
    EXPECT_FALSE(QFile::exists(Work("tmp.vrt")));
    EXPECT_TRUE(QFile::exists(Work(kDrawDataFileName)));

    script.answer = IDCANCEL;
    CStitchDataArray read;
    EXPECT_FALSE(common.ImportData(Media(), "", "03", &read, &warning));
    EXPECT_TRUE(common.m_bRetry);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(script.titles.back(), "Pattern Confirmation");
    // The stream is removed when the user cancels the import, whereas a cancelled export keeps its
    // work files.
    EXPECT_FALSE(QFile::exists(Work("tmp.all")));

    script.answer = IDOK;
    common.m_bRetry = false;
    ASSERT_TRUE(common.ImportData(Media(), "", "03", &read, &warning));
    // The same array that stayed empty in the cancelled run now holds the records, so the retry
    // needs no new preparation.
    EXPECT_FALSE(read.empty());
    EXPECT_FALSE(common.m_bRetry);
}

TEST_F(ConversionRoutesTest, UtpZigzagFileWithoutSettingsIsConfirmedWithTheSavedOnes)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("UTP42", UtpModel(42, 32768)));
    CStitchDataArray design = kRouteDesign;
    ASSERT_TRUE(common.ExportData(Media(), "", "05", &design, &warning));
    const QByteArray file = FileBytes(Media() + "UTPS005.sew");
    const QByteArray stripped = WithoutUtpBlock(file, kUtpBlockZigzag);
    // The zigzag block was really in the file; without this check the dialog might show the file's
    // own settings.
    ASSERT_LT(stripped.size(), file.size());
    PutFile(Media() + "UTPS005.sew", stripped);
    // Saved: zigzag width 4.0 mm, mode AUTO.
    ZigzagSettings saved = kDefaultZigzagSettings;
    // Stored in tenths of a millimetre, so 40 shows up in the dialog as 4.0, and mode 1 shows up
    // as "AUTO". Both differ from what the file was exported with.
    saved[kZigzagWidth] = 40;
    saved[kZigzagSewingMode] = 1;
    // Written after the export, so that settings the export may save cannot replace these before
    // the import reads them.
    PutFile(Work(kZigzagSettingsFileName), FormatZigzagSettingsText(saved));
    CStitchDataArray read;
    ASSERT_TRUE(common.ImportData(Media(), "", "05", &read, &warning));
    EXPECT_EQ(script.inputWidth, 4.0);
    EXPECT_EQ(script.inputMode, "AUTO");
    EXPECT_EQ(ParseZigzagSettingsText(FileBytes(Work(kZigzagSettingsFileName))), saved);
    // The confirmed settings have to reach the driver as well as the file, and every entry is
    // compared, not just the two changed above.
    EXPECT_EQ(common.m_zigzagSettings, saved);
}

TEST_F(ConversionRoutesTest, UtpZigzagCancelledExportKeepsItsWorkFiles)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("UTP42", UtpModel(42, 32768)));
    script.answer = IDCANCEL;
    CStitchDataArray design = kRouteDesign;
    EXPECT_FALSE(common.ExportData(Media(), "", "03", &design, &warning));
    EXPECT_TRUE(Shown().empty());
    // The conversion had already run when the dialog was answered, so both files exist. A
    // confirmed export removes them.
    EXPECT_TRUE(QFile::exists(Work("tmp.all")));
    EXPECT_TRUE(QFile::exists(Work("tmp.vrt")));
    // The media folder may never have been created, so its absence counts as empty too.
    EXPECT_FALSE(QDir(Media()).exists() && !MediaEntries().isEmpty());
}

TEST_F(ConversionRoutesTest, UtpZigzagOfNoWidthShowsTheEncodingText)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("UTP42", UtpModel(42, 32768)));
    script.hook = [](CConversionDialog& dialog) {
        // The dialog accepts the zero and is answered with OK; the refusal comes from the
        // conversion afterwards, with the message checked below.
        if (auto* out = dynamic_cast<C301NOutputDlg*>(&dialog))
            out->Edit(kIdZigzagWidth)->setText("0.0");
    };
    CStitchDataArray design = kRouteDesign;
    EXPECT_FALSE(common.ExportData(Media(), "", "04", &design, &warning));
    EXPECT_EQ(Shown(), std::vector<QString>{LoadImportExportString(kStrCannotEncodeProgram)});
    // The comparison above takes both sides from the same table, so a text that is missing would
    // match itself as empty.
    EXPECT_FALSE(Shown().front().isEmpty());
    EXPECT_TRUE(!QDir(Media()).exists() || MediaEntries().isEmpty());
}

// The shipped UTP zigzag machine: its converter compares program sizes with the low 16
// bits of the model's size limit, so a limit of 262144 (low bits 0) refused every
// program as "Stitch number exceeded.".
TEST_F(ConversionRoutesTest, TheShippedUtpZigzagMachineExports)
{
    // Reads the description that is delivered with the program and not a copy in this test, so a
    // change to its size limit is tested here.
    QFile file(QStringLiteral(QV_MACHINES_DIR "/VRT301Z.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 262144 is 4 x 65536, so its low 16 bits are all 0 and any program would count as too large.
    // The limit in the description must leave usable low bits.
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel("VRT301Z", file.readAll()));
    CStitchDataArray design = kRouteDesign;
    EXPECT_TRUE(common.ExportData(Media(), "", "05", &design, &warning));
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(MediaEntries().isEmpty());
}

// --- card machines ---

TEST_F(ConversionRoutesTest, CardProgramIsFoundWhateverTheCaseOfItsName)
{
    ASSERT_NO_FATAL_FAILURE(LoadRouteModel(
        "CARD31", "head_name = CARD31\ntype_code = 31\nprogram_count = 99\nfirst_program_number = 1\n"
                  "table_base_flag = 0\nmax_stitch_count = 500\nmax_program_size = 32000\nscale_x = 0.1\n"
                  "scale_y = 0.1\nmax_stitch_length = 12.7\nmin_stitch_length = 0.1\nhead_value_44 = 1.0\n"
                  "home = 0 0\narea = -1100 -500 1100 500\nmedia_code = 1\ncf_text = CF\n"));
    ASSERT_TRUE(QDir().mkpath(Media()));
    CStitchDataArray design = kRouteDesign;
    ASSERT_TRUE(common.ExportData(Media(), "", "07", &design, &warning));
    ASSERT_TRUE(QFile::rename(Media() + "VRT007.sew", Media() + "vrt007.SEW"));
    CStitchDataArray read;
    ASSERT_TRUE(common.ImportData(Media(), "", "07", &read, &warning));
    // The records come back exactly as written, unlike the ROM and UTP routes above, whose tests
    // ask only that some records arrive.
    EXPECT_EQ(read, kRouteDesign);
    // Written again under the name as this system writes it; the other copy goes.
    design = kRouteDesign;
    ASSERT_TRUE(common.ExportData(Media(), "", "07", &design, &warning));
    EXPECT_EQ(MediaEntries(), QStringList{"VRT007.sew"});
    EXPECT_TRUE(Shown().empty());
}

// --- texts ---

TEST(ConversionRouteTexts, NewMessagesInEveryLanguage)
{
    // Each variant registers its texts when its entry is called; mode 0 does nothing
    // else.
    const auto enter = [](auto entry) {
        // The entry is a template parameter, so one lambda takes each variant's function.
        // Parameters and records are made anew for each call.
        stImportExportParam param;
        param.m_wMode = 0;
        CStitchDataArray records;
        entry(&param, &records);
    };
    // All five have to be called before the first lookup, since a language whose variant was not
    // entered has no texts registered.
    enter(ImportExportMainENU);
    enter(ImportExportMainCHS);
    enter(ImportExportMainJPN);
    enter(ImportExportMainFRA);
    enter(ImportExportMainESP);
    for (UINT id : {kStrCannotEncodeProgram, kStrSizeOver, kStrMediaWriteError, kStrFirstCutError,
                    kStrPatternConfirmation, kStrEndTackWidthLabel, kStrWorkClamp0 + 8,
                    kStrWriterCannotNamePath, kStrMotCopyNotWritten, kStrUtpFileTooLarge}) {
        QStringList seen;
        for (int language :
             {kLanguageEnglish, kLanguageChinese, kLanguageJapanese, kLanguageFrench, kLanguageSpanish}) {
            // Lasts for one turn of the loop, so each lookup runs under its own language and the
            // one before is put back.
            CResourceModuleScope scope({QString::fromLatin1(kModuleMachineImportExport), language});
            const QString text = LoadImportExportString(id);
            EXPECT_FALSE(text.isEmpty()) << id << " " << language;
            seen << text;
        }
        seen.removeDuplicates();
        // Five distinct texts, so a language that shows another one's wording is noticed even
        // though its text is not empty.
        EXPECT_EQ(seen.size(), 5) << id;
    }
    // Stays in force to the end of the test, so the three wordings below are the English ones.
    CResourceModuleScope english({QString::fromLatin1(kModuleMachineImportExport), kLanguageEnglish});
    EXPECT_EQ(LoadImportExportString(kStrSizeOver), "Size over. Can not export this file.");
    EXPECT_EQ(LoadImportExportString(kStrMediaWriteError),
              "File write error. There is not enough space in the media or there is no media.");
    EXPECT_EQ(LoadImportExportString(kStrFirstCutError),
              "The first time cut Y coordinate error. Can not export this data.");
}

TEST(ConversionRouteTexts, RomAndMediaDialogCaptionsInEveryLanguage)
{
    stImportExportParam param;
    param.m_wMode = 0;
    CStitchDataArray records;
    for (auto entry : {ImportExportMainENU, ImportExportMainCHS, ImportExportMainJPN, ImportExportMainFRA,
                       ImportExportMainESP})
        entry(&param, &records);
    // The text is returned as a string of its own, so it stays valid after the language scope ends
    // with the lambda.
    const auto text = [](int language, UINT id) {
        CResourceModuleScope scope({QString::fromLatin1(kModuleMachineImportExport), language});
        return LoadImportExportString(id);
    };
    // The captions the dialogs are known by stay as they are in English.
    EXPECT_EQ(text(kLanguageEnglish, kStrReadFromPromTitle), "Read From PROM ");
    EXPECT_EQ(text(kLanguageEnglish, kStrSelectRomOrFileTitle), "Select ROM or File ");
    EXPECT_EQ(text(kLanguageEnglish, kStrNewRomNameTitle), "Input New ROM File Name");
    EXPECT_EQ(text(kLanguageEnglish, kStrWriteToMediaTitle), "Write To Machine Media");
    // Walks the ids as one unbroken range, both ends included. An id added between them needs a
    // text in all five languages, and moving either end changes what is checked.
    for (UINT id = kStrReadFromPromTitle; id <= kStrInputButton; ++id) {
        const QString english = text(kLanguageEnglish, id);
        EXPECT_FALSE(english.isEmpty()) << id;
        for (int language : {kLanguageChinese, kLanguageJapanese, kLanguageFrench, kLanguageSpanish}) {
            const QString translated = text(language, id);
            EXPECT_FALSE(translated.isEmpty()) << id << " " << language;
            // Compared with the English text only; two translations may be alike.
            EXPECT_NE(translated, english) << id << " " << language;
        }
    }
}

TEST(ConversionRouteTexts, RomAndMediaDialogsShowNoEnglishInFrench)
{
    stImportExportParam param;
    param.m_wMode = 0;
    CStitchDataArray records;
    ImportExportMainENU(&param, &records);
    ImportExportMainFRA(&param, &records);
    // Every text of the library's ids in both languages; an English one that French
    // words differently must not be seen.
    QSet<QString> french;
    QSet<QString> englishOnly;
    // The language is switched inside the loop, in two separate blocks, so the first scope has
    // ended before the second begins.
    for (UINT id = 0; id < 44000; ++id) {
        QString en;
        QString fr;
        {
            CResourceModuleScope scope({QString::fromLatin1(kModuleMachineImportExport), kLanguageEnglish});
            en = LoadImportExportString(id);
        }
        {
            CResourceModuleScope scope({QString::fromLatin1(kModuleMachineImportExport), kLanguageFrench});
            fr = LoadImportExportString(id);
        }
        if (!fr.isEmpty())
            french.insert(fr);
        // A word spelt the same in both languages is left out, because seeing it in a French
        // dialog is no sign of a missing translation.
        if (!en.isEmpty() && en != fr)
            englishOnly.insert(en);
    }
    // With nothing registered both sets would be empty, and a search for English captions would
    // find none for that reason alone.
    ASSERT_TRUE(french.contains("Lire depuis la PROM"));

    // Has to be in force before the dialogs are built, because they take their captions from the
    // current language, and it lasts until the checks are done.
    CResourceModuleScope scope({QString::fromLatin1(kModuleMachineImportExport), kLanguageFrench});
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.push_back(std::make_unique<CReadFromROMDlg>());
    dialogs.push_back(std::make_unique<CSelDstDlg>());
    dialogs.push_back(std::make_unique<CSaveRomFileDlg>());
    dialogs.push_back(std::make_unique<CNewRomNameDlg>());
    dialogs.push_back(std::make_unique<CSelectRomFileDlg>());
    dialogs.push_back(std::make_unique<CEditCommentDlg>());
    dialogs.push_back(std::make_unique<CExportToMachineDlg>());
    dialogs.push_back(std::make_unique<CImportFromMachineDlg>());
    for (const auto& dialog : dialogs) {
        QStringList shown{dialog->windowTitle()};
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            shown << label->text();
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            shown << button->text();
        for (const QGroupBox* group : dialog->findChildren<QGroupBox*>())
            shown << group->title();
        // typeid gives the actual dialog class only for a reference to a polymorphic object, so
        // the failure message names the dialog and not QWidget.
        const QWidget& widget = *dialog;
        const char* type = typeid(widget).name();
        // The title counts as one, so at least three labels, buttons or boxes must have been
        // found. A dialog that built no controls would otherwise pass the loop below.
        EXPECT_GT(shown.size(), 3) << type;
        for (const QString& caption : shown) {
            // Labels without text are normal, and the set of French texts holds no empty string,
            // so they would fail the last check.
            if (caption.isEmpty())
                continue;
            // The first check catches a table text left in English. The second is stricter: a
            // caption written straight into the dialog is in neither set and fails there.
            EXPECT_FALSE(englishOnly.contains(caption)) << type << " '" << caption.toStdString() << "'";
            EXPECT_TRUE(french.contains(caption)) << type << " '" << caption.toStdString() << "'";
        }
    }
}
