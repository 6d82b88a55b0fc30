#include "machineio/formats/MediaFileNames.h"

#include "machineio/formats/MachineDataFiles.h"

#include <QDir>

namespace {

// The entries of folder that equal name ignoring case, in name order.
QStringList EntriesAnyCase(const QString& folder, const QString& name)
{
    QStringList found;
    if (name.isEmpty())
        return found;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            found << entry;
    return found;
}

} // namespace

QString FindMediaFile(const QString& folder, const QString& name)
{
    if (QFileInfo::exists(folder + name))
        return folder + name;
    const QStringList found = EntriesAnyCase(folder, name);
    return found.isEmpty() ? folder + name : folder + found.front();
}

CMediaFolderIndex::CMediaFolderIndex(const QString& folder) : m_folder(folder)
{
    // The entries FindMediaFile would test one by one: every existing one for the exact
    // name, those that are not folders for a name of another case, in name order.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    m_exact.reserve(entries.size());
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (entry.exists())
            m_exact.insert(name);
        if (entry.isDir())
            continue;
        const QString key = name.toCaseFolded();
        if (!m_anyCase.contains(key))
            m_anyCase.insert(key, name);
    }
}

QString CMediaFolderIndex::Find(const QString& name) const
{
    if (name.isEmpty() || m_exact.contains(name))
        return m_folder + name;
    const auto found = m_anyCase.constFind(name.toCaseFolded());
    return found == m_anyCase.constEnd() ? m_folder + name : m_folder + *found;
}

void RemoveOtherCaseCopies(const QString& folder, const QString& name)
{
    for (const QString& entry : EntriesAnyCase(folder, name))
        if (entry != name)
            RemoveWorkFile(folder + entry);
}
