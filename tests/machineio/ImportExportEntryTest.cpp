// The library's entry: the five language variants' exports, the resource module of a
// call, and the four modes' runners driven through scripted dialogs.
#include "machineio/ImportExportEntry.h"
#include "machineio/devices/XG855Link.h"
#include "machineio/dialogs/ConversionDialogs.h"
#include "machineio/dialogs/XG855TransferWindow.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/variants/ImportExportMain.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "support/PlatformSandbox.h"
#include "support/ScriptedXg855Unit.h"
#include "support/XG855WindowWatcher.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// What a scripted dialog does when run, and what it saw.
struct EntryScript
{
    // With the defaults a run ends as cancelled; a test has to ask for IDOK explicitly.
    int answer = IDCANCEL;
    // The two adjacent literals join into "VRT005.sew", the name that goes with program number
    // "05" below.
    QString fileName = "VRT0"
                       "05.sew";
    QString programNumber = "05";
    QString mediaFolder;
    // The exception leaves DoModal after the run and its resource module are recorded, so both can
    // still be checked.
    bool throws = false;
    // Loaded into the context in the run, as the dialog does when a model is chosen.
    QString prmPath;
    QString headName;
    int typeCode = -1;  // set in the context in the run when not -1
    bool retry = false; // the context's retry flag after the run
    // Seen:
    int runs = 0;
    // Grows by one entry for each SetModel call and survives the dialog, so a test can follow what
    // successive dialogs were preset with.
    std::vector<QString> presetModels;
    // The context's model at the start of each media run; the ROM dialog does not add to this
    // list.
    std::vector<QString> contextModels;
    ResourceModule moduleInRun;
    QString presetComment;
    WORD presetEndCode = 0;
};

// Stands in for both media dialogs: the factory below returns it as the import dialog too, which
// works because the export dialog's pointer converts to the import dialog's. What it is told and
// what it sees goes into the shared script, since the dialog itself is gone when the runner
// returns.
class ScriptedMediaDialog : public CExportToMachineDialog
{
public:
    // Only a reference is kept, so the script must outlive the dialog. It also means a change made
    // to the script between two runs takes effect in the next one.
    explicit ScriptedMediaDialog(EntryScript& script) : m_script(script) {}
    CIptEptCommonFun& Context() override { return m_context; }
    void SetModel(const QString& model) override { m_script.presetModels.push_back(model); }
    void SetComment(const QString& comment) override { m_script.presetComment = comment; }
    void SetEndCode(WORD code) override { m_script.presetEndCode = code; }
    QString GetMediaFolder() const override { return m_script.mediaFolder; }
    QString GetFileName() const override { return m_script.fileName; }
    QString GetProgramNumber() const override { return m_script.programNumber; }
    int DoModal() override
    {
        ++m_script.runs;
        // Must be read inside the run: the runner puts the caller's module back before it returns,
        // so a test could not see this value afterwards.
        m_script.moduleInRun = AfxGetResourceHandle();
        // Taken before the parameters are loaded below, so it shows what the runner put into the
        // context and not what the script does to it.
        m_script.contextModels.push_back(m_context.m_param.m_strModel);
        if (m_script.throws)
            throw std::runtime_error("scripted dialog failure");
        // The returned folder is dropped; the call is made for its effect on the context, ahead of
        // loading and converting.
        m_context.GetTempFolder();
        if (!m_script.prmPath.isEmpty())
            m_context.LoadModelParameters(m_script.prmPath);
        // Comes after the loading, so a scripted type code wins over the one in the parameter
        // file; -1 keeps the loaded one.
        if (m_script.typeCode >= 0)
            m_context.m_head.typeCode = m_script.typeCode;
        // The runner reads this flag and the head name after DoModal returns, to decide whether to
        // show the dialog again and with which model.
        m_context.m_bRetry = m_script.retry;
        m_context.m_strHeadName = m_script.headName;
        // The result text is built only for OK, as "Program : 05" in an English call. The word
        // comes from the active resource module, so it follows the language of the call.
        if (m_script.answer == IDOK)
            m_context.m_param.m_strResult =
                LoadImportExportString(kStrProgram) + " : " + m_script.programNumber;
        return m_script.answer;
    }

private:
    EntryScript& m_script;
    CIptEptCommonFun m_context;
};

