/*
 * Tests how a design document opens and saves files: which reader or writer the extension picks,
 * what the user is told, and which document state changes with the outcome. Fixture tests replace
 * the readers and writers with recorders that log each call and answer a chosen status, so
 * document logic is checked without real formats; the two tests at the end run the editor's own
 * ones. Message boxes are caught by a recorder in scope, and a save dialog is answered by a timer
 * queued before the command that opens it. The application services are a global pointer to a
 * local object, so it is set before a document is used and cleared at the end.
 */
#include "document/DocumentFiles.h"

#include "DocumentTestSupport.h"
#include "document/FileDialogKeepExt.h"
#include "document/QV518KDoc.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <new>
#include <stdexcept>
#include <sys/stat.h>

namespace {
// Creates the file or replaces its content; the bytes are on disk on return because the QFile
// closes at the end of the scope. The function returns void because ASSERT_TRUE needs that, and a
// failure leaves this helper but not the calling test.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Keeps the order in which the boxes were shown, so comparing the list checks texts, count and
// sequence at once.
QStringList BoxTexts(const CMessageBoxRecorder& boxes)
{
    QStringList texts;
    for (const auto& box : boxes.Boxes())
        texts << box.text;
    return texts;
}

// Readers and writers that record their calls and answer a set status; the editor's
// own come back at the end of each test.
class DocumentFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetAppServices(&m_app);
        for (DesignFileFormat format :
             {DesignFileFormat::Emb, DesignFileFormat::Dxf, DesignFileFormat::Dst, DesignFileFormat::If2}) {
            // The format is captured by value because the loop variable is gone when the reader
            // runs. The captured fixture pointer is the reason these functions must be replaced
            // before the fixture dies.
            SetDesignReader(format, [this, format](CQV518KDoc&, const QString& path) {
                // Logs the format's number and the bare file name, for instance "read 2 a.dst";
                // the folder is left out because the temporary one differs on each run.
                m_calls << QStringLiteral("read %1 %2").arg(int(format)).arg(QFileInfo(path).fileName());
                return m_status;
            });
            SetDesignWriter(format, [this, format](CQV518KDoc&, const QString& path) {
                m_calls << QStringLiteral("write %1 %2").arg(int(format)).arg(QFileInfo(path).fileName());
                // A negative status stands for a failed write, so no file is left behind then;
                // zero or a warning status leaves one.
                if (m_status >= 0)
                    WriteFile(path, "design");
                return m_status;
            });
        }
    }
    // Runs while the members still exist, so neither the recorders nor the services pointer
    // outlive the fixture they refer to.
    void TearDown() override
    {
        SetDefaultDesignFileFunctions();
        SetAppServices(nullptr);
    }

    QString Path(const char* name) const { return m_dir.path() + "/" + name; }

    // A changed design with an undo history of two snapshots.
    void MakeChanged(CQV518KDoc& doc)
    {
        doc.PushUndoStock();
        doc.PushUndoStock();
        doc.SetModifiedFlag(true);
    }

    // Answers the save dialog that the next command shows: types name and confirms,
    // or cancels when name is empty.
    void AnswerSaveDialog(const QString& name, int type = 1)
    {
        QTimer::singleShot(0, [this, name, type] {
            // With some other modal window, or none, the callback records and answers nothing, so
            // the two recorded strings keep their old values.
            auto* dialog = dynamic_cast<CFileDlgEx*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Folder and name are read before anything is typed, so they are what the command
            // itself proposed.
            m_dialogFolder = dialog->directory().absolutePath();
            m_dialogName = dialog->GetFileNameText();
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->SetFilterIndex(type);
            dialog->SetFileNameText(name);
            dialog->accept();
        });
    }

    PlatformSandbox m_sandbox;
    QTemporaryDir m_dir;
    CAppServices m_app;
    // Grows through the whole test; tests that look at one command's calls clear it first.
    QStringList m_calls;
    // The answer of all recorders: 0 succeeds, the negative values used here are errors, and
    // positive ones such as 0x41 carry warnings. It stays set until changed, but each test starts
    // with a fresh fixture and so with 0.
    short m_status = 0;
    // What the last answered dialog showed at first. A test that answers several dialogs clears
    // the value it checks, or an earlier dialog could satisfy the check.
    QString m_dialogFolder;
    QString m_dialogName;
};
} // namespace

