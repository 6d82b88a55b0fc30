/*
 * Reads, replaces and removes whole files, checking what the path names before touching it and
 * reporting failure only through the return value.
 */
#include "machineio/formats/MachineDataFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 limit)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte beyond the limit reveals an oversized file: with limit 10, an 11-byte file is
    // refused. An empty file yields empty bytes, not nothing.
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

bool SaveFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.isSymLink() || (info.exists() && !info.isFile()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool RemoveWorkFile(const QString& path)
{
    const QFileInfo info(path);
    // A link whose target is gone does not count as existing, hence the second test.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFile::remove(path);
}
