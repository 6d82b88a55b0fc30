// Feeds arbitrary text to the IF2 NC program reader and its drawing: every input must be
// refused or read into a bounded number of needle points, whatever its lines and numbers.
#include "document/formats/If2Reader.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    CSatra reader;
    for (const double scale : {0.0125, 3.0}) {
        if (reader.ReadData(bytes, scale) == 0 && reader.GetNeedlePoints().size() > kIf2MaxNeedlePoints)
            __builtin_trap();
    }
    return 0;
}