TEST_F(DocumentFilesTest, OpeningChoosesTheReaderByTheLastFourCharacters)
{
    struct Case
    {
        const char* name;
        const char* call;
    };
    const Case cases[] = {
        {"a.emb", "read 0 a.emb"}, {"a.EMA", "read 0 a.EMA"}, {"a.Dxf", "read 1 a.Dxf"},
        {"a.dst", "read 2 a.dst"}, {"a.DSB", "read 2 a.DSB"}, {"a.dsz", "read 2 a.dsz"},
        {"a.if2", "read 3 a.if2"},
    };
    for (const Case& c : cases) {
        // The content must not be empty: an empty ".emb" opens as a new design without reaching
        // the reader, and no call would be logged.
        WriteFile(Path(c.name), "x");
        CQV518KDoc doc;
        CMessageBoxRecorder boxes;
        m_calls.clear();
        EXPECT_TRUE(doc.OnOpenDocument(Path(c.name))) << c.name;
        EXPECT_EQ(m_calls, QStringList({c.call}));
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(doc.m_ResultName, "a");
    }
}

TEST_F(DocumentFilesTest, OpeningReportsWhatCannotBeRead)
{
    // One recorder spans all three blocks, so the list at the end checks the boxes in order: one
    // for the extension, one for the reader's error and three for files that cannot be opened.
    CMessageBoxRecorder boxes;
    {
        // No reader takes the extension.
        WriteFile(Path("a.txt"), "x");
        CQV518KDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Path("a.txt")));
        EXPECT_TRUE(m_calls.isEmpty());
    }
    {
        // A reader's error.
        m_status = -5;
        // Although empty, this file reaches the reader, since the shortcut for empty designs takes
        // the lower-case ".emb" and not ".EMB".
        WriteFile(Path("a.EMB"), "");
        CQV518KDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Path("a.EMB")));
        EXPECT_EQ(m_calls, QStringList({"read 0 a.EMB"}));
    }
    {
        // An ".emb" that cannot be opened, a folder and a FIFO among them, is reported
        // and never waited on.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.emb"));
        // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
        // a plain open would hang the test instead of failing it.
        ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe.emb")).constData(), 0600), 0);
        for (const char* name : {"missing.emb", "folder.emb", "pipe.emb"}) {
            CQV518KDoc doc;
            EXPECT_FALSE(doc.OnOpenDocument(Path(name))) << name;
        }
    }
    EXPECT_EQ(BoxTexts(boxes),
              QStringList({"This is an incorrect file.", "Failed to read the file.", "Cannot open the file. ",
                           "Cannot open the file. ", "Cannot open the file. "}));
    // Still the one call for "a.EMB": the three names above were turned down before the reader was
    // asked.
    EXPECT_EQ(m_calls.size(), 1);
}

// A file whose reading needs more memory than there is (here what an array whose size
// overflows throws: std::bad_array_new_length, a std::bad_alloc) is refused as the readers
// refuse a file too large for memory, not as an internal error.
TEST_F(DocumentFilesTest, AReadingOutOfMemoryIsToldAsTheReadersOutOfMemory)
{
    SetDesignReader(DesignFileFormat::Dst,
                    [](CQV518KDoc&, const QString&) -> short { throw std::bad_array_new_length(); });
    WriteFile(Path("a.dst"), "x");
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(Path("a.dst")));
    EXPECT_EQ(BoxTexts(boxes), QStringList({"Don't have enough memory."}));
}

