// A design saved as ".emb" starts its undo history anew with one snapshot of the saved
// state. The snapshot is made while the file is written, and takes over the packed needle
// points of the snapshot at the index wherever an outline still has them; whatever
// happened since that snapshot, and whichever of the two finishes first, Undo after the
// Save must bring back exactly the saved state, and a failed save must leave the design
// and its history as they were.
#include "DocumentTestSupport.h"

#include "document/DocumentFiles.h"
#include "document/QV518KDoc.h"
#include "platform/AddressSanitizer.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "support/ChildCost.h"
#include "support/FileSizeLimit.h"
#include "support/PlatformSandbox.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#ifdef QV_ADDRESS_SANITIZER
// Gives the sanitizer's held-back freed blocks (its quarantine) back to the system.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace {

::testing::AssertionResult IsSnapshotFields(const SnapshotFields& s, const CQV518KDoc& doc)
{
    const SnapshotFields now = CaptureSnapshotFields(doc);
    const auto differs = [](const char* what) { return ::testing::AssertionFailure() << what << " differs"; };
    if (!(s.imageRect == now.imageRect))
        return differs("the image rectangle");
    if (s.scale != now.scale || s.viewZoom != now.viewZoom || s.viewOrigin != now.viewOrigin)
        return differs("the scale or view");
    if (s.imagePath != now.imagePath || s.designText != now.designText || s.palette != now.palette)
        return differs("the image path, text or palette");
    if (s.machineIndex != now.machineIndex || s.startPoint != now.startPoint || s.endPoint != now.endPoint)
        return differs("the machine or a design point");
    if (s.maxPitch != now.maxPitch || s.minPitch != now.minPitch || s.maxLength != now.maxLength)
        return differs("a pitch limit");
    if (!SameOutlines(s.outlines, now.outlines))
        return differs("an outline");
    if (!SameOutlines(s.imageOutlines, now.imageOutlines))
        return differs("an image outline");
    return ::testing::AssertionSuccess();
}

// Two outlines whose needle points carry values the packed form keeps whole.
void MakeCodedDesign(CQV518KDoc& doc, int points = 40)
{
    COutline first = MakeStitchOutline({{0, 0}, {10, 0}});
    first.m_NeedlePoints.clear();
    for (int i = 0; i < points; ++i) {
        CNeedlePoint p;
        p.x = i * 5;
        p.y = (i % 7) * 3;
        p.m_Color = 8;
        p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        first.m_NeedlePoints.push_back(p);
    }
    first.m_NeedlePoints[3].m_Speed = 1u << 2;
    first.m_NeedlePoints[4].m_Triggers[1] = CTriggerGroup{1, 0, 12};
    first.m_NeedlePoints[6].m_CodeFlags = kCodeTrim;
    first.UpdateGeometry();
    doc.AddOutline(first, false);
    COutline second = MakeStitchOutline({{500, 500}, {600, 500}, {600, 600}}, 3, COutline::kConnectStitch);
    second.m_NeedlePoints[1].m_AbsTensionSet = 1;
    second.m_NeedlePoints[1].m_AbsTension = 40;
    doc.AddOutline(second, false);
    doc.m_DesignText = QStringLiteral("Cuff");
}

class SaveUndoHistory : public ::testing::Test
{
protected:
    void SetUp() override { SetAppServices(&m_app); }
    void TearDown() override
    {
        SetDefaultDesignFileFunctions();
        SetAppServices(nullptr);
    }
    QString Path(const char* name) const { return m_dir.path() + "/" + name; }

    PlatformSandbox m_sandbox;
    QTemporaryDir m_dir;
    CAppServices m_app;
};

} // namespace

