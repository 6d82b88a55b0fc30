#include "platform/FileAccess.h"

#include "support/FifoTesting.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <sys/stat.h>

namespace {

// A folder of its own for each test, with a regular file, a link to it, a dangling
// link, a folder and a FIFO.
class FileAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(Write("file.bin", "old bytes"));
        ASSERT_TRUE(QFile::link(Path("file.bin"), Path("link.bin")));
        ASSERT_TRUE(QFile::link(Path("gone.bin"), Path("dangling.bin")));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    }

    QString Path(const char* name) const { return m_dir.filePath(name); }

    bool Write(const char* name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QByteArray Bytes(const char* name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QStringList Entries() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    void ExpectPrompt(const std::function<void()>& fn, const char* what) const
    {
        ::ExpectPrompt(fn, {Path("fifo")}, what);
    }

    QTemporaryDir m_dir;
};

TEST_F(FileAccessTest, OpensRegularFilesOnlyAndNeverWaitsOnAFifo)
{
    struct Case
    {
        const char* name;
        bool followLinks;
        bool opens;
    };
    const Case cases[] = {
        {"file.bin", true, true},   {"file.bin", false, true},     {"link.bin", true, true},
        {"link.bin", false, false}, {"dangling.bin", true, false}, {"missing.bin", true, false},
        {"folder", true, false},    {"fifo", true, false},         {"fifo", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.followLinks ? " following links" : " not following links"));
        QFile file;
        bool opened = !c.opens;
        ExpectPrompt([&] { opened = platform::OpenRegularFileForReading(Path(c.name), file, c.followLinks); },
                     "opening");
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(file.isOpen(), c.opens);
        if (c.opens) {
            // Reads block again once open: the whole file comes in one read.
            EXPECT_EQ(file.readAll(), QByteArray("old bytes"));
        }
    }
    QFile file;
    EXPECT_FALSE(platform::OpenRegularFileForReading("", file));
    EXPECT_FALSE(platform::OpenRegularFileForReading("/dev/null", file));
    EXPECT_FALSE(file.isOpen());
}

TEST_F(FileAccessTest, ReadsWholeRegularFilesUpToTheLimit)
{
    EXPECT_EQ(platform::ReadRegularFile(Path("file.bin"), 9), QByteArray("old bytes"));
    EXPECT_EQ(platform::ReadRegularFile(Path("file.bin"), 8), std::nullopt);
    EXPECT_EQ(platform::ReadRegularFile(Path("file.bin"), -1), std::nullopt);
    ASSERT_TRUE(Write("empty.bin", {}));
    EXPECT_EQ(platform::ReadRegularFile(Path("empty.bin"), 0), QByteArray());

    EXPECT_EQ(platform::ReadRegularFile(Path("link.bin"), 100), QByteArray("old bytes"));
    EXPECT_EQ(platform::ReadRegularFile(Path("link.bin"), 100, false), std::nullopt);
    EXPECT_EQ(platform::ReadRegularFile(Path("file.bin"), 100, false), QByteArray("old bytes"));
    for (const char* name : {"dangling.bin", "missing.bin", "folder", "fifo"}) {
        SCOPED_TRACE(name);
        std::optional<QByteArray> bytes = QByteArray("not read");
        ExpectPrompt([&] { bytes = platform::ReadRegularFile(Path(name), 100); }, "reading");
        EXPECT_EQ(bytes, std::nullopt);
    }
    EXPECT_EQ(platform::ReadRegularFile("", 100), std::nullopt);

    // Every byte value, over several reads' worth.
    QByteArray large(300000, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + i / 256);
    ASSERT_TRUE(Write("large.bin", large));
    EXPECT_EQ(platform::ReadRegularFile(Path("large.bin"), large.size()), large);
    EXPECT_EQ(platform::ReadRegularFile(Path("large.bin"), large.size() - 1), std::nullopt);
}

// The kernel's files are regular files that give their size as 0: they are read to
// their end all the same, and still refused past the limit.
TEST_F(FileAccessTest, FilesOfUnknownSizeAreReadToTheirEnd)
{
    const QString maps = QStringLiteral("/proc/self/maps");
    if (!QFileInfo(maps).isFile() || QFileInfo(maps).size() != 0)
        GTEST_SKIP() << "no /proc file of size 0 on this system";
    const std::optional<QByteArray> bytes = platform::ReadRegularFile(maps, 16 << 20);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->contains("[stack]"));
    EXPECT_TRUE(bytes->endsWith('\n'));
    EXPECT_GT(bytes->size(), 4096) << "longer than the first read, so the buffer grew";
    EXPECT_EQ(platform::ReadRegularFile(maps, 100), std::nullopt);
}

