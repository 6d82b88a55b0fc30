// Feeds arbitrary bytes to the settings file reader as the machine-wide settings
// file: every input must read as some set of keys and values, or none, without a
// crash or a hang, and every listed subkey must be a key of its own.
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    static const QString path = dir.filePath("QV518K.ini");
    static ScopedMachineSettingsFile scope(path);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const QString uninstall = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    for (const QString& root : {uninstall, QStringLiteral("SOFTWARE")}) {
        (void)MachineKeyExists(root);
        for (const QString& subkey : EnumMachineSubkeys(root)) {
            const QString key = root + QLatin1Char('\\') + subkey;
            if (!MachineKeyExists(key))
                std::abort();
            (void)GetMachineProfileString(key, QStringLiteral("DisplayName"));
            (void)GetMachineProfileString(key, QStringLiteral("DisplayVersion"));
        }
    }
    return 0;
}