// The counterpart for modes 3 and 4. It records the run and the module but loads nothing into its
// context, so a run has no effect beyond its answer.
class ScriptedRomDialog : public CRomDialog
{
public:
    explicit ScriptedRomDialog(EntryScript& script) : m_script(script) {}
    CIptEptCommonFun& Context() override { return m_context; }
    void SetModel(const QString& model) override { m_script.presetModels.push_back(model); }
    int DoModal() override
    {
        ++m_script.runs;
        m_script.moduleInRun = AfxGetResourceHandle();
        // As in the media dialog, thrown after the recording, so the count is 1 even for a run
        // that fails.
        if (m_script.throws)
            throw std::runtime_error("scripted dialog failure");
        return m_script.answer;
    }

private:
    EntryScript& m_script;
    CIptEptCommonFun m_context;
};

// Each Make call gives a new dialog with a fresh context, while the one script is shared. Counts
// and presets therefore add up over the dialogs of a single command, which is how a repeated
// dialog becomes visible.
class ScriptedEntryDialogs : public CEntryDialogFactory
{
public:
    // Tests assign a whole new EntryScript here between calls. The object stays in place, so
    // references to it stay valid.
    EntryScript script;
    std::unique_ptr<CImportFromMachineDialog> MakeImportFromMachine() override
    {
        return std::make_unique<ScriptedMediaDialog>(script);
    }
    std::unique_ptr<CExportToMachineDialog> MakeExportToMachine() override
    {
        return std::make_unique<ScriptedMediaDialog>(script);
    }
    std::unique_ptr<CRomDialog> MakeReadFromRom() override
    {
        return std::make_unique<ScriptedRomDialog>(script);
    }
    std::unique_ptr<CRomDialog> MakeWriteToRom() override
    {
        return std::make_unique<ScriptedRomDialog>(script);
    }
};

// Fills the record with recognisable values, such as "old title" and a start point of (7, -3), so
// that a field overwritten by a call shows up in SameRecord.
stImportExportParam EntryRecord(WORD mode)
{
    stImportExportParam p;
    p.m_strModel = "CARD31MODEL";
    p.m_strComment = "design text";
    p.m_strResult = "old title";
    p.m_dScale = 0.1;
    p.m_dMaxStitch = 12.7;
    p.m_dMinStitch = 0.1;
    p.m_hoop.m_Left = -1100;
    p.m_hoop.m_Top = -500;
    p.m_hoop.m_Right = 1100;
    p.m_hoop.m_Bottom = 500;
    p.m_rcExtent = CRect(-100, -100, 100, 100);
    p.m_ptStart = CPoint(7, -3);
    p.m_nStitchCount = 4;
    p.m_wEndCode = 113;
    p.m_wMode = mode;
    return p;
}

// Field by field, with the hoop compared by its rectangle and its home point. The doubles are
// compared exactly, which suits records that are copies of each other: an untouched field has the
// same bits.
bool SameRecord(const stImportExportParam& a, const stImportExportParam& b)
{
    return a.m_strModel == b.m_strModel && a.m_strResult == b.m_strResult && a.m_dScale == b.m_dScale &&
           a.m_rcExtent == b.m_rcExtent && a.m_hoop.GetRect() == b.m_hoop.GetRect() &&
           a.m_hoop.m_HomeX == b.m_hoop.m_HomeX && a.m_hoop.m_HomeY == b.m_hoop.m_HomeY &&
           a.m_ptStart == b.m_ptStart && a.m_strComment == b.m_strComment && a.m_wEndCode == b.m_wEndCode &&
           a.m_dMaxStitch == b.m_dMaxStitch && a.m_dMinStitch == b.m_dMinStitch &&
           a.m_wFloppyPort == b.m_wFloppyPort && a.m_strMedia == b.m_strMedia &&
           a.m_nStitchCount == b.m_nStitchCount && a.m_wMode == b.m_wMode;
}

using VariantEntry = int (*)(stImportExportParam*, CStitchDataArray*);
// Ties an exported function to the language number ImportExportMain takes, so the tests can go
// through either door with the same table.
struct VariantCase
{
    const char* name;
    VariantEntry entry;
    int language;
};
const VariantCase kVariants[] = {
    {"ENU", ImportExportMainENU, kLanguageEnglish},  {"CHS", ImportExportMainCHS, kLanguageChinese},
    {"JPN", ImportExportMainJPN, kLanguageJapanese}, {"FRA", ImportExportMainFRA, kLanguageFrench},
    {"ESP", ImportExportMainESP, kLanguageSpanish},
};

// French on purpose overlaps with one variant's language, but the module is kModuleEditor; after a
// French call the comparison therefore still depends on the caller's module being put back.
const ResourceModule kCallerModule{QString::fromLatin1(kModuleEditor), kLanguageFrench};

