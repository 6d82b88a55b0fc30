#include "platform/FileAccess.h"

#include "platform/LargePageArena.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The failure ScopedSaveFailure puts on every save; kNoFailure when none.
constexpr int kNoFailure = -1;
std::atomic<int> g_saveFailure{kNoFailure};

// A file read with no size known grows its buffer from this many bytes.
constexpr qint64 kFirstReadSize = 4096;

// Largest single write handed to the system; a longer one goes in several.
constexpr qsizetype kLargestWrite = qsizetype{1} << 30;

// Writes all the bytes; false on any error, or on a write that makes no progress.
bool WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(std::min(size, kLargestWrite)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// A new file "<target>.<six letters>" beside the target, open for writing; -1 when
// none can be made. Made with O_EXCL, so nothing already there is ever opened.
int CreateFileBeside(const QByteArray& target, QByteArray& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + '.';
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters - 1))];
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool OpenRegularFileForReading(const QString& path, QFile& file, bool followLinks)
{
    if (path.isEmpty())
        return false;
    // Non-blocking, so that opening a FIFO with no writer returns at once; the
    // type is then taken from the open descriptor, which cannot change under us.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!followLinks)
        flags |= O_NOFOLLOW;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool OpenRegularFileForUpdate(const QString& path, QFile& file)
{
    if (path.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return false;
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 limit, bool followLinks)
{
    QFile file;
    if (limit < 0 || !OpenRegularFileForReading(path, file, followLinks))
        return std::nullopt;
    const qint64 size = file.size();
    if (size > limit)
        return std::nullopt;
    // One byte past the limit is enough to tell a file that grew too large.
    const qint64 cap = limit < std::numeric_limits<qsizetype>::max() ? limit + 1 : limit;
    QByteArray bytes;
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > limit)
                return std::nullopt;
            // The size the file had when opened, and one more byte to see its end.
            bytes.resize(
                static_cast<qsizetype>(std::min(cap, std::max({size + 1, 2 * done, kFirstReadSize}))));
        }
        const qint64 got = file.read(bytes.data() + done, bytes.size() - done);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(static_cast<qsizetype>(done));
    return bytes;
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : m_Data(std::exchange(other.m_Data, nullptr)), m_Size(std::exchange(other.m_Size, 0)),
      m_Capacity(std::exchange(other.m_Capacity, 0)), m_Mapping(std::exchange(other.m_Mapping, nullptr)),
      m_MappingSize(std::exchange(other.m_MappingSize, 0))
{}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept
{
    if (this != &other) {
        FileBytes old(std::move(*this));
        m_Data = std::exchange(other.m_Data, nullptr);
        m_Size = std::exchange(other.m_Size, 0);
        m_Capacity = std::exchange(other.m_Capacity, 0);
        m_Mapping = std::exchange(other.m_Mapping, nullptr);
        m_MappingSize = std::exchange(other.m_MappingSize, 0);
    }
    return *this;
}

FileBytes::~FileBytes()
{
    if (m_Mapping != nullptr)
        ::munmap(m_Mapping, m_MappingSize);
}

void FileBytes::Reserve(std::size_t capacity)
{
    if (capacity <= m_Capacity)
        return;
    // A file of a megabyte or more gets a mapping of its own, whole and aligned.
    const LargePageMapping block = MapLargePages(capacity);
    char* data = block.data;
    if (m_Size != 0)
        std::memcpy(data, m_Data, m_Size);
    if (m_Mapping != nullptr)
        ::munmap(m_Mapping, m_MappingSize);
    m_Mapping = block.mapping;
    m_MappingSize = block.mapped;
    m_Data = data;
    m_Capacity = block.capacity;
}

std::optional<FileBytes> ReadRegularFileBytes(const QString& path, qint64 limit, bool followLinks,
                                              const std::atomic<bool>* stop)
{
    // The most one read takes, so a stop waits for a few milliseconds at most.
    constexpr qint64 kReadPiece = qint64{4} << 20;
    QFile file;
    if (limit < 0 || !OpenRegularFileForReading(path, file, followLinks))
        return std::nullopt;
    const qint64 size = file.size();
    if (size > limit)
        return std::nullopt;
    // One byte past the limit is enough to tell a file that grew too large.
    const qint64 cap = limit < std::numeric_limits<qsizetype>::max() ? limit + 1 : limit;
    FileBytes bytes;
    qint64 done = 0;
    for (;;) {
        if (static_cast<std::size_t>(done) == bytes.m_Capacity) {
            if (done > limit)
                return std::nullopt;
            // The size the file had when opened, and one more byte to see its end.
            bytes.Reserve(static_cast<std::size_t>(
                std::min(cap, std::max({size + 1, 2 * done, kFirstReadSize, done + 1}))));
        }
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            return std::nullopt;
        const qint64 room =
            std::min(std::min<qint64>(static_cast<qint64>(bytes.m_Capacity), cap) - done, kReadPiece);
        const qint64 got = file.read(bytes.m_Data + done, room);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
        bytes.m_Size = static_cast<std::size_t>(done);
        if (done >= cap && done > limit)
            return std::nullopt;
    }
    return bytes;
}

CFileParts::~CFileParts() = default;

namespace {

// The temporary file of an atomic save. Under the half-written failure the first write
// stops half way and fails, as a full disk would stop it.
class CTemporaryFileParts final : public CFileParts
{
public:
    CTemporaryFileParts(int fd, bool halfWritten) : m_Fd(fd), m_HalfWritten(halfWritten) {}
    bool Write(QByteArrayView bytes) override
    {
        if (m_HalfWritten) {
            WriteAll(m_Fd, bytes.data(), bytes.size() / 2);
            return false;
        }
        if (!WriteAll(m_Fd, bytes.data(), bytes.size()))
            return false;
        m_Size += static_cast<std::size_t>(bytes.size());
        return true;
    }
    bool Rewrite(std::size_t offset, QByteArrayView bytes) override
    {
        // Only bytes already written are replaced: the file never grows a hole.
        const auto size = static_cast<std::size_t>(bytes.size());
        if (offset > m_Size || size > m_Size - offset)
            return false;
        const char* data = bytes.data();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(m_Fd, data + done, std::min<std::size_t>(size - done, kLargestWrite),
                                       static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int m_Fd;
    bool m_HalfWritten;
    std::size_t m_Size = 0;
};

} // namespace

bool SaveFileAtomicallyInParts(const QString& path, const std::function<bool(CFileParts&)>& produce,
                               bool* temporaryFileMade)
{
    bool made = false;
    if (!temporaryFileMade)
        temporaryFileMade = &made;
    *temporaryFileMade = false;

    const QFileInfo info(path);
    if (path.isEmpty() || info.isSymLink() || (info.exists() && !info.isFile()))
        return false;
    const int failure = g_saveFailure.load();
    if (failure == static_cast<int>(SaveFailure::NoTemporaryFile))
        return false;
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    const int fd = CreateFileBeside(target, temporary);
    if (fd < 0)
        return false;
    *temporaryFileMade = true;
    // Unbuffered writes, each checked, then fsync and close checked too: a full disk or
    // a file-size limit shows in one of them, and the old file is never touched until
    // the new one is whole on the disk. The new file keeps the old one's permissions.
    struct stat old
    {};
    bool ok = ::stat(target.constData(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0;
    CTemporaryFileParts parts(fd, failure == static_cast<int>(SaveFailure::HalfWritten));
    try {
        ok = ok && produce(parts) && ::fsync(fd) == 0;
    } catch (...) {
        // The producer ran out of memory, or failed otherwise: the old file stays, and the
        // half-made one goes before the failure is passed on.
        ::close(fd);
        ::unlink(temporary.constData());
        throw;
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

bool SaveFileAtomically(const QString& path, QByteArrayView bytes, bool* temporaryFileMade)
{
    return SaveFileAtomicallyInParts(
        path, [bytes](CFileParts& parts) { return parts.Write(bytes); }, temporaryFileMade);
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool RemoveWorkFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFile::remove(path);
}

ScopedSaveFailure::ScopedSaveFailure(SaveFailure failure)
{
    const int previous = g_saveFailure.exchange(static_cast<int>(failure));
    if (previous != kNoFailure)
        m_previous = static_cast<SaveFailure>(previous);
}

ScopedSaveFailure::~ScopedSaveFailure()
{
    g_saveFailure.store(m_previous ? static_cast<int>(*m_previous) : kNoFailure);
}

} // namespace platform
