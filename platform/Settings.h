#pragma once

#include "platform/PlatformExport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The per-user settings store: one key "Software\Tavrik Industries, Ltd.\QV518K" with
// one section per group of values ("<section>").
//
// Every section is one group of an INI file that only this user reads
// ("<config home>/Tavrik Industries, Ltd./QV518K.ini"). Section and value names are
// kept exactly as given (spaces and "/" included: "Import/Export" is one section,
// never a nested one) and compared without regard to case.
// Values keep their kind: integers as decimal numbers, strings quoted, binary as
// "hex:" bytes. Each write reaches the file before the call returns, replacing it
// whole (written beside it and renamed over it), so a failed write returns false and
// keeps the old file; writing a value the file already holds (same kind, same value)
// leaves the file as it is. The INI text is our own, so names with "/" stay whole.
//
// The file is read as every reader reads (platform/FileAccess.h): a regular file, or a
// link to one, and nothing else. A FIFO, a device or a folder at the path is never
// waited on or read: it holds no values, and writes and removals then fail without
// touching it, as they do for a file that cannot be read whole; a link is read
// through but never written through. A missing file holds no values and is made by
// the first write.

// The value, or def when the value is absent or is not an integer.
QV_PLATFORM_EXPORT int GetProfileInt(const QString& section, const QString& entry, int def);
QV_PLATFORM_EXPORT bool WriteProfileInt(const QString& section, const QString& entry, int value);

// The value, or def when absent. An integer value reads as its decimal text.
QV_PLATFORM_EXPORT QString GetProfileString(const QString& section, const QString& entry,
                                            const QString& def = QString());
QV_PLATFORM_EXPORT bool WriteProfileString(const QString& section, const QString& entry,
                                           const QString& value);

// The bytes, or nothing when the value is absent or not binary.
QV_PLATFORM_EXPORT std::optional<std::vector<std::uint8_t>> GetProfileBinary(const QString& section,
                                                                             const QString& entry);
QV_PLATFORM_EXPORT bool WriteProfileBinary(const QString& section, const QString& entry,
                                           std::span<const std::uint8_t> bytes);

// Several values of one section written at once: the file is read once and replaced
// once, or not at all when it holds every value already. An integer value (int) or a
// string (QString) is stored as WriteProfileInt or WriteProfileString stores it.
struct ProfileValue
{
    QString entry;
    QVariant value;
};
QV_PLATFORM_EXPORT bool WriteProfileValues(const QString& section, std::span<const ProfileValue> values);

// Removes one value, or a whole section with its values. Removing what is absent
// succeeds.
QV_PLATFORM_EXPORT bool DeleteProfileEntry(const QString& section, const QString& entry);
QV_PLATFORM_EXPORT bool DeleteProfileSection(const QString& section);

// The file the values live in.
QV_PLATFORM_EXPORT QString SettingsFilePath();

// Test seam: while a scope lives the settings file is "QV518K.ini" in the given
// folder; the previous location returns when it ends.
class QV_PLATFORM_EXPORT ScopedSettingsDirectory
{
public:
    explicit ScopedSettingsDirectory(const QString& folder);
    ~ScopedSettingsDirectory();
    ScopedSettingsDirectory(const ScopedSettingsDirectory&) = delete;
    ScopedSettingsDirectory& operator=(const ScopedSettingsDirectory&) = delete;

private:
    QString m_previous;
};

// The machine-wide settings store: keys of the whole machine, such as the uninstall
// entries that setup programs leave. It is read only: installers and administrators write it.
//
// One INI file of the same shape as the per-user one, read as it is (a regular file
// or a link to one; anything else holds no keys), in
// "/etc/xdg/Tavrik Industries, Ltd./QV518K.ini": one section per key, named by the
// key's path below the machine root with "\" between the parts, e.g.
// "[SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\QV-518K]" (written bare
// or quoted). Key and value names compare without regard to case. A key exists when
// a section is the key itself or lies below it.

// The file the machine-wide values are read from.
QV_PLATFORM_EXPORT QString MachineSettingsFilePath();

// True when the key exists (the file is readable and names it or a key below it).
QV_PLATFORM_EXPORT bool MachineKeyExists(const QString& key);

// The names of the keys directly below key, each once, in the order of their names
// compared without regard to case; empty when the key has none or does not exist.
QV_PLATFORM_EXPORT QStringList EnumMachineSubkeys(const QString& key);

// A value of a key as text (an integer value reads as its decimal text), or nothing
// when the key or the value is absent or the value is binary.
QV_PLATFORM_EXPORT std::optional<QString> GetMachineProfileString(const QString& key, const QString& entry);

// Test seam: while a scope lives the machine-wide values are read from the given file;
// the previous location returns when it ends.
class QV_PLATFORM_EXPORT ScopedMachineSettingsFile
{
public:
    explicit ScopedMachineSettingsFile(const QString& file);
    ~ScopedMachineSettingsFile();
    ScopedMachineSettingsFile(const ScopedMachineSettingsFile&) = delete;
    ScopedMachineSettingsFile& operator=(const ScopedMachineSettingsFile&) = delete;

private:
    QString m_previous;
};