// Members are built in this order and destroyed in reverse: the sandbox is there before anything
// else and goes last, and the caller's module is active before a test body starts.
class ImportExportEntryTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    CResourceModuleScope caller{kCallerModule};
    // Collects the message boxes shown during a test, so a test can check both their texts and
    // that none appeared.
    CMessageBoxRecorder boxes;
    ScriptedEntryDialogs dialogs;
    CStitchDataArray records;

    // A model description compiled with qv_prmc into the program folder's "Machine".
    void CompileEntryModel(const QString& model, const char* description)
    {
        const QString machines = sandbox.Root() + "program/Machine/";
        // A failed ASSERT in a helper leaves only the helper. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that the test stops as well.
        ASSERT_TRUE(QDir().mkpath(machines));
        const QString text = sandbox.Root() + model + ".txt";
        {
            // The inner block closes the file, and so flushes it, before the compiler process is
            // started on it.
            QFile f(text);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(description);
        }
        QProcess prmc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A leak report at exit would change the exit code in an address sanitizer build, and the
        // code is required to be 0 below. This replaces any ASAN_OPTIONS value inherited from the
        // environment.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        prmc.setProcessEnvironment(env);
        prmc.start(QV_PRMC_PROGRAM, {text, machines + model + ".PRM"});
        // The limit is in milliseconds, ten minutes in all. A program that could not be started
        // also ends up here, because waitForFinished then gives false.
        ASSERT_TRUE(prmc.waitForFinished(600000));
        ASSERT_EQ(prmc.exitCode(), 0);
    }
};

} // namespace

