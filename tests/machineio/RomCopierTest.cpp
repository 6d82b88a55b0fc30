// The ROM copier: which models may be copied between, what a merge leaves (add, overwrite,
// a full destination), that no failure changes a file (the destination itself included,
// compared with cmp), and the conversation around it with scripted questions and chip.
#include "RomTesting.h"
#include "machineio/dialogs/RomDataCopier.h"
#include "machineio/dialogs/RomNameDialogs.h"
#include "machineio/formats/ImportExportStrings.h"
#include "platform/MessageBox.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <deque>

using romtest::Image;
using romtest::Program;
using romtest::RomSandbox;

namespace {

const romtest::Model kCopyYn{.name = "YN3035", .programCount = 4, .id = "YN3035"};
const romtest::Model kCopyV301{.name = "V301N", .id = "V301N"};
const romtest::Model kCopyV985{.name = "V985NPM7", .id = "V985NPM7"};
const romtest::Model kCopyWide{.name = "WIDE", .programCount = 10, .id = "WIDE"};

// The Write to PROM dialog as the copier sees it, with scripted answers.
struct ScriptedHost : CRomCopierHost
{
    std::deque<int> places;         // answers to "Select ROM or File "
    std::deque<QString> files;      // chosen images, folder + name
    std::optional<QString> saveAs;  // folder + name typed into "Save ROM File"
    QString saveComment = "kept";   // its comment
    QByteArray chip;                // the chip the writer reads
    std::deque<bool> reads, writes; // chip results, true once exhausted
    QStringList log;

    int AskRomOrFile(const QString& prompt) override
    {
        log << "ask " + prompt;
        if (places.empty())
            return IDCANCEL;
        const int answer = places.front();
        places.pop_front();
        return answer;
    }
    bool SelectRomFile(QString& folder, const QString& model, QString& name) override
    {
        log << "select " + model;
        if (files.empty())
            return false;
        folder = platform::FolderOf(files.front());
        name = platform::TitleOf(files.front());
        files.pop_front();
        return true;
    }
    bool AskSaveRomFile(QString& model, QString& folder, QString& name, QString& comment) override
    {
        log << "save " + model + " " + name;
        if (!saveAs)
            return false;
        folder = platform::FolderOf(*saveAs);
        name = platform::FileNameOf(*saveAs);
        comment = saveComment;
        return true;
    }
    static bool Next(std::deque<bool>& results)
    {
        if (results.empty())
            return true;
        const bool r = results.front();
        results.pop_front();
        return r;
    }
    bool ReadRomForCopy(const QString& base) override
    {
        log << "read " + platform::FileNameOf(base);
        if (!Next(reads))
            return false;
        romtest::WriteFile(base + ".BIN", chip);
        romtest::WriteFile(base + ".ROM", romtest::InfoRecord("YN3035", 0, 0x1000, "chip"));
        return true;
    }
    bool WriteRomCopy(const QString& base) override
    {
        log << "write " + platform::FileNameOf(base);
        return Next(writes);
    }
    void OnSelchangeModel() override { log << "refresh"; }
};

class RomCopierTest : public ::testing::Test
{
protected:
    RomSandbox sandbox;
    CMessageBoxRecorder boxes;
    CIptEptCommonFun context;
    ScriptedHost host;

    void SetUp() override
    {
        RegisterImportExportStrings();
        for (const auto& m : {kCopyYn, kCopyV301, kCopyV985, kCopyWide})
            sandbox.CompileRom(m);
    }

    QString Put(const QString& title, const romtest::Model& model, const std::vector<QByteArray>& programs,
                int size = -1)
    {
        const QString path = sandbox.Files() + title + ".BIN";
        romtest::WriteFile(path, Image(model, programs, size));
        romtest::WriteFile(sandbox.Files() + title + ".ROM",
                           romtest::InfoRecord(model.name, static_cast<int>(programs.size()), 0x1000, title));
        return path;
    }

    // cmp, the system's byte comparison, of a file and a copy taken before.
    static int Cmp(const QString& a, const QString& b) { return QProcess::execute("cmp", {"-s", a, b}); }

    QStringList Texts() const
    {
        QStringList out;
        for (const auto& box : boxes.Boxes())
            out << box.text;
        return out;
    }
};

} // namespace