// ReadRegularFileBytes reads and refuses what ReadRegularFile does, in memory of its
// own: small files, and large ones in a mapping of their own.
TEST_F(FileAccessTest, FileBytesHoldWhatReadRegularFileReads)
{
    auto read = [](const QString& path, qint64 limit, bool followLinks = true) -> std::optional<QByteArray> {
        const std::optional<platform::FileBytes> bytes =
            platform::ReadRegularFileBytes(path, limit, followLinks);
        if (!bytes)
            return std::nullopt;
        return QByteArray(bytes->View().data(), static_cast<qsizetype>(bytes->Size()));
    };
    EXPECT_EQ(read(Path("file.bin"), 9), QByteArray("old bytes"));
    EXPECT_EQ(read(Path("file.bin"), 8), std::nullopt);
    EXPECT_EQ(read(Path("file.bin"), -1), std::nullopt);
    ASSERT_TRUE(Write("empty.bin", {}));
    EXPECT_EQ(read(Path("empty.bin"), 0), QByteArray());
    EXPECT_EQ(read(Path("link.bin"), 100), QByteArray("old bytes"));
    EXPECT_EQ(read(Path("link.bin"), 100, false), std::nullopt);
    for (const char* name : {"dangling.bin", "missing.bin", "folder", "fifo"}) {
        SCOPED_TRACE(name);
        std::optional<QByteArray> bytes = QByteArray("not read");
        ExpectPrompt([&] { bytes = read(Path(name), 100); }, "reading");
        EXPECT_EQ(bytes, std::nullopt);
    }
    // Sizes about a page and about the 1 MiB from which a mapping of its own is used, every
    // byte value in each.
    for (const qsizetype size : {qsizetype{4095}, qsizetype{4096}, qsizetype{4097}, qsizetype{(1 << 20) - 1},
                                 qsizetype{1 << 20}, qsizetype{(3 << 20) + 17}, qsizetype{(9 << 20) + 5}}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, '\0');
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 256);
        ASSERT_TRUE(Write("sized.bin", bytes));
        EXPECT_EQ(read(Path("sized.bin"), size), bytes);
        EXPECT_EQ(read(Path("sized.bin"), size - 1), std::nullopt);
        // Moved, the bytes stay where they are and are freed once.
        std::optional<platform::FileBytes> first = platform::ReadRegularFileBytes(Path("sized.bin"), size);
        ASSERT_TRUE(first);
        const char* data = first->View().data();
        platform::FileBytes moved = std::move(*first);
        EXPECT_EQ(moved.View().data(), data);
        EXPECT_EQ(first->Size(), 0u);
        platform::FileBytes assigned;
        assigned = std::move(moved);
        EXPECT_EQ(QByteArray(assigned.View().data(), static_cast<qsizetype>(assigned.Size())), bytes);
        // Read in pieces, a stop left clear changes nothing; one set gives nothing.
        std::atomic<bool> stop{false};
        std::optional<platform::FileBytes> heeded =
            platform::ReadRegularFileBytes(Path("sized.bin"), size, true, &stop);
        ASSERT_TRUE(heeded);
        EXPECT_EQ(QByteArray(heeded->View().data(), static_cast<qsizetype>(heeded->Size())), bytes);
        stop = true;
        EXPECT_FALSE(platform::ReadRegularFileBytes(Path("sized.bin"), size, true, &stop));
    }
    // A file that gives its size as 0 grows its memory as it is read.
    const QString maps = QStringLiteral("/proc/self/maps");
    if (QFileInfo(maps).isFile() && QFileInfo(maps).size() == 0) {
        const std::optional<QByteArray> bytes = read(maps, 16 << 20);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(bytes->contains("[stack]"));
        EXPECT_TRUE(bytes->endsWith('\n'));
        EXPECT_EQ(read(maps, 100), std::nullopt);
    }
}

TEST_F(FileAccessTest, SavesReplaceTheFileWhole)
{
    bool made = false;
    EXPECT_TRUE(platform::SaveFileAtomically(Path("new.bin"), QByteArray("new\0bytes", 9), &made));
    EXPECT_TRUE(made);
    EXPECT_EQ(Bytes("new.bin"), QByteArray("new\0bytes", 9));

    EXPECT_TRUE(platform::SaveFileAtomically(Path("file.bin"), QByteArray("shorter")));
    EXPECT_EQ(Bytes("file.bin"), QByteArray("shorter"));
    EXPECT_TRUE(platform::SaveFileAtomically(Path("file.bin"), QByteArray()));
    EXPECT_EQ(Bytes("file.bin"), QByteArray());
    EXPECT_EQ(Entries(), QStringList({"dangling.bin", "fifo", "file.bin", "folder", "link.bin", "new.bin"}))
        << "no temporary file is left beside the target";
}

