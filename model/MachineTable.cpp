#include "model/MachineTable.h"

#include "model/ProgramFolders.h"
#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CMachineArray g_MachineTable;

namespace {

// A list of model names is a few kilobytes; anything far larger is not a list.
constexpr qint64 kLargestMachineList = 1 << 20;

QString MachineListPath()
{
    const QString folder = GetDataFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1String(kMachineListFileName);
}

QString ProgramFolderPattern()
{
    return GetProgramFolder() + QStringLiteral("*.*");
}

// Model names are file titles: a control character means the file is not a list we wrote.
bool LooksLikeMachineList(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b == '\r' || b == '\n' || (b >= 0x20 && b != 0x7F);
    });
}

QStringList ParseMachineList(const QByteArray& bytes)
{
    QStringList names;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        names.append(QString::fromUtf8(line));
        start = end + 1;
    }
    return names;
}

enum class ReadResult
{
    Read,
    Missing,
    Damaged,
    Failed
};

enum class EntryKind
{
    Missing,
    RegularFile,
    Other // a link, FIFO, device, socket or folder
};

// What the name itself is, without following a link.
EntryKind KindOf(const QString& path)
{
    struct stat st
    {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? EntryKind::Missing : EntryKind::Other;
    return S_ISREG(st.st_mode) ? EntryKind::RegularFile : EntryKind::Other;
}

ReadResult ReadListFile(const QString& path, QStringList& list)
{
    // A link in the list's place is refused like a linked data folder: it is
    // never read, and never rebuilt through.
    switch (KindOf(path)) {
    case EntryKind::Missing:
        return ReadResult::Missing;
    case EntryKind::Other:
        return ReadResult::Failed;
    case EntryKind::RegularFile:
        break;
    }
    QFile file;
    if (!OpenRegularFileForReading(path, file, false))
        return ReadResult::Failed;
    if (file.size() > kLargestMachineList)
        return ReadResult::Damaged;
    const QByteArray bytes = file.read(kLargestMachineList + 1);
    if (file.error() != QFileDevice::NoError)
        return ReadResult::Failed;
    if (bytes.size() > kLargestMachineList || !LooksLikeMachineList(bytes))
        return ReadResult::Damaged;
    list = ParseMachineList(bytes);
    return ReadResult::Read;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The bytes of the open file from its start, at most limit + 1 of them.
std::optional<QByteArray> ReadAll(int fd, qint64 limit)
{
    QByteArray bytes(static_cast<qsizetype>(limit + 1), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

// The file holds the bytes from its start and nothing after them, on the disk. They
// are written over the old ones before the file is cut to their length: the part
// that overwrites old bytes takes no new room on the disk.
bool Rewrite(int fd, const QByteArray& bytes)
{
    return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes) && ::ftruncate(fd, bytes.size()) == 0 &&
           ::fsync(fd) == 0;
}

// A read-only data folder with a writable list: the list is rewritten in place.
// Only an existing regular file is opened, never through a link. The old list is read
// first, and put back when the new one cannot be written whole (a full disk), so a
// failed write leaves the list as it was.
bool SaveInPlace(const QString& path, const QByteArray& bytes)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st
    {};
    std::optional<QByteArray> old;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        old = ReadAll(fd, kLargestMachineList);
    bool ok = old.has_value() && Rewrite(fd, bytes);
    if (!ok && old && old->size() <= kLargestMachineList)
        Rewrite(fd, *old);
    ok = ::close(fd) == 0 && ok;
    return ok;
}

void ScanFolder(const QString& folder, const QString& filter, CMachineArray& table, QSet<QString>& visited)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);

    QDir dir(folder);
    const bool everything = filter == QLatin1String("*.*") || filter == QLatin1String("*");
    const QStringList filters = everything ? QStringList() : QStringList(filter);
    const QFileInfoList entries = dir.entryInfoList(
        filters, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        QString path = folder;
        if (!path.endsWith(u'/'))
            path += u'/';
        path += entry.fileName();
        if (entry.isDir()) {
            ScanFolder(path, QStringLiteral("*.*"), table, visited);
            continue;
        }
        // Only regular files (or links to them): a FIFO would block the read for ever.
        if (entry.isFile() && entry.fileName().toUpper().endsWith(QLatin1String("PRM")))
            LoadMachineParamFile(path, table);
    }
}

// The parameter files of the program folder, scanned when first asked for and then
// kept: loading the table makes, syncs and fills from one scan, not one each.
class CProgramFolderScan
{
public:
    const CMachineArray& Get()
    {
        if (!m_Scanned) {
            m_Scanned.emplace();
            ScanMachineFolder(ProgramFolderPattern(), *m_Scanned);
        }
        return *m_Scanned;
    }

private:
    std::optional<CMachineArray> m_Scanned;
};

