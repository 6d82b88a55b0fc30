/*
 * Reads a whole regular file into memory within a size limit, and replaces files through a
 * temporary one. Failures show only as an empty optional or false, with no reason given. The write
 * also checks a counter that living ScopedWriteFailure objects hold up; reads ignore it.
 */
#include "machineio/formats/RomFileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace romfiles {

namespace {
// A count rather than a flag, so that with nested scopes writes keep failing until the last one
// ends.
int g_writeFailures = 0;
}

ScopedWriteFailure::ScopedWriteFailure()
{
    ++g_writeFailures;
}

ScopedWriteFailure::~ScopedWriteFailure()
{
    --g_writeFailures;
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const QString& path, std::int64_t limit,
                                                         bool readLinks)
{
    const QFileInfo info(path);
    if (!info.isFile() || (!readLinks && info.isSymLink()))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The size is taken from the open file, so a file that grows meanwhile is cut at
    // the limit rather than read without end.
    const qint64 size = file.size();
    if (size < 0 || size > limit)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    qint64 done = 0;
    // One read may return fewer bytes than asked. An early end gives nothing rather than a partly
    // filled buffer.
    while (done < size) {
        const qint64 got = file.read(reinterpret_cast<char*>(bytes.data()) + done, size - done);
        if (got <= 0)
            return std::nullopt;
        done += got;
    }
    return bytes;
}

bool WriteFileAtomically(const QString& path, std::span<const std::uint8_t> bytes)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return false;
    QSaveFile file(path);
    // With the fallback, Qt could write straight into the target, and a failure would then cost
    // the old file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (g_writeFailures > 0) {
        file.write(reinterpret_cast<const char*>(bytes.data()), size / 2);
        file.cancelWriting();
        return false;
    }
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace romfiles