// A link is refused whatever it points at, so a planted link never redirects the
// write; anything else that is not a regular file is refused without waiting on it.
TEST_F(FileAccessTest, SavesRefuseLinksAndAnythingButARegularFile)
{
    const QStringList before = Entries();
    for (const char* name : {"link.bin", "dangling.bin", "folder", "fifo"}) {
        SCOPED_TRACE(name);
        bool saved = true;
        bool made = true;
        ExpectPrompt([&] { saved = platform::SaveFileAtomically(Path(name), "planted", &made); }, "saving");
        EXPECT_FALSE(saved);
        EXPECT_FALSE(made);
    }
    EXPECT_EQ(Bytes("file.bin"), QByteArray("old bytes"));
    EXPECT_TRUE(QFileInfo(Path("link.bin")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(Path("gone.bin")));
    EXPECT_EQ(QDir(Path("folder")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(Entries(), before);

    bool made = true;
    EXPECT_FALSE(platform::SaveFileAtomically("", "bytes", &made));
    EXPECT_FALSE(made);
    EXPECT_FALSE(platform::SaveFileAtomically(Path("missing/file.bin"), "bytes", &made));
    EXPECT_FALSE(made);
}

// The test seam fails every save in the way asked, innermost scope first, and the old
// file survives each.
TEST_F(FileAccessTest, SaveFailuresKeepTheOldFile)
{
    const QStringList before = Entries();
    bool made = true;
    {
        const platform::ScopedSaveFailure noTemporaryFile(platform::SaveFailure::NoTemporaryFile);
        EXPECT_FALSE(platform::SaveFileAtomically(Path("file.bin"), "new bytes", &made));
        EXPECT_FALSE(made);
        {
            const platform::ScopedSaveFailure halfWritten(platform::SaveFailure::HalfWritten);
            EXPECT_FALSE(platform::SaveFileAtomically(Path("file.bin"), "new bytes", &made));
            EXPECT_TRUE(made);
            EXPECT_FALSE(platform::SaveFileAtomically(Path("other.bin"), "new bytes"));
        }
        EXPECT_FALSE(platform::SaveFileAtomically(Path("file.bin"), "new bytes", &made));
        EXPECT_FALSE(made);
    }
    EXPECT_EQ(Bytes("file.bin"), QByteArray("old bytes"));
    EXPECT_EQ(Entries(), before) << "no half-written or temporary file is left";

    EXPECT_TRUE(platform::SaveFileAtomically(Path("file.bin"), "new bytes"));
    EXPECT_EQ(Bytes("file.bin"), QByteArray("new bytes"));
}

// A write that fails as on a full disk fails the save, whatever its size: one small
// enough to sit in a write buffer (its failure shows only when the buffer is flushed)
// as well as one of many buffers. The old file stays byte for byte, and no temporary
// file is left beside it.
TEST_F(FileAccessTest, AWriteCutShortByAFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    QByteArray old(3000, '\0');
    for (qsizetype i = 0; i < old.size(); ++i)
        old[i] = static_cast<char>(i * 13 + 5);
    ASSERT_TRUE(Write("file.bin", old));
    const QStringList before = Entries();
    for (const qsizetype size : {qsizetype(100), qsizetype(16 * 1024), qsizetype(1024 * 1024)}) {
        SCOPED_TRACE(size);
        const QByteArray bytes(size, 'n');
        for (const long limit : {long(size / 2), long(size - 1), 0L}) {
            SCOPED_TRACE(limit);
            EXPECT_FALSE(RunUnderFileSizeLimit(
                limit, [&] { return platform::SaveFileAtomically(Path("file.bin"), bytes); }));
            EXPECT_EQ(Bytes("file.bin"), old);
            EXPECT_EQ(Entries(), before);
            EXPECT_FALSE(RunUnderFileSizeLimit(
                limit, [&] { return platform::SaveFileAtomically(Path("new.bin"), bytes); }));
            EXPECT_EQ(Entries(), before) << "a new file is not made cut short";
        }
        // Exactly at the limit the save succeeds.
        EXPECT_TRUE(RunUnderFileSizeLimit(
            static_cast<long>(size), [&] { return platform::SaveFileAtomically(Path("file.bin"), bytes); }));
        EXPECT_EQ(Bytes("file.bin"), bytes);
        ASSERT_TRUE(Write("file.bin", old));
    }
}

// The suite's programs (this test program among them) ignore the file-size signal: a
// save past a real limit fails and is reported instead of ending the process, and
// leaves neither a temporary file nor a changed old one.
TEST_F(FileAccessTest, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProgram)
{
    struct sigaction now
    {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    const QStringList before = Entries();
    const QByteArray bytes(64 * 1024, 'n');
    EXPECT_FALSE(RunUnderFileSizeLimitAsTheProgramIs(
        1000, [&] { return platform::SaveFileAtomically(Path("file.bin"), bytes); }));
    EXPECT_EQ(Bytes("file.bin"), QByteArray("old bytes"));
    EXPECT_EQ(Entries(), before);
    EXPECT_FALSE(RunUnderFileSizeLimitAsTheProgramIs(
        0, [&] { return platform::SaveFileAtomically(Path("new.bin"), bytes); }));
    EXPECT_EQ(Entries(), before);
}

// A file saved in parts: appended parts follow one another, a rewrite replaces bytes
// already written (and only those: one reaching past the end fails the save), and the
// producer can give the save up. Every failure keeps the old file and leaves nothing
// beside it; a part cut short by the file-size limit fails the save too.
TEST_F(FileAccessTest, SavesInPartsAppendRewriteAndFailAsAWholeSave)
{
    const auto save = [&](const char* name, const std::function<bool(platform::CFileParts&)>& produce) {
        return platform::SaveFileAtomicallyInParts(Path(name), produce);
    };
    EXPECT_TRUE(save("file.bin", [](platform::CFileParts& parts) {
        return parts.Write("head:??;") && parts.Write("body one;") && parts.Write("body two") &&
               parts.Rewrite(5, "17") && parts.Rewrite(0, "HEAD");
    }));
    EXPECT_EQ(Bytes("file.bin"), QByteArray("HEAD:17;body one;body two"));

    const QStringList before = Entries();
    const struct
    {
        const char* what;
        std::function<bool(platform::CFileParts&)> produce;
    } failures[] = {
        {"a rewrite past the end",
         [](platform::CFileParts& p) { return p.Write("12345") && p.Rewrite(3, "abc"); }},
        {"a rewrite beyond the end",
         [](platform::CFileParts& p) { return p.Write("12345") && p.Rewrite(6, ""); }},
        {"the producer gives up", [](platform::CFileParts& p) { return p.Write("12345") && false; }},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        EXPECT_FALSE(save("file.bin", failure.produce));
        EXPECT_EQ(Bytes("file.bin"), QByteArray("HEAD:17;body one;body two"));
        EXPECT_EQ(Entries(), before);
    }
    {
        const platform::ScopedSaveFailure halfWritten(platform::SaveFailure::HalfWritten);
        bool made = false;
        EXPECT_FALSE(platform::SaveFileAtomicallyInParts(
            Path("file.bin"), [](platform::CFileParts& p) { return p.Write("new bytes"); }, &made));
        EXPECT_TRUE(made);
    }
    const QByteArray part(4096, 'p');
    EXPECT_FALSE(RunUnderFileSizeLimit(6000, [&] {
        return save("file.bin", [&](platform::CFileParts& p) { return p.Write(part) && p.Write(part); });
    }));
    EXPECT_EQ(Bytes("file.bin"), QByteArray("HEAD:17;body one;body two"));
    EXPECT_EQ(Entries(), before);
}

TEST_F(FileAccessTest, RemovingAWorkFileNeverTouchesWhatALinkNames)
{
    EXPECT_TRUE(platform::RemoveWorkFile(Path("missing.bin")));
    EXPECT_TRUE(platform::RemoveWorkFile(Path("link.bin")));
    EXPECT_FALSE(QFileInfo(Path("link.bin")).isSymLink());
    EXPECT_EQ(Bytes("file.bin"), QByteArray("old bytes"));
    EXPECT_TRUE(platform::RemoveWorkFile(Path("dangling.bin")));
    EXPECT_FALSE(QFileInfo(Path("dangling.bin")).isSymLink());
    EXPECT_TRUE(platform::RemoveWorkFile(Path("fifo")));
    EXPECT_TRUE(platform::RemoveWorkFile(Path("file.bin")));
    EXPECT_FALSE(QFileInfo::exists(Path("file.bin")));

    EXPECT_FALSE(platform::RemoveWorkFile(Path("folder")));
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
    EXPECT_EQ(Entries(), QStringList({"folder"}));
}

} // namespace
