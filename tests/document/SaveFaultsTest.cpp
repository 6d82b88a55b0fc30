// Saves that fail for real faults, a want of memory among them: each is a failed save told
// once ("Failed to write the file.", or "Cannot open the file. " where no file can be made),
// never an internal error; the old file stays byte for byte with nothing left beside it, and
// the design stays changed with its history.
#include "document/DocumentFiles.h"
#include "document/DocumentStrings.h"
#include "document/QV518KDoc.h"
#include "document/formats/EmbFile.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/SmallMedium.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <new>
#include <optional>
#include <vector>

namespace {

// A stitch-only outline of `points` needle points 4 model units apart, in rows of 16,000.
COutline StitchRun(std::size_t points)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    o.m_NeedlePoints.resize(points);
    for (std::size_t i = 0; i < points; ++i) {
        o.m_NeedlePoints[i].x = -32000 + static_cast<int>(i % 16000) * 4;
        o.m_NeedlePoints[i].y = -30000 + static_cast<int>(i / 16000) * 4;
        o.m_NeedlePoints[i].m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
    }
    o.UpdateGeometry();
    return o;
}

// The design file of an empty design.
QByteArray EmptyDesignFile()
{
    const std::vector<std::uint8_t> bytes = BuildEmbFile(EmbWriteInput{});
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct SaveFaults : ::testing::Test
{
    void SetUp() override { RegisterDocumentStrings(); }
    void TearDown() override { SetDefaultDesignFileFunctions(); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

} // namespace

// A save that runs out of memory is a failed save, told once as one ("Failed to write the
// file."), never as an internal error: the design stays changed with its history, and the
// old file is kept. (The real want of memory is bench.SaveWithinDesignMemory's, in a build
// without the sanitizer, which ends the program on one.)
TEST_F(SaveFaults, ASaveThatRunsOutOfMemoryIsAFailedSave)
{
    const QString path = Path("kept.emb");
    const QByteArray old = EmptyDesignFile();
    ASSERT_TRUE(WriteBytes(path, old));
    // A writer that finds no memory, as the design file's and the drawing's may.
    const auto starved = [](CQV518KDoc&, const QString&) -> short { throw std::bad_alloc(); };
    SetDesignWriter(DesignFileFormat::Emb, starved);
    SetDesignWriter(DesignFileFormat::Dxf, starved);
    for (const char* name : {"kept.emb", "kept.dxf"}) {
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        doc.OnNewDocument();
        doc.AddOutline(StitchRun(5), true);
        doc.PushUndoStock();
        const int snapshots = doc.HistorySize();
        EXPECT_FALSE(doc.OnSaveDocument(Path(name))) << name;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << name;
        EXPECT_EQ(boxes.Boxes()[0].text, LoadString(41481)) << name;
        EXPECT_TRUE(doc.IsModified()) << name;
        EXPECT_EQ(doc.HistorySize(), snapshots) << name;
    }
    EXPECT_EQ(ReadAll(path), old);
}

// Real faults of a Save: a folder on a medium made read-only, where even root can write
// nothing, and a medium with no room left: each is a failed save told once, the old file
// kept byte for byte and nothing left beside it.
TEST_F(SaveFaults, ASaveOnAReadOnlyOrFullMediumKeepsTheOldFile)
{
    const QString medium = Path("medium");
    ASSERT_TRUE(QDir().mkpath(medium));
    for (const bool full : {false, true}) {
        const std::optional<bool> kept = RunOnSmallMedium(medium, 4 << 20, [&] {
            const QString path = medium + QStringLiteral("/design.emb");
            const QByteArray old = EmptyDesignFile();
            if (!WriteBytes(path, old) || !(full ? FillMedium(medium) : MakeMediumReadOnly(medium)))
                return false;
            CMessageBoxRecorder boxes;
            CQV518KDoc doc;
            doc.OnNewDocument();
            doc.AddOutline(StitchRun(200000), true);
            const bool saved = doc.OnSaveDocument(path);
            const QByteArray now = ReadAll(path);
            const QStringList left = QDir(medium).entryList(QDir::Files);
            return !saved && boxes.Boxes().size() == 1 &&
                   boxes.Boxes()[0].text == LoadString(full ? 41481 : 41476) && doc.IsModified() &&
                   now == old && left.size() == (full ? 2 : 1);
        });
        if (kept) {
            EXPECT_TRUE(*kept) << (full ? "a full medium" : "a read-only medium");
        }
    }
}