TEST_F(ImportExportEntryTest, EveryVariantLeavesOtherModesAloneAndCancelsWithoutDialogs)
{
    // Mode 2 shows the variant's dialog, which the user cancels. Modes 0 and 5 do
    // nothing and give 1; 3 and 4 give 1 after their ROM dialog, which is closed here.
    QTimer closer;
    // The ROM dialogs run their own event loop inside the call, so the test cannot act until they
    // return. The repeating timer fires within that loop and closes whichever dialog is up.
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
        // A tick with no modal widget is harmless: qobject_cast of a null pointer gives null.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start();
    for (const VariantCase& v : kVariants) {
        SCOPED_TRACE(v.name);
        for (WORD mode : {0, 5, 3, 4}) {
            stImportExportParam param = EntryRecord(mode);
            const stImportExportParam before = param;
            EXPECT_EQ(v.entry(&param, &records), 1) << mode;
            EXPECT_TRUE(SameRecord(param, before)) << mode;
            EXPECT_EQ(AfxGetResourceHandle(), kCallerModule);
        }
        stImportExportParam param = EntryRecord(2);
        // Queued before the call and delivered once the dialog's event loop runs. The repeating
        // closer may get there first; this shot then finds no dialog and does nothing.
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        // A cancelled media mode gives 0, unlike the cancelled ROM modes above, which give 1.
        EXPECT_EQ(v.entry(&param, &records), 0);
        // The comment is taken out of the record before the dialog is answered, so cancelling does
        // not bring it back.
        EXPECT_TRUE(param.m_strComment.isEmpty());
        EXPECT_EQ(AfxGetResourceHandle(), kCallerModule);
        EXPECT_TRUE(records.empty());
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ImportExportEntryTest, EachVariantCarriesItsOwnTexts)
{
    for (const VariantCase& v : kVariants) {
        // Mode 0 shows no dialog, but the call is needed: it registers the variant's texts, which
        // the lookups below depend on.
        stImportExportParam param = EntryRecord(0);
        v.entry(&param, &records);
    }
    const QString module = QString::fromLatin1(kModuleMachineImportExport);
    // Names the module and language explicitly, because the active module here is the caller's and
    // not the library's.
    const auto text = [&](int language, UINT id) { return LoadString(ResourceModule{module, language}, id); };
    EXPECT_EQ(text(kLanguageEnglish, kStrOutputtedToProgram), "Outputted a data to program number: ");
    EXPECT_EQ(text(kLanguageEnglish, kStrProgram), "Program");
    EXPECT_EQ(text(kLanguageChinese, kStrProgram), QString::fromUtf8("程序"));
    EXPECT_EQ(text(kLanguageJapanese, kStrProgram), QString::fromUtf8("プログラム"));
    EXPECT_EQ(text(kLanguageFrench, kStrProgram), "Programme");
    EXPECT_EQ(text(kLanguageSpanish, kStrProgram), "Programa");
    // Every variant translates every text of its table.
    for (UINT id : {kStrOutputtedToProgram, kStrFileOpenError, kStrCannotUseXG855, kStrNoSewingData,
                    kStrMaximumPitchOver, kStrStitchOver, kStrExceedsFrameArea, kStrBelowMinimumStitch,
                    kStrXG855TransferTitle, kStrXG855Transferring, kStrXG855Stopping, kStrRomWrongImageSize,
                    kStrRomImageIsLink})
        for (int language : {kLanguageChinese, kLanguageJapanese, kLanguageFrench, kLanguageSpanish}) {
            // An empty text would also differ from the English one, so the next check alone would
            // let it through.
            EXPECT_FALSE(text(language, id).isEmpty());
            EXPECT_NE(text(language, id), text(kLanguageEnglish, id)) << id << " " << language;
        }
}

TEST_F(ImportExportEntryTest, TheLibraryIsTheResourceModuleDuringTheCallAndTheCallersAfterIt)
{
    const ScopedEntryDialogFactory scripted(dialogs);
    for (const VariantCase& v : kVariants)
        for (WORD mode : {1, 2, 3, 4})
            for (bool throws : {false, true}) {
                SCOPED_TRACE(testing::Message() << v.name << " mode " << mode << " throws " << throws);
                // A fresh script for every call makes the run count start at 0; otherwise the
                // expected 1 would hold for the first call alone.
                dialogs.script = EntryScript{};
                dialogs.script.throws = throws;
                stImportExportParam param = EntryRecord(mode);
                const int result = ImportExportMain(v.language, &param, &records);
                // Holds for the throwing runs too: an exception ends the command and does not
                // bring the dialog back.
                EXPECT_EQ(dialogs.script.runs, 1);
                EXPECT_EQ(dialogs.script.moduleInRun,
                          (ResourceModule{QString::fromLatin1(kModuleMachineImportExport), v.language}));
                // Checked after normal and throwing runs alike, since the module has to be put
                // back on both ways out.
                EXPECT_EQ(AfxGetResourceHandle(), kCallerModule);
                // The result does not depend on the exception: a media mode gives 0 whether its
                // dialog was cancelled or threw, and a ROM mode gives 1 in both cases. Nothing is
                // thrown out to the caller.
                EXPECT_EQ(result, mode >= 3 ? 1 : 0);
            }
}

TEST_F(ImportExportEntryTest, CancelledMediaModesLeaveTheRecordButModeTwoEmptiesTheComment)
{
    const ScopedEntryDialogFactory scripted(dialogs);
    for (int answer : {IDCANCEL, IDOK}) {
        // OK with nothing chosen counts as cancelled.
        dialogs.script = EntryScript{};
        dialogs.script.answer = answer;
        // Without a file name the IDOK round must end just like the IDCANCEL round; this is what
        // makes the two answers equivalent.
        dialogs.script.fileName.clear();
        stImportExportParam param = EntryRecord(1);
        const stImportExportParam before = param;
        EXPECT_EQ(ImportExportMain(kLanguageEnglish, &param, &records), 0);
        EXPECT_TRUE(SameRecord(param, before));

        // Starts from a full record again, so the comment is there to be taken by mode 2.
        param = EntryRecord(2);
        EXPECT_EQ(ImportExportMain(kLanguageEnglish, &param, &records), 0);
        EXPECT_TRUE(param.m_strComment.isEmpty());
        // Put back the two fields that are meant to differ, the emptied comment and the mode, so
        // that one comparison covers the rest of the record.
        param.m_strComment = before.m_strComment;
        param.m_wMode = 1;
        EXPECT_TRUE(SameRecord(param, before));
        // The export dialog was preset with the model, the design text and the end code.
        EXPECT_EQ(dialogs.script.presetComment, "design text");
        EXPECT_EQ(dialogs.script.presetEndCode, 113);
        // The script has seen two SetModel calls by now, one from each mode; the last is the
        // export's.
        EXPECT_EQ(dialogs.script.presetModels.back(), "CARD31MODEL");
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ImportExportEntryTest, ACancelledZigzagPreviewShowsTheImportDialogAgainWithTheHeadNameChosen)
{
    const ScopedEntryDialogFactory scripted(dialogs);
    dialogs.script.answer = IDOK;
    // The type code that leads to the zigzag route, whose confirmation can be cancelled. Together
    // with the retry flag it brings the dialog back.
    dialogs.script.typeCode = 120;
    dialogs.script.retry = true;
    // Becomes the model of the following runs, so the lists checked below read "CARD31MODEL", then
    // "V301N" twice.
    dialogs.script.headName = "V301N";
    // Each run answers OK and cancels the preview: the import fails and the dialog comes
    // back; the script's third run cancels.
    struct Cancelling : ScriptedEntryDialogs
    {
        std::unique_ptr<CImportFromMachineDialog> MakeImportFromMachine() override
        {
            // Runs are counted in DoModal, after the dialog is made. The first two calls see 0 and
            // 1 and leave IDOK; the third sees 2 and turns the answer to IDCANCEL, which ends the
            // loop.
            if (script.runs == 2)
                script.answer = IDCANCEL;
            return ScriptedEntryDialogs::MakeImportFromMachine();
        }
    } cancelling;
    // A copy: this factory has a script of its own, and the counts to check are in it, not in
    // dialogs.
    cancelling.script = dialogs.script;
    // Takes over from the outer factory until the end of the test. It is declared after the object
    // it refers to, so it is removed before that object is destroyed.
    const ScopedEntryDialogFactory inner(cancelling);
    // The zigzag route's confirmation is cancelled.
    struct CancelConfirmation : CConversionDialogRunner
    {
        int Run(CConversionDialog& dialog) override
        {
            // The dialog is initialised as for a real showing, then answered without a window or
            // any user input.
            dialog.OnInitDialog();
            return IDCANCEL;
        }
    } cancelConfirmation;
    const ScopedConversionDialogRunner confirmations(cancelConfirmation);
    stImportExportParam param = EntryRecord(1);
    const stImportExportParam before = param;
    EXPECT_EQ(ImportExportMain(kLanguageEnglish, &param, &records), 0);
    EXPECT_EQ(cancelling.script.runs, 3);
    EXPECT_EQ(cancelling.script.presetModels, (std::vector<QString>{"CARD31MODEL", "V301N", "V301N"}));
    // Each repeat has a new dialog and context, so the chosen head name must have been carried
    // over by the runner into both the preset and the context.
    EXPECT_EQ(cancelling.script.contextModels, (std::vector<QString>{"CARD31MODEL", "V301N", "V301N"}));
    EXPECT_TRUE(SameRecord(param, before));

    // Another type code: a failed import ends the command at once.
    cancelling.script = EntryScript{};
    cancelling.script.answer = IDOK;
    // The sum is 31, the type_code of the card description used in the export test.
    cancelling.script.typeCode = 11 + 20; // a card model: no such program file
    // Set here as well, so the single run shows that the flag alone does not bring the dialog
    // back; the type code matters too.
    cancelling.script.retry = true;
    // This folder is never created, so reading the program has to fail.
    cancelling.script.mediaFolder = sandbox.Root() + "nowhere/";
    EXPECT_EQ(ImportExportMain(kLanguageEnglish, &param, &records), 0);
    EXPECT_EQ(cancelling.script.runs, 1);
    EXPECT_TRUE(SameRecord(param, before));
}

TEST_F(ImportExportEntryTest, ExportThenImportThroughACardCopiesResultsBack)
{
    // Points the program folder into the sandbox, where CompileEntryModel puts its "Machine"
    // files; it lasts for the whole test.
    const platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    const QString machines = sandbox.Root() + "program/Machine/";
    ASSERT_TRUE(QDir().mkpath(sandbox.Root() + "card"));
    ASSERT_NO_FATAL_FAILURE(CompileEntryModel(
        "CARD31MODEL",
        "head_name = CARD31\ntype_code = 31\nprogram_count = 99\nfirst_program_number = 1\n"
        "table_base_flag = 0\nmax_stitch_count = 500\nmax_program_size = 32000\nscale_x = 0.1\n"
        "scale_y = 0.1\nmax_stitch_length = 12.7\nmin_stitch_length = 0.1\nhead_value_44 = 1.0\n"
        "home = 0 0\narea = -1100 -500 1100 500\nmedia_code = 1\ncf_text = CF\n"));

    const ScopedEntryDialogFactory scripted(dialogs);
    dialogs.script.answer = IDOK;
    dialogs.script.prmPath = machines + "CARD31MODEL.PRM";
    dialogs.script.headName = "CARD31";
    dialogs.script.mediaFolder = sandbox.Root() + "card/";
    const CStitchDataArray design = {{16, 0, 100, -50}, {32, 0, 30, 30}, {32, 0, -40, 20}, {4, 0, 0, 0}};
    // The call gets a copy, so that any change it made to the stitches would show against the
    // design.
    CStitchDataArray sent = design;
    stImportExportParam param = EntryRecord(2);
    param.m_nStitchCount = 2;
    // ASSERT rather than EXPECT, since the import below needs the file written here.
    ASSERT_EQ(ImportExportMain(kLanguageEnglish, &param, &sent), 1);
    EXPECT_EQ(sent, design);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The two spaces are expected: the text itself ends in ": " and one more space stands before
    // the number.
    EXPECT_EQ(boxes.Boxes()[0].text, "Outputted a data to program number:  05");
    EXPECT_EQ(boxes.Boxes()[0].type, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(param.m_strResult, "Program : 05");
    // The record came in with "CARD31MODEL"; after a successful export it holds the head name.
    EXPECT_EQ(param.m_strModel, "CARD31");
    EXPECT_TRUE(param.m_strComment.isEmpty());
    EXPECT_TRUE(QFile::exists(sandbox.Root() + "card/VRT005.sew"));

    // A new record with the old title and model again, so the checks after the import cannot pass
    // on values left by the export.
    param = EntryRecord(1);
    ASSERT_EQ(ImportExportMain(kLanguageEnglish, &param, &records), 1);
    EXPECT_EQ(records, design);
    // The head name inside the chosen model's parameter file, not the model name.
    EXPECT_EQ(param.m_strModel, "CARD31");
    EXPECT_EQ(param.m_strResult, "Program : 05");
    EXPECT_EQ(param.m_strComment, "design text");
    // Still the export's box: a successful import shows none.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// Differs from the card description in type_code 11 and media_code 2, and in having a
// floppy_table, the 63 values from 65 to 127, in place of program_count and cf_text.
constexpr const char* kEntryFloppyModel =
    "head_name = FLOPPY11\ntype_code = 11\nfirst_program_number = 1\ntable_base_flag = 0\n"
    "max_stitch_count = 500\nmax_program_size = 32000\nscale_x = 0.1\nscale_y = 0.1\n"
    "max_stitch_length = 12.7\nmin_stitch_length = 0.1\nhead_value_44 = 1.0\nhome = 0 0\n"
    "area = -1100 -500 1100 500\nmedia_code = 2\n"
    "floppy_table = 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80 81 82 83 84 85 86 87 88 89 90 91 92 "
    "93 94 95 96 97 98 99 100 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115 116 117 118 "
    "119 120 121 122 123 124 125 126 127\n"
    "floppy_values = 32 0 80 2 9 2 1\n";

TEST_F(ImportExportEntryTest, AFloppyTransferWaitsBehindAWindowWhoseCancelChangesNothing)
{
    // The unit keeps its answer to the drive command for 2 s (1 s between its three
    // parts). Meanwhile the transfer window shows with Cancel and the program's other
    // windows keep painting; Cancel ends the transfer at once. Neither reading nor
    // writing gives anything back or shows a box, and the unit is taken out of
    // transfer mode.
    const ScopedXG855Timeouts slow({.readTotal = 5000, .readInterval = 100, .writeTotal = 1000}, 5);
    const platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    ASSERT_NO_FATAL_FAILURE(CompileEntryModel("FLOPPY11MODEL", kEntryFloppyModel));
    const ScopedEntryDialogFactory scripted(dialogs);
    dialogs.script.answer = IDOK;
    dialogs.script.prmPath = sandbox.Root() + "program/Machine/FLOPPY11MODEL.PRM";
    dialogs.script.headName = "FLOPPY11";
    dialogs.script.programNumber = "03";
    for (const WORD mode : {WORD(1), WORD(2)}) {
        SCOPED_TRACE(mode);
        // A new unit for each mode, so the frames counted at the end belong to this transfer
        // alone.
        ScriptedXg855Unit unit({"--fault", "stall=1.0:3,17"}, QV_XG855_UNIT_SCRIPT);
        ASSERT_TRUE(unit.Ready());
        // Maps port 3 to the unit's device. It is written again on each pass because the setting
        // has to name the unit just started; m_wFloppyPort below selects the same port.
        ASSERT_TRUE(WriteProfileString("Serial Ports", "COM3", unit.HostDevice()));
        stImportExportParam param = EntryRecord(mode);
        param.m_wFloppyPort = 3;
        param.m_nStitchCount = 2;
        // Copied after the port and count are set, so those two do not count as changes.
        stImportExportParam expected = param;
        if (mode == 2)
            expected.m_strComment.clear(); // writing takes the design text first, whatever follows
        const CStitchDataArray given =
            mode == 2 ? CStitchDataArray{{16, 0, 100, -50}, {32, 0, 30, 30}, {4, 0, 0, 0}}
                      : CStitchDataArray{};
        CStitchDataArray design = given;
        // Must exist before the call, which does not return until the transfer has ended; the
        // watcher observes the window and presses Cancel in the meantime.
        XG855WindowWatcher watcher(300);
        EXPECT_EQ(ImportExportMain(kLanguageEnglish, &param, &design), 0);
        EXPECT_EQ(watcher.shown, 1);
        EXPECT_EQ(watcher.title, "XG855 Floppy-Disk Unit");
        EXPECT_EQ(watcher.text, "Communicating with the XG855 unit. Please wait.");
        EXPECT_TRUE(watcher.cancelEnabled);
        EXPECT_TRUE(watcher.cancelFits);
        EXPECT_TRUE(watcher.textFits);
        EXPECT_GE(watcher.probePaintsWhileShown, XG855WindowWatcher::kPaintsBeforeCancel);
        // Stops here if Cancel was not pressed, since the stopping text and the elapsed time below
        // have no meaning without it.
        ASSERT_EQ(watcher.cancelled, 1);
        EXPECT_EQ(watcher.stoppingText, "Stopping the transfer. Please wait.");
        EXPECT_FALSE(watcher.cancelEnabledAfterPress);
        // Ended at once, not when the unit answered.
        EXPECT_LT(watcher.sinceCancel.elapsed(), 1000);
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(design, given);
        EXPECT_TRUE(SameRecord(param, expected));
        // Waits for the condition rather than reading at once, as the unit may still be recording
        // the last frames when the call has returned. Exactly two 1,17 commands must be there, and
        // no 3,18.
        const auto frames =
            unit.FramesWhen([](const auto& f) { return ScriptedXg855Unit::Commands(f, 1, 17).size() >= 2; });
        EXPECT_EQ(ScriptedXg855Unit::Commands(frames, 1, 17).size(), 2u);
        EXPECT_TRUE(ScriptedXg855Unit::Commands(frames, 3, 18).empty());
    }
}

TEST_F(ImportExportEntryTest, ACancelledFloppyReadLeavesNoProgramFileAndKeepsAnOlderOne)
{
    // Reading program 03 through the entry, cancelled in the transfer window while the
    // unit holds back its answer: the work folder gains no program file "03.vrt" (nor
    // anything else), and one that was there before stays byte for byte.
    const ScopedXG855Timeouts slow({.readTotal = 5000, .readInterval = 100, .writeTotal = 1000}, 5);
    const platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    ASSERT_NO_FATAL_FAILURE(CompileEntryModel("FLOPPY11MODEL", kEntryFloppyModel));
    const ScopedEntryDialogFactory scripted(dialogs);
    dialogs.script.answer = IDOK;
    dialogs.script.prmPath = sandbox.Root() + "program/Machine/FLOPPY11MODEL.PRM";
    dialogs.script.headName = "FLOPPY11";
    dialogs.script.programNumber = "03";
    const QString work = sandbox.UserData();
    const QString programFile = work + "03.vrt";
    const QByteArray older("the older program of number 03");
    // Hidden and system entries are listed too, so a temporary file left behind would be noticed.
    // Sorting by name makes two listings comparable.
    const auto workEntries = [&] {
        return QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name);
    };
    for (const bool olderFile : {false, true}) {
        SCOPED_TRACE(olderFile ? "older file" : "no file");
        ScriptedXg855Unit unit({"--fault", "stall=1.0:3,17"}, QV_XG855_UNIT_SCRIPT);
        ASSERT_TRUE(unit.Ready());
        ASSERT_TRUE(WriteProfileString("Serial Ports", "COM3", unit.HostDevice()));
        ASSERT_TRUE(QDir().mkpath(work));
        // Each pass starts without the program file, whatever an earlier one left; the second pass
        // then writes its own.
        QFile::remove(programFile);
        if (olderFile) {
            QFile f(programFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(older), older.size());
        }
        // Taken after the older file is written, so that file belongs to both listings and only
        // additions or removals show.
        const QStringList before = workEntries();
        stImportExportParam param = EntryRecord(1);
        param.m_wFloppyPort = 3;
        CStitchDataArray design;
        XG855WindowWatcher watcher(300);
        EXPECT_EQ(ImportExportMain(kLanguageEnglish, &param, &design), 0);
        ASSERT_EQ(watcher.cancelled, 1);
        EXPECT_TRUE(design.empty());
        EXPECT_TRUE(boxes.Boxes().empty());
        // Compares names only; whether the older file kept its contents is checked separately
        // below.
        EXPECT_EQ(workEntries(), before);
        // Constructing a QFile creates nothing on disk, so the existence check below is not
        // disturbed.
        QFile f(programFile);
        if (olderFile) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), older);
        } else {
            EXPECT_FALSE(f.exists());
        }
    }
}