TEST_F(RomCopierTest, ModelsOfOneFamilyMayBeCopiedBetween)
{
    const struct
    {
        const char* a;
        const char* b;
        bool compatible;
    } cases[] = {
        {"V301N", "YN3035", true},    {"YN301R", "V301N", true},    {"MN985V", "V985NPM7", true},
        {"V986NPM7", "MN939D", true}, {"V301N", "V985NPM7", false}, {"v301n", "V301N", false},
        {"WIDE", "WIDE", true},       {"WIDE", "YN3035", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRomCopier::IsCompatibleModel(c.a, c.b), c.compatible) << c.a << " " << c.b;

    CRomCopier copier(context, host);
    EXPECT_TRUE(copier.CheckCopyModels("V301N", "YN3035"));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(copier.CheckCopyModels("V301N", "V985NPM7"));
    EXPECT_EQ(Texts(), QStringList{"Machine model mismatch. Can not copy rom data."});

    // A type-110 model is not supported, even copied onto itself; neither is a model
    // without a parameter file.
    sandbox.CompileRom({.name = "T110", .typeCode = 110, .id = "T110"});
    for (const auto& [s, d] : {std::pair{"T110", "T110"}, std::pair{"NOSUCH", "YN3035"}}) {
        boxes.Clear();
        EXPECT_FALSE(copier.CheckCopyModels(s, d));
        EXPECT_EQ(Texts(), QStringList{"This software don't support the machine model which you selected."});
    }
}

TEST_F(RomCopierTest, OverwriteLeavesExactlyTheSourcePrograms)
{
    const QString d =
        Put("D", kCopyWide, {Program('a'), Program('b'), Program('c'), Program('d'), Program('e')});
    const QString s = Put("S", kCopyWide, {Program('x', 4), Program('y', 8), Program('z', 2)});
    CRomCopier copier(context, host);
    copier.m_bAddData = 0;
    EXPECT_EQ(copier.MergeRomImages(s, d, sandbox.Files() + "O", "WIDE"), 3);
    EXPECT_TRUE(boxes.Boxes().empty());
    const QByteArray out = romtest::ReadFile(sandbox.Files() + "O.BIN");
    EXPECT_EQ(romtest::Programs(out),
              (std::vector<QByteArray>{Program('x', 4), Program('y', 8), Program('z', 2)}));
    // The destination's identification and information, with the new count.
    EXPECT_EQ(out.mid(romtest::kIdOffset, 4), "WIDE");
    EXPECT_EQ(romtest::ReadFile(sandbox.Files() + "O.ROM"), romtest::InfoRecord("WIDE", 3, 0x1000, "D"));
    EXPECT_EQ(romtest::Programs(romtest::ReadFile(d)).size(), 5u);

    // Add keeps the destination's programs first.
    copier.m_bAddData = 1;
    boxes.Reply(IDOK); // O exists: replace it
    EXPECT_EQ(copier.MergeRomImages(s, d, sandbox.Files() + "O.BIN", "WIDE"), 3);
    EXPECT_EQ(romtest::Programs(romtest::ReadFile(sandbox.Files() + "O.BIN")),
              (std::vector<QByteArray>{Program('a'), Program('b'), Program('c'), Program('d'), Program('e'),
                                       Program('x', 4), Program('y', 8), Program('z', 2)}));
    EXPECT_EQ(Texts(), QStringList{"This file has already been existed."});
    EXPECT_EQ(boxes.Boxes()[0].type & MB_TYPEMASK, MB_OKCANCEL);
}

TEST_F(RomCopierTest, AddIntoAFullImageCopiesNothingAndReportsZero)
{
    const QString d = Put("FULL", kCopyYn, {Program('a'), Program('b'), Program('c'), Program('d')});
    const QString s = Put("SRC", kCopyYn, {Program('x')});
    QFile::copy(d, sandbox.Root() + "before.BIN");
    host.places = {CSelDstDlg::kSelFile, CSelDstDlg::kSelFile, CSelDstDlg::kSelFile};
    host.files = {s, d};
    host.saveAs = d;
    host.saveComment = "FULL";
    CRomCopier copier(context, host);
    copier.m_strModel = "YN3035";
    copier.OnAddData();
    EXPECT_EQ(Texts(), QStringList{"YN3035   :   SRC   +   FULL   =   FULL.BIN\n0   data added!"});
    EXPECT_EQ(Cmp(d, sandbox.Root() + "before.BIN"), 0);
    EXPECT_EQ(host.log.last(), "refresh");
}

TEST_F(RomCopierTest, AFailurePartWayThroughLeavesTheDestinationByteIdentical)
{
    // The source's third program runs past the image: read as the third is copied.
    QByteArray broken = Image(kCopyWide, {Program('x'), Program('y'), Program('z')});
    broken[romtest::kDirectory + 2 + 4 * 3 + 2] = '\x7F';
    romtest::WriteFile(sandbox.Files() + "BROKEN.BIN", broken);
    // A destination with room for the programs' slots but not their bytes.
    const QString tight = Put("TIGHT", kCopyWide, {Program('a', 1500)}, 4096);
    const QString d =
        Put("D", kCopyWide, {Program('a'), Program('b'), Program('c'), Program('d'), Program('e')});
    const QString big = Put("BIG", kCopyWide, {Program('p', 1300), Program('q', 1300), Program('r', 1300)});
    CRomCopier copier(context, host);
    const struct
    {
        const char* name;
        QString source, destination;
        int add;
        const char* message;
    } cases[] = {
        {"unreadable program, overwrite", sandbox.Files() + "BROKEN.BIN", d, 0, "ROM data error."},
        {"unreadable program, add", sandbox.Files() + "BROKEN.BIN", d, 1, "ROM data error."},
        {"no space left", big, tight, 1, "Insufficient ROM space available."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        const QString copy = sandbox.Root() + "copy.BIN";
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(c.destination, copy));
        const QByteArray info =
            romtest::ReadFile(platform::FolderOf(c.destination) + platform::TitleOf(c.destination) + ".ROM");
        copier.m_bAddData = c.add;
        EXPECT_EQ(copier.MergeRomImages(c.source, c.destination, c.destination, "WIDE"), -1);
        EXPECT_EQ(Texts(), QStringList{c.message});
        EXPECT_EQ(Cmp(c.destination, copy), 0);
        EXPECT_EQ(
            romtest::ReadFile(platform::FolderOf(c.destination) + platform::TitleOf(c.destination) + ".ROM"),
            info);
    }
}

// A destination whose size does not fit its ROM type (usable space 4096 bytes) takes no
// programs: cut to 1,000 bytes, or longer than 256 KB, it is refused before anything is
// written, with the library's text for it, and stays byte for byte with its
// information file, whether the result goes into it or beside it.
TEST_F(RomCopierTest, ADestinationOfTheWrongSizeIsRefusedAndKeptByteForByte)
{
    const QString s = Put("S", kCopyWide, {Program('x'), Program('y')});
    CRomCopier copier(context, host);
    for (const int size : {1000, 0x40001, 0x800000}) {
        for (const int add : {1, 0}) {
            for (const bool intoItself : {true, false}) {
                SCOPED_TRACE(std::to_string(size) + (add ? " add" : " overwrite") +
                             (intoItself ? " into itself" : " beside it"));
                boxes.Clear();
                const QString d = Put("D", kCopyWide, {Program('a')}, size);
                const QString copy = sandbox.Root() + "copy.BIN";
                QFile::remove(copy);
                ASSERT_TRUE(QFile::copy(d, copy));
                const QByteArray info = romtest::ReadFile(sandbox.Files() + "D.ROM");
                const QString output = intoItself ? d : sandbox.Files() + "O.BIN";
                copier.m_bAddData = add;
                EXPECT_EQ(copier.MergeRomImages(s, d, output, "WIDE"), -1);
                EXPECT_EQ(Texts(), QStringList{"The size of this ROM file does not fit the ROM type of its "
                                               "machine model: it is cut short or too long. Nothing was "
                                               "written; the file is as it was."});
                EXPECT_EQ(Cmp(d, copy), 0);
                EXPECT_EQ(romtest::ReadFile(sandbox.Files() + "D.ROM"), info);
                EXPECT_FALSE(QFileInfo::exists(sandbox.Files() + "O.BIN"));
            }
        }
    }
}

TEST_F(RomCopierTest, AnOutputThatCannotBeWrittenIsReportedAndAnAnsweredNoKeepsTheFile)
{
    const QString d = Put("D", kCopyWide, {Program('a'), Program('b')});
    const QString s = Put("S", kCopyWide, {Program('x')});
    const QString copy = sandbox.Root() + "copy.BIN";
    ASSERT_TRUE(QFile::copy(d, copy));
    CRomCopier copier(context, host);
    // A full disk: the result of 4 KiB cannot be written, into the destination itself.
    EXPECT_TRUE(RunUnderFileSizeLimit(1024, [&] {
        boxes.Clear();
        return copier.MergeRomImages(s, d, d, "WIDE") == -1 &&
               Texts() ==
                   QStringList{
                       "File write error. There is not enough space in the media or there is no media."};
    }));
    EXPECT_EQ(Cmp(d, copy), 0);

    boxes.Clear();
    const QString other = Put("OTHER", kCopyWide, {Program('o'), Program('o')});
    const QByteArray before = romtest::ReadFile(other);
    boxes.Reply(IDCANCEL);
    EXPECT_EQ(copier.MergeRomImages(s, d, other, "WIDE"), -1);
    EXPECT_EQ(Texts(), QStringList{"This file has already been existed."});
    EXPECT_EQ(romtest::ReadFile(other), before);
}

TEST_F(RomCopierTest, TheRomStoreBurnsTheMergedWorkImage)
{
    host.chip = Image(kCopyYn, {Program('c'), Program('h')});
    const QString s = Put("S", kCopyYn, {Program('x')});
    host.places = {CSelDstDlg::kSelFile, CSelDstDlg::kSelRom, CSelDstDlg::kSelRom};
    host.files = {s};
    host.reads = {false, true}; // the first read fails, OK retries
    host.writes = {true};
    boxes.Reply(IDOK); // insert the chip to copy to
    boxes.Reply(IDOK); // read failed: again
    boxes.Reply(IDOK); // insert a blank chip
    CRomCopier copier(context, host);
    copier.m_strModel = "YN3035";
    EXPECT_TRUE(copier.AddOrOverwriteData());
    EXPECT_EQ(host.log,
              (QStringList{"ask Where is ROM data to be copied from?", "select YN3035",
                           "ask Where is ROM data to be copied to?", "read ROM_TEMP2", "read ROM_TEMP2",
                           "ask Where is ROM data to be stored?", "write ROM_TEMP3", "refresh"}));
    EXPECT_EQ(Texts(),
              (QStringList{"Please insert the ROM clip containing data to be copied in the ROM writer.",
                           "Please insert the ROM clip containing data to be copied in the ROM writer.",
                           "Please insert the ROM clip that does not contain data in the ROM writer.",
                           "YN3035   :   S   +   ROM   =   ROM\n1   data added!"}));
    EXPECT_EQ(romtest::Programs(romtest::ReadFile(sandbox.Work() + "ROM_TEMP3.BIN")),
              (std::vector<QByteArray>{Program('c'), Program('h'), Program('x')}));
}

TEST_F(RomCopierTest, AFailedMergeOnTheRomStoreBurnsNothing)
{
    host.chip = Image(kCopyYn, {Program('c')});
    QByteArray broken = Image(kCopyYn, {Program('x')});
    broken[romtest::kDirectory + 2 + 4 + 2] = '\x7F';
    romtest::WriteFile(sandbox.Files() + "S.BIN", broken);
    romtest::WriteFile(sandbox.Files() + "S.ROM", romtest::InfoRecord("YN3035", 1, 0x1000, ""));
    host.places = {CSelDstDlg::kSelFile, CSelDstDlg::kSelRom, CSelDstDlg::kSelRom};
    host.files = {sandbox.Files() + "S.BIN"};
    boxes.Reply(IDOK);
    CRomCopier copier(context, host);
    copier.m_bAddData = 0;
    EXPECT_FALSE(copier.AddOrOverwriteData());
    EXPECT_EQ(Texts(),
              (QStringList{"Please insert the ROM clip containing data to be copied in the ROM writer.",
                           "ROM data error."}));
    EXPECT_FALSE(host.log.contains("write ROM_TEMP3"));
}

// The models come from the images' information files, read from a medium: a name that
// would lead out of the Machine folder is no model, even where a parameter file lies
// at the end of that road.
TEST_F(RomCopierTest, AModelNameThatLeavesTheMachineFolderIsNotSupported)
{
    // A usable parameter file where Machine/../../ESCAPE.PRM leads.
    sandbox.CompileRom({.name = "ESCAPE", .id = "ESCAPE"});
    ASSERT_TRUE(QFile::rename(sandbox.Machines() + "ESCAPE.PRM", sandbox.Root() + "ESCAPE.PRM"));
    CRomCopier copier(context, host);
    EXPECT_FALSE(copier.CheckCopyModels("../../ESCAPE", "../../ESCAPE"));
    EXPECT_EQ(Texts(), QStringList{"This software don't support the machine model which you selected."});
}

// Images that normalisation recorded under a family name ("V989NPM7" for the "MN989V"
// machine) are copied with their member's parameters, though no parameter file carries
// the family name.
TEST_F(RomCopierTest, ImagesRecordedUnderAFamilyNameCopyWithTheirMembersParameters)
{
    const romtest::Model member{.name = "MN989V", .typeCode = 102, .id = "MN989V"};
    sandbox.CompileRom(member);
    const QString d = sandbox.Files() + "D.BIN";
    romtest::WriteFile(d, Image(member, {Program('a'), Program('b')}));
    romtest::WriteFile(sandbox.Files() + "D.ROM", romtest::InfoRecord("V989NPM7", 2, 0x1000, "D"));
    const QString s = sandbox.Files() + "S.BIN";
    romtest::WriteFile(s, Image(member, {Program('x', 4)}));
    romtest::WriteFile(sandbox.Files() + "S.ROM", romtest::InfoRecord("V989NPM7", 1, 0x1000, "S"));
    host.places = {CSelDstDlg::kSelFile, CSelDstDlg::kSelFile, CSelDstDlg::kSelFile};
    host.files = {s, d};
    host.saveAs = d;
    host.saveComment = "D";
    CRomCopier copier(context, host);
    copier.m_strModel = "MN989V";
    EXPECT_TRUE(copier.AddOrOverwriteData());
    EXPECT_EQ(Texts(), QStringList{"V989NPM7   :   S   +   D   =   D.BIN\n1   data added!"});
    EXPECT_EQ(romtest::Programs(romtest::ReadFile(d)),
              (std::vector<QByteArray>{Program('a'), Program('b'), Program('x', 4)}));
    EXPECT_EQ(romtest::ReadFile(sandbox.Files() + "D.ROM"), romtest::InfoRecord("V989NPM7", 3, 0x1000, "D"));
}

// The result replaces its output where it lies: an output image or information file
// that is a symbolic link is named in a box saying links are not followed, before any
// question, and neither the link nor the file it leads to changes, whether the output
// is the destination itself or a file beside it.
TEST_F(RomCopierTest, AnOutputThatIsALinkIsNamedAndNothingChanges)
{
    const QString s = Put("S", kCopyWide, {Program('x')});
    const QString elsewhere = sandbox.Root() + "elsewhere/";
    QDir().mkpath(elsewhere);
    const QByteArray target = Image(kCopyWide, {Program('t')});
    const QByteArray targetInfo = romtest::InfoRecord("WIDE", 1, 0x1000, "target");
    romtest::WriteFile(elsewhere + "T.BIN", target);
    romtest::WriteFile(elsewhere + "T.ROM", targetInfo);
    const QString linkText = LoadImportExportString(kStrRomImageIsLink);
    CRomCopier copier(context, host);
    const struct
    {
        const char* name;
        const char* linked; // the file of the pair that is a link
        bool intoItself;
    } cases[] = {
        {"image beside the destination", "O.BIN", false},
        {"information file beside the destination", "O.ROM", false},
        {"the destination's image", "D.BIN", true},
        {"the destination's information file", "D.ROM", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* old : {"D.BIN", "D.ROM", "O.BIN", "O.ROM"})
            QFile::remove(sandbox.Files() + old);
        const QString d = Put("D", kCopyWide, {Program('a')});
        const QString link = sandbox.Files() + c.linked;
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(elsewhere + (QString(c.linked).endsWith("BIN") ? "T.BIN" : "T.ROM"), link));
        const QByteArray destination = romtest::ReadFile(d);
        boxes.Clear();
        for (const int add : {1, 0}) {
            copier.m_bAddData = add;
            EXPECT_EQ(copier.MergeRomImages(s, d, c.intoItself ? d : sandbox.Files() + "O.BIN", "WIDE"), -1);
        }
        EXPECT_EQ(Texts(), (QStringList{linkText.arg(link), linkText.arg(link)}));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(romtest::ReadFile(elsewhere + "T.BIN"), target);
        EXPECT_EQ(romtest::ReadFile(elsewhere + "T.ROM"), targetInfo);
        if (!c.intoItself || QString(c.linked) == "D.ROM") {
            EXPECT_EQ(romtest::ReadFile(d), destination);
        }
    }
}