// A design file is read under the wait cursor, and the ordinary cursor is back after the
// read, whether it succeeds, fails with a status or throws; the boxes that tell how it
// ended come after it, with the ordinary cursor.
TEST_F(DocumentFilesTest, TheReadRunsUnderTheWaitCursorAndItIsRestoredHoweverTheReadEnds)
{
    WriteFile(Path("a.dst"), "x");
    enum class End
    {
        Reads,
        Fails,
        OutOfMemory,
        Throws
    };
    for (const End end : {End::Reads, End::Fails, End::OutOfMemory, End::Throws}) {
        // Captured by reference, which holds because the reader runs inside this pass of the loop
        // and the next pass installs a new one with its own flag.
        bool waited = false;
        SetDesignReader(DesignFileFormat::Dst, [&waited, end](CQV518KDoc&, const QString&) -> short {
            waited = QApplication::overrideCursor() != nullptr &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            if (end == End::OutOfMemory)
                throw std::bad_alloc();
            if (end == End::Throws)
                throw std::runtime_error("a fault in the reader");
            return end == End::Reads ? 0 : -1;
        });
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        // An exception other than a lack of memory passes through OnOpenDocument to the caller,
        // while std::bad_alloc becomes a plain false. Both ways out have to restore the cursor.
        if (end == End::Throws)
            EXPECT_THROW(doc.OnOpenDocument(Path("a.dst")), std::runtime_error);
        else
            EXPECT_EQ(doc.OnOpenDocument(Path("a.dst")), end == End::Reads);
        // Without this check a read that set no cursor at all would pass too, since the next line
        // asks just for the absence of an override.
        EXPECT_TRUE(waited) << int(end);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << int(end);
    }
}

TEST_F(DocumentFilesTest, AnEmptyEmbOpensAsANewDesign)
{
    WriteFile(Path("a.emb"), "");
    CQV518KDoc doc;
    CMessageBoxRecorder boxes;
    EXPECT_TRUE(doc.OnOpenDocument(Path("a.emb")));
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(doc.HasOutlines());
}

TEST_F(DocumentFilesTest, WarningsAreShownAndACancelledLayerChoiceIsSilent)
{
    WriteFile(Path("a.emb"), "x");
    WriteFile(Path("a.dxf"), "x");
    CMessageBoxRecorder boxes;
    {
        // Two bits, 0x40 and 0x01, give two boxes, and the document still opens. The bits are read
        // per format: 0x3 for a DXF below leads to other texts.
        m_status = 0x41;
        CQV518KDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(Path("a.emb")));
        EXPECT_EQ(BoxTexts(boxes),
                  QStringList({"The character array is ignored. ", "The polyline data is ignored."}));
    }
    boxes.Clear();
    {
        m_status = 0x3;
        CQV518KDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(Path("a.dxf")));
        EXPECT_EQ(BoxTexts(boxes), QStringList({"Some of the small straight lines are ignored. ",
                                                "Some of the arcs are ignored."}));
    }
    boxes.Clear();
    {
        // Opening fails as with an error, but no box follows, since the user made that choice.
        m_status = kDxfLayerChoiceCancelled;
        CQV518KDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Path("a.dxf")));
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

TEST_F(DocumentFilesTest, AnAutosaveCopyIsNeverTheLastDocument)
{
    WriteFile(Path("x.ema"), "x");
    WriteFile(Path("y.dst"), "x");
    CQV518KDoc doc;
    // An ".ema" goes through the same reader as an ".emb" and opens normally; the difference lies
    // in the path that is remembered afterwards.
    EXPECT_TRUE(doc.OnOpenDocument(Path("x.ema")));
    EXPECT_EQ(m_app.m_LastDocumentPath, "");
    CQV518KDoc other;
    EXPECT_TRUE(other.OnOpenDocument(Path("y.dst")));
    EXPECT_EQ(m_app.m_LastDocumentPath, Path("y.dst"));
}

