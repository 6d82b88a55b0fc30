// Feeds arbitrary 304-byte records to the twenty buttonholes through their parameter file:
// every record must load (as itself or as the defaults) and generate in bounded time; what
// was loaded must pass the feasibility check; ranges and validation must hold on it. The
// first input byte picks the shape; the record's first bytes pick the indices tried.
#include "patterns/PatternButtonholeShapes.h"
#include "patterns/PatternParameterFile.h"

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
    if (size == 0)
        return 0;
    const int kind = 4 + data[0] % 20;
    const int record = PatternRecordOfKind(kind);
    {
        QFile file(PatternParameterFilePath(folder));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(QByteArray(static_cast<qsizetype>(kPatternRecordBytes) * record, '\0'));
        const size_t body = size - 1 < kPatternRecordBytes ? size - 1 : kPatternRecordBytes;
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(body));
    }
    std::unique_ptr<CPPattern> pattern = CreateButtonholePattern(kind);
    auto* hole = static_cast<CPPatternANA*>(pattern.get());
    hole->SetFolder(folder);
    hole->Load(folder);
    // What was loaded can be sewn and was generated.
    if (!hole->ValidateWhole() || hole->Records().empty() || hole->Records().size() > 6000)
        std::abort();
    // A few of the page indices, picked by the record's first bytes.
    for (size_t i = 1; i < size && i <= 4; ++i) {
        const int index = 20 + 10 * (data[i] % 67);
        double maximum = 0.0;
        double minimum = 0.0;
        hole->GetRange(index, maximum, minimum);
        if (hole->Validate(index) && !hole->Generate())
            std::abort();
    }
    return 0;
}
