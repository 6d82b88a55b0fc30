// Feeds arbitrary bytes to the UTP program file reader, then writes what it read
// again: every input must end with a status. The first byte picks type 41 or 42.
#include "machineio/formats/UtpFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int type = (data[0] & 1) ? kUtpTypeZigzag : kUtpTypeStitch;
    CUTPFile file;
    if (file.ParseFile(type, std::span<const std::uint8_t>(data + 1, size - 1)) != kUtpOk)
        return 0;
    std::vector<std::uint8_t> image;
    file.BuildFile(type, UtpDateTime{2026, 1, 2, 3, 4, 5}, image);
    return 0;
}