// Whatever happened since the snapshot at the index, Undo after the Save brings back
// the saved state exactly, and Redo the change made after it; the points the snapshot
// no longer matches are never taken over from it.
TEST_F(SaveUndoHistory, UndoAfterTheSaveBringsBackTheSavedStateWhateverCameBefore)
{
    struct Case
    {
        const char* before; // what the design went through since its last snapshot
        void (*apply)(CQV518KDoc&);
    };
    const Case cases[] = {
        {"nothing", [](CQV518KDoc&) {}},
        {"a point moved", [](CQV518KDoc& d) { d.m_Outlines[0]->m_NeedlePoints[10].x += 1; }},
        {"a point took a code kept whole",
         [](CQV518KDoc& d) { d.m_Outlines[0]->m_NeedlePoints[9].m_Speed = 1u << 4; }},
        {"a point lost its trigger",
         [](CQV518KDoc& d) { d.m_Outlines[0]->m_NeedlePoints[4].m_Triggers[1] = {}; }},
        {"a trim moved",
         [](CQV518KDoc& d) {
             d.m_Outlines[0]->m_NeedlePoints[6].m_CodeFlags = 0;
             d.m_Outlines[0]->m_NeedlePoints[7].m_CodeFlags = kCodeTrim;
         }},
        {"the second outline's tension",
         [](CQV518KDoc& d) { d.m_Outlines[1]->m_NeedlePoints[1].m_AbsTension = 41; }},
        {"a point more",
         [](CQV518KDoc& d) {
             d.m_Outlines[1]->m_NeedlePoints.push_back(d.m_Outlines[1]->m_NeedlePoints.back());
         }},
        {"an outline more",
         [](CQV518KDoc& d) {
             d.AddOutline(MakeStitchOutline({{9, 9}, {19, 9}}), true);
         }},
        {"an outline less", [](CQV518KDoc& d) { d.m_Outlines.erase(d.m_Outlines.begin()); }},
        {"the outlines swapped", [](CQV518KDoc& d) { std::swap(d.m_Outlines[0], d.m_Outlines[1]); }},
        {"points selected",
         [](CQV518KDoc& d) {
             d.m_Outlines[0]->m_NeedlePoints[2].m_Selected = 1;
             d.m_Outlines[0]->m_NeedlePoints[3].m_Selected = 1;
         }},
        {"values outside the outlines",
         [](CQV518KDoc& d) {
             d.m_DesignText = QStringLiteral("Collar");
             d.m_Palette[2] = 0x010203;
             d.m_StartPoint = CPoint(16100, 16200);
             d.m_Scale = 0.05;
         }},
        {"an undo",
         [](CQV518KDoc& d) {
             d.m_UndoIndex = 1;
             d.RestoreUndoStock(1);
         }},
        {"no history", [](CQV518KDoc& d) { d.DeleteUndoStocks(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        CQV518KDoc doc;
        MakeCodedDesign(doc);
        doc.PushUndoStock();
        doc.m_Outlines[0]->m_NeedlePoints[1].y = 77;
        doc.PushUndoStock();
        c.apply(doc);
        doc.SetModifiedFlag(true);
        const SnapshotFields saved = CaptureSnapshotFields(doc);

        CMessageBoxRecorder boxes;
        ASSERT_TRUE(doc.OnSaveDocument(Path("d.emb")));
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_FALSE(doc.IsModified());
        ASSERT_EQ(doc.m_UndoStocks.size(), 1u);
        EXPECT_EQ(doc.m_UndoIndex, 1);

        // A change after the save, committed as the view commits it.
        doc.m_Outlines.back()->m_NeedlePoints.back().x = 1234;
        doc.m_DesignText = QStringLiteral("after");
        doc.PushUndoStock();
        const SnapshotFields changed = CaptureSnapshotFields(doc);
        doc.m_UndoIndex = 1;
        doc.RestoreUndoStock(1);
        EXPECT_TRUE(IsSnapshotFields(saved, doc));
        doc.m_UndoIndex = 2;
        doc.RestoreUndoStock(2);
        EXPECT_TRUE(IsSnapshotFields(changed, doc));
    }
}

// The writer and the snapshot run side by side; whichever ends first, the history is
// the saved state's after a write that succeeds, and stays as it was after one that
// fails. The design is large enough that its snapshot takes a while.
TEST_F(SaveUndoHistory, EitherSideMayFinishFirst)
{
    struct Case
    {
        const char* writer;
        int delayMs;
        short status;
    };
    const Case cases[] = {
        {"slow, succeeding", 150, 0},
        {"at once, succeeding", 0, 0},
        {"slow, failing", 150, -7},
        {"at once, failing", 0, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        CQV518KDoc doc;
        MakeCodedDesign(doc, 150000);
        doc.PushUndoStock();
        doc.m_Outlines[0]->m_NeedlePoints[140000].m_Tension = 1u << 3;
        doc.PushUndoStock();
        doc.m_UndoIndex = 1;
        doc.RestoreUndoStock(1);
        doc.m_Outlines[1]->m_NeedlePoints[2].y = -5;
        doc.m_Outlines[0]->m_NeedlePoints.back().m_Speed = 1u << 6; // in the last run of its points
        doc.SetModifiedFlag(true);
        const SnapshotFields saved = CaptureSnapshotFields(doc);
        const std::vector<const CDataStock*> history = {doc.m_UndoStocks[0].get(), doc.m_UndoStocks[1].get()};
        // The snapshot at the index (the first) is the one the Save takes points from.
        const CNeedlePointArray first = doc.m_UndoStocks[0]->m_NeedlePoints[0].Unpack();
        const CNeedlePointArray second = doc.m_UndoStocks[1]->m_NeedlePoints[0].Unpack();

        SetDesignWriter(DesignFileFormat::Emb, [&c](CQV518KDoc&, const QString&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.delayMs));
            return c.status;
        });
        CMessageBoxRecorder boxes;
        EXPECT_EQ(doc.OnSaveDocument(Path("d.emb")), c.status == 0);
        if (c.status == 0) {
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_FALSE(doc.IsModified());
            ASSERT_EQ(doc.m_UndoStocks.size(), 1u);
            doc.m_Outlines[0]->m_NeedlePoints[0].x = 99;
            doc.RestoreUndoStock(1);
            EXPECT_TRUE(IsSnapshotFields(saved, doc));
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(doc.m_UndoIndex, 1);
            ASSERT_EQ(doc.m_UndoStocks.size(), 2u);
            EXPECT_EQ(doc.m_UndoStocks[0].get(), history[0]);
            EXPECT_EQ(doc.m_UndoStocks[1].get(), history[1]);
            EXPECT_EQ(doc.m_UndoStocks[0]->m_NeedlePoints[0].Unpack(), first);
            EXPECT_EQ(doc.m_UndoStocks[1]->m_NeedlePoints[0].Unpack(), second);
            EXPECT_TRUE(IsSnapshotFields(saved, doc));
        }
    }
}

// A disk that takes no more (a file-size limit, as a full disk) fails the save: the
// message says so, the old file stays byte for byte, and the design, its changed mark
// and its whole history, redo states included, stay as they were.
TEST_F(SaveUndoHistory, AFullDiskLeavesTheDesignAndItsHistoryAsTheyWere)
{
    const QString path = Path("kept.emb");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the design saved before");
    }
    CQV518KDoc doc;
    MakeCodedDesign(doc, 3000);
    doc.PushUndoStock();
    doc.m_Outlines[0]->m_NeedlePoints[20].x = -20;
    doc.PushUndoStock();
    doc.m_DesignText = QStringLiteral("third");
    doc.PushUndoStock();
    doc.m_UndoIndex = 2;
    doc.RestoreUndoStock(2);
    doc.m_Outlines[0]->m_NeedlePoints[21].x = -21;
    doc.SetModifiedFlag(true);

    // Everything is checked in the child that hit the limit; it says what failed.
    const bool kept = RunUnderFileSizeLimit(4096, [&] {
        const SnapshotFields before = CaptureSnapshotFields(doc);
        std::vector<const CDataStock*> stocks;
        std::vector<CNeedlePointArray> points;
        for (const auto& stock : doc.m_UndoStocks) {
            stocks.push_back(stock.get());
            points.push_back(stock->m_NeedlePoints[0].Unpack());
        }
        CMessageBoxRecorder boxes;
        const auto fail = [](const char* what) {
            std::fprintf(stderr, "%s\n", what);
            return false;
        };
        if (doc.OnSaveDocument(path))
            return fail("the save succeeded");
        if (boxes.Boxes().size() != 1 || boxes.Boxes()[0].text != QStringLiteral("Failed to write the file."))
            return fail("no message, or another");
        if (!doc.IsModified() || doc.m_UndoIndex != 2 || doc.m_UndoStocks.size() != 3)
            return fail("the changed mark or the history's index or length");
        for (std::size_t i = 0; i < stocks.size(); ++i) {
            if (doc.m_UndoStocks[i].get() != stocks[i] ||
                doc.m_UndoStocks[i]->m_NeedlePoints[0].Unpack() != points[i])
                return fail("a snapshot");
        }
        if (!IsSnapshotFields(before, doc))
            return fail("the design");
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly) || old.readAll() != "the design saved before")
            return fail("the old file");
        if (QDir(m_dir.path()).entryList(QDir::Files).size() != 1)
            return fail("a file was left beside it");
        // Undo and Redo still go where they went.
        doc.RestoreUndoStock(3);
        if (doc.m_DesignText != QStringLiteral("third"))
            return fail("redo");
        return true;
    });
    EXPECT_TRUE(kept);
}