TEST_F(DocumentFilesTest, SavingAnEmbRestartsTheUndoHistory)
{
    CQV518KDoc doc;
    MakeChanged(doc);
    EXPECT_TRUE(doc.OnSaveDocument(Path("d.emb")));
    EXPECT_FALSE(doc.IsModified());
    // The two snapshots from MakeChanged shrink to one, with the index at 1, so the saved state is
    // the new start of the history.
    EXPECT_EQ(doc.HistorySize(), 1);
    EXPECT_EQ(doc.m_UndoIndex, 1);
    EXPECT_EQ(doc.m_ResultName, "d");
    EXPECT_EQ(m_app.m_EmbFolder, m_dir.path() + "/");
}

TEST_F(DocumentFilesTest, AFailedSaveIsReportedAndKeepsTheDesignChanged)
{
    CQV518KDoc doc;
    MakeChanged(doc);
    m_status = -7;
    CMessageBoxRecorder boxes;
    EXPECT_FALSE(doc.OnSaveDocument(Path("d.emb")));
    EXPECT_FALSE(doc.OnSaveDocument(Path("d.dxf")));
    // No writer is registered here for ".txt", yet the user gets the same text as for a writer's
    // error.
    EXPECT_FALSE(doc.OnSaveDocument(Path("d.txt")));
    EXPECT_EQ(BoxTexts(boxes), QStringList({"Failed to write the file.", "Failed to write the file.",
                                            "Failed to write the file."}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.HistorySize(), 2);
    EXPECT_EQ(m_app.m_EmbFolder, "");
    EXPECT_EQ(doc.m_ResultName, "");
}

TEST_F(DocumentFilesTest, SaveAsDxfKeepsTheDocumentsPathAndHistory)
{
    WriteFile(Path("p.emb"), "x");
    CQV518KDoc doc;
    // Gives the document a path without opening the file, so the call log holds nothing but the
    // export.
    doc.SetPathName(Path("p.emb"), false);
    MakeChanged(doc);
    m_app.m_EmbFolder = m_dir.path() + "/";
    // Type 2 is the DXF filter. The DXF is an export: path, title, changed flag and both snapshots
    // stay as they were, and the folder goes to m_DxfFolder.
    AnswerSaveDialog(QStringLiteral("drawing.dxf"), 2);
    CMessageBoxRecorder boxes;
    EXPECT_TRUE(doc.OnFileSaveAs());
    EXPECT_EQ(m_dialogFolder, m_dir.path());
    EXPECT_EQ(m_dialogName, "p.emb");
    EXPECT_EQ(m_calls, QStringList({"write 1 drawing.dxf"}));
    EXPECT_EQ(doc.GetPathName(), Path("p.emb"));
    EXPECT_EQ(doc.GetTitle(), "p");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.HistorySize(), 2);
    EXPECT_EQ(m_app.m_DxfFolder, m_dir.path() + "/");
}

TEST_F(DocumentFilesTest, SaveAsEmbTakesThePathAndItsFolder)
{
    // The folder must exist, because Save As passes over a missing one and would open in the home
    // folder.
    ASSERT_TRUE(QDir().mkpath(platform::DocumentsFolder()));
    CQV518KDoc doc;
    doc.SetTitle(QStringLiteral("untitled"));
    MakeChanged(doc);
    // The typed name has a folder of its own and no extension. The dialog opened in the documents
    // folder, but the document ends up at "named.emb" in the typed folder, which is then
    // remembered.
    AnswerSaveDialog(m_dir.path() + "/named");
    EXPECT_TRUE(doc.OnFileSaveAs());
    EXPECT_EQ(m_dialogName, "untitled.emb");
    EXPECT_EQ(m_dialogFolder, QDir(platform::DocumentsFolder()).absolutePath());
    EXPECT_EQ(doc.GetPathName(), Path("named.emb"));
    EXPECT_EQ(doc.GetTitle(), "named");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(m_app.m_EmbFolder, m_dir.path() + "/");

    AnswerSaveDialog(QString()); // cancelled: nothing written
    m_calls.clear();
    EXPECT_FALSE(doc.OnFileSaveAs());
    EXPECT_TRUE(m_calls.isEmpty());
}

