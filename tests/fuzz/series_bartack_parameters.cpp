// Feeds arbitrary records to the series bartack through its parameter file: every record
// must load (as itself or as the defaults) and generate in bounded time; what was loaded
// must pass the bartack's full check; ranges and validation must hold on it. The record's
// first bytes pick the indices tried.
#include "patterns/PatternParameterFile.h"
#include "patterns/PatternSeriesBartack.h"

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
    const QString folder = dir.path() + QLatin1Char('/');
    {
        QFile file(PatternParameterFilePath(folder));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(
            QByteArray(static_cast<qsizetype>(kPatternRecordBytes) * CPPattern_BARTACK::kRecord, '\0'));
        const size_t body = size < kPatternRecordBytes ? size : kPatternRecordBytes;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(body));
    }
    CPPattern_BARTACK bartack;
    bartack.SetFolder(folder);
    bartack.Load(folder);
    // What was loaded can be sewn and was generated.
    if (!bartack.IsUsable(bartack.Parameters()) || bartack.Records().empty() ||
        bartack.Records().size() > 3000)
        std::abort();
    const int numbers[] = {13, 14, 15, 17, 18, 19, 40, 41, 42, 43, 51, 52, 59, 67, 68};
    for (size_t i = 0; i < size && i < 4; ++i) {
        const int index = 10 * numbers[data[i] % 15];
        double maximum = 0.0;
        double minimum = 0.0;
        bartack.GetRange(index, maximum, minimum);
        if (bartack.Validate(index) && !bartack.Generate())
            std::abort();
    }
    return 0;
}
