#pragma once

#include <QString>

// The uninstall entries of the machine-wide settings, where setup programs record
// what they installed.
inline constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Versions of the suite below this one must be uninstalled before setup.
inline constexpr double kFirstCurrentVersion = 2.3;

// True when an uninstall entry names the suite ("QV-518K" or "QV518K", exactly and
// with case) with a "DisplayVersion" that is missing or reads as a number below
// 2.3. Entries are tried in the order of their key names; an entry without a
// readable "DisplayName" is skipped. False when the uninstall key is missing.
bool IsOldVersionInstalled();

// The number at the start of a text as the C runtime's decimal conversion reads it,
// whatever the user's locale: leading blanks skipped, the longest number taken
// ("2.10" reads as 2.1, "2.3b" as 2.3), 0 when the text starts with none.
double VersionNumberOf(const QString& text);
