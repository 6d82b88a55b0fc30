// Feeds arbitrary bytes to the machine parameter file reader: every input must be
// refused or read into a machine whose texts and positions can be taken safely.
#include "model/Machine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    const QString path = dir.filePath("fuzz.PRM");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    ReadMachineParamFile(path);
    CMachineArray table;
    if (LoadMachineParamFile(path, table)) {
        for (const auto& machine : table) {
            (void)machine.GetHeadName();
            (void)machine.HasSewingArea();
            (void)machine.GetUpperLeft(0.1);
            (void)machine.GetLowerRight(0.1);
            double w = 0, h = 0;
            machine.GetSewingAreaSize(&w, &h);
        }
    }
    return 0;
}