// The file is written, then the history's restart finds no memory: the saved state's
// needle points, changed since the snapshot at the index, are packed anew into records
// mapped on their own (larger than the pages kept for reuse), and a data-size limit met
// right after the write refuses that mapping. The save stands (the file holds the design,
// which is no longer marked changed, and nothing is said) and the history is kept as it
// was, redo state included, so Undo and Redo still go to real states.
TEST_F(SaveUndoHistory, ARestartWithoutMemoryAfterTheWriteKeepsTheSaveAndTheHistory)
{
    // 20 bytes a point packed: 34 MB of records, past the 32 MB the kept pages may hold,
    // so the restart maps new ones.
    constexpr int kPoints = 1'700'000;
    const QString path = Path("big.emb");
    int failed = -1;
    // Everything runs in a child, since the limit is the whole process's; its result
    // names the first check that failed, 0 when all held.
    const ChildCost child = MeasureInChild(
        [&]() -> int {
            CQV518KDoc doc;
            MakeCodedDesign(doc, kPoints);
            // Kept within the design file's coordinates, so the file reads back as it is.
            for (CNeedlePoint& point : doc.m_Outlines[0]->m_NeedlePoints)
                point.x %= 30000;
            doc.m_Outlines[0]->UpdateGeometry();
            doc.PushUndoStock();
            const SnapshotFields first = CaptureSnapshotFields(doc);
            doc.m_DesignText = QStringLiteral("second");
            doc.PushUndoStock();
            doc.m_UndoIndex = 1;
            doc.RestoreUndoStock(1);
            // Changed since the snapshot at the index, in its last run of points.
            doc.m_Outlines[0]->m_NeedlePoints[kPoints - 2].x += 3;
            doc.m_DesignText = QStringLiteral("saved");
            doc.SetModifiedFlag(true);
            const SnapshotFields saved = CaptureSnapshotFields(doc);
            const std::vector<const CDataStock*> stocks = {doc.m_UndoStocks[0].get(),
                                                           doc.m_UndoStocks[1].get()};
            const CNeedlePointArray firstPoints = doc.m_UndoStocks[0]->m_NeedlePoints[0].Unpack();

            // One processor for the child, so the restart starts no helper threads: a
            // helper joined once the limit is set would give its stack back (the
            // threads' stack cache is full after earlier cases), room the records
            // could take.
            const int cpu = sched_getcpu();
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu >= 0 ? cpu : 0, &one);
            if (cpu < 0 || sched_setaffinity(0, sizeof one, &one) != 0)
                return 10; // the processors could not be narrowed
            bool limited = false;
            SetDesignWriter(DesignFileFormat::Emb, [&limited](CQV518KDoc& written, const QString& to) {
                const short status = written.WriteEmbFile(to);
#ifdef QV_ADDRESS_SANITIZER
                // Blocks freed earlier (the design's arrays before they grew, the ones an
                // undo replaced) are given back first: under the sanitizer they are held
                // and let go by some later free, which would make room past the limit.
                __sanitizer_purge_allocator();
#endif
                // What the process holds now and a little more: the restart's small
                // allocations fit, a new mapping of its records does not.
                LimitMemoryGrowth(std::size_t{8} << 20);
                limited = true;
                return status;
            });
            CMessageBoxRecorder boxes;
            const bool ok = doc.OnSaveDocument(path);
            rlimit unlimited{};
            getrlimit(RLIMIT_DATA, &unlimited);
            unlimited.rlim_cur = unlimited.rlim_max;
            setrlimit(RLIMIT_DATA, &unlimited);
            SetDefaultDesignFileFunctions();
            if (!ok || !limited)
                return 1; // the save failed, or was not written through the writer
            if (!boxes.Boxes().empty())
                return 2; // something was said
            if (doc.IsModified())
                return 3; // still marked changed
            if (doc.m_UndoStocks.size() != 2 || doc.m_UndoIndex != 1 ||
                doc.m_UndoStocks[0].get() != stocks[0] || doc.m_UndoStocks[1].get() != stocks[1])
                return 4; // the history was restarted or lost (the restart did not fail)
            if (doc.m_UndoStocks[0]->m_NeedlePoints[0].Unpack() != firstPoints)
                return 5; // the snapshot at the index gave up its points
            if (!IsSnapshotFields(saved, doc))
                return 6; // the design changed
            CQV518KDoc reread;
            // The file holds the saved design: its text and the places of the large
            // outline's needle points, the one changed before the save among them.
            const auto samePlaces = [](const CNeedlePointArray& a, const CNeedlePointArray& b) {
                return std::equal(
                    a.begin(), a.end(), b.begin(), b.end(),
                    [](const CNeedlePoint& p, const CNeedlePoint& q) { return p.x == q.x && p.y == q.y; });
            };
            if (reread.ReadEmbFile(path) < 0 || reread.m_DesignText != saved.designText ||
                reread.m_Outlines.size() != 2 ||
                !samePlaces(reread.m_Outlines[0]->m_NeedlePoints, doc.m_Outlines[0]->m_NeedlePoints))
                return 7; // the file does not hold the design saved
            doc.RestoreUndoStock(1);
            if (!IsSnapshotFields(first, doc))
                return 8; // undo
            doc.m_UndoIndex = 2;
            doc.RestoreUndoStock(2);
            if (doc.m_DesignText != QStringLiteral("second"))
                return 9; // redo
            return 0;
        },
        &failed);
    ASSERT_TRUE(child.ok) << "the child did not report back";
    EXPECT_EQ(failed, 0) << "see the numbered checks above";
}

