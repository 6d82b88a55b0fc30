// A design saved as ".emb" starts its undo history anew with one version, the saved
// design. Whatever happened since the version at the index, Undo after the Save must bring
// back exactly the saved design and can go no further back; a failed save must leave the
// design, its changed mark and its history as they were.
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

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#ifdef QV_ADDRESS_SANITIZER
// Gives the sanitizer's held-back freed blocks (its quarantine) back to the system.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace {

::testing::AssertionResult IsSameFields(const SnapshotFields& s, const SnapshotFields& now)
{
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

::testing::AssertionResult IsSnapshotFields(const SnapshotFields& s, const CQV518KDoc& doc)
{
    return IsSameFields(s, CaptureSnapshotFields(doc));
}

// The history holds one version, the one at the index, and it is the design given.
::testing::AssertionResult IsRestartedOn(const SnapshotFields& saved, const CQV518KDoc& doc)
{
    if (doc.HistorySize() != 1 || doc.m_UndoIndex != 1)
        return ::testing::AssertionFailure()
               << "the history holds " << doc.HistorySize() << " versions, at index " << doc.m_UndoIndex;
    return IsSameFields(saved, VersionFields(doc.HistoryVersion(1)));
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

// Whatever happened since the version at the index, the history after the Save is one
// version equal to the saved design, Undo after a change brings the saved design back
// exactly and goes no further, and Redo brings the change made after it.
TEST_F(SaveUndoHistory, UndoAfterTheSaveBringsBackTheSavedStateWhateverCameBefore)
{
    struct Case
    {
        const char* before; // what the design went through since its last version
        void (*apply)(CQV518KDoc&);
    };
    const Case cases[] = {
        {"nothing", [](CQV518KDoc&) {}},
        {"a point moved", [](CQV518KDoc& d) { d.m_Outlines.Edit(0).m_NeedlePoints[10].x += 1; }},
        {"a point took a code kept whole",
         [](CQV518KDoc& d) { d.m_Outlines.Edit(0).m_NeedlePoints[9].m_Speed = 1u << 4; }},
        {"a point lost its trigger",
         [](CQV518KDoc& d) { d.m_Outlines.Edit(0).m_NeedlePoints[4].m_Triggers[1] = {}; }},
        {"a trim moved",
         [](CQV518KDoc& d) {
             COutline& outline = d.m_Outlines.Edit(0);
             outline.m_NeedlePoints[6].m_CodeFlags = 0;
             outline.m_NeedlePoints[7].m_CodeFlags = kCodeTrim;
         }},
        {"the second outline's tension",
         [](CQV518KDoc& d) { d.m_Outlines.Edit(1).m_NeedlePoints[1].m_AbsTension = 41; }},
        {"a point more",
         [](CQV518KDoc& d) {
             CNeedlePointArray& points = d.m_Outlines.Edit(1).m_NeedlePoints;
             points.push_back(points.back());
         }},
        {"an outline more",
         [](CQV518KDoc& d) {
             d.AddOutline(MakeStitchOutline({{9, 9}, {19, 9}}), true);
         }},
        {"an outline less", [](CQV518KDoc& d) { d.m_Outlines.Erase(0); }},
        {"the outlines swapped",
         [](CQV518KDoc& d) {
             const std::size_t order[] = {1, 0};
             d.m_Outlines.Reorder(order);
         }},
        {"points selected",
         [](CQV518KDoc& d) {
             d.m_Outlines.SelectionFlags(0).m_NeedlePoints[2].m_Selected = 1;
             d.m_Outlines.SelectionFlags(0).m_NeedlePoints[3].m_Selected = 1;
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
        doc.m_Outlines.Edit(0).m_NeedlePoints[1].y = 77;
        doc.PushUndoStock();
        c.apply(doc);
        doc.SetModifiedFlag(true);
        const SnapshotFields saved = CaptureSnapshotFields(doc);

        CMessageBoxRecorder boxes;
        ASSERT_TRUE(doc.OnSaveDocument(Path("d.emb")));
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_FALSE(doc.IsModified());
        ASSERT_TRUE(IsRestartedOn(saved, doc));
        EXPECT_TRUE(IsSnapshotFields(saved, doc)) << "the save changed the design";

        // A change after the save, committed as the view commits it.
        doc.m_Outlines.Edit(doc.m_Outlines.size() - 1).m_NeedlePoints.back().x = 1234;
        doc.m_DesignText = QStringLiteral("after");
        doc.PushUndoStock();
        ASSERT_EQ(doc.HistorySize(), 2) << "nothing before the saved version";
        const SnapshotFields changed = CaptureSnapshotFields(doc);
        doc.m_UndoIndex = 1;
        doc.RestoreUndoStock(1);
        EXPECT_TRUE(IsSnapshotFields(saved, doc));
        doc.m_UndoIndex = 2;
        doc.RestoreUndoStock(2);
        EXPECT_TRUE(IsSnapshotFields(changed, doc));
    }
}

// A write that fails leaves the history as it was, each version the same one holding
// what it held, and the design marked changed; one that succeeds restarts it on the
// saved design, which an edit after the save does not reach.
TEST_F(SaveUndoHistory, AFailedWriteKeepsTheHistoryAndASuccessfulOneRestartsIt)
{
    for (const short status : {short{0}, short{-7}, short{-3}}) {
        SCOPED_TRACE(status);
        CQV518KDoc doc;
        MakeCodedDesign(doc, 1500);
        doc.PushUndoStock();
        doc.m_Outlines.Edit(0).m_NeedlePoints[1400].m_Tension = 1u << 3;
        doc.PushUndoStock();
        doc.m_UndoIndex = 1;
        doc.RestoreUndoStock(1);
        doc.m_Outlines.Edit(1).m_NeedlePoints[2].y = -5;
        doc.m_Outlines.Edit(0).m_NeedlePoints.back().m_Speed = 1u << 6;
        doc.SetModifiedFlag(true);
        const SnapshotFields saved = CaptureSnapshotFields(doc);
        const CDesignVersion* history[] = {&doc.HistoryVersion(1), &doc.HistoryVersion(2)};
        const SnapshotFields versions[] = {VersionFields(doc.HistoryVersion(1)),
                                           VersionFields(doc.HistoryVersion(2))};

        SetDesignWriter(DesignFileFormat::Emb, [status](CQV518KDoc&, const QString&) { return status; });
        CMessageBoxRecorder boxes;
        EXPECT_EQ(doc.OnSaveDocument(Path("d.emb")), status == 0);
        if (status == 0) {
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_FALSE(doc.IsModified());
            ASSERT_TRUE(IsRestartedOn(saved, doc));
            doc.m_Outlines.Edit(0).m_NeedlePoints[0].x = 99;
            EXPECT_TRUE(IsSameFields(saved, VersionFields(doc.HistoryVersion(1))));
            doc.RestoreUndoStock(1);
            EXPECT_TRUE(IsSnapshotFields(saved, doc));
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(doc.m_UndoIndex, 1);
            ASSERT_EQ(doc.HistorySize(), 2);
            for (int n = 1; n <= 2; ++n) {
                EXPECT_EQ(&doc.HistoryVersion(n), history[n - 1]) << n;
                EXPECT_TRUE(IsSameFields(versions[n - 1], VersionFields(doc.HistoryVersion(n)))) << n;
            }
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
    doc.m_Outlines.Edit(0).m_NeedlePoints[20].x = -20;
    doc.PushUndoStock();
    doc.m_DesignText = QStringLiteral("third");
    doc.PushUndoStock();
    doc.m_UndoIndex = 2;
    doc.RestoreUndoStock(2);
    doc.m_Outlines.Edit(0).m_NeedlePoints[21].x = -21;
    doc.SetModifiedFlag(true);

    // Everything is checked in the child that hit the limit; it says what failed.
    const bool kept = RunUnderFileSizeLimit(4096, [&] {
        const SnapshotFields before = CaptureSnapshotFields(doc);
        std::vector<const CDesignVersion*> versions;
        std::vector<SnapshotFields> held;
        for (int n = 1; n <= doc.HistorySize(); ++n) {
            versions.push_back(&doc.HistoryVersion(n));
            held.push_back(VersionFields(doc.HistoryVersion(n)));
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
        if (!doc.IsModified() || doc.m_UndoIndex != 2 || doc.HistorySize() != 3)
            return fail("the changed mark or the history's index or length");
        for (std::size_t i = 0; i < versions.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            if (&doc.HistoryVersion(n) != versions[i] ||
                !IsSameFields(held[i], VersionFields(doc.HistoryVersion(n))))
                return fail("a version");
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

// The file is written, then the history's restart finds no memory: the saved design's
// outline changed since the version at the index is stored anew, its needle points packed
// into records mapped on their own (larger than the pages kept for reuse), and a data-size
// limit met right after the write refuses that mapping. The save stands (the file holds
// the design, which is no longer marked changed, and nothing is said) and the history is
// kept as it was, redo version included, so Undo and Redo still go to real states.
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
            COutline& large = doc.m_Outlines.Edit(0);
            for (CNeedlePoint& point : large.m_NeedlePoints)
                point.x %= 30000;
            large.UpdateGeometry();
            doc.PushUndoStock();
            const SnapshotFields first = CaptureSnapshotFields(doc);
            doc.m_DesignText = QStringLiteral("second");
            doc.PushUndoStock();
            doc.m_UndoIndex = 1;
            doc.RestoreUndoStock(1);
            // Changed since the version at the index, in its last run of points.
            doc.m_Outlines.Edit(0).m_NeedlePoints[kPoints - 2].x += 3;
            doc.m_DesignText = QStringLiteral("saved");
            doc.SetModifiedFlag(true);
            const SnapshotFields saved = CaptureSnapshotFields(doc);
            const CDesignVersion* versions[] = {&doc.HistoryVersion(1), &doc.HistoryVersion(2)};
            const CNeedlePointArray firstPoints = doc.HistoryVersion(1).outlines[0]->Make().m_NeedlePoints;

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
            if (doc.HistorySize() != 2 || doc.m_UndoIndex != 1 || &doc.HistoryVersion(1) != versions[0] ||
                &doc.HistoryVersion(2) != versions[1])
                return 4; // the history was restarted or lost (the restart did not fail)
            if (doc.HistoryVersion(1).outlines[0]->Make().m_NeedlePoints != firstPoints)
                return 5; // the version at the index changed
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
// then names the copy: the saved version names the copy too, as Undo must.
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
    ASSERT_EQ(doc.HistorySize(), 1);
    EXPECT_EQ(doc.HistoryVersion(1).values.imagePath.toStdString(), doc.m_ImagePath.toStdString());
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

// Saves in a row, each with a change and a version before it, each starting while the
// versions the one before dropped may still be being freed: every Save leaves one
// version, of the design it saved, and Undo and Redo across it go where they went.
TEST_F(SaveUndoHistory, SavesInARowEachKeepTheirOwnState)
{
    CQV518KDoc doc;
    MakeCodedDesign(doc, 150000);
    doc.PushUndoStock();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        doc.m_Outlines.Edit(0).m_NeedlePoints[1000 * static_cast<std::size_t>(round) + 5].x = -round;
        doc.m_Outlines.Edit(0).m_NeedlePoints[140000].m_Speed = 1u << round;
        if (round % 2 == 0)
            doc.PushUndoStock(); // else the change is saved without a version of its own
        doc.SetModifiedFlag(true);
        const SnapshotFields saved = CaptureSnapshotFields(doc);
        ASSERT_TRUE(doc.OnSaveDocument(Path("row.emb")));
        ASSERT_TRUE(IsRestartedOn(saved, doc));

        doc.m_Outlines.Edit(1).m_NeedlePoints[0].y = 1000 + round;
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
