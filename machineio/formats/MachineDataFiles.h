#pragma once

#include "platform/FileAccess.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <optional>

// File access of the machine data formats: whole files in, whole files out, through
// the platform's file access (platform/FileAccess.h).

// Largest machine program or work file read; far beyond any machine's memory, so
// only a file that is not machine data is refused for its size.
inline constexpr qint64 kLargestMachineDataFile = 64LL * 1024 * 1024;

// The bytes of a regular file (a link to one is followed); nothing for a folder,
// device, pipe or socket, a file that cannot be read or one larger than the limit.
inline std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 limit = kLargestMachineDataFile)
{
    return platform::ReadRegularFile(path, limit);
}

// Replaces the file with the bytes: written beside it and renamed over it, so a
// failure keeps the old file. Refused (false, nothing written) when the path is a
// link or names something other than a regular file, so a planted link never
// redirects the write.
inline bool SaveFileAtomically(const QString& path, const QByteArray& bytes)
{
    return platform::SaveFileAtomically(path, bytes);
}

// The same for a file made in parts (platform::SaveFileAtomicallyInParts): a large
// file is never held whole in memory.
inline bool SaveFileAtomicallyInParts(const QString& path,
                                      const std::function<bool(platform::CFileParts&)>& produce)
{
    return platform::SaveFileAtomicallyInParts(path, produce);
}

// Opens a regular file for reading from its start (a link to one is followed), for a
// reader that takes it in pieces; false for anything else.
inline bool OpenRegularFile(const QString& path, QFile& file)
{
    return platform::OpenRegularFileForReading(path, file);
}

// Removes a work file left by an earlier run (a link is removed, not its target).
// True when nothing is left at the path.
using platform::RemoveWorkFile;