// The home folder and the working folder for the scope's life.
struct SaveAsHomeAndCurrent
{
    SaveAsHomeAndCurrent(const QString& home, const QString& current)
        : oldHome(qgetenv("HOME")), oldCurrent(QDir::currentPath())
    {
        qputenv("HOME", home.toLocal8Bit());
        QDir::setCurrent(current);
    }
    // Restoring in the destructor also covers an ASSERT that leaves the test early, so later tests
    // find their own home and working folder.
    ~SaveAsHomeAndCurrent()
    {
        QDir::setCurrent(oldCurrent);
        qputenv("HOME", oldHome);
    }
    // A copy would restore the old values a second time, possibly in the middle of another scope.
    SaveAsHomeAndCurrent(const SaveAsHomeAndCurrent&) = delete;
    SaveAsHomeAndCurrent& operator=(const SaveAsHomeAndCurrent&) = delete;
    QByteArray oldHome;
    QString oldCurrent;
};

// The folder Save As opens in: the last ".emb" folder, else the documents folder, else
// the home folder; a folder that is not there counts as none. The program runs in a
// folder of its own, where the dialog stayed when neither folder was there (a fresh
// account: the remembered ".emb" folder is the documents folder, never made).
TEST_F(DocumentFilesTest, SaveAsOpensInTheFirstFolderThatIsThere)
{
    const QString last = Path("last");
    const QString documents = platform::DocumentsFolder();
    const QString home = Path("home");
    const QString program = Path("program");
    for (const QString& folder : {last, home, program})
        ASSERT_TRUE(QDir().mkpath(folder));
    const SaveAsHomeAndCurrent place(home, program);
    // If the change of folder had failed, a dialog that stays in the working folder would show
    // some other path and the cases would test less than they claim.
    ASSERT_EQ(QDir::currentPath(), QDir(program).absolutePath());
    struct Case
    {
        QString emb;
        bool documentsThere;
        QString shown;
    };
    // In the case {documents, false, home} the remembered folder and the documents folder are the
    // same missing one, so both steps are passed over and the home folder is shown.
    const Case cases[] = {
        {last, false, last},          {last, true, last},
        {QString(), true, documents}, {Path("gone"), true, documents},
        {documents, false, home},     {QString(), false, home},
        {Path("gone"), false, home},
    };
    for (const Case& c : cases) {
        // The documents folder is made or removed on each pass, so no case depends on what the
        // previous one left.
        if (c.documentsThere)
            ASSERT_TRUE(QDir().mkpath(documents));
        else
            ASSERT_TRUE(!QFileInfo::exists(documents) || QDir(documents).removeRecursively());
        m_app.m_EmbFolder = c.emb;
        m_dialogFolder.clear();
        CQV518KDoc doc;
        AnswerSaveDialog(QString());
        EXPECT_FALSE(doc.OnFileSaveAs());
        EXPECT_EQ(m_dialogFolder.toStdString(), QDir(c.shown).absolutePath().toStdString())
            << "last folder " << c.emb.toStdString() << ", documents folder there " << c.documentsThere;
    }
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(DocumentFilesTest, FileSaveWritesOnlyAnExistingWritableEmbInPlace)
{
    WriteFile(Path("p.dst"), "x");
    CQV518KDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(Path("p.dst")));
    // The path is a real, existing file, but not an ".emb", so File Save turns to Save As and
    // proposes the same base name as "p.emb".
    opened.SetPathName(Path("p.dst"), false);
    AnswerSaveDialog(QString());
    m_calls.clear();
    EXPECT_FALSE(opened.OnFileSave()); // Save As was offered, and cancelled
    EXPECT_EQ(m_dialogName, "p.emb");
    EXPECT_TRUE(m_calls.isEmpty());

    WriteFile(Path("e.EMB"), "x");
    CQV518KDoc doc;
    doc.SetPathName(Path("e.EMB"), false);
    // Upper case counts as ".emb" here: the file is written in place under its own name, without a
    // dialog.
    EXPECT_TRUE(doc.OnFileSave());
    EXPECT_EQ(m_calls, QStringList({"write 0 e.EMB"}));

    // The same document and path as just saved; the missing write permission alone now leads to
    // Save As, which proposes the name with a lower-case extension.
    ASSERT_TRUE(QFile::setPermissions(Path("e.EMB"), QFileDevice::ReadOwner));
    m_dialogName.clear();
    AnswerSaveDialog(QString());
    EXPECT_FALSE(doc.OnFileSave());
    EXPECT_EQ(m_dialogName, "e.emb");
}