// The writer copies a picture from outside the picture folder into it and the design
// then names the copy: the saved state's snapshot names the copy too, as Undo must.
TEST_F(SaveUndoHistory, TheSnapshotNamesThePictureTheSaveStored)
{
    QTemporaryDir elsewhere;
    const QString picture = elsewhere.filePath("back.png");
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    m_app.m_CurrentDirectory = m_dir.path() + "/pictures/";
    ASSERT_TRUE(QDir().mkpath(m_app.m_CurrentDirectory));

    CQV518KDoc doc;
    MakeCodedDesign(doc);
    doc.m_ImagePath = picture;
    doc.m_ImageRect = {1, 2, 30, 40};
    doc.PushUndoStock();
    ASSERT_TRUE(doc.OnSaveDocument(Path("p.emb")));
    EXPECT_TRUE(doc.m_ImagePath.startsWith(m_app.m_CurrentDirectory)) << doc.m_ImagePath.toStdString();
    ASSERT_EQ(doc.m_UndoStocks.size(), 1u);
    EXPECT_EQ(doc.m_UndoStocks[0]->m_ImagePath.toStdString(), doc.m_ImagePath.toStdString());
}

// Saving again into the same folder finds the folder settings as they are and leaves
// their file alone: each write of it is synced to the disk.
TEST_F(SaveUndoHistory, SavingAgainLeavesTheFolderSettingsFileAlone)
{
    CQV518KDoc doc;
    MakeCodedDesign(doc);
    ASSERT_TRUE(doc.OnSaveDocument(Path("a.emb")));
    struct stat first
    {};
    ASSERT_EQ(::stat(QFile::encodeName(SettingsFilePath()).constData(), &first), 0);
    ASSERT_TRUE(doc.OnSaveDocument(Path("a.emb")));
    ASSERT_TRUE(doc.OnSaveDocument(Path("b.emb")));
    struct stat again
    {};
    ASSERT_EQ(::stat(QFile::encodeName(SettingsFilePath()).constData(), &again), 0);
    EXPECT_EQ(again.st_ino, first.st_ino) << "the settings file was written again";

    QTemporaryDir other;
    ASSERT_TRUE(doc.OnSaveDocument(other.filePath("c.emb")));
    EXPECT_EQ(GetProfileString(QStringLiteral("Folder Info"), QStringLiteral("EMB")), other.path() + "/");
}