TEST_F(ImportExportEntryTest, TheTransferWindowSpeaksTheLanguageOfTheCall)
{
    for (const VariantCase& v : kVariants) {
        stImportExportParam param = EntryRecord(0); // registers the variant's texts
        v.entry(&param, &records);
    }
    const ScopedXG855Timeouts slow({.readTotal = 5000, .readInterval = 100, .writeTotal = 1000}, 5);
    CXG855TransferWindow window;
    // Makes this window the one that sessions wait behind. Here the session is run directly,
    // without the entry or any dialog factory.
    const ScopedXG855Waiter waiter(window);
    const QString module = QString::fromLatin1(kModuleMachineImportExport);
    for (const VariantCase& v : kVariants) {
        SCOPED_TRACE(v.name);
        const ResourceModule language{module, v.language};
        // Makes the library's module in this language active, as a call of the variant would. It
        // ends with each pass, so the next language starts from the caller's module again.
        const CResourceModuleScope scope(language);
        // The drive command's answer waits 1 s; Cancel ends the session.
        ScriptedXg855Unit unit({"--fault", "stall=0.5:3,17"}, QV_XG855_UNIT_SCRIPT);
        ASSERT_TRUE(unit.Ready());
        ASSERT_TRUE(WriteProfileString("Serial Ports", "COM3", unit.HostDevice()));
        XG855WindowWatcher watcher(200);
        stFloppyParam floppy{};
        // One deletion is enough of a session to bring up the window. The first 3 is the port,
        // matching the "COM3" setting above.
        const XG855Session session =
            XG855RunSession(3, [&](CXG855Link& link) { return link.DeleteFile(3, floppy); });
        EXPECT_EQ(session.end, XG855SessionEnd::Cancelled);
        EXPECT_EQ(watcher.title, LoadString(language, kStrXG855TransferTitle));
        EXPECT_EQ(watcher.text, LoadString(language, kStrXG855Transferring));
        EXPECT_EQ(watcher.cancelText, LoadString(language, kStrCancelButton));
        EXPECT_EQ(watcher.stoppingText, LoadString(language, kStrXG855Stopping));
        // Checked for every language because the label and text lengths change with the
        // translation.
        EXPECT_TRUE(watcher.cancelFits);
        EXPECT_TRUE(watcher.textFits);
    }
}

