#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// File names on machine media are matched whatever their case (a card written by a
// machine or another system may hold "VRT012.SEW" where the program asks for
// "VRT012.sew"); names the program creates keep the case it gives them.

// The path of name in folder (ending in "/"): the first entry that equals it ignoring
// case, else folder + name as given.
QString FindMediaFile(const QString& folder, const QString& name);

// A folder's entries read once, for a list of a medium's programs: Find gives what
// FindMediaFile gives for the folder as it was read, without reading the folder again,
// so a list of n rows costs one reading of the folder and n lookups, not n readings.
class CMediaFolderIndex
{
public:
    // Reads folder (ending in "/"); a folder that cannot be read holds no entries.
    explicit CMediaFolderIndex(const QString& folder);

    const QString& Folder() const { return m_folder; }
    // folder + name when an entry of that name exists, else the first entry in name
    // order (not a folder) that equals it ignoring case, else folder + name as given.
    QString Find(const QString& name) const;

private:
    QString m_folder;
    QSet<QString> m_exact;
    QHash<QString, QString> m_anyCase; // case-folded name: the first entry of that name
};

// Removes the entries of folder whose names equal name ignoring case but differ from
// it (a link is removed, not its target), so that a file written as name replaces its
// old copies as it would on a medium that ignores case.
void RemoveOtherCaseCopies(const QString& folder, const QString& name);