TEST_F(DocumentFilesTest, SaveModifiedAsksYesNoCancel)
{
    // The file has to exist, or answering Yes would lead to the Save As dialog instead of a write
    // in place.
    WriteFile(Path("s.emb"), "x");
    CQV518KDoc doc;
    doc.SetPathName(Path("s.emb"), false);
    EXPECT_TRUE(doc.SaveModified()); // unchanged: nothing asked

    CMessageBoxRecorder boxes;
    struct Case
    {
        int answer;
        short status;
        bool result;
        int writes;
    };
    // The last case counts one write though it fails, because the recorder logs the attempt before
    // it answers; the false result tells the caller not to go on and lose the changes.
    for (const Case& c : {Case{IDCANCEL, 0, false, 0}, Case{IDNO, 0, true, 0}, Case{IDYES, 0, true, 1},
                          Case{IDYES, -7, false, 1}}) {
        // Set again on each pass, since a successful save clears the flag and an unchanged
        // document asks nothing.
        doc.SetModifiedFlag(true);
        m_status = c.status;
        m_calls.clear();
        boxes.Clear();
        boxes.Reply(c.answer);
        EXPECT_EQ(doc.SaveModified(), c.result) << c.answer;
        EXPECT_EQ(m_calls.size(), c.writes);
        // An assertion that stops the test, because the next lines index the first box. In the
        // failing case that box is still the question.
        ASSERT_FALSE(boxes.Boxes().empty());
        EXPECT_EQ(boxes.Boxes()[0].text, "Save changes to s.emb?");
        // The low four bits of a box type hold its set of buttons; the mask drops icon and other
        // flags.
        EXPECT_EQ(boxes.Boxes()[0].type & 0xF, MB_YESNOCANCEL);
    }
}

// The editor's own ".emb" reader and writer through File Save and File Open.
TEST(DocumentFilesEmb, ASavedDesignOpensAgain)
{
    PlatformSandbox sandbox;
    CAppServices app;
    SetAppServices(&app);
    QTemporaryDir dir;
    const QString path = dir.path() + "/round.emb";
    {
        CQV518KDoc doc;
        doc.AddOutline(MakeStitchOutline({{0, 0}, {100, 0}, {100, 100}}), true);
        doc.PushUndoStock();
        CMessageBoxRecorder boxes;
        ASSERT_TRUE(doc.OnSaveDocument(path));
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.HistorySize(), 1);

        CQV518KDoc opened;
        ASSERT_TRUE(opened.OnOpenDocument(path));
        EXPECT_TRUE(boxes.Boxes().empty());
        ASSERT_EQ(opened.m_Outlines.size(), 1u);
        EXPECT_EQ(opened.m_Outlines[0]->m_NeedlePoints.size(), 3u);
        EXPECT_EQ(opened.m_ResultName, "round");
        EXPECT_EQ(app.m_LastDocumentPath, path);
    }
    {
        // A damaged copy is reported, not opened.
        QFile file(path);
        // ReadWrite keeps the content, where WriteOnly alone would empty the file. Cutting it to
        // 40 bytes thus leaves the true beginning of a design with the rest gone.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(40);
        file.close();
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        // The wording is left open; what counts is that exactly one box with some text appears.
        EXPECT_FALSE(boxes.Boxes()[0].text.isEmpty());
    }
    {
        // Only ".emb" as written opens empty as a new design; the reader refuses "a.EMB".
        WriteFile(dir.path() + "/a.EMB", "");
        WriteFile(dir.path() + "/a.emb", "");
        CMessageBoxRecorder boxes;
        CQV518KDoc upper;
        EXPECT_FALSE(upper.OnOpenDocument(dir.path() + "/a.EMB"));
        CQV518KDoc lower;
        EXPECT_TRUE(lower.OnOpenDocument(dir.path() + "/a.emb"));
        EXPECT_EQ(BoxTexts(boxes), QStringList({"Failed to read the file."}));
    }
    {
        // A save the disk refuses is reported and leaves the design changed.
        platform::ScopedSaveFailure failure(platform::SaveFailure::HalfWritten);
        CQV518KDoc doc;
        doc.AddOutline(MakeStitchOutline({{0, 0}, {50, 0}}), true);
        CMessageBoxRecorder boxes;
        EXPECT_FALSE(doc.OnSaveDocument(dir.path() + "/full.emb"));
        EXPECT_EQ(BoxTexts(boxes), QStringList({"Failed to write the file."}));
        EXPECT_TRUE(doc.IsModified());
    }
    SetAppServices(nullptr);
}

