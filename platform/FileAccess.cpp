#include "platform/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The failure ScopedSaveFailure puts on every save; kNoFailure when none.
constexpr int kNoFailure = -1;
std::atomic<int> g_saveFailure{kNoFailure};

// A file read with no size known grows its buffer from this many bytes.
constexpr qint64 kFirstReadSize = 4096;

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

bool SaveFileAtomically(const QString& path, QByteArrayView bytes, bool* temporaryFileMade)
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
    QSaveFile file(path);
    // Never the in-place fallback: a failure part way would leave the target cut short.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    *temporaryFileMade = true;
    if (failure == static_cast<int>(SaveFailure::HalfWritten)) {
        file.write(bytes.data(), bytes.size() / 2);
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
