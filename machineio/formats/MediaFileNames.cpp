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

void RemoveOtherCaseCopies(const QString& folder, const QString& name)
{
    for (const QString& entry : EntriesAnyCase(folder, name))
        if (entry != name)
            RemoveWorkFile(folder + entry);
}
