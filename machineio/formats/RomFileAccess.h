#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// File access of the ROM image formats: inputs are regular files only (a link, a
// folder or a device is refused), and every output replaces its target atomically, so
// a failure part way leaves the old file as it was.
namespace romfiles {

// The whole file when it is a regular file (or a link to one, when readLinks) of at most
// limit bytes; nothing otherwise.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const QString& path, std::int64_t limit,
                                                         bool readLinks = true);

// Writes bytes to path through a temporary file beside it and a rename. A link at path
// is refused, so nothing is ever written through it to another folder.
bool WriteFileAtomically(const QString& path, std::span<const std::uint8_t> bytes);

// Test seam: while a scope lives, every atomic write stops half way as a full disk
// would, so tests can show that the old file survives.
class ScopedWriteFailure
{
public:
    ScopedWriteFailure();
    ~ScopedWriteFailure();
    ScopedWriteFailure(const ScopedWriteFailure&) = delete;
    ScopedWriteFailure& operator=(const ScopedWriteFailure&) = delete;
};

} // namespace romfiles