// Stitch files and NC programs open through the editor's readers, and a design saves
// as a DXF drawing without leaving its ".emb" state.
TEST(DocumentFilesEmb, StitchFilesProgramsAndDrawingsGoThroughTheirReadersAndWriter)
{
    PlatformSandbox sandbox;
    CAppServices app;
    SetAppServices(&app);
    QTemporaryDir dir;
    // A DST file: its 512-byte header, a stitch on the start and two of +12.1 mm in x.
    QByteArray dst(512, 0x20);
    dst[0] = 'L';
    dst[1] = 'A';
    dst[2] = ':';
    // Three records of three bytes follow the header, which makes a file of 521 bytes.
    dst.append(QByteArray::fromHex("000003050507050507"));
    WriteFile(dir.path() + "/a.DST", dst);
    WriteFile(dir.path() + "/a.if2", "%\nG0 X0\nG1 X100\n");
    // Five bytes cannot hold even the 512-byte header, so the reader has to refuse the file.
    WriteFile(dir.path() + "/bad.dsb", "short");

    CMessageBoxRecorder boxes;
    CQV518KDoc stitches;
    ASSERT_TRUE(stitches.OnOpenDocument(dir.path() + "/a.DST"));
    EXPECT_FALSE(stitches.m_Outlines.empty());
    CQV518KDoc program;
    ASSERT_TRUE(program.OnOpenDocument(dir.path() + "/a.if2"));
    EXPECT_EQ(program.m_Outlines.size(), 1u);
    EXPECT_TRUE(boxes.Boxes().empty());
    CQV518KDoc bad;
    EXPECT_FALSE(bad.OnOpenDocument(dir.path() + "/bad.dsb"));
    EXPECT_EQ(boxes.Boxes().size(), 1u);

    boxes.Clear();
    // The flag is set first so that the check after the save means something: a DXF export must
    // not clear it.
    stitches.SetModifiedFlag(true);
    ASSERT_TRUE(stitches.OnSaveDocument(dir.path() + "/a.dxf"));
    EXPECT_TRUE(boxes.Boxes().empty());
    // QFileInfo gives size 0 for a file that does not exist, so this covers both a missing and an
    // empty drawing.
    EXPECT_TRUE(QFileInfo(dir.path() + "/a.dxf").size() > 0);
    EXPECT_TRUE(stitches.IsModified());
    EXPECT_EQ(app.m_DxfFolder, dir.path() + "/");

    // A design without stitches has nothing to draw: the writer's warning shows.
    CQV518KDoc empty;
    // The result is not looked at; the test fixes the warning and leaves open whether such a save
    // counts as done.
    empty.OnSaveDocument(dir.path() + "/empty.dxf");
    EXPECT_EQ(BoxTexts(boxes),
              QStringList({"There is no sewing data, so you can not save this document as a DXF file."}));
    SetAppServices(nullptr);
}
