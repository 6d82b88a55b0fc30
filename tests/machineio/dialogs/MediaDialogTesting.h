/*
 * Builds the folders and media a dialog under test reads, all below one sandbox root. A text
 * description is compiled into a .PRM file, loaded back as parameters, and those parameters turn
 * one fixed design into card files or floppy programs, or filler bytes into ROM images. So
 * CompileModel has to run before Loaded, before PutRomImage and before the dialog opens;
 * PutUtpProgram takes no model. The helpers that use ASSERT end only themselves on failure, and
 * the calling test goes on unless it wraps the call in ASSERT_NO_FATAL_FAILURE.
 */
#pragma once

// Fixture folders for the media dialogs' tests: models compiled with qv_prmc into the
// program folder's "Machine" folder, card folders with program files, UTP files, ROM
// images with their information files.
#include "machineio/devices/XG855Link.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/RomImage.h"
#include "machineio/formats/UtpFile.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "platform/ByteBuffer.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace mediatest {

inline stStitchData Rec(int code, int dx = 0, int dy = 0)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    r.dx = dx;
    r.dy = dy;
    return r;
}

// Three of the six records have code 32, which matches the "3" the card and floppy tests expect in
// column 2; adding or dropping such a record means changing those expectations.
inline const CStitchDataArray& Design()
{
    static const CStitchDataArray design = {Rec(16, 100, -50), Rec(32, 30, 30), Rec(32, -40, 20),
                                            Rec(16, 0, 200),   Rec(32, 10, 10), Rec(4)};
    return design;
}

// The card test expects rows 12 and 23 although program_count is 8, so the rows must follow the
// file names and not this count.
inline constexpr const char* kCardModel = R"(head_name = CARD31
type_code = 31
program_count = 8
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

// Has the same media_code as kCardModel, yet the tests expect kMediaClassUtp here and
// kMediaClassCf there, so that value alone does not settle the medium.
inline constexpr const char* kUtpModel = R"(head_name = UTP41
type_code = 41
program_count = 12
first_program_number = 1
table_base_flag = 0
max_stitch_count = 5000
max_program_size = 64000
scale_x = 0.05
scale_y = 0.05
max_stitch_length = 12.7
min_stitch_length = 0.1
head_value_44 = 1.0
home = 0 0
area = -1100 -500 1100 500
media_code = 1
cf_text = UTP\PRG
)";

// The six entries of floppy_table match the rows 01 to 06 the tests expect; there is no
// program_count here.
inline constexpr const char* kFloppyModel = R"(head_name = FLOPPY11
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
floppy_table = 65 66 67 68 69 70
floppy_values = 32 0 80 2 9 2 1
)";

// ROM machines of a type code without a program route: their previews are dashes
// and show no box, so the lists' bookkeeping is seen alone.
inline QByteArray RomModel(const char* name, int type)
{
    // %1 fills both head_name and prom_id, so the name doubles as the image's identification.
    // Offset 12, length 8 and data end 4096 must stay in step with PutRomImage, which lays out its
    // bytes by the same numbers.
    return QStringLiteral(R"(head_name = %1
type_code = %2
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
prom_data_end = 4096
prom_id_offset = 12
prom_id = %1
prom_id_length = 8
prom_version_type = 0
)")
        .arg(QString::fromLatin1(name))
        .arg(type)
        .toLatin1();
}

class MediaDialogTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    // Declared after sandbox because its initialiser calls sandbox.Root(); members are built in
    // declaration order and destroyed in reverse.
    platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    // Short limits keep a test without an answering unit quick; the test with a stalling unit sets
    // longer ones of its own.
    ScopedXG855Timeouts fast{{.readTotal = 700, .readInterval = 100, .writeTotal = 1000}, 5};
    // Replies are queued here before the call that will ask for them.
    CMessageBoxRecorder boxes;

    QString Program() const { return sandbox.Root() + "program/"; }
    QString Folder(const QString& name) const
    {
        // The trailing slash lets callers append a bare file name. mkpath also succeeds for an
        // existing folder, so asking twice for one name is fine.
        const QString path = sandbox.Root() + name + "/";
        QDir().mkpath(path);
        return path;
    }

    void CompileModel(const QString& name, const QByteArray& description)
    {
        const QString machines = Program() + "Machine/";
        ASSERT_TRUE(QDir().mkpath(machines));
        const QString text = sandbox.Root() + name + ".txt";
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(description);
        // Closing flushes the text to disk before the other process reads it.
        f.close();
        QProcess prmc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A leak report at exit would give the compiler a non-zero exit code and fail the check
        // below.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        prmc.setProcessEnvironment(env);
        prmc.start(QV_PRMC_PROGRAM, {text, machines + name + ".PRM"});
        ASSERT_TRUE(prmc.waitForFinished(600000));
        ASSERT_EQ(prmc.exitCode(), 0) << prmc.readAllStandardError().constData();
    }

    // The model's parameters as loaded from its compiled file.
    CIptEptCommonFun Loaded(const QString& name) const
    {
        CIptEptCommonFun common;
        common.GetTempFolder();
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(common.LoadModelParameters(Program() + "Machine/" + name + ".PRM"));
        common.m_param.m_dScale = 0.1;
        common.m_param.m_hoop.m_Left = -1000;
        common.m_param.m_hoop.m_Top = -1000;
        common.m_param.m_hoop.m_Right = 1000;
        common.m_param.m_hoop.m_Bottom = 1000;
        return common;
    }

    // A card program file of the design, under the given file name.
    void PutCardProgram(const QString& path, const CIptEptCommonFun& model)
    {
        // Works on a copy, so one loaded model can serve several files.
        CIptEptCommonFun common = model;
        ByteWriter stream;
        common.WriteAllStartHeader(stream);
        common.WriteAllFile(stream, Design());
        std::vector<std::uint8_t> program;
        ASSERT_EQ(ConvertAllToVrtCf(stream.Data(), program, common.m_head), kVrtOk);
        PutFile(path, QByteArray(reinterpret_cast<const char*>(program.data()),
                                 static_cast<qsizetype>(program.size())));
    }

    // Floppy programs of the design, written under the given numbers onto the disk of
    // the unit on the given port.
    void PutFloppyPrograms(WORD port, const CIptEptCommonFun& model, std::initializer_list<int> numbers)
    {
        CIptEptCommonFun common = model;
        ByteWriter stream;
        common.WriteAllStartHeader(stream);
        common.WriteAllFile(stream, Design());
        std::vector<std::uint8_t> program;
        ASSERT_EQ(ConvertAllToVrtFloppy(stream.Data(), program, common.m_head), kVrtOk);
        // The port's "COMn" entry must already name the unit's device.
        ASSERT_TRUE(XG855OpenPort(port, 9600));
        for (const int number : numbers) {
            CXG855MemorySource source(QByteArray(reinterpret_cast<const char*>(program.data()),
                                                 static_cast<qsizetype>(program.size())));
            ASSERT_EQ(XG855WriteFile(source, number, common.m_head, common.m_floppy), 0) << number;
        }
        // Frees the port for the dialog, which opens it for its own reads.
        XG855ClosePort();
    }

    // A UTP file with the given extents (0.05 mm units) and comment.
    void PutUtpProgram(const QString& folder, const QString& title, int right, int bottom,
                       const QString& comment)
    {
        CUTPFile file;
        // The writer takes the extents from the moves: from the start at 0, 0 they
        // reach right, then bottom.
        file.SetStitchData({Rec(32, right, 0), Rec(32, 0, bottom), Rec(4)});
        CUTPFileAttribute attribute;
        // Reading the attribute first keeps the fields not set below.
        file.GetAttribute(attribute);
        // With right 200 and bottom 100, the list is expected to show 10.0 X 5.0.
        attribute.m_left = 0;
        attribute.m_top = 0;
        attribute.m_right = right;
        attribute.m_bottom = bottom;
        // The UTP test expects this value in column 1.
        attribute.m_endCode = 112;
        file.SetAttribute(attribute);
        file.SetComment(comment);
        // The file comes out as title plus ".sew"; tests wanting another case rename it.
        ASSERT_EQ(file.WriteFile(kUtpTypeStitch, 1 << 20, folder, title), kUtpOk);
    }

    // A ROM image of count programs with its information file.
    void PutRomImage(const QString& folder, const QString& title, const QString& model, int count,
                     const QString& comment = QString())
    {
        CIptEptCommonFun common = Loaded(model);
        const RomParams params = RomParamsOf(common.m_head, common.m_prom);
        QByteArray bytes(4096, '\0');
        const QByteArray id = model.toLatin1();
        bytes.replace(12, id.size(), id);
        const QString image = folder + title + ".BIN";
        PutFile(image, bytes);
        for (int k = 0; k < count; ++k) {
            // Size and filler differ per program: k = 0 gives 20 bytes of 'A', k = 5 gives 30
            // bytes of 'F'.
            QByteArray programBytes(20 + 2 * k, static_cast<char>('A' + k));
            ASSERT_EQ(TransferRomProgram(kRomWrite, image, k, programBytes, params), kRomDone);
        }
        // Comes last: no count is passed, so the image must already hold its programs.
        ASSERT_TRUE(WriteRomInfoFile(image, model, common.m_prom.sizeCode, comment, params));
    }

    // Replaces existing content; the folder must exist. The file is closed when f goes out of
    // scope.
    static void PutFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A file that cannot be opened gives the same empty result as an empty one.
    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs the event loop until the condition holds or a few seconds pass.
    template <class Condition> static bool ProcessUntil(Condition condition)
    {
        // The condition is tested before any event runs, and the limit only between rounds, so one
        // slow handler can overrun the 5000 ms.
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > 5000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Texts in the order shown, so comparing the whole vector also proves no further box appeared.
    std::vector<QString> Shown() const
    {
        std::vector<QString> out;
        for (const auto& b : boxes.Boxes())
            out.push_back(b.text);
        return out;
    }
};

} // namespace mediatest
