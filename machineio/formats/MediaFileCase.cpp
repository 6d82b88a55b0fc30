/*
 * Finds a file whose name may differ in case from the one asked for, and clears such variants away
 * when a file is written under its own name. Both functions compare the name with a fresh listing
 * of the folder.
 */
#include "machineio/formats/MediaFileCase.h"

#include "machineio/formats/MachineDataFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

QStringList EntriesAnyCase(const QString& folder, const QString& name)
{
    QStringList found;
    if (name.isEmpty())
        return found;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            found << entry;
    return found;
}

} // namespace

QString FindFileAnyCase(const QString& folder, const QString& name)
{
    // The exact name is tested first because several entries may differ from it in case alone, and
    // the listing could put one of those in front.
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
