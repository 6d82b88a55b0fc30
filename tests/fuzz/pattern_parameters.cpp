// Feeds arbitrary bytes to the standard patterns as their parameter file: every record must
// load (as itself or as the defaults) and generate in bounded time, and the pattern's
// checks must then hold on what was loaded.
#include "patterns/Pattern.h"
#include "patterns/PatternFactory.h"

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
        QFile file(folder + QStringLiteral("PatternParameters.vs"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    CPPatternFactory factory;
    for (int kind = 0; kind < 3; ++kind) {
        CPPattern* pattern = factory.Create(kind);
        // The limit comes from the first input byte, 0 to 25.5 mm.
        pattern->SetLimit(size > 0 ? data[0] / 10.0 : 12.7);
        pattern->Load(folder);
        // Loaded records stay within what the generators can hold.
        if (pattern->Records().size() > 5000)
            std::abort();
        for (int index = 0; index < 10; ++index) {
            double maximum = 0;
            double minimum = 0;
            pattern->GetRange(index, maximum, minimum);
            pattern->Validate(index);
        }
        pattern->Generate();
        if (pattern->Records().size() > 5000)
            std::abort();
    }
    return 0;
}
