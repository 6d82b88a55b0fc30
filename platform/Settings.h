#pragma once

#include "platform/PlatformExport.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The per-user settings store that stands in for the registry key
// "Software\Tavrik Industries, Ltd.\QV518K\<section>" of the current user.
//
// Every section is one group of an INI file that only this user reads
// ("<config home>/Tavrik Industries, Ltd./QV518K.ini"). Section and value names are
// kept exactly as given (spaces and "/" included: "Import/Export" is one section,
// never a nested one) and, as in the registry, compared without regard to case.
// Values keep their kind: integers as decimal numbers, strings quoted, binary as
// "hex:" bytes. Each write reaches the file before the call returns.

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