// Saves in a row, each with a change and an undo snapshot before it, each starting while
// the snapshots the one before dropped may still be being freed: every Save leaves one
// snapshot, of the state it saved, and Undo and Redo across it go where they went.
TEST_F(SaveUndoHistory, SavesInARowEachKeepTheirOwnState)
{
    CQV518KDoc doc;
    MakeCodedDesign(doc, 150000);
    doc.PushUndoStock();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        doc.m_Outlines[0]->m_NeedlePoints[1000 * static_cast<std::size_t>(round) + 5].x = -round;
        doc.m_Outlines[0]->m_NeedlePoints[140000].m_Speed = 1u << round;
        if (round % 2 == 0)
            doc.PushUndoStock(); // else the change is saved without a snapshot of its own
        doc.SetModifiedFlag(true);
        const SnapshotFields saved = CaptureSnapshotFields(doc);
        ASSERT_TRUE(doc.OnSaveDocument(Path("row.emb")));
        ASSERT_EQ(doc.m_UndoStocks.size(), 1u);
        EXPECT_EQ(doc.m_UndoIndex, 1);

        doc.m_Outlines[1]->m_NeedlePoints[0].y = 1000 + round;
        doc.PushUndoStock();
        const SnapshotFields changed = CaptureSnapshotFields(doc);
        doc.m_UndoIndex = 1;
        doc.RestoreUndoStock(1);
        EXPECT_TRUE(IsSnapshotFields(saved, doc));
        doc.m_UndoIndex = 2;
        doc.RestoreUndoStock(2);
        EXPECT_TRUE(IsSnapshotFields(changed, doc));
    }
}