TEST_F(ImportExportEntryTest, AFloppyTransferThatFailsAfterItsMessageStillCountsAsWritten)
{
    // The unit's disk is write-protected: the conversion shows the unit's text and goes
    // on; the runner copies back and shows no "Outputted" box.
    ScriptedXg855Unit unit({"--status", "7"}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM3", unit.HostDevice()));
    // Short limits will do here, since this unit answers with a status and holds nothing back.
    const ScopedXG855Timeouts fast({.readTotal = 700, .readInterval = 100, .writeTotal = 1000}, 5);
    const platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    ASSERT_NO_FATAL_FAILURE(CompileEntryModel("FLOPPY11MODEL", kEntryFloppyModel));
    const ScopedEntryDialogFactory scripted(dialogs);
    dialogs.script.answer = IDOK;
    dialogs.script.prmPath = sandbox.Root() + "program/Machine/FLOPPY11MODEL.PRM";
    dialogs.script.headName = "FLOPPY11";
    dialogs.script.programNumber = "03";
    stImportExportParam param = EntryRecord(2);
    param.m_wFloppyPort = 3;
    param.m_nStitchCount = 2;
    CStitchDataArray design = {{16, 0, 100, -50}, {32, 0, 30, 30}, {32, 0, -40, 20}, {4, 0, 0, 0}};
    // The result is 1 although the disk refused the data: the conversion has already told the user
    // and does not report a failure to the runner.
    EXPECT_EQ(ImportExportMain(kLanguageEnglish, &param, &design), 1);
    // Exactly one box, so the unit's message is not followed by a success message.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Disk of XG855 is write-protected.");
    // The record is updated just as after a successful write, with both head name and result text.
    EXPECT_EQ(param.m_strModel, "FLOPPY11");
    EXPECT_EQ(param.m_strResult, "Program : 03");
}

TEST_F(ImportExportEntryTest, ModesOneAndTwoShowTheLibrarysMediaDialogs)
{
    // The library's own factory: each mode shows its dialog, here cancelled by the user.
    for (const auto& [mode, id, caption] : {std::tuple{WORD(1), "154", "Read From Machine Media"},
                                            std::tuple{WORD(2), "155", "Write To Machine Media"}}) {
        stImportExportParam param = EntryRecord(mode);
        QString shown;
        QString title;
        // Capturing the locals by reference is sound because the shot is delivered inside the call
        // below, while they are all still alive.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            // Inside a lambda a failed ASSERT leaves only the lambda, but that is enough to keep
            // the null pointer from being used.
            ASSERT_NE(dialog, nullptr);
            shown = dialog->objectName();
            title = dialog->windowTitle();
            static_cast<QDialog*>(dialog)->reject();
        });
        // The English export is called with a French caller module active, so the English captions
        // also show that the dialogs take the language of the call.
        EXPECT_EQ(ImportExportMainENU(&param, &records), 0);
        EXPECT_EQ(shown, id);
        EXPECT_EQ(title, caption);
        EXPECT_TRUE(records.empty());
    }
}