bool CreateMachineListFrom(CProgramFolderScan& scan)
{
    QStringList names;
    for (const CMachine& machine : scan.Get())
        names.append(machine.m_ModelName);
    QStringList sorted;
    SortStringList(names, sorted);
    return WriteMachineList(sorted);
}

MachineListSync ReadMachineListWith(QStringList& list, CProgramFolderScan& scan)
{
    const QString path = MachineListPath();
    if (path.isEmpty())
        return MachineListSync::NotRead;
    switch (ReadListFile(path, list)) {
    case ReadResult::Read:
        return MachineListSync::InStep;
    case ReadResult::Failed:
        return MachineListSync::NotRead;
    case ReadResult::Missing:
    case ReadResult::Damaged:
        break;
    }
    // A missing or damaged list is made anew from the parameter files present.
    if (!CreateMachineListFrom(scan))
        return MachineListSync::NotSaved;
    return ReadListFile(path, list) == ReadResult::Read ? MachineListSync::InStep : MachineListSync::NotRead;
}

MachineListSync SyncMachineListWith(CProgramFolderScan& scan)
{
    QStringList list;
    if (const MachineListSync read = ReadMachineListWith(list, scan); read != MachineListSync::InStep)
        return read;

    QHash<QString, bool> found;
    for (const QString& name : list)
        found.insert(name, false);

    QStringList newNames;
    for (const CMachine& machine : scan.Get()) {
        const auto it = found.find(machine.m_ModelName);
        if (it != found.end())
            it.value() = true;
        else
            newNames.append(machine.m_ModelName);
    }

    QStringList synced;
    for (const QString& name : list) {
        if (found.value(name))
            synced.append(name);
    }
    synced += newNames;
    return WriteMachineList(synced) ? MachineListSync::InStep : MachineListSync::NotSaved;
}

} // namespace

bool ReadMachineList(QStringList& list)
{
    CProgramFolderScan scan;
    return ReadMachineListWith(list, scan) == MachineListSync::InStep;
}

bool WriteMachineList(const QStringList& list)
{
    const QString path = MachineListPath();
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    for (const QString& name : list) {
        // Names are ASCII, one byte each; a file title in another script keeps its
        // characters through UTF-8 instead of turning into question marks.
        bytes += name.toUtf8();
        bytes += "\r\n";
    }
    switch (KindOf(path)) {
    case EntryKind::Other:
        return false;
    case EntryKind::Missing:
    case EntryKind::RegularFile:
        break;
    }
    // Written beside the old list and renamed over it, so a failed write leaves it whole.
    bool tempFileMade = false;
    if (platform::SaveFileAtomically(path, bytes, &tempFileMade))
        return true;
    return !tempFileMade && KindOf(path) == EntryKind::RegularFile && SaveInPlace(path, bytes);
}

bool CreateMachineList()
{
    CProgramFolderScan scan;
    return CreateMachineListFrom(scan);
}

bool SyncMachineList()
{
    CProgramFolderScan scan;
    return SyncMachineListWith(scan) == MachineListSync::InStep;
}

bool MoveMachineToListHead(QString modelName)
{
    QStringList list;
    if (!ReadMachineList(list))
        return false;
    list.removeOne(modelName);
    list.prepend(modelName);
    return WriteMachineList(list);
}

void SortStringList(const QStringList& source, QStringList& sorted)
{
    sorted = source;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return CompareNameNoCase(a, b) < 0; });
}

int CompareNameNoCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

bool ScanMachineFolder(QString pattern, CMachineArray& table)
{
    const qsizetype cut = std::max(pattern.lastIndexOf(u'/'), pattern.lastIndexOf(u'\\'));
    const QString folder = cut < 0 ? QStringLiteral(".") : pattern.left(cut + 1);
    const QString filter = pattern.mid(cut + 1);
    QSet<QString> visited;
    ScanFolder(folder, filter.isEmpty() ? QStringLiteral("*.*") : filter, table, visited);
    return true;
}

MachineListSync LoadMachineTable()
{
    CProgramFolderScan scan;
    if (const MachineListSync sync = SyncMachineListWith(scan); sync != MachineListSync::InStep)
        return sync;
    // Syncing writes only the list, so the scan it read is what the folder holds.
    g_MachineTable.clear();
    g_MachineTable.reserve(scan.Get().size() + 1);
    g_MachineTable.emplace_back();
    g_MachineTable.insert(g_MachineTable.end(), scan.Get().begin(), scan.Get().end());
    return MachineListSync::InStep;
}
