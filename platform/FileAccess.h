#pragma once

#include "platform/PlatformExport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

class QFile;

// Whole-file access for every reader and writer of the suite: inputs are regular files
// only (a folder, FIFO, device or socket is refused, and never waited on), and every
// output replaces its target atomically, never through a link, so a failure part way
// leaves the old file as it was.
namespace platform {

// Opens a regular file for reading into file (which must not be open). Links are
// followed unless followLinks is false. The file is opened without blocking and its
// type taken from the open descriptor, so a FIFO with no writer is refused at once and
// nothing can be swapped in between the test and the open.
QV_PLATFORM_EXPORT bool OpenRegularFileForReading(const QString& path, QFile& file, bool followLinks = true);

// Opens a regular file for reading and writing into file (which must not be open),
// creating it (permissions 0666 less the umask) when missing and never truncating it:
// the work files of the series generators, reused from one generation to the next. A
// link at the path is refused, not followed, so a planted link never redirects the
// writes; anything but a regular file is refused as well.
QV_PLATFORM_EXPORT bool OpenRegularFileForUpdate(const QString& path, QFile& file);

// The bytes of a regular file (a link to one is followed unless followLinks is false);
// nothing for anything else, a file that cannot be read, or one larger than limit bytes.
// At most limit + 1 bytes are ever read, so a file that grows meanwhile cannot make the
// read run on.
QV_PLATFORM_EXPORT std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 limit,
                                                             bool followLinks = true);

// A file's bytes in memory of their own, freed with the object: a large file's in a
// mapping of its own (MapLargePages), given back to the system whole when freed.
class QV_PLATFORM_EXPORT FileBytes
{
public:
    FileBytes() = default;
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    std::string_view View() const { return {m_Data, m_Size}; }
    std::size_t Size() const { return m_Size; }

private:
    friend QV_PLATFORM_EXPORT std::optional<FileBytes>
    ReadRegularFileBytes(const QString& path, qint64 limit, bool followLinks, const std::atomic<bool>* stop);
    // Room for capacity bytes, keeping those held; throws std::bad_alloc when the
    // system has no memory for it.
    void Reserve(std::size_t capacity);

    char* m_Data = nullptr;
    std::size_t m_Size = 0;
    std::size_t m_Capacity = 0;
    void* m_Mapping = nullptr;
    std::size_t m_MappingSize = 0;
};

// ReadRegularFile into FileBytes: the same files are read or refused, the same bytes
// given. Throws std::bad_alloc when there is no memory for the file. A large file is
// read a few megabytes at a time, and a stop found set between two reads gives nothing
// (a worker reading a drawing for a thumbnail is let go at once).
QV_PLATFORM_EXPORT std::optional<FileBytes> ReadRegularFileBytes(const QString& path, qint64 limit,
                                                                 bool followLinks = true,
                                                                 const std::atomic<bool>* stop = nullptr);

// Replaces the file with the bytes: written beside it ("<name>.<six letters>") and
// renamed over it, so a failure keeps the old file byte for byte. Every step is
// checked (each write, unbuffered, then fsync, close and rename): a write that fails
// for a full disk or a file-size limit, however small, fails the save, and the
// temporary file is removed. The new file takes the old one's permissions.
// Refused (false, nothing written) for an empty path, a
// link at the path (even one to a regular file, so a planted link never redirects the
// write) or anything there but a regular file. temporaryFileMade, when given, tells a
// failure to begin (the folder takes no new file, or the target was refused) from one
// part way.
QV_PLATFORM_EXPORT bool SaveFileAtomically(const QString& path, QByteArrayView bytes,
                                           bool* temporaryFileMade = nullptr);

// What SaveFileAtomicallyInParts hands its producer: Write appends bytes to the new
// file, Rewrite replaces bytes already written (a head filled in once what follows it
// is known). Each is checked as SaveFileAtomically checks its writes; after a false
// one the save fails.
class QV_PLATFORM_EXPORT CFileParts
{
public:
    virtual ~CFileParts();
    virtual bool Write(QByteArrayView bytes) = 0;
    virtual bool Rewrite(std::size_t offset, QByteArrayView bytes) = 0;
};

// SaveFileAtomically for a file made in parts (the same checks, refusals and failures):
// produce writes the file through its CFileParts and returns false to give the save
// up; what it throws (a want of memory) removes the new file and is thrown on, the old
// file kept. A large file then never needs to be held whole in memory.
QV_PLATFORM_EXPORT bool SaveFileAtomicallyInParts(const QString& path,
                                                  const std::function<bool(CFileParts&)>& produce,
                                                  bool* temporaryFileMade = nullptr);

// Makes a write past the process's file-size limit (RLIMIT_FSIZE, as `prlimit --fsize`
// sets) fail with EFBIG instead of ending the process with SIGXFSZ, so the atomic save
// fails, removes its temporary file and reports it, as on a full disk. Every program
// of the suite calls it first in its main; the disposition is inherited by the
// processes it starts.
QV_PLATFORM_EXPORT void IgnoreFileSizeSignal();

// Removes a work file left by an earlier run (a link is removed, not its target).
// True when nothing is left at the path; a folder there is kept, and false.
QV_PLATFORM_EXPORT bool RemoveWorkFile(const QString& path);

// How an atomic save fails under ScopedSaveFailure.
enum class SaveFailure
{
    NoTemporaryFile, // the temporary file cannot be made, as in a read-only folder
    HalfWritten      // the write stops half way, as on a full disk
};

// Test seam: while a scope lives, every SaveFileAtomically in the process fails in the
// given way (permissions do not stop root, under whom CI runs the tests). Scopes nest;
// the innermost one holds.
class QV_PLATFORM_EXPORT ScopedSaveFailure
{
public:
    explicit ScopedSaveFailure(SaveFailure failure);
    ~ScopedSaveFailure();
    ScopedSaveFailure(const ScopedSaveFailure&) = delete;
    ScopedSaveFailure& operator=(const ScopedSaveFailure&) = delete;

private:
    std::optional<SaveFailure> m_previous;
};

} // namespace platform
