#include "navigator/OldVersion.h"

#include "platform/Settings.h"

#include <QByteArray>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace {

// Values are read into buffers of 1024 bytes of UTF-16 with the terminating zero; a
// longer value cannot be read and counts as missing.
constexpr qsizetype kValueBufferBytes = 1024;

std::optional<QString> ReadValue(const QString& key, const QString& name)
{
    std::optional<QString> value = GetMachineProfileString(key, name);
    if (value && (value->size() + 1) * 2 > kValueBufferBytes)
        return std::nullopt;
    return value;
}

} // namespace

double VersionNumberOf(const QString& text)
{
    // The conversion stops at the first character that cannot continue a number, so
    // the text is cut at the first one outside ASCII.
    QByteArray ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() == 0 || c.unicode() > 0x7F)
            break;
        ascii.append(static_cast<char>(c.unicode()));
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(ascii.constData(), nullptr, cLocale);
}

bool IsOldVersionInstalled()
{
    const QString uninstall = QString::fromLatin1(kUninstallKey);
    if (!MachineKeyExists(uninstall))
        return false;
    for (const QString& subkey : EnumMachineSubkeys(uninstall)) {
        const QString path = QStringLiteral("%1\\%2").arg(uninstall, subkey);
        const std::optional<QString> displayName = ReadValue(path, QStringLiteral("DisplayName"));
        if (!displayName)
            continue;
        const std::optional<QString> displayVersion = ReadValue(path, QStringLiteral("DisplayVersion"));
        if (*displayName != QLatin1String("QV-518K") && *displayName != QLatin1String("QV518K"))
            continue;
        if (!displayVersion || VersionNumberOf(*displayVersion) < kFirstCurrentVersion)
            return true;
    }
    return false;
}
